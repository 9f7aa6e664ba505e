#include "common/appdirs.h"

#include "common/text.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>

namespace {
QString withSlash(QString d) {
    if (!d.endsWith(QLatin1Char('/'))) d += QLatin1Char('/');
    return d;
}
const QLatin1String kFolderName("Mirawen");
} // namespace

QString ConfigDirPath() {
    // The generic folder: the application's own would add the organisation's name.
    return withSlash(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)) + kFolderName +
           QLatin1Char('/');
}

QString StateFilePath() { return ConfigDirPath() + QStringLiteral("stan.ini"); }

QString DocumentsDirPath() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty()) return QString();
    const QString dir = withSlash(documents) + kFolderName;
    QDir().mkpath(dir);
    return withSlash(dir);
}

bool IsInstalledProgramDir(const QString& exeDir) {
#ifdef MIRAWEN_INSTALL_MARKER
    return !exeDir.isEmpty() && QFileInfo::exists(withSlash(exeDir) + QStringLiteral(MIRAWEN_INSTALL_MARKER));
#else
    Q_UNUSED(exeDir);
    return false;
#endif
}

QString OldProgramDirPath(const QString& exeDir) {
    const QFileInfo fi(exeDir);
    if (!exeDir.isEmpty() && fi.isDir() && fi.isWritable() && !IsInstalledProgramDir(exeDir)) return withSlash(exeDir);
    return withSlash(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

QString ConferenceFilePath(const QString& sheetPath) {
    const QString path = Trim(sheetPath);
    if (path.isEmpty()) return QString();
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString folder = path.left(slash + 1);
    const QString name = path.mid(slash + 1);
    return folder + name.left(std::max<qsizetype>(0, name.size() - 4)) + QStringLiteral(".mrw");
}
