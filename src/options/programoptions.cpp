/*
 * Turns the text of mrw.ini into a ProgramOptions record and back. Loading decodes the bytes,
 * keeps the trimmed non-blank lines and looks keys up in that list; saving lays the record out as
 * section headers and key lines and hands the bytes to an atomic write. Reading goes by key and
 * ignores headers and the order of different keys, so the layout is fixed by OptionsFileBytes
 * alone. The overloads without a path join the shared record behind Options() to
 * OptionsFilePath(). TakeOverOldOptions does nothing once that file exists, so it has to run
 * before the first load and save.
 */
#include "options/programoptions.h"

#include "common/appdirs.h"
#include "common/codec.h"
#include "common/collation.h"
#include "common/files.h"
#include "common/text.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <algorithm>

namespace {

// Loading and saving share these constants. Changing a spelling here makes the value in existing
// files unreachable, and it then loads as its default.
const QString kGram = QStringLiteral("GRAM_NazwiskoImionaDL=");
const QString kImie = QStringLiteral("SLO_Imie=");
const QString kKlasa = QStringLiteral("SLO_Klasa=");
const QString kNauczyciel = QStringLiteral("SLO_Nauczyciel=");
const QString kPowod = QStringLiteral("SLO_PowodPrzerwaniaNauki=");
const QString kUwaga = QStringLiteral("SLO_UwagaOdUczacego=");
const QString kNegatywnej = QStringLiteral("SLO_UzasadnienieOcenyNegatywnej=");
const QString kPrzedmiot = QStringLiteral("SLO_Przedmiot=");
const QString kWzorowej = QStringLiteral("SLO_UzasadnienieOcenyWzorowej=");
const QString kNieodpowiedniej = QStringLiteral("SLO_UzasadnienieOcenyNieodpowiedniej=");
const QString kAutoUzup = QStringLiteral("SLO_AutoUzup=");
const QString kMiejscowosc = QStringLiteral("DRUK_Miejscowosc=");
const QString kPodglad = QStringLiteral("DRUK_DrukujPodglad=");
const QString kFrekwencja = QStringLiteral("DRUK_DrukujTekstFrekwencja=");
const QString kTekstUwaga = QStringLiteral("DRUK_DrukujTekstUwaga=");
const QString kWychowawcy = QStringLiteral("DRUK_DrukujNazwiskoImieWychowawcy=");
const QString kKolorE = QStringLiteral("START_KolorE=");
const QString kSzerKol = QStringLiteral("START_SzerKol=");
const QString kNajLG = QStringLiteral("START_UczniowNajLG=");
const QString kSeparator = QStringLiteral("START_SeparatorTekstu=");
const QString kWyswietl = QStringLiteral("START_WyswietlOknoWprPrzedmUczniow=");

// A key with nothing after its "=" counts as missing: a town saved as "DRUK_Miejscowosc=" loads as
// "?".
QString readText(const QStringList& lines, const QString& key, const QString& def) {
    const QString v = ReadKeyValue(lines, key);
    return v.isEmpty() ? def : v;
}

// Gathers the file in memory, already encoded, so that the atomic write gets the complete content
// at once. Everything passes through line(), which alone encodes text and ends lines.
class Layout {
public:
    void line(QStringView text) {
        AppendWin1250(m_out, text);
        m_out.append("\r\n", 2);
    }
    // The value is made a single line first: a line break inside it would put the rest on a line
    // of its own, which the reader could not match to this key.
    void entry(const QString& key, const QString& value) { line(QString(key + OneLineText(value))); }
    void yesNo(const QString& key, bool value) { entry(key, value ? QStringLiteral("T") : QStringLiteral("N")); }
    // One line per item, the key repeated on each, which is the form ReadKeyValues collects. Items
    // that come out empty are left out, as reading would drop them anyway.
    void dictionary(const QString& key, const QStringList& items) {
        for (const QString& item : items) {
            const QString v = OneLineText(item);
            if (!v.isEmpty()) line(QString(key + v));
        }
    }
    // Moves the buffer out, so it is the last call on a Layout.
    QByteArray take() { return std::move(m_out); }

private:
    QByteArray m_out;
};

} // namespace

