#pragma once
// The two remark dialogs of the conference form: TfrmUwagiUczacego (a
// teacher and the remarks on a failing grade) and TfrmUwagiZachowanie (the
// justification of a behaviour grade). Each fills its remarks box by hand or
// through "Wybierz uwagę", which opens the shared picker over a dictionary.
#include <QDialog>
#include <QStringList>

class QLabel;
class QPushButton;
class ActiveFieldHighlight;
class TCompletingComboBox;
class TfrmListaWyboru;
class TRemarksMemo;
class TTitleBand;

// What both dialogs share: the title band, the remarks box, "Wybierz uwagę",
// "OK" and "Anuluj" (or Escape), and the Accepted flag.
class TRemarksDialog : public QDialog {
    Q_OBJECT
public:
    // False from every showing until "OK".
    bool Accepted = false;

    TTitleBand* PanelTitle = nullptr;
    TRemarksMemo* mUwagi = nullptr;
    QPushButton* ButtonUwagi = nullptr;
    QPushButton* BitBtnOK = nullptr;
    QPushButton* BitBtnAnuluj = nullptr;

    // The remarks box's lines (an empty box has none).
    QStringList remarks() const;
    void setRemarks(const QStringList& lines);

public slots:
    void BitBtnOKClick();
    // Enables "OK" for what the dialog holds now.
    virtual void UpdateOK() = 0;
    virtual void ButtonUwagiClick() = 0;

protected:
    TRemarksDialog(TfrmListaWyboru* picker, QWidget* parent, const QString& objectName, const QString& caption,
                   const QString& title, const QString& hint);
    // The first line of the remarks, trimmed, is not empty.
    bool firstLineFilled() const;
    // What every showing does first: font 13 points, Accepted false.
    void prepareShowing();

    TfrmListaWyboru* m_picker;
    QWidget* m_fields = nullptr; // where the subclass puts its fields, above the remarks
};

class TfrmUwagiUczacego : public TRemarksDialog {
    Q_OBJECT
public:
    TfrmUwagiUczacego(TfrmListaWyboru* picker, QWidget* parent = nullptr);

    TCompletingComboBox* ccbNauczyciel = nullptr;
    ActiveFieldHighlight* highlight = nullptr;

public slots:
    void FormShow();
    // "OK" needs a teacher and a first line of remarks.
    void UpdateOK() override;
    // The picker over SLO_UwagaOdUczacego.
    void ButtonUwagiClick() override;

protected:
    void showEvent(QShowEvent* event) override;
};

class TfrmUwagiZachowanie : public TRemarksDialog {
    Q_OBJECT
public:
    TfrmUwagiZachowanie(TfrmListaWyboru* picker, QWidget* parent = nullptr);

    // BehaviourMode: 0 exemplary, 1 unsuitable, 2 reprehensible; it chooses the
    // picker's dictionary and prompt. Any other value: "Wybierz uwagę" does nothing.
    int Mode = 0;

public slots:
    void FormShow();
    // "OK" needs a first line.
    void UpdateOK() override;
    void ButtonUwagiClick() override;

protected:
    void showEvent(QShowEvent* event) override;
};
