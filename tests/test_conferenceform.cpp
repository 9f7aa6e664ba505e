// The conference form: its .mrw file and reading rules, the masked fields, the
// checks of the typed fields, the refresh, the list rules and the remark picks.
#include "common/clock.h"
#include "common/codec.h"
#include "common/text.h"
#include "conference/conferenceentry.h"
#include "conference/conferenceform.h"
#include "conference/conferencelists.h"
#include "conference/maskedfield.h"
#include "options/remarkpicker.h"

#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

#ifndef MIRAWEN_TEST_DATA
#error "MIRAWEN_TEST_DATA must name the tests/data folder"
#endif

namespace {

// The computed keys that the fixtures are written against.
ComputedKeys fixtureKeys() {
    // Each key gives its list a row, and each named row a line in the file: two subjects, two
    // exemplary pupils, one unsuitable and no reprehensible one. A change here no longer matches
    // the conference_*.mrw fixtures.
    ComputedKeys k;
    k.failingSubjects = {"Matematyka", "Język polski"};
    k.exemplary = {"Nowak Anna", "Żak Łucja"};
    k.unsuitable = {"Kowalski Jan"};
    return k;
}

// The keys must be attached before a file is read, since a justification or behaviour line whose
// key has no row is dropped.
ConferenceForm freshForm(const ComputedKeys& keys = fixtureKeys()) {
    ConferenceForm f;
    AttachComputedKeys(f, keys);
    return f;
}

// Reads bytes as a file's content without touching the disk, which lets the tables of odd inputs
// run on the decoding and reading rules alone.
ConferenceForm readBytes(const QByteArray& bytes, const ComputedKeys& keys = fixtureKeys()) {
    ConferenceForm f = freshForm(keys);
    ReadConferenceText(f, DecodeWin1250(bytes));
    return f;
}

// The form's file written the plain way, a string per line: what
// ConferenceFileBytes must give.
QByteArray plainFormBytes(const ConferenceForm& f) {
    // A second writer, kept independent of ConferenceFileBytes so that the two can be compared.
    // The order of the calls below is the order of the lines in the file.
    QByteArray out;
    auto line = [&](const QString& text) { out += EncodeWin1250(text) + "\r\n"; };
    // The key carries its own "=". OneLineText keeps a value from spilling into further lines: a
    // CR LF inside it becomes two blanks.
    auto single = [&](const char* key, const QString& value) { line(QString::fromUtf8(key) + OneLineText(value)); };
    // Row 0 holds the headings and column 0 the row numbers, so both loops start at 1. Rows
    // without a name, such as the spare last one, give no line. "last" is the last column written:
    // with 3 a row becomes key=subject#teacher#remarks.
    auto rows = [&](const char* key, const CellTable& t, int last) {
        for (int r = 1; r < t.RowCount(); ++r) {
            if (t.isCellBlank(1, r)) continue;
            QStringList cells;
            for (int c = 1; c <= last; ++c) cells << OneLineText(t.cell(c, r));
            line(QString::fromUtf8(key) + cells.join(QLatin1Char('#')));
        }
    };
    line(";--== Mirawen ==--");
    line(AttributionLine());
    line(";");
    single("Klasa=", f.CompletingComboBoxKlasa);
    single("Wychowawca=", f.CompletingComboBoxWychowawca);
    // The "01-01-RRRR" is a fixed part of the key and is not filled in; the date itself is the
    // value after "=".
    single("Stan klasy na 01-01-RRRR=", f.MaskEditDataStanKlasy1);
    single("Dziewcząt na 01-01-RRRR=", f.MaskEditDataStanKlasyDziewczat1);
    single("Chłopców na 01-01-RRRR=", f.MaskEditDataStanKlasyChlopcow1);
    single("Stan klasy na 01-01-RRRRin=", f.MaskEditDataStanKlasyIndyNaucz1);
    single("Stan klasy na X=", f.MaskEditDataStanKlasy2);
    single("Stan klasy na Xin=", f.MaskEditDataStanKlasyIndyNaucz2);
    rows("KtoPrzerwałNaukę=", f.StringGridKtoPrzerwalNaukePowod, 2);
    rows("UzasadnienieOcenyNiedostatecznej=", f.StringGridUzasadnienieOcenyNiedostatecznej, 3);
    single("ŚredniaFrekwencjaKlasy=", f.meSredniaFrekwencja);
    rows("ZachowanieWzoroweUczen=", f.sbUczenZachowanieWzorowe, 2);
    rows("ZachowanieNieodpowiednieUczen=", f.sbUczenZachowanieNieodpowiednie, 2);
    rows("ZachowanieNaganneUczen=", f.sbUczenZachowanieNaganne, 2);
    // The two correction lines come after everything else and only as a pair, so a form without a
    // correction gives the same bytes as if the keys did not exist.
    if (HasCountCorrection(f)) {
        single("Dziewcząt na X=", f.correctedGirls2);
        single("Chłopców na X=", f.correctedBoys2);
    }
    return out;
}

// Named body rows of a list, columns from 1 joined by "|", rows by "\n".
QString rowsOf(const CellTable& t) {
    // Empty cells stay visible: two subjects without teacher or remarks give "Matematyka||\nJęzyk
    // polski||". A list without named rows gives an empty text.
    QStringList rows;
    for (int r = 1; r < t.RowCount(); ++r) {
        if (t.isCellBlank(1, r)) continue;
        QStringList cells;
        for (int c = 1; c < t.ColCount(); ++c) cells << t.cell(c, r);
        rows << cells.join('|');
    }
    return rows.join('\n');
}

// Lets the test tables name a field or list by a short word. Lists come back as the text of
// rowsOf, so a whole list is compared as one string.
QString fieldOf(const ConferenceForm& f, const QString& name) {
    const std::pair<const char*, const QString*> texts[] = {
        {"Klasa", &f.CompletingComboBoxKlasa},
        {"Wychowawca", &f.CompletingComboBoxWychowawca},
        {"Data1", &f.MaskEditDataStanKlasy1},
        {"Dziewczat1", &f.MaskEditDataStanKlasyDziewczat1},
        {"Chlopcow1", &f.MaskEditDataStanKlasyChlopcow1},
        {"IndyNaucz1", &f.MaskEditDataStanKlasyIndyNaucz1},
        {"Data2", &f.MaskEditDataStanKlasy2},
        {"IndyNaucz2", &f.MaskEditDataStanKlasyIndyNaucz2},
        {"Frekwencja", &f.meSredniaFrekwencja},
    };
    for (const auto& [n, p] : texts)
        if (name == QLatin1String(n)) return *p;
    const std::pair<const char*, const CellTable*> tables[] = {
        {"leavers", &f.StringGridKtoPrzerwalNaukePowod},
        {"justifications", &f.StringGridUzasadnienieOcenyNiedostatecznej},
        {"exemplary", &f.sbUczenZachowanieWzorowe},
        {"unsuitable", &f.sbUczenZachowanieNieodpowiednie},
        {"reprehensible", &f.sbUczenZachowanieNaganne},
    };
    for (const auto& [n, t] : tables)
        if (name == QLatin1String(n)) return rowsOf(*t);
    // A misspelt field name in a test table ends the run here; returning an empty text would let a
    // row that expects "" pass.
    qFatal("unknown field %s", qPrintable(name));
    return {};
}

// The full form of conference_full.mrw, made with the list rules as the tab would.
ConferenceForm fullForm() {
    // The inputs are untidy on purpose, with outer blanks, small letters and trailing commas, so
    // that the comparison with the fixture also covers the tidying done by the list functions and
    // the save.
    ConferenceForm f = freshForm();
    // The form keeps these blanks, but the file does not; the test that reads it back has to
    // expect "3b".
    f.CompletingComboBoxKlasa = "  3b ";
    f.CompletingComboBoxWychowawca = "Józef Żółć";
    f.MaskEditDataStanKlasy1 = "01-09-2010";
    f.MaskEditDataStanKlasyDziewczat1 = "12";
    f.MaskEditDataStanKlasyChlopcow1 = "10";
    f.MaskEditDataStanKlasyIndyNaucz1 = "1";
    f.MaskEditDataStanKlasy2 = "15-06-2011";
    f.MaskEditDataStanKlasyIndyNaucz2 = "2";
    // The reason holds ";" and "=", which elsewhere start a comment and end a key. Inside a value
    // they must come through as they are. The last argument asks for capitals on the name.
    AddLeaver(f.StringGridKtoPrzerwalNaukePowod, "zięba piotr", "zmiana szkoły; wyjazd=za granicę", true);
    // Added second, yet it becomes row 1, as the leavers are kept in name order. Without the
    // capitals option the name is still trimmed.
    AddLeaver(f.StringGridKtoPrzerwalNaukePowod, " Bąk Ewa ", " przeprowadzka ", false);
    // Row 1 is the first failing subject. The memo lines are trimmed and joined by one blank,
    // giving "brak zadań, nieobecności".
    SetTeacherRemarks(f.StringGridUzasadnienieOcenyNiedostatecznej, 1, " Anna Kowalska ",
                      {"brak zadań,", " nieobecności "});
    f.meSredniaFrekwencja = "95,50";
    SetBehaviourJustification(f.sbUczenZachowanieWzorowe, 1, {"pomoc koleżeńska"});
    SetBehaviourJustification(f.sbUczenZachowanieNieodpowiednie, 1, {"spóźnienia,", "wagary"});
    return f;
}

} // namespace

// Every run, including each row of a table, gets its own temporary folder and the same fixed date,
// so the tests do not depend on each other or on the day they are run.
class TestConferenceForm : public QObject {
    Q_OBJECT

    QTemporaryDir* m_dir = nullptr;
    // Usable between init() and cleanup() only, as m_dir is null outside them. The default name
    // serves the many tests that need just one file.
    QString path(const QString& name = QStringLiteral("2010-2011_3b.mrw")) const { return m_dir->filePath(name); }

private slots:
    void init() {
        m_dir = new QTemporaryDir;
        QVERIFY(m_dir->isValid());
        // The default dates of a refresh follow from this day: 01-09-2010 as the start of the
        // school year and 15-02-2011 as the second date. Another day would change the expected
        // files.
        Clock::setFixedToday(QDate(2011, 2, 15));
    }
    void cleanup() {
        Clock::setFixedToday(QDate());
        // A save leaves its file read-only, so the entries are made writable before the folder is
        // removed along with its QTemporaryDir.
        makeEntriesWritable(m_dir->path());
        delete m_dir;
        m_dir = nullptr;
    }

    // ---- The file as written ---------------------------------------------

    void emptyFormIsTheFixture() {
        const QByteArray expected = fixture("conference_empty.mrw");
        // The lines add up as 3 of the heading, 9 single values, 2 subjects, 2 exemplary pupils
        // and 1 unsuitable one: 17. Later tests count on this number and on the positions that
        // follow from it.
        QCOMPARE(expected.count("\r\n"), 17);
        QCOMPARE(ConferenceFileBytes(freshForm()), expected);

        // The blanks around the path are dropped by the save; the file is then found under the
        // plain path.
        const FileResult r = SaveConferenceForm(freshForm(), "  " + path() + " ");
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(readFile(path()), expected);
        QVERIFY(IsReadOnly(path()));
    }

    void fullFormIsTheFixtureAndReadsBack() {
        const ConferenceForm f = fullForm();
        const QByteArray expected = fixture("conference_full.mrw");
        QCOMPARE(ConferenceFileBytes(f), expected);

        QVERIFY(SaveConferenceForm(f, path()).ok);
        ConferenceForm back = freshForm();
        const FileResult r = LoadConferenceForm(back, path());
        QVERIFY2(r.ok, qPrintable(r.error));
        // The class is the only field of this form that differs after a load, because its outer
        // blanks are not stored.
        ConferenceForm trimmed = f;
        trimmed.CompletingComboBoxKlasa = "3b";
        QCOMPARE(fieldOf(back, "leavers"), QString("Bąk Ewa|przeprowadzka\nZięba Piotr|zmiana szkoły; wyjazd=za granicę"));
        QCOMPARE(fieldOf(back, "justifications"),
                 QString("Matematyka|Anna Kowalska|brak zadań, nieobecności\nJęzyk polski||"));
        QVERIFY(back == trimmed);

        // Saved again over the read-only file: the same bytes, still marked.
        QVERIFY(SaveConferenceForm(back, path()).ok);
        QCOMPARE(readFile(path()), expected);
        QVERIFY(IsReadOnly(path()));
    }

    // The tutor's correction of the second date's girls and boys: two lines of
    // their own after every other line, read back, and gone once dropped.
    void countCorrectionComesLast() {
        ConferenceForm f = fullForm();
        // The guess is 12 girls and 10 boys. The correction 11 and 11 also gives 22, so it is
        // accepted, and the blank before the second number is dropped.
        SetSecondDateCounts(f, "11", " 11", {"12", "10"});
        QVERIFY(HasCountCorrection(f));
        const QByteArray expected = fixture("conference_full.mrw") + cp1250("Dziewcząt na X=11\r\nChłopców na X=11\r\n");
        QCOMPARE(ConferenceFileBytes(f), expected);

        QVERIFY(SaveConferenceForm(f, path()).ok);
        ConferenceForm back = freshForm();
        QVERIFY(LoadConferenceForm(back, path()).ok);
        QCOMPARE(back.correctedGirls2, QString("11"));
        QCOMPARE(back.correctedBoys2, QString("11"));
        QCOMPARE(SecondDateCounts(back, {"12", "10"}), (SexCounts{"11", "11"}));
        QVERIFY(SaveConferenceForm(back, path()).ok);
        QCOMPARE(readFile(path()), expected);

        // Typing the guessed numbers again means there is nothing to correct, so the pair is
        // removed and the file is back to its former bytes.
        SetSecondDateCounts(back, "12", "10", {"12", "10"}); // the guess again: no correction
        QVERIFY(!HasCountCorrection(back));
        QCOMPARE(ConferenceFileBytes(back), fixture("conference_full.mrw"));
    }

