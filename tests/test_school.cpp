// The school summary: each class's row against figures worked out by hand from
// three small classes (one without pupils, one with every kind of mark, one
// without its .mrw), the totals and the merged ranking, both files' bytes, the
// reading of folders, the window's command through the platform seam, and
// `mirawen summary` run as a process.
#include "common/appdirs.h"
#include "common/clock.h"
#include "common/codec.h"
#include "common/collation.h"
#include "common/platform.h"
#include "reports/reports.h"
#include "reports/school.h"
#include "reports/schoolcommand.h"

#include "dialogdriver.h"
#include "fakeplatform.h"
#include "processsupport.h"
#include "testsupport.h"

#include <QApplication>
#include <QDateTime>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

#ifndef MIRAWEN_TEST_DATA
#error "MIRAWEN_TEST_DATA must name the tests/data folder"
#endif

namespace {

// The date init() pins the clock to. The page bytes carry it, so the tests that build a page
// themselves pass the same date to SchoolHtmlBytes. A process started by a test does not see the
// pinned clock.
const QDate kToday(2011, 6, 20);

// The rows of the three classes, worked out by hand from the fixtures: pupils,
// girls (names ending in "a"), boys, classified, not classified, without a
// failing grade, with 1–2, with 3 or more, exempt, the class means (hundredths
// of the pupils' averages summed, cut to two decimals), the attendance and the
// behaviour counts. In the total row each class mean weighs by the pupils it
// is over (3b's Gołąb Zofia, exempt from all, has no average).
const QStringList kEmptyRow = {"1a", "Zięba Piotr", "0", "0", "0", "0", "0", "0", "0", "0",
                               "0",  "0,",          "0,", "90,00", "0", "0", "0", "0", "0", "0"};
// This class is named by its form, not by its file 3b.txt. The mean comes from the seven averages
// listed in rankingSize_data: 5,75 + 5,50 + 4,67 + 3,00 + 2,50 + 2,00 + 0,75 = 24,17, and 24,17 /
// 7 = 3,452…, cut to 3,45.
const QStringList kFullRow = {"3b \"sport\"", "Kowalska & <Nowak>", "8", "5", "3", "6", "2", "4", "2", "1",
                              "2",            "3,45",               "3,70", "92,50", "2", "1", "1", "1", "1", "1"};
// With no form the name is the file's, and the tutor and the attendance stay empty. The mean shows
// the cut: 5,50 + 5,00 + 0,50 = 11,00 over 3 pupils is 3,666…, kept as 3,66 and not rounded to
// 3,67.
const QStringList kNoFormRow = {"2c", "", "3", "2", "1", "2", "1", "2", "1", "0",
                                "0",  "3,66", "3,83", "", "1", "0", "1", "1", "0", "0"};
// The counts are plain sums, as 0 + 8 + 3 = 11 pupils. The mean weighs 3b by 7 and 2c by 3: (345 ×
// 7 + 366 × 3) / 10 = 351,3 hundredths, cut to 3,51. The attendance is 3b's alone, since 1a has no
// pupils to weigh with and 2c has no figure.
const QStringList kTotalRow = {"Razem", "", "11", "7", "4", "8", "3", "6", "3", "1",
                               "2",     "3,51", "3,73", "92,50", "3", "1", "2", "2", "1", "1"};

// The best three of 3b, then the best three of 2c, each as the pupil's name, the class name as its
// row shows it, and the average as text. Changing a mark in a fixture means changing these, the
// rows above and the expected spreadsheet file together.
const SchoolPupil kAdamska{"Adamska Ewa", "3b \"sport\"", "5,75"};
const SchoolPupil kHoza{"Hoża Anna", "3b \"sport\"", "5,50"};
const SchoolPupil kBak{"Bąk Tomasz", "3b \"sport\"", "4,67"};
const SchoolPupil kLis{"Lis Beata", "2c", "5,50"};
const SchoolPupil kKowal{"Kowal Adam", "2c", "5,00"};
const SchoolPupil kMazur{"Mazur Ewa", "2c", "0,50"};

// A class row built by hand: the name, the pupils, both means and the attendance;
// every other count 1. The means are over every pupil unless told.
SchoolClass handClass(const QString& name, int pupils, const QString& mean, const QString& meanWithoutNkl,
                      const QString& attendance, int meanPupils = -1, int meanWithoutNklPupils = -1) {
    // The cells must stand in the order of SchoolColumns(), because ComputeSchoolSummary and the
    // tests reach them by position.
    SchoolClass c;
    c.cells = {name, "", QString::number(pupils), "1", "1", "1", "1", "1", "1", "1",
               "1",  mean, meanWithoutNkl, attendance, "1", "1", "1", "1", "1", "1"};
    // The default is −1 and not 0 because 0 is a real value here: a class with pupils of whom none
    // has an average. Testing for zero would turn that case back into the full number of pupils.
    c.meanPupils = meanPupils < 0 ? pupils : meanPupils;
    c.meanWithoutNklPupils = meanWithoutNklPupils < 0 ? pupils : meanWithoutNklPupils;
    return c;
}

// Puts the subcommand in front, so callers pass only what follows it. Relative paths in the
// arguments are resolved against workDir by the started process.
Run runProgram(const QString& program, const QStringList& args, const QString& workDir) {
    return runProcess(program, QStringList{QStringLiteral("summary")} + args, workDir);
}

// The cells of a row of a table of the page, without their padding blanks.
QStringList pageRow(const HtmlLint& lint, const QString& file, int table, int row, int columns) {
    // XPath counts from 1, so table, row and column numbers here start at 1 too, and row 1 of a
    // table is its heading row.
    QStringList out;
    // The asterisk in the path takes heading and data cells alike. No-break spaces are turned into
    // ordinary ones first, because normalize-space trims only ordinary white space and would leave
    // the padding in place.
    for (int c = 1; c <= columns; ++c)
        out << lint.xpath(file, QStringLiteral("normalize-space(translate(string((//table)[%1]//tr[%2]/*[%3]), "
                                               "'\u00a0', ' '))")
                                    .arg(table)
                                    .arg(row)
                                    .arg(c));
    return out;
}

// Answers message boxes with Qt's real box; the folder dialog stays fake.
class RealBoxPlatform : public FakePlatform {
public:
    // Overrides only the message box, so that a test can look at the widget Qt really builds while
    // folder choices and opened documents are still handled by the fake.
    QMessageBox::StandardButton messageBox(QWidget* parent, QMessageBox::Icon icon, const QString& caption,
                                           const QString& text, QMessageBox::StandardButtons buttons,
                                           QMessageBox::StandardButton defaultButton) override {
        // Recorded before the real box is shown, because that call returns only once the box has
        // been answered.
        record(icon, caption, text, buttons, defaultButton);
        return QtPlatform().messageBox(parent, icon, caption, text, buttons, defaultButton);
    }
};

} // namespace

// Every test function, and every data row of one, runs between its own init() and cleanup(), so
// each starts with a new temporary folder holding the three classes under "klasy" and an empty
// options file. Nothing a test writes there reaches the next one; the state that would outlast it,
// the current folder and the pinned clock, is put back by cleanup().
class TestSchool : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Taken when the test object is built, before a test can change the current folder, so
    // cleanup() has a folder to return to.
    const QString m_startDir = QDir::currentPath();
    // Valid only between init() and the reset in cleanup(), since it goes through m_dir. It only
    // builds a name, and the entry need not exist.
    QString path(const QString& name) const { return m_dir->filePath(name); }
    // The program is expected in the same folder as the test's own executable, so it has to be
    // built before the process tests can run.
    QString program() const { return QCoreApplication::applicationDirPath() + QStringLiteral("/mirawen"); }

    // The three classes in `folder`: 1a.txt with 1a.mrw (no pupils), 3b.txt with
    // 3b.mrw (every kind of mark) and 2c.txt without its .mrw; all dated back.
    void putClasses(const QString& folder) const {
        // Creates the parent folders as well and succeeds when the folder is already there.
        QDir().mkpath(folder);
        const QList<QPair<const char*, QString>> files = {{"school_empty.txt", "1a.txt"}, {"school_empty.mrw", "1a.mrw"},
                                                          {"school_full.txt", "3b.txt"},  {"school_full.mrw", "3b.mrw"},
                                                          {"school_nomrw.txt", "2c.txt"}};
        // The names the files get matter, not only their contents: a form belongs to the sheet
        // with the same base name, and a class without a form is called after its sheet.
        for (const auto& [fixtureName, name] : files) {
            writeFile(QDir(folder).filePath(name), fixture(fixtureName));
            // Dated back after the writing, because writing sets a new modification time.
            setOld(QDir(folder).filePath(name));
        }
    }
    // Only the sheet is named; its form is found beside it by the loader. The options count too,
    // since the length of the class's own list of best pupils is settled here and not when the
    // school is summed.
    SchoolClass loadClass(const QString& sheet, const ProgramOptions& options = ProgramOptions()) const {
        ClassDocument doc;
        const ClassDocumentLoad load = LoadClassDocument(sheet, options, doc);
        // Ends the whole run rather than one test. QVERIFY cannot be used in a function that
        // returns a value, because on failure it returns without one.
        if (!load.ok()) qFatal("cannot load %s", qPrintable(sheet));
        return SchoolClassOf(doc);
    }
    // Takes file names inside "klasy" and keeps their order, which decides the order of the rows
    // and of pupils with equal averages.
    QList<SchoolClass> classesInOrder(const QStringList& names) const {
        QList<SchoolClass> out;
        for (const QString& n : names) out << loadClass(path(QStringLiteral("klasy/") + n));
        return out;
    }

