// The class's workbook (.xlsx), read back with openpyxl: what each sheet
// holds and as what type, from the model, the command line and the window.
#include "app/mainwindow.h"
#include "common/appdirs.h"
#include "common/clock.h"
#include "common/safekeeping.h"
#include "conference/classdocument.h"
#include "fakeplatform.h"
#include "options/programoptions.h"
#include "processsupport.h"
#include "reports/workbook.h"
#include "sheet/sheetfile.h"
#include "testsupport.h"
#include "userfolders.h"

#include <QAction>
#include <QJsonArray>
#include <QMenu>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Every sheet of a workbook as JSON: its cells (type, value, number format,
// bold), frozen cell and column widths, and the document's properties.
const char kDumpScript[] = R"(
import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
out = {"sheets": wb.sheetnames, "title": wb.properties.title, "subject": wb.properties.subject,
       "keywords": wb.properties.keywords, "data": {}}
for ws in wb:
    cells = {}
    for row in ws.iter_rows():
        for c in row:
            if c.value is None:
                continue
            cells[c.coordinate] = {"t": c.data_type, "v": c.value, "f": c.number_format, "b": bool(c.font.b)}
    widths = {k: v.width for k, v in ws.column_dimensions.items()}
    out["data"][ws.title] = {"freeze": ws.freeze_panes, "cells": cells, "widths": widths}
print(json.dumps(out))
)";

QString python() {
    // Debian's interpreter, where python3-openpyxl installs the module.
    if (QFileInfo::exists(QStringLiteral("/usr/bin/python3"))) return QStringLiteral("/usr/bin/python3");
    // Searches PATH; the result is empty when there is no python3 there either.
    return QStandardPaths::findExecutable(QStringLiteral("python3"));
}

// The workbook at `path` read back; an empty object when it cannot be read.
QJsonObject readWorkbook(const QString& path, QString* error = nullptr) {
    // With -c the first argument after the script is sys.argv[1], the workbook's path. json.dumps
    // escapes everything outside ASCII, so Polish text comes through the pipe intact in any
    // locale.
    const Run r = runProcess(python(), {QStringLiteral("-c"), QString::fromLatin1(kDumpScript), path}, QString());
    if (r.exitCode != 0) {
        if (error) *error = r.err;
        return QJsonObject();
    }
    // Output that is not JSON gives an empty object as well, so callers need only one check for
    // failure.
    return QJsonDocument::fromJson(r.out.toUtf8()).object();
}

// A missing sheet or cell gives an empty object, since indexing an absent JSON value yields
// another absent one. The script skips cells without a value, so an empty result also means an
// empty cell.
QJsonObject cellOf(const QJsonObject& book, const QString& sheet, const QString& cell) {
    return book[QStringLiteral("data")][sheet][QStringLiteral("cells")][cell].toObject();
}

// The row of "Klasyfikacja" whose column A holds the label; 0 when none does.
int rowOfLabel(const QJsonObject& book, const QString& label) {
    const QJsonObject cells = book[QStringLiteral("data")][QStringLiteral("Klasyfikacja")][QStringLiteral("cells")].toObject();
    // Looks at A1 to A199 and stops at the first match. Rows count from 1, which leaves 0 free to
    // mean "not found"; number cells read as empty strings and match no label.
    for (int row = 1; row < 200; ++row)
        if (cells[QStringLiteral("A%1").arg(row)][QStringLiteral("v")].toString() == label) return row;
    return 0;
}

} // namespace

