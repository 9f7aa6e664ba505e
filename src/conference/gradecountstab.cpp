/*
 * Shows the two count tables in one tab and reports when the focus leaves either of them. The
 * grids hold pointers into the tab's own counts, so a refresh assigns new counts in place and then
 * makes both grids read their tables again. The upper grid draws its first column as a row header
 * with a small widget over the corner, and both fetch their text from the table while painting. A
 * click in the upper grid updates the subject name in the stored counts and on the label. Focus
 * changes arrive from the whole application and are filtered by the tab.
 */
#include "conference/gradecountstab.h"

#include "common/text.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QStyleOptionHeaderV2>
#include <QVBoxLayout>

namespace {

const QColor kSilver(192, 192, 192);
constexpr int kHeaderPanelHeight = 26;
constexpr int kHeaderPanelPointSize = 13;
constexpr int kSubjectNamePanelHeight = 32;

// The header option of a fixed cell, drawn as the grid's header row is.
void initFixedCell(QStyleOptionHeader* option, const QString& text) {
    option->text = text;
    option->textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    // The cast gives null for an option without the V2 fields; the elide mode is then left alone.
    if (auto* v2 = qstyleoption_cast<QStyleOptionHeaderV2*>(option)) v2->textElideMode = Qt::ElideNone;
}

// The fixed column of the grid as its row header.
class FixedColumnHeader : public QHeaderView {
public:
    explicit FixedColumnHeader(const FixedColumnGrid* grid) : QHeaderView(Qt::Vertical), m_grid(grid) {
        setSectionResizeMode(QHeaderView::Fixed);
        // A press on a row label selects nothing, as the labels stand for fixed cells.
        setSectionsClickable(false);
        setHighlightSections(false);
        // The style's own minimum could otherwise force rows taller than the table asks for.
        setMinimumSectionSize(1);
    }

protected:
    void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override {
        // The base class goes first because it fills in the model's header text, which the table's
        // text then has to replace.
        QHeaderView::initStyleOptionForIndex(option, logicalIndex);
        initFixedCell(option, m_grid->rowHeaderText(logicalIndex));
    }

private:
    const FixedColumnGrid* m_grid;
};

// The cell where the header row and the fixed column meet.
class FixedCorner : public QWidget {
public:
    explicit FixedCorner(FixedColumnGrid* grid) : QWidget(grid), m_grid(grid) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QStyleOptionHeaderV2 option;
        option.initFrom(this);
        option.rect = rect();
        option.orientation = Qt::Horizontal;
        // Drawn by the style as a lone horizontal section, so the corner matches the header row
        // beside it.
        option.position = QStyleOptionHeader::OnlyOneSection;
        option.state |= QStyle::State_Raised;
        initFixedCell(&option, m_grid->cornerText());
        style()->drawControl(QStyle::CE_Header, &option, &p, this);
    }

private:
    const FixedColumnGrid* m_grid;
};

QLabel* makePanel(const char* name, QWidget* parent) {
    auto* panel = new QLabel(parent);
    panel->setObjectName(QLatin1String(name));
    panel->setTextFormat(Qt::PlainText);
    return panel;
}

void prepareCountGrid(CellGrid* grid, const char* name) {
    grid->setObjectName(QLatin1String(name));
    // Tab leaves the table, as in the other fields.
    grid->setTabKeyNavigation(false);
}

} // namespace

FixedColumnGrid::FixedColumnGrid(CellTable* table, QWidget* parent)
    : CellGrid(table, parent), m_corner(new FixedCorner(this)) {
    // The corner already exists here, made in the initialiser list; updateGeometries uses it
    // without a null check. The view takes ownership of the header, which is created without a
    // parent.
    setVerticalHeader(new FixedColumnHeader(this));
    verticalHeader()->show();
}

QString FixedColumnGrid::cornerText() const { return table()->cell(0, 0); }

// A section is a row of the view and must be turned into a table row before the cell is read.
QString FixedColumnGrid::rowHeaderText(int section) const { return table()->cell(0, cellModel()->tableRow(section)); }

