// Grade entry and the sheet commands driven through the main window's real
// widgets and dialogs, with the platform seam answering files and questions.
#include "app/mainwindow.h"
#include "common/appdirs.h"
#include "common/clock.h"
#include "common/codec.h"
#include "dialogdriver.h"
#include "fakeplatform.h"
#include "userfolders.h"
#include "options/completingcombobox.h"
#include "options/programoptions.h"
#include "sheet/bulkentrydialog.h"
#include "sheet/gradesheet.h"
#include "sheet/sheetfile.h"
#include "sheet/sheettab.h"
#include "sheet/sheetview.h"
#include "sheet/studentdialog.h"
#include "sheet/subjectdialog.h"

#include "sheetbuilder.h"
#include "testsupport.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QRandomGenerator>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QDialog>
#include <QVBoxLayout>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <limits>
#include <memory>

namespace {
// Builds one cell record of a sheet file: column first, then row, "#", the text in Windows-1250
// and a CRLF, so line(1, 2, "Nowak Ewa") gives "1,2#Nowak Ewa\r\n". The tests join several calls
// with + and look for the result as one run of bytes, which proves that the records stand next to
// each other in that order and not just somewhere in the file.
QByteArray line(int col, int row, const QString& text) {
    return QByteArray::number(col) + ',' + QByteArray::number(row) + '#' + EncodeWin1250(text) + "\r\n";
}

// Types text key by key, Polish letters and characters of other scripts
// included (each arrives with its text, as from a keyboard layout).
void typeKeys(QWidget* w, const QString& text) {
    // The loop walks UTF-16 units, not characters. Printable ASCII goes through QTest::keyClick;
    // the blank, accented letters and the rest are sent as hand-made press and release events,
    // each carrying one QChar as its text.
    for (QChar c : text) {
        if (c.unicode() > 0x20 && c.unicode() < 0x7f) {
            QTest::keyClick(w, char(c.unicode()));
            continue;
        }
        // A surrogate has no key of its own, so it gets key 0. A character beyond the basic plane
        // therefore arrives as two presses, each with half of the pair as text.
        const int key = c == QLatin1Char(' ') ? int(Qt::Key_Space) : c.isSurrogate() ? 0 : int(c.toUpper().unicode());
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

// Replaces the content of a line edit or an editable combo box as a user would. The old text is
// selected first, so the first key overwrites it; with an empty text the Delete key removes the
// selection instead. The combo box must be editable, because its lineEdit() is used without a
// check. Giving the field the focus also makes the field left behind lose it, which the dialogs'
// reformatting on leaving depends on.
void typeInto(QWidget* field, const QString& text) {
    if (auto* edit = qobject_cast<QLineEdit*>(field)) edit->selectAll();
    if (auto* box = qobject_cast<QComboBox*>(field)) box->lineEdit()->selectAll();
    field->setFocus(Qt::OtherFocusReason);
    if (text.isEmpty())
        QTest::keyClick(field, Qt::Key_Delete);
    else
        typeKeys(field, text);
}

void click(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

// What is on screen of a widget, as its window was last painted.
QImage onScreen(QWidget* w) {
    // The grab reads the pixels the window system already holds for the window and asks for no
    // painting. That is what lets a stale, unrepainted cell be seen. The position has to be mapped
    // to the top-level window, because the grab is made with that window's id.
    const QPoint at = w->mapTo(w->window(), QPoint(0, 0));
    return w->screen()
        ->grabWindow(w->window()->winId(), at.x(), at.y(), w->width(), w->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// True when the widget on screen is what a fresh rendering draws. Colours may
// differ by a few units where a style's gradient was painted in parts.
bool repainted(QWidget* w) {
    const QImage shown = onScreen(w);
    // Unlike the screen grab above, QWidget::grab() renders the widget afresh. Both images are
    // brought to RGB32 so that their scan lines can be read as QRgb values.
    const QImage drawn = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The loops below index both images by the extents of the first one, so images of different
    // size must be turned away here.
    if (shown.size() != drawn.size()) return false;
    for (int y = 0; y < shown.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(shown.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(drawn.constScanLine(y));
        for (int x = 0; x < shown.width(); ++x) {
            // The largest of the three channel differences decides. A red of 200 against 208
            // differs by 8 and still passes; 200 against 209 fails, however well green and blue
            // agree.
            const int d = std::max({std::abs(qRed(a[x]) - qRed(b[x])), std::abs(qGreen(a[x]) - qGreen(b[x])),
                                    std::abs(qBlue(a[x]) - qBlue(b[x]))});
            if (d > 8) return false;
        }
    }
    return true;
}

// Where the grid differs from its table once the pending updates are painted:
// its counts, widths, row height and current cell, and every pixel of its
// cells and headers against a fresh rendering (a cell that was not repainted
// after a change shows there). Empty when they agree.
QString gridMismatch(CellGrid* g) {
    // Several rounds of the event loop let posted updates, and the ones those cause in turn, reach
    // the screen before it is read. The checks then go from cheap to dear: counts, sizes, current
    // cell, texts, pixels. The first difference found is returned as words, so callers compare
    // with an empty QString and get the reason printed on failure.
    for (int i = 0; i < 4; ++i) QApplication::processEvents();
    const CellTable& t = *g->table();
    const QAbstractItemModel* m = g->model();
    // The table counts its header among its rows while the model leaves it out. A table of 3 rows
    // with one fixed row must show as 2 model rows; a table cut down to its fixed rows shows 0.
    const int rows = std::max(0, t.RowCount() - t.fixedRows());
    if (m->rowCount() != rows || m->columnCount() != t.ColCount())
        return QStringLiteral("grid %1 x %2, table %3 x %4").arg(m->columnCount()).arg(m->rowCount()).arg(t.ColCount()).arg(rows);
    if (g->horizontalHeader()->count() != t.ColCount() || g->verticalHeader()->count() != rows)
        return QStringLiteral("header sections");
    for (int c = 0; c < t.ColCount(); ++c)
        if (g->columnWidth(c) != t.columnWidth(c)) return QStringLiteral("width of column %1").arg(c);
    if (g->verticalHeader()->defaultSectionSize() != t.defaultRowHeight()) return QStringLiteral("row height");
    // The table's current row is turned into a model row. The comparison is made where that cell
    // lies inside the body; a current cell outside the table, or a table without body rows, has no
    // index to compare with.
    const int row = t.Row() - t.fixedRows();
    if (row >= 0 && row < rows && t.Col() >= 0 && t.Col() < t.ColCount() &&
        g->currentIndex() != m->index(row, t.Col()))
        return QStringLiteral("current cell");
    // Every cell and header in view shows the table's text at its place.
    const QRect view = g->viewport()->rect();
    // rowAt and columnAt answer -1 where no cell lies under the point, for example below the last
    // row of a short table. The loops take -1 at the start as the first row or column and -1 at
    // the end as the last one.
    const int firstRow = g->rowAt(view.top()), lastRow = g->rowAt(view.bottom());
    const int firstCol = g->columnAt(view.left()), lastCol = g->columnAt(view.right());
    for (int c = std::max(0, firstCol); c <= (lastCol < 0 ? t.ColCount() - 1 : lastCol); ++c) {
        // Header texts come from table row 0, and body cells are read fixedRows() further down:
        // with one fixed row, model row 0 is table row 1.
        if (m->headerData(c, Qt::Horizontal).toString() != t.cell(c, 0)) return QStringLiteral("header %1").arg(c);
        for (int r = std::max(0, firstRow); r <= (lastRow < 0 ? rows - 1 : lastRow); ++r)
            if (m->data(m->index(r, c)).toString() != t.cell(c, r + t.fixedRows()))
                return QStringLiteral("text of cell %1,%2").arg(c).arg(r + t.fixedRows());
    }
    // The parts come before the grid as a whole, so that the message names the smallest piece that
    // is stale. The last entry then covers what lies outside the parts, such as the frame.
    const std::pair<QWidget*, const char*> parts[] = {{g->viewport(), "cells"},
                                                      {g->horizontalHeader()->viewport(), "headers"},
                                                      {g->verticalScrollBar(), "vertical scroll bar"},
                                                      {g->horizontalScrollBar(), "horizontal scroll bar"},
                                                      {g, "grid"}};
    // A hidden part, such as a scroll bar that is not needed, has nothing on screen to compare and
    // is passed over.
    for (const auto& [part, name] : parts)
        if (part->isVisible() && !repainted(part)) return QStringLiteral("%1 not repainted").arg(QLatin1String(name));
    return QString();
}

// Twelve rows of six columns under a header, texts naming their cells, and a
// spare row and column.
CellTable smallTable() {
    // Each body text names its place, so cell 2,7 holds " 2.7" and a cell painted at the wrong
    // place shows up both in the text check and in the pixels. Texts carry a leading blank, as
    // grades and headings entered in the program do. EnsureSpareRow follows each row filled, and
    // EnsureSpareColumn comes once the headings are in.
    CellTable t;
    t.ResetTable(6, 25);
    for (int r = 1; r <= 12; ++r) {
        for (int c = 0; c < 6; ++c) t.setCell(c, r, QStringLiteral(" %1.%2").arg(c).arg(r));
        t.EnsureSpareRow();
    }
    for (int c = 0; c < 6; ++c) t.setCell(c, 0, QStringLiteral(" H%1").arg(c));
    t.EnsureSpareColumn();
    return t;
}

// Cells in a colour of their own, so that the white of a row without a name shows.
void tintCells(CellGrid* g) {
    QPalette p = g->palette();
    p.setColor(QPalette::Base, QColor(225, 235, 250));
    g->setPalette(p);
}

// Shows a grid in the sheet's look, scrolled to the top; true when it shows its table.
bool showGrid(CellGrid& g) {
    // The cell look and the tint are set before the first painting, and sync() runs before show(),
    // so the grid opens with the table's counts and widths. The final comparison gives each test a
    // known good start: a mismatch found later comes from the change under test and not from the
    // first display.
    g.setCellLook(&SheetTab::StringGrid1DrawCell, SheetLayout::NameCol);
    tintCells(&g);
    g.resize(420, 260);
    g.sync();
    g.show();
    return QTest::qWaitForWindowExposed(&g) && gridMismatch(&g).isEmpty();
}
} // namespace

// Each test gets a fresh temporary folder, user folders, fixed date and fake platform from init().
// Tests of the whole program then call start(), which opens the main window on a sheet file; tests
// of the grid alone build a CellTable and a CellGrid and need no window. Commands are checked on
// three sides: the table in memory, the widgets and the bytes on disk.
class TestSheetCommands : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void gridFindsTheQtPartsItReliesOn();
    void gridRepaintsLittleOnActivation_data();
    void gridRepaintsLittleOnActivation();
    void keysThroughTheGrid();
    void editingKeysInTheGrid_data();
    void editingKeysInTheGrid();
    void typingOnSpareRowOrColumnOpensDialogs();
    void colours();
    void gradeButtonsAndInfoPanel();
    void menuStates();

    void commandGivesTheSheetTheFocusAsItEnds_data();
    void commandGivesTheSheetTheFocusAsItEnds();
    void studentAddTwiceWarnsAndKeepsText();
    void studentAddThreeAndCancel();
    void studentInsertOnRow2();
    void studentCorrectMultiPartName();
    void studentCapitals_data();
    void studentCapitals();
    void studentDelete();

    void subjectRules();
    void subjectCorrectAndInsert();
    void subjectDeleteOnlySubject();

    void bulkEntryAtStartUpWithEnter();
    void bulkEntryNotOfferedForClassWithStudents();
    void bulkEntryCancelledChangesNothing();

    void importFromLastYearsSheet();
    void importUnreadableFile();
    void importOtherDocument_data();
    void importOtherDocument();

    void fieldsRefuseTextOutsideWin1250_data();
    void fieldsRefuseTextOutsideWin1250();
    void bigClassStaysUsable();
    void gridRepaintsChangedCells_data();
    void gridRepaintsChangedCells();
    void gridRepaintsStrips_data();
    void gridRepaintsStrips();
    void gridFollowsTableChanges_data();
    void gridFollowsTableChanges();
    void gridShowsSheetAfterCommands_data();
    void gridShowsSheetAfterCommands();

private:
    // Returns null when the window does not start up or does not become active in time, so a
    // caller has to check the result before using it. The default options keep the bulk entry
    // dialog from opening at start-up, where it would hold up a test that does not expect it.
    TForm1* start(const QByteArray& sheet, const QByteArray& ini = "START_WyswietlOknoWprPrzedmUczniow=N\r\n");
    // Clicks a cell given in table coordinates, in which row 1 is the first student. Its checks
    // leave this helper and not the calling test, which goes on after a failure recorded here.
    void selectCell(int col, int row);
    QString sheetPath() const { return m_dir->filePath(QStringLiteral("3b.txt")); }
    QByteArray onDisk() const { return readFile(sheetPath()); }
    // Dates the sheet file an hour back, so that a later write shows in its time.
    void ageSheetFile() {
        QFile f(sheetPath());
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    }
    bool writtenSinceAged() const {
        // The limit of ten minutes lies between the two cases: an aged file is at least 3600
        // seconds old, a file just written is a few seconds old, so a slow run still decides
        // correctly. A new QFileInfo on each call avoids a remembered file time.
        return QFileInfo(sheetPath()).lastModified() > QDateTime::currentDateTime().addSecs(-600);
    }
    // Refers to the list inside the fake platform, which grows as messages are shown. The
    // reference ends with the fake in cleanup(), so a test that wants a state from an earlier
    // moment has to copy the list.
    QList<ShownMessage>& messages() { return m_fake->messages; }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FakePlatform> m_fake;
    std::unique_ptr<TForm1> m_window;
    std::unique_ptr<UserFolders> m_user;
};

void TestSheetCommands::init() {
    // The order counts: the user folders lie inside the temporary folder, so that one must exist
    // first, and the fake platform has to stand before start() queues an answer in it and creates
    // the window.
    m_dir = std::make_unique<QTemporaryDir>();
    m_user = std::make_unique<UserFolders>(m_dir->filePath(QStringLiteral("user")));
    Clock::setFixedToday(QDate(2026, 12, 22));
    m_fake = std::make_unique<FakePlatform>();
}

void TestSheetCommands::cleanup() {
    // Taken down in the reverse order of need. The window goes first, while the fake platform and
    // its files are still there for whatever it does on closing; the temporary folder goes last,
    // since its destructor deletes the files in it.
    m_window.reset();
    m_fake.reset();
    m_user.reset();
    m_dir.reset();
    Clock::setFixedToday(QDate());
}

TForm1* TestSheetCommands::start(const QByteArray& sheet, const QByteArray& ini) {
    // The options file, the sheet file and the queued file name are in place before the window is
    // constructed, because start-up takes its state from them. A test that starts a second time
    // has to reset m_window itself first, as subjectRules does.
    writeFile(OptionsFilePath(), ini);
    // A null array means "no file at all", an empty but non-null one would write a file of zero
    // bytes. Tests pass QByteArray() for a class that has no sheet yet.
    if (!sheet.isNull()) writeFile(sheetPath(), sheet);
    // Start-up asks for a sheet file through the platform, and this is the answer waiting for it.
    // It counts as a file dialog: the import test finds two requests, this one and its own.
    m_fake->fileNames.enqueue(sheetPath());
    m_window = std::make_unique<TForm1>();
    m_window->show();
    // The wait runs the event loop, so a dialog offered at start-up opens and is worked while
    // start() is still on the stack. Five seconds is the limit for the whole of it.
    if (!QTest::qWaitFor([&] { return m_window->startedUp(); }, 5000)) return nullptr;
    m_window->activateWindow(); // after a dialog at start-up nothing else activates it here
    if (!QTest::qWaitForWindowActive(m_window.get())) return nullptr;
    return m_window.get();
}

void TestSheetCommands::selectCell(int col, int row) {
    CellGrid* g = m_window->TabSheet1->StringGrid1;
    // The model has no header row, so table row 1 is model row 0.
    const QModelIndex i = g->model()->index(row - 1, col);
    // Scrolling has to come before visualRect(), which answers for the present scroll position;
    // the click must land on a cell that is in view.
    g->scrollTo(i);
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(i).center());
    // The click goes to the grid, but the answer is read from the table: this checks that the grid
    // passes its new current cell on.
    QCOMPARE(m_window->sheet().Col(), col);
    QCOMPARE(m_window->sheet().Row(), row);
}

// The grid's partial repaints reach into Qt by name and by place: with a Qt
// that renamed or moved them it would quietly repaint everything again.
void TestSheetCommands::gridFindsTheQtPartsItReliesOn() { QVERIFY(CellGrid::privateHooksFound()); }

// Another window activated over the grid's window and closed again: the
// grid looks the same active or not, so it repaints only its frame and
// current cell, never all of its cells, its header or its scroll bars; and
// what it shows is right.
namespace {
// A style that draws a frame red while its widget has the focus.
class FocusFrameStyle : public QProxyStyle {
public:
    // Built on Fusion, so that the frame is drawn alike whatever style the platform would choose.
    FocusFrameStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        QProxyStyle::drawControl(element, option, painter, widget);
        if (element == CE_ShapedFrame && (option->state & State_HasFocus)) {
            painter->setPen(Qt::red);
            // With a pen one pixel wide drawRect covers one more pixel to the right and below than
            // its rectangle says. Taking one off keeps the red line inside the widget, where the
            // test looks for it at x = 0.
            painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
        }
    }
};
} // namespace

void TestSheetCommands::gridRepaintsLittleOnActivation_data() {
    QTest::addColumn<bool>("focused");    // the grid holds the focus of its window
    QTest::addColumn<bool>("focusFrame"); // the style draws the grid's frame otherwise with the focus
    QTest::newRow("grid focused") << true << false;
    QTest::newRow("focus elsewhere") << false << false;
    QTest::newRow("grid focused, focus on the frame") << true << true;
}

// Logs the paint events of the grid's parts while a dialog is activated over its window and closed
// again, then judges each logged region. The log is read before the final comparison, because that
// one renders the parts anew and so causes paint events of its own.
void TestSheetCommands::gridRepaintsLittleOnActivation() {
    QFETCH(bool, focused);
    QFETCH(bool, focusFrame);
    CellTable t = smallTable();
    t.setCurrent(2, 3);
    // The window is declared after the table and so is destroyed before it, taking the grid with
    // it while the table the grid points to still exists.
    QWidget window;
    auto* l = new QVBoxLayout(&window);
    auto* g = new CellGrid(&t);
    auto* frameStyle = new FocusFrameStyle;
    // QWidget::setStyle does not take ownership, so the window is made the owner. It then also
    // deletes the style in the rows of data that never set it.
    frameStyle->setParent(&window);
    if (focusFrame) g->setStyle(frameStyle);
    auto* other = new QLineEdit;
    l->addWidget(g);
    l->addWidget(other);
    g->setCellLook(&SheetTab::StringGrid1DrawCell, SheetLayout::NameCol);
    window.resize(420, 300);
    g->sync();
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    (focused ? static_cast<QWidget*>(g) : other)->setFocus();
    QTRY_VERIFY(focused ? g->hasFocus() : other->hasFocus());
    QCOMPARE(gridMismatch(g), QString());

    // Notes the widget and region of each paint event and returns false, so the painting itself
    // goes on as usual.
    struct PaintLog : QObject {
        QList<std::pair<QWidget*, QRegion>> paints;
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::Paint) paints.append({static_cast<QWidget*>(o), static_cast<QPaintEvent*>(e)->region()});
            return false;
        }
    } log;
    QWidget* parts[] = {g, g->viewport(), g->horizontalHeader()->viewport(), g->horizontalScrollBar(),
                        g->verticalScrollBar()};
    // Installed after the first comparison, so that neither the opening of the window nor the
    // fresh renderings of the check are counted.
    for (QWidget* w : parts) w->installEventFilter(&log);

    // Lives on the stack with the window as parent. Being declared later it is destroyed first and
    // drops out of the window's children, so it is not deleted twice.
    QDialog dialog(&window);
    auto* field = new QLineEdit(&dialog);
    dialog.resize(200, 100);
    dialog.show();
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    field->setFocus();
    QTRY_VERIFY(field->hasFocus());
    QVERIFY(!g->hasFocus());
    for (int i = 0; i < 4; ++i) QApplication::processEvents();
    const QRgb red = QColor(Qt::red).rgb();
    // The pixel at the left edge, halfway down, lies on the grid's frame, where FocusFrameStyle
    // draws its red line. It must have lost the red while the dialog holds the focus; otherwise
    // the return to red checked at the end would prove nothing.
    QVERIFY(onScreen(g).pixel(0, g->height() / 2) != red); // the focus went with the dialog
    dialog.close();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTRY_VERIFY(focused ? g->hasFocus() : other->hasFocus());
    for (int i = 0; i < 4; ++i) QApplication::processEvents();

    // The scroll bar must be in view, or the claim that it was not repainted would hold for want
    // of anything to paint.
    QVERIFY(g->verticalScrollBar()->isVisible());
    // The ring between the grid's outer rectangle and its contents.
    const QRegion frame = QRegion(g->rect()) - QRegion(g->contentsRect());
    for (const auto& [w, region] : log.paints) {
        // Its frame only where the style draws it with the focus.
        if (w == g) {
            // A paint event on the grid itself is accepted when the style draws focus into the
            // frame, and then only if nothing of its region is left after the frame is taken away.
            QVERIFY2(focusFrame && (region - frame).isEmpty(), "the grid's frame repainted");
            continue;
        }
        const bool cells = w == g->viewport();
        // Whatever is left is the cell area, a header or a scroll bar, and of these the cell area
        // alone may have been painted.
        QVERIFY2(cells, qPrintable(QStringLiteral("%1 repainted").arg(QLatin1String(w->metaObject()->className()))));
        // The current cell may be redrawn, so the region is allowed a height of up to two rows. A
        // repaint of the whole cell area, with its many rows, would go beyond that.
        QVERIFY2(region.boundingRect().height() <= 2 * t.defaultRowHeight(),
                 qPrintable(QStringLiteral("cells repainted: %1 x %2")
                                .arg(region.boundingRect().width())
                                .arg(region.boundingRect().height())));
    }
    // With the focus elsewhere in the window the current cell does not change its look either, so
    // no part may be painted.
    if (!focused) QVERIFY(log.paints.isEmpty());
    for (QWidget* w : parts) w->removeEventFilter(&log);
    QCOMPARE(gridMismatch(g), QString());
    QVERIFY(repainted(g));
    // The red frame is back exactly when the grid regained the focus under the style that draws
    // it; in the other two rows the pixel must not be red.
    QCOMPARE(onScreen(g).pixel(0, g->height() / 2) == red, focused && focusFrame);
}

void TestSheetCommands::keysThroughTheGrid() {
    TForm1* w = start(fixture("sheet_example.txt"));
    QVERIFY(w);
    // The moment of writing looked at here is the tab change, not the autosave.
    w->autosaveTimer->setInterval(std::numeric_limits<int>::max());
    GradeSheet& s = w->sheet();
    CellGrid* g = w->TabSheet1->StringGrid1;
    const QAbstractItemModel* model = g->model();
    selectCell(4, 1);
    QTest::keyClick(g, Qt::Key_6);
    // A key stores the grade with a leading blank, " 6", while the file holds it without one. That
    // is why the checks on disk further down look for "2,2#X" and not for "2,2# X".
    QCOMPARE(s.cell(4, 1), QStringLiteral(" 6"));
    QCOMPARE(model->data(model->index(0, 4)).toString(), QStringLiteral(" 6"));
    // Shift makes no difference: the letter is stored in lower case, whereas x below is stored as
    // a capital X.
    QTest::keyClick(g, Qt::Key_N, Qt::ShiftModifier);
    QCOMPARE(s.cell(4, 1), QStringLiteral(" n"));
    QTest::keyClick(g, Qt::Key_Minus);
    QCOMPARE(s.cell(4, 1), QStringLiteral(" -"));
    QTest::keyClick(g, Qt::Key_X);
    QCOMPARE(s.cell(4, 1), QStringLiteral(" X"));
    // A grade is typed again before each emptying key. Without it the check would pass on a cell
    // that was already empty from the step before.
    QTest::keyClick(g, Qt::Key_3);
    QTest::keyClick(g, Qt::Key_Backspace);
    QCOMPARE(s.cell(4, 1), QString());
    QTest::keyClick(g, Qt::Key_2);
    QTest::keyClick(g, Qt::Key_Space);
    QCOMPARE(s.cell(4, 1), QString());
    QTest::keyClick(g, Qt::Key_5);
    QTest::keyClick(g, Qt::Key_Delete);
    QCOMPARE(s.cell(4, 1), QString());
    // The behaviour column takes the words.
    selectCell(2, 2);
    // In column 2 the same key stores a word instead of a digit, and n empties the cell instead of
    // marking it.
    QTest::keyClick(g, Qt::Key_6);
    QCOMPARE(s.cell(2, 2), QStringLiteral(" Wzorowe"));
    QTest::keyClick(g, Qt::Key_N);
    QCOMPARE(s.cell(2, 2), QString());
    QTest::keyClick(g, Qt::Key_X, Qt::ShiftModifier);
    QCOMPARE(s.cell(2, 2), QStringLiteral(" X"));
    // The name and number columns take no keys but Delete.
    selectCell(1, 1);
    QTest::keyClick(g, Qt::Key_5);
    QTest::keyClick(g, Qt::Key_X);
    QCOMPARE(s.cell(1, 1), QStringLiteral("Kowalski Piotr"));
    selectCell(0, 2);
    // Delete works even on the number column, where it removes the student's number and leaves it
    // blank.
    QTest::keyClick(g, Qt::Key_Delete);
    QCOMPARE(s.cell(0, 2), QString());
    // The current cell never moved; nothing was written yet, the autosave waits.
    QVERIFY(w->autosaveTimer->isActive());
    QCOMPARE(s.Col(), 0);
    QCOMPARE(s.Row(), 2);
    // The entries are in memory alone so far. The running timer and the unchanged file together
    // show that typing starts a delayed write and does not write by itself.
    QCOMPARE(onDisk(), fixture("sheet_example.txt"));
    QVERIFY(messages().isEmpty());
    // The next moment of writing takes the entries along.
    w->PageControl1->setCurrentIndex(1);
    QVERIFY(onDisk().contains("2,2#X\r\n"));
    QVERIFY(onDisk().contains("4,1#\r\n"));
}

// Enter, Escape, Delete, Backspace and the blank on a filled grade cell, typed
// into the grid with the focus in it.
void TestSheetCommands::editingKeysInTheGrid_data() {
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("rowAfter");
    // The two cells are those of row 1 in the example sheet with the texts they have there,
    // without a leading blank because they come from the file. Six keys on each make twelve rows.
    const std::pair<int, const char*> cells[] = {{4, "4"}, {2, "Wzorowe"}};
    for (const auto& [col, held] : cells) {
        const char* where = col == 2 ? "behaviour" : "subject";
        // Enter keeps the grade and moves one row down, so row 1 becomes 2. Escape keeps both the
        // grade and the place, and the three emptying keys stay on the row.
        QTest::addRow("Enter, %s", where) << col << int(Qt::Key_Return) << QString::fromUtf8(held) << 2;
        QTest::addRow("keypad Enter, %s", where) << col << int(Qt::Key_Enter) << QString::fromUtf8(held) << 2;
        QTest::addRow("Escape, %s", where) << col << int(Qt::Key_Escape) << QString::fromUtf8(held) << 1;
        QTest::addRow("Delete, %s", where) << col << int(Qt::Key_Delete) << QString() << 1;
        QTest::addRow("Backspace, %s", where) << col << int(Qt::Key_Backspace) << QString() << 1;
        QTest::addRow("blank, %s", where) << col << int(Qt::Key_Space) << QString() << 1;
    }
}

void TestSheetCommands::editingKeysInTheGrid() {
    QFETCH(int, col);
    QFETCH(int, key);
    QFETCH(QString, expected);
    QFETCH(int, rowAfter);
    TForm1* w = start(fixture("sheet_example.txt"));
    QVERIFY(w);
    GradeSheet& s = w->sheet();
    CellGrid* g = w->TabSheet1->StringGrid1;
    selectCell(col, 1);
    g->setFocus();
    QTRY_VERIFY(g->hasFocus());
    QTest::keyClick(g, Qt::Key(key));
    QCOMPARE(s.cell(col, 1), expected);
    QCOMPARE(s.Col(), col);
    QCOMPARE(s.Row(), rowAfter);
    // The grid's own current index has to agree with the table. Table row 2 is model row 1, hence
    // the minus one.
    QCOMPARE(g->currentIndex(), g->model()->index(rowAfter - 1, col));
    // The row below is left as it was.
    QCOMPARE(s.cell(col, 2), col == 2 ? QStringLiteral("Dobre") : QStringLiteral("-"));
    QVERIFY(messages().isEmpty());
}

// The example sheet has two students and two subjects, so row 3 is its spare row and column 5 its
// spare column. A letter typed there opens the dialog for adding; both dialogs are cancelled here,
// which still ends the command and writes the sheet.
void TestSheetCommands::typingOnSpareRowOrColumnOpensDialogs() {
    TForm1* w = start(fixture("sheet_example.txt"));
    QVERIFY(w);
    ageSheetFile();
    // Makes sure the ageing worked. If the file still looked fresh, the check for a write at the
    // end would pass without one.
    QVERIFY(!writtenSinceAged());
    CellGrid* g = w->TabSheet1->StringGrid1;
    selectCell(3, 3);
    // x on the spare row changes nothing and opens nothing.
    QVERIFY(!IfDialog<QDialog>([&] { QTest::keyClick(g, Qt::Key_X); }, [](QDialog*) {}));
    QString title, surname;
    QPoint at;
    const bool student = WhenDialog<TfrmUczenDodajLubPopraw>([&] { QTest::keyClick(g, Qt::Key_K); },
                                                             [&](TfrmUczenDodajLubPopraw* d) {
                                                                 title = d->Panel1->text();
                                                                 surname = d->Edit1->text();
                                                                 at = d->pos();
                                                                 click(d->BitBtnAnuluj);
                                                             });
    QVERIFY(student);
    QCOMPARE(title, QStringLiteral(" Dodaj nowego ucznia"));
    QCOMPARE(surname, QString()); // the typed key is not passed on
    const QRect main = w->geometry();
    // The dialog sits 12 pixels inside the right edge of the main window. For a window at x = 100,
    // 1000 wide, and a dialog 300 wide, that is 100 + 1000 - 300 - 12 = 788. The subject dialog
    // follows the same rule but lies lower, 255 instead of 35 pixels down.
    QCOMPARE(at, QPoint(main.x() + main.width() - TfrmUczenDodajLubPopraw::FormWidth - 12, main.y() + 35));
    QCOMPARE(w->focusWidget(), g); // the sheet holds the window's focus again

    selectCell(5, 2);
    const bool subject = WhenDialog<TfrmPrzedmiotDodajLubPopraw>([&] { QTest::keyClick(g, Qt::Key_F); },
                                                                 [&](TfrmPrzedmiotDodajLubPopraw* d) {
                                                                     title = d->Panel1->text();
                                                                     at = d->pos();
                                                                     click(d->BitBtnAnuluj);
                                                                 });
    QVERIFY(subject);
    QCOMPARE(title, QStringLiteral(" Dodaj nowy przedmiot"));
    QCOMPARE(at, QPoint(main.x() + main.width() - TfrmPrzedmiotDodajLubPopraw::FormWidth - 12, main.y() + 255));
    // A digit in a student's name column opens nothing.
    selectCell(1, 2);
    QVERIFY(!IfDialog<QDialog>([&] { QTest::keyClick(g, Qt::Key_7); }, [](QDialog*) {}));
    // The commands ended by writing the sheet, which they left as it was.
    QVERIFY(writtenSinceAged());
    QCOMPARE(onDisk(), fixture("sheet_example.txt"));
}

void TestSheetCommands::colours() {
    TForm1* w = start(fixture("sheet_example.txt"));
    QVERIFY(w);
    CellGrid* g = w->TabSheet1->StringGrid1;
    // Samples a cell's background three pixels in from its lower right corner, away from the grid
    // line and from a short text at the left. The cell is rendered afresh for this, so the helper
    // judges how a cell is drawn and not whether the screen was updated; gridMismatch does the
    // latter.
    auto pixel = [&](int col, int row) {
        const QRect r = g->visualRect(g->model()->index(row - 1, col));
        const QImage img = g->viewport()->grab(r).toImage();
        return img.pixelColor(img.width() - 3, img.height() - 3);
    };
    // Counts the pixels of exactly one colour, to find text of that colour in a cell. Pixels
    // smoothed to a shade in between do not count.
    auto textPixels = [&](int col, int row, const QColor& colour) {
        const QRect r = g->visualRect(g->model()->index(row - 1, col));
        const QImage img = g->viewport()->grab(r).toImage();
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) n += img.pixelColor(x, y) == colour;
        return n;
    };
    selectCell(4, 1);
    // Remembered as the colour of a selected cell, whichever it is in the palette in use, and
    // compared with a selected name cell further down.
    const QColor selected = pixel(4, 1);
    QVERIFY(selected != QColor(Qt::white));
    QTest::keyClick(g, Qt::Key_N);
    QCOMPARE(pixel(4, 1), QColor(255, 0, 0)); // red even while selected
    QVERIFY(textPixels(4, 1, QColor(255, 255, 255)) > 0);
    QCOMPARE(pixel(3, 2), QColor(255, 0, 0)); // the "n" read from the file
    // A nameless row is white, the selected cell included.
    selectCell(1, 2);
    // The name cell is first seen in the selection colour and then, once emptied, in white.
    // Without the first check the white could come from a click that selected nothing.
    QCOMPARE(pixel(1, 2), selected);
    QTest::keyClick(g, Qt::Key_Delete);
    QCOMPARE(pixel(1, 2), QColor(Qt::white));
    QCOMPARE(pixel(3, 2), QColor(255, 0, 0)); // its "n" stays red
    QCOMPARE(w->sheet().cell(4, 2), QStringLiteral("-")); // the grades stay
    selectCell(3, 3);
    QCOMPARE(pixel(3, 3), QColor(Qt::white)); // the spare row
}

