/*
 * Gathers the classes of a school into one summary and writes it as a page and a spreadsheet file.
 * ReadSchool turns the given sheets and folders into class rows and notes, ComputeSchoolSummary
 * adds the totals and the ranking of the best pupils, and WriteSchoolFiles writes both files side
 * by side. Entries fixes the columns, and their order ties together the rows, the totals, the
 * headings and the column constants used as indexes. Sheets are read on several threads, each
 * storing into its own slot, and the results are then put together in the order of the sources.
 */
#include "reports/school.h"

#include "common/appdirs.h"
#include "common/codec.h"
#include "common/collation.h"
#include "common/safekeeping.h"
#include "common/text.h"
#include "conference/gradecounts.h"
#include "reports/commandline.h"
#include "reports/reportcommands.h"
#include "reports/reports.h"
#include "sheet/sheetfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>

namespace {

using Getter = QString (*)(const ClassDocument&);

// Keeps a column's description beside the function that fills its cell, so a column cannot be
// added without its value.
struct ColumnEntry {
    SchoolColumn column;
    Getter get;
};

// Adds the girls and boys of the second date. A text that is not a number counts as 0, so "12" and
// an empty field give "12", and the cell always holds a number that totalOf can use as a weight.
QString pupilsOf(const ClassDocument& d) {
    const SexCounts s = SecondDateCounts(d.form, d.summary);
    return QString::number(ToIntDef(Trim(s.girls), 0) + ToIntDef(Trim(s.boys), 0));
}

// A value without any digit, such as a lone ",", becomes an empty cell, and totalOf then leaves
// the class out of the average.
QString attendanceOf(const ClassDocument& d) {
    const QString a = Trim(d.form.meSredniaFrekwencja);
    for (const QChar c : a)
        if (c.isDigit()) return a;
    return QString();
}

// Falls back to the name of the sheet's file, so a class whose form is blank can still be told
// apart in the table and the notes.
QString classNameOf(const ClassDocument& d) {
    const QString typed = Trim(d.form.CompletingComboBoxKlasa);
    return typed.isEmpty() ? FileStem(d.sheetPath) : typed;
}

const QList<ColumnEntry>& Entries() {
    using T = SchoolTotal;
    // SchoolPupilsColumn, SchoolMeanColumn and SchoolMeanWithoutNklColumn index this list, and
    // column 0 must stay the class name, which SchoolClassOf and readNote take with first(). A
    // column inserted before those needs the constants changed too. The threads reading classes
    // may get here together; the initialization of a local static runs once even then.
    static const QList<ColumnEntry> entries = {
        {{QStringLiteral("Klasa"), T::Label, false}, classNameOf},
        {{QStringLiteral("Wychowawca"), T::Label, false},
         [](const ClassDocument& d) { return Trim(d.form.CompletingComboBoxWychowawca); }},
        {{QStringLiteral("Uczniów"), T::Sum, true}, pupilsOf},
        {{QStringLiteral("Dziewcząt"), T::Sum, true},
         [](const ClassDocument& d) { return Trim(SecondDateCounts(d.form, d.summary).girls); }},
        {{QStringLiteral("Chłopców"), T::Sum, true},
         [](const ClassDocument& d) { return Trim(SecondDateCounts(d.form, d.summary).boys); }},
        {{QStringLiteral("Klasyfikowanych"), T::Sum, true},
         [](const ClassDocument& d) { return Trim(d.summary.MaskEditIloscUczniowKlasyfikowanych); }},
        {{QStringLiteral("Nieklasyfikowanych"), T::Sum, true},
         [](const ClassDocument& d) { return Trim(d.summary.MaskEditIloscUczniowNiesklasyfikowanych); }},
        {{QStringLiteral("Bez ocen niedostatecznych"), T::Sum, true},
         [](const ClassDocument& d) { return Trim(d.summary.EditOS_bez_ocen_ndst); }},
        {{QStringLiteral("Z 1-2 ocenami ndst"), T::Sum, true},
         [](const ClassDocument& d) { return Trim(d.summary.EditOS_z1i2ocen_ndst); }},
        {{QStringLiteral("Z 3 i więcej ocenami ndst"), T::Sum, true},
         [](const ClassDocument& d) { return Trim(d.summary.EditOS_z_3_i_wiecej_ocen_ndst); }},
        {{QStringLiteral("Zwolnionych"), T::Sum, true},
         [](const ClassDocument& d) { return Trim(d.summary.EditOS_Zwolnionych); }},
        {{QStringLiteral("Średnia ocen"), T::WeightedMean, true},
         [](const ClassDocument& d) { return Trim(d.summary.meSredniaKlasy); }},
        {{QStringLiteral("Średnia ocen bez NKL"), T::WeightedMean, true},
         [](const ClassDocument& d) { return Trim(d.summary.meSredniaKlasyBezNKL); }},
        {{QStringLiteral("Średnia frekwencja (%)"), T::WeightedAttendance, true}, attendanceOf},
        {{QStringLiteral("Wzorowe"), T::Sum, true},
         [](const ClassDocument& d) { return Trim(d.summary.meZachowanieWzor); }},
        {{QStringLiteral("Bardzo dobre"), T::Sum, true},
         [](const ClassDocument& d) { return Trim(d.summary.meZachowanieBDB); }},
        {{QStringLiteral("Dobre"), T::Sum, true}, [](const ClassDocument& d) { return Trim(d.summary.meZachowanieDB); }},
        {{QStringLiteral("Poprawne"), T::Sum, true},
         [](const ClassDocument& d) { return Trim(d.summary.meZachowaniePoprawne); }},
        {{QStringLiteral("Nieodpowiednie"), T::Sum, true},
         [](const ClassDocument& d) { return Trim(d.summary.meZachowanieNieodpow); }},
        {{QStringLiteral("Naganne"), T::Sum, true},
         [](const ClassDocument& d) { return Trim(d.summary.meZachowanieNaganne); }},
    };
    return entries;
}

// Two decimals of hundredths: 9550 gives "95,50".
QString hundredthsText(qint64 h) {
    // The padding matters for small remainders: 9505 gives 95 and 5, written as "95,05" and not
    // "95,5".
    return QString::number(h / 100) + QLatin1Char(',') + QString::number(h % 100).rightJustified(2, QLatin1Char('0'));
}

// Goes through one column over all classes. A mean is weighted by pupils: 95,50 for 20 pupils and
// 90,00 for 30 give 9550*20 + 9000*30 = 461000 over 50, that is 9220 hundredths or "92,20". The
// plain average of the two would be 92,75.
QString totalOf(int col, SchoolTotal kind, const QList<SchoolClass>& classes) {
    qint64 sum = 0, weights = 0;
    bool any = false;
    for (const SchoolClass& c : classes) {
        const QString& cell = c.cells.value(col);
        // Each mean is weighted by the pupils who have such an average, as counted in
        // SchoolClassOf, and not by the size of the class. Attendance is weighted by the pupils
        // column.
        const qint64 pupils = col == SchoolMeanColumn             ? c.meanPupils
                              : col == SchoolMeanWithoutNklColumn ? c.meanWithoutNklPupils
                                                                  : ToIntDef(c.cells.value(SchoolPupilsColumn), 0);
        switch (kind) {
        case SchoolTotal::Label: break;
        case SchoolTotal::Sum: sum += ToIntDef(cell, 0); break;
        case SchoolTotal::WeightedMean:
        case SchoolTotal::WeightedAttendance: {
            const qint64 h = FigureHundredths(cell);
            // A cell that is no figure leaves the class out of the sum and of the weights alike,
            // so an empty cell does not pull the mean down as a zero would.
            if (h < 0) break;
            any = true;
            sum += h * pupils;
            weights += pupils;
            break;
        }
        }
    }
    switch (kind) {
    // Label columns have no total; the first one carries the word that names the row.
    case SchoolTotal::Label: return col == 0 ? QStringLiteral("Razem") : QString();
    case SchoolTotal::Sum: return QString::number(sum);
    case SchoolTotal::WeightedMean: return ClassMeanText(sum, weights);
    case SchoolTotal::WeightedAttendance:
        // Rounded to hundredths, a half up.
        return any && weights > 0 ? hundredthsText((2 * sum + weights) / (2 * weights)) : QString();
    }
    return QString();
}

} // namespace

