#pragma once
// TfrmOpcje: the options dialog. Its controls show ProgramOptions as read from
// mrw.ini; OK writes the file from the controls, every way of closing reads
// the file back, so nothing but OK keeps an edit.
#include "options/programoptions.h"

#include <QColor>
#include <QDialog>
#include <QLabel>
#include <QList>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QToolButton;
class TCompletingComboBox;

// START_KolorE (0x00BBGGRR) of a colour; the reverse of ColourFromOption.
int OptionFromColour(const QColor& colour);

// A framed panel that shows a colour and reports clicks. It keeps the option
// value itself, so that a value read from the file is written back unchanged.
class TColourPanel : public QLabel {
    Q_OBJECT
public:
    explicit TColourPanel(QWidget* parent = nullptr);
    int colourOption() const { return m_option; }
    void setColourOption(int bgr);
    QColor colour() const;

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int m_option = 0;
};

class TfrmOpcje : public QDialog {
    Q_OBJECT
public:
    // Computes the path of mrw.ini once and loads it into Options() and the
    // controls (an unreadable file is reported in an error box).
    // readFile: mrw.ini read into Options() now; else the controls show
    // Options() as they are (the file is read again on every showing).
    explicit TfrmOpcje(QWidget* parent = nullptr, bool readFile = true);
    // The error shown when mrw.ini cannot be read.
    static QString ReadFailureText(const FileResult& read);

    // False from every showing until OK has written the file.
    bool Accepted = false;
    QString OptionsFilePath() const { return m_optionsFilePath; }

    // The file into Options() and every control; the dictionary boxes' texts
    // are emptied. False, after an error box, when an existing file cannot be
    // read: Options() then keeps its values and the controls show them.
    bool LoadOptions();
    // The controls into the file, atomically. False, after an error box naming
    // the file and the reason, when it cannot be written; the old file stays.
    bool SaveOptions();
    // The values the controls hold now, as SaveOptions writes them.
    ProgramOptions ControlsOptions() const;

    // Adds the box's trimmed text at its place (sorted, or at the end of the
    // reprehensible-behaviour list) unless it is empty or there already;
    // empties the box and gives it the focus.
    void AddToDictionary(QComboBox* box);
    // Removes the item picked from the box's list, if its text is not empty;
    // empties the box and gives it the focus. Picked means chosen in the
    // drop-down or stepped to with the arrow keys or the wheel and not typed
    // over since; a typed text never picks an item, even one it equals in
    // every letter, and the question box taking the focus does not either.
    void RemoveFromDictionary(QComboBox* box);
    // True when some item equals the box's text, trimmed, in any letter case.
    bool ContainsText(QComboBox* box) const;

    // The dictionary box that holds this window's focus, or nullptr.
    TCompletingComboBox* focusedDictionaryBox() const;
    // The nine dictionary boxes in display order.
    QList<TCompletingComboBox*> dictionaryBoxes() const;
    // The colour the colour dialog opens with: the last one confirmed in it.
    QColor ColorDialog1Colour() const { return m_colorDialogColour; }

    // Controls, named as their objectName.
    QFrame* PanelTitle = nullptr;
    QLabel* LabelTitle = nullptr;
    QLabel* LabelTitleHint = nullptr;
    QLabel* ImageTitle = nullptr;
    QScrollArea* ScrollBox1 = nullptr;

    QGroupBox* GroupBoxGramatyka = nullptr;
    QCheckBox* cbGRAM_NazwiskoImionaDL = nullptr;

