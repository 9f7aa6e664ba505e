#include "fakeplatform.h"

QMessageBox::StandardButton FakePlatform::messageBox(QWidget*, QMessageBox::Icon icon, const QString& caption,
                                                     const QString& text, QMessageBox::StandardButtons buttons,
                                                     QMessageBox::StandardButton defaultButton) {
    messages.append({icon, caption, text, buttons, defaultButton});
    if (!answers.isEmpty()) return answers.dequeue();
    // Unqueued: an OK box is acknowledged; a question gets its default answer.
    return buttons == QMessageBox::Ok ? QMessageBox::Ok : defaultButton;
}

QString FakePlatform::openFileName(QWidget*, const FileDialogRequest& request) {
    fileDialogs.append(request);
    return fileNames.isEmpty() ? QString() : fileNames.dequeue();
}

QString FakePlatform::saveFileName(QWidget*, const FileDialogRequest& request) {
    fileDialogs.append(request);
    return fileNames.isEmpty() ? QString() : fileNames.dequeue();
}

QString FakePlatform::folderName(QWidget*, const FileDialogRequest& request) {
    folderDialogs.append(request);
    return folderNames.isEmpty() ? QString() : folderNames.dequeue();
}

QColor FakePlatform::pickColor(QWidget*, const QColor& initial) {
    colourDialogs.append(initial);
    return colours.isEmpty() ? QColor() : colours.dequeue();
}

bool FakePlatform::startNewInstance(const QString& sheet) {
    ++instancesStarted;
    instanceSheets.append(sheet);
    return true;
}

bool FakePlatform::openDocument(const QString& path) {
    openedDocuments.append(path);
    return openSucceeds;
}
