// The conference tab: the computed part as the summary gives it, the first
// visit of a new sheet, the typed fields saved on leaving them, the warnings,
// the three lists worked through their buttons and dialogs, and the saving.
#include "common/clock.h"
#include "common/codec.h"
#include "common/text.h"
#include "conference/conferencelists.h"
#include "conference/conferencetab.h"
#include "conference/maskedit.h"
#include "options/completingcombobox.h"
#include "options/highlight.h"
#include "options/remarkdialogs.h"
#include "reports/reports.h"
#include "sheet/sheetdocument.h"
#include "sheet/sheetview.h"

#include "dialogdriver.h"
#include "fakeplatform.h"
#include "sheetbuilder.h"
#include "testsupport.h"
#include "widgettree.h"

#include <QComboBox>
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QHelpEvent>
#include <memory>

#ifndef MIRAWEN_TEST_DATA
#error "MIRAWEN_TEST_DATA must name the tests/data folder"
#endif

// QTest keeps the values of a data column in QVariants, so GradeSheet has to be a known metatype
// for computedPartIsShown_data to add a column of it and for QFETCH to read it back. The macro
// specialises a Qt template and therefore stands outside the namespace below.
Q_DECLARE_METATYPE(GradeSheet)

namespace {

// The base colour expected of the read-only computed fields, and of the who-left list while one of
// its rows is being corrected. The tests compare it exactly, and also use it negatively to see
// that a list has its usual look again.
const QColor kSilver(0xC0, 0xC0, 0xC0);

// The class the form fixtures of tests/data are written against: failing
// grades in Matematyka and Język polski, exemplary Nowak Anna and Żak Łucja,
// unsuitable Kowalski Jan.
GradeSheet formFixtureSheet() {
    // Kowalski's 1 is the failing grade in Matematyka and Żak's 1 the one in Język polski, so each
    // subject gives one row in the list of failing grades. The three names count as two girls and
    // one boy; many expected numbers below rest on that total of 3.
    return BuildSheet({"Matematyka", "Język polski"}, {{"Nowak Anna", "Wzorowe", {"5", "6"}},
                                                       {"Kowalski Jan", "Nieodpowiednie", {"1", "3"}},
                                                       {"Żak Łucja", "Wzorowe", {"4", "1"}}});
}

// What a field shows as the form keeps it.
QString shownText(const QWidget* w) {
    // TMaskEdit has to be tried first because it is a QLineEdit too. The line edit branch would
    // return the raw text with the blanks of the mask, where the form keeps the trimmed one: "7"
    // and not "7 ".
    if (auto* m = qobject_cast<const TMaskEdit*>(w)) return m->maskedText();
    if (auto* e = qobject_cast<const QLineEdit*>(w)) return e->text();
    if (auto* c = qobject_cast<const QComboBox*>(w)) return c->currentText();
    // A text no field holds, so a control of another kind fails the comparison instead of passing
    // for an empty field.
    return QStringLiteral("<not a field>");
}

// A grid as it is drawn: the header row and every body row, cells by "|".
QStringList shownRows(const CellGrid* g) {
    // Reads through the model's display role, which is what the view draws, so comparing the
    // result with tableRows() also proves that the grid was brought up to date after its table
    // changed. Entry 0 is the header; callers drop it with mid(1).
    const QAbstractItemModel* m = g->model();
    QStringList rows;
    QStringList header;
    for (int c = 0; c < m->columnCount(); ++c) header << m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    rows << header.join(u'|');
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < m->columnCount(); ++c) cells << m->index(r, c).data(Qt::DisplayRole).toString();
        rows << cells.join(u'|');
    }
    return rows;
}

// The counterpart of shownRows() taken from the table itself. Row 0 of a CellTable is its header
// row, so both functions give lists of the same length, and row r of the table is row r - 1 of the
// grid's model.
QStringList tableRows(const CellTable& t) {
    QStringList rows;
    for (int r = 0; r < t.RowCount(); ++r) rows << RowCells(t, r).join(u'|');
    return rows;
}

QList<int> shownWidths(const CellGrid* g) {
    QList<int> w;
    for (int c = 0; c < g->model()->columnCount(); ++c) w << g->columnWidth(c);
    return w;
}

// Body rows with a name (column 1), columns from 1 on, by "|".
QStringList namedRows(const CellTable& t) {
    QStringList rows;
    // Starts below the header and skips rows without a name, which leaves out the empty row the
    // lists keep at their end. A leaver comes out as "Bąk Ewa|choroba", without the running number
    // of column 0.
    for (int r = 1; r < t.RowCount(); ++r) {
        if (t.isCellBlank(1, r)) continue;
        QStringList cells;
        for (int c = 1; c < t.ColCount(); ++c) cells << t.cell(c, r);
        rows << cells.join(u'|');
    }
    return rows;
}

void typeText(QWidget* w, const QString& text) {
    // Sends the character itself as the text of the key event, with no key code. QTest::keyClicks
    // narrows a string to Latin-1 and would lose letters such as "ł" or "ż" that the names here
    // are full of.
    for (QChar c : text) QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

QWidget* typingTarget(QWidget* w) {
    // An editable combo box takes its typing in the line edit inside it, so key events have to go
    // there; other fields take them directly.
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->lineEdit();
    return w;
}

// Tests the Tab bit alone: a field with a strong focus policy passes, one that takes the focus by
// click only does not.
bool isTabStop(const QWidget* w) { return (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus; }

// The texts in the order the boxes were asked for, so a comparison with a list checks their number
// and their sequence as well.
QStringList messageTexts(const FakePlatform& fake) {
    QStringList texts;
    for (const ShownMessage& m : fake.messages) texts << m.text;
    return texts;
}

} // namespace

// The user of the sheet document the tab's buttons save: each save of the sheet is a signal.
class SheetSaves : public QObject, public SheetDocument::User {
    Q_OBJECT
public:
    // The answers to the document's questions decline: nothing held elsewhere is opened, no copy
    // is recovered, no changed sheet is replaced. The tests here are about the saves, not these
    // questions.
    bool openSheetHeldElsewhere(const QString&) override { return false; }
    Answer recoverSheetCopy(const QString&, const QString&, bool) override { return Answer::No; }
    bool replaceChangedSheet(const QString&) override { return false; }
    void sheetSaveFailed(const FileResult&) override {}
    // The one callback the tests listen to. Turned into a signal it can be counted with
    // QSignalSpy, as in dateButtons, or put in order with the tab's own signals, as in
    // buttonsForTheWindow.
    void sheetNormalised() override { emit saved(); }
signals:
    void saved();
};

// Each test gets a tab, a folder, a platform and a sheet document of its own from init(). The
// usual path is refresh(), which reads and writes the form file, then focus() and typing, then
// leave() or click(), which make the tab check and save. The result is read from the controls,
// from tab()->form(), from the bytes of the file and from the boxes noted in m_fake.
class TestConferenceTab : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Notes the message boxes in messages and answers questions from its queue of answers. Without
    // an instance the program shows real boxes, so a test that wants them resets this pointer and
    // makes a new one afterwards.
    std::unique_ptr<FakePlatform> m_fake;
    // The sheet document gets this as a raw pointer through setUser(), and the tab in turn gets
    // the document as one. The destruction order is therefore tab, document, user, as cleanup()
    // does it.
    std::unique_ptr<SheetSaves> m_sheetSaves;
    std::unique_ptr<SheetDocument> m_sheetDocument;
    std::unique_ptr<ConferenceTab> m_tab;

    // The form file that refresh() passes and savedLines() reads. The temporary folder is new for
    // each test, so the file does not exist until the test writes it or the first refresh does.
    QString path(const QString& name = QStringLiteral("2010-2011_3b.mrw")) const { return m_dir->filePath(name); }
    ConferenceTab* tab() const { return m_tab.get(); }
    // Looks a control up by its object name, which also pins the names. It returns a pointer, so
    // QVERIFY, which returns nothing, cannot be used in it; qFatal ends the run rather than
    // letting a test go on with null.
    template <typename T = QWidget>
    T* control(const QString& name) const {
        T* w = m_tab->findChild<T*>(name);
        if (!w) qFatal("no control %s", qPrintable(name));
        return w;
    }
    // Reads the file anew at each call, so the answer is about the disk at that moment and not
    // about what the form holds.
    QList<QByteArray> savedLines() const { return fileLines(readFile(path())); }
    // The prefix is compared as bytes in the file's encoding. Either pass it through cp1250() or
    // end it before the first Polish letter, as "KtoPrzerwa" does, where both encodings agree.
    QList<QByteArray> savedLinesWith(const char* prefix) const {
        QList<QByteArray> lines;
        for (const QByteArray& l : savedLines())
            if (l.startsWith(prefix)) lines << l;
        return lines;
    }
    // Takes the line as UTF-8 from the source and compares it whole after conversion to
    // Windows-1250, so "Klasa=5a" is not found in a line that merely begins with it.
    bool saved(const char* utf8Line) const { return savedLines().contains(cp1250(utf8Line)); }

    // The path is the same at each call, so a second refresh shows what the form makes of the file
    // written since the first.
    void refresh(const GradeSheet& sheet) { m_tab->RefreshConferenceForm(sheet, path()); }
    void focus(QWidget* w) {
        w->setFocus(Qt::MouseFocusReason);
        // Waits, because the window system may deliver the focus later. QVERIFY2 returns from this
        // helper alone: after a failure the calling test is marked as failed but still runs its
        // next steps.
        QVERIFY2(QTest::qWaitFor([w] { return w->hasFocus(); }, 2000), qPrintable(w->objectName()));
    }
    // Leaves the field that has the focus for a control that is not a field
    // (a warning may send the focus on).
    void leave() {
        m_tab->ButtonSredniaKlasySzczegolowa->setFocus(Qt::MouseFocusReason);
        // Delivers what the field's exit has posted before the caller looks at the focus, the file
        // or the messages.
        QApplication::processEvents();
    }
    // A click on a button; a dialog or a box it opened leaves the window
    // inactive here, so the window is activated again as a window manager would.
    void click(QAbstractButton* b) {
        QTest::mouseClick(b, Qt::LeftButton);
        reactivate();
    }
    void reactivate() {
        // Returns at once when the tab is the active window, so a click that opened nothing costs
        // no waiting. Without an active window hasFocus() would be false for each control and the
        // following checks would fail for the wrong reason.
        if (QApplication::activeWindow() == m_tab.get()) return;
        m_tab->activateWindow();
        QVERIFY(QTest::qWaitFor([this] { return QApplication::activeWindow() == m_tab.get(); }, 2000));
    }
    // A click on a body row of a grid, as the user selects it.
    void clickRow(CellGrid* g, int tableRow) {
        // tableRow counts as the CellTable does, with the header as row 0, so the model's row is
        // one less: tableRow 1 is model row 0. Column 1 holds the name or the subject.
        const QModelIndex i = g->model()->index(tableRow - 1, 1);
        QVERIFY(i.isValid());
        // An item out of sight has a rectangle outside the viewport, and a click at its centre
        // would miss the list.
        g->scrollTo(i);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(i).center());
        // The buttons of the form act on the table's current row, so the click counts as a
        // selection once the table, and not just the view, has followed it.
        QCOMPARE(g->table()->Row(), tableRow);
        QVERIFY(g->hasFocus());
    }
    // Enters a name and a reason the way a user does, with key events after emptying both fields,
    // so that the handlers that enable the add button see the typing. It does not press that
    // button.
    void typeLeaver(const QString& name, const QString& reason) {
        focus(m_tab->EditPrzerwalNaukeUczen);
        m_tab->EditPrzerwalNaukeUczen->clear();
        typeText(m_tab->EditPrzerwalNaukeUczen, name);
        focus(m_tab->CComboBoxPrzerwalNaukeUczenPowod);
        m_tab->CComboBoxPrzerwalNaukeUczenPowod->setEditText(QString());
        typeText(m_tab->CComboBoxPrzerwalNaukeUczenPowod->lineEdit(), reason);
    }

private slots:
    void init();
    void cleanup();

    void formLayoutUnchanged();
    void formMadeOnFirstShowing_data();
    void formMadeOnFirstShowing();
    void computedPartIsShown_data();
    void computedPartIsShown();
    void preparedSummaryOnlyForTheSameCellsAndOptions_data();
    void preparedSummaryOnlyForTheSameCellsAndOptions();
    void computedFieldsAreSilverAndOutOfTheTabOrder();
    void firstVisitOfANewSheet();
    void storedFormIsShownAndWrittenBack();
    void typedFieldLandsOnLeaving_data();
    void typedFieldLandsOnLeaving();
    void secondDateCountsTyped_data();
    void secondDateCountsTyped();
    void secondDateCorrectionIsKeptWhileItAddsUp();
    void warningsOnLeavingAField_data();
    void warningsOnLeavingAField();
    void warningsAtTheRefresh();
    void warningInARealBoxIsShownOnce();
    void refusedCandidateLabel_data();
    void refusedCandidateLabel();
    void refusedCandidateAtTheFirstVisit();
    void dateButtons();
    void buttonsForTheWindow_data();
    void buttonsForTheWindow();
    void leaverAddButton();
    void leaverCorrection();
    void leaverRemoval();
    void refreshEndsALeaverCorrection();
    void teacherRemarksThroughTheDialog();
    void teacherRemarksRemoved();
    void behaviourJustificationThroughTheDialog_data();
    void behaviourJustificationThroughTheDialog();
    void deleteKey();
    void listButtonsFollowTheSelectedRow();
    void activeFieldHighlight();
    void focusColourMarksTheCurrentCell_data();
    void focusColourMarksTheCurrentCell();
    void listsFillTheWidth_data();
    void listsFillTheWidth();
    void listFollowsTheWidthInOnePaint();
    void narrowWindowScrollsTheListsNotTheForm();
    void cutTextInAToolTip_data();
    void cutTextInAToolTip();
    void failedSaveIsWarnedOnce();
    void refreshKeepsAFormNotYetWritten();
    void unreadableFileIsKept();
    void roundTripOfRandomEdits();
    void maskEdit_data();
    void maskEdit();
    void maskEditTakesDigitsOnly();
    void maskEditTyping_data();
    void maskEditTyping();
    void maskEditClickedAgainPlacesTheCursor();
    void datesCheckedOnLeaving_data();
    void datesCheckedOnLeaving();
    void dateQuestionInARealBox();
};

void TestConferenceTab::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // A day inside the school year 2010/2011. The defaults follow from it: the first date becomes
    // 1 September 2010 and the second the day itself, 15-02-2011.
    Clock::setFixedToday(QDate(2011, 2, 15));
    m_fake = std::make_unique<FakePlatform>();
    // The options are one object for the whole program. They go back to their defaults here and in
    // cleanup(), so a test may change them freely without the next one noticing.
    Options() = ProgramOptions();
    Options().SLO_Klasa = {"3a", "3b"};
    Options().SLO_Nauczyciel = {"Anna Kowalska", "Jan Nowak"};
    Options().SLO_PowodPrzerwaniaNauki = {"przeprowadzka", "zmiana szkoły"};
    // Made after the dictionaries are filled, since the tab gets the options at its construction
    // and its combo boxes are expected to offer these classes and reasons.
    m_tab = std::make_unique<ConferenceTab>(Options());
    m_sheetDocument = std::make_unique<SheetDocument>(Options());
    m_sheetSaves = std::make_unique<SheetSaves>();
    m_sheetDocument->setUser(m_sheetSaves.get());
    m_tab->setSheetDocument(m_sheetDocument.get());
    // The size at which conferencetab_layout.txt was recorded; another one would move the widgets
    // and fail the layout tests.
    m_tab->resize(1300, 800);
    m_tab->show();
    m_tab->activateWindow();
    // Focus tests need an active window. Without this wait the first focus() of a test could run
    // before the window system has activated the tab.
    QVERIFY(QTest::qWaitForWindowActive(m_tab.get()));
}