// Derived from Entries, so headings and cells cannot get out of order. The list is built on the
// first call and shared afterwards.
const QList<SchoolColumn>& SchoolColumns() {
    static const QList<SchoolColumn> columns = [] {
        QList<SchoolColumn> out;
        for (const ColumnEntry& e : Entries()) out.append(e.column);
        return out;
    }();
    return columns;
}

// Turns a written figure into whole hundredths, so that sums and comparisons stay exact: "4,5"
// gives 450, "4,17" gives 417, "95" and "95," give 9500. An empty text, ",5", "4,175", "4.5" or a
// sign gives -1, which callers take as no figure.
qint64 FigureHundredths(QStringView text) {
    const QStringView t = TrimView(text);
    const qsizetype comma = t.indexOf(QLatin1Char(','));
    const QStringView whole = comma < 0 ? t : t.left(comma);
    const QStringView decimals = comma < 0 ? QStringView() : t.mid(comma + 1);
    if (whole.isEmpty() || decimals.size() > 2) return -1;
    for (const QStringView part : {whole, decimals})
        for (const QChar c : part)
            if (c.unicode() < '0' || c.unicode() > '9') return -1;
    // Nine digits times 100 stay far inside qint64, so the conversion below cannot overflow.
    if (whole.size() > 9) return -1;
    qint64 h = whole.toLongLong() * 100;
    // A single decimal means tenths: the 5 of "4,5" adds 50, while the 05 of "4,05" adds 5.
    if (!decimals.isEmpty()) h += decimals.toInt() * (decimals.size() == 1 ? 10 : 1);
    return h;
}

