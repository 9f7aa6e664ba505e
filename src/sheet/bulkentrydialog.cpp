/*
 * A modal dialog in which subjects and pupils are gathered into two lists and confirmed together.
 * Text goes from the input fields through addSubject or addStudent, where AddToNameList decides
 * whether it is taken; the list boxes themselves hold the result, and subjects and students read
 * it back. RefreshButtons derives the state of the buttons from the fields and lists, and the
 * adding methods rely on that state as their check. Showing the dialog clears everything, so the
 * caller has to read the lists and Accepted before showing it again.
 */
#include "sheet/bulkentrydialog.h"

#include "common/messages.h"
#include "common/text.h"
#include "common/textinput.h"
#include "common/keptgroupbox.h"
#include "common/titleband.h"
#include "options/completingcombobox.h"
#include "options/highlight.h"
#include "options/programoptions.h"
#include "sheet/gradeentry.h"

#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

namespace {
QPushButton* makeButton(const QString& text, const char* name, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false); // Enter belongs to the input fields
    return b;
}

QLabel* makeLabel(const QString& text, const char* name, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

QListWidget* makeList(const char* name, QWidget* parent) {
    auto* l = new QListWidget(parent);
    l->setObjectName(QLatin1String(name));
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    return l;
}

// Copies every row in the order shown, blank ones included, so later changes to the list box do
// not reach the result.
QStringList itemTexts(const QListWidget* list) {
    QStringList out;
    out.reserve(list->count());
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
}

bool hasNonBlankItem(const QListWidget* list) {
    for (int i = 0; i < list->count(); ++i)
        if (!IsBlankText(list->item(i)->text())) return true;
    return false;
}

// Gives -1 when nothing is selected. The lists allow a single selection, so the first selected
// item is the only one.
int selectedRow(const QListWidget* list) {
    const QList<QListWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->row(selected.first());
}

// Deletes every selected item, from the last to the first.
void RemoveSelectedItems(QListWidget* list) {
    for (int i = list->count() - 1; i >= 0; --i)
        if (list->item(i)->isSelected()) delete list->takeItem(i);
    list->clearSelection();
}

bool isEnterKey(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }
} // namespace