// The workbook is produced in three ways: by WriteWorkbook() directly, by the mirawen program and
// by the window's menu item. The cell tests check the first against values derived by hand; the
// other two are then compared with the first as openpyxl reads it, not byte by byte.
class TestWorkbook : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Its folder lies inside m_dir, so it has to be released first; cleanup() does so explicitly.
    std::unique_ptr<UserFolders> m_user;
    QString path(const QString& name) const { return m_dir->filePath(name); }
    // The hand-derived class as 3b.txt with its 3b.mrw.
    QString putClass() const {
        // Safe to repeat within a test: a second call puts the same contents back. modelWorkbook()
        // relies on this when a window already has the sheet open.
        writeFile(path(QStringLiteral("3b.txt")), fixture("report_class.txt"));
        writeFile(path(QStringLiteral("3b.mrw")), fixture("report_class.mrw"));
        return path(QStringLiteral("3b.txt"));
    }
    // The class's workbook as the model writes it, read back.
    QJsonObject modelWorkbook() {
        // Uses default options and returns an empty object if loading, writing or reading back
        // fails. It leaves 3b.txt, 3b.mrw and model.xlsx in the folder, so tests that list the
        // folder delete model.xlsx first.
        ClassDocument doc;
        if (!LoadClassDocument(putClass(), ProgramOptions(), doc).ok()) return QJsonObject();
        const QString target = path(QStringLiteral("model.xlsx"));
        if (!WriteWorkbook(target, doc).ok) return QJsonObject();
        return readWorkbook(target);
    }
    // The main window on the class's sheet, on the conference tab.
    TForm1* startWindow(FakePlatform& fake, std::unique_ptr<TForm1>& window) {
        // Queued before the window exists, because the window asks for its sheet while starting
        // up. That request is the first entry in fake.fileDialogs.
        fake.fileNames.enqueue(putClass());
        window = std::make_unique<TForm1>();
        window->show();
        // Gives up after five seconds with null, which the callers check. The caller's unique_ptr
        // keeps owning the window; the returned pointer only refers to it.
        if (!QTest::qWaitFor([&] { return window->startedUp(); }, 5000)) return nullptr;
        window->PageControl1->setCurrentIndex(1);
        window->PageControl1->setCurrentIndex(2);
        return window.get();
    }

