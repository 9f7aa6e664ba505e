/*
 * Shows a CellTable in a table view and keeps the two in step while repainting little. The table
 * records its changes under a history and a revision; CellTableModel::sync replays those it has
 * not seen as row and column signals and sums up what moved and what was written. CellGrid::sync
 * turns that summary into one repaint and must run after the table was changed from outside the
 * grid. The delegate reads texts and looks straight from the table. The other way round, a move in
 * the grid sets the table's current cell, and m_syncing keeps the two directions from answering
 * each other. Table rows count the fixed rows, model rows do not.
 */
#include "sheet/sheetview.h"

#include "common/text.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleOptionFrame>
#include <QSignalBlocker>
#include <QToolTip>
#include <QHelpEvent>

namespace {
// Cells to redraw, in table coordinates; kept in place while rows and columns
// move under it.
struct DirtyCells {
    // As a last column or row, All means "to the end": inserted and removed leave such an edge
    // alone, so the range stays open.
    static constexpr int All = CellTable::Change::AllCols;
    bool any = false;
    int col = 0, row = 0, lastCol = -1, lastRow = -1;

    // Keeps one rectangle around everything added: cell 1,1 and cell 3,4 make columns 1 to 3, rows
    // 1 to 4. Cells in between may be repainted needlessly, but no written cell is missed.
    void add(int c0, int r0, int c1, int r1) {
        if (!any) {
            any = true;
            col = c0, row = r0, lastCol = c1, lastRow = r1;
            return;
        }
        col = std::min(col, c0);
        row = std::min(row, r0);
        lastCol = std::max(lastCol, c1);
        lastRow = std::max(lastRow, r1);
    }
    // Moves the range first to last for one line inserted at `at`. With 3 to 5, an insertion at 3
    // moves it to 4 to 6, one at 4 widens it to 3 to 6 so that the new line is covered, and one at
    // 6 leaves it.
    static void inserted(int at, int& first, int& last) {
        if (first >= at) {
            ++first;
            if (last < All) ++last;
        } else if (last >= at && last < All) {
            ++last;
        }
    }
    static void removed(int at, int& first, int& last) {
        if (first > at) {
            --first;
            if (last < All) --last;
        } else if (last >= at && last < All) {
            --last;
        }
    }
    void rowInserted(int at) {
        if (any) inserted(at, row, lastRow);
    }
    void rowRemoved(int at) {
        if (any) removed(at, row, lastRow);
        // When the last row of the rectangle is gone, nothing is left to redraw, and the next add
        // must start afresh instead of widening an empty range.
        any = any && row <= lastRow;
    }
    void columnInserted(int at) {
        if (any) inserted(at, col, lastCol);
    }
    void columnRemoved(int at) {
        if (any) removed(at, col, lastCol);
        any = any && col <= lastCol;
    }
};
} // namespace

CellTableModel::CellTableModel(CellTable* table, QObject* parent) : QAbstractTableModel(parent), m_table(table) {
    m_fixed = table->fixedRows();
    m_rows = std::max(0, table->RowCount() - m_fixed);
    m_cols = table->ColCount();
    // History and revision mark the point up to which this model has followed the table; sync asks
    // for the changes after it.
    m_history = table->history();
    m_seen = table->revision();
}

// m_rows is the count last announced to the views, not the table's own. The two may differ until
// sync has announced the difference. A valid parent is a cell, and cells have no children.
int CellTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rows; }

int CellTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_cols; }

QVariant CellTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (role == Qt::DisplayRole) return m_table->cell(index.column(), tableRow(index.row()));
    return {};
}

