#pragma once
// FIFOs and character devices in a test folder (CI runs as root, so mknod
// works), and a partner that keeps a FIFO opened for blocking reads from
// hanging the test: the reader then sees an empty file instead.
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>

// "fifo", "zero" (a character device 1,5 like /dev/zero) or "null" (1,3 like /dev/null).
inline bool makeNode(const QString& path, const QString& kind) {
    const QByteArray p = QFile::encodeName(path);
    if (kind == QLatin1String("fifo")) return ::mkfifo(p.constData(), 0644) == 0;
    const unsigned minor = kind == QLatin1String("zero") ? 5 : 3;
    return ::mknod(p.constData(), S_IFCHR | 0644, makedev(1, minor)) == 0;
}

// The node is still what makeNode made (not a file put in its place).
inline bool isNode(const QString& path, const QString& kind) {
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return false;
    if (kind == QLatin1String("fifo")) return S_ISFIFO(st.st_mode);
    return S_ISCHR(st.st_mode) && st.st_rdev == makedev(1, kind == QLatin1String("zero") ? 5 : 3);
}

// What the program says of such a path.
inline QString nodeReason(const QString& kind) {
    return kind == QLatin1String("fifo") ? QStringLiteral("Kolejka FIFO nie jest zwykłym plikiem")
                                         : QStringLiteral("Urządzenie znakowe nie jest zwykłym plikiem");
}

// While it lives, a reader that opens the FIFO (in blocking mode) gets a
// writer that closes at once. Does nothing for other paths.
class FifoPartner {
public:
    explicit FifoPartner(const QString& path) : m_path(QFile::encodeName(path)) {
        struct stat st;
        if (::stat(m_path.constData(), &st) != 0 || !S_ISFIFO(st.st_mode)) return;
        // Its inode, should a file be put in its place (O_PATH opens no reader).
        m_inode = ::open(m_path.constData(), O_PATH | O_CLOEXEC);
        m_thread = std::thread([p = m_path] {
            const int fd = ::open(p.constData(), O_WRONLY);
            if (fd >= 0) ::close(fd);
        });
    }
    ~FifoPartner() {
        if (!m_thread.joinable()) return;
        // A reader of its own lets the writer's open return, should no one have opened the FIFO.
        const QByteArray inode = "/proc/self/fd/" + QByteArray::number(m_inode);
        const int fd = ::open(m_inode >= 0 ? inode.constData() : m_path.constData(), O_RDONLY | O_NONBLOCK);
        m_thread.join();
        if (fd >= 0) ::close(fd);
        if (m_inode >= 0) ::close(m_inode);
    }
    FifoPartner(const FifoPartner&) = delete;
    FifoPartner& operator=(const FifoPartner&) = delete;

private:
    QByteArray m_path;
    int m_inode = -1;
    std::thread m_thread;
};
