#pragma once
// The check-list picker TfrmListaWyboru over a remark dictionary, and what the
// remark dialogs share with it: the white title band and the remarks box.
#include "options/remarkpicker.h"

#include <QDialog>
#include <QFrame>
#include <QPlainTextEdit>
#include <QStringList>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

// The white title band of the picker and the remark dialogs (MakeTitleBand's,
// with the information icon), the rule under it, 66 pixels high.
class TTitleBand : public QFrame {
    Q_OBJECT
public:
    TTitleBand(const char* titleName, const char* hintName, const char* imageName, QWidget* parent);
    QLabel* title = nullptr;
    QLabel* hint = nullptr;
    QLabel* image = nullptr;
};

// A multi-line remarks box: words wrap, the vertical scroll bar shows, and it
// refuses what Windows-1250 cannot hold, typed or pasted.
class TRemarksMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TRemarksMemo(QWidget* parent = nullptr);
    // The paragraphs as lines; an empty last paragraph is no line, so an
    // empty box has none.
    QStringList lines() const;
    void setLines(const QStringList& lines);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
};

class TfrmListaWyboru : public QDialog {
    Q_OBJECT
public:
    explicit TfrmListaWyboru(QWidget* parent = nullptr);

    // False from every showing until "Akceptuj".
    bool Accepted = false;

    // Each text trimmed, an empty one replaced by its default; the window
    // caption, Label1 and Label2.
    void SetTexts(const QString& caption, const QString& title, const QString& hint);
    void Clear();
    // The trimmed text, unless it is empty or an item equal to it (trimmed,
    // case-insensitive) is there already.
    void AddUniqueItem(const QString& text);
    // The list's items in its order.
    QStringList Items() const;
    // The checked items in the list's order.
    QStringList CheckedItems() const;

    TTitleBand* PanelTitle = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Image1 = nullptr;
    QListWidget* CheckListBox1 = nullptr;
    // In place of the list (and of "Akceptuj") while the dictionary is empty.
    QLabel* LabelPustySlownik = nullptr;
    QPushButton* BitBtnAkceptuj = nullptr;
    QPushButton* BitBtnAnuluj = nullptr;

public slots:
    void FormShow();
    void CheckListBox1ClickCheck();
    void BitBtnAkceptujClick();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FormResize();
};

// What every showing of these dialogs does first: the font at 13 points and
// the window in the middle of its screen.
void PrepareDialogShowing(QDialog* dialog);

// "Wybierz uwagę" of both remark dialogs: the picker over the source's
// dictionary, as wide as the screen less 44 pixels; when accepted, the ticked
// remarks join the box's lines (PickRemarks of remarkpicker.h) and the box
// takes the focus. A cancelled picker leaves the box as it was.
void PickRemarks(TRemarksMemo* memo, TfrmListaWyboru* picker, const PickerSource& source);
