// The open sheet as a document, without any window: what opening a file gives,
// the questions it asks and what their answers do, and what a save reports.
#include "common/codec.h"
#include "common/safekeeping.h"
#include "conference/conferenceform.h"
#include "conference/formdocument.h"
#include "options/programoptions.h"
#include "sheet/sheetdocument.h"
#include "testsupport.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <utime.h>

namespace {

// Answers the document's questions as told and notes every call.
class ScriptedUser : public SheetDocument::User {
public:
    // Each field holds the answer its question gets; a test sets the field before calling open()
    // or save(). The defaults decline everything, so a question the test did not expect also
    // changes the outcome.
    bool openHeld = false;
    Answer recover = Answer::No;
    bool replace = false;
    // Entries keep the order of the calls, so a test can check that a question was asked, how
    // often, and that no other came.
    QStringList calls;
    QList<FileResult> failures;

    bool openSheetHeldElsewhere(const QString& path) override {
        calls << QStringLiteral("held ") + path;
        return openHeld;
    }
    Answer recoverSheetCopy(const QString& copy, const QString&, bool shared) override {
        // Only the file name is noted, as the folder is a new temporary one for each test; "
        // shared" is appended when the sheet was opened beside another holder of its lock.
        calls << QStringLiteral("recover ") + QFileInfo(copy).fileName() + (shared ? QStringLiteral(" shared") : QString());
        return recover;
    }
    bool replaceChangedSheet(const QString&) override {
        calls << QStringLiteral("replace");
        return replace;
    }
    void sheetSaveFailed(const FileResult& failure) override {
        calls << QStringLiteral("failed");
        // The whole result is kept, so a test can check the path and the error text, not just the
        // number of failures.
        failures << failure;
    }
};

// Each record is "column,row#text" ended by CR LF: "3,1#4" puts 4 in column 3 of row 1, and
// cell(1, 1) reads "Kowalski Jan". Row 0 holds the headers. The "ę" makes these bytes UTF-8, not
// Windows-1250, so the first save of this sheet has something to rewrite.
const char kSheet[] = "0,0#Lp\r\n1,0#Nazwisko i imię\r\n2,0#Zachowanie\r\n3,0#Mat\r\n4,0#\r\n"
                      "0,1# 1\r\n1,1#Kowalski Jan\r\n2,1#\r\n3,1#4\r\n4,1#\r\n"
                      "0,2#\r\n1,2#\r\n2,2#\r\n3,2#\r\n4,2#\r\n";

// Sets the file's modification time `seconds` from now.
void setAge(const QString& path, int seconds) {
    // A negative value makes the file older, a positive one puts its time in the future. Writing
    // to the file sets the time back to now, so call this after the last write.
    const qint64 t = QDateTime::currentSecsSinceEpoch() + seconds;
    utimbuf times{time_t(t), time_t(t)};
    // A failed QVERIFY here marks the test as failed but returns only from this helper; the
    // calling test runs on.
    QVERIFY(::utime(QFile::encodeName(path).constData(), &times) == 0);
}

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for the
// slot it is named after. init() and cleanup() run around each row, so no row sees the files,
// locks or answers of another.
class TestSheetDocument : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir;
    ProgramOptions m_options;
    ScriptedUser m_user;
    // The document is given a pointer to m_user and so is declared after it: members are destroyed
    // in reverse order, and the document goes first.
    std::unique_ptr<SheetDocument> m_doc;

    QString path(const QString& name = QStringLiteral("3b.txt")) const { return m_dir->filePath(name); }

private slots:
    void init();
    void cleanup();
    void refusedFiles_data();
    void refusedFiles();
    void missingFileOpensEmpty();
    void utf8IsReadAndSavedAsWindows1250();
    void lockHeldElsewhere_data();
    void lockHeldElsewhere();
    void newerCopyOffered_data();
    void newerCopyOffered();
    void olderOrPartCopyIsNotOffered();
    void saveWritesOnlyWhatChanged();
    void changedOnDisk_data();
    void changedOnDisk();
    void writeFailureToldOncePerContent();
    void snapshotKeepsNoBytes();
    void formFileChangedOnDisk_data();
    void formFileChangedOnDisk();
    void keptFormFileIsNotAskedAboutAgain();
    void unsavedFormIsHeldForItsFileOnly();
};