    QGroupBox* GroupBoxSlowniki = nullptr;
    TCompletingComboBox* cbSLO_Imie = nullptr;
    TCompletingComboBox* cbSLO_Klasa = nullptr;
    TCompletingComboBox* cbSLO_Nauczyciel = nullptr;
    TCompletingComboBox* cbSLO_Przedmiot = nullptr;
    TCompletingComboBox* cbSLO_PowodPrzerwaniaNauki = nullptr;
    TCompletingComboBox* cbSLO_UwagaOdUczacego = nullptr;
    TCompletingComboBox* cbSLO_UzasadnienieOcenyWzorowej = nullptr;
    TCompletingComboBox* cbSLO_UzasadnienieOcenyNieodpowiedniej = nullptr;
    TCompletingComboBox* cbSLO_UzasadnienieOcenyNagannej = nullptr;
    QToolButton* sbSLO_ImieD = nullptr;
    QToolButton* sbSLO_ImieU = nullptr;
    QToolButton* sbSLO_KlasaD = nullptr;
    QToolButton* sbSLO_KlasaU = nullptr;
    QToolButton* sbSLO_NauczycielD = nullptr;
    QToolButton* sbSLO_NauczycielU = nullptr;
    QToolButton* sbSLO_PrzedmiotD = nullptr;
    QToolButton* sbSLO_PrzedmiotU = nullptr;
    QToolButton* sbSLO_cbSLO_PowodPrzerwaniaNaukiD = nullptr;
    QToolButton* sbSLO_cbSLO_PowodPrzerwaniaNaukiU = nullptr;
    QToolButton* sbSLO_UwagaOdUczacegoD = nullptr;
    QToolButton* sbSLO_UwagaOdUczacegoU = nullptr;
    QToolButton* cbSLO_UzasadnienieOcenyWzorowejD = nullptr;
    QToolButton* cbSLO_UzasadnienieOcenyWzorowejU = nullptr;
    QToolButton* cbSLO_UzasadnienieOcenyNieodpowiedniejD = nullptr;
    QToolButton* cbSLO_UzasadnienieOcenyNieodpowiedniejU = nullptr;
    QToolButton* sbSLO_UzasadnienieOcenyNegatywnejD = nullptr;
    QToolButton* sbSLO_UzasadnienieOcenyNegatywnejU = nullptr;
    QCheckBox* cbSLO_AutoUzup = nullptr;

    QGroupBox* GroupBoxDrukowanie = nullptr;
    QLineEdit* eDRUK_Miejscowosc = nullptr;
    QCheckBox* cbDRUK_DrukujPodglad = nullptr;
    QCheckBox* cbDRUK_DrukujTekstFrekwencja = nullptr;
    QCheckBox* cbDRUK_DrukujTekstUwaga = nullptr;
    QCheckBox* cbDRUK_DrukujNazwiskoImieWychowawcy = nullptr;

    QGroupBox* GroupBoxStart = nullptr;
    TColourPanel* pSTART_KolorPEdycyja = nullptr;
    QLineEdit* meSTART_SzerKol = nullptr;
    QLineEdit* meSTART_UczniowNajLG = nullptr;
    QComboBox* cbSTART_SeparatorTekstu = nullptr;
    QCheckBox* cbSTART_WyswietlOknoWprPrzedmUczniow = nullptr;

    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

public slots:
    void FormShow();
    void FormClose();
    void btnOKClick();
    // Every "+" button: adds to the focused dictionary box.
    void sbSLO_ImieDClick();
    // Every "-" button: asks, then removes from the focused dictionary box.
    void sbSLO_ImieUClick();
    // Enter in a dictionary box, whatever modifier keys are held, does what
    // "+" does. True when the key was used.
    bool cbSLO_ImieKeyDown(TCompletingComboBox* box, int key);
    void pSTART_KolorPEdycyjaClick();

public:
    // Every way of closing ends here.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct DictionaryRow {
        TCompletingComboBox* box = nullptr;
        QStringList ProgramOptions::* field = nullptr;
        QString questionName; // as the removal question names the row
        bool sorted = true;
    };

    void buildTitleBand();
    QGroupBox* buildGramatyka();
    QGroupBox* buildSlowniki();
    QGroupBox* buildDrukowanie();
    QGroupBox* buildStart();
    void fixSize(QWidget* content);
    void showOptions(const ProgramOptions& options);
    const DictionaryRow* rowOf(const QComboBox* box) const;

    QList<DictionaryRow> m_rows;
    QString m_optionsFilePath;
    QColor m_colorDialogColour = Qt::black;
};
