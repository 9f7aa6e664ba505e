#pragma once
// File helpers the test suites share.
#include "common/files.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <signal.h>
#include <sys/resource.h>

inline QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A file of tests/data; a missing one stops the suite.
inline QByteArray fixture(const char* name) {
    QFile f(QStringLiteral(MIRAWEN_TEST_DATA "/") + QLatin1String(name));
    if (!f.open(QIODevice::ReadOnly)) qFatal("missing fixture %s", name);
    return f.readAll();
}

// Writes the bytes over whatever is there, read-only mark included.
inline void writeFile(const QString& path, const QByteArray& bytes) {
    SetReadOnly(path, false);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// While it lives, a file can grow to `bytes` only: writes fail as on a full
// disk, for root too. The signal of an oversized write is ignored.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_handler = signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = m_saved;
        small.rlim_cur = bytes;
        m_active = setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        signal(SIGXFSZ, m_handler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool active() const { return m_active; }

private:
    struct rlimit m_saved {};
    sighandler_t m_handler = nullptr;
    bool m_active = false;
};
