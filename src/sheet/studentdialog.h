#pragma once
// The student dialog: surname and first name, to add, correct or insert one
// student after another without closing.
#include "sheet/gradesheet.h"

#include <QDialog>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class TCompletingComboBox;
class ActiveFieldHighlight;

class TfrmUczenDodajLubPopraw : public QDialog {
    Q_OBJECT
public:
    static constexpr int FormWidth = 420;
    static constexpr int FormHeight = 190;
    static constexpr int OkLeft = 190;

    TfrmUczenDodajLubPopraw(GradeSheet* sheet, QWidget* parent = nullptr);

    int EditMode = 1;      // 1 add, 2 correct, 3 insert
    bool Accepted = false; // a name was written into the sheet by the last "Dodaj"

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

    // The full name the fields hold now: trimmed surname, a blank, trimmed first name.
    QString fullName() const;

signals:
    // A name was written into the sheet: the grid is to show it.
    void sheetChanged();

public slots:
    void Edit1Change();
    void Edit1Enter();
    void Edit1Exit();
    void BitBtnOKClick();
    void BitBtnDodajClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    GradeSheet* m_sheet;
};