void FixedColumnGrid::showTable() {
    sync();
    const CellTable* t = table();
    // Without a fixed column, or without columns at all, column 0 is shown as an ordinary one and
    // the row header is hidden.
    const bool fixed = t->fixedCols() > 0 && t->ColCount() > 0;
    setColumnHidden(0, fixed);
    verticalHeader()->setVisible(fixed);
    if (fixed) verticalHeader()->setFixedWidth(t->columnWidth(0));
    // The labels are read from the table during painting, so changed texts need a repaint even
    // when the header keeps its size.
    verticalHeader()->viewport()->update();
    updateGeometries();
    m_corner->update();
}

void FixedColumnGrid::updateGeometries() {
    // The base class lays out the headers first; the corner then copies their width and height.
    CellGrid::updateGeometries();
    // isVisible is also false while a parent is hidden; the corner is then hidden and keeps its
    // old geometry.
    const bool shown = verticalHeader()->isVisible();
    m_corner->setVisible(shown);
    if (!shown) return;
    // The corner is a child of the grid itself, not of its viewport, so it is offset by the frame.
    m_corner->setGeometry(frameWidth(), frameWidth(), verticalHeader()->width(), horizontalHeader()->height());
    m_corner->raise();
}

void StyleHeaderPanel(QLabel* panel, const QString& title) {
    panel->setFocusPolicy(Qt::NoFocus);
    panel->setFixedHeight(kHeaderPanelHeight);
    panel->setFrameShape(QFrame::NoFrame);
    panel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Without this the label would not paint the silver set for its Window role below.
    panel->setAutoFillBackground(true);
    QPalette p = panel->palette();
    p.setColor(QPalette::Window, kSilver);
    p.setColor(QPalette::WindowText, Qt::black);
    panel->setPalette(p);
    QFont f = panel->font();
    f.setPointSize(kHeaderPanelPointSize);
    panel->setFont(f);
    panel->setText(QLatin1Char(' ') + Trim(title));
}

GradeCountsTab::GradeCountsTab(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("GradeCountsTab"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    PanelNaglowek1 = makePanel("PanelNaglowek1", this);
    StyleHeaderPanel(PanelNaglowek1, QStringLiteral("Statystyka ocen z poszczególnych przedmiotów"));

    PanelLiczbaOcen1 = makePanel("PanelLiczbaOcen1", this);
    PanelLiczbaOcen1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    PanelLiczbaOcen1->setFixedHeight(kSubjectNamePanelHeight);
    LabelLiczbaOcen1 = makePanel("LabelLiczbaOcen1", PanelLiczbaOcen1);
    // However long a subject's name, it never widens the window.
    LabelLiczbaOcen1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* nameRow = new QHBoxLayout(PanelLiczbaOcen1);
    nameRow->setContentsMargins(8, 0, 8, 0);
    nameRow->addWidget(LabelLiczbaOcen1, 1);

    // The grid keeps working on this member of m_counts, so the table must stay at the same
    // address for the grid's whole life.
    StringGridLiczbaOcen1 = new FixedColumnGrid(&m_counts.StringGridLiczbaOcen1, this);
    prepareCountGrid(StringGridLiczbaOcen1, "StringGridLiczbaOcen1");
    StringGridLiczbaOcen1->setFixedHeight(SubjectTableHeight);

    PanelNaglowek2 = makePanel("PanelNaglowek2", this);
    StyleHeaderPanel(PanelNaglowek2, QStringLiteral("Statystyka ocen dla poszczególnego ucznia"));
    Bevel1 = new QFrame(PanelNaglowek2);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Bevel1->setFixedHeight(2);
    auto* bevelRow = new QVBoxLayout(PanelNaglowek2);
    bevelRow->setContentsMargins(0, 0, 0, 0);
    // The line sits at the top edge; the stretch below it takes up the rest of the strip.
    bevelRow->addWidget(Bevel1);
    bevelRow->addStretch(1);

    StringGridLiczbaOcen2 = new CellGrid(&m_counts.StringGridLiczbaOcen2, this);
    prepareCountGrid(StringGridLiczbaOcen2, "StringGridLiczbaOcen2");

    LabelBrakZestawienia = makePanel("LabelBrakZestawienia", this);
    LabelBrakZestawienia->setText(QStringLiteral(
        "Zestawienie wyników klasyfikacji pojawi się, gdy pierwszy uczeń będzie miał ocenę z pierwszego przedmiotu"));
    LabelBrakZestawienia->setWordWrap(true);
    LabelBrakZestawienia->setContentsMargins(8, 4, 8, 4);
    LabelBrakZestawienia->setAutoFillBackground(true);
    QPalette notice = LabelBrakZestawienia->palette();
    notice.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xE1));
    notice.setColor(QPalette::WindowText, Qt::black);
    LabelBrakZestawienia->setPalette(notice);
    LabelBrakZestawienia->hide();

    // The notice is created last but placed on top. While hidden it takes no room, so the title
    // strip moves up to the edge.
    layout->addWidget(LabelBrakZestawienia);
    layout->addWidget(PanelNaglowek1);
    layout->addWidget(PanelLiczbaOcen1);
    layout->addWidget(StringGridLiczbaOcen1);
    layout->addWidget(PanelNaglowek2);
    layout->addWidget(StringGridLiczbaOcen2, 1);

    connect(StringGridLiczbaOcen1, &CellGrid::cellClicked, this, &GradeCountsTab::ShowSubjectName);
    // This signal fires for any focus change in the application, so the handler must sort out the
    // ones that concern the tables.
    connect(qApp, &QApplication::focusChanged, this, &GradeCountsTab::focusChanged);
    StringGridLiczbaOcen1->showTable();
    StringGridLiczbaOcen2->sync();
}