void TestSheetDocument::init() {
    // The folder comes first because the data folder, the lock folder and path() all lie inside
    // it.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // On Linux Qt's standard data locations follow this variable. It is set before the document is
    // made, so nothing stored there reaches the real user's data.
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir->filePath(QStringLiteral("share"))));
    DocumentLock::setFolder(m_dir->filePath(QStringLiteral("locks")));
    // Assigning a fresh object resets the answers and the notes of the previous row while the
    // address stays the same.
    m_user = ScriptedUser();
    m_doc = std::make_unique<SheetDocument>(m_options);
    m_doc->setUser(&m_user);
}

void TestSheetDocument::cleanup() {
    // The document has to go while its lock folder and files still exist. The lock folder is a
    // static setting that outlives the test, so it is reset too, and the temporary folder is
    // deleted last.
    m_doc.reset();
    DocumentLock::setFolder(QString());
    m_dir.reset();
}

void TestSheetDocument::refusedFiles_data() {
    QTest::addColumn<QString>("kind");
    // The enum travels as int, so the test data needs no metatype registered for it.
    QTest::addColumn<int>("fault");
    QTest::addColumn<QString>("error");
    QTest::newRow("not a sheet") << "text" << int(SheetOpenFault::NotASheet) << QString();
    QTest::newRow("too large") << "huge" << int(SheetOpenFault::TooLarge) << QString();
    QTest::newRow("a folder") << "folder" << int(SheetOpenFault::Unreadable) << "nie jest zwykłym plikiem";
    // The record added is "1,3#Żuk Жанна". Windows-1250 has Ż but no Cyrillic, so the first
    // character that cannot be saved is Ж, U+0416, and the message names the column and row as the
    // file numbers them.
    QTest::newRow("foreign character") << "foreign" << int(SheetOpenFault::ForeignChar) << "(U+0416) w kolumnie 1, wierszu 3";
    QTest::newRow("beyond the table") << "wide" << int(SheetOpenFault::BeyondTable) << QString();
}

// Each refused file leaves the document as it was: no sheet, no path, no lock.
void TestSheetDocument::refusedFiles() {
    QFETCH(QString, kind);
    QFETCH(int, fault);
    QFETCH(QString, error);
    const QString p = path();
    if (kind == "text") writeFile(p, "Lista zakupów\r\nchleb\r\nmleko\r\n");
    if (kind == "folder") QVERIFY(QDir().mkpath(p));
    // The text goes in as UTF-8, since a Windows-1250 file could not contain the Cyrillic letters
    // at all.
    if (kind == "foreign") writeFile(p, QByteArray(kSheet) + QString::fromUtf8("1,3#Żuk Жанна\r\n").toUtf8());
    if (kind == "wide") writeFile(p, QByteArray(kSheet) + "300,0#Fizyka\r\n300,1#5\r\n");
    if (kind == "huge") {
        QFile f(p);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // One byte over the limit is the smallest size that must be refused.
        QVERIFY(f.resize(SheetFileByteLimit + 1)); // sparse: no disk taken
    }
    const SheetOpening opened = m_doc->open(p);
    QCOMPARE(int(opened.fault), fault);
    // The result still names the file that was refused, though the document itself takes on no
    // path.
    QCOMPARE(opened.path, p);
    QVERIFY2(opened.error.contains(error), qPrintable(opened.error));
    // The highest column found in the file is reported along with the refusal, here the 300 of
    // "300,0#Fizyka".
    if (kind == "wide") QCOMPARE(opened.lastCol, 300);
    QVERIFY(!m_doc->locked());
    QCOMPARE(m_doc->path(), QString());
    QCOMPARE(m_doc->sheet().cell(1, 1), QString());
    QVERIFY(m_user.calls.isEmpty());
    // Nothing is written anywhere by the refusal or by a save after it.
    QVERIFY(m_doc->save().result.ok);
    if (kind == "text") QCOMPARE(readFile(p), QByteArray("Lista zakupów\r\nchleb\r\nmleko\r\n"));
}

