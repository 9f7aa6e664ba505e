#pragma once
// Windows-1250 at the file boundary, and line splitting.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <algorithm>

QString DecodeWin1250(const QByteArray& bytes);
// Decodes n bytes at src into dst (room for n characters).
void DecodeWin1250To(QChar* dst, const char* src, qsizetype n);
// The character of every byte (256 entries).
const char16_t* Win1250DecodeTable();
// The byte of every UTF-16 unit (65536 entries; 0 for one outside
// Windows-1250, which is written as "?", and for U+0000).
const unsigned char* Win1250EncodeTable();
// Characters outside Windows-1250 become "?".
QByteArray EncodeWin1250(QStringView text);
void AppendWin1250(QByteArray& out, QStringView text);
// Writes text.size() bytes at dst; returns the end.
char* EncodeWin1250To(char* dst, QStringView text);

// The text of n (1 or 2) bytes of Windows-1250, decoded once for the
// program's life and shared by every string of it (QString::fromRawData).
QString Win1250ShortText(const char* bytes, qsizetype n);

// True when the character (every character) can be written in Windows-1250.
bool IsWin1250Char(QChar c);
bool IsWin1250Text(QStringView s);

// Files saved as UTF-8 by a text editor. Bytes count as UTF-8 when they begin
// with its byte-order mark, or when they are valid UTF-8 and hold at least one
// multi-byte sequence; plain ASCII reads the same either way and counts as
// Windows-1250. The bytes may be given piece by piece.
class Utf8Evidence {
public:
    void feed(const char* data, qsizetype n);
    // After the last piece.
    bool isUtf8() const { return m_bom || (!m_invalid && m_multiByte && m_need == 0); }
    // Nothing fed later can make the bytes count as UTF-8.
    bool settled() const { return m_invalid && m_seen >= 3 && !m_bom; }

private:
    qint64 m_seen = 0;      // bytes fed
    unsigned char m_head[3] = {0, 0, 0};
    bool m_bom = false;
    bool m_invalid = false;
    bool m_multiByte = false;
    int m_need = 0;         // continuation bytes still due
    char32_t m_code = 0;    // the sequence's code point so far
    char32_t m_least = 0;   // the least code point its length may hold
};
bool IsUtf8File(const QByteArray& bytes);
// The text of UTF-8 file bytes, the byte-order mark dropped (a malformed
// sequence gives U+FFFD).
QString DecodeUtf8File(const QByteArray& bytes);

// The first character of a text that Windows-1250 cannot hold; line from 1
// (0: there is none), split as SplitLines splits.
struct ForeignChar {
    qsizetype line = 0;
    qsizetype offset = -1; // in the text
    char32_t code = 0;
    explicit operator bool() const { return line > 0; }
};
ForeignChar FindForeignChar(QStringView text);
// The character as the user is told of it: „ж” (U+0436).
QString ForeignCharName(char32_t code);
// "Znak „ж” (U+0436) w linii 5 nie istnieje w kodowaniu Windows-1250"; `where`
// in place of "w linii 5" when given.
QString ForeignCharText(const ForeignChar& c, const QString& where = QString());

// A file's text in the encoding it was found in (see Utf8Evidence).
struct FileText {
    QString text;
    bool utf8 = false;
    ForeignChar foreign; // for UTF-8: the first character Windows-1250 cannot hold
};
FileText DecodeFileText(const QByteArray& bytes);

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

// The lines of Windows-1250 bytes given piece by piece (as a file is read),
// split as SplitLines splits the decoded text: feed() calls f(QStringView line)
// for every line a piece completes, finish() for the last one left open. Only
// the line at hand is held decoded; the view lasts until the next call.
class Win1250LineReader {
public:
    template <typename F>
    void feed(const char* data, qsizetype n, F&& f) {
        qsizetype start = 0;
        if (m_afterCR && n > 0 && data[0] == '\n') start = 1; // the LF of a CR LF split between pieces
        m_afterCR = false;
        for (qsizetype i = start; i < n; ++i) {
            const char c = data[i];
            if (c != '\r' && c != '\n') continue;
            f(complete(data + start, i - start));
            if (c == '\r') {
                if (i + 1 == n) m_afterCR = true;
                else if (data[i + 1] == '\n') ++i;
            }
            start = i + 1;
        }
        if (start < n) take(data + start, n - start);
    }
    template <typename F>
    void finish(F&& f) {
        if (m_open) f(QStringView(m_line));
        m_line.clear();
        m_open = false;
        m_afterCR = false;
    }

private:
    // Adds the bytes to the open line (a new one if none is open).
    void take(const char* data, qsizetype n);
    // The open line (if any) ended by these bytes.
    QStringView complete(const char* data, qsizetype n);

    QString m_line;       // the open line, decoded; reused from line to line
    bool m_open = false;  // some bytes of a line that has not ended yet
    bool m_afterCR = false;
};

// Calls f(QStringView line) for every line of the bytes, split as SplitLines
// splits DecodeWin1250(bytes), without decoding them all at once; the bytes
// go to a Win1250LineReader in pieces of `piece` bytes (all at once for 0).
template <typename F>
void ForEachWin1250Line(const QByteArray& bytes, F&& f, qsizetype piece = 0) {
    if (piece <= 0) piece = bytes.size();
    Win1250LineReader reader;
    for (qsizetype at = 0; at < bytes.size(); at += piece)
        reader.feed(bytes.constData() + at, std::min(piece, bytes.size() - at), f);
    reader.finish(f);
}