// The stored text may be whatever was typed, so it is clamped on each call: "450" gives 450, while
// "120", "abc" and an empty text all give 299.
int ProgramOptions::SzerKol() const { return ReadWholeNumberValue(Trim(START_SzerKol), SzerKolMinimum, SzerKolMinimum); }

int ProgramOptions::UczniowNajLG() const {
    return ReadWholeNumberValue(Trim(START_UczniowNajLG), UczniowNajLGMinimum, UczniowNajLGMinimum);
}

// Created on the first call. Loading assigns into this same object, so a reference to the record
// stays valid, but references to items inside its lists do not survive a load.
ProgramOptions& Options() {
    static ProgramOptions options;
    return options;
}

QString OptionsFilePath() { return ConfigDirPath() + QStringLiteral("mrw.ini"); }

FileResult TakeOverOldOptions(const QString& exeDir) {
    const QString target = OptionsFilePath();
    const QFileInfo now(target);
    // exists() follows links and is false for a link whose target is gone; the second test keeps
    // such a link from being replaced.
    if (now.exists() || now.isSymLink()) return FileResult{};
    const QString takenKey = QStringLiteral("opcje/przejete_z");
    QSettings state(StateFilePath(), QSettings::IniFormat);
    if (state.contains(takenKey)) return FileResult{};
    const QString old = OldProgramDirPath(exeDir) + QStringLiteral("mrw.ini");
    // The two paths are equal when the old folder is the configuration folder itself; there is
    // then nothing to copy.
    if (old == target || !QFileInfo(old).isFile()) return FileResult{};
    const ReadResult read = ReadWholeFile(old);
    if (!read.ok) return FileResult{false, old, read.error};
    QDir().mkpath(ConfigDirPath());
    // The bytes as they were, marks too: the file is the user's.
    const FileResult written =
        WriteFileAtomically(target, read.data, IsReadOnly(old) ? FileMark::ReadOnly : FileMark::Plain);
    // Recorded only after a successful write, so a failed read or copy is tried again at the next
    // call.
    if (written.ok) state.setValue(takenKey, old);
    return written;
}

// The search ends at the first view that is not null, even an empty one, so a later line with the
// same key cannot override an earlier one.
QString ReadKeyValue(const QStringList& lines, const QString& key) {
    for (const QString& line : lines) {
        const QStringView v = KeyLineValue(line, key);
        if (!v.isNull()) return v.toString();
    }
    return QString();
}

// A null view is empty too, so one test drops both the lines of other keys and the entries without
// a value.
QStringList ReadKeyValues(const QStringList& lines, const QString& key) {
    QStringList values;
    for (const QString& line : lines) {
        const QStringView v = KeyLineValue(line, key);
        if (!v.isEmpty()) values.append(v.toString());
    }
    return values;
}

// Only an empty value gives the default; other text that starts with neither letter nor digit of
// "yes" is false. So "Tak", "t" and "1" are true, "N", "0" and "yes" are false, even where the
// default is true.
bool ReadYesNoValue(const QString& value, bool def) {
    if (value.isEmpty()) return def;
    const QChar c = UpperChar(value[0]);
    return c == QLatin1Char('T') || c == QLatin1Char('1');
}

// Text that is not a number becomes 0 and is then raised to the minimum. With a minimum of 3,
// "abc" gives 3, "2" gives 3 and "12" gives 12. There is no upper limit.
int ReadWholeNumberValue(const QString& value, int def, int minimum) {
    if (value.isEmpty()) return def;
    const int n = ToIntDef(value, 0);
    return n < minimum ? minimum : n;
}

int ReadColourValue(const QString& value, int def) { return value.isEmpty() ? def : ToIntDef(value, 0); }

FileResult LoadOptions(ProgramOptions& options, const QString& path) {
    FileResult result;
    result.path = path;
    const ReadResult file = ReadWholeFile(path);
    // Only a file that exists but cannot be read is an error. A missing one goes on to the
    // defaults below.
    if (file.exists && !file.ok) {
        result.ok = false;
        result.error = file.error;
        return result;
    }

    if (!file.ok) {
        // Parsing an empty text sets the defaults by the same path as a real file, so the two
        // cannot drift apart.
        LoadOptionsFromText(options, QStringView());
        return result;
    }
    const FileText text = DecodeFileText(file.data);
    // One foreign character refuses the whole file before anything is stored; the message names
    // that character.
    if (text.foreign) {
        result.ok = false;
        result.error = ForeignCharText(text.foreign);
        return result;
    }
    result.readUtf8 = text.utf8;
    LoadOptionsFromText(options, text.text);
    return result;
}