private slots:
    // Qt Test calls this before each test function and again before each of its data rows.
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        // Needs m_dir in place, as do all paths built with path().
        putClasses(path("klasy"));
        writeFile(path("mrw.ini"), QByteArray()); // every option at its default
        Clock::setFixedToday(kToday);
    }
    // Runs after a failed test as well, so it relies on nothing the test did, only on what init()
    // set up.
    void cleanup() {
        // Leaves the temporary folder before it is removed, since readFiles makes it the current
        // folder.
        QDir::setCurrent(m_startDir);
        // Pages are written read-only, and some tests write them into "klasy", so the entries of
        // both folders are made writable before the removal.
        makeEntriesWritable(m_dir->path());
        makeEntriesWritable(path("klasy"));
        // Removes the folder with its contents. It comes after the last use of path(), which needs
        // m_dir.
        m_dir.reset();
        // An invalid date lifts the pin, and the clock gives the real day again.
        Clock::setFixedToday(QDate());
    }

    // --- The model ---

    // A class loaded from the bytes already read is the class loaded from its file.
    void classFromBytesAsFromFile_data() {
        QTest::addColumn<QByteArray>("sheet");
        // An empty form means that no .mrw is written beside the sheet, not that an empty one is.
        QTest::addColumn<QByteArray>("form");
        QTest::addColumn<ClassDocumentFault>("fault");
        using F = ClassDocumentFault;
        QTest::newRow("every kind of mark, with its .mrw")
            << fixture("school_full.txt") << fixture("school_full.mrw") << F::None;
        QTest::newRow("no pupils") << fixture("school_empty.txt") << fixture("school_empty.mrw") << F::None;
        QTest::newRow("no .mrw") << fixture("school_nomrw.txt") << QByteArray() << F::None;
        QTest::newRow("a sheet saved as UTF-8") << fixture("sheet_polish_utf8.txt") << QByteArray() << F::None;
        // Ordinary lines of text, without the "column,row#" that begins each cell in the rows
        // below.
        QTest::newRow("not a sheet") << QByteArray("notatki\r\nzebranie\r\n") << QByteArray() << F::NotASheet;
        // D0 B6 is UTF-8 for a Cyrillic letter that Windows-1250 has no place for, while the C5 82
        // further on is "ł", which it has. The file is thus valid UTF-8 and recognised as a sheet,
        // yet it cannot be taken in.
        QTest::newRow("a character Windows-1250 lacks")
            << QByteArray("0,0#Nr\r\n1,1#\xD0\xB6uk \xC5\x82\r\n") << QByteArray() << F::SheetUnreadable;
        // The first number of a cell is its column, so this heading stands in column 300.
        QTest::newRow("beyond the table's columns")
            << QByteArray("300,0#Fizyka\r\n1,1#Nowak\r\n") << QByteArray() << F::SheetTooLarge;
        // The sheet itself is good here and only the form fails, so the summary is still compared
        // for this row, unlike for the three faults of the sheet above.
        QTest::newRow("a .mrw with a character Windows-1250 lacks")
            << fixture("school_full.txt") << QByteArray(";--== Mirawen ==--\r\nKlasa=\xD0\xB6\r\n")
            << F::ConferenceUnreadable;
    }
    // Loads the same class three ways: from its file, from its bytes, and from its bytes without
    // the two lists of students. The first is checked against the expected fault and the other two
    // against the first, so any difference between the ways shows up.
    void classFromBytesAsFromFile() {
        QFETCH(QByteArray, sheet);
        QFETCH(QByteArray, form);
        QFETCH(ClassDocumentFault, fault);
        const QString sheetPath = path("klasa.txt");
        writeFile(sheetPath, sheet);
        // Loading from bytes takes only the sheet's bytes; the form still comes from the file
        // beside sheetPath, so it has to be on the disk for all three loads.
        if (!form.isEmpty()) writeFile(path("klasa.mrw"), form);
        const ProgramOptions options;
        ClassDocument fromFile, fromBytes, withoutCounts;
        const ClassDocumentLoad a = LoadClassDocument(sheetPath, options, fromFile);
        const ClassDocumentLoad b = LoadClassDocumentFromBytes(sheetPath, sheet, options, fromBytes);
        // The false leaves out two of the summary's tables, and everything a class's row needs
        // must still be there.
        const ClassDocumentLoad c = LoadClassDocumentFromBytes(sheetPath, sheet, options, withoutCounts, false);
        QCOMPARE(int(a.fault), int(fault));
        // The error texts must agree as well as the kinds of fault, because they are what the user
        // reads.
        for (const ClassDocumentLoad* load : {&b, &c}) {
            QCOMPARE(int(load->fault), int(a.fault));
            QCOMPARE(load->path, a.path);
            QCOMPARE(load->error, a.error);
        }
        // Runs for failed loads too: whatever a failed load leaves in the document must be the
        // same by each way.
        for (const ClassDocument* doc : {&fromBytes, &withoutCounts}) {
            QCOMPARE(doc->sheetPath, fromFile.sheetPath);
            QCOMPARE(doc->utf8Files, fromFile.utf8Files);
            QCOMPARE(SheetFileBytes(doc->sheet), SheetFileBytes(fromFile.sheet));
            QCOMPARE(ConferenceFileBytes(doc->form), ConferenceFileBytes(fromFile.form));
            QCOMPARE(doc->warnings.size(), fromFile.warnings.size());
            // A row is worked out only from a class that loaded; after a fault only the document
            // itself is compared.
            if (!a.ok()) continue;
            const SchoolClass want = SchoolClassOf(fromFile), got = SchoolClassOf(*doc);
            QCOMPARE(got.cells, want.cells);
            QCOMPARE(got.best, want.best);
            QCOMPARE(got.meanPupils, want.meanPupils);
            QCOMPARE(got.meanWithoutNklPupils, want.meanWithoutNklPupils);
        }
        // Compared for the full load only. The load without counts is not held to the contents of
        // this grid.
        QCOMPARE(SheetFileBytes(fromBytes.counts.StringGridLiczbaOcen1),
                 SheetFileBytes(fromFile.counts.StringGridLiczbaOcen1));
        // The summary (of a sheet read), whole, and without its two lists of students.
        if (fault != ClassDocumentFault::None && fault != ClassDocumentFault::ConferenceUnreadable) return;
        for (const QString& name : ClassificationSummary::FieldNames()) {
            QCOMPARE(fromBytes.summary.field(name), fromFile.summary.field(name));
            QCOMPARE(withoutCounts.summary.field(name), fromFile.summary.field(name));
        }
        // The statistics table is added by hand because ListTableNames() covers just the list
        // tables.
        for (const QString& name : ClassificationSummary::ListTableNames() + QStringList{"ClassStatisticsTable"}) {
            const QByteArray want = SheetFileBytes(*fromFile.summary.table(name));
            QCOMPARE(SheetFileBytes(*fromBytes.summary.table(name)), want);
            // The two tables the shortened load leaves out. They must equal an empty list table,
            // so code that reads them afterwards finds a table of the usual shape; all the others
            // must be complete.
            const bool left = name == QStringLiteral("StringGridIloscUczniowNieklasyfikowanych") ||
                              name == QStringLiteral("StringGridUczniowieOcenaNiedostateczna");
            QCOMPARE(SheetFileBytes(*withoutCounts.summary.table(name)),
                     left ? SheetFileBytes(EmptyListTable(name)) : want);
        }
    }

    void classRow_data() {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<QList<SchoolPupil>>("best");
        // These are the weights of the class's two means in the school's total, and they can be
        // smaller than the number of pupils.
        QTest::addColumn<int>("meanPupils"); // with an average, and with one without "n"
        QTest::addColumn<int>("meanWithoutNklPupils");
        QTest::newRow("no pupils, with its .mrw") << "1a.txt" << kEmptyRow << QList<SchoolPupil>{} << 0 << 0;
        // Eight pupils but a weight of seven, since the one exempt from all has no average. The
        // list of best pupils ends at three, the length the default options give.
        QTest::newRow("every kind of mark: one pupil exempt from all")
            << "3b.txt" << kFullRow << QList<SchoolPupil>{kAdamska, kHoza, kBak} << 7 << 7;
        QTest::newRow("no .mrw: named after its file") << "2c.txt" << kNoFormRow
                                                       << QList<SchoolPupil>{kLis, kKowal, kMazur} << 3 << 3;
    }
    void classRow() {
        QFETCH(QString, sheet);
        QFETCH(QStringList, cells);
        QFETCH(QList<SchoolPupil>, best);
        QFETCH(int, meanPupils);
        QFETCH(int, meanWithoutNklPupils);
        // Checked first, so that a column added or removed is reported as such and not as a
        // puzzling difference in the cells.
        QCOMPARE(SchoolColumns().size(), cells.size());
        // Ties the two named positions to their titles. The total weighs exactly these columns by
        // their own numbers of pupils, so a column inserted before them would otherwise shift the
        // means unnoticed.
        QCOMPARE(SchoolColumns()[SchoolMeanColumn].title, QStringLiteral("Średnia ocen"));
        QCOMPARE(SchoolColumns()[SchoolMeanWithoutNklColumn].title, QStringLiteral("Średnia ocen bez NKL"));
        const SchoolClass c = loadClass(path("klasy/" + sheet));
        QCOMPARE(c.cells, cells);
        QCOMPARE(c.best, best);
        QCOMPARE(c.sheetPath, path("klasy/" + sheet));
        // QCOMPARE takes two values of the same type, hence the conversion of the expected int.
        QCOMPARE(c.meanPupils, qint64(meanPupils));
        QCOMPARE(c.meanWithoutNklPupils, qint64(meanWithoutNklPupils));
    }

    // A class's row holds exactly what its conference form shows.
    void classRowIsItsForm() {
        ClassDocument doc;
        QVERIFY(LoadClassDocument(path("klasy/3b.txt"), ProgramOptions(), doc).ok());
        const QStringList cells = SchoolClassOf(doc).cells;
        const ClassificationSummary& s = doc.summary;
        // The girls and boys as the tutor corrected them (Fijałkowski Kuba is a boy).
        const SexCounts second = SecondDateCounts(doc.form, s);
        // The guess goes by names ending in "a" and takes Kuba for a girl, giving 6 and 2. The
        // form's correction moves him over, giving 5 and 3, and the row must show the corrected
        // pair.
        QCOMPARE(second, (SexCounts{"5", "3"}));
        QCOMPARE(GuessedCounts(s), (SexCounts{"6", "2"}));
        // Positions 3 to 10, from the girls to the pupils exempt.
        QCOMPARE(cells.mid(3, 8), (QStringList{second.girls, second.boys,
                                               s.MaskEditIloscUczniowKlasyfikowanych,
                                               s.MaskEditIloscUczniowNiesklasyfikowanych, s.EditOS_bez_ocen_ndst,
                                               s.EditOS_z1i2ocen_ndst, s.EditOS_z_3_i_wiecej_ocen_ndst,
                                               s.EditOS_Zwolnionych}));
        // Positions 11 to 13. The two means come from the summary, but the attendance comes from
        // the form, where it is typed by hand.
        QCOMPARE(cells.mid(11, 3), (QStringList{s.meSredniaKlasy, s.meSredniaKlasyBezNKL, doc.form.meSredniaFrekwencja}));
        // Positions 14 to 19, the behaviour counts from the best grade to the worst.
        QCOMPARE(cells.mid(14), (QStringList{s.meZachowanieWzor, s.meZachowanieBDB, s.meZachowanieDB,
                                             s.meZachowaniePoprawne, s.meZachowanieNieodpow, s.meZachowanieNaganne}));
    }

    // The total row, and the best pupils merged: equal averages in the order of
    // the classes (Hoża of 3b and Lis of 2c both have 5,50).
    void schoolSummary_data() {
        QTest::addColumn<QStringList>("order");
        QTest::addColumn<QList<SchoolPupil>>("best");
        QTest::newRow("1a, 3b, 2c") << QStringList{"1a.txt", "3b.txt", "2c.txt"}
                                    << QList<SchoolPupil>{kAdamska, kHoza, kLis};
        // With 2c before 3b, Lis comes before Hoża at the same 5,50. Sorting equal averages by
        // name, or with a sort that is not stable, would break one of these two rows.
        QTest::newRow("1a, 2c, 3b") << QStringList{"1a.txt", "2c.txt", "3b.txt"}
                                    << QList<SchoolPupil>{kAdamska, kLis, kHoza};
    }
    void schoolSummary() {
        QFETCH(QStringList, order);
        QFETCH(QList<SchoolPupil>, best);
        // The 3 is the length of the school's ranking. Six pupils are listed by the classes
        // together, so the merge has to drop three of them.
        const SchoolSummary s = ComputeSchoolSummary(classesInOrder(order), 3);
        // The same totals are expected in either order of classes.
        QCOMPARE(s.total, kTotalRow);
        QCOMPARE(s.best, best);
        QCOMPARE(s.classes.size(), order.size());
    }

    void rankingSize_data() {
        QTest::addColumn<int>("n");
        QTest::addColumn<QList<SchoolPupil>>("best");
        QTest::newRow("none") << 0 << QList<SchoolPupil>{};
        QTest::newRow("one") << 1 << QList<SchoolPupil>{kAdamska};
        // Takes two of 2c and three of 3b: 5,75, 5,50, 5,50, 5,00, 4,67.
        QTest::newRow("more than any class lists") << 5 << QList<SchoolPupil>{kAdamska, kHoza, kLis, kKowal, kBak};
        // The four pupils of 3b below its best three. They appear only when a class was loaded
        // with a ranking long enough to keep them.
        const SchoolPupil ekiert{"Ekiert Ola", kAdamska.className, "3,00"};
        const SchoolPupil fijalkowski{"Fijałkowski Kuba", kAdamska.className, "2,50"};
        const SchoolPupil dudek{"Dudek Jan", kAdamska.className, "2,00"};
        const SchoolPupil cicha{"Cicha Maria", kAdamska.className, "0,75"};
        QTest::newRow("every pupil with an average")
            << 10 << QList<SchoolPupil>{kAdamska, kHoza, kLis, kKowal, kBak, ekiert, fijalkowski, dudek, cicha, kMazur};
        // Seven averages in 3b and three in 2c make ten, so asking for 50 gives the same ten and
        // no empty places. The exempt pupil is not listed.
        QTest::newRow("more than there are")
            << 50 << QList<SchoolPupil>{kAdamska, kHoza, kLis, kKowal, kBak, ekiert, fijalkowski, dudek, cicha, kMazur};
    }
    // The size goes through the options twice, when each class is loaded and when the lists are
    // merged. If the classes were loaded with default options, each would hand over three pupils
    // at most and the longer rankings could not be filled.
    void rankingSize() {
        QFETCH(int, n);
        QFETCH(QList<SchoolPupil>, best);
        ProgramOptions options;
        // Options are kept as text, as in the options file, and RankingSize() turns this one into
        // a number.
        options.START_UczniowNajLG = QString::number(n);
        QList<SchoolClass> classes;
        for (const QString& name : {QStringLiteral("1a.txt"), QStringLiteral("3b.txt"), QStringLiteral("2c.txt")})
            classes << loadClass(path(QStringLiteral("klasy/") + name), options);
        QCOMPARE(ComputeSchoolSummary(classes, RankingSize(options)).best, best);
    }

    // The means weighted by the pupils each is over, the attendance by the
    // classes' pupils.
    void weightedTotals_data() {
        QTest::addColumn<QList<SchoolClass>>("classes");
        QTest::addColumn<QStringList>("total"); // pupils, the two means, attendance
        // In hundredths: (10 × 400 + 30 × 300) / 40 = 325, (10 × 450 + 30 × 310) / 40 = 345 and
        // (10 × 9500 + 30 × 9000) / 40 = 9125.
        QTest::newRow("weights 10 and 30") << QList<SchoolClass>{handClass("a", 10, "4,00", "4,50", "95,00"),
                                                                 handClass("b", 30, "3,00", "3,10", "90,00")}
                                           << QStringList{"40", "3,25", "3,45", "91,25"};
        // Class "a" has no attendance, so its 10 pupils are left out of that weight too and the
        // result is b's 90,50. The mean is (10 × 400 + 30 × 200) / 40 = 250, written "2,5": means
        // drop a trailing zero, the attendance keeps its two decimals.
        QTest::newRow("attendance only where typed")
            << QList<SchoolClass>{handClass("a", 10, "4,00", "4,00", ""), handClass("b", 30, "2,00", "2,00", "90,50")}
            << QStringList{"40", "2,5", "2,5", "90,50"};
        // (9501 + 9500) / 2 = 9500,5 hundredths, which becomes 95,01. The means beside it give 450
        // exactly.
        QTest::newRow("a half of a hundredth rounds up")
            << QList<SchoolClass>{handClass("a", 1, "5,", "5,", "95,01"), handClass("b", 1, "4,", "4,", "95,00")}
            << QStringList{"2", "4,5", "4,5", "95,01"};
        QTest::newRow("means cut, not rounded")
            << QList<SchoolClass>{handClass("a", 2, "4,12", "4,12", ""), handClass("b", 1, "4,13", "4,13", "")}
            << QStringList{"3", "4,12", "4,12", ""};
        // The first class has a typed attendance of 50,00 but a weight of 0, so all three figures
        // are those of the second class.
        QTest::newRow("a class without pupils weighs nothing")
            << QList<SchoolClass>{handClass("a", 0, "0,", "0,", "50,00"), handClass("b", 5, "4,5", "4,5", "97,00")}
            << QStringList{"5", "4,5", "4,5", "97,00"};
        // The last two arguments give class "b" no pupils with an average, so the means are 20 ×
        // 500 / 20 = 500. Its 20 pupils still count in the attendance: (20 × 9500 + 20 × 8500) /
        // 40 = 9000.
        QTest::newRow("a class of fives and one without grades: the fives")
            << QList<SchoolClass>{handClass("a", 20, "5,", "5,", "95,00"), handClass("b", 20, "0,", "0,", "85,00", 0, 0)}
            << QStringList{"40", "5,", "5,", "90,00"};
        // The first mean is (10 × 200 + 10 × 500) / 20 = 350. The second has only 5 pupils of "a":
        // (5 × 400 + 10 × 500) / 15 = 466,66…, cut to 4,66 where rounding would give 4,67.
        QTest::newRow("each mean by its own pupils")
            << QList<SchoolClass>{handClass("a", 10, "2,00", "4,00", "", 10, 5), handClass("b", 10, "5,00", "5,00", "")}
            << QStringList{"20", "3,5", "4,66", ""};
        // The sum of the weights is 0 here, so nothing may be divided by it. The means then read
        // "0,", as in the row of an empty class, and the attendance stays empty.
        QTest::newRow("no pupils at all") << QList<SchoolClass>{handClass("a", 0, "0,", "0,", "50,00")}
                                          << QStringList{"0", "0,", "0,", ""};
        QTest::newRow("no class") << QList<SchoolClass>{} << QStringList{"0", "0,", "0,", ""};
    }
    void weightedTotals() {
        QFETCH(QList<SchoolClass>, classes);
        QFETCH(QStringList, total);
        const QStringList t = ComputeSchoolSummary(classes, 3).total;
        // The pupils, the two means and the attendance, in the order the data rows list them.
        QCOMPARE((QStringList{t[SchoolPupilsColumn], t[11], t[12], t[13]}), total);
        QCOMPARE(t.first(), QStringLiteral("Razem"));
        QCOMPARE(t[3], QString::number(classes.size())); // every other count is 1 per class
    }

    // A class with pupils but no grades (one exempt, one with nothing) is left
    // out of the means: the school's means are the graded class's own.
    void ungradedClassLeftOutOfMeans() {
        // Written beside the options file, outside "klasy", and without a form, so the class is
        // called 4d after its file and has no tutor.
        writeFile(path("4d.txt"), fixture("school_nogrades.txt"));
        const SchoolClass ungraded = loadClass(path("4d.txt"));
        QCOMPARE(ungraded.cells.mid(0, 3), (QStringList{"4d", "", "2"}));
        QCOMPARE(ungraded.cells.mid(SchoolMeanColumn, 2), (QStringList{"0,", "0,"})); // its own row as before
        // The shown "0," alone cannot tell a class without averages from one whose mean is zero;
        // this weight of 0 does.
        QCOMPARE(ungraded.meanPupils, qint64(0));
        QCOMPARE(ungraded.meanWithoutNklPupils, qint64(0));
        // Both orders are tried, so that the ungraded class is left out whether it comes first or
        // last.
        for (const QStringList& order : {QStringList{"4d", "2c"}, QStringList{"2c", "4d"}}) {
            QList<SchoolClass> classes;
            for (const QString& name : order)
                classes << (name == "4d" ? ungraded : loadClass(path("klasy/2c.txt")));
            const QStringList t = ComputeSchoolSummary(classes, 3).total;
            QCOMPARE(t[SchoolPupilsColumn], QStringLiteral("5"));
            // Weighing 4d by its two pupils would give 3 × 366 / 5 = 219,6, that is 2,19 instead
            // of 3,66.
            QCOMPARE(t.mid(SchoolMeanColumn, 2), (QStringList{"3,66", "3,83"}));
        }
    }

    void figureHundredths_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("hundredths");
        QTest::newRow("two decimals") << "4,17" << qint64(417);
        // A single decimal is tenths, so "4,5" is 450 and not 405.
        QTest::newRow("one decimal") << "4,5" << qint64(450);
        // The form in which whole means are written, as in "5," and "0,". It is a number, unlike
        // the comma alone below.
        QTest::newRow("comma alone") << "5," << qint64(500);
        QTest::newRow("no comma") << "90" << qint64(9000);
        // The blank in front is ignored.
        QTest::newRow("attendance") << " 95,50" << qint64(9550);
        // A result of −1 means "no figure" and must stay distinct from 0, so that a field left
        // empty is not averaged as zero.
        QTest::newRow("empty field") << "," << qint64(-1);
        QTest::newRow("empty") << "" << qint64(-1);
        // Refused rather than cut, since the third decimal has no place in hundredths.
        QTest::newRow("three decimals") << "4,125" << qint64(-1);
        QTest::newRow("letters") << "4,a" << qint64(-1);
    }
    void figureHundredths() {
        QFETCH(QString, text);
        QFETCH(qint64, hundredths);
        QCOMPARE(FigureHundredths(text), hundredths);
    }

    // --- The files ---

    void csvBytes() {
        // The classes in the order a folder gives them, which is also the order of the rows in the
        // fixture. Any change to the columns, the quoting or the line ends shows up as a
        // difference in bytes.
        const SchoolSummary s = ComputeSchoolSummary(classesInOrder({"1a.txt", "2c.txt", "3b.txt"}), 3);
        QCOMPARE(SchoolCsvBytes(s, ";"), fixture("school_expected.csv"));
        // With "#" only the separators change: no field holds one.
        QCOMPARE(SchoolCsvBytes(s, "#"), QByteArray(fixture("school_expected.csv")).replace(';', '#'));
    }

    // A field holding the separator or a quote is quoted, its quotes doubled.
    void csvQuoting() {
        SchoolSummary s = ComputeSchoolSummary({handClass("4a; 4b", 1, "5,", "5,", "")}, 3);
        // Changed after the summary was computed. The tutor plays no part in the totals, and the
        // writer takes the cells from s.classes.
        s.classes[0].cells[1] = "Nowak \"Ala\"";
        const QList<QByteArray> lines = fileLines(SchoolCsvBytes(s, ";"));
        // The first class stands at index 2, after the two lines that come before the classes. The
        // first field is quoted for its semicolon, the second for its quotes, and the plain 1
        // stays bare.
        QVERIFY(lines[2].startsWith("\"4a; 4b\";\"Nowak \"\"Ala\"\"\";1;"));
    }

    // The page read by an HTML parser: no complaint, every cell as the model's,
    // the texts with "&", "<" and quotes read back as typed.
    void htmlPage() {
        HtmlLint lint;
        // Without xmllint the test fails instead of being skipped, so the page cannot go unchecked
        // unnoticed.
        QVERIFY2(!lint.program.isEmpty(), "xmllint (Debian package libxml2-utils) is needed");
        const SchoolSummary s = ComputeSchoolSummary(classesInOrder({"1a.txt", "3b.txt", "2c.txt"}), 3);
        const QString page = path("page.htm");
        writeFile(page, SchoolHtmlBytes(s, kToday));
        QCOMPARE(lint.errors(page), QString());
        QCOMPARE(lint.xpath(page, "string(//title)"), QStringLiteral("Zestawienie wyników klasyfikacji szkoły"));
        QCOMPARE(lint.xpath(page, "count(//table)"), QStringLiteral("2"));
        // One heading row, three classes and the total.
        QCOMPARE(lint.xpath(page, "count((//table)[1]//tr)"), QStringLiteral("5"));
        QStringList titles;
        for (const SchoolColumn& c : SchoolColumns()) titles << c.title;
        const int n = int(titles.size());
        QCOMPARE(pageRow(lint, page, 1, 1, n), titles);
        QCOMPARE(pageRow(lint, page, 1, 2, n), kEmptyRow);
        QCOMPARE(pageRow(lint, page, 1, 3, n), kFullRow);
        QCOMPARE(pageRow(lint, page, 1, 4, n), kNoFormRow);
        QCOMPARE(pageRow(lint, page, 1, 5, n), kTotalRow);
        QCOMPARE(pageRow(lint, page, 2, 1, 4), (QStringList{"LP", "Nazwisko i imię ucznia", "Klasa", "Średnia"}));
        // Row 3 is the second pupil, because the headings take row 1. Hoża stands before Lis here
        // since 3b was given before 2c.
        QCOMPARE(pageRow(lint, page, 2, 3, 4), (QStringList{"2", "Hoża Anna", "3b \"sport\"", "5,50"}));
        QCOMPARE(lint.xpath(page, "count((//table)[2]//tr)"), QStringLiteral("4"));
        // Windows-1250 with CR LF, dated by its first comment.
        const QByteArray bytes = readFile(page);
        // The file is in Windows-1250, so the expected text is converted before it is looked for
        // among the raw bytes.
        QVERIFY(bytes.contains(cp1250("<!-- Data wykonania: 20 czerwca 2011r. -->\r\n")));
        // Equal counts mean that no LF stands without its CR.
        QCOMPARE(bytes.count("\r\n"), bytes.count('\n'));
    }

    // Large counts are grouped on the page, never in the spreadsheet file.
    void largeCounts() {
        QList<SchoolClass> classes;
        // 40 classes of 30 pupils make 1200, enough to need a thousands separator.
        for (int i = 0; i < 40; ++i) classes << handClass(QString::number(i), 30, "4,", "4,", "");
        const SchoolSummary s = ComputeSchoolSummary(classes, 3);
        // The model holds the number ungrouped; the grouping is added only while the page is
        // written.
        QCOMPARE(s.total[SchoolPupilsColumn], QStringLiteral("1200"));
        QVERIFY(SchoolHtmlBytes(s, kToday).contains("&nbsp;<B>1 200</B>&nbsp;"));
        // Index 42 is the two leading lines plus the 40 classes. The 40 after the pupils is the
        // next count, 1 from each class.
        QVERIFY(fileLines(SchoolCsvBytes(s, ";"))[42].startsWith("Razem;;1200;40;"));
    }

    void writeFiles() {
        const SchoolSummary s = ComputeSchoolSummary(classesInOrder({"1a.txt", "2c.txt", "3b.txt"}), 3);
        QDir().mkpath(path("out"));
        // The default options give ";" as the separator, so the csv equals the same fixture as in
        // csvBytes.
        const SchoolFilesResult r = WriteSchoolFiles(path("out"), s, ProgramOptions(), kToday);
        QVERIFY(r.ok());
        QCOMPARE(r.html.path, path("out/zestawienie-szkoly.htm"));
        QCOMPARE(readFile(r.html.path), SchoolHtmlBytes(s, kToday));
        QCOMPARE(readFile(r.csv.path), fixture("school_expected.csv"));
        // Only the page is made read-only. The csv stays writable, so it can be edited in a
        // spreadsheet.
        QVERIFY(IsReadOnly(r.html.path));
        QVERIFY(!IsReadOnly(r.csv.path));
        // Again over the read-only page.
        QVERIFY(WriteSchoolFiles(path("out"), s, ProgramOptions(), kToday).ok());
    }

    // A file that cannot be written keeps the old one and names the reason; the
    // other is still written.
    void writeFault() {
        const SchoolSummary s = ComputeSchoolSummary(classesInOrder({"1a.txt"}), 3);
        QDir().mkpath(path("out"));
        // A regular file cannot take the place of a folder, so writing the page fails for every
        // user, whatever the permissions.
        QDir().mkpath(path("out/zestawienie-szkoly.htm")); // a folder where the page should be
        const SchoolFilesResult r = WriteSchoolFiles(path("out"), s, ProgramOptions(), kToday);
        QVERIFY(!r.html.ok);
        QVERIFY(!r.html.error.isEmpty());
        // The two files have separate results, and the first failing does not stop the second.
        QVERIFY(r.csv.ok);
        QCOMPARE(readFile(path("out/zestawienie-szkoly.csv")), SchoolCsvBytes(s, ";"));
        // The folder has to go before a plain file of the same name can be written below.
        QDir(path("out/zestawienie-szkoly.htm")).removeRecursively();
        // A full disk: the old file stays.
        writeFile(path("out/zestawienie-szkoly.htm"), "stara strona");
        {
            // Files may not grow past 100 bytes while this object lives. Both outputs are longer,
            // so both writes break off part way; the block ends the limit before the checks that
            // follow.
            FileSizeLimit limit(100);
            // If the limit could not be set, the writes would succeed and the test would prove
            // nothing.
            QVERIFY(limit.active());
            const SchoolFilesResult full = WriteSchoolFiles(path("out"), s, ProgramOptions(), kToday);
            QVERIFY(!full.html.ok);
            QVERIFY(!full.csv.ok);
        }
        QCOMPARE(readFile(path("out/zestawienie-szkoly.htm")), QByteArray("stara strona"));
        // Still the csv from the first, successful write, and not a file cut at the limit.
        QCOMPARE(readFile(path("out/zestawienie-szkoly.csv")), SchoolCsvBytes(s, ";"));
    }

    // --- Reading ---

    // A folder: its sheets in name order, the .mrw of a sheet silently, other
    // files skipped with the reason, subfolders not entered.
    void readFolder() {
        writeFile(path("klasy/notatki.doc"), "Zebranie w piątek");
        writeFile(path("klasy/pusty.txt"), QByteArray());
        // A form is passed over silently only when its sheet is there; one on its own is listed as
        // skipped, so the user learns that it was not used.
        writeFile(path("klasy/stary.mrw"), fixture("school_full.mrw")); // a form without its sheet
        writeFile(path("klasy/3b.txt.Ab12cd"), fixture("school_full.txt")); // an interrupted save of 3b.txt
        QDir().mkpath(path("klasy/archiwum"));
        writeFile(path("klasy/archiwum/4d.txt"), fixture("school_nomrw.txt"));
        // The folder is given with its full path, and the notes name the files with that path in
        // front.
        const SchoolReading r = ReadSchool({path("klasy")}, ProgramOptions());
        QStringList notes;
        // The kind is put before the text as a number, 0 for read, 1 for skipped and 2 for a
        // fault, so one list comparison covers the kinds, the texts and their order.
        for (const SchoolNote& n : r.notes) notes << QString::number(n.kind) + " " + n.text;
        const QString k = path("klasy/");
        QCOMPARE(notes, (QStringList{"0 " + k + "1a.txt (klasa 1a, uczniów: 0)",
                                     "0 " + k + "2c.txt (klasa 2c, uczniów: 3, bez pliku .mrw)",
                                     "0 " + k + "3b.txt (klasa 3b \"sport\", uczniów: 8)",
                                     "1 " + k + "3b.txt.Ab12cd (kopia przerwanego zapisu pliku 3b.txt)",
                                     "1 " + k + "notatki.doc (nie jest zestawieniem ocen)",
                                     "1 " + k + "pusty.txt (pusty plik)",
                                     "1 " + k + "stary.mrw (nie jest zestawieniem ocen)"}));
        QCOMPARE(r.classes.size(), 3);
        // Index 1 is 2c, whose place comes from the name order and not from the order in which
        // putClasses wrote the files.
        QCOMPARE(r.classes[1].cells, kNoFormRow);
        // Skipped files are not faults, so a folder with unrelated files in it still counts as
        // read in full.
        QVERIFY(!r.hasFaults());
    }

    // The entries of a folder beside its files: hidden files and folders
    // (through a link too) are not listed; a link to a sheet is read as the
    // sheet, a link to nothing and a FIFO are skipped with the reason.
    void readFolderEntries_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("note"); // besides the three classes; empty for none
        QTest::newRow("hidden sheet") << ".4d.txt" << "";
        QTest::newRow("link to a folder of sheets") << "archiwum" << "";
        QTest::newRow("link to a sheet") << "4d.txt" << "0 4d.txt (klasa 4d, uczniów: 3, bez pliku .mrw)";
        QTest::newRow("link to nothing") << "5e.txt" << "1 5e.txt (dowiązanie do pliku, którego nie ma)";
        // A plain open of a FIFO waits for a writer, and none comes here, so the entry must be
        // recognised by its type or the test would hang.
        QTest::newRow("FIFO") << "kolejka" << "1 kolejka (Kolejka FIFO nie jest zwykłym plikiem)";
    }
    void readFolderEntries() {
        QFETCH(QString, entry);
        QFETCH(QString, note);
        // The targets of the links lie outside "klasy", so a sheet there can be reached only
        // through its link.
        QDir().mkpath(path("inne/archiwum"));
        writeFile(path("inne/4d.txt"), fixture("school_nomrw.txt"));
        writeFile(path("inne/archiwum/4d.txt"), fixture("school_nomrw.txt"));
        const QString at = path("klasy/" + entry);
        // The name of the entry also chooses how it is made: a file, one of three links, or a
        // FIFO.
        if (entry == ".4d.txt") writeFile(at, fixture("school_nomrw.txt"));
        else if (entry == "archiwum") QVERIFY(QFile::link(path("inne/archiwum"), at));
        else if (entry == "4d.txt") QVERIFY(QFile::link(path("inne/4d.txt"), at));
        else if (entry == "5e.txt") QVERIFY(QFile::link(path("inne/brak.txt"), at));
        else QCOMPARE(mkfifo(qPrintable(at), 0644), 0);

        const SchoolReading r = ReadSchool({path("klasy")}, ProgramOptions());
        const QString k = path("klasy/");
        QStringList notes;
        for (const SchoolNote& n : r.notes) notes << QString::number(n.kind) + " " + QString(n.text).replace(k, "");
        QStringList expected{"0 1a.txt (klasa 1a, uczniów: 0)", "0 2c.txt (klasa 2c, uczniów: 3, bez pliku .mrw)",
                             "0 3b.txt (klasa 3b \"sport\", uczniów: 8)"};
        // At the end of the list, because the names that get a note, "4d.txt", "5e.txt" and
        // "kolejka", all sort after "3b.txt".
        if (!note.isEmpty()) expected.insert(3, note);
        QCOMPARE(notes, expected);
        QVERIFY(!r.hasFaults());
    }

    // Files named one by one are read as sheets in the order given; a file met
    // again (also through its folder) is read once; faults name their files.
    void readFiles_data() {
        QTest::addColumn<QStringList>("sources");
        QTest::addColumn<QStringList>("notes"); // kind (0 read, 1 skipped, 2 fault) and text
        const QString k = QStringLiteral("klasy/");
        QTest::newRow("two sheets") << QStringList{k + "3b.txt", k + "1a.txt"}
                                    << QStringList{"0 klasy/3b.txt (klasa 3b \"sport\", uczniów: 8)",
                                                   "0 klasy/1a.txt (klasa 1a, uczniów: 0)"};
        // The sheet named first is read first. When its folder is gone through, 2c.txt is noted as
        // already given at its own place in name order, and its pupils are not counted twice.
        QTest::newRow("a sheet and its folder")
            << QStringList{k + "2c.txt", "klasy"}
            << QStringList{"0 klasy/2c.txt (klasa 2c, uczniów: 3, bez pliku .mrw)",
                           "0 klasy/1a.txt (klasa 1a, uczniów: 0)", "1 klasy/2c.txt (podany już wcześniej)",
                           "0 klasy/3b.txt (klasa 3b \"sport\", uczniów: 8)"};
        QTest::newRow("missing sheet") << QStringList{k + "brak.txt"}
                                       << QStringList{"2 nie ma pliku zestawienia ocen: klasy/brak.txt"};
        // A file the user names must be a sheet, so this is a fault, whereas the same file met in
        // a folder is passed over.
        QTest::newRow("a file named is not a sheet") << QStringList{k + "3b.mrw"}
                                                     << QStringList{"2 plik nie jest zestawieniem ocen: klasy/3b.mrw"};
    }
    void readFiles() {
        QFETCH(QStringList, sources);
        QFETCH(QStringList, notes);
        // The sources are relative, and the notes must repeat them as given. cleanup() restores
        // the current folder, also when a check below fails.
        QDir::setCurrent(m_dir->path());
        const SchoolReading r = ReadSchool(sources, ProgramOptions());
        QStringList got;
        for (const SchoolNote& n : r.notes) got << QString::number(n.kind) + " " + n.text;
        QCOMPARE(got, notes);
        // The number of classes and the presence of faults are both taken from the expected notes,
        // so a data row has to state only those.
        QCOMPARE(r.hasFaults(), !notes.filter(QRegularExpression("^2 ")).isEmpty());
        QCOMPARE(r.classes.size(), notes.filter(QRegularExpression("^0 ")).size());
    }

    // A .mrw that cannot be read (a folder in its place) is a fault naming it;
    // the other classes are read.
    void unreadableForm() {
        QFile::remove(path("klasy/3b.mrw"));
        // Opening a folder as a file fails even for root, which would not be held back by taking
        // away read permission.
        QDir().mkpath(path("klasy/3b.mrw"));
        const SchoolReading r = ReadSchool({path("klasy")}, ProgramOptions());
        // 3b is left out altogether. It is not read as a class without a form, since that would
        // lose its tutor and attendance without a word.
        QCOMPARE(r.classes.size(), 2);
        QVERIFY(r.hasFaults());
        bool named = false;
        for (const SchoolNote& n : r.notes)
            if (n.kind == SchoolNote::Fault)
                named = n.text.startsWith("nie można odczytać formularza konferencji: " + path("klasy/3b.mrw") + " (");
        QVERIFY(named);
    }

    // A folder of many classes, some with faults and other files among them,
    // reads as its files read one by one, in the folder's order.
    void manyClassesReadInTheFoldersOrder() {
        const QString folder = path("szkola");
        QDir().mkpath(folder);
        const char* fixtures[][2] = {{"school_full.txt", "school_full.mrw"}, {"school_nomrw.txt", nullptr},
                                     {"school_empty.txt", "school_empty.mrw"}};
        QStringList names;
        // The name alternates with i % 2 and the fixture with i % 3, so both kinds of name occur
        // with every fixture.
        for (int i = 0; i < 60; ++i) {
            const QString name = (i % 2 ? QStringLiteral("Łódź %1.txt") : QStringLiteral("klasa %1.txt")).arg(i);
            const auto& f = fixtures[i % 3];
            writeFile(QDir(folder).filePath(name), fixture(f[0]));
            const QString form = ConferenceFilePath(QDir(folder).filePath(name));
            // True for i = 7, 20, 33, 46 and 59, so five classes have a fault. It is tested before
            // f[1], so a sheet that normally has no form can get an unreadable one too.
            if (i % 13 == 7) QDir().mkpath(form); // an unreadable form
            else if (f[1]) writeFile(form, fixture(f[1]));
        }
        writeFile(QDir(folder).filePath("notatki.doc"), "Zebranie w piątek");
        writeFile(QDir(folder).filePath("pusty.txt"), QByteArray());

        const SchoolReading whole = ReadSchool({folder}, ProgramOptions());
        QStringList got, want;
        for (const SchoolNote& n : whole.notes) got << QString::number(n.kind) + " " + n.text;
        QList<QStringList> wantRows, gotRows;
        for (const SchoolClass& c : whole.classes) gotRows << c.cells;
        QStringList files = QDir(folder).entryList(QDir::Files);
        // The expected order is the Polish one, with "Łódź" after "klasa" and before "notatki";
        // comparing character codes would put "Ł" after all of them.
        SortPolish(files);
        for (const QString& name : files) {
            const QString file = QDir(folder).filePath(name);
            // Each form here has its sheet, so none gets a note. The folders standing in for forms
            // are not in the list, which holds files only.
            if (name.endsWith(".mrw")) continue;
            // Written out by hand, because a file that is no sheet is a fault when named alone but
            // is only skipped in a folder.
            if (name == "notatki.doc" || name == "pusty.txt") {
                want << "1 " + file + (name == "pusty.txt" ? QStringLiteral(" (pusty plik)") : QStringLiteral(" (nie jest zestawieniem ocen)"));
                continue;
            }
            const SchoolReading one = ReadSchool({file}, ProgramOptions());
            for (const SchoolNote& n : one.notes) want << QString::number(n.kind) + " " + n.text;
            for (const SchoolClass& c : one.classes) wantRows << c.cells;
        }
        // The 60 sheets and the two other files, one note for each. This also guards against
        // comparing two empty lists.
        QCOMPARE(want.size(), 62);
        QCOMPARE(got, want);
        QCOMPARE(gotRows, wantRows);
        // 60 sheets less the five with an unreadable form.
        QCOMPARE(whole.classes.size(), 55);
    }

    // --- The window's command ---

    void windowCommand() {
        FakePlatform fake;
        // The answer the folder dialog will give. It is queued before the command runs, since the
        // command asks for the folder in the middle of its work.
        fake.folderNames.enqueue(path("klasy"));
        ShowSchoolSummary(nullptr, path("klasy"), ProgramOptions());
        QCOMPARE(fake.folderDialogs.size(), 1);
        // The folder passed in is where the dialog starts; the folder that is read is the one the
        // dialog returns.
        QCOMPARE(fake.folderDialogs[0].directory, path("klasy"));
        // Both files are named, and the page opened.
        QCOMPARE(fake.messages.size(), 1);
        QCOMPARE(fake.messages[0].icon, QMessageBox::Information);
        QCOMPARE(fake.messages[0].text, "Zapisano pliki:\n" + path("klasy/zestawienie-szkoly.htm") + "\n" +
                                            path("klasy/zestawienie-szkoly.csv"));
        QCOMPARE(fake.openedDocuments, QStringList{path("klasy/zestawienie-szkoly.htm")});
        const SchoolSummary s = ComputeSchoolSummary(classesInOrder({"1a.txt", "2c.txt", "3b.txt"}), 3);
        // Both files land in the very folder that was read.
        QCOMPARE(readFile(path("klasy/zestawienie-szkoly.htm")), SchoolHtmlBytes(s, kToday));
        QCOMPARE(readFile(path("klasy/zestawienie-szkoly.csv")), fixture("school_expected.csv"));
    }

    // Nothing to show the page with: the same box says why the page did not open.
    void windowCommandWithoutBrowser() {
        FakePlatform fake;
        // The files are still written and named in this case; only the opening fails, so the icon
        // stays that of information.
        fake.openSucceeds = false;
        fake.folderNames.enqueue(path("klasy"));
        ShowSchoolSummary(nullptr, path("klasy"), ProgramOptions());
        QCOMPARE(fake.messages.size(), 1);
        QCOMPARE(fake.messages[0].icon, QMessageBox::Information);
        QCOMPARE(fake.messages[0].text, "Zapisano pliki:\n" + path("klasy/zestawienie-szkoly.htm") + "\n" +
                                            path("klasy/zestawienie-szkoly.csv") +
                                            "\n\nNie znaleziono programu, który by otworzył stronę.");
    }

    void windowCommandCancelled() {
        FakePlatform fake;
        const QStringList before = QDir(path("klasy")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        // An empty name is what a cancelled folder dialog returns.
        fake.folderNames.enqueue(QString());
        ShowSchoolSummary(nullptr, path("klasy"), ProgramOptions());
        QCOMPARE(fake.folderDialogs.size(), 1);
        QVERIFY(fake.messages.isEmpty());
        QVERIFY(fake.openedDocuments.isEmpty());
        // Cancelling must leave no trace, so the listing is compared whole rather than only for
        // the two output names.
        QCOMPARE(QDir(path("klasy")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    }

    // Faults and failed writes are told; the page opens only when written.
    void windowCommandFaults_data() {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QStringList>("icons"); // of the boxes shown, in order
        QTest::addColumn<QString>("text");      // the first box holds it
        QTest::addColumn<bool>("opened");
        QTest::newRow("no sheet in the folder") << "empty-folder" << QStringList{"warning"}
                                                << "W folderze nie ma żadnego zestawienia ocen:\n" << false;
        // A warning about the file left out, then the box naming the files written: one bad form
        // does not stop the summary.
        QTest::newRow("a form that cannot be read") << "mrw-folder" << QStringList{"warning", "other"}
                                                    << "Zestawienie szkoły pomija pliki, których nie wczytano:\n"
                                                       "nie można odczytać formularza konferencji: "
                                                    << true;
        // The csv is written all the same, so a second box follows, but there is no new page to
        // open.
        QTest::newRow("the page cannot be written") << "htm-folder" << QStringList{"error", "other"}
                                                    << "Nie można zapisać pliku:\n" << false;
    }
    void windowCommandFaults() {
        QFETCH(QString, setup);
        QFETCH(QStringList, icons);
        QFETCH(QString, text);
        QFETCH(bool, opened);
        FakePlatform fake;
        QString folder = path("klasy");
        if (setup == "empty-folder") {
            folder = path("pusty");
            QDir().mkpath(folder);
            // A file that is not a sheet, so the folder is not empty and still gives no class.
            writeFile(folder + "/notatki.doc", "nic");
        } else if (setup == "mrw-folder") {
            QFile::remove(path("klasy/3b.mrw"));
            QDir().mkpath(path("klasy/3b.mrw"));
        } else if (setup == "htm-folder") {
            QDir().mkpath(path("klasy/zestawienie-szkoly.htm"));
        }
        fake.folderNames.enqueue(folder);
        ShowSchoolSummary(nullptr, QString(), ProgramOptions());
        QStringList shown;
        // An icon that is neither warning nor critical is reported as "other".
        for (const ShownMessage& m : fake.messages)
            shown << QString::fromLatin1(m.icon == QMessageBox::Warning    ? "warning"
                                         : m.icon == QMessageBox::Critical ? "error"
                                                                           : "other");
        // Comes before messages[0] is used; every data row expects at least one box, so the list
        // cannot be empty below this point.
        QCOMPARE(shown, icons);
        QVERIFY2(fake.messages[0].text.startsWith(text), qPrintable(fake.messages[0].text));
        QCOMPARE(!fake.openedDocuments.isEmpty(), opened);
        if (setup == "htm-folder") {
            QVERIFY(fake.messages[0].text.contains(path("klasy/zestawienie-szkoly.htm")));
            QVERIFY(QFileInfo::exists(path("klasy/zestawienie-szkoly.csv")));
            // Only the file that was written is named.
            QCOMPARE(fake.messages[1].text, "Zapisano plik:\n" + path("klasy/zestawienie-szkoly.csv"));
        }
        if (setup == "empty-folder") QVERIFY(!QFileInfo::exists(folder + "/zestawienie-szkoly.htm"));
    }

    // With Qt's own box: the folder's name is shown as plain text.
    void windowCommandRealBox() {
        RealBoxPlatform platform;
        // The slash in the closing tag also separates folders, so this names a folder "b>" inside
        // "<b>pusty<". mkpath creates both levels.
        const QString folder = path("<b>pusty</b>");
        QDir().mkpath(folder);
        platform.folderNames.enqueue(folder);
        QString shownText;
        // Starts as a value other than the expected one, so the comparison fails if the box was
        // never looked at.
        Qt::TextFormat format = Qt::AutoText;
        // The command does not return while its box is open, so the second function looks at the
        // box during that time and then closes it. Text and format are copied out because the box
        // is gone when the checks run.
        QVERIFY(WhenDialog<QMessageBox>([&] { ShowSchoolSummary(nullptr, QString(), ProgramOptions()); },
                                        [&](QMessageBox* box) {
                                            shownText = box->text();
                                            format = box->textFormat();
                                            box->accept();
                                        }));
        // With automatic detection Qt could take the tags in the folder's name for markup and show
        // the name without them.
        QCOMPARE(format, Qt::PlainText);
        QCOMPARE(shownText, "W folderze nie ma żadnego zestawienia ocen:\n" + folder);
        QVERIFY(platform.openedDocuments.isEmpty());
    }

    // --- `mirawen summary` as a process ---

    // The files are the model's bytes, the lines name every file, nothing read
    // is changed.
    void commandLine() {
        writeFile(path("klasy/notatki.doc"), "Zebranie w piątek");
        QStringList read = QDir(path("klasy")).entryList(QDir::Files);
        // The state of each input file before the run, compared one by one after it.
        QList<FileState> before;
        for (const QString& f : read) before << stateOf(path("klasy/" + f));
        // "wyniki/2011" does not exist yet, so the program has to create both levels. The paths
        // are relative, and the output lines must repeat them as given.
        const Run r = runProgram(program(), {"--options", path("mrw.ini"), "--out", "wyniki/2011", "klasy"},
                                 m_dir->path());
        QCOMPARE(r.err, QString());
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.outLines(), (QStringList{"Wczytano: klasy/1a.txt (klasa 1a, uczniów: 0)",
                                            "Wczytano: klasy/2c.txt (klasa 2c, uczniów: 3, bez pliku .mrw)",
                                            "Wczytano: klasy/3b.txt (klasa 3b \"sport\", uczniów: 8)",
                                            "Pominięto: klasy/notatki.doc (nie jest zestawieniem ocen)",
                                            "Zapisano: wyniki/2011/zestawienie-szkoly.htm",
                                            "Zapisano: wyniki/2011/zestawienie-szkoly.csv"}));
        QCOMPARE(readFile(path("wyniki/2011/zestawienie-szkoly.csv")), fixture("school_expected.csv"));
        // The process runs with the real date, so the pin is lifted before the expected page is
        // built with Clock::today().
        Clock::setFixedToday(QDate());
        const SchoolSummary s = ComputeSchoolSummary(classesInOrder({"1a.txt", "2c.txt", "3b.txt"}), 3);
        QCOMPARE(readFile(path("wyniki/2011/zestawienie-szkoly.htm")), SchoolHtmlBytes(s, Clock::today()));
        QVERIFY(IsReadOnly(path("wyniki/2011/zestawienie-szkoly.htm")));
        QVERIFY(!IsReadOnly(path("wyniki/2011/zestawienie-szkoly.csv")));
        // The output went elsewhere, so the folder that was read must have neither gained nor lost
        // a file.
        QCOMPARE(QDir(path("klasy")).entryList(QDir::Files), read);
        for (int i = 0; i < read.size(); ++i) QVERIFY2(stateOf(path("klasy/" + read[i])) == before[i], qPrintable(read[i]));

        // Again, over the read-only page, with the separator of the options.
        writeFile(path("mrw.ini"), "START_SeparatorTekstu=#\r\n");
        const Run again = runProgram(program(), {"--options", path("mrw.ini"), "--out", "wyniki/2011", "klasy"},
                                     m_dir->path());
        QCOMPARE(again.exitCode, 0);
        // The same bytes with "#" for ";", which shows that the program took the separator from
        // the file named by --options.
        QCOMPARE(readFile(path("wyniki/2011/zestawienie-szkoly.csv")),
                 QByteArray(fixture("school_expected.csv")).replace(';', '#'));
    }

    // Without --out both files go to the current folder, never beside the program.
    void commandLineDefaultFolder() {
        QDir().mkpath(path("program"));
        QDir().mkpath(path("praca"));
        const QString copy = path("program/mirawen");
        // A copy in a folder of its own makes "beside the program" a place that can be checked.
        // QFile::copy carries the permissions over, so the copy can be run.
        QVERIFY(QFile::copy(program(), copy));
        // The sheet and the options file are given with full paths, because the process runs in
        // "praca" and not in the temporary folder itself.
        const Run r = runProgram(copy, {"--options", path("mrw.ini"), path("klasy/2c.txt")}, path("praca"));
        QCOMPARE(r.exitCode, 0);
        // The first line, about the sheet read, is left out, and what remains must be exactly
        // these two.
        QCOMPARE(r.outLines().mid(1), (QStringList{"Zapisano: " + path("praca/zestawienie-szkoly.htm"),
                                                   "Zapisano: " + path("praca/zestawienie-szkoly.csv")}));
        QVERIFY(QFileInfo::exists(path("praca/zestawienie-szkoly.csv")));
        // Nothing but the copied program may be in its folder.
        QCOMPARE(QDir(path("program")).entryList(QDir::Files), QStringList{"mirawen"});
    }

    void commandLineFaults_data() {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("message"); // each part appears on standard error
        QTest::addColumn<bool>("written");        // the two files were written
        const QString usage = QStringLiteral("Użycie: mirawen summary");
        // Exit code 2 stands for wrong usage, with the usage text printed; 1 stands for trouble
        // with the files themselves.
        QTest::newRow("nothing to read") << "" << QStringList{} << 2
                                         << QStringList{"nie podano folderu ani zestawienia ocen", usage} << false;
        QTest::newRow("unknown option") << "" << QStringList{"--pdf", "klasy"} << 2
                                        << QStringList{"nieznana opcja: --pdf", usage} << false;
        QTest::newRow("--out without its folder") << "" << QStringList{"klasy", "--out"} << 2 << QStringList{usage}
                                                  << false;
        QTest::newRow("missing options file") << "" << QStringList{"klasy", "--options", "brak.ini"} << 1
                                              << QStringList{"nie ma pliku opcji: brak.ini"} << false;
        QTest::newRow("no sheet at all") << "" << QStringList{"klasy/brak.txt"} << 1
                                         << QStringList{"nie ma pliku zestawienia ocen: klasy/brak.txt",
                                                        "nie wczytano żadnego zestawienia ocen"}
                                         << false;
        // The code is 1 although both files are written, so a script can tell that the summary
        // does not cover everything it was asked for.
        QTest::newRow("one sheet missing, the others written")
            << "" << QStringList{"klasy/brak.txt", "klasy/1a.txt"} << 1
            << QStringList{"nie ma pliku zestawienia ocen: klasy/brak.txt"} << true;
        QTest::newRow("unreadable .mrw") << "mrw-folder" << QStringList{"klasy"} << 1
                                         << QStringList{"nie można odczytać formularza konferencji: klasy/3b.mrw ("}
                                         << true;
        QTest::newRow("unwritable page, the other written")
            << "htm-folder" << QStringList{"klasy"} << 1
            << QStringList{"nie można zapisać pliku: out/zestawienie-szkoly.htm ("} << true;
        // The options file is itself the csv about to be written. commandLineFaults creates it
        // empty for this row.
        QTest::newRow("over the options file") << "" << QStringList{"klasy", "--options", "out/zestawienie-szkoly.csv"}
                                               << 1 << QStringList{"zestawienie szkoły zastąpiłoby plik opcji: "}
                                               << false;
        QTest::newRow("over a sheet read") << "sheet-csv" << QStringList{"out/zestawienie-szkoly.csv"} << 1
                                           << QStringList{"zestawienie szkoły zastąpiłoby zestawienie ocen: "} << false;
        // 3b.mrw is a link to the page's place in "out", so writing the page would destroy the
        // form. Comparing the names alone would not find this; the link has to be followed.
        QTest::newRow("over a folder's .mrw, through its link")
            << "mrw-link-htm" << QStringList{"klasy"} << 1
            << QStringList{"zestawienie szkoły zastąpiłoby plik formularza konferencji (.mrw): "
                           "out/zestawienie-szkoly.htm"}
            << false;
        QTest::newRow("over a folder's sheet, through its link")
            << "sheet-link-csv" << QStringList{"klasy"} << 1
            << QStringList{"zestawienie szkoły zastąpiłoby zestawienie ocen: out/zestawienie-szkoly.csv"} << false;
        // The sheet in the page's place is not among those read, and it is protected all the same.
        // Neither file is written then.
        QTest::newRow("over a sheet not read") << "sheet-htm" << QStringList{"klasy"} << 1
                                               << QStringList{"zestawienie szkoły zastąpiłoby zestawienie ocen: "
                                                              "out/zestawienie-szkoly.htm"}
                                               << false;
    }
    void commandLineFaults() {
        QFETCH(QString, setup);
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QStringList, message);
        QFETCH(bool, written);
        QDir().mkpath(path("out"));
        if (setup == "mrw-folder") {
            QFile::remove(path("klasy/3b.mrw"));
            QDir().mkpath(path("klasy/3b.mrw"));
        } else if (setup == "htm-folder") {
            QDir().mkpath(path("out/zestawienie-szkoly.htm"));
        } else if (setup == "sheet-csv") {
            writeFile(path("out/zestawienie-szkoly.csv"), fixture("school_nomrw.txt"));
        } else if (setup == "sheet-htm") {
            writeFile(path("out/zestawienie-szkoly.htm"), fixture("school_nomrw.txt"));
        } else if (setup == "mrw-link-htm") {
            // The form's contents live in "out" and the folder holds only a link to them, so the
            // read works and the write is what must be refused.
            writeFile(path("out/zestawienie-szkoly.htm"), fixture("school_full.mrw"));
            QFile::remove(path("klasy/3b.mrw"));
            QVERIFY(QFile::link(path("out/zestawienie-szkoly.htm"), path("klasy/3b.mrw")));
        } else if (setup == "sheet-link-csv") {
            writeFile(path("out/zestawienie-szkoly.csv"), fixture("school_nomrw.txt"));
            QFile::remove(path("klasy/2c.txt"));
            QVERIFY(QFile::link(path("out/zestawienie-szkoly.csv"), path("klasy/2c.txt")));
        }
        // Only for the row where the options file is the csv. The rows with a setup have already
        // put their own file there, which this must not empty.
        if (args.contains("out/zestawienie-szkoly.csv") && setup.isEmpty())
            writeFile(path("out/zestawienie-szkoly.csv"), QByteArray());
        // Taken after the setup and before the run, so that a change can only come from the
        // program.
        const QByteArray csvBefore = readFile(path("out/zestawienie-szkoly.csv"));
        QStringList all = args;
        // The default options file and output folder are added only where the row gives none, so a
        // row can leave an option without its value or name a file of its own.
        if (!all.contains("--options")) all = QStringList{"--options", path("mrw.ini")} + all;
        if (!all.contains("--out")) all = QStringList{"--out", "out"} + all;
        const Run r = runProgram(program(), all, m_dir->path());
        QCOMPARE(r.exitCode, exitCode);
        for (const QString& part : message) QVERIFY2(r.err.contains(part), qPrintable(r.err));
        // Judged by a change in the bytes and not by the file's presence, because several rows
        // start with a file already in that place.
        const bool csvWritten = readFile(path("out/zestawienie-szkoly.csv")) != csvBefore;
        QCOMPARE(csvWritten, written);
        if (written) QVERIFY(r.out.contains("Zapisano: out/zestawienie-szkoly.csv"));
        else QVERIFY(!r.out.contains("Zapisano: out/zestawienie-szkoly.csv"));
        // The refusal must leave the sheet as it was, byte for byte.
        if (setup == "sheet-htm") QCOMPARE(readFile(path("out/zestawienie-szkoly.htm")), fixture("school_nomrw.txt"));
    }
};

// Builds a QApplication, which the window tests need for their message boxes. The generated moc
// code is included below it because a class with Q_OBJECT is declared in this source file.
QTEST_MAIN(TestSchool)
#include "test_school.moc"
