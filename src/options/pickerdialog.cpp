#include "options/pickerdialog.h"

#include "common/codec.h"
#include "common/collation.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

namespace {
constexpr int kBandHeight = 66;
constexpr int kItemHeight = 20;
constexpr int kVisibleItems = 12;
constexpr int kButtonWidth = 120;
constexpr int kButtonHeight = 32;
constexpr int kMinimumWidth = 320;

void setPointSize(QWidget* w, int points) {
    QFont f = w->font();
    f.setPointSize(points);
    w->setFont(f);
}

// Characters typed or pasted: refused whole when one of them has no place in Windows-1250.
bool acceptable(const QString& text) {
    for (QChar c : text)
        if (c != QLatin1Char('\n') && c != QLatin1Char('\r') && c != QLatin1Char('\t') && c != QChar::ParagraphSeparator &&
            !IsWin1250Char(c))
            return false;
    return true;
}
} // namespace

// --- TTitleBand -----------------------------------------------------------------

TTitleBand::TTitleBand(const char* titleName, const char* hintName, const char* imageName, QWidget* parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("PanelTitle"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    p.setColor(QPalette::WindowText, Qt::black);
    setPalette(p);
    title = new QLabel;
    title->setObjectName(QLatin1String(titleName));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    hint = new QLabel;
    hint->setObjectName(QLatin1String(hintName));
    image = new QLabel;
    image->setObjectName(QLatin1String(imageName));
    image->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(title);
    texts->addWidget(hint);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 8, 27, 8);
    row->addLayout(texts, 1);
    row->addWidget(image);
    setFixedHeight(kBandHeight);
}

// --- TRemarksMemo -----------------------------------------------------------------

TRemarksMemo::TRemarksMemo(QWidget* parent) : QPlainTextEdit(parent) {
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setTabChangesFocus(true);
}

QStringList TRemarksMemo::lines() const {
    const QString text = toPlainText();
    if (text.isEmpty()) return {};
    QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.last().isEmpty()) lines.removeLast();
    return lines;
}

void TRemarksMemo::setLines(const QStringList& lines) { setPlainText(lines.join(QLatin1Char('\n'))); }