void TestConferenceTab::cleanup() {
    // The tab goes first because it holds a pointer to the sheet document, and the document before
    // its user for the same reason. The fake platform stays until those three are gone, so a box
    // shown while they are destroyed would be noted rather than stop the run.
    m_tab.reset();
    m_sheetDocument.reset();
    m_sheetSaves.reset();
    m_fake.reset();
    Clock::setFixedToday(QDate());
    // The form file is left read-only after a save, as firstVisitOfANewSheet checks, and on some
    // platforms a read-only file cannot be deleted. Made writable first, the folder can be removed
    // with all it holds.
    makeEntriesWritable(m_dir->path());
    m_dir.reset();
    Options() = ProgramOptions();
}

// ---- The form's build ----------------------------------------------------------------

// Every section of the form: its widgets, layouts and tab order as recorded at 1300 x 800.
void TestConferenceTab::formLayoutUnchanged() {
    // Layout requests are posted events. Delivered here, they give the widgets their final
    // geometry before the tree is written down.
    QApplication::sendPostedEvents();
    const QStringList lines = widgettree::dump(tab()->ScrollBox1);
    widgettree::recordIfAsked("conferencetab_layout.txt", lines);
    COMPARE_LINES(lines, widgettree::fixtureLines("conferencetab_layout.txt"));
}

// A form whose controls wait for the tab's first showing is, once shown, the
// form made with the tab: the same tree, names and tab order, and the same
// fields after a reset of the typed fields made before its controls were.
void TestConferenceTab::formMadeOnFirstShowing_data() {
    QTest::addColumn<bool>("resetFirst");
    QTest::newRow("shown as made") << false;
    QTest::newRow("typed fields reset before the showing") << true;
}

void TestConferenceTab::formMadeOnFirstShowing() {
    QFETCH(bool, resetFirst);
    // Built without a parent and without controls: until the first showing ScrollBox1 is null and
    // the tab has no child widgets. Code that may run before then has to ask formBuilt() first.
    ConferenceTab later(Options(), nullptr, ConferenceTab::FormBuild::OnFirstUse);
    QVERIFY(!later.formBuilt());
    QVERIFY(!later.ScrollBox1);
    QVERIFY(later.findChildren<QWidget*>().isEmpty());
    if (resetFirst) {
        // The reset comes while there are no controls and must not build them, so its result has
        // to wait in the form and appear when they are made. The tab from init() gets the same
        // reset, to remain a fair model for the comparison.
        later.ResetTypedFields();
        tab()->ResetTypedFields();
        QVERIFY(!later.formBuilt());
    }
    later.resize(1300, 800);
    later.show();
    QVERIFY(QTest::qWaitForWindowExposed(&later));
    QVERIFY(later.formBuilt());
    QApplication::sendPostedEvents();
    const QStringList lines = widgettree::dump(later.ScrollBox1);
    COMPARE_LINES(lines, widgettree::dump(tab()->ScrollBox1));
    // The recorded layout is that of a form that was not reset, so the file is compared in that
    // case alone. After a reset the comparison is with the other tab, one line up.
    if (!resetFirst) COMPARE_LINES(lines, widgettree::fixtureLines("conferencetab_layout.txt"));
    QCOMPARE(later.MaskEditDataStanKlasy1->maskedText(), tab()->MaskEditDataStanKlasy1->maskedText());
    // isVisibleTo() leaves the state of the window itself out of the answer, so the two tabs can
    // be compared whatever happens to their windows.
    QCOMPARE(later.Label51->isVisibleTo(&later), tab()->Label51->isVisibleTo(tab()));
    QCOMPARE(later.Label51->toolTip(), tab()->Label51->toolTip());
    QCOMPARE(later.Label37->isVisibleTo(&later), tab()->Label37->isVisibleTo(tab()));
    for (const char* name : {"CompletingComboBoxKlasa", "CompletingComboBoxWychowawca", "CComboBoxPrzerwalNaukeUczenPowod"}) {
        auto* made = later.findChild<QComboBox*>(QLatin1String(name));
        auto* with = control<QComboBox>(QLatin1String(name));
        QVERIFY(made);
        QStringList a, b;
        for (int i = 0; i < made->count(); ++i) a << made->itemText(i);
        for (int i = 0; i < with->count(); ++i) b << with->itemText(i);
        QCOMPARE(a, b);
        QCOMPARE(made->currentText(), with->currentText());
    }
    // The controls agreeing is not enough: the form behind them is what a save writes, so its
    // value is compared as well.
    QCOMPARE(later.form().MaskEditDataStanKlasy1, tab()->form().MaskEditDataStanKlasy1);
    if (resetFirst) QCOMPARE(later.Label51->toolTip(), QString("Domyślną datą jest 1 września 2010r."));
}

// ---- The computed part -------------------------------------------------------------

void TestConferenceTab::computedPartIsShown_data() {
    QTest::addColumn<GradeSheet>("sheet");
    // najLG goes into the option START_UczniowNajLG before the refresh. It differs between the
    // rows so that a summary made with a fixed value would show.
    QTest::addColumn<QString>("najLG");
    QTest::newRow("a class with every mark") << LoadFixtureSheet("sheet_class_marks.txt") << "3";
    QTest::newRow("the form fixtures' class") << formFixtureSheet() << "2";
    // A sheet with a subject but no pupils. The test still requires a text in each computed field,
    // so empty input has to give a value and not a blank.
    QTest::newRow("no students") << BuildSheet({"Fizyka"}, {}) << "3";
    // The numbers are padded to three digits, from Uczeń000 to Uczeń122, so that alphabetical and
    // numerical order agree. Pupils 0, 7, 14 and so on up to 119 get a 1, which makes 18 failing
    // grades and 105 fours. A class of 123 also brings counts that do not fit two digits.
    QList<StudentRow> many;
    for (int i = 0; i < 123; ++i)
        many << StudentRow{QStringLiteral("Uczeń%1 Jan").arg(i, 3, 10, QLatin1Char('0')), "Poprawne", {i % 7 ? "4" : "1"}};
    QTest::newRow("a class of 123") << BuildSheet({"Fizyka"}, many) << "5";
}

// A summary made ahead is shown only for the cells and options it was made
// from; otherwise the refresh computes the summary of what it is given.
void TestConferenceTab::preparedSummaryOnlyForTheSameCellsAndOptions_data() {
    QTest::addColumn<QString>("change"); // between the preparing and the refresh
    QTest::newRow("nothing") << "nothing";
    QTest::newRow("a grade") << "grade";
    QTest::newRow("a pupil added") << "pupil";
    QTest::newRow("the options") << "options";
}

void TestConferenceTab::preparedSummaryOnlyForTheSameCellsAndOptions() {
    QFETCH(QString, change);
    Options().START_UczniowNajLG = QStringLiteral("3");
    GradeSheet sheet = LoadFixtureSheet("sheet_class_marks.txt");
    // The summary is made here and the change comes after it, so in the last three cases the
    // refresh finds a prepared summary that no longer fits.
    tab()->PrepareSummary(sheet);
    if (change == QLatin1String("grade")) {
        // Guards the case itself: were the cell a 1 already, the edit would change nothing and the
        // prepared summary would rightly be used.
        QVERIFY(sheet.cell(3, 1) != QStringLiteral("1"));
        sheet.setCell(3, 1, QStringLiteral("1"));
    } else if (change == QLatin1String("pupil")) {
        sheet = BuildSheet({"Fizyka"}, {{"Nowak Anna", "Wzorowe", {"1"}}, {"Zając Piotr", "Poprawne", {"2"}}});
    } else if (change == QLatin1String("options")) {
        // The sheet stays the same and the option alone goes from 3 to 1, so comparing cells would
        // not be enough to notice that the summary is out of date.
        Options().START_UczniowNajLG = QStringLiteral("1");
    }
    refresh(sheet);
    const ClassificationSummary expected = ComputeClassificationSummary(sheet, Options());
    // The name is added to both sides so that a failing comparison says which field it was; it
    // does not affect the result. The table cells further down are handled the same way.
    for (const QString& name : ClassificationSummary::FieldNames())
        QCOMPARE(tab()->summary().field(name) + " " + name, expected.field(name) + " " + name);
    for (const QString& name : ClassificationSummary::ListTableNames()) {
        const CellTable* shown = tab()->summary().table(name);
        const CellTable* wanted = expected.table(name);
        // Compared before the cells, since the loop runs over the rows of the expected table and
        // would otherwise read past the end of a shorter one.
        QCOMPARE(shown->RowCount(), wanted->RowCount());
        for (int r = 0; r < wanted->RowCount(); ++r)
            for (int c = 0; c < wanted->ColCount(); ++c)
                QCOMPARE(shown->cell(c, r) + " " + name, wanted->cell(c, r) + " " + name);
    }
}

// Every computed field and every list table shows what the summary of the
// sheet holds, computed here on its own.
void TestConferenceTab::computedPartIsShown() {
    QFETCH(GradeSheet, sheet);
    QFETCH(QString, najLG);
    // Set after the tab was made, so the refresh has to use the options as they are now and not a
    // copy from the construction.
    Options().START_UczniowNajLG = najLG;
    refresh(sheet);
    const ClassificationSummary expected = ComputeClassificationSummary(sheet, Options());

    for (const QString& name : ClassificationSummary::FieldNames()) {
        // Without this an empty expected value would agree with a field the refresh forgot to
        // fill.
        QVERIFY2(!expected.field(name).isEmpty(), qPrintable(name));
        QCOMPARE(shownText(control(name)) + " " + name, expected.field(name) + " " + name);
    }
    // The five lists of the form show the summary's keys with the form's texts.
    const QStringList formLists = {"StringGridKtoPrzerwalNaukePowod", "StringGridUzasadnienieOcenyNiedostatecznej",
                                   "sbUczenZachowanieWzorowe", "sbUczenZachowanieNieodpowiednie",
                                   "sbUczenZachowanieNaganne"};
    // The form's five lists hold texts typed by the user next to the keys from the sheet, so for
    // them the key column and the number of rows are compared. The remaining lists are purely
    // computed and must agree cell by cell.
    for (const QString& name : ClassificationSummary::ListTableNames()) {
        auto* grid = control<CellGrid>(name);
        const CellTable& shown = *grid->table();
        // Ties the view to its table first; the comparisons further down can then use the table
        // alone.
        QCOMPARE(shownRows(grid), tableRows(shown));
        // The last column takes the rest of the width (listsFillTheWidth).
        const QList<int> widths = ColumnWidths(*expected.table(name));
        // The columns before the last must have exactly the width computed from their contents.
        // The last one is cut off by mid() here and checked on the next line for being at least
        // that wide.
        QCOMPARE(shownWidths(grid).mid(0, widths.size() - 1), widths.mid(0, widths.size() - 1));
        QVERIFY(shownWidths(grid).last() >= widths.last());
        if (formLists.contains(name)) {
            QCOMPARE(KeyColumn(shown), KeyColumn(*expected.table(name)));
            QCOMPARE(shown.RowCount(), expected.table(name)->RowCount());
        } else {
            QCOMPARE(tableRows(shown), tableRows(*expected.table(name)));
        }
    }
    QCOMPARE(tableRows(tab()->summary().ClassStatisticsTable), tableRows(expected.ClassStatisticsTable));
}

void TestConferenceTab::computedFieldsAreSilverAndOutOfTheTabOrder() {
    refresh(LoadFixtureSheet("sheet_class_marks.txt"));
    // The second date's girls and boys are guessed, but the tutor may correct them.
    const QStringList typed = {"MaskEditDataStanKlasyDziewczat2", "MaskEditDataStanKlasyChlopcow2"};
    // Goes over the names of the summary and not over a list written here, so a computed field
    // added later is tested as well. The two counts in typed are the exceptions and are tested for
    // the opposite.
    for (const QString& name : ClassificationSummary::FieldNames()) {
        auto* e = control<QLineEdit>(name);
        if (typed.contains(name)) {
            QVERIFY2(!e->isReadOnly(), qPrintable(name));
            QVERIFY2(isTabStop(e), qPrintable(name));
            continue;
        }
        QVERIFY2(e->isReadOnly(), qPrintable(name));
        QVERIFY2(!isTabStop(e), qPrintable(name));
        QCOMPARE(e->palette().color(QPalette::Base), kSilver);
    }
    QVERIFY(!tab()->GroupBox2->isEnabled());
    // isEnabledTo() is false when the field or a parent between it and the tab is disabled, so it
    // also answers for a field that is greyed through its group.
    QVERIFY(!tab()->EditOS_Zwolnionych->isEnabledTo(tab()));
    // Typing into a computed field changes nothing.
    focus(tab()->meZachowanieWzor);
    typeText(tab()->meZachowanieWzor, "9");
    // A read-only field can still be given the focus by a click, though Tab passes it by. The 9
    // typed into it must leave the computed count as it was.
    QCOMPARE(tab()->meZachowanieWzor->maskedText(), QString("2"));
    // The typed fields are tab stops.
    for (QWidget* w : {static_cast<QWidget*>(tab()->CompletingComboBoxKlasa), static_cast<QWidget*>(tab()->meSredniaFrekwencja),
                       static_cast<QWidget*>(tab()->MaskEditDataStanKlasyIndyNaucz2)})
        QVERIFY2(isTabStop(w), qPrintable(w->objectName()));
}

// ---- The refresh ------------------------------------------------------------------

void TestConferenceTab::firstVisitOfANewSheet() {
    // The missing file is what makes the next refresh a first visit, so the test makes sure of it.
    QVERIFY(!QFileInfo::exists(path()));
    // Whatever the fields held before is replaced by the defaults.
    tab()->CompletingComboBoxKlasa->setEditText("7c");
    tab()->CompletingComboBoxWychowawca->setEditText("Ktoś");
    tab()->EditPrzerwalNaukeUczen->setText("Nowy");
    refresh(formFixtureSheet());

    QCOMPARE(tab()->CompletingComboBoxKlasa->currentText(), QString());
    QCOMPARE(tab()->CompletingComboBoxWychowawca->currentText(), QString());
    QCOMPARE(tab()->EditPrzerwalNaukeUczen->text(), QString());
    // With the clock at 15-02-2011 the current school year began on 1 September 2010; in September
    // itself it would be the same calendar year, as dateButtons shows. The second date is today.
    QCOMPARE(tab()->MaskEditDataStanKlasy1->maskedText(), QString("01-09-2010"));
    QCOMPARE(tab()->MaskEditDataStanKlasy2->maskedText(), QString("15-02-2011"));
    QVERIFY(tab()->Label51->isVisible());
    QCOMPARE(tab()->Label51->text(), QString("(?)"));
    QCOMPARE(tab()->Label51->toolTip(), QString("Domyślną datą jest 1 września 2010r."));
    QVERIFY(!tab()->Label37->isVisible());
    // An empty attendance is not an empty text: the comma belongs to the mask and stays when the
    // blanks are trimmed.
    QCOMPARE(tab()->meSredniaFrekwencja->maskedText(), QString(","));
    QVERIFY(m_fake->messages.isEmpty());
    // The lists come from the dictionaries.
    QStringList items;
    for (int i = 0; i < tab()->CompletingComboBoxKlasa->count(); ++i) items << tab()->CompletingComboBoxKlasa->itemText(i);
    QCOMPARE(items, Options().SLO_Klasa);
    QCOMPARE(tab()->CComboBoxPrzerwalNaukeUczenPowod->count(), 2);

    // The file is written at once: the empty form with the two dates.
    QByteArray expected = fixture("conference_empty.mrw");
    // The stored file of an empty form has blank dates, of which the mask leaves "-  -". Replacing
    // those two lines gives the file wanted here, and the comparison of whole files then also
    // fixes the order of the keys, the encoding and the CR LF line ends.
    expected.replace("Stan klasy na 01-01-RRRR=-  -\r\n", "Stan klasy na 01-01-RRRR=01-09-2010\r\n");
    expected.replace("Stan klasy na X=-  -\r\n", "Stan klasy na X=15-02-2011\r\n");
    QCOMPARE(readFile(path()), expected);
    // The file is left read-only after a save, so other code that wants to write or delete it must
    // make it writable first, as cleanup() does.
    QVERIFY(IsReadOnly(path()));
    // The focus was outside the tab: it goes to the class.
    QVERIFY(tab()->CompletingComboBoxKlasa->hasFocus());
}

