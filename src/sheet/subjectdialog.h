#pragma once
// The subject dialog: a subject's full name, to add, correct or insert one
// subject after another without closing. The abbreviation is only shown.
#include "sheet/gradesheet.h"

#include <QDialog>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class TCompletingComboBox;
class ActiveFieldHighlight;

class TfrmPrzedmiotDodajLubPopraw : public QDialog {
    Q_OBJECT
public:
    static constexpr int FormWidth = 520;
    static constexpr int FormHeight = 150;
    static constexpr int OkLeft = 295;

    TfrmPrzedmiotDodajLubPopraw(GradeSheet* sheet, QWidget* parent = nullptr);

    int EditMode = 1;      // 1 add, 2 correct, 3 insert
    bool Accepted = false; // a header was written into the sheet by the last "Dodaj"

    QFrame* PanelForm = nullptr;
    QLabel* Panel1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    TCompletingComboBox* CompletingComboBox1 = nullptr; // the subject's full name
    QLineEdit* Edit1 = nullptr;                          // the abbreviation, shown only
    QPushButton* BitBtnOK = nullptr;
    QPushButton* BitBtnDodaj = nullptr;
    QPushButton* BitBtnAnuluj = nullptr;
    ActiveFieldHighlight* highlight = nullptr;

signals:
    void sheetChanged();

public slots:
    void CompletingComboBox1Change();
    void CompletingComboBox1Enter();
    void CompletingComboBox1Exit();
    void BitBtnOKClick();
    void BitBtnDodajClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    GradeSheet* m_sheet;
};