void TestSheetDocument::missingFileOpensEmpty() {
    // A path without a file is a valid opening: the lock is taken and the path kept, but nothing
    // is created on disk until a save.
    const SheetOpening opened = m_doc->open(path());
    QVERIFY(opened.ok());
    QVERIFY(!opened.exists);
    QVERIFY(m_doc->locked());
    QCOMPARE(m_doc->path(), path());
    QVERIFY(!QFileInfo::exists(path()));
    // The first save makes the file with the fixed headers.
    QVERIFY(m_doc->saveTold());
    QVERIFY(readFile(path()).startsWith("0,0#"));
}

void TestSheetDocument::utf8IsReadAndSavedAsWindows1250() {
    // The replacement is made on the decoded text, and the whole is encoded again as UTF-8, so the
    // file holds multi-byte letters in a cell as well as in a header.
    writeFile(path(), QString::fromUtf8(kSheet).replace(QStringLiteral("Kowalski Jan"), QStringLiteral("Żółć Łucja")).toUtf8());
    const SheetOpening opened = m_doc->open(path());
    QVERIFY(opened.ok());
    QVERIFY(opened.utf8);
    QCOMPARE(m_doc->sheet().cell(1, 1), QStringLiteral("Żółć Łucja"));
    // No cell was edited. The save still has to write, because the Windows-1250 bytes differ from
    // the UTF-8 ones in the file.
    QVERIFY(m_doc->save().result.ok);
    QVERIFY(readFile(path()).contains(cp1250("1,1#Żółć Łucja\r\n")));
}

void TestSheetDocument::lockHeldElsewhere_data() {
    QTest::addColumn<bool>("openAnyway");
    QTest::newRow("declined") << false;
    QTest::newRow("opened anyway") << true;
}

void TestSheetDocument::lockHeldElsewhere() {
    QFETCH(bool, openAnyway);
    writeFile(path(), kSheet);
    DocumentLock other; // the sheet open in another window
    // A second lock object in the same process is enough to stand for the other window, as the
    // document finds the file taken.
    QCOMPARE(other.acquire(path()), DocumentLock::Outcome::Taken);
    m_user.openHeld = openAnyway;
    const SheetOpening opened = m_doc->open(path());
    // The full list is compared, so the question must come exactly once and no other may follow
    // it.
    QCOMPARE(m_user.calls, QStringList({"held " + path()}));
    QCOMPARE(opened.ok(), openAnyway);
    QCOMPARE(int(opened.fault), int(openAnyway ? SheetOpenFault::None : SheetOpenFault::Declined));
    QCOMPARE(m_doc->shared(), openAnyway);
    QCOMPARE(m_doc->sheet().cell(1, 1), openAnyway ? QStringLiteral("Kowalski Jan") : QString());
    // Opening anyway gives a shared document without the lock: the other holder keeps it.
    QVERIFY(!m_doc->locked());
    // Alone again, the next open takes the lock without asking.
    other.release();
    m_user.calls.clear();
    // The same document object is opened again, so the refusal or the shared state of the first
    // opening must not carry over.
    QVERIFY(m_doc->open(path()).ok());
    QVERIFY(m_doc->locked());
    QVERIFY(!m_doc->shared());
    QVERIFY(m_user.calls.isEmpty());
}