void TestConferenceTab::storedFormIsShownAndWrittenBack() {
    writeFile(path(), fixture("conference_full.mrw"));
    refresh(formFixtureSheet());
    QCOMPARE(tab()->CompletingComboBoxKlasa->currentText(), QString("3b"));
    QCOMPARE(tab()->CompletingComboBoxWychowawca->currentText(), QString("Józef Żółć"));
    QCOMPARE(tab()->MaskEditDataStanKlasy1->maskedText(), QString("01-09-2010"));
    QCOMPARE(tab()->MaskEditDataStanKlasyDziewczat1->maskedText(), QString("12"));
    QCOMPARE(tab()->MaskEditDataStanKlasyChlopcow1->maskedText(), QString("10"));
    QCOMPARE(tab()->MaskEditDataStanKlasyIndyNaucz1->maskedText(), QString("1"));
    QCOMPARE(tab()->MaskEditDataStanKlasy2->maskedText(), QString("15-06-2011"));
    QCOMPARE(tab()->MaskEditDataStanKlasyIndyNaucz2->maskedText(), QString("2"));
    // The attendance mask has six positions, three of them before the comma. A two-digit value
    // therefore shows with a blank in front, while maskedText() gives it trimmed.
    QCOMPARE(tab()->meSredniaFrekwencja->displayText(), QString(" 95,50"));
    // The numbers in column 0 carry a leading blank. The closing "||" is the empty row of a list
    // with three columns; the list of failing grades has four and ends with "|||". The "=" inside
    // the second reason shows that a line is split at the first "=" only.
    QCOMPARE(shownRows(tab()->StringGridKtoPrzerwalNaukePowod).mid(1),
             QStringList({" 1|Bąk Ewa|przeprowadzka", " 2|Zięba Piotr|zmiana szkoły; wyjazd=za granicę", "||"}));
    // The rows come from the failing subjects of the sheet and the texts from the file. Język
    // polski has no stored text and so shows its key with empty cells.
    QCOMPARE(shownRows(tab()->StringGridUzasadnienieOcenyNiedostatecznej).mid(1),
             QStringList({" 1|Matematyka|Anna Kowalska|brak zadań, nieobecności", " 2|Język polski||", "|||"}));
    QCOMPARE(shownRows(tab()->sbUczenZachowanieNieodpowiednie).mid(1),
             QStringList({" 1|Kowalski Jan|spóźnienia, wagary", "||"}));
    // The refresh saves what it has read. For a complete form that must give the same bytes,
    // otherwise merely opening a sheet would change its file.
    QCOMPARE(readFile(path()), fixture("conference_full.mrw"));

    // Leaving a field without a change writes the same bytes.
    focus(tab()->MaskEditDataStanKlasyDziewczat1);
    leave();
    QCOMPARE(readFile(path()), fixture("conference_full.mrw"));
    QVERIFY(m_fake->messages.isEmpty());
}

// ---- Typed fields --------------------------------------------------------------

void TestConferenceTab::typedFieldLandsOnLeaving_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown"); // the field's text after leaving it
    QTest::addColumn<QString>("line");  // the file's line
    QTest::newRow("class") << "CompletingComboBoxKlasa" << "4d" << "4d" << "Klasa=4d";
    QTest::newRow("tutor") << "CompletingComboBoxWychowawca" << "Ewa Żółć" << "Ewa Żółć" << "Wychowawca=Ewa Żółć";
    // The date is typed as eight digits, and the mask steps over its hyphens by itself: 05092010
    // becomes 05-09-2010.
    QTest::newRow("first date") << "MaskEditDataStanKlasy1" << "05092010" << "05-09-2010"
                                << "Stan klasy na 01-01-RRRR=05-09-2010";
    QTest::newRow("girls") << "MaskEditDataStanKlasyDziewczat1" << "12" << "12" << "Dziewcząt na 01-01-RRRR=12";
    // One digit in a field for two: the unused place is a blank on the screen and is missing from
    // the text kept and from the file.
    QTest::newRow("boys, one digit") << "MaskEditDataStanKlasyChlopcow1" << "7" << "7" << "Chłopców na 01-01-RRRR=7";
    QTest::newRow("individual 1") << "MaskEditDataStanKlasyIndyNaucz1" << "0" << "0" << "Stan klasy na 01-01-RRRRin=0";
    QTest::newRow("second date") << "MaskEditDataStanKlasy2" << "20062011" << "20-06-2011" << "Stan klasy na X=20-06-2011";
    QTest::newRow("individual 2") << "MaskEditDataStanKlasyIndyNaucz2" << "1" << "1" << "Stan klasy na Xin=1";
    // Leaving the field fills the fraction up to two digits, 95,5 to 95,50 and in the next row 7
    // to 7,00. The field and the file both get the completed value.
    QTest::newRow("attendance, normalised") << "meSredniaFrekwencja" << "95,5" << "95,50"
                                            << "ŚredniaFrekwencjaKlasy=95,50";
    QTest::newRow("attendance, whole part only") << "meSredniaFrekwencja" << "7" << "7,00"
                                                 << "ŚredniaFrekwencjaKlasy=7,00";
}

void TestConferenceTab::typedFieldLandsOnLeaving() {
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, line);
    refresh(formFixtureSheet());
    QWidget* w = control(field);
    focus(w);
    // A field that takes the focus may have its text selected. home(false) drops the selection and
    // puts the cursor at the first position, so the typing overwrites from the left.
    if (auto* m = qobject_cast<TMaskEdit*>(w)) m->home(false);
    typeText(typingTarget(w), typed);
    QVERIFY(!savedLines().contains(cp1250(line))); // not before the field is left
    leave();
    QCOMPARE(shownText(w), shown);
    QVERIFY2(savedLines().contains(cp1250(line)), qPrintable(line));
    QVERIFY(m_fake->messages.isEmpty());
    // The form holds it: a save of the form alone writes the same line.
    QVERIFY(ConferenceFileBytes(tab()->form()).contains(cp1250(line) + "\r\n"));
    QVERIFY(tab()->SaveConferenceForm().ok);
}

// The sheet has two girls and one boy by their names. A count typed on the
// second date takes the other along to the three pupils.
void TestConferenceTab::secondDateCountsTyped_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed"); // "<del>": the count deleted
    QTest::addColumn<QStringList>("shown");  // girls and boys after leaving
    QTest::addColumn<QStringList>("lines");  // the correction's lines at the end of the file
    QTest::addColumn<bool>("noted");
    const QString girls = "MaskEditDataStanKlasyDziewczat2", boys = "MaskEditDataStanKlasyChlopcow2";
    // The total is 3 pupils, so 1 girl makes 2 boys, and in the next row 3 boys make 0 girls. Both
    // counts are written, not just the one that was typed.
    QTest::newRow("girls corrected") << girls << "1" << QStringList{"1", "2"}
                                     << QStringList{"Dziewcząt na X=1", "Chłopców na X=2"} << false;
    QTest::newRow("boys corrected") << boys << "3" << QStringList{"0", "3"}
                                    << QStringList{"Dziewcząt na X=0", "Chłopców na X=3"} << false;
    // Typing the number that the names give is no correction, so no lines are added to the file
    // and later refreshes go on guessing.
    QTest::newRow("the guess typed") << girls << "2" << QStringList{"2", "1"} << QStringList{} << false;
    // 9 girls are more than the 3 pupils, and no number of boys can make up for it. Both counts
    // return to the guess of 2 and 1 and a note tells the user.
    QTest::newRow("more than the pupils") << girls << "9" << QStringList{"2", "1"} << QStringList{} << true;
    // An emptied count takes the correction back without a note: on leaving, the guessed number is
    // there again.
    QTest::newRow("a count deleted") << boys << "<del>" << QStringList{"2", "1"} << QStringList{} << false;
}

void TestConferenceTab::secondDateCountsTyped() {
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, lines);
    QFETCH(bool, noted);
    refresh(formFixtureSheet());
    ConferenceTab* t = tab();
    // The file as the refresh wrote it, with no correction in it. The file expected later is these
    // bytes with the correction's lines added at the end.
    const QByteArray uncorrected = readFile(path());
    auto* w = control<TMaskEdit>(field);
    focus(w);
    QVERIFY(t->highlight->isHighlighted(w));
    w->home(false);
    // After home() the cursor stands before the single digit, so one Delete empties the count.
    if (typed == "<del>")
        QTest::keyClick(w, Qt::Key_Delete);
    else
        typeText(w, typed);
    if (!noted) { // the other count follows as it is typed
        // While the boys' count is empty there is nothing to subtract from 3, so the girls keep
        // their 2 until the field is left. In the other cases the second count already has its
        // final value while the first is being typed.
        const QStringList whileTyped = typed == "<del>" ? QStringList{"2", ""} : shown;
        QCOMPARE((QStringList{t->MaskEditDataStanKlasyDziewczat2->maskedText(),
                              t->MaskEditDataStanKlasyChlopcow2->maskedText()}),
                 whileTyped);
    }
    QCOMPARE(readFile(path()), uncorrected); // not before the field is left
    leave();
    QCOMPARE((QStringList{t->MaskEditDataStanKlasyDziewczat2->maskedText(), t->MaskEditDataStanKlasyChlopcow2->maskedText()}),
             shown);
    QByteArray expected = uncorrected;
    // With an empty list the file stays as it was before, which is what the guess typed again, the
    // refused count and the deleted one need.
    for (const QString& l : lines) expected += cp1250(l) + "\r\n";
    QCOMPARE(readFile(path()), expected);
    if (noted) {
        QCOMPARE(messageTexts(*m_fake),
                 QStringList{"Poprawione liczby dziewcząt (9) i chłopców (1) w stanie klasy na drugą datę nie dają razem "
                             "liczby uczniów w zestawieniu ocen (3). Przywrócono liczby ustalone z imion: dziewcząt 2, "
                             "chłopców 1."});
        // After a refused count the focus goes back to a field where it can be put right, here the
        // girls of the second date.
        QCOMPARE(QApplication::focusWidget(), t->MaskEditDataStanKlasyDziewczat2);
    } else {
        QVERIFY(m_fake->messages.isEmpty());
    }
    // The text report gives what the fields show.
    const QStringList report = DecodeWin1250(TextReportBytes(t->form(), t->summary())).split("\r\n");
    const int second = int(report.indexOf("2) Stan klasy na 15-02-2011:"));
    // indexOf() gives -1 for a missing heading, and the next line would then compare the top of
    // the report. The two lines after the heading are the girls and the boys.
    QVERIFY(second > 0);
    QCOMPARE(report.mid(second + 1, 2), (QStringList{"   Dziewcząt: " + shown[0], "   Chłopców: " + shown[1]}));
}

// A correction read back stands while girls and boys add up to the pupils on
// the sheet; a pupil added since brings the guess back, with a note.
void TestConferenceTab::secondDateCorrectionIsKeptWhileItAddsUp() {
    refresh(formFixtureSheet());
    ConferenceTab* t = tab();
    focus(t->MaskEditDataStanKlasyChlopcow2);
    t->MaskEditDataStanKlasyChlopcow2->home(false);
    typeText(t->MaskEditDataStanKlasyChlopcow2, "2");
    leave();
    QVERIFY(saved("Chłopców na X=2"));

    // The same three pupils again: 1 girl and 2 boys still add up, so the correction is read from
    // the file, shown and written back without a note.
    refresh(formFixtureSheet());
    QCOMPARE(t->MaskEditDataStanKlasyDziewczat2->maskedText(), QString("1"));
    QCOMPARE(t->MaskEditDataStanKlasyChlopcow2->maskedText(), QString("2"));
    QVERIFY(saved("Dziewcząt na X=1"));
    QVERIFY(saved("Chłopców na X=2"));
    QVERIFY(m_fake->messages.isEmpty());

    const GradeSheet grown = BuildSheet({"Matematyka", "Język polski"}, {{"Nowak Anna", "Wzorowe", {"5", "6"}},
                                                        {"Kowalski Jan", "Nieodpowiednie", {"1", "3"}},
                                                        {"Żak Łucja", "Wzorowe", {"4", "1"}},
                                                        {"Nowy Kuba", "", {"4", "4"}}});
    // Now there are four pupils and 1 + 2 = 3 no longer fits. The guess takes over with 3 girls
    // and 1 boy, which means that the pupil added is counted among the girls by the name.
    refresh(grown);
    QCOMPARE(messageTexts(*m_fake),
             QStringList{"Poprawione liczby dziewcząt (1) i chłopców (2) w stanie klasy na drugą datę nie dają razem "
                         "liczby uczniów w zestawieniu ocen (4). Przywrócono liczby ustalone z imion: dziewcząt 3, "
                         "chłopców 1."});
    QCOMPARE(t->MaskEditDataStanKlasyDziewczat2->maskedText(), QString("3"));
    QCOMPARE(t->MaskEditDataStanKlasyChlopcow2->maskedText(), QString("1"));
    // A correction that was dropped also disappears from the file. Were its lines left there, the
    // next refresh would find the same misfit and show the note again.
    QVERIFY(savedLinesWith(cp1250("Dziewcząt na X=").constData()).isEmpty());
    QVERIFY(savedLinesWith(cp1250("Chłopców na X=").constData()).isEmpty());
    QVERIFY(t->MaskEditDataStanKlasyDziewczat2->hasFocus());
}

// ---- Warnings --------------------------------------------------------------------

void TestConferenceTab::warningsOnLeavingAField_data() {
    QTest::addColumn<QStringList>("values"); // girls 1, boys 1, individual 1, individual 2, attendance
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<QString>("focused");
    const QString many = QStringLiteral("Za dużo jest uczniów na lekcjach indywidualnych, w stosunku do ilość osób w klasie!");
    const QString percent = QStringLiteral("Błędny procent!");
    // The sheet has two girls and one boy on the second date.
    QTest::newRow("23 of 12 and 10") << QStringList({"12", "10", "23", "", ""}) << QStringList({many})
                                     << "MaskEditDataStanKlasyIndyNaucz1";
    // Together with the row above this fixes the limit: 12 + 10 = 22 pupils allow 22 with
    // individual lessons, and 23 is the first number warned about. An empty count is taken as
    // none, so the following row warns for a single pupil.
    QTest::newRow("22 of 12 and 10") << QStringList({"12", "10", "22", "", ""}) << QStringList() << "";
    QTest::newRow("individual without a class") << QStringList({"", "", "1", "", ""}) << QStringList({many})
                                                << "MaskEditDataStanKlasyIndyNaucz1";
    // The second count is compared with the pupils counted from the sheet, 3 here, and not with
    // the numbers of the first date, which are empty.
    QTest::newRow("4 of the sheet's 3") << QStringList({"", "", "", "4", ""}) << QStringList({many})
                                        << "MaskEditDataStanKlasyIndyNaucz2";
    QTest::newRow("3 of the sheet's 3") << QStringList({"", "", "", "3", ""}) << QStringList() << "";
    QTest::newRow("100,00") << QStringList({"", "", "", "", "100,00"}) << QStringList() << "";
    QTest::newRow("100,01") << QStringList({"", "", "", "", "100,01"}) << QStringList({percent}) << "meSredniaFrekwencja";
    QTest::newRow("150") << QStringList({"", "", "", "", "150"}) << QStringList({percent}) << "meSredniaFrekwencja";
    // Half a percent written as 000,50 is warned about, while the next row lets 0,50 pass, and
    // 001,00 passes as well. How the value is written therefore matters, and a change that
    // compares just the number would fail one of these rows.
    QTest::newRow("000,50") << QStringList({"", "", "", "", "000,50"}) << QStringList({percent}) << "meSredniaFrekwencja";
    QTest::newRow("0,50 is not tested") << QStringList({"", "", "", "", "0,50"}) << QStringList() << "";
    QTest::newRow("001,00") << QStringList({"", "", "", "", "001,00"}) << QStringList() << "";
    // One exit gives three boxes: 3 is more than 1 + 1, 9 more than the 3 pupils of the sheet, and
    // 200 more than 100. Each of them sends the focus to its field, so it ends on the last one.
    QTest::newRow("all three, in order") << QStringList({"1", "1", "3", "9", "200"})
                                         << QStringList({many, many, percent}) << "meSredniaFrekwencja";
}

