// The reports of a class: the exact bytes of the text report, the HTML page and
// the spreadsheet file for the fixtures, their edge cases, the escaping of the
// page, the writing of the files, and the class-document loader.
#include "common/appdirs.h"
#include "common/clock.h"
#include "common/codec.h"
#include "common/text.h"
#include "conference/classdocument.h"
#include "reports/reportcommands.h"
#include "reports/reports.h"

#include "processsupport.h"
#include "sheetbuilder.h"
#include "testsupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#ifndef MIRAWEN_TEST_DATA
#error "MIRAWEN_TEST_DATA must name the tests/data folder"
#endif

namespace {

// Turns classes into report bytes, writes report files and loads class files, and compares each
// outcome with a stored fixture or with values spelled out in the tests. A class comes either from
// fixture files through LoadClassDocument or from memory through builtClass; in both cases it is a
// ClassDocument whose sheet, counts, summary and form go to the report writers. The bytes are
// checked raw or, through linesOf, as decoded lines, and the page and the spreadsheet are also
// read back by outside parsers. The tests share a temporary folder and a fixed clock, which init
// sets up and cleanup takes down around each run. The date here is the "today" of both the clock
// and the page, so results do not depend on the day of the run.
const QDate kToday(2011, 2, 15);

// A list table of the kind named, with the given body rows (columns from 1).
CellTable listTable(const char* name, const QList<QStringList>& rows) {
    // The last row is the blank one being filled, and each pass adds a new blank row after it. The
    // finished table therefore ends in a spare row, which the writers must pass over without
    // giving it a number or a line.
    CellTable t = EmptyListTable(QString::fromLatin1(name));
    for (const QStringList& row : rows) {
        const int r = t.RowCount() - 1;
        // Column 0 is left to RenumberRows, so cell 0 of a body row lands in column 1. A short row
        // such as {"Fizyka"} leaves its remaining columns unset.
        for (int c = 0; c < row.size(); ++c) t.setCell(c + 1, r, row[c]);
        t.setRowCount(t.RowCount() + 1);
    }
    t.RenumberRows();
    return t;
}

// Decoding from Windows-1250 makes the lines comparable with the literals of this source and
// readable in a failure message. It says nothing about the line ends, so tests that care about
// those compare the raw bytes or call allLinesEndInCrLf.
QStringList linesOf(const QByteArray& bytes) {
    QStringList out;
    for (const QByteArray& l : fileLines(bytes)) out << DecodeWin1250(l);
    return out;
}

// The section writers are passed as a function pointer because the list and the justification
// sections have the same signature. The writer gets an empty path, and the result is taken from
// its bytes() rather than from a file.
QStringList textLines(void (*write)(LineFileWriter&, const CellTable&, const QString&), const CellTable& grid,
                      const QString& title) {
    LineFileWriter out{QString()};
    write(out, grid, title);
    return linesOf(out.bytes());
}

// Every line of the bytes ends in CR LF, and no LF or CR stands alone.
bool allLinesEndInCrLf(const QByteArray& b) {
    // Empty input fails here already, since it has no final CR LF. The loop then catches strays
    // inside: in "a\nb\r\n" the first LF has no CR before it, and in "a\r\r\n" the first CR is
    // followed by another CR.
    if (!b.endsWith("\r\n")) return false;
    for (qsizetype i = 0; i < b.size(); ++i) {
        if (b[i] == '\n' && (i == 0 || b[i - 1] != '\r')) return false;
        if (b[i] == '\r' && (i + 1 >= b.size() || b[i + 1] != '\n')) return false;
    }
    return true;
}

// A class built in memory: students with the given names (cycled), subjects,
// grades chosen to fill every list, and a form whose typed texts are `text`.
ClassDocument builtClass(int students, int subjects, const QStringList& names, const QString& text) {
    // The list of names must not be empty, because it is indexed modulo its size, even for a class
    // of no students.
    QStringList subjectNames;
    for (int s = 0; s < subjects; ++s) subjectNames << QStringLiteral("Przedmiot %1").arg(s + 1);
    const QStringList grades{"1", "2", "3", "4", "5", "6", "n", "-", "X", ""};
    QList<StudentRow> rows;
    for (int i = 0; i < students; ++i) {
        StudentRow row;
        // The running number keeps the pupils distinct although the names repeat: with three
        // names, pupils 1 and 4 share a name but end in " 1" and " 4".
        row.name = names[i % names.size()] + QStringLiteral(" %1").arg(i + 1);
        row.behaviour = BehaviourWord(1 + i % 6);
        // Pupils with index 3, 10, 17 and so on have no behaviour, so the empty cell is covered
        // beside the six words.
        if (i % 7 == 3) row.behaviour.clear();
        // The step of 3 shares no factor with the ten grades, so ten pupils in a row bring every
        // grade into every subject. Pupil 0 starts with "1", "2", "3" and pupil 1 with "4", "5",
        // "6".
        for (int s = 0; s < subjects; ++s) row.grades << grades[(i * 3 + s) % grades.size()];
        rows << row;
    }
    ClassDocument doc;
    doc.sheet = BuildSheet(subjectNames, rows);
    ProgramOptions options;
    doc.counts = ComputeGradeCounts(doc.sheet);
    doc.summary = ComputeClassificationSummary(doc.sheet, options);
    // This has to come before the loops below: they fill in remarks only where column 1 already
    // holds a key, and the keys of the computed lists come from the summary.
    AttachComputedKeys(doc.form, ComputedKeysOf(doc.summary));
    ConferenceForm& f = doc.form;
    f.CompletingComboBoxKlasa = text;
    f.CompletingComboBoxWychowawca = text;
    CellTable& leavers = f.StringGridKtoPrzerwalNaukePowod;
    // Three leavers are entered whatever the number of students, and without the running number of
    // the pupils. The spare row added after each one gives the next pass an unused last row;
    // without it the next leaver would overwrite this one.
    for (int i = 0; i < 3; ++i) {
        leavers.setCell(1, leavers.RowCount() - 1, names[i % names.size()]);
        leavers.setCell(2, leavers.RowCount() - 1, text);
        leavers.EnsureSpareRow();
    }
    leavers.RenumberRows();
    CellTable& just = f.StringGridUzasadnienieOcenyNiedostatecznej;
    // Row 0 is the header. Rows with a blank column 1 stay untouched, so no remark stands without
    // its subject.
    for (int r = 1; r < just.RowCount(); ++r)
        if (!just.isCellBlank(1, r)) {
            just.setCell(2, r, text);
            just.setCell(3, r, text);
        }
    for (CellTable* t : {&f.sbUczenZachowanieWzorowe, &f.sbUczenZachowanieNieodpowiednie, &f.sbUczenZachowanieNaganne})
        for (int r = 1; r < t->RowCount(); ++r)
            if (!t->isCellBlank(1, r)) t->setCell(2, r, text);
    return doc;
}

// badInput adds these counts up to predict how many text lines and table rows a report must have.
// It relies on the key column giving one item for each row that a report lists.
int entries(const CellTable& t) { return int(KeyColumn(t).size()); }

} // namespace