void TestSheetCommands::gradeButtonsAndInfoPanel() {
    TForm1* w = start(fixture("sheet_example.txt"));
    QVERIFY(w);
    // The array is used from index 1, so the index is the number of the button: 1 to 6 are the
    // grades, then N, Z and K.
    QToolButton** b = w->TabSheet1->SpeedButton;
    CellGrid* g = w->TabSheet1->StringGrid1;
    selectCell(2, 2);
    QCOMPARE(w->TabSheet1->LabelInf1_1->text(), QStringLiteral("2) Nowak Ewa"));
    QCOMPARE(w->TabSheet1->LabelInf1_2->text(), QString());
    // In the behaviour column buttons 7 and 8 have no use. They are disabled and also lose caption
    // and tip, while 9, which empties the cell, stays.
    QVERIFY(!b[7]->isEnabled() && !b[8]->isEnabled());
    QCOMPARE(b[7]->text(), QString());
    QCOMPARE(b[8]->toolTip(), QString());
    QCOMPARE(b[3]->toolTip(), QStringLiteral("Poprawne"));
    QCOMPARE(b[3]->text(), QStringLiteral("3"));
    QVERIFY(b[1]->isEnabled() && b[9]->isEnabled());
    QTest::mouseClick(b[6], Qt::LeftButton);
    QCOMPARE(w->sheet().cell(2, 2), QStringLiteral(" Wzorowe"));
    QVERIFY(g->hasFocus()); // the buttons take no focus
    QTest::mouseClick(b[9], Qt::LeftButton);
    QCOMPARE(w->sheet().cell(2, 2), QString());

    selectCell(4, 1);
    QCOMPARE(w->TabSheet1->LabelInf1_1->text(), QStringLiteral("1) Kowalski Piotr"));
    QCOMPARE(w->TabSheet1->LabelInf1_2->text(), QStringLiteral("Matematyka"));
    QStringList captions, tips;
    for (int i = 1; i <= 9; ++i) {
        // In a subject column the nine buttons are enabled and take no focus, so that a click
        // leaves the keyboard with the grid.
        QVERIFY(b[i]->isEnabled());
        QCOMPARE(b[i]->focusPolicy(), Qt::NoFocus);
        captions << b[i]->text();
        tips << b[i]->toolTip();
    }
    QCOMPARE(captions, QStringList({"1", "2", "3", "4", "5", "6", "N", "Z", "K"}));
    QCOMPARE(tips, QStringList({"Jedynka.", "Dopuszczający.", "Dostateczny.", "Dobry.", "Bardzo dobry.", "Celujący.",
                                "Nieklasyfikowany.", "Zwolniony.", "Kasuj ocenę."}));
    QTest::mouseClick(b[2], Qt::LeftButton);
    QCOMPARE(w->sheet().cell(4, 1), QStringLiteral(" 2"));
    QTest::mouseClick(b[7], Qt::LeftButton);
    QCOMPARE(w->sheet().cell(4, 1), QStringLiteral(" n"));
    QTest::mouseClick(b[8], Qt::LeftButton);
    QCOMPARE(w->sheet().cell(4, 1), QStringLiteral(" -"));
    QVERIFY(g->hasFocus());
    QCOMPARE(w->sheet().Col(), 4);

    // Cells that take no grade: the spare row, the spare column, a name and a number. The order
    // matters for the check after the loop, which expects the panel to show student 2 from the
    // last cell, 0,2.
    for (const QPoint cell : {QPoint(3, 3), QPoint(5, 1), QPoint(1, 1), QPoint(0, 2)}) {
        selectCell(cell.x(), cell.y());
        for (int i = 1; i <= 9; ++i) QVERIFY2(!b[i]->isEnabled(), qPrintable(QStringLiteral("button %1").arg(i)));
    }
    QCOMPARE(w->TabSheet1->LabelInf1_1->text(), QStringLiteral("2) Nowak Ewa"));
    selectCell(3, 3);
    QCOMPARE(w->TabSheet1->LabelInf1_1->text(), QString());
    QCOMPARE(w->TabSheet1->LabelInf1_2->text(), QString());
    // Clicking the panel refreshes it.
    w->TabSheet1->LabelInf1_1->setText(QStringLiteral("?"));
    QTest::mouseClick(w->TabSheet1->PanelInf, Qt::LeftButton, {}, QPoint(2, 2));
    QCOMPARE(w->TabSheet1->LabelInf1_1->text(), QString());
}

