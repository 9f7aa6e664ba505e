#pragma once
// The main window: three tabs, three menu bars, the open sheet and its saving.
#include "common/files.h"
#include "common/safekeeping.h"
#include "sheet/gradesheet.h"
#include "sheet/sheetview.h"

#include <QMainWindow>

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QStackedWidget;
class QTabWidget;
class QToolButton;
class QFrame;
class CellGrid;
class TfrmUczenDodajLubPopraw;
class TfrmPrzedmiotDodajLubPopraw;
class TfrmWprPrzedmiotyUczniow;
class TfrmOpcje;

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // Paths of the open class. SheetPath is empty until a file is chosen.
    QString ProgramDir() const;
    QString SheetPath() const { return m_sheetPath; }
    QString ConferencePath() const { return m_conferencePath; }
    static QString ConferencePathFor(const QString& sheetPath);
    static QString MainCaption();

    GradeSheet& sheet() { return m_sheet; }
    // A sheet named on the command line: start-up opens it without asking.
    void setStartupSheet(const QString& path) { m_startupSheet = path; }

    // Writes the sheet with its fixed headers and widths; a failure is shown
    // (once for the same failure of the same content).
    bool SaveSheet();
    // Saves every file of the class; returns the failures. Quiet: the caller
    // tells the user about them itself.
    QList<FileResult> SaveAll(bool quiet = false);
    void RefreshSheetState();
    void UpdateInfoPanel();
    // Grade mode (false) or behaviour mode (true) of the nine grade buttons.
    void SetGradeButtons(bool behaviourMode);
    // How a cell of the sheet is painted: "n" cells red with white text,
    // nameless rows white.
    static CellLook StringGrid1DrawCell(const CellTable& sheet, int col, int row);

    // Controls, named as their objectName.
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QWidget* TabSheet3 = nullptr;
    QFrame* PanelInf = nullptr;
    QLabel* LabelInf1_1 = nullptr;
    QLabel* LabelInf1_2 = nullptr;
    QFrame* PanelOceny = nullptr;
    QToolButton* SpeedButton[10] = {}; // SpeedButton[1] … SpeedButton[9]
    CellGrid* StringGrid1 = nullptr;

    QStackedWidget* menuStack = nullptr;
    QMenuBar* MainMenu1 = nullptr;
    QMenuBar* MainMenu2 = nullptr;
    QMenuBar* MainMenu3 = nullptr;

    // Dialogs, created once with the window and reused.
    TfrmUczenDodajLubPopraw* frmUczenDodajLubPopraw = nullptr;
    TfrmPrzedmiotDodajLubPopraw* frmPrzedmiotDodajLubPopraw = nullptr;
    TfrmWprPrzedmiotyUczniow* frmWprPrzedmiotyUczniow = nullptr;
    TfrmOpcje* frmOpcje = nullptr;

    QMenu* mm1_ZestawienieOcen = nullptr;
    QAction* mm1_ZestawienieOcenOtworz = nullptr;
    QAction* mm1_ZestawienieOcenWprowadzPrzedmiotyUczniow = nullptr;
    QAction* mm1_ZestawienieOcenImportuj = nullptr;
    QMenu* mm1_ZestawienieOcenUczen = nullptr;
    QAction* mm1_ZestawienieOcenUczenDodaj = nullptr;
    QAction* mm1_ZestawienieOcenUczenPopraw = nullptr;
    QAction* mm1_ZestawienieOcenUczenWstaw = nullptr;
    QAction* mm1_ZestawienieOcenUczenUsun = nullptr;
    QMenu* mm1_ZestawienieOcenPrzedmioty = nullptr;
    QAction* mm1_ZestawienieOcenPrzedmiotyDodaj = nullptr;
    QAction* mm1_ZestawienieOcenPrzedmiotyPopraw = nullptr;
    QAction* mm1_ZestawienieOcenPrzedmiotyWstaw = nullptr;
    QAction* mm1_ZestawienieOcenPrzedmiotyUsun = nullptr;
    QAction* mm1_ZestawienieOcenOpcje = nullptr;
    QAction* mm1_ZestawienieOcenWyjscie = nullptr;

    QMenu* mm2_LiczbaGodzin = nullptr;
    QAction* mm2_LiczbaGodzinOtworz = nullptr;
    QAction* mm2_LiczbaGodzinOpcje = nullptr;
    QAction* mm2_LiczbaGodzinWyjscie = nullptr;

    QMenu* mm3_zwk = nullptr;
    QAction* mm3_zwkOtworz = nullptr;
    QAction* mm3_zwkEksportujDaneDoHTML = nullptr;
    QAction* mm3_zwkEksportujDoPlikuTekstowego = nullptr;
    QAction* mm3_zwkEksportujDoMSExcel = nullptr;
    QAction* mm3_zwkDrukowanieKarteczek = nullptr;
    QAction* mm3_zwkOpcje = nullptr;
    QAction* mm3_zwkWyjscie = nullptr;

    // The menu bar shown now.
    QMenuBar* currentMenu() const;
    bool startedUp() const { return m_startedUp; }