SchoolClass SchoolClassOf(const ClassDocument& doc) {
    SchoolClass c;
    c.sheetPath = doc.sheetPath;
    for (const ColumnEntry& e : Entries()) c.cells.append(e.get(doc));
    // As the class means count them: a pupil with a name has an average with
    // any grade 1 to 6 or "n", and one without "n" with any grade 1 to 6.
    const GradeSheet& sheet = doc.sheet;
    for (int r = 1; r < sheet.RowCount(); ++r) {
        if (sheet.isCellBlank(SheetLayout::NameCol, r)) continue;
        // Starts below every grade. It stays negative for a pupil without a counted grade, is 0
        // when "n" is the best found, and positive with any grade from 1 to 6. A pupil with "n"
        // and 4 therefore counts for both means, one with only "n" for the first alone.
        int highest = -1;
        for (int col = SheetLayout::FirstSubjectCol; col < sheet.ColCount(); ++col)
            highest = std::max(highest, GradeValue(GradeCode(sheet.cellView(col, r))));
        c.meanPupils += highest >= 0;
        c.meanWithoutNklPupils += highest > 0;
    }
    // Each best pupil carries the class name along, because the school's ranking mixes the classes
    // and has no other link back.
    const QString className = c.cells.first();
    const CellTable& best = doc.summary.sgUczniowieNajlepsi;
    for (int r = 1; r < best.RowCount(); ++r) {
        if (best.isCellBlank(1, r)) continue;
        c.best.append({best.trimmedCell(1, r), className, best.trimmedCell(2, r)});
    }
    return c;
}

// The totals get one cell per column, in the order of the class rows. The ranking draws only on
// the best pupils each class already listed, so a pupil missing from those lists cannot appear in
// it.
SchoolSummary ComputeSchoolSummary(const QList<SchoolClass>& classes, int rankingSize) {
    SchoolSummary s;
    s.classes = classes;
    for (int col = 0; col < SchoolColumns().size(); ++col)
        s.total.append(totalOf(col, SchoolColumns()[col].total, classes));

    struct Candidate {
        qint64 average;
        // Points into the caller's classes, which stay unchanged during the call; the chosen
        // pupils are copied into the result before it returns.
        const SchoolPupil* pupil;
    };
    std::vector<Candidate> all;
    for (const SchoolClass& c : classes)
        for (const SchoolPupil& p : c.best) all.push_back({FigureHundredths(p.average), &p});
    // The stable sort keeps pupils with equal averages in the order of the classes and of their
    // lists, so the same input gives the same ranking. An average that cannot be read is -1 and
    // goes last.
    std::stable_sort(all.begin(), all.end(),
                     [](const Candidate& a, const Candidate& b) { return a.average > b.average; });
    for (const Candidate& c : all) {
        // Cuts strictly at the size, even between equal averages; a size of 0 or less gives an
        // empty ranking.
        if (s.best.size() >= rankingSize) break;
        s.best.append(*c.pupil);
    }
    return s;
}

