#include "conference/gradecountstab.h"

#include "common/text.h"
#include "sheet/sheetview.h"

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
    if (auto* v2 = qstyleoption_cast<QStyleOptionHeaderV2*>(option)) v2->textElideMode = Qt::ElideNone;
}

// The fixed column of a table as the grid's row header: it stays in place
// when the grid scrolls sideways and its cells never become current.
class FixedColumnHeader : public QHeaderView {
public:
    FixedColumnHeader(const CellTable* table, QWidget* parent) : QHeaderView(Qt::Vertical, parent), m_table(table) {
        setSectionResizeMode(QHeaderView::Fixed);
        setSectionsClickable(false);
        setHighlightSections(false);
        setMinimumSectionSize(1);
    }

protected:
    void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override {
        QHeaderView::initStyleOptionForIndex(option, logicalIndex);
        initFixedCell(option, m_table->cell(0, logicalIndex + m_table->fixedRows()));
    }

private:
    const CellTable* m_table;
};

// The cell where the header row and the fixed column meet.
class FixedCorner : public QWidget {
public:
    FixedCorner(const CellTable* table, QWidget* parent) : QWidget(parent), m_table(table) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QStyleOptionHeaderV2 option;
        option.initFrom(this);
        option.rect = rect();
        option.orientation = Qt::Horizontal;
        option.position = QStyleOptionHeader::OnlyOneSection;
        option.state |= QStyle::State_Raised;
        initFixedCell(&option, m_table->cell(0, 0));
        style()->drawControl(QStyle::CE_Header, &option, &p, this);
    }

private:
    const CellTable* m_table;
};

// A grid whose table has one fixed column: that column is the row header,
// and the grid's own column 0 is hidden, so it cannot be selected.
class FixedColumnGrid : public CellGrid {
public:
    FixedColumnGrid(CellTable* table, QWidget* parent)
        : CellGrid(table, parent), m_corner(new FixedCorner(table, this)) {
        setVerticalHeader(new FixedColumnHeader(table, this));
        verticalHeader()->show();
    }

    // CellGrid::sync and the fixed column's width.
    void showTable() {
        sync();
        const CellTable* t = table();
        const bool fixed = t->fixedCols() > 0 && t->ColCount() > 0;
        setColumnHidden(0, fixed);
        verticalHeader()->setVisible(fixed);
        if (fixed) verticalHeader()->setFixedWidth(t->columnWidth(0));
        verticalHeader()->viewport()->update();
        updateGeometries();
        m_corner->update();
    }

protected:
    void updateGeometries() override {
        CellGrid::updateGeometries();
        const bool shown = verticalHeader()->isVisible();
        m_corner->setVisible(shown);
        if (!shown) return;
        m_corner->setGeometry(frameWidth(), frameWidth(), verticalHeader()->width(), horizontalHeader()->height());
        m_corner->raise();
    }

private:
    FixedCorner* m_corner;
};

QLabel* makePanel(const char* name, QWidget* parent) {
    auto* panel = new QLabel(parent);
    panel->setObjectName(QLatin1String(name));
    return panel;
}

void prepareCountGrid(CellGrid* grid, const char* name) {
    grid->setObjectName(QLatin1String(name));
    // Tab leaves the table, as in the other fields.
    grid->setTabKeyNavigation(false);
}

} // namespace

void StyleHeaderPanel(QLabel* panel, const QString& title) {
    panel->setFocusPolicy(Qt::NoFocus);
    panel->setFixedHeight(kHeaderPanelHeight);
    panel->setFrameShape(QFrame::NoFrame);
    panel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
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
    // However long a subject's name, it never widens the window; the whole
    // name is the label's text and its tool tip.
    LabelLiczbaOcen1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* nameRow = new QHBoxLayout(PanelLiczbaOcen1);
    nameRow->setContentsMargins(8, 0, 8, 0);
    nameRow->addWidget(LabelLiczbaOcen1, 1);

    auto* subjectGrid = new FixedColumnGrid(&m_counts.StringGridLiczbaOcen1, this);
    StringGridLiczbaOcen1 = subjectGrid;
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
    bevelRow->addWidget(Bevel1);
    bevelRow->addStretch(1);

    StringGridLiczbaOcen2 = new CellGrid(&m_counts.StringGridLiczbaOcen2, this);
    prepareCountGrid(StringGridLiczbaOcen2, "StringGridLiczbaOcen2");

    layout->addWidget(PanelNaglowek1);
    layout->addWidget(PanelLiczbaOcen1);
    layout->addWidget(StringGridLiczbaOcen1);
    layout->addWidget(PanelNaglowek2);
    layout->addWidget(StringGridLiczbaOcen2, 1);

    connect(StringGridLiczbaOcen1, &CellGrid::cellClicked, this, &GradeCountsTab::ShowSubjectName);
    subjectGrid->showTable();
    StringGridLiczbaOcen2->sync();
}

void GradeCountsTab::RefreshGradeCounts(const GradeSheet& sheet) {
    StyleHeaderPanel(PanelNaglowek1, QStringLiteral("Statystyka ocen z poszczególnych przedmiotów"));
    StyleHeaderPanel(PanelNaglowek2, QStringLiteral("Statystyka ocen dla poszczególnego ucznia"));
    PanelLiczbaOcen1->clear();
    // The tables keep their places, so the grids show the new counts.
    m_counts = ComputeGradeCounts(sheet);
    StringGridLiczbaOcen2->sync();
    static_cast<FixedColumnGrid*>(StringGridLiczbaOcen1)->showTable();
    LabelLiczbaOcen1->setText(m_counts.LabelLiczbaOcen1);
    LabelLiczbaOcen1->setToolTip(m_counts.LabelLiczbaOcen1);
    StringGridLiczbaOcen1->setFocus(Qt::OtherFocusReason);
}

void GradeCountsTab::ShowSubjectName() {
    m_counts.LabelLiczbaOcen1 = SelectedSubjectName(m_counts.StringGridLiczbaOcen1);
    LabelLiczbaOcen1->setText(m_counts.LabelLiczbaOcen1);
    LabelLiczbaOcen1->setToolTip(m_counts.LabelLiczbaOcen1);
}