void TestSheetCommands::menuStates() {
    TForm1* w = start(fixture("sheet_example.txt"));
    QVERIFY(w);
    // Packs the menu into one string: eight digits for add, correct, insert and delete, first of
    // students and then of subjects, followed by v or - for bulk entry and import being visible.
    // "11111000 --" means the student commands and subject add are enabled and the other two are
    // hidden.
    auto states = [&] {
        QString s;
        for (QAction* a : {w->TabSheet1->mm1_ZestawienieOcenUczenDodaj, w->TabSheet1->mm1_ZestawienieOcenUczenPopraw,
                           w->TabSheet1->mm1_ZestawienieOcenUczenWstaw, w->TabSheet1->mm1_ZestawienieOcenUczenUsun,
                           w->TabSheet1->mm1_ZestawienieOcenPrzedmiotyDodaj, w->TabSheet1->mm1_ZestawienieOcenPrzedmiotyPopraw,
                           w->TabSheet1->mm1_ZestawienieOcenPrzedmiotyWstaw, w->TabSheet1->mm1_ZestawienieOcenPrzedmiotyUsun})
            s += a->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        s += QLatin1Char(' ');
        s += w->TabSheet1->mm1_ZestawienieOcenWprowadzPrzedmiotyUczniow->isVisible() ? QLatin1Char('v') : QLatin1Char('-');
        s += w->TabSheet1->mm1_ZestawienieOcenImportuj->isVisible() ? QLatin1Char('v') : QLatin1Char('-');
        return s;
    };
    selectCell(1, 1);
    QCOMPARE(states(), QStringLiteral("11111000 --"));
    selectCell(3, 2);
    QCOMPARE(states(), QStringLiteral("11111111 --"));
    selectCell(4, 3);
    // On the spare row under a subject there is no student to correct, insert before or delete, so
    // of the student commands just add remains, while the subject commands are enabled.
    QCOMPARE(states(), QStringLiteral("10001111 --"));
    selectCell(5, 1);
    QCOMPARE(states(), QStringLiteral("11111000 --"));
    selectCell(2, 1);
    QCOMPARE(states(), QStringLiteral("11111000 --"));
    // Deleting the first student's name leaves a sheet without a student.
    selectCell(1, 1);
    QTest::keyClick(w->TabSheet1->StringGrid1, Qt::Key_Delete);
    // The second student still has a name here. It is the name in row 1 that decides whether the
    // class counts as empty, and with it blank the bulk entry and import come back.
    QCOMPARE(states(), QStringLiteral("10000000 vv"));
}