signals:
    // The program is to end (the caller quits the event loop).
    void terminateRequested();

public slots:
    void FormShow();
    void PageControl1Change();
    void mm1_ZestawienieOcenOtworzClick();
    void mm1_ZestawienieOcenOpcjeClick();
    void mm1_ZestawienieOcenWyjscieClick();
    void mm1_ZestawienieOcenWprowadzPrzedmiotyUczniowClick();
    void mm1_ZestawienieOcenImportujClick();
    void mm1_ZestawienieOcenUczenDodajClick();
    void mm1_ZestawienieOcenUczenPoprawClick();
    void mm1_ZestawienieOcenUczenWstawClick();
    void mm1_ZestawienieOcenUczenUsunClick();
    void mm1_ZestawienieOcenPrzedmiotyDodajClick();
    void mm1_ZestawienieOcenPrzedmiotyPoprawClick();
    void mm1_ZestawienieOcenPrzedmiotyWstawClick();
    void mm1_ZestawienieOcenPrzedmiotyUsunClick();
    void StringGrid1Click();
    void StringGrid1KeyPress(QChar key);
    void StringGrid1KeyDown(int key, Qt::KeyboardModifiers modifiers);
    void PanelInfClick();
    void SpeedButton1Click(int button); // buttons 1 … 6
    void SpeedButton7Click();
    void SpeedButton8Click();
    void SpeedButton9Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildMenus();
    void buildSheetTab();
    void FormResize();
    void takeFocusBack();
    bool FormCloseQuery();
    // SaveAll on the way out; after a failure the user decides whether to end anyway.
    bool saveAllBeforeEnding();
    // The sheet's write: declined when the user kept a file someone else changed.
    struct SheetWrite {
        FileResult result;
        bool declined = false;
    };
    SheetWrite writeSheet();
    // Shows a failed write (not one the user declined); true when it succeeded.
    bool showSheetFailure(const SheetWrite& w);
    // The sheet's lock; when another window holds it the user decides. False
    // when start-up must end.
    bool lockSheet(const QString& path);
    // The copies an interrupted save left; a newer whole one may replace the bytes.
    QStringList offerRecovery(const QString& path, QByteArray& bytes);
    void switchTab(int step);
    // Ends the program without the exit question.
    void endProgram();
    // Start-up's reading of the chosen file; false when start-up must end.
    bool openSheetFile(const QString& path);
    // The end of every student, subject, bulk-entry and import command.
    void finishSheetCommand();
    void showStudentDialog();
    void showSubjectDialog();
    // The current cell was written by a key or a button.
    void currentCellEntered();

    GradeSheet m_sheet;
    QString m_sheetPath;
    QString m_conferencePath;
    QString m_startupSheet;
    DocumentLock m_sheetLock;
    bool m_sheetShared = false; // opened although another window holds the lock
    FileSnapshot m_sheetOnDisk;
    QString m_lastSheetWarning; // path, reason and content of the failure last shown
    bool m_shownOnce = false;
    bool m_startedUp = false;
    bool m_ending = false;
};
