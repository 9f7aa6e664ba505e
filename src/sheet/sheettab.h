#pragma once
// The tab "Zestawienie ocen": the grid of the grade sheet with its info panel
// and grade buttons, key entry, and the student, subject, bulk-entry and
// import commands with their dialogs. The tab edits the document's sheet and
// saves through it; the main window puts the tab's commands into its menu bar.
#include "sheet/gradesheet.h"
#include "sheet/sheetview.h"

#include <QWidget>
#include <optional>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QToolButton;
class QUndoStack;
class SheetDocument;
class TfrmUczenDodajLubPopraw;
class TfrmPrzedmiotDodajLubPopraw;
class TfrmWprPrzedmiotyUczniow;

class SheetTab : public QWidget {
    Q_OBJECT
public:
    // The document outlives the tab.
    explicit SheetTab(SheetDocument& document, QWidget* parent = nullptr);
    ~SheetTab() override;

    void RefreshSheetState();
    void UpdateInfoPanel();
    // Grade mode (false) or behaviour mode (true) of the nine grade buttons.
    void SetGradeButtons(bool behaviourMode);
    // How a cell of the sheet is painted: "n" cells red with white text,
    // nameless rows white.
    static CellLook StringGrid1DrawCell(const CellTable& sheet, int col, int row);
    // The grid shows the sheet as it stands, after it was changed elsewhere.
    void syncGrid();
    // The end of every student, subject, bulk-entry and import command: the
    // save, the grid brought up to date, RefreshSheetState and the keyboard
    // back to the sheet.
    void finishSheetCommand();
    // The end of the bulk entry and the import: the spare row and column and
    // the numbers, then finishSheetCommand.
    void finishListCommand();
    // After a modal dialog the window takes the keyboard back, so that its menu
    // shortcuts work even where no window manager hands it back; the sheet gets it.
    void takeFocusBack();

    // Controls, named as their objectName.
    QFrame* PanelInf = nullptr;
    QLabel* LabelInf1_1 = nullptr;
    QLabel* LabelInf1_2 = nullptr;
    QFrame* PanelOceny = nullptr;
    QToolButton* SpeedButton[10] = {}; // SpeedButton[1] … SpeedButton[9]
    CellGrid* StringGrid1 = nullptr;

    // Dialogs, made when first asked for and reused.
    TfrmUczenDodajLubPopraw* frmUczenDodajLubPopraw();
    TfrmPrzedmiotDodajLubPopraw* frmPrzedmiotDodajLubPopraw();
    TfrmWprPrzedmiotyUczniow* frmWprPrzedmiotyUczniow();

    // The tab's commands; the main window's menu "&Zestawienie ocen" shows them.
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
    // "Cofnij" and "Ponów" of the tab's commands, as long as the class is open.
    QAction* mm1_ZestawienieOcenCofnij = nullptr;
    QAction* mm1_ZestawienieOcenPonow = nullptr;
    QUndoStack* undoStack() const { return m_undo; }

signals:
    // The tab changed the sheet: a key, a grade button, Delete, a student or
    // subject command, the bulk entry or the import.
    void sheetEdited();

public slots:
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

private:
    TfrmUczenDodajLubPopraw* m_studentDialog = nullptr;
    TfrmPrzedmiotDodajLubPopraw* m_subjectDialog = nullptr;
    TfrmWprPrzedmiotyUczniow* m_bulkDialog = nullptr;
    void buildPanel();
    void buildCommands();
    // The grade buttons stay 5 pixels above the bottom and 25 left of the
    // right edge of the info panel.
    void placeGradeButtons();
    bool saveSheet();
    void showStudentDialog();
    void showSubjectDialog();
    // The current cell was written by a key or a button.
    void currentCellEntered();
    void gradeButtonEntered(int button);
    // One undo step around a command: the sheet kept before it, then compared
    // with the sheet it left (before its save); the step is pushed only when
    // the command changed something. `saves`: the command wrote the file.
    void beginStep();
    bool stepChanged() const;
    void pushStep(const QString& text, bool saves);
    // The text of the step of a grade cell written by a key or a button.
    QString cellStepText() const;
    // Puts a kept sheet in place for undo and redo.
    void restoreSheet(const CellTable& kept, bool save);
    void updateUndoActions();

    SheetDocument& m_document;
    GradeSheet& m_sheet;
    QUndoStack* m_undo = nullptr;
    std::optional<CellTable> m_stepBefore;
    bool m_stepChanged = false;
};
