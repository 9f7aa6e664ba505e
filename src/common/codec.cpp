/*
 * Converts between Windows-1250 bytes and UTF-16 text and tells UTF-8 files from Windows-1250
 * ones. Both directions read one pair of tables, built on first use and constant afterwards.
 * DecodeFileText first lets Utf8Evidence judge the bytes, then decodes them accordingly and, for
 * UTF-8, looks for the first character that could not be written back. The line reader decodes
 * piece by piece into one reused buffer.
 */
#include "common/codec.h"

#include <QStringDecoder>
#include <array>
#include <atomic>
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
            // A result shorter than 256 characters leaves the remaining bytes standing for
            // themselves.
            char16_t u = b < chars.size() ? chars[b].unicode() : char16_t(b);
            if (u == 0xFFFD) u = char16_t(b); // bytes without a character pass through as C1 controls
            r.toUnicode[b] = u;
            // The first byte that gives a character keeps it. Byte 0 is left out because 0 in this
            // table means "no byte".
            if (b != 0 && r.fromUnicode[u] == 0) r.fromUnicode[u] = static_cast<unsigned char>(b);
        }
        return r;
    }();
    return t;
}

// The texts of one or two Windows-1250 characters (grades, marks).
class ShortTexts {
public:
    // The text of n (1 or 2) bytes.
    static QString of(const char* bytes, qsizetype n) {
        const auto* b = reinterpret_cast<const unsigned char*>(bytes);
        // A single byte is read from the second place of its pair in block 0: 0x41 is at index
        // 131. Two bytes start at their pair: 0x35 0x2B is at index 86 of block 54.
        const QChar* chars = n == 1 ? block(0) + 2 * b[0] + 1 : block(b[0] + 1) + 2 * b[1];
        // fromRawData copies nothing, so the characters must outlive every string made here; a
        // published block is therefore never freed.
        return QString::fromRawData(chars, n);
    }

private:
    // Block 0: every byte as the second character of a pair; block b + 1:
    // the pairs that start with byte b.
    static const QChar* block(int i) {
        static std::array<std::atomic<QChar*>, 257> blocks{};
        QChar* known = blocks[size_t(i)].load(std::memory_order_acquire);
        if (known) return known;
        char pairs[512];
        for (int second = 0; second < 256; ++second) {
            pairs[2 * second] = char(i == 0 ? 0 : i - 1);
            pairs[2 * second + 1] = char(second);
        }
        auto* made = new QChar[512];
        DecodeWin1250To(made, pairs, 512);
        // Several threads may build the same block at once. The first to store it wins; for the
        // others the failed exchange loads the winner's pointer into known, and they delete their
        // own copy.
        if (blocks[size_t(i)].compare_exchange_strong(known, made, std::memory_order_acq_rel)) return made;
        delete[] made;
        return known;
    }
};

} // namespace

QString Win1250ShortText(const char* bytes, qsizetype n) { return ShortTexts::of(bytes, n); }

const unsigned char* Win1250EncodeTable() { return tables().fromUnicode.data(); }

const char16_t* Win1250DecodeTable() { return tables().toUnicode.data(); }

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
    const unsigned char* from = nullptr; // the table, once a character needs it
    const QChar* src = text.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = src[i].unicode();
        if (u < 0x80) { // the same in Windows-1250
            dst[i] = char(u);
            continue;
        }
        // Pure ASCII text never gets here, so it does not touch the tables.
        if (!from) from = tables().fromUnicode.data();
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
    // U+0000 can be written, but its table entry is 0 like that of a missing character, so it is
    // tested apart.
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
    // Closing the line leaves m_line filled, so the returned view holds until the next take()
    // resizes the buffer. With n = 0 and no open line this yields an empty line.
    m_open = false;
    return m_line;
}

