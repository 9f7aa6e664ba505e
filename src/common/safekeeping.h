#pragma once
// Keeping the files of an open class safe from other writers: a lock per open
// sheet, a note of what the program last read or wrote, and the temporary
// copies an interrupted save leaves behind.
#include "common/files.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>

class QLockFile;

// What the bytes hold, to tell them from other bytes: two 64-bit hashes of
// other seeds, for what is kept in memory only (not a cryptographic hash).
QByteArray BytesDigest(const char* data, qsizetype size);

// A lock held while this program has the file open. The lock files live in
// the per-user runtime (or data) folder, keyed by the file's canonical path,
// so nothing appears beside the file. A lock that no running process holds
// (its holder ended, or was killed before it wrote the file) is taken over.
class DocumentLock {
public:
    DocumentLock();
    ~DocumentLock();
    DocumentLock(const DocumentLock&) = delete;
    DocumentLock& operator=(const DocumentLock&) = delete;

    enum class Outcome { Taken, HeldElsewhere, Unavailable };
    // Taken: the lock is ours. HeldElsewhere: a live process holds it.
    // Unavailable: no lock could be made (the folder cannot be written).
    Outcome acquire(const QString& path);
    // The lock file of a document.
    static QString lockFilePath(const QString& path);
    void release();
    bool held() const;

    // The folder of the lock files; tests point it elsewhere (empty: the default).
    static QString folder();
    static void setFolder(const QString& dir);

private:
    std::unique_ptr<QLockFile> m_lock;
};

// What the program last read from or wrote to a file, so that a change made by
// someone else since is seen before it is overwritten. It keeps the bytes'
// size and digest, not the bytes.
class FileSnapshot {
public:
    // The file now holds these bytes (just read or written).
    void remember(const QString& path, const QByteArray& bytes);
    void forget();
    // True when the file on disk no longer holds what was remembered (another
    // program or window wrote it). A missing file or nothing remembered is no change.
    bool changedOnDisk() const;
    // True when writing these bytes would leave the file as it is.
    bool wouldWriteSame(const QByteArray& bytes) const;

private:
    struct Stamp {
        bool exists = false;
        qint64 size = -1;
        QDateTime modified;
        bool operator==(const Stamp&) const = default;
    };
    static Stamp stampOf(const QString& path);

    QString m_path;
    bool m_known = false;
    qint64 m_size = -1;
    QByteArray m_digest;
    Stamp m_stamp;
};

// The temporary copies ("name.XXXXXX") that an interrupted save of the file
// left beside it, newest first.
QStringList SaveLeftovers(const QString& path);
// Moves to the trash each copy whose bytes are what a save of the file writes
// (judged by `written`), so that a user's own file of a like name stays and
// nothing is destroyed. Copies the trash does not take stay where they are.
void DiscardLeftovers(const QStringList& copies, bool (*written)(const QByteArray& bytes));

// Writes the file as WriteFileAtomically does, first moving to the trash the
// copies an interrupted write of it left (SaveLeftovers) that are empty or
// begin as `data` begins: for files made anew at every write (the reports,
// the cards, the school summary), whose copies nothing reads back.
FileResult WriteReplacingLeftovers(const QString& path, const QByteArray& data, FileMark mark);
