// Where the tutor's files live: the configuration and documents folders, the
// options taken over from the old place, the sheets opened last, the reports'
// default paths and the folder a file dialog opens in.
#include "common/appdirs.h"
#include "common/clock.h"
#include "common/files.h"
#include "common/platform.h"
#include "common/recentsheets.h"
#include "conference/classdocument.h"
#include "dialogdriver.h"
#include "options/programoptions.h"
#include "processsupport.h"
#include "reports/reportcommands.h"
#include "testsupport.h"
#include "userfolders.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

// Checks where the program keeps and looks for its files by giving it a made-up user home and
// comparing the paths it answers with ones worked out by hand. Qt Test calls init and cleanup
// around each data row, so a row starts with no configuration, no state and no recent sheets. The
// slots ending in _data supply the rows, and the slot of the same name without it fetches them.
// Two tests go further than function calls: one runs the built program as a child process, the
// other opens a real Qt file dialog.
class TestPlaces : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Works on the "user" folder inside m_dir, so it has to be made after m_dir and let go before
    // it; the declaration order gives the same result when the object is destroyed.
    std::unique_ptr<UserFolders> m_user;
    // The XDG_DATA_HOME the test process was started with, held while a row runs and put back by
    // cleanup. If it was unset, this is an empty array, and an empty value counts as unset under
    // the XDG rules.
    QByteArray m_dataHome;

    // Takes a relative name and only joins it to the temporary folder. Nothing is created, so a
    // test may use it equally for files that must not exist.
    QString path(const QString& name) const { return m_dir->filePath(name); }
    // A sheet file that exists, in a folder made for it.
    QString putSheet(const QString& name) const {
        const QString file = path(name);
        // The folder comes first, because creating a file does not create its parents:
        // "2025/3b.txt" needs 2025 to be there.
        QDir().mkpath(QFileInfo(file).absolutePath());
        writeFile(file, fixture("sheet_example.txt"));
        return file;
    }
    // The built program is expected in the same folder as this test's own executable.
    QString program() const { return QCoreApplication::applicationDirPath() + QStringLiteral("/mirawen"); }

