/*
 * Lets the user tick remarks from a dictionary and merges the ticked ones into a multi-line text
 * box. The free PickRemarks drives it: it sets the texts, empties the list, adds the dictionary's
 * items and runs the dialog modally. Being shown then makes the dialog sort and untick its items
 * and clear Accepted, so the filling must come before the showing. The ticks stay in the list
 * after closing, and that is where the result is read. Text reaches the box through key,
 * input-method and paste handlers that share one character check, whereas setLines bypasses it.
 */
#include "options/pickerdialog.h"

#include "common/codec.h"
#include "common/collation.h"
#include "common/titleband.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QTextBlock>
#include <QVBoxLayout>

namespace {
constexpr int kBandHeight = 66;
constexpr int kItemHeight = 20;
constexpr int kVisibleItems = 12;
constexpr int kButtonWidth = 120;
constexpr int kButtonHeight = 32;
constexpr int kMinimumWidth = 320;
constexpr int kGap = 14;

// Text typed or pasted is refused whole when one of its characters has no
// place in Windows-1250. The line separator of Shift+Enter is a line break.
bool acceptable(QStringView text) {
    // An empty text passes, so keys that produce no text, such as the arrows, still reach the
    // editor.
    for (QChar c : text)
        if (c != QChar::ParagraphSeparator && c != QChar::LineSeparator && !IsWin1250Char(c)) return false;
    return true;
}

void addCheckItem(QListWidget* list, const QString& text) {
    auto* item = new QListWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    // The fixed height makes exactly kVisibleItems rows fill the list's height; the view sets the
    // row's width itself, so 0 does no harm.
    item->setSizeHint(QSize(0, kItemHeight));
    // Added last: an item outside a list emits no itemChanged, so setting its check state above
    // does not run the click handler.
    list->addItem(item);
}
} // namespace

void PrepareDialogShowing(QDialog* dialog) {
    QFont f = dialog->font();
    f.setPointSize(13);
    dialog->setFont(f);
    if (const QScreen* s = dialog->screen()) {
        QRect frame = dialog->frameGeometry();
        // Moves only the copied rectangle, frame included; the window follows with move(), which
        // takes the frame's corner. The centre is that of the available area, so a taskbar does
        // not count.
        frame.moveCenter(s->availableGeometry().center());
        dialog->move(frame.topLeft());
    }
}

// --- TTitleBand -----------------------------------------------------------------

TTitleBand::TTitleBand(const char* titleName, const char* hintName, const char* imageName, QWidget* parent)
    : QFrame(parent) {
    const TitleBand band = MakeTitleBand(this, {"PanelTitle", titleName, hintName, imageName}, QString(), QString(),
                                         QStyle::SP_MessageBoxInformation, 32);
    title = band.title;
    hint = band.hint;
    image = band.image;
    auto* rule = new QFrame;
    rule->setObjectName(QStringLiteral("RuleTitle"));
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The icon's left edge stands 59 pixels from the right edge.
    column->addLayout(TitleBandRow(band, QMargins(14, 8, 27, 8), 2), 1);
    column->addWidget(rule);
    // The rule lies within this height: the row has the stretch and takes what the rule leaves.
    setFixedHeight(kBandHeight);
}

// --- TRemarksMemo -----------------------------------------------------------------

TRemarksMemo::TRemarksMemo(QWidget* parent) : QPlainTextEdit(parent) {
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab leaves the box instead of typing a tab character.
    setTabChangesFocus(true);
}

QStringList TRemarksMemo::lines() const {
    // Block by block: toPlainText would turn no-break spaces into blanks.
    QStringList lines;
    // A Shift+Enter break stays inside its block, so each block is split again: a block "a", a
    // block "b" broken before "c" and an empty last block give "a", "b", "c", "".
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next())
        lines << b.text().split(QChar::LineSeparator);
    if (lines.size() == 1 && lines.first().isEmpty()) return {};
    // Drops one empty line at most: "a", "", "" becomes "a", "".
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

void TRemarksMemo::setLines(const QStringList& lines) {
    // Replaces the whole document and resets its undo history. An empty last line does not survive
    // the round trip: "a", "" is read back by lines() as "a".
    setPlainText(lines.join(QLatin1Char('\n')));
    moveCursor(QTextCursor::End);
}

