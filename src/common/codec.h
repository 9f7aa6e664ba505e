#pragma once
// Windows-1250 at the file boundary, and line splitting.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <algorithm>

QString DecodeWin1250(const QByteArray& bytes);
// Decodes n bytes at src into dst (room for n characters).
void DecodeWin1250To(QChar* dst, const char* src, qsizetype n);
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