// Qt Test runs the private slots in order, calling init before and cleanup after each data row. A
// slot named with the ending _data supplies the rows for the test of the same name, and the
// helpers above the slots are not run as tests.
class TestReports : public QObject {
    Q_OBJECT

    QTemporaryDir* m_dir = nullptr;
    QString path(const QString& name) const { return m_dir->filePath(name); }
    // A fixture copied into the temporary folder under `name`.
    QString copyFixture(const char* fixtureName, const QString& name) const {
        writeFile(path(name), fixture(fixtureName));
        return path(name);
    }
    // The full class has a sheet and a .mrw of the same base name, which is how the loader finds
    // the second file. The other class has a sheet alone, so its form is the one the loader gives
    // when no .mrw exists. The fixtures are copied so that no test touches the stored files.
    ClassDocument loadFixtureClass(bool full) {
        const QString sheet = full ? copyFixture("report_class.txt", QStringLiteral("3b.txt"))
                                   : copyFixture("sheet_empty.txt", QStringLiteral("pusta.txt"));
        if (full) copyFixture("report_class.mrw", QStringLiteral("3b.mrw"));
        ClassDocument doc;
        const ClassDocumentLoad load = LoadClassDocument(sheet, ProgramOptions(), doc);
        // QVERIFY leaves its function with a plain return and so cannot be used in one that
        // returns a value. A class that does not load ends the whole run instead.
        if (!load.ok()) qFatal("fixture class not loaded: %s", qPrintable(load.path));
        return doc;
    }

private slots:
    // The clock is set before any class is loaded, because the loader fills the dates of a new
    // form from it, as loaderWritesNothing checks.
    void init() {
        Clock::setFixedToday(kToday);
        m_dir = new QTemporaryDir;
        QVERIFY(m_dir->isValid());
    }
    void cleanup() {
        // writeReports leaves read-only files behind, and on some systems such files cannot be
        // deleted. They are made writable first, so that deleting the QTemporaryDir can remove the
        // folder with its contents.
        makeEntriesWritable(m_dir->path());
        delete m_dir;
        m_dir = nullptr;
        // The null date takes the place of kToday, so the fixed day does not outlast the test.
        Clock::setFixedToday(QDate());
    }

    // --- The fixtures, byte for byte ---

    void fixtureReports_data() {
        QTest::addColumn<bool>("full");
        // The kind travels as an int, which Qt Test can store and print without further
        // registration, and the test casts it back to ReportKind.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("expected");
        const struct {
            const char* tag;
            bool full;
            ReportKind kind;
            const char* file;
        } rows[] = {
            {"full class, text", true, ReportKind::Text, "report_class_expected.txt"},
            {"full class, html", true, ReportKind::Html, "report_class_expected.htm"},
            {"full class, csv", true, ReportKind::Spreadsheet, "report_class_expected.csv"},
            {"empty form, text", false, ReportKind::Text, "report_empty_expected.txt"},
            {"empty form, html", false, ReportKind::Html, "report_empty_expected.htm"},
            {"empty form, csv", false, ReportKind::Spreadsheet, "report_empty_expected.csv"},
        };
        for (const auto& r : rows)
            QTest::newRow(r.tag) << r.full << int(r.kind) << QString::fromLatin1(r.file);
    }
    void fixtureReports() {
        QFETCH(bool, full);
        QFETCH(int, kind);
        QFETCH(QString, expected);
        const ClassDocument doc = loadFixtureClass(full);
        const QByteArray bytes = ReportBytes(ReportKind(kind), doc, ProgramOptions(), kToday);
        const QByteArray want = fixture(qPrintable(expected));
        // The lines are compared first only for the sake of the message. The comparison of the
        // bytes after it is the stricter one, as it also covers what decoding and splitting can
        // hide, such as the line ends.
        QCOMPARE(linesOf(bytes), linesOf(want)); // shows the first line that differs
        QCOMPARE(bytes, want);
    }

    // --- Text report ---

    void listSection_data() {
        QTest::addColumn<QList<QStringList>>("rows");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("expected");
        // The title is trimmed, so the blank after its colon is gone in the expected line. An
        // empty list still gives its blank line and title, which keeps the numbered sections of
        // the report complete.
        QTest::newRow("empty list: blank line and title")
            << QList<QStringList>{} << QStringLiteral("3) Uczniowie, którzy przerwali naukę: ")
            << QStringList{"", "3) Uczniowie, którzy przerwali naukę:"};
        // Numbers count the lines written and not the rows of the table: the row with "y" is
        // dropped and B becomes 2, although it stands in row 3.
        QTest::newRow("blank name takes no number")
            << QList<QStringList>{{"A", "x"}, {"  ", "y"}, {"B", "z"}} << QStringLiteral("T")
            << QStringList{"", "T", "   1) A - x", "   2) B - z"};
        // The name loses its outer blanks, but the " - " is written even with nothing after it, so
        // the line ends in a blank.
        QTest::newRow("empty column 2 keeps the separator")
            << QList<QStringList>{{" Kot Ala ", ""}} << QStringLiteral("  9a) Uczniowie najlepsi:  ")
            << QStringList{"", "9a) Uczniowie najlepsi:", "   1) Kot Ala - "};
    }
    void listSection() {
        QFETCH(QList<QStringList>, rows);
        QFETCH(QString, title);
        QFETCH(QStringList, expected);
        const CellTable t = listTable("StringGridKtoPrzerwalNaukePowod", rows);
        QCOMPARE(textLines(WriteListSection, t, title), expected);
    }

    // A line is made of the number, the subject, the teacher and the remarks, each trimmed. The
    // row without a subject is dropped even though its other cells are filled, and Fizyka, which
    // has only a subject, keeps both separators and ends as "Fizyka, : ".
    void justificationSection() {
        const CellTable t = listTable("StringGridUzasadnienieOcenyNiedostatecznej",
                                      {{"Matematyka", " Jan Nowak ", " brak prac "}, {"", "x", "y"}, {"Fizyka"}});
        QCOMPARE(textLines(WriteJustificationSection, t, QStringLiteral("7) Uzasadnienie oceny niedostatecznej:")),
                 (QStringList{"", "7) Uzasadnienie oceny niedostatecznej:", "   1) Matematyka, Jan Nowak: brak prac",
                              "   2) Fizyka, : "}));
    }

    void sectionFiveTitle_data() {
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("title");
        QTest::newRow("count 2") << QStringLiteral("2") << QStringLiteral("5) Ilosc uczniów nieklasyfikowanych 2:");
        // The count stands between a blank and the colon. With no count both of these remain,
        // which gives " :" at the end of the title.
        QTest::newRow("empty count keeps the blank")
            << QString() << QStringLiteral("5) Ilosc uczniów nieklasyfikowanych :");
    }
    void sectionFiveTitle() {
        QFETCH(QString, count);
        QFETCH(QString, title);
        // The summary of an empty sheet is enough here. The count is then overwritten by hand,
        // which shows that the title takes its text from this field and not from the number of
        // pupils listed below it.
        ClassificationSummary s = ComputeClassificationSummary(BuildSheet({}, {}), ProgramOptions());
        s.MaskEditIloscUczniowNiesklasyfikowanych = count;
        const QStringList lines = linesOf(TextReportBytes(ConferenceForm(), s));
        QVERIFY2(lines.contains(title), qPrintable(lines.join('\n')));
    }

