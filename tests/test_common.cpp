// Text, Windows-1250, date, file and message-box helpers.
#include "common/clock.h"
#include "common/codec.h"
#include "common/files.h"
#include "common/messages.h"
#include "common/text.h"
#include "fakeplatform.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Exercises the shared helpers under Qt Test, which runs the private slots one by one; a slot with
// a twin ending in _data runs once for each row that twin adds. QFETCH finds a value by column
// name and type, so the addColumn calls and the fetches have to change together. The file tests
// work in temporary folders of their own, and the message-box test takes its answers from a queue
// in a fake platform. The fixed day set through Clock outlives a single row, so the date test
// replaces it with a null date at its end.
class TestCommon : public QObject {
    Q_OBJECT
private slots:
    void trimRemovesOnlyControlsAndBlank();
    void letterCaseFollowsWin1250_data();
    void letterCaseFollowsWin1250();
    void changeCase_data();
    void changeCase();
    void padToWidth_data();
    void padToWidth();
    void smallHelpers();
    void splitAtFirst_data();
    void splitAtFirst();
    void toIntDef_data();
    void toIntDef();
    void win1250RoundTripAndRefusal();
    void splitLinesAllEndings();
    void win1250LinesInPieces_data();
    void win1250LinesInPieces();
    void dates_data();
    void dates();
    void writtenFileIsExactAndMarked();
    void failedWriteKeepsOldFile();
    void failedWriteIntoMissingFolder();
    void messageBoxes();
};

// Blanks and control characters go from both ends only, so the blank inside "ala ma" stays. The
// space after \x01 in the literal also ends the hex escape; without it the following "a" would be
// read as one more hex digit.
void TestCommon::trimRemovesOnlyControlsAndBlank() {
    QCOMPARE(Trim(QStringLiteral(" \t\r\n\x01 ala ma \x1f")), QStringLiteral("ala ma"));
    // U+00A0 is a character of the code page, not a blank.
    QCOMPARE(Trim(QStringLiteral("\u00a0x\u00a0 ")), QStringLiteral("\u00a0x\u00a0"));
    // The blank test has to agree with Trim: a text holding just U+00A0 still counts as filled in.
    QVERIFY(IsBlankText(QStringLiteral("  \t ")));
    QVERIFY(!IsBlankText(QStringLiteral("\u00a0")));
}

// Each row is used in both directions, so it may hold only letters whose upper and lower forms map
// one to one. Letters without such a pair belong in changeCase_data.
void TestCommon::letterCaseFollowsWin1250_data() {
    QTest::addColumn<QString>("lower");
    QTest::addColumn<QString>("upper");
    QTest::newRow("polish") << QStringLiteral("ąćęłńóśźż") << QStringLiteral("ĄĆĘŁŃÓŚŹŻ");
    QTest::newRow("other letters of the page") << QStringLiteral("šžőűčřťäöü") << QStringLiteral("ŠŽŐŰČŘŤÄÖÜ");
    QTest::newRow("ascii") << QStringLiteral("abc xyz-12") << QStringLiteral("ABC XYZ-12");
}

void TestCommon::letterCaseFollowsWin1250() {
    QFETCH(QString, lower);
    QFETCH(QString, upper);
    QCOMPARE(UpperCase(lower), upper);
    QCOMPARE(LowerCase(upper), lower);
    QVERIFY(SameTextCI(lower, upper));
}

