// What the readers take in: only regular files, within a size limit (a FIFO,
// a device or a huge file is refused with a message, never read, never
// replaced), UTF-8 text saved by an editor (read as UTF-8, written back as
// Windows-1250, a character Windows-1250 lacks refused), and the copies an
// interrupted write of a report leaves, cleared by the next write.
#include "common/codec.h"
#include "common/files.h"
#include "conference/classdocument.h"
#include "conference/conferenceform.h"
#include "options/programoptions.h"
#include "reports/cards.h"
#include "reports/cardspainter.h"
#include "reports/reportcommands.h"
#include "reports/school.h"
#include "sheet/sheetfile.h"

#include "nodefiles.h"
#include "processsupport.h"
#include "testsupport.h"

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <sys/resource.h>

#ifndef MIRAWEN_TEST_DATA
#error "MIRAWEN_TEST_DATA must name the tests/data folder"
#endif

namespace {

// Kept apart from the text that follows it, because a hex escape takes in every hex digit after
// it: written in one literal with "0,0#", the last escape would swallow the first zero.
const QByteArray kBom = "\xEF\xBB\xBF";

// Makes the UTF-8 twin of a Windows-1250 fixture, so both encodings can be tested from one stored
// file. The explicit operator is needed because the decoder returns a proxy object and not a
// QString.
QByteArray utf8Of(const QByteArray& windows1250) { return QStringDecoder("windows-1250")(windows1250).operator QString().toUtf8(); }

// The program run in `workDir`, its address space bounded so that a reader
// that never stops ends with bad_alloc instead of taking the machine's memory.
Run runMirawen(const QStringList& args, const QString& workDir) {
    return runProcess(QCoreApplication::applicationDirPath() + QStringLiteral("/mirawen"), args, workDir, [] {
#ifndef __SANITIZE_ADDRESS__ // AddressSanitizer's shadow memory alone takes more address space
        // 2 shifted left by 30 is 2,147,483,648 bytes, or 2 GiB, for both the soft and the hard
        // limit. The cast comes first because the value does not fit in a 32-bit int.
        const rlimit limit{rlim_t(2) << 30, rlim_t(2) << 30};
        setrlimit(RLIMIT_AS, &limit);
#endif
    });
}

// Every entry under the folder, links and nodes included, with its size.
QStringList entriesUnder(const QString& folder) {
    QStringList out;
    // QDir::System is what brings in FIFOs, devices and links that lead nowhere. QDir::Hidden adds
    // names that begin with a dot, so a temporary file of that kind would be noticed too.
    QDirIterator it(folder, QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        // For a link QFileInfo would report the size of its target, so links get -1 instead. A
        // line is the path, a space and the size, for example "3b.txt 0" after the folder's path.
        out << it.filePath() + QLatin1Char(' ') + QString::number(it.fileInfo().isSymLink() ? -1 : it.fileInfo().size());
    }
    // QDirIterator promises no order. Sorting makes two lists comparable whenever the folder's
    // contents are the same.
    out.sort();
    return out;
}

} // namespace

// Checks what the program accepts as input, partly by calling the loaders directly and partly by
// running the program. The refusal tests follow one pattern: prepare the folder, record its
// contents or the file's bytes, let a reader try, then compare the error text and the recorded
// state. The UTF-8 tests use the same text in Windows-1250 as their reference. The last test
// plants leftovers beside a report and checks which of them the next write removes.
class TestFileInput : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    QString path(const QString& name) const { return m_dir->filePath(name); }