private slots:
    void initTestCase() {
        const QString probe = QStringLiteral("import openpyxl");
        const Run r = runProcess(python(), {QStringLiteral("-c"), probe}, QString());
        // A failure in initTestCase() ends the whole run, so a missing module is reported once
        // instead of as an unreadable workbook in every test.
        if (r.exitCode != 0) QFAIL("python3 with openpyxl is needed (scripts/setup installs python3-openpyxl)");
    }
    // QTest calls this before every data row, not just every function, so no row sees files left
    // by the one before.
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_user = std::make_unique<UserFolders>(path(QStringLiteral("user")));
        DocumentLock::setFolder(path(QStringLiteral("locks")));
        // Fixes today's date, so that nothing in these tests depends on the day they run.
        Clock::setFixedToday(QDate(2011, 6, 15));
        // The window reads the user's options; the command line is given this copy.
        writeFile(OptionsFilePath(), "START_WyswietlOknoWprPrzedmUczniow=N\r\n");
        // This copy stays in the test folder, which is why mrw.ini appears in the folder listings
        // expected below.
        writeFile(path(QStringLiteral("mrw.ini")), "START_WyswietlOknoWprPrzedmUczniow=N\r\n");
    }
    void cleanup() {
        m_user.reset();
        m_dir.reset();
        // The lock folder and the date were set through static functions and would outlast this
        // test, so both are set back.
        DocumentLock::setFolder(QString());
        Clock::setFixedToday(QDate());
    }

    // Cells of the class, derived by hand from report_class.txt: grades are
    // numbers under their subject, marks text, the average a number shown
    // with two decimals. Columns: A LP, B name, C behaviour, D JP, E MAT, F
    // the subject column without a header, G HIS, H-N the counts, O the average.
    void cells_data() {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("type"); // "n" number, "s" text, "" no value
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("format");
        const QString g = QStringLiteral("General"), d = QStringLiteral("0.00");
        // Sheet names and values may hold Polish letters and are decoded as UTF-8; cell addresses
        // and types are plain ASCII.
        auto row = [](const char* name, const char* sheet, const char* cell, const char* type, const char* value,
                      const QString& format) {
            QTest::newRow(name) << QString::fromUtf8(sheet) << QString::fromLatin1(cell) << QString::fromLatin1(type)
                                << QString::fromUtf8(value) << format;
        };
        row("header LP", "Oceny", "A1", "s", "LP", g);
        row("header name", "Oceny", "B1", "s", "Nazwisko i imię", g);
        row("header behaviour", "Oceny", "C1", "s", "Zachowanie", g);
        row("header first subject", "Oceny", "D1", "s", "Język polski", g);
        row("header second subject", "Oceny", "E1", "s", "Matematyka", g);
        row("header of a subject with '; '", "Oceny", "G1", "s", "Historia; wiedza o społeczeństwie", g);
        row("header first count", "Oceny", "H1", "s", "Cel", g);
        row("header last count", "Oceny", "N1", "s", "nkl", g);
        row("header average", "Oceny", "O1", "s", "Średnia", g);
        row("running number", "Oceny", "A2", "n", "1", g);
        // Angle brackets, an ampersand and quotes have a meaning in the XML inside an .xlsx, so
        // they must come back exactly as typed.
        row("name", "Oceny", "B4", "s", "Dudek <Jan> & \"Syn\"", g);
        row("behaviour", "Oceny", "C2", "s", "Wzorowe", g);
        row("grade 5", "Oceny", "D2", "n", "5", g);
        row("grade 6", "Oceny", "E2", "n", "6", g);
        row("grade 6 of the last subject", "Oceny", "G2", "n", "6", g);
        row("grade 1", "Oceny", "D3", "n", "1", g);
        row("grade 2", "Oceny", "E3", "n", "2", g);
        row("grade 4", "Oceny", "G4", "n", "4", g);
        row("mark X", "Oceny", "F2", "s", "X", g);
        row("exempt", "Oceny", "G3", "s", "-", g);
        row("not classified", "Oceny", "D4", "s", "n", g);
        // An empty type means the cell must not exist at all; the value and format of such a row
        // are not looked at.
        row("empty grade", "Oceny", "E6", "", "", g);
        row("empty behaviour", "Oceny", "C5", "", "", g);
        row("count of sixes", "Oceny", "H2", "n", "2", g);
        row("count of fives", "Oceny", "I2", "n", "1", g);
        row("count of ones", "Oceny", "M3", "n", "1", g);
        row("count of n", "Oceny", "N4", "n", "1", g);
        row("count zero", "Oceny", "J2", "n", "0", g);
        // Grades 5, 6 and 6 give 17/3 = 5.666..., and the mark X does not count. The stored number
        // itself must be 5.67: the format alone would leave a longer value that fails the
        // comparison.
        row("average", "Oceny", "O2", "n", "5.67", d);
        // Grades 1 and 2 give 3/2 = 1.5; the exemption in G3 is left out of the divisor.
        row("average 1,50", "Oceny", "O3", "n", "1.5", d);
        row("average 4,00", "Oceny", "O6", "n", "4", d);
        row("no average (only exemptions)", "Oceny", "O5", "", "", g);
        // The header is row 1 and the five pupils fill rows 2 to 6.
        row("no row past the pupils", "Oceny", "A7", "", "", g);
        row("counts: label header", "Liczba ocen", "A1", "s", "Nazwy ocen", g);
        row("counts: subject header", "Liczba ocen", "C1", "s", "Matematyka", g);
        row("counts: first category", "Liczba ocen", "A2", "s", "Celujących", g);
        row("counts: last category", "Liczba ocen", "A8", "s", "Nieklasyfikowanych", g);
        // This sheet is turned round: categories run down the rows and subjects across. Subjects
        // sit two columns further left than on "Oceny", so MAT moves from E to C and HIS from G to
        // E.
        row("counts: sixes in MAT", "Liczba ocen", "C2", "n", "1", g);
        row("counts: ones in JP", "Liczba ocen", "B7", "n", "1", g);
        row("counts: n in JP", "Liczba ocen", "B8", "n", "1", g);
        row("counts: zero", "Liczba ocen", "B2", "n", "0", g);
        row("counts: sixes in HIS", "Liczba ocen", "E2", "n", "1", g);
        row("counts: no filler column", "Liczba ocen", "F1", "", "", g);
        // Seven categories fill rows 2 to 8, so row 9 has to be empty.
        row("counts: no eighth category", "Liczba ocen", "A9", "", "", g);
    }
    void cells() {
        QFETCH(QString, sheet);
        QFETCH(QString, cell);
        QFETCH(QString, type);
        QFETCH(QString, value);
        QFETCH(QString, format);
        const QJsonObject book = modelWorkbook();
        QVERIFY(!book.isEmpty());
        const QJsonObject c = cellOf(book, sheet, cell);
        if (type.isEmpty()) {
            // On failure the message shows the cell that should not be there.
            QVERIFY2(c.isEmpty(), QJsonDocument(c).toJson().constData());
            return;
        }
        QCOMPARE(c[QStringLiteral("t")].toString(), type);
        if (type == QStringLiteral("n")) QCOMPARE(c[QStringLiteral("v")].toDouble(), value.toDouble());
        else QCOMPARE(c[QStringLiteral("v")].toString(), value);
        QCOMPARE(c[QStringLiteral("f")].toString(), format);
    }

    // The summary figures of the form, each beside its label.
    void classification_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("value");
        // The label serves both as the name of the data row and as the text searched for in column
        // A.
        auto row = [](const char* label, const char* type, const char* value) {
            QTest::newRow(label) << QString::fromUtf8(label) << QString::fromLatin1(type) << QString::fromUtf8(value);
        };
        row("Klasa", "s", "3b \"A\"");
        row("Wychowawca", "s", "Kowalska & <b>Nowak</b>");
        row("Dziewcząt", "n", "2");
        row("Chłopców", "n", "3");
        // The figures have to agree with each other: 4 classified and 1 unclassified make the same
        // five pupils as 2 girls and 3 boys, and so do the 3, 2 and 0 pupils counted by failing
        // grades.
        row("Ilość uczniów klasyfikowanych", "n", "4");
        row("Ilość uczniów nieklasyfikowanych", "n", "1");
        row("bez ocen niedostatecznych", "n", "3");
        row("z 1-2 ocenami ndst", "n", "2");
        row("z 3 i więcej ocenami ndst", "n", "0");
        row("nieklasyfikowanych", "n", "1");
        row("zwolnionych", "n", "2");
        row("Średnia ocen klasy", "n", "3.21");
        row("Średnia ocen klasy (bez NKL)", "n", "3.41");
        row("Średnia frekwencja klasy", "n", "95.5");
        row("Ilość uczniów z zachowaniem wzorowym", "n", "1");
        row("Ilość uczniów z zachowaniem nagannym", "n", "1");
    }
    void classification() {
        QFETCH(QString, label);
        QFETCH(QString, type);
        QFETCH(QString, value);
        const QJsonObject book = modelWorkbook();
        // The row is found by its label, so a line added elsewhere in the sheet does not break
        // these checks; the value always stands in column B of that row.
        const int row = rowOfLabel(book, label);
        QVERIFY2(row > 0, qPrintable(label));
        const QJsonObject c = cellOf(book, QStringLiteral("Klasyfikacja"), QStringLiteral("B%1").arg(row));
        QCOMPARE(c[QStringLiteral("t")].toString(), type);
        if (type == QStringLiteral("n")) QCOMPARE(c[QStringLiteral("v")].toDouble(), value.toDouble());
        else QCOMPARE(c[QStringLiteral("v")].toString(), value);
    }

    // The lists follow their titles: headers, then the entries numbered from 1.
    void classificationLists() {
        const QJsonObject book = modelWorkbook();
        const QString ws = QStringLiteral("Klasyfikacja");
        // Builds an address from a column letter and a row number: "C" and 12 give "C12".
        auto at = [&](const char* col, int row) { return cellOf(book, ws, QStringLiteral("%1%2").arg(QLatin1String(col)).arg(row)); };
        // Every offset counts from the title row: the headers are at +1 and the first entry at +2.
        int row = rowOfLabel(book, QStringLiteral("Uczniowie najlepsi"));
        QVERIFY(row > 0);
        QVERIFY(at("A", row)[QStringLiteral("b")].toBool());
        QCOMPARE(at("C", row + 1)[QStringLiteral("v")].toString(), QStringLiteral("Średnia"));
        QCOMPARE(at("A", row + 2)[QStringLiteral("v")].toDouble(), 1.0);
        QCOMPARE(at("B", row + 2)[QStringLiteral("v")].toString(), QStringLiteral("Adamska Ewa"));
        QCOMPARE(at("C", row + 2)[QStringLiteral("v")].toDouble(), 5.67);
        QCOMPARE(at("C", row + 2)[QStringLiteral("f")].toString(), QStringLiteral("0.00"));
        QCOMPARE(at("B", row + 4)[QStringLiteral("v")].toString(), QStringLiteral("Dudek <Jan> & \"Syn\""));
        // The third entry is at +4, so an empty name at +5 shows that the list ends after three.
        QVERIFY(at("B", row + 5).isEmpty());

        // A typed list of the form; a justification without teacher keeps its row.
        row = rowOfLabel(book, QStringLiteral("Uzasadnienie oceny niedostatecznej"));
        QVERIFY(row > 0);
        QCOMPARE(at("B", row + 2)[QStringLiteral("v")].toString(), QStringLiteral("Język polski"));
        // The first entry has no teacher, so its C cell is empty. The next one has its teacher in
        // C and the reason in D, which shows that the gap did not shift any column.
        QVERIFY(at("C", row + 2).isEmpty());
        QCOMPARE(at("C", row + 3)[QStringLiteral("v")].toString(), QStringLiteral("Jan Kowalski & syn"));
        QCOMPARE(at("D", row + 3)[QStringLiteral("v")].toString(), QStringLiteral("brak prac <domowych>"));
        row = rowOfLabel(book, QStringLiteral("Uczniowie nieklasyfikowani"));
        QVERIFY(row > 0);
        QCOMPARE(at("B", row + 2)[QStringLiteral("v")].toString(), QStringLiteral("Dudek <Jan> & \"Syn\""));
        QCOMPARE(at("C", row + 2)[QStringLiteral("v")].toString(), QStringLiteral("Język polski"));
    }

    // Three sheets, each with a bold frozen header row and fitted columns;
    // the title and subject name the class.
    void layoutAndProperties() {
        const QJsonObject book = modelWorkbook();
        // Compared as a list, so the order of the sheets counts as well as their names.
        QCOMPARE(book[QStringLiteral("sheets")].toVariant().toStringList(),
                 (QStringList{"Oceny", "Liczba ocen", "Klasyfikacja"}));
        QCOMPARE(book[QStringLiteral("title")].toString(), QStringLiteral("Zestawienie ocen – klasa 3b \"A\""));
        QCOMPARE(book[QStringLiteral("subject")].toString(), QStringLiteral("klasa 3b \"A\""));
        QCOMPARE(book[QStringLiteral("keywords")].toString(), QStringLiteral("3b \"A\""));
        for (const char* ws : {"Oceny", "Liczba ocen", "Klasyfikacja"}) {
            const QJsonObject data = book[QStringLiteral("data")][QLatin1String(ws)].toObject();
            // A freeze at A2 holds row 1 in place and no column.
            QCOMPARE(data[QStringLiteral("freeze")].toString(), QStringLiteral("A2"));
            QVERIFY2(cellOf(book, QLatin1String(ws), QStringLiteral("A1"))[QStringLiteral("b")].toBool(), ws);
            QVERIFY2(cellOf(book, QLatin1String(ws), QStringLiteral("B1"))[QStringLiteral("b")].toBool(), ws);
            // B2 lies just under the header; it must be plain, or bold would have spread beyond
            // the header row.
            QVERIFY2(!cellOf(book, QLatin1String(ws), QStringLiteral("B2"))[QStringLiteral("b")].toBool(), ws);
        }
        const QJsonObject widths = book[QStringLiteral("data")][QStringLiteral("Oceny")][QStringLiteral("widths")].toObject();
        // The longest subject name is wider than a short one, the names wider than the numbers.
        const double his = widths[QStringLiteral("G")].toDouble(), mat = widths[QStringLiteral("E")].toDouble();
        // "Historia; wiedza o społeczeństwie" has 33 characters, and the column must be at least
        // that many units wide. Comparing it with "Matematyka" rules out one fixed width for both.
        QVERIFY2(his >= 33 && his > mat, qPrintable(QStringLiteral("%1 %2").arg(his).arg(mat)));
        QVERIFY(widths[QStringLiteral("B")].toDouble() >= QStringLiteral("Fijałkowski Kuba").size());
        QVERIFY(widths[QStringLiteral("B")].toDouble() > widths[QStringLiteral("A")].toDouble());
    }

    // The title names the class by its file when the form has none.
    void className_data() {
        QTest::addColumn<QString>("formClass");
        QTest::addColumn<QString>("sheetPath");
        QTest::addColumn<QString>("title");
        // The class in the form wins over the file's 7a, and the spaces around it are trimmed.
        QTest::newRow("form's class") << " 3b " << "/k/7a.txt" << "Zestawienie ocen – klasa 3b";
        QTest::newRow("file's name") << "" << "/k/7a.txt" << "Zestawienie ocen – klasa 7a";
        // Without a class the dash and the word "klasa" disappear too.
        QTest::newRow("neither") << "" << "" << "Zestawienie ocen";
    }
    void className() {
        QFETCH(QString, formClass);
        QFETCH(QString, sheetPath);
        QFETCH(QString, title);
        ConferenceForm form;
        form.CompletingComboBoxKlasa = formClass;
        QCOMPARE(WorkbookTitle(WorkbookClassName(form, sheetPath)), title);
    }

    // `mirawen export --xlsx` writes the workbook alone, as the model does.
    void commandLine() {
        const QJsonObject expected = modelWorkbook();
        QVERIFY(!expected.isEmpty());
        // The listing below must show only what the program itself wrote. modelWorkbook() has also
        // put the sheet in place for the program to read.
        QFile::remove(path(QStringLiteral("model.xlsx")));
        // The program is expected beside the test's own binary. It runs inside the test folder, so
        // the sheet can be named relatively and the reported name is relative as well.
        const Run r = runProcess(QCoreApplication::applicationDirPath() + QStringLiteral("/mirawen"),
                                 {"export", "--xlsx", "--options", path("mrw.ini"), "3b.txt"}, m_dir->path());
        QCOMPARE(r.err, QString());
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.outLines(), QStringList{"Zapisano: 3b.xlsx"});
        // An exact listing catches both an extra report and a temporary file left behind.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), (QStringList{"3b.mrw", "3b.txt", "3b.xlsx", "mrw.ini"}));
        QCOMPARE(readWorkbook(path(QStringLiteral("3b.xlsx"))), expected);
        QCOMPARE(readFile(path(QStringLiteral("3b.txt"))), fixture("report_class.txt"));
    }

    // The C library's printf writes a comma for the decimal point in Polish:
    // the workbook's numbers (values, widths, margins) keep their point, from
    // the model and from the command line run in Polish.
    void numbersWithAPointInPolish() {
        const QJsonObject expected = modelWorkbook();
        QVERIFY(!expected.isEmpty());
        // Copied at once, because a later setlocale() call may overwrite the string it returned.
        const QByteArray before = setlocale(LC_NUMERIC, nullptr);
        if (!setlocale(LC_NUMERIC, "pl_PL.UTF-8"))
            QSKIP("no Polish locale here (pl_PL.UTF-8, which scripts/setup makes)");
        char written[16];
        // Shows that the locale really took effect: 5.5 must print as "5,50". Without this the
        // workbook comparison could pass without having tested anything.
        std::snprintf(written, sizeof written, "%.2f", 5.5);
        const QJsonObject inPolish = modelWorkbook();
        // Put back before the first QCOMPARE, since a failing comparison returns at once and would
        // leave the later tests running in Polish.
        setlocale(LC_NUMERIC, before.constData());
        QCOMPARE(QByteArray(written), QByteArray("5,50"));
        QCOMPARE(QJsonDocument(inPolish).toJson(), QJsonDocument(expected).toJson());

        QFile::remove(path(QStringLiteral("model.xlsx")));
        const QByteArray lcAll = qgetenv("LC_ALL");
        // LC_ALL overrides the other locale variables, so the program started next runs in Polish
        // whatever else the environment says.
        qputenv("LC_ALL", "pl_PL.UTF-8");
        const Run r = runProcess(QCoreApplication::applicationDirPath() + QStringLiteral("/mirawen"),
                                 {"export", "--xlsx", "--options", path("mrw.ini"), "3b.txt"}, m_dir->path());
        // A null value means the variable was not set, so it is removed again instead of being
        // left empty. This too comes before the checks that may return early.
        if (lcAll.isNull()) qunsetenv("LC_ALL");
        else qputenv("LC_ALL", lcAll);
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(QJsonDocument(readWorkbook(path(QStringLiteral("3b.xlsx")))).toJson(), QJsonDocument(expected).toJson());
    }

    // The command line never writes the workbook over the tutor's data, nor
    // leaves anything behind when it cannot write it.
    void commandLineFaults_data() {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("message");
        QTest::newRow("a sheet at the target") << "sheet" << "Błąd: raport zastąpiłby zestawienie ocen: 3b.xlsx";
        QTest::newRow("a folder at the target") << "folder" << "Błąd: nie można zapisać pliku: 3b.xlsx";
    }
    void commandLineFaults() {
        QFETCH(QString, setup);
        QFETCH(QString, message);
        putClass();
        // The name ends in .xlsx but the contents are a grade sheet. In the other case a folder
        // has the target's name, so no file can take its place.
        if (setup == "sheet") writeFile(path("3b.xlsx"), fixture("report_class.txt"));
        else QVERIFY(QDir(m_dir->path()).mkdir("3b.xlsx"));
        // Hidden entries are included, so a temporary file whose name starts with a dot would be
        // noticed too.
        const QStringList before = QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        const Run r = runProcess(QCoreApplication::applicationDirPath() + QStringLiteral("/mirawen"),
                                 {"export", "--xlsx", "--options", path("mrw.ini"), "3b.txt"}, m_dir->path());
        QCOMPARE(r.exitCode, 1);
        // Only the beginning is compared, which leaves room for further text after the file name.
        QVERIFY2(r.err.startsWith(message), qPrintable(r.err));
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
        if (setup == "sheet") QCOMPARE(readFile(path("3b.xlsx")), fixture("report_class.txt"));
    }

    // A full disk: the failure is named, the old workbook stays and no
    // temporary is left beside it.
    void fullDiskKeepsOldFile() {
        ClassDocument doc;
        // Loaded before the limit is set, so that only the writing can fail.
        QVERIFY(LoadClassDocument(putClass(), ProgramOptions(), doc).ok());
        const QString target = path(QStringLiteral("3b.xlsx"));
        writeFile(target, "old workbook");
        FileResult r;
        {
            // A cap of 1000 bytes on file size stands in for the full disk, which is why the
            // expected reason is EFBIG. The block lifts it again before the checks below run.
            FileSizeLimit limit(1000);
            QVERIFY(limit.active());
            r = WriteWorkbook(target, doc);
        }
        QVERIFY(!r.ok);
        QCOMPARE(r.path, target);
        QCOMPARE(r.error, QString::fromLocal8Bit(strerror(EFBIG)));
        // The old contents survive only if the target is not opened for writing until the new
        // workbook is complete.
        QCOMPARE(readFile(target), QByteArray("old workbook"));
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), (QStringList{"3b.mrw", "3b.txt", "3b.xlsx", "mrw.ini"}));
    }

    // The third tab's menu item: the save dialog beside the sheet, the
    // workbook written and handed to the shell.
    void windowMenuItem_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("written");
        QTest::newRow("the proposed name") << "3b.xlsx" << "3b.xlsx";
        QTest::newRow("a name without .xlsx") << "wyniki" << "wyniki.xlsx";
        // The extension is recognised in any case, so no second .xlsx is added and the name keeps
        // its capitals.
        QTest::newRow("upper-case extension") << "Klasa.XLSX" << "Klasa.XLSX";
    }
    void windowMenuItem() {
        QFETCH(QString, answer);
        QFETCH(QString, written);
        FakePlatform fake;
        std::unique_ptr<TForm1> window;
        TForm1* w = startWindow(fake, window);
        QVERIFY(w);
        const QJsonObject expected = modelWorkbook();
        // Queued only now: the start-up dialog has already taken the sheet's name, so this one
        // answers the save dialog.
        fake.fileNames.enqueue(path(answer));
        const QList<QAction*> items = w->mm3_zwk->actions();
        const qsizetype excel = items.indexOf(w->mm3_zwkEksportujDoMSExcel);
        // indexOf() gives -1 for a missing action, and the item after it must exist too before it
        // is indexed. The new item is expected directly below the older Excel export.
        QVERIFY(excel >= 0 && excel + 1 < items.size());
        QCOMPARE(items[excel + 1]->objectName(), QStringLiteral("mm3_zwkEksportujDoXlsx"));
        QCOMPARE(items[excel + 1]->text(), QStringLiteral("Eksportuj do arkusza .xlsx..."));
        items[excel + 1]->trigger();
        // The message text is evaluated even when the check passes, so the conditional keeps it
        // from indexing an empty list.
        QVERIFY2(fake.messages.isEmpty(), fake.messages.isEmpty() ? "" : qPrintable(fake.messages[0].text));
        QCOMPARE(fake.fileDialogs.size(), 2); // the sheet's at start-up, then the workbook's
        QCOMPARE(fake.fileDialogs[1].fileName, QStringLiteral("3b.xlsx"));
        // The dialog opens in the sheet's own folder, and the proposed name is the sheet's with
        // its extension replaced.
        QCOMPARE(fake.fileDialogs[1].directory, m_dir->path());
        QCOMPARE(fake.fileDialogs[1].defaultSuffix, QStringLiteral("xlsx"));
        QCOMPARE(fake.openedDocuments, QStringList{path(written)});
        // What the menu item wrote must read back the same as the model's workbook, whatever name
        // was chosen.
        QCOMPARE(readWorkbook(path(written)), expected);
    }

    // The window's dialog may not name the tutor's data: nothing is written
    // over it, the user is told, nothing is opened. A name without ".xlsx"
    // is judged with it.
    void windowRefusesTutorsData_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("refused");
        QTest::newRow("another sheet named .xlsx") << "inna.xlsx" << "inna.xlsx" << true;
        // "inna" alone matches no file. It becomes inna.xlsx once the extension is added, so the
        // check has to look at the completed name.
        QTest::newRow("a name that becomes that sheet's") << "inna" << "inna.xlsx" << true;
        // The extension is appended, not substituted: 3b.txt becomes 3b.txt.xlsx, a new file that
        // leaves the open sheet alone.
        QTest::newRow("the open sheet's name gets .xlsx") << "3b.txt" << "3b.txt.xlsx" << false;
    }
    void windowRefusesTutorsData() {
        QFETCH(QString, answer);
        QFETCH(QString, target);
        QFETCH(bool, refused);
        FakePlatform fake;
        std::unique_ptr<TForm1> window;
        TForm1* w = startWindow(fake, window);
        QVERIFY(w);
        writeFile(path("inna.xlsx"), fixture("report_class.txt"));
        fake.fileNames.enqueue(path(answer));
        w->mm3_zwkEksportujDoXlsx->trigger();
        // Both sheets must be unchanged in every row, including the one where the export goes
        // through.
        QCOMPARE(readFile(path("inna.xlsx")), fixture("report_class.txt"));
        QCOMPARE(readFile(path("3b.txt")), fixture("report_class.txt"));
        if (!refused) {
            QVERIFY(fake.messages.isEmpty());
            QCOMPARE(fake.openedDocuments, QStringList{path(target)});
            // An .xlsx file is a ZIP archive, and these four bytes open its first entry.
            QVERIFY(readFile(path(target)).startsWith("PK\x03\x04"));
            return;
        }
        QCOMPARE(fake.messages.size(), 1);
        QCOMPARE(fake.messages[0].icon, QMessageBox::Critical);
        // The message gives the completed path, so after typing "inna" the user sees that
        // inna.xlsx was the obstacle.
        QVERIFY2(fake.messages[0].text.contains(path(target)), qPrintable(fake.messages[0].text));
        QVERIFY2(fake.messages[0].text.contains(QStringLiteral("zestawienie ocen")), qPrintable(fake.messages[0].text));
        QVERIFY(fake.openedDocuments.isEmpty());
    }

    // A workbook that cannot be written is named with its reason and not opened.
    void windowFailedWriteIsNamed() {
        FakePlatform fake;
        std::unique_ptr<TForm1> window;
        TForm1* w = startWindow(fake, window);
        QVERIFY(w);
        // A folder with the target's name makes the write fail without touching any permissions.
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("3b.xlsx")));
        fake.fileNames.enqueue(path(QStringLiteral("3b.xlsx")));
        w->mm3_zwkEksportujDoXlsx->trigger();
        QCOMPARE(fake.messages.size(), 1);
        QCOMPARE(fake.messages[0].icon, QMessageBox::Critical);
        QVERIFY(fake.messages[0].text.startsWith(QStringLiteral("Nie można zapisać pliku:\n") + path("3b.xlsx")));
        QVERIFY(fake.openedDocuments.isEmpty());
        // The failed attempt must not have removed or replaced the folder.
        QVERIFY(QFileInfo(path(QStringLiteral("3b.xlsx"))).isDir());
    }
};

// Creates the QApplication that the window tests need. The .moc file is included below because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestWorkbook)
#include "test_workbook.moc"