// Builds the widgets from top to bottom, then sets the tab order, and connects signals only at the
// end. The widgets belong to their Qt parents, so the dialog needs no cleanup of its own for them.
TfrmWprPrzedmiotyUczniow::TfrmWprPrzedmiotyUczniow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmWprPrzedmiotyUczniow"));
    setWindowTitle(QStringLiteral("Wprowadź przedmioty i uczniów"));
    setModal(true);
    QFont f = font();
    f.setPointSize(13);
    // Set on the dialog before the children exist, so that they inherit the size.
    setFont(f);
    setFixedSize(ClientWidth, ClientHeight);

    auto* layout = new QVBoxLayout(this);
    // No margins at the sides and top, so that the title band reaches the edges of the window;
    // only the button row keeps a distance from the bottom.
    layout->setContentsMargins(0, 0, 0, 8);

    const TitleBand band = MakeTitleBand(
        new QFrame(this), {"Panel1", "Label1", "Label2", "Image1"}, QStringLiteral("Przedmioty i uczniowie"),
        QStringLiteral("Wprowadź przedmioty i uczniów, a następnie kliknij na przycisk ZATWIERDŹ."),
        QStyle::SP_FileDialogDetailedView, 40);
    Panel1 = band.panel;
    Label1 = band.title;
    Label2 = band.hint;
    Image1 = band.image;
    Panel1->setLayout(TitleBandRow(band, QMargins(-1, -1, -1, -1), -1)); // the style's margins and spacing
    layout->addWidget(Panel1);

    // The window cannot be resized, so the two groups sit in a scroll area that stays usable when
    // they need more room than the window gives.
    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setWidgetResizable(true);
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    // Created without a parent; setWidget below hands it to the scroll area, which then owns it
    // together with both groups.
    auto* inner = new QWidget;
    auto* groups = new QHBoxLayout(inner);

    GroupBox1 = new TKeptGroupBox(QStringLiteral("Przedmioty"), inner);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* g1 = new QGridLayout(GroupBox1);
    Label3 = makeLabel(QStringLiteral("Przedmiot:"), "Label3", GroupBox1);
    CompletingComboBoxP = new TCompletingComboBox(GroupBox1);
    CompletingComboBoxP->setObjectName(QStringLiteral("CompletingComboBoxP"));
    Label3->setBuddy(CompletingComboBoxP);
    ButtonPdodaj = makeButton(QStringLiteral("Dodaj"), "ButtonPdodaj", GroupBox1);
    ButtonPwstaw = makeButton(QStringLiteral("Wstaw"), "ButtonPwstaw", GroupBox1);
    Label4 = makeLabel(QStringLiteral("Lista przedmiotów:"), "Label4", GroupBox1);
    ListBoxP = makeList("ListBoxP", GroupBox1);
    ButtonPusun = makeButton(QStringLiteral("Usuń"), "ButtonPusun", GroupBox1);
    g1->addWidget(Label3, 0, 0, 1, 2);
    g1->addWidget(CompletingComboBoxP, 1, 0, 1, 2);
    g1->addWidget(ButtonPdodaj, 2, 0);
    g1->addWidget(ButtonPwstaw, 2, 1);
    g1->addWidget(Label4, 3, 0, 1, 2);
    g1->addWidget(ListBoxP, 4, 0, 1, 2);
    g1->addWidget(ButtonPusun, 5, 1);
    // Only the list's row stretches, so the list takes all spare height. The equal column
    // stretches share the width evenly between the two buttons.
    g1->setRowStretch(4, 1);
    g1->setColumnStretch(0, 1);
    g1->setColumnStretch(1, 1);

    GroupBox2 = new TKeptGroupBox(QStringLiteral("Uczniowie"), inner);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    auto* g2 = new QGridLayout(GroupBox2);
    Label7 = makeLabel(QStringLiteral("Nazwisko:"), "Label7", GroupBox2);
    EditUnazwisko = new QLineEdit(GroupBox2);
    EditUnazwisko->setObjectName(QStringLiteral("EditUnazwisko"));
    RestrictToWin1250(EditUnazwisko);
    Label7->setBuddy(EditUnazwisko);
    Label5 = makeLabel(QStringLiteral("Imię:"), "Label5", GroupBox2);
    CompletingComboBoxUimie = new TCompletingComboBox(GroupBox2);
    CompletingComboBoxUimie->setObjectName(QStringLiteral("CompletingComboBoxUimie"));
    Label5->setBuddy(CompletingComboBoxUimie);
    ButtonUdodaj = makeButton(QStringLiteral("Dodaj"), "ButtonUdodaj", GroupBox2);
    ButtonUwstaw = makeButton(QStringLiteral("Wstaw"), "ButtonUwstaw", GroupBox2);
    Label6 = makeLabel(QStringLiteral("Lista uczniów:"), "Label6", GroupBox2);
    ListBoxU = makeList("ListBoxU", GroupBox2);
    ButtonUusun = makeButton(QStringLiteral("Usuń"), "ButtonUusun", GroupBox2);
    g2->addWidget(Label7, 0, 0);
    g2->addWidget(Label5, 0, 1);
    g2->addWidget(EditUnazwisko, 1, 0);
    g2->addWidget(CompletingComboBoxUimie, 1, 1);
    g2->addWidget(ButtonUdodaj, 2, 0);
    g2->addWidget(ButtonUwstaw, 2, 1);
    g2->addWidget(Label6, 3, 0, 1, 2);
    g2->addWidget(ListBoxU, 4, 0, 1, 2);
    g2->addWidget(ButtonUusun, 5, 1);
    g2->setRowStretch(4, 1);
    g2->setColumnStretch(0, 1);
    g2->setColumnStretch(1, 1);

    groups->addWidget(GroupBox1);
    groups->addWidget(GroupBox2);
    ScrollBox1->setWidget(inner);
    layout->addWidget(ScrollBox1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    // Neither button is made the default, and makeButton switches autoDefault off, so Enter
    // pressed in a list does not confirm the dialog by accident.
    BitBtnZatwierdz = makeButton(QStringLiteral("Zatwierdź"), "BitBtnZatwierdz", this);
    BitBtnAnuluj = makeButton(QStringLiteral("Anuluj"), "BitBtnAnuluj", this);
    BitBtnZatwierdz->setMinimumWidth(120);
    BitBtnAnuluj->setMinimumWidth(120);
    buttons->addWidget(BitBtnZatwierdz);
    buttons->addWidget(BitBtnAnuluj);
    buttons->addSpacing(12);
    layout->addLayout(buttons);

    // Each call puts the second widget right after the first, so the chain has to be built from
    // front to back. A new widget needs two links, one from its predecessor and one to its
    // successor, or Tab will reach it out of turn.
    setTabOrder(CompletingComboBoxP, ButtonPdodaj);
    setTabOrder(ButtonPdodaj, ButtonPwstaw);
    setTabOrder(ButtonPwstaw, ListBoxP);
    setTabOrder(ListBoxP, ButtonPusun);
    setTabOrder(ButtonPusun, EditUnazwisko);
    setTabOrder(EditUnazwisko, CompletingComboBoxUimie);
    setTabOrder(CompletingComboBoxUimie, ButtonUdodaj);
    setTabOrder(ButtonUdodaj, ButtonUwstaw);
    setTabOrder(ButtonUwstaw, ListBoxU);
    setTabOrder(ListBoxU, ButtonUusun);
    setTabOrder(ButtonUusun, BitBtnZatwierdz);
    setTabOrder(BitBtnZatwierdz, BitBtnAnuluj);

    // One list serves both the highlight and the event filter, so a new input field added here
    // gets both. Buttons are left out, and the filter does not see their focus changes.
    const QList<QWidget*> fields = {CompletingComboBoxP, ListBoxP, EditUnazwisko, CompletingComboBoxUimie, ListBoxU};
    highlight = new ActiveFieldHighlight(this, fields);
    for (QWidget* w : fields) w->installEventFilter(this);

    // Connected only now because the slots end in RefreshButtons, which reads widgets of both
    // groups; a signal arriving while they were still being built would meet pointers not yet set.
    connect(CompletingComboBoxP, &QComboBox::editTextChanged, this, &TfrmWprPrzedmiotyUczniow::CompletingComboBoxPChange);
    connect(EditUnazwisko, &QLineEdit::textChanged, this, &TfrmWprPrzedmiotyUczniow::EditUnazwiskoChange);
    connect(CompletingComboBoxUimie, &QComboBox::editTextChanged, this, &TfrmWprPrzedmiotyUczniow::EditUnazwiskoChange);
    connect(ListBoxP, &QListWidget::itemClicked, this, &TfrmWprPrzedmiotyUczniow::ListBoxPClick);
    connect(ListBoxU, &QListWidget::itemClicked, this, &TfrmWprPrzedmiotyUczniow::ListBoxUClick);
    // A click signal comes only from the mouse; the selection signal also covers the arrow keys
    // and changes made by the program.
    connect(ListBoxP, &QListWidget::itemSelectionChanged, this, &TfrmWprPrzedmiotyUczniow::RefreshButtons);
    connect(ListBoxU, &QListWidget::itemSelectionChanged, this, &TfrmWprPrzedmiotyUczniow::RefreshButtons);
    connect(ButtonPdodaj, &QPushButton::clicked, this, &TfrmWprPrzedmiotyUczniow::ButtonPdodajClick);
    connect(ButtonPwstaw, &QPushButton::clicked, this, &TfrmWprPrzedmiotyUczniow::ButtonPwstawClick);
    connect(ButtonPusun, &QPushButton::clicked, this, &TfrmWprPrzedmiotyUczniow::ButtonPusunClick);
    connect(ButtonUdodaj, &QPushButton::clicked, this, &TfrmWprPrzedmiotyUczniow::ButtonUdodajClick);
    connect(ButtonUwstaw, &QPushButton::clicked, this, &TfrmWprPrzedmiotyUczniow::ButtonUwstawClick);
    connect(ButtonUusun, &QPushButton::clicked, this, &TfrmWprPrzedmiotyUczniow::ButtonUusunClick);
    connect(BitBtnZatwierdz, &QPushButton::clicked, this, &TfrmWprPrzedmiotyUczniow::BitBtnZatwierdzClick);
    // Cancelling goes straight to reject, so Accepted keeps the false that showEvent gave it.
    connect(BitBtnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
}

QStringList TfrmWprPrzedmiotyUczniow::subjects() const { return itemTexts(ListBoxP); }
QStringList TfrmWprPrzedmiotyUczniow::students() const { return itemTexts(ListBoxU); }

// Puts the dialog back to its starting state, so one object can be shown repeatedly without
// carrying over earlier entries. The dictionaries are loaded again each time, so changes in the
// options are picked up.
void TfrmWprPrzedmiotyUczniow::showEvent(QShowEvent* event) {
    QFont f = font();
    f.setPointSize(13);
    setFont(f);
    Accepted = false;
    LoadDictionary(CompletingComboBoxP, Options().SLO_Przedmiot, true);
    ListBoxP->clear();
    EditUnazwisko->clear();
    LoadDictionary(CompletingComboBoxUimie, Options().SLO_Imie, true);
    ListBoxU->clear();
    // Called directly because clearing a field that is already empty sends no change signal, and
    // the buttons would then keep the state of the last showing.
    RefreshButtons();
    if (QScreen* s = screen()) {
        const QRect area = s->availableGeometry();
        // Centred in the part of the screen free of panels and taskbars. If the centre is at (960,
        // 520), a window of 800 by 600 would start at (560, 220).
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    QDialog::showEvent(event);
    CompletingComboBoxP->setFocus(Qt::OtherFocusReason);
}

// Sees the events of the five fields before they do. Focus events are only observed and passed on,
// while Enter in an input field is consumed. An editable combo box is the focus proxy of its line
// edit, so watching the box also catches the keys typed into it.
bool TfrmWprPrzedmiotyUczniow::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::FocusIn: CompletingComboBoxPEnter(); break;
    case QEvent::FocusOut:
        // Opening a drop-down list or context menu also takes the focus away, but the user has not
        // left the field, so the names must not be rewritten at that moment.
        if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) CompletingComboBoxPExit();
        break;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Returning true ends the event here, so neither the combo box nor the dialog acts on the
        // same Enter again. Enter in the two lists is not caught and takes its usual course.
        if (isEnterKey(key) && watched == CompletingComboBoxP) {
            CompletingComboBoxPKeyDown(key);
            return true;
        }
        if (isEnterKey(key) && (watched == EditUnazwisko || watched == CompletingComboBoxUimie)) {
            EditUnazwiskoKeyDown(key);
            return true;
        }
        break;
    }
    default: break;
    }
    return QDialog::eventFilter(watched, event);
}