// Modes 0 and 1 give lower case, 2 upper case and 3 a capital at the start of each word; 7 stands
// for an unknown mode, which leaves the case alone. The ends are trimmed in all of these, even
// when apply is false.
void TestCommon::changeCase_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("apply");
    QTest::addColumn<QString>("expected");
    QTest::newRow("title") << QStringLiteral("  ala ma KOTA ") << 3 << true << QStringLiteral("Ala Ma Kota");
    QTest::newRow("not applied") << QStringLiteral("  ala ma KOTA ") << 3 << false << QStringLiteral("ala ma KOTA");
    // The hyphen starts a word because changeCase() passes it as the separator, in addition to the
    // blank.
    QTest::newRow("hyphen starts a word") << QStringLiteral("kowalska-NOWAK anna") << 3 << true
                                          << QStringLiteral("Kowalska-Nowak Anna");
    QTest::newRow("apostrophe does not") << QStringLiteral("o'brien") << 3 << true << QStringLiteral("O'brien");
    QTest::newRow("polish title") << QStringLiteral("łukasz ŻÓŁW") << 3 << true << QStringLiteral("Łukasz Żółw");
    QTest::newRow("lower 0") << QStringLiteral("ŁÓDŹ") << 0 << true << QStringLiteral("łódź");
    QTest::newRow("lower 1") << QStringLiteral("ŁÓDŹ") << 1 << true << QStringLiteral("łódź");
    QTest::newRow("upper") << QStringLiteral("żółć") << 2 << true << QStringLiteral("ŻÓŁĆ");
    // Unicode gives the micro sign a Greek capital, which Windows-1250 lacks, and turns sharp s
    // into the two letters SS. Keeping both as they are holds the text within the code page and at
    // its old length.
    QTest::newRow("micro and sharp s keep their case") << QStringLiteral("µß") << 2 << true << QStringLiteral("µß");
    QTest::newRow("other mode") << QStringLiteral(" aB ") << 7 << true << QStringLiteral("aB");
    QTest::newRow("empty") << QStringLiteral("   ") << 3 << true << QString();
}

void TestCommon::changeCase() {
    QFETCH(QString, text);
    QFETCH(int, mode);
    QFETCH(bool, apply);
    QFETCH(QString, expected);
    QCOMPARE(ChangeCase(text, QLatin1Char('-'), mode, apply), expected);
}

// The width covers the trimmed text, one blank and the fill: "Gramatyka" has 9 characters, so 9 +
// 1 + 42 = 52. With left set the text comes first and the fill after it; otherwise the fill leads,
// as in "--- ab".
void TestCommon::padToWidth_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("left");
    QTest::addColumn<QString>("expected");
    QTest::newRow("left") << QStringLiteral("Gramatyka") << 52 << true
                          << QStringLiteral("Gramatyka ") + QString(42, QLatin1Char('-'));
    // The ł takes two bytes in UTF-8 but counts once: 8 + 1 + 43 = 52.
    QTest::newRow("polish letter is one character") << QStringLiteral("Słowniki") << 52 << true
                                                    << QStringLiteral("Słowniki ") + QString(43, QLatin1Char('-'));
    QTest::newRow("right") << QStringLiteral(" ab ") << 6 << false << QStringLiteral("--- ab");
    // Trimmed, the text already has 6 characters, so it comes back without the blank or any fill,
    // and it isn't cut.
    QTest::newRow("not shorter") << QStringLiteral(" abcdef ") << 6 << true << QStringLiteral("abcdef");
    // An empty text stays empty instead of becoming a row of dashes.
    QTest::newRow("empty") << QString() << 6 << true << QString();
}

void TestCommon::padToWidth() {
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(bool, left);
    QFETCH(QString, expected);
    QCOMPARE(PadToWidth(text, QLatin1Char('-'), width, left), expected);
}

void TestCommon::smallHelpers() {
    QCOMPARE(TwoDigits(QStringLiteral("7")), QStringLiteral("07"));
    QCOMPARE(TwoDigits(QStringLiteral("12")), QStringLiteral("12"));
    // Empty input stays empty rather than turning into "00", so a missing number doesn't look like
    // a zero.
    QCOMPARE(TwoDigits(QString()), QString());
    QCOMPARE(RepeatChar(3, QLatin1Char('x')), QStringLiteral("xxx"));
    // A negative count acts like zero.
    QCOMPARE(RepeatChar(-2, QLatin1Char('x')), QString());
    QCOMPARE(Blanks(0), QString());
    QCOMPARE(RemoveBlanks(QStringLiteral("  a b  c ")), QStringLiteral("abc"));
}

void TestCommon::splitAtFirst_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("head");
    QTest::addColumn<QString>("rest");
    QTest::newRow("found") << QStringLiteral("a;b;c") << QStringLiteral("a") << QStringLiteral("b;c");
    // Without a separator both the head and the rest are the whole text. A caller that loops until
    // the rest is empty therefore needs another way to notice the last part.
    QTest::newRow("missing") << QStringLiteral("abc") << QStringLiteral("abc") << QStringLiteral("abc");
    // Trimming happens once, before the cut: "  a ; b " becomes "a ; b", which splits into "a "
    // and " b" with their inner blanks kept.
    QTest::newRow("trimmed first, parts not") << QStringLiteral("  a ; b ") << QStringLiteral("a ")
                                              << QStringLiteral(" b");
    QTest::newRow("empty") << QStringLiteral("  ") << QString() << QString();
}