private slots:
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }
    void cleanup() {
        // Permissions are restored first, because resetting the pointer destroys the QTemporaryDir
        // and the folder with it.
        makeEntriesWritable(m_dir->path());
        m_dir.reset();
    }

    // Only multi-byte sequences of valid UTF-8, or the byte-order mark, make
    // a file UTF-8; fed whole or a byte at a time alike.
    void utf8Evidence_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("utf8");
        // Plain ASCII reads the same in both encodings, so it is no evidence for UTF-8 and counts
        // as false.
        QTest::newRow("ASCII") << QByteArray("0,0#Nr\r\n1,0#Kowalski\r\n") << false;
        QTest::newRow("nothing") << QByteArray() << false;
        QTest::newRow("Windows-1250 letters") << cp1250("1,1#Zażółć gęślą jaźń\r\n") << false;
        QTest::newRow("UTF-8 letters") << QByteArray("1,1#Zażółć gęślą jaźń\r\n") << true;
        QTest::newRow("byte-order mark, ASCII after it") << kBom + "0,0#Nr\r\n" << true;
        QTest::newRow("byte-order mark alone") << kBom << true;
        // One bad byte outweighs the valid letters before it: \xB3 can only continue a sequence,
        // and here none has been started.
        QTest::newRow("UTF-8, then one Windows-1250 byte") << QByteArray("1,1#Łąka \xB3\r\n") << false;
        // \xC5 opens a two-byte sequence whose second byte never comes, so this can be told only
        // when the answer is asked for at the end.
        QTest::newRow("sequence cut at the end") << QByteArray("1,1#\xC5") << false;
        // The two bytes would decode to 0x2F, the slash, which UTF-8 must write as one byte. The
        // next row does the same with three.
        QTest::newRow("overlong form of /") << QByteArray("1,1#\xC0\xAF") << false;
        QTest::newRow("overlong three bytes") << QByteArray("1,1#\xE0\x80\xAF") << false;
        // These bytes would decode to U+D800, a surrogate, which UTF-8 does not allow.
        QTest::newRow("surrogate") << QByteArray("1,1#\xED\xA0\x80") << false;
        // The value would be 0x110000, one past the last Unicode character.
        QTest::newRow("beyond U+10FFFF") << QByteArray("1,1#\xF4\x90\x80\x80") << false;
        QTest::newRow("four bytes") << QByteArray("1,1#\xF0\x9F\x98\x80") << true;
    }
    void utf8Evidence() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, utf8);
        QCOMPARE(IsUtf8File(bytes), utf8);
        Utf8Evidence e;
        // Feeding single bytes puts a break inside each multi-byte sequence, so the check has to
        // carry its state from one call to the next and still agree with the answer for the whole
        // file.
        for (char b : bytes) e.feed(&b, 1);
        QCOMPARE(e.isUtf8(), utf8);
    }

    // A FIFO, a device like /dev/zero or like /dev/null where a reader looks
    // for a file: each reader ends at once with a message naming the path and
    // what it is, writes nothing and leaves the node as it was.
    void nodeRefusedByEveryReader_data() {
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QString>("kind");
        // Seven readers and three kinds of node give 21 rows.
        for (const char* reader : {"sheet", "form", "options", "export", "export --options", "summary of a folder",
                                   "summary of a file"})
            for (const char* kind : {"fifo", "zero", "null"})
                QTest::newRow(QByteArray(reader) + ", " + kind) << QString::fromLatin1(reader) << QString::fromLatin1(kind);
    }
    // Puts the node where the reader expects its file, keeps the other inputs valid, and lets the
    // reader try. The listing is taken once everything is in place, so the final comparison shows
    // only what the reader did.
    void nodeRefusedByEveryReader() {
        QFETCH(QString, reader);
        QFETCH(QString, kind);
        const QString reason = nodeReason(kind);
        // A valid options file for the rows in which the node stands elsewhere. Only "export
        // --options" points the program at mrw.ini.
        writeFile(path("opcje.ini"), QByteArray());
        QString node = path("3b.txt");
        if (reader == "form") node = path("3b.mrw");
        if (reader == "options" || reader == "export --options") node = path("mrw.ini");
        // The summary of a folder meets the node twice, under its own name and through a link
        // called 3b.txt. The link can be made first, since a symbolic link needs no existing
        // target.
        if (reader == "summary of a folder") {
            QVERIFY(QDir().mkdir(path("klasy")));
            node = path("klasy/węzeł");
            QVERIFY(QFile::link(node, path("klasy/3b.txt")));
        }
        // A valid sheet is needed here so that loading gets as far as the .mrw or the options. In
        // the "form" row the .mrw is the node itself, so no file may be written under that name.
        if (reader == "form" || reader == "export --options") {
            writeFile(path("3b.txt"), fixture("report_class.txt"));
            if (reader != "form") writeFile(path("3b.mrw"), fixture("report_class.mrw"));
        }
        QVERIFY(makeNode(node, kind));
        const QStringList before = entriesUnder(m_dir->path());
        {
            // The partner lives only as long as this block, so it is gone before the node and the
            // folder are checked.
            const FifoPartner partner(node);
            if (reader == "sheet" || reader == "form") {
                ClassDocument doc;
                const ClassDocumentLoad load = LoadClassDocument(path("3b.txt"), ProgramOptions(), doc);
                // The document is loaded by the sheet's name in both rows. The fault and the path
                // in the result tell which of the two files was refused. The enums are cast to int
                // so that QCOMPARE can print them.
                QCOMPARE(int(load.fault), int(reader == "sheet" ? ClassDocumentFault::SheetUnreadable
                                                                : ClassDocumentFault::ConferenceUnreadable));
                QCOMPARE(load.path, node);
                QCOMPARE(load.error, reason);
            }
            if (reader == "sheet") {
                CellTable table;
                const LoadResult r = LoadCells(table, node);
                // The node counts as existing but not readable, which keeps it apart from a sheet
                // that is simply missing.
                QVERIFY(r.exists);
                QVERIFY(!r.ok);
                QCOMPARE(r.error, reason);
            }
            if (reader == "form") {
                ConferenceForm form;
                QVERIFY(!LoadConferenceForm(form, node).ok);
                // Saving after the failed load must fail too, otherwise the node would be replaced
                // by a regular file.
                const FileResult save = SaveConferenceForm(form, node);
                QVERIFY(!save.ok);
            }
            if (reader == "options") {
                ProgramOptions o;
                // A value set beforehand shows that a failed load leaves the options as they were
                // and does not reset them to defaults.
                o.DRUK_Miejscowosc = QStringLiteral("Kraków");
                const FileResult r = LoadOptions(o, node);
                QVERIFY(!r.ok);
                QCOMPARE(r.error, reason);
                QCOMPARE(o.DRUK_Miejscowosc, QStringLiteral("Kraków"));
                const FileResult save = SaveOptions(o, node);
                QVERIFY(!save.ok);
                QCOMPARE(save.error, reason);
            }
            // The two prefixes cover the four readers that run as a process. The names passed are
            // relative, so the expected messages hold them in that form and can be compared whole.
            if (reader.startsWith("export") || reader.startsWith("summary")) {
                QStringList args;
                QString out, err;
                if (reader == "export") {
                    args = {"export", "--options", "opcje.ini", "3b.txt"};
                    err = "Błąd: nie można odczytać zestawienia ocen: 3b.txt (" + reason + ")\n";
                } else if (reader == "export --options") {
                    args = {"export", "--options", "mrw.ini", "3b.txt"};
                    err = "Błąd: nie można odczytać pliku opcji: mrw.ini (" + reason + ")\n";
                } else if (reader == "summary of a folder") {
                    args = {"summary", "--options", "opcje.ini", "--out", "wynik", "klasy"};
                    // Files found while searching a folder are skipped with a note on standard
                    // output. A file named on the command line, as in the next branch, is an error
                    // on standard error. In both cases no sheet was read, so the final line about
                    // the unsaved summary follows.
                    out = "Pominięto: klasy/3b.txt (" + reason + ")\nPominięto: klasy/węzeł (" + reason + ")\n";
                    err = "Błąd: nie wczytano żadnego zestawienia ocen; zestawienia szkoły nie zapisano.\n";
                } else {
                    args = {"summary", "--options", "opcje.ini", "--out", "wynik", "3b.txt"};
                    err = "Błąd: nie można odczytać zestawienia ocen: 3b.txt (" + reason + ")\n"
                          "Błąd: nie wczytano żadnego zestawienia ocen; zestawienia szkoły nie zapisano.\n";
                }
                const Run r = runMirawen(args, m_dir->path());
                QCOMPARE(r.exitCode, 1);
                QCOMPARE(r.out, out);
                QCOMPARE(r.err, err);
            }
        }
        QVERIFY(isNode(node, kind));
        // The same names and sizes as before mean that no report, temporary file or "wynik" folder
        // was created.
        QCOMPARE(entriesUnder(m_dir->path()), before);
    }

    // A regular file beyond the limit is refused from its size, unread: a
    // sheet as one beyond the table's bounds.
    void fileBeyondTheLimitRefused_data() {
        QTest::addColumn<QString>("reader");
        QTest::newRow("sheet") << "sheet";
        QTest::newRow("export") << "export";
        QTest::newRow("options") << "options";
    }
    void fileBeyondTheLimitRefused() {
        QFETCH(QString, reader);
        // Only the options row uses the name mrw.ini. The other two need the oversized file to be
        // the sheet.
        const QString big = path(QString::fromUtf8(reader == "options" ? "mrw.ini" : "3b.txt"));
        {
            // Sparse: no disk is taken.
            QFile f(big);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The file begins as a proper sheet, so its contents give no ground for refusal and
            // only the size is left.
            QVERIFY(f.write("0,0#Nr\r\n1,0#Nazwisko i imi\xEA\r\n") > 0);
            // One byte more than the larger of the two limits, so the same file is too big for the
            // sheet reader and for the options reader alike.
            QVERIFY(f.resize(std::max(SheetFileByteLimit, kReadLimit) + 1));
        }
        writeFile(path("opcje.ini"), QByteArray());
        const QStringList before = entriesUnder(m_dir->path());
        if (reader == "sheet") {
            ClassDocument doc;
            const ClassDocumentLoad load = LoadClassDocument(big, ProgramOptions(), doc);
            // A separate fault from SheetUnreadable, so the caller can give the message about the
            // size of the sheet.
            QCOMPARE(int(load.fault), int(ClassDocumentFault::SheetTooLarge));
            CellTable table;
            const LoadResult r = LoadCells(table, big);
            QVERIFY(!r.ok);
            QVERIFY(r.tooLarge);
            // The column count of a new table shows that the header cells at the start of the file
            // were not taken in.
            QCOMPARE(table.ColCount(), CellTable().ColCount());
        } else if (reader == "export") {
            const Run r = runMirawen({"export", "--options", "opcje.ini", "3b.txt"}, m_dir->path());
            QCOMPARE(r.exitCode, 1);
            QCOMPARE(r.out, QString());
            // The user sees the same words as for a sheet with a cell beyond the table.
            QCOMPARE(r.err, QStringLiteral("Błąd: zestawienie ocen jest większe, niż program mieści: 3b.txt\n"));
        } else {
            ProgramOptions o;
            const FileResult r = LoadOptions(o, big);
            QVERIFY(!r.ok);
            QCOMPARE(r.error, QStringLiteral("Plik jest większy niż 256 MB, najwięcej, ile program odczytuje"));
        }
        QCOMPARE(entriesUnder(m_dir->path()), before);
    }

    // A sheet, a form or the options saved as UTF-8 (with or without the
    // byte-order mark) read with their letters, and saved as Windows-1250.
    void utf8FilesReadAndWrittenBack_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("bom");
        // Three files, each with and without the mark, give six rows.
        for (const char* file : {"sheet", "form", "options"}) {
            QTest::newRow(QByteArray(file) + ", no byte-order mark") << QString::fromLatin1(file) << false;
            QTest::newRow(QByteArray(file) + ", byte-order mark") << QString::fromLatin1(file) << true;
        }
    }
    void utf8FilesReadAndWrittenBack() {
        QFETCH(QString, file);
        QFETCH(bool, bom);
        const QByteArray head = bom ? kBom : QByteArray();
        if (file == "sheet") {
            const QString sheet = path("3b.txt");
            writeFile(sheet, head + fixture("sheet_polish_utf8.txt"));
            ClassDocument doc;
            QVERIFY(LoadClassDocument(sheet, ProgramOptions(), doc).ok());
            // Only the sheet is listed, as it is the one file in this folder that was read as
            // UTF-8.
            QCOMPARE(doc.utf8Files, QStringList{sheet});
            QCOMPARE(doc.sheet.cell(1, 1), QStringLiteral("Łączyńska Żaneta"));
            // This name holds all nine Polish letters with marks, small and capital, so a single
            // wrong mapping would show.
            QCOMPARE(doc.sheet.cell(1, 2), QStringLiteral("Ąćęłńóśźż ĄĆĘŁŃÓŚŹŻ"));
            // The document read from UTF-8 must give the bytes of the Windows-1250 fixture,
            // without the byte-order mark.
            QCOMPARE(SheetFileBytes(doc.sheet), fixture("sheet_polish.txt"));
            // The loader that reads the file piece by piece.
            CellTable table, expected;
            const LoadResult r = LoadCells(table, sheet);
            QVERIFY(r.ok);
            QVERIFY(r.utf8);
            LoadCellsFromBytes(expected, fixture("sheet_polish.txt"));
            // The tables are compared through the bytes they would be saved as.
            QCOMPARE(SheetFileBytes(table), SheetFileBytes(expected));
        } else if (file == "form") {
            const QString mrw = path("3b.mrw");
            writeFile(mrw, head + utf8Of(fixture("report_class.mrw")));
            ConferenceForm read, expected;
            const FileResult r = LoadConferenceForm(read, mrw);
            QVERIFY(r.ok);
            QVERIFY(r.readUtf8);
            // The same form in its stored encoding is the reference. It must not be flagged as
            // UTF-8, which shows that the flag depends on the file's contents.
            writeFile(path("cp1250.mrw"), fixture("report_class.mrw"));
            QVERIFY(!LoadConferenceForm(expected, path("cp1250.mrw")).readUtf8);
            QVERIFY(read == expected);
            // Saving over the UTF-8 file turns it into Windows-1250, byte for byte what the
            // reference form gives.
            QVERIFY(SaveConferenceForm(read, mrw).ok);
            QCOMPARE(readFile(mrw), ConferenceFileBytes(expected));
        } else {
            const QString ini = path("mrw.ini");
            writeFile(ini, head + utf8Of(fixture("options_full.ini")));
            ProgramOptions read, expected;
            const FileResult r = LoadOptions(read, ini);
            QVERIFY(r.ok);
            QVERIFY(r.readUtf8);
            writeFile(path("cp1250.ini"), fixture("options_full.ini"));
            QVERIFY(!LoadOptions(expected, path("cp1250.ini")).readUtf8);
            QVERIFY(read == expected);
            // Equality alone would also hold if both files were misread in the same way, so one
            // name with Polish letters is checked outright.
            QVERIFY(read.SLO_Nauczyciel.contains(QStringLiteral("Józef Żółć")));
            QVERIFY(SaveOptions(read, ini).ok);
            QCOMPARE(readFile(ini), OptionsFileBytes(expected));
        }
    }

    // A UTF-8 character that Windows-1250 cannot hold is refused, named with
    // its place; nothing is taken in and the file stays as it is.
    void foreignCharacterRefused_data() {
        // Each row replaces "from" with "to" in a valid UTF-8 file. For a sheet the message gives
        // column, row and line, while for a form or the options it gives the line alone.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("message");
        QTest::newRow("sheet, Cyrillic in a name")
            << "sheet" << "1,3#Ślęzak Źdźisław" << "1,3#Ślęzak Жenia"
            << "Znak „Ж” (U+0416) w kolumnie 1, wierszu 3 (linia 20 pliku) nie istnieje w kodowaniu Windows-1250";
        QTest::newRow("sheet, a tick as a grade")
            << "sheet" << "3,1#5" << "3,1#✓"
            << "Znak „✓” (U+2713) w kolumnie 3, wierszu 1 (linia 10 pliku) nie istnieje w kodowaniu Windows-1250";
        // This character takes two QChars, and the message must give its full code point, U+1F600,
        // not one half of the pair.
        QTest::newRow("sheet, beyond the 16-bit characters")
            << "sheet" << "4,2#-" << "4,2#😀"
            << "Znak „😀” (U+1F600) w kolumnie 4, wierszu 2 (linia 17 pliku) nie istnieje w kodowaniu Windows-1250";
        QTest::newRow("form") << "form" << "Klasa=3b" << "Klasa=3ж"
                              << "Znak „ж” (U+0436) w linii 4 nie istnieje w kodowaniu Windows-1250";
        QTest::newRow("options") << "options" << ";--== Plik" << "DRUK_Miejscowosc=Київ\r\n;--== Plik"
                                 << "Znak „К” (U+041A) w linii 1 nie istnieje w kodowaniu Windows-1250";
    }
    void foreignCharacterRefused() {
        QFETCH(QString, file);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, message);
        const QByteArray source = file == "sheet" ? fixture("sheet_polish_utf8.txt")
                                  : file == "form" ? utf8Of(fixture("report_class.mrw"))
                                                   : utf8Of(fixture("options_full.ini"));
        QString text = QString::fromUtf8(source);
        // Without this check a changed fixture would make the replacement do nothing, and the row
        // would test an ordinary file.
        QVERIFY(text.contains(from));
        const QByteArray bytes = text.replace(from, to).toUtf8();
        const QString target = path(QString::fromUtf8(file == "sheet" ? "3b.txt" : file == "form" ? "3b.mrw" : "mrw.ini"));
        writeFile(target, bytes);
        // The .mrw is read along with its sheet, so the row needs a valid sheet beside it.
        if (file == "form") writeFile(path("3b.txt"), fixture("report_class.txt"));
        if (file == "options") {
            ProgramOptions o;
            o.DRUK_Miejscowosc = QStringLiteral("Kraków");
            const FileResult r = LoadOptions(o, target);
            QVERIFY(!r.ok);
            QCOMPARE(r.error, message);
            QCOMPARE(o.DRUK_Miejscowosc, QStringLiteral("Kraków"));
        } else {
            ClassDocument doc;
            // Both rows load by the sheet's name. For the form the reported path must still be the
            // .mrw, where the foreign letter is.
            const ClassDocumentLoad load = LoadClassDocument(path("3b.txt"), ProgramOptions(), doc);
            QCOMPARE(int(load.fault), int(file == "sheet" ? ClassDocumentFault::SheetUnreadable
                                                          : ClassDocumentFault::ConferenceUnreadable));
            QCOMPARE(load.path, target);
            QCOMPARE(load.error, message);
        }
        if (file == "sheet") {
            CellTable table;
            const LoadResult r = LoadCells(table, target);
            QVERIFY(!r.ok);
            QCOMPARE(r.error, message);
            // The table must equal a new one. Cells that come before the foreign character may not
            // be left in it.
            QCOMPARE(SheetFileBytes(table), SheetFileBytes(CellTable()));
        }
        if (file == "form") {
            // Kept unread: no save replaces it.
            ConferenceForm form;
            QVERIFY(!LoadConferenceForm(form, target).ok);
            QVERIFY(!SaveConferenceForm(form, target).ok);
        }
        QCOMPARE(readFile(target), bytes);
    }

    // The next write of a report, the cards or the school summary moves to
    // the trash the copies an interrupted write of it left ("name.XXXXXX"),
    // and leaves a file of a like name that is not one.
    void reportWriteClearsLeftovers_data() {
        QTest::addColumn<QString>("writer");
        for (const char* w : {"text report", "HTML page", "spreadsheet", "cards", "school summary"})
            QTest::newRow(w) << QString::fromLatin1(w);
    }
    // Each branch sets the target, the expected bytes and a function that writes them, and the
    // steps after that are common to all writers. A new writer needs only a row and a branch.
    void reportWriteClearsLeftovers() {
        QFETCH(QString, writer);
        const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
        // The trash lies under XDG_DATA_HOME, so pointing it into the test folder keeps the user's
        // own trash out of this and lets the test look inside.
        qputenv("XDG_DATA_HOME", path("share").toLocal8Bit());
        // A guard puts the variable back even when a failed check returns early.
        const auto restore = qScopeGuard([&] { qputenv("XDG_DATA_HOME", dataHome); });
        writeFile(path("3b.txt"), fixture("report_class.txt"));
        writeFile(path("3b.mrw"), fixture("report_class.mrw"));
        ClassDocument doc;
        QVERIFY(LoadClassDocument(path("3b.txt"), ProgramOptions(), doc).ok());
        // One fixed date serves both the expected bytes and the write, so a date printed in a
        // report cannot make them differ.
        const QDate today(2011, 2, 15);
        QString target;
        QByteArray bytes;
        std::function<FileResult()> write;
        if (writer == "cards") {
            target = path("karteczki.pdf");
            const QList<CardPage> pages =
                ComposeGradeCards(doc.sheet, CardSettingsOf(doc.form, ProgramOptions(), today)).pages;
            bytes = CardsPdfBytes(pages);
            // The pages are captured by copy because they are local to this branch and the
            // function is called after it ends. The summary and the report kind are captured the
            // same way for the same reason; the target outlives the call and is taken by
            // reference.
            write = [&, pages] { return WriteCardsPdf(target, pages); };
        } else if (writer == "school summary") {
            target = path(SchoolHtmlName());
            const SchoolSummary s = ComputeSchoolSummary({}, 3);
            bytes = SchoolHtmlBytes(s, today);
            // The call returns results for more than one file, and only the one for the HTML page
            // is examined.
            write = [&, s] { return WriteSchoolFiles(m_dir->path(), s, ProgramOptions(), today).html; };
        } else {
            const ReportKind kind = writer == "text report" ? ReportKind::Text
                                    : writer == "HTML page" ? ReportKind::Html
                                                            : ReportKind::Spreadsheet;
            target = path("raport");
            bytes = ReportBytes(kind, doc, ProgramOptions(), today);
            write = [&, kind] { return WriteReportFile(kind, target, bytes); };
        }
        // All three suffixes are six letters or digits, so the names alone cannot tell the user's
        // file from a leftover. What differs is the content: the first half of the report, nothing
        // at all, and a text that has nothing to do with the report.
        const QString cut = target + ".Ab12Cd", empty = target + ".q9Z0x1", users = target + ".kopia1";
        writeFile(cut, bytes.left(bytes.size() / 2));
        writeFile(empty, QByteArray());
        writeFile(users, "moje notatki\r\n");
        QVERIFY(write().ok);
        QVERIFY(!QFile::exists(cut));
        QVERIFY(!QFile::exists(empty));
        // The cut copy must turn up in the trash under its own name, so it was moved and not
        // deleted.
        QVERIFY(QFile::exists(path("share/Trash/files/") + QFileInfo(cut).fileName()));
        QCOMPARE(readFile(users), QByteArray("moje notatki\r\n"));
        // The PDF is checked only by its signature, while the other writers must give exactly the
        // bytes computed above.
        if (writer == "cards") QVERIFY(readFile(target).startsWith("%PDF-"));
        else QCOMPARE(readFile(target), bytes);
    }
};

// The cards are composed and painted inside this process, and Qt's fonts need more than a
// QCoreApplication, so the guiless main will not do here.
QTEST_MAIN(TestFileInput)
#include "test_fileinput.moc"