    // The lines of each row are appended to the empty form's file, which has no correction lines
    // of its own.
    void countCorrectionRead_data() {
        QTest::addColumn<QString>("lines");
        QTest::addColumn<QString>("girls");
        QTest::addColumn<QString>("boys");
        QTest::newRow("both") << "Dziewcząt na X=11\r\nChłopców na X=11" << "11" << "11";
        QTest::newRow("any case, blanks around") << "  dziewCZĄT NA x=  4 \r\nCHŁOPCÓW na X=7" << "4" << "7";
        // The keys may come in either order, and of two lines with one key the first is taken:
        // boys 3, not 9.
        QTest::newRow("the first line counts") << "Chłopców na X=3\r\nDziewcząt na X=1\r\nChłopców na X=9"
                                               << "1" << "3";
        // The correction is a pair. One number without the other, or beside something that is no
        // number, leaves both fields empty.
        QTest::newRow("one count alone is none") << "Dziewcząt na X=11" << "" << "";
        QTest::newRow("not a number") << "Dziewcząt na X=?\r\nChłopców na X=5" << "" << "";
        // These keys belong to the first date's counts, so the correction stays empty although
        // numbers were read.
        QTest::newRow("the first date's keys are not it") << "Dziewcząt na 01-01-RRRR=5\r\nChłopców na 01-01-RRRR=4"
                                                          << "" << "";
        // The count field has two positions, so 123 is cut to 12. A 0 is a number like any other
        // and does not make the pair incomplete.
        QTest::newRow("more digits than the field") << "Dziewcząt na X=123\r\nChłopców na X=0" << "12" << "0";
    }
    void countCorrectionRead() {
        QFETCH(QString, lines);
        QFETCH(QString, girls);
        QFETCH(QString, boys);
        const ConferenceForm f = readBytes(fixture("conference_empty.mrw") + cp1250(lines) + "\r\n");
        QCOMPARE(f.correctedGirls2, girls);
        QCOMPARE(f.correctedBoys2, boys);
        // Saved as read: the two lines only when both were read.
        const QList<QByteArray> saved = fileLines(ConferenceFileBytes(f));
        // 17 is the size of the empty form's file; the pair adds two lines at positions 17 and 18.
        QCOMPARE(saved.size(), girls.isEmpty() ? 17 : 19);
        if (!girls.isEmpty())
            QCOMPARE(saved.mid(17), (QList<QByteArray>{cp1250("Dziewcząt na X=" + girls), cp1250("Chłopców na X=" + boys)}));
    }

    void textsStayOnTheirLines() {
        ConferenceForm f = freshForm();
        // Written as it stands, this value would put a second tutor line into the file. The
        // behaviour text below would do the same with a line for another list.
        f.CompletingComboBoxKlasa = "3a\r\nWychowawca=Obcy";
        SetBehaviourJustification(f.sbUczenZachowanieWzorowe, 1, {"a\nZachowanieNaganneUczen=Kowalski Jan#b"});
        const QList<QByteArray> lines = fileLines(ConferenceFileBytes(f));
        QCOMPARE(lines.size(), 17);
        // CR and LF each become a blank, hence two of them. Index 3 is the first line after the
        // three of the heading.
        QCOMPARE(lines[3], QByteArray("Klasa=3a  Wychowawca=Obcy"));
        // Index 14 is the first exemplary pupil: 3 heading lines, 9 single values and 2 subjects
        // come before it. The "#" inside the text stays, as the justification is the last part of
        // its line.
        QCOMPARE(lines[14], QByteArray("ZachowanieWzoroweUczen=Nowak Anna#a ZachowanieNaganneUczen=Kowalski Jan#b"));
    }

    // Random texts (line ends, blanks, "#", characters Windows-1250 lacks) give
    // the plain lines; the lines read back alike whatever the case of their
    // keys and names.
    void randomFormsWriteThePlainLinesAndReadBack() {
        // The seed is fixed, so a round that fails will fail again in the same way.
        QRandomGenerator rng(1920);
        const QString chars = QStringLiteral("aZ5 \t\r\n#ąĘłŚżЖ€,;=");
        auto text = [&] {
            QString t;
            for (int n = int(rng.bounded(12)); n > 0; --n) t += chars[rng.bounded(int(chars.size()))];
            return t;
        };
        // One name stands here twice on purpose: when both land in the same list, two rows share a
        // key and the order of their lines decides which text goes where.
        const QStringList names = {"Żak Łucja", "Nowak Anna", "Nowak Anna", "Ćwik Óla", "Łuk Śnieżka"};
        for (int i = 0; i < 30; ++i) {
            ComputedKeys keys;
            keys.failingSubjects = {"Język polski", "Matematyka"};
            for (const QString& n : names) {
                const int list = int(rng.bounded(3));
                (list == 0 ? keys.exemplary : list == 1 ? keys.unsuitable : keys.reprehensible) << n;
            }
            ConferenceForm f = freshForm(keys);
            f.CompletingComboBoxKlasa = text();
            f.CompletingComboBoxWychowawca = text();
            f.meSredniaFrekwencja = text();
            // Set past SetSecondDateCounts, so the pair may be anything, even no numbers. Both
            // writers ask HasCountCorrection whether it is to be written.
            if (rng.bounded(2)) {
                f.correctedGirls2 = text();
                f.correctedBoys2 = text();
            }
            // Fewer rows than calls may result, as AddLeaver refuses a blank name or reason.
            for (int k = int(rng.bounded(4)); k > 0; --k) AddLeaver(f.StringGridKtoPrzerwalNaukePowod, text(), text(), false);
            for (CellTable* t : {&f.StringGridUzasadnienieOcenyNiedostatecznej, &f.sbUczenZachowanieWzorowe,
                                 &f.sbUczenZachowanieNieodpowiednie, &f.sbUczenZachowanieNaganne})
                for (int r = 1; r < t->RowCount(); ++r)
                    for (int c = 2; c < t->ColCount(); ++c) t->setCell(c, r, text());
            // Column 1 is left out of the filling above because it holds the key. The spare row
            // gets texts too, but without a name it gives no line.
            const QByteArray bytes = ConferenceFileBytes(f);
            QCOMPARE(bytes, plainFormBytes(f));

            // The keys upper-cased, and the names the list lines are looked up by.
            QByteArray shouted;
            for (const QByteArray& l : fileLines(bytes)) {
                QString line = DecodeWin1250(l);
                qsizetype end = line.indexOf(QLatin1Char('='));
                // In these lists the name is looked up, so it is upper-cased together with the
                // key, up to the first "#". A leaver's name is stored data; there only the key
                // before "=" may change, or the form read back would differ.
                if (line.startsWith(QLatin1String("Zachowanie")) || line.startsWith(QLatin1String("Uzasadnienie")))
                    end = line.indexOf(QLatin1Char('#'));
                // Lines without the mark give -1 here and stay as they are, such as the bare ";"
                // of the heading.
                if (end > 0) line = UpperCase(line.left(end)) + line.mid(end);
                shouted += EncodeWin1250(line) + "\r\n";
            }
            // Makes sure that the lines really were changed; otherwise the comparison below would
            // compare a text with itself.
            QVERIFY(shouted != bytes);
            QVERIFY(readBytes(shouted, keys) == readBytes(bytes, keys));
        }
    }

    // The list lines of a file, in the save's order or shuffled, repeated,
    // dropped, in other cases and for names without a row, go to the rows a
    // lookup by key gives: the n-th line of a name to its n-th row, further
    // ones to its last.
    void listLinesGoToTheRowsOfTheirKeys_data() {
        QTest::addColumn<int>("disorder"); // per cent of the lines moved, repeated or changed
        QTest::newRow("as the save writes them") << 0;
        QTest::newRow("one line in twenty") << 5;
        QTest::newRow("any order") << 100;
    }
    void listLinesGoToTheRowsOfTheirKeys() {
        QFETCH(int, disorder);
        // Each row of the table has its own seed, so the three degrees of disorder also work on
        // different names.
        QRandomGenerator rng(uint(77 + disorder));
        // Two of the names appear in two letter cases. As keys they are equal, so drawing from
        // this pool gives groups of rows that only the order of the lines tells apart.
        const QStringList pool = {"Nowak Anna", "nowak anna", "Żak Łucja", "ŻAK ŁUCJA", "Ćwik Óla", "Łuk Śnieżka"};
        for (int round = 0; round < 40; ++round) {
            ComputedKeys keys;
            keys.failingSubjects = {"Matematyka", "matematyka", "Fizyka"};
            // Between 0 and 11 names are drawn with repetition, so an empty list is among the
            // cases.
            for (int i = int(rng.bounded(12)); i > 0; --i) keys.exemplary << pool[int(rng.bounded(int(pool.size())))];
            ConferenceForm f = freshForm(keys);
            // A reference into the form and not a copy: it shows the empty rows now and the texts
            // read into them at the end of the round.
            const CellTable& t = f.sbUczenZachowanieWzorowe;
            // The lines as a save writes them: one per named row, in order.
            QList<QPair<QString, QString>> lines;
            // The number in the text is that of the row it came from, so a text in a wrong row can
            // be recognised.
            for (int r = 1; r < t.RowCount(); ++r)
                if (!t.isCellBlank(FormColumn::Name, r))
                    lines.append({t.trimmedCell(FormColumn::Name, r), QStringLiteral("tekst %1").arg(r)});
            // The size is asked for at each step because two of the cases insert a line. The new
            // line takes place i and pushes the old one to i + 1, where the next step meets it
            // again.
            for (qsizetype i = 0; i < lines.size(); ++i) {
                if (int(rng.bounded(100)) >= disorder) continue;
                switch (rng.bounded(4)) {
                case 0: lines.swapItemsAt(i, qsizetype(rng.bounded(quint32(lines.size())))); break;
                case 1: lines.insert(i, {lines[i].first, QStringLiteral("powtórzony %1").arg(i)}); break;
                // Still the same key, since letter case does not count in the lookup.
                case 2: lines[i].first = UpperCase(lines[i].first); break;
                // A name without a row: its line has to be dropped without shifting the lines
                // after it.
                default: lines.insert(i, {QStringLiteral("Nieznany Jan"), QStringLiteral("bez wiersza")}); break;
                }
            }
            // Where a lookup by key puts them.
            QHash<QString, QList<int>> rowsOf;
            // This map hides the helper function of the same name within the loop. It lists the
            // rows of each key in ascending order, with the key trimmed and in small letters.
            for (int r = 1; r < t.RowCount(); ++r)
                if (!t.isCellBlank(FormColumn::Name, r)) rowsOf[LowerCase(t.trimmedCell(FormColumn::Name, r))].append(r);
            QHash<QString, int> taken;
            QMap<int, QString> expected;
            QString text = QStringLiteral(";--== Mirawen ==--\r\n");
            for (const auto& [name, justification] : lines) {
                text += QStringLiteral("ZachowanieWzoroweUczen=") + name + QLatin1Char('#') + justification +
                        QStringLiteral("\r\n");
                const QList<int> rows = rowsOf.value(LowerCase(name));
                if (rows.isEmpty()) continue;
                // With rows 2 and 5 for a name, its first line goes to row 2, the second to row 5,
                // and a third to row 5 again, where it replaces the second. That is why the index
                // is held at size - 1.
                expected[rows[std::min(taken[LowerCase(name)]++, int(rows.size()) - 1)]] = justification;
            }
            ReadConferenceText(f, text);
            // All rows are checked: one that no line reached must be empty, which is what value()
            // gives for a key it does not have.
            for (int r = 1; r < t.RowCount(); ++r)
                QCOMPARE(t.trimmedCell(FormColumn::Justification, r), expected.value(r));
        }
    }

    // ---- Reading rules: a fixture loaded and saved again ---------------------

    void readingRules_data() {
        // Each pair names a file to load and the file that a save right afterwards must give. The
        // last two are already in the form a save writes, so they come out unchanged.
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("keys in any case, blanks before them") << "read_case.mrw" << "read_case_saved.mrw";
        QTest::newRow("first single value, repeated and stale list lines") << "read_lists.mrw" << "read_lists_saved.mrw";
        QTest::newRow("values that do not fit their masks") << "read_masks.mrw" << "read_masks_saved.mrw";
        QTest::newRow("empty form") << "conference_empty.mrw" << "conference_empty.mrw";
        QTest::newRow("full form") << "conference_full.mrw" << "conference_full.mrw";
    }
    void readingRules() {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        writeFile(path(), fixture(qPrintable(input)));
        ConferenceForm f = freshForm();
        const FileResult load = LoadConferenceForm(f, path());
        QVERIFY2(load.ok, qPrintable(load.error));
        // Saves over the very file it has just read, as a refresh does.
        const FileResult save = SaveConferenceForm(f, path());
        QVERIFY2(save.ok, qPrintable(save.error));
        QCOMPARE(readFile(path()), fixture(qPrintable(expected)));
    }

    void lineEndings_data() {
        QTest::addColumn<QByteArray>("file");
        const QList<QByteArray> lines = fileLines(fixture("read_case.mrw"));
        QTest::newRow("CR LF") << lines.join("\r\n") + "\r\n";
        QTest::newRow("LF") << lines.join("\n") + "\n";
        QTest::newRow("CR") << lines.join("\r") + "\r";
        // The last line has to be read even when nothing ends it.
        QTest::newRow("no final line end") << lines.join("\r\n");
        QByteArray mixed;
        const char* ends[] = {"\r\n", "\n", "\r", "\n\r", "\r\r\n"};
        // The five line ends take turns. "\n\r" and "\r\r\n" bring an extra empty line with them,
        // which holds no key and so must not matter.
        for (int i = 0; i < lines.size(); ++i) mixed += lines[i] + ends[i % 5];
        QTest::newRow("mixed") << mixed;
    }
    void lineEndings() {
        QFETCH(QByteArray, file);
        QCOMPARE(ConferenceFileBytes(readBytes(file)), fixture("read_case_saved.mrw"));
    }

