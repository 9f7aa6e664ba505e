#pragma once
// ConferenceForm: the typed part of the classification-conference form and the
// lists that join computed keys to typed texts, with the .mrw file that keeps
// the typed part. Qt Core only; the conference tab binds its controls to it.
#include "common/files.h"
#include "conference/maskedfield.h"
#include "sheet/celltable.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

struct ClassificationSummary;

// Columns of the form's list tables; column 0 holds the running number.
namespace FormColumn {
constexpr int Name = 1;          // the who-left and the behaviour tables
constexpr int Reason = 2;        // the who-left table
constexpr int Subject = 1;       // the justification table
constexpr int Teacher = 2;
constexpr int Remarks = 3;
constexpr int Justification = 2; // the behaviour tables
} // namespace FormColumn

enum class FormList { Leavers, Justifications, Behaviour };
// PrepareListTable (classificationsummary.h) with the columns of that kind of list.
void PrepareFormList(CellTable& table, FormList kind);

// Every field bears the name of the control that shows it and holds its text.
// A masked field holds MaskedFieldText (a date "-  -" when empty, the
// attendance "," when empty, a two-digit field "" when empty).
struct ConferenceForm {
    ConferenceForm(); // every field empty, the lists with their headers only

    // Informacja o klasie
    QString CompletingComboBoxKlasa;
    QString CompletingComboBoxWychowawca;
    // 1. Stan klasy na ...
    QString MaskEditDataStanKlasy1 = EmptyFieldText(FieldMask::Date);
    QString MaskEditDataStanKlasyDziewczat1;
    QString MaskEditDataStanKlasyChlopcow1;
    QString MaskEditDataStanKlasyIndyNaucz1;
    // 2. Stan klasy na ... (girls and boys are guessed from the names, see
    // correctedGirls2)
    QString MaskEditDataStanKlasy2 = EmptyFieldText(FieldMask::Date);
    QString MaskEditDataStanKlasyIndyNaucz2;
    // The tutor's correction of the girls and boys of the second date, both
    // counts as typed, or both empty when the guess stands (HasCountCorrection).
    QString correctedGirls2;
    QString correctedBoys2;
    // 3. Kto przerwał naukę i z jakiego powodu? The two entry fields are not stored.
    QString EditPrzerwalNaukeUczen;
    QString CComboBoxPrzerwalNaukeUczenPowod;
    CellTable StringGridKtoPrzerwalNaukePowod;
    // 7. Uzasadnienie oceny niedostatecznej: computed subjects, typed teacher and remarks.
    CellTable StringGridUzasadnienieOcenyNiedostatecznej;
    // 10. Średnia frekwencja
    QString meSredniaFrekwencja = EmptyFieldText(FieldMask::Attendance);
    // 11. Oceny z zachowania: computed names, typed justifications.
    CellTable sbUczenZachowanieWzorowe;
    CellTable sbUczenZachowanieNieodpowiednie;
    CellTable sbUczenZachowanieNaganne;

    // Set by a load that found a file it could not read (with the reason):
    // SaveConferenceForm refuses to write over that path until a load of it
    // succeeds, so that the stored texts are not replaced by an empty form.
    QString unreadPath;
    QString unreadReason;
};

// The typed texts and the cells of the lists (not the unread state).
bool operator==(const ConferenceForm& a, const ConferenceForm& b);
inline bool operator!=(const ConferenceForm& a, const ConferenceForm& b) { return !(a == b); }

// Girls and boys on the second date.
struct SexCounts {
    QString girls;
    QString boys;
    bool operator==(const SexCounts&) const = default;
};
// True when the form holds a correction of the guess.
bool HasCountCorrection(const ConferenceForm& form);
// The counts the form and the reports give: the correction while both its
// counts are numbers adding up to the guess's pupils, otherwise the guess.
SexCounts SecondDateCounts(const ConferenceForm& form, const SexCounts& guess);
SexCounts SecondDateCounts(const ConferenceForm& form, const ClassificationSummary& summary);
// The guess of the classification summary.
SexCounts GuessedCounts(const ClassificationSummary& summary);
// The two fields as the tutor left them: a correction when both hold a
// number and the pair differs from the guess, otherwise none.
void SetSecondDateCounts(ConferenceForm& form, const QString& girls, const QString& boys, const SexCounts& guess);
// The other count of the pair for a typed one: the guess's pupils less it;
// a null string when the typed text is no number or more than the pupils.
QString ComplementCount(const QString& typed, const SexCounts& guess);

// The keys that the computation of the classification summary gives the
// form's lists, in the order they are shown.
struct ComputedKeys {
    QStringList failingSubjects; // subjects with a failing grade
    QStringList exemplary;       // students with exemplary behaviour
    QStringList unsuitable;      // ... unsuitable behaviour
    QStringList reprehensible;   // ... reprehensible behaviour
};
// The keys in column 1 of computed list tables (body rows with a name).
QStringList KeyColumn(const CellTable& table);

// The step of the refresh between the computation and the load: the who-left
// list emptied, the justification list given the subjects and the behaviour
// lists the students, with no typed text; LoadConferenceForm then attaches the
// stored texts to these keys.
void AttachComputedKeys(ConferenceForm& form, const ComputedKeys& keys);

// The second comment line of the file.
QString AttributionLine();
// The file's lines, in Windows-1250, each ending in CR LF.
QByteArray ConferenceFileBytes(const ConferenceForm& form);
// True when the bytes begin as every such file does (or are empty): what an
// interrupted save of the file leaves (DiscardLeftovers).
bool IsConferenceFileStart(const QByteArray& bytes);
// Writes ConferenceFileBytes atomically at the trimmed path and leaves the file
// read-only; an empty path writes nothing. On failure the previous file stays
// as it was and the result carries the reason. Refused (ok = false, nothing
// written) while form.unreadPath names this path.
FileResult SaveConferenceForm(const ConferenceForm& form, const QString& path);
// True unless form.unreadPath names this path.
bool MayWriteConferenceFile(const ConferenceForm& form, const QString& path);

// Reads the file at the trimmed path into a form prepared by AttachComputedKeys.
// No file: nothing changes (ok). A file that exists but cannot be read: nothing
// changes, the result carries the reason and form.unreadPath is set. Otherwise
// every value is read by the rules of ReadConferenceText and unreadPath cleared.
FileResult LoadConferenceForm(ConferenceForm& form, const QString& path);
// The reading rules on the file's text: single values (first matching line;
// "?" when the key is missing; masked fields fitted to their masks) and the
// list lines attached to the form's rows.
void ReadConferenceText(ConferenceForm& form, QStringView text);

// The value of the first line of the file that matches the key, or the default;
// a missing or unreadable file gives the default.
QString ReadFormValue(const QString& path, const QString& key, const QString& defaultValue);
// Trims the text; returns the part before its first "#" and leaves in the text
// what follows that "#"; without a "#" returns the whole text and leaves it.
QString NextField(QString& text);
