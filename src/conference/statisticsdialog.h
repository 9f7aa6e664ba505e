#pragma once
// TfrmStatystykaKlas, "Statystyka": every student's average, lowest first,
// and the class mean, with a search by surname. It changes no data; its
// table stays from one refresh of the conference form to the next.
#include "sheet/celltable.h"

#include <QDialog>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class CellGrid;
class ActiveFieldHighlight;

class TfrmStatystykaKlas : public QDialog {
    Q_OBJECT
public:
    static constexpr int FormHeight = 560;
    // Margins of the layout rules: the picture and the button end this far
    // inside the right edge; the table is the window's width less TableMargin.
    static constexpr int RightMargin = 44;
    static constexpr int TableMargin = 166;

    explicit TfrmStatystykaKlas(QWidget* parent = nullptr);
    ~TfrmStatystykaKlas() override;

    // A copy of ClassStatisticsTable, shown from the next showing on.
    void setStatistics(const CellTable& classStatistics);
    const CellTable& statistics() const { return m_table; }
    // The average of a student in the table ("4,17"), or empty; see the
    // model's FindStudentAverage.
    QString FindStudentAverage(const QString& name) const;

    // False from every showing until the dialog is closed with OK (the
    // button, or Esc, Enter or Space).
    bool Accepted = false;

    // Controls, named as their objectName.
    QFrame* Panel1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Image1 = nullptr;
    QFrame* Bevel1 = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    CellGrid* StringGrid1 = nullptr;
    ActiveFieldHighlight* highlight = nullptr;

public slots:
    void FormShow();
    void FormResize();
    // A typed character in the table (and keys no control took): it goes on
    // in the search field.
    void StringGrid1KeyPress(QChar key);
    void Edit1Change();
    // True when the key was used (the arrows up and down).
    bool Edit1KeyDown(int key);
    void BitBtn1Click();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CellTable m_table;
};