void LoadOptionsFromText(ProgramOptions& options, QStringView text) {
    // Lines trimmed once; blank lines cannot belong to any key.
    QStringList lines;
    ForEachLine(text, [&](QStringView line) {
        const QStringView t = TrimView(line);
        if (!t.isEmpty()) lines.append(t.toString());
    });

    // Filled apart and moved into the caller's record at the end, so no half-read state is seen
    // and nothing of the old values remains. The defaults given below repeat the initialisers of
    // the struct; change both together.
    ProgramOptions o;
    o.GRAM_NazwiskoImionaDL = ReadYesNoValue(ReadKeyValue(lines, kGram), true);

    o.SLO_Imie = ReadKeyValues(lines, kImie);
    o.SLO_Klasa = ReadKeyValues(lines, kKlasa);
    o.SLO_Nauczyciel = ReadKeyValues(lines, kNauczyciel);
    o.SLO_Przedmiot = ReadKeyValues(lines, kPrzedmiot);
    o.SLO_PowodPrzerwaniaNauki = ReadKeyValues(lines, kPowod);
    o.SLO_UwagaOdUczacego = ReadKeyValues(lines, kUwaga);
    o.SLO_UzasadnienieOcenyWzorowej = ReadKeyValues(lines, kWzorowej);
    o.SLO_UzasadnienieOcenyNieodpowiedniej = ReadKeyValues(lines, kNieodpowiedniej);
    // Eight of the nine dictionaries are sorted. The ninth is read after this loop because its
    // file order has to be kept. The next save writes the sorted order.
    for (QStringList* d : {&o.SLO_Imie, &o.SLO_Klasa, &o.SLO_Nauczyciel, &o.SLO_Przedmiot, &o.SLO_PowodPrzerwaniaNauki,
                           &o.SLO_UwagaOdUczacego, &o.SLO_UzasadnienieOcenyWzorowej,
                           &o.SLO_UzasadnienieOcenyNieodpowiedniej})
        SortPolish(*d);
    o.SLO_UzasadnienieOcenyNegatywnej = ReadKeyValues(lines, kNegatywnej);
    o.SLO_AutoUzup = ReadYesNoValue(ReadKeyValue(lines, kAutoUzup), true);

    o.DRUK_Miejscowosc = readText(lines, kMiejscowosc, QStringLiteral("?"));
    o.DRUK_DrukujPodglad = ReadYesNoValue(ReadKeyValue(lines, kPodglad), true);
    o.DRUK_DrukujTekstFrekwencja = ReadYesNoValue(ReadKeyValue(lines, kFrekwencja), false);
    o.DRUK_DrukujTekstUwaga = ReadYesNoValue(ReadKeyValue(lines, kTekstUwaga), false);
    o.DRUK_DrukujNazwiskoImieWychowawcy = ReadYesNoValue(ReadKeyValue(lines, kWychowawcy), true);

    o.START_KolorE = ReadColourValue(ReadKeyValue(lines, kKolorE), ProgramOptions::KolorEDefault);
    // Stored already clamped: "120" in the file becomes "299" in the record, and the next save
    // writes 299.
    o.START_SzerKol = QString::number(ReadWholeNumberValue(ReadKeyValue(lines, kSzerKol),
                                                           ProgramOptions::SzerKolMinimum,
                                                           ProgramOptions::SzerKolMinimum));
    o.START_UczniowNajLG = QString::number(ReadWholeNumberValue(ReadKeyValue(lines, kNajLG),
                                                                ProgramOptions::UczniowNajLGMinimum,
                                                                ProgramOptions::UczniowNajLGMinimum));
    o.START_SeparatorTekstu = readText(lines, kSeparator, QStringLiteral(";"));
    o.START_WyswietlOknoWprPrzedmUczniow = ReadYesNoValue(ReadKeyValue(lines, kWyswietl), true);

    options = std::move(o);
}