// OK in a sheet command's dialog: as the command ends, its window is the
// active one and the sheet holds the keyboard, without waiting for the window
// system, so the focus is drawn in the same repaint as the command's change.
void TestSheetCommands::commandGivesTheSheetTheFocusAsItEnds_data() {
    QTest::addColumn<bool>("student");
    QTest::newRow("student add") << true;
    QTest::newRow("subject add") << false;
}

void TestSheetCommands::commandGivesTheSheetTheFocusAsItEnds() {
    QFETCH(bool, student);
    TForm1* w = start(fixture("sheet_example.txt"));
    QVERIFY(w);
    CellGrid* g = w->TabSheet1->StringGrid1;
    QWidget* activeAtEnd = nullptr;
    QWidget* focusAtEnd = nullptr;
    int ends = 0;
    // The slot runs inside the emission of the signal, while the command is still on the stack.
    // Reading the active window and the focus there, before the event loop gets another turn,
    // shows that the command set them itself.
    connect(w->TabSheet1, &SheetTab::sheetEdited, this, [&] {
        ++ends;
        activeAtEnd = QApplication::activeWindow();
        focusAtEnd = QApplication::focusWidget();
    });
    if (student) {
        QVERIFY(WhenDialog<TfrmUczenDodajLubPopraw>([&] { w->TabSheet1->mm1_ZestawienieOcenUczenDodaj->trigger(); },
                                                    [&](TfrmUczenDodajLubPopraw* d) {
                                                        typeInto(d->Edit1, QStringLiteral("Nowak"));
                                                        typeInto(d->CompletingComboBox1, QStringLiteral("Jan"));
                                                        click(d->BitBtnOK);
                                                    }));
    } else {
        selectCell(4, 1);
        QVERIFY(WhenDialog<TfrmPrzedmiotDodajLubPopraw>(
            [&] { w->TabSheet1->mm1_ZestawienieOcenPrzedmiotyDodaj->trigger(); },
            [&](TfrmPrzedmiotDodajLubPopraw* d) {
                typeInto(d->CompletingComboBox1, QStringLiteral("Fizyka"));
                click(d->BitBtnOK);
            }));
    }
    // Exactly one signal per command: a second one would overwrite the two recorded widgets with a
    // later state.
    QCOMPARE(ends, 1);
    QCOMPARE(activeAtEnd, static_cast<QWidget*>(w));
    QCOMPARE(focusAtEnd, static_cast<QWidget*>(g));
    QVERIFY(onDisk().contains(student ? "Nowak Jan" : "Fizyka"));
}

// "Dodaj" adds a student and leaves the dialog open with empty fields; a name already in the class
// is refused with a warning and stays in the fields. Values are carried out of the dialog in local
// variables and compared after it has closed.
void TestSheetCommands::studentAddTwiceWarnsAndKeepsText() {
    TForm1* w = start(QByteArray());
    QVERIFY(w);
    QString afterFirst, secondSurname, secondFirst;
    int rowsWhileOpen = 0;
    bool stillOpen = false;
    QVERIFY(WhenDialog<TfrmUczenDodajLubPopraw>([&] { w->TabSheet1->mm1_ZestawienieOcenUczenDodaj->trigger(); },
                                                [&](TfrmUczenDodajLubPopraw* d) {
                                                    QVERIFY(!d->BitBtnOK->isEnabled());
                                                    typeInto(d->Edit1, QStringLiteral("Kowalski"));
                                                    // A surname alone is not enough: the button becomes
                                                    // enabled once the first name is there too.
                                                    QVERIFY(!d->BitBtnDodaj->isEnabled());
                                                    typeInto(d->CompletingComboBox1, QStringLiteral("Piotr"));
                                                    QVERIFY(d->BitBtnDodaj->isEnabled());
                                                    click(d->BitBtnDodaj);
                                                    QVERIFY(d->Accepted);
                                                    afterFirst = d->Edit1->text() + d->CompletingComboBox1->currentText();
                                                    rowsWhileOpen = w->TabSheet1->StringGrid1->model()->rowCount();
                                                    // Typed in other capitals on purpose. Leaving the
                                                    // fields turns "kowalski" and "PIOTR" into
                                                    // "Kowalski" and "Piotr", and the pair is then found
                                                    // to be the student already added.
                                                    typeInto(d->Edit1, QStringLiteral("kowalski"));
                                                    typeInto(d->CompletingComboBox1, QStringLiteral("PIOTR"));
                                                    click(d->BitBtnDodaj);
                                                    QVERIFY(!d->Accepted);
                                                    secondSurname = d->Edit1->text();
                                                    secondFirst = d->CompletingComboBox1->currentText();
                                                    stillOpen = d->isVisible();
                                                    click(d->BitBtnAnuluj);
                                                }));
    QCOMPARE(afterFirst, QString()); // the fields empty for the next name
    QCOMPARE(rowsWhileOpen, 2);     // the grid showed the new student at once
    QVERIFY(stillOpen);
    QCOMPARE(secondSurname, QStringLiteral("Kowalski")); // capitalised on leaving, kept
    QCOMPARE(secondFirst, QStringLiteral("Piotr"));
    QCOMPARE(messages().size(), 1);
    QCOMPARE(messages()[0].icon, QMessageBox::Warning);
    QCOMPARE(messages()[0].caption, QStringLiteral("Ostrzeżenie"));
    QCOMPARE(messages()[0].text, QStringLiteral("Uczeń o takim nazwisku i imieniu znajduje się już na liście!"));
    // The header, one student and the spare row. The refused second attempt added no row.
    QCOMPARE(w->sheet().RowCount(), 3);
    const QByteArray disk = onDisk();
    QVERIFY(disk.contains("0,1#1\r\n1,1#Kowalski Piotr\r\n"));
    QCOMPARE(disk.count("Kowalski"), 1);
    QCOMPARE(w->focusWidget(), w->TabSheet1->StringGrid1);
}

void TestSheetCommands::studentAddThreeAndCancel() {
    TForm1* w = start(fixture("sheet_example.txt"));
    QVERIFY(w);
    const QStringList names = {"Zając Adam", "Bąk Ewa", "Żak Ola"};
    QList<int> rows;
    QVERIFY(WhenDialog<TfrmUczenDodajLubPopraw>([&] { w->TabSheet1->mm1_ZestawienieOcenUczenDodaj->trigger(); },
                                                [&](TfrmUczenDodajLubPopraw* d) {
                                                    for (const QString& n : names) {
                                                        // The first word is the surname and whatever follows
                                                        // the blank is the first name, so "Zając Adam" fills
                                                        // the two fields with "Zając" and "Adam".
                                                        typeInto(d->Edit1, n.section(QLatin1Char(' '), 0, 0));
                                                        typeInto(d->CompletingComboBox1, n.section(QLatin1Char(' '), 1));
                                                        click(d->BitBtnDodaj);
                                                        rows << w->TabSheet1->StringGrid1->model()->rowCount();
                                                    }
                                                    click(d->BitBtnAnuluj);
                                                }));
    // The grid starts with 3 rows, two students and the spare one, and must show one more after
    // each click while the dialog is still open.
    QCOMPARE(rows, QList<int>({4, 5, 6}));
    const QByteArray disk = onDisk();
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(w->sheet().cell(1, 3 + i), names[i]);
        QVERIFY(disk.contains(line(0, 3 + i, QString::number(3 + i)) + line(1, 3 + i, names[i])));
    }
    // Two students and three new ones fill rows 1 to 5, so row 6 is the spare row and there must
    // be no record of a row 7.
    QVERIFY(disk.contains(line(1, 6, QString())));
    QVERIFY(!disk.contains(",7#"));
}

void TestSheetCommands::studentInsertOnRow2() {
    TForm1* w = start(fixture("sheet_example.txt"));
    QVERIFY(w);
    selectCell(3, 2);
    QString title;
    QVERIFY(WhenDialog<TfrmUczenDodajLubPopraw>([&] { w->TabSheet1->mm1_ZestawienieOcenUczenWstaw->trigger(); },
                                                [&](TfrmUczenDodajLubPopraw* d) {
                                                    title = d->Panel1->text();
                                                    QVERIFY(d->Edit1->text().isEmpty());
                                                    typeInto(d->Edit1, QStringLiteral("adamska"));
                                                    typeInto(d->CompletingComboBox1, QStringLiteral("ola"));
                                                    click(d->BitBtnOK);
                                                }));
    QCOMPARE(title, QStringLiteral(" Wstaw nowego ucznia"));
    const QByteArray disk = onDisk();
    QVERIFY(disk.contains(line(0, 1, "1") + line(1, 1, "Kowalski Piotr")));
    // The new student takes row 2 with empty grades, and the former row 2 moves to row 3 with its
    // grades and a new number. As the records are joined, the check also shows that the number was
    // not left behind.
    QVERIFY(disk.contains(line(0, 2, "2") + line(1, 2, "Adamska Ola") + line(2, 2, "") + line(3, 2, "")));
    QVERIFY(disk.contains(line(0, 3, "3") + line(1, 3, "Nowak Ewa") + line(2, 3, "Dobre") + line(3, 3, "n") +
                          line(4, 3, "-")));
    QVERIFY(disk.contains(line(1, 4, "") + line(2, 4, "")));
    QCOMPARE(w->sheet().RowCount(), 5);
}

// The program splits a stored name at its last blank: "Nowak Anna Maria" becomes surname "Nowak
// Anna" and first name "Maria". Correcting the first name to "Marta" joins the parts again and
// leaves the grades of the row alone.
void TestSheetCommands::studentCorrectMultiPartName() {
    QByteArray sheet = fixture("sheet_example.txt");
    sheet.replace("Nowak Ewa", "Nowak Anna Maria");
    TForm1* w = start(sheet);
    QVERIFY(w);
    selectCell(4, 2);
    QString title, surname, first;
    bool dodajShown = true, openAfterUnchanged = false;
    int okLeft = 0, dodajLeft = 0;
    QVERIFY(WhenDialog<TfrmUczenDodajLubPopraw>([&] { w->TabSheet1->mm1_ZestawienieOcenUczenPopraw->trigger(); },
                                                [&](TfrmUczenDodajLubPopraw* d) {
                                                    title = d->Panel1->text();
                                                    surname = d->Edit1->text();
                                                    first = d->CompletingComboBox1->currentText();
                                                    dodajShown = d->BitBtnDodaj->isVisible();
                                                    okLeft = d->BitBtnOK->x();
                                                    dodajLeft = d->BitBtnDodaj->x();
                                                    // Unchanged, the name is its own duplicate.
                                                    QTest::keyClick(d->CompletingComboBox1, Qt::Key_Return);
                                                    openAfterUnchanged = d->isVisible();
                                                    typeInto(d->CompletingComboBox1, QStringLiteral("Marta"));
                                                    QTest::keyClick(d->CompletingComboBox1, Qt::Key_Return);
                                                }));
    QCOMPARE(title, QStringLiteral(" Popraw lub zmień nazwisko i imię ucznia"));
    QCOMPARE(surname, QStringLiteral("Nowak Anna"));
    QCOMPARE(first, QStringLiteral("Maria"));
    QVERIFY(!dodajShown);
    // When correcting there is no "Dodaj", and OK is moved to the place of the hidden button. The
    // dialog opened afterwards must have undone this.
    QCOMPARE(okLeft, dodajLeft);
    QVERIFY(openAfterUnchanged);
    QCOMPARE(messages().size(), 1);
    QCOMPARE(w->sheet().cell(1, 2), QStringLiteral("Nowak Anna Marta"));
    QCOMPARE(w->sheet().cell(3, 2), QStringLiteral("n")); // the grades stay
    QVERIFY(onDisk().contains(line(1, 2, "Nowak Anna Marta")));
    QCOMPARE(w->sheet().RowCount(), 4);

    // The next add shows "Dodaj" again, with OK in its place.
    selectCell(1, 1);
    QVERIFY(WhenDialog<TfrmUczenDodajLubPopraw>([&] { w->TabSheet1->mm1_ZestawienieOcenUczenDodaj->trigger(); },
                                                [&](TfrmUczenDodajLubPopraw* d) {
                                                    dodajShown = d->BitBtnDodaj->isVisible();
                                                    okLeft = d->BitBtnOK->x();
                                                }));
    QVERIFY(dodajShown);
    QCOMPARE(okLeft, TfrmUczenDodajLubPopraw::OkLeft);
}