    void badInput_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        // For rows given as text, which is turned into Windows-1250 here. The rows that need exact
        // bytes, such as NULs or UTF-8, call QTest::newRow themselves further down.
        auto row = [](const char* name, const QString& text, const char* field, const QString& expected) {
            QTest::newRow(name) << cp1250(text) << QString::fromUtf8(field) << expected;
        };
        // A key that is not in the file gives "?". Only the text fields can show it; a masked
        // field has no position for it and comes out empty.
        row("empty file: a text field gets ?", "", "Klasa", "?");
        // An empty date consists of its two hyphens with the blank month between them; the blanks
        // of the day and the year stand at the ends and are trimmed off.
        row("empty file: a date is empty", "", "Data1", "-  -");
        row("empty file: a count is empty", "", "Dziewczat1", "");
        row("empty file: the attendance is empty", "", "Frekwencja", ",");
        row("empty file: the keys stay", "", "justifications", "Matematyka||\nJęzyk polski||");
        row("key in capitals", "KLASA=3a\r\n", "Klasa", "3a");
        row("value keeps its case", "klasa=3A Bis\r\n", "Klasa", "3A Bis");
        row("Polish capitals in a key", "CHŁOPCÓW NA 01-01-RRRR=11\r\n", "Chlopcow1", "11");
        row("blanks and a tab before the key", "  \t Wychowawca=Ewa\r\n", "Wychowawca", "Ewa");
        // The "=" is part of the key, so a blank before it means a different key.
        row("blank before = is no key", "Klasa =3a\r\n", "Klasa", "?");
        row("key without =", "Klasa\r\n", "Klasa", "?");
        row("key inside a line", "x Klasa=3a\r\n", "Klasa", "?");
        row("comment line", ";Klasa=3a\r\n", "Klasa", "?");
        row("first of two single values", "Klasa=3a\r\nKlasa=3b\r\n", "Klasa", "3a");
        // An empty value still counts as found: the result is neither the default "?" nor the
        // value of the next line.
        row("an empty first value counts", "Klasa=\r\nKlasa=3b\r\n", "Klasa", "");
        // One key continues the other up to its "=". Because the "=" is compared too, neither line
        // is taken for the other, even when the longer one comes first.
        row("first and second individual keys kept apart",
            "Stan klasy na 01-01-RRRRin=3\r\nStan klasy na 01-01-RRRR=01-09-2010\r\n", "IndyNaucz1", "3");
        row("second date and its individual key kept apart", "Stan klasy na Xin=4\r\nStan klasy na X=20-06-2011\r\n",
            "Data2", "20-06-2011");
        row("? in the first date", "Stan klasy na 01-01-RRRR=?\r\n", "Data1", "-  -");
        row("? in the second date", "Stan klasy na X=?\r\n", "Data2", "-  -");
        row("? in girls", "Dziewcząt na 01-01-RRRR=?\r\n", "Dziewczat1", "");
        row("? in boys", "Chłopców na 01-01-RRRR=?\r\n", "Chlopcow1", "");
        row("? in the first individual count", "Stan klasy na 01-01-RRRRin=?\r\n", "IndyNaucz1", "");
        row("? in the second individual count", "Stan klasy na Xin=?\r\n", "IndyNaucz2", "");
        row("? in the attendance", "ŚredniaFrekwencjaKlasy=?\r\n", "Frekwencja", ",");
        row("count longer than its mask", "Stan klasy na Xin=12345\r\n", "IndyNaucz2", "12");
        // Without a hyphen the first group takes its two digits and the rest is lost; the
        // remaining groups stay empty.
        row("date without hyphens", "Stan klasy na X=15062011\r\n", "Data2", "15-  -");
        // A character that is no digit leaves its position blank and does not pull the later ones
        // forward: "2o11" becomes "2 11".
        row("date with letters", "Stan klasy na X=1a-0b-2o11\r\n", "Data2", "1 -0 -2 11");
        row("attendance without a comma", "ŚredniaFrekwencjaKlasy=95\r\n", "Frekwencja", "95,");
        row("attendance of one decimal", "ŚredniaFrekwencjaKlasy=95,5\r\n", "Frekwencja", "95,5");
        row("leaver line without #", "KtoPrzerwałNaukę=Bąk Ewa przeprowadzka\r\n", "leavers", "");
        row("leaver without a name", "KtoPrzerwałNaukę= # choroba\r\n", "leavers", "");
        // Reading accepts a leaver without a reason, unlike AddLeaver, which refuses one.
        row("leaver without a reason", "KtoPrzerwałNaukę=Bąk Ewa#\r\n", "leavers", "Bąk Ewa|");
        // A pair is repeated when both name and reason agree apart from letter case; the spelling
        // of the first line stays. The same name with another reason is a row of its own.
        row("repeated leaver pair", "KtoPrzerwałNaukę=Bąk Ewa#choroba\r\nktoprzerwałnaukę=bąk ewa#CHOROBA\r\n",
            "leavers", "Bąk Ewa|choroba");
        row("same leaver, two reasons", "KtoPrzerwałNaukę=Bąk Ewa#choroba\r\nKtoPrzerwałNaukę=Bąk Ewa#wyjazd\r\n",
            "leavers", "Bąk Ewa|choroba\nBąk Ewa|wyjazd");
        // Lines read from a file keep their order; only leavers added through AddLeaver are placed
        // by name.
        row("leavers in file order", "KtoPrzerwałNaukę=Zięba Piotr#a\r\nKtoPrzerwałNaukę=Bąk Ewa#b\r\n", "leavers",
            "Zięba Piotr|a\nBąk Ewa|b");
        row("leaver reason keeps a further #", "KtoPrzerwałNaukę=Bąk Ewa#a#b\r\n", "leavers", "Bąk Ewa|a#b");
        // The remark ends at the next "#" and what follows is dropped. A leaver's reason and a
        // behaviour text, being cut off at the first "#" only, keep any further ones.
        row("remark holding #", "UzasadnienieOcenyNiedostatecznej=Matematyka#Ewa Lis#brak zadań#i zeszytu\r\n",
            "justifications", "Matematyka|Ewa Lis|brak zadań\nJęzyk polski||");
        // Blanks and letter case do not matter in finding the row, and the row keeps its own
        // spelling of the subject.
        row("justification of a subject in other letters",
            "UzasadnienieOcenyNiedostatecznej=  JĘZYK POLSKI # Ewa Lis # uwagi \r\n", "justifications",
            "Matematyka||\nJęzyk polski|Ewa Lis|uwagi");
        row("justification without #", "UzasadnienieOcenyNiedostatecznej=Matematyka\r\n", "justifications",
            "Matematyka||\nJęzyk polski||");
        row("justification of one #: teacher only", "UzasadnienieOcenyNiedostatecznej=Matematyka#Ewa Lis\r\n",
            "justifications", "Matematyka|Ewa Lis|\nJęzyk polski||");
        row("remarks without a teacher", "UzasadnienieOcenyNiedostatecznej=Matematyka##uwagi\r\n", "justifications",
            "Matematyka||uwagi\nJęzyk polski||");
        // An empty subject must not be matched with the spare last row, whose subject is empty as
        // well.
        row("justification without a subject", "UzasadnienieOcenyNiedostatecznej=#Ewa Lis#uwagi\r\n", "justifications",
            "Matematyka||\nJęzyk polski||");
        row("stale subject dropped", "UzasadnienieOcenyNiedostatecznej=Fizyka#Ewa Lis#uwagi\r\n", "justifications",
            "Matematyka||\nJęzyk polski||");
        // The reverse of the single values: among list lines for one row the last one counts.
        row("later justification wins",
            "UzasadnienieOcenyNiedostatecznej=Matematyka#A#1\r\nUzasadnienieOcenyNiedostatecznej=matematyka#B#2\r\n",
            "justifications", "Matematyka|B|2\nJęzyk polski||");
        row("behaviour justification keeps #", "ZachowanieWzoroweUczen=Żak Łucja#pomoc # i wolontariat\r\n",
            "exemplary", "Nowak Anna|\nŻak Łucja|pomoc # i wolontariat");
        row("behaviour line without #", "ZachowanieWzoroweUczen=Żak Łucja pomoc\r\n", "exemplary",
            "Nowak Anna|\nŻak Łucja|");
        row("behaviour without a name", "ZachowanieWzoroweUczen=#pomoc\r\n", "exemplary", "Nowak Anna|\nŻak Łucja|");
        // This pupil is on the exemplary list only, so the line finds no row among the
        // reprehensible.
        row("stale behaviour dropped", "ZachowanieNaganneUczen=Nowak Anna#x\r\n", "reprehensible", "");
        row("behaviour lists kept apart", "ZachowanieNieodpowiednieUczen=Nowak Anna#x\r\n", "exemplary",
            "Nowak Anna|\nŻak Łucja|");

