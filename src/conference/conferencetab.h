#pragma once
// The third tab, "Zestawienie wyników klasyfikacji": the eleven sections of the
// classification-conference form in a scroll box. The computed fields and
// tables show the ClassificationSummary; the typed controls write the user's
// edits into the ConferenceForm, which is saved whenever one of the form's
// controls is left, when the tab is left, after every button and at each
// refresh. Until a save succeeds the form held here is the truth: a refresh
// keeps its typed values instead of reading the file.
#include "common/files.h"
#include "conference/classificationsummary.h"
#include "conference/conferenceentry.h"
#include "conference/conferenceform.h"
#include "conference/formdocument.h"
#include "options/programoptions.h"
#include "sheet/gradesheet.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <optional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class ActiveFieldHighlight;
class SheetDocument;
class CellGrid;
class TCompletingComboBox;
class TMaskEdit;
class TfrmListaWyboru;
class TfrmUwagiUczacego;
class TfrmUwagiZachowanie;

class ConferenceTab : public QWidget {
    Q_OBJECT
public:
    // FormBuild::OnFirstUse leaves the controls unmade until EnsureForm, the
    // tab's first showing or the first call that needs them.
    enum class FormBuild { Now, OnFirstUse };
    explicit ConferenceTab(const ProgramOptions& options, QWidget* parent = nullptr, FormBuild build = FormBuild::Now);
    // The controls made and showing the form, if they were not yet.
    void EnsureForm();
    bool formBuilt() const { return m_built; }
    ~ConferenceTab() override;

    // Entering the tab: the summary computed from the sheet, the typed fields
    // reset, the file at conferencePath read over them (or, while the form
    // holds values a save could not write, those values kept), checked and
    // written back, then everything shown. A correction of a who-left entry under way
    // ends here (its pending edit is dropped). An unreadable file is warned of
    // and kept: the form shows the defaults and is not written over it.
    // quietFiles: neither that nor a failed save is shown, nor a file changed
    // by another program asked about (the caller asks about the failures of
    // its own save that follows).
    void RefreshConferenceForm(const GradeSheet& sheet, const QString& conferencePath, bool quietFiles = false);
    // The summary of `sheet` computed ahead, while the tab is not shown: the
    // next refresh over the same cells and options takes it.
    void PrepareSummary(const GradeSheet& sheet);
    // Class, tutor and the who-left entry fields emptied with their lists
    // reloaded from the dictionaries, the first date set to the start of the
    // school year with its "(?)" marker (start-up and the options' OK).
    void ResetTypedFields();

    // The form as the controls hold it, and the summary shown.
    ConferenceForm& form() { return m_form; }
    const ConferenceForm& form() const { return m_form; }
    const ClassificationSummary& summary() const { return m_summary; }
    QString conferencePath() const { return m_file.path(); }
    // The open sheet, which every button of the form saves before the form
    // (none: only the form is written).
    void setSheetDocument(SheetDocument* document) { m_sheetDocument = document; }
    // The form written to its file, quietly: SaveAll reports the result. A
    // file that another program changed since it was read or written is
    // replaced only when the user says so (a refusal is a failure).
    FileResult SaveConferenceForm();
    // The tab left, by whatever way: the exit of the field that held the
    // focus, as on leaving it, then the form saved (a failure warned of).
    void LeaveForm();
    // The form written while the tab is shown, a failure warned of once for
    // the same failure of the same content; true when it was written.
    bool SaveFormWarned();

    // ---- Controls, named as their objectName ----
    QScrollArea* ScrollBox1 = nullptr;

    TCompletingComboBox* CompletingComboBoxKlasa = nullptr;
    TCompletingComboBox* CompletingComboBoxWychowawca = nullptr;
    QLabel* Label37 = nullptr; // the refused-candidate warning under the tutor

    TMaskEdit* MaskEditDataStanKlasy1 = nullptr;
    QPushButton* ButtonDataStanKlasy1 = nullptr;
    QLabel* Label51 = nullptr; // the "(?)" marker naming the default date
    TMaskEdit* MaskEditDataStanKlasyDziewczat1 = nullptr;
    TMaskEdit* MaskEditDataStanKlasyChlopcow1 = nullptr;
    TMaskEdit* MaskEditDataStanKlasyIndyNaucz1 = nullptr;

    TMaskEdit* MaskEditDataStanKlasy2 = nullptr;
    QPushButton* ButtonDataStanKlasy2 = nullptr;
    TMaskEdit* MaskEditDataStanKlasyDziewczat2 = nullptr;
    TMaskEdit* MaskEditDataStanKlasyChlopcow2 = nullptr;
    TMaskEdit* MaskEditDataStanKlasyIndyNaucz2 = nullptr;

    QGroupBox* GroupBox2 = nullptr; // "Ogólna statystyka", disabled as a whole
    QLineEdit* EditOS_bez_ocen_ndst = nullptr;
    QLineEdit* EditOS_Zwolnionych = nullptr;
    QLineEdit* EditOS_z1i2ocen_ndst = nullptr;
    QLineEdit* EditOS_z_3_i_wiecej_ocen_ndst = nullptr;
    QLineEdit* EditOS_Nieklasyfikowanych = nullptr;

