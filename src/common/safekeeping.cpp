#include "common/safekeeping.h"

#include "common/files.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QSysInfo>
#include <algorithm>

#include <cerrno>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QString g_lockDir;

bool isTemporarySuffix(QStringView s) {
    if (s.size() != 6) return false;
    return std::all_of(s.begin(), s.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
    });
}

// True when the text of a lock file names a process that runs (here, or on
// another machine, which cannot be asked). "PID\nAPP\nHOST\n" is QLockFile's.
bool namesLiveHolder(const QByteArray& text) {
    const QList<QByteArray> lines = text.split('\n');
    bool ok = false;
    const qint64 pid = lines.value(0).trimmed().toLongLong(&ok);
    if (!ok || pid <= 0 || pid != qint64(pid_t(pid))) return false;
    const QByteArray host = lines.value(2).trimmed();
    if (!host.isEmpty() && host != QSysInfo::machineHostName().toUtf8()) return true;
    return ::kill(pid_t(pid), 0) == 0 || errno != ESRCH;
}

enum class StaleLock { Live, Removed, Stuck };

// QLockFile keeps a lock file it cannot read: an empty one (its writer was
// killed between creating and filling it), one of other text, one it may not
// open. Such a file, or one of a process that has ended, is removed here when
// no process holds it: a holder keeps the file's native lock (flock) for as
// long as it holds the lock, also while the file is still empty.
StaleLock removeIfStale(const QString& file) {
    const QByteArray name = QFile::encodeName(file);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT) return StaleLock::Removed; // gone meanwhile: try again
        return ::unlink(name.constData()) == 0 ? StaleLock::Removed : StaleLock::Stuck;
    }
    const auto done = [fd](StaleLock r) {
        ::close(fd);
        return r;
    };
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) return done(StaleLock::Live);
    QByteArray text;
    bool readable = true;
    char buf[512];
    while (text.size() < 4096) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) readable = false; // a folder, say
        if (n <= 0) break;
        text.append(buf, n);
    }
    if (readable && namesLiveHolder(text)) return done(StaleLock::Live);
    // Only this very file: one made since by another process is its lock.
    struct stat opened {}, named {};
    if (::fstat(fd, &opened) != 0 || ::stat(name.constData(), &named) != 0 || opened.st_dev != named.st_dev ||
        opened.st_ino != named.st_ino)
        return done(StaleLock::Removed);
    return done(::unlink(name.constData()) == 0 ? StaleLock::Removed : StaleLock::Stuck);
}
} // namespace

DocumentLock::DocumentLock() = default;
DocumentLock::~DocumentLock() = default;

QString DocumentLock::folder() {
    if (!g_lockDir.isEmpty()) return g_lockDir;
    QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (base.isEmpty()) base = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    return base + QStringLiteral("/mirawen-locks");
}

void DocumentLock::setFolder(const QString& dir) { g_lockDir = dir; }

QString DocumentLock::lockFilePath(const QString& path) {
    QString key = QFileInfo(path).canonicalFilePath();
    if (key.isEmpty()) key = QFileInfo(path).absoluteFilePath(); // a new file
    const QByteArray hash = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex();
    return folder() + QLatin1Char('/') + QString::fromLatin1(hash) + QStringLiteral(".lock");
}

DocumentLock::Outcome DocumentLock::acquire(const QString& path) {
    release();
    QDir().mkpath(folder());
    const QString file = lockFilePath(path);
    auto lock = std::make_unique<QLockFile>(file);
    lock->setStaleLockTime(0); // only a holder that is gone makes a lock stale, never its age
    bool taken = lock->tryLock(0);
    if (!taken && lock->error() == QLockFile::LockFailedError) {
        switch (removeIfStale(file)) {
        case StaleLock::Live: return Outcome::HeldElsewhere;
        case StaleLock::Stuck: return Outcome::Unavailable;
        case StaleLock::Removed: taken = lock->tryLock(0); break;
        }
    }
    if (!taken) return lock->error() == QLockFile::LockFailedError ? Outcome::HeldElsewhere : Outcome::Unavailable;
    m_lock = std::move(lock);
    return Outcome::Taken;
}