QVariant CellTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role == Qt::DisplayRole) {
        // The header shows the table's row 0, which is no model row as long as there is a fixed
        // row. Without one, the base class supplies its section numbers.
        if (orientation == Qt::Horizontal && m_fixed > 0) return m_table->cell(section, 0);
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

void CellTableModel::reset() {
    // The summary of an earlier sync must not survive a reset: `everything` makes CellGrid::sync
    // repaint the whole viewport.
    m_changes = Changes();
    m_changes.everything = true;
    beginResetModel();
    m_fixed = m_table->fixedRows();
    m_rows = std::max(0, m_table->RowCount() - m_fixed);
    m_cols = m_table->ColCount();
    m_history = m_table->history();
    m_seen = m_table->revision();
    endResetModel();
}

// Brings the count to `rows` by adding or taking rows at the end. From 5 to 8 it announces rows 5
// to 7 as new; from 8 to 5 it announces the same three as removed. The count changes between begin
// and end, as Qt's model contract demands.
void CellTableModel::resizeRows(int rows) {
    if (rows > m_rows) {
        beginInsertRows({}, m_rows, rows - 1);
        m_rows = rows;
        endInsertRows();
    } else if (rows < m_rows) {
        beginRemoveRows({}, rows, m_rows - 1);
        m_rows = rows;
        endRemoveRows();
    }
}

void CellTableModel::resizeColumns(int cols) {
    if (cols > m_cols) {
        beginInsertColumns({}, m_cols, cols - 1);
        m_cols = cols;
        endInsertColumns();
    } else if (cols < m_cols) {
        beginRemoveColumns({}, cols, m_cols - 1);
        m_cols = cols;
        endRemoveColumns();
    }
}

// Replays the table's steps in the order they were made, because each step's positions hold only
// for the table as it stood then. The written cells gathered so far are shifted along: a write to
// row 5 followed by an insertion at row 3 ends as row 6. The dirty range is in table rows, the
// announcements are in model rows.
void CellTableModel::sync() {
    const CellTable& t = *m_table;
    if (t.fixedRows() != m_fixed) {
        reset(); // every row maps to another one
        return;
    }
    m_changes = Changes();
    // Nothing new was recorded. The summary was emptied just before, so lastChanges does not
    // repeat what the sync before this one found.
    if (t.history() == m_history && t.revision() == m_seen) return;
    m_steps.clear();
    // When the table cannot tell the steps since that revision, the loop below stops at once. The
    // counts are then settled at the end only, and all cells count as written.
    bool everything = !t.changesSince(m_history, m_seen, m_steps);
    DirtyCells dirty;
    // The first row and column that moved, in the coordinates of each step:
    // rows and columns before the smallest never moved.
    int movedRow = INT_MAX, movedCol = INT_MAX;
    using Change = CellTable::Change;
    for (const Change& c : m_steps) {
        // The breaks inside the switch leave just the switch, so a step that gave up is noticed
        // here, before the next one.
        if (everything) break;
        switch (c.kind) {
        case Change::Cells: dirty.add(c.col, c.row, c.lastCol, c.lastRow); break;
        case Change::InsertRow: {
            // A negative model row lies in the fixed rows, where an insertion or removal cannot be
            // announced as a model row.
            const int at = modelRow(c.row);
            if (at < 0) {
                everything = true;
                break;
            }
            // An insertion may come right after the last row, hence <=, while a removal needs an
            // existing row, hence <. Steps further down lie beyond the announced rows and are
            // announced by no signal here.
            if (at <= m_rows) {
                beginInsertRows({}, at, at);
                ++m_rows;
                endInsertRows();
            }
            movedRow = std::min(movedRow, at);
            dirty.rowInserted(c.row);
            break;
        }
        case Change::RemoveRow: {
            const int at = modelRow(c.row);
            if (at < 0) {
                everything = true;
                break;
            }
            if (at < m_rows) {
                beginRemoveRows({}, at, at);
                --m_rows;
                endRemoveRows();
            }
            movedRow = std::min(movedRow, at);
            dirty.rowRemoved(c.row);
            break;
        }
        case Change::InsertColumn:
            if (c.col < 0) {
                everything = true;
                break;
            }
            if (c.col <= m_cols) {
                beginInsertColumns({}, c.col, c.col);
                ++m_cols;
                endInsertColumns();
            }
            movedCol = std::min(movedCol, c.col);
            dirty.columnInserted(c.col);
            break;
        case Change::RemoveColumn:
            if (c.col < 0) {
                everything = true;
                break;
            }
            if (c.col < m_cols) {
                beginRemoveColumns({}, c.col, c.col);
                --m_cols;
                endRemoveColumns();
            }
            movedCol = std::min(movedCol, c.col);
            dirty.columnRemoved(c.col);
            break;
        }
    }
    // Rows and columns beyond the counts come and go at the end.
    const int rowsBefore = m_rows, colsBefore = m_cols;
    resizeRows(std::max(0, t.RowCount() - m_fixed));
    resizeColumns(t.ColCount());
    // The smaller count is the first row that came or went: from 5 to 8, and from 8 to 5, it is
    // row 5.
    if (m_rows != rowsBefore) movedRow = std::min({movedRow, m_rows, rowsBefore});
    if (m_cols != colsBefore) movedCol = std::min({movedCol, m_cols, colsBefore});
    m_history = t.history();
    m_seen = t.revision();
    m_changes.everything = everything;
    // -1 tells CellGrid::sync that nothing moved in that direction.
    m_changes.firstMovedRow = movedRow == INT_MAX ? -1 : movedRow;
    m_changes.firstMovedCol = movedCol == INT_MAX ? -1 : movedCol;
    if (everything) {
        // Emptied first, because add can only widen, then set to all cells, the fixed rows
        // included.
        dirty = DirtyCells();
        dirty.add(0, 0, m_cols - 1, m_fixed + m_rows - 1);
    }
    if (!dirty.any || m_cols == 0) return;
    const int c0 = std::max(0, dirty.col);
    const int c1 = std::min(m_cols - 1, dirty.lastCol);
    if (c0 > c1) return;
    // The fixed rows are shown by the header, not by model rows, so a range that starts in them is
    // announced there. With one fixed row, table rows 0 to 3 become the header and model rows 0 to
    // 2; row 0 alone gives r1 = -1, and the method ends after the header.
    if (dirty.row < m_fixed) emit headerDataChanged(Qt::Horizontal, c0, c1);
    const int r0 = std::max(0, modelRow(dirty.row));
    const int r1 = std::min(m_rows - 1, modelRow(dirty.lastRow));
    if (r0 > r1) return;
    // The cell in the look column can change how its whole row is painted, so a write that touches
    // this column is widened to all columns.
    const bool wholeRows = m_lookCol >= c0 && m_lookCol <= c1;
    m_changes.cells = QRect(QPoint(wholeRows ? 0 : c0, r0), QPoint(wholeRows ? m_cols - 1 : c1, r1));
    emit dataChanged(index(r0, wholeRows ? 0 : c0), index(r1, wholeRows ? m_cols - 1 : c1), {Qt::DisplayRole});
}

CellTableDelegate::CellTableDelegate(CellTable* table, CellLookFn look, QObject* parent)
    : QStyledItemDelegate(parent), m_table(table), m_look(std::move(look)) {}

// Keeps a laid-out text for each different string, so that equal cells share one layout. The
// layouts fit one font only, and another font empties the store. The reference returned points
// into that store: use it before the next call, which may empty it.
const QStaticText& CellTableDelegate::layoutFor(QStringView text, const QFont& font) const {
    if (font != m_textFont) {
        m_texts.clear();
        m_textFont = font;
    }
    // Bounds the memory used. The store is emptied as a whole, and the cells painted next fill it
    // again.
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

// The background is chosen in this order: the focus colour on the current cell, the cell's own
// look, then the highlight of a selected cell. A cell with its own background therefore does not
// show that it is selected. If its look names no text colour, the text is black, whatever the
// palette says.
void CellTableDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const int row = index.row() + m_table->fixedRows();
    const CellLook look = m_look ? m_look(*m_table, index.column(), row) : CellLook{};
    const QPalette::ColorGroup group = !(option.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : (option.state & QStyle::State_Active) ? QPalette::Active
                                                                               : QPalette::Inactive;
    const bool selected = option.state & QStyle::State_Selected;
    QColor background = look.background;
    QColor text = look.text;
    // The focused list marks its current cell in the focus colour, in place
    // of the focus frame.
    const auto* grid = qobject_cast<const CellGrid*>(option.widget);
    const bool focusMarked = grid && grid->focusColour().isValid() && index == grid->currentIndex();
    if (focusMarked) {
        background = grid->focusColour();
        text = QColor(Qt::black);
    }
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
        // Clipping is set up only for a text that needs it. QRect::right is the last pixel inside,
        // hence the + 1: in a cell 50 pixels wide, starting at 0, a text 48 wide ends at 50 and
        // fits, one 49 wide is clipped.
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
        // restore brings back the font along with the clip. Without a save, the font is set back
        // by hand, since the view goes on with the same painter.
        if (!fits)
            painter->restore();
        else if (painter->font() != oldFont)
            painter->setFont(oldFont);
    }
    if ((option.state & QStyle::State_HasFocus) && !look.background.isValid() && !focusMarked) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(option);
        focus.rect = option.rect;
        // Some styles draw a focus frame only when the focus is flagged as coming from the
        // keyboard.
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
    // QWidget::setStyle does not take ownership, so the grid becomes the style's parent and
    // deletes it.
    style->setParent(this);
    setStyle(style);
    setModel(m_model);
    QHeaderView* header = horizontalHeader();
    // A header text changes neither the sections nor the layout of this grid,
    // but the grid and both header views would lay themselves out again and
    // repaint everything: only the changed sections are repainted instead.
    const char* textChanged = SIGNAL(headerDataChanged(Qt::Orientation, int, int));
    // Must come after setModel, which makes these connections. A disconnect that finds nothing
    // returns false, and m_headerHooked keeps that result for privateHooksFound.
    m_headerHooked = disconnect(m_model, textChanged, header, SLOT(headerDataChanged(Qt::Orientation, int, int)));
    // m_headerHooked stands last in the condition, so that a failure at one view does not keep the
    // next one from being disconnected.
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(this), static_cast<QAbstractItemView*>(header),
                                    static_cast<QAbstractItemView*>(verticalHeader())})
        m_headerHooked = view->metaObject()->indexOfSlot("_q_headerDataChanged()") >= 0 &&
                         disconnect(m_model, textChanged, view, SLOT(_q_headerDataChanged())) && m_headerHooked;
    connect(m_model, &QAbstractItemModel::headerDataChanged, this, &CellGrid::headerTextChanged);
    header->viewport()->installEventFilter(this);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(true);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    verticalHeader()->hide();
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setSectionsClickable(false);
    header->setHighlightSections(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setMinimumSectionSize(0);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(1);
    setItemDelegate(new CellTableDelegate(table, nullptr, this));
}

