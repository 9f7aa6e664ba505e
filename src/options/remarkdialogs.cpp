/*
 * Builds the two modal dialogs that collect remark lines. The base constructor lays out the title,
 * the remarks box and the buttons, and leaves an empty panel that a subclass fills or hides. A
 * text change runs the subclass's UpdateOK, which decides whether "OK" is enabled; the picker
 * button runs its ButtonUwagiClick, which hands a dictionary to the shared picker. A show
 * requested by the program runs FormShow, which resets Accepted but leaves the remarks alone, so a
 * caller sets the remarks before showing and reads Accepted and remarks() afterwards.
 */
#include "options/remarkdialogs.h"

#include "common/text.h"
#include "options/remarkpicker.h"
#include "options/completingcombobox.h"
#include "options/highlight.h"
#include "options/pickerdialog.h"
#include "options/programoptions.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {
QPushButton* button(const QString& text, const char* name, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setMinimumSize(120, 32);
    b->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    return b;
}
} // namespace

// --- TRemarksDialog -------------------------------------------------------------

TRemarksDialog::TRemarksDialog(TfrmListaWyboru* picker, QWidget* parent, const QString& objectName,
                               const QString& caption, const QString& title, const QString& hint)
    : QDialog(parent), m_picker(picker) {
    setObjectName(objectName);
    setWindowTitle(caption);
    setModal(true);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, true);

    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);
    PanelTitle = new TTitleBand("LabelTitle", "LabelTitleHint", "ImageTitle", this);
    PanelTitle->title->setText(title);
    PanelTitle->hint->setText(hint);
    main->addWidget(PanelTitle);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(16, 12, 16, 12);
    body->setSpacing(4);
    // Made without a parent, like the box below; the dialog becomes their parent when `body` joins
    // the main layout.
    m_fields = new QWidget;
    m_fields->setObjectName(QStringLiteral("PanelFields"));
    body->addWidget(m_fields);
    mUwagi = new TRemarksMemo;
    mUwagi->setObjectName(QStringLiteral("mUwagi"));
    auto* label = new QLabel(QStringLiteral("Uwagi:"));
    label->setBuddy(mUwagi);
    body->addWidget(label);
    body->addWidget(mUwagi, 1);
    main->addLayout(body, 1);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(16, 4, 16, 14);
    buttons->setSpacing(10);
    ButtonUwagi = button(QStringLiteral("Wybierz uwagę"), "ButtonUwagi", this);
    // Push buttons in a QDialog are auto-default, so without this Enter in another field could
    // open the picker.
    ButtonUwagi->setAutoDefault(false);
    ButtonUwagi->setMinimumWidth(160);
    BitBtnOK = button(QStringLiteral("OK"), "BitBtnOK", this);
    BitBtnAnuluj = button(QStringLiteral("Anuluj"), "BitBtnAnuluj", this);
    // Enter in the remarks box starts a new line; it closes nothing.
    for (QPushButton* b : {BitBtnOK, BitBtnAnuluj}) b->setAutoDefault(false);
    buttons->addWidget(ButtonUwagi);
    buttons->addStretch(1);
    buttons->addWidget(BitBtnOK);
    buttons->addWidget(BitBtnAnuluj);
    main->addLayout(buttons);

    connect(BitBtnOK, &QPushButton::clicked, this, &TRemarksDialog::BitBtnOKClick);
    connect(BitBtnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
    connect(ButtonUwagi, &QPushButton::clicked, this, [this] { ButtonUwagiClick(); });
    // UpdateOK is pure virtual at this level. The text of the box must not change between this
    // connection and the end of this constructor, because no override exists yet. In
    // TfrmUwagiUczacego it must not change before the teacher box is made either.
    connect(mUwagi, &QPlainTextEdit::textChanged, this, [this] { UpdateOK(); });

    QFont f = font();
    f.setPointSize(13);
    setFont(f);
    setFixedSize(720, 420);
}

QStringList TRemarksDialog::remarks() const { return mUwagi->lines(); }
void TRemarksDialog::setRemarks(const QStringList& lines) { mUwagi->setLines(lines); }

// Only the first line counts: an empty first line followed by text is still not filled.
bool TRemarksDialog::firstLineFilled() const {
    const QStringList lines = mUwagi->lines();
    return !lines.isEmpty() && !IsBlankText(lines.first());
}