void TestCommon::splitAtFirst() {
    QFETCH(QString, text);
    QFETCH(QString, head);
    QFETCH(QString, rest);
    // The call returns the head and overwrites text with the rest, so this comparison must come
    // before the one on text.
    QCOMPARE(SplitAtFirst(QStringLiteral(";"), text), head);
    QCOMPARE(text, rest);
}

// The expected -7 is the fallback that toIntDef() passes. No row spells out -7 as its text, so
// that result can only mean the text was refused.
void TestCommon::toIntDef_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");
    QTest::newRow("plain") << QStringLiteral("350") << 350;
    QTest::newRow("negative") << QStringLiteral("-1") << -1;
    QTest::newRow("max") << QStringLiteral("2147483647") << 2147483647;
    QTest::newRow("min") << QStringLiteral("-2147483648") << int(-2147483648LL);
    // One past the largest int gives the fallback instead of wrapping round to a negative number.
    QTest::newRow("overflow") << QStringLiteral("2147483648") << -7;
    // This value doesn't fit in 64 bits either, so parsing into a wider type and checking the
    // range afterwards isn't enough by itself.
    QTest::newRow("huge") << QStringLiteral("99999999999999999999") << -7;
    QTest::newRow("letters") << QStringLiteral("12a") << -7;
    QTest::newRow("blank inside") << QStringLiteral("1 2") << -7;
    QTest::newRow("sign only") << QStringLiteral("-") << -7;
    QTest::newRow("empty") << QString() << -7;
}

void TestCommon::toIntDef() {
    QFETCH(QString, text);
    QFETCH(int, expected);
    QCOMPARE(ToIntDef(text, -7), expected);
}

void TestCommon::win1250RoundTripAndRefusal() {
    QByteArray all;
    for (int b = 0; b < 256; ++b) all.append(char(b));
    const QString text = DecodeWin1250(all);
    // One character per byte, so positions in the bytes and in the decoded text match.
    QCOMPARE(text.size(), 256);
    QCOMPARE(EncodeWin1250(text), all); // every byte survives, NUL and the unused codes included
    QVERIFY(IsWin1250Text(QStringLiteral("Zażółć gęślą jaźń Š Ž ő €")));
    QVERIFY(!IsWin1250Text(QStringLiteral("Жук")));
    QVERIFY(!IsWin1250Text(QStringLiteral("αβ")));
    QVERIFY(!IsWin1250Text(QString::fromUtf8("\xF0\x9F\x98\x80"))); // emoji
    QVERIFY(!IsWin1250Text(QStringLiteral("漢字")));
    // Fixed byte values pin the table itself; the round trip above would pass with any one-to-one
    // mapping.
    QCOMPARE(EncodeWin1250(QStringLiteral("ąŻ€")), QByteArray("\xB9\xAF\x80"));
}

void TestCommon::splitLinesAllEndings() {
    QCOMPARE(SplitLines(QStringLiteral("a\r\nb\nc\rd")), QStringList({"a", "b", "c", "d"}));
    // The empty line in the middle is kept, but the line end that closes the text doesn't add
    // another empty line after "b".
    QCOMPARE(SplitLines(QStringLiteral("a\r\n\r\nb\r\n")), QStringList({"a", "", "b"}));
    QCOMPARE(SplitLines(QString()), QStringList());
}

void TestCommon::win1250LinesInPieces_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("all endings") << QByteArray("a\r\nb\nc\rd") << QStringList({"a", "b", "c", "d"});
    QTest::newRow("empty lines, final end")
        << QByteArray("a\r\n\r\nb\r\n") << QStringList({"a", "", "b"});
    QTest::newRow("nothing") << QByteArray() << QStringList();
    // A line end with nothing before it still closes one empty line, unlike input with no bytes,
    // which gives no lines.
    QTest::newRow("a lone CR") << QByteArray("\r") << QStringList({""});
    QTest::newRow("LF CR is two ends") << QByteArray("x\n\ry") << QStringList({"x", "", "y"});
    // Only a CR directly followed by LF forms a pair. Here the first CR ends "x", CR LF ends an
    // empty line, the next CR ends "y" and the last one ends another empty line.
    QTest::newRow("CR CR LF") << QByteArray("x\r\r\ny\r\r") << QStringList({"x", "", "y", ""});
    // Neighbouring lines of different length, here and in the next row, would show text left over
    // from the line before.
    QTest::newRow("a longer line after a short one")
        << cp1250("ą\r\nZażółć gęślą jaźń\r\nę") << QStringList({"ą", "Zażółć gęślą jaźń", "ę"});
    QTest::newRow("a short line after a longer one")
        << QByteArray("0,0#Nazwisko i imie\r\n1,0#\r\nab") << QStringList({"0,0#Nazwisko i imie", "1,0#", "ab"});
    QByteArray all;
    // CR and LF are left out because they would split the line; the other 254 bytes, NUL included,
    // must pass through as content.
    for (int b = 0; b < 256; ++b)
        if (b != '\r' && b != '\n') all.append(char(b));
    QTest::newRow("every other byte") << all + "\n" + all << QStringList({DecodeWin1250(all), DecodeWin1250(all)});
}