// Checks on a throwaway grid that the Qt internals this class leans on are there: the header slots
// it disconnects, a container between the grid and each scroll bar, and the private slot that lays
// the scroll bars out. The table is declared first so that it outlives the grid.
bool CellGrid::privateHooksFound() {
    CellTable table;
    const CellGrid grid(&table);
    bool contained = true;
    for (QScrollBar* bar : {grid.horizontalScrollBar(), grid.verticalScrollBar()}) {
        const QWidget* c = bar->parentWidget();
        contained = contained && c && c != &grid && c->parentWidget() == &grid;
    }
    return grid.m_headerHooked && contained &&
           QAbstractScrollArea::staticMetaObject.indexOfSlot("_q_showOrHideScrollBars()") >= 0;
}

void CellGrid::setCellLook(CellLookFn look, int rowLookColumn) {
    QAbstractItemDelegate* old = itemDelegate();
    setItemDelegate(new CellTableDelegate(table(), std::move(look), this));
    // The view does not own its delegate. The old one is deleted once the new one is in place, so
    // the view is not left pointing at a deleted object.
    delete old;
    m_model->setRowLookColumn(rowLookColumn);
    viewport()->update();
}

void CellGrid::headerTextChanged(Qt::Orientation orientation, int first, int last) {
    if (orientation != Qt::Horizontal) return;
    QHeaderView* header = horizontalHeader();
    QWidget* port = header->viewport();
    // A range that does not match the header's present sections has no usable positions, so the
    // whole header is repainted.
    if (first < 0 || last < first || last >= header->count()) {
        port->update();
        return;
    }
    const int left = header->sectionViewportPosition(first);
    const int right = header->sectionViewportPosition(last) + header->sectionSize(last);
    port->update(QRect(left, 0, right - left, port->height()));
}