void TRemarksMemo::keyPressEvent(QKeyEvent* event) {
    if (!acceptable(event->text())) {
        // Accepted although nothing is typed, so that the refused key does not travel on to the
        // parent widget.
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TRemarksMemo::inputMethodEvent(QInputMethodEvent* event) {
    // The text still being composed is checked too, so a character that cannot be kept is refused
    // before it is committed.
    if (!acceptable(event->commitString()) || !acceptable(event->preeditString())) {
        event->accept();
        return;
    }
    QPlainTextEdit::inputMethodEvent(event);
}

bool TRemarksMemo::canInsertFromMimeData(const QMimeData* source) const {
    return source->hasText() && acceptable(source->text());
}

void TRemarksMemo::insertFromMimeData(const QMimeData* source) {
    // Checked again here because a paste can arrive without the question having been asked first.
    if (!canInsertFromMimeData(source)) return;
    insertPlainText(source->text());
}

// --- TfrmListaWyboru ----------------------------------------------------------------

TfrmListaWyboru::TfrmListaWyboru(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmListaWyboru"));
    setWindowTitle(QStringLiteral("Komentarze"));
    setModal(true);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, true);

    PanelTitle = new TTitleBand("Label1", "Label2", "Image1", this);
    Label1 = PanelTitle->title;
    Label2 = PanelTitle->hint;
    Image1 = PanelTitle->image;
    // Three empty strings yield the default texts. The :: is needed, since the member SetTexts
    // hides the free function.
    const PickerTexts texts = ::SetTexts(QString(), QString(), QString());
    Label1->setText(texts.title);
    Label2->setText(texts.hint);

    CheckListBox1 = new QListWidget(this);
    CheckListBox1->setObjectName(QStringLiteral("CheckListBox1"));
    CheckListBox1->setUniformItemSizes(true);
    CheckListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    CheckListBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    LabelPustySlownik = new QLabel(QStringLiteral("Słowniki uzupełnisz w Opcje → Słowniki"), this);
    LabelPustySlownik->setObjectName(QStringLiteral("LabelPustySlownik"));
    LabelPustySlownik->setAlignment(Qt::AlignCenter);
    LabelPustySlownik->setWordWrap(true);
    LabelPustySlownik->hide();

    BitBtnAkceptuj = new QPushButton(QStringLiteral("Akceptuj"), this);
    BitBtnAkceptuj->setObjectName(QStringLiteral("BitBtnAkceptuj"));
    BitBtnAkceptuj->setDefault(true);
    BitBtnAnuluj = new QPushButton(QStringLiteral("Anuluj"), this);
    BitBtnAnuluj->setObjectName(QStringLiteral("BitBtnAnuluj"));
    // Otherwise the button would become the default one on getting the focus, and Enter would
    // cancel.
    BitBtnAnuluj->setAutoDefault(false);
    BitBtnAkceptuj->setEnabled(false);

    connect(CheckListBox1, &QListWidget::itemChanged, this, &TfrmListaWyboru::CheckListBox1ClickCheck);
    connect(BitBtnAkceptuj, &QPushButton::clicked, this, &TfrmListaWyboru::BitBtnAkceptujClick);
    connect(BitBtnAnuluj, &QPushButton::clicked, this, &QDialog::reject);

    const int frame = 2 * CheckListBox1->frameWidth();
    // Without the list's frame the height is 66 + 14 + 12 * 20 + 14 + 32 + 14 = 380.
    setFixedSize(kMinimumWidth, kBandHeight + kGap + kVisibleItems * kItemHeight + frame + kGap + kButtonHeight + kGap);
    FormResize();
}

void TfrmListaWyboru::SetTexts(const QString& caption, const QString& title, const QString& hint) {
    const PickerTexts t = ::SetTexts(caption, title, hint);
    setWindowTitle(t.caption);
    Label1->setText(t.title);
    Label2->setText(t.hint);
}

void TfrmListaWyboru::Clear() { CheckListBox1->clear(); }

QStringList TfrmListaWyboru::Items() const {
    QStringList items;
    for (int i = 0; i < CheckListBox1->count(); ++i) items << CheckListBox1->item(i)->text();
    return items;
}

void TfrmListaWyboru::AddUniqueItem(const QString& text) {
    QStringList items = Items();
    ::AddUniqueItem(items, text);
    // The shared function works on a copy of the texts; a longer copy means that the text was
    // taken, and this relies on its being appended last. The list keeps the order of adding until
    // FormShow sorts it.
    if (items.size() > CheckListBox1->count()) addCheckItem(CheckListBox1, items.last());
}

QStringList TfrmListaWyboru::CheckedItems() const {
    QStringList checked;
    for (int i = 0; i < CheckListBox1->count(); ++i)
        if (CheckListBox1->item(i)->checkState() == Qt::Checked) checked << CheckListBox1->item(i)->text();
    return checked;
}

void TfrmListaWyboru::FormResize() {
    // May re-enter through resizeEvent, but the width is then no longer below the minimum, so it
    // ends there.
    if (width() < kMinimumWidth) setFixedWidth(kMinimumWidth);
    const int w = width();
    PanelTitle->setGeometry(0, 0, w, kBandHeight);
    const int frame = 2 * CheckListBox1->frameWidth();
    const int listTop = kBandHeight + kGap;
    const int listHeight = kVisibleItems * kItemHeight + frame;
    // At the minimum width of 320 the list is 261 wide and starts at 29; "Akceptuj" spans 28 to
    // 148 and "Anuluj" 161 to 281.
    const int listWidth = w - 59;
    CheckListBox1->setGeometry((w - listWidth) / 2, listTop, listWidth, listHeight);
    LabelPustySlownik->setGeometry(CheckListBox1->geometry());
    const int buttonTop = listTop + listHeight + kGap;
    BitBtnAnuluj->setGeometry(w - 39 - kButtonWidth, buttonTop, kButtonWidth, kButtonHeight);
    BitBtnAkceptuj->setGeometry(w - 172 - kButtonWidth, buttonTop, kButtonWidth, kButtonHeight);
}

void TfrmListaWyboru::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    FormResize();
}

