#include "common/codec.h"

#include <QStringDecoder>
#include <array>
#include <vector>

namespace {

struct Tables {
    std::array<char16_t, 256> toUnicode{};
    std::vector<unsigned char> fromUnicode; // 65536 entries; 0 = not in the code page
};

const Tables& tables() {
    static const Tables t = [] {
        Tables r;
        r.fromUnicode.assign(65536, 0);
        QByteArray all;
        for (int b = 0; b < 256; ++b) all.append(char(b));
        QStringDecoder dec("windows-1250");
        const QString chars = dec(all);
        for (int b = 0; b < 256; ++b) {
            char16_t u = b < chars.size() ? chars[b].unicode() : char16_t(b);
            if (u == 0xFFFD) u = char16_t(b); // bytes without a character pass through as C1 controls
            r.toUnicode[b] = u;
            if (b != 0 && r.fromUnicode[u] == 0) r.fromUnicode[u] = static_cast<unsigned char>(b);
        }
        return r;
    }();
    return t;
}

} // namespace

void DecodeWin1250To(QChar* dst, const char* src, qsizetype n) {
    const auto& t = tables();
    const auto* in = reinterpret_cast<const unsigned char*>(src);
    for (qsizetype i = 0; i < n; ++i) dst[i] = QChar(t.toUnicode[in[i]]);
}

QString DecodeWin1250(const QByteArray& bytes) {
    QString s(bytes.size(), Qt::Uninitialized);
    DecodeWin1250To(s.data(), bytes.constData(), bytes.size());
    return s;
}

char* EncodeWin1250To(char* dst, QStringView text) {
    const unsigned char* from = tables().fromUnicode.data();
    const QChar* src = text.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = src[i].unicode();
        unsigned char b = from[u];
        if (b == 0 && u != 0) b = '?';
        dst[i] = char(b);
    }
    return dst + text.size();
}

void AppendWin1250(QByteArray& out, QStringView text) {
    const qsizetype base = out.size();
    out.resize(base + text.size());
    EncodeWin1250To(out.data() + base, text);
}

QByteArray EncodeWin1250(QStringView text) {
    QByteArray out;
    AppendWin1250(out, text);
    return out;
}

QStringList SplitLines(const QString& text) {
    QStringList lines;
    ForEachLine(text, [&](QStringView line) { lines.append(line.toString()); });
    return lines;
}

bool IsWin1250Char(QChar c) {
    const char16_t u = c.unicode();
    return u == 0 || tables().fromUnicode[u] != 0;
}

bool IsWin1250Text(QStringView s) {
    for (QChar c : s)
        if (!IsWin1250Char(c)) return false;
    return true;
}

void Win1250LineReader::take(const char* data, qsizetype n) {
    if (!m_open) m_line.resize(0); // keeps the capacity of longer lines before
    const qsizetype base = m_line.size();
    m_line.resize(base + n);
    DecodeWin1250To(m_line.data() + base, data, n);
    m_open = true;
}

QStringView Win1250LineReader::complete(const char* data, qsizetype n) {
    take(data, n);
    m_open = false;
    return m_line;
}