void CellGrid::sync() {
    // Until this is cleared at the end, currentChanged neither writes to the table nor emits
    // cellClicked, and fitLastColumn leaves the widths alone.
    m_syncing = true;
    const CellTable* t = table();
    executeDelayedItemsLayout(); // a layout asked for by anything else keeps its whole repaint
    // The view would repaint every cell for rows or columns that came or
    // went, and again later for new widths. Its repaints are held back while
    // the grid follows the table; afterwards what changed is repainted once:
    // the rows and columns from the first that moved on, the cells written,
    // and the current cell and selection before and after. What did not
    // change but scrolled is moved, not repainted.
    QWidget* port = viewport();
    // If updates of the viewport are already off, whoever turned them off turns them on again:
    // this method then neither touches the attribute nor asks for a repaint itself.
    const bool holdBack = !port->testAttribute(Qt::WA_UpdatesDisabled);
    // The marks, the scroll offset and the viewport's place are taken before the model moves
    // anything; afterwards the old positions could not be found any more.
    const QRegion markedBefore = marked();
    const QPoint offset = scrollOffset();
    const QRect place = port->geometry();
    if (holdBack) port->setAttribute(Qt::WA_UpdatesDisabled, true);
    m_model->sync();
    const CellTableModel::Changes& changes = m_model->lastChanges();
    bool everything = changes.everything;
    bool layOut = changes.firstMovedRow >= 0 || changes.firstMovedCol >= 0;
    const int h = t->defaultRowHeight();
    if (verticalHeader()->defaultSectionSize() != h) {
        verticalHeader()->setDefaultSectionSize(h);
        everything = true;
    }
    QHeaderView* header = horizontalHeader();
    if (header->minimumHeight() != h || header->maximumHeight() != h) {
        // The header's height moves the cells' top edge: they are laid out
        // with it, before anything is painted.
        header->setFixedHeight(h);
        everything = layOut = true;
    }
    // The widths go to the header alone: the view's own reply to them would
    // be one more layout and repaint, later.
    int firstResized = -1;
    {
        const QSignalBlocker quiet(header);
        // Goes from left to right, because shownWidth of a filling last column adds up the widths
        // that the columns before it have by then.
        for (int c = 0; c < m_model->columnCount(); ++c) {
            const int w = shownWidth(c);
            if (columnWidth(c) == w) continue;
            if (firstResized < 0) firstResized = c;
            setColumnWidth(c, w);
        }
    }
    if (layOut || firstResized >= 0) {
        scheduleDelayedItemsLayout(); // the widths alone did not ask for it
        executeDelayedItemsLayout();
    }
    if (holdBack) {
        port->setAttribute(Qt::WA_UpdatesDisabled, false);
        if (everything || place != port->geometry()) {
            port->update();
        } else {
            // Old offset minus new: scrolling down from 0 to 20 gives -20, and the pixels move up
            // by 20. The marks from before are shifted alike, so that they are wiped where they
            // now stand.
            const QPoint scrolled = offset - scrollOffset();
            if (!scrolled.isNull()) port->scroll(isRightToLeft() ? -scrolled.x() : scrolled.x(), scrolled.y());
            port->update(movedAndWritten(changes, firstResized) + markedBefore.translated(scrolled) + marked());
        }
    }
    // Done last, when rows, columns and widths are settled. A table cell in the fixed rows or
    // beyond the counts has no index, and the view then keeps its own current cell.
    const int mr = m_model->modelRow(t->Row());
    if (mr >= 0 && mr < m_model->rowCount() && t->Col() >= 0 && t->Col() < m_model->columnCount()) {
        const QModelIndex idx = m_model->index(mr, t->Col());
        if (currentIndex() != idx) setCurrentIndex(idx);
    }
    m_syncing = false;
}

