#pragma once
// Windows-1250 at the file boundary, and line splitting.
#include <QByteArray>
#include <QString>
#include <QStringList>

QString DecodeWin1250(const QByteArray& bytes);
// Characters outside Windows-1250 become "?".
QByteArray EncodeWin1250(QStringView text);
void AppendWin1250(QByteArray& out, QStringView text);
// Writes text.size() bytes at dst; returns the end.
char* EncodeWin1250To(char* dst, QStringView text);

// True when the character (every character) can be written in Windows-1250.
bool IsWin1250Char(QChar c);
bool IsWin1250Text(QStringView s);

// Splits at CR LF, lone LF and lone CR. A final line end does not start another line.
QStringList SplitLines(const QString& text);

// Calls f(QStringView line) for every line of text, split as SplitLines does.
template <typename F>
void ForEachLine(QStringView text, F&& f) {
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c == '\r' || c == '\n') {
            f(text.mid(start, i - start));
            if (c == '\r' && i + 1 < n && text[i + 1].unicode() == '\n') ++i;
            start = i + 1;
        }
    }
    if (start < n) f(text.mid(start));
}