void TestSheetCommands::studentCapitals_data() {
    QTest::addColumn<bool>("capitals");
    QTest::addColumn<QString>("surname");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("shownOnLeaving");
    QTest::addColumn<QString>("stored");
    QTest::newRow("on") << true << "de la cruz" << "ANA" << "De La Cruz" << "De La Cruz Ana";
    QTest::newRow("on, hyphen") << true << "kowalska-NOWAK" << "żANETA" << "Kowalska-Nowak" << "Kowalska-Nowak Żaneta";
    // With the option off the capitals stay as typed, but blanks around the surname are still
    // taken away.
    QTest::newRow("off") << false << "  de la cruz " << "ANA" << "de la cruz" << "de la cruz ANA";
}

void TestSheetCommands::studentCapitals() {
    QFETCH(bool, capitals);
    QFETCH(QString, surname);
    QFETCH(QString, first);
    QFETCH(QString, shownOnLeaving);
    QFETCH(QString, stored);
    TForm1* w = start(QByteArray(), capitals ? QByteArray("START_WyswietlOknoWprPrzedmUczniow=N\r\n")
                                             : QByteArray("GRAM_NazwiskoImionaDL=N\r\nSTART_WyswietlOknoWprPrzedmUczniow=N\r\n"));
    QVERIFY(w);
    // Confirms that the options file was read. Otherwise the row with the option off could fail,
    // or pass, for reasons that have nothing to do with the dialog.
    QCOMPARE(Options().GRAM_NazwiskoImionaDL, capitals);
    QString shown;
    QVERIFY(WhenDialog<TfrmUczenDodajLubPopraw>([&] { w->TabSheet1->mm1_ZestawienieOcenUczenDodaj->trigger(); },
                                                [&](TfrmUczenDodajLubPopraw* d) {
                                                    typeInto(d->Edit1, surname);
                                                    // Tab moves the focus on, and leaving the field is
                                                    // what reformats its text. The first name is then
                                                    // typed straight into the combo box, which must have
                                                    // received the focus.
                                                    QTest::keyClick(d->Edit1, Qt::Key_Tab); // leaves the field
                                                    QVERIFY(d->CompletingComboBox1->hasFocus());
                                                    shown = d->Edit1->text();
                                                    typeKeys(d->CompletingComboBox1, first);
                                                    click(d->BitBtnOK);
                                                }));
    QCOMPARE(shown, shownOnLeaving);
    QCOMPARE(w->sheet().cell(1, 1), stored);
}

void TestSheetCommands::studentDelete() {
    TForm1* w = start(fixture("sheet_example.txt"));
    QVERIFY(w);
    selectCell(3, 1);
    // The answer has to be queued before the command runs, because the question is asked and
    // answered within trigger().
    m_fake->answers.enqueue(QMessageBox::No);
    w->TabSheet1->mm1_ZestawienieOcenUczenUsun->trigger();
    QCOMPARE(w->sheet().cell(1, 1), QStringLiteral("Kowalski Piotr"));
    QCOMPARE(messages().size(), 1);
    QCOMPARE(messages()[0].caption, QStringLiteral("Pytanie"));
    QCOMPARE(messages()[0].text, QStringLiteral("Czy usunąć wybranego ucznia?"));
    QCOMPARE(messages()[0].buttons, QMessageBox::Yes | QMessageBox::No);
    m_fake->answers.enqueue(QMessageBox::Yes);
    w->TabSheet1->mm1_ZestawienieOcenUczenUsun->trigger();
    const QByteArray disk = onDisk();
    // The second student moves up to row 1, keeps the grades and is renumbered. Row 2 is now the
    // spare row, which the last part of the test relies on.
    QVERIFY(disk.contains(line(0, 1, "1") + line(1, 1, "Nowak Ewa") + line(2, 1, "Dobre") + line(3, 1, "n")));
    QVERIFY(!disk.contains("Kowalski"));
    QVERIFY(!disk.contains(",3#"));
    QCOMPARE(w->TabSheet1->LabelInf1_1->text(), QStringLiteral("1) Nowak Ewa"));
    // On the spare row there is nothing to delete and nothing is asked.
    selectCell(3, 2);
    w->TabSheet1->mm1_ZestawienieOcenUczenUsun->trigger();
    // Still the two questions from before: with nothing to delete the command does not ask.
    QCOMPARE(messages().size(), 2);
}

// Types seven names into one open dialog and notes after each how many warnings and columns there
// are. The two lists are running totals, so a step that goes wrong shows at its own position.
void TestSheetCommands::subjectRules() {
    TForm1* w = start(fixture("sheet_example.txt"));
    QVERIFY(w);
    struct Step {
        QString typed;
        bool refused;
    };
    // Capitals do not count in the comparison, and the behaviour heading is taken as a name as
    // well. A foreign language under its full name is accepted a second time, whereas the bare
    // "angielski" after it is refused.
    const QList<Step> steps = {{"matematyka", true},          {"MATEMATYKA", true}, {"zachowanie", true},
                               {"fizyka", false},             {"Język obcy - angielski", false},
                               {"angielski", true},           {"Język obcy - angielski", false}};
    QList<int> warnings, cols;
    QString abbreviation;
    bool abbreviationSilver = false, abbreviationTabbable = true;
    QVERIFY(WhenDialog<TfrmPrzedmiotDodajLubPopraw>(
        [&] { w->TabSheet1->mm1_ZestawienieOcenPrzedmiotyDodaj->trigger(); },
        [&](TfrmPrzedmiotDodajLubPopraw* d) {
            abbreviationSilver = d->Edit1->palette().color(QPalette::Base) == QColor(192, 192, 192);
            // The abbreviation field must not be reachable with Tab; a mouse click, used below,
            // still gets there.
            abbreviationTabbable = d->Edit1->focusPolicy() & Qt::TabFocus;
            for (const Step& s : steps) {
                typeInto(d->CompletingComboBox1, s.typed);
                if (s.typed == QLatin1String("fizyka")) {
                    // Leaving the name shows the abbreviation; the focus moves only in the active window.
                    d->activateWindow();
                    QVERIFY(QTest::qWaitForWindowActive(d));
                    d->Edit1->setFocus(Qt::MouseFocusReason);
                    abbreviation = d->Edit1->text();
                }
                click(d->BitBtnDodaj);
                warnings << messages().size();
                cols << w->sheet().ColCount();
                // An accepted name leaves the field empty for the next one, a refused name stays
                // to be corrected.
                QCOMPARE(d->CompletingComboBox1->currentText().isEmpty(), !s.refused);
            }
        }));
    QVERIFY(abbreviationSilver);
    QVERIFY(!abbreviationTabbable);
    QCOMPARE(abbreviation, QStringLiteral("FIZ"));
    QCOMPARE(warnings, QList<int>({1, 2, 3, 3, 3, 4, 4}));
    // The example sheet has 6 columns with the spare one. Each of the three accepted names adds a
    // column, giving 7, 8 and finally 9, and the refused ones leave the count as it was.
    QCOMPARE(cols, QList<int>({6, 6, 6, 7, 8, 8, 9}));
    for (const ShownMessage& m : messages()) {
        QCOMPARE(m.text, QStringLiteral("Przedmiot o takiej nazwie już istnieje!"));
        QCOMPARE(m.caption, QStringLiteral("Ostrzeżenie"));
    }
    const QByteArray disk = onDisk();
    // SubjectHeader returns the heading as the table holds it, with one character in front that
    // the file does not keep; mid(1) drops it.
    QVERIFY(disk.contains(line(5, 0, SubjectHeader(QStringLiteral("Fizyka")).mid(1))));
    QVERIFY(disk.contains(line(6, 0, SubjectHeader(QStringLiteral("Język obcy - angielski")).mid(1))));
    QVERIFY(disk.contains(line(7, 0, SubjectHeader(QStringLiteral("Język obcy - angielski")).mid(1))));
    // The record of the empty heading in column 8 is followed directly by the first record of row
    // 1. This proves that column 8 is the last one and that the file runs row by row.
    QVERIFY(disk.contains(line(8, 0, QString()) + line(0, 1, "1")));

    // Without a student the command shows nothing.
    TForm1* empty = nullptr;
    // The first window has to be gone before the sheet file is removed and a new one is started,
    // or it could still write its sheet to the same path.
    m_window.reset();
    QFile::remove(sheetPath());
    empty = start(QByteArray());
    QVERIFY(empty);
    // The handler is called directly, since on a sheet without a student the menu action is
    // disabled and trigger() would do nothing. The handler's own check is what is tested here.
    QVERIFY(!IfDialog<QDialog>([&] { empty->TabSheet1->mm1_ZestawienieOcenPrzedmiotyDodajClick(); }, [](QDialog*) {}));
    QCOMPARE(readFile(sheetPath()), fixture("sheet_empty.txt"));
}

void TestSheetCommands::subjectCorrectAndInsert() {
    TForm1* w = start(fixture("sheet_example.txt"));
    QVERIFY(w);
    selectCell(4, 2);
    QString title, name, abbreviation;
    QVERIFY(WhenDialog<TfrmPrzedmiotDodajLubPopraw>([&] { w->TabSheet1->mm1_ZestawienieOcenPrzedmiotyPopraw->trigger(); },
                                                    [&](TfrmPrzedmiotDodajLubPopraw* d) {
                                                        title = d->Panel1->text();
                                                        name = d->CompletingComboBox1->currentText();
                                                        abbreviation = d->Edit1->text();
                                                        typeInto(d->CompletingComboBox1, QStringLiteral("matematyka rozszerzona"));
                                                        click(d->BitBtnOK);
                                                    }));
    QCOMPARE(title, QStringLiteral(" Popraw lub zmień przedmiot"));
    QCOMPARE(name, QStringLiteral("Matematyka"));
    // When a subject is corrected, its abbreviation is not filled in on opening, although the name
    // is.
    QCOMPARE(abbreviation, QString());
    QCOMPARE(w->sheet().cell(4, 0), SubjectHeader(QStringLiteral("Matematyka rozszerzona")));
    QCOMPARE(w->sheet().cell(4, 2), QStringLiteral("-"));
    QCOMPARE(w->TabSheet1->LabelInf1_2->text(), QStringLiteral("Matematyka rozszerzona"));

    selectCell(3, 1);
    QVERIFY(WhenDialog<TfrmPrzedmiotDodajLubPopraw>([&] { w->TabSheet1->mm1_ZestawienieOcenPrzedmiotyWstaw->trigger(); },
                                                    [&](TfrmPrzedmiotDodajLubPopraw* d) {
                                                        title = d->Panel1->text();
                                                        typeInto(d->CompletingComboBox1, QStringLiteral("biologia"));
                                                        click(d->BitBtnOK);
                                                    }));
    QCOMPARE(title, QStringLiteral(" Wstaw nowy przedmiot"));
    const QByteArray disk = onDisk();
    QVERIFY(disk.contains(line(3, 0, SubjectHeader(QStringLiteral("Biologia")).mid(1)) +
                          line(4, 0, SubjectHeader(QStringLiteral("Język polski")).mid(1))));
    // The grades move along with their headings: the 5 goes from column 3 to 4 and the 4 from 4 to
    // 5, with an empty cell for the new subject and another for the spare column. The record of
    // row 2 that follows shows that row 1 ends there.
    QVERIFY(disk.contains(line(3, 1, "") + line(4, 1, "5") + line(5, 1, "4") + line(6, 1, "") + line(0, 2, "2")));
}

void TestSheetCommands::subjectDeleteOnlySubject() {
    QByteArray one;
    const QStringList header = {"Nr", "Nazwisko i imię", "Zachowanie", SubjectHeader("Matematyka").mid(1), ""};
    const QStringList student = {"1", "Kowalski Piotr", "Wzorowe", "5", ""};
    // The file is written out by hand, row by row and each row from column 0 up, in the order the
    // program itself uses, so that the expected file below can be compared byte for byte.
    for (int c = 0; c < 5; ++c) one += line(c, 0, header[c]);
    for (int c = 0; c < 5; ++c) one += line(c, 1, student[c]);
    for (int c = 0; c < 5; ++c) one += line(c, 2, "");
    TForm1* w = start(one);
    QVERIFY(w);
    selectCell(3, 1);
    QTest::keyClick(w->TabSheet1->StringGrid1, Qt::Key_4);
    m_fake->answers.enqueue(QMessageBox::No);
    w->TabSheet1->mm1_ZestawienieOcenPrzedmiotyUsun->trigger();
    QCOMPARE(messages().last().text, QStringLiteral("Czy usunąć wybrany przedmiot?"));
    // The 4 typed just before was still waiting to be saved. Answering No keeps the subject, but
    // the command still writes the sheet and takes the pending entry along.
    QVERIFY(onDisk().contains(line(3, 1, "4"))); // not deleted, but written
    m_fake->answers.enqueue(QMessageBox::Yes);
    w->TabSheet1->mm1_ZestawienieOcenPrzedmiotyUsun->trigger();
    QByteArray expected;
    // Once the subject is gone, the spare column moves from 4 to 3: the expression takes its empty
    // heading from place 4 of the old list and the others from their own place.
    for (int c = 0; c < 4; ++c) expected += line(c, 0, header[c == 3 ? 4 : c]);
    for (int c = 0; c < 4; ++c) expected += line(c, 1, c == 3 ? QString() : student[c]);
    for (int c = 0; c < 4; ++c) expected += line(c, 2, "");
    QCOMPARE(onDisk(), expected);
    QCOMPARE(w->TabSheet1->StringGrid1->model()->columnCount(), 4);
    QVERIFY(!w->TabSheet1->mm1_ZestawienieOcenPrzedmiotyUsun->isEnabled()); // now on the spare column
}