void TestSheetDocument::newerCopyOffered_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("shared");
    QTest::addColumn<QString>("name");
    // The name column is what cell(1, 1) must hold after opening, and copyStays tells whether the
    // copy is still on disk then. The second and third rows give the same answer, No, and differ
    // only in sharing: a copy beside a shared sheet is left alone.
    QTest::addColumn<bool>("copyStays");
    using A = SheetDocument::User::Answer;
    QTest::newRow("recovered") << int(A::Yes) << false << "Kowalski Janusz" << false;
    QTest::newRow("declined: the copy goes") << int(A::No) << false << "Kowalski Jan" << false;
    QTest::newRow("shared: the copy stays") << int(A::No) << true << "Kowalski Jan" << true;
    QTest::newRow("ending: nothing decided") << int(A::Abandon) << false << "Kowalski Jan" << true;
}

void TestSheetDocument::newerCopyOffered() {
    QFETCH(int, answer);
    QFETCH(bool, shared);
    QFETCH(QString, name);
    QFETCH(bool, copyStays);
    writeFile(path(), kSheet);
    // The sheet is dated a minute back, so the copy written next with the current time is clearly
    // the newer one.
    setAge(path(), -60);
    // The copy's name is the sheet's own name, a dot and six more characters.
    const QString copy = path(QStringLiteral("3b.txt.Ab12Cd"));
    writeFile(copy, QByteArray(kSheet).replace("Kowalski Jan", "Kowalski Janusz"));
    DocumentLock other;
    if (shared) {
        QCOMPARE(other.acquire(path()), DocumentLock::Outcome::Taken);
        m_user.openHeld = true;
    }
    m_user.recover = SheetDocument::User::Answer(answer);
    QVERIFY(m_doc->open(path()).ok());
    // The last call is checked because in the shared row the question about the held lock comes
    // before this one.
    QCOMPARE(m_user.calls.last(), QStringLiteral("recover 3b.txt.Ab12Cd") + (shared ? QStringLiteral(" shared") : QString()));
    QCOMPARE(m_doc->sheet().cell(1, 1), name);
    QCOMPARE(QFileInfo::exists(copy), copyStays);
    // The file itself is untouched until a save; a recovered sheet is written then.
    QCOMPARE(readFile(path()), QByteArray(kSheet));
    QVERIFY(m_doc->save().result.ok);
    // The search is for the longer name, since "Kowalski Jan" is also the beginning of "Kowalski
    // Janusz" and would match either content.
    QCOMPARE(readFile(path()).contains("Kowalski Janusz"), name == "Kowalski Janusz");
    // Recovering changes the sheet in memory, not the file, so the save must not take the file for
    // one changed by another program.
    QVERIFY(m_user.calls.filter("replace").isEmpty());
}

void TestSheetDocument::olderOrPartCopyIsNotOffered() {
    writeFile(path(), kSheet);
    const QString older = path(QStringLiteral("3b.txt.Old123"));
    writeFile(older, QByteArray(kSheet).replace("Kowalski Jan", "Stary Jan"));
    // With the copy 120 seconds back and the sheet 60, the copy is a minute older than the file it
    // belongs to.
    setAge(older, -120);
    setAge(path(), -60);
    const QString cut = path(QStringLiteral("3b.txt.Cut123")); // newer, but cut short
    // The first two records take 8 and 22 bytes, "ę" counting as two, so 40 bytes end inside the
    // third, at "2,0#Zachow". This copy keeps the current time and is newer than the sheet; only
    // its being incomplete rules it out.
    writeFile(cut, QByteArray(kSheet).left(40));
    QVERIFY(m_doc->open(path()).ok());
    QVERIFY(m_user.calls.isEmpty());
    QCOMPARE(m_doc->sheet().cell(1, 1), QStringLiteral("Kowalski Jan"));
    // Both are what a save of a sheet writes: cleared away.
    QVERIFY(!QFileInfo::exists(older));
    QVERIFY(!QFileInfo::exists(cut));
}

