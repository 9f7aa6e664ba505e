#pragma once
// File helpers the test suites share.
#include "common/files.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>
#include <QStringEncoder>
#include <signal.h>
#include <sys/resource.h>

inline QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Windows-1250 bytes of UTF-8 source text, through Qt's own codec.
inline QByteArray cp1250(const QString& text) {
    QStringEncoder enc("windows-1250");
    return enc(text);
}
inline QByteArray cp1250(const char* utf8) { return cp1250(QString::fromUtf8(utf8)); }

// The lines of a file's bytes, without their CR LF (or LF) ends.
inline QList<QByteArray> fileLines(const QByteArray& data) {
    QList<QByteArray> lines = data.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    for (QByteArray& l : lines)
        if (l.endsWith('\r')) l.chop(1);
    return lines;
}

// Restores access to everything in a folder, so that it can be removed.
inline void makeEntriesWritable(const QString& folder) {
    for (const QFileInfo& fi : QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot))
        QFile::setPermissions(fi.filePath(), fi.permissions() | QFileDevice::WriteOwner | QFileDevice::ReadOwner |
                                                 QFileDevice::ExeOwner);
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
