#pragma once
// A grid that shows one CellTable: the table's fixed row is the header, the
// table's current cell is the view's current index, and nothing is copied.
#include "sheet/celltable.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QStaticText>
#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>
#include <vector>

class CellTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit CellTableModel(CellTable* table, QObject* parent = nullptr);
    // The counts as last announced (sync() brings them in line with the table).
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    CellTable* table() const { return m_table; }
    // Brings the model in line with the table after the table changed: rows
    // and columns inserted or removed are announced as such, and only the cells
    // and headers written since the last sync are reported changed. When the
    // table cannot tell what changed, everything is.
    void sync();
    // The look of a row depends on this column (-1: none): a change in it
    // reports the whole row changed.
    void setRowLookColumn(int col) { m_lookCol = col; }
    int tableRow(int modelRow) const { return modelRow + m_fixed; }
    int modelRow(int tableRow) const { return tableRow - m_fixed; }

    // Shows the table anew, every row and column as new (a model reset).
    void reset();

    // What the last sync changed, in the model's rows and columns as they are
    // now: everything, or the first row and the first column from which on
    // rows or columns came or went (-1: none), and the cells written.
    struct Changes {
        bool everything = false;
        int firstMovedRow = -1;
        int firstMovedCol = -1;
        QRect cells; // x columns, y rows; empty: none
    };
    const Changes& lastChanges() const { return m_changes; }

private:
    void resizeRows(int rows);
    void resizeColumns(int cols);

    CellTable* m_table;
    int m_rows = 0;
    int m_cols = 0;
    int m_fixed = 0;
    int m_lookCol = -1;
    quint64 m_history = 0;
    quint64 m_seen = 0;
    std::vector<CellTable::Change> m_steps;
    Changes m_changes;
};

// How one cell is painted: background and text colours, or invalid colours for
// the grid's usual look.
struct CellLook {
    QColor background;
    QColor text;
};
using CellLookFn = std::function<CellLook(const CellTable&, int col, int row)>;

// Paints a cell as a string grid does: its background, the text as stored at
// 2 pixels right of and below the cell's corner, clipped to the cell. Laid-out
// texts are kept, so a repaint of many cells with few distinct texts is cheap.
class CellTableDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    CellTableDelegate(CellTable* table, CellLookFn look, QObject* parent = nullptr);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const QStaticText& layoutFor(QStringView text, const QFont& font) const;

    CellTable* m_table;
    CellLookFn m_look;
    mutable QHash<QString, QStaticText> m_texts;
    mutable QFont m_textFont;
};

class CellGrid : public QTableView {
    Q_OBJECT
    // The colour of the current cell while the grid has the focus (invalid:
    // the style's); what the focus highlight sets on any field that has it.
    Q_PROPERTY(QColor focusColour READ focusColour WRITE setFocusColour)
public:
    explicit CellGrid(CellTable* table, QWidget* parent = nullptr);
    CellTable* table() const { return m_model->table(); }
    CellTableModel* cellModel() const { return m_model; }
    // `rowLookColumn`: a change in this column redraws its whole row (-1: none).
    void setCellLook(CellLookFn look, int rowLookColumn = -1);
    // Shows the table's counts, texts, widths and current cell, redrawing only
    // what changed since the last sync.
    void sync();
    // A list on a form: the last column takes the rest of the grid's width
    // (never less than the table gives it), and a text its column cuts shows
    // whole in a tooltip. The table's widths are kept as they are.
    void setFillsWidth(bool fills);
    bool fillsWidth() const { return m_fillsWidth; }
    // The background of the current cell; invalid: the usual look.
    void setFocusColour(const QColor& colour);
    QColor focusColour() const { return m_focusColour; }
    // Whether the text of a cell is wider than its column shows.
    bool isCellTextCut(const QModelIndex& index) const;
    // The grid repaints only what changed through parts of Qt it reaches by
    // name or by place: the views' slot that answers a header text, the
    // scroll area's queued showing of its scroll bars and the containers
    // that hold them. False when this Qt lacks one (the grid then repaints
    // more, as a plain view does).
    static bool privateHooksFound();

signals:
    // The current cell changed (by mouse or keyboard).
    void cellClicked();
    // Every key press, before anything else (OnKeyDown).
    void keyDown(int key, Qt::KeyboardModifiers modifiers);
    // A typed character (OnKeyPress): letters, digits, the blank, Backspace, Enter, Escape.
    void keyPressed(QChar key);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void updateGeometries() override;
    bool viewportEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void keyboardSearch(const QString&) override {}

private:
    bool m_headerHooked = false; // the views' own answer to a header text was cut off
    // The header's height is fixed and its sections sized by the table: a
    // changed header text needs only a repaint of its sections.
    void headerTextChanged(Qt::Orientation orientation, int first, int last);
    QPoint scrollOffset() const;
    // What shows the current cell and the selection.
    QRegion marked() const;
    // The cells to repaint after a sync: the rows from the first that moved
    // on, the columns from the first that moved or (`firstResized`, -1:
    // none) changed width on, and the cells written.
    QRegion movedAndWritten(const CellTableModel::Changes& changes, int firstResized) const;
    // Runs a layout of the scroll bars without the repaint that raising their
    // containers asks for; a container that moved, resized, showed or hid is
    // repainted.
    // The view repaints all of itself when its window is activated or it
    // gains or loses the focus. With the same colours active and inactive
    // only the current cell, the selection and, where the style draws it
    // with the focus, the frame change.
    bool looksTheSameInactive() const;
    // Whether the style draws the frame alike with the focus and without it.
    bool frameLooksTheSameFocused() const;
    template <typename F>
    void repaintMarkedOnly(F&& change);
    template <typename F>
    void layOutScrollBars(F&& layout);

    // The width a column is shown at: the table's, or for the last column of
    // a grid that fills its width, what is left of the viewport.
    int shownWidth(int col) const;
    void fitLastColumn();

    CellTableModel* m_model;
    bool m_fillsWidth = false;
    QColor m_focusColour;
    bool m_syncing = false;
    int m_layingOut = 0;
};
