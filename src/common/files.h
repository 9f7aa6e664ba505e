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

struct ReadResult {
    bool exists = false;
    bool ok = false;   // exists and was read
    QByteArray data;
    QString error;
};
ReadResult ReadWholeFile(const QString& path);
