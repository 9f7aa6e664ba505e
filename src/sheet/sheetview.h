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

class CellTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit CellTableModel(CellTable* table, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    CellTable* table() const { return m_table; }
    // Brings the model in line with the table after the table changed.
    void sync();
    // One cell changed and nothing else: only that cell is redrawn.
    void cellChanged(int col, int tableRow);
    int tableRow(int modelRow) const { return modelRow + m_table->fixedRows(); }
    int modelRow(int tableRow) const { return tableRow - m_table->fixedRows(); }

private:
    CellTable* m_table;
    int m_rows = 0;
    int m_cols = 0;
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
public:
    explicit CellGrid(CellTable* table, QWidget* parent = nullptr);
    CellTable* table() const { return m_model->table(); }
    CellTableModel* cellModel() const { return m_model; }
    void setCellLook(CellLookFn look);
    // Shows the table's counts, texts, widths and current cell.
    void sync();
    // Shows a change of one cell's text (a full sync when the counts changed).
    void syncCell(int col, int row);

signals:
    // The current cell changed (by mouse or keyboard).
    void cellClicked();
    // Every key press, before anything else (OnKeyDown).
    void keyDown(int key, Qt::KeyboardModifiers modifiers);
    // A typed character (OnKeyPress): letters, digits, the blank, Backspace, Enter, Escape.
    void keyPressed(QChar key);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void keyboardSearch(const QString&) override {}

private:
    CellTableModel* m_model;
    bool m_syncing = false;
};
