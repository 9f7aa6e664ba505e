#pragma once
// The main window: three tabs, three menu bars, and the questions and
// messages of the open sheet (the document holds the sheet and its file).
#include "common/files.h"
#include "sheet/gradesheet.h"
#include "sheet/sheetdocument.h"
#include "sheet/sheettab.h"

#include <QMainWindow>

class QAction;
class QFont;
class QMenu;
class QMenuBar;
class QStackedWidget;
class QTabWidget;
class QTimer;
class ConferenceTab;
class CountsTab;
class TfrmListaWyboru;
class TfrmOpcje;
class TfrmPodrecznik;
class TfrmStatystykaKlas;
class TfrmUwagiUczacego;
class TfrmUwagiZachowanie;

class TForm1 : public QMainWindow, private SheetDocument::User {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // Paths of the open class. SheetPath is empty until a file is chosen.
    QString SheetPath() const { return m_doc.path(); }
    QString ConferencePath() const { return m_conferencePath; }
    static QString ConferencePathFor(const QString& sheetPath);
    // "3b.txt – Zestawienie ocen – Mirawen": the open file as the user named
    // it (none before one is open), the tab shown and the program.
    static QString MainCaption(const QString& sheetPath, const QString& tab);
    // The face and size of every window, box and menu of the program.
    static QFont ProgramFont();

    GradeSheet& sheet() { return m_doc.sheet(); }
    SheetDocument& document() { return m_doc; }
    // A sheet named on the command line: start-up opens it without asking.
    void setStartupSheet(const QString& path) { m_startupSheet = path; }

    // Writes the sheet with its fixed headers and widths; a failure is shown
    // (once for the same failure of the same content).
    bool SaveSheet();
    // Saves every file of the class; returns the failures. Quiet: the caller
    // tells the user about them itself.
    QList<FileResult> SaveAll(bool quiet = false);

    // Controls, named as their objectName. Each tab is its own widget with
    // its controls.
    QTabWidget* PageControl1 = nullptr;
    SheetTab* TabSheet1 = nullptr;
    CountsTab* TabSheet2 = nullptr;
    ConferenceTab* TabSheet3 = nullptr;

    QStackedWidget* menuStack = nullptr;
    QMenuBar* MainMenu1 = nullptr;
    QMenuBar* MainMenu2 = nullptr;
    QMenuBar* MainMenu3 = nullptr;

    // Single shot, restarted by every edit of the sheet or of the form; its
    // timeout writes what was edited (objectName "autosaveTimer").
    QTimer* autosaveTimer = nullptr;
    static constexpr int kAutosaveDelayMs = 2000;
    // Start-up's last steps wait this long at most for the window to be on screen.
    static constexpr int kStartUpWaitMs = 1000;
    static constexpr int kMinWidth = 623;
    static constexpr int kMinHeight = 322;

    // The dialogs, each made when first asked for and reused.
    TfrmOpcje* frmOpcje();
    TfrmUwagiUczacego* frmUwagiUczacego();
    TfrmListaWyboru* frmListaWyboru();
    TfrmStatystykaKlas* frmStatystykaKlas();
    TfrmUwagiZachowanie* frmUwagiZachowanie();
    TfrmPodrecznik* frmPodrecznik = nullptr;

    // MainMenu1 shows the sheet tab's commands between these.
    QMenu* mm1_ZestawienieOcen = nullptr;
    QAction* mm1_ZestawienieOcenOtworz = nullptr;
    // "Zapisz" (Ctrl+S) of every bar: SaveAll, its failures shown.
    QAction* mm1_ZestawienieOcenZapisz = nullptr;
    // "Ostatnio otwierane": the sheets opened last (RecentSheets), newest first.
    QMenu* mm1_ZestawienieOcenOstatnio = nullptr;
    QAction* mm1_ZestawienieOcenOpcje = nullptr;
    QAction* mm1_ZestawienieOcenWyjscie = nullptr;

    QMenu* mm2_LiczbaGodzin = nullptr;
    QAction* mm2_LiczbaGodzinOtworz = nullptr;
    QAction* mm2_LiczbaGodzinZapisz = nullptr;
    QAction* mm2_LiczbaGodzinOpcje = nullptr;
    QAction* mm2_LiczbaGodzinWyjscie = nullptr;

    QMenu* mm3_zwk = nullptr;
    QAction* mm3_zwkOtworz = nullptr;
    QAction* mm3_zwkZapisz = nullptr;
    QAction* mm3_zwkEksportujDaneDoHTML = nullptr;
    QAction* mm3_zwkEksportujDoPlikuTekstowego = nullptr;
    QAction* mm3_zwkEksportujDoMSExcel = nullptr;
    QAction* mm3_zwkEksportujDoXlsx = nullptr;
    QAction* mm3_zwkDrukowanieKarteczek = nullptr;
    QAction* mm3_zwkZapiszKarteczkiPdf = nullptr;
    QAction* mm3_zwkZestawienieSzkoly = nullptr;
    QAction* mm3_zwkOpcje = nullptr;
    QAction* mm3_zwkWyjscie = nullptr;