// Sets all six dependent buttons afresh from the current contents, so it can be called after any
// change and in any order. Inserting needs no selected row, because without one the entry is
// appended. A pupil needs both a surname and a first name.
void TfrmWprPrzedmiotyUczniow::RefreshButtons() {
    const bool subject = !IsBlankText(CompletingComboBoxP->currentText());
    ButtonPdodaj->setEnabled(subject);
    ButtonPwstaw->setEnabled(subject);
    const bool student = !IsBlankText(EditUnazwisko->text()) && !IsBlankText(CompletingComboBoxUimie->currentText());
    ButtonUdodaj->setEnabled(student);
    ButtonUwstaw->setEnabled(student);
    ButtonPusun->setEnabled(selectedRow(ListBoxP) >= 0);
    ButtonUusun->setEnabled(selectedRow(ListBoxU) >= 0);
    // One non-blank entry in each list is enough to confirm.
    BitBtnZatwierdz->setEnabled(hasNonBlankItem(ListBoxP) && hasNonBlankItem(ListBoxU));
}

void TfrmWprPrzedmiotyUczniow::CompletingComboBoxPChange() { RefreshButtons(); }
void TfrmWprPrzedmiotyUczniow::EditUnazwiskoChange() { RefreshButtons(); }
void TfrmWprPrzedmiotyUczniow::ListBoxPClick() { RefreshButtons(); }
void TfrmWprPrzedmiotyUczniow::ListBoxUClick() { RefreshButtons(); }

