#include "common/appdirs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
QString g_dir;

QString withSlash(QString d) {
    if (!d.endsWith(QLatin1Char('/'))) d += QLatin1Char('/');
    return d;
}
} // namespace

QString ProgramDirPath() {
    if (!g_dir.isEmpty()) return g_dir;
    const QString exeDir = QCoreApplication::applicationDirPath();
    const QFileInfo fi(exeDir);
    if (!exeDir.isEmpty() && fi.isDir() && fi.isWritable()) {
        g_dir = withSlash(exeDir);
    } else {
        const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QDir().mkpath(data);
        g_dir = withSlash(data);
    }
    return g_dir;
}

void SetProgramDirPath(const QString& dir) { g_dir = dir.isEmpty() ? QString() : withSlash(dir); }