void TestConferenceTab::warningsOnLeavingAField() {
    QFETCH(QStringList, values);
    QFETCH(QStringList, warnings);
    QFETCH(QString, focused);
    refresh(formFixtureSheet());
    const QList<TMaskEdit*> fields = {tab()->MaskEditDataStanKlasyDziewczat1, tab()->MaskEditDataStanKlasyChlopcow1,
                                      tab()->MaskEditDataStanKlasyIndyNaucz1, tab()->MaskEditDataStanKlasyIndyNaucz2,
                                      tab()->meSredniaFrekwencja};
    // Puts the values in without giving the fields the focus, so no check runs yet. The checks
    // then come with the exit of the class field, which shows that leaving one field checks the
    // whole form.
    for (int i = 0; i < fields.size(); ++i) fields[i]->setMaskedText(values[i]);
    focus(tab()->CompletingComboBoxKlasa);
    leave();
    QCOMPARE(messageTexts(*m_fake), warnings);
    for (const ShownMessage& m : m_fake->messages) {
        QCOMPARE(m.caption, QString("Ostrzeżenie"));
        QCOMPARE(m.icon, QMessageBox::Warning);
    }
    // With a warning the focus is on the field it is about; without one it stays on the button
    // leave() gave it to.
    if (!focused.isEmpty()) QCOMPARE(QApplication::focusWidget()->objectName(), focused);
    else QCOMPARE(QApplication::focusWidget(), tab()->ButtonSredniaKlasySzczegolowa);
    // The values stay and are saved.
    QCOMPARE(tab()->MaskEditDataStanKlasyIndyNaucz1->maskedText(), values[2]);
    // These warnings do not take the value back, unlike the refused counts of the second date: the
    // number is kept in the form and written as it was typed.
    QCOMPARE(tab()->form().MaskEditDataStanKlasyIndyNaucz2, values[3]);
    QVERIFY(savedLines().contains("Stan klasy na Xin=" + values[3].toLatin1()));
}

void TestConferenceTab::warningsAtTheRefresh() {
    writeFile(path(), cp1250("Dziewcząt na 01-01-RRRR=12\r\nChłopców na 01-01-RRRR=10\r\n"
                             "Stan klasy na 01-01-RRRRin=23\r\nŚredniaFrekwencjaKlasy=95,5\r\n"));
    // With the focus in a field of the tab the refresh has a place to leave it, so finding it
    // elsewhere afterwards shows that the warning moved it. The stored 23 is one more than 12 +
    // 10.
    focus(tab()->meSredniaFrekwencja);
    refresh(formFixtureSheet());
    QCOMPARE(messageTexts(*m_fake),
             QStringList({"Za dużo jest uczniów na lekcjach indywidualnych, w stosunku do ilość osób w klasie!"}));
    QVERIFY(tab()->MaskEditDataStanKlasyIndyNaucz1->hasFocus());
    // Normalised and written back with the refused count.
    QCOMPARE(tab()->meSredniaFrekwencja->maskedText(), QString("95,50"));
    QVERIFY(saved("ŚredniaFrekwencjaKlasy=95,50"));
    QVERIFY(saved("Stan klasy na 01-01-RRRRin=23"));
}

// The real box takes the focus from the tab; the field's exit runs once and
// the focus ends on the field named by the warning.
void TestConferenceTab::warningInARealBoxIsShownOnce() {
    refresh(formFixtureSheet());
    focus(tab()->MaskEditDataStanKlasyDziewczat1);
    tab()->MaskEditDataStanKlasyIndyNaucz1->setMaskedText("5");
    m_fake.reset(); // the real boxes
    QStringList shown;
    // The handler has to be ready before leave(), since a real box runs its own event loop and
    // leave() does not return until the box is closed. Clicking OK here is what lets the test go
    // on.
    DialogWatcher<QMessageBox> boxes([&](QMessageBox* box) {
        shown << box->windowTitle() + ": " + box->text();
        // Plain text shows a name or path with "<" or "&" as it stands, where Qt might otherwise
        // take the text for markup.
        QCOMPARE(box->textFormat(), Qt::PlainText);
        box->button(QMessageBox::Ok)->click();
    });
    leave();
    QTRY_COMPARE(shown.size(), 1);
    reactivate();
    QTRY_VERIFY(tab()->MaskEditDataStanKlasyIndyNaucz1->hasFocus());
    // What the box's focus changes set off has all been delivered: a second
    // box would have come by now.
    DialogDriver::drainEvents();
    QCOMPARE(boxes.handled(), 1);
    boxes.stop();
    // The watcher is stopped and the fake restored before the last checks, so from here on boxes
    // are noted again instead of waiting for somebody to close them.
    m_fake = std::make_unique<FakePlatform>();
    QCOMPARE(shown, QStringList({"Ostrzeżenie: Za dużo jest uczniów na lekcjach indywidualnych, w stosunku do ilość osób "
                                 "w klasie!"}));
    QVERIFY(saved("Stan klasy na 01-01-RRRRin=5"));
}

void TestConferenceTab::refusedCandidateLabel_data() {
    QTest::addColumn<QString>("tutor");
    QTest::addColumn<bool>("shown");
    // The rows fix the rule: both fragments must be in the text, in any case and in either order,
    // and a longer word around a fragment does not matter. One of the two alone leaves the label
    // hidden.
    QTest::newRow("both fragments") << "Zorbiak Ilko" << true;
    QTest::newRow("other case and order") << "ILKO zorbIAK" << true;
    QTest::newRow("inside longer words") << "Janzorbiakowski Ilkowa" << true;
    QTest::newRow("one fragment") << "Jan Zorbiak" << false;
    QTest::newRow("the other fragment") << "Ilko Nowak" << false;
    QTest::newRow("none") << "Anna Kowalska" << false;
}

void TestConferenceTab::refusedCandidateLabel() {
    QFETCH(QString, tutor);
    QFETCH(bool, shown);
    refresh(formFixtureSheet());
    // With the completion switched off and the list emptied the field holds exactly the letters
    // typed; a suggested name could otherwise add to them and change the result.
    Options().SLO_AutoUzup = false;
    LoadDictionary(tab()->CompletingComboBoxWychowawca, {}, true);
    focus(tab()->CompletingComboBoxWychowawca);
    typeText(tab()->CompletingComboBoxWychowawca->lineEdit(), tutor);
    // Checked before the field is left: the label follows the typing and does not wait for the
    // save.
    QCOMPARE(tab()->Label37->isVisible(), shown);
    if (shown) {
        QCOMPARE(tab()->Label37->text(), QString("Tej kandydatury nie bierze się pod uwagę!"));
        QCOMPARE(tab()->Label37->palette().color(QPalette::WindowText), QColor(Qt::red));
        QVERIFY(tab()->Label37->font().bold());
        // The label and the combo box may have different parents, so both positions are mapped
        // into the tab before their left edges are compared.
        QCOMPARE(tab()->Label37->mapTo(tab(), QPoint()).x(), tab()->CompletingComboBoxWychowawca->mapTo(tab(), QPoint()).x());
    }
    // Nothing else follows: the text is saved.
    leave();
    QVERIFY(savedLines().contains(cp1250("Wychowawca=" + tutor)));
    QVERIFY(m_fake->messages.isEmpty());
}

void TestConferenceTab::refusedCandidateAtTheFirstVisit() {
    writeFile(path(), cp1250("Wychowawca=Jan Zorbiak-Ilko\r\n"));
    refresh(formFixtureSheet());
    QCOMPARE(tab()->CompletingComboBoxWychowawca->currentText(), QString("Jan Zorbiak-Ilko"));
    // The refresh that brings the name in from the file leaves the label hidden. The second one
    // finds the name already in the field and shows the label. The rule is thus tied to what the
    // field held before the refresh.
    QVERIFY(!tab()->Label37->isVisible());
    refresh(formFixtureSheet());
    QVERIFY(tab()->Label37->isVisible());
    // Editing the tutor away from it hides the label again.
    focus(tab()->CompletingComboBoxWychowawca);
    // With the old name selected the first letter typed replaces it, so the label disappears
    // through editing and not through a refresh.
    tab()->CompletingComboBoxWychowawca->lineEdit()->selectAll();
    typeText(tab()->CompletingComboBoxWychowawca->lineEdit(), "Ewa");
    QVERIFY(!tab()->Label37->isVisible());
}

// ---- Buttons --------------------------------------------------------------------

void TestConferenceTab::dateButtons() {
    refresh(formFixtureSheet());
    QSignalSpy sheetSaves(m_sheetSaves.get(), &SheetSaves::saved);
    // Both dates are set to values the buttons do not give, so each click has something to change
    // and the date that belongs to the other button can be seen to stay.
    tab()->MaskEditDataStanKlasy1->setMaskedText("02-09-2010");
    tab()->MaskEditDataStanKlasy2->setMaskedText("01-01-2011");
    Clock::setFixedToday(QDate(2011, 9, 3)); // a new school year has begun
    // Emptied so that the text found after the click must come from the click and cannot be left
    // over from the refresh, which named the year 2010.
    tab()->Label51->setToolTip(QString());
    click(tab()->ButtonDataStanKlasy1);
    QCOMPARE(tab()->MaskEditDataStanKlasy1->maskedText(), QString("01-09-2011"));
    QCOMPARE(tab()->MaskEditDataStanKlasy2->maskedText(), QString("01-01-2011"));
    QCOMPARE(tab()->Label51->toolTip(), QString("Domyślną datą jest 1 września 2011r."));
    QVERIFY(saved("Stan klasy na 01-01-RRRR=01-09-2011"));
    // A date button saves the sheet along with the form, once for each click; the second button
    // brings the count to 2.
    QCOMPARE(sheetSaves.count(), 1);
    // The button's date is taken as it is: now after the second, it is not asked about.
    focus(tab()->CompletingComboBoxKlasa);
    leave();
    QVERIFY(m_fake->messages.isEmpty());
    QCOMPARE(tab()->MaskEditDataStanKlasy1->maskedText(), QString("01-09-2011"));
    click(tab()->ButtonDataStanKlasy2);
    QCOMPARE(tab()->MaskEditDataStanKlasy2->maskedText(), QString("03-09-2011"));
    QVERIFY(saved("Stan klasy na X=03-09-2011"));
    QCOMPARE(sheetSaves.count(), 2);
    QCOMPARE(tab()->ButtonDataStanKlasy1->toolTip(), QString("Pobierz datę na 1-szy września bieżącego roku szkolnego."));
    QCOMPARE(tab()->ButtonDataStanKlasy2->toolTip(), QString("Pobierz bieżącą datę"));
}

void TestConferenceTab::buttonsForTheWindow_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("caption");
    // The signals are kept as the strings SIGNAL() makes, because signals given that way fit into
    // one column and QSignalSpy accepts them by name.
    QTest::addColumn<QByteArray>("signal");
    // True for the statistics button alone. For the other buttons the test asks for exactly one
    // signal and makes no demand about a save before it.
    QTest::addColumn<bool>("savesFirst");
    QTest::newRow("statistics") << "ButtonSredniaKlasySzczegolowa" << "Szczegółowa"
                                << QByteArray(SIGNAL(detailedStatisticsRequested())) << true;
    QTest::newRow("HTML") << "BitBtnEksportujHML" << "Eksportuj dane do HTML" << QByteArray(SIGNAL(exportHtmlRequested()))
                          << false;
    QTest::newRow("text") << "BitBtnEksportujDoPlikuTekstowego" << "Eksportuj do pliku tekstowego..."
                          << QByteArray(SIGNAL(exportTextRequested())) << false;
    QTest::newRow("spreadsheet") << "BitBtnEksportujDoMSExcel" << "Eksportuj zestawienie ocen do MS Excel"
                                 << QByteArray(SIGNAL(exportSpreadsheetRequested())) << false;
    QTest::newRow("cards") << "BitBtnDrukowanieKarteczek" << "Drukowanie karteczek..."
                           << QByteArray(SIGNAL(printCardsRequested())) << false;
}

void TestConferenceTab::buttonsForTheWindow() {
    QFETCH(QString, button);
    QFETCH(QString, caption);
    QFETCH(QByteArray, signal);
    QFETCH(bool, savesFirst);
    refresh(formFixtureSheet());
    auto* b = control<QPushButton>(button);
    QCOMPARE(b->text(), caption);
    QStringList order;
    // Both connections write into one list, so it shows which came first: the sheet has to be
    // saved before the window is told to open the statistics.
    connect(m_sheetSaves.get(), &SheetSaves::saved, this, [&] { order << "sheet"; });
    QSignalSpy spy(tab(), signal.constData());
    QObject::connect(tab(), &ConferenceTab::detailedStatisticsRequested, this, [&] { order << "window"; });
    // The class is changed without leaving the field. For the statistics button the new value must
    // still be in the file after the click, so that button saves the form itself.
    tab()->CompletingComboBoxKlasa->setEditText("5a");
    click(b);
    QCOMPARE(spy.count(), 1);
    if (savesFirst) {
        QCOMPARE(order, QStringList({"sheet", "window"}));
        QVERIFY(saved("Klasa=5a"));
    }
}

// ---- The who-left list -------------------------------------------------------------

void TestConferenceTab::leaverAddButton() {
    refresh(formFixtureSheet());
    ConferenceTab* t = tab();
    QVERIFY(!t->ButtonKtoPrzerwalNaukePowodD->isEnabled());
    focus(t->EditPrzerwalNaukeUczen);
    typeText(t->EditPrzerwalNaukeUczen, "nowak anna-maria");
    QVERIFY(!t->ButtonKtoPrzerwalNaukePowodD->isEnabled()); // no reason yet
    focus(t->CComboBoxPrzerwalNaukeUczenPowod);
    typeText(t->CComboBoxPrzerwalNaukeUczenPowod->lineEdit(), "przeprowadzka");
    QVERIFY(t->ButtonKtoPrzerwalNaukePowodD->isEnabled());
    QSignalSpy sheetSaves(m_sheetSaves.get(), &SheetSaves::saved);
    click(t->ButtonKtoPrzerwalNaukePowodD);
    // The name was typed in small letters and is stored with capitals, also after the hyphen:
    // "nowak anna-maria" becomes "Nowak Anna-Maria".
    QCOMPARE(namedRows(t->form().StringGridKtoPrzerwalNaukePowod), QStringList({"Nowak Anna-Maria|przeprowadzka"}));
    QCOMPARE(t->EditPrzerwalNaukeUczen->text(), QString());
    QCOMPARE(t->CComboBoxPrzerwalNaukeUczenPowod->currentText(), QString());
    // After an addition both fields are empty and the focus is on the name, ready for the next
    // pupil.
    QVERIFY(t->EditPrzerwalNaukeUczen->hasFocus());
    QVERIFY(saved("KtoPrzerwałNaukę=Nowak Anna-Maria#przeprowadzka"));
    QCOMPARE(sheetSaves.count(), 1);

    // The same name in other letters is refused.
    typeLeaver(" NOWAK ANNA-MARIA ", "inny");
    click(t->ButtonKtoPrzerwalNaukePowodD);
    QCOMPARE(messageTexts(*m_fake), QStringList({"Taki uczeń jest już na liście!"}));
    QCOMPARE(m_fake->messages[0].caption, QString("Ostrzeżenie"));
    QCOMPARE(namedRows(t->form().StringGridKtoPrzerwalNaukePowod).size(), 1);
    // A refused addition leaves the text as it was typed, so the user can correct it. A refused
    // correction empties the field instead, see leaverCorrection.
    QCOMPARE(t->EditPrzerwalNaukeUczen->text(), QString(" NOWAK ANNA-MARIA "));
    QVERIFY(t->EditPrzerwalNaukeUczen->hasFocus());

    // Additions keep name order; the added row is selected.
    typeLeaver("bąk ewa", "zmiana szkoły");
    click(t->ButtonKtoPrzerwalNaukePowodD);
    // The row selected follows the sorting and not the order of typing: Bąk goes before Nowak into
    // row 1, and Zięba after both into row 3.
    QCOMPARE(t->form().StringGridKtoPrzerwalNaukePowod.Row(), 1);
    typeLeaver("zięba piotr", "choroba");
    click(t->ButtonKtoPrzerwalNaukePowodD);
    QCOMPARE(t->form().StringGridKtoPrzerwalNaukePowod.Row(), 3);
    QCOMPARE(shownRows(t->StringGridKtoPrzerwalNaukePowod).mid(1),
             QStringList({" 1|Bąk Ewa|zmiana szkoły", " 2|Nowak Anna-Maria|przeprowadzka", " 3|Zięba Piotr|choroba", "||"}));
    // The view counts without the header, so its row 2 is row 3 of the table.
    QCOMPARE(t->StringGridKtoPrzerwalNaukePowod->currentIndex().row(), 2);

    // Without the capitalisation option the name stays as typed.
    Options().GRAM_NazwiskoImionaDL = false;
    typeLeaver("  cis jan ", "wyjazd");
    click(t->ButtonKtoPrzerwalNaukePowodD);
    // The option governs the capitals alone: the blanks around "cis jan" are removed either way.
    QVERIFY(saved("KtoPrzerwałNaukę=cis jan#wyjazd"));
    // Three additions before and one now; the refused name has left no line in the file. The
    // prefix ends before the first Polish letter, so it needs no conversion.
    QCOMPARE(savedLinesWith("KtoPrzerwa").size(), 4);
}

void TestConferenceTab::leaverCorrection() {
    writeFile(path(), cp1250("KtoPrzerwałNaukę=Bąk Ewa#choroba\r\nKtoPrzerwałNaukę=Cis Jan#wyjazd\r\n"));
    refresh(formFixtureSheet());
    ConferenceTab* t = tab();
    CellGrid* grid = t->StringGridKtoPrzerwalNaukePowod;
    clickRow(grid, 1);
    QVERIFY(t->ButtonKtoPrzerwalNaukePowodP->isEnabled());
    QVERIFY(t->ButtonKtoPrzerwalNaukePowodU->isEnabled());

    click(t->ButtonKtoPrzerwalNaukePowodP);
    // The one button does both steps: "Popraw" takes the row into the fields and becomes "Zmień",
    // and the next click stores them. Meanwhile the list and the other two buttons are locked, so
    // the row being corrected can be neither changed nor removed.
    QCOMPARE(t->ButtonKtoPrzerwalNaukePowodP->text(), QString("Zmień"));
    QVERIFY(t->ButtonKtoPrzerwalNaukePowodP->isEnabled());
    QVERIFY(!t->ButtonKtoPrzerwalNaukePowodD->isEnabled());
    QVERIFY(!t->ButtonKtoPrzerwalNaukePowodU->isEnabled());
    QVERIFY(!grid->isEnabled());
    QCOMPARE(grid->palette().color(QPalette::Base), kSilver);
    QCOMPARE(t->EditPrzerwalNaukeUczen->text(), QString("Bąk Ewa"));
    QCOMPARE(t->CComboBoxPrzerwalNaukeUczenPowod->currentText(), QString("choroba"));
    QVERIFY(t->EditPrzerwalNaukeUczen->hasFocus());
    // Typing in correction mode leaves "Dodaj" alone.
    typeText(t->EditPrzerwalNaukeUczen, "x");
    QVERIFY(!t->ButtonKtoPrzerwalNaukePowodD->isEnabled());
    QCOMPARE(grid->palette().color(QPalette::Base), kSilver); // still, after the focus moved

    // Only the reason changes.
    t->EditPrzerwalNaukeUczen->setText("Bąk Ewa");
    focus(t->CComboBoxPrzerwalNaukeUczenPowod);
    t->CComboBoxPrzerwalNaukeUczenPowod->setEditText("przeprowadzka");
    click(t->ButtonKtoPrzerwalNaukePowodP);
    QCOMPARE(t->ButtonKtoPrzerwalNaukePowodP->text(), QString("Popraw"));
    QVERIFY(!t->ButtonKtoPrzerwalNaukePowodP->isEnabled());
    QVERIFY(t->ButtonKtoPrzerwalNaukePowodD->isEnabled());
    QVERIFY(grid->isEnabled());
    QVERIFY(grid->hasFocus());
    QVERIFY(grid->palette().color(QPalette::Base) != kSilver);
    QCOMPARE(t->EditPrzerwalNaukeUczen->text(), QString());
    QCOMPARE(t->CComboBoxPrzerwalNaukeUczenPowod->currentText(), QString());
    // An entry may keep its own name: the search for a duplicate leaves out the row being
    // corrected, otherwise a change of the reason alone would be refused.
    QCOMPARE(namedRows(t->form().StringGridKtoPrzerwalNaukePowod), QStringList({"Bąk Ewa|przeprowadzka", "Cis Jan|wyjazd"}));
    QVERIFY(saved("KtoPrzerwałNaukę=Bąk Ewa#przeprowadzka"));

    // The name of another entry is refused; the row stays.
    clickRow(grid, 1);
    click(t->ButtonKtoPrzerwalNaukePowodP);
    // The other row holds "Cis Jan", so the name is found in spite of the small letters.
    t->EditPrzerwalNaukeUczen->setText("cis jan");
    click(t->ButtonKtoPrzerwalNaukePowodP);
    QCOMPARE(messageTexts(*m_fake), QStringList({"Taki uczeń jest już na liście!"}));
    QVERIFY(t->EditPrzerwalNaukeUczen->hasFocus());
    // A refusal ends the correction: the field is emptied, the button reads "Popraw" again and the
    // row keeps its old values. To try once more the user has to select the row anew.
    QCOMPARE(t->EditPrzerwalNaukeUczen->text(), QString());
    QCOMPARE(t->ButtonKtoPrzerwalNaukePowodP->text(), QString("Popraw"));
    QCOMPARE(namedRows(t->form().StringGridKtoPrzerwalNaukePowod), QStringList({"Bąk Ewa|przeprowadzka", "Cis Jan|wyjazd"}));

    // A new name is capitalised.
    clickRow(grid, 2);
    click(t->ButtonKtoPrzerwalNaukePowodP);
    t->EditPrzerwalNaukeUczen->setText("cis-nowak jan");
    click(t->ButtonKtoPrzerwalNaukePowodP);
    // Only the name was changed in the fields; the reason loaded from the row comes back with it
    // unchanged.
    QCOMPARE(namedRows(t->form().StringGridKtoPrzerwalNaukePowod), QStringList({"Bąk Ewa|przeprowadzka", "Cis-Nowak Jan|wyjazd"}));
    QVERIFY(saved("KtoPrzerwałNaukę=Cis-Nowak Jan#wyjazd"));

    // "Popraw" on the empty last row does nothing.
    clickRow(grid, 3);
    // Row 3 is the empty one after the two entries. Selecting it disables the button, so a
    // correction cannot be started without an entry.
    QVERIFY(!t->ButtonKtoPrzerwalNaukePowodP->isEnabled());
}

void TestConferenceTab::leaverRemoval() {
    writeFile(path(), cp1250("KtoPrzerwałNaukę=Bąk Ewa#choroba\r\nKtoPrzerwałNaukę=Cis Jan#wyjazd\r\n"));
    refresh(formFixtureSheet());
    ConferenceTab* t = tab();
    CellGrid* grid = t->StringGridKtoPrzerwalNaukePowod;
    clickRow(grid, 1);
    // The answer is queued before the click, because the question is asked and answered while the
    // click is being handled.
    m_fake->answers << QMessageBox::No;
    click(t->ButtonKtoPrzerwalNaukePowodU);
    QCOMPARE(m_fake->messages.size(), 1);
    QCOMPARE(m_fake->messages[0].caption, QString("Pytanie"));
    QCOMPARE(m_fake->messages[0].icon, QMessageBox::Question);
    QCOMPARE(m_fake->messages[0].text, QString("KTO PRZERWAŁ NAUKĘ I Z JAKIEGO POWODU\n\nCzy usunąć wybrany element?"));
    QCOMPARE(namedRows(t->form().StringGridKtoPrzerwalNaukePowod).size(), 2);
    // After a No the entry stays, but the button is disabled although the row is still the current
    // one. The row has to be clicked again to enable it, as the next step does.
    QVERIFY(!t->ButtonKtoPrzerwalNaukePowodU->isEnabled());
    QVERIFY(grid->hasFocus());

    clickRow(grid, 1);
    m_fake->answers << QMessageBox::Yes;
    click(t->ButtonKtoPrzerwalNaukePowodU);
    // The remaining entry is numbered anew from 1.
    QCOMPARE(shownRows(grid).mid(1), QStringList({" 1|Cis Jan|wyjazd", "||"}));
    // The bytes are written out to check the encoding without the help of cp1250(): 0xB3 is "ł"
    // and 0xEA is "ę" in Windows-1250.
    QCOMPARE(savedLinesWith("KtoPrzerwa"), QList<QByteArray>({"KtoPrzerwa\xb3Nauk\xea=Cis Jan#wyjazd"}));

    // No question for the empty row.
    clickRow(grid, 2);
    // The button is enabled by force, since a user could not press it on this row. The handler has
    // to check for the empty row itself, and the number of boxes stays at 2.
    t->ButtonKtoPrzerwalNaukePowodU->setEnabled(true);
    click(t->ButtonKtoPrzerwalNaukePowodU);
    QCOMPARE(m_fake->messages.size(), 2);
}

void TestConferenceTab::refreshEndsALeaverCorrection() {
    writeFile(path(), cp1250("KtoPrzerwałNaukę=Bąk Ewa#choroba\r\n"));
    refresh(formFixtureSheet());
    ConferenceTab* t = tab();
    clickRow(t->StringGridKtoPrzerwalNaukePowod, 1);
    click(t->ButtonKtoPrzerwalNaukePowodP);
    QVERIFY(t->correctingLeaver());
    // An edit that has not been confirmed with "Zmień"; it exists in the field alone.
    t->EditPrzerwalNaukeUczen->setText("Bąk Ewelina");

    refresh(formFixtureSheet());
    QVERIFY(!t->correctingLeaver());
    QCOMPARE(t->ButtonKtoPrzerwalNaukePowodP->text(), QString("Popraw"));
    QVERIFY(t->StringGridKtoPrzerwalNaukePowod->isEnabled());
    QVERIFY(t->StringGridKtoPrzerwalNaukePowod->palette().color(QPalette::Base) != kSilver);
    QCOMPARE(t->EditPrzerwalNaukeUczen->text(), QString());
    // The pending edit is dropped; the list works again.
    QCOMPARE(namedRows(t->form().StringGridKtoPrzerwalNaukePowod), QStringList({"Bąk Ewa|choroba"}));
    clickRow(t->StringGridKtoPrzerwalNaukePowod, 1);
    QVERIFY(t->ButtonKtoPrzerwalNaukePowodP->isEnabled());
    // A new correction must begin with its first step. Had the refresh left the mode on, this
    // click would store the empty fields instead of loading the row.
    click(t->ButtonKtoPrzerwalNaukePowodP);
    QCOMPARE(t->ButtonKtoPrzerwalNaukePowodP->text(), QString("Zmień"));
    QCOMPARE(t->EditPrzerwalNaukeUczen->text(), QString("Bąk Ewa"));
}

// ---- Justifications ----------------------------------------------------------------

void TestConferenceTab::teacherRemarksThroughTheDialog() {
    refresh(formFixtureSheet());
    ConferenceTab* t = tab();
    // The tab keeps this dialog and uses it for each row, so each opening has to load the texts of
    // the current row. The openings below check that nothing stays from the one before.
    TfrmUwagiUczacego* d = t->frmUwagiUczacego();
    CellGrid* grid = t->StringGridUzasadnienieOcenyNiedostatecznej;
    clickRow(grid, 2);
    QString startTeacher;
    QStringList startMemo;
    // The click does not return while the dialog is open, so the second function runs from inside
    // the dialog's event loop and has to close it. What it reads goes into variables outside and
    // is compared afterwards, when a failing comparison can leave the test properly.
    QVERIFY(WhenShown(
        d, [&] { click(t->ButtonUzasadnienieOcenyNiedostatecznej); },
        [&] {
            startTeacher = d->ccbNauczyciel->currentText();
            startMemo = d->remarks();
            d->ccbNauczyciel->setEditText(" Ewa Lis ");
            // The lines are trimmed and joined with one blank into the single line the file can
            // hold: "brak zadań, nieobecności". The teacher's name loses its outer blanks as well.
            d->setRemarks({" brak zadań,", "nieobecności  "});
            QTest::mouseClick(d->BitBtnOK, Qt::LeftButton);
        }));
    QCOMPARE(startTeacher, QString());
    QCOMPARE(startMemo, QStringList());
    QCOMPARE(namedRows(t->form().StringGridUzasadnienieOcenyNiedostatecznej),
             QStringList({"Matematyka||", "Język polski|Ewa Lis|brak zadań, nieobecności"}));
    QVERIFY(saved("UzasadnienieOcenyNiedostatecznej=Język polski#Ewa Lis#brak zadań, nieobecności"));
    QVERIFY(grid->hasFocus());

    // The dialog starts with the row's texts; cancelling leaves the row.
    QVERIFY(WhenShown(
        d, [&] { click(t->ButtonUzasadnienieOcenyNiedostatecznej); },
        [&] {
            startTeacher = d->ccbNauczyciel->currentText();
            startMemo = d->remarks();
            d->setRemarks({"inne"});
            QTest::mouseClick(d->BitBtnAnuluj, Qt::LeftButton);
        }));
    QCOMPARE(startTeacher, QString("Ewa Lis"));
    // The row holds the joined text, so the dialog opened again has one line where two were
    // entered.
    QCOMPARE(startMemo, QStringList({"brak zadań, nieobecności"}));
    QCOMPARE(namedRows(t->form().StringGridUzasadnienieOcenyNiedostatecznej),
             QStringList({"Matematyka||", "Język polski|Ewa Lis|brak zadań, nieobecności"}));

    // Another row starts empty.
    clickRow(grid, 1);
    QVERIFY(WhenShown(
        d, [&] { click(t->ButtonUzasadnienieOcenyNiedostatecznej); },
        [&] {
            startTeacher = d->ccbNauczyciel->currentText();
            startMemo = d->remarks();
            QTest::mouseClick(d->BitBtnAnuluj, Qt::LeftButton);
        }));
    // The current row has no texts, and those shown a moment ago for the other row must be gone.
    QCOMPARE(startTeacher, QString());
    QCOMPARE(startMemo, QStringList());
    // Remarks given to the empty last row are not kept.
    clickRow(grid, 3);
    QVERIFY(WhenShown(
        d, [&] { click(t->ButtonUzasadnienieOcenyNiedostatecznej); },
        [&] {
            d->ccbNauczyciel->setEditText("Ewa Lis");
            d->setRemarks({"x"});
            QTest::mouseClick(d->BitBtnOK, Qt::LeftButton);
        }));
    // Row 3 is the empty one after the two subjects. It has no subject to attach a teacher to, so
    // the OK leaves it blank, and the file keeps one line for each of the two subjects.
    QVERIFY(t->form().StringGridUzasadnienieOcenyNiedostatecznej.isCellBlank(2, 3));
    QCOMPARE(savedLinesWith("Uzasadnienie").size(), 2);
}

void TestConferenceTab::teacherRemarksRemoved() {
    // The three parts between "#" are the subject, the teacher and the remarks.
    writeFile(path(), cp1250("UzasadnienieOcenyNiedostatecznej=Matematyka#Ewa Lis#brak zadań\r\n"));
    refresh(formFixtureSheet());
    ConferenceTab* t = tab();
    CellGrid* grid = t->StringGridUzasadnienieOcenyNiedostatecznej;
    QVERIFY(!t->ButtonUzasadnienieOcenyNiedostatecznejU->isEnabled());
    clickRow(grid, 1);
    // A row with texts enables the removal. Row 2 at the end of the test has a subject but no
    // texts, and there the button is disabled.
    QVERIFY(t->ButtonUzasadnienieOcenyNiedostatecznejU->isEnabled());
    m_fake->answers << QMessageBox::No;
    click(t->ButtonUzasadnienieOcenyNiedostatecznejU);
    QCOMPARE(messageTexts(*m_fake), QStringList({"Czy usunąć zaznaczonego uczącego i jego uwagi?"}));
    QVERIFY(saved("UzasadnienieOcenyNiedostatecznej=Matematyka#Ewa Lis#brak zadań"));
    m_fake->answers << QMessageBox::Yes;
    click(t->ButtonUzasadnienieOcenyNiedostatecznejU);
    // The teacher and the remarks are removed, but the line stays with its subject, because the
    // row comes from the failing grades on the sheet and not from the user.
    QVERIFY(saved("UzasadnienieOcenyNiedostatecznej=Matematyka##"));
    QVERIFY(grid->hasFocus());
    clickRow(grid, 2);
    QVERIFY(!t->ButtonUzasadnienieOcenyNiedostatecznejU->isEnabled());
}

void TestConferenceTab::behaviourJustificationThroughTheDialog_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("button");
    // The three lists share one dialog; the number tells it which of them it was opened for.
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("key");
    QTest::newRow("exemplary") << "sbUczenZachowanieWzorowe" << "ButtonZachowanieUzasadnienieWzorowe" << 0
                               << "ZachowanieWzoroweUczen=";
    QTest::newRow("unsuitable") << "sbUczenZachowanieNieodpowiednie" << "ButtonZachowanieUzasadnienieNieodpowiednie" << 1
                                << "ZachowanieNieodpowiednieUczen=";
    QTest::newRow("reprehensible") << "sbUczenZachowanieNaganne" << "ButtonZachowanieUzasadnienieNaganne" << 2
                                   << "ZachowanieNaganneUczen=";
}

void TestConferenceTab::behaviourJustificationThroughTheDialog() {
    QFETCH(QString, table);
    QFETCH(QString, button);
    QFETCH(int, mode);
    QFETCH(QString, key);
    // One pupil for each kind of behaviour, so whichever list the row tests has its name in row 1
    // and the empty row as row 2.
    const GradeSheet sheet = BuildSheet({"Fizyka"}, {{"Nowak Anna", "Wzorowe", {"5"}},
                                                     {"Lis Jan", "Nieodpowiednie", {"3"}},
                                                     {"Bąk Ewa", "Naganne", {"2"}}});
    refresh(sheet);
    ConferenceTab* t = tab();
    TfrmUwagiZachowanie* d = t->frmUwagiZachowanie();
    auto* grid = control<CellGrid>(table);
    auto* b = control<QPushButton>(button);
    QCOMPARE(b->text(), QString("Uzasadnienie"));
    const QString name = grid->table()->trimmedCell(1, 1);
    clickRow(grid, 1);
    QVERIFY(b->isEnabled());
    // Starting values the dialog cannot give. If the function inside the dialog did not run, the
    // comparisons below would fail rather than agree by accident.
    int shownMode = -1;
    QStringList startMemo = {"?"};
    QVERIFY(WhenShown(
        d, [&] { click(b); },
        [&] {
            shownMode = d->Mode;
            startMemo = d->remarks();
            d->setRemarks({"pomoc koleżeńska,", " wolontariat "});
            QTest::mouseClick(d->BitBtnOK, Qt::LeftButton);
        }));
    QCOMPARE(shownMode, mode);
    QCOMPARE(startMemo, QStringList());
    QCOMPARE(grid->table()->cell(2, 1), QString("pomoc koleżeńska, wolontariat"));
    QVERIFY(savedLines().contains(cp1250(key + name + "#pomoc koleżeńska, wolontariat")));
    QVERIFY(grid->hasFocus());

    // Cancelled: the row keeps its text; the dialog started with it.
    QVERIFY(WhenShown(
        d, [&] { click(b); },
        [&] {
            startMemo = d->remarks();
            d->setRemarks({"inne"});
            QTest::mouseClick(d->BitBtnAnuluj, Qt::LeftButton);
        }));
    QCOMPARE(startMemo, QStringList({"pomoc koleżeńska, wolontariat"}));
    QCOMPARE(grid->table()->cell(2, 1), QString("pomoc koleżeńska, wolontariat"));

    // The empty last row opens no dialog.
    clickRow(grid, 2);
    QVERIFY(!b->isEnabled());
    // The disabled button is enabled by force to reach the handler's own check for the empty row.
    b->setEnabled(true);
    // Maybe allows the dialog not to come without counting that as a failure, and the result is
    // false when it did not. The two calls above expect it and require true.
    QVERIFY(!WhenShown(d, [&] { click(b); }, {}, DialogDriver::Expect::Maybe));
    QVERIFY(!d->isVisible());
}

void TestConferenceTab::deleteKey() {
    writeFile(path(), cp1250("ZachowanieWzoroweUczen=Nowak Anna#pomoc\r\nZachowanieWzoroweUczen=Żak Łucja#sport\r\n"
                             "KtoPrzerwałNaukę=Bąk Ewa#choroba\r\n"));
    refresh(formFixtureSheet());
    ConferenceTab* t = tab();
    CellGrid* grid = t->sbUczenZachowanieWzorowe;
    clickRow(grid, 2);
    QTest::keyClick(grid, Qt::Key_Delete);
    // Delete empties the justification in the current row and keeps the name, which belongs to the
    // sheet. It works without a question, unlike the removal buttons.
    QCOMPARE(shownRows(grid).mid(1), QStringList({" 1|Nowak Anna|pomoc", " 2|Żak Łucja|", "||"}));
    QVERIFY(m_fake->messages.isEmpty());
    QVERIFY(saved("ZachowanieWzoroweUczen=Żak Łucja#sport")); // until the table is left
    leave();
    // The line stays in the file with nothing after the "#": the pupil still has the mark, just
    // without a justification.
    QVERIFY(saved("ZachowanieWzoroweUczen=Żak Łucja#"));
    QVERIFY(saved("ZachowanieWzoroweUczen=Nowak Anna#pomoc"));

    // On the who-left list it does nothing.
    clickRow(t->StringGridKtoPrzerwalNaukePowod, 1);
    QTest::keyClick(t->StringGridKtoPrzerwalNaukePowod, Qt::Key_Delete);
    // Here a row is wholly the user's entry, and removing it goes through the button and its
    // question. The key must not get around that.
    QCOMPARE(namedRows(t->form().StringGridKtoPrzerwalNaukePowod), QStringList({"Bąk Ewa|choroba"}));
    QVERIFY(m_fake->messages.isEmpty());
}

void TestConferenceTab::listButtonsFollowTheSelectedRow() {
    writeFile(path(), cp1250("KtoPrzerwałNaukę=Bąk Ewa#choroba\r\n"));
    refresh(formFixtureSheet());
    ConferenceTab* t = tab();
    // A click on a computed list changes none of the buttons.
    t->ButtonZachowanieUzasadnienieWzorowe->setEnabled(false);
    clickRow(t->StringGridUczniowieOcenaNiedostateczna, 1);
    QVERIFY(!t->ButtonZachowanieUzasadnienieWzorowe->isEnabled());
    QVERIFY(!t->ButtonKtoPrzerwalNaukePowodP->isEnabled());
    // Each list sets its own buttons only.
    clickRow(t->sbUczenZachowanieWzorowe, 1);
    QVERIFY(t->ButtonZachowanieUzasadnienieWzorowe->isEnabled());
    QVERIFY(!t->ButtonKtoPrzerwalNaukePowodP->isEnabled());
    clickRow(t->StringGridKtoPrzerwalNaukePowod, 1);
    QVERIFY(t->ButtonKtoPrzerwalNaukePowodP->isEnabled());
    // The button enabled for the exemplary list stays enabled while another list is worked on, so
    // more than one list can have active buttons at a time.
    QVERIFY(t->ButtonZachowanieUzasadnienieWzorowe->isEnabled());
    clickRow(t->StringGridKtoPrzerwalNaukePowod, 2);
    QVERIFY(!t->ButtonKtoPrzerwalNaukePowodP->isEnabled());
    QVERIFY(!t->ButtonKtoPrzerwalNaukePowodU->isEnabled());
    // A refresh disables the who-left buttons and sets those of the focused list.
    clickRow(t->sbUczenZachowanieNieodpowiednie, 1);
    // Disabled by hand while its list has the focus. The refresh has to set it from the selected
    // row again, although nobody clicks.
    t->ButtonZachowanieUzasadnienieNieodpowiednie->setEnabled(false);
    refresh(formFixtureSheet());
    QVERIFY(t->ButtonZachowanieUzasadnienieNieodpowiednie->isEnabled());
    QVERIFY(!t->ButtonKtoPrzerwalNaukePowodD->isEnabled());
    QVERIFY(!t->ButtonKtoPrzerwalNaukePowodU->isEnabled());
}

void TestConferenceTab::activeFieldHighlight() {
    // The option keeps red in its lowest byte, the reverse of the usual web order: 0x0000FF is red
    // here and blue there.
    Options().START_KolorE = 0x0000FF; // red
    refresh(formFixtureSheet());
    ConferenceTab* t = tab();
    focus(t->MaskEditDataStanKlasyDziewczat1);
    QVERIFY(t->highlight->isHighlighted(t->MaskEditDataStanKlasyDziewczat1));
    QCOMPARE(t->MaskEditDataStanKlasyDziewczat1->palette().color(QPalette::Base), QColor(Qt::red));
    focus(t->sbUczenZachowanieWzorowe);
    QVERIFY(!t->highlight->isHighlighted(t->MaskEditDataStanKlasyDziewczat1));
    QVERIFY(t->highlight->isHighlighted(t->sbUczenZachowanieWzorowe));
    // A computed field keeps its silver and takes nothing.
    focus(t->meZachowanieWzor);
    QVERIFY(!t->highlight->isHighlighted(t->sbUczenZachowanieWzorowe));
    // The active colour must not replace the silver, or a computed field would look like one that
    // can be edited.
    QCOMPARE(t->meZachowanieWzor->palette().color(QPalette::Base), kSilver);
    // Leaving a computed field also saves the form.
    t->MaskEditDataStanKlasyIndyNaucz2->setMaskedText("2");
    // The second count was set without the focus being in its field, so the write comes from
    // leaving the computed one.
    leave();
    QVERIFY(saved("Stan klasy na Xin=2"));
}

// The focused list shows the focus colour in its current cell only: the rest
// of its rows and the empty area under them keep the window colour.
void TestConferenceTab::focusColourMarksTheCurrentCell_data() {
    QTest::addColumn<QString>("name");
    for (const char* name : {"StringGridKtoPrzerwalNaukePowod", "StringGridUzasadnienieOcenyNiedostatecznej",
                             "sgUczniowieNajlepsi", "sbUczenZachowanieWzorowe"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestConferenceTab::focusColourMarksTheCurrentCell() {
    QFETCH(QString, name);
    Options().START_KolorE = 0x0000FF; // red
    refresh(formFixtureSheet());
    auto* grid = control<CellGrid>(name);
    // The palette for this kind of widget from the application, not the grid's own, so the
    // comparison shows whether the grid's base colour was changed.
    const QColor window = QApplication::palette(grid).color(QPalette::Base);
    focus(grid);
    QVERIFY(tab()->highlight->isHighlighted(grid));
    QCOMPARE(grid->palette().color(QPalette::Base), window);
    const QModelIndex current = grid->currentIndex();
    QVERIFY(current.isValid());
    // The share of red pixels in a part of the viewport.
    QImage shot = grid->viewport()->grab().toImage();
    // Captures shot by reference, so after the second grab further down the same function measures
    // the new picture.
    auto redShare = [&shot](const QRect& area) {
        // The picture has device pixels and the rectangles are in logical ones. On a screen with a
        // ratio of 2 the point (10, 5) is pixel (20, 10); without the factor the wrong part of the
        // list would be measured.
        const qreal ratio = shot.devicePixelRatio();
        int red = 0, all = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x, ++all)
                red += QColor(shot.pixel((QPointF(x, y) * ratio).toPoint())) == QColor(Qt::red);
        // An empty area gives 0 instead of a division by zero.
        return all ? double(red) / all : 0.0;
    };
    const QRect cell = grid->visualRect(current);
    // More than half and not the whole, because the text of the cell and its frame have colours of
    // their own.
    QVERIFY2(redShare(cell) > 0.5, qPrintable(QString::number(redShare(cell))));
    // The other cells of its row and the area under the last row keep the window colour.
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        if (c != current.column()) QCOMPARE(redShare(grid->visualRect(current.siblingAtColumn(c))), 0.0);
    const int lastRow = grid->model()->rowCount() - 1;
    // Two pixels below the last row, so that its grid line is not counted with the empty area.
    const int below = grid->rowViewportPosition(lastRow) + grid->rowHeight(lastRow) + 2;
    // There has to be an empty area at all; otherwise the next check would measure nothing and
    // pass.
    QVERIFY(below < grid->viewport()->height());
    QCOMPARE(redShare(QRect(QPoint(0, below), grid->viewport()->rect().bottomRight())), 0.0);
    // Another field focused: the cell goes back to the usual look.
    focus(tab()->EditPrzerwalNaukeUczen);
    QVERIFY(!grid->focusColour().isValid());
    shot = grid->viewport()->grab().toImage();
    QCOMPARE(redShare(cell), 0.0);
}

// The lists are as wide as the window lets them be: the last column takes
// what the others leave, and follows the window when it is resized.
void TestConferenceTab::listsFillTheWidth_data() {
    QTest::addColumn<QString>("name");
    for (const QString& name : ClassificationSummary::ListTableNames()) QTest::newRow(qPrintable(name)) << name;
}

void TestConferenceTab::listsFillTheWidth() {
    QFETCH(QString, name);
    refresh(formFixtureSheet());
    auto* grid = control<CellGrid>(name);
    // The widths the contents ask for. They are the lower bound: the last column may get more, the
    // others stay at exactly these.
    const QList<int> own = ColumnWidths(*grid->table());
    auto total = [grid] {
        int sum = 0;
        for (int w : shownWidths(grid)) sum += w;
        return sum;
    };
    int sum = 0;
    for (int w : own) sum += w;
    // Makes the window wide enough for the columns, with 600 more for what stands beside the list,
    // so that there is width left over to be given to the last column. A window that is wider
    // already keeps its size.
    tab()->resize(std::max(tab()->width(), sum + 600), tab()->height());
    // The new size reaches the list through layouts and events, so the test waits for the columns
    // to fill the viewport instead of looking at once.
    QVERIFY(QTest::qWaitFor([&] { return total() == grid->viewport()->width(); }, 2000));
    QVERIFY2(shownWidths(grid).last() > own.last(), qPrintable(QString::number(shownWidths(grid).last())));
    const int before = grid->width();
    const int lastBefore = shownWidths(grid).last();
    tab()->resize(tab()->width() + 200, tab()->height());
    QVERIFY(QTest::qWaitFor([&] { return grid->width() > before; }, 2000));
    QCOMPARE(total(), grid->viewport()->width());
    // The whole gain of the list goes to its last column; the next line checks that the others did
    // not move.
    QCOMPARE(shownWidths(grid).last() - lastBefore, grid->width() - before);
    QCOMPARE(shownWidths(grid).mid(0, own.size() - 1), own.mid(0, own.size() - 1));
}

// A list that follows the window's width is painted once for it: its cells
// are not painted again after its last column took the new width.
void TestConferenceTab::listFollowsTheWidthInOnePaint() {
    refresh(formFixtureSheet());
    CellGrid* grid = tab()->StringGridKtoPrzerwalNaukePowod;
    // A list scrolled out of sight gets no paint events, and the test would wait for them in vain.
    control<QScrollArea>(QStringLiteral("ScrollBox1"))->ensureWidgetVisible(grid);
    QVERIFY(QTest::qWaitForWindowExposed(tab()));
    // Counts the paint events and returns false, so each of them still reaches the viewport. It is
    // a local object: Qt drops an event filter when the filter object is destroyed, so the list
    // may outlive it.
    struct PaintCount : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            paints += e->type() == QEvent::Paint;
            return false;
        }
    } count;
    // Lets the paints still due from the showing and the scrolling happen before the filter is
    // installed, so the count starts from a quiet state.
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
    grid->viewport()->installEventFilter(&count);
    const int before = grid->width();
    const int lastBefore = shownWidths(grid).last();
    tab()->resize(tab()->width() + 200, tab()->height());
    QVERIFY(QTest::qWaitFor([&] { return grid->width() > before && count.paints > 0; }, 2000));
    // What the resize posted and started (queued calls, zero timers) has run.
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
    QCOMPARE(shownWidths(grid).last() - lastBefore, grid->width() - before);
    // A second paint would mean that the list was first drawn with the old column width and then
    // again with the new one. The width has to be set before the first paint.
    QCOMPARE(count.paints, 1);
}

// In a window narrower than a list's columns, the list scrolls sideways and
// the form does not: the buttons beside the lists stay in sight.
void TestConferenceTab::narrowWindowScrollsTheListsNotTheForm() {
    refresh(formFixtureSheet());
    tab()->resize(1000, tab()->height());
    auto* area = control<QScrollArea>(QStringLiteral("ScrollBox1"));
    CellGrid* wide = tab()->StringGridUzasadnienieOcenyNiedostatecznej;
    const QList<int> own = ColumnWidths(*wide->table());
    QVERIFY(QTest::qWaitFor([&] { return wide->width() < 1000; }, 2000));
    // A maximum of 0 means that the form has nothing to scroll to sideways.
    QCOMPARE(area->horizontalScrollBar()->maximum(), 0);
    // With no width to spare the last column stays at the width of its contents and is not
    // squeezed below it; the list gets a scroll bar instead.
    QCOMPARE(shownWidths(wide), own);
    QVERIFY(wide->horizontalScrollBar()->maximum() > 0);
    for (QWidget* b : std::initializer_list<QWidget*>{tab()->ButtonKtoPrzerwalNaukePowodD, tab()->ButtonZachowanieUzasadnienieNaganne}) {
        // The buttons have other parents than the viewport, so their place is mapped into it
        // before it is compared with the visible width.
        const QRect inViewport(b->mapTo(area->viewport(), QPoint(0, 0)), b->size());
        QVERIFY2(inViewport.right() < area->viewport()->width(), qPrintable(b->objectName()));
    }
}

// A text its column cuts shows whole in a tooltip; one that fits shows none.
void TestConferenceTab::cutTextInAToolTip_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("tip");
    QTest::newRow("fits") << QStringLiteral("spóźnia się") << false;
    QTest::newRow("cut") << QString(QStringLiteral("pomaga kolegom w nauce, ")).repeated(12).trimmed() << true;
}

void TestConferenceTab::cutTextInAToolTip() {
    QFETCH(QString, text);
    QFETCH(bool, tip);
    refresh(formFixtureSheet());
    CellGrid* grid = tab()->sbUczenZachowanieWzorowe;
    CellTable* t = grid->table();
    const int col = t->ColCount() - 1;
    // Written into the table behind the view's back, so sync() has to follow; until then the model
    // may still answer with the old text.
    t->setCell(col, 1, text);
    grid->sync();
    const QModelIndex index = grid->model()->index(0, col);
    QCOMPARE(grid->isCellTextCut(index), tip);
    QToolTip::hideText();
    // A tooltip fades or lingers for a moment. One left from before would make the case that
    // expects none fail.
    QVERIFY(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
    const QPoint at = grid->visualRect(index).center();
    // Sends the event that hovering would cause, without waiting for the hover delay. The position
    // in the viewport selects the cell, and the global one is where the tip appears.
    QHelpEvent help(QEvent::ToolTip, at, grid->viewport()->mapToGlobal(at));
    QApplication::sendEvent(grid->viewport(), &help);
    QCOMPARE(QToolTip::isVisible(), tip);
    if (tip) QCOMPARE(QToolTip::text(), text);
    QToolTip::hideText();
}

// ---- Saving ----------------------------------------------------------------------

void TestConferenceTab::failedSaveIsWarnedOnce() {
    refresh(formFixtureSheet());
    const QByteArray before = readFile(path());
    ConferenceTab* t = tab();
    {
        // While this object lives, the form cannot be written, as its file is larger than 64
        // bytes. Its scope is the time of the failures; after the closing brace the saves work
        // again.
        FileSizeLimit limit(64);
        QVERIFY(limit.active());
        t->MaskEditDataStanKlasyDziewczat1->setMaskedText("12");
        focus(t->MaskEditDataStanKlasyDziewczat1);
        leave();
        QCOMPARE(m_fake->messages.size(), 1);
        const QString text = m_fake->messages[0].text;
        QVERIFY2(text.startsWith("Nie można zapisać formularza rady klasyfikacyjnej do pliku:\n" + path() + "\n\n"),
                 qPrintable(text));
        QCOMPARE(m_fake->messages[0].icon, QMessageBox::Warning);
        // The same failure of the same content: no second box.
        focus(t->MaskEditDataStanKlasyDziewczat1);
        leave();
        // The button sets 01-09-2010, the date the form has already, so the content is the same as
        // at the failure that was told and there is no second box.
        click(t->ButtonDataStanKlasy1);
        QCOMPARE(m_fake->messages.size(), 1);
        // Other content fails anew and is told.
        t->MaskEditDataStanKlasyChlopcow1->setMaskedText("9");
        focus(t->MaskEditDataStanKlasyChlopcow1);
        leave();
        QCOMPARE(m_fake->messages.size(), 2);
        // The quiet save reports without a box.
        const FileResult quiet = t->SaveConferenceForm();
        QVERIFY(!quiet.ok);
        QCOMPARE(quiet.path, path());
        QCOMPARE(m_fake->messages.size(), 2);
    }
    // The failed saves have neither cut short nor emptied the file: it still has the bytes from
    // before the limit.
    QCOMPARE(readFile(path()), before);
    // Written at the next occasion; a later failure of that content is told again.
    focus(t->MaskEditDataStanKlasyChlopcow1);
    leave();
    // Both edits are written now, also the one made first, since the form has kept them through
    // the failures.
    QVERIFY(saved("Dziewcząt na 01-01-RRRR=12"));
    QVERIFY(saved("Chłopców na 01-01-RRRR=9"));
    FileSizeLimit limit(64);
    focus(t->MaskEditDataStanKlasyChlopcow1);
    t->MaskEditDataStanKlasyChlopcow1->setMaskedText("9"); // unchanged
    leave();
    // The save that worked in between has ended the silence about this content, so the same bytes
    // failing once more are reported again.
    QCOMPARE(m_fake->messages.size(), 3);
}

// A form whose save failed is what the next refresh shows: its typed values
// stay, attached to the keys the sheet gives now, until a save writes them;
// from then on the file is read again.
void TestConferenceTab::refreshKeepsAFormNotYetWritten() {
    writeFile(path(), fixture("conference_full.mrw"));
    refresh(formFixtureSheet());
    // Kept to show later that the failed saves left the file alone, and to put the old content
    // back at the end.
    const QByteArray stored = readFile(path());
    // Matematyka has no failing grade any more, Kowalski Jan's behaviour is good.
    const GradeSheet changed =
        BuildSheet({"Matematyka", "Język polski"}, {{"Nowak Anna", "Wzorowe", {"5", "6"}},
                                                   {"Kowalski Jan", "Dobre", {"3", "3"}},
                                                   {"Żak Łucja", "Wzorowe", {"4", "1"}}});
    ConferenceTab* t = tab();
    focus(t->CompletingComboBoxWychowawca);
    {
        FileSizeLimit limit(64);
        QVERIFY(limit.active());
        t->CompletingComboBoxWychowawca->setEditText(QString());
        typeText(t->CompletingComboBoxWychowawca->lineEdit(), "Ewa Lis");
        // Moving on to the next field leaves the tutor field and brings the first failure. The
        // count changed after that makes other content, so the second exit is told as well.
        focus(t->MaskEditDataStanKlasyChlopcow1);
        QCOMPARE(m_fake->messages.size(), 1);
        t->MaskEditDataStanKlasyChlopcow1->setMaskedText("9");
        leave();
        QCOMPARE(m_fake->messages.size(), 2);
        refresh(changed);
        QCOMPARE(t->CompletingComboBoxWychowawca->currentText(), QString("Ewa Lis"));
        QCOMPARE(t->MaskEditDataStanKlasyChlopcow1->maskedText(), QString("9"));
        QCOMPARE(t->CompletingComboBoxKlasa->currentText(), QString("3b"));
        // The second date comes from the form that waits to be written. Were it treated as a new
        // sheet, the field would show 15-02-2011.
        QCOMPARE(t->MaskEditDataStanKlasy2->maskedText(), QString("15-06-2011")); // not today's
        QCOMPARE(shownRows(t->StringGridKtoPrzerwalNaukePowod).mid(1),
                 QStringList({" 1|Bąk Ewa|przeprowadzka", " 2|Zięba Piotr|zmiana szkoły; wyjazd=za granicę", "||"}));
        // Matematyka has lost its failing grade and with it its row and justification. Język
        // polski moves up and gets the number 1.
        QCOMPARE(shownRows(t->StringGridUzasadnienieOcenyNiedostatecznej).mid(1),
                 QStringList({" 1|Język polski||", "|||"}));
        QCOMPARE(shownRows(t->sbUczenZachowanieWzorowe).mid(1),
                 QStringList({" 1|Nowak Anna|pomoc koleżeńska", " 2|Żak Łucja|", "||"}));
        QCOMPARE(shownRows(t->sbUczenZachowanieNieodpowiednie).mid(1), QStringList({"||"}));
        // The refresh tried to write it: other content, told anew.
        QCOMPARE(m_fake->messages.size(), 3);
        QVERIFY(m_fake->messages[2].text.startsWith("Nie można zapisać formularza rady klasyfikacyjnej do pliku:\n"));
        // Up to here the file has what it had at the start, so what the form shows can come only
        // from the values it kept.
        QCOMPARE(readFile(path()), stored);
    }
    refresh(changed);
    QVERIFY(saved("Wychowawca=Ewa Lis"));
    QVERIFY(saved("Chłopców na 01-01-RRRR=9"));
    QVERIFY(saved("Stan klasy na X=15-06-2011"));
    // The texts of keys the sheet no longer gives are dropped at this save; before it they were
    // still in the file.
    QVERIFY(savedLinesWith("UzasadnienieOcenyNiedostatecznej=Matematyka").isEmpty());
    QVERIFY(savedLinesWith("ZachowanieNieodpowiednieUczen=").isEmpty());
    QCOMPARE(m_fake->messages.size(), 3);
    // Written, the form holds nothing the file lacks: the file is read again.
    writeFile(path(), stored);
    refresh(changed);
    QCOMPARE(t->CompletingComboBoxWychowawca->currentText(), QString("Józef Żółć"));
    QCOMPARE(m_fake->messages.size(), 3);
}

// An unreadable file is warned of, naming it and the reason, and never
// replaced by the defaults the form shows.
void TestConferenceTab::unreadableFileIsKept() {
    // A folder with the file's name: the path exists, so this is no first visit, yet it cannot be
    // read as a file.
    QVERIFY(QDir().mkpath(path()));
    refresh(formFixtureSheet());
    QCOMPARE(m_fake->messages.size(), 1);
    const QString text = m_fake->messages[0].text;
    QVERIFY2(text.startsWith("Nie można odczytać formularza rady klasyfikacyjnej z pliku:\n" + path() + "\n\n"),
             qPrintable(text));
    // The message has its parts separated by empty lines; part 1 after the path is the reason,
    // which must not be blank.
    QVERIFY(!IsBlankText(text.section("\n\n", 1, 1)));
    QCOMPARE(tab()->MaskEditDataStanKlasy1->maskedText(), QString("01-09-2010"));
    QVERIFY(QFileInfo(path()).isDir());

    // Once read, the file is written again; until then nothing goes over it.
    QVERIFY(QDir().rmdir(path()));
    writeFile(path(), fixture("conference_full.mrw"));
    // A readable file is there by now, but the tab has not read it. Saving the form would replace
    // its content with defaults, so the save is refused and the user told about the edit.
    tab()->MaskEditDataStanKlasyDziewczat1->setMaskedText("3");
    focus(tab()->MaskEditDataStanKlasyDziewczat1);
    leave();
    QCOMPARE(readFile(path()), fixture("conference_full.mrw"));
    QCOMPARE(m_fake->messages.size(), 2); // the refused save, with the edit
    QVERIFY(m_fake->messages[1].text.contains(path()));
    // This refresh reads the file and thereby allows saving again. The edit made in between is not
    // carried over, and the file keeps its bytes.
    refresh(formFixtureSheet());
    QCOMPARE(tab()->CompletingComboBoxKlasa->currentText(), QString("3b"));
    QCOMPARE(m_fake->messages.size(), 2);
    QCOMPARE(readFile(path()), fixture("conference_full.mrw"));
}

// Random edits through the controls, saved and read back by a refresh, come
// back as they were typed (trimmed by the file).
void TestConferenceTab::roundTripOfRandomEdits() {
    // A fixed seed gives the same edits in each run, so the round named by a failure can be
    // repeated.
    QRandomGenerator rng(20110215);
    const GradeSheet sheet = LoadFixtureSheet("sheet_class_marks.txt");
    // Chosen to be awkward for the file: Polish letters, a double blank that must not be reduced
    // to one, and "#", which separates the parts of a line.
    const QStringList words = {"Ala", "Bąk", "Żółć", "Ęś", "zmiana szkoły", "a-b", "x  y", "Łucja", "3b", "#?"};
    auto word = [&] { return words[rng.bounded(int(words.size()))]; };
    auto digits = [&](int n) {
        QString s;
        for (int i = 0; i < n; ++i) s += QChar('0' + rng.bounded(10));
        return s;
    };
    refresh(sheet);
    ConferenceTab* t = tab();
    for (int round = 0; round < 25; ++round) {
        switch (rng.bounded(7)) {
        case 0: t->CompletingComboBoxKlasa->setEditText(word()); break;
        case 1: t->CompletingComboBoxWychowawca->setEditText(word() + " " + word()); break;
        // bounded(3) gives 0, 1 or 2, so the count may also be empty, have one digit or be full.
        // The attendance below has one to three digits before the comma and up to two after it.
        case 2: t->MaskEditDataStanKlasyDziewczat1->setMaskedText(digits(rng.bounded(3))); break;
        case 3: t->MaskEditDataStanKlasy2->setMaskedText(digits(2) + "-" + digits(2) + "-" + digits(4)); break;
        case 4: t->meSredniaFrekwencja->setMaskedText(digits(rng.bounded(1, 4)) + "," + digits(rng.bounded(3))); break;
        case 5:
            // The number of the round makes the name different from the earlier ones, so the
            // addition is not refused as a duplicate.
            typeLeaver(word() + " " + word() + QString::number(round), word());
            click(t->ButtonKtoPrzerwalNaukePowodD);
            break;
        case 6: {
            // Goes straight to the form's table instead of through the dialog. The row is any one
            // below the header, so it may also be the empty last row.
            CellTable& j = t->form().StringGridUzasadnienieOcenyNiedostatecznej;
            SetTeacherRemarks(j, 1 + rng.bounded(j.RowCount() - 1), word(), {word(), word()});
            break;
        }
        }
        // The case may have changed the form without leaving a field. Entering this one and
        // leaving it makes the tab take over the values and save them.
        focus(t->MaskEditDataStanKlasyIndyNaucz2);
        leave();
        // A name or reason that was not added to the list is not in the file and cannot come back
        // from it, so the fields are emptied before the form is copied for the comparison.
        t->EditPrzerwalNaukeUczen->clear();
        t->CComboBoxPrzerwalNaukeUczenPowod->setEditText(QString());
        ConferenceForm before = t->form();
        before.CompletingComboBoxKlasa = Trim(before.CompletingComboBoxKlasa);
        before.CompletingComboBoxWychowawca = Trim(before.CompletingComboBoxWychowawca);
        refresh(sheet);
        // The bytes are compared first, since a difference in them shows which line it is; the
        // comparison of the forms then covers what the file does not hold.
        QCOMPARE(ConferenceFileBytes(t->form()), ConferenceFileBytes(before));
        QVERIFY2(t->form() == before, qPrintable(QString("round %1").arg(round)));
    }
    // Random attendances above 100 are warned about rightly and are taken out. What the test
    // insists on is that no save or read failed in any round.
    m_fake->messages.removeIf([](const ShownMessage& m) { return m.text.startsWith(QStringLiteral("Błędny")); });
    QVERIFY(messageTexts(*m_fake).filter("Nie można").isEmpty());
}

// ---- The masked field ------------------------------------------------------------

void TestConferenceTab::maskEdit_data() {
    QTest::addColumn<int>("mask");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("count"); // put in as a computed count
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<int>("positions");
    QTest::newRow("date") << int(FieldMask::Date) << "01-09-2010" << false << "01-09-2010" << "01-09-2010" << 10;
    // The parts are placed between the hyphens one by one: the day gets its blank in front, the
    // month after it. The text kept is the shown one with the outer blanks removed, so the blank
    // after the 9 stays.
    QTest::newRow("short date parts") << int(FieldMask::Date) << "1-9-2010" << false << " 1-9 -2010" << "1-9 -2010" << 10;
    QTest::newRow("empty date") << int(FieldMask::Date) << "" << false << "  -  -    " << "-  -" << 10;
    // "?" is no digit, so nothing of it is taken and the field is empty.
    QTest::newRow("missing key") << int(FieldMask::TwoDigits) << "?" << false << "  " << "" << 2;
    QTest::newRow("attendance") << int(FieldMask::Attendance) << "95,5" << false << " 95,5 " << "95,5" << 6;
    QTest::newRow("empty attendance") << int(FieldMask::Attendance) << "" << false << "   ,  " << "," << 6;
    QTest::newRow("mean") << int(FieldMask::Mean) << "4,5" << false << "4,5 " << "4,5" << 4;
    QTest::newRow("count") << int(FieldMask::TwoDigits) << "7" << true << "7 " << "7" << 2;
    // A computed count may need more than the two places of the mask. The field grows to the
    // number of digits, to three here and to four in the next row, instead of cutting the count.
    QTest::newRow("count of 100") << int(FieldMask::TwoDigits) << "100" << true << "100" << "100" << 3;
    QTest::newRow("count of 4094") << int(FieldMask::TwoDigits) << " 4094 " << true << "4094" << "4094" << 4;
    // The digits are read up to the first other character, so "1a2" gives 1 and not 12.
    QTest::newRow("not a count") << int(FieldMask::TwoDigits) << "1a2" << true << "1 " << "1" << 2;
}

void TestConferenceTab::maskEdit() {
    QFETCH(int, mask);
    QFETCH(QString, text);
    QFETCH(bool, count);
    QFETCH(QString, shown);
    QFETCH(QString, kept);
    QFETCH(int, positions);
    TMaskEdit e{FieldMask(mask)};
    // Widens the field to five places before each case. The expected numbers of positions then
    // show that the next value sets the width anew.
    e.setCountText("12345"); // a widened field takes its own mask back
    if (count)
        e.setCountText(text);
    else
        e.setMaskedText(text);
    QCOMPARE(e.displayText(), shown);
    QCOMPARE(e.maskedText(), kept);
    QCOMPARE(e.positions(), positions);
    // With another blank character the field keeps the same text.
    e.setBlankChar(QLatin1Char('_'));
    QCOMPARE(e.maskedText(), kept);
    // None of the shown texts has a blank of its own, so each blank in them is an unfilled place
    // and turns into the new character.
    QCOMPARE(e.displayText(), QString(shown).replace(' ', '_'));
}

void TestConferenceTab::maskEditTakesDigitsOnly() {
    TMaskEdit e(FieldMask::TwoDigits);
    e.show();
    e.setFocus();
    // The second character is a digit in another script, which Unicode counts among the digits.
    // The field takes 0 to 9 alone, so of the four characters the 4 is left.
    typeText(&e, QString::fromUtf8("a٣-4"));
    QCOMPARE(e.maskedText(), QString("4"));
    TMaskEdit date(FieldMask::Date);
    date.show();
    // The "x" is passed over and the hyphens are stepped over, so the eight digits fill the date
    // without a gap.
    typeText(&date, "3112x2010");
    QCOMPARE(date.maskedText(), QString("31-12-2010"));
}

// Typing into a field that took the focus by Tab or by a click: what it
// shows and what the form keeps.
void TestConferenceTab::maskEditTyping_data() {
    QTest::addColumn<int>("mask");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("byClick");
    QTest::addColumn<bool>("home"); // Home pressed before typing
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("kept");
    const int two = int(FieldMask::TwoDigits), date = int(FieldMask::Date), att = int(FieldMask::Attendance);
    QTest::newRow("a digit into an empty count") << two << "" << false << false << "5" << "5 " << "5";
    QTest::newRow("a digit over a count, by Tab") << two << "12" << false << false << "5" << "5 " << "5";
    QTest::newRow("a digit over a count, by click") << two << "12" << true << false << "7" << "7 " << "7";
    QTest::newRow("two digits over a count") << two << "12" << true << false << "34" << "34" << "34";
    // The comma typed after two digits moves them up to the comma of the mask, which leaves the
    // first of the three places blank. Nothing may remain of the old 150,00.
    QTest::newRow("attendance over attendance, by Tab") << att << "150,00" << false << false << "95,00" << " 95,00" << "95,00";
    QTest::newRow("attendance over attendance, by click") << att << "150,00" << true << false << "95,00" << " 95,00"
                                                          << "95,00";
    QTest::newRow("attendance after Home") << att << "150,00" << true << true << "95,00" << " 95,00" << "95,00";
    // Three digits fill the places before the comma; the comma is part of the mask and stays in
    // the text kept although nothing follows it.
    QTest::newRow("a whole attendance") << att << "" << false << false << "100" << "100,  " << "100,";
    QTest::newRow("a lone digit, then the comma") << att << "" << false << false << "7," << "  7,  " << "7,";
    QTest::newRow("a date's digits over a date") << date << "01-09-2010" << false << false << "31122026" << "31-12-2026"
                                                 << "31-12-2026";
    QTest::newRow("a date with its hyphens") << date << "01-09-2010" << true << false << "15-02-2027" << "15-02-2027"
                                             << "15-02-2027";
    // A hyphen typed after one digit closes the part and moves the digit to its right place, so
    // the day shows as " 1". The text kept loses the blank at the front but not the one before the
    // 9.
    QTest::newRow("a date of one-digit parts") << date << "01-09-2010" << false << false << "1-9-2026" << " 1- 9-2026"
                                               << "1- 9-2026";
}

void TestConferenceTab::maskEditTyping() {
    QFETCH(int, mask);
    QFETCH(QString, stored);
    QFETCH(bool, byClick);
    QFETCH(bool, home);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, kept);
    QWidget window;
    // A second field in front of the tested one, so that the focus can come to it from outside by
    // a real Tab key as well as by a click.
    auto* before = new QLineEdit(&window);
    auto* edit = new TMaskEdit(FieldMask(mask), &window);
    auto* layout = new QHBoxLayout(&window);
    layout->addWidget(before);
    layout->addWidget(edit);
    edit->setMaskedText(stored);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    before->setFocus(Qt::OtherFocusReason);
    QVERIFY(QTest::qWaitFor([before] { return before->hasFocus(); }, 2000));
    if (byClick)
        QTest::mouseClick(edit, Qt::LeftButton);
    else
        QTest::keyClick(before, Qt::Key_Tab);
    QVERIFY(edit->hasFocus());
    if (!home) QCOMPARE(edit->selectedText(), edit->displayText()); // the whole value, to be replaced
    if (home) QTest::keyClick(edit, Qt::Key_Home);
    // keyClicks() is enough here because the typed texts are digits, commas and hyphens.
    QTest::keyClicks(edit, typed);
    QCOMPARE(edit->displayText(), shown);
    QCOMPARE(edit->maskedText(), kept);
}

