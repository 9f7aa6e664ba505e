// No report replaces the tutor's data: the rule of what is kept, the writers
// that follow it, the window's save dialogs of the reports, and the system's
// reasons in the user's language.
#include "app/mainwindow.h"
#include "common/appdirs.h"
#include "common/clock.h"
#include "common/safekeeping.h"
#include "common/text.h"
#include "conference/classdocument.h"
#include "conference/conferencetab.h"
#include "fakeplatform.h"
#include "userfolders.h"
#include "options/programoptions.h"
#include "reports/cards.h"
#include "reports/cardspainter.h"
#include "reports/commandline.h"
#include "reports/reportcommands.h"
#include "reports/reportguard.h"
#include "reports/school.h"

#include "processsupport.h"
#include "testsupport.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <clocale>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>

#ifndef MIRAWEN_TEST_DATA
#error "MIRAWEN_TEST_DATA must name the tests/data folder"
#endif

// Runs the report writers and the real window in a temporary folder and compares the tutor's files
// before and after. Before each test init() builds the folder, the user folders and the fake
// platform; cleanup() takes them down again. A window test starts the window through
// startOnConferenceTab(), queues the answers its dialogs will get in m_fake, triggers a command,
// then reads back from m_fake the messages, dialogs and opened documents. Answers have to be
// queued before the command that uses them. The functions ending in _data supply the rows that the
// test of the same name fetches.
class TestReportGuard : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Members are destroyed in reverse order of declaration: the window first, then the fake
    // platform and the user folders, the folder on disk last. cleanup() keeps the same order.
    std::unique_ptr<UserFolders> m_user;
    std::unique_ptr<FakePlatform> m_fake;
    std::unique_ptr<TForm1> m_window;
    QString path(const QString& name) const { return m_dir->filePath(name); }

    // The window on the full class "3b.txt" with its "3b.mrw", on the third tab.
    TForm1* startOnConferenceTab() {
        // Returns null when the window does not start, so each caller checks the pointer with
        // QVERIFY first; QVERIFY itself cannot be used here, as it returns without a value.
        writeFile(path("3b.txt"), fixture("report_class.txt"));
        writeFile(path("3b.mrw"), fixture("report_class.mrw"));
        // Queued before the window is made, so that the start-up already finds the name of the
        // class to open.
        m_fake->fileNames.enqueue(path("3b.txt"));
        m_window = std::make_unique<TForm1>();
        // The spy is attached before show(), so a request to terminate made during the start-up is
        // not missed.
        QSignalSpy ended(m_window.get(), &TForm1::terminateRequested);
        m_window->show();
        // The wait ends on either outcome, or after 5 seconds. startedUp() is then asked again,
        // because a request to terminate ends the wait too and must count as a failure.
        if (!QTest::qWaitFor([&] { return m_window->startedUp() || !ended.isEmpty(); }, 5000) ||
            !m_window->startedUp() || !QTest::qWaitForWindowActive(m_window.get()))
            return nullptr;
        m_window->PageControl1->setCurrentIndex(1);
        m_window->PageControl1->setCurrentIndex(2);
        // Drops what the start-up recorded, so that the tests can count dialogs and messages from
        // zero.
        m_fake->fileDialogs.clear();
        m_fake->messages.clear();
        return m_window.get();
    }
    // Another class's sheet, as the tutor keeps it beside the first.
    QString putOtherSheet(const QString& name) {
        writeFile(path(name), fixture("sheet_example.txt"));
        return path(name);
    }
    // The text report of what the window shows, as the command line makes it.
    QByteArray textReport() const {
        // Clock::today() is the day fixed in init(), so this text can be compared byte for byte
        // with what the window wrote.
        ClassDocument doc;
        // A failure here ends the whole run: a function that returns bytes cannot use QVERIFY, and
        // an empty result would only show up later as a confusing mismatch.
        if (!LoadClassDocument(path("3b.txt"), Options(), doc).ok()) qFatal("cannot load the class");
        return ReportBytes(ReportKind::Text, doc, Options(), Clock::today());
    }

