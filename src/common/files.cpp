#include "common/files.h"

#include "common/codec.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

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

FileResult WriteFileAtomically(const QString& path, const QByteArray& data, FileMark mark) {
    FileResult r;
    r.path = path;
    // QSaveFile refuses a file without write permission: lift the mark for the
    // write and put it back if the write fails.
    const bool wasReadOnly = IsReadOnly(path);
    if (wasReadOnly) SetReadOnly(path, false);
    auto fail = [&](const QString& why) {
        r.ok = false;
        r.error = why;
        if (wasReadOnly) SetReadOnly(path, true);
        return r;
    };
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
    if (!f.commit()) return fail(f.errorString());
    // QSaveFile keeps the old file's permissions; set the mark this file should carry.
    SetReadOnly(path, mark == FileMark::ReadOnly);
    return r;
}

ReadResult ReadWholeFile(const QString& path) {
    ReadResult r;
    QFile f(path);
    r.exists = f.exists();
    if (!r.exists) return r;
    if (!f.open(QIODevice::ReadOnly)) {
        r.error = f.errorString();
        return r;
    }
    r.data = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        r.error = f.errorString();
        r.data.clear();
        return r;
    }
    r.ok = true;
    return r;
}
