#pragma once
// Test double of the platform seam: answers are queued in advance, and what
// the program showed is recorded.
#include "common/platform.h"

#include <QList>
#include <QQueue>
#include <QStringList>

struct ShownMessage {
    QMessageBox::Icon icon;
    QString caption;
    QString text;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton;
};

class FakePlatform : public Platform {
public:
    FakePlatform() { Platform::install(this); }
    ~FakePlatform() override { Platform::install(nullptr); }

    QQueue<QMessageBox::StandardButton> answers;   // next message-box answers
    QQueue<QString> fileNames;                      // next file-dialog answers ("" = cancel)
    QQueue<QString> folderNames;                    // next folder-dialog answers ("" = cancel)
    QQueue<QColor> colours;                         // next colour-dialog answers (invalid = cancel)

    QList<ShownMessage> messages;
    QList<FileDialogRequest> fileDialogs;
    QList<FileDialogRequest> folderDialogs;
    QList<QColor> colourDialogs;                    // the initial colour of each showing
    int instancesStarted = 0;
    QStringList instanceSheets;                      // the sheet each new instance was given ("" = none)
    QStringList openedDocuments;
    bool openSucceeds = true;                        // what openDocument answers

    QMessageBox::StandardButton messageBox(QWidget*, QMessageBox::Icon icon, const QString& caption, const QString& text,
                                           QMessageBox::StandardButtons buttons,
                                           QMessageBox::StandardButton defaultButton) override;
    QString openFileName(QWidget*, const FileDialogRequest& request) override;
    QString saveFileName(QWidget*, const FileDialogRequest& request) override;
    QString folderName(QWidget*, const FileDialogRequest& request) override;
    QColor pickColor(QWidget*, const QColor& initial) override;
    bool startNewInstance(const QString& sheet = QString()) override;
    bool openDocument(const QString& path) override;
};
