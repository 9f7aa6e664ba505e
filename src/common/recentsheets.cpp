/*
 * Keeps the recent sheet paths and the last folder in an INI file. NoteSheetOpened writes both;
 * the other functions only read, dropping what does not exist at that moment without writing the
 * shorter list back. Each call opens its own QSettings, so nothing is cached here between calls.
 */
#include "common/recentsheets.h"

#include "common/appdirs.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {
// More are kept than shown: a sheet on a removed stick comes back when it is there again.
constexpr int kRecentSheetsKept = 10;
// The part before the slash is the INI section, shared by both keys.
const QString kSheetsKey = QStringLiteral("ostatnie/zestawienia");
const QString kFolderKey = QStringLiteral("ostatnie/folder");

// Links are not resolved, so one file reached by two paths makes two entries.
QString absolute(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }
} // namespace

QStringList RecentSheets() {
    const QSettings state(StateFilePath(), QSettings::IniFormat);
    QStringList shown;
    for (const QString& path : state.value(kSheetsKey).toStringList()) {
        // Counts the paths accepted, not those read: with ten stored and the first three missing,
        // the fourth to the eighth are shown.
        if (shown.size() == kRecentSheetsShown) break;
        if (!path.isEmpty() && QFileInfo(path).isFile() && !shown.contains(path)) shown.append(path);
    }
    return shown;
}

QStringList RecentSheetFolders() {
    QStringList folders;
    for (const QString& path : RecentSheets()) {
        const QString folder = QFileInfo(path).absolutePath();
        if (!folders.contains(folder)) folders.append(folder);
    }
    return folders;
}

void NoteSheetOpened(const QString& path) {
    if (path.trimmed().isEmpty()) return;
    const QString sheet = absolute(path);
    QSettings state(StateFilePath(), QSettings::IniFormat);
    QStringList sheets = state.value(kSheetsKey).toStringList();
    // Removing before prepending moves a known sheet to the front: A, B, C becomes C, A, B when C
    // is opened.
    sheets.removeAll(sheet);
    sheets.prepend(sheet);
    while (sheets.size() > kRecentSheetsKept) sheets.removeLast();
    state.setValue(kSheetsKey, sheets);
    state.setValue(kFolderKey, QFileInfo(sheet).absolutePath());
}

QString DefaultFileFolder() {
    const QString last = QSettings(StateFilePath(), QSettings::IniFormat).value(kFolderKey).toString();
    if (!last.isEmpty() && QFileInfo(last).isDir()) return last;
    return QDir::cleanPath(DocumentsDirPath());
}