// --- The files ---

QString SchoolHtmlName() { return QStringLiteral("zestawienie-szkoly.htm"); }
QString SchoolCsvName() { return QStringLiteral("zestawienie-szkoly.csv"); }

namespace {

const QString kTitle = QStringLiteral("Zestawienie wyników klasyfikacji szkoły");
const QString kBestTitle = QStringLiteral("Najlepsi uczniowie szkoły");
// The order must match the cells of bestRow and the alignment flags bestNumeric in
// SchoolHtmlBytes.
const QStringList kBestHeaders = {QStringLiteral("LP"), QStringLiteral("Nazwisko i imię ucznia"), QStringLiteral("Klasa"),
                                  QStringLiteral("Średnia")};

QStringList bestRow(int i, const SchoolPupil& p) {
    return {QString::number(i + 1), p.name, p.className, p.average};
}

// Narrower than IsNumberText: a comma fails, so htmlRow groups whole numbers only and leaves
// "4,17" as it is.
bool allDigits(const QString& t) {
    if (t.isEmpty()) return false;
    for (const QChar c : t)
        if (c.unicode() < '0' || c.unicode() > '9') return false;
    return true;
}

// Writes one table row. For a header the alignment flags are ignored, and a cell beyond the end of
// the flags is aligned left, since value() gives false there.
void htmlRow(LineFileWriter& out, const QStringList& cells, const QList<bool>& numeric, bool header, bool bold) {
    out.AppendLine(bold ? u"  <TR BGCOLOR=\"#EEEEEE\">" : u"  <TR>");
    QString line; // one buffer for the row's cells
    for (qsizetype i = 0; i < cells.size(); ++i) {
        const QString body = EscapeHtml(allDigits(cells[i]) ? GroupDigits(cells[i]) : cells[i]);
        // Emptied and filled again for each cell, so the row does not need a new string every
        // time.
        line.truncate(0);
        line += u"    ";
        if (header) {
            line += u"<TH BGCOLOR=\"#CCCCCC\">&nbsp;";
            line += body;
            line += u"&nbsp;</TH>";
        } else {
            line += numeric.value(i) ? u"<TD ALIGN=\"right\" NOWRAP>&nbsp;" : u"<TD ALIGN=\"left\" NOWRAP>&nbsp;";
            if (bold) line += u"<B>";
            line += body;
            if (bold) line += u"</B>";
            line += u"&nbsp;</TD>";
        }
        out.AppendLine(line);
    }
    out.AppendLine(u"  </TR>");
}

// The rows of the classes on the page, made in a few parts at once.
QByteArray classRowsBytes(const QList<SchoolClass>& classes, const QList<bool>& numeric) {
    const qsizetype n = classes.size();
    // One part per 64 classes, at least 1 and at most 4. Below 128 classes there is one part and
    // no thread is started; from 256 on there are four.
    const qsizetype parts = std::clamp<qsizetype>(n / 64, 1, 4);
    std::vector<QByteArray> bytes(static_cast<size_t>(parts));
    auto make = [&](qsizetype part) {
        LineFileWriter out{QString()};
        // The bounds meet without gap or overlap: 130 classes in 2 parts give 0 to 65 and 65 to
        // 130.
        const qsizetype from = n * part / parts, to = n * (part + 1) / parts;
        out.reserve((to - from) * 1200);
        for (qsizetype i = from; i < to; ++i) htmlRow(out, classes[i].cells, numeric, false, false);
        // Each part stores into its own element of a vector sized beforehand, so no lock is
        // needed.
        bytes[size_t(part)] = std::move(out.bytes());
    };
    std::vector<std::thread> pool;
    for (qsizetype part = 1; part < parts; ++part) pool.emplace_back(make, part);
    // The calling thread makes part 0 itself. All parts must be joined before the bytes are put
    // together, which happens in part order and so keeps the order of the classes.
    make(0);
    for (std::thread& t : pool) t.join();
    for (size_t part = 1; part < bytes.size(); ++part) bytes[0] += bytes[part];
    return std::move(bytes[0]);
}

// The separator stands only between cells, so the number of fields is the number of cells.
void csvLine(LineFileWriter& out, const QStringList& cells, const QString& sep) {
    QString line;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (i > 0) line += sep;
        line += CsvField(cells[i], sep);
    }
    out.AppendLine(line);
}

