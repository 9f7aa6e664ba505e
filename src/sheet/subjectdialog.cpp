/*
 * Builds the form for a subject's name and passes the finished name to the sheet, with an
 * abbreviation displayed beside it. Changes of the name run CompletingComboBox1Change, which
 * enables or disables the buttons; when either field loses focus, CompletingComboBox1Exit
 * capitalises the name and derives the abbreviation from it. Both buttons go through addToSheet,
 * which leaves its result in Accepted: Dodaj then emits sheetChanged and stays open, while OK
 * closes the dialog.
 */
#include "sheet/subjectdialog.h"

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
// The buttons end at 110 + 32 = 142, within the FormHeight of 150.
constexpr int kButtonTop = 110;
constexpr int kButtonHeight = 32;
const QColor kSilver(192, 192, 192);
} // namespace

TfrmPrzedmiotDodajLubPopraw::TfrmPrzedmiotDodajLubPopraw(GradeSheet* sheet, QWidget* parent)
    : TNameDialog(sheet, parent, QStringLiteral("frmPrzedmiotDodajLubPopraw"),
                  QStringLiteral("Przedmiot: Dodaj lub Popraw"), QSize(FormWidth, FormHeight)) {
    Label1 = new QLabel(QStringLiteral("Przedmiot:"), PanelForm);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(12, 40, 100, 28);
    CompletingComboBox1 = new TCompletingComboBox(PanelForm);
    CompletingComboBox1->setObjectName(QStringLiteral("CompletingComboBox1"));
    // With FormWidth 520 the box is 392 wide and ends at 508, leaving a margin of 12 on the right
    // as on the left.
    CompletingComboBox1->setGeometry(116, 38, FormWidth - 128, 30);
    Label1->setBuddy(CompletingComboBox1);

    Label2 = new QLabel(QStringLiteral("Skrót:"), PanelForm);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(12, 74, 100, 28);
    Edit1 = new QLineEdit(PanelForm);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(116, 72, 160, 30);
    Edit1->setFocusPolicy(Qt::ClickFocus); // skipped by the Tab key
    RestrictToWin1250(Edit1);

    addButtons(OkLeft, kButtonTop, kButtonHeight, QStringLiteral("Dodaje nowy przedmiot bez zamykania okna."));
    setTabOrder(CompletingComboBox1, BitBtnDodaj);
    setTabOrder(BitBtnDodaj, BitBtnOK);
    setTabOrder(BitBtnOK, BitBtnAnuluj);

    // Only the name takes the highlight; the abbreviation keeps its silver.
    highlight = new ActiveFieldHighlight(this, {CompletingComboBox1});
    highlight->addQuietField(Edit1);
    CompletingComboBox1->installEventFilter(this);
    // Edit1 can still be entered with the mouse, so its focus changes are watched too; leaving it
    // derives the abbreviation again and replaces whatever was typed there, unless the name is
    // blank.
    Edit1->installEventFilter(this);

    connect(CompletingComboBox1, &QComboBox::editTextChanged, this,
            &TfrmPrzedmiotDodajLubPopraw::CompletingComboBox1Change);
    connect(BitBtnOK, &QPushButton::clicked, this, &TfrmPrzedmiotDodajLubPopraw::BitBtnOKClick);
    connect(BitBtnDodaj, &QPushButton::clicked, this, &TfrmPrzedmiotDodajLubPopraw::BitBtnDodajClick);
}

void TfrmPrzedmiotDodajLubPopraw::showEvent(QShowEvent* event) {
    prepareShowing();
    LoadDictionary(CompletingComboBox1, Options().SLO_Przedmiot, false);
    // The palette is copied, changed in its Base role alone and set again, so the field's other
    // colours stay as they were.
    QPalette p = Edit1->palette();
    p.setColor(QPalette::Base, kSilver);
    Edit1->setPalette(p);
    // Dodaj is offered at every showing, whatever the name field holds, so OK keeps its place at
    // OkLeft.
    BitBtnDodaj->show();
    BitBtnOK->move(OkLeft, BitBtnOK->y());
    // Sets the buttons for the text the box holds now, even if loading the dictionary caused no
    // change signal.
    CompletingComboBox1Change();
    QDialog::showEvent(event);
    CompletingComboBox1->setFocus(Qt::OtherFocusReason);
}

bool TfrmPrzedmiotDodajLubPopraw::eventFilter(QObject* watched, QEvent* event) {
    if (watched == CompletingComboBox1 || watched == Edit1) {
        if (event->type() == QEvent::FocusIn) {
            // A focus loss to a popup, such as the combo box's own list, is left out below: the
            // name must not be rewritten while the user is choosing from the list.
            CompletingComboBox1Enter();
        } else if (event->type() == QEvent::FocusOut &&
                   static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
            CompletingComboBox1Exit();
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmPrzedmiotDodajLubPopraw::CompletingComboBox1Change() {
    // The abbreviation has no say here: a name that is not blank is enough.
    const bool named = !IsBlankText(CompletingComboBox1->currentText());
    BitBtnOK->setEnabled(named);
    BitBtnDodaj->setEnabled(named);
}

void TfrmPrzedmiotDodajLubPopraw::CompletingComboBox1Enter() { highlight->HighlightActiveField(); }

void TfrmPrzedmiotDodajLubPopraw::CompletingComboBox1Exit() {
    highlight->HighlightActiveField();
    // Comes after the highlight update, which is needed for a blank name too. A blank name has no
    // abbreviation to derive, so both fields are left untouched.
    if (IsBlankText(CompletingComboBox1->currentText())) return;
    const QString name = CapitaliseSubjectName(CompletingComboBox1->currentText());
    if (name != CompletingComboBox1->currentText()) CompletingComboBox1->setEditText(name);
    // Derived from the capitalised name, not from the text as typed.
    Edit1->setText(SubjectAbbreviation(name));
}

void TfrmPrzedmiotDodajLubPopraw::addToSheet() {
    Accepted = false;
    // Run before the name is read, so the sheet receives the capitalised form even when the button
    // was triggered without the box losing the focus.
    CompletingComboBox1Exit();
    const QString name = Trim(CompletingComboBox1->currentText());
    if (!name.isEmpty()) {
        // Only the name is passed on; the text of Edit1 never reaches the sheet from here.
        switch (AddSubjectToSheet(*m_sheet, editMode(), name)) {
        case AddOutcome::Duplicate:
            ShowMessageBox(MessageWarning, QString(), QStringLiteral("Przedmiot o takiej nazwie już istnieje!"));
            break;
        case AddOutcome::Added:
            CompletingComboBox1->setEditText(QString());
            // Cleared separately, because CompletingComboBox1Exit returns early on a blank name
            // and would leave the previous subject's abbreviation standing.
            Edit1->clear();
            Accepted = true;
            break;
        case AddOutcome::Empty: break;
        }
    }
    CompletingComboBox1->setFocus(Qt::OtherFocusReason);
}

void TfrmPrzedmiotDodajLubPopraw::BitBtnDodajClick() {
    addToSheet();
    if (Accepted) emit sheetChanged();
}

// The command that opened the dialog brings the grid up to date once it is
// closed, in the same repaint as the rest of the window.
void TfrmPrzedmiotDodajLubPopraw::BitBtnOKClick() {
    addToSheet();
    // After a duplicate or a blank name the dialog stays open with the focus back in the name box.
    if (Accepted) accept();
}
