#pragma once
// Whole-file reading and writing. Every file is written whole to a temporary
// beside it and renamed into place, so a failed write keeps the previous file.
#include <QByteArray>
#include <QString>
#include <QStringList>

struct FileResult {
    bool ok = true;
    QString path;
    QString error; // the system's reason when !ok
    bool readUtf8 = false; // a reading: the file was UTF-8 (it is written back as Windows-1250)
};

// The read-only mark is the owner's write permission.
bool IsReadOnly(const QString& path);
bool SetReadOnly(const QString& path, bool readOnly);
// Clears the read-only mark and deletes the file; true when it was deleted.
bool RemoveFile(const QString& path);

// How a written file is left: Plain (writable) or ReadOnly (marked).
enum class FileMark { Plain, ReadOnly };

// Collects lines and writes them, each followed by CR LF, in Windows-1250.
class LineFileWriter {
public:
    explicit LineFileWriter(QString path, FileMark mark = FileMark::Plain);
    void AppendLine(QStringView line);
    void reserve(qsizetype bytes) { m_data.reserve(bytes); }
    QByteArray& bytes() { return m_data; }
    // Puts the file in place atomically. The old file stays intact on failure.
    FileResult commit();

private:
    QString m_path;
    FileMark m_mark;
    QByteArray m_data;
};

FileResult WriteFileAtomically(const QString& path, const QByteArray& data, FileMark mark);

// Why an existing path was not read.
enum class ReadRefusal {
    None,
    NotRegular, // a folder, a FIFO, a device, a socket: only regular files are read
    TooLarge,   // more bytes than the reader takes
    Failed,     // the system's error
};

struct ReadResult {
    bool exists = false; // something is at the path (after following links)
    bool ok = false;     // exists and was read
    QByteArray data;
    QString error;       // the reason when exists and !ok
    ReadRefusal refusal = ReadRefusal::None;
};

// The most any file of the program is read with: every reader takes at most
// this many bytes (more than a sheet the table can hold, see SheetFileByteLimit).
constexpr qint64 kReadLimit = qint64(256) * 1024 * 1024;

// Reads a regular file (links followed) whole. A FIFO is never opened for
// blocking reads, a device never read; a missing path gives exists = false.
ReadResult ReadWholeFile(const QString& path, qint64 limit = kReadLimit);

// Opens a regular file for reading as ReadWholeFile does: the descriptor
// (the caller closes it), or -1 with `r` telling why; r.ok is set when opened.
int OpenRegularFile(const QString& path, qint64 limit, ReadResult& r);

// "<what it is> nie jest zwykłym plikiem" for an existing path that is not a
// regular file (links followed); empty for a regular or missing one.
QString NotRegularFileText(const QString& path);