    QLineEdit* EditPrzerwalNaukeUczen = nullptr;
    TCompletingComboBox* CComboBoxPrzerwalNaukeUczenPowod = nullptr;
    QPushButton* ButtonKtoPrzerwalNaukePowodD = nullptr;
    QPushButton* ButtonKtoPrzerwalNaukePowodP = nullptr;
    QPushButton* ButtonKtoPrzerwalNaukePowodU = nullptr;
    CellGrid* StringGridKtoPrzerwalNaukePowod = nullptr;

    TMaskEdit* MaskEditIloscUczniowKlasyfikowanych = nullptr;
    TMaskEdit* MaskEditIloscUczniowNiesklasyfikowanych = nullptr;
    CellGrid* StringGridIloscUczniowNieklasyfikowanych = nullptr;
    CellGrid* StringGridUczniowieOcenaNiedostateczna = nullptr;

    CellGrid* StringGridUzasadnienieOcenyNiedostatecznej = nullptr;
    QPushButton* ButtonUzasadnienieOcenyNiedostatecznej = nullptr;
    QPushButton* ButtonUzasadnienieOcenyNiedostatecznejU = nullptr;

    TMaskEdit* meSredniaKlasy = nullptr;
    TMaskEdit* meSredniaKlasyBezNKL = nullptr;
    QPushButton* ButtonSredniaKlasySzczegolowa = nullptr;

    CellGrid* sgUczniowieNajlepsi = nullptr;
    CellGrid* sgUczniowieNajslabsi = nullptr;

    TMaskEdit* meSredniaFrekwencja = nullptr;

    TMaskEdit* meZachowanieWzor = nullptr;
    TMaskEdit* meZachowanieBDB = nullptr;
    TMaskEdit* meZachowanieDB = nullptr;
    TMaskEdit* meZachowaniePoprawne = nullptr;
    TMaskEdit* meZachowanieNieodpow = nullptr;
    TMaskEdit* meZachowanieNaganne = nullptr;
    CellGrid* sbUczenZachowanieWzorowe = nullptr;
    CellGrid* sbUczenZachowanieNieodpowiednie = nullptr;
    CellGrid* sbUczenZachowanieNaganne = nullptr;
    QPushButton* ButtonZachowanieUzasadnienieWzorowe = nullptr;
    QPushButton* ButtonZachowanieUzasadnienieNieodpowiednie = nullptr;
    QPushButton* ButtonZachowanieUzasadnienieNaganne = nullptr;

    QPushButton* BitBtnEksportujHML = nullptr;
    QPushButton* BitBtnEksportujDoPlikuTekstowego = nullptr;
    QPushButton* BitBtnEksportujDoMSExcel = nullptr;
    QPushButton* BitBtnDrukowanieKarteczek = nullptr;

    // The remark dialogs and their one picker, made when first asked for and
    // reused; they are windows of the tab's window.
    TfrmUwagiUczacego* frmUwagiUczacego();
    TfrmUwagiZachowanie* frmUwagiZachowanie();
    TfrmListaWyboru* frmListaWyboru();
    ActiveFieldHighlight* highlight = nullptr;