private slots:
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_user = std::make_unique<UserFolders>(path("program"));
        // The rows of keptFiles() pass bare names such as "3b.csv" to the rule, and these resolve
        // against the current folder.
        QDir::setCurrent(m_dir->path());
        DocumentLock::setFolder(path("locks"));
        Clock::setFixedToday(QDate(2026, 12, 22));
        m_fake = std::make_unique<FakePlatform>();
        // Comes after UserFolders, which settles where the program's folders are, and before any
        // window starts and reads its options.
        writeFile(OptionsFilePath(), "START_WyswietlOknoWprPrzedmUczniow=N\r\n");
    }
    void cleanup() {
        // The window goes before the fake platform that it talks to.
        m_window.reset();
        m_fake.reset();
        // The process leaves the temporary folder before that folder is removed.
        QDir::setCurrent(QDir::tempPath());
        // The read-only row of keptFiles() leaves a write-protected file behind, which could
        // hinder the removal of the folder.
        makeEntriesWritable(m_dir->path());
        m_user.reset();
        m_dir.reset();
        // The lock folder and the fixed day are set for the whole process, not for one object, so
        // they are undone here.
        DocumentLock::setFolder(QString());
        Clock::setFixedToday(QDate());
    }

    // --- The rule ---

    void keptFiles_data() {
        // "setup" says what is put on disk before the check; an empty one leaves the target
        // absent. "kept" is the KeptFile kind as an int, with None meaning that a report may go
        // there.
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("optionsPath");
        QTest::addColumn<int>("kept");
        const QString none;
        QTest::newRow("another class's sheet") << "sheet" << "2026-2027_3a.txt" << none << int(KeptFile::Sheet);
        // The content decides here, not the suffix: a sheet called 3b.csv is still a sheet.
        QTest::newRow("a sheet under a report's name") << "sheet" << "3b.csv" << none << int(KeptFile::Sheet);
        QTest::newRow("a sheet through a link") << "sheet-link" << "link.txt" << none << int(KeptFile::Sheet);
        // The file on disk has no blanks in its name, so the rule has to trim the target before it
        // looks.
        QTest::newRow("a sheet named with blanks around") << "sheet" << " 2026-2027_3a.txt " << none << int(KeptFile::Sheet);
        QTest::newRow("a .mrw") << "mrw" << "3b.mrw" << none << int(KeptFile::ConferenceForm);
        // Nothing is on disk in this row, so the name alone must be enough.
        QTest::newRow("a .mrw not yet written") << "" << "3c.mrw" << none << int(KeptFile::ConferenceForm);
        QTest::newRow("a .mrw in capitals") << "" << "3C.MRW" << none << int(KeptFile::ConferenceForm);
        QTest::newRow("the options file named") << "ini" << "opcje.ini" << "opcje.ini" << int(KeptFile::OptionsFile);
        // The same file in another spelling: comparing the two paths as plain text would miss it.
        QTest::newRow("the options file by another path") << "ini" << "./opcje.ini" << "opcje.ini" << int(KeptFile::OptionsFile);
        QTest::newRow("the options file not yet written") << "" << "opcje.ini" << "opcje.ini" << int(KeptFile::OptionsFile);
        // No options path is given, yet the program's own file is recognised by where it lies.
        QTest::newRow("the program's mrw.ini") << "" << "program/config/Mirawen/mrw.ini" << none << int(KeptFile::OptionsFile);
        QTest::newRow("an earlier report") << "report" << "3b-raport.txt" << none << int(KeptFile::None);
        QTest::newRow("an earlier report, read-only") << "report-ro" << "3b-raport.txt" << none << int(KeptFile::None);
        QTest::newRow("an empty file") << "empty" << "puste.txt" << none << int(KeptFile::None);
        QTest::newRow("no file") << "" << "nowy.txt" << none << int(KeptFile::None);
        QTest::newRow("a folder") << "folder" << "3b.htm" << none << int(KeptFile::None);
        // Opening a FIFO for reading blocks until somebody writes to it, so a rule that opened it
        // would hang this row.
        QTest::newRow("a FIFO, never opened") << "fifo" << "fifo.txt" << none << int(KeptFile::None);
        // The same file as in the rows above but with no options path: the name opcje.ini by
        // itself protects nothing.
        QTest::newRow("an .ini that is not the options file") << "ini" << "opcje.ini" << none << int(KeptFile::None);
    }
    void keptFiles() {
        QFETCH(QString, setup);
        QFETCH(QString, target);
        QFETCH(QString, optionsPath);
        QFETCH(int, kept);
        if (setup == "sheet") writeFile(path(Trim(target)), fixture("sheet_example.txt"));
        if (setup == "sheet-link") {
            writeFile(path("3a.txt"), fixture("report_class.txt"));
            QVERIFY(QFile::link(path("3a.txt"), path(target)));
        }
        if (setup == "mrw") writeFile(path(target), fixture("report_class.mrw"));
        if (setup == "ini") writeFile(path("opcje.ini"), fixture("options_full.ini"));
        // Matches both "report" and "report-ro". The file has to be written before the next line
        // makes it read-only.
        if (setup.startsWith("report")) writeFile(path(target), fixture("report_class_expected.txt"));
        if (setup == "report-ro") QVERIFY(SetReadOnly(path(target), true));
        if (setup == "empty") writeFile(path(target), QByteArray());
        if (setup == "folder") QVERIFY(QDir().mkdir(path(target)));
        if (setup == "fifo") QCOMPARE(mkfifo(qPrintable(path(target)), 0644), 0);

        const KeptFile k = KeptFileAt(target, optionsPath);
        QCOMPARE(int(k.kind), kept);
        // The conversion to bool and CheckReportTarget() must both agree with the kind: true and
        // refused for everything except None.
        QCOMPARE(bool(k), kept != KeptFile::None);
        QCOMPARE(CheckReportTarget(target, optionsPath).ok, kept == KeptFile::None);
        // The writers know the program's own options file only; the command
        // line checks the one it was given.
        if (kept == KeptFile::None || !optionsPath.isEmpty()) return;

        // Every writer of a report leaves a kept file as it is and names what it is.
        const QString file = path(Trim(target));
        // Some rows have no file, such as "3c.mrw". For them the writers must not create one
        // either.
        const bool existed = QFileInfo::exists(file);
        const QByteArray before = readFile(file);
        // All four writers run before anything is checked, so the comparisons below see the file
        // after the last of them.
        const FileResult results[] = {
            WriteReportFile(ReportKind::Text, target, "raport\r\n"),
            WriteReportFile(ReportKind::Html, target, "<html>\r\n"),
            WriteReportFile(ReportKind::Spreadsheet, target, "a;b\r\n"),
            WriteCardsPdf(Trim(target), QList<CardPage>{CardPage{}}),
        };
        for (const FileResult& r : results) {
            QVERIFY(!r.ok);
            // k.what() is the rule's own wording for the kind of file, so each writer has to pass
            // that reason on.
            QVERIFY2(r.error.contains(k.what()), qPrintable(r.error));
            QCOMPARE(readFile(file), before);
            QCOMPARE(QFileInfo::exists(file), existed);
        }
    }

    // A file that cannot be read might be a sheet: it is kept too. Too many
    // open files stops the reading, for root as well.
    void unreadableFileIsKept() {
        writeFile(path("2026-2027_3a.txt"), fixture("sheet_example.txt"));
        rlimit saved{};
        QCOMPARE(getrlimit(RLIMIT_NOFILE, &saved), 0);
        // Copied from the saved limits so that the hard limit stays as it was. Only the soft one
        // drops to 0, which is why it can be raised again without privileges.
        rlimit none = saved;
        none.rlim_cur = 0;
        QCOMPARE(setrlimit(RLIMIT_NOFILE, &none), 0);
        const KeptFile k = KeptFileAt(path("2026-2027_3a.txt"));
        // Restored before the checks: a failing QCOMPARE returns at once and would leave the rest
        // of the run unable to open files.
        QCOMPARE(setrlimit(RLIMIT_NOFILE, &saved), 0);
        QCOMPARE(int(k.kind), int(KeptFile::Unreadable));
        QVERIFY(!k.error.isEmpty());
    }

    // --- The window's commands ---

    // The text report is offered beside the sheet, under the command line's name.
    void textReportOfferedBesideTheSheet() {
        TForm1* w = startOnConferenceTab();
        QVERIFY(w);
        m_fake->fileNames.enqueue(QString()); // cancelled
        QTest::mouseClick(w->TabSheet3->BitBtnEksportujDoPlikuTekstowego, Qt::LeftButton);
        QCOMPARE(m_fake->fileDialogs.size(), 1);
        const FileDialogRequest& asked = m_fake->fileDialogs[0];
        QCOMPARE(asked.title, QStringLiteral("Eksportuj dane do pliku tekstowego"));
        // Compared as QDir, so a difference in spelling such as a trailing slash does not matter.
        QCOMPARE(QDir(asked.directory), QDir(m_dir->path()));
        QCOMPARE(asked.fileName, QStringLiteral("3b-raport.txt"));
        QCOMPARE(asked.filter, QStringLiteral("Plik tekstowy (*.txt)"));
        QCOMPARE(asked.defaultSuffix, QStringLiteral("txt"));
        QVERIFY(m_fake->messages.isEmpty());
    }

    // Another class's sheet typed as the report's name (the dialog's own
    // question about replacing it answered Tak): no further question comes, the
    // sheet stays, the refusal names it, nothing is written.
    void textReportNeverReplacesASheet_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("sheet");
        QTest::newRow("another class, typed without .txt") << "2026-2027_3a" << "2026-2027_3a.txt";
        QTest::newRow("another class, with .txt") << "2026-2027_3a.txt" << "2026-2027_3a.txt";
        QTest::newRow("the open sheet") << "3b" << "3b.txt";
    }
    void textReportNeverReplacesASheet() {
        QFETCH(QString, chosen);
        QFETCH(QString, sheet);
        TForm1* w = startOnConferenceTab();
        QVERIFY(w);
        // startOnConferenceTab() has already written 3b.txt, and the window has it open.
        if (sheet != "3b.txt") putOtherSheet(sheet);
        // Must come before stateOf(), since the state taken next is what the file is compared with
        // after the click.
        setOld(path(sheet));
        const FileState sheetBefore = stateOf(path(sheet));
        m_fake->fileNames.enqueue(path(chosen));
        QTest::mouseClick(w->TabSheet3->BitBtnEksportujDoPlikuTekstowego, Qt::LeftButton);
        QVERIFY(stateOf(path(sheet)) == sheetBefore);
        // Exactly one message, the refusal. For a name typed without .txt this also shows that the
        // question about replacing is not asked when the file is a sheet.
        QCOMPARE(m_fake->messages.size(), 1);
        QCOMPARE(m_fake->messages[0].icon, QMessageBox::Critical);
        // The line break after the path makes sure the full name is shown, with the .txt that was
        // added: "2026-2027_3a" becomes "2026-2027_3a.txt".
        QVERIFY2(m_fake->messages[0].text.contains(path(sheet) + "\n"), qPrintable(m_fake->messages[0].text));
        QVERIFY2(m_fake->messages[0].text.contains("zestawienie ocen"), qPrintable(m_fake->messages[0].text));
        QVERIFY(m_fake->openedDocuments.isEmpty());
        QVERIFY(!IsReadOnly(path(sheet)));
    }

    // ".txt" added to the name the dialog returned: replacing that file is asked
    // here, as the dialog asked about the name it returned.
    void textReportAsksBeforeReplacingTheFileItAddsTxtTo_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("earlier"); // raport.txt holds an earlier report
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("written");
        QTest::newRow("without .txt, raport.txt there, Nie") << "raport" << true << int(QMessageBox::No) << true << false;
        QTest::newRow("without .txt, raport.txt there, Tak") << "raport" << true << int(QMessageBox::Yes) << true << true;
        QTest::newRow("without .txt, nothing there") << "raport" << false << 0 << false << true;
        // The dialog has already asked about the very name it returned, so a second question would
        // be one too many.
        QTest::newRow("with .txt, the dialog asked") << "raport.txt" << true << 0 << false << true;
    }
    void textReportAsksBeforeReplacingTheFileItAddsTxtTo() {
        QFETCH(QString, chosen);
        QFETCH(bool, earlier);
        QFETCH(int, answer);
        QFETCH(bool, asked);
        QFETCH(bool, written);
        TForm1* w = startOnConferenceTab();
        QVERIFY(w);
        const QString target = path("raport.txt");
        // The report of an empty class differs from the one the window would write, so the content
        // tells Tak from Nie.
        if (earlier) writeFile(target, fixture("report_empty_expected.txt"));
        m_fake->fileNames.enqueue(path(chosen));
        // 0 stands for no answer queued, in the rows where no question is expected.
        if (answer) m_fake->answers.enqueue(QMessageBox::StandardButton(answer));
        QTest::mouseClick(w->TabSheet3->BitBtnEksportujDoPlikuTekstowego, Qt::LeftButton);
        QCOMPARE(m_fake->messages.size(), asked ? 1 : 0);
        if (asked) {
            const ShownMessage& m = m_fake->messages[0];
            QCOMPARE(m.text, "Plik " + target + " już istnieje. Czy zastąpić go?");
            QCOMPARE(m.icon, QMessageBox::Warning);
            QCOMPARE(m.buttons, QMessageBox::Yes | QMessageBox::No);
            QCOMPARE(m.defaultButton, QMessageBox::No);
        }
        if (written) {
            QCOMPARE(readFile(target), textReport());
            QCOMPARE(m_fake->openedDocuments, QStringList{target});
        } else {
            // Reached only by the Nie row, where the earlier report was there and has to stay
            // unchanged.
            QCOMPARE(readFile(target), fixture("report_empty_expected.txt"));
            QVERIFY(m_fake->openedDocuments.isEmpty());
        }
        // The suffix is added once and only when missing, and nothing is left under the bare name
        // "raport".
        QVERIFY(!QFileInfo::exists(path("raport.txt.txt")));
        QVERIFY(!QFileInfo::exists(path("raport")));
    }

    // The page and the spreadsheet file beside the sheet, the cards' PDF:
    // a sheet in their place stays, and the box names it.
    void windowReportsNeverReplaceASheet_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("file");
        // Empty for the commands that write beside the sheet without asking for a name.
        QTest::addColumn<QString>("chosen"); // in the save dialog
        QTest::newRow("HTML") << "BitBtnEksportujHML" << "3b.htm" << "";
        QTest::newRow("spreadsheet") << "BitBtnEksportujDoMSExcel" << "3b.csv" << "";
        QTest::newRow("cards' PDF") << "mm3_zwkZapiszKarteczkiPdf" << "3a.pdf" << "3a.pdf";
        QTest::newRow("cards' PDF, typed without .pdf") << "mm3_zwkZapiszKarteczkiPdf" << "3a.pdf" << "3a";
    }
    void windowReportsNeverReplaceASheet() {
        QFETCH(QString, command);
        QFETCH(QString, file);
        QFETCH(QString, chosen);
        TForm1* w = startOnConferenceTab();
        QVERIFY(w);
        putOtherSheet(file);
        const QByteArray before = readFile(path(file));
        // The cards are saved by a menu action, so "command" is used only in the other branch, as
        // the object name of the button.
        if (!chosen.isEmpty()) {
            m_fake->fileNames.enqueue(path(chosen));
            w->mm3_zwkZapiszKarteczkiPdf->trigger();
        } else {
            QTest::mouseClick(w->TabSheet3->findChild<QPushButton*>(command), Qt::LeftButton);
        }
        QCOMPARE(readFile(path(file)), before);
        QCOMPARE(m_fake->messages.size(), 1);
        QCOMPARE(m_fake->messages[0].icon, QMessageBox::Critical);
        QVERIFY2(m_fake->messages[0].text.contains(path(file) + "\n"), qPrintable(m_fake->messages[0].text));
        QVERIFY2(m_fake->messages[0].text.contains("zestawienie ocen"), qPrintable(m_fake->messages[0].text));
        QVERIFY(m_fake->openedDocuments.isEmpty());
    }

    // "Zestawienie szkoły...": a sheet where a file of the summary goes stops
    // both files; written, with nothing to open the page, the box tells where.
    void schoolSummaryFromTheWindow_data() {
        QTest::addColumn<QString>("sheetAs"); // a sheet in the chosen folder under this name
        QTest::addColumn<bool>("opens");
        QTest::newRow("a sheet where the page goes") << "zestawienie-szkoly.htm" << true;
        QTest::newRow("a sheet where the spreadsheet file goes") << "zestawienie-szkoly.csv" << true;
        QTest::newRow("nothing opens the page") << "" << false;
    }
    void schoolSummaryFromTheWindow() {
        QFETCH(QString, sheetAs);
        QFETCH(bool, opens);
        TForm1* w = startOnConferenceTab();
        QVERIFY(w);
        const QString html = path("zestawienie-szkoly.htm"), csv = path("zestawienie-szkoly.csv");
        if (!sheetAs.isEmpty()) putOtherSheet(sheetAs);
        // Used only in the rows that place a sheet.
        const QByteArray before = readFile(path(sheetAs));
        m_fake->openSucceeds = opens;
        m_fake->folderNames.enqueue(m_dir->path());
        w->mm3_zwkZestawienieSzkoly->trigger();
        QCOMPARE(m_fake->folderDialogs.size(), 1);
        QCOMPARE(m_fake->messages.size(), 1);
        const ShownMessage& m = m_fake->messages[0];
        if (!sheetAs.isEmpty()) {
            QCOMPARE(m.icon, QMessageBox::Critical);
            QVERIFY2(m.text.contains(path(sheetAs) + "\n"), qPrintable(m.text));
            QCOMPARE(readFile(path(sheetAs)), before);
            // Only the sheet itself may exist. With the sheet at the .csv, the page must be absent
            // too, so both targets have to be checked before either is written.
            QCOMPARE(QFileInfo::exists(html), sheetAs == "zestawienie-szkoly.htm");
            QCOMPARE(QFileInfo::exists(csv), sheetAs == "zestawienie-szkoly.csv");
            QVERIFY(m_fake->openedDocuments.isEmpty());
        } else {
            QCOMPARE(m.icon, QMessageBox::Information);
            QCOMPARE(m.text, "Zapisano pliki:\n" + html + "\n" + csv +
                                 "\n\nNie znaleziono programu, który by otworzył stronę.");
            // The attempt to open the page is recorded even though the fake platform was told to
            // fail it.
            QCOMPARE(m_fake->openedDocuments, QStringList{html});
            QVERIFY(readFile(html).startsWith("<"));
            QCOMPARE(readFile(csv).isEmpty(), false);
        }
    }
};

// The class with Q_OBJECT is defined in this .cpp, so its moc output is included at the end, after
// the definition it needs.
QTEST_MAIN(TestReportGuard)
#include "test_reportguard.moc"
