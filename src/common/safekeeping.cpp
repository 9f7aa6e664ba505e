#include "common/safekeeping.h"

#include "common/files.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <algorithm>

namespace {
QString g_lockDir;

bool isTemporarySuffix(QStringView s) {
    if (s.size() != 6) return false;
    return std::all_of(s.begin(), s.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
    });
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
    auto lock = std::make_unique<QLockFile>(lockFilePath(path));
    lock->setStaleLockTime(0); // only a dead holder makes a lock stale, never its age
    if (!lock->tryLock(0))
        return lock->error() == QLockFile::LockFailedError ? Outcome::HeldElsewhere : Outcome::Unavailable;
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

void FileSnapshot::remember(const QString& path, const QByteArray& bytes) {
    m_path = path;
    m_known = true;
    m_bytes = bytes;
    m_stamp = stampOf(path);
}

void FileSnapshot::forget() {
    m_known = false;
    m_bytes.clear();
    m_stamp = Stamp();
}

bool FileSnapshot::changedOnDisk() const {
    if (!m_known) return false;
    const Stamp now = stampOf(m_path);
    if (!now.exists) return false;
    if (now == m_stamp) return false;
    // Touched, or written with the same bytes, is no change.
    if (now.size != m_bytes.size()) return true;
    const ReadResult file = ReadWholeFile(m_path);
    return !file.ok || file.data != m_bytes;
}

bool FileSnapshot::wouldWriteSame(const QByteArray& bytes) const {
    return m_known && bytes == m_bytes && stampOf(m_path) == m_stamp;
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