QRegion CellGrid::marked() const {
    QRegion region = visualRegionForSelection(selectionModel()->selection());
    if (currentIndex().isValid()) region += visualRect(currentIndex());
    return region;
}

QPoint CellGrid::scrollOffset() const { return {horizontalHeader()->offset(), verticalHeader()->offset()}; }

QRegion CellGrid::movedAndWritten(const CellTableModel::Changes& changes, int firstResized) const {
    const QRect all = viewport()->rect();
    QRegion region;
    // One past the last row yields the end of the rows, so that "top of the next row minus 1" also
    // works for the last one. With rows 20 high and no scrolling, rows 2 to 3 cover pixels 40 to
    // 79.
    auto rowTop = [this](int row) {
        return row < m_model->rowCount() ? rowViewportPosition(row)
                                          : verticalHeader()->length() - verticalHeader()->offset();
    };
    auto colLeft = [this](int col) {
        return col < m_model->columnCount() ? columnViewportPosition(col)
                                             : horizontalHeader()->length() - horizontalHeader()->offset();
    };
    if (changes.firstMovedRow >= 0) region += QRect(QPoint(all.left(), rowTop(changes.firstMovedRow)), all.bottomRight());
    int firstCol = changes.firstMovedCol;
    // A new width shifts all columns after it, so the repaint starts at the first column that
    // moved or was resized, whichever comes first.
    if (firstResized >= 0 && (firstCol < 0 || firstResized < firstCol)) firstCol = firstResized;
    if (firstCol >= 0) region += QRect(QPoint(colLeft(firstCol), all.top()), all.bottomRight());
    if (!changes.cells.isEmpty()) {
        const QRect& c = changes.cells;
        const QPoint from(colLeft(c.left()), rowTop(c.top()));
        const QPoint to(colLeft(c.right() + 1) - 1, rowTop(c.bottom() + 1) - 1);
        region += QRect(from, to);
    }
    return region & all;
}

