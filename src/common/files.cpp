#include "common/files.h"

#include "common/codec.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool IsReadOnly(const QString& path) {
    const QFileInfo fi(path);
    return fi.exists() && !(fi.permissions() & QFileDevice::WriteOwner);
}

bool SetReadOnly(const QString& path, bool readOnly) {
    QFile f(path);
    if (!f.exists()) return false;
    QFileDevice::Permissions p = f.permissions();
    if (readOnly)
        p &= ~(QFileDevice::WriteOwner | QFileDevice::WriteUser | QFileDevice::WriteGroup | QFileDevice::WriteOther);
    else
        p |= QFileDevice::WriteOwner | QFileDevice::WriteUser;
    return f.setPermissions(p);
}

bool RemoveFile(const QString& path) {
    if (!QFileInfo::exists(path)) return false;
    SetReadOnly(path, false);
    return QFile::remove(path);
}

LineFileWriter::LineFileWriter(QString path, FileMark mark) : m_path(std::move(path)), m_mark(mark) {}

void LineFileWriter::AppendLine(QStringView line) {
    AppendWin1250(m_data, line);
    m_data.append("\r\n", 2);
}

FileResult LineFileWriter::commit() { return WriteFileAtomically(m_path, m_data, m_mark); }

namespace {

QString kindText(mode_t mode) {
    if (S_ISDIR(mode)) return QStringLiteral("Folder");
    if (S_ISFIFO(mode)) return QStringLiteral("Kolejka FIFO");
    if (S_ISCHR(mode)) return QStringLiteral("Urządzenie znakowe");
    if (S_ISBLK(mode)) return QStringLiteral("Urządzenie blokowe");
    if (S_ISSOCK(mode)) return QStringLiteral("Gniazdo");
    return QStringLiteral("Plik specjalny");
}

QString notRegularText(mode_t mode) { return kindText(mode) + QStringLiteral(" nie jest zwykłym plikiem"); }

QString systemReason(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

// Writes the data to a new file beside `path`, gives it `mode` and renames it
// over the old file, which keeps its own permissions until it is replaced.
// Returns the system's reason of a failure, or an empty text.
QString replaceBeside(const QString& path, const QByteArray& data, mode_t mode) {
    const QByteArray target = QFile::encodeName(path);
    QByteArray temp = target + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return systemReason(errno);
    auto discard = [&](int code, bool open) {
        if (open) ::close(fd);
        ::unlink(temp.constData());
        return systemReason(code);
    };
    qint64 done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return discard(errno, true);
        if (n == 0) return discard(ENOSPC, true);
        done += n;
    }
    if (::fchmod(fd, mode) != 0 || ::fsync(fd) != 0) return discard(errno, true);
    if (::close(fd) != 0) return discard(errno, false);
    if (::rename(temp.constData(), target.constData()) != 0) return discard(errno, false);
    return QString();
}

QString tooLargeText(qint64 limit) {
    return QStringLiteral("Plik jest większy niż %1 MB, najwięcej, ile program odczytuje")
        .arg(limit / (1024 * 1024));
}

} // namespace

QString NotRegularFileText(const QString& path) {
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || S_ISREG(st.st_mode)) return QString();
    return notRegularText(st.st_mode);
}