// The same dialog object can be shown again; without the reset, cancelling after an earlier "OK"
// would leave Accepted true.
void TRemarksDialog::prepareShowing() {
    PrepareDialogShowing(this);
    Accepted = false;
}

// This slot is public and can be called without a click, so the state is worked out afresh and a
// disabled "OK" closes nothing.
void TRemarksDialog::BitBtnOKClick() {
    UpdateOK();
    if (!BitBtnOK->isEnabled()) return;
    Accepted = true;
    accept();
}

// --- TfrmUwagiUczacego -------------------------------------------------------------

TfrmUwagiUczacego::TfrmUwagiUczacego(TfrmListaWyboru* picker, QWidget* parent)
    : TRemarksDialog(picker, parent, QStringLiteral("frmUwagiUczacego"), QStringLiteral("Dodaj uczącego i jego uwagi"),
                     QStringLiteral("Dodaj uczącego i jego uwagi"),
                     QStringLiteral("Wybierz nauczyciela i dodaj uwagi na temat nauczanego przedmiotu.")) {
    ccbNauczyciel = new TCompletingComboBox;
    ccbNauczyciel->setObjectName(QStringLiteral("ccbNauczyciel"));
    auto* label = new QLabel(QStringLiteral("Nauczyciel:"));
    label->setBuddy(ccbNauczyciel);
    auto* l = new QVBoxLayout(m_fields);
    l->setContentsMargins(0, 0, 0, 6);
    l->setSpacing(4);
    l->addWidget(label);
    l->addWidget(ccbNauczyciel);
    // The teacher box is created after the remarks box, so the default order would visit it later.
    // Both must already be in this window, hence after addWidget.
    setTabOrder(ccbNauczyciel, mUwagi);
    connect(ccbNauczyciel, &QComboBox::editTextChanged, this, &TfrmUwagiUczacego::UpdateOK);
    highlight = new ActiveFieldHighlight(this, {ccbNauczyciel, mUwagi});
}

void TfrmUwagiUczacego::showEvent(QShowEvent* event) {
    // A spontaneous event comes from the window system, for instance when a minimised window is
    // restored. Running FormShow then would reload the list and reset Accepted in the middle of
    // editing.
    if (!event->spontaneous()) FormShow();
    TRemarksDialog::showEvent(event);
}

// The list is loaded at each showing, so changes made to the dictionary in between appear.
// UpdateOK follows the loading because it depends on the text of the teacher box.
void TfrmUwagiUczacego::FormShow() {
    prepareShowing();
    LoadDictionary(ccbNauczyciel, Options().SLO_Nauczyciel, false);
    ccbNauczyciel->setFocus();
    UpdateOK();
    highlight->HighlightActiveField();
}

void TfrmUwagiUczacego::UpdateOK() { BitBtnOK->setEnabled(!IsBlankText(ccbNauczyciel->currentText()) && firstLineFilled()); }

void TfrmUwagiUczacego::ButtonUwagiClick() { PickRemarks(mUwagi, m_picker, TeacherRemarksSource(Options())); }

// --- TfrmUwagiZachowanie --------------------------------------------------------------

TfrmUwagiZachowanie::TfrmUwagiZachowanie(TfrmListaWyboru* picker, QWidget* parent)
    : TRemarksDialog(picker, parent, QStringLiteral("frmUwagiZachowanie"), QStringLiteral("Uwagi o zachowaniu"),
                     QStringLiteral("Uzasadnienie"), QStringLiteral("Dodaj uzasadnienie na temat zachowania.")) {
    // This dialog has no fields of its own; a hidden widget takes no room in the layout, so the
    // remarks box gets the space.
    m_fields->hide();
}

void TfrmUwagiZachowanie::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) FormShow();
    TRemarksDialog::showEvent(event);
}

void TfrmUwagiZachowanie::FormShow() {
    prepareShowing();
    UpdateOK();
    mUwagi->setFocus();
}

void TfrmUwagiZachowanie::UpdateOK() { BitBtnOK->setEnabled(firstLineFilled()); }

void TfrmUwagiZachowanie::ButtonUwagiClick() {
    PickerSource source;
    // `source` is filled only when the call returns true, so an unknown Mode must not reach the
    // picker.
    if (BehaviourRemarksSource(Mode, Options(), source)) PickRemarks(mUwagi, m_picker, source);
}