void TestSheetDocument::saveWritesOnlyWhatChanged() {
    writeFile(path(), kSheet);
    QVERIFY(m_doc->open(path()).ok());
    const SheetSave first = m_doc->save(); // the fixed headers and widths
    QVERIFY(first.result.ok);
    QVERIFY(!first.unchanged);
    const QByteArray written = readFile(path());
    // The expected bytes are built from the sheet in memory, so the file and the document must
    // agree completely after a save.
    QCOMPARE(written, SheetFileBytes(m_doc->sheet()));
    const SheetSave again = m_doc->save();
    QVERIFY(again.result.ok);
    QVERIFY(again.unchanged);
    // Cell (3, 1) held 4, so one changed mark must be enough to make the next save write.
    m_doc->sheet().setCell(3, 1, QStringLiteral("5"));
    const SheetSave edited = m_doc->save();
    QVERIFY(!edited.unchanged);
    QVERIFY(readFile(path()).contains("3,1#5\r\n"));
    QVERIFY(m_user.calls.isEmpty());
}

void TestSheetDocument::changedOnDisk_data() {
    QTest::addColumn<bool>("replace");
    QTest::newRow("kept") << false;
    QTest::newRow("replaced") << true;
}

void TestSheetDocument::changedOnDisk() {
    QFETCH(bool, replace);
    writeFile(path(), kSheet);
    QVERIFY(m_doc->open(path()).ok());
    // This save makes the file hold what the document wrote itself; the change made below is then
    // the only difference.
    QVERIFY(m_doc->save().result.ok);
    m_doc->sheet().setCell(3, 1, QStringLiteral("6"));
    // Another program writes the file: same size, other bytes.
    QByteArray theirs = readFile(path());
    // Both names are 12 characters long, so the size cannot give the change away.
    theirs.replace("Kowalski Jan", "Kowalska Ewa");
    writeFile(path(), theirs);
    // A save and a rewrite may fall within the same second. Five seconds ahead guarantees a
    // modification time different from the one the document knew.
    setAge(path(), 5);
    m_user.replace = replace;
    const SheetSave s = m_doc->save();
    QCOMPARE(m_user.calls, QStringList({"replace"}));
    QCOMPARE(s.result.ok, replace);
    // Declined separates the user's choice to keep the file from a write that went wrong, although
    // result.ok is false for both.
    QCOMPARE(s.declined, !replace);
    QCOMPARE(readFile(path()), replace ? SheetFileBytes(m_doc->sheet()) : theirs);
    // A kept file is no failure to tell.
    m_doc->tell(s);
    QVERIFY(m_user.failures.isEmpty());
    if (replace) {
        // Written by the document: the next save asks nothing.
        m_doc->sheet().setCell(3, 1, QStringLiteral("3"));
        QVERIFY(m_doc->save().result.ok);
        QCOMPARE(m_user.calls.size(), 1);
    }
}

void TestSheetDocument::writeFailureToldOncePerContent() {
    QVERIFY(m_doc->open(path()).ok());
    m_doc->sheet().setCell(1, 1, QStringLiteral("Kowalski Jan"));
    {
        // While this object lives, writing a file larger than 10 bytes fails, which a sheet always
        // exceeds here; the block's end lifts the limit.
        FileSizeLimit limit(10);
        if (!limit.active()) QSKIP("the file size limit cannot be set");
        QVERIFY(!m_doc->saveTold());
        QVERIFY(!m_doc->saveTold()); // the same failure of the same sheet
        QCOMPARE(m_user.failures.size(), 1);
        QCOMPARE(m_user.failures[0].path, path());
        QVERIFY(!m_user.failures[0].error.isEmpty());
        m_doc->sheet().setCell(1, 2, QStringLiteral("Nowak Ewa"));
        QVERIFY(!m_doc->saveTold()); // other content: told again
        QCOMPARE(m_user.failures.size(), 2);
    }
    // Three failed saves must not leave a partial file under the sheet's name.
    QVERIFY(!QFileInfo::exists(path()));
    QVERIFY(m_doc->saveTold());
    QVERIFY(readFile(path()).contains("1,2#Nowak Ewa\r\n"));
    // After a success the same failure is news again.
    {
        FileSizeLimit limit(10);
        m_doc->sheet().setCell(1, 2, QStringLiteral("Nowak Anna"));
        QVERIFY(!m_doc->saveTold());
        QCOMPARE(m_user.failures.size(), 3);
        // Back to what the file holds: nothing to write, nothing to tell.
        m_doc->sheet().setCell(1, 2, QStringLiteral("Nowak Ewa"));
        // The limit is still in force, so this success shows that no write was attempted: the
        // sheet again matches the bytes in the file.
        QVERIFY(m_doc->saveTold());
        QVERIFY(m_doc->save().unchanged);
        QCOMPARE(m_user.failures.size(), 3);
    }
}