    // "Pomoc" of every menu bar; its two commands are shared by the three.
    QMenu* mm1_Pomoc = nullptr;
    QMenu* mm2_Pomoc = nullptr;
    QMenu* mm3_Pomoc = nullptr;
    QAction* mmPomocPodrecznik = nullptr;
    QAction* mmPomocOProgramie = nullptr;

    // The first showing places the window (placeWindow) before it appears.
    void setVisible(bool visible) override;

    // The menu bar shown now.
    QMenuBar* currentMenu() const;
    bool startedUp() const { return m_startedUp; }

signals:
    // The program is to end (the caller quits the event loop).
    void terminateRequested();

public slots:
    void FormShow();
    // The window was on screen (or waited for long enough): start-up may finish.
    void windowOnScreen();
    void finishStartUp();
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The system or the desktop session ends the program: everything is saved
    // without a question (a sheet that cannot be is kept in an emergency copy
    // beside it, named on standard error), then the program ends.
    void SessionEnd();
    void PageControl1Change();
    void mm1_ZestawienieOcenOtworzClick();
    // Saves everything and ends, a new instance opening `path` without asking
    // (with an empty path it asks, as "Otwórz..." does).
    void openRecentSheet(const QString& path);
    void mm1_ZestawienieOcenOpcjeClick();
    void mm1_ZestawienieOcenWyjscieClick();
    void mm1_ZestawienieOcenZapiszClick();
    // The timer's timeout: the sheet written, and the form when it was typed
    // into, unless a modal dialog is open (then the timer starts again).
    void autosave();
    void mmPomocPodrecznikClick();
    void mmPomocOProgramieClick();
    // The conference tab's commands (its buttons and MainMenu3).
    void mm3_zwkEksportujDoPlikuTekstowegoClick();
    void mm3_zwkEksportujDaneDoHTMLClick();
    void mm3_zwkEksportujDoMSExcelClick();
    void mm3_zwkEksportujDoXlsxClick();
    void mm3_zwkDrukowanieKarteczekClick();
    void mm3_zwkZapiszKarteczkiPdfClick();
    void mm3_zwkZestawienieSzkolyClick();
    // "Szczegółowa": the class statistics of the summary shown.
    void ButtonSredniaKlasySzczegolowaClick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    void fillRecentSheets();
    void buildConferenceCommands();
    // A report written: shown by the shell, or its failure named.
    void handOutReport(const FileResult& written);
    // A report's save dialog: beside the sheet as FileStem + nameAfterSheet
    // (else fallbackName), the name made by `target` (the suffix added). Empty
    // when cancelled, refused as the tutor's data (told) or not to be replaced.
    struct ReportFileChoice {
        QString title, fallbackName, nameAfterSheet, filter, suffix;
        QString (*target)(const QString& chosenName);
    };
    QString chooseReportFile(const ReportFileChoice& choice);
    void takeFocusBack();
    bool FormCloseQuery();
    // SaveAll on the way out; after a failure the user decides whether to end anyway.
    bool saveAllBeforeEnding();
    // The document's questions and notices (documentmessages.cpp).
    bool openSheetHeldElsewhere(const QString& path) override;
    Answer recoverSheetCopy(const QString& copy, const QString& path, bool shared) override;
    bool replaceChangedSheet(const QString& path) override;
    void sheetSaveFailed(const FileResult& failure) override;
    void sheetNormalised() override;
    // Why the chosen file was not opened (nothing for one the user declined).
    void tellOpenFault(const SheetOpening& opened);
    void tellUtf8Sheet(const QString& path);
    // Ctrl+Tab, Ctrl+PgDown and their way back.
    void buildTabKeys();
    void switchTab(int step);
    void updateCaption();
    // The window's size, place and maximised state from the last run, kept in
    // StateFilePath(); without one, the frame is placed on the screen.
    void placeWindow();
    void rememberPlace();
    // Ends the program without the exit question.
    void endProgram();
    // The sheet named on the command line (made absolute), else the one the
    // user picks in the file dialog; empty when none.
    QString chooseStartupSheet();
    // Start-up's reading of the chosen file; false when start-up must end.
    bool openSheetFile(const QString& path);

    SheetDocument m_doc;
    TfrmOpcje* m_frmOpcje = nullptr;
    TfrmStatystykaKlas* m_frmStatystykaKlas = nullptr;
    QString m_conferencePath;
    QString m_startupSheet;
    QString m_openedSheet; // the sheet the start-up opened
    bool m_exposed = false; // the window was on screen
    QWidget* m_shownPage = nullptr; // the page of the last tab change
    bool m_shownOnce = false;
    bool m_startedUp = false;
    bool m_ending = false;
    bool m_formEdited = false; // the form was typed into since its last autosave
};
