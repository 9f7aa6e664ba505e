#pragma once
// Test double of the platform seam: answers are queued in advance, and what
// the program showed is recorded. A question the test queued no answer for
// (a box with a choice, a file, folder or colour dialog) fails the running
// test function, naming the question; the program then gets the box's
// default answer or a cancelled dialog.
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
    ~FakePlatform() override;

    QQueue<QMessageBox::StandardButton> answers;   // next message-box answers (a box of one button takes none)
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
    // Each question asked without a queued answer, and each answer that was
    // not among the box's buttons, as named in the failure.
    QStringList unanswered;

    QMessageBox::StandardButton messageBox(QWidget*, QMessageBox::Icon icon, const QString& caption, const QString& text,
                                           QMessageBox::StandardButtons buttons,
                                           QMessageBox::StandardButton defaultButton) override;
    QString openFileName(QWidget*, const FileDialogRequest& request) override;
    QString saveFileName(QWidget*, const FileDialogRequest& request) override;
    QString folderName(QWidget*, const FileDialogRequest& request) override;
    QColor pickColor(QWidget*, const QColor& initial) override;
    bool startNewInstance(const QString& sheet = QString()) override;
    bool openDocument(const QString& path) override;

protected:
    // Records a box as shown, without answering it.
    void record(QMessageBox::Icon icon, const QString& caption, const QString& text,
                QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton);
    // Fails the running test function (when there is one) with `what`.
    void fail(const QString& what);
};