QStringList titles() {
    QStringList t;
    for (const SchoolColumn& c : SchoolColumns()) t.append(c.title);
    return t;
}

} // namespace

QByteArray SchoolHtmlBytes(const SchoolSummary& s, const QDate& today) {
    LineFileWriter out{QString()};
    out.reserve(s.classes.size() * 1200 + (s.best.size() + 40) * 700);
    auto line = [&](const QString& text) { out.AppendLine(text); };
    QList<bool> numeric;
    for (const SchoolColumn& c : SchoolColumns()) numeric.append(c.numeric);
    const QList<bool> bestNumeric = {true, false, false, true};
    const QString table = QStringLiteral("  <TABLE BORDER=\"1\" STYLE=\"border-collapse: collapse\" BORDERCOLOR=\"black\">");

    line(QStringLiteral("<HTML>"));
    line(QStringLiteral("<!-- Data wykonania: ") + HtmlDateText(today) + QStringLiteral("r. -->"));
    line(QStringLiteral("<!-- Mirawen -->"));
    line(QStringLiteral("<HEAD>"));
    line(QStringLiteral("  <META HTTP-EQUIV=\"Content-Language\" CONTENT=\"pl\">"));
    line(QStringLiteral("  <META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=windows-1250\">"));
    line(QStringLiteral("  <TITLE>") + kTitle + QStringLiteral("</TITLE>"));
    line(QStringLiteral("</HEAD>"));
    line(QStringLiteral("<BODY BGCOLOR=\"white\">"));
    line(QStringLiteral("<FONT FACE=\"Verdana\" COLOR=\"black\" SIZE=\"2\">"));
    line(QStringLiteral("  <P ALIGN=\"center\"><FONT SIZE=\"5\"><B>") + kTitle + QStringLiteral("</B></FONT></P>"));
    line(table);
    htmlRow(out, titles(), numeric, true, false);
    // These are finished bytes with their line ends, so they go straight into the writer's buffer.
    // This has to stand between the heading row and the totals row.
    out.bytes() += classRowsBytes(s.classes, numeric);
    htmlRow(out, s.total, numeric, false, true);
    line(QStringLiteral("  </TABLE>"));
    line(QStringLiteral("  <P><B>") + kBestTitle + QStringLiteral("</B></P>"));
    line(table);
    htmlRow(out, kBestHeaders, bestNumeric, true, false);
    for (int i = 0; i < s.best.size(); ++i) htmlRow(out, bestRow(i, s.best[i]), bestNumeric, false, false);
    line(QStringLiteral("  </TABLE>"));
    line(QStringLiteral("</FONT>"));
    line(QStringLiteral("</BODY>"));
    line(QStringLiteral("</HTML>"));
    return std::move(out.bytes());
}

QByteArray SchoolCsvBytes(const SchoolSummary& s, const QString& sep) {
    LineFileWriter out{QString()};
    out.reserve(qsizetype(s.classes.size() + s.best.size() + 8) * 120);
    csvLine(out, {kTitle}, sep);
    csvLine(out, titles(), sep);
    // The cells go out as they are, without the digit grouping of the page: "1234" stays "1234".
    for (const SchoolClass& c : s.classes) csvLine(out, c.cells, sep);
    csvLine(out, s.total, sep);
    out.AppendLine(u"");
    csvLine(out, {kBestTitle}, sep);
    csvLine(out, kBestHeaders, sep);
    for (int i = 0; i < s.best.size(); ++i) csvLine(out, bestRow(i, s.best[i]), sep);
    return std::move(out.bytes());
}