void TfrmWprPrzedmiotyUczniow::CompletingComboBoxPKeyDown(int key) {
    if (isEnterKey(key)) addSubject(false);
}

void TfrmWprPrzedmiotyUczniow::EditUnazwiskoKeyDown(int key) {
    if (isEnterKey(key)) addStudent(false);
}

void TfrmWprPrzedmiotyUczniow::CompletingComboBoxPEnter() { highlight->HighlightActiveField(); }

// Runs when any of the five fields is left, the subject field and the lists included, so both name
// fields are tidied each time. Text is set only when it differs, which spares needless change
// signals and keeps the cursor and undo history of an unchanged field.
void TfrmWprPrzedmiotyUczniow::CompletingComboBoxPExit() {
    highlight->HighlightActiveField();
    // Names are always written with capital initials here.
    const QString surname = ChangeCase(EditUnazwisko->text(), QLatin1Char('-'), CaseTitle, true);
    if (surname != EditUnazwisko->text()) EditUnazwisko->setText(surname);
    const QString first = ChangeCase(CompletingComboBoxUimie->currentText(), QLatin1Char('-'), CaseTitle, true);
    if (first != CompletingComboBoxUimie->currentText()) CompletingComboBoxUimie->setEditText(first);
}

// Shared by the two buttons and by Enter. With three subjects and row 1 selected, inserting puts
// the new one at row 1 and moves the old one to row 2, while adding puts it at row 3.
void TfrmWprPrzedmiotyUczniow::addSubject(bool insert) {
    // Enter arrives without going through the button, so the button's state, kept by
    // RefreshButtons, stands in for a test of blank text.
    if (ButtonPdodaj->isEnabled()) {
        QStringList list = subjects();
        // A position of -1 means the end of the list; inserting with nothing selected gets the
        // same value and so appends.
        const int position = insert ? selectedRow(ListBoxP) : -1;
        switch (AddToNameList(list, CompletingComboBoxP->currentText(), false, position)) {
        case AddOutcome::Added: {
            // The count is read before the insertion, so for an appended entry it is also that
            // entry's index in list, the working copy that AddToNameList has just extended.
            const int at = position < 0 ? ListBoxP->count() : position;
            // The text is taken from list, as AddToNameList left it, and not from the field, so
            // the box shows exactly what was accepted.
            ListBoxP->insertItem(at, list[at]);
            CompletingComboBoxP->setEditText(QString());
            break;
        }
        case AddOutcome::Duplicate:
            // The field is not cleared here; its text is selected below, so the user can correct
            // it or type over it.
            ShowMessageBox(MessageError, QStringLiteral("Uwaga"), QStringLiteral("Podany przedmiot jest już na liście!"));
            break;
        case AddOutcome::Empty: break;
        }
    }
    // Focus returns to the field after every outcome, so a series of subjects can be typed without
    // touching the mouse.
    CompletingComboBoxP->setFocus(Qt::OtherFocusReason);
    if (QLineEdit* edit = CompletingComboBoxP->lineEdit()) edit->selectAll();
    RefreshButtons();
}

