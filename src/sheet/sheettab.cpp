/*
 * Shows the grade sheet and turns its menu commands, grade buttons and grid keys into edits of one
 * cell table, each undoable as a step. An edit runs in a fixed order: beginStep copies the table,
 * the table is changed, the copy is compared with the result, and pushStep puts both states on the
 * undo stack if they differ. Menu commands also write the sheet through the document, while keys
 * and grade buttons only announce the edit with sheetEdited. After a change the grid is synced and
 * RefreshSheetState works out the panel texts and the enabled actions anew from the table and its
 * current cell.
 */
#include "sheet/sheettab.h"
#include "sheet/sheetdocument.h"

#include "common/codec.h"
#include "common/files.h"
#include "common/messages.h"
#include "common/platform.h"
#include "common/text.h"
#include "options/completingcombobox.h"
#include "sheet/bulkentrydialog.h"
#include "sheet/gradeentry.h"
#include "sheet/sheetimport.h"
#include "sheet/studentdialog.h"
#include "sheet/subjectdialog.h"
#include "sheet/sheetundo.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>

namespace {
// Holds the two labels, each 28 high, at y 2 and y 30: the lower one ends at 58.
constexpr int kInfoPanelHeight = 60;

// A column with a blank header, such as the spare one at the end, is no subject. RefreshSheetState
// enables the subject actions by the same condition, so a change here belongs there too.
bool onSubject(const CellTable& sheet) {
    return sheet.Col() > SheetLayout::BehaviourCol && !sheet.isCellBlank(sheet.Col(), 0);
}
} // namespace

// The actions keep the enabled state they are built with until RefreshSheetState runs for the
// first time; only the undo and redo actions are set up here, at the end of buildCommands.
SheetTab::SheetTab(SheetDocument& document, QWidget* parent)
    : QWidget(parent), m_document(document), m_sheet(document.sheet()) {
    setObjectName(QStringLiteral("TabSheet1"));
    buildPanel();
    buildCommands();
}

// "Dodaj" keeps a dialog open: the grid shows each name as it is added.
TfrmUczenDodajLubPopraw* SheetTab::frmUczenDodajLubPopraw() {
    // Built on first use and kept, so it still holds the title, texts and mode of its last use: a
    // command has to set all of them before showing it. Connecting inside this branch keeps it to
    // one connection however often the dialog is opened.
    if (!m_studentDialog) {
        m_studentDialog = new TfrmUczenDodajLubPopraw(&m_sheet, this);
        connect(m_studentDialog, &TfrmUczenDodajLubPopraw::sheetChanged, StringGrid1, &CellGrid::sync);
    }
    return m_studentDialog;
}

TfrmPrzedmiotDodajLubPopraw* SheetTab::frmPrzedmiotDodajLubPopraw() {
    // Kept and reused like the student dialog, with the same duty to fill in its fields and
    // EditMode first.
    if (!m_subjectDialog) {
        m_subjectDialog = new TfrmPrzedmiotDodajLubPopraw(&m_sheet, this);
        connect(m_subjectDialog, &TfrmPrzedmiotDodajLubPopraw::sheetChanged, StringGrid1, &CellGrid::sync);
    }
    return m_subjectDialog;
}

// Unlike the other two dialogs it gets no table and no connection to the grid: its lists are read
// after it closes and applied in one go by the command.
TfrmWprPrzedmiotyUczniow* SheetTab::frmWprPrzedmiotyUczniow() {
    if (!m_bulkDialog) m_bulkDialog = new TfrmWprPrzedmiotyUczniow(this);
    return m_bulkDialog;
}

