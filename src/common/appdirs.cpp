/*
 * Decides where the program keeps its files. The program folder is worked out on the first
 * ProgramDirPath call and kept in g_dir, which SetProgramDirPath can fill beforehand; the state
 * file's path does not depend on it.
 */
#include "common/appdirs.h"

#include "common/text.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>

namespace {
QString g_dir;

QString withSlash(QString d) {
    if (!d.endsWith(QLatin1Char('/'))) d += QLatin1Char('/');
    return d;
}
} // namespace

bool IsInstalledProgramDir(const QString& exeDir) {
#ifdef MIRAWEN_INSTALL_MARKER
    return !exeDir.isEmpty() && QFileInfo::exists(withSlash(exeDir) + QStringLiteral(MIRAWEN_INSTALL_MARKER));
#else
    Q_UNUSED(exeDir);
    return false;
#endif
}

QString ProgramDirPath() {
    if (!g_dir.isEmpty()) return g_dir;
    const QString exeDir = QCoreApplication::applicationDirPath();
    const QFileInfo fi(exeDir);
    if (!exeDir.isEmpty() && fi.isDir() && fi.isWritable() && !IsInstalledProgramDir(exeDir)) {
        g_dir = withSlash(exeDir);
    } else {
        const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QDir().mkpath(data);
        g_dir = withSlash(data);
    }
    return g_dir;
}

// An empty dir clears the kept folder, so the next ProgramDirPath call works it out again.
void SetProgramDirPath(const QString& dir) { g_dir = dir.isEmpty() ? QString() : withSlash(dir); }

QString ConferenceFilePath(const QString& sheetPath) {
    const QString path = Trim(sheetPath);
    if (path.isEmpty()) return QString();
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString folder = path.left(slash + 1);
    const QString name = path.mid(slash + 1);
    // left() with a negative count returns the whole string, so the count is held at 0: a name of
    // under four characters becomes just ".mrw", while "a/b.txt" gives "a/b.mrw".
    return folder + name.left(std::max<qsizetype>(0, name.size() - 4)) + QStringLiteral(".mrw");
}

QString StateFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/stan.ini");
}
