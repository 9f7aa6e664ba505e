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
constexpr int kDodajLeft = 84;
constexpr int kButtonTop = 140;
constexpr int kButtonWidth = 100;
constexpr int kButtonHeight = 34;
} // namespace

TfrmUczenDodajLubPopraw::TfrmUczenDodajLubPopraw(GradeSheet* sheet, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_sheet(sheet) {
    setObjectName(QStringLiteral("frmUczenDodajLubPopraw"));
    setWindowTitle(QStringLiteral("Uczeń: Dodaj lub Popraw"));
    setModal(true);
    QFont f = font();
    f.setPointSize(13);
    setFont(f);
    setFixedSize(FormWidth, FormHeight);

    PanelForm = new QFrame(this);
    PanelForm->setObjectName(QStringLiteral("PanelForm"));
    PanelForm->setFrameShape(QFrame::Panel);
    PanelForm->setFrameShadow(QFrame::Sunken);
    PanelForm->setGeometry(0, 0, FormWidth, FormHeight);

    Panel1 = new QLabel(PanelForm);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Panel1->setAutoFillBackground(true);
    QPalette silver = Panel1->palette();
    silver.setColor(QPalette::Window, QColor(192, 192, 192));
    Panel1->setPalette(silver);

    Label1 = new QLabel(QStringLiteral("Nazwisko:"), PanelForm);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(12, 42, 90, 28);
    Edit1 = new QLineEdit(PanelForm);
    Edit1->setObjectName(QStringLiteral("Edit1"));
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

    BitBtnDodaj = new QPushButton(QStringLiteral("Dodaj"), PanelForm);
    BitBtnDodaj->setObjectName(QStringLiteral("BitBtnDodaj"));
    BitBtnDodaj->setToolTip(QStringLiteral("Dodaje nowego ucznia bez zamykania okna."));
    BitBtnDodaj->setGeometry(kDodajLeft, kButtonTop, kButtonWidth, kButtonHeight);
    BitBtnOK = new QPushButton(QStringLiteral("OK"), PanelForm);
    BitBtnOK->setObjectName(QStringLiteral("BitBtnOK"));
    BitBtnOK->setDefault(true);
    BitBtnOK->setGeometry(OkLeft, kButtonTop, kButtonWidth, kButtonHeight);
    BitBtnAnuluj = new QPushButton(QStringLiteral("Anuluj"), PanelForm);
    BitBtnAnuluj->setObjectName(QStringLiteral("BitBtnAnuluj"));
    BitBtnAnuluj->setGeometry(OkLeft + kButtonWidth + 6, kButtonTop, kButtonWidth, kButtonHeight);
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
    connect(BitBtnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
}

QString TfrmUczenDodajLubPopraw::fullName() const {
    return Trim(Edit1->text()) + QLatin1Char(' ') + Trim(CompletingComboBox1->currentText());
}

void TfrmUczenDodajLubPopraw::showEvent(QShowEvent* event) {
    QFont f = font();
    f.setPointSize(13);
    setFont(f);
    setFixedSize(FormWidth, FormHeight);
    Accepted = false;
    PanelForm->setGeometry(0, 0, width(), height());
    Panel1->setGeometry(4, 4, PanelForm->width() - 8, 26);
    LoadDictionary(CompletingComboBox1, Options().SLO_Imie, false);
    const bool twoParts = !IsBlankText(Edit1->text()) && !IsBlankText(CompletingComboBox1->currentText());
    // A correction of a complete name closes with OK only.
    BitBtnDodaj->setVisible(!twoParts);
    BitBtnOK->move(twoParts ? BitBtnDodaj->x() : OkLeft, BitBtnOK->y());
    Edit1Change();
    QDialog::showEvent(event);
    Edit1->setFocus(Qt::OtherFocusReason);
}

bool TfrmUczenDodajLubPopraw::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Edit1 || watched == CompletingComboBox1) {
        if (event->type() == QEvent::FocusIn) {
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
    if (surname != Edit1->text()) Edit1->setText(surname);
    const QString first = ChangeCase(CompletingComboBox1->currentText(), QLatin1Char('-'), CaseTitle, capitals);
    if (first != CompletingComboBox1->currentText()) CompletingComboBox1->setEditText(first);
}

void TfrmUczenDodajLubPopraw::BitBtnDodajClick() {
    Accepted = false;
    Edit1Exit();
    if (!IsBlankText(Edit1->text()) && !IsBlankText(CompletingComboBox1->currentText())) {
        const QString name = fullName();
        switch (AddStudentToSheet(*m_sheet, EditMode < 1 ? int(EditAdd) : EditMode, name)) {
        case AddOutcome::Duplicate:
            ShowMessageBox(MessageWarning, QString(),
                           QStringLiteral("Uczeń o takim nazwisku i imieniu znajduje się już na liście!"));
            break;
        case AddOutcome::Added:
            Edit1->clear();
            CompletingComboBox1->setEditText(QString());
            Accepted = true;
            emit sheetChanged();
            break;
        case AddOutcome::Empty: break;
        }
    }
    Edit1->setFocus(Qt::OtherFocusReason);
}

void TfrmUczenDodajLubPopraw::BitBtnOKClick() {
    BitBtnDodajClick();
    if (Accepted) accept();
}