// The state lives in members, so a sequence or the byte-order mark may be split between pieces.
void Utf8Evidence::feed(const char* data, qsizetype n) {
    const auto* in = reinterpret_cast<const unsigned char*>(data);
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char b = in[i];
        if (m_seen < 3) {
            m_head[m_seen] = b;
            if (m_seen == 2) m_bom = m_head[0] == 0xEF && m_head[1] == 0xBB && m_head[2] == 0xBF;
        }
        ++m_seen;
        if (m_invalid) {
            // After a malformed byte only the count still matters: settled() waits until three
            // bytes have been seen.
            if (m_seen >= 3) return;
            continue;
        }
        if (m_need > 0) {
            if ((b & 0xC0) != 0x80) {
                m_invalid = true;
                continue;
            }
            // Each continuation byte adds six bits: C5 BC starts with 5 and becomes (5 << 6) |
            // 0x3C = 0x17C. The finished code must need its length, so E0 80 80, which gives 0, is
            // rejected, as are surrogates.
            m_code = (m_code << 6) | (b & 0x3F);
            if (--m_need == 0 &&
                (m_code < m_least || m_code > 0x10FFFF || (m_code >= 0xD800 && m_code <= 0xDFFF)))
                m_invalid = true;
            continue;
        }
        if (b < 0x80) continue;
        m_multiByte = true;
        if (b >= 0xC2 && b <= 0xDF) {
            m_need = 1;
            m_code = b & 0x1F;
            m_least = 0x80;
        } else if (b >= 0xE0 && b <= 0xEF) {
            m_need = 2;
            m_code = b & 0x0F;
            m_least = 0x800;
        } else if (b >= 0xF0 && b <= 0xF4) {
            m_need = 3;
            m_code = b & 0x07;
            m_least = 0x10000;
        } else {
            // Stray continuation bytes, C0 and C1 (which could only hold codes below 0x80) and
            // bytes from F5 up cannot start a sequence.
            m_invalid = true;
        }
    }
}

bool IsUtf8File(const QByteArray& bytes) {
    Utf8Evidence e;
    e.feed(bytes.constData(), bytes.size());
    // A sequence cut off at the end leaves m_need above 0, so without a byte-order mark such bytes
    // do not count as UTF-8.
    return e.isUtf8();
}

QString DecodeUtf8File(const QByteArray& bytes) {
    const bool bom = bytes.startsWith("\xEF\xBB\xBF");
    const qsizetype skip = bom ? 3 : 0;
    return QString::fromUtf8(bytes.constData() + skip, bytes.size() - skip);
}

ForeignChar FindForeignChar(QStringView text) {
    ForeignChar f;
    qsizetype line = 1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r')) {
            // Skips the LF of a CR LF, so that the pair counts as one line end.
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) ++i;
            ++line;
        } else if (c == QLatin1Char('\n')) {
            ++line;
        } else if (!IsWin1250Char(c)) {
            f.line = line;
            f.offset = i;
            f.code = c.unicode();
            // A pair is reported as its full code point, while offset stays at its first unit. A
            // lone surrogate is reported by its own value.
            if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
                f.code = QChar::surrogateToUcs4(c, text[i + 1]);
            return f;
        }
    }
    return f;
}

QString ForeignCharName(char32_t code) {
    // Padded to at least four digits: 0x436 gives 0436, while 0x1F600 stays 1F600.
    const QString hex = QString::number(uint(code), 16).toUpper().rightJustified(4, QLatin1Char('0'));
    return QStringLiteral("„") + QString::fromUcs4(&code, 1) + QStringLiteral("” (U+") + hex + QLatin1Char(')');
}

QString ForeignCharText(const ForeignChar& c, const QString& where) {
    return QStringLiteral("Znak %1 %2 nie istnieje w kodowaniu Windows-1250")
        .arg(ForeignCharName(c.code), where.isEmpty() ? QStringLiteral("w linii %1").arg(c.line) : where);
}

FileText DecodeFileText(const QByteArray& bytes) {
    FileText t;
    t.utf8 = IsUtf8File(bytes);
    if (!t.utf8) {
        t.text = DecodeWin1250(bytes);
        // foreign stays empty here: every character the decode table gives also has a byte in the
        // encode table.
        return t;
    }
    t.text = DecodeUtf8File(bytes);
    t.foreign = FindForeignChar(t.text);
    return t;
}