// Bytes given in pieces of every size give the lines of their decoded text.
void TestCommon::win1250LinesInPieces() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    // The whole-text split is checked against the same rows first, so both routes are held to one
    // set of line rules.
    QCOMPARE(SplitLines(DecodeWin1250(bytes)), lines);
    // Size 1 parts every CR LF pair between two pieces, and the last size is one larger than the
    // input.
    for (qsizetype piece = 0; piece <= bytes.size() + 1; ++piece) { // 0: all at once
        QStringList got;
        // The callback gets a view, so each line is copied into a string that the list owns.
        ForEachWin1250Line(bytes, [&](QStringView line) { got.append(line.toString()); }, piece);
        QVERIFY2(got == lines, qPrintable(QStringLiteral("pieces of %1: ").arg(piece) + got.join(u'|')));
    }
}

void TestCommon::dates_data() {
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("today");
    QTest::newRow("march") << QDate(2011, 3, 5) << QStringLiteral("2010-2011") << QStringLiteral("2011-03-05");
    // The school year turns on 1 September: 31 August 2011 still belongs to 2010-2011, and the
    // next day opens 2011-2012.
    QTest::newRow("august end") << QDate(2011, 8, 31) << QStringLiteral("2010-2011") << QStringLiteral("2011-08-31");
    QTest::newRow("september") << QDate(2011, 9, 1) << QStringLiteral("2011-2012") << QStringLiteral("2011-09-01");
    QTest::newRow("october") << QDate(2011, 10, 15) << QStringLiteral("2011-2012") << QStringLiteral("2011-10-15");
    QTest::newRow("december") << QDate(2026, 12, 22) << QStringLiteral("2026-2027") << QStringLiteral("2026-12-22");
    QTest::newRow("january") << QDate(2027, 1, 2) << QStringLiteral("2026-2027") << QStringLiteral("2027-01-02");
}

void TestCommon::dates() {
    QFETCH(QDate, day);
    QFETCH(QString, year);
    QFETCH(QString, today);
    Clock::setFixedToday(day);
    QCOMPARE(SchoolYearText(), year);
    QCOMPARE(TodayText(), today);
    // Takes the row's day away again so that it doesn't carry over into later tests.
    Clock::setFixedToday(QDate());
}

void TestCommon::writtenFileIsExactAndMarked() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.txt"));
    LineFileWriter w(path, FileMark::ReadOnly);
    w.AppendLine(QStringLiteral("Łódź"));
    w.AppendLine(QString());
    QVERIFY(w.commit().ok);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Each line, the empty one too, ends in CR LF. The literal is split before "d" because d is a
    // hex digit and would be drawn into the \xF3 escape.
    QCOMPARE(f.readAll(), QByteArray("\xA3\xF3" "d\x9F\r\n\r\n"));
    // Closed before the path is rewritten and removed, since Windows can refuse both while a file
    // is open.
    f.close();
    QVERIFY(IsReadOnly(path));
    // A marked file is rewritten all the same, and a plain write lifts the mark.
    LineFileWriter again(path, FileMark::Plain);
    again.AppendLine(QStringLiteral("x"));
    QVERIFY(again.commit().ok);
    QVERIFY(!IsReadOnly(path));
    QVERIFY(RemoveFile(path));
    QVERIFY(!QFile::exists(path));
    // Removing a file that is already gone reports false.
    QVERIFY(!RemoveFile(path));
}

