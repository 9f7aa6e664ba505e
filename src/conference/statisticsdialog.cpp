/*
 * Shows a table of averages in a modal window and finds a row from typed text. The grid reads
 * m_table through a pointer, so each change of the table is followed by sync(). A character typed
 * in the grid is passed to Edit1, whose change runs the search in column 1; the up and down arrows
 * bring the focus back. Esc, Enter and, outside the field, Space end in BitBtn1Click. Every
 * showing goes through FormShow, which resets the state and fits the window to the screen.
 */
#include "conference/statisticsdialog.h"

#include "common/textinput.h"
#include "common/titleband.h"
#include "conference/classificationsummary.h"
#include "options/highlight.h"
#include "sheet/sheetview.h"

#include <QCoreApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

namespace {
constexpr int kTitleHeight = 66;
constexpr int kLeft = 12;
constexpr int kSearchTop = 80;
constexpr int kTableTop = 124;
constexpr int kSearchWidth = 300;
constexpr int kButtonWidth = 100;
constexpr int kButtonHeight = 36;
constexpr int kImageSize = 48;
constexpr int kMinimumWidth = 480;
constexpr int kPointSize = 13;

template <typename W>
W* named(W* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// The same keys as the characters tested in StringGrid1KeyPress; keep the two sets equal. A Space
// typed in Edit1 is taken by the field and never gets this far.
bool closesDialog(int key) {
    return key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
}
} // namespace

TfrmStatystykaKlas::TfrmStatystykaKlas(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmStatystykaKlas"));
    setWindowTitle(QStringLiteral("Statystyka"));
    setModal(true);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, true);

    // FormResize places the band's labels.
    const TitleBand band =
        MakeTitleBand(new QFrame(this), {"Panel1", "Label1", "Label2", "Image1"}, QStringLiteral("Statystyka klasy"),
                      QStringLiteral("Po przeglądnięciu szczegółowej statystyki klasy, kliknij na przycisk OK."),
                      QStyle::SP_FileDialogInfoView, kImageSize);
    Panel1 = band.panel;
    Label1 = band.title;
    Label2 = band.hint;
    Image1 = band.image;
    Image1->setAlignment(Qt::AlignCenter);

    Bevel1 = named(new QFrame(this), "Bevel1");
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);

    Label3 = named(new QLabel(QStringLiteral("Szukaj wg nazwiska:"), this), "Label3");
    Edit1 = named(new QLineEdit(this), "Edit1");
    RestrictToWin1250(Edit1);
    Label3->setBuddy(Edit1);

    BitBtn1 = named(new QPushButton(QStringLiteral("OK"), this), "BitBtn1");
    BitBtn1->setDefault(true);

    StringGrid1 = named(new CellGrid(&m_table, this), "StringGrid1");
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Tab leaves the grid instead of walking its cells, so the tab order below can reach the
    // button.
    StringGrid1->setTabKeyNavigation(false);

    setTabOrder(Edit1, StringGrid1);
    setTabOrder(StringGrid1, BitBtn1);

    highlight = new ActiveFieldHighlight(this, {Edit1, StringGrid1});
    Edit1->installEventFilter(this);

    connect(Edit1, &QLineEdit::textChanged, this, &TfrmStatystykaKlas::Edit1Change);
    connect(StringGrid1, &CellGrid::keyPressed, this, &TfrmStatystykaKlas::StringGrid1KeyPress);
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmStatystykaKlas::BitBtn1Click);

    // FormCreate: the layout for the first width.
    setFixedSize(kMinimumWidth * 2, FormHeight);
    // A hidden window gets its resize event only when it is shown, so the first layout is done by
    // hand.
    FormResize();
}

// Left to the QWidget base, the child grid would be deleted after the members, when m_table is
// already gone.
TfrmStatystykaKlas::~TfrmStatystykaKlas() {
    // The grid reads m_table: it goes before the table does, even while shown.
    delete StringGrid1;
}

void TfrmStatystykaKlas::setStatistics(const CellTable& classStatistics) {
    m_table = classStatistics;
    StringGrid1->sync();
}

QString TfrmStatystykaKlas::FindStudentAverage(const QString& name) const { return ::FindStudentAverage(m_table, name); }

void TfrmStatystykaKlas::showEvent(QShowEvent* event) {
    FormShow();
    QDialog::showEvent(event);
}

