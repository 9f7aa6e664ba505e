#include "sheet/sheetrecovery.h"

namespace {
// Reads the digits of s from i; -1 when there are none (or too many).
qint64 digitsAt(const QByteArray& s, qsizetype& i) {
    const qsizetype start = i;
    qint64 v = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9' && i - start < 10) v = v * 10 + (s[i++] - '0');
    return i > start ? v : -1;
}
} // namespace

bool IsCompleteSheetFile(const QByteArray& bytes) {
    if (!bytes.endsWith("\r\n")) return false;
    const qsizetype lastStart = bytes.lastIndexOf("\r\n", bytes.size() - 3) + 2; // 0 when there is one line
    qsizetype i = lastStart;
    const qint64 col = digitsAt(bytes, i);
    if (col < 0 || i >= bytes.size() || bytes[i++] != ',') return false;
    const qint64 row = digitsAt(bytes, i);
    if (row < 0 || i + 3 != bytes.size() || bytes[i] != '#') return false;
    return bytes.count("\r\n") == (col + 1) * (row + 1);
}

bool IsSheetFileStart(const QByteArray& bytes) { return bytes.isEmpty() || bytes.startsWith("0,0#"); }
