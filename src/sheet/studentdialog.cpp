/*
 * Builds the two-field form for a student's name and passes the finished name to the sheet. Text
 * changes in either field run Edit1Change, which decides whether the buttons can be pressed, and a
 * field that loses focus runs Edit1Exit, which adjusts the case of both parts. Both buttons go
 * through addToSheet, which leaves its result in Accepted: Dodaj then emits sheetChanged and stays
 * open, while OK closes the dialog. showEvent reloads the first names and arranges the buttons
 * anew at each showing.
 */
#include "sheet/studentdialog.h"

#include "common/messages.h"
#include "common/text.h"
#include "common/textinput.h"
#include "options/completingcombobox.h"
#include "options/highlight.h"
#include "options/programoptions.h"
#include "sheet/gradeentry.h"

#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
constexpr int kButtonTop = 140;
constexpr int kButtonHeight = 34;
} // namespace

TfrmUczenDodajLubPopraw::TfrmUczenDodajLubPopraw(GradeSheet* sheet, QWidget* parent)
    : TNameDialog(sheet, parent, QStringLiteral("frmUczenDodajLubPopraw"), QStringLiteral("Uczeń: Dodaj lub Popraw"),
                  QSize(FormWidth, FormHeight)) {
    Label1 = new QLabel(QStringLiteral("Nazwisko:"), PanelForm);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(12, 42, 90, 28);
    Edit1 = new QLineEdit(PanelForm);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    // With FormWidth 420 the field is 304 wide and ends at 408, leaving the same margin of 12 as
    // to the left of the label.
    Edit1->setGeometry(104, 40, FormWidth - 116, 30);
    RestrictToWin1250(Edit1);
    Label1->setBuddy(Edit1);

    Label2 = new QLabel(QStringLiteral("Imię:"), PanelForm);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(12, 82, 90, 28);
    CompletingComboBox1 = new TCompletingComboBox(PanelForm);
    CompletingComboBox1->setObjectName(QStringLiteral("CompletingComboBox1"));
    CompletingComboBox1->setGeometry(104, 80, FormWidth - 116, 30);
    Label2->setBuddy(CompletingComboBox1);

    addButtons(OkLeft, kButtonTop, kButtonHeight, QStringLiteral("Dodaje nowego ucznia bez zamykania okna."));
    setTabOrder(Edit1, CompletingComboBox1);
    setTabOrder(CompletingComboBox1, BitBtnDodaj);
    setTabOrder(BitBtnDodaj, BitBtnOK);
    setTabOrder(BitBtnOK, BitBtnAnuluj);

    highlight = new ActiveFieldHighlight(this, {Edit1, CompletingComboBox1});
    Edit1->installEventFilter(this);
    CompletingComboBox1->installEventFilter(this);

    connect(Edit1, &QLineEdit::textChanged, this, &TfrmUczenDodajLubPopraw::Edit1Change);
    connect(CompletingComboBox1, &QComboBox::editTextChanged, this, &TfrmUczenDodajLubPopraw::Edit1Change);
    connect(BitBtnOK, &QPushButton::clicked, this, &TfrmUczenDodajLubPopraw::BitBtnOKClick);
    connect(BitBtnDodaj, &QPushButton::clicked, this, &TfrmUczenDodajLubPopraw::BitBtnDodajClick);
}

QString TfrmUczenDodajLubPopraw::fullName() const {
    // The blank between the parts is added unconditionally, so two empty fields give " " and not
    // an empty string; addToSheet therefore checks the fields themselves first.
    return Trim(Edit1->text()) + QLatin1Char(' ') + Trim(CompletingComboBox1->currentText());
}

void TfrmUczenDodajLubPopraw::showEvent(QShowEvent* event) {
    prepareShowing();
    LoadDictionary(CompletingComboBox1, Options().SLO_Imie, false);
    // Read only after prepareShowing and LoadDictionary, so that it judges the fields as they will
    // be shown. A surname without a first name counts as incomplete and keeps Dodaj visible.
    const bool twoParts = !IsBlankText(Edit1->text()) && !IsBlankText(CompletingComboBox1->currentText());
    // A correction of a complete name closes with OK only.
    BitBtnDodaj->setVisible(!twoParts);
    // OK takes the place of the hidden Dodaj; otherwise it returns to OkLeft, since an earlier
    // showing may have moved it.
    BitBtnOK->move(twoParts ? BitBtnDodaj->x() : OkLeft, BitBtnOK->y());
    // Called directly because the change signals stay silent when the texts did not change.
    Edit1Change();
    QDialog::showEvent(event);
    Edit1->setFocus(Qt::OtherFocusReason);
}

bool TfrmUczenDodajLubPopraw::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Edit1 || watched == CompletingComboBox1) {
        if (event->type() == QEvent::FocusIn) {
            // Both fields share one pair of handlers. Opening the combo box's list also takes the
            // focus, with PopupFocusReason; that is not leaving the field, so the text is not
            // rewritten under the open list.
            Edit1Enter();
        } else if (event->type() == QEvent::FocusOut &&
                   static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
            Edit1Exit();
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmUczenDodajLubPopraw::Edit1Change() {
    const bool complete = !IsBlankText(Edit1->text()) && !IsBlankText(CompletingComboBox1->currentText());
    BitBtnOK->setEnabled(complete);
    BitBtnDodaj->setEnabled(complete);
}

void TfrmUczenDodajLubPopraw::Edit1Enter() { highlight->HighlightActiveField(); }

void TfrmUczenDodajLubPopraw::Edit1Exit() {
    highlight->HighlightActiveField();
    const bool capitals = Options().GRAM_NazwiskoImionaDL;
    const QString surname = ChangeCase(Edit1->text(), QLatin1Char('-'), CaseTitle, capitals);
    // Set only when different: setText moves the cursor to the end and clears the undo history.
    if (surname != Edit1->text()) Edit1->setText(surname);
    const QString first = ChangeCase(CompletingComboBox1->currentText(), QLatin1Char('-'), CaseTitle, capitals);
    if (first != CompletingComboBox1->currentText()) CompletingComboBox1->setEditText(first);
}

void TfrmUczenDodajLubPopraw::addToSheet() {
    // Reset first, so that a duplicate or blank name cannot leave the true of an earlier addition
    // behind.
    Accepted = false;
    // A button can be triggered from the keyboard while a field keeps the focus, so the case is
    // adjusted here as well, before the name is read.
    Edit1Exit();
    if (!IsBlankText(Edit1->text()) && !IsBlankText(CompletingComboBox1->currentText())) {
        const QString name = fullName();
        switch (AddStudentToSheet(*m_sheet, editMode(), name)) {
        case AddOutcome::Duplicate:
            ShowMessageBox(MessageWarning, QString(),
                           QStringLiteral("Uczeń o takim nazwisku i imieniu znajduje się już na liście!"));
            break;
        case AddOutcome::Added:
            // Emptying the fields runs Edit1Change, which disables both buttons until the next
            // name is complete. After a duplicate the texts stay, to be corrected.
            Edit1->clear();
            CompletingComboBox1->setEditText(QString());
            Accepted = true;
            break;
        case AddOutcome::Empty: break;
        }
    }
    Edit1->setFocus(Qt::OtherFocusReason);
}

void TfrmUczenDodajLubPopraw::BitBtnDodajClick() {
    addToSheet();
    if (Accepted) emit sheetChanged();
}

// The command that opened the dialog brings the grid up to date once it is
// closed, in the same repaint as the rest of the window.
void TfrmUczenDodajLubPopraw::BitBtnOKClick() {
    addToSheet();
    if (Accepted) accept();
}