// The snapshot tells a touched file from a changed one by size and digest.
void TestSheetDocument::snapshotKeepsNoBytes() {
    FileSnapshot s;
    const QByteArray bytes(kSheet);
    writeFile(path(), bytes);
    // The snapshot is taken after the file is written, so it pairs these bytes with the file's
    // present state.
    s.remember(path(), bytes);
    QVERIFY(s.wouldWriteSame(bytes));
    // "Mat" and "Fiz" are equally long, so the size alone would call the contents the same.
    QVERIFY(!s.wouldWriteSame(QByteArray(bytes).replace("Mat", "Fiz")));
    QVERIFY(!s.changedOnDisk());
    // Touched only: no change.
    setAge(path(), 7);
    QVERIFY(!s.changedOnDisk());
    // Same size, other bytes: a change.
    writeFile(path(), QByteArray(bytes).replace("Mat", "Fiz"));
    // Another time than the 7 used above, so the rewritten file cannot pass as untouched by its
    // date.
    setAge(path(), 9);
    QVERIFY(s.changedOnDisk());
}

namespace {
// Forms differ only in this one field, so two class names are enough to give two different file
// contents.
ConferenceForm formOfClass(const char* name) {
    ConferenceForm f;
    f.CompletingComboBoxKlasa = QString::fromUtf8(name);
    return f;
}

// Another program writes the file (the program leaves it read-only).
void writeAsAnotherProgram(const QString& path, const QByteArray& bytes, int age) {
    // Without write permission for the owner the following write could not open the file. The time
    // is set last because the write resets it.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    writeFile(path, bytes);
    setAge(path, age);
}
} // namespace

void TestSheetDocument::formFileChangedOnDisk_data() {
    QTest::addColumn<int>("ask");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("written");
    using A = FormDocument::Ask;
    QTest::newRow("always, replaced") << int(A::Always) << true << true << true;
    QTest::newRow("always, kept") << int(A::Always) << false << true << false;
    // The answer is true here although it must not be used: the file staying as it was shows that
    // the callback was not consulted.
    QTest::newRow("never: kept unasked") << int(A::Never) << true << false << false;
}

void TestSheetDocument::formFileChangedOnDisk() {
    QFETCH(int, ask);
    QFETCH(bool, answer);
    QFETCH(bool, asked);
    QFETCH(bool, written);
    const QString p = path(QStringLiteral("3b.mrw"));
    FormDocument file;
    file.setPath(p);
    const ConferenceForm mine = formOfClass("3b");
    // There is no file yet, so nothing can have changed. The callback would refuse, so a
    // successful result also shows that no question was asked.
    QVERIFY(file.write(mine, FormDocument::Ask::Always, [](const QString&) { return false; }).result.ok);
    const QByteArray theirs = ConferenceFileBytes(formOfClass("3c"));
    writeAsAnotherProgram(p, theirs, 5);
    int questions = 0;
    const FormDocument::Write w = file.write(mine, FormDocument::Ask(ask), [&](const QString& named) {
        ++questions;
        // Agreement depends on the path as well, so a question naming another file would count as
        // a refusal and fail the row for replacing.
        return named == p && answer;
    });
    QCOMPARE(questions, asked ? 1 : 0);
    QCOMPARE(w.result.ok, written);
    QCOMPARE(w.declined, !written);
    QCOMPARE(readFile(p), written ? ConferenceFileBytes(mine) : theirs);
    // A form that was not written is held as its file bytes, also when it was kept back without a
    // question; a successful write leaves nothing held.
    QCOMPARE(file.unsaved(), written ? QByteArray() : ConferenceFileBytes(mine));
}