void TRemarksMemo::keyPressEvent(QKeyEvent* event) {
    if (!event->text().isEmpty() && !acceptable(event->text()) &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TRemarksMemo::inputMethodEvent(QInputMethodEvent* event) {
    if (!acceptable(event->commitString())) {
        event->accept();
        return;
    }
    QPlainTextEdit::inputMethodEvent(event);
}

bool TRemarksMemo::canInsertFromMimeData(const QMimeData* source) const {
    return source->hasText() && acceptable(source->text());
}

void TRemarksMemo::insertFromMimeData(const QMimeData* source) {
    if (!source->hasText() || !acceptable(source->text())) return;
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
    const PickerTexts texts = ::SetTexts(QString(), QString(), QString());
    Label1->setText(texts.title);
    Label2->setText(texts.hint);

    CheckListBox1 = new QListWidget(this);
    CheckListBox1->setObjectName(QStringLiteral("CheckListBox1"));
    CheckListBox1->setUniformItemSizes(true);
    CheckListBox1->setSelectionMode(QAbstractItemView::SingleSelection);

    BitBtnAkceptuj = new QPushButton(QStringLiteral("Akceptuj"), this);
    BitBtnAkceptuj->setObjectName(QStringLiteral("BitBtnAkceptuj"));
    BitBtnAkceptuj->setDefault(true);
    BitBtnAnuluj = new QPushButton(QStringLiteral("Anuluj"), this);
    BitBtnAnuluj->setObjectName(QStringLiteral("BitBtnAnuluj"));

    connect(CheckListBox1, &QListWidget::itemChanged, this, &TfrmListaWyboru::CheckListBox1ClickCheck);
    connect(BitBtnAkceptuj, &QPushButton::clicked, this, &TfrmListaWyboru::BitBtnAkceptujClick);
    connect(BitBtnAnuluj, &QPushButton::clicked, this, &QDialog::reject);

    setPointSize(this, 13);
    const int frame = 2 * CheckListBox1->frameWidth();
    setFixedHeight(kBandHeight + 14 + kVisibleItems * kItemHeight + frame + 14 + kButtonHeight + 14);
    resize(kMinimumWidth, height());
    FormResize();
}

void TfrmListaWyboru::SetTexts(const QString& caption, const QString& title, const QString& hint) {
    const PickerTexts t = ::SetTexts(caption, title, hint);
    setWindowTitle(t.caption);
    Label1->setText(t.title);
    Label2->setText(t.hint);
}

void TfrmListaWyboru::Clear() {
    m_items.clear();
    CheckListBox1->clear();
}

void TfrmListaWyboru::AddUniqueItem(const QString& text) { ::AddUniqueItem(m_items, text); }

QStringList TfrmListaWyboru::CheckedItems() const {
    QStringList checked;
    for (int i = 0; i < CheckListBox1->count(); ++i)
        if (CheckListBox1->item(i)->checkState() == Qt::Checked) checked << CheckListBox1->item(i)->text();
    return checked;
}

void TfrmListaWyboru::FormResize() {
    const int w = std::max(width(), kMinimumWidth);
    if (w != width()) resize(w, height());
    PanelTitle->setGeometry(0, 0, w, kBandHeight);
    const int frame = 2 * CheckListBox1->frameWidth();
    const int listTop = kBandHeight + 14;
    const int listHeight = kVisibleItems * kItemHeight + frame;
    const int listWidth = w - 59;
    CheckListBox1->setGeometry((w - listWidth) / 2, listTop, listWidth, listHeight);
    const int buttonTop = listTop + listHeight + 14;
    BitBtnAnuluj->setGeometry(w - 39 - kButtonWidth, buttonTop, kButtonWidth, kButtonHeight);
    BitBtnAkceptuj->setGeometry(w - 172 - kButtonWidth, buttonTop, kButtonWidth, kButtonHeight);
}

void TfrmListaWyboru::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    FormResize();
}

void TfrmListaWyboru::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TfrmListaWyboru::FormShow() {
    FormResize();
    Accepted = false;
    setPointSize(this, 13);
    SortPolish(m_items);
    {
        const QSignalBlocker block(CheckListBox1);
        CheckListBox1->clear();
        for (const QString& text : m_items) {
            auto* item = new QListWidgetItem(text, CheckListBox1);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
            item->setSizeHint(QSize(0, kItemHeight));
        }
        if (CheckListBox1->count() > 0) CheckListBox1->setCurrentRow(0);
    }
    BitBtnAkceptuj->setEnabled(false);
    CheckListBox1->setFocus();
}

void TfrmListaWyboru::CheckListBox1ClickCheck() { BitBtnAkceptuj->setEnabled(!CheckedItems().isEmpty()); }

void TfrmListaWyboru::BitBtnAkceptujClick() {
    if (!BitBtnAkceptuj->isEnabled()) return;
    Accepted = true;
    accept();
}

void PickRemarks(TRemarksMemo* memo, TfrmListaWyboru* picker, const PickerSource& source) {
    if (!memo || !picker) return;
    picker->SetTexts(source.caption, source.title, source.prompt);
    picker->Clear();
    for (const QString& item : source.dictionary) picker->AddUniqueItem(item);
    const QScreen* screen = picker->screen() ? picker->screen() : QGuiApplication::primaryScreen();
    if (screen) picker->resize(screen->geometry().width() - 44, picker->height());
    picker->exec();
    if (!picker->Accepted) return;
    QStringList lines = memo->lines();
    ::PickRemarks(lines, picker->CheckedItems());
    memo->setLines(lines);
    memo->setFocus();
}
