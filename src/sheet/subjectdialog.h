#pragma once
// The subject dialog: a subject's full name, to add, correct or insert one
// subject after another without closing. The abbreviation is only shown.
#include "sheet/namedialog.h"

class TfrmPrzedmiotDodajLubPopraw : public TNameDialog {
    Q_OBJECT
public:
    static constexpr int FormWidth = 520;
    static constexpr int FormHeight = 150;
    static constexpr int OkLeft = 295;

    TfrmPrzedmiotDodajLubPopraw(GradeSheet* sheet, QWidget* parent = nullptr);

    // CompletingComboBox1 holds the subject's full name; Edit1 only shows the abbreviation.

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
    // What "Dodaj" and "OK" do to the sheet: Accepted tells whether it was written.
    void addToSheet();
};