void SheetTab::buildPanel() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    PanelInf = new QFrame(this);
    PanelInf->setObjectName(QStringLiteral("PanelInf"));
    PanelInf->setFrameShape(QFrame::NoFrame);
    PanelInf->setFixedHeight(kInfoPanelHeight);
    QFont infoFont = PanelInf->font();
    infoFont.setPixelSize(20);
    LabelInf1_1 = new QLabel(PanelInf);
    LabelInf1_1->setObjectName(QStringLiteral("LabelInf1_1"));
    LabelInf1_1->setFont(infoFont);
    // PanelInf has no layout, so its children are placed by hand: the labels here, the grade
    // buttons by placeGradeButtons at each resize.
    LabelInf1_1->setGeometry(8, 2, 600, 28);
    LabelInf1_2 = new QLabel(PanelInf);
    LabelInf1_2->setObjectName(QStringLiteral("LabelInf1_2"));
    LabelInf1_2->setFont(infoFont);
    LabelInf1_2->setGeometry(8, 30, 600, 28);

    PanelOceny = new QFrame(PanelInf);
    PanelOceny->setObjectName(QStringLiteral("PanelOceny"));
    PanelOceny->setFrameShape(QFrame::Panel);
    PanelOceny->setFrameShadow(QFrame::Sunken);
    PanelOceny->setFixedSize(236, 36);
    // Entry 0 is a filler, so that a button's number is also its index here and in SpeedButton;
    // loops over the buttons run from 1 to 9. The captions are only a start: SetGradeButtons
    // replaces them to suit the current column.
    static const char* captions[10] = {"", "1", "2", "3", "4", "5", "6", "N", "Z", "K"};
    for (int i = 1; i <= 9; ++i) {
        auto* b = new QToolButton(PanelOceny);
        b->setObjectName(QStringLiteral("SpeedButton%1").arg(i));
        b->setText(QLatin1String(captions[i]));
        // A click must leave the keyboard focus in the grid, so that the next key typed still
        // reaches the sheet.
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRaise(true);
        b->setToolTipDuration(10000);
        // Steps of 26: 25 for the button and 1 for the gap. Button 1 stands at x 4, button 2 at
        // 30, button 9 at 212.
        b->setGeometry(4 + (i - 1) * 25 + (i - 1), 5, 25, 25);
        SpeedButton[i] = b;
        // Buttons 1 to 6 share one slot and pass their number, captured by value because i goes on
        // changing; 7, 8 and 9 are connected to slots of their own below.
        if (i <= 6)
            connect(b, &QToolButton::clicked, this, [this, i] { SpeedButton1Click(i); });
    }
    connect(SpeedButton[7], &QToolButton::clicked, this, &SheetTab::SpeedButton7Click);
    connect(SpeedButton[8], &QToolButton::clicked, this, &SheetTab::SpeedButton8Click);
    connect(SpeedButton[9], &QToolButton::clicked, this, &SheetTab::SpeedButton9Click);
    // Installed once PanelOceny exists, since the filter moves it when the panel is resized.
    PanelInf->installEventFilter(this);

    StringGrid1 = new CellGrid(&m_sheet, this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    // A row without a name is drawn white: its name redraws the whole row.
    StringGrid1->setCellLook(&SheetTab::StringGrid1DrawCell, SheetLayout::NameCol);
    layout->addWidget(PanelInf);
    // The stretch of 1 gives the grid all the height left over by the fixed panel.
    layout->addWidget(StringGrid1, 1);

    connect(StringGrid1, &CellGrid::cellClicked, this, &SheetTab::StringGrid1Click);
    connect(StringGrid1, &CellGrid::keyPressed, this, &SheetTab::StringGrid1KeyPress);
    connect(StringGrid1, &CellGrid::keyDown, this, &SheetTab::StringGrid1KeyDown);
}