// Every layout of the scroll area raises both scroll bar containers, each
// above the other in turn: both and all beneath them are repainted, though
// neither changed. Their own changes (range, value) repaint the scroll bars.
template <typename F>
void CellGrid::layOutScrollBars(F&& layout) {
    // A layout can bring about another one before it returns. The outermost call already holds the
    // containers back and compares them at its end, so the inner one just runs.
    if (m_layingOut++ > 0) {
        layout();
        --m_layingOut;
        return;
    }
    struct Kept {
        QWidget* container;
        QRect geometry;
        bool visible;
    };
    Kept kept[2];
    int n = 0;
    for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()}) {
        QWidget* c = bar->parentWidget();
        // A container that is not a direct child of the grid is left out, and so is one whose
        // updates are already off, since turning them on here would undo someone else's hold.
        if (!c || c == this || c->parentWidget() != this || c->testAttribute(Qt::WA_UpdatesDisabled)) continue;
        kept[n++] = {c, c->geometry(), c->isVisible()};
        c->setAttribute(Qt::WA_UpdatesDisabled, true);
    }
    layout();
    for (int i = 0; i < n; ++i) {
        QWidget* c = kept[i].container;
        c->setAttribute(Qt::WA_UpdatesDisabled, false);
        // A container that moved, appeared or vanished is repainted at its old and its new place
        // together.
        if (c->geometry() != kept[i].geometry || c->isVisible() != kept[i].visible)
            update(kept[i].geometry | c->geometry());
    }
    --m_layingOut;
}

void CellGrid::paintEvent(QPaintEvent* event) {
    // The view draws the grid lines of each rectangle of the region, cut to
    // the cells, from its one edge to the other. Across a rectangle one pixel
    // high or wide such a line has no length: it is left out, and a stray dot
    // is drawn beside it. A region with such a rectangle is painted as one
    // rectangle at least two pixels each way; the painter stays clipped to
    // the region.
    const QRegion& region = event->region();
    // The last pixel column that belongs to cells, in viewport coordinates; beyond it there are no
    // lines to draw.
    const int lastX = horizontalHeader()->length() - horizontalHeader()->offset() - 1;
    const int lastY = verticalHeader()->length() - verticalHeader()->offset() - 1;
    auto onCells = [&](QRect r) {
        r.setRight(std::min(r.right(), lastX));
        r.setBottom(std::min(r.bottom(), lastY));
        return r;
    };
    bool thin = false;
    for (const QRect& r : region) {
        const QRect c = onCells(r);
        thin = thin || (c.isValid() && (c.width() < 2 || c.height() < 2));
    }
    if (!showGrid() || !thin) {
        QTableView::paintEvent(event);
        return;
    }
    QRect whole = onCells(region.boundingRect());
    // Widens to the left, and below upwards, so that the rectangle does not reach past the last
    // cell: pixels 40 to 40 become 39 to 40.
    if (whole.width() < 2) whole.setLeft(whole.right() - 1);
    if (whole.height() < 2) whole.setTop(whole.bottom() - 1);
    QPaintEvent widened(whole);
    QTableView::paintEvent(&widened);
}

