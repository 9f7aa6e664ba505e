#pragma once
// What the student and the subject dialog share: a frameless dialog with a
// sunken panel, a silver title strip, two labelled fields, the buttons
// "Dodaj", "OK" and "Anuluj", the edit mode and the accepted flag.
#include "sheet/gradesheet.h"

#include <QDialog>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class TCompletingComboBox;
class ActiveFieldHighlight;

class TNameDialog : public QDialog {
    Q_OBJECT
public:
    int EditMode = 1;      // 1 add, 2 correct, 3 insert
    bool Accepted = false; // the last "Dodaj" wrote into the sheet

    QFrame* PanelForm = nullptr;
    QLabel* Panel1 = nullptr; // the title strip; its text is set by the menu command
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* Edit1 = nullptr;
    TCompletingComboBox* CompletingComboBox1 = nullptr;
    QPushButton* BitBtnOK = nullptr;
    QPushButton* BitBtnDodaj = nullptr;
    QPushButton* BitBtnAnuluj = nullptr;
    ActiveFieldHighlight* highlight = nullptr;

signals:
    // The sheet was written: the grid is to show it.
    void sheetChanged();

protected:
    TNameDialog(GradeSheet* sheet, QWidget* parent, const QString& objectName, const QString& caption, QSize size);
    // The three buttons in a row at `top`, "OK" at okLeft with "Dodaj" before it.
    void addButtons(int okLeft, int top, int height, const QString& dodajToolTip);
    // What every showing does first: font, size, flag, title strip.
    void prepareShowing();
    // The effective edit mode (below 1 counts as 1).
    int editMode() const;

    GradeSheet* m_sheet;
    QSize m_size;
};
