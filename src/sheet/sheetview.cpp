#include "sheet/sheetview.h"

#include "common/text.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QProxyStyle>

CellTableModel::CellTableModel(CellTable* table, QObject* parent) : QAbstractTableModel(parent), m_table(table) {
    m_rows = rowCount();
    m_cols = columnCount();
}

int CellTableModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    return std::max(0, m_table->RowCount() - m_table->fixedRows());
}

int CellTableModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    return m_table->ColCount();
}

QVariant CellTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (role == Qt::DisplayRole) return m_table->cell(index.column(), tableRow(index.row()));
    return {};
}

QVariant CellTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role == Qt::DisplayRole) {
        if (orientation == Qt::Horizontal && m_table->fixedRows() > 0) return m_table->cell(section, 0);
        if (orientation == Qt::Vertical) return QString();
    }
    if (role == Qt::TextAlignmentRole && orientation == Qt::Horizontal)
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags CellTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void CellTableModel::sync() {
    const int rows = rowCount();
    const int cols = columnCount();
    if (rows > m_rows) {
        beginInsertRows({}, m_rows, rows - 1);
        m_rows = rows;
        endInsertRows();
    } else if (rows < m_rows) {
        beginRemoveRows({}, rows, m_rows - 1);
        m_rows = rows;
        endRemoveRows();
    }
    if (cols > m_cols) {
        beginInsertColumns({}, m_cols, cols - 1);
        m_cols = cols;
        endInsertColumns();
    } else if (cols < m_cols) {
        beginRemoveColumns({}, cols, m_cols - 1);
        m_cols = cols;
        endRemoveColumns();
    }
    if (m_rows > 0 && m_cols > 0) emit dataChanged(index(0, 0), index(m_rows - 1, m_cols - 1), {Qt::DisplayRole});
    if (m_cols > 0) emit headerDataChanged(Qt::Horizontal, 0, m_cols - 1);
}

void CellTableModel::cellChanged(int col, int tableRow) {
    if (rowCount() != m_rows || columnCount() != m_cols) {
        sync();
        return;
    }
    if (tableRow < m_table->fixedRows()) {
        if (col >= 0 && col < m_cols) emit headerDataChanged(Qt::Horizontal, col, col);
        return;
    }
    const QModelIndex i = index(modelRow(tableRow), col);
    if (i.isValid()) emit dataChanged(i, i, {Qt::DisplayRole});
}

CellTableDelegate::CellTableDelegate(CellTable* table, CellLookFn look, QObject* parent)
    : QStyledItemDelegate(parent), m_table(table), m_look(std::move(look)) {}

const QStaticText& CellTableDelegate::layoutFor(QStringView text, const QFont& font) const {
    if (font != m_textFont) {
        m_texts.clear();
        m_textFont = font;
    }
    if (m_texts.size() > 8192) m_texts.clear();
    const QString key = text.toString();
    auto it = m_texts.find(key);
    if (it == m_texts.end()) {
        QStaticText layout(key);
        layout.setTextFormat(Qt::PlainText);
        layout.setPerformanceHint(QStaticText::AggressiveCaching);
        layout.prepare(QTransform(), font);
        it = m_texts.insert(key, layout);
    }
    return it.value();
}

void CellTableDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const int row = index.row() + m_table->fixedRows();
    const CellLook look = m_look ? m_look(*m_table, index.column(), row) : CellLook{};
    const QPalette::ColorGroup group = !(option.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : (option.state & QStyle::State_Active) ? QPalette::Active
                                                                               : QPalette::Inactive;
    const bool selected = option.state & QStyle::State_Selected;
    QColor background = look.background;
    QColor text = look.text;
    if (!background.isValid() && selected) {
        background = option.palette.color(group, QPalette::Highlight);
        if (!text.isValid()) text = option.palette.color(group, QPalette::HighlightedText);
    }
    if (!text.isValid()) text = look.background.isValid() ? QColor(Qt::black) : option.palette.color(group, QPalette::Text);
    if (background.isValid()) painter->fillRect(option.rect, background);

    const QStringView cell = m_table->cellView(index.column(), row);
    if (!cell.isEmpty()) {
        const QStaticText& layout = layoutFor(cell, option.font);
        const QPoint at = option.rect.topLeft() + QPoint(2, 2);
        const bool fits = at.x() + layout.size().width() <= option.rect.right() + 1 &&
                          at.y() + layout.size().height() <= option.rect.bottom() + 1;
        if (!fits) {
            painter->save();
            painter->setClipRect(option.rect, Qt::IntersectClip);
        }
        const QFont oldFont = painter->font();
        if (painter->font() != option.font) painter->setFont(option.font);
        painter->setPen(text);
        painter->drawStaticText(at, layout);
        if (!fits)
            painter->restore();
        else if (painter->font() != oldFont)
            painter->setFont(oldFont);
    }
    if ((option.state & QStyle::State_HasFocus) && !look.background.isValid()) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(option);
        focus.rect = option.rect;
        focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
        focus.backgroundColor = background.isValid() ? background : option.palette.color(group, QPalette::Base);
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
    }
}

namespace {
// The delegate paints each cell's background and selection itself; the row
// panel that the view asks the style for under every cell adds nothing here
// and costs the style's colour work for each cell.
class CellGridStyle : public QProxyStyle {
public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        if (element == PE_PanelItemViewRow) return;
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
};
} // namespace

CellGrid::CellGrid(CellTable* table, QWidget* parent) : QTableView(parent), m_model(new CellTableModel(table, this)) {
    auto* style = new CellGridStyle;
    style->setParent(this);
    setStyle(style);
    setModel(m_model);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(true);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(1);
    setItemDelegate(new CellTableDelegate(table, nullptr, this));
}

void CellGrid::setCellLook(CellLookFn look) {
    QAbstractItemDelegate* old = itemDelegate();
    setItemDelegate(new CellTableDelegate(table(), std::move(look), this));
    delete old;
}

void CellGrid::sync() {
    m_syncing = true;
    CellTable* t = table();
    m_model->sync();
    verticalHeader()->setDefaultSectionSize(t->defaultRowHeight());
    horizontalHeader()->setFixedHeight(t->defaultRowHeight());
    for (int c = 0; c < t->ColCount(); ++c) setColumnWidth(c, t->columnWidth(c));
    const int mr = m_model->modelRow(t->Row());
    if (mr >= 0 && mr < m_model->rowCount() && t->Col() >= 0 && t->Col() < t->ColCount()) {
        const QModelIndex idx = m_model->index(mr, t->Col());
        if (currentIndex() != idx) setCurrentIndex(idx);
    }
    viewport()->update();
    m_syncing = false;
}

void CellGrid::syncCell(int col, int row) { m_model->cellChanged(col, row); }

void CellGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    if (!current.isValid()) return;
    CellTable* t = table();
    t->setCurrent(current.column(), m_model->tableRow(current.row()));
    if (!m_syncing) emit cellClicked();
}

void CellGrid::keyPressEvent(QKeyEvent* event) {
    emit keyDown(event->key(), event->modifiers());
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        QTableView::keyPressEvent(event);
        return;
    case Qt::Key_Delete:
    case Qt::Key_Insert:
        event->accept();
        return;
    default: break;
    }
    const QString text = event->text();
    if (text.size() == 1 && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        emit keyPressed(text[0]);
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}