// Follows the same steps as addSubject, with its own list and the two name fields in place of one.
void TfrmWprPrzedmiotyUczniow::addStudent(bool insert) {
    if (ButtonUdodaj->isEnabled()) {
        QStringList list = students();
        const int position = insert ? selectedRow(ListBoxU) : -1;
        // Surname first, with one space between the trimmed parts: " Nowak " and "Jan" give "Nowak
        // Jan". The joined text is what AddToNameList receives.
        const QString name = Trim(EditUnazwisko->text()) + QLatin1Char(' ') + Trim(CompletingComboBoxUimie->currentText());
        switch (AddToNameList(list, name, true, position)) {
        case AddOutcome::Added: {
            const int at = position < 0 ? ListBoxU->count() : position;
            ListBoxU->insertItem(at, list[at]);
            EditUnazwisko->clear();
            CompletingComboBoxUimie->setEditText(QString());
            break;
        }
        case AddOutcome::Duplicate:
            ShowMessageBox(MessageError, QStringLiteral("Uwaga"), QStringLiteral("Podany uczeń jest już na liście!"));
            break;
        case AddOutcome::Empty: break;
        }
    }
    // Focus goes to the surname even when Enter was pressed in the first name, ready for the next
    // pupil.
    EditUnazwisko->setFocus(Qt::OtherFocusReason);
    EditUnazwisko->selectAll();
    RefreshButtons();
}

void TfrmWprPrzedmiotyUczniow::ButtonPdodajClick() { addSubject(false); }
void TfrmWprPrzedmiotyUczniow::ButtonPwstawClick() { addSubject(true); }
void TfrmWprPrzedmiotyUczniow::ButtonUdodajClick() { addStudent(false); }
void TfrmWprPrzedmiotyUczniow::ButtonUwstawClick() { addStudent(true); }

void TfrmWprPrzedmiotyUczniow::ButtonPusunClick() {
    // A "no" leaves the list and its selection alone, and RefreshButtons then enables the button
    // again because a row is still selected.
    if (AskYesNo(QString(), QStringLiteral("Czy usunąć wybrany przedmiot?"))) RemoveSelectedItems(ListBoxP);
    ButtonPusun->setEnabled(false);
    RefreshButtons();
}

void TfrmWprPrzedmiotyUczniow::ButtonUusunClick() {
    if (AskYesNo(QString(), QStringLiteral("Czy usunąć wybranego ucznia?"))) RemoveSelectedItems(ListBoxU);
    // This holds only until RefreshButtons sets the button from the actual selection.
    ButtonUusun->setEnabled(false);
    RefreshButtons();
}

void TfrmWprPrzedmiotyUczniow::BitBtnZatwierdzClick() {
    // Tested again here so that the result does not depend on the button's state being up to date.
    if (!hasNonBlankItem(ListBoxP) || !hasNonBlankItem(ListBoxU)) return;
    // Set before accept ends the dialog, so a caller that continues after it already sees true.
    // Within this class the name means this flag and hides the QDialog result code of the same
    // name.
    Accepted = true;
    accept();
}
