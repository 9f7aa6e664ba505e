/*
 * Carries out dialogs, process starts and the opening of documents through Qt, behind one
 * replaceable object. Callers reach it by Platform::instance(), which gives the installed
 * replacement or else the built-in QtPlatform. Opening and saving share runFileDialog, while the
 * folder choice sets up a dialog of its own. These dialogs start in DefaultFileFolder() when the
 * request names no directory, and return an empty string when cancelled.
 */
#include "common/platform.h"

#include "common/recentsheets.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QProcess>
#include <QUrl>

namespace {
// instance() dereferences this at each call, so a replacement must stay alive until another one or
// nullptr is installed.
Platform* g_installed = nullptr;

QString runFileDialog(QWidget* parent, const FileDialogRequest& r, QFileDialog::AcceptMode mode) {
    QFileDialog dlg(parent);
    if (!r.title.isEmpty()) dlg.setWindowTitle(r.title);
    dlg.setAcceptMode(mode);
    // AnyFile accepts a typed name that does not exist yet, which saving needs; opening allows it
    // only with mayCreate.
    dlg.setFileMode(mode == QFileDialog::AcceptSave || r.mayCreate ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dlg.setDirectory(r.directory.isEmpty() ? DefaultFileFolder() : r.directory);
    if (!r.history.isEmpty()) dlg.setHistory(r.history);
    if (!r.filter.isEmpty()) dlg.setNameFilter(r.filter);
    // Qt adds the suffix only to a name that has none: with "txt", "klasa" becomes "klasa.txt".
    if (!r.defaultSuffix.isEmpty()) dlg.setDefaultSuffix(r.defaultSuffix);
    // Qt's own dialog behaves the same on every desktop and takes new names.
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    if (!r.fileName.isEmpty()) dlg.selectFile(r.fileName);
    if (dlg.exec() != QDialog::Accepted) return QString();
    const QStringList files = dlg.selectedFiles();
    // Both file modes used here select a single file, so the first entry is the whole answer.
    return files.isEmpty() ? QString() : files.first();
}
} // namespace

Platform& Platform::instance() {
    static QtPlatform real;
    return g_installed ? *g_installed : real;
}

void Platform::install(Platform* platform) { g_installed = platform; }

QMessageBox::StandardButton QtPlatform::messageBox(QWidget* parent, QMessageBox::Icon icon, const QString& caption,
                                                   const QString& text, QMessageBox::StandardButtons buttons,
                                                   QMessageBox::StandardButton defaultButton) {
    QMessageBox box(icon, caption, text, buttons, parent);
    // Names and paths are shown as they are, never read as markup.
    box.setTextFormat(Qt::PlainText);
    // NoButton leaves the choice of the default button to Qt.
    if (defaultButton != QMessageBox::NoButton) box.setDefaultButton(defaultButton);
    // The box holds standard buttons only, so the int from exec() is a StandardButton value.
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

QString QtPlatform::openFileName(QWidget* parent, const FileDialogRequest& request) {
    return runFileDialog(parent, request, QFileDialog::AcceptOpen);
}

QString QtPlatform::saveFileName(QWidget* parent, const FileDialogRequest& request) {
    return runFileDialog(parent, request, QFileDialog::AcceptSave);
}

QString QtPlatform::folderName(QWidget* parent, const FileDialogRequest& request) {
    QFileDialog dlg(parent);
    if (!request.title.isEmpty()) dlg.setWindowTitle(request.title);
    dlg.setFileMode(QFileDialog::Directory);
    // Qt honours this option only in Directory mode, set just above.
    dlg.setOption(QFileDialog::ShowDirsOnly, true);
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    dlg.setDirectory(request.directory.isEmpty() ? DefaultFileFolder() : request.directory);
    if (dlg.exec() != QDialog::Accepted) return QString();
    const QStringList chosen = dlg.selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.first();
}

QColor QtPlatform::pickColor(QWidget* parent, const QColor& initial) {
    return QColorDialog::getColor(initial, parent);
}

bool QtPlatform::startNewInstance(const QString& sheet) {
    // The sheet travels as one list element, so spaces in its path need no quoting. Without a
    // sheet the list is empty, not one empty argument. The detached process lives on when this one
    // ends.
    return QProcess::startDetached(QCoreApplication::applicationFilePath(),
                                   sheet.isEmpty() ? QStringList() : QStringList{sheet});
}

// fromLocalFile keeps characters such as '#' part of the path, where parsing the text as a URL
// would cut it there.
bool QtPlatform::openDocument(const QString& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }
