// The "Liczba ocen" tab and the "Statystyka" dialog through their real
// widgets: the texts the grids show against the model's tables, the subject
// name on a column change, and the dialog's keys and search.
#include "conference/classificationsummary.h"
#include "conference/gradecounts.h"
#include "conference/gradecountstab.h"
#include "conference/statisticsdialog.h"
#include "options/highlight.h"
#include "dialogdriver.h"
#include "sheetbuilder.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <functional>

// Drives the tab and the dialog with synthetic clicks and key events, then compares what they show
// with freshly computed tables or with texts written out here. Sheets come from a fixture or from
// BuildSheet; the model functions turn them into CellTable values, and shownCells and shownWidths
// read the grids back in the same shape, so one comparison covers a whole table. Sheets also
// travel through the data rows as QVariant, which is why GradeSheet is declared a metatype. Every
// test builds its own tab or dialog, so none depends on what another left behind. Focus checks
// hold only in an active window, hence the waits after showing.
Q_DECLARE_METATYPE(GradeSheet)

namespace {

using Grid = QList<QStringList>;

// Every cell of a table, row by row.
Grid tableCells(const CellTable& t) {
    // Row 0 of a CellTable is its header, so the result lines up with shownCells, which puts the
    // header texts first.
    Grid out;
    for (int r = 0; r < t.RowCount(); ++r) out << RowCells(t, r);
    return out;
}

// What a grid shows, row by row in table rows: the header row, then the body;
// a fixed column comes from the grid's row header.
Grid shownCells(const CellGrid* grid) {
    const QAbstractItemModel* m = grid->model();
    // Null for a plain CellGrid; then column 0 is read from the model like the other columns.
    const auto* fixed = qobject_cast<const FixedColumnGrid*>(grid);
    Grid out;
    QStringList header;
    for (int c = 0; c < m->columnCount(); ++c)
        header << (fixed && c == 0 ? fixed->cornerText() : m->headerData(c, Qt::Horizontal).toString());
    out << header;
    // Model row r is body row r, so it lands at index r + 1 of the result, behind the header row
    // added above.
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < m->columnCount(); ++c)
            row << (fixed && c == 0 ? fixed->rowHeaderText(r) : m->data(m->index(r, c)).toString());
        out << row;
    }
    return out;
}

// The widths in table column order, comparable with ColumnWidths. A column drawn as the row header
// is hidden in the view, where its own width reads as 0, so the width of the vertical header
// stands in for it.
QList<int> shownWidths(const CellGrid* grid) {
    QList<int> out;
    for (int c = 0; c < grid->model()->columnCount(); ++c) {
        const bool rowHeader = grid->isColumnHidden(c) && grid->verticalHeader()->isVisible();
        out << (rowHeader ? grid->verticalHeader()->width() : grid->columnWidth(c));
    }
    return out;
}

// Types text as key presses, Polish letters included.
void typeText(QWidget* w, const QString& text) {
    // A line edit inserts the text of a key event, not its key code, so Key_unknown is enough and
    // letters without a key constant of their own work too. Each QChar becomes its own press and
    // release.
    for (QChar c : text) QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

GradeSheet classMarks() { return LoadFixtureSheet("sheet_class_marks.txt"); }

// A class whose table order (lowest average first) differs from the
// alphabetical one; Ziętek has no grade and so no row.
GradeSheet searchClass() {
    // No two averages are equal, so the table order has no ties to break. Three names share the
    // start "Kowal", which makes a short search ambiguous and a longer one unique.
    return BuildSheet({"Fizyka", "Chemia"}, {{"Kowalski Adam", "", {"5", "5"}},
                                             {"Kowalczyk Ewa", "", {"4", "4"}},
                                             {"Kowal Jan", "", {"2", "3"}},
                                             {"Nowak Piotr", "", {"3", "3"}},
                                             {"Sroka Anna", "", {"3", "4"}},
                                             {"Ziętek Ola", "", {"-", "-"}}});
}

// Computed with default ProgramOptions, so the expected averages and row order in these tests hold
// for the defaults.
CellTable statisticsOf(const GradeSheet& sheet) {
    return ComputeClassificationSummary(sheet, ProgramOptions()).ClassStatisticsTable;
}

// The tab in a shown, active window.
struct TabHost {
    // Must stay declared before tab: members are initialised in declaration order, and the tab's
    // constructor receives this window's address.
    QWidget window;
    GradeCountsTab* tab = new GradeCountsTab(&window);
    // Result of the wait in the constructor. A QVERIFY there could not end the calling test, so
    // each test checks this flag itself before it touches the tab.
    bool active = false;
    TabHost() {
        window.resize(1000, 700);
        tab->resize(window.size());
        window.show();
        window.activateWindow();
        active = QTest::qWaitForWindowActive(&window);
    }
};

// The name cell of the dialog's current row.
QString currentName(const TfrmStatystykaKlas& d) {
    // The grid's row is translated to a table row first, because the table also counts its header;
    // column 1 holds the name. The grid needs a current index, otherwise the row passed on is -1.
    return d.statistics().trimmedCell(1, d.StringGrid1->cellModel()->tableRow(d.StringGrid1->currentIndex().row()));
}

} // namespace

// Qt Test runs the private slots and pairs a test with the slot of the same name plus _data, so
// both must be renamed together. Tests without such a partner run once.
class TestCountsView : public QObject {
    Q_OBJECT
private slots:
    void tabShowsModelTables_data();
    void tabShowsModelTables();
    void subjectNameFollowsColumn_data();
    void subjectNameFollowsColumn();
    void subjectNameShownAsTyped();

    void dialogShowing();
    void dialogKeys_data();
    void dialogKeys();
    void dialogSearch_data();
    void dialogSearch();
    void dialogSearchTypedOnTable_data();
    void dialogSearchTypedOnTable();
    void dialogModalClosesWithEsc();
};

// Each refresh replaces what an earlier one showed, growing or shrinking.
void TestCountsView::tabShowsModelTables_data() {
    QTest::addColumn<QList<GradeSheet>>("sheets");
    QTest::addColumn<QString>("label");
    // Students without a single subject: the tab then has no subject to name, so the expected
    // label is empty.
    const GradeSheet noSubjects = BuildSheet({}, {{"Kowalski Jan", "", {}}, {"Nowak Ewa", "", {}}});
    // The middle row has a mark but no name. What the tables make of it is left to
    // ComputeGradeCounts; the test asks that the grids show the same.
    const GradeSheet nameless = BuildSheet({"Fizyka"}, {{"Lis Ola", "", {"5"}}, {"", "", {"1"}}, {"Bąk Jan", "", {"n"}}});
    QTest::newRow("class with every mark") << QList<GradeSheet>{classMarks()} << QStringLiteral("Język polski");
    // This row shrinks the grids from four subjects to none and the next one grows them back, so
    // leftover columns or a stale label would show in either direction.
    QTest::newRow("no subjects after the class") << QList<GradeSheet>{classMarks(), noSubjects} << QString();
    QTest::newRow("the class after no subjects") << QList<GradeSheet>{noSubjects, classMarks()}
                                                 << QStringLiteral("Język polski");
    QTest::newRow("a row without a name after the class") << QList<GradeSheet>{classMarks(), nameless}
                                                          << QStringLiteral("Fizyka");
}