void DocumentLock::release() { m_lock.reset(); }

bool DocumentLock::held() const { return m_lock != nullptr; }

FileSnapshot::Stamp FileSnapshot::stampOf(const QString& path) {
    const QFileInfo fi(path);
    Stamp s;
    s.exists = fi.exists();
    if (s.exists) {
        s.size = fi.size();
        s.modified = fi.lastModified();
    }
    return s;
}

QByteArray BytesDigest(const char* data, qsizetype size) {
    const size_t h[2] = {qHashBits(data, size_t(size), size_t(0x6d697261u)),
                         qHashBits(data, size_t(size), size_t(0x77656e31u))};
    return QByteArray(reinterpret_cast<const char*>(h), sizeof h);
}

namespace {
// What a file held; a cryptographic hash of a 2,000-pupil sheet at every tab
// change was most of the change's wait.
QByteArray digestOf(const QByteArray& bytes) { return BytesDigest(bytes.constData(), bytes.size()); }
} // namespace

void FileSnapshot::remember(const QString& path, const QByteArray& bytes) {
    m_path = path;
    m_known = true;
    m_size = bytes.size();
    m_digest = digestOf(bytes);
    m_stamp = stampOf(path);
}

void FileSnapshot::forget() {
    m_known = false;
    m_size = -1;
    m_digest.clear();
    m_stamp = Stamp();
}

bool FileSnapshot::changedOnDisk() const {
    if (!m_known) return false;
    const Stamp now = stampOf(m_path);
    if (!now.exists) return false;
    if (now == m_stamp) return false;
    // Touched, or written with the same bytes, is no change.
    if (now.size != m_size) return true;
    const ReadResult file = ReadWholeFile(m_path);
    return !file.ok || digestOf(file.data) != m_digest;
}

bool FileSnapshot::wouldWriteSame(const QByteArray& bytes) const {
    return m_known && bytes.size() == m_size && stampOf(m_path) == m_stamp && digestOf(bytes) == m_digest;
}

QStringList SaveLeftovers(const QString& path) {
    const QFileInfo target(path);
    const QString prefix = target.fileName() + QLatin1Char('.');
    QFileInfoList found;
    const QFileInfoList entries = target.dir().entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo& fi : entries) {
        const QString name = fi.fileName();
        if (name.startsWith(prefix) && isTemporarySuffix(QStringView(name).mid(prefix.size()))) found << fi;
    }
    std::sort(found.begin(), found.end(),
              [](const QFileInfo& a, const QFileInfo& b) { return a.lastModified() > b.lastModified(); });
    QStringList out;
    for (const QFileInfo& fi : found) out << fi.filePath();
    return out;
}

namespace {
template <typename Written>
void discard(const QStringList& copies, Written&& written) {
    if (copies.isEmpty()) return;
    // Without the data folder in place Qt does not find the user's trash.
    QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    for (const QString& copy : copies) {
        const ReadResult c = ReadWholeFile(copy);
        if (c.ok && written(c.data)) QFile::moveToTrash(copy);
    }
}
} // namespace

void DiscardLeftovers(const QStringList& copies, bool (*written)(const QByteArray& bytes)) { discard(copies, written); }

FileResult WriteReplacingLeftovers(const QString& path, const QByteArray& data, FileMark mark) {
    // The first bytes of each kind are fixed ("%PDF-1.4", "<HTML>", ";--== Mi"...).
    constexpr qsizetype kLead = 8;
    discard(SaveLeftovers(path), [&](const QByteArray& copy) {
        const qsizetype n = std::min(kLead, copy.size());
        return data.size() >= n && QByteArrayView(copy.constData(), n) == QByteArrayView(data.constData(), n);
    });
    return WriteFileAtomically(path, data, mark);
}