// Only the click that brings the focus selects: the next one places the cursor.
void TestConferenceTab::maskEditClickedAgainPlacesTheCursor() {
    TMaskEdit* edit = tab()->MaskEditDataStanKlasy1;
    refresh(formFixtureSheet());
    // The focus has to be elsewhere first, or the next click would not be the one that brings it.
    focus(tab()->CompletingComboBoxKlasa);
    QTest::mouseClick(edit, Qt::LeftButton);
    QVERIFY(edit->hasFocus());
    QCOMPARE(edit->selectedText(), edit->displayText());
    // Four pixels from the left edge lie on the first position, so the cursor goes to 0. The digit
    // typed there overwrites the one under it and shifts nothing: 01-09-2010 becomes 21-09-2010.
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(4, edit->height() / 2));
    QVERIFY(!edit->hasSelectedText());
    QCOMPARE(edit->cursorPosition(), 0);
    QTest::keyClicks(edit, "2");
    QCOMPARE(edit->maskedText(), QString("21-09-2010"));
}

// The dates typed into the real tab and left: a day the calendar does not have
// is refused, a second date before the first asked about.
void TestConferenceTab::datesCheckedOnLeaving_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("answer"); // to the question, if one is asked
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("dates"); // both dates after leaving, in the fields and the file
    QTest::addColumn<bool>("focusStays");   // the focus goes back to the field
    const QString first = "MaskEditDataStanKlasy1", second = "MaskEditDataStanKlasy2";
    const QString question = "Druga data (31-08-2010) jest wcześniejsza niż pierwsza (01-09-2010).\n\n"
                             "Czy zachować datę 31-08-2010?";
    const int yes = QMessageBox::Yes, no = QMessageBox::No;
    QTest::newRow("31-02-2026") << first << "31-02-2026" << 0
                                << "Błędna data (31-02-2026)! Przywrócono poprzednią datę: 01-09-2010."
                                << QStringList{"01-09-2010", "15-06-2011"} << true;
    QTest::newRow("the second date 31-04-2011") << second << "31-04-2011" << 0
                                                << "Błędna data (31-04-2011)! Przywrócono poprzednią datę: 15-06-2011."
                                                << QStringList{"01-09-2010", "15-06-2011"} << true;
    // Four digits fill the day and the month and leave the year empty. That is no date either, and
    // the message shows it the way the field keeps it.
    QTest::newRow("a date cut short") << first << "1202" << 0
                                      << "Błędna data (12-02-)! Przywrócono poprzednią datę: 01-09-2010."
                                      << QStringList{"01-09-2010", "15-06-2011"} << true;
    // 2012 is a leap year, so the day exists. It is also after the first date, and nothing is
    // asked.
    QTest::newRow("29-02-2012") << second << "29-02-2012" << 0 << "" << QStringList{"01-09-2010", "29-02-2012"} << false;
    QTest::newRow("the second before the first, kept") << second << "31-08-2010" << yes << question
                                                       << QStringList{"01-09-2010", "31-08-2010"} << false;
    QTest::newRow("the second before the first, undone") << second << "31-08-2010" << no << question
                                                         << QStringList{"01-09-2010", "15-06-2011"} << true;
    // The order is checked for either field. The question names the dates in their usual order but
    // offers to keep the one just typed, and No brings back that field's earlier value.
    QTest::newRow("the first after the second, undone")
        << first << "16-06-2011" << no
        << "Druga data (15-06-2011) jest wcześniejsza niż pierwsza (16-06-2011).\n\nCzy zachować datę 16-06-2011?"
        << QStringList{"01-09-2010", "15-06-2011"} << true;
}

void TestConferenceTab::datesCheckedOnLeaving() {
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(int, answer);
    QFETCH(QString, message);
    QFETCH(QStringList, dates);
    QFETCH(bool, focusStays);
    writeFile(path(), fixture("conference_full.mrw")); // 01-09-2010 and 15-06-2011
    refresh(formFixtureSheet());
    QVERIFY(m_fake->messages.isEmpty());
    auto* edit = control<TMaskEdit>(field);
    QTest::mouseClick(edit, Qt::LeftButton);
    QVERIFY(edit->hasFocus());
    QTest::keyClicks(edit, typed);
    // 0 stands for a row in which no question may come; nothing is queued then.
    if (answer) m_fake->answers.enqueue(QMessageBox::StandardButton(answer));
    leave();
    QCOMPARE(messageTexts(*m_fake), message.isEmpty() ? QStringList() : QStringList{message});
    if (answer) QCOMPARE(m_fake->messages[0].icon, QMessageBox::Question);
    else if (!message.isEmpty()) QCOMPARE(m_fake->messages[0].caption, QString("Ostrzeżenie"));
    // The queue being empty shows that the answer was used, so the question was really asked.
    QVERIFY(m_fake->answers.isEmpty());
    QCOMPARE((QStringList{tab()->MaskEditDataStanKlasy1->maskedText(), tab()->MaskEditDataStanKlasy2->maskedText()}),
             dates);
    QCOMPARE(savedLinesWith("Stan klasy na 01-01-RRRR="), QList<QByteArray>{"Stan klasy na 01-01-RRRR=" + dates[0].toLatin1()});
    QCOMPARE(savedLinesWith("Stan klasy na X="), QList<QByteArray>{"Stan klasy na X=" + dates[1].toLatin1()});
    // The focus returns to the field after a refusal or a No; after a date that is accepted it
    // stays where leave() put it.
    QCOMPARE(QApplication::focusWidget() == edit, focusStays);
    // Sent back to the field, the value is selected: what is typed replaces it.
    if (focusStays) QCOMPARE(edit->selectedText(), edit->displayText());
    // Once answered or refused, leaving another field asks nothing more.
    focus(tab()->CompletingComboBoxKlasa);
    leave();
    // The number of boxes has not grown. A date kept with Yes remains out of order, and the user
    // must not be asked about it at each further exit.
    QCOMPARE(m_fake->messages.size(), message.isEmpty() ? 0 : 1);
}

// The real question box takes the focus: it is asked once, and No sends the
// focus back to the date put back.
void TestConferenceTab::dateQuestionInARealBox() {
    writeFile(path(), fixture("conference_full.mrw"));
    refresh(formFixtureSheet());
    TMaskEdit* second = tab()->MaskEditDataStanKlasy2;
    QTest::mouseClick(second, Qt::LeftButton);
    QVERIFY(second->hasFocus());
    QTest::keyClicks(second, "31-08-2010");
    m_fake.reset(); // the real boxes
    QStringList shown;
    // Set up before leave(), which waits inside the box's event loop until the button is clicked
    // here.
    DialogWatcher<QMessageBox> boxes([&](QMessageBox* box) {
        shown << box->windowTitle() + ": " + box->text();
        box->button(QMessageBox::No)->click();
    });
    leave();
    // The box takes the focus and gives it back, which could look like another exit of the field.
    // One entry means the question was not asked a second time.
    QTRY_COMPARE(shown.size(), 1);
    reactivate();
    QTRY_VERIFY(second->hasFocus());
    DialogDriver::drainEvents();
    boxes.stop();
    m_fake = std::make_unique<FakePlatform>();
    QCOMPARE(shown, QStringList({"Pytanie: Druga data (31-08-2010) jest wcześniejsza niż pierwsza (01-09-2010).\n\n"
                                 "Czy zachować datę 31-08-2010?"}));
    // The No has put the stored date back into the field, and the file has it too.
    QCOMPARE(second->maskedText(), QString("15-06-2011"));
    QVERIFY(saved("Stan klasy na X=15-06-2011"));
}

// Makes the application object and runs the private slots in the order of their declaration, each
// between init() and cleanup(). The classes with Q_OBJECT are defined in this source file, which
// is why the moc output is included after it.
QTEST_MAIN(TestConferenceTab)
#include "test_conferencetab.moc"