FileResult WriteFileAtomically(const QString& path, const QByteArray& data, FileMark mark) {
    FileResult r;
    r.path = path;
    // A FIFO or a device at the path is never replaced by a file (a folder
    // fails in QSaveFile with the system's reason).
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
        r.ok = false;
        r.error = notRegularText(st.st_mode);
        return r;
    }
    auto fail = [&](const QString& why) {
        r.ok = false;
        r.error = why;
        return r;
    };
    // QSaveFile refuses a file the user may not write to (a marked file, for
    // all but root). Lifting the mark for the write would leave the old file
    // unmarked when the program is killed meanwhile: the new file is put in
    // its place here instead.
    const QFileInfo old(path);
    if (IsReadOnly(path) && !old.isWritable()) {
        mode_t mode = (st.st_mode & 07777) | S_IWUSR;
        if (mark == FileMark::ReadOnly) mode &= ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH);
        // Through a link, as QSaveFile writes: the link stays.
        const QString why = replaceBeside(old.isSymLink() ? old.canonicalFilePath() : path, data, mode);
        return why.isEmpty() ? r : fail(why);
    }
    QSaveFile f(path);
    // Unbuffered, so that a short write (a full disk) is seen here: a buffered
    // QSaveFile can commit a truncated file without reporting it.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return fail(f.errorString());
    qint64 done = 0;
    while (done < data.size()) {
        const qint64 n = f.write(data.constData() + done, data.size() - done);
        if (n <= 0) {
            const QString why = f.error() != QFileDevice::NoError ? f.errorString() : QStringLiteral("No space left on device");
            f.cancelWriting();
            return fail(why);
        }
        done += n;
    }
    // The new file carries its mark before it takes the old one's place (the
    // permissions of an open QSaveFile are those of the file being written).
    QFileDevice::Permissions p = f.permissions() | QFileDevice::WriteOwner | QFileDevice::WriteUser;
    if (mark == FileMark::ReadOnly)
        p &= ~(QFileDevice::WriteOwner | QFileDevice::WriteUser | QFileDevice::WriteGroup | QFileDevice::WriteOther);
    f.setPermissions(p);
    if (!f.commit()) return fail(f.errorString());
    SetReadOnly(path, mark == FileMark::ReadOnly);
    return r;
}

int OpenRegularFile(const QString& path, qint64 limit, ReadResult& r) {
    r = ReadResult();
    const QByteArray name = QFile::encodeName(path);
    auto refuse = [&](ReadRefusal why, const QString& text) {
        r.exists = true;
        r.refusal = why;
        r.error = text;
        return -1;
    };
    // Looked at before it is opened, so that a FIFO is not even opened;
    // opened without blocking and looked at again, should it have changed.
    struct stat st;
    if (::stat(name.constData(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return -1; // missing
        return refuse(ReadRefusal::Failed, qt_error_string(errno));
    }
    if (!S_ISREG(st.st_mode)) return refuse(ReadRefusal::NotRegular, notRegularText(st.st_mode));
    if (st.st_size > limit) return refuse(ReadRefusal::TooLarge, tooLargeText(limit));
    int fd;
    do fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return refuse(ReadRefusal::Failed, qt_error_string(errno));
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > limit) {
        const int e = errno;
        ::close(fd);
        if (!S_ISREG(st.st_mode)) return refuse(ReadRefusal::NotRegular, notRegularText(st.st_mode));
        if (st.st_size > limit) return refuse(ReadRefusal::TooLarge, tooLargeText(limit));
        return refuse(ReadRefusal::Failed, qt_error_string(e));
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    r.exists = true;
    r.ok = true;
    return fd;
}

ReadResult ReadWholeFile(const QString& path, qint64 limit) {
    ReadResult r;
    const int fd = OpenRegularFile(path, limit, r);
    if (fd < 0) return r;
    struct stat st;
    const qint64 size = ::fstat(fd, &st) == 0 ? qint64(st.st_size) : 0;
    // One byte more than the limit tells a file that grew past it while read.
    QByteArray data(qsizetype(std::min(size, limit) + 1), Qt::Uninitialized);
    qint64 done = 0;
    int failure = 0;
    for (;;) {
        if (done == data.size()) {
            if (done > limit) break;
            data.resize(qsizetype(std::min<qint64>(limit + 1, std::max<qint64>(done * 2, 64 * 1024))));
        }
        const ssize_t n = ::read(fd, data.data() + done, size_t(data.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) failure = errno;
        if (n <= 0) break;
        done += n;
    }
    ::close(fd);
    r.ok = false;
    if (failure != 0) {
        r.refusal = ReadRefusal::Failed;
        r.error = qt_error_string(failure);
        return r;
    }
    if (done > limit) {
        r.refusal = ReadRefusal::TooLarge;
        r.error = tooLargeText(limit);
        return r;
    }
    data.truncate(qsizetype(done));
    r.data = std::move(data);
    r.ok = true;
    return r;
}
