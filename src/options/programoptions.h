#pragma once
// ProgramOptions: the user's preferences and the nine dictionaries, kept in
// mrw.ini beside the program. Qt Core only.
#include "common/files.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Fields are named after their keys in mrw.ini (the key is the name plus "=")
// and listed in the order in which they are written.
struct ProgramOptions {
    static constexpr int KolorEDefault = 33023;    // 0x00BBGGRR: red 255, green 128, blue 0
    static constexpr int SzerKolMinimum = 299;     // also the default
    static constexpr int UczniowNajLGMinimum = 3;  // also the default

    bool GRAM_NazwiskoImionaDL = true;

    QStringList SLO_Imie;
    QStringList SLO_Klasa;
    QStringList SLO_Nauczyciel;
    QStringList SLO_PowodPrzerwaniaNauki;
    QStringList SLO_UwagaOdUczacego;
    QStringList SLO_UzasadnienieOcenyNegatywnej; // file order; new items go to the end
    QStringList SLO_Przedmiot;
    QStringList SLO_UzasadnienieOcenyWzorowej;
    QStringList SLO_UzasadnienieOcenyNieodpowiedniej;
    bool SLO_AutoUzup = true;

    QString DRUK_Miejscowosc = QStringLiteral("?");
    bool DRUK_DrukujPodglad = true;
    bool DRUK_DrukujTekstFrekwencja = false;
    bool DRUK_DrukujTekstUwaga = false;
    bool DRUK_DrukujNazwiskoImieWychowawcy = true;

    int START_KolorE = KolorEDefault;
    // The two numbers are held as text: the options dialog stores what was
    // typed and SaveOptions writes it unclamped. LoadOptions stores the value
    // it read, in decimal. Readers use the accessors below.
    QString START_SzerKol = QStringLiteral("299");
    QString START_UczniowNajLG = QStringLiteral("3");
    QString START_SeparatorTekstu = QStringLiteral(";");
    bool START_WyswietlOknoWprPrzedmUczniow = true;

    // The numbers by the reading rule: empty gives the default, a value
    // below the minimum or not a decimal number gives the minimum.
    int SzerKol() const;
    int UczniowNajLG() const;

    bool operator==(const ProgramOptions&) const = default;
};

// The one record of the program, read in place by every subsystem.
ProgramOptions& Options();

// ConfigDirPath() + "mrw.ini", the folder used as it is (never lower-cased).
QString OptionsFilePath();
// Once, when OptionsFilePath() does not exist yet: copies the bytes of
// mrw.ini from the old place (OldProgramDirPath of `exeDir`) there, keeping the
// old file; the state file records it, so a later removal of the new file does
// not bring the old one back. Returns the file written (ok with an empty path
// when nothing was to be taken over) or the failure.
FileResult TakeOverOldOptions(const QString& exeDir);

// Line matching. `key` includes its "=". A line belongs to the key when,
// trimmed, it begins with the key, letters compared without regard to case
// (Windows-1250 rules); its value is the rest of the trimmed line, trimmed.
// ReadKeyValue: the value of the first such line, or an empty string.
QString ReadKeyValue(const QStringList& lines, const QString& key);
// ReadKeyValues: the non-empty values of all such lines, in file order.
QStringList ReadKeyValues(const QStringList& lines, const QString& key);

// Value readers of mrw.ini (the value already trimmed by line matching).
// yes/no: first character upper-cased, "T" or "1" is yes; empty gives `def`.
bool ReadYesNoValue(const QString& value, bool def);
// whole number: empty gives `def`; below `minimum` or not decimal gives `minimum`.
int ReadWholeNumberValue(const QString& value, int def, int minimum);
// colour: a decimal integer; not one gives 0; empty gives `def`.
int ReadColourValue(const QString& value, int def);

// Reads the file at `path` into `options`. A missing file gives every field
// its default (ok). An existing file that cannot be read leaves `options`
// as it was and returns ok = false with the system's reason.
FileResult LoadOptions(ProgramOptions& options, const QString& path);
// The same from the decoded text of a file: every field from its lines, the
// missing ones at their defaults.
void LoadOptionsFromText(ProgramOptions& options, QStringView text);
// Options() from OptionsFilePath().
FileResult LoadOptions();

// "--- " + name + " " + hyphens up to 56 characters in all.
QString SectionHeaderLine(const QString& name);
// The whole file as written: Windows-1250, every line ending in CR LF.
QByteArray OptionsFileBytes(const ProgramOptions& options);
// True when the bytes begin as every options file does (or are empty): what
// an interrupted save of the file leaves (DiscardLeftovers).
bool IsOptionsFileStart(const QByteArray& bytes);
// Writes OptionsFileBytes atomically and leaves the file read-only (the
// configuration folder is created for OptionsFilePath()). On
// failure the previous file stays as it was and the result carries the reason.
FileResult SaveOptions(const ProgramOptions& options, const QString& path);
// `options` to OptionsFilePath().
FileResult SaveOptions(const ProgramOptions& options);
