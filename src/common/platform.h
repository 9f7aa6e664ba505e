#pragma once
// The one seam between the windows and what a test cannot click through:
// message boxes, file and colour dialogs, the shell and other instances.
// The real implementation calls Qt; tests install their own with queued answers.
#include <QColor>
#include <QMessageBox>
#include <QString>
#include <QStringList>

class QWidget;

struct FileDialogRequest {
    QString title;       // empty: the dialog's default title
    QString directory;   // initial directory; empty: DefaultFileFolder()
    QString fileName;    // proposed name
    QString filter;      // "Plik tekstowy (*.txt)"
    QString defaultSuffix;
    bool mayCreate = false; // an open dialog that also takes a name that does not exist
    QStringList history;    // folders offered in the dialog's history, newest first
};

class Platform {
public:
    virtual ~Platform() = default;

    virtual QMessageBox::StandardButton messageBox(QWidget* parent, QMessageBox::Icon icon, const QString& caption,
                                                   const QString& text, QMessageBox::StandardButtons buttons,
                                                   QMessageBox::StandardButton defaultButton) = 0;
    // The chosen path, or an empty text when cancelled.
    virtual QString openFileName(QWidget* parent, const FileDialogRequest& request) = 0;
    virtual QString saveFileName(QWidget* parent, const FileDialogRequest& request) = 0;
    // The chosen folder (title and directory of the request), or an empty text when cancelled.
    virtual QString folderName(QWidget* parent, const FileDialogRequest& request) = 0;
    // The chosen colour, or an invalid colour when cancelled.
    virtual QColor pickColor(QWidget* parent, const QColor& initial) = 0;
    // Starts another instance of this program, on `sheet` when one is named
    // (otherwise the new instance asks for one).
    virtual bool startNewInstance(const QString& sheet = QString()) = 0;
    // Hands a written file to the program associated with its type.
    virtual bool openDocument(const QString& path) = 0;

    static Platform& instance();
    // Installs a replacement (not owned); nullptr restores the real one.
    static void install(Platform* platform);
};

class QtPlatform : public Platform {
public:
    QMessageBox::StandardButton messageBox(QWidget* parent, QMessageBox::Icon icon, const QString& caption,
                                           const QString& text, QMessageBox::StandardButtons buttons,
                                           QMessageBox::StandardButton defaultButton) override;
    QString openFileName(QWidget* parent, const FileDialogRequest& request) override;
    QString saveFileName(QWidget* parent, const FileDialogRequest& request) override;
    QString folderName(QWidget* parent, const FileDialogRequest& request) override;
    QColor pickColor(QWidget* parent, const QColor& initial) override;
    bool startNewInstance(const QString& sheet = QString()) override;
    bool openDocument(const QString& path) override;
};