void TestSheetDocument::keptFormFileIsNotAskedAboutAgain() {
    const QString p = path(QStringLiteral("3b.mrw"));
    writeFile(p, ConferenceFileBytes(formOfClass("3a")));
    FormDocument file;
    file.setPath(p);
    // This notes the file with class 3a as the known state without writing it, so the 3c content
    // that follows counts as a change by another program.
    file.remember(FileResult{true, p, QString()});
    writeAsAnotherProgram(p, ConferenceFileBytes(formOfClass("3c")), 5);
    int questions = 0;
    const auto keep = [&](const QString&) {
        ++questions;
        return false;
    };
    const ConferenceForm mine = formOfClass("3b");
    // The first refusal is remembered for this pair of form and file content. The repeated write
    // is still declined, but the user is not asked again.
    QVERIFY(file.write(mine, FormDocument::Ask::UnlessKept, keep).declined);
    QVERIFY(file.write(mine, FormDocument::Ask::UnlessKept, keep).declined);
    QCOMPARE(questions, 1); // the same form over the same file: kept without asking
    QVERIFY(file.write(formOfClass("3d"), FormDocument::Ask::UnlessKept, keep).declined);
    QCOMPARE(questions, 2); // another form is asked about
    writeAsAnotherProgram(p, ConferenceFileBytes(formOfClass("3e")), 9);
    // The form is the 3d refused just before; only the file differs, now holding 3e, and that
    // alone brings the question back.
    QVERIFY(file.write(formOfClass("3d"), FormDocument::Ask::UnlessKept, keep).declined);
    QCOMPARE(questions, 3); // and so is the file changed again
    // Neither the form nor the file has changed since the last refusal, so only the Always mode
    // accounts for the fourth question.
    QVERIFY(file.write(formOfClass("3d"), FormDocument::Ask::Always, keep).declined);
    QCOMPARE(questions, 4); // an explicit save always asks
}

void TestSheetDocument::unsavedFormIsHeldForItsFileOnly() {
    const QString p = path(QStringLiteral("3b.mrw"));
    FormDocument file;
    file.setPath(p);
    const ConferenceForm mine = formOfClass("3b");
    const auto never = [](const QString&) { return false; };
    {
        FileSizeLimit limit(10);
        if (!limit.active()) QSKIP("the file size limit cannot be set");
        const FormDocument::Write w = file.write(mine, FormDocument::Ask::Always, never);
        QVERIFY(!w.result.ok);
        // The callback refuses whenever asked, so this shows that the write itself failed and that
        // no refusal is behind the result.
        QVERIFY(!w.declined);
    }
    QCOMPARE(file.unsaved(), ConferenceFileBytes(mine));
    file.setPath(p); // the same file: still held
    QCOMPARE(file.unsaved(), ConferenceFileBytes(mine));
    // Once the limit is gone the same form can be written, and the success clears what was held.
    QVERIFY(file.write(mine, FormDocument::Ask::Always, never).result.ok);
    QVERIFY(file.unsaved().isEmpty());
    {
        FileSizeLimit limit(10);
        // This time the file exists, written by the object itself, so the failure again comes from
        // the limit and not from a change on disk.
        QVERIFY(!file.write(formOfClass("3c"), FormDocument::Ask::Always, never).result.ok);
    }
    QVERIFY(!file.unsaved().isEmpty());
    // Held bytes belong to the path they were meant for; kept across this switch, they could end
    // up in the file of another class.
    file.setPath(path(QStringLiteral("3c.mrw"))); // another class: nothing held for it
    QVERIFY(file.unsaved().isEmpty());
}

// The guiless main creates a QCoreApplication, so the tests need no display. The moc file is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestSheetDocument)
#include "test_sheetdocument.moc"