FileResult LoadOptions() { return LoadOptions(Options(), OptionsFilePath()); }

QString SectionHeaderLine(const QString& name) {
    // For "Gramatyka", 9 characters, this gives 52 - 9 - 1 = 42 hyphens, and 4 + 9 + 1 + 42 = 56.
    // From 51 characters on there are none; the max keeps the count from going negative.
    const qsizetype hyphens = std::max<qsizetype>(0, 52 - name.size() - 1);
    return QStringLiteral("--- ") + name + QLatin1Char(' ') + QString(hyphens, QLatin1Char('-'));
}

namespace {
// Both written as the first line and used to recognise the file. It is plain ASCII, so its bytes
// are the same in Windows-1250 and can be compared directly.
const char kFirstLine[] = ";--== Plik konfiguracyjny ==--";
} // namespace

bool IsOptionsFileStart(const QByteArray& bytes) { return bytes.isEmpty() || bytes.startsWith(kFirstLine); }

QByteArray OptionsFileBytes(const ProgramOptions& o) {
    Layout f;
    f.line(QString::fromLatin1(kFirstLine));
    f.line(u"");
    f.line(SectionHeaderLine(QStringLiteral("Gramatyka")));
    f.yesNo(kGram, o.GRAM_NazwiskoImionaDL);
    f.line(u"");

    f.line(SectionHeaderLine(QStringLiteral("Słowniki")));
    // The order here is the order in the file. Pointers avoid copying the lists; they refer to
    // `o`, which outlives the array.
    const std::pair<const QString*, const QStringList*> dictionaries[] = {
        {&kImie, &o.SLO_Imie},
        {&kKlasa, &o.SLO_Klasa},
        {&kNauczyciel, &o.SLO_Nauczyciel},
        {&kPowod, &o.SLO_PowodPrzerwaniaNauki},
        {&kUwaga, &o.SLO_UwagaOdUczacego},
        {&kNegatywnej, &o.SLO_UzasadnienieOcenyNegatywnej},
        {&kPrzedmiot, &o.SLO_Przedmiot},
        {&kWzorowej, &o.SLO_UzasadnienieOcenyWzorowej},
        {&kNieodpowiedniej, &o.SLO_UzasadnienieOcenyNieodpowiedniej},
    };
    // The last dictionary is recognised by the address of its list, not by its position, so
    // reordering the array means changing the test below.
    for (const auto& [key, items] : dictionaries) {
        f.dictionary(*key, *items);
        // The last dictionary is followed at once by SLO_AutoUzup.
        if (items != &o.SLO_UzasadnienieOcenyNieodpowiedniej) f.line(u"");
    }
    f.yesNo(kAutoUzup, o.SLO_AutoUzup);
    f.line(u"");

    f.line(SectionHeaderLine(QStringLiteral("Drukowanie")));
    f.entry(kMiejscowosc, o.DRUK_Miejscowosc);
    f.yesNo(kPodglad, o.DRUK_DrukujPodglad);
    f.yesNo(kFrekwencja, o.DRUK_DrukujTekstFrekwencja);
    f.yesNo(kTekstUwaga, o.DRUK_DrukujTekstUwaga);
    f.yesNo(kWychowawcy, o.DRUK_DrukujNazwiskoImieWychowawcy);
    f.line(u"");

    f.line(SectionHeaderLine(QStringLiteral("Opcje startowe")));
    f.entry(kKolorE, QString::number(o.START_KolorE));
    f.entry(kSzerKol, o.START_SzerKol);
    f.entry(kNajLG, o.START_UczniowNajLG);
    f.entry(kSeparator, o.START_SeparatorTekstu);
    f.yesNo(kWyswietl, o.START_WyswietlOknoWprPrzedmUczniow);
    return f.take();
}

FileResult SaveOptions(const ProgramOptions& options, const QString& path) {
    // The configuration folder is made by the first save of the options.
    if (path == OptionsFilePath()) QDir().mkpath(ConfigDirPath());
    return WriteFileAtomically(path, OptionsFileBytes(options), FileMark::ReadOnly);
}

FileResult SaveOptions(const ProgramOptions& options) { return SaveOptions(options, OptionsFilePath()); }
