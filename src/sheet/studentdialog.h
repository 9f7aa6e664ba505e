#pragma once
// The student dialog: surname and first name, to add, correct or insert one
// student after another without closing.
#include "sheet/namedialog.h"

class TfrmUczenDodajLubPopraw : public TNameDialog {
    Q_OBJECT
public:
    static constexpr int FormWidth = 420;
    static constexpr int FormHeight = 190;
    static constexpr int OkLeft = 190;

    TfrmUczenDodajLubPopraw(GradeSheet* sheet, QWidget* parent = nullptr);

    // Edit1 holds the surname, CompletingComboBox1 the first name.
    // The full name the fields hold now: trimmed surname, a blank, trimmed first name.
    QString fullName() const;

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
    // What "Dodaj" and "OK" do to the sheet: Accepted tells whether it was written.
    void addToSheet();
};