        // The length is given because a plain C string would end at the first NUL. The outer NULs
        // go like blanks, while the one between "3" and "a" is part of the value: 14 bytes in all.
        QTest::newRow("NUL bytes around and inside a value")
            << QByteArray("\0\0Klasa=3\0a\0\r\n", 14) << "Klasa" << (QString("3") + QChar(0) + "a");
        QTest::newRow("file of NUL bytes") << QByteArray(100000, '\0') << "Klasa" << "?";
        QTest::newRow("NUL bytes between lines") << QByteArray("\0\r\nKlasa=3a\r\n\0\0\0\r\n", 18) << "Klasa" << "3a";
        // A UTF-8 file: its Polish key letters are other characters in Windows-1250.
        QTest::newRow("UTF-8 key does not match")
            << QString("KtoPrzerwałNaukę=Bąk Ewa#choroba\r\n").toUtf8() << "leavers" << "";
        // The key is plain ASCII and matches; the value's bytes are each read as a Windows-1250
        // character, so four letters come out as eight characters.
        QTest::newRow("UTF-8 value read as Windows-1250")
            << QString("Wychowawca=Żółć\r\n").toUtf8() << "Wychowawca" << DecodeWin1250(QString("Żółć").toUtf8());
        // Windows-1250 assigns no character to these five bytes. They are read as the control
        // characters of the same numbers, which is what lets a save write them back.
        QTest::newRow("bytes without a Windows-1250 character")
            << QByteArray("Klasa=\x81\x83\x88\x90\x98\r\n") << "Klasa" << QString("\u0081\u0083\u0088\u0090\u0098");
        // 1 << 20 characters, checked in full: a long value must not be cut.
        const QString megabyte(1 << 20, 'x');
        QTest::newRow("value of a megabyte") << ("Klasa=" + megabyte.toLatin1() + "\r\n") << "Klasa" << megabyte;
        QTest::newRow("line of blanks before a key")
            << (QByteArray(1 << 20, ' ') + "Klasa=3a\n") << "Klasa" << "3a";
    }
    void badInput() {
        QFETCH(QByteArray, file);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        QCOMPARE(fieldOf(readBytes(file), field), expected);
    }

    void bytesOutsideTheCodePageSurviveASave() {
        // The last two bytes are a UTF-8 "ł". They are read as two characters of the code page and
        // have to be written back as the same two bytes.
        const QByteArray line("Wychowawca=\x81\x83\x88\x90\x98 \xc5\x82");
        const ConferenceForm f = readBytes(line + "\r\n");
        // Index 4 is the tutor's line, after three heading lines and the class.
        QCOMPARE(fileLines(ConferenceFileBytes(f))[4], line);
    }

    void hugeFileIsReadWhole() {
        // About 50 MB of repeated lines; the only class line and the last
        // justification stand at the very end.
        const QByteArray block = cp1250("KtoPrzerwałNaukę=Bąk Ewa#przeprowadzka\r\n"
                                        "; komentarz\r\n"
                                        "UzasadnienieOcenyNiedostatecznej=Matematyka#Anna Kowalska#uwaga\r\n"
                                        "  bez klucza = # ; ,\r\n"
                                        "\r\n");
        // The division rounds down, so one more block is added to pass the 50 MB for certain.
        QByteArray big = block.repeated(50 * 1024 * 1024 / block.size() + 1);
        big += cp1250("Klasa=3c\r\nUzasadnienieOcenyNiedostatecznej=Matematyka#Ewa Lis#ostatnia\r\n");
        QVERIFY(big.size() > 50 * 1024 * 1024);
        writeFile(path(), big);
        // Frees the copy in memory before the file is loaded, so that the two do not exist side by
        // side.
        big.clear();

        ConferenceForm f = freshForm();
        const FileResult r = LoadConferenceForm(f, path());
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(f.CompletingComboBoxKlasa, QString("3c"));
        QCOMPARE(f.CompletingComboBoxWychowawca, QString("?"));
        // The block is repeated many times over, but the same pair of name and reason gives a
        // single row.
        QCOMPARE(fieldOf(f, "leavers"), QString("Bąk Ewa|przeprowadzka"));
        QCOMPARE(fieldOf(f, "justifications"), QString("Matematyka|Ewa Lis|ostatnia\nJęzyk polski||"));
    }

    void leaverListIsBounded() {
        QByteArray file;
        // 500 more than the table can hold, so the surplus has to be dropped without an error.
        const int n = CellTable::MaxRows + 500;
        for (int i = 0; i < n; ++i) file += "KtoPrzerwałNaukę=Uczeń " + QByteArray::number(i) + "#powód\r\n";
        const ConferenceForm f = readBytes(cp1250(QString::fromUtf8(file)));
        const CellTable& t = f.StringGridKtoPrzerwalNaukePowod;
        QCOMPARE(t.RowCount(), CellTable::MaxRows);
        QCOMPARE(t.cell(1, 1), QString("Uczeń 0"));
        // MaxRows includes the heading row. Pupil 0 stands in row 1, so the last row, MaxRows - 1,
        // holds pupil MaxRows - 2.
        QCOMPARE(t.cell(1, CellTable::MaxRows - 1), QString("Uczeń %1").arg(CellTable::MaxRows - 2));
        QCOMPARE(t.cell(0, CellTable::MaxRows - 1), QString(" %1").arg(CellTable::MaxRows - 1));
    }

    // ---- Files that cannot be read or written --------------------------------

    void missingFileChangesNothing() {
        ConferenceForm f = fullForm();
        const ConferenceForm before = f;
        // A file that does not exist is no error: the form is left as it was, without even the "?"
        // of absent keys, and the path may be written.
        const FileResult r = LoadConferenceForm(f, path("absent.mrw"));
        QVERIFY(r.ok);
        QVERIFY(f == before);
        QVERIFY(MayWriteConferenceFile(f, path("absent.mrw")));
        // A blank path is treated like an absent file.
        QVERIFY(LoadConferenceForm(f, "   ").ok);
        QVERIFY(f == before);
    }

    void unreadableFileIsNotReplaced_data() {
        QTest::addColumn<bool>("folder");
        QTest::newRow("a folder where the file should be") << true;
        QTest::newRow("an input/output error") << false;
    }
    void unreadableFileIsNotReplaced() {
        QFETCH(bool, folder);
        QString target;
        if (folder) {
            target = path();
            // A folder under the file's name cannot be read as a file, whoever runs the test.
            QVERIFY(QDir().mkpath(target));
        } else {
            target = QStringLiteral("/proc/self/mem"); // reading at offset 0 fails with EIO, for root too
        }
        ConferenceForm f = fullForm();
        const ConferenceForm before = f;
        const FileResult load = LoadConferenceForm(f, target);
        QVERIFY(!load.ok);
        QVERIFY(!load.error.isEmpty());
        QVERIFY(f == before);
        // The blank before the path shows that paths are compared trimmed; otherwise a different
        // spelling would get around the block.
        QVERIFY(!MayWriteConferenceFile(f, " " + target));

        const FileResult save = SaveConferenceForm(f, target);
        QVERIFY(!save.ok);
        // The refusal repeats why the file could not be read, so the user sees the cause and not
        // only that nothing was saved.
        QVERIFY(save.error.contains(load.error));
        // Another path may still be written.
        QVERIFY(SaveConferenceForm(f, path("other.mrw")).ok);
    }

    void fileReadLaterIsWrittenAgain() {
        // The folder goes and a readable file takes its place (the error was
        // passing): nothing is written over it until it has been read.
        QVERIFY(QDir().mkpath(path()));
        ConferenceForm f = freshForm();
        QVERIFY(!LoadConferenceForm(f, path()).ok);
        QVERIFY(QDir().rmdir(path()));
        const QByteArray stored = fixture("conference_full.mrw");
        writeFile(path(), stored);
        // The path could be written by now, but the form still remembers that it was not read.
        // Saving would replace a full file with an empty form.
        QVERIFY(!SaveConferenceForm(f, path()).ok);
        QCOMPARE(readFile(path()), stored);

        ConferenceForm g = freshForm();
        // Hands the memory of the failed read to a new form, to show that a successful load of
        // that path is what clears it.
        g.unreadPath = f.unreadPath;
        QVERIFY(LoadConferenceForm(g, path()).ok);
        QVERIFY(g.unreadPath.isEmpty());
        QVERIFY(SaveConferenceForm(g, path()).ok);
        QCOMPARE(readFile(path()), stored);
    }

    void refreshOfAnUnreadableFileKeepsIt() {
        QVERIFY(QDir().mkpath(path()));
        ConferenceForm f = freshForm();
        // Load and save both report failure, while the defaults are filled in all the same: the
        // first date is set and the class, for which no file was read, stays empty instead of "?".
        const RefreshResult r = RefreshConferenceForm(f, path(), fixtureKeys(), "", "");
        QVERIFY(!r.load.ok);
        QVERIFY(!r.save.ok);
        QVERIFY(QFileInfo(path()).isDir());
        QCOMPARE(f.MaskEditDataStanKlasy1, QString("01-09-2010"));
        QCOMPARE(f.CompletingComboBoxKlasa, QString());
    }

    void failedSaveKeepsTheOldFile() {
        const QByteArray old = fixture("conference_empty.mrw");
        writeFile(path(), old);
        // As a save would leave it, so that a failed save can be checked for putting the read-only
        // mark back as well.
        SetReadOnly(path(), true);
        {
            // With a limit of 64 bytes the form does not fit, so the writing itself fails. The
            // block ends the limit's lifetime before the files below are written and read.
            FileSizeLimit limit(64);
            QVERIFY(limit.active());
            const FileResult r = SaveConferenceForm(fullForm(), path());
            QVERIFY(!r.ok);
            QVERIFY(!r.error.isEmpty());
        }
        QCOMPARE(readFile(path()), old);
        QVERIFY(IsReadOnly(path()));
        // The old file must be alone in the folder: a half-written helper file, hidden or not,
        // would show up in this list.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"2010-2011_3b.mrw"});

        writeFile(path("notafolder"), "keep");
        // The parent of this path is an ordinary file, so nothing can be created under it, and
        // that file must keep its content.
        const FileResult r = SaveConferenceForm(fullForm(), path("notafolder") + "/x.mrw");
        QVERIFY(!r.ok);
        QVERIFY(!r.error.isEmpty());
        QCOMPARE(readFile(path("notafolder")), QByteArray("keep"));
    }

    void emptyPathWritesNothing() {
        const FileResult r = SaveConferenceForm(fullForm(), "  ");
        // Having no path counts as success with nothing to do, so a form without a file name
        // raises no message.
        QVERIFY(r.ok);
        QVERIFY(QDir(m_dir->path()).isEmpty());
    }

    // ---- ReadFormValue and NextField ------------------------------------------

    void readFormValue_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        // The key may be given with blanks around it and in any case, and the first matching line
        // is the one used.
        QTest::newRow("first match") << cp1250("a\r\nKlasa=3a\r\nKlasa=3b\r\n") << " klasa= " << "3a";
        QTest::newRow("Polish key") << cp1250("  średniafrekwencjaklasy=  95,50 \r\n") << "ŚredniaFrekwencjaKlasy="
                                    << "95,50";
        // The default is for a key that is absent. A key with nothing after "=" gives an empty
        // text instead, as the next row shows.
        QTest::newRow("missing key gives the default") << cp1250("Klasa=3a\r\n") << "Wychowawca=" << "?";
        QTest::newRow("empty value") << cp1250("Klasa=\r\n") << "Klasa=" << "";
    }
    void readFormValue() {
        QFETCH(QByteArray, file);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        writeFile(path(), file);
        QCOMPARE(ReadFormValue(path(), key, "?"), expected);
    }

    void readFormValueWithoutAFile() {
        QCOMPARE(ReadFormValue(path("absent.mrw"), "Klasa=", "?"), QString("?"));
        QVERIFY(QDir().mkpath(path()));
        // A folder in place of the file gives the default too; the caller learns nothing of the
        // error.
        QCOMPARE(ReadFormValue(path(), "Klasa=", "x"), QString("x"));
    }

    // NextField returns the part before the first "#" and leaves the part after it in the variable
    // it was given, so repeated calls walk through a line.
    void nextField_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("rest");
        QTest::newRow("two fields") << "a#b" << "a" << "b";
        // Only the outer ends of the whole text are trimmed; the blanks next to the "#" stay for
        // the caller to remove.
        QTest::newRow("trimmed first") << "  a # b  " << "a " << " b";
        // Without a "#" the text is returned and also left in place, so a further call gives the
        // same part again and not an empty one.
        QTest::newRow("no #") << " abc " << "abc" << "abc";
        QTest::newRow("empty") << "   " << "" << "";
        QTest::newRow("leading #") << "#b#c" << "" << "b#c";
        QTest::newRow("trailing #") << "a#" << "a" << "";
    }
    void nextField() {
        QFETCH(QString, text);
        QFETCH(QString, field);
        QFETCH(QString, rest);
        // This comparison has to come first, as the call changes the text that the next line
        // checks.
        QCOMPARE(NextField(text), field);
        QCOMPARE(text, rest);
    }

    // ---- Masked fields ---------------------------------------------------------

    void maskedFieldText_data() {
        QTest::addColumn<int>("mask");
        QTest::addColumn<QString>("positions");
        QTest::addColumn<QString>("text");
        // The masks travel through the table as numbers and are turned back into FieldMask where
        // they are used.
        const int d = int(FieldMask::Date), a = int(FieldMask::Attendance), t = int(FieldMask::TwoDigits),
                  m = int(FieldMask::Mean);
        // "_" stands for a position not filled in and counts as a blank; then the ends are
        // trimmed. "__-__-____" becomes "  -  -    " and from that "-  -".
        QTest::newRow("empty date") << d << "__-__-____" << "-  -";
        QTest::newRow("full date") << d << "01-09-2010" << "01-09-2010";
        QTest::newRow("date begun") << d << "1_-__-____" << "1 -  -";
        // Separators are not copied from the input but come from the mask, so the slashes turn
        // into hyphens.
        QTest::newRow("date, literals taken from the mask") << d << "01/09/2010" << "01-09-2010";
        QTest::newRow("empty attendance") << a << "___,__" << ",";
        QTest::newRow("normalised attendance") << a << " 95,50" << "95,50";
        // The blank between 95 and the comma is inside the text and survives; only the ends are
        // trimmed.
        QTest::newRow("attendance typed before the comma") << a << "95_,__" << "95 ,";
        QTest::newRow("empty count") << t << "__" << "";
        QTest::newRow("count of one digit") << t << "_7" << "7";
        QTest::newRow("mean") << m << "4,5_" << "4,5";
        // Positions that the text does not reach are treated as empty.
        QTest::newRow("short positions") << d << "1" << "1 -  -";
    }
    void maskedFieldText() {
        QFETCH(int, mask);
        QFETCH(QString, positions);
        QFETCH(QString, text);
        QCOMPARE(MaskedFieldText(FieldMask(mask), positions), text);
    }

    void qtInputMasks() {
        // In a Qt input mask "0" allows a digit without requiring one, and the character after ";"
        // stands for an empty position. With a blank there, a half-filled field gives blanks and
        // not underscores.
        QCOMPARE(QtInputMask(FieldMask::Date), QString("00-00-0000; "));
        QCOMPARE(QtInputMask(FieldMask::Attendance), QString("000,00; "));
        QCOMPARE(QtInputMask(FieldMask::TwoDigits), QString("00; "));
        QCOMPARE(QtInputMask(FieldMask::Mean), QString("0,00; "));
    }

    void fitToMask_data() {
        QTest::addColumn<int>("mask");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("positions");
        const int d = int(FieldMask::Date), a = int(FieldMask::Attendance), t = int(FieldMask::TwoDigits);
        QTest::newRow("date") << d << "01-09-2010" << "01-09-2010";
        QTest::newRow("empty date text") << d << "-  -" << "  -  -    ";
        // The group before the first separator is filled up from the left and the later ones from
        // the right: "1" becomes " 1", but "9" becomes "9 ". Trimming a field's text can only have
        // taken leading blanks from its first group, so that is where they are put back.
        QTest::newRow("date, short groups") << d << "1-9-2010" << " 1-9 -2010";
        // Here the first group already has its two characters, so the digit keeps the place in
        // which it was typed.
        QTest::newRow("date, first group begun") << d << "1 -  -" << "1 -  -    ";
        QTest::newRow("date, ?") << d << "?" << "  -  -    ";
        QTest::newRow("date too long") << d << "15-06-20112" << "15-06-2011";
        QTest::newRow("attendance") << a << "95,50" << " 95,50";
        QTest::newRow("attendance one decimal") << a << "95,5" << " 95,5 ";
        QTest::newRow("attendance empty") << a << "," << "   ,  ";
        // Each group is cut on its own: three digits remain before the comma and two after it.
        QTest::newRow("attendance too long") << a << "1234,567" << "123,56";
        // A mask without a separator is filled from its first position, so the blank comes after
        // the digit.
        QTest::newRow("count") << t << "7" << "7 ";
        QTest::newRow("count too long") << t << "123" << "12";
        QTest::newRow("count ?") << t << "?" << "  ";
    }
    void fitToMask() {
        QFETCH(int, mask);
        QFETCH(QString, text);
        QFETCH(QString, positions);
        QCOMPARE(FitToMask(FieldMask(mask), text), positions);
    }

    void fittingRestoresEveryFieldText() {
        // Every text a field can give is given back by the field once the
        // text is put into it again.
        QRandomGenerator rng(3304);
        // Every mask gets 3000 fillings, each digit position left blank about one time in three,
        // which covers gaps inside the groups as well as at their ends.
        for (FieldMask mask : {FieldMask::Date, FieldMask::Attendance, FieldMask::TwoDigits, FieldMask::Mean}) {
            // In the layout "9" marks a position for a digit; everything else is a separator and
            // stays.
            const QString layout = MaskLayout(mask);
            for (int i = 0; i < 3000; ++i) {
                QString p = layout;
                for (QChar& c : p)
                    if (c == '9') c = rng.bounded(3) == 0 ? QChar(' ') : QChar('0' + rng.bounded(10));
                const QString text = MaskedFieldText(mask, p);
                QCOMPARE(FittedFieldText(mask, text), text);
            }
        }
    }

    // ---- Checks of the typed fields --------------------------------------------

    void attendance_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("normalised");
        QTest::addColumn<bool>("refused");
        QTest::newRow("100,00 passes") << "100,00" << "100,00" << false;
        // A value above 100 is refused, with 100,00 itself still allowed. At the lower end 001,00
        // passes and 000,99 does not.
        QTest::newRow("100,01 refused") << "100,01" << "100,01" << true;
        QTest::newRow("150,00 refused") << "150,00" << "150,00" << true;
        QTest::newRow("000,50 refused") << "000,50" << "000,50" << true;
        QTest::newRow("001,00 passes") << "001,00" << "001,00" << false;
        QTest::newRow("000,99 refused") << "000,99" << "000,99" << true;
        // The same amount as 000,50, but with blanks in front. Of the values here only those with
        // every position filled are refused.
        QTest::newRow("0,50 never tested") << "  0,50" << "  0,50" << false;
        // The digits before the comma move up to it, and an empty place after it becomes 0: "95 ,5
        // " turns into " 95,50".
        QTest::newRow("95 and 5") << "95 ,5 " << " 95,50" << false;
        QTest::newRow("95,5 stored") << "95,5" << " 95,50" << false;
        QTest::newRow("a lone 7") << "7  ,  " << "  7,00" << false;
        // A field that holds no digits is left alone, as filling in zeros would turn "not entered"
        // into a value.
        QTest::newRow("empty stays empty") << "   ,  " << "   ,  " << false;
        QTest::newRow("empty text") << "" << "   ,  " << false;
        // The decimals are completed even without a whole number before the comma, which is not
        // invented.
        QTest::newRow("decimals only") << "   ,5 " << "   ,50" << false;
        QTest::newRow("inner blank kept") << "9 5,  " << "9 5,00" << false;
        QTest::newRow("999,99 refused") << "999,99" << "999,99" << true;
    }
    void attendance() {
        QFETCH(QString, typed);
        QFETCH(QString, normalised);
        QFETCH(bool, refused);
        const QString n = NormaliseAttendance(typed);
        QCOMPARE(n, normalised);
        // The check is given the normalised text, the same order in which the form applies the
        // two.
        QCOMPARE(CheckAttendance(n), refused);
        // Normalising again must change nothing, because it happens each time a field is left.
        QCOMPARE(NormaliseAttendance(n), n);
    }

    void individualTeaching_data() {
        QTest::addColumn<QString>("girls");
        QTest::addColumn<QString>("boys");
        QTest::addColumn<QString>("individual");
        QTest::addColumn<bool>("warned");
        // 12 + 10 = 22 pupils cannot include 23 with individual teaching. The next row has exactly
        // 22, which is allowed.
        QTest::newRow("12/10/23") << "12" << "10" << "23" << true;
        QTest::newRow("12/10/22") << "12" << "10" << "22" << false;
        QTest::newRow("empty fields") << "" << "" << "" << false;
        QTest::newRow("one without a class") << "" << "" << "1" << true;
        // "?" counts as 0, so the class has 0 + 5 = 5 pupils and 6 are too many.
        QTest::newRow("a field without a number counts 0") << "?" << "5" << "6" << true;
        QTest::newRow("blanks around") << " 3" << "4 " << " 7 " << false;
    }
    void individualTeaching() {
        QFETCH(QString, girls);
        QFETCH(QString, boys);
        QFETCH(QString, individual);
        QFETCH(bool, warned);
        QCOMPARE(CheckIndividualTeaching(girls, boys, individual), warned);
    }

    void leavingAFieldChecksInOrder() {
        ConferenceForm f = freshForm();
        f.MaskEditDataStanKlasyDziewczat1 = "12";
        f.MaskEditDataStanKlasyChlopcow1 = "10";
        f.MaskEditDataStanKlasyIndyNaucz1 = "23";
        f.MaskEditDataStanKlasyIndyNaucz2 = "5";
        f.meSredniaFrekwencja = "150,5";
        // The last two arguments are the girls and boys on the second date: 2 + 2 = 4 is less than
        // the 5 entered, so the second count is warned about as well.
        const QList<FormWarning> w = CheckConferenceFields(f, "2", "2");
        const QString tooMany =
            "Za dużo jest uczniów na lekcjach indywidualnych, w stosunku do ilość osób w klasie!";
        // The order matters for the user, who meets the warnings one after the other. The second
        // member names the field that the warning belongs to.
        QCOMPARE(w, (QList<FormWarning>{{tooMany, "MaskEditDataStanKlasyIndyNaucz1"},
                                        {tooMany, "MaskEditDataStanKlasyIndyNaucz2"},
                                        {"Błędny procent!", "meSredniaFrekwencja"}}));
        // The values stay and are saved.
        QCOMPARE(f.MaskEditDataStanKlasyIndyNaucz1, QString("23"));
        // A refused percentage is still normalised and kept; a warning does not undo the entry.
        QCOMPARE(f.meSredniaFrekwencja, QString("150,50"));

        f.MaskEditDataStanKlasyIndyNaucz1 = "22";
        f.meSredniaFrekwencja = "95 ,5";
        // 3 + 2 = 5 equals the second count and 12 + 10 = 22 the first, so both stand exactly at
        // their limit.
        QVERIFY(CheckConferenceFields(f, "3", "2").isEmpty());
        QCOMPARE(f.meSredniaFrekwencja, QString("95,50"));
    }

    // A date field's text as the calendar takes it.
    void calendarDates_data() {
        // Two separate questions are asked of each text: a text that is no date need not be an
        // empty one, and only an empty one is allowed to stand in a field.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("date");
        QTest::addColumn<bool>("empty");
        QTest::newRow("01-09-2010") << "01-09-2010" << true << false;
        QTest::newRow("31-12-2026") << "31-12-2026" << true << false;
        QTest::newRow("29-02 of a leap year") << "29-02-2024" << true << false;
        // Divisible by 400 and so a leap year, while 1900, divisible by 100 only, is none.
        QTest::newRow("29-02 of 2000") << "29-02-2000" << true << false;
        QTest::newRow("29-02 of a common year") << "29-02-2026" << false << false;
        QTest::newRow("29-02 of 1900") << "29-02-1900" << false << false;
        QTest::newRow("31-02") << "31-02-2026" << false << false;
        QTest::newRow("31-04") << "31-04-2026" << false << false;
        QTest::newRow("30-04") << "30-04-2026" << true << false;
        QTest::newRow("day 00") << "00-01-2026" << false << false;
        QTest::newRow("month 00") << "01-00-2026" << false << false;
        QTest::newRow("month 13") << "01-13-2026" << false << false;
        QTest::newRow("year 0000") << "01-01-0000" << false << false;
        QTest::newRow("year 0001") << "01-01-0001" << true << false;
        // The year needs its four digits; it is not completed to the current century.
        QTest::newRow("a year of two digits") << "01-09-26" << false << false;
        QTest::newRow("no year") << "01-09-" << false << false;
        // A blank may stand on either side of a single digit, here before it and in the next row
        // after it.
        QTest::newRow("one-digit parts") << "1- 9-2010" << true << false;
        QTest::newRow("as an older file has it") << "1-9 -2010" << true << false;
        // The month reads as 0, which no calendar has; the blank is not taken for a missing second
        // digit.
        QTest::newRow("a month's digit alone") << "12-0 -2010" << false << false;
        QTest::newRow("a letter") << "0a-09-2010" << false << false;
        QTest::newRow("empty") << "-  -" << false << true;
        QTest::newRow("nothing") << "" << false << true;
    }
    void calendarDates() {
        QFETCH(QString, text);
        QFETCH(bool, date);
        QFETCH(bool, empty);
        QCOMPARE(IsCalendarDate(text), date);
        QCOMPARE(IsEmptyDate(text), empty);
    }

    // Both dates left, against the ones the form took before.
    void dateChecks_data() {
        // "accepted" holds the two dates the form had taken before, "typed" the ones now in the
        // fields, and "kept" the ones that must be there after the checks.
        QTest::addColumn<QStringList>("accepted");
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QStringList>("kept"); // the dates after the checks
        QTest::addColumn<QList<FormWarning>>("warnings");
        const QStringList before{"01-09-2010", "15-06-2011"};
        const QString d1 = "MaskEditDataStanKlasy1", d2 = "MaskEditDataStanKlasy2";
        // The wording when a field holds no date: the text typed and the one put back in its
        // place.
        auto refused = [](const QString& typed, const QString& old) {
            return QString("Błędna data (%1)! Przywrócono poprzednią datę: %2.").arg(typed, old);
        };
        // The wording when the dates are in the wrong order. The date asked about is the one just
        // changed, which may be the first or the second.
        auto order = [](const QString& second, const QString& first, const QString& kept) {
            return QString("Druga data (%1) jest wcześniejsza niż pierwsza (%2).\n\nCzy zachować datę %3?")
                .arg(second, first, kept);
        };
        QTest::newRow("valid") << before << QStringList{"02-09-2010", "20-06-2011"}
                               << QStringList{"02-09-2010", "20-06-2011"} << QList<FormWarning>{};
        QTest::newRow("unchanged") << before << before << before << QList<FormWarning>{};
        QTest::newRow("29-02 of a leap year") << before << QStringList{"01-09-2010", "29-02-2012"}
                                              << QStringList{"01-09-2010", "29-02-2012"} << QList<FormWarning>{};
        // A refused date is replaced by the earlier one at once, and the warning carries no
        // question.
        QTest::newRow("29-02 of a common year")
            << before << QStringList{"01-09-2010", "29-02-2011"} << before
            << QList<FormWarning>{{refused("29-02-2011", "15-06-2011"), d2}};
        QTest::newRow("31-04") << before << QStringList{"31-04-2011", "15-06-2011"} << before
                               << QList<FormWarning>{{refused("31-04-2011", "01-09-2010"), d1}};
        QTest::newRow("00-01") << before << QStringList{"00-01-2011", "15-06-2011"} << before
                               << QList<FormWarning>{{refused("00-01-2011", "01-09-2010"), d1}};
        // Each field is checked by itself and the first one is reported first.
        QTest::newRow("both refused") << before << QStringList{"31-02-2026", "32-01-2026"} << before
                                      << QList<FormWarning>{{refused("31-02-2026", "01-09-2010"), d1},
                                                            {refused("32-01-2026", "15-06-2011"), d2}};
        QTest::newRow("a date emptied") << before << QStringList{"-  -", "15-06-2011"}
                                        << QStringList{"-  -", "15-06-2011"} << QList<FormWarning>{};
        // Unlike a refused date, this one stays in the form. The warning is marked as a question
        // and brings along 15-06-2011, the date taken before.
        QTest::newRow("the second before the first")
            << before << QStringList{"01-09-2010", "31-08-2010"} << QStringList{"01-09-2010", "31-08-2010"}
            << QList<FormWarning>{{order("31-08-2010", "01-09-2010", "31-08-2010"), d2, true, "15-06-2011"}};
        // Here only the first date changed, so the question names that field and brings its
        // earlier date, although the wording still speaks of the second being too early.
        QTest::newRow("the first after the second")
            << before << QStringList{"16-06-2011", "15-06-2011"} << QStringList{"16-06-2011", "15-06-2011"}
            << QList<FormWarning>{{order("15-06-2011", "16-06-2011", "16-06-2011"), d1, true, "01-09-2010"}};
        QTest::newRow("one day apart the right way") << before << QStringList{"15-06-2011", "16-06-2011"}
                                                     << QStringList{"15-06-2011", "16-06-2011"} << QList<FormWarning>{};
        // Equal dates are not in the wrong order.
        QTest::newRow("the same day") << before << QStringList{"15-06-2011", "15-06-2011"}
                                      << QStringList{"15-06-2011", "15-06-2011"} << QList<FormWarning>{};
        // Taken before, the order is not asked about again.
        QTest::newRow("kept before") << QStringList{"01-09-2010", "31-08-2010"} << QStringList{"01-09-2010", "31-08-2010"}
                                     << QStringList{"01-09-2010", "31-08-2010"} << QList<FormWarning>{};
        // "1-9-2010" and "1-9 -2010" are the same day in two spellings. The dates are compared as
        // days, so this does not count as a change and no question follows.
        QTest::newRow("kept before, as its field shows it")
            << QStringList{"1-9-2010", "31-08-2010"} << QStringList{"1-9 -2010", "31-08-2010"}
            << QStringList{"1-9 -2010", "31-08-2010"} << QList<FormWarning>{};
        // The refused first date is put back before the order is looked at, so the question
        // compares with 01-09-2010 and not with the text that was typed.
        QTest::newRow("refused, then before the first")
            << before << QStringList{"31-02-2026", "31-08-2010"} << QStringList{"01-09-2010", "31-08-2010"}
            << QList<FormWarning>{{refused("31-02-2026", "01-09-2010"), d1},
                                  {order("31-08-2010", "01-09-2010", "31-08-2010"), d2, true, "15-06-2011"}};
    }
    void dateChecks() {
        QFETCH(QStringList, accepted);
        QFETCH(QStringList, typed);
        QFETCH(QStringList, kept);
        QFETCH(QList<FormWarning>, warnings);
        ConferenceForm f = freshForm();
        f.MaskEditDataStanKlasy1 = typed[0];
        f.MaskEditDataStanKlasy2 = typed[1];
        f.meSredniaFrekwencja = "95,5";
        const FormDates taken{accepted[0], accepted[1]};
        // The checks of leaving a field end with the dates'.
        const QList<FormWarning> w = CheckConferenceFields(f, "12", "10", &taken);
        // The attendance of 95,5 is in order and the counts are empty, so the dates alone give
        // warnings here.
        QCOMPARE(w, warnings);
        QCOMPARE((QStringList{f.MaskEditDataStanKlasy1, f.MaskEditDataStanKlasy2}), kept);
        QCOMPARE(f.meSredniaFrekwencja, QString("95,50"));
        // Without the dates taken before, the dates are not checked.
        ConferenceForm g = freshForm();
        g.MaskEditDataStanKlasy1 = typed[0];
        g.MaskEditDataStanKlasy2 = typed[1];
        // The pointer to the earlier dates may be left out; there is then nothing to put back, and
        // even a text that is no date passes without a warning.
        QVERIFY(CheckConferenceFields(g, "12", "10").isEmpty());
    }

    // A refresh over a file whose date is no date: the default stands, with the warning.
    void refreshRefusesADateReadThatIsNoDate_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QStringList>("dates");
        QTest::addColumn<QStringList>("warnings");
        // The date put back is the default for that field, since the refresh sets the defaults
        // before it reads: the school year's start for the first date and the fixed today for the
        // second.
        QTest::newRow("31-02 first") << QByteArray("Stan klasy na 01-01-RRRR=31-02-2011") << QStringList{"01-09-2010", "15-06-2011"}
                                     << QStringList{"Błędna data (31-02-2011)! Przywrócono poprzednią datę: 01-09-2010."};
        QTest::newRow("30-02 second") << QByteArray("Stan klasy na X=30-02-2011") << QStringList{"01-09-2010", "15-02-2011"}
                                      << QStringList{"Błędna data (30-02-2011)! Przywrócono poprzednią datę: 15-02-2011."};
        // A refresh takes the order of the dates as the file has it; the question belongs to a
        // change made in the fields.
        QTest::newRow("the second before the first, not asked")
            << QByteArray("Stan klasy na X=31-08-2010") << QStringList{"01-09-2010", "31-08-2010"} << QStringList{};
        QTest::newRow("an empty date") << QByteArray("Stan klasy na X=-  -") << QStringList{"01-09-2010", "-  -"}
                                       << QStringList{};
    }
    void refreshRefusesADateReadThatIsNoDate() {
        QFETCH(QByteArray, line);
        QFETCH(QStringList, dates);
        QFETCH(QStringList, warnings);
        QByteArray file = fixture("conference_full.mrw");
        const QByteArray key = line.left(line.indexOf('=') + 1);
        // The line break before the key ties the search to the start of a line, and the 1 added
        // steps over it. A key that is not found gives -1 + 1 = 0, which the next line catches.
        const qsizetype at = file.indexOf("\n" + key) + 1;
        QVERIFY(at > 0);
        file.replace(at, file.indexOf("\r\n", at) - at, line);
        writeFile(path(), file);
        // Left without keys, because the refresh attaches them itself.
        ConferenceForm f;
        const RefreshResult r = RefreshConferenceForm(f, path(), fixtureKeys(), "12", "10");
        QVERIFY(r.load.ok && r.save.ok);
        QStringList texts;
        for (const FormWarning& w : r.warnings) texts << w.text;
        QCOMPARE(texts, warnings);
        QCOMPARE((QStringList{f.MaskEditDataStanKlasy1, f.MaskEditDataStanKlasy2}), dates);
        QByteArray expected = fixture("conference_full.mrw");
        // The file must hold the date put back and not the refused one, which shows that the dates
        // are checked before the save.
        expected.replace("Stan klasy na 01-01-RRRR=01-09-2010", "Stan klasy na 01-01-RRRR=" + dates[0].toLatin1());
        expected.replace("Stan klasy na X=15-06-2011", "Stan klasy na X=" + dates[1].toLatin1());
        QCOMPARE(readFile(path()), expected);
    }

    // A correction as read or typed, against the guess of 12 girls and 10 boys.
    void countCorrectionChecks_data() {
        QTest::addColumn<QString>("girls");
        QTest::addColumn<QString>("boys");
        QTest::addColumn<QStringList>("kept");  // the correction after the checks
        QTest::addColumn<QStringList>("counts"); // what the reports give
        QTest::addColumn<bool>("noted");
        QTest::newRow("adds up") << "11" << "11" << QStringList{"11", "11"} << QStringList{"11", "11"} << false;
        QTest::newRow("all boys") << "0" << "22" << QStringList{"0", "22"} << QStringList{"0", "22"} << false;
        // The numbers are added as numbers, 5 + 17 = 22, but the text stays as it was typed.
        QTest::newRow("leading zero") << "05" << "17" << QStringList{"05", "17"} << QStringList{"05", "17"} << false;
        QTest::newRow("the guess itself") << "12" << "10" << QStringList{"", ""} << QStringList{"12", "10"} << false;
        // "010" is compared as the number 10, so this is the guess again and is dropped without a
        // note.
        QTest::newRow("the guess with a zero") << "12" << "010" << QStringList{"", ""} << QStringList{"12", "10"} << false;
        // 13 + 10 = 23 does not match the 22 pupils, so both numbers go and the note tells the
        // user.
        QTest::newRow("one pupil more") << "13" << "10" << QStringList{"", ""} << QStringList{"12", "10"} << true;
        QTest::newRow("one pupil less") << "11" << "10" << QStringList{"", ""} << QStringList{"12", "10"} << true;
        QTest::newRow("none") << "" << "" << QStringList{"", ""} << QStringList{"12", "10"} << false;
    }
    void countCorrectionChecks() {
        QFETCH(QString, girls);
        QFETCH(QString, boys);
        QFETCH(QStringList, kept);
        QFETCH(QStringList, counts);
        QFETCH(bool, noted);
        ConferenceForm f = freshForm();
        // Set directly, as a file would bring them, and not through SetSecondDateCounts, which is
        // tried at the end.
        f.correctedGirls2 = girls;
        f.correctedBoys2 = boys;
        // Before the checks the reports already ignore a pair that does not add up.
        if (noted) QCOMPARE(SecondDateCounts(f, {"12", "10"}), (SexCounts{"12", "10"}));
        const QList<FormWarning> w = CheckConferenceFields(f, "12", "10");
        QCOMPARE((QStringList{f.correctedGirls2, f.correctedBoys2}), kept);
        QCOMPARE(SecondDateCounts(f, {"12", "10"}), (SexCounts{counts[0], counts[1]}));
        if (noted) {
            // The note quotes the two rejected numbers as they were written, then the total of 22
            // and the guess that applies again.
            const QString note = QString("Poprawione liczby dziewcząt (%1) i chłopców (%2) w stanie klasy na drugą datę nie "
                                         "dają razem liczby uczniów w zestawieniu ocen (22). Przywrócono liczby ustalone "
                                         "z imion: dziewcząt 12, chłopców 10.")
                                     .arg(girls, boys);
            QCOMPARE(w, (QList<FormWarning>{{note, "MaskEditDataStanKlasyDziewczat2"}}));
        } else {
            QVERIFY(w.isEmpty());
        }
        // Typed into the fields, the same pair gives the same form.
        ConferenceForm typed = freshForm();
        SetSecondDateCounts(typed, girls, boys, {"12", "10"});
        CheckConferenceFields(typed, "12", "10");
        QVERIFY(typed == f);
    }

    void complementCount_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("other");
        // The class has 12 + 10 = 22 pupils, so 1 on one side leaves 21 for the other.
        QTest::newRow("one") << "1" << "21";
        QTest::newRow("all") << "22" << "0";
        QTest::newRow("none") << "0" << "22";
        // There are only 22 to share out. A null text says that no number can be proposed, so a
        // field could be left untouched.
        QTest::newRow("more than the pupils") << "23" << QString();
        QTest::newRow("empty") << "" << QString();
        QTest::newRow("not a number") << "?" << QString();
    }
    void complementCount() {
        QFETCH(QString, typed);
        QFETCH(QString, other);
        const QString got = ComplementCount(typed, {"12", "10"});
        QCOMPARE(got, other);
        // QCOMPARE takes a null text and an empty one as equal, so the difference has to be
        // checked separately.
        QCOMPARE(got.isNull(), other.isNull());
    }

    void refusedCandidate_data() {
        QTest::addColumn<QString>("tutor");
        QTest::addColumn<bool>("shown");
        // Both fragments must occur somewhere in the text; their order, their letter case and the
        // letters around them do not matter.
        QTest::newRow("both fragments") << "Jan Zorbiak-Ilko" << true;
        QTest::newRow("any case, other order") << "ILKO zorbiak" << true;
        QTest::newRow("inside longer words") << "Xzorbiakowski Milkowa" << true;
        QTest::newRow("only one") << "Jan Zorbiak" << false;
        QTest::newRow("only the other") << "Ilkowa" << false;
        QTest::newRow("empty") << "   " << false;
        // Polish letters are not reduced to their plain forms, so "ó" does not stand for "o".
        QTest::newRow("a Polish letter instead") << "Zórbiak Ilko" << false;
    }
    void refusedCandidate() {
        QFETCH(QString, tutor);
        QFETCH(bool, shown);
        // No notice means an empty text, which is what a caller can test for.
        QCOMPARE(CheckRefusedCandidate(tutor),
                 shown ? QString("Tej kandydatury nie bierze się pod uwagę!") : QString());
    }

    void schoolYearStart_data() {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("shortForm");
        QTest::addColumn<QString>("longForm");
        // The year begins on 1 September, so a day from January to August belongs to the year that
        // began in the previous calendar year: 15 February 2011 gives 2010.
        QTest::newRow("February") << QDate(2011, 2, 15) << "01-09-2010" << "1 września 2010r.";
        QTest::newRow("October") << QDate(2010, 10, 3) << "01-09-2010" << "1 września 2010r.";
        QTest::newRow("1 September") << QDate(2010, 9, 1) << "01-09-2010" << "1 września 2010r.";
        // The last day before the change; the row above has the first day after it.
        QTest::newRow("31 August") << QDate(2010, 8, 31) << "01-09-2009" << "1 września 2009r.";
        QTest::newRow("1 January") << QDate(2011, 1, 1) << "01-09-2010" << "1 września 2010r.";
    }
    void schoolYearStart() {
        QFETCH(QDate, today);
        QFETCH(QString, shortForm);
        QFETCH(QString, longForm);
        // Replaces the day set by init() for this row alone, as init() sets it anew before each
        // run.
        Clock::setFixedToday(today);
        QCOMPARE(SchoolYearStart(false), shortForm);
        QCOMPARE(SchoolYearStart(true), longForm);
    }

    void hintMarker() {
        QCOMPARE(HintMarkerText("  Domyślną datą jest 1 września 2010r. "), QString("Domyślną datą jest 1 września 2010r."));
        // A blank hint gives a visible text instead of an empty marker.
        QCOMPARE(HintMarkerText(" "), QString("BŁĄD -?Brak opisu!"));
    }

    // ---- The refresh --------------------------------------------------------------

    void firstRefreshWritesTheDefaults() {
        // The form starts with nothing in it and there is no file yet, so what is saved consists
        // of the defaults and the computed keys.
        ConferenceForm f;
        const RefreshResult r = RefreshConferenceForm(f, path(), fixtureKeys(), "1", "2");
        QVERIFY(r.load.ok);
        QVERIFY2(r.save.ok, qPrintable(r.save.error));
        QVERIFY(r.warnings.isEmpty());
        QCOMPARE(r.notices.defaultDateHint, QString("Domyślną datą jest 1 września 2010r."));
        QCOMPARE(r.notices.refusedCandidate, QString());
        // The expected file is that of the empty form with just the two dates filled in. The
        // counts passed to the refresh leave no trace, as there is no correction to write.
        QByteArray expected = fixture("conference_empty.mrw");
        expected.replace("Stan klasy na 01-01-RRRR=-  -\r\n", "Stan klasy na 01-01-RRRR=01-09-2010\r\n");
        expected.replace("Stan klasy na X=-  -\r\n", "Stan klasy na X=15-02-2011\r\n");
        QCOMPARE(readFile(path()), expected);
        QVERIFY(IsReadOnly(path()));
    }

    void refreshReadsTheFileOverTheDefaults() {
        writeFile(path(), fixture("conference_full.mrw"));
        ConferenceForm f;
        // Text waiting in the entry fields of the leavers' list; it belongs to no saved field, and
        // the refresh empties it.
        f.EditPrzerwalNaukeUczen = "Nowy";
        f.CComboBoxPrzerwalNaukeUczenPowod = "powód";
        const RefreshResult r = RefreshConferenceForm(f, path(), fixtureKeys(), "12", "10");
        QVERIFY(r.load.ok && r.save.ok);
        QCOMPARE(f.MaskEditDataStanKlasy1, QString("01-09-2010"));
        // The file wins over the default, which would be 15-02-2011.
        QCOMPARE(f.MaskEditDataStanKlasy2, QString("15-06-2011"));
        QCOMPARE(f.EditPrzerwalNaukeUczen, QString());
        QCOMPARE(f.CComboBoxPrzerwalNaukeUczenPowod, QString());
        QCOMPARE(readFile(path()), fixture("conference_full.mrw"));
    }

    void refreshNormalisesAndWarnsBeforeSaving() {
        writeFile(path(), cp1250("Dziewcząt na 01-01-RRRR=12\r\nChłopców na 01-01-RRRR=10\r\n"
                                 "Stan klasy na 01-01-RRRRin=23\r\nŚredniaFrekwencjaKlasy=95,5\r\n"));
        ConferenceForm f;
        // Without keys the three other lists are empty, so the file then holds only single values.
        const RefreshResult r = RefreshConferenceForm(f, path(), {}, "", "");
        QCOMPARE(r.warnings.size(), 1);
        // 23 pupils with individual teaching against 12 + 10 = 22. The attendance of 95,5 is
        // merely completed and gives no warning.
        QCOMPARE(r.warnings[0].focusField, QString("MaskEditDataStanKlasyIndyNaucz1"));
        const QList<QByteArray> lines = fileLines(readFile(path()));
        QVERIFY(lines.contains("Stan klasy na 01-01-RRRRin=23"));
        // The completed "95,50" is in the file, so the normalising has to come before the save.
        QVERIFY(lines.contains(cp1250("ŚredniaFrekwencjaKlasy=95,50")));
    }

    // A stored correction stands while the class adds up to it; a pupil more
    // drops it with the note, and the file is the form without it.
    void refreshKeepsACorrectionWhileItAddsUp() {
        const QByteArray corrected = fixture("conference_full.mrw") + cp1250("Dziewcząt na X=11\r\nChłopców na X=11\r\n");
        writeFile(path(), corrected);
        ConferenceForm f;
        RefreshResult r = RefreshConferenceForm(f, path(), fixtureKeys(), "12", "10");
        QVERIFY(r.warnings.isEmpty());
        QCOMPARE(SecondDateCounts(f, {"12", "10"}), (SexCounts{"11", "11"}));
        QCOMPARE(readFile(path()), corrected);

        // The class now has 12 + 11 = 23 pupils, while the correction still gives 22. It is
        // dropped and the new guess applies, with the total of 23 in the note.
        r = RefreshConferenceForm(f, path(), fixtureKeys(), "12", "11");
        QCOMPARE(r.warnings.size(), 1);
        QCOMPARE(r.warnings[0].focusField, QString("MaskEditDataStanKlasyDziewczat2"));
        QVERIFY(r.warnings[0].text.contains("(23)"));
        QCOMPARE(SecondDateCounts(f, {"12", "11"}), (SexCounts{"12", "11"}));
        QCOMPARE(readFile(path()), fixture("conference_full.mrw"));
    }

    void staleRemarksGoAtTheNextSave() {
        writeFile(path(), cp1250("UzasadnienieOcenyNiedostatecznej=Fizyka#Ewa Lis#uwagi\r\n"
                                 "ZachowanieNaganneUczen=Kowalski Jan#bójka\r\n"));
        ConferenceForm f;
        // The texts are lost in this step: their subject and pupil have no rows, so reading drops
        // the lines and the save that follows writes the file without them.
        RefreshConferenceForm(f, path(), fixtureKeys(), "", "");
        const QByteArray saved = readFile(path());
        QVERIFY(!saved.contains("Fizyka"));
        QVERIFY(!saved.contains(cp1250("bójka")));

        // The subject and the grade are back: their texts are gone.
        ComputedKeys back = fixtureKeys();
        back.failingSubjects << "Fizyka";
        back.reprehensible << "Kowalski Jan";
        RefreshConferenceForm(f, path(), back, "", "");
        QCOMPARE(fieldOf(f, "justifications"), QString("Matematyka||\nJęzyk polski||\nFizyka||"));
        QCOMPARE(fieldOf(f, "reprehensible"), QString("Kowalski Jan|"));
    }

    void refusedCandidateSeesTheTutorBeforeTheReset() {
        writeFile(path(), cp1250("Wychowawca=Jan Zorbiak-Ilko\r\n"));
        ConferenceForm f;
        // The form's tutor field is still empty when this refresh looks at it, so there is no
        // notice, although the file brings the name a moment later.
        RefreshResult r = RefreshConferenceForm(f, path(), {}, "", "");
        QCOMPARE(r.notices.refusedCandidate, QString());
        QCOMPARE(f.CompletingComboBoxWychowawca, QString("Jan Zorbiak-Ilko"));
        // Now the name is in the form from the last refresh, and the notice appears.
        r = RefreshConferenceForm(f, path(), {}, "", "");
        QCOMPARE(r.notices.refusedCandidate, QString("Tej kandydatury nie bierze się pod uwagę!"));
    }

    void computedKeysFromTables() {
        CellTable t;
        PrepareFormList(t, FormList::Behaviour);
        t.setCell(1, 1, " Nowak Anna");
        // The table grows only on request: once the last row is filled this adds an empty one,
        // without which there would be no row 2 to write to.
        t.EnsureSpareRow();
        t.setCell(1, 2, "Żak Łucja");
        t.EnsureSpareRow();
        // Keys are taken as they stand, with the leading blank; trimming is left to the lookup.
        QCOMPARE(KeyColumn(t), (QStringList{" Nowak Anna", "Żak Łucja"}));

        ConferenceForm f;
        ComputedKeys k;
        k.exemplary = KeyColumn(t);
        AttachComputedKeys(f, k);
        // The heading, two names and one spare row. The leavers' list, which has no computed keys,
        // has just the heading and the spare row.
        QCOMPARE(f.sbUczenZachowanieWzorowe.RowCount(), 4);
        QCOMPARE(f.sbUczenZachowanieWzorowe.cell(0, 2), QString(" 2"));
        QCOMPARE(f.sbUczenZachowanieWzorowe.cell(1, 0), QString(" Nazwisko i imię ucznia"));
        QCOMPARE(f.sbUczenZachowanieWzorowe.columnWidth(2), 399);
        QCOMPARE(f.StringGridUzasadnienieOcenyNiedostatecznej.ColCount(), 4);
        QCOMPARE(f.StringGridUzasadnienieOcenyNiedostatecznej.cell(3, 0), QString(" Uwagi uczącego"));
        QCOMPARE(f.StringGridKtoPrzerwalNaukePowod.RowCount(), 2);
        QCOMPARE(f.StringGridKtoPrzerwalNaukePowod.defaultRowHeight(), 26);
    }

    // ---- The lists ----------------------------------------------------------------

    void leaversAreAddedInNameOrder() {
        CellTable t;
        PrepareFormList(t, FormList::Leavers);
        // The result gives the row in which the leaver ended up. The capitals also reach the part
        // after the hyphen.
        QCOMPARE(AddLeaver(t, "nowak anna-maria", "przeprowadzka", true).row, 1);
        QCOMPARE(t.cell(1, 1), QString("Nowak Anna-Maria"));
        // Letter case and outer blanks do not make another pupil, and neither does a different
        // reason. The refusal gives a message and the row -1.
        const LeaverResult again = AddLeaver(t, " NOWAK ANNA-MARIA ", "inny", true);
        QCOMPARE(again.warning, QString("Taki uczeń jest już na liście!"));
        QCOMPARE(again.row, -1);
        QCOMPARE(AddLeaver(t, "Zięba Piotr", "choroba", false).row, 2);
        // Placed before the first pupil, so it becomes row 1 and the others move down: "ł" comes
        // before "n" in the Polish alphabet.
        QCOMPARE(AddLeaver(t, "łoś jan", " wyjazd ", true).row, 1);
        QCOMPARE(AddLeaver(t, "bąk ewa", "x", false).row, 1);
        // A blank reason is refused as well, with -1 for the row.
        QCOMPARE(AddLeaver(t, "Cis Jan", "  ", true).row, -1);
        QCOMPARE(rowsOf(t), QString("bąk ewa|x\nŁoś Jan|wyjazd\nNowak Anna-Maria|przeprowadzka\nZięba Piotr|choroba"));
        QCOMPARE(t.cell(0, 4), QString(" 4"));
        // The heading, four leavers and the spare row; the refused ones left nothing behind.
        QCOMPARE(t.RowCount(), 6);
    }

    void leaverCorrection() {
        CellTable t;
        PrepareFormList(t, FormList::Leavers);
        AddLeaver(t, "Bąk Ewa", "choroba", true);
        AddLeaver(t, "Cis Jan", "wyjazd", true);
        QVERIFY(LeaverRowComplete(t, 1));
        QVERIFY(!LeaverRowComplete(t, 3));

        // The row being corrected is not compared with itself, so the same name with a new reason
        // is allowed.
        QCOMPARE(CorrectLeaver(t, 1, "Bąk Ewa", " przeprowadzka ", true).row, 1);
        QCOMPARE(rowsOf(t), QString("Bąk Ewa|przeprowadzka\nCis Jan|wyjazd"));
        // Here the name belongs to another row, so the correction is refused and the table stays
        // as it was.
        const LeaverResult clash = CorrectLeaver(t, 1, "cis jan", "x", true);
        QCOMPARE(clash.warning, QString("Taki uczeń jest już na liście!"));
        QCOMPARE(CorrectLeaver(t, 2, "cis jan", "powrót", true).row, 2);
        QCOMPARE(CorrectLeaver(t, 2, " ", "powrót", true).row, -1);
        QCOMPARE(rowsOf(t), QString("Bąk Ewa|przeprowadzka\nCis Jan|powrót"));

        // Row 3 is the spare one. It holds nobody and must not be removed.
        QVERIFY(!RemoveLeaver(t, 3));
        QVERIFY(RemoveLeaver(t, 1));
        QCOMPARE(rowsOf(t), QString("Cis Jan|powrót"));
        // The remaining row moved up and got its number anew. With the heading and the spare row
        // that makes three rows.
        QCOMPARE(t.cell(0, 1), QString(" 1"));
        QCOMPARE(t.RowCount(), 3);
        QCOMPARE(RemoveLeaverQuestion(), QString("KTO PRZERWAŁ NAUKĘ I Z JAKIEGO POWODU\n\nCzy usunąć wybrany element?"));
    }

    void teacherRemarks() {
        ConferenceForm f = freshForm();
        CellTable& t = f.StringGridUzasadnienieOcenyNiedostatecznej;
        // A row without remarks gives no memo lines at all, not one empty line.
        QCOMPARE(TeacherRemarksOf(t, 1).memo, QStringList());
        // Each line is trimmed and then joined with a blank, also the empty one in the middle, so
        // two blanks end up between the remarks.
        QVERIFY(SetTeacherRemarks(t, 1, " Ewa Lis ", {" brak zadań,", "", "spóźnienia  "}));
        QCOMPARE(fieldOf(f, "justifications"), QString("Matematyka|Ewa Lis|brak zadań,  spóźnienia\nJęzyk polski||"));
        const TeacherRemarks start = TeacherRemarksOf(t, 1);
        QCOMPARE(start.teacher, QString("Ewa Lis"));
        // The cell knows nothing of the former lines: what was typed as three comes back as one.
        QCOMPARE(start.memo, QStringList{"brak zadań,  spóźnienia"});
        // The empty last row has no subject: it takes nothing.
        QVERIFY(!SetTeacherRemarks(t, 3, "Ewa Lis", {"x"}));
        QVERIFY(t.isCellBlank(2, 3));

        // Row 2 has nothing to clear, and the false tells the caller so; row 1 in the next line
        // gives true.
        QVERIFY(!ClearTeacherRemarks(t, 2));
        QVERIFY(ClearTeacherRemarks(t, 1));
        QCOMPARE(fieldOf(f, "justifications"), QString("Matematyka||\nJęzyk polski||"));
    }

    void behaviourJustifications() {
        ConferenceForm f = freshForm();
        CellTable& t = f.sbUczenZachowanieWzorowe;
        QVERIFY(SetBehaviourJustification(t, 2, {"pomoc koleżeńska,", "wolontariat"}));
        QCOMPARE(BehaviourJustificationOf(t, 2), QStringList{"pomoc koleżeńska, wolontariat"});
        // Row 3 is the spare row without a name, so a text there would belong to nobody.
        QVERIFY(!SetBehaviourJustification(t, 3, {"x"}));
        QVERIFY(HasStudentName(t, 1));
        QVERIFY(!HasStudentName(t, 3));

        // The Delete key empties it; the next save drops it from the file.
        QVERIFY(SaveConferenceForm(f, path()).ok);
        QVERIFY(fileLines(readFile(path())).contains(cp1250("ZachowanieWzoroweUczen=Żak Łucja#pomoc koleżeńska, wolontariat")));
        ClearBehaviourJustification(t, 2);
        QVERIFY(SaveConferenceForm(f, path()).ok);
        // The pupil's line itself stays in the file with nothing after the "#". Only the text is
        // gone.
        QVERIFY(fileLines(readFile(path())).contains(cp1250("ZachowanieWzoroweUczen=Żak Łucja#")));
    }

    // Students of one name (or keys that differ only in letter case and
    // blanks) each keep their own text through a save and a load.
    void textsOfRowsWithOneKey_data() {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QStringList>("typed"); // per row; "" types nothing
        const QStringList twice = {"Nowak Anna", "Nowak Anna"};
        QTest::newRow("the first of two typed") << twice << QStringList{"pomoc koleżeńska", ""};
        QTest::newRow("the second of two typed") << twice << QStringList{"", "pomoc koleżeńska"};
        QTest::newRow("both typed") << twice << QStringList{"pomoc koleżeńska", "wolontariat"};
        QTest::newRow("letter case and blanks")
            << QStringList{"Żak Łucja", "Nowak Anna", "ŻAK ŁUCJA "} << QStringList{"", "wolontariat", "pomoc"};
        // The empty texts around it matter: every named row gives a line, even without a text, so
        // the second line of the name reaches the second row.
        QTest::newRow("the middle of three") << QStringList{"Bąk Ewa", "Bąk Ewa", "Bąk Ewa"}
                                             << QStringList{"", "sumienność", ""};
    }
    void textsOfRowsWithOneKey() {
        QFETCH(QStringList, keys);
        QFETCH(QStringList, typed);
        ComputedKeys k;
        k.failingSubjects = k.exemplary = k.reprehensible = keys;
        ConferenceForm f = freshForm(k);
        for (int i = 0; i < int(typed.size()); ++i) {
            if (typed[i].isEmpty()) continue;
            // Table rows are counted from 1. The added "!" and the "?" below make the texts of
            // teacher, remark and lists differ, so a text that lands in the wrong place is
            // noticed.
            QVERIFY(SetTeacherRemarks(f.StringGridUzasadnienieOcenyNiedostatecznej, i + 1, typed[i], {typed[i] + "!"}));
            QVERIFY(SetBehaviourJustification(f.sbUczenZachowanieWzorowe, i + 1, {typed[i]}));
            QVERIFY(SetBehaviourJustification(f.sbUczenZachowanieNaganne, i + 1, {typed[i] + "?"}));
        }
        QVERIFY(SaveConferenceForm(f, path()).ok);
        ConferenceForm back = freshForm(k);
        QVERIFY(LoadConferenceForm(back, path()).ok);
        // The names are compared by position, so a text moved between two rows of the same key
        // would show.
        for (const char* list : {"justifications", "exemplary", "reprehensible"})
            QCOMPARE(fieldOf(back, QString::fromUtf8(list)), fieldOf(f, QString::fromUtf8(list)));
    }

    void joinMemoLines_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << QStringList{} << "";
        QTest::newRow("picked remarks") << QStringList{"brak zadań,", "spóźnienia"} << "brak zadań, spóźnienia";
        QTest::newRow("lines trimmed") << QStringList{"  a  ", "\tb "} << "a b";
        // The empty line contributes nothing itself, but it is still joined on both sides, hence
        // two blanks.
        QTest::newRow("an empty line leaves two blanks") << QStringList{"a", " ", "b"} << "a  b";
    }
    void joinMemoLines() {
        QFETCH(QStringList, lines);
        QFETCH(QString, text);
        QCOMPARE(JoinMemoLines(lines), text);
    }

    // ---- Remark pickers ---------------------------------------------------------------

    void pickRemarks_data() {
        QTest::addColumn<QStringList>("memo");
        QTest::addColumn<QStringList>("ticked");
        QTest::addColumn<QStringList>("after");
        // The ticked remarks are put in alphabetical order, whatever the order of ticking. Every
        // line but the last gets a comma.
        QTest::newRow("empty memo, two picks in alphabetical order")
            << QStringList{} << QStringList{"spóźnienia", "brak zadań"} << QStringList{"brak zadań,", "spóźnienia"};
        // The memo's last line is no longer the last, so it gets the comma that it did not need
        // before.
        QTest::newRow("after a typed remark") << QStringList{"nie pracuje na lekcjach"} << QStringList{"brak zadań"}
                                              << QStringList{"nie pracuje na lekcjach,", "brak zadań"};
        QTest::newRow("the same remark in other letters") << QStringList{"brak zadań"} << QStringList{"Brak zadań"}
                                                          << QStringList{"brak zadań"};
        // "a" is found in the memo although it stands there as "a,". With nothing new to add, no
        // comma appears and the last line is only trimmed.
        QTest::newRow("only remarks already there: last line trimmed")
            << QStringList{"a,", "  brak zadań  "} << QStringList{"a", "BRAK ZADAŃ"} << QStringList{"a,", "brak zadań"};
        // The comma is already there and is not doubled.
        QTest::newRow("a last line ending in a comma") << QStringList{"a,"} << QStringList{"b"}
                                                       << QStringList{"a,", "b"};
        // A blank line is left as it is: a comma on it would stand alone.
        QTest::newRow("a blank last line stays") << QStringList{"x", " "} << QStringList{"b"}
                                                 << QStringList{"x", " ", "b"};
        QTest::newRow("items trimmed") << QStringList{} << QStringList{"  ewa  "} << QStringList{"ewa"};
        // "ć" follows "c", "ł" follows "l" and "ż" follows "z", as in the Polish alphabet and not
        // by character code, and letter case plays no part.
        QTest::newRow("Polish order")
            << QStringList{} << QStringList{"żółw", "zebra", "łoś", "lis", "Ćma", "cis"}
            << QStringList{"cis,", "Ćma,", "lis,", "łoś,", "zebra,", "żółw"};
    }
    void pickRemarks() {
        QFETCH(QStringList, memo);
        QFETCH(QStringList, ticked);
        QFETCH(QStringList, after);
        // The memo is changed in place, so the variable fetched from the table is the result that
        // is compared.
        PickRemarks(memo, ticked);
        QCOMPARE(memo, after);
    }

    void pickerItems() {
        // Blank items go, the others are trimmed, and of two that differ only in letter case the
        // first spelling stays. Then the list is sorted in Polish order.
        QCOMPARE(PickerItems({"Ewa", "ewa", " Adam ", "", "  ", "Łucja", "Zenon", "ćma", "Celina", "lucyna"}),
                 (QStringList{"Adam", "Celina", "ćma", "Ewa", "lucyna", "Łucja", "Zenon"}));
        QStringList items{"Ewa"};
        // Already present apart from letter case and blanks, so nothing is added. The next item
        // only begins the same way and is a new one.
        AddUniqueItem(items, " EWA ");
        AddUniqueItem(items, "Ewa Maria");
        QCOMPARE(items, (QStringList{"Ewa", "Ewa Maria"}));
    }

    void pickerTexts() {
        // Each of the three texts has its own default, used when the text given is blank.
        const PickerTexts d = SetTexts(" ", "", "\t");
        QCOMPARE(d.caption, QString("Lista wyboru"));
        QCOMPARE(d.title, QString("Lista elementów"));
        QCOMPARE(d.hint, QString("Wybierz jeden lub kilka elementów z listy i kliknij na przycisk AKCEPTUJ."));
        const PickerTexts t = SetTexts(" Uwagi ", "Tytuł", " Podpowiedź ");
        QCOMPARE(t.caption, QString("Uwagi"));
        QCOMPARE(t.title, QString("Tytuł"));
        QCOMPARE(t.hint, QString("Podpowiedź"));
    }

    void pickerSources() {
        ProgramOptions o;
        // One distinct word per dictionary is enough to tell which of them a source was given.
        o.SLO_UwagaOdUczacego = {"brak zadań"};
        o.SLO_UzasadnienieOcenyWzorowej = {"wzór"};
        o.SLO_UzasadnienieOcenyNieodpowiedniej = {"spóźnienia"};
        o.SLO_UzasadnienieOcenyNegatywnej = {"bójka"};
        const PickerSource teacher = TeacherRemarksSource(o);
        QCOMPARE(teacher.dictionary, QStringList{"brak zadań"});
        QCOMPARE(teacher.title, QString("Uzasadnienie oceny niedostatecznej"));
        QCOMPARE(teacher.prompt, QString("Wybierz uwagę lub uwagi i kliknij na przycisk AKCEPTUJ."));

        const QStringList dictionaries[] = {{"wzór"}, {"spóźnienia"}, {"bójka"}};
        const char* grades[] = {"wzorową", "nieodpowiednią", "naganną"};
        // The mode picks both the dictionary and the word for the grade in the prompt; the two
        // arrays above are in the order of the modes 0, 1 and 2.
        for (int mode = 0; mode < 3; ++mode) {
            PickerSource s;
            QVERIFY(BehaviourRemarksSource(mode, o, s));
            QCOMPARE(s.dictionary, dictionaries[mode]);
            QCOMPARE(s.caption, QString("Uwagi"));
            QCOMPARE(s.title, QString("Uzasadnienie oceny z zachowania"));
            QCOMPARE(s.prompt, QString("Wybierz uwagę lub uwagi uzasadniające ocenę %1 z zachowania i kliknij na "
                                       "przycisk AKCEPTUJ.")
                                   .arg(QString::fromUtf8(grades[mode])));
        }
        PickerSource none;
        // Modes outside 0 to 2 have no dictionary and are answered with false.
        QVERIFY(!BehaviourRemarksSource(3, o, none));
        QVERIFY(!BehaviourRemarksSource(-1, o, none));
    }

    // ---- Round trip over forms the tab can reach ------------------------------------------

    void roundTripOfRandomForms() {
        QRandomGenerator rng(20110215);
        // Without "#" and line ends, since a "#" in a teacher's name or remark would not come back
        // the same. All the characters exist in Windows-1250, so the encoding loses nothing
        // either.
        const QString alphabet = QStringLiteral("aąbcćeęlłnńoóśzźżAĄĆĘŁŃÓŚŹŻxyz0129 =;,.-?!()µß\u00a0");
        auto text = [&](int maxLength) {
            QString s;
            const int n = int(rng.bounded(maxLength + 1));
            for (int i = 0; i < n; ++i) s += alphabet[int(rng.bounded(int(alphabet.size())))];
            return s;
        };
        // Produces only texts that a masked field can give, by filling the layout at random and
        // reading it as the field would.
        auto masked = [&](FieldMask mask) {
            QString p = MaskLayout(mask);
            for (QChar& c : p)
                if (c == '9') c = rng.bounded(3) == 0 ? QChar('_') : QChar('0' + rng.bounded(10));
            return MaskedFieldText(mask, p);
        };
        // Between none and three lines; an empty memo and empty lines are among them.
        auto memo = [&] {
            QStringList lines;
            const int n = int(rng.bounded(4));
            for (int i = 0; i < n; ++i) lines << text(12);
            return lines;
        };

        for (int round = 0; round < 150; ++round) {
            ComputedKeys keys;
            // The number makes each key unique in its list, so this test leaves rows with equal
            // keys to the tests above.
            for (int i = int(rng.bounded(5)); i > 0; --i) keys.failingSubjects << QString("Przedmiot %1").arg(i);
            for (int i = int(rng.bounded(6)); i > 0; --i) keys.exemplary << QString("Uczeń W%1").arg(i);
            for (int i = int(rng.bounded(4)); i > 0; --i) keys.unsuitable << QString("Uczeń N%1").arg(i);
            for (int i = int(rng.bounded(3)); i > 0; --i) keys.reprehensible << QString("Uczeń G%1").arg(i);
            ConferenceForm f = freshForm(keys);
            CellTable* behaviour[] = {&f.sbUczenZachowanieWzorowe, &f.sbUczenZachowanieNieodpowiednie,
                                      &f.sbUczenZachowanieNaganne};
            // The result runs from 1 to RowCount(), so the commands also meet the spare row and a
            // row just past the end, where they have to do nothing.
            auto anyRow = [&](const CellTable& t) { return 1 + int(rng.bounded(t.RowCount())); };

            const std::function<void()> commands[] = {
                [&] { f.CompletingComboBoxKlasa = text(8); },
                [&] { f.CompletingComboBoxWychowawca = text(20); },
                [&] { f.MaskEditDataStanKlasy1 = masked(FieldMask::Date); },
                [&] { f.MaskEditDataStanKlasy2 = masked(FieldMask::Date); },
                [&] { f.MaskEditDataStanKlasyDziewczat1 = masked(FieldMask::TwoDigits); },
                [&] { f.MaskEditDataStanKlasyChlopcow1 = masked(FieldMask::TwoDigits); },
                [&] { f.MaskEditDataStanKlasyIndyNaucz1 = masked(FieldMask::TwoDigits); },
                [&] { f.MaskEditDataStanKlasyIndyNaucz2 = masked(FieldMask::TwoDigits); },
                [&] { f.meSredniaFrekwencja = masked(FieldMask::Attendance); },
                [&] { CheckConferenceFields(f, "", ""); },
                [&] {
                    // The guess is random too, so the pair typed may add up to it, equal it or do
                    // neither.
                    SetSecondDateCounts(f, masked(FieldMask::TwoDigits), masked(FieldMask::TwoDigits),
                                        {masked(FieldMask::TwoDigits), masked(FieldMask::TwoDigits)});
                },
                [&] { AddLeaver(f.StringGridKtoPrzerwalNaukePowod, text(15), text(15), rng.bounded(2) == 0); },
                [&] {
                    CellTable& t = f.StringGridKtoPrzerwalNaukePowod;
                    CorrectLeaver(t, anyRow(t), text(15), text(15), rng.bounded(2) == 0);
                },
                [&] { RemoveLeaver(f.StringGridKtoPrzerwalNaukePowod, anyRow(f.StringGridKtoPrzerwalNaukePowod)); },
                [&] {
                    CellTable& t = f.StringGridUzasadnienieOcenyNiedostatecznej;
                    SetTeacherRemarks(t, anyRow(t), text(15), memo());
                },
                [&] {
                    CellTable& t = f.StringGridUzasadnienieOcenyNiedostatecznej;
                    ClearTeacherRemarks(t, anyRow(t));
                },
                [&] {
                    CellTable& t = *behaviour[rng.bounded(3)];
                    SetBehaviourJustification(t, anyRow(t), memo());
                },
                [&] {
                    CellTable& t = *behaviour[rng.bounded(3)];
                    ClearBehaviourJustification(t, anyRow(t));
                },
            };
            // Up to 39 commands in random order, as someone might use the tab. No command at all
            // is possible and leaves the fresh form.
            for (int step = int(rng.bounded(40)); step > 0; --step) commands[rng.bounded(int(std::size(commands)))]();

            FileResult r = SaveConferenceForm(f, path());
            QVERIFY2(r.ok, qPrintable(r.error));
            const QByteArray first = readFile(path());
            ConferenceForm back = freshForm(keys);
            r = LoadConferenceForm(back, path());
            QVERIFY2(r.ok, qPrintable(r.error));

            ConferenceForm expected = f; // the combo boxes are stored trimmed
            expected.CompletingComboBoxKlasa = Trim(f.CompletingComboBoxKlasa);
            expected.CompletingComboBoxWychowawca = Trim(f.CompletingComboBoxWychowawca);
            if (back != expected) {
                // Prints the saved file and compares the two larger lists first, as their texts
                // show what differs. If those agree, the difference is in another field and the
                // test still fails.
                qWarning("round %d:\n%s", round, first.constData());
                QCOMPARE(fieldOf(back, "leavers"), fieldOf(expected, "leavers"));
                QCOMPARE(fieldOf(back, "justifications"), fieldOf(expected, "justifications"));
                QFAIL("the loaded form differs");
            }
            QVERIFY(SaveConferenceForm(back, path()).ok);
            // Saving what was loaded gives the same bytes, so a form that nobody changes does not
            // alter its file.
            QCOMPARE(readFile(path()), first);
        }
    }
};

// No widget is created here: forms, tables and masks are all handled as data. A QCoreApplication
// is therefore enough, and the tests run without a display.
QTEST_GUILESS_MAIN(TestConferenceForm)
#include "test_conferenceform.moc"