bool CellGrid::event(QEvent* event) {
    // The scroll area lays its scroll bars out again in a queued call when a range changed.
    if (event->type() != QEvent::MetaCall) return QTableView::event(event);
    bool done = false;
    layOutScrollBars([&] { done = QTableView::event(event); });
    return done;
}

void CellGrid::updateGeometries() {
    layOutScrollBars([this] { QTableView::updateGeometries(); });
    // Comes after the scroll bars, because one that appears or vanishes changes the viewport's
    // width, from which the last column is worked out.
    fitLastColumn();
}

void CellGrid::setFillsWidth(bool fills) {
    if (m_fillsWidth == fills) return;
    m_fillsWidth = fills;
    if (fills) {
        fitLastColumn();
    } else {
        // Filling changes the view's widths alone; the table still has its own, and they are put
        // back here.
        for (int c = 0; c < m_model->columnCount(); ++c) setColumnWidth(c, table()->columnWidth(c));
    }
}

void CellGrid::setFocusColour(const QColor& colour) {
    if (colour == m_focusColour) return;
    // An invalid colour turns the marking off, as the delegate tests isValid. Only the current
    // cell is painted with it, so only that one is repainted.
    m_focusColour = colour;
    if (currentIndex().isValid()) viewport()->update(visualRect(currentIndex()));
}

// The last column of a filling grid takes what the others leave, but never less than its own
// width. With a viewport of 300, other columns of 100 and 120 and an own width of 60, it gets 80;
// with a viewport of 250 only 30 would be left, so it stays at 60.
int CellGrid::shownWidth(int col) const {
    const int n = m_model->columnCount();
    const int own = table()->columnWidth(col);
    if (!m_fillsWidth || col != n - 1) return own;
    int others = 0;
    for (int c = 0; c < n - 1; ++c)
        if (!isColumnHidden(c)) others += columnWidth(c);
    return std::max(own, viewport()->width() - others);
}

void CellGrid::fitLastColumn() {
    const int last = m_model->columnCount() - 1;
    if (!m_fillsWidth || last < 0 || m_syncing) return;
    const int w = shownWidth(last);
    if (columnWidth(last) == w) return;
    if (!isVisible()) {
        setColumnWidth(last, w);
        return;
    }
    // The view answers a new width on a timer, with a repaint of its own after
    // the one that the resize which brought it here asked for: the width goes
    // to the header alone, and the cells and scroll bars follow it now.
    QWidget* port = viewport();
    QHeaderView* header = horizontalHeader();
    // The columns before the last one keep their place, so the repaint starts at its left edge. In
    // a right-to-left layout the whole viewport is repainted instead.
    const int left = isRightToLeft() ? 0 : std::max(0, columnViewportPosition(last));
    // Both lengths count below: columns that were too wide and now fit must also lose their scroll
    // bar. The base class's updateGeometries is called there, as the grid's own would come back to
    // this method.
    const int lengthBefore = header->length();
    {
        const QSignalBlocker quiet(header);
        setColumnWidth(last, w);
    }
    port->update(isRightToLeft() ? port->rect() : QRect(left, 0, port->width() - left, port->height()));
    // The sideways scroll bar changes only for columns wider than the viewport.
    if (std::max(lengthBefore, header->length()) > port->width())
        layOutScrollBars([this] { QTableView::updateGeometries(); });
}

bool CellGrid::isCellTextCut(const QModelIndex& index) const {
    if (!index.isValid()) return false;
    const QStringView text = table()->cellView(index.column(), m_model->tableRow(index.row()));
    if (text.isEmpty()) return false;
    // Drawn 2 pixels inside the cell, as the delegate draws it.
    return 2 + fontMetrics().horizontalAdvance(text.toString()) > columnWidth(index.column());
}

bool CellGrid::looksTheSameInactive() const { return palette().isEqual(QPalette::Active, QPalette::Inactive); }