    // True between "Popraw" and "Zmień" of the who-left list.
    bool correctingLeaver() const { return m_correctRow >= 0; }

signals:
    // The user typed into a field of the form or picked from one of its lists.
    void formEdited();
    // "Szczegółowa", after the save: the window shows the class statistics.
    void detailedStatisticsRequested();
    void exportHtmlRequested();
    void exportTextRequested();
    void exportSpreadsheetRequested();
    void printCardsRequested();

public slots:
    // Leaving any of the form's controls: the fields recoloured, the counts of
    // individual teaching and the attendance checked (the attendance
    // normalised first), then the form saved while the tab is shown. A field
    // left while the tab is hidden (the tab was left) is LeaveForm's. The main
    // window runs it on GradeCountsTab::countTableLeft, with the tab hidden:
    // checked, not saved, and no warning sends the focus into the hidden form.
    void ConferenceFieldExit();
    void ConferenceFieldChange();
    void UpdateListButtons();
    void ButtonDataStanKlasyClick();
    void ButtonKtoPrzerwalNaukePowodDClick();
    void ButtonKtoPrzerwalNaukePowodPClick();
    void ButtonKtoPrzerwalNaukePowodUClick();
    void ButtonUzasadnienieOcenyNiedostatecznejClick();
    void ButtonUzasadnienieOcenyNiedostatecznejUClick();
    void ButtonZachowanieUzasadnienieClick();
    void ButtonSredniaKlasySzczegolowaClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    bool m_built = false;
    bool m_unpainted = false; // shown and not painted since
    // A reset of the typed fields before the controls were made: what it
    // shows them once they are.
    std::optional<QString> m_pendingDateHint;
    QString m_pendingTutorCheck;
    // The scroll box and its page, then the form's sections top to bottom,
    // each one's builder laying out its heading and controls into the page.
    void buildForm();
    void buildClassInformation(QVBoxLayout* form);
    void buildSections1And2ClassState(QVBoxLayout* form);
    void buildGeneralStatistics(QVBoxLayout* form);
    void buildSection3Leavers(QVBoxLayout* form);
    void buildSections4And5Classified(QVBoxLayout* form);
    void buildSection6FailingPupils(QVBoxLayout* form);
    void buildSection7FailingJustification(QVBoxLayout* form);
    void buildSection8ClassMean(QVBoxLayout* form);
    void buildSection9BestAndWeakest(QVBoxLayout* form);
    void buildSection10Attendance(QVBoxLayout* form);
    void buildSection11Behaviour(QVBoxLayout* form);
    void buildExportButtons(QVBoxLayout* form);
    // The controls the sections share, each named and parented to the tab.
    TMaskEdit* newMaskEdit(FieldMask mask, const char* name);
    CellGrid* newGrid(CellTable* table, const char* name); // also kept in m_grids
    TCompletingComboBox* newCombo(const char* name);
    QLineEdit* newComputedEdit(const char* name);
    void wireEvents();
    // The typed controls' texts into the form, and the form into the controls.
    void readControls();
    void showForm();
    void showSummary();
    // The second date's girls and boys: the correction, or the guess.
    void showSecondDateCounts();
    void syncGrids();
    void ShowHintMarker(QLabel* label, const QString& text);
    void loadDictionaries();
    // Label37 for the tutor text: shown, red, when it holds both fragments.
    void CheckRefusedCandidate(const QString& tutor);
    // The warnings of the field checks, each with its field focused while the tab is shown.
    void showWarnings(const QList<FormWarning>& warnings);
    // Leaving a field short of its save: recoloured, checked, warnings shown.
    void checkFields();
    // SaveAll of a button: the sheet (through its document), then the form.
    void SaveAll();
    // The form written, a file changed by another program asked about first:
    // Always; UnlessKept: not again for the same form over the same file the
    // user kept before; Never: kept without a question (SaveAll asks next).
    // Declined: the file stays, and the form is unsaved.
    using AskOverwrite = FormDocument::Ask;
    using FormWrite = FormDocument::Write;
    FormWrite writeForm(AskOverwrite ask);
    // The form written; a failure warned once for the same failure of the same content.
    bool saveWarned();
    bool reportSave(const FileResult& result, bool declined = false);
    QString failureKey(const FileResult& result) const;
    void warnOfUnreadFile(const FileResult& load);
    void endLeaverCorrection();
    // The lists' and the summary tables' current cells at their first row.
    void setListsToTop();
    // The buttons, the field checks' colours and the focus after a refresh.
    void finishRefresh();
    void paintLeaverTable();
    void EditBehaviourJustification(CellGrid* grid, int mode);
    void listTableKeyDown(CellGrid* grid, int key);
    void focusChanged(QWidget* old, QWidget* now);
    // The form's control that holds w (itself or a child of it), or null.
    QWidget* watchedControlOf(QWidget* w) const;
    QWidget* focusedControl() const;

    const ProgramOptions& m_options;
    ConferenceForm m_form;
    ClassificationSummary m_summary;
    FormDocument m_file;
    SheetDocument* m_sheetDocument = nullptr;
    TfrmListaWyboru* m_picker = nullptr;
    TfrmUwagiUczacego* m_teacherRemarks = nullptr;
    TfrmUwagiZachowanie* m_behaviourRemarks = nullptr;
    // What the last refresh was made of; an equal one finds the same form and
    // summary and leaves the controls as they are.
    struct RefreshInputs {
        QByteArray sheet; // sheetDigest
        QString path;
        ProgramOptions options;
        QByteArray form;           // as written
        ConferenceForm typed;      // with the entry fields, which are not written
        QString today;
        bool operator==(const RefreshInputs&) const = default;
    };
    std::optional<RefreshInputs> m_lastRefresh;
    struct PreparedSummary {
        QByteArray sheet; // sheetDigest
        ProgramOptions options;
        ClassificationSummary summary;
    };
    std::optional<PreparedSummary> m_prepared;
    // A digest of the sheet's cells, computed again only when the sheet changed
    // (a save writes cells again with the texts they hold).
    QByteArray sheetDigest(const GradeSheet& sheet);
    quint64 m_digestHistory = 0;
    quint64 m_digestRevision = 0;
    QByteArray m_digest;

    QList<QWidget*> m_exitControls; // the controls whose leaving runs ConferenceFieldExit
    QList<CellGrid*> m_grids;
    int m_correctRow = -1;          // the who-left row being corrected
    bool m_inExit = false;
    bool m_exitPending = false;     // a field left while the tab was hidden: LeaveForm runs its exit
    FormDates m_acceptedDates;      // the dates as the last checks or a date button left them
    QString m_lastSaveWarning;      // path, reason and content of the failure last shown
};