    void textReportTarget_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("target");
        // The name is trimmed, and ".txt" is added unless the name already ends in it in any
        // letter case. Only the end counts: "/k/a.txt.bak" gets a second ".txt". A blank name
        // gives an empty target, which writeReports shows to mean that nothing is written.
        QTest::newRow("ends in .txt") << QStringLiteral(" /k/dane.txt ") << QStringLiteral("/k/dane.txt");
        QTest::newRow("capitals kept, nothing appended") << QStringLiteral("/k/Raport.TXT") << QStringLiteral("/k/Raport.TXT");
        QTest::newRow("mixed case") << QStringLiteral("/k/Raport.Txt") << QStringLiteral("/k/Raport.Txt");
        QTest::newRow("no extension") << QStringLiteral("/k/Dane") << QStringLiteral("/k/Dane.txt");
        QTest::newRow(".txt inside only") << QStringLiteral("/k/a.txt.bak") << QStringLiteral("/k/a.txt.bak.txt");
        QTest::newRow("empty") << QStringLiteral("   ") << QString();
    }
    void textReportTarget() {
        QFETCH(QString, chosen);
        QFETCH(QString, target);
        QCOMPARE(TextReportTarget(chosen), target);
    }

    // --- HTML page ---

    void groupDigits_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("number");
        QTest::addColumn<QString>("grouped");
        // A number here is a run of digits with at most one comma, which may stand last but not
        // first. Only the digits before the comma are grouped, in threes from the right:
        // "1234567,125" splits into 1, 234 and 567, and the 125 stays as it is.
        QTest::newRow("1234") << "1234" << true << "1 234";
        QTest::newRow("1234567") << "1234567" << true << "1 234 567";
        QTest::newRow("decimals stay whole") << "1234567,125" << true << "1 234 567,125";
        QTest::newRow("mean 10,5") << "10,5" << true << "10,5";
        QTest::newRow("whole mean with its comma") << "1234," << true << "1 234,";
        QTest::newRow("three characters") << "123" << true << "123";
        QTest::newRow("one") << "7" << true << "7";
        QTest::newRow("empty") << "" << false << "";
        // A leading digit is not enough to make a number; this text is a reason for leaving and
        // must not be touched or right-aligned.
        QTest::newRow("reason beginning with a digit") << "2 lata za granicą" << false << "2 lata za granicą";
        QTest::newRow("digit and letters") << "1abcdef" << false << "1abcdef";
        QTest::newRow("two commas") << "1,234,5" << false << "1,234,5";
        QTest::newRow("comma first") << ",5" << false << ",5";
        QTest::newRow("minus sign") << "-1234" << false << "-1234";
        QTest::newRow("inner blank") << "1234 5678" << false << "1234 5678";
    }
    void groupDigits() {
        QFETCH(QString, text);
        QFETCH(bool, number);
        QFETCH(QString, grouped);
        // The two functions are checked together because they must agree: a text that is not a
        // number comes back from GroupDigits unchanged.
        QCOMPARE(IsNumberText(text), number);
        QCOMPARE(GroupDigits(text), grouped);
    }

    // Only a number is grouped and right-aligned; other texts are escaped and
    // lose the control characters that no parser takes (the tab stays).
    void htmlTable() {
        // Header of column 2 empty: no header cell, but its entry cells are written.
        CellTable t = listTable("StringGridKtoPrzerwalNaukePowod",
                                {{"Nowak", "1234"},
                                 {"", "pominięty"},
                                 {"<Ala>", ""},
                                 {"Kot\x01 Jan", "2 lata za granicą\tz rodzicami\x0b\x1f"},
                                 {"Lis", "1234,50"}});
        // Blanks alone count as an empty header. The expected header row therefore has two cells,
        // LP and the name, while each entry row below has three.
        t.setCell(2, 0, QStringLiteral("  "));
        LineFileWriter out{QString()};
        WriteHtmlTable(out, t);
        // The row without a name is skipped and <Ala> takes number 2. The empty value of that row
        // still gives a left-aligned cell holding only &nbsp;, whereas "1234" and "1234,50" turn
        // into right-aligned "1 234" and "1 234,50".
        QCOMPARE(linesOf(out.bytes()),
                 (QStringList{
                     "  <BR><FONT FACE=\"Verdana\" COLOR =\"black\" SIZE=\"3\">",
                     "  <TABLE BORDER=\"1\" STYLE=\"border-collapse: collapse\" BORDERCOLOR=\"black\">",
                     "  <TR HEIGHT=\"20\">",
                     "    <TD ALIGN=\"center\" BGCOLOR=\"#CCCCCC\"><B>&nbsp;LP&nbsp;</B></TD>",
                     "    <TD ALIGN=\"center\" BGCOLOR=\"#CCCCCC\"><B>&nbsp;Nazwisko i imię ucznia&nbsp;</B></TD>",
                     "  </TR>",
                     "  <TR HEIGHT=\"20\">",
                     "    <TD ALIGN=\"right\" BGCOLOR=\"white\">1&nbsp;</TD>",
                     "    <TD ALIGN=\"left\" BGCOLOR=\"white\">&nbsp;Nowak</TD>",
                     "    <TD ALIGN=\"right\" BGCOLOR=\"white\">1 234&nbsp;</TD>",
                     "  </TR>",
                     "  <TR HEIGHT=\"20\">",
                     "    <TD ALIGN=\"right\" BGCOLOR=\"white\">2&nbsp;</TD>",
                     "    <TD ALIGN=\"left\" BGCOLOR=\"white\">&nbsp;&lt;Ala&gt;</TD>",
                     "    <TD ALIGN=\"left\" BGCOLOR=\"white\">&nbsp;</TD>",
                     "  </TR>",
                     "  <TR HEIGHT=\"20\">",
                     "    <TD ALIGN=\"right\" BGCOLOR=\"white\">3&nbsp;</TD>",
                     "    <TD ALIGN=\"left\" BGCOLOR=\"white\">&nbsp;Kot Jan</TD>",
                     "    <TD ALIGN=\"left\" BGCOLOR=\"white\">&nbsp;2 lata za granicą\tz rodzicami</TD>",
                     "  </TR>",
                     "  <TR HEIGHT=\"20\">",
                     "    <TD ALIGN=\"right\" BGCOLOR=\"white\">4&nbsp;</TD>",
                     "    <TD ALIGN=\"left\" BGCOLOR=\"white\">&nbsp;Lis</TD>",
                     "    <TD ALIGN=\"right\" BGCOLOR=\"white\">1 234,50&nbsp;</TD>",
                     "  </TR>",
                     "  </TABLE></FONT>",
                 }));
    }

    void joinNameValueList_data() {
        QTest::addColumn<QList<QStringList>>("rows");
        QTest::addColumn<QString>("joined");
        QTest::newRow("none") << QList<QStringList>{} << QString();
        // A row with a blank value is left out together with its comma, so no empty brackets
        // appear. The other parts are trimmed and escaped, and the result can go into the page as
        // it stands.
        QTest::newRow("incomplete rows left out")
            << QList<QStringList>{{"Nowak Ewa", "5,17"}, {"Bez Średniej", " "}, {" Kot & Syn ", " 4,00 "}}
            << QStringLiteral("Nowak Ewa (5,17), Kot &amp; Syn (4,00)");
    }
    void joinNameValueList() {
        QFETCH(QList<QStringList>, rows);
        QFETCH(QString, joined);
        QCOMPARE(JoinNameValueList(listTable("sgUczniowieNajlepsi", rows)), joined);
    }

    void escapeHtml_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("escaped");
        // The ampersand, both angle brackets and the double quote are replaced, while the
        // apostrophe is left alone.
        QTest::newRow("entities") << QStringLiteral("Kowalska & <b>Nowak</b> \"x\" 'y'")
                                  << QStringLiteral("Kowalska &amp; &lt;b&gt;Nowak&lt;/b&gt; &quot;x&quot; 'y'");
        // Input is taken as plain text and never as ready markup, so each text must be escaped
        // exactly once. A second pass would show "&amp;" on the page where the user typed "&".
        QTest::newRow("an entity is text") << QStringLiteral("&amp;") << QStringLiteral("&amp;amp;");
        // The NUL is appended as a separate QChar because fromUtf16 without a length stops at the
        // first NUL. CR and LF are dropped as well and not turned into blanks, which is why "c"
        // and "d" meet in the expected text.
        QTest::newRow("control characters dropped, the tab kept")
            << QString::fromUtf16(u"a\u0001b\tc\u000b\u000c\u001f\r\nd") + QChar(u'\0') + QStringLiteral(" & e")
            << QStringLiteral("ab\tcd &amp; e");
        // Only the control characters below U+0020 are dropped; these two lie above that range and
        // pass through.
        QTest::newRow("U+007F and U+00A0 kept") << QString::fromUtf16(u"a\u007fb\u00a0c")
                                                << QString::fromUtf16(u"a\u007fb\u00a0c");
        QTest::newRow("plain") << QStringLiteral("Zięba Piotr") << QStringLiteral("Zięba Piotr");
    }
    void escapeHtml() {
        QFETCH(QString, text);
        QFETCH(QString, escaped);
        QCOMPARE(EscapeHtml(text), escaped);
    }

    // The day is written without a leading zero, and the month is a Polish word in the form used
    // after a day number.
    void htmlDate() { QCOMPARE(HtmlDateText(QDate(2011, 3, 5)), QStringLiteral("5 marca 2011")); }

    // The page of the full fixture read by an HTML parser: no error, and the
    // texts typed with "&", "<", ">" and quotes read back as typed.
    void htmlPageParses() {
        HtmlLint lint;
        // A missing tool fails the test and does not skip it, so a run cannot pass with the page
        // unparsed.
        QVERIFY2(!lint.program.isEmpty(), "xmllint (Debian package libxml2-utils) is needed");
        const QString page = path(QStringLiteral("page.htm"));
        const ClassDocument doc = loadFixtureClass(true);
        writeFile(page, HtmlReportBytes(doc.form, doc.summary, kToday));
        QCOMPARE(lint.errors(page), QString());
        // The title holds the class and the tutor. Quotes and angle brackets come back as typed,
        // which shows that they were escaped once, neither left raw nor escaped twice.
        QCOMPARE(lint.xpath(page, QStringLiteral("string(//title)")),
                 QStringLiteral("Konferencja klasyfikacyjna [3b \"A\", Kowalska & <b>Nowak</b>]"));
        QCOMPARE(lint.xpath(page, QStringLiteral("count(//table)")), QStringLiteral("7"));
        // 22 header cells and the title, class and tutor lines; the tutor's own <b> is text.
        QCOMPARE(lint.xpath(page, QStringLiteral("count(//b)")), QStringLiteral("25"));
        // Table 4 (justifications), row 3 (Matematyka), the teacher and the remarks.
        QCOMPARE(lint.xpath(page, QStringLiteral("string((//table)[4]//tr[3]/td[3])")),
                 QStringLiteral("\u00a0Jan Kowalski & syn"));
        QCOMPARE(lint.xpath(page, QStringLiteral("string((//table)[4]//tr[3]/td[4])")),
                 QStringLiteral("\u00a0brak prac <domowych>"));
    }

    // --- Spreadsheet file ---

    void spreadsheetSeparator_data() {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("sep");
        QTest::addColumn<QString>("subject"); // the subject holding ";" as its field
        const QString quoted = QStringLiteral("\"Historia; wiedza o społeczeństwie\"");
        const QString plain = QStringLiteral("Historia; wiedza o społeczeństwie");
        // The subject contains ";" and so is quoted only where the separator in force is ";". The
        // option is trimmed and lower-cased before use, and a blank option falls back to ";".
        QTest::newRow("default") << QStringLiteral(";") << QStringLiteral(";") << quoted;
        QTest::newRow("hash") << QStringLiteral("#") << QStringLiteral("#") << plain;
        QTest::newRow("trimmed") << QStringLiteral(" # ") << QStringLiteral("#") << plain;
        QTest::newRow("lower-cased") << QStringLiteral("X") << QStringLiteral("x") << plain;
        QTest::newRow("blank gives ;") << QStringLiteral("  ") << QStringLiteral(";") << quoted;
    }
    void spreadsheetSeparator() {
        QFETCH(QString, option);
        QFETCH(QString, sep);
        QFETCH(QString, subject);
        ProgramOptions o;
        o.START_SeparatorTekstu = option;
        QCOMPARE(SpreadsheetSeparator(o), sep);
        // Besides the subject, the fixture's texts hold no ";" and no "x":
        // with another separator every other ";" of the expected file is it.
        const ClassDocument doc = loadFixtureClass(true);
        QByteArray want = fixture("report_class_expected.csv");
        const QByteArray quotedSubject = cp1250("\"Historia; wiedza o społeczeństwie\"");
        // There must be exactly one such place, since the marker used below stands for one
        // subject.
        QCOMPARE(want.count(quotedSubject), 1);
        // The order matters. The subject is first swapped for a marker byte, so that the ";"
        // inside it is not taken for a separator; then the separators are replaced, and last the
        // subject is put back, quoted or plain as the row says. With the separator "x" the capital
        // X of the grades stays unquoted, as the comparison is case-sensitive.
        want.replace(quotedSubject, "\x01").replace(';', sep.toLatin1()).replace("\x01", cp1250(subject));
        QCOMPARE(SpreadsheetBytes(doc.sheet, doc.counts, doc.summary, o), want);
    }

    // The one field writer of both spreadsheet files.
    void csvField_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("sep");
        QTest::addColumn<QString>("field");
        // A field is quoted only if it holds the separator in use, a double quote, CR or LF.
        // Quotes inside it are doubled.
        QTest::newRow("plain") << "Matematyka" << ";" << "Matematyka";
        QTest::newRow("empty") << "" << ";" << "";
        QTest::newRow("separator") << "Historia; WOS" << ";" << "\"Historia; WOS\"";
        QTest::newRow("other separator not quoted") << "Historia; WOS" << "#" << "Historia; WOS";
        QTest::newRow("comma of an average") << "4,17" << "," << "\"4,17\"";
        QTest::newRow("quotes doubled") << "3b \"sport\"" << "#" << "\"3b \"\"sport\"\"\"";
        QTest::newRow("CR") << "a\rb" << ";" << "\"a\rb\"";
        QTest::newRow("LF") << "a\nb" << ";" << "\"a\nb\"";
        // The text starts with a quote, so the field starts with three: one opens the field and
        // two stand for the quote itself. The separator and the line break stay as they are
        // between the outer quotes.
        QTest::newRow("all at once") << "\"a\";\r\n" << ";" << "\"\"\"a\"\";\r\n\"";
    }
    void csvField() {
        QFETCH(QString, text);
        QFETCH(QString, sep);
        QFETCH(QString, field);
        QCOMPARE(CsvField(text, sep), field);
    }

    // The fixture's file read by Python's csv module: heading line 1 spans the
    // subjects (the one without a header too), every pupil line has the fields
    // of line 2, and every grade, behaviour and average stands under its
    // heading, worked out by hand from report_class.txt; the separator "," and
    // ":" (inside the averages and the labels) split no field.
    void spreadsheetReadByCsvReader_data() {
        QTest::addColumn<QString>("sep");
        // Each row is named after its separator, so a failure shows at once which one is
        // concerned.
        for (const char* sep : {";", "#", ",", ":", "|"}) QTest::newRow(sep) << QString::fromLatin1(sep);
    }
    void spreadsheetReadByCsvReader() {
        QFETCH(QString, sep);
        const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
        QVERIFY2(!python.isEmpty(), "python3 is needed");
        ProgramOptions o;
        o.START_SeparatorTekstu = sep;
        const ClassDocument doc = loadFixtureClass(true);
        const QString file = path(QStringLiteral("dane.csv"));
        writeFile(file, SpreadsheetBytes(doc.sheet, doc.counts, doc.summary, o));

        QProcess p;
        // With -c the first extra argument is sys.argv[1], here the file, and the next is the
        // separator. The empty newline setting leaves the line ends to the csv module, and strict
        // makes badly quoted input an error, which shows in the exit code. json.dumps writes
        // non-ASCII letters as escapes, so the Polish text does not depend on the encoding of the
        // pipe.
        p.start(python, {QStringLiteral("-c"),
                         QStringLiteral("import csv, json, sys\n"
                                        "with open(sys.argv[1], newline='', encoding='cp1250') as f:\n"
                                        "    print(json.dumps(list(csv.reader(f, delimiter=sys.argv[2], strict=True))))\n"),
                         file, sep});
        // This is also false if Python could not be started at all, so the exit code is read only
        // after a real run.
        QVERIFY(p.waitForFinished(60000));
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
        QList<QStringList> rows;
        for (const QJsonValue& row : QJsonDocument::fromJson(p.readAllStandardOutput()).array())
            rows << row.toVariant().toStringList();
        // Two heading lines, five pupils, the heading of the counts and seven summary lines make
        // 15 rows. The pupils are thus rows 2 to 6 and the summary rows 8 to 14.
        QCOMPARE(rows.size(), 2 + 5 + 1 + 7);

        const QStringList& heading = rows[1];
        const QStringList pupils = {"1", "2", "3", "4", "5"};
        // Each list gives one column for the five pupils in order. The averages show how the
        // grades count: pupil 1 has 5, 6, X and 6, and X is left out, so 17 / 3 = 5,67. Pupil 3
        // has NKL, 1, X and 4, where NKL counts as 0, so 5 / 3 = 1,67. Pupil 4 has only "zw" and
        // blanks and gets no average.
        const QList<QPair<QString, QStringList>> columns = {
            {"Zachowanie", {"Wzorowe", "Nieodpowiednie", "naganne", "", "Dobre"}},
            {"Język polski", {"5", "1", "NKL", "zw", "4"}},
            {"Matematyka", {"6", "2", "1", "zw", ""}},
            {"", {"X", "", "X", "", ""}},
            {"Historia; wiedza o społeczeństwie", {"6", "zw", "4", "zw", "X"}},
            {"Cel", {"2", "0", "0", "0", "0"}},
            {"ndst", {"0", "1", "1", "0", "0"}},
            {"nkl", {"0", "0", "1", "0", "0"}},
            {"Średnia", {"5,67", "1,50", "1,67", "", "4,00"}},
        };
        // The number, the behaviour, four subjects, seven counts and the average make 14 fields.
        QCOMPARE(heading.size(), 14);
        QCOMPARE(heading[0], QStringLiteral("Nr kolejny"));
        for (int i = 0; i < 5; ++i) {
            const QStringList& row = rows[2 + i];
            QCOMPARE(row.size(), heading.size());
            QCOMPARE(row[0], pupils[i]);
            for (const auto& [title, values] : columns) {
                const qsizetype col = heading.indexOf(title);
                // indexOf gives -1 for a heading that is missing, and column 0 is the pupil's
                // number, so a valid column lies above 0. The empty title finds the first blank
                // heading, which is the subject without a header.
                QVERIFY2(col > 0, qPrintable(title));
                QCOMPARE(row[col], values[i]);
            }
        }
        // "Nazwa przedmiotu" over the first subject, "Liczba ocen" over the
        // first count, and the summary labels in that column.
        const qsizetype counts = heading.indexOf("Cel");
        QCOMPARE(rows[0].indexOf("Nazwa przedmiotu"), 2);
        QCOMPARE(rows[0].indexOf("Liczba ocen"), counts);
        QCOMPARE(rows[7], (QStringList{"", "", "Liczba ocen"}));
        // After the label come the counts of the four subjects: one 6 in Matematyka, one in
        // Historia, and an empty field for the column without a header. The last empty field
        // stands in the column of "Cel", where other summary lines carry a label.
        QCOMPARE(rows[8].mid(1), (QStringList{"Celujących", "0", "1", "", "1", ""}));
        QCOMPARE(rows[9].mid(counts), (QStringList{"Liczba uczniów:", "X"}));
        QCOMPARE(rows[14].mid(1), (QStringList{"Nieklasyfikowanych", "1", "0", "", "0", "zwolnionych:", "2"}));
    }

    // An empty grade or behaviour cell keeps its field: every pupil line has
    // the fields of heading line 2, and each grade stands under its subject.
    void spreadsheetColumnsStay() {
        const GradeSheet sheet = BuildSheet({"Język polski", "Matematyka"},
                                            {{"Nowak Ewa", "", {"", "5"}}, {"Kot Jan", "Dobre", {"4", ""}}});
        const ClassificationSummary s = ComputeClassificationSummary(sheet, ProgramOptions());
        const QStringList lines = linesOf(SpreadsheetBytes(sheet, ComputeGradeCounts(sheet), s, ProgramOptions()));
        // Splitting at ";" is enough here because no field of this small sheet needs quotes.
        const QStringList heading = lines[1].split(';');
        QCOMPARE(heading.indexOf("Matematyka"), 3);
        // After the pupil's number come two empty fields, the behaviour and Język polski, and then
        // the 5 under Matematyka. The seven counts hold a single 1, under bdb, and the average is
        // that of the one grade given.
        QCOMPARE(lines[2], QStringLiteral("1;;;5;0;1;0;0;0;0;0;5,00"));
        QCOMPARE(lines[3], QStringLiteral("2;Dobre;4;;0;0;1;0;0;0;0;4,00"));
        for (int i = 2; i <= 3; ++i) QCOMPARE(lines[i].split(';').size(), heading.size());
    }

    // A subject column whose header a hand edit emptied keeps its field in
    // both heading lines, every pupil line and the counts; the behaviour is
    // written as the sheet holds it, trimmed, whatever its letter case.
    void spreadsheetHeaderlessColumn() {
        GradeSheet sheet = BuildSheet({"Język polski", "Matematyka", "Fizyka"},
                                      {{"Nowak Ewa", " naganne ", {"", "5", "3"}}, {"Kot Jan", "Dobre", {"4", "", "n"}}});
        // Column 4 is Matematyka, as the subjects start at column 3 after the number, the name and
        // the behaviour. Only the header is cleared; the grades below it stay.
        sheet.setCell(4, 0, QString());
        const ClassificationSummary s = ComputeClassificationSummary(sheet, ProgramOptions());
        const QStringList lines = linesOf(SpreadsheetBytes(sheet, ComputeGradeCounts(sheet), s, ProgramOptions()));
        QCOMPARE(lines[0], QStringLiteral(";;Nazwa przedmiotu;;;Liczba ocen"));
        QCOMPARE(lines[1], QStringLiteral("Nr kolejny;Zachowanie;Język polski;;Fizyka;Cel;bdb;db;dost;dop;ndst;nkl;Średnia"));
        // The 5 under the empty header still counts: it gives the 1 under bdb and enters the
        // average, (5 + 3) / 2 = 4,00.
        QCOMPARE(lines[2], QStringLiteral("1;naganne;;5;3;0;1;0;1;0;0;0;4,00"));
        // The "n" is written as NKL and counts as 0 in the average: (4 + 0) / 2 = 2,00.
        QCOMPARE(lines[3], QStringLiteral("2;Dobre;4;;NKL;0;0;1;0;0;0;1;2,00"));
        QCOMPARE(lines[5], QStringLiteral(";Celujących;0;;0;"));
        for (int i = 2; i <= 3; ++i) QCOMPARE(lines[i].split(';').size(), lines[1].split(';').size());
    }

    // --- Bad input: every report complete and well-formed ---

    void badInput_data() {
        QTest::addColumn<int>("students");
        QTest::addColumn<int>("subjects");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("text");
        // One text holds characters that are special to the page, both separators used below and
        // the quote of the spreadsheet, so that each writer has something to escape or to carry
        // through.
        const QString marks = QStringLiteral("Kowalska & <b>Nowak</b> \"A\"; #1 'x' > <");
        QTest::newRow("special characters, ;") << 12 << 4 << QStringLiteral(";") << marks;
        QTest::newRow("special characters, #") << 12 << 4 << QStringLiteral("#") << marks;
        // The marks are padded up to 1000 characters with a letter outside ASCII, so length and
        // encoding are tried together.
        QTest::newRow("1000-character remarks") << 12 << 4 << QStringLiteral(";") << (marks + QString(1000 - marks.size(), u'ż'));
        QTest::newRow("no students") << 0 << 4 << QStringLiteral(";") << marks;
        QTest::newRow("no subjects") << 12 << 0 << QStringLiteral("#") << marks;
        QTest::newRow("2000 students") << 2000 << 12 << QStringLiteral(";") << marks;
    }
    void badInput() {
        QFETCH(int, students);
        QFETCH(int, subjects);
        QFETCH(QString, separator);
        QFETCH(QString, text);
        // The names carry special characters too, since they reach the lists of the page by
        // another way than the typed remarks.
        const QStringList names{QStringLiteral("Nowak & <i>Syn</i>"), QStringLiteral("\"Kuba\" Kot; #2"),
                                QStringLiteral("Żółć > Ąę <")};
        const ClassDocument doc = builtClass(students, subjects, names, text);
        ProgramOptions options;
        options.START_SeparatorTekstu = separator;
        const ClassificationSummary& s = doc.summary;
        const ConferenceForm& f = doc.form;

        // Text: 48 fixed lines and one line per entry of the nine lists.
        const QByteArray txt = TextReportBytes(f, s);
        QVERIFY(allLinesEndInCrLf(txt));
        const int listed = entries(f.StringGridKtoPrzerwalNaukePowod) + entries(s.StringGridIloscUczniowNieklasyfikowanych) +
                           entries(s.StringGridUczniowieOcenaNiedostateczna) +
                           entries(f.StringGridUzasadnienieOcenyNiedostatecznej) + entries(s.sgUczniowieNajlepsi) +
                           entries(s.sgUczniowieNajslabsi) + entries(f.sbUczenZachowanieWzorowe) +
                           entries(f.sbUczenZachowanieNieodpowiednie) + entries(f.sbUczenZachowanieNaganne);
        QCOMPARE(linesOf(txt).size(), 48 + listed);
        // The text report takes the typed text as it is, without any escaping.
        QVERIFY(linesOf(txt).contains(QStringLiteral("Klasa: ") + text));

        // HTML: parses without error; seven tables with a header row and one row per entry.
        HtmlLint lint;
        QVERIFY2(!lint.program.isEmpty(), "xmllint (Debian package libxml2-utils) is needed");
        const QByteArray htm = HtmlReportBytes(f, s, kToday);
        QVERIFY(allLinesEndInCrLf(htm));
        const QString page = path(QStringLiteral("bad.htm"));
        writeFile(page, htm);
        QCOMPARE(lint.errors(page), QString());
        QCOMPARE(lint.xpath(page, QStringLiteral("count(//table)")), QStringLiteral("7"));
        // The seven stands for the header rows. The lists of the best and the weakest pupils are
        // counted for the text report above but not here, because on the page they do not form
        // tables.
        const int tableRows = 7 + entries(f.StringGridKtoPrzerwalNaukePowod) +
                              entries(s.StringGridIloscUczniowNieklasyfikowanych) +
                              entries(s.StringGridUczniowieOcenaNiedostateczna) +
                              entries(f.StringGridUzasadnienieOcenyNiedostatecznej) + entries(f.sbUczenZachowanieWzorowe) +
                              entries(f.sbUczenZachowanieNieodpowiednie) + entries(f.sbUczenZachowanieNaganne);
        QCOMPARE(lint.xpath(page, QStringLiteral("count(//tr)")), QString::number(tableRows));
        QCOMPARE(lint.xpath(page, QStringLiteral("string(//title)")),
                 QStringLiteral("Konferencja klasyfikacyjna [") + text + QStringLiteral(", ") + text + QLatin1Char(']'));
        if (students > 0)
            QCOMPARE(lint.xpath(page, QStringLiteral("string((//table)[1]//tr[2]/td[2])")), u'\u00a0' + names[0]);

        // Spreadsheet: two heading lines, a line per pupil with the fields of
        // heading line 2, the counts' heading and seven summary lines.
        const QByteArray csv = SpreadsheetBytes(doc.sheet, doc.counts, s, options);
        QVERIFY(allLinesEndInCrLf(csv));
        const QStringList lines = linesOf(csv);
        QCOMPARE(lines.size(), 2 + students + 1 + 7);
        // A plain split works although the names and remarks hold the separators: the pupil lines
        // carry a number in place of the name, and the subjects are called "Przedmiot 1" and so
        // on, so none of these fields is quoted.
        const qsizetype fields = lines[1].split(separator).size();
        // The number and the behaviour, the subjects, seven counts and the average. With no
        // subjects that leaves 10 fields, with four 14.
        QCOMPARE(fields, 2 + subjects + 7 + 1);
        for (int i = 2; i < 2 + students; ++i) QCOMPARE(lines[i].split(separator).size(), fields);
        // The heading of the counts follows the last pupil directly, or the two heading lines when
        // there are no students.
        QCOMPARE(lines[2 + students], separator + separator + QStringLiteral("Liczba ocen"));
    }

    // --- Writing the files ---

    void writeReports_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("readOnly");
        // The flag is the state expected after writing: the text report and the page end up
        // read-only, the spreadsheet stays writable.
        QTest::newRow("text report, read-only") << int(ReportKind::Text) << true;
        QTest::newRow("page, read-only") << int(ReportKind::Html) << true;
        QTest::newRow("spreadsheet, writable") << int(ReportKind::Spreadsheet) << false;
    }
    void writeReports() {
        QFETCH(int, kind);
        QFETCH(bool, readOnly);
        const ClassDocument doc = loadFixtureClass(true);
        const QByteArray bytes = ReportBytes(ReportKind(kind), doc, ProgramOptions(), kToday);
        const QString target = path(QStringLiteral("raport"));
        writeFile(target, "old report\r\n");
        // The old file is read-only for every kind, so even the writable spreadsheet has to get
        // past this state.
        SetReadOnly(target, true);
        // The blanks around the name must be removed before use; the path in the result is
        // compared with the bare name below.
        FileResult r = WriteReportFile(ReportKind(kind), QStringLiteral("  ") + target + QStringLiteral(" "), bytes);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.path, target);
        QVERIFY(MayOpenReport(r));
        QCOMPARE(readFile(target), bytes); // replaced whole, although it was read-only
        QCOMPARE(IsReadOnly(target), readOnly);

        // A full disk: the write fails, the previous file stays, the shell is not asked.
        {
            // The limit holds only inside this block and is lifted by the destructor. The new
            // content is the report twice over, so it could not be mistaken for the old file if
            // some of it got through.
            FileSizeLimit limit(64);
            QVERIFY(limit.active());
            r = WriteReportFile(ReportKind(kind), target, bytes + bytes);
        }
        QVERIFY(!r.ok);
        QVERIFY(!r.error.isEmpty());
        QCOMPARE(r.path, target);
        QVERIFY(!MayOpenReport(r));
        QCOMPARE(readFile(target), bytes);
        QCOMPARE(IsReadOnly(target), readOnly);
        // Hidden files are listed as well, because a temporary file left behind might be one.
        QCOMPARE(QDir(m_dir->path()).entryList({"raport*"}, QDir::Files | QDir::Hidden), QStringList{"raport"}); // no temporary left

        // A folder where the file should be.
        QDir(m_dir->path()).mkdir(QStringLiteral("zajete"));
        r = WriteReportFile(ReportKind(kind), path(QStringLiteral("zajete")), bytes);
        QVERIFY(!r.ok);
        QVERIFY(!r.error.isEmpty());
        QVERIFY(!MayOpenReport(r));
        // The failed write must leave the folder in place and not remove it to make room for the
        // file.
        QVERIFY(QFileInfo(path(QStringLiteral("zajete"))).isDir());

        // No name: nothing written, nothing to open.
        r = WriteReportFile(ReportKind(kind), QStringLiteral("  "), bytes);
        // An empty name counts as success and not as an error, so ok alone does not mean that a
        // file exists. Callers have to ask MayOpenReport before they open anything.
        QVERIFY(r.ok);
        QVERIFY(!MayOpenReport(r));
    }

    void commandsWriteWhatTheyCompute() {
        const ClassDocument doc = loadFixtureClass(true);
        // loadFixtureClass has put the sheet under this name, and the paths of the page and the
        // spreadsheet are derived from it by changing the extension.
        const QString sheet = path(QStringLiteral("3b.txt"));
        QCOMPARE(HtmlReportPath(sheet), path(QStringLiteral("3b.htm")));
        QCOMPARE(SpreadsheetPath(sheet), path(QStringLiteral("3b.csv")));
        QVERIFY(WriteHtmlReport(HtmlReportPath(sheet), doc.form, doc.summary, kToday).ok);
        QVERIFY(WriteSpreadsheet(SpreadsheetPath(sheet), doc.sheet, doc.counts, doc.summary, ProgramOptions()).ok);
        // The capitals of the extension are kept, so the file is looked for under exactly this
        // name below.
        const QString txt = TextReportTarget(path(QStringLiteral("Raport.TXT")));
        QVERIFY(WriteTextReport(txt, doc.form, doc.summary).ok);
        QCOMPARE(readFile(path(QStringLiteral("3b.htm"))), fixture("report_class_expected.htm"));
        QCOMPARE(readFile(path(QStringLiteral("3b.csv"))), fixture("report_class_expected.csv"));
        QCOMPARE(readFile(path(QStringLiteral("Raport.TXT"))), fixture("report_class_expected.txt"));
    }

    // --- The class document ---

    void conferenceFilePath_data() {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("mrw");
        QTest::newRow("extension replaced") << " /k/2010-2011_3B.txt " << "/k/2010-2011_3B.mrw";
        QTest::newRow("relative") << "3b.txt" << "3b.mrw";
        // The name "ab" has no extension to replace and disappears whole, but the cut does not run
        // on into the folder, although the folder's own name holds a dot.
        QTest::newRow("short name: the folder stays") << "/k.dir/ab" << "/k.dir/.mrw";
        QTest::newRow("empty") << "  " << "";
    }
    void conferenceFilePath() {
        QFETCH(QString, sheet);
        QFETCH(QString, mrw);
        QCOMPARE(ConferenceFilePath(sheet), mrw);
    }

    // The loader reads the sheet and its .mrw and writes neither, nor creates a .mrw.
    void loaderWritesNothing() {
        const QString sheet = copyFixture("report_class.txt", QStringLiteral("3b.txt"));
        const QString mrw = copyFixture("report_class.mrw", QStringLiteral("3b.mrw"));
        // A time three days back makes any write visible, since it would move the stamp to the
        // present. Comparing the contents alone would miss a file rewritten with the same bytes.
        const QDateTime old = QDateTime::currentDateTime().addDays(-3);
        for (const QString& p : {sheet, mrw}) {
            QFile f(p);
            // setFileTime works only on an open file. Each file is closed again at the end of its
            // pass, before the loader reads it.
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(old, QFileDevice::FileModificationTime));
        }
        ClassDocument doc;
        QVERIFY(LoadClassDocument(sheet, ProgramOptions(), doc).ok());
        QCOMPARE(doc.conferencePath, mrw);
        QCOMPARE(doc.form.CompletingComboBoxKlasa, QStringLiteral("3b \"A\""));
        QCOMPARE(doc.form.meSredniaFrekwencja, QStringLiteral("95,50")); // normalised as the tab shows it
        for (const QString& p : {sheet, mrw}) QCOMPARE(QFileInfo(p).lastModified(), old);
        QCOMPARE(readFile(sheet), fixture("report_class.txt"));
        QCOMPARE(readFile(mrw), fixture("report_class.mrw"));

        const QString fresh = copyFixture("sheet_empty.txt", QStringLiteral("nowa.txt"));
        // The document of the first class is used again on purpose here: the dates checked below
        // must be those of a new form and not what the first load left in it.
        QVERIFY(LoadClassDocument(fresh, ProgramOptions(), doc).ok());
        // With no .mrw the dates are filled in: the first of September that began the school year
        // of kToday, and kToday itself.
        QCOMPARE(doc.form.MaskEditDataStanKlasy1, QStringLiteral("01-09-2010"));
        QCOMPARE(doc.form.MaskEditDataStanKlasy2, QStringLiteral("15-02-2011"));
        QVERIFY(!QFileInfo::exists(path(QStringLiteral("nowa.mrw"))));
    }

    // The fixture's tutor counts Fijałkowski Kuba among the boys: the reports
    // give that correction while the class still adds up to it.
    void loaderChecksTheCountCorrection_data() {
        QTest::addColumn<QString>("correction"); // the lines in place of the fixture's
        QTest::addColumn<QStringList>("counts");
        QTest::addColumn<bool>("noted");
        QTest::newRow("as in the fixture") << "Dziewcząt na X=2\r\nChłopców na X=3\r\n" << QStringList{"2", "3"} << false;
        QTest::newRow("none: the guess") << "" << QStringList{"3", "2"} << false;
        // The class has five pupils. The fixture's 2 and 3 add up to that, but 1 and 3 make 4, so
        // the correction is set aside, the guess of 3 and 2 is used and one warning tells of it.
        QTest::newRow("one pupil short: the guess") << "Dziewcząt na X=1\r\nChłopców na X=3\r\n"
                                                    << QStringList{"3", "2"} << true;
    }
    void loaderChecksTheCountCorrection() {
        QFETCH(QString, correction);
        QFETCH(QStringList, counts);
        QFETCH(bool, noted);
        const QString sheet = copyFixture("report_class.txt", QStringLiteral("3b.txt"));
        QByteArray mrw = fixture("report_class.mrw");
        const QByteArray fixtureLines = cp1250("Dziewcząt na X=2\r\nChłopców na X=3\r\n");
        // The chop below removes a number of bytes and not a text, so the fixture must really end
        // in these two lines.
        QVERIFY(mrw.endsWith(fixtureLines));
        mrw.chop(fixtureLines.size());
        writeFile(path(QStringLiteral("3b.mrw")), mrw + cp1250(correction));
        ClassDocument doc;
        // A correction that no longer adds up is no fault of loading; it shows only in the
        // warnings.
        QVERIFY(LoadClassDocument(sheet, ProgramOptions(), doc).ok());
        // The guess is the same in all three cases, as it stays available beside a correction that
        // is in force.
        QCOMPARE(GuessedCounts(doc.summary), (SexCounts{"3", "2"}));
        QCOMPARE(doc.warnings.size(), noted ? 1 : 0);
        if (noted) QCOMPARE(doc.warnings[0].focusField, QStringLiteral("MaskEditDataStanKlasyDziewczat2"));

        const QStringList text = linesOf(ReportBytes(ReportKind::Text, doc, ProgramOptions(), kToday));
        const int second = int(text.indexOf("2) Stan klasy na 15-06-2011:"));
        QVERIFY(second > 0);
        // The two lines right after the title of section 2 carry the counts, so no other mention
        // of girls or boys in the report can satisfy this check.
        QCOMPARE(text.mid(second + 1, 2), (QStringList{"   Dziewcząt: " + counts[0], "   Chłopców: " + counts[1]}));
        const QString html = DecodeWin1250(ReportBytes(ReportKind::Html, doc, ProgramOptions(), kToday));
        QVERIFY(html.contains("<BR>2. Stan klasy na:&nbsp;15-06-2011<BR>\r\n"
                              "  &nbsp;&nbsp;&nbsp;&nbsp;a) Dziewcząt:&nbsp;" + counts[0] + "<BR>\r\n"
                              "  &nbsp;&nbsp;&nbsp;&nbsp;b) Chłopców&nbsp;:&nbsp;" + counts[1] + "<BR>"));
    }

    void loaderFaults_data() {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("faultFile");
        // No setup below matches "missing", so the folder stays empty and the sheet is not there.
        QTest::newRow("missing sheet") << "missing" << int(ClassDocumentFault::SheetMissing) << "3b.txt";
        QTest::newRow("sheet is a folder") << "sheet-folder" << int(ClassDocumentFault::SheetUnreadable) << "3b.txt";
        QTest::newRow("not a sheet") << "not-sheet" << int(ClassDocumentFault::NotASheet) << "3b.txt";
        QTest::newRow(".mrw is a folder") << "mrw-folder" << int(ClassDocumentFault::ConferenceUnreadable) << "3b.mrw";
    }
    void loaderFaults() {
        QFETCH(QString, setup);
        QFETCH(int, fault);
        QFETCH(QString, faultFile);
        const QString sheet = path(QStringLiteral("3b.txt"));
        // A folder under the sheet's name exists but cannot be read as a file, which sets this
        // fault apart from a missing sheet.
        if (setup == "sheet-folder") QDir(m_dir->path()).mkdir(QStringLiteral("3b.txt"));
        if (setup == "not-sheet") writeFile(sheet, cp1250("Lista zakupów\r\nmleko, chleb\r\n"));
        if (setup == "mrw-folder") {
            // The sheet itself is good here, so the loader gets as far as the .mrw, and the result
            // must name that file and not the sheet.
            copyFixture("report_class.txt", QStringLiteral("3b.txt"));
            QDir(m_dir->path()).mkdir(QStringLiteral("3b.mrw"));
        }
        ClassDocument doc;
        const ClassDocumentLoad load = LoadClassDocument(sheet, ProgramOptions(), doc);
        QVERIFY(!load.ok());
        QCOMPARE(int(load.fault), fault);
        QCOMPARE(load.path, path(faultFile));
        // Both setups with a folder are failures of reading, and for these an error text is
        // required. The other two are told apart by the fault alone.
        if (setup.endsWith("folder")) QVERIFY(!load.error.isEmpty());
    }
};

// The tests need an event-loop application but no window system, so they also run without a
// display. The .moc file is included below because the class with Q_OBJECT is defined in this
// source and not in a header.
QTEST_GUILESS_MAIN(TestReports)
#include "test_reports.moc"