// Draws the frame twice into small images, with and without focus, and compares them pixel by
// pixel, since the style alone decides whether focus shows. A frame 1 pixel wide gives an image of
// 12 by 12, enough for all four edges and some inside.
bool CellGrid::frameLooksTheSameFocused() const {
    QStyleOptionFrame option;
    initStyleOption(&option);
    option.rect = QRect(0, 0, 4 * frameWidth() + 8, 4 * frameWidth() + 8);
    auto drawn = [&](bool focused) {
        QImage image(option.rect.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QStyleOptionFrame o = option;
        o.state.setFlag(QStyle::State_HasFocus, focused);
        o.state.setFlag(QStyle::State_Active, focused);
        QPainter p(&image);
        style()->drawControl(QStyle::CE_ShapedFrame, &o, &p, this);
        return image;
    };
    return drawn(true) == drawn(false);
}

// Runs a focus change with the repaints of the grid and viewport held back, then repaints the
// marked cells alone. `change` runs exactly once on either path. The short way is taken only if
// active and inactive colours agree, because otherwise more than the marked cells may look
// different, and only if no one else holds updates back.
template <typename F>
void CellGrid::repaintMarkedOnly(F&& change) {
    QWidget* port = viewport();
    if (!looksTheSameInactive() || testAttribute(Qt::WA_UpdatesDisabled) || port->testAttribute(Qt::WA_UpdatesDisabled)) {
        change();
        return;
    }
    const QRegion before = marked();
    setAttribute(Qt::WA_UpdatesDisabled, true);
    port->setAttribute(Qt::WA_UpdatesDisabled, true);
    change();
    port->setAttribute(Qt::WA_UpdatesDisabled, false);
    setAttribute(Qt::WA_UpdatesDisabled, false);
    if (!frameLooksTheSameFocused()) update(QRegion(rect()) - QRegion(contentsRect()));
    // The marks are taken again, as the change may have moved the current cell or the selection.
    port->update(before + marked());
}

void CellGrid::focusInEvent(QFocusEvent* event) {
    repaintMarkedOnly([&] { QTableView::focusInEvent(event); });
}

void CellGrid::focusOutEvent(QFocusEvent* event) {
    repaintMarkedOnly([&] { QTableView::focusOutEvent(event); });
}

bool CellGrid::eventFilter(QObject* watched, QEvent* event) {
    // The header's answer to an activation is a repaint of every section.
    const QEvent::Type type = event->type();
    if (watched == horizontalHeader()->viewport() && (type == QEvent::WindowActivate || type == QEvent::WindowDeactivate) &&
        looksTheSameInactive())
        return true;
    return QTableView::eventFilter(watched, event);
}

bool CellGrid::viewportEvent(QEvent* event) {
    const QEvent::Type type = event->type();
    // Skips the item view's own handling, which would repaint all cells although activation
    // changes none of their colours here.
    if ((type == QEvent::WindowActivate || type == QEvent::WindowDeactivate) && looksTheSameInactive())
        return QAbstractScrollArea::viewportEvent(event);
    if (type != QEvent::ToolTip || !m_fillsWidth) return QTableView::viewportEvent(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = indexAt(help->pos());
    // False also for a point outside the cells, so a tip still showing is hidden there too. The
    // tip is tied to the cell's rectangle and goes away when the mouse leaves it.
    if (isCellTextCut(index)) {
        QToolTip::showText(help->globalPos(), table()->cell(index.column(), m_model->tableRow(index.row())), viewport(),
                           visualRect(index));
    } else {
        QToolTip::hideText();
        event->ignore();
    }
    return true;
}

void CellGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    // While the grid follows the table, the table's current cell stands.
    if (!current.isValid() || m_syncing) return;
    // Written before the signal, so that whoever receives cellClicked already finds the new
    // current cell in the table.
    table()->setCurrent(current.column(), m_model->tableRow(current.row()));
    emit cellClicked();
}

void CellGrid::keyPressEvent(QKeyEvent* event) {
    // Sent for every key before the view acts on it: at an arrow key the receiver still sees the
    // cell being left.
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
        // Already reported by keyDown; accepted here, they reach neither the view nor keyPressed.
        event->accept();
        return;
    default: break;
    }
    const QString text = event->text();
    // One character without Ctrl or Alt counts as typed input, which includes control characters
    // such as that of Enter. The rest goes to the view.
    if (text.size() == 1 && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        emit keyPressed(text[0]);
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}