// Members are destroyed before the QWidget base deletes its children, so left to that, the grids
// would outlive their tables. A child deleted here removes itself from its parent and is not
// deleted twice.
GradeCountsTab::~GradeCountsTab() {
    // No focus change reaches the handler while the grids go.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    // The grids read m_counts: they go before it does.
    delete StringGridLiczbaOcen1;
    delete StringGridLiczbaOcen2;
}

void GradeCountsTab::RefreshGradeCounts(const GradeSheet& sheet) {
    StyleHeaderPanel(PanelNaglowek1, QStringLiteral("Statystyka ocen z poszczególnych przedmiotów"));
    StyleHeaderPanel(PanelNaglowek2, QStringLiteral("Statystyka ocen dla poszczególnego ucznia"));
    // Empties the panel's own caption; the subject name is a separate child label and is set
    // further down.
    PanelLiczbaOcen1->clear();
    // The tables keep their places, so the grids show the new counts.
    m_counts = ComputeGradeCounts(sheet);
    StringGridLiczbaOcen2->sync();
    StringGridLiczbaOcen1->showTable();
    LabelLiczbaOcen1->setText(m_counts.LabelLiczbaOcen1);
    // Comes last: if the lower table had the focus, this move can emit countTableLeft, and a
    // receiver then finds the new counts and subject name in place.
    StringGridLiczbaOcen1->setFocus(Qt::OtherFocusReason);
}

void GradeCountsTab::ShowConferenceTabHint(bool shown) { LabelBrakZestawienia->setVisible(shown); }

// Climbs from w through its parents, so a grid's viewport or an editor inside it counts as the
// grid. The climb ends at the tab or, for a widget elsewhere, at null; a null w gives null.
QWidget* GradeCountsTab::tableOf(QWidget* w) const {
    for (; w && w != this; w = w->parentWidget())
        if (w == StringGridLiczbaOcen1 || w == StringGridLiczbaOcen2) return w;
    return nullptr;
}

void GradeCountsTab::focusChanged(QWidget* old, QWidget* now) {
    QWidget* left = tableOf(old);
    // A move between a grid and its own children is no departure. A move from one table to the
    // other is, since the two results differ.
    if (!left || tableOf(now) == left) return;
    // The focus moving to another window (a message box) or the window losing it leaves no table.
    if (now ? now->window() != window() : QApplication::activeWindow() != window()) return;
    emit countTableLeft();
}

void GradeCountsTab::ShowSubjectName() {
    // Stored as well as shown, so that counts() carries the same name as the label after a click.
    m_counts.LabelLiczbaOcen1 = SelectedSubjectName(m_counts.StringGridLiczbaOcen1);
    LabelLiczbaOcen1->setText(m_counts.LabelLiczbaOcen1);
}