void SheetTab::buildCommands() {
    // Makes an action owned by the tab and connects it to a handler without parameters; the
    // checked flag that triggered carries is dropped.
    auto command = [this](const char* name, const QString& caption, void (SheetTab::*handler)()) {
        auto* a = new QAction(caption, this);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    auto submenu = [this](const char* name, const QString& caption) {
        auto* m = new QMenu(caption, this);
        m->setObjectName(QLatin1String(name));
        return m;
    };
    mm1_ZestawienieOcenWprowadzPrzedmiotyUczniow =
        command("mm1_ZestawienieOcenWprowadzPrzedmiotyUczniow", QStringLiteral("Wprowa&dź przedmioty i uczniów..."),
                &SheetTab::mm1_ZestawienieOcenWprowadzPrzedmiotyUczniowClick);
    mm1_ZestawienieOcenImportuj =
        command("mm1_ZestawienieOcenImportuj", QStringLiteral("&Importuj przedmioty i uczniów z poprzedniego pliku..."),
                &SheetTab::mm1_ZestawienieOcenImportujClick);

    mm1_ZestawienieOcenUczen = submenu("mm1_ZestawienieOcenUczen", QStringLiteral("&Uczeń"));
    mm1_ZestawienieOcenUczenDodaj = command("mm1_ZestawienieOcenUczenDodaj", QStringLiteral("&Dodaj..."),
                                            &SheetTab::mm1_ZestawienieOcenUczenDodajClick);
    mm1_ZestawienieOcenUczenPopraw = command("mm1_ZestawienieOcenUczenPopraw", QStringLiteral("&Popraw..."),
                                             &SheetTab::mm1_ZestawienieOcenUczenPoprawClick);
    mm1_ZestawienieOcenUczenWstaw = command("mm1_ZestawienieOcenUczenWstaw", QStringLiteral("&Wstaw..."),
                                            &SheetTab::mm1_ZestawienieOcenUczenWstawClick);
    mm1_ZestawienieOcenUczenUsun = command("mm1_ZestawienieOcenUczenUsun", QStringLiteral("&Usuń..."),
                                           &SheetTab::mm1_ZestawienieOcenUczenUsunClick);
    QMenu* u = mm1_ZestawienieOcenUczen;
    u->addActions({mm1_ZestawienieOcenUczenDodaj, mm1_ZestawienieOcenUczenPopraw, mm1_ZestawienieOcenUczenWstaw});
    u->addSeparator();
    u->addAction(mm1_ZestawienieOcenUczenUsun);

    mm1_ZestawienieOcenPrzedmioty = submenu("mm1_ZestawienieOcenPrzedmioty", QStringLiteral("&Przedmioty"));
    mm1_ZestawienieOcenPrzedmiotyDodaj = command("mm1_ZestawienieOcenPrzedmiotyDodaj", QStringLiteral("&Dodaj..."),
                                                 &SheetTab::mm1_ZestawienieOcenPrzedmiotyDodajClick);
    mm1_ZestawienieOcenPrzedmiotyPopraw = command("mm1_ZestawienieOcenPrzedmiotyPopraw", QStringLiteral("&Popraw..."),
                                                  &SheetTab::mm1_ZestawienieOcenPrzedmiotyPoprawClick);
    mm1_ZestawienieOcenPrzedmiotyWstaw = command("mm1_ZestawienieOcenPrzedmiotyWstaw", QStringLiteral("&Wstaw..."),
                                                 &SheetTab::mm1_ZestawienieOcenPrzedmiotyWstawClick);
    mm1_ZestawienieOcenPrzedmiotyUsun = command("mm1_ZestawienieOcenPrzedmiotyUsun", QStringLiteral("&Usuń..."),
                                                &SheetTab::mm1_ZestawienieOcenPrzedmiotyUsunClick);
    QMenu* p = mm1_ZestawienieOcenPrzedmioty;
    p->addActions(
        {mm1_ZestawienieOcenPrzedmiotyDodaj, mm1_ZestawienieOcenPrzedmiotyPopraw, mm1_ZestawienieOcenPrzedmiotyWstaw});
    p->addSeparator();
    p->addAction(mm1_ZestawienieOcenPrzedmiotyUsun);

    // The undo and redo actions drive the stack directly. The table comes back through the
    // callback that pushStep gives to each step, so no handler of this tab is connected to them.
    m_undo = new QUndoStack(this);
    mm1_ZestawienieOcenCofnij = new QAction(QStringLiteral("Cofnij"), this);
    mm1_ZestawienieOcenCofnij->setObjectName(QStringLiteral("mm1_ZestawienieOcenCofnij"));
    mm1_ZestawienieOcenCofnij->setShortcuts(QKeySequence::Undo);
    connect(mm1_ZestawienieOcenCofnij, &QAction::triggered, m_undo, &QUndoStack::undo);
    mm1_ZestawienieOcenPonow = new QAction(QStringLiteral("Ponów"), this);
    mm1_ZestawienieOcenPonow->setObjectName(QStringLiteral("mm1_ZestawienieOcenPonow"));
    // The standard redo keys differ between platforms; Ctrl+Y is added where it is not among them.
    // A list of Ctrl+Shift+Z alone becomes Ctrl+Shift+Z and Ctrl+Y.
    QList<QKeySequence> redoKeys = QKeySequence::keyBindings(QKeySequence::Redo);
    const QKeySequence ctrlY(Qt::CTRL | Qt::Key_Y);
    if (!redoKeys.contains(ctrlY)) redoKeys << ctrlY;
    mm1_ZestawienieOcenPonow->setShortcuts(redoKeys);
    connect(mm1_ZestawienieOcenPonow, &QAction::triggered, m_undo, &QUndoStack::redo);
    connect(m_undo, &QUndoStack::indexChanged, this, &SheetTab::updateUndoActions);
    connect(m_undo, &QUndoStack::cleanChanged, this, &SheetTab::updateUndoActions);
    // The stack has sent no signal yet: this first call disables both actions, as there is nothing
    // to undo or redo.
    updateUndoActions();
}

// The undo stack is a child: cleared as QWidget deletes it, it signals, and
// that must not reach this tab, whose members are gone by then.
SheetTab::~SheetTab() { m_undo->disconnect(this); }

void SheetTab::updateUndoActions() {
    // A step's text is shown as it is: an "&" in a name is no accelerator.
    auto shown = [](const QString& label, bool can, const QString& step) {
        // Without a step, or with one that has no text, the bare label stays.
        if (!can || step.isEmpty()) return label;
        // The step is copied because replace works in place. "dodanie ucznia A&B" gives "Cofnij:
        // dodanie ucznia A&&B", which a menu shows with a single "&".
        return label + QStringLiteral(": ") + QString(step).replace(QLatin1Char('&'), QStringLiteral("&&"));
    };
    mm1_ZestawienieOcenCofnij->setEnabled(m_undo->canUndo());
    mm1_ZestawienieOcenCofnij->setText(shown(QStringLiteral("Cofnij"), m_undo->canUndo(), m_undo->undoText()));
    mm1_ZestawienieOcenPonow->setEnabled(m_undo->canRedo());
    mm1_ZestawienieOcenPonow->setText(shown(QStringLiteral("Ponów"), m_undo->canRedo(), m_undo->redoText()));
}

// Call it before the first change to the table. There is room for one open step only: a second
// call before pushStep would overwrite the earlier copy and lose that step's starting point.
void SheetTab::beginStep() {
    m_stepBefore = m_sheet;
    m_stepChanged = false;
}

// Compares the whole content with the copy taken by beginStep; with no step open the answer is
// false.
bool SheetTab::stepChanged() const { return m_stepBefore && !SameSheetContent(*m_stepBefore, m_sheet); }

// Closes the open step. One whose m_stepChanged is false is dropped, so a cancelled dialog leaves
// nothing to undo and callers need not check. The copy is moved into the step, so whatever is to
// be read from m_stepBefore, such as the names added, must be read before this call.
void SheetTab::pushStep(const QString& text, bool saves) {
    if (m_stepBefore && m_stepChanged)
        m_undo->push(new SheetUndoStep(text, std::move(*m_stepBefore), m_sheet, saves,
                                       [this](const CellTable& kept, bool save) { restoreSheet(kept, save); }));
    m_stepBefore.reset();
    m_stepChanged = false;
}

// Puts back a whole kept table on undo or redo. It opens no step of its own, so restoring adds
// nothing to the stack. The save comes before the sync because saving may tidy the table, and the
// grid should show the result.
void SheetTab::restoreSheet(const CellTable& kept, bool save) {
    m_sheet = kept;
    if (save) saveSheet();
    StringGrid1->sync();
    RefreshSheetState();
    StringGrid1->setFocus();
    emit sheetEdited(); // written by the autosave like any other edit
}

// Names the step by what the current cell holds after the edit, so call it once the table is
// changed: a blank cell means a removal, a filled one an entry.
QString SheetTab::cellStepText() const {
    const bool behaviour = m_sheet.Col() == SheetLayout::BehaviourCol;
    if (m_sheet.isCellBlank(m_sheet.Col(), m_sheet.Row()))
        return behaviour ? QStringLiteral("usunięcie zachowania") : QStringLiteral("usunięcie oceny");
    return behaviour ? QStringLiteral("wpisanie zachowania") : QStringLiteral("wpisanie oceny");
}

// Keeps the buttons 25 from the right edge and 5 from the bottom. In a panel 1000 wide and 60 high
// the frame of 236 by 36 goes to x 739, y 19.
void SheetTab::placeGradeButtons() {
    PanelOceny->move(PanelInf->width() - PanelOceny->width() - 25, PanelInf->height() - PanelOceny->height() - 5);
}

bool SheetTab::saveSheet() { return m_document.saveTold(); }

void SheetTab::syncGrid() { StringGrid1->sync(); }

// Nothing here follows the table by itself: call it after each change of the content or of the
// current cell, or the actions and buttons keep describing the previous one.
void SheetTab::RefreshSheetState() {
    using namespace SheetLayout;
    UpdateInfoPanel();
    const int col = m_sheet.Col();
    const int row = m_sheet.Row();
    const bool hasStudent = SheetHasStudent(m_sheet);
    // Import and bulk entry are offered only while the sheet has no student; adding a subject is
    // the reverse and needs one.
    mm1_ZestawienieOcenImportuj->setVisible(!hasStudent);
    mm1_ZestawienieOcenWprowadzPrzedmiotyUczniow->setVisible(!hasStudent);
    mm1_ZestawienieOcenPrzedmiotyDodaj->setEnabled(hasStudent);
    // These three act on the student of the current row, so a row without a name disables them.
    const bool named = !m_sheet.isCellBlank(NameCol, row);
    mm1_ZestawienieOcenUczenPopraw->setEnabled(named);
    mm1_ZestawienieOcenUczenWstaw->setEnabled(named);
    mm1_ZestawienieOcenUczenUsun->setEnabled(named);
    const bool subject = col > BehaviourCol && !m_sheet.isCellBlank(col, 0);
    mm1_ZestawienieOcenPrzedmiotyPopraw->setEnabled(subject);
    mm1_ZestawienieOcenPrzedmiotyWstaw->setEnabled(subject);
    mm1_ZestawienieOcenPrzedmiotyUsun->setEnabled(subject);
    const bool gradeCell = IsGradeCell(m_sheet, col, row);
    // The loop must come before the behaviour case, which switches 7 and 8 off again. In the
    // behaviour column of a grade cell 1 to 6 and 9 stay enabled.
    for (int i = 1; i <= 9; ++i) SpeedButton[i]->setEnabled(gradeCell);
    if (col == BehaviourCol) {
        SpeedButton[7]->setEnabled(false);
        SpeedButton[8]->setEnabled(false);
        SetGradeButtons(true);
    } else {
        SetGradeButtons(false);
    }
    mm1_ZestawienieOcenUczenDodaj->setEnabled(true);
}

// The captions are more than decoration: gradeButtonEntered passes the button's text on to be
// written, so they have to match the current column before a button is clicked.
void SheetTab::SetGradeButtons(bool behaviourMode) {
    for (int i = 1; i <= 9; ++i) {
        const GradeButtonLook look = GradeButtonFor(i, behaviourMode);
        const QString caption = Trim(look.caption);
        const QString tip = Trim(look.toolTip);
        if (SpeedButton[i]->text() != caption) SpeedButton[i]->setText(caption);
        if (SpeedButton[i]->toolTip() != tip) SpeedButton[i]->setToolTip(tip);
    }
}

void SheetTab::UpdateInfoPanel() {
    PanelInf->setVisible(true);
    const InfoPanelText info = InfoPanelFor(m_sheet);
    if (LabelInf1_1->text() != info.student) LabelInf1_1->setText(info.student);
    if (LabelInf1_2->text() != info.subject) LabelInf1_2->setText(info.subject);
}

void SheetTab::PanelInfClick() { UpdateInfoPanel(); }

// The order decides: a cell with "n" is red even in a row without a name. The text is compared
// trimmed and by case, so " n " is red and "N" is not. Row 0 and all remaining cells get the
// default look.
CellLook SheetTab::StringGrid1DrawCell(const CellTable& sheet, int col, int row) {
    if (row < 1) return {};
    if (TrimView(sheet.cellView(col, row)) == QLatin1String("n")) return {QColor(255, 0, 0), QColor(255, 255, 255)};
    if (TrimView(sheet.cellView(SheetLayout::NameCol, row)).isEmpty()) return {QColor(255, 255, 255), QColor(0, 0, 0)};
    return {};
}

// Only watches the panel: the event is passed on to the base class and not consumed. The type is
// tested first because the cast to QMouseEvent holds for mouse events alone.
bool SheetTab::eventFilter(QObject* watched, QEvent* event) {
    if (watched == PanelInf) {
        if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            PanelInfClick();
        else if (event->type() == QEvent::Resize)
            placeGradeButtons();
    }
    return QWidget::eventFilter(watched, event);
}

// The common end of the menu commands. It leaves the step open, so that the caller can still
// compare with m_stepBefore to find the step's name, and must then call pushStep.
void SheetTab::finishSheetCommand() {
    // What the command changed, without what the save itself tidies.
    if (m_stepBefore) m_stepChanged = stepChanged();
    saveSheet();
    StringGrid1->sync();
    RefreshSheetState();
    takeFocusBack();
    emit sheetEdited();
}

// For commands that may fill many rows and columns at once. The spare row and column and the row
// numbers are put right before finishSheetCommand compares, so they belong to the step and are
// undone with it.
void SheetTab::finishListCommand() {
    m_sheet.EnsureSpareRow();
    m_sheet.EnsureSpareColumn();
    m_sheet.RenumberRows();
    finishSheetCommand();
}

void SheetTab::takeFocusBack() {
    // Activating an active window again repaints all of it.
    if (!window()->isActiveWindow()) {
        window()->activateWindow();
        // Active for Qt at once, not when the window system answers: the
        // sheet gets the focus in the same repaint as the command's change.
        QApplication::setActiveWindow(window());
    }
    StringGrid1->setFocus();
}

void SheetTab::showStudentDialog() {
    TfrmUczenDodajLubPopraw* d = frmUczenDodajLubPopraw();
    const QWidget* main = window();
    // Near the right edge of the main window, 12 in from it: with the window at x 100 and 1000
    // wide, a dialog 300 wide goes to x 788.
    d->move(main->geometry().x() + main->width() - d->width() - 12, main->geometry().y() + 35);
    // Returns only when the dialog is closed, so the command that follows sees all of its changes
    // to the table.
    d->exec();
}

void SheetTab::showSubjectDialog() {
    TfrmPrzedmiotDodajLubPopraw* d = frmPrzedmiotDodajLubPopraw();
    const QWidget* main = window();
    d->move(main->geometry().x() + main->width() - d->width() - 12, main->geometry().y() + 255);
    d->exec();
}

void SheetTab::mm1_ZestawienieOcenWprowadzPrzedmiotyUczniowClick() {
    beginStep();
    // Bulk entry is for a sheet without students. Otherwise, or when the dialog is not accepted,
    // the table takes no entries, but the finish below still runs.
    if (!SheetHasStudent(m_sheet)) {
        TfrmWprPrzedmiotyUczniow* d = frmWprPrzedmiotyUczniow();
        d->exec();
        if (d->Accepted) ApplyBulkEntry(m_sheet, d->subjects(), d->students());
    }
    finishListCommand();
    pushStep(QStringLiteral("wprowadzenie przedmiotów i uczniów"), true);
}

void SheetTab::mm1_ZestawienieOcenImportujClick() {
    beginStep();
    if (SheetHasStudent(m_sheet)) {
        mm1_ZestawienieOcenImportuj->setVisible(false);
    } else {
        FileDialogRequest request;
        request.title = QStringLiteral("Importuj przedmioty i uczniów");
        request.filter = QStringLiteral("Plik tekstowy (*.txt)");
        request.defaultSuffix = QStringLiteral("txt");
        const QString chosen = Trim(Platform::instance().openFileName(window(), request));
        // An empty choice skips the import and goes on to the common finish, which still saves and
        // refreshes.
        if (!chosen.isEmpty()) {
            const ReadResult file = ReadWholeFile(chosen);
            if (!file.ok) {
                // Nothing is read, nothing changes and nothing is written.
                const QString reason = file.exists ? file.error : QStringLiteral("Plik nie istnieje.");
                ShowMessageBox(MessageError, QString(),
                               QStringLiteral("Nie można odczytać pliku:\n%1\n\n%2\n\nNic nie zaimportowano.")
                                   .arg(chosen, reason));
                // The step is dropped by hand, because this return bypasses pushStep.
                m_stepBefore.reset();
                RefreshSheetState();
                StringGrid1->setFocus();
                return;
            }
            // A text that is not a sheet is refused before the first cell is set, so the table
            // needs no restoring in that case.
            const ImportResult imported = ImportSheetText(m_sheet, DecodeWin1250(file.data));
            if (!imported.isSheet) {
                ShowMessageBox(MessageError, QString(),
                               QStringLiteral("Wybrany plik nie jest zestawieniem ocen:\n%1\n\nNic nie zaimportowano.")
                                   .arg(chosen));
            } else {
                // Compared before the save, so that what the save tidies is not taken for an
                // imported change.
                m_stepChanged = stepChanged();
                saveSheet();
                mm1_ZestawienieOcenImportuj->setVisible(false);
            }
        }
    }
    // finishListCommand compares again and overwrites m_stepChanged. The result from before the
    // first save is kept here and joined in afterwards, so a change found then still makes a step.
    const bool imported = m_stepChanged;
    finishListCommand();
    m_stepChanged = m_stepChanged || imported;
    pushStep(QStringLiteral("import"), true);
}

void SheetTab::mm1_ZestawienieOcenUczenDodajClick() {
    beginStep();
    TfrmUczenDodajLubPopraw* d = frmUczenDodajLubPopraw();
    d->Panel1->setText(QStringLiteral(" Dodaj nowego ucznia"));
    d->Edit1->clear();
    d->CompletingComboBox1->setEditText(QString());
    d->EditMode = EditAdd;
    showStudentDialog();
    finishSheetCommand();
    // Found by comparing the copy with the table, since the dialog can add several students before
    // it closes. One new name goes into the step's text; any other number gives the plural, which
    // is never seen if nothing changed.
    const QStringList added = NewStudentNames(*m_stepBefore, m_sheet);
    pushStep(added.size() == 1 ? QStringLiteral("dodanie ucznia ") + added[0] : QStringLiteral("dodanie uczniów"), true);
}

void SheetTab::mm1_ZestawienieOcenUczenPoprawClick() {
    beginStep();
    // Read before the dialog can change it: the step is called by the old name.
    const QString name = m_sheet.trimmedCell(SheetLayout::NameCol, m_sheet.Row());
    if (!m_sheet.isCellBlank(SheetLayout::NameCol, m_sheet.Row())) {
        TfrmUczenDodajLubPopraw* d = frmUczenDodajLubPopraw();
        d->Panel1->setText(QStringLiteral(" Popraw lub zmień nazwisko i imię ucznia"));
        // The sheet keeps the name in one cell, while the dialog edits surname and first name
        // apart.
        const StudentName split = SplitStudentName(m_sheet.cell(SheetLayout::NameCol, m_sheet.Row()));
        d->Edit1->setText(split.surname);
        d->CompletingComboBox1->setEditText(split.firstName);
        d->EditMode = EditCorrect;
        showStudentDialog();
    }
    finishSheetCommand();
    pushStep(QStringLiteral("poprawienie ucznia ") + name, true);
}

void SheetTab::mm1_ZestawienieOcenUczenWstawClick() {
    beginStep();
    // The insertion is tied to the student of the current row; a row without a name opens no
    // dialog.
    if (!m_sheet.isCellBlank(SheetLayout::NameCol, m_sheet.Row())) {
        TfrmUczenDodajLubPopraw* d = frmUczenDodajLubPopraw();
        d->Panel1->setText(QStringLiteral(" Wstaw nowego ucznia"));
        d->Edit1->clear();
        d->CompletingComboBox1->setEditText(QString());
        d->EditMode = EditInsert;
        showStudentDialog();
    }
    finishSheetCommand();
    const QStringList added = NewStudentNames(*m_stepBefore, m_sheet);
    pushStep(added.size() == 1 ? QStringLiteral("wstawienie ucznia ") + added[0] : QStringLiteral("wstawienie uczniów"),
             true);
}

void SheetTab::mm1_ZestawienieOcenUczenUsunClick() {
    beginStep();
    // Read first, because after the deletion the current row no longer holds this student.
    const QString name = m_sheet.trimmedCell(SheetLayout::NameCol, m_sheet.Row());
    if (!m_sheet.isCellBlank(SheetLayout::NameCol, m_sheet.Row()) &&
        AskYesNo(QString(), QStringLiteral("Czy usunąć wybranego ucznia?"))) {
        m_sheet.DeleteCurrentRow();
        // The rows below have moved up and would otherwise keep their old numbers.
        m_sheet.RenumberRows();
    }
    finishSheetCommand();
    pushStep(QStringLiteral("usunięcie ucznia ") + name, true);
}

void SheetTab::mm1_ZestawienieOcenPrzedmiotyDodajClick() {
    beginStep();
    if (SheetHasStudent(m_sheet)) {
        TfrmPrzedmiotDodajLubPopraw* d = frmPrzedmiotDodajLubPopraw();
        d->Panel1->setText(QStringLiteral(" Dodaj nowy przedmiot"));
        d->CompletingComboBox1->setEditText(QString());
        d->Edit1->clear();
        d->EditMode = EditAdd;
        showSubjectDialog();
    }
    finishSheetCommand();
    // As with students: read from m_stepBefore while the step is still open.
    const QStringList added = NewSubjectNames(*m_stepBefore, m_sheet);
    pushStep(added.size() == 1 ? QStringLiteral("dodanie przedmiotu ") + added[0] : QStringLiteral("dodanie przedmiotów"),
             true);
}

void SheetTab::mm1_ZestawienieOcenPrzedmiotyPoprawClick() {
    beginStep();
    // The name before the correction, for the step's text.
    const QString name = FullSubjectName(m_sheet, m_sheet.Col());
    if (onSubject(m_sheet)) {
        TfrmPrzedmiotDodajLubPopraw* d = frmPrzedmiotDodajLubPopraw();
        d->Panel1->setText(QStringLiteral(" Popraw lub zmień przedmiot"));
        d->CompletingComboBox1->setEditText(SubjectNameFromHeader(m_sheet.cell(m_sheet.Col(), 0)));
        d->Edit1->clear();
        d->EditMode = EditCorrect;
        showSubjectDialog();
    }
    finishSheetCommand();
    pushStep(QStringLiteral("poprawienie przedmiotu ") + name, true);
}

void SheetTab::mm1_ZestawienieOcenPrzedmiotyWstawClick() {
    beginStep();
    if (onSubject(m_sheet)) {
        TfrmPrzedmiotDodajLubPopraw* d = frmPrzedmiotDodajLubPopraw();
        d->Panel1->setText(QStringLiteral(" Wstaw nowy przedmiot"));
        d->CompletingComboBox1->setEditText(QString());
        d->Edit1->clear();
        d->EditMode = EditInsert;
        showSubjectDialog();
    }
    finishSheetCommand();
    const QStringList added = NewSubjectNames(*m_stepBefore, m_sheet);
    pushStep(added.size() == 1 ? QStringLiteral("wstawienie przedmiotu ") + added[0]
                               : QStringLiteral("wstawienie przedmiotów"),
             true);
}

void SheetTab::mm1_ZestawienieOcenPrzedmiotyUsunClick() {
    beginStep();
    // Taken before the column goes. The question is asked only on a subject, and a "no" leaves the
    // table as it was, so pushStep drops the step.
    const QString name = FullSubjectName(m_sheet, m_sheet.Col());
    if (onSubject(m_sheet) && AskYesNo(QString(), QStringLiteral("Czy usunąć wybrany przedmiot?")))
        m_sheet.DeleteCurrentColumn();
    finishSheetCommand();
    pushStep(QStringLiteral("usunięcie przedmiotu ") + name, true);
}

// A click only moves the current cell: no step is opened and no edit announced.
void SheetTab::StringGrid1Click() { RefreshSheetState(); }

// For edits of a single cell, which are not saved here: sheetEdited lets the autosave write them.
void SheetTab::currentCellEntered() {
    StringGrid1->sync();
    RefreshSheetState();
    emit sheetEdited();
}

void SheetTab::StringGrid1KeyPress(QChar key) {
    if (key == QLatin1Char('\r')) {
        // Enter moves down, as the Down key does.
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        // Handled before the call returns, so the event may live on the stack. The grid treats it
        // as a real Down key, and StringGrid1KeyDown ignores it, as it does all keys but Delete.
        QCoreApplication::sendEvent(StringGrid1, &down);
        return;
    }
    beginStep();
    const KeyEntryResult r = EnterKey(m_sheet, key);
    // A key that EnterKey counts as a change but that leaves the content equal makes no undo step;
    // the grid is refreshed all the same.
    m_stepChanged = r.changed && stepChanged();
    pushStep(cellStepText(), false);
    if (r.changed) currentCellEntered();
    // The follow-up commands open a step of their own, so the key's step has to be closed by now.
    switch (r.followUp) {
    case KeyFollowUp::AddStudent: mm1_ZestawienieOcenUczenDodajClick(); break;
    case KeyFollowUp::AddSubject: mm1_ZestawienieOcenPrzedmiotyDodajClick(); break;
    case KeyFollowUp::None: break;
    }
}

void SheetTab::StringGrid1KeyDown(int key, Qt::KeyboardModifiers) {
    if (key != Qt::Key_Delete) return;
    beginStep();
    // Judged before the deletion, while the cell's row and column are still as the user saw them.
    // A grade cell gets the grade or behaviour wording, another cell the general one.
    const bool gradeCell = IsGradeCell(m_sheet, m_sheet.Col(), m_sheet.Row());
    DeleteCurrentCell(m_sheet);
    m_stepChanged = stepChanged();
    pushStep(gradeCell ? cellStepText() : QStringLiteral("usunięcie zawartości komórki"), false);
    // An emptied name turns its whole row white: the grid redraws the row.
    StringGrid1->sync();
    RefreshSheetState();
    emit sheetEdited();
}

void SheetTab::SpeedButton1Click(int button) {
    if (button < 1 || button > 6) return;
    gradeButtonEntered(button);
}

void SheetTab::SpeedButton7Click() {
    gradeButtonEntered(7);
}

void SheetTab::SpeedButton8Click() {
    gradeButtonEntered(8);
}

void SheetTab::SpeedButton9Click() {
    gradeButtonEntered(9);
}

// The shared path of the nine buttons; button is an index into SpeedButton, from 1 to 9. Writing
// the value the cell already holds refreshes the grid but adds no step.
void SheetTab::gradeButtonEntered(int button) {
    beginStep();
    const bool written = ApplyGradeButton(m_sheet, button, SpeedButton[button]->text());
    m_stepChanged = written && stepChanged();
    pushStep(cellStepText(), false);
    if (written) currentCellEntered();
}
