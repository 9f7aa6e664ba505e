// ProgramOptions and mrw.ini: reading rules, the written layout, saving.
#include "common/appdirs.h"
#include "userfolders.h"
#include "common/files.h"
#include "options/programoptions.h"

#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#ifndef MIRAWEN_TEST_DATA
#error "MIRAWEN_TEST_DATA must name the tests/data folder"
#endif

namespace {

// Gives an empty array both for an empty file and for one that cannot be opened, so a caller that
// compares it with known non-empty bytes fails in either case.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces the whole content of the file and does not create folders. Failure goes to qFatal,
// which ends the test program, since tests that go on without their input file would report
// misleading results.
void writeBytes(const QString& path, const QByteArray& data) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data) != data.size())
        qFatal("cannot write %s", qPrintable(path));
}

// The field names are kept once and expanded with whatever X means at the point of use. A name
// that is not listed here makes fieldValue() end the program, so a new option needs an entry
// before a data row can refer to it.
#define OPTION_FIELDS(X)                                                                                               \
    X(GRAM_NazwiskoImionaDL)                                                                                           \
    X(SLO_Imie) X(SLO_Klasa) X(SLO_Nauczyciel) X(SLO_PowodPrzerwaniaNauki) X(SLO_UwagaOdUczacego)                       \
    X(SLO_UzasadnienieOcenyNegatywnej) X(SLO_Przedmiot) X(SLO_UzasadnienieOcenyWzorowej)                                \
    X(SLO_UzasadnienieOcenyNieodpowiedniej) X(SLO_AutoUzup)                                                             \
    X(DRUK_Miejscowosc) X(DRUK_DrukujPodglad) X(DRUK_DrukujTekstFrekwencja) X(DRUK_DrukujTekstUwaga)                    \
    X(DRUK_DrukujNazwiskoImieWychowawcy)                                                                               \
    X(START_KolorE) X(START_SzerKol) X(START_UczniowNajLG) X(START_SeparatorTekstu) X(START_WyswietlOknoWprPrzedmUczniow)