private slots:
    void initTestCase() {
        // The names the program gives itself (SetUpApplication), without its take-over.
        QCoreApplication::setApplicationName(QStringLiteral("Mirawen"));
        // Both names are part of the expected paths: the old data folder is checked as
        // user/data/Mirawen/Mirawen/, organization first and then application.
        QCoreApplication::setOrganizationName(QStringLiteral("Mirawen"));
    }
    // Order matters here: the temporary folder has to exist before path() can be used, and the old
    // XDG_DATA_HOME has to be read before it is overwritten.
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_user = std::make_unique<UserFolders>(path(QStringLiteral("user")), false);
        m_dataHome = qgetenv("XDG_DATA_HOME");
        // Points the data folder into the temporary one, so the old place of an installed copy is
        // looked for there and not in the real user's data.
        qputenv("XDG_DATA_HOME", QFile::encodeName(path(QStringLiteral("user/data"))));
    }
    // Undoes init in reverse: the environment first, then the user folders, and last the temporary
    // folder they lie in, which deletes its files as it goes.
    void cleanup() {
        qputenv("XDG_DATA_HOME", m_dataHome);
        m_user.reset();
        m_dir.reset();
    }

    // --- The folders ---

    // The configuration folder and the documents folder follow the user's
    // folders, not the program's; the documents folder is made when asked for.
    void folders_data() {
        QTest::addColumn<QByteArray>("userDirs"); // user-dirs.dirs of the desktop
        QTest::addColumn<QString>("documents");
        QTest::newRow("no desktop folders named") << QByteArray() << "user/home/Documents/Mirawen/";
        // $HOME is written literally into the file; the expected path shows that it must resolve
        // to user/home, the home folder of the test.
        QTest::newRow("a Polish desktop") << QByteArray("XDG_DOCUMENTS_DIR=\"$HOME/Dokumenty\"\n")
                                          << "user/home/Dokumenty/Mirawen/";
    }
    void folders() {
        QFETCH(QByteArray, userDirs);
        QFETCH(QString, documents);
        if (!userDirs.isEmpty()) {
            QVERIFY(QDir().mkpath(path("user/config")));
            // Only the parent is made. The Mirawen folder inside it must still be missing, since
            // the test checks that DocumentsDirPath() creates it.
            QVERIFY(QDir().mkpath(path("user/home/Dokumenty")));
            writeFile(path("user/config/user-dirs.dirs"), userDirs);
        }
        QCOMPARE(ConfigDirPath(), path("user/config/Mirawen/"));
        QCOMPARE(OptionsFilePath(), path("user/config/Mirawen/mrw.ini"));
        QCOMPARE(StateFilePath(), path("user/config/Mirawen/stan.ini"));
        // Has to stand before the next line, because asking for the documents path is what makes
        // the folder.
        QVERIFY(!QFileInfo::exists(path(documents)));
        QCOMPARE(DocumentsDirPath(), path(documents));
        QVERIFY(QFileInfo(path(documents)).isDir());
        // Nothing of the tutor's beside the program, wherever it was built.
        const QString programDir = QCoreApplication::applicationDirPath() + QLatin1Char('/');
        // DefaultFileFolder() comes without a closing slash, unlike the other two. Adding one lets
        // the prefix check also catch the program's folder itself, not just folders below it.
        for (const QString& p : {ConfigDirPath(), DocumentsDirPath(), DefaultFileFolder() + QLatin1Char('/')})
            QVERIFY2(!p.startsWith(programDir), qPrintable(p));
    }

    // The old place of mrw.ini: beside a program run from its build folder,
    // the data folder for an installed copy or one that cannot write beside itself.
    void oldProgramDir_data() {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("beside");
        QTest::newRow("build folder") << "build" << true;
        QTest::newRow("installed copy") << "installed" << false;
        QTest::newRow("no such folder") << "missing" << false;
    }
    void oldProgramDir() {
        QFETCH(QString, setup);
        QFETCH(bool, beside);
        QString exeDir = path("prefix/bin");
        if (setup != "missing") QVERIFY(QDir().mkpath(exeDir));
        if (setup == "installed") {
            QVERIFY(QDir().mkpath(path("prefix/share/applications")));
            // This desktop entry, at ../share/applications seen from the bin folder, is the only
            // difference between the "installed" and "build" rows, so it alone must switch the
            // answer to the data folder.
            writeFile(path("prefix/share/applications/pl.mirawen.Mirawen.desktop"), "[Desktop Entry]\n");
        }
        QCOMPARE(OldProgramDirPath(exeDir), beside ? exeDir + QLatin1Char('/') : path("user/data/Mirawen/Mirawen/"));
        QVERIFY(!QFileInfo::exists(path("user/data"))); // only read, never made
    }

    // mrw.ini of the old place is copied once, byte for byte, and stays.
    void takeOverOldOptions_data() {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("copied");
        QTest::newRow("old options, none new") << "old" << true;
        QTest::newRow("old options, read-only") << "old-readonly" << true;
        QTest::newRow("old options of an installed copy") << "installed" << true;
        QTest::newRow("new options already there") << "old+new" << false;
        QTest::newRow("no old options") << "" << false;
        QTest::newRow("taken over before, new removed since") << "taken-before" << false;
        QTest::newRow("a folder in the old place") << "old-folder" << false;
    }
    void takeOverOldOptions() {
        QFETCH(QString, setup);
        QFETCH(bool, copied);
        // The Polish letters are single bytes in cp1250 (ś is 9C), which is not valid UTF-8, and
        // the lines end in CR LF. A copy that decoded the text or changed line ends would fail the
        // byte comparison.
        const QByteArray oldBytes = cp1250("DRUK_Miejscowo\u015b\u0107=Toru\u0144\r\nSLO_Imie=Jan\r\n");
        const QByteArray newBytes = "START_SeparatorTekstu=#\r\n";
        QString exeDir = path("prefix/bin");
        QVERIFY(QDir().mkpath(exeDir));
        QString old = exeDir + QStringLiteral("/mrw.ini");
        if (setup == "installed") {
            QVERIFY(QDir().mkpath(path("prefix/share/applications")));
            writeFile(path("prefix/share/applications/pl.mirawen.Mirawen.desktop"), "[Desktop Entry]\n");
            QVERIFY(QDir().mkpath(path("user/data/Mirawen/Mirawen")));
            old = path("user/data/Mirawen/Mirawen/mrw.ini");
            writeFile(exeDir + QStringLiteral("/mrw.ini"), newBytes); // never read beside an installed copy
        }
        // Makes a folder that is itself called mrw.ini. The path exists but is no file, and the
        // call must still report ok with nothing copied.
        if (setup == "old-folder") QVERIFY(QDir().mkpath(old));
        else if (!setup.isEmpty()) writeFile(old, oldBytes);
        if (setup == "old-readonly") QVERIFY(SetReadOnly(old, true));
        if (setup == "old+new") {
            QVERIFY(QDir().mkpath(ConfigDirPath()));
            writeFile(OptionsFilePath(), newBytes);
        }
        // Plays a user who deleted the options after the first take-over. The old file is still
        // there, yet the call below must not bring it back, so the absence of new options alone is
        // no reason to copy.
        if (setup == "taken-before") {
            QVERIFY(TakeOverOldOptions(exeDir).ok);
            QVERIFY(QFile::remove(OptionsFilePath()));
        }

        const FileResult r = TakeOverOldOptions(exeDir);
        QVERIFY2(r.ok, qPrintable(r.error));
        // An empty path with ok set means there was nothing to take over; a filled path names the
        // new file. The caller can tell the two apart without treating the first as an error.
        QCOMPARE(r.path.isEmpty(), !copied);
        if (copied) {
            QCOMPARE(r.path, OptionsFilePath());
            QCOMPARE(readFile(OptionsFilePath()), oldBytes);
            // The read-only mark travels with the copy, and a writable old file must give a
            // writable new one.
            QCOMPARE(IsReadOnly(OptionsFilePath()), setup == "old-readonly");
        } else if (setup == "old+new") {
            QCOMPARE(readFile(OptionsFilePath()), newBytes);
        } else {
            QVERIFY(!QFileInfo::exists(OptionsFilePath()));
        }
        if (setup != "old-folder" && !setup.isEmpty()) QCOMPARE(readFile(old), oldBytes); // the old file stays

        // Once: a second call changes nothing.
        const QByteArray now = QFileInfo::exists(OptionsFilePath()) ? readFile(OptionsFilePath()) : QByteArray();
        // The old file now says Ewa where the copy says Jan, so a second take-over would show up
        // as changed bytes in the options file.
        if (copied) writeFile(old, "SLO_Imie=Ewa\r\n");
        QVERIFY(TakeOverOldOptions(exeDir).path.isEmpty());
        QCOMPARE(QFileInfo::exists(OptionsFilePath()) ? readFile(OptionsFilePath()) : QByteArray(), now);
    }

    // The first save of the options makes the configuration folder.
    void firstSaveMakesTheConfigFolder() {
        // Makes sure the folder is really missing beforehand; otherwise the save below would prove
        // nothing about creating it.
        QVERIFY(!QFileInfo::exists(ConfigDirPath()));
        ProgramOptions o;
        o.SLO_Imie = QStringList{QStringLiteral("Kasia")};
        const FileResult r = SaveOptions(o);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(readFile(path("user/config/Mirawen/mrw.ini")), OptionsFileBytes(o));
    }

    // The real program, run from the build folder with no --options: it reads
    // the configuration folder's mrw.ini; a copy with mrw.ini beside it (the
    // old place) takes that over once and writes nothing beside itself.
    void programReadsTheConfigFolder_data() {
        QTest::addColumn<bool>("oldBeside");
        QTest::newRow("the build folder's program, options in the config folder") << false;
        QTest::newRow("a copy with its old mrw.ini beside it") << true;
    }
    void programReadsTheConfigFolder() {
        QFETCH(bool, oldBeside);
        // putSheet is used here for the klasy folder it makes; the example sheet it writes is
        // replaced at once by the report fixture.
        writeFile(putSheet("klasy/3b.txt"), fixture("report_class.txt"));
        writeFile(path("klasy/3b.mrw"), fixture("report_class.mrw"));
        // The same separator goes two ways: through mrw.ini to the child process, and through
        // withHash to the report built here for comparison.
        const QByteArray options = "START_SeparatorTekstu=#\r\n";
        QString exe = program();
        if (oldBeside) {
            QVERIFY(QDir().mkpath(path("kopia")));
            exe = path("kopia/mirawen");
            // QFile::copy does not make the target folder, hence the mkpath above. It does carry
            // the permissions over, so the copy can be run.
            QVERIFY(QFile::copy(program(), exe));
            // The export runs in the window module, found beside the program.
            QVERIFY(QFile::copy(QCoreApplication::applicationDirPath() + "/libmirawen-window.so",
                                path("kopia/libmirawen-window.so")));
            writeFile(path("kopia/mrw.ini"), options);
        } else {
            QVERIFY(QDir().mkpath(ConfigDirPath()));
            writeFile(OptionsFilePath(), options);
        }
        QVERIFY(QDir().mkpath(path("wyniki")));
        const Run r = runProcess(exe, {"export", "--csv", "--out", path("wyniki"), path("klasy/3b.txt")}, path("klasy"));
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        ProgramOptions withHash;
        withHash.START_SeparatorTekstu = QStringLiteral("#");
        ClassDocument doc;
        QVERIFY(LoadClassDocument(path("klasy/3b.txt"), withHash, doc).ok());
        // The expected report is built in this process from the same sheet, options and day, then
        // compared byte for byte with the child's file.
        QCOMPARE(readFile(path("wyniki/3b.csv")), ReportBytes(ReportKind::Spreadsheet, doc, withHash, Clock::today()));
        QCOMPARE(readFile(OptionsFilePath()), options);
        if (oldBeside) {
            QCOMPARE(readFile(path("kopia/mrw.ini")), options);
            // entryList sorts by name, so the expected list must be in that order too. An extra
            // file left beside the program, such as a state file, would make the lists differ.
            QCOMPARE(QDir(path("kopia")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                     (QStringList{"libmirawen-window.so", "mirawen", "mrw.ini"}));
        }
    }

    // --- The sheets opened last ---

    void recentSheets_data() {
        QTest::addColumn<QStringList>("opened");  // in order; "-x" removes x afterwards
        QTest::addColumn<QStringList>("expected"); // newest first
        QTest::newRow("newest first") << QStringList{"a", "b", "c"} << QStringList{"c", "b", "a"};
        // Seven are opened and the oldest two, a and b, fall off the answer.
        QTest::newRow("five at most") << QStringList{"a", "b", "c", "d", "e", "f", "g"}
                                      << QStringList{"g", "f", "e", "d", "c"};
        QTest::newRow("opened again: first, once") << QStringList{"a", "b", "c", "a"} << QStringList{"a", "c", "b"};
        // Seventeen openings of only five sheets: if each repeat took a place of its own, the
        // twelve of a would push b to e out.
        QTest::newRow("opened again many times: the others stay")
            << (QStringList{"a", "b", "c", "d", "e"} + QStringList(12, "a")) << QStringList{"a", "e", "d", "c", "b"};
        QTest::newRow("the same file by another path") << QStringList{"a", "b", "x/../a"} << QStringList{"a", "b"};
        QTest::newRow("a missing file is left out") << QStringList{"a", "b", "c", "-b"} << QStringList{"c", "a"};
        // Newest first the sheets are g f e d c b a; without g and e, five remain: f d c b a. So
        // more than five must be remembered, and the limit applied after missing files are
        // dropped.
        QTest::newRow("missing ones make room for older ones")
            << QStringList{"a", "b", "c", "d", "e", "f", "g", "-g", "-e"} << QStringList{"f", "d", "c", "b", "a"};
        QTest::newRow("nothing opened yet") << QStringList{} << QStringList{};
    }
    void recentSheets() {
        QFETCH(QStringList, opened);
        QFETCH(QStringList, expected);
        auto sheet = [&](const QString& name) { return path("klasy/" + name + ".txt"); };
        // The folder x must exist for "x/../a" to open at all, because the system walks through x
        // before going back up.
        QDir().mkpath(path("klasy/x"));
        for (const QString& o : opened) {
            if (o.startsWith('-')) QVERIFY(QFile::remove(sheet(o.mid(1))));
            else NoteSheetOpened(putSheet("klasy/" + o + ".txt"));
        }
        QStringList want;
        for (const QString& e : expected) want << sheet(e);
        QCOMPARE(RecentSheets(), want);
        // Kept in the state file, not in mrw.ini.
        QVERIFY(!QFileInfo::exists(OptionsFilePath()));
        // With nothing opened there must be no state file, even though RecentSheets() has just
        // been asked: reading does not create it.
        QCOMPARE(QFileInfo::exists(StateFilePath()), !opened.isEmpty());
    }

    // File dialogs open in the last sheet's folder while it exists, else in
    // Documents/Mirawen; the history holds the recent sheets' folders.
    void defaultFileFolder() {
        QCOMPARE(DefaultFileFolder(), path("user/home/Documents/Mirawen"));
        NoteSheetOpened(putSheet("2025/3b.txt"));
        NoteSheetOpened(putSheet("2026/1a.txt"));
        NoteSheetOpened(putSheet("2026/2c.txt"));
        QCOMPARE(DefaultFileFolder(), path("2026"));
        // Two sheets were opened in 2026, but the folder is listed once, newest first.
        QCOMPARE(RecentSheetFolders(), (QStringList{path("2026"), path("2025")}));
        // A sheet removed leaves its folder; the folder removed, the documents folder.
        QVERIFY(QFile::remove(path("2026/2c.txt")));
        QCOMPARE(DefaultFileFolder(), path("2026"));
        QVERIFY(QDir(path("2026")).removeRecursively());
        // The default goes straight to the documents folder and does not fall back to 2025,
        // although that still exists and stays in the history checked next.
        QCOMPARE(DefaultFileFolder(), path("user/home/Documents/Mirawen"));
        QCOMPARE(RecentSheetFolders(), QStringList{path("2025")});
    }

    // Qt's own dialog, asked without a folder, opens in the default folder and
    // offers the history it is given.
    void realDialogOpensInTheDefaultFolder_data() {
        QTest::addColumn<bool>("sheetOpened");
        QTest::newRow("first start") << false;
        QTest::newRow("after a sheet") << true;
    }
    void realDialogOpensInTheDefaultFolder() {
        QFETCH(bool, sheetOpened);
        if (sheetOpened) NoteSheetOpened(putSheet("klasy/3b.txt"));
        const QString expected = sheetOpened ? path("klasy") : path("user/home/Documents/Mirawen");
        QtPlatform platform;
        FileDialogRequest request;
        request.history = QStringList{path("user")};
        QString shownIn;
        QStringList history;
        // A value no dialog returns, so the empty string checked later must come from the
        // cancelled call and not from the variable's start.
        QString chosen = QStringLiteral("?");
        // openFileName blocks until the dialog closes, so the second function looks at it while it
        // is open and then rejects it. Values are only recorded there and compared afterwards: a
        // failed check inside would leave that function before reject().
        QVERIFY(WhenDialog<QFileDialog>([&] { chosen = platform.openFileName(nullptr, request); },
                                        [&](QFileDialog* dlg) {
                                            shownIn = dlg->directory().absolutePath();
                                            history = dlg->history();
                                            dlg->reject();
                                        }));
        QCOMPARE(chosen, QString());
        QCOMPARE(shownIn, expected);
        // Asks for contains, not equality, as the dialog may hold entries of its own beside the
        // one given.
        QVERIFY2(history.contains(path("user")), qPrintable(history.join(' ')));
    }

    // --- The reports' default paths ---

    void reportPaths_data() {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("csv");
        QTest::newRow("a class") << "/szkola/klasy/3b.txt" << "/szkola/klasy/3b.htm" << "/szkola/klasy/3b.csv";
        QTest::newRow("the school year's name") << "/szkola/2010-2011_3b.txt" << "/szkola/2010-2011_3b.htm"
                                                << "/szkola/2010-2011_3b.csv";
        QTest::newRow("no extension") << "/szkola/klasa 3b" << "/szkola/klasa 3b.htm" << "/szkola/klasa 3b.csv";
        // Only the last extension is replaced: "3b.stare.txt" keeps ".stare".
        QTest::newRow("two dots") << "/szkola/3b.stare.txt" << "/szkola/3b.stare.htm" << "/szkola/3b.stare.csv";
        // The dot in "rok.2026" belongs to a folder; cutting at the last dot of the whole path
        // would give "/szkola/rok.htm".
        QTest::newRow("a dot in the folder only") << "/szkola/rok.2026/3b" << "/szkola/rok.2026/3b.htm"
                                                  << "/szkola/rok.2026/3b.csv";
        QTest::newRow("blanks around") << "  /szkola/3b.txt " << "/szkola/3b.htm" << "/szkola/3b.csv";
        // No sheet gives an empty path, not a bare ".htm" or ".csv".
        QTest::newRow("no sheet") << "" << "" << "";
    }
    // The /szkola files are never created, so both functions are checked on the text of the path
    // alone.
    void reportPaths() {
        QFETCH(QString, sheet);
        QFETCH(QString, html);
        QFETCH(QString, csv);
        QCOMPARE(HtmlReportPath(sheet), html);
        QCOMPARE(SpreadsheetPath(sheet), csv);
    }
};

QTEST_MAIN(TestPlaces)
#include "test_places.moc"