void TfrmStatystykaKlas::FormShow() {
    // The font comes first: FormResize takes its positions from size hints, which depend on it.
    QFont f = font();
    f.setPointSize(kPointSize);
    setFont(f);
    Accepted = false;
    // As wide as the screen less a margin, centred on it.
    if (QScreen* s = screen()) {
        const QRect area = s->availableGeometry();
        // An available area of 1920 by 1040 gives 1920 - 44 = 1876 by 560; one 500 wide gives the
        // minimum of 480, not 456.
        setFixedSize(std::max(kMinimumWidth, area.width() - RightMargin), std::min(FormHeight, area.height()));
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    // Needed even after setFixedSize: an unchanged size raises no resize event, though the font
    // may have changed the hints.
    FormResize();
    // Clearing runs Edit1Change only if the field held text, so the grid is synced once more below
    // for the case where it was empty.
    Edit1->clear();
    StringGrid1->sync();
    StringGrid1->setFocus(Qt::OtherFocusReason);
}

void TfrmStatystykaKlas::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    FormResize();
}

void TfrmStatystykaKlas::FormResize() {
    const int w = width();
    const int h = height();
    Panel1->setGeometry(0, 0, w, kTitleHeight);
    const QSize title = Label1->sizeHint();
    Label1->setGeometry(16, 8, title.width(), title.height());
    const QSize hint = Label2->sizeHint();
    Label2->setGeometry(32, 8 + title.height() + 4, hint.width(), hint.height());
    Image1->setGeometry(w - RightMargin - kImageSize, (kTitleHeight - kImageSize) / 2, kImageSize, kImageSize);
    Bevel1->setGeometry(0, kTitleHeight, w, 2);

    const int editHeight = Edit1->sizeHint().height();
    const QSize label = Label3->sizeHint();
    // Centres the label on the field: with a field 24 high and a label 16 high, the top is 80 + 4
    // = 84.
    Label3->setGeometry(kLeft, kSearchTop + (editHeight - label.height()) / 2, label.width(), label.height());
    Edit1->setGeometry(kLeft + label.width() + 8, kSearchTop, kSearchWidth, editHeight);

    // At a width of 960 the table is 794 wide and ends at 806, and the button starts at 816. The
    // lower bound of 0 keeps a very small window from giving a negative size.
    StringGrid1->setGeometry(kLeft, kTableTop, std::max(0, w - TableMargin), std::max(0, h - kTableTop - kLeft));
    BitBtn1->setGeometry(w - RightMargin - kButtonWidth, kTableTop, kButtonWidth, kButtonHeight);
}

void TfrmStatystykaKlas::StringGrid1KeyPress(QChar key) {
    const char16_t c = key.unicode();
    if (c == 27 || c == '\r' || c == '\n' || c == ' ') {
        BitBtn1Click();
        return;
    }
    // The key moves the focus and is typed into the field, through its own
    // key handling (the field refuses what Windows-1250 cannot hold).
    Edit1->setFocus(Qt::OtherFocusReason);
    const bool backspace = c == '\b';
    if (!backspace && !key.isPrint()) return;
    // sendEvent delivers at once and does not take ownership, so an event on the stack will do. It
    // passes through eventFilter, which lets it by because it is no arrow key.
    QKeyEvent typed(QEvent::KeyPress, backspace ? Qt::Key_Backspace : Qt::Key_unknown, Qt::NoModifier, QString(key));
    QCoreApplication::sendEvent(Edit1, &typed);
}

void TfrmStatystykaKlas::keyPressEvent(QKeyEvent* event) {
    if (closesDialog(event->key())) {
        // Handled before QDialog sees the key, as its own handling of Esc would reject the dialog
        // and leave Accepted false.
        BitBtn1Click();
        return;
    }
    if (!event->text().isEmpty() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        StringGrid1KeyPress(event->text().front());
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmStatystykaKlas::Edit1Change() {
    m_table.FindRowByPrefix(1, Edit1->text());
    StringGrid1->sync();
}

bool TfrmStatystykaKlas::Edit1KeyDown(int key) {
    // The arrow only moves the focus: eventFilter swallows it, so the grid's row changes from the
    // next press on.
    if (key != Qt::Key_Up && key != Qt::Key_Down) return false;
    StringGrid1->setFocus(Qt::OtherFocusReason);
    return true;
}

bool TfrmStatystykaKlas::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Edit1 && event->type() == QEvent::KeyPress && Edit1KeyDown(static_cast<QKeyEvent*>(event)->key()))
        return true;
    return QDialog::eventFilter(watched, event);
}

void TfrmStatystykaKlas::BitBtn1Click() {
    // Set before accept(), so that whoever is told of the closing already finds it true.
    Accepted = true;
    accept();
}