void TestCountsView::tabShowsModelTables() {
    QFETCH(QList<GradeSheet>, sheets);
    QFETCH(QString, label);
    TabHost host;
    QVERIFY(host.active);
    GradeCountsTab* tab = host.tab;
    for (const GradeSheet& sheet : sheets) {
        // Focus is parked in the second grid before every refresh. The later check that the first
        // grid has it would otherwise pass without the focus having moved.
        tab->StringGridLiczbaOcen2->setFocus();
        tab->RefreshGradeCounts(sheet);
        // Delivers pending layout and resize events, so that the widths and heights read below are
        // the settled ones.
        QApplication::processEvents();
    }
    // Only the last sheet counts: whatever an earlier refresh put into the grids must be gone by
    // now.
    const GradeCounts expected = ComputeGradeCounts(sheets.last());

    QCOMPARE(shownCells(tab->StringGridLiczbaOcen1), tableCells(expected.StringGridLiczbaOcen1));
    QCOMPARE(shownWidths(tab->StringGridLiczbaOcen1), ColumnWidths(expected.StringGridLiczbaOcen1));
    QCOMPARE(shownCells(tab->StringGridLiczbaOcen2), tableCells(expected.StringGridLiczbaOcen2));
    QCOMPARE(shownWidths(tab->StringGridLiczbaOcen2), ColumnWidths(expected.StringGridLiczbaOcen2));
    QCOMPARE(tab->LabelLiczbaOcen1->text(), label);
    // The comparison above pins the label to a literal; this one ties it to the model's own field,
    // so the two cannot drift apart together unnoticed.
    QCOMPARE(tab->LabelLiczbaOcen1->text(), expected.LabelLiczbaOcen1);

    // The label column is the row header and the only hidden column.
    QVERIFY(tab->StringGridLiczbaOcen1->verticalHeader()->isVisible());
    QVERIFY(tab->StringGridLiczbaOcen1->isColumnHidden(0));
    for (int c = 1; c < tab->StringGridLiczbaOcen1->model()->columnCount(); ++c)
        QVERIFY(!tab->StringGridLiczbaOcen1->isColumnHidden(c));
    QVERIFY(!tab->StringGridLiczbaOcen2->verticalHeader()->isVisible());
    // The cast gives both list elements the type CellGrid*; a braced list in a range-for cannot be
    // deduced from differing pointer types.
    for (const CellGrid* g : {static_cast<CellGrid*>(tab->StringGridLiczbaOcen1), tab->StringGridLiczbaOcen2}) {
        QCOMPARE(g->horizontalHeader()->height(), 25);
        for (int r = 0; r < g->model()->rowCount(); ++r) QCOMPARE(g->rowHeight(r), 25);
        QCOMPARE(g->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(g->selectionBehavior(), QAbstractItemView::SelectItems);
    }
    QCOMPARE(tab->StringGridLiczbaOcen1->height(), 255);
    QVERIFY(tab->StringGridLiczbaOcen1->hasFocus());
    // Column 0 is hidden behind the row header, so the first column that can be current is 1.
    QCOMPARE(tab->StringGridLiczbaOcen1->currentIndex().column(), 1);

    QCOMPARE(tab->PanelNaglowek1->text(), QStringLiteral(" Statystyka ocen z poszczególnych przedmiotów"));
    QCOMPARE(tab->PanelNaglowek2->text(), QStringLiteral(" Statystyka ocen dla poszczególnego ucznia"));
    for (const QLabel* panel : {tab->PanelNaglowek1, tab->PanelNaglowek2}) {
        QCOMPARE(panel->height(), 26);
        QCOMPARE(panel->font().pointSize(), 13);
        QCOMPARE(panel->palette().color(panel->backgroundRole()), QColor(192, 192, 192));
        QCOMPARE(panel->focusPolicy(), Qt::NoFocus);
    }
    QCOMPARE(tab->PanelLiczbaOcen1->text(), QString());
}

// From the third subject's column, a click or a key moves to another column.
void TestCountsView::subjectNameFollowsColumn_data() {
    // In the model, column 0 holds the labels, 1 to 4 the subjects and 5 the filler. Every row
    // starts from column 3, so the right arrow ends on 4, the left arrow on 2 and Home on 1.
    QTest::addColumn<int>("column"); // clicked; -1 when a key is pressed instead
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("name");
    QTest::newRow("click on the first subject") << 1 << 0 << QStringLiteral("Język polski");
    QTest::newRow("click on the last subject") << 4 << 0 << QStringLiteral("Wychowanie fizyczne");
    QTest::newRow("click on the filler column") << 5 << 0 << QString();
    QTest::newRow("right arrow") << -1 << int(Qt::Key_Right) << QStringLiteral("Wychowanie fizyczne");
    QTest::newRow("left arrow") << -1 << int(Qt::Key_Left) << QStringLiteral("Matematyka");
    // The label column cannot become current: Home stops at the first subject.
    QTest::newRow("home") << -1 << int(Qt::Key_Home) << QStringLiteral("Język polski");
}

void TestCountsView::subjectNameFollowsColumn() {
    QFETCH(int, column);
    QFETCH(int, key);
    QFETCH(QString, name);
    TabHost host;
    QVERIFY(host.active);
    GradeCountsTab* tab = host.tab;
    tab->RefreshGradeCounts(classMarks());
    FixedColumnGrid* grid = tab->StringGridLiczbaOcen1;
    // visualRect gives viewport coordinates, so the click goes to the viewport and not to the
    // grid. The rectangle is invalid for an index outside the model. A QVERIFY in here leaves just
    // the lambda, but the failure is still recorded for the test.
    const auto click = [grid](int col) {
        const QRect cell = grid->visualRect(grid->model()->index(2, col));
        QVERIFY(cell.isValid());
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    };
    // Starting from column 3 makes every case a real column change. A refresh already leaves
    // column 1 current, so a first click there would prove nothing.
    click(3);
    QCOMPARE(tab->LabelLiczbaOcen1->text(), QStringLiteral("Wiedza o społeczeństwie"));
    if (column >= 0)
        click(column);
    else
        QTest::keyClick(grid, Qt::Key(key));
    QCOMPARE(tab->LabelLiczbaOcen1->text(), name);
    // The name must agree in three places: the label on screen, the tab's stored counts, and what
    // SelectedSubjectName derives from the stored table.
    QCOMPARE(tab->counts().LabelLiczbaOcen1, name);
    QCOMPARE(SelectedSubjectName(tab->counts().StringGridLiczbaOcen1), name);
}

void TestCountsView::subjectNameShownAsTyped() {
    TabHost host;
    QVERIFY(host.active);
    // A name that QLabel's automatic format detection would take for rich text. text() returns the
    // same string in either format, so the check of textFormat is what shows that the tags appear
    // literally.
    const QString subject = QStringLiteral("<b>Fizyka</b> & <i>astronomia</i>");
    host.tab->RefreshGradeCounts(BuildSheet({subject}, {{"Lis Ola", "", {"5"}}}));
    QCOMPARE(host.tab->LabelLiczbaOcen1->text(), subject);
    QCOMPARE(host.tab->LabelLiczbaOcen1->textFormat(), Qt::PlainText);
}

// A second showing: a new table, the search field emptied, the table focused,
// the layout for the screen's width.
void TestCountsView::dialogShowing() {
    TfrmStatystykaKlas dialog;
    // The first showing leaves traces on purpose: text in the search field, a selected row further
    // on and Accepted set. The second showing has to clear them.
    dialog.setStatistics(statisticsOf(classMarks()));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    dialog.Edit1->setFocus();
    typeText(dialog.Edit1, QStringLiteral("dud"));
    QCOMPARE(currentName(dialog), QStringLiteral("Dudek Jan"));
    dialog.BitBtn1->click();
    QVERIFY(!dialog.isVisible());
    // This is the dialog's own flag, which hides the QDialog enumerator of the same name; it is
    // false again after the next showing. Where the enumerator is meant, the tests write
    // QDialog::Accepted.
    QVERIFY(dialog.Accepted);

    const CellTable table = statisticsOf(searchClass());
    dialog.setStatistics(table);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QVERIFY(!dialog.Accepted);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Statystyka"));
    QCOMPARE(dialog.font().pointSize(), 13);
    QCOMPARE(dialog.Edit1->text(), QString());
    QVERIFY(dialog.StringGrid1->hasFocus());
    QCOMPARE(shownCells(dialog.StringGrid1), tableCells(table));
    QCOMPARE(shownWidths(dialog.StringGrid1), ColumnWidths(table));
    QCOMPARE(dialog.StringGrid1->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(dialog.Label1->text(), QStringLiteral("Statystyka klasy"));
    QVERIFY(dialog.Label1->font().bold());
    QCOMPARE(dialog.Label3->text(), QStringLiteral("Szukaj wg nazwiska:"));
    QCOMPARE(dialog.BitBtn1->text(), QStringLiteral("OK"));

    // With 1920 pixels available the dialog is 1876 wide, the table 1710, and the button and the
    // image end at 1832. The 1 is added because QRect::right() is left + width - 1.
    const int width = dialog.screen()->availableGeometry().width() - 44;
    QCOMPARE(dialog.width(), width);
    QCOMPARE(dialog.StringGrid1->width(), width - 166);
    QCOMPARE(dialog.BitBtn1->geometry().right() + 1, width - 44);
    QCOMPARE(dialog.Image1->geometry().right() + 1, width - 44);
    QCOMPARE(dialog.Panel1->height(), 66);

    // The averages come from the table of this showing.
    QCOMPARE(dialog.FindStudentAverage(QStringLiteral("  kowal JAN ")), QStringLiteral("2,50"));
    // Dudek was found in the first showing's table, so an empty answer shows that the old one is
    // no longer consulted. The lookup above ignores case and outer blanks and yields (2 + 3) / 2
    // as "2,50", with a decimal comma.
    QCOMPARE(dialog.FindStudentAverage(QStringLiteral("Dudek Jan")), QString());
    dialog.done(0);
}

void TestCountsView::dialogKeys_data() {
    QTest::addColumn<QString>("from"); // objectName of the focused control
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("focus"); // where the focus ends; empty when the dialog closed
    QTest::addColumn<QString>("search"); // the search field's text afterwards
    const QString grid = QStringLiteral("StringGrid1");
    const QString edit = QStringLiteral("Edit1");
    const QString none;
    // Each row gives the key code and the text a keyboard would send with it, since a shortcut may
    // go by the code while the field inserts the text.
    QTest::newRow("Esc in the table") << grid << int(Qt::Key_Escape) << QStringLiteral("\x1b") << QString() << none;
    QTest::newRow("Enter in the table") << grid << int(Qt::Key_Return) << QStringLiteral("\r") << QString() << none;
    // Space closes the dialog just as Enter does, so it cannot begin a search from the table.
    QTest::newRow("Space in the table") << grid << int(Qt::Key_Space) << QStringLiteral(" ") << QString() << none;
    QTest::newRow("Esc in the search") << edit << int(Qt::Key_Escape) << QStringLiteral("\x1b") << QString() << none;
    QTest::newRow("Enter in the search") << edit << int(Qt::Key_Return) << QStringLiteral("\r") << QString() << none;
    QTest::newRow("letter in the table") << grid << int(Qt::Key_K) << QStringLiteral("k") << edit << QStringLiteral("k");
    QTest::newRow("Polish letter in the table")
        << grid << int(Qt::Key_unknown) << QStringLiteral("Ż") << edit << QStringLiteral("Ż");
    QTest::newRow("digit in the table") << grid << int(Qt::Key_5) << QStringLiteral("5") << edit << QStringLiteral("5");
    // A letter Windows-1250 cannot hold is refused by the field.
    QTest::newRow("Cyrillic letter in the table") << grid << int(Qt::Key_unknown) << QStringLiteral("ж") << edit << none;
    // Backspace goes to the search field like a letter, but finds it empty and so leaves it empty.
    QTest::newRow("Backspace in the table") << grid << int(Qt::Key_Backspace) << QStringLiteral("\b") << edit << none;
    QTest::newRow("letter on the button")
        << QStringLiteral("BitBtn1") << int(Qt::Key_A) << QStringLiteral("a") << edit << QStringLiteral("a");
    // Either arrow leaves the search for the table, whereas an arrow pressed in the table keeps
    // the focus there.
    QTest::newRow("arrow down in the search") << edit << int(Qt::Key_Down) << QString() << grid << none;
    QTest::newRow("arrow up in the search") << edit << int(Qt::Key_Up) << QString() << grid << none;
    QTest::newRow("arrow down in the table") << grid << int(Qt::Key_Down) << QString() << grid << none;
}

void TestCountsView::dialogKeys() {
    QFETCH(QString, from);
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(QString, focus);
    QFETCH(QString, search);
    TfrmStatystykaKlas dialog;
    dialog.setStatistics(statisticsOf(searchClass()));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // Looked up by objectName, so the names in the data rows must match those the dialog gives its
    // controls.
    auto* source = dialog.findChild<QWidget*>(from);
    QVERIFY(source);
    source->setFocus();
    QVERIFY(source->hasFocus());

    QTest::sendKeyEvent(QTest::Click, source, Qt::Key(key), text, Qt::NoModifier);

    if (focus.isEmpty()) {
        QVERIFY(!dialog.isVisible());
        // Esc is among these keys: it ends with Accepted too, not with the Rejected that QDialog
        // gives by default.
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(dialog.Accepted);
        return;
    }
    QVERIFY(dialog.isVisible());
    QVERIFY(!dialog.Accepted);
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    // The key that moved the focus is typed into the field.
    QCOMPARE(dialog.Edit1->text(), search);
    // The highlight follows the focus: the control that ends up with it is lit and the other one
    // is not.
    QCOMPARE(dialog.highlight->isHighlighted(dialog.Edit1), focus == dialog.Edit1->objectName());
    QCOMPARE(dialog.highlight->isHighlighted(dialog.StringGrid1), focus == dialog.StringGrid1->objectName());
    dialog.done(0);
}

// Typed into the search field, then the arrow down back to the table.
void TestCountsView::dialogSearch_data() {
    QTest::addColumn<GradeSheet>("sheet");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("selected"); // the name cell of the selected row
    const GradeSheet cls = searchClass();
    const QString mean = QStringLiteral("Średnia klasy:");
    // Table order: Kowal 2,50; Nowak 3,00; Sroka 3,50; Kowalczyk 4,00; Kowalski 5,00.
    QTest::newRow("kow: the lowest average first") << cls << QStringLiteral("kow") << QStringLiteral("Kowal Jan");
    QTest::newRow("kowalc") << cls << QStringLiteral("kowalc") << QStringLiteral("Kowalczyk Ewa");
    QTest::newRow("upper case") << cls << QStringLiteral("KOWALS") << QStringLiteral("Kowalski Adam");
    QTest::newRow("blanks around") << cls << QStringLiteral("  now ") << QStringLiteral("Nowak Piotr");
    QTest::newRow("the class-mean label") << cls << QStringLiteral("śr") << mean;
    QTest::newRow("S is not Ś") << cls << QStringLiteral("sr") << QStringLiteral("Sroka Anna");
    // In this row and the next two nothing matches, because the name is unknown, the student has
    // no row, or the text is blank once trimmed. The selection then goes to the first body row,
    // Kowal with 2,50, rather than staying where it was.
    QTest::newRow("no match") << cls << QStringLiteral("zzz") << QStringLiteral("Kowal Jan");
    QTest::newRow("a student without grades") << cls << QStringLiteral("ziętek") << QStringLiteral("Kowal Jan");
    QTest::newRow("only blanks") << cls << QStringLiteral("   ") << QStringLiteral("Kowal Jan");
    const GradeSheet empty = BuildSheet({"Fizyka"}, {});
    // The class-mean row is then the first body row.
    QTest::newRow("no students, a name") << empty << QStringLiteral("kow") << mean;
    QTest::newRow("no students, the mean") << empty << QStringLiteral("śr") << mean;
}

void TestCountsView::dialogSearch() {
    QFETCH(GradeSheet, sheet);
    QFETCH(QString, typed);
    QFETCH(QString, selected);
    TfrmStatystykaKlas dialog;
    dialog.setStatistics(statisticsOf(sheet));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // A move away from the first row, so that "the first body row" is seen.
    QTest::keyClick(dialog.StringGrid1, Qt::Key_End, Qt::ControlModifier);
    dialog.Edit1->setFocus();
    typeText(dialog.Edit1, typed);
    // Blanks stay in the field as typed; they are ignored for the lookup alone.
    QCOMPARE(dialog.Edit1->text(), typed);
    // The arrow must move the focus without also stepping a row. If it stepped, "kow" would end on
    // Nowak Piotr with 3,00 instead of Kowal Jan with 2,50.
    QTest::keyClick(dialog.Edit1, Qt::Key_Down);
    QVERIFY(dialog.StringGrid1->hasFocus());
    QCOMPARE(currentName(dialog), selected);
    // The current index and the selection are separate in Qt, so the row is checked for both. The
    // empty braces stand for the root index as parent.
    QVERIFY(dialog.StringGrid1->selectionModel()->isRowSelected(dialog.StringGrid1->currentIndex().row(), {}));
    dialog.done(0);
}

// Typed on the table, a name goes whole into the search, each key to the
// control that has the focus then, and the first match is selected.
void TestCountsView::dialogSearchTypedOnTable_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("selected");
    QTest::newRow("Kow") << QStringLiteral("Kow") << QStringLiteral("Kowal Jan");
    QTest::newRow("kowals") << QStringLiteral("kowals") << QStringLiteral("Kowalski Adam");
    QTest::newRow("Śr") << QStringLiteral("Śr") << QStringLiteral("Średnia klasy:");
}

void TestCountsView::dialogSearchTypedOnTable() {
    QFETCH(QString, typed);
    QFETCH(QString, selected);
    TfrmStatystykaKlas dialog;
    dialog.setStatistics(statisticsOf(searchClass()));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QTest::keyClick(dialog.StringGrid1, Qt::Key_End, Qt::ControlModifier);
    // Makes sure that the first character really goes to the table; otherwise this would only
    // repeat the search typed into the field.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(dialog.StringGrid1));
    // The focus widget is asked for anew for every character, as the first one moves it: of "Kow",
    // "K" goes to the table and "ow" to the field.
    for (QChar c : typed)
        QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    // No character may be lost on the move. If the field selected its text on receiving the focus,
    // "o" would replace "K" and "ow" would remain.
    QCOMPARE(dialog.Edit1->text(), typed);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(dialog.Edit1));
    QCOMPARE(currentName(dialog), selected);
    QVERIFY(dialog.StringGrid1->selectionModel()->isRowSelected(dialog.StringGrid1->currentIndex().row(), {}));
    dialog.done(0);
}

void TestCountsView::dialogModalClosesWithEsc() {
    TfrmStatystykaKlas dialog;
    dialog.setStatistics(statisticsOf(searchClass()));
    QWidget* focused = nullptr;
    // Neither Accepted (1) nor Rejected (0), so the comparison below fails if exec() never
    // delivered a result.
    int result = -1;
    // exec() blocks until the dialog closes, so the key press has to come from the second
    // callable, while the dialog is open.
    QVERIFY(WhenShown(&dialog, [&] { result = dialog.exec(); }, [&] {
        // Noted before Esc, because the focus is gone once the dialog has closed. The pointer can
        // still be compared afterwards, since the dialog lives on the stack until the test ends.
        focused = QApplication::focusWidget();
        QTest::keyClick(focused, Qt::Key_Escape);
    }));
    QCOMPARE(result, int(QDialog::Accepted));
    QCOMPARE(focused, static_cast<QWidget*>(dialog.StringGrid1));
    QVERIFY(dialog.Accepted);
}

// Supplies main() with a QApplication, which widgets need before they are created. The moc output
// is included below because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestCountsView)
#include "test_countsview.moc"
