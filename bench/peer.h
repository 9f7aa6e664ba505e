#pragma once
// The peer of the window benchmark, made of Qt's standard widgets only: a
// main window with a menu bar and a tab widget of table views over item
// models holding the same cells, plain dialogs, message boxes and Qt's file
// dialog.
#include "sheet/celltable.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

// A dialog of a given size: a line edit and OK / Cancel; with a `nested`
// size, a button that opens another plain dialog of that size.
class PlainDialog : public QDialog {
public:
    PlainDialog(QWidget* parent, QSize size, QSize nested = {}) : QDialog(parent) {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new QLineEdit(this));
        layout->addStretch(1);
        if (nested.isValid()) {
            more = new QPushButton(QStringLiteral("Wybierz"), this);
            connect(more, &QPushButton::clicked, this, [this, nested] {
                PlainDialog inner(this, nested);
                inner.exec();
            });
            layout->addWidget(more);
        }
        auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        ok = box->button(QDialogButtonBox::Ok);
        cancel = box->button(QDialogButtonBox::Cancel);
        connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
        layout->addWidget(box);
        setFixedSize(size.isValid() ? size : QSize(480, 220));
    }
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
    QPushButton* more = nullptr;
};

// What the peer's file dialog copies from ours.
struct FileDialogLike {
    QString title, directory, file;
    QStringList filters;
    QString suffix;
    QFileDialog::AcceptMode accept;
    QFileDialog::FileMode mode;
    QSize size;
};

class PeerWindow : public QMainWindow {
public:
    PeerWindow(const CellTable& cells, const QFont& font) {
        setFont(font);
        for (const char* menu : {"&Zestawienie ocen", "&Edycja", "&Pomoc"})
            menuBar()->addMenu(QString::fromUtf8(menu))->addAction(QStringLiteral("Otwórz..."));
        tabs = new QTabWidget(this);
        const char* names[] = {"Zestawienie ocen", "Liczba ocen", "Zestawienie wyników klasyfikacji"};
        for (int p = 0; p < 3; ++p) {
            auto* model = new QStandardItemModel(cells.RowCount() - 1, cells.ColCount(), this);
            for (int c = 0; c < cells.ColCount(); ++c) {
                model->setHorizontalHeaderItem(c, new QStandardItem(cells.cell(c, 0)));
                for (int r = 1; r < cells.RowCount(); ++r) model->setItem(r - 1, c, new QStandardItem(cells.cell(c, r)));
            }
            auto* view = new QTableView;
            view->setModel(model);
            models[p] = model;
            views[p] = view;
            tabs->addTab(view, QString::fromUtf8(names[p]));
        }
        setCentralWidget(tabs);
    }

    enum Operation { AddRow, RemoveRow, AddColumn, RemoveColumn };
    // The model's row and column the next operation works at.
    struct {
        int row = 0, col = 0;
    } current;

    // The operation through its dialog, as a menu command runs it, and the
    // window repainted after the change.
    void operation(Operation op, QSize size) {
        struct Repaint {
            QWidget* w;
            bool changed = false;
            ~Repaint() {
                if (changed) w->repaint();
            }
        } repaint{this};
        QStandardItemModel* m = models[0];
        if (op == AddRow || op == AddColumn) {
            PlainDialog d(this, size);
            if (d.exec() != QDialog::Accepted) return;
            QList<QStandardItem*> items;
            const int n = op == AddRow ? m->columnCount() : m->rowCount();
            for (int i = 0; i < n; ++i) items << new QStandardItem(i == 1 ? QStringLiteral("Dodawana Jan") : QString());
            if (op == AddRow)
                m->insertRow(current.row, items);
            else
                m->insertColumn(current.col, items);
            repaint.changed = true;
            return;
        }
        QMessageBox box(QMessageBox::Question, QString(),
                        op == RemoveRow ? QStringLiteral("Czy usunąć wybranego ucznia?")
                                        : QStringLiteral("Czy usunąć wybrany przedmiot?"),
                        QMessageBox::Yes | QMessageBox::No, this);
        if (box.exec() != QMessageBox::Yes) return;
        if (op == RemoveRow)
            m->removeRow(current.row);
        else
            m->removeColumn(current.col);
        repaint.changed = true;
    }

    void plainDialog(QSize size, QSize nested = {}) {
        PlainDialog d(this, size, nested);
        d.exec();
    }

    void fileDialog(const FileDialogLike& like) {
        QFileDialog d(this);
        if (!like.title.isEmpty()) d.setWindowTitle(like.title);
        d.setAcceptMode(like.accept);
        d.setFileMode(like.mode);
        d.setDirectory(like.directory);
        d.setNameFilters(like.filters);
        d.setDefaultSuffix(like.suffix);
        d.setOption(QFileDialog::DontUseNativeDialog, true);
        if (!like.file.isEmpty()) d.selectFile(like.file);
        d.exec();
    }

    QTabWidget* tabs = nullptr;
    QStandardItemModel* models[3] = {};
    QTableView* views[3] = {};
};