// Both files are tried whatever happens to the other, and the result tells about each separately.
// The page's bytes are made on its thread through the callback, the spreadsheet's on the calling
// one.
SchoolFilesResult WriteSchoolFiles(const QString& folder, const SchoolSummary& summary, const ProgramOptions& options,
                                   const QDate& today) {
    const QDir dir(folder);
    SchoolFilesResult r;
    // The two files are made and written side by side: each waits on the disk.
    std::thread page([&] {
        r.html = WriteReportFile(ReportKind::Html, dir.filePath(SchoolHtmlName()),
                                 [&] { return SchoolHtmlBytes(summary, today); });
    });
    r.csv = WriteReportFile(ReportKind::Spreadsheet, dir.filePath(SchoolCsvName()),
                            SchoolCsvBytes(summary, SpreadsheetSeparator(options)));
    // The thread writes into r.html and uses summary and today by reference, so it must end before
    // r is returned. Until then the two sides touch different members of r.
    page.join();
    return r;
}

// --- Reading the classes ---

bool SchoolReading::hasFaults() const {
    // Skipped files do not count as faults, so a folder with unrelated files in it still reads as
    // faultless.
    return std::any_of(notes.begin(), notes.end(), [](const SchoolNote& n) { return n.kind == SchoolNote::Fault; });
}