// The dialog opens while start() is still waiting for start-up to finish, so start() itself is the
// action that WhenDialog watches. Its result is dropped and m_window is checked afterwards
// instead.
void TestSheetCommands::bulkEntryAtStartUpWithEnter() {
    QStringList subjectsShown, studentsShown;
    bool confirmEnabledEarly = true, confirmEnabledLate = false;
    QString keptAfterDuplicate;
    QList<ShownMessage> shown;
    bool seen = WhenDialog<TfrmWprPrzedmiotyUczniow>(
        [&] { start(QByteArray(), "START_WyswietlOknoWprPrzedmUczniow=T\r\n"); },
        [&](TfrmWprPrzedmiotyUczniow* d) {
            QVERIFY(d->CompletingComboBoxP->hasFocus());
            QCOMPARE(d->size(), QSize(776, 530));
            // The three subjects go in by three routes: Enter, keypad Enter and the button. None
            // of them may close the dialog.
            typeInto(d->CompletingComboBoxP, QStringLiteral("Polski"));
            QTest::keyClick(d->CompletingComboBoxP, Qt::Key_Return);
            typeInto(d->CompletingComboBoxP, QStringLiteral("fizyka"));
            QTest::keyClick(d->CompletingComboBoxP, Qt::Key_Enter);
            typeInto(d->CompletingComboBoxP, QStringLiteral("matematyka"));
            click(d->ButtonPdodaj);
            // Subjects are listed but no student yet, and the dialog does not accept that; the
            // same button is looked at again when both lists are filled.
            confirmEnabledEarly = d->BitBtnZatwierdz->isEnabled();
            // A duplicate is refused and stays in the field.
            typeInto(d->CompletingComboBoxP, QStringLiteral("POLSKI"));
            QTest::keyClick(d->CompletingComboBoxP, Qt::Key_Return);
            keptAfterDuplicate = d->CompletingComboBoxP->currentText();
            // Fizyka goes again.
            d->ListBoxP->setCurrentRow(1);
            QTest::mouseClick(d->ListBoxP->viewport(), Qt::LeftButton, {},
                              d->ListBoxP->visualItemRect(d->ListBoxP->item(1)).center());
            QVERIFY(d->ButtonPusun->isEnabled());
            m_fake->answers.enqueue(QMessageBox::Yes);
            click(d->ButtonPusun);
            QVERIFY(!d->ButtonPusun->isEnabled());
            // Enter in the surname field with no first name adds nothing.
            typeInto(d->EditUnazwisko, QStringLiteral("nowak"));
            QTest::keyClick(d->EditUnazwisko, Qt::Key_Return);
            QCOMPARE(d->ListBoxU->count(), 0);
            typeInto(d->CompletingComboBoxUimie, QStringLiteral("ewa"));
            QTest::keyClick(d->CompletingComboBoxUimie, Qt::Key_Return);
            QVERIFY(d->EditUnazwisko->hasFocus());
            QCOMPARE(d->EditUnazwisko->text(), QString());
            // Inserting before the selected student.
            d->ListBoxU->item(0)->setSelected(true);
            typeInto(d->EditUnazwisko, QStringLiteral("kowalski"));
            typeInto(d->CompletingComboBoxUimie, QStringLiteral("piotr"));
            click(d->ButtonUwstaw);
            // The same student in other capitals, now with Enter in the surname field while the
            // first name is filled. It is refused and makes the third message.
            typeInto(d->EditUnazwisko, QStringLiteral("NOWAK"));
            typeInto(d->CompletingComboBoxUimie, QStringLiteral("EWA"));
            QTest::keyClick(d->EditUnazwisko, Qt::Key_Return);
            for (int i = 0; i < d->ListBoxP->count(); ++i) subjectsShown << d->ListBoxP->item(i)->text();
            for (int i = 0; i < d->ListBoxU->count(); ++i) studentsShown << d->ListBoxU->item(i)->text();
            confirmEnabledLate = d->BitBtnZatwierdz->isEnabled();
            // A copy taken before confirming, so that the count of three covers the dialog and
            // nothing that happens after it.
            shown = messages();
            click(d->BitBtnZatwierdz);
        });
    QVERIFY(seen);
    QVERIFY(m_window && m_window->startedUp());
    QVERIFY(!confirmEnabledEarly);
    QVERIFY(confirmEnabledLate);
    QCOMPARE(keptAfterDuplicate, QStringLiteral("POLSKI"));
    // Subjects are listed as typed, with the small m of "matematyka" kept, while the students'
    // names are capitalised.
    QCOMPARE(subjectsShown, QStringList({"Polski", "matematyka"}));
    QCOMPARE(studentsShown, QStringList({"Kowalski Piotr", "Nowak Ewa"}));
    QCOMPARE(shown.size(), 3);
    QCOMPARE(shown[0].icon, QMessageBox::Critical);
    QCOMPARE(shown[0].caption, QStringLiteral("Uwaga"));
    QCOMPARE(shown[0].text, QStringLiteral("Podany przedmiot jest już na liście!"));
    QCOMPARE(shown[1].text, QStringLiteral("Czy usunąć wybrany przedmiot?"));
    QCOMPARE(shown[2].text, QStringLiteral("Podany uczeń jest już na liście!"));
    QCOMPARE(shown[2].caption, QStringLiteral("Uwaga"));
    QCOMPARE(onDisk(), fixture("bulk_expected.txt"));
    QVERIFY(!m_window->TabSheet1->mm1_ZestawienieOcenWprowadzPrzedmiotyUczniow->isVisible());
    QVERIFY(!m_window->TabSheet1->mm1_ZestawienieOcenImportuj->isVisible());
}

// The option asks for the bulk entry at start-up, but the class already has students. The start
// must run through without the dialog and leave the file as it was.
void TestSheetCommands::bulkEntryNotOfferedForClassWithStudents() {
    bool seen = IfDialog<TfrmWprPrzedmiotyUczniow>(
        [&] { start(fixture("sheet_example.txt"), "START_WyswietlOknoWprPrzedmUczniow=T\r\n"); },
        [](TfrmWprPrzedmiotyUczniow*) {});
    QVERIFY(!seen);
    QVERIFY(m_window && m_window->startedUp());
    QCOMPARE(onDisk(), fixture("sheet_example.txt"));
    // The menu command on such a sheet shows nothing either.
    seen = IfDialog<TfrmWprPrzedmiotyUczniow>([&] { m_window->TabSheet1->mm1_ZestawienieOcenWprowadzPrzedmiotyUczniowClick(); },
                                                [](TfrmWprPrzedmiotyUczniow*) {});
    QVERIFY(!seen);
}

void TestSheetCommands::bulkEntryCancelledChangesNothing() {
    TForm1* w = start(QByteArray());
    QVERIFY(w);
    QVERIFY(w->TabSheet1->mm1_ZestawienieOcenWprowadzPrzedmiotyUczniow->isVisible());
    const bool seen = WhenDialog<TfrmWprPrzedmiotyUczniow>(
        [&] { w->TabSheet1->mm1_ZestawienieOcenWprowadzPrzedmiotyUczniow->trigger(); },
        [&](TfrmWprPrzedmiotyUczniow* d) {
            typeInto(d->CompletingComboBoxP, QStringLiteral("Polski"));
            QTest::keyClick(d->CompletingComboBoxP, Qt::Key_Return);
            typeInto(d->EditUnazwisko, QStringLiteral("Nowak"));
            typeInto(d->CompletingComboBoxUimie, QStringLiteral("Ewa"));
            QTest::keyClick(d->CompletingComboBoxUimie, Qt::Key_Return);
            click(d->BitBtnAnuluj);
        });
    QVERIFY(seen);
    QCOMPARE(onDisk(), fixture("sheet_empty.txt"));
    QVERIFY(w->TabSheet1->mm1_ZestawienieOcenWprowadzPrzedmiotyUczniow->isVisible());
    // Shown again, the dialog starts with empty lists.
    int subjects = -1;
    WhenDialog<TfrmWprPrzedmiotyUczniow>([&] { w->TabSheet1->mm1_ZestawienieOcenWprowadzPrzedmiotyUczniow->trigger(); },
                                         [&](TfrmWprPrzedmiotyUczniow* d) { subjects = d->ListBoxP->count(); });
    QCOMPARE(subjects, 0);
}

void TestSheetCommands::importFromLastYearsSheet() {
    const QString lastYear = m_dir->filePath(QStringLiteral("2025-2026_3b.txt"));
    writeFile(lastYear, fixture("import_lastyear.txt"));
    TForm1* w = start(QByteArray());
    QVERIFY(w);
    QVERIFY(w->TabSheet1->mm1_ZestawienieOcenImportuj->isVisible());
    // The answer has a blank in front of the path. The import has to find the file all the same.
    m_fake->fileNames.enqueue(QStringLiteral(" ") + lastYear);
    w->TabSheet1->mm1_ZestawienieOcenImportuj->trigger();
    const FileDialogRequest& asked = m_fake->fileDialogs.last();
    // The request carries a title and a filter but neither a file name nor a folder to start from.
    QCOMPARE(asked.title, QStringLiteral("Importuj przedmioty i uczniów"));
    QCOMPARE(asked.fileName, QString());
    QCOMPARE(asked.directory, QString());
    QCOMPARE(asked.filter, QStringLiteral("Plik tekstowy (*.txt)"));
    QCOMPARE(onDisk(), fixture("import_expected.txt"));
    // The import reads last year's sheet and must not write to it.
    QCOMPARE(readFile(lastYear), fixture("import_lastyear.txt"));
    QVERIFY(!w->TabSheet1->mm1_ZestawienieOcenImportuj->isVisible());
    QVERIFY(!w->TabSheet1->mm1_ZestawienieOcenWprowadzPrzedmiotyUczniow->isVisible());
    QVERIFY(messages().isEmpty());
    QCOMPARE(w->TabSheet1->StringGrid1->model()->rowCount(), 4);
    // On a sheet with students the command asks for nothing.
    w->TabSheet1->mm1_ZestawienieOcenImportujClick();
    // One request came from the start and one from the import above. The direct call of the
    // handler on a class with students must not add a third.
    QCOMPARE(m_fake->fileDialogs.size(), 2);
}

// A failed import and a cancelled one end differently. When the file cannot be read, a message
// appears and neither the sheet nor its file changes; when no file is chosen, there is no message
// and the command writes the sheet as it stands.
void TestSheetCommands::importUnreadableFile() {
    TForm1* w = start(fixture("sheet_example.txt"));
    QVERIFY(w);
    // Row 1 loses its name: the class counts as empty and the import is offered.
    selectCell(1, 1);
    QTest::keyClick(w->TabSheet1->StringGrid1, Qt::Key_Delete);
    QVERIFY(w->TabSheet1->mm1_ZestawienieOcenImportuj->isVisible());
    const QByteArray before = onDisk();
    const QString folder = m_dir->filePath(QStringLiteral("folder.txt"));
    // A folder with the name of a text file exists but cannot be opened for reading as a file,
    // which gives a different failure from the path that does not exist, tried next.
    QVERIFY(QDir().mkdir(folder));
    m_fake->fileNames.enqueue(folder);
    w->TabSheet1->mm1_ZestawienieOcenImportuj->trigger();
    QCOMPARE(messages().size(), 1);
    QCOMPARE(messages()[0].icon, QMessageBox::Critical);
    QVERIFY(messages()[0].text.contains(folder));
    QVERIFY(messages()[0].text.count(QLatin1Char('\n')) >= 2); // the reason follows the name
    const QString missing = m_dir->filePath(QStringLiteral("brak.txt"));
    m_fake->fileNames.enqueue(missing);
    w->TabSheet1->mm1_ZestawienieOcenImportuj->trigger();
    QCOMPARE(messages().size(), 2);
    QVERIFY(messages()[1].text.contains(missing));
    QCOMPARE(onDisk(), before);
    QVERIFY(w->sheet().isCellBlank(1, 1));
    QCOMPARE(w->sheet().cell(1, 2), QStringLiteral("Nowak Ewa"));
    QCOMPARE(w->sheet().RowCount(), 4);
    // Cancelled: nothing imported, the sheet written.
    ageSheetFile();
    m_fake->fileNames.enqueue(QString());
    w->TabSheet1->mm1_ZestawienieOcenImportuj->trigger();
    QCOMPARE(messages().size(), 2);
    QVERIFY(writtenSinceAged());
    // The name deleted at the beginning reaches the file only now. The behaviour grade next to it
    // is kept.
    QVERIFY(onDisk().contains(line(1, 1, "") + line(2, 1, "Wzorowe")));
}