// Lets a data row name a field as text. Each X entry becomes one comparison with the stringized
// name followed by a return, and the variant carries the field's own type: a bool, a text, a list
// or a number. The expected value in a row has to be of a matching type.
QVariant fieldValue(const ProgramOptions& o, const QString& field) {
#define X(name)                                                                                                        \
    if (field == QLatin1String(#name)) return QVariant::fromValue(o.name);
    OPTION_FIELDS(X)
#undef X
    qFatal("unknown field %s", qPrintable(field));
    // Not reached, because qFatal ends the program; it is there so that every path of the function
    // has a return value.
    return {};
}

// Returns a reference into the record passed in, valid only as long as that record lives. The
// table is rebuilt on each call because its pointers belong to that one object.
QStringList& dictionary(ProgramOptions& o, const QString& key) {
    const std::pair<const char*, QStringList*> lists[] = {
        {"SLO_Imie", &o.SLO_Imie},
        {"SLO_Klasa", &o.SLO_Klasa},
        {"SLO_Nauczyciel", &o.SLO_Nauczyciel},
        {"SLO_PowodPrzerwaniaNauki", &o.SLO_PowodPrzerwaniaNauki},
        {"SLO_UwagaOdUczacego", &o.SLO_UwagaOdUczacego},
        {"SLO_UzasadnienieOcenyNegatywnej", &o.SLO_UzasadnienieOcenyNegatywnej},
        {"SLO_Przedmiot", &o.SLO_Przedmiot},
        {"SLO_UzasadnienieOcenyWzorowej", &o.SLO_UzasadnienieOcenyWzorowej},
        {"SLO_UzasadnienieOcenyNieodpowiedniej", &o.SLO_UzasadnienieOcenyNieodpowiedniej},
    };
    // Names are compared with case here, unlike the keys of the file, so a row has to spell the
    // field exactly.
    for (const auto& [name, list] : lists)
        if (key == QLatin1String(name)) return *list;
    qFatal("unknown dictionary %s", qPrintable(key));
    return o.SLO_Imie;
}

// Hands out a reference so that a test can both assign a typed value, as in textField(o, field) =
// typed, and read the loaded one back through the same lookup.
QString& textField(ProgramOptions& o, const QString& field) {
    if (field == QLatin1String("DRUK_Miejscowosc")) return o.DRUK_Miejscowosc;
    if (field == QLatin1String("START_SzerKol")) return o.START_SzerKol;
    if (field == QLatin1String("START_UczniowNajLG")) return o.START_UczniowNajLG;
    if (field == QLatin1String("START_SeparatorTekstu")) return o.START_SeparatorTekstu;
    qFatal("unknown text field %s", qPrintable(field));
    return o.DRUK_Miejscowosc;
}

// A record whose yes/no, text and number fields all differ from their defaults.
ProgramOptions changedOptions() {
    // Used as the target of a load: a field that LoadOptions forgets to set keeps its odd value
    // from here and shows up in the comparison, whereas a fresh record would hide it behind the
    // default. A new yes/no, text or number option should get a non-default value here too.
    ProgramOptions o;
    o.GRAM_NazwiskoImionaDL = false;
    // Two dictionaries get content, one that is sorted on loading and the one that keeps its file
    // order, so leftovers are noticed with either kind.
    o.SLO_Imie = {QStringLiteral("Zenon")};
    o.SLO_UzasadnienieOcenyNegatywnej = {QStringLiteral("x")};
    o.SLO_AutoUzup = false;
    o.DRUK_Miejscowosc = QStringLiteral("Gdańsk");
    o.DRUK_DrukujPodglad = false;
    o.DRUK_DrukujTekstFrekwencja = true;
    o.DRUK_DrukujTekstUwaga = true;
    o.DRUK_DrukujNazwiskoImieWychowawcy = false;
    o.START_KolorE = 255;
    o.START_SzerKol = QStringLiteral("400");
    o.START_UczniowNajLG = QStringLiteral("7");
    o.START_SeparatorTekstu = QStringLiteral(",");
    o.START_WyswietlOknoWprPrzedmUczniow = false;
    return o;
}

} // namespace

// Qt Test calls the private slots as tests and feeds each one the rows of its _data partner, if
// there is one. Members above the slots are helpers and are not run by themselves. All files live
// in a temporary folder made anew for each call, so the tests share nothing on disk and can run in
// any order. Most of them compare in-memory records, the bytes from OptionsFileBytes(), and files
// written by SaveOptions() or read by LoadOptions().
class TestOptions : public QObject {
    Q_OBJECT

    QTemporaryDir* m_dir = nullptr;
    // Valid only between init() and cleanup(), since m_dir is null outside them. The result is
    // just a path: the file need not exist, and the name may contain subfolders.
    QString path(const QString& name = QStringLiteral("mrw.ini")) const { return m_dir->filePath(name); }

    // Turns raw file bytes into a loaded record. It uses in.ini rather than mrw.ini, so a test can
    // call it without touching a file it has saved under the default name.
    ProgramOptions loadFrom(const QByteArray& content) {
        const QString p = path(QStringLiteral("in.ini"));
        writeBytes(p, content);
        ProgramOptions o = changedOptions();
        const FileResult r = LoadOptions(o, p);
        // QVERIFY2 cannot be used here because it returns without a value, and this function
        // returns a record. qFail only records the failure, so execution continues and the caller
        // still gets o.
        if (!r.ok) QTest::qFail(qPrintable("load failed: " + r.error), __FILE__, __LINE__);
        return o;
    }

    // Common body of readingRules() and badInput(). The names fetched here must match those in
    // fieldColumns(), and the row's file goes through a real load from disk before the single
    // field is compared.
    void checkField() {
        QFETCH(QByteArray, file);
        QFETCH(QString, field);
        QFETCH(QVariant, expected);
        const ProgramOptions o = loadFrom(file);
        QCOMPARE(fieldValue(o, field), expected);
        // The loaded number texts are the values read, so the accessors agree with them.
        QCOMPARE(o.START_SzerKol, QString::number(o.SzerKol()));
        // Holds for loaded records only. A text such as \"0350\" is stored as \"350\" on loading,
        // while a value typed into the record stays as typed until it is saved and loaded again.
        QCOMPARE(o.START_UczniowNajLG, QString::number(o.UczniowNajLG()));
    }

    // Must run before the first newRow() of a data function, because the rows are filled column by
    // column in this order.
    static void fieldColumns() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("expected");
    }

private slots:
    // Qt Test runs this before every test function and again for each data row, so even two rows
    // of one test never see each other's files.
    void init() {
        m_dir = new QTemporaryDir;
        QVERIFY(m_dir->isValid());
    }
    void cleanup() {
        // SaveOptions() leaves its file read-only, and on some systems such a file cannot be
        // deleted. The marks are therefore cleared first, while m_dir still exists to give the
        // path; deleting m_dir then removes the folder.
        makeEntriesWritable(m_dir->path());
        delete m_dir;
        m_dir = nullptr;
    }

    // ---- Written layout ------------------------------------------------

    void defaultFileIsTheFixture() {
        const QByteArray expected = fixture("options_default.ini");
        // Checked first so that a checkout that changed the line ends is reported as a damaged
        // fixture and not as a wrong layout. The default file has 29 lines, each ending in CR LF.
        QCOMPARE(expected.count("\r\n"), 29); // the fixture itself arrived intact
        QCOMPARE(OptionsFileBytes(ProgramOptions{}), expected);

        // The same bytes must also reach the disk, which shows that saving adds nothing to what
        // OptionsFileBytes() builds and converts no line ends.
        const FileResult r = SaveOptions(ProgramOptions{}, path());
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(fileBytes(path()), expected);
    }

    void fullFileIsTheFixture() {
        ProgramOptions o;
        o.GRAM_NazwiskoImionaDL = false;
        o.SLO_Imie = {"Piotr", "Anna"}; // written in list order
        o.SLO_Klasa = {"3b", "a=b"};
        o.SLO_Nauczyciel = {"Józef Żółć"};
        // Blank and padded entries sit between ordinary ones, so the fixture also fixes what the
        // writer does with outer blanks and with an entry that has nothing else.
        o.SLO_UwagaOdUczacego = {"brak zadań, nieobecności", "   ", "  spóźnienia; brak stroju  "};
        o.SLO_UzasadnienieOcenyNegatywnej = {"wagary", "agresja"};
        o.SLO_Przedmiot = {"Język polski"};
        o.SLO_UzasadnienieOcenyWzorowej = {"pomoc koleżeńska"};
        o.SLO_UzasadnienieOcenyNieodpowiedniej = {"spóźnienia"};
        o.SLO_AutoUzup = false;
        o.DRUK_Miejscowosc = "  Łódź, SP 5  ";
        o.DRUK_DrukujPodglad = false;
        o.DRUK_DrukujTekstFrekwencja = true;
        o.DRUK_DrukujTekstUwaga = true;
        o.DRUK_DrukujNazwiskoImieWychowawcy = false;
        // 12632256 in decimal. The file holds decimal numbers, and the reader takes a hexadecimal
        // text such as $FF as 0.
        o.START_KolorE = 0xC0C0C0;
        o.START_SzerKol = " 050 ";
        o.START_UczniowNajLG = "1";
        o.START_SeparatorTekstu = " ";
        o.START_WyswietlOknoWprPrzedmUczniow = false;
        // Compares bytes only, without loading: several of these values, such as the padded place
        // name or a count of 1, would not come back from a load unchanged.
        QCOMPARE(OptionsFileBytes(o), fixture("options_full.ini"));
    }

    // Each header is padded to 56 characters: 4 for the leading hyphens and blank, the name, one
    // blank, then the rest in hyphens. For Gramatyka that is 4 + 9 + 1 + 42, for Opcje startowe 4
    // + 14 + 1 + 37.
    void sectionHeaderLine_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("hyphens");
        QTest::newRow("Gramatyka") << "Gramatyka" << 42;
        QTest::newRow("Słowniki") << "Słowniki" << 43;
        QTest::newRow("Drukowanie") << "Drukowanie" << 41;
        QTest::newRow("Opcje startowe") << "Opcje startowe" << 37;
    }
    void sectionHeaderLine() {
        QFETCH(QString, name);
        QFETCH(int, hyphens);
        const QString line = SectionHeaderLine(name);
        QCOMPARE(line, "--- " + name + " " + QString(hyphens, '-'));
        // Measured after encoding, where Windows-1250 uses one byte per letter. In UTF-8 the ł of
        // Słowniki would take two bytes and the count would be 57.
        QCOMPARE(cp1250(line).size(), 56);
    }

    void dictionaryLinesOpenTheSlownikiSection() {
        ProgramOptions o;
        o.SLO_Imie = {"Anna", "Piotr"};
        const QList<QByteArray> lines = fileLines(OptionsFileBytes(o));
        // The 29 lines of the default file plus one for each of the two entries. An empty
        // dictionary adds no line.
        QCOMPARE(lines.size(), 31);
        // Takes the seventh to tenth lines: the two entries in list order, then two empty lines
        // that stay in place after them.
        QCOMPARE(lines.mid(6, 4), (QList<QByteArray>{"SLO_Imie=Anna", "SLO_Imie=Piotr", "", ""}));
    }

    // Both values carry a line break followed by a valid option line. If the break reached the
    // file, the rest of the value would be read as an option of its own and change another
    // setting.
    void lineBreakInValueStaysOnItsLine() {
        ProgramOptions o;
        o.SLO_Imie = {"Ewa\r\nGRAM_NazwiskoImionaDL=N"};
        o.DRUK_Miejscowosc = "Kraków\nSTART_KolorE=1";
        // 29 default lines plus one for the single SLO_Imie entry. The place name replaces the
        // value on an existing line, so a count above 30 would mean a break got through.
        QCOMPARE(fileLines(OptionsFileBytes(o)).size(), 30);
        const ProgramOptions back = loadFrom(OptionsFileBytes(o));
        // These would be false and 1 if the embedded lines had been read as options. What the
        // writer puts in place of the break is left open here.
        QCOMPARE(back.GRAM_NazwiskoImionaDL, true);
        QCOMPARE(back.START_KolorE, ProgramOptions::KolorEDefault);
        QCOMPARE(back.SLO_Imie.size(), 1);
    }

    // ---- Reading -------------------------------------------------------

    void missingFileGivesDefaults() {
        ProgramOptions o = changedOptions();
        // A file that does not exist counts as success and resets the record. That differs from a
        // file that exists but cannot be read, where the load fails and the record stays as it
        // was.
        const FileResult r = LoadOptions(o, path(QStringLiteral("absent.ini")));
        QVERIFY(r.ok);
        QVERIFY(o == ProgramOptions{});
    }

    void defaultFixtureReadsAsDefaults() { QVERIFY(loadFrom(fixture("options_default.ini")) == ProgramOptions{}); }

    void readingRules_data() {
        fieldColumns();
        // The literals are encoded to Windows-1250, the encoding of the file, before they become
        // input, so rows can be written with plain Polish letters. Only the field name goes
        // through Latin-1, as it is pure ASCII.
        auto row = [](const char* name, const char* file, const char* field, const QVariant& expected) {
            QTest::newRow(name) << cp1250(file) << QString::fromLatin1(field) << expected;
        };
        // This field defaults to yes. Rows that expect true from an ignored line therefore carry
        // the value N: had the line been used, the result would be false.
        const char* g = "GRAM_NazwiskoImionaDL";
        // yes/no
        row("yes/no tak", "GRAM_NazwiskoImionaDL=tak\r\n", g, true);
        row("yes/no 1", "GRAM_NazwiskoImionaDL=1\r\n", g, true);
        row("yes/no 0", "GRAM_NazwiskoImionaDL=0\r\n", g, false);
        row("yes/no nie", "GRAM_NazwiskoImionaDL=nie\r\n", g, false);
        row("yes/no N", "GRAM_NazwiskoImionaDL=N\r\n", g, false);
        row("yes/no blanks around", "GRAM_NazwiskoImionaDL=   Tak  \r\n", g, true);
        row("yes/no empty gives default yes", "GRAM_NazwiskoImionaDL=\r\n", g, true);
        row("yes/no blank gives default yes", "GRAM_NazwiskoImionaDL=  \t \r\n", g, true);
        row("yes/no missing gives default yes", "", g, true);
        // The same empty and missing cases for fields that default to no, showing that the
        // fallback is the default of each field and not a fixed yes.
        row("default-no empty", "DRUK_DrukujTekstUwaga=\r\n", "DRUK_DrukujTekstUwaga", false);
        row("default-no missing", "", "DRUK_DrukujTekstFrekwencja", false);
        row("DRUK_DrukujTekstUwaga=1", "DRUK_DrukujTekstUwaga=1\r\n", "DRUK_DrukujTekstUwaga", true);
        row("DRUK_DrukujTekstFrekwencja=Tak", "DRUK_DrukujTekstFrekwencja=Tak\r\n", "DRUK_DrukujTekstFrekwencja", true);
        row("SLO_AutoUzup=x", "SLO_AutoUzup=x\r\n", "SLO_AutoUzup", false);
        row("DRUK_DrukujPodglad=0", "DRUK_DrukujPodglad=0\r\n", "DRUK_DrukujPodglad", false);
        row("DRUK_DrukujNazwiskoImieWychowawcy=nie", "DRUK_DrukujNazwiskoImieWychowawcy=nie\r\n",
            "DRUK_DrukujNazwiskoImieWychowawcy", false);
        row("START_WyswietlOknoWprPrzedmUczniow=N", "START_WyswietlOknoWprPrzedmUczniow=N\r\n",
            "START_WyswietlOknoWprPrzedmUczniow", false);

        // key matching
        row("key in other case", "gram_NAZWISKOimionadl=N\r\n", g, false);
        row("blanks before key", "   GRAM_NazwiskoImionaDL=N\r\n", g, false);
        row("tab before key", "\tGRAM_NazwiskoImionaDL=N\r\n", g, false);
        // The equals sign is part of the match, so a blank in front of it makes a different key.
        // Blanks and tabs before the key are skipped.
        row("blank before = is another key", "GRAM_NazwiskoImionaDL =N\r\n", g, true);
        row("longer key", "GRAM_NazwiskoImionaDLX=N\r\n", g, true);
        row("key not at line start", "x GRAM_NazwiskoImionaDL=N\r\n", g, true);
        row("comment line", ";GRAM_NazwiskoImionaDL=N\r\n", g, true);
        row("first line counts", "GRAM_NazwiskoImionaDL=N\r\nGRAM_NazwiskoImionaDL=T\r\n", g, false);
        // The first matching line decides even when its value is empty: the default yes wins over
        // the N below it. Dictionaries behave differently and skip empty values.
        row("empty first line counts", "GRAM_NazwiskoImionaDL=\r\nGRAM_NazwiskoImionaDL=N\r\n", g, true);

        // text
        const char* m = "DRUK_Miejscowosc";
        row("text empty gives ?", "DRUK_Miejscowosc=\r\n", m, QString("?"));
        row("text missing gives ?", "", m, QString("?"));
        row("text trimmed", "DRUK_Miejscowosc=  Łódź, ul. Żytnia  \r\n", m, QString("Łódź, ul. Żytnia"));
        row("text first of two", "DRUK_Miejscowosc=Kraków\r\nDRUK_Miejscowosc=Radom\r\n", m, QString("Kraków"));
        row("text keeps = ; ,", "DRUK_Miejscowosc=a=b; c,d\r\n", m, QString("a=b; c,d"));
        // Only ordinary blanks are trimmed. QString::trimmed() would not do for this, as it also
        // counts U+00A0 as a space and would strip it.
        row("text keeps a non-breaking space", "DRUK_Miejscowosc=\u00a0Kielce\u00a0\r\n", m,
            QString("\u00a0Kielce\u00a0"));
        row("text key in other case", "drUK_miejSCOwosc=Kielce\r\n", m, QString("Kielce"));
        const char* s = "START_SeparatorTekstu";
        row("separator empty gives ;", "START_SeparatorTekstu=\r\n", s, QString(";"));
        row("separator blank gives ;", "START_SeparatorTekstu= \t \r\n", s, QString(";"));
        row("separator comma", "START_SeparatorTekstu=,\r\n", s, QString(","));
        row("separator longer kept", "START_SeparatorTekstu=ab\r\n", s, QString("ab"));

        // whole numbers
        const char* w = "START_SzerKol";
        // The minimum and the default are both 299, so missing, empty, malformed and too small
        // values end alike. 298 and 299 below test the edge, and 350 shows that larger values
        // pass.
        row("SzerKol 50", "START_SzerKol=50\r\n", w, QString("299"));
        row("SzerKol abc", "START_SzerKol=abc\r\n", w, QString("299"));
        row("SzerKol empty", "START_SzerKol=\r\n", w, QString("299"));
        row("SzerKol missing", "", w, QString("299"));
        row("SzerKol 350", "START_SzerKol=350\r\n", w, QString("350"));
        row("SzerKol 299", "START_SzerKol=299\r\n", w, QString("299"));
        row("SzerKol 298", "START_SzerKol=298\r\n", w, QString("299"));
        row("SzerKol blanks around", "START_SzerKol=  350 \r\n", w, QString("350"));
        // The number is parsed and written back as text, which drops the zero. The blank in \"3
        // 50\" two rows on makes the whole value invalid; the reader does not settle for the
        // leading 3.
        row("SzerKol leading zero", "START_SzerKol=0350\r\n", w, QString("350"));
        row("SzerKol negative", "START_SzerKol=-400\r\n", w, QString("299"));
        row("SzerKol inner blank", "START_SzerKol=3 50\r\n", w, QString("299"));
        // A value that does not fit an int counts as not a number and falls to the minimum; it is
        // neither wrapped nor cut to the largest int.
        row("SzerKol beyond 32 bits", "START_SzerKol=99999999999\r\n", w, QString("299"));
        row("SzerKol four digits not cut", "START_SzerKol=1000\r\n", w, QString("1000"));
        const char* u = "START_UczniowNajLG";
        row("NajLG 1", "START_UczniowNajLG=1\r\n", u, QString("3"));
        row("NajLG 5", "START_UczniowNajLG=5\r\n", u, QString("5"));
        row("NajLG empty", "START_UczniowNajLG=\r\n", u, QString("3"));
        row("NajLG x", "START_UczniowNajLG=x\r\n", u, QString("3"));

        // colour
        const char* k = "START_KolorE";
        // Colours have no minimum, so a text that is not a number gives 0, while an empty or
        // missing value gives the default 33023. Negative numbers are accepted as they are.
        row("colour abc is black", "START_KolorE=abc\r\n", k, 0);
        row("colour empty is default", "START_KolorE=\r\n", k, 33023);
        row("colour missing is default", "", k, 33023);
        row("colour 255", "START_KolorE=255\r\n", k, 255);
        row("colour blanks around", "START_KolorE= 16777215 \r\n", k, 16777215);
        row("colour negative", "START_KolorE=-1\r\n", k, -1);
        row("colour hex is not decimal", "START_KolorE=$FF\r\n", k, 0);
        row("colour beyond 32 bits", "START_KolorE=99999999999\r\n", k, 0);

        // dictionaries
        auto list = [](std::initializer_list<const char*> items) {
            QStringList l;
            for (const char* i : items) l << QString::fromUtf8(i);
            return QVariant(l);
        };
        // Entries are collected from every matching line, where single values stop at the first,
        // and equal entries are not merged.
        row("duplicates kept", "SLO_Imie=Anna\r\nSLO_Imie=Anna\r\n", "SLO_Imie", list({"Anna", "Anna"}));
        row("dictionary key in other case", "slo_imie=Ewa\r\n", "SLO_Imie", list({"Ewa"}));
        row("dictionary blanks before key", "   SLO_Imie=Ewa\r\n", "SLO_Imie", list({"Ewa"}));
        row("dictionary blank before =", "SLO_Imie =Ewa\r\n", "SLO_Imie", list({}));
        row("dictionary item trimmed", "SLO_Imie=   Ewa \t\r\n", "SLO_Imie", list({"Ewa"}));
        row("dictionary empty items skipped", "SLO_Imie=\r\nSLO_Imie=  \r\nSLO_Imie=Ewa\r\n", "SLO_Imie",
            list({"Ewa"}));
        row("dictionary item of a non-breaking space", "SLO_Imie=\u00a0\r\n", "SLO_Imie", list({"\u00a0"}));
        row("dictionary value with =", "SLO_Klasa=a=b\r\n", "SLO_Klasa", list({"a=b"}));
        row("dictionary value with comma", "SLO_UwagaOdUczacego=brak zadań, nieobecności\r\n",
            "SLO_UwagaOdUczacego", list({"brak zadań, nieobecności"}));
        // Section headers and other options between the entries do not end the collection. The
        // result is sorted, which is why Chemia comes before Fizyka although it stands later in
        // the file.
        row("dictionary lines among others",
            "SLO_Przedmiot=Fizyka\r\n--- Drukowanie ---\r\nSTART_KolorE=1\r\n\r\nSLO_Przedmiot=Chemia\r\n",
            "SLO_Przedmiot", list({"Chemia", "Fizyka"}));
        // The two keys share a long beginning, so a match on less than the whole key would mix
        // their entries.
        row("similar keys kept apart",
            "SLO_UzasadnienieOcenyNieodpowiedniej=a\r\nSLO_UzasadnienieOcenyNegatywnej=b\r\n",
            "SLO_UzasadnienieOcenyNegatywnej", list({"b"}));
    }
    void readingRules() { checkField(); }

    void badInput_data() {
        fieldColumns();
        // The length is given because the constructor would otherwise stop at the first NUL. The
        // 29 bytes are 2 NULs, 23 characters of option, 2 NULs and the line end. Leading NULs are
        // skipped like blanks, or the default true would remain.
        QTest::newRow("NUL bytes around a value")
            << QByteArray("\0\0GRAM_NazwiskoImionaDL=N\0\0\r\n", 29) << "GRAM_NazwiskoImionaDL" << QVariant(false);
        // Inside a value a NUL is kept as a character, so the text is not cut to \"E\" as a C
        // string would be.
        QTest::newRow("NUL byte inside an item")
            << QByteArray("SLO_Imie=E\0wa\r\n", 15) << "SLO_Imie" << QVariant(QStringList{QString("E") + QChar(0) + "wa"});
        QTest::newRow("file of NUL bytes") << QByteArray(100000, '\0') << "START_KolorE" << QVariant(33023);

        QByteArray garbage;
        // The fixed seed gives the same bytes on every run, so a failure can be repeated.
        QRandomGenerator gen(1250);
        for (int i = 0; i < 200000; ++i) {
            const quint32 b = gen.bounded(0x60u);
            garbage.append(char(b < 0x20 ? b : b + 0x60)); // controls and 0x80..0xBF, never a letter of a key
        }
        // The added line ends in front and behind keep the random bytes around it from becoming
        // part of the key or the value.
        garbage.insert(100000, "\nDRUK_Miejscowosc=Kielce\r");
        QTest::newRow("binary garbage") << garbage << "DRUK_Miejscowosc" << QVariant(QString("Kielce"));

        const QString hugeValue(1 << 20, 'x');
        QTest::newRow("value of a megabyte")
            << ("DRUK_Miejscowosc=" + hugeValue.toLatin1() + "\r\n") << "DRUK_Miejscowosc" << QVariant(hugeValue);
        // A run of digits far too long for any integer type is handled like other numbers out of
        // range and gives the minimum.
        QTest::newRow("number of many digits")
            << ("START_SzerKol=" + QByteArray(100000, '9') + "\r\n") << "START_SzerKol" << QVariant(QString("299"));
        QTest::newRow("line of blanks before a key")
            << (QByteArray(2 << 20, ' ') + "START_UczniowNajLG=9\n") << "START_UczniowNajLG" << QVariant(QString("9"));

        // Several megabytes: a dictionary of 300000 items in shuffled order,
        // the other options after it.
        const int n = 300000;
        QByteArray big;
        big.reserve(n * 20);
        // Stepping by 7919, which has no common factor with 300000, visits each number exactly
        // once in a scattered order: 0, 7919, 15838 and so on, with i = 38 wrapping from 300922 to
        // 922. The counter is 64-bit because the product reaches 2375692081, beyond a 32-bit int.
        for (qint64 i = 0; i < n; ++i)
            big += "SLO_Imie=Imie" + QByteArray::number(i * 7919 % n).rightJustified(6, '0') + "\r\n";
        big += "START_SzerKol=512\r\n";
        QStringList sorted;
        // The numbers are padded to six digits so that sorting as text gives the same order as
        // counting.
        for (int i = 0; i < n; ++i) sorted << "Imie" + QString::number(i).rightJustified(6, '0');
        QTest::newRow("large file, dictionary") << big << "SLO_Imie" << QVariant(sorted);
        QTest::newRow("large file, option at its end") << big << "START_SzerKol" << QVariant(QString("512"));
    }
    void badInput() { checkField(); }

    void lineEndings_data() {
        QTest::addColumn<QByteArray>("file");
        // Holds an empty line, a Polish letter and two names in reverse order, so each kind of
        // line end is tried together with decoding and sorting.
        const QList<QByteArray> lines = {"GRAM_NazwiskoImionaDL=N", "SLO_Imie=Ewa", "", "SLO_Imie=Adam",
                                         cp1250("DRUK_Miejscowosc=Kraków"), "START_SzerKol=400"};
        QTest::newRow("CR LF") << lines.join("\r\n") + "\r\n";
        QTest::newRow("LF") << lines.join("\n") + "\n";
        QTest::newRow("CR") << lines.join("\r") + "\r";
        QTest::newRow("no final line end") << lines.join("\r\n");
        QByteArray mixed;
        // One ending for each of the six lines, so the two lists must stay the same length. Pairs
        // like LF CR may be taken as two breaks; that only adds an empty line, which the reader
        // ignores.
        const char* ends[] = {"\r\n", "\n", "\r", "\n\r", "\r\r\n", ""};
        for (int i = 0; i < lines.size(); ++i) mixed += lines[i] + ends[i];
        QTest::newRow("mixed") << mixed;
    }
    void lineEndings() {
        QFETCH(QByteArray, file);
        ProgramOptions expected;
        expected.GRAM_NazwiskoImionaDL = false;
        expected.SLO_Imie = {"Adam", "Ewa"};
        expected.DRUK_Miejscowosc = "Kraków";
        expected.START_SzerKol = "400";
        const ProgramOptions o = loadFrom(file);
        // The fields set by the file are compared one by one first, so a failure names the field.
        // The comparison of whole records at the end covers the rest but cannot say what differs.
        QCOMPARE(o.GRAM_NazwiskoImionaDL, expected.GRAM_NazwiskoImionaDL);
        QCOMPARE(o.SLO_Imie, expected.SLO_Imie);
        QCOMPARE(o.DRUK_Miejscowosc, expected.DRUK_Miejscowosc);
        QCOMPARE(o.START_SzerKol, expected.START_SzerKol);
        QVERIFY(o == expected);
    }

    void orderAndSectionsDoNotMatter() {
        // The full fixture without its comment, section and empty lines,
        // the START_ and DRUK_ lines moved to the front.
        QList<QByteArray> front, back;
        for (const QByteArray& l : fileLines(fixture("options_full.ini"))) {
            // Leaves only the option lines. Their order within each group is kept, which matters
            // for the dictionary that is not sorted on loading.
            if (l.isEmpty() || l.startsWith("---") || l.startsWith(';')) continue;
            (l.startsWith("START_") || l.startsWith("DRUK_") ? front : back).append(l);
        }
        const QByteArray reordered = (front + back).join("\r\n");
        QVERIFY(loadFrom(reordered) == loadFrom(fixture("options_full.ini")));
    }

    void loadResetsEveryField() {
        // A file with one key: every other field takes its default.
        ProgramOptions expected;
        expected.DRUK_DrukujTekstUwaga = true;
        QVERIFY(loadFrom("DRUK_DrukujTekstUwaga=T\r\n") == expected);
    }

    void dictionariesSorted_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("sorted");
        // These eight dictionaries are sorted on loading; SLO_UzasadnienieOcenyNegatywnej, added
        // after the loop, keeps the order of the file.
        for (const char* k : {"SLO_Imie", "SLO_Klasa", "SLO_Nauczyciel", "SLO_PowodPrzerwaniaNauki", "SLO_UwagaOdUczacego",
                              "SLO_Przedmiot", "SLO_UzasadnienieOcenyWzorowej", "SLO_UzasadnienieOcenyNieodpowiedniej"})
            QTest::newRow(k) << QString::fromUtf8(k) << true;
        QTest::newRow("SLO_UzasadnienieOcenyNegatywnej") << QString("SLO_UzasadnienieOcenyNegatywnej") << false;
    }
    void dictionariesSorted() {
        QFETCH(QString, key);
        QFETCH(bool, sorted);
        // Code-point order, or order that heeds case, puts these differently.
        const QStringList fileOrder = {"Łukasz", "Marek", "żaneta", "lucyna", "Dorota", "Ćwik", "bartek",
                                       "Ździsław", "Celina", "Zenon", "Anna", "Ołów", "ostrów", "Óla"};
        // Polish order without regard to case: Ć follows C, Ł follows L, Ó follows O, and Ź and
        // then Ż follow Z. By code point, bartek would come after Zenon, and Ćwik after all names
        // that start with an ASCII letter.
        const QStringList polish = {"Anna", "bartek", "Celina", "Ćwik", "Dorota", "lucyna", "Łukasz",
                                    "Marek", "Ołów", "ostrów", "Óla", "Zenon", "Ździsław", "żaneta"};
        QByteArray file;
        for (const QString& item : fileOrder) file += cp1250(key + "=" + item + "\r\n");
        ProgramOptions o = loadFrom(file);
        QCOMPARE(dictionary(o, key), sorted ? polish : fileOrder);
    }

    void readKeyValue_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QStringList>("all");
        QTest::newRow("none") << QStringList{"A=1", "B=2"} << "C=" << QString() << QStringList{};
        // The third line is passed over because of the blank before its equals sign. The others
        // match without regard to case, which gives 1, 3 and 4, the 3 without its trailing blank.
        QTest::newRow("first and all") << QStringList{"K=1", "x", " k = 2", "k=3 ", "K=4"} << "K=" << "1"
                                       << QStringList{"1", "3", "4"};
        // Shows the two functions disagreeing: the first value is empty and ends the search of
        // ReadKeyValue(), while ReadKeyValues() skips empty values and finds v. An empty first
        // value looks the same as a missing key to the caller.
        QTest::newRow("empty first value, non-empty later")
            << QStringList{"K=", "K=  ", "K=v"} << "K=" << QString() << QStringList{"v"};
        QTest::newRow("Polish letters compared without case")
            << QStringList{"  żółw=1", "ŻÓŁW=2", "Żółw=3"} << "ŻÓŁW=" << "1" << QStringList{"1", "2", "3"};
        // µ and ß have no other case in Windows-1250: only themselves match.
        QTest::newRow("letters without another case")
            << QStringList{"Μ=1", "µ=2", "SS=3", "ß=4"} << "µ=" << "2" << QStringList{"2"};
        QTest::newRow("value trimmed, inner blanks kept")
            << QStringList{"\tK=  a  b \t"} << "K=" << "a  b" << QStringList{"a  b"};
    }
    void readKeyValue() {
        QFETCH(QStringList, lines);
        QFETCH(QString, key);
        QFETCH(QString, first);
        QFETCH(QStringList, all);
        QCOMPARE(ReadKeyValue(lines, key), first);
        QCOMPARE(ReadKeyValues(lines, key), all);
    }

    void wholeNumberValue_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("expected");
        QTest::newRow("empty gives the default") << "" << 10;
        QTest::newRow("not a number gives the minimum") << "abc" << 5;
        QTest::newRow("below the minimum") << "2" << 5;
        QTest::newRow("between") << "7" << 7;
        QTest::newRow("above the default") << "12" << 12;
    }
    void wholeNumberValue() {
        QFETCH(QString, value);
        QFETCH(int, expected);
        // The default 10 and the minimum 5 differ on purpose for the test: an empty text must give
        // 10 and a malformed one 5. With SzerKol and UczniowNajLG the two cases give the same
        // number and could not be told apart.
        QCOMPARE(ReadWholeNumberValue(value, 10, 5), expected);
    }

    void numberAccessors_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("szerKol");
        QTest::addColumn<int>("najLG");
        QTest::newRow("empty") << "" << 299 << 3;
        QTest::newRow("below minimum") << "2" << 299 << 3;
        QTest::newRow("above minimum") << "350" << 350 << 350;
        // The same text goes into both fields. Trimmed to 12 it is below the width minimum of 299
        // but above the count minimum of 3, so only the width is raised.
        QTest::newRow("blanks around") << " 12 " << 299 << 12;
        QTest::newRow("not a number") << "1a" << 299 << 3;
    }
    void numberAccessors() {
        QFETCH(QString, typed);
        QFETCH(int, szerKol);
        QFETCH(int, najLG);
        ProgramOptions o;
        // Set directly, without a load, since the accessors have to cope with text as a user typed
        // it and apply the minimum themselves.
        o.START_SzerKol = typed;
        o.START_UczniowNajLG = typed;
        QCOMPARE(o.SzerKol(), szerKol);
        QCOMPARE(o.UczniowNajLG(), najLG);
    }

    // ---- Saving --------------------------------------------------------

    void roundTrip() {
        ProgramOptions o;
        o.GRAM_NazwiskoImionaDL = false;
        // The sorted dictionaries are filled in Polish order already, because loading sorts them
        // and the comparison with o would otherwise fail. The reasons for negative grades are out
        // of order on purpose and must come back that way.
        o.SLO_Imie = {"Ewa", "Łucja", "Żaneta"};
        o.SLO_Klasa = {"1a=2b", "3c; 4d", "5e, 6f"};
        o.SLO_UwagaOdUczacego = {"brak zadań, nieobecności", "x=y=z"};
        o.SLO_UzasadnienieOcenyNegatywnej = {"wagary; kłamstwa", "agresja, wulgaryzmy", "Ąą=Ęę"};
        o.SLO_AutoUzup = false;
        o.DRUK_Miejscowosc = "Szkoła Podstawowa nr 5; Łódź, ul. Źródlana=7";
        o.DRUK_DrukujTekstUwaga = true;
        // The lowest byte pattern of this kind, 0xFF000000 as a signed 32-bit number, checks that
        // the minus sign survives writing and reading.
        o.START_KolorE = -16777216;
        o.START_SzerKol = "315";
        o.START_UczniowNajLG = "10";
        o.START_SeparatorTekstu = ",";
        o.START_WyswietlOknoWprPrzedmUczniow = false;

        FileResult r = SaveOptions(o, path());
        QVERIFY2(r.ok, qPrintable(r.error));
        const QByteArray first = fileBytes(path());
        QVERIFY(first.contains(cp1250("DRUK_Miejscowosc=Szkoła Podstawowa nr 5; Łódź, ul. Źródlana=7\r\n")));

        ProgramOptions back = changedOptions();
        r = LoadOptions(back, path());
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(back.SLO_UzasadnienieOcenyNegatywnej, o.SLO_UzasadnienieOcenyNegatywnej);
        QCOMPARE(back.DRUK_Miejscowosc, o.DRUK_Miejscowosc);
        QVERIFY(back == o);

        // Saving what was loaded must give the same bytes, so repeated load and save cycles do not
        // drift. This save also goes over a file that the first one left read-only.
        r = SaveOptions(back, path());
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(fileBytes(path()), first);
    }

    // Writing trims outer blanks but corrects nothing; limits and defaults are applied on reading.
    // A width typed as 50 is stored as START_SzerKol=50 and becomes 299 only when loaded.
    void typedValuesWrittenAsTyped_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("readBack");
        QTest::newRow("width below minimum") << "START_SzerKol" << "50" << QByteArray("START_SzerKol=50") << "299";
        QTest::newRow("width with blanks") << "START_SzerKol" << " 42 " << QByteArray("START_SzerKol=42") << "299";
        QTest::newRow("width not a number") << "START_SzerKol" << "4x" << QByteArray("START_SzerKol=4x") << "299";
        QTest::newRow("width above minimum") << "START_SzerKol" << "350" << QByteArray("START_SzerKol=350") << "350";
        QTest::newRow("count below minimum") << "START_UczniowNajLG" << "1" << QByteArray("START_UczniowNajLG=1") << "3";
        QTest::newRow("separator blank") << "START_SeparatorTekstu" << " " << QByteArray("START_SeparatorTekstu=")
                                         << ";";
        QTest::newRow("separator tab") << "START_SeparatorTekstu" << "\t" << QByteArray("START_SeparatorTekstu=")
                                       << ";";
        QTest::newRow("place blank") << "DRUK_Miejscowosc" << "   " << QByteArray("DRUK_Miejscowosc=") << "?";
    }
    void typedValuesWrittenAsTyped() {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QByteArray, line);
        QFETCH(QString, readBack);
        ProgramOptions o;
        textField(o, field) = typed;
        const FileResult r = SaveOptions(o, path());
        QVERIFY2(r.ok, qPrintable(r.error));
        // The whole line is compared, so START_SzerKol=50 would not be satisfied by
        // START_SzerKol=500.
        QVERIFY2(fileLines(fileBytes(path())).contains(line), line.constData());
        ProgramOptions back;
        QVERIFY(LoadOptions(back, path()).ok);
        QCOMPARE(textField(back, field), readBack);
    }

    void savedFileIsReadOnly() {
        QVERIFY(SaveOptions(ProgramOptions{}, path()).ok);
        QVERIFY(IsReadOnly(path()));
        // Saving again over the marked file works and leaves it marked.
        ProgramOptions o;
        o.DRUK_Miejscowosc = "Opole";
        const FileResult r = SaveOptions(o, path());
        QVERIFY2(r.ok, qPrintable(r.error));
        QVERIFY(IsReadOnly(path()));
        // The read-only mark alone would also be there if the second save had done nothing, so the
        // new content is checked too.
        QVERIFY(fileLines(fileBytes(path())).contains("DRUK_Miejscowosc=Opole"));
    }

    void saveFailsWhenFolderIsAFile() {
        const QString blocker = path(QStringLiteral("notafolder"));
        writeBytes(blocker, "keep\r\n");
        // A path below a regular file cannot be created by any user, so the save fails whatever
        // rights the tests run with.
        const QString target = blocker + QStringLiteral("/mrw.ini");
        const FileResult r = SaveOptions(ProgramOptions{}, target);
        QVERIFY(!r.ok);
        QVERIFY(!r.error.isEmpty());
        QCOMPARE(fileBytes(blocker), QByteArray("keep\r\n"));
    }

    void saveFailureKeepsOldFile() {
        const QString target = path();
        const QByteArray old = fixture("options_full.ini");
        writeBytes(target, old);
        QVERIFY(SetReadOnly(target, true));
        // Declared outside the inner block so that the result outlives the limit, which is meant
        // to apply to the save alone and not to the checks after it.
        FileResult r;
        {
            // A file-size limit makes the write fail as a full disk does, even for root.
            FileSizeLimit limit(64);
            QVERIFY(limit.active());
            r = SaveOptions(ProgramOptions{}, target);
        }
        QVERIFY(!r.ok);
        QVERIFY(!r.error.isEmpty());
        // A failed save must leave the former file complete and still marked read-only, so the old
        // content may not be given up before the new one is fully written.
        QCOMPARE(fileBytes(target), old);
        QVERIFY(IsReadOnly(target));
        // No partly written or temporary file may remain beside mrw.ini; hidden files are listed
        // too, in case a leftover has such a name.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"mrw.ini"});
    }

    void unreadableFileKeepsRecord_data() {
        QTest::addColumn<bool>("asFolder");
        QTest::newRow("a folder named mrw.ini") << true;
        QTest::newRow("a file whose reading fails (input/output error)") << false;
    }
    void unreadableFileKeepsRecord() {
        QFETCH(bool, asFolder);
        const QString target = path();
        if (asFolder) {
            QVERIFY(QDir().mkpath(target));
        } else {
            // Opens, but reading it fails for every user, root included.
            QVERIFY(QFile::link(QStringLiteral("/proc/self/mem"), target));
        }
        // The guard also runs when a QVERIFY below returns early, so the link is gone before
        // cleanup() goes through the folder. QFile::remove deletes the link itself, not what it
        // points to.
        auto unlink = qScopeGuard([&] {
            if (!asFolder) QFile::remove(target);
        });
        ProgramOptions o = changedOptions();
        const FileResult r = LoadOptions(o, target);
        QVERIFY(!r.ok);
        QVERIFY(!r.error.isEmpty());
        // The record must be untouched after a failed read, so resetting to defaults may happen
        // only once the content has been read or the file is known to be absent.
        QVERIFY(o == changedOptions());
    }

    // ---- The shared record and its file ----------------------------------

    void sharedRecordUsesConfigFolder() {
        // The folder as it is, never lower-cased.
        const UserFolders user(path(QStringLiteral("Pliki Użytkownika/MiRaWeN")));
        const QString folder = path(QStringLiteral("Pliki Użytkownika/MiRaWeN/config/Mirawen"));
        // Options() is one record shared by the whole program. The guard puts the defaults back
        // even after an early return, so later tests do not inherit these values.
        auto restore = qScopeGuard([] { Options() = ProgramOptions{}; });
        QCOMPARE(OptionsFilePath(), folder + QStringLiteral("/mrw.ini"));

        // writeBytes() makes no folders, so the config folder has to exist by this point or the
        // program stops here.
        writeBytes(folder + QStringLiteral("/mrw.ini"), cp1250("DRUK_Miejscowosc=Toruń\r\nSLO_Imie=Jan\r\n"));
        Options() = ProgramOptions{};
        // The forms without a path work on the shared record and the file named by
        // OptionsFilePath(); the content written above proves which file was read.
        const FileResult r = LoadOptions();
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(Options().DRUK_Miejscowosc, QString("Toruń"));

        Options().SLO_Imie.append("Kasia");
        QVERIFY(SaveOptions(Options()).ok);
        QVERIFY(fileLines(fileBytes(folder + QStringLiteral("/mrw.ini"))).contains("SLO_Imie=Kasia"));
    }
};

// Runs the tests on a QCoreApplication, so no display is needed. The .moc include after it is
// required because a class with Q_OBJECT is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestOptions)
#include "test_options.moc"