namespace {

// A class read from its sheet: its row, or the fault's note.
struct ClassRead {
    // While this is false the other members mean nothing yet. Once it is true, ok says whether
    // `read` holds a class or just the note was filled in.
    bool done = false; // read (else still to read)
    QString key;       // FileKey of the sheet
    bool ok = false;
    SchoolNote note;
    SchoolClass read;
};

QString readNote(const QString& path, const SchoolClass& c, bool withForm);

// The class of the sheet at `path`, from its bytes when they are already read.
ClassRead readClass(const QString& path, const QByteArray* bytes, const ProgramOptions& options) {
    ClassRead s;
    // The key is set before loading, so a sheet that fails to load is also recognized when it is
    // given a second time.
    s.done = true;
    // The files' keys here too, so that they are found several at once.
    s.key = FileKey(path);
    ClassDocument doc;
    // The school's figures need no grade counts and no lists of students.
    const ClassDocumentLoad load = bytes ? LoadClassDocumentFromBytes(path, *bytes, options, doc, false)
                                         : LoadClassDocument(path, options, doc);
    if (!load.ok()) {
        s.note = {SchoolNote::Fault, ClassDocumentFaultText(load)};
        return s;
    }
    s.ok = true;
    s.read = SchoolClassOf(doc);
    // Loading may settle on another path than the one given; only then is a second key worked out.
    s.read.sheetKey = doc.sheetPath == path ? s.key : FileKey(doc.sheetPath);
    s.read.formKey = FileKey(doc.conferencePath);
    // Has to follow SchoolClassOf, because the note quotes the class name and the number of pupils
    // from the finished cells.
    s.note = {SchoolNote::Read, readNote(path, s.read, QFileInfo::exists(doc.conferencePath))};
    return s;
}

// A file of a folder, judged by its text; a sheet read at once from the bytes judged.
struct FolderEntry {
    QString path;
    enum { Sheet, Empty, NotSheet, Unreadable, Leftover, NotRead } kind;
    QString error; // the system's reason; for a leftover, the file whose save left it; why it was not read
    ClassRead sheet;
};

// Calls f(i) for every i below n, on a few threads at once; f(i) must touch
// nothing shared but its own i's results.
template <typename F>
void forEachIndex(qsizetype n, F&& f) {
    // About one thread for four items, at most 8 and no more than the machine reports: 4 items
    // give 1, 5 give 2, 10 give 3. hardware_concurrency may return 0 when it does not know, hence
    // the lower bound of 1.
    const qsizetype threads = std::min<qsizetype>({qsizetype(std::max(1u, std::thread::hardware_concurrency())), 8, (n + 3) / 4});
    if (threads <= 1) {
        for (qsizetype i = 0; i < n; ++i) f(i);
        return;
    }
    std::atomic<qsizetype> next{0};
    auto work = [&] {
        // The shared counter hands out each index exactly once, so a slow file holds up one thread
        // while the others go on.
        for (qsizetype i; (i = next.fetch_add(1)) < n;) f(i);
    };
    std::vector<std::thread> pool;
    // Starts at 1 because the calling thread works too; with 3 threads, two are started.
    for (qsizetype t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (std::thread& t : pool) t.join();
}

// The names QDir(folder).entryList(QDir::Files | QDir::System |
// QDir::NoDotAndDotDot) gives, unsorted: every entry but the hidden ones and
// the folders (links to folders too); FIFOs, devices and links to them or to
// nothing are kept. Read with readdir, so that only the links and the entries
// of an unknown type are looked at.
QStringList fileNames(const QString& folder) {
    QStringList names;
    DIR* d = ::opendir(QFile::encodeName(folder).constData());
    if (!d) return names;
    while (const dirent* e = ::readdir(d)) {
        // The dot test also keeps "." and ".." from being taken for entries.
        if (e->d_name[0] == '.') continue; // hidden, "." and ".."
        bool isFolder = e->d_type == DT_DIR;
        if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
            struct stat st;
            // With flags 0 fstatat follows links, so a link to a folder is left out. For a link to
            // nothing the call fails, the entry counts as no folder, and folderEntries reports it
            // later.
            isFolder = ::fstatat(::dirfd(d), e->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
        }
        if (!isFolder) names.append(QFile::decodeName(e->d_name));
    }
    ::closedir(d);
    return names;
}

QList<FolderEntry> folderEntries(const QString& folder, const ProgramOptions& options) {
    // FIFOs, devices and links to them too, so that each gets its line.
    QStringList names = fileNames(folder);
    // This order carries through to the notes, the class rows and the ranking of equal averages.
    SortPolish(names);
    const QSet<QString> present(names.begin(), names.end());
    // Sized before the threads start, so each index writes to an element that already exists and
    // the list does not grow under them.
    QList<FolderEntry> out(names.size());
    // Each file is judged on its own: several at once.
    forEachIndex(names.size(), [&](qsizetype i) {
        const QString& name = names[i];
        const QString path = QDir(folder).filePath(name);
        // "3b.txt.AbC123" beside "3b.txt": what an interrupted save of it left.
        const QString saved = name.left(name.lastIndexOf(QLatin1Char('.')));
        // The lookup in the set comes first, so SaveLeftovers is asked only when the file it would
        // belong to is in the folder.
        if (!saved.isEmpty() && present.contains(saved) && SaveLeftovers(QDir(folder).filePath(saved)).contains(path)) {
            out[i] = {path, FolderEntry::Leftover, saved, {}};
            return;
        }
        const ReadResult file = ReadWholeFile(path, SheetFileByteLimit);
        // A listed name that does not exist is taken for a dangling link. The order of these tests
        // decides the outcome: special files and files over the limit end as skipped in
        // ReadSchool, any other failed read as a fault, and only then is the content looked at.
        if (!file.exists) out[i] = {path, FolderEntry::NotRead, QStringLiteral("dowiązanie do pliku, którego nie ma"), {}};
        else if (file.refusal == ReadRefusal::NotRegular || file.refusal == ReadRefusal::TooLarge)
            out[i] = {path, FolderEntry::NotRead, file.error, {}};
        else if (!file.ok) out[i] = {path, FolderEntry::Unreadable, file.error, {}};
        else if (file.data.isEmpty()) out[i] = {path, FolderEntry::Empty, QString(), {}};
        else if (!IsSheetBytes(file.data)) out[i] = {path, FolderEntry::NotSheet, {}, {}};
        else out[i] = {path, FolderEntry::Sheet, {}, readClass(path, &file.data, options)};
    });
    return out;
}

QString readNote(const QString& path, const SchoolClass& c, bool withForm) {
    QString t = path + QStringLiteral(" (klasa ") + c.cells.first() + QStringLiteral(", uczniów: ") +
                c.cells.value(SchoolPupilsColumn);
    if (!withForm) t += QStringLiteral(", bez pliku .mrw");
    return t + QLatin1Char(')');
}

} // namespace

// Works in three passes: the sources are listed with folders read on the way, then the sheets
// given singly are loaded several at once, and last the notes and classes are collected in the
// order of the sources. Loading may thus finish in any order without changing the result.
SchoolReading ReadSchool(const QStringList& sources, const ProgramOptions& options) {
    // The notes in reading order; a sheet to read holds its place until the
    // sheets, read several at once, are in.
    struct Step {
        SchoolNote note;
        // At -1 the step's own note is final. Otherwise that note is empty, and the one of the
        // sheet read takes its place in the last pass.
        qsizetype sheet = -1; // index into `sheets`
    };
    struct SheetRead {
        QString path;
        ClassRead r;
    };
    QList<Step> steps;
    std::vector<SheetRead> sheets;
    QSet<QString> seen;
    auto skip = [&](const QString& path, const QString& why) {
        steps.append(Step{{SchoolNote::Skipped, path + QStringLiteral(" (") + why + QLatin1Char(')')}});
    };
    auto readSheet = [&](const QString& path, ClassRead&& read) {
        // Sheets from a folder bring the key worked out on the reading threads; one given singly
        // is not read yet and gets its key here.
        const QString key = read.done ? read.key : FileKey(path);
        // The first mention wins: a sheet given by name and again through its folder is counted
        // once, and the second mention becomes a skipped note.
        if (seen.contains(key)) {
            skip(path, QStringLiteral("podany już wcześniej"));
            return;
        }
        seen.insert(key);
        // The size before the push is the index the sheet is about to get, so this line must stay
        // ahead of push_back.
        steps.append(Step{{}, qsizetype(sheets.size())});
        sheets.push_back(SheetRead{path, std::move(read)});
    };
    auto fault = [&](const QString& text) { steps.append(Step{{SchoolNote::Fault, text}}); };
    // The collator is made before the threads share it.
    ComparePolish(QStringLiteral("a"), QStringLiteral("b"));
    for (const QString& source : sources) {
        const QString path = Trim(source);
        // Whatever is not a folder is treated as a sheet, a missing path included, so a mistyped
        // name goes through loading and is not dropped here.
        if (!QFileInfo(path).isDir()) {
            readSheet(path, ClassRead());
            continue;
        }
        QList<FolderEntry> entries = folderEntries(path, options);
        // Filled completely before the entries are gone through, because a form can sort ahead of
        // its sheet, as 3b.mrw does before 3b.txt. Forms that belong to a sheet then get no note
        // of their own, whether empty or not a sheet.
        QSet<QString> forms; // the .mrw files of the folder's sheets
        for (const FolderEntry& e : entries)
            if (e.kind == FolderEntry::Sheet) forms.insert(ConferenceFilePath(e.path));
        for (FolderEntry& e : entries) {
            switch (e.kind) {
            case FolderEntry::Sheet: readSheet(e.path, std::move(e.sheet)); break;
            case FolderEntry::Unreadable:
                fault(QStringLiteral("nie można odczytać pliku: ") + WithReason(e.path, e.error));
                break;
            case FolderEntry::Empty:
                if (!forms.contains(e.path)) skip(e.path, QStringLiteral("pusty plik"));
                break;
            case FolderEntry::NotRead: skip(e.path, e.error); break;
            case FolderEntry::Leftover:
                skip(e.path, QStringLiteral("kopia przerwanego zapisu pliku ") + e.error);
                break;
            case FolderEntry::NotSheet:
                if (!forms.contains(e.path)) skip(e.path, QStringLiteral("nie jest zestawieniem ocen"));
                break;
            }
        }
    }

    // The sheets given one by one, several at once (those of the folders are read).
    std::vector<size_t> toRead;
    for (size_t i = 0; i < sheets.size(); ++i)
        if (!sheets[i].r.done) toRead.push_back(i);
    // `sheets` no longer grows at this point, so the references taken on the threads stay valid,
    // and each thread writes to a different element.
    forEachIndex(qsizetype(toRead.size()), [&](qsizetype i) {
        SheetRead& s = sheets[toRead[size_t(i)]];
        s.r = readClass(s.path, nullptr, options);
    });

    SchoolReading r;
    for (const Step& step : steps) {
        if (step.sheet < 0) {
            r.notes.append(step.note);
            continue;
        }
        ClassRead& s = sheets[size_t(step.sheet)].r;
        // A sheet that failed adds its fault note but no class, so the classes can be fewer than
        // the notes.
        if (s.ok) r.classes.append(std::move(s.read));
        r.notes.append(std::move(s.note));
    }
    return r;
}