void TestSheetCommands::importOtherDocument_data() {
    QTest::addColumn<QByteArray>("document");
    // The text has "1,1#" in the middle of a line, which must not pass for a cell record. The
    // literal is in two pieces because a hex escape runs on through every hex digit: without the
    // break the c and e that follow would be read as part of the number.
    QTest::newRow("letter") << QByteArray("Szanowni Pa\xF1stwo,\r\nw za\xB3\xB9" "czeniu oceny: 1,1#nie.\r\n");
    QTest::newRow("CSV with one sheet line")
        << QByteArray("Nazwisko;Imi\xEA;Ocena\r\nKowalski;Piotr;5\r\nNowak;Ewa;4\r\n1,5#Zaj\xB9" "c Adam\r\n");
    // The length is given because the text holds NUL bytes, at which the constructor would
    // otherwise stop. Two blanks and a line end make 4 bytes, three NULs 7, the last line end 9.
    QTest::newRow("blanks and NUL bytes") << QByteArray("  \r\n\0\0\0\r\n", 9);
}

void TestSheetCommands::importOtherDocument() {
    QFETCH(QByteArray, document);
    TForm1* w = start(QByteArray());
    QVERIFY(w);
    const QString other = m_dir->filePath(QStringLiteral("list.txt"));
    writeFile(other, document);
    m_fake->fileNames.enqueue(other);
    w->TabSheet1->mm1_ZestawienieOcenImportuj->trigger();
    // One message that names the file, and the sheet still has just its header and spare row. A
    // single line in the form of a cell record is not enough for a document to be taken as a
    // sheet.
    QCOMPARE(messages().size(), 1);
    QCOMPARE(messages()[0].icon, QMessageBox::Critical);
    QVERIFY(messages()[0].text.contains(other));
    QCOMPARE(onDisk(), fixture("sheet_empty.txt"));
    QCOMPARE(w->sheet().RowCount(), 2);
    QVERIFY(w->TabSheet1->mm1_ZestawienieOcenImportuj->isVisible());
}

void TestSheetCommands::fieldsRefuseTextOutsideWin1250_data() {
    QTest::addColumn<QString>("dialog");
    // These are object names: the test finds the widget with findChild, so renaming one in a
    // dialog has to be followed here.
    QTest::addColumn<QString>("field");
    QTest::newRow("student surname") << "student" << "Edit1";
    QTest::newRow("student first name") << "student" << "CompletingComboBox1";
    QTest::newRow("subject name") << "subject" << "CompletingComboBox1";
    QTest::newRow("subject abbreviation") << "subject" << "Edit1";
    QTest::newRow("bulk subject") << "bulk" << "CompletingComboBoxP";
    QTest::newRow("bulk surname") << "bulk" << "EditUnazwisko";
    QTest::newRow("bulk first name") << "bulk" << "CompletingComboBoxUimie";
}

void TestSheetCommands::fieldsRefuseTextOutsideWin1250() {
    QFETCH(QString, dialog);
    QFETCH(QString, field);
    // Declared before the dialog pointer, so the sheet outlives the dialog that was given its
    // address.
    GradeSheet sheet;
    std::unique_ptr<QDialog> d;
    if (dialog == QLatin1String("student")) d = std::make_unique<TfrmUczenDodajLubPopraw>(&sheet);
    if (dialog == QLatin1String("subject")) d = std::make_unique<TfrmPrzedmiotDodajLubPopraw>(&sheet);
    if (dialog == QLatin1String("bulk")) d = std::make_unique<TfrmWprPrzedmiotyUczniow>();
    QWidget* w = d->findChild<QWidget*>(field);
    QVERIFY(w);
    QLineEdit* edit = qobject_cast<QLineEdit*>(w);
    // For a combo box the text is checked in its inner line edit, so both kinds of field run
    // through the same steps.
    if (auto* box = qobject_cast<QComboBox*>(w)) edit = box->lineEdit();
    QVERIFY(edit);
    d->show();
    QVERIFY(QTest::qWaitForWindowExposed(d.get()));
    edit->clear();
    typeKeys(edit, QStringLiteral("Łódź Šž€ő"));
    // Each character is typed on its own and must be dropped on its own, leaving the accepted text
    // unchanged.
    for (const QString& foreign : {QStringLiteral("Пётр"), QStringLiteral("Ωμέγα"), QStringLiteral("漢字")})
        typeKeys(edit, foreign);
    typeKeys(edit, QString::fromUtf8("\xF0\x9F\x98\x80")); // an emoji
    QCOMPARE(edit->text(), QStringLiteral("Łódź Šž€ő"));
    // A pasted text is refused as a whole: even its leading blank, which would fit, does not
    // appear in the field.
    QApplication::clipboard()->setText(QStringLiteral(" Иванов"));
    // Puts the cursor at the end without a selection, so that the accepted paste below is added to
    // the text and does not replace it.
    edit->end(false);
    edit->paste();
    QCOMPARE(edit->text(), QStringLiteral("Łódź Šž€ő"));
    QApplication::clipboard()->setText(QStringLiteral(" Żółw"));
    edit->paste();
    QCOMPARE(edit->text(), QStringLiteral("Łódź Šž€ő Żółw"));
}

void TestSheetCommands::bigClassStaysUsable() {
    // 200 students, 40 subjects, a 1000-character name with "#", "," and "=".
    const QString longName = QStringLiteral("Nowak#1,=") + QString(989, QLatin1Char('a')) + QStringLiteral(" Ewa");
    QCOMPARE(longName.size(), 1002);
    CellTable t;
    t.ResetTable(4, 25);
    t.setCell(0, 0, QStringLiteral("Nr"));
    t.setCell(1, 0, QStringLiteral("Nazwisko i imię"));
    t.setCell(2, 0, QStringLiteral("Zachowanie"));
    for (int s = 0; s < 40; ++s) {
        t.setCell(3 + s, 0, SubjectHeader(QStringLiteral("Przedmiot %1").arg(s + 1)).mid(1));
        t.EnsureSpareColumn();
    }
    for (int r = 1; r <= 200; ++r) {
        t.setCell(1, r, r == 100 ? longName : QStringLiteral("Uczeń %1 Jan").arg(r));
        // Grades run through 1 to 6 in a fixed pattern, so that each can be worked out again. In
        // row 200 and the last subject it is 1 + (200 + 39) % 6 = 6.
        for (int s = 0; s < 40; ++s) t.setCell(3 + s, r, QString::number(1 + (r + s) % 6));
        t.EnsureSpareRow();
    }
    t.RenumberRows();
    t.setCell(0, 0, QStringLiteral("Nr"));
    // Writes the numbers as plain digits over whatever RenumberRows left in the column, so that
    // the bytes of the file are settled before the program reads them.
    for (int r = 1; r <= 200; ++r) t.setCell(0, r, QString::number(r));
    const QByteArray file = SheetFileBytes(t);
    TForm1* w = start(file);
    QVERIFY(w);
    QCOMPARE(w->TabSheet1->StringGrid1->model()->rowCount(), 201);
    // Three fixed columns, 40 subjects and the spare column. The subjects take columns 3 to 42, so
    // the cell clicked next is the last student's grade in the last subject.
    QCOMPARE(w->TabSheet1->StringGrid1->model()->columnCount(), 44);
    selectCell(42, 200);
    QTest::keyClick(w->TabSheet1->StringGrid1, Qt::Key_N);
    QCOMPARE(w->sheet().cell(42, 200), QStringLiteral(" n"));
    QCOMPARE(w->TabSheet1->LabelInf1_1->text(), QStringLiteral("200) Uczeń 200 Jan"));
    QCOMPARE(w->TabSheet1->LabelInf1_2->text(), QStringLiteral("Przedmiot 40"));
    selectCell(1, 100);
    QCOMPARE(w->TabSheet1->LabelInf1_1->text(), QStringLiteral("100) ") + longName);
    QString surname;
    WhenDialog<TfrmUczenDodajLubPopraw>([&] { w->TabSheet1->mm1_ZestawienieOcenUczenPopraw->trigger(); },
                                        [&](TfrmUczenDodajLubPopraw* d) { surname = d->Edit1->text(); });
    // The last four characters, the blank and "Ewa", go to the first name field; the other 998
    // must arrive in the surname field uncut.
    QCOMPARE(surname, longName.left(longName.size() - 4));
    QByteArray expected = file;
    // The program's file must equal the original except for this one record, where the 6 has
    // become n.
    expected.replace("42,200#" + QByteArray::number(1 + (200 + 39) % 6) + "\r\n", "42,200#n\r\n");
    QCOMPARE(onDisk(), expected);
}

void TestSheetCommands::gridRepaintsChangedCells_data() {
    // A change that nothing else on screen repaints: the grid's update alone
    // must bring it on screen.
    QTest::addColumn<QString>("change");
    QTest::newRow("header text") << "header";
    QTest::newRow("grade turns red") << "grade";
    QTest::newRow("name emptied: its row turns white") << "name";
    QTest::newRow("two cells far apart") << "two cells";
    QTest::newRow("rows swapped") << "swap";
    QTest::newRow("taller rows and header") << "row height";
    QTest::newRow("lower rows and header") << "row height down";
    QTest::newRow("taller rows and header, at the end") << "row height end";
    QTest::newRow("lower rows and header, at the end") << "row height down end";
    QTest::newRow("taller header, no rows") << "row height no rows";
    QTest::newRow("lower header, no rows") << "row height down no rows";
}

// Changes the table behind a displayed grid and calls sync() once. No click, scroll or focus
// change helps, so a cell that sync() forgets to update stays stale on screen and is found by the
// comparison.
void TestSheetCommands::gridRepaintsChangedCells() {
    QFETCH(QString, change);
    CellTable t = smallTable();
    // Gives row 3 a red cell. When its name is emptied, the row has to turn white around a cell
    // that stays red.
    t.setCell(4, 3, QStringLiteral("n"));
    CellGrid g(&t);
    QVERIFY(showGrid(g));
    // The name of the change is read in parts: "down" means lower rows, "end" a grid scrolled to
    // the bottom first, "no rows" a table cut down to its header. "row height down end" thus
    // scrolls down and then takes 6 pixels off.
    if (change.startsWith(QLatin1String("row height"))) {
        if (change.endsWith(QLatin1String("end"))) g.scrollToBottom();
        if (change.endsWith(QLatin1String("no rows"))) {
            t.setRowCount(t.fixedRows());
            g.sync();
        }
        // Scrolling and cutting the table are checked on their own first, so that a difference
        // after the new height can be blamed on the height.
        QCOMPARE(gridMismatch(&g), QString());
        t.setDefaultRowHeight(t.defaultRowHeight() + (change.contains(QLatin1String("down")) ? -6 : 7));
    } else if (change == QLatin1String("header")) {
        t.setCell(2, 0, QStringLiteral(" Inny nagłówek"));
    } else if (change == QLatin1String("grade")) {
        t.setCell(3, 2, QStringLiteral(" n"));
    } else if (change == QLatin1String("name")) {
        t.setCell(SheetLayout::NameCol, 3, QString());
    } else if (change == QLatin1String("two cells")) {
        t.setCell(0, 1, QStringLiteral("n"));
        // Both cells change before the one sync(), which has to bring each of them on screen
        // although they lie at opposite corners of the table.
        t.setCell(5, 8, QStringLiteral("n"));
    } else {
        t.swapRows(2, 3);
    }
    g.sync();
    QCOMPARE(gridMismatch(&g), QString());
}

void TestSheetCommands::gridRepaintsStrips_data() {
    // A repaint of a strip one pixel high or wide draws the grid lines that
    // cross it, as a repaint of everything does.
    QTest::addColumn<QRect>("strip");
    QTest::addColumn<bool>("scrolledToEnd");
    QTest::newRow("across the rows") << QRect(0, 30, 400, 1) << false;
    QTest::newRow("down the columns") << QRect(100, 0, 1, 200) << false;
    QTest::newRow("a row's last pixel") << QRect(0, 23, 400, 1) << false;
    QTest::newRow("top pixel, scrolled to the end") << QRect(0, 0, 400, 1) << true;
    QTest::newRow("left pixel, scrolled to the end") << QRect(0, 0, 1, 200) << true;
}

void TestSheetCommands::gridRepaintsStrips() {
    QFETCH(QRect, strip);
    QFETCH(bool, scrolledToEnd);
    CellTable t = smallTable();
    CellGrid g(&t);
    QVERIFY(showGrid(g));
    if (scrolledToEnd) {
        g.resize(409, 257); // the first row and column in view show only their last pixels
        g.scrollToBottom();
        // At the end of both ranges the view no longer starts at the edge of a cell, so its first
        // pixels belong to the tail of one.
        g.horizontalScrollBar()->setValue(g.horizontalScrollBar()->maximum());
        QCOMPARE(gridMismatch(&g), QString());
    }
    // repaint() paints at once and just within the strip, so a wrong grid line stays on screen
    // until the comparison reads it.
    g.viewport()->repaint(strip);
    QCOMPARE(gridMismatch(&g), QString());
}

void TestSheetCommands::gridFollowsTableChanges_data() {
    // GRID_SEEDS=n runs seeds 1 to n instead of the first four.
    QTest::addColumn<quint32>("seed");
    // An unset or unreadable variable counts as 0, so the first four seeds are run in any case:
    // GRID_SEEDS=2 still gives four, GRID_SEEDS=50 gives fifty.
    const quint32 seeds = std::max(4, qEnvironmentVariableIntValue("GRID_SEEDS"));
    for (quint32 seed = 1; seed <= seeds; ++seed) QTest::addRow("seed %u", seed) << seed;
}