void TestCommon::failedWriteKeepsOldFile() {
    // A file-size limit makes the write fail as a full disk would, even for root.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("old.txt"));
    // The old file starts out read-only, so the failing write also has to deal with the mark.
    QVERIFY(WriteFileAtomically(path, QByteArray("old contents\r\n"), FileMark::ReadOnly).ok);
    FileResult r;
    {
        // The limit lives only in this block, while r is declared outside it so that the result
        // can be checked afterwards.
        FileSizeLimit limit(64);
        // Without an active limit the write of 4096 bytes could succeed, and the checks below
        // would say nothing about failure.
        QVERIFY(limit.active());
        r = WriteFileAtomically(path, QByteArray(4096, 'x'), FileMark::Plain);
    }
    QVERIFY(!r.ok);
    QVERIFY(!r.error.isEmpty());
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("old contents\r\n"));
    QVERIFY(IsReadOnly(path)); // the mark lifted for the write is put back
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList({"old.txt"})); // no temporary left
}

void TestCommon::failedWriteIntoMissingFolder() {
    QTemporaryDir dir;
    // A plain file stands where the path needs a folder, so the write can't succeed by creating
    // missing folders, whatever the user's rights.
    QFile plain(dir.filePath(QStringLiteral("file")));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    const FileResult r = WriteFileAtomically(dir.filePath(QStringLiteral("file/inside.txt")), "x", FileMark::Plain);
    QVERIFY(!r.ok);
    QVERIFY(!r.error.isEmpty());
}

void TestCommon::messageBoxes() {
    FakePlatform fake;
    ShowMessageBox(MessageWarning, QString(), QStringLiteral("Przedmiot o takiej nazwie już istnieje!"));
    // Blank text shows no box, which is why four calls leave three messages.
    ShowMessageBox(MessageWarning, QString(), QStringLiteral("   "));
    ShowMessageBox(MessageError, QStringLiteral(" Uwaga "), QStringLiteral("x"));
    // An unknown kind falls back to the information icon and its caption.
    ShowMessageBox(9, QString(), QStringLiteral("y"));
    QCOMPARE(fake.messages.size(), 3);
    QCOMPARE(fake.messages[0].icon, QMessageBox::Warning);
    // An empty caption is replaced by one that suits the kind; a given caption is kept but
    // trimmed, as " Uwaga " shows.
    QCOMPARE(fake.messages[0].caption, QStringLiteral("Ostrzeżenie"));
    QCOMPARE(fake.messages[1].icon, QMessageBox::Critical);
    QCOMPARE(fake.messages[1].caption, QStringLiteral("Uwaga"));
    QCOMPARE(fake.messages[2].icon, QMessageBox::Information);
    QCOMPARE(fake.messages[2].caption, QStringLiteral("Informacja"));
    ShowMessageBox(MessageError, QString(), QStringLiteral("z"));
    QCOMPARE(fake.messages.last().caption, QStringLiteral("Błąd"));

    fake.messages.clear();
    // Answers are used up in order, one per question shown. The mode 5 call shows none and takes
    // none, so the last Yes is left for AskYesNo.
    for (auto a : {QMessageBox::No, QMessageBox::Yes, QMessageBox::Cancel, QMessageBox::Yes}) fake.answers.enqueue(a);
    // Yes comes back as 1, No as 2 and Cancel as 3; 0 means that nothing was asked. Mode 0 offers
    // Yes and No, and mode 1 adds Cancel.
    QCOMPARE(AskQuestion(0, QString(), QStringLiteral("Czy chcesz wyjść z programu?")), 2);
    QCOMPARE(fake.messages[0].caption, QStringLiteral("Pytanie"));
    QCOMPARE(fake.messages[0].buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(AskQuestion(1, QStringLiteral("Tytuł"), QStringLiteral("?")), 1);
    QCOMPARE(fake.messages[1].buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    QCOMPARE(AskQuestion(1, QString(), QStringLiteral("?")), 3);
    QCOMPARE(AskQuestion(5, QString(), QStringLiteral("?")), 0);
    QCOMPARE(fake.messages.size(), 3); // mode 5 shows nothing
    QVERIFY(AskYesNo(QString(), QStringLiteral("Czy usunąć wybranego ucznia?")));
    QCOMPARE(fake.messages.last().icon, QMessageBox::Question);
}

// Because the Q_OBJECT class is defined in a .cpp file, the code moc generates for it has to be
// included here, after the class.
QTEST_MAIN(TestCommon)
#include "test_common.moc"