void TfrmListaWyboru::showEvent(QShowEvent* event) {
    // A spontaneous event comes from the window system, for example on restoring a minimised
    // window; running FormShow then would wipe the user's ticks.
    if (!event->spontaneous()) FormShow();
    QDialog::showEvent(event);
}

void TfrmListaWyboru::FormShow() {
    FormResize();
    Accepted = false;
    PrepareDialogShowing(this);
    QStringList items = Items();
    SortPolish(items);
    {
        // Rebuilt in order: every item unchecked.
        const QSignalBlocker block(CheckListBox1);
        CheckListBox1->clear();
        for (const QString& text : items) addCheckItem(CheckListBox1, text);
        if (CheckListBox1->count() > 0) CheckListBox1->setCurrentRow(0);
    }
    // The list's signals were blocked during the rebuild, so the button is brought up to date by
    // hand; it ends up disabled, even if the last showing left it enabled.
    CheckListBox1ClickCheck();
    // Nothing to pick: the user is told where the lists are filled.
    const bool empty = items.isEmpty();
    CheckListBox1->setVisible(!empty);
    BitBtnAkceptuj->setVisible(!empty);
    LabelPustySlownik->setVisible(empty);
    if (empty)
        BitBtnAnuluj->setFocus();
    else
        CheckListBox1->setFocus();
}

void TfrmListaWyboru::CheckListBox1ClickCheck() { BitBtnAkceptuj->setEnabled(!CheckedItems().isEmpty()); }

void TfrmListaWyboru::BitBtnAkceptujClick() {
    // The slot is public and can be called without the button, so an empty choice is turned away
    // here too.
    if (CheckedItems().isEmpty()) return;
    Accepted = true;
    accept();
}

void PickRemarks(TRemarksMemo* memo, TfrmListaWyboru* picker, const PickerSource& source) {
    if (!memo || !picker) return;
    picker->SetTexts(source.caption, source.title, source.prompt);
    // Without this the items of the previously shown dictionary would stay in the list.
    picker->Clear();
    for (const QString& item : source.dictionary) picker->AddUniqueItem(item);
    const QScreen* screen = picker->screen() ? picker->screen() : QGuiApplication::primaryScreen();
    // Set before exec(), so that FormShow centres the window at its final width. A screen 1920
    // wide gives 1876; below 364 FormResize raises the result to 320.
    if (screen) picker->setFixedWidth(screen->geometry().width() - 44);
    picker->exec();
    // Accepted was cleared on showing, so Esc and the close button count as cancelling, just as
    // "Anuluj" does.
    if (!picker->Accepted) return;
    QStringList lines = memo->lines();
    ::PickRemarks(lines, picker->CheckedItems());
    memo->setLines(lines);
    memo->setFocus();
}