void TestSheetCommands::gridFollowsTableChanges() {
    // Random changes of every kind the table knows, one to three between two
    // syncs; after each sync the grid shows exactly the table.
    QFETCH(quint32, seed);
    // The seed fixes the whole run. The step number and the list of changes in a failure message
    // can therefore be reached again by running the same seed, as long as the draws are made in
    // the same order; a new draw in between changes everything after it.
    QRandomGenerator rng(seed);
    CellTable t = smallTable();
    CellGrid g(&t);
    QVERIFY(showGrid(g));
    static const char* texts[] = {"", " 5", "n", " n", "Kowalski Jan", " X", "Nowak Ewa Maria"};
    auto anyCol = [&] { return int(rng.bounded(t.ColCount())); };
    // Picks a row below the header. The max keeps the bound above zero for a table that has a
    // header and nothing else.
    auto bodyRow = [&] { return 1 + int(rng.bounded(std::max(1, t.RowCount() - 1))); };
    for (int step = 0; step < 120; ++step) {
        QStringList done;
        const int ops = 1 + int(rng.bounded(3));
        for (int op = 0; op < ops; ++op) {
            switch (rng.bounded(16)) {
            case 0:
            case 1:
            case 2:
            case 3: {
                // The range goes one past the last column, and the next one past the last row, so
                // that writing at the edge of the table is tried as well. In a table of 7 columns
                // c can be 7.
                const int c = int(rng.bounded(t.ColCount() + 1));
                const int r = int(rng.bounded(t.RowCount() + 1));
                t.setCell(c, r, QLatin1String(texts[rng.bounded(7)]));
                done << QStringLiteral("cell %1,%2").arg(c).arg(r);
                break;
            }
            case 4:
                t.setCurrent(anyCol(), bodyRow());
                done << QStringLiteral("current %1,%2").arg(t.Col()).arg(t.Row());
                break;
            case 5:
                // Size limits keep the table from growing or shrinking without end. This break
                // leaves the switch, so the change is skipped and is not noted in the list.
                if (t.RowCount() > 40) break;
                t.InsertRowAtCurrent();
                t.setCell(1, t.Row(), QStringLiteral("Wstawiony"));
                if (rng.bounded(2)) t.EnsureSpareRow();
                done << QStringLiteral("insert row %1").arg(t.Row());
                break;
            case 6:
                if (t.RowCount() < 4) break;
                // Noted before the deletion, because afterwards the current row may be another
                // one.
                done << QStringLiteral("delete row %1").arg(t.Row());
                t.DeleteCurrentRow();
                t.RenumberRows();
                break;
            case 7:
                if (t.ColCount() > 14) break;
                t.InsertColumnAtCurrent();
                t.setCell(t.Col(), 0, QStringLiteral(" Nowy"));
                if (rng.bounded(2)) t.EnsureSpareColumn();
                done << QStringLiteral("insert column %1").arg(t.Col());
                break;
            case 8:
                if (t.ColCount() < 4) break;
                done << QStringLiteral("delete column %1").arg(t.Col());
                t.DeleteCurrentColumn();
                break;
            case 9:
                t.SortRows(1);
                done << QStringLiteral("sort");
                break;
            case 10:
                t.swapRows(bodyRow(), bodyRow());
                done << QStringLiteral("swap");
                break;
            case 11:
                t.setColumnWidth(anyCol(), 5 + int(rng.bounded(120)));
                done << QStringLiteral("width");
                break;
            case 12:
                // The row count changes by -2 to +2 and the column count by -1 to +1, held within
                // 2 to 40 and 3 to 14. From 14 rows a draw of 0 gives 12; from 2 rows it stays at
                // 2.
                t.setRowCount(std::clamp(t.RowCount() + int(rng.bounded(5)) - 2, 2, 40));
                t.setColCount(std::clamp(t.ColCount() + int(rng.bounded(3)) - 1, 3, 14));
                done << QStringLiteral("counts %1 x %2").arg(t.ColCount()).arg(t.RowCount());
                break;
            case 13:
                switch (rng.bounded(4)) {
                case 0: t.ClearCells(); done << QStringLiteral("clear"); break;
                case 1: t.setDefaultRowHeight(20 + int(rng.bounded(12))); done << QStringLiteral("row height"); break;
                // The table is replaced by a copy of itself at the same address, while the grid
                // still holds its pointer. What the grid knew of earlier changes then has to
                // survive the assignment or be given up for a full reading.
                case 2: t = CellTable(t); done << QStringLiteral("copied"); break;
                default: t.setCell(1, 0, QStringLiteral(" Nazwisko")); done << QStringLiteral("header"); break;
                }
                break;
            case 14:
                // More steps than the table keeps between two syncs.
                for (int i = 0; i < 300; ++i) {
                    t.InsertRowAtCurrent();
                    t.DeleteCurrentRow();
                }
                done << QStringLiteral("burst");
                break;
            default:
                t.RenumberRows();
                t.PadHeaders();
                done << QStringLiteral("renumber");
                break;
            }
        }
        // Taken before sync() because the grid sets its own current cell while it follows the
        // table, and that must not travel back into the table.
        const int col = t.Col(), row = t.Row();
        g.sync();
        const QString wrong = gridMismatch(&g);
        QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("step %1 (%2): %3").arg(step).arg(done.join(QStringLiteral(", ")), wrong)));
        // Following the table does not move the table's current cell.
        QCOMPARE(t.Col(), col);
        QCOMPARE(t.Row(), row);
    }
}

void TestSheetCommands::gridShowsSheetAfterCommands_data() {
    // The command, the class it runs on (0: an empty sheet) and the cell chosen
    // before it. In a class of 60 the grid is scrolled: rows move in view.
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("students");
    QTest::addColumn<QPoint>("cell");
    QTest::newRow("student add") << "student add" << 3 << QPoint(3, 2);
    QTest::newRow("student insert") << "student insert" << 3 << QPoint(3, 2);
    QTest::newRow("student insert, scrolled") << "student insert" << 60 << QPoint(4, 45);
    QTest::newRow("student correct") << "student correct" << 3 << QPoint(1, 1);
    QTest::newRow("student delete") << "student delete" << 3 << QPoint(1, 2);
    QTest::newRow("student delete, scrolled") << "student delete" << 60 << QPoint(3, 45);
    QTest::newRow("subject add") << "subject add" << 3 << QPoint(4, 1);
    QTest::newRow("subject insert") << "subject insert" << 3 << QPoint(4, 1);
    QTest::newRow("subject insert, scrolled") << "subject insert" << 60 << QPoint(3, 50);
    QTest::newRow("subject correct") << "subject correct" << 3 << QPoint(5, 3);
    QTest::newRow("subject delete") << "subject delete" << 3 << QPoint(4, 2);
    QTest::newRow("subject delete, scrolled") << "subject delete" << 60 << QPoint(3, 55);
    QTest::newRow("grade key") << "grade n" << 3 << QPoint(5, 2);
    QTest::newRow("name deleted") << "name deleted" << 3 << QPoint(1, 3); // its row has an n
    QTest::newRow("bulk entry") << "bulk entry" << 0 << QPoint(1, 1);
    QTest::newRow("import") << "import" << 0 << QPoint(1, 1);
}

// Runs one command through the real menu, key or dialog and then compares the grid with the sheet,
// pixels included. The lambdas student and subject fill in and confirm the dialogs the commands
// share; deletions get their Yes queued beforehand.
void TestSheetCommands::gridShowsSheetAfterCommands() {
    QFETCH(QString, command);
    QFETCH(int, students);
    QFETCH(QPoint, cell);
    const QString lastYear = m_dir->filePath(QStringLiteral("2025-2026_3b.txt"));
    writeFile(lastYear, fixture("import_lastyear.txt"));
    QList<StudentRow> rows;
    // The grades are spread so that red cells appear at different heights: every fourth student
    // has an n in the first subject and every third in the third one. In a class of three that is
    // one n, in row 3, which the "name deleted" case counts on.
    for (int i = 1; i <= students; ++i)
        rows.append({QStringLiteral("Uczeń%1 Jan").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral(" Dobre"),
                     {i % 4 ? QStringLiteral(" 5") : QStringLiteral(" n"), QStringLiteral(" 4"),
                      i % 3 ? QString() : QStringLiteral(" n"), QStringLiteral(" 3")}});
    const QStringList subjects = {"Język polski", "Matematyka", "Fizyka", "Historia"};
    // Without students a null array is passed, so no file is written and the program begins with
    // an empty sheet, on which bulk entry and import are offered.
    TForm1* w = start(students ? SheetFileBytes(BuildSheet(subjects, rows)) : QByteArray());
    QVERIFY(w);
    CellGrid* g = w->TabSheet1->StringGrid1;
    tintCells(g);
    selectCell(cell.x(), cell.y());
    QCOMPARE(gridMismatch(g), QString());
    // A snapshot for the check at the end: a command that did nothing would leave grid and table
    // in agreement, and the comparison alone would pass.
    const QByteArray before = SheetFileBytes(w->sheet());

    auto student = [&](QAction* a, const QString& surname, const QString& firstName) {
        QVERIFY(WhenDialog<TfrmUczenDodajLubPopraw>([&] { a->trigger(); }, [&](TfrmUczenDodajLubPopraw* d) {
            typeInto(d->Edit1, surname);
            // An empty first name leaves the field as the dialog filled it. The correction uses
            // this to change the surname and keep the rest of the name.
            if (!firstName.isEmpty()) typeInto(d->CompletingComboBox1, firstName);
            click(d->BitBtnOK);
        }));
    };
    auto subject = [&](QAction* a, const QString& name) {
        QVERIFY(WhenDialog<TfrmPrzedmiotDodajLubPopraw>([&] { a->trigger(); }, [&](TfrmPrzedmiotDodajLubPopraw* d) {
            typeInto(d->CompletingComboBox1, name);
            click(d->BitBtnOK);
        }));
    };
    SheetTab* tab = w->TabSheet1;
    if (command == QLatin1String("student add")) {
        student(tab->mm1_ZestawienieOcenUczenDodaj, QStringLiteral("Adamska"), QStringLiteral("Ola"));
    } else if (command == QLatin1String("student insert")) {
        student(tab->mm1_ZestawienieOcenUczenWstaw, QStringLiteral("Wstawiona"), QStringLiteral("Ewa"));
    } else if (command == QLatin1String("student correct")) {
        student(tab->mm1_ZestawienieOcenUczenPopraw, QStringLiteral("Żak"), QString());
    } else if (command == QLatin1String("student delete")) {
        m_fake->answers.enqueue(QMessageBox::Yes);
        tab->mm1_ZestawienieOcenUczenUsun->trigger();
    } else if (command == QLatin1String("subject add")) {
        subject(tab->mm1_ZestawienieOcenPrzedmiotyDodaj, QStringLiteral("biologia"));
    } else if (command == QLatin1String("subject insert")) {
        subject(tab->mm1_ZestawienieOcenPrzedmiotyWstaw, QStringLiteral("chemia"));
    } else if (command == QLatin1String("subject correct")) {
        subject(tab->mm1_ZestawienieOcenPrzedmiotyPopraw, QStringLiteral("geografia"));
    } else if (command == QLatin1String("subject delete")) {
        m_fake->answers.enqueue(QMessageBox::Yes);
        tab->mm1_ZestawienieOcenPrzedmiotyUsun->trigger();
    } else if (command == QLatin1String("grade n")) {
        QTest::keyClick(g, Qt::Key_N);
    } else if (command == QLatin1String("name deleted")) {
        QTest::keyClick(g, Qt::Key_Delete);
    } else if (command == QLatin1String("bulk entry")) {
        QVERIFY(WhenDialog<TfrmWprPrzedmiotyUczniow>(
            [&] { tab->mm1_ZestawienieOcenWprowadzPrzedmiotyUczniow->trigger(); }, [&](TfrmWprPrzedmiotyUczniow* d) {
                for (const char* s : {"Polski", "Fizyka"}) {
                    typeInto(d->CompletingComboBoxP, QString::fromUtf8(s));
                    QTest::keyClick(d->CompletingComboBoxP, Qt::Key_Return);
                }
                // As in the add dialog test, the first word is the surname and the rest the first
                // name; Enter in the first name field adds the student.
                for (const char* s : {"Nowak Ewa", "Kowalski Piotr", "Bąk Ola"}) {
                    typeInto(d->EditUnazwisko, QString::fromUtf8(s).section(QLatin1Char(' '), 0, 0));
                    typeInto(d->CompletingComboBoxUimie, QString::fromUtf8(s).section(QLatin1Char(' '), 1));
                    QTest::keyClick(d->CompletingComboBoxUimie, Qt::Key_Return);
                }
                click(d->BitBtnZatwierdz);
            }));
    } else if (command == QLatin1String("import")) {
        m_fake->fileNames.enqueue(lastYear);
        tab->mm1_ZestawienieOcenImportuj->trigger();
    } else {
        // Catches a name in the data table that has no branch here, instead of letting it run
        // through as a command without effect.
        QFAIL("unknown command");
    }
    QVERIFY2(SheetFileBytes(w->sheet()) != before, "the command changed nothing");
    QCOMPARE(gridMismatch(g), QString());
}

// The test class is declared in this source file, so the moc output with its meta-object code has
// to be included below, after the class.
QTEST_MAIN(TestSheetCommands)
#include "test_sheetcommands.moc"
