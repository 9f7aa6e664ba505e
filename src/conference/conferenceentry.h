#pragma once
// The typed fields of the conference tab: their defaults at every refresh,
// the checks made on leaving a field, and the refresh's order of steps.
// Warnings are returned for the tab to show; nothing here opens a box.
#include "common/files.h"
#include "conference/conferenceform.h"

#include <QList>
#include <QString>

#include <utility>

// A warning to show, and the field (object name) that takes the focus after it.
// A question asks Yes/No instead: No puts `undoText` back into the field.
struct FormWarning {
    FormWarning() = default;
    FormWarning(QString message, QString field, bool ask = false, QString undo = QString())
        : text(std::move(message)), focusField(std::move(field)), question(ask), undoText(std::move(undo)) {}
    QString text;
    QString focusField;
    bool question = false;
    QString undoText;
    bool operator==(const FormWarning&) const = default;
};

// The texts of the two date fields.
struct FormDates {
    QString first;
    QString second;
    bool operator==(const FormDates&) const = default;
};

// 1 September of the current school year (September to December: this year,
// January to August: the previous one), from today's date: "01-09-2010", or
// in the long form "1 września 2010r.".
QString SchoolYearStart(bool longForm);
// Today as DD-MM-YYYY.
QString TodayDateText();
// The hint of the "(?)" marker: the trimmed text, or "BŁĄD -?Brak opisu!" when it is empty.
QString HintMarkerText(const QString& text);

// The caption of the label under the tutor field: "Tej kandydatury nie bierze
// się pod uwagę!" when the tutor text holds both built-in fragments (any case,
// anywhere), otherwise empty (the label hidden).
QString CheckRefusedCandidate(const QString& tutor);

// The warning when more students are taught individually than girls and boys
// together (each field read as a whole number, 0 when it holds none).
bool CheckIndividualTeaching(const QString& girls, const QString& boys, const QString& individual);
extern const QString IndividualTeachingWarning;

// The attendance field's six positions after normalising: empty when the field
// holds fewer than two characters (trimmed), otherwise the whole part trimmed
// and right-aligned in three places, ",", the decimals trimmed and filled up
// with "0" to two places: 95 and 5 give " 95,50", a lone 7 "  7,00". The text
// given is fitted to the mask first.
QString NormaliseAttendance(const QString& attendance);
// True when the value is refused: only a text of six characters (a three-digit
// whole part) is tested; it must lie between 1,00 and 100,00 inclusive.
bool CheckAttendance(const QString& attendance);
extern const QString AttendanceWarning;

// The correction of the second date's girls and boys: one equal to the guess
// is dropped quietly, one that does not add up to the guess's pupils (the
// class changed since, or a count above the pupils) is dropped with the note
// returned; the guess then stands.
QString CheckCountCorrection(ConferenceForm& form, const SexCounts& guess);

// The checks made on leaving any field of the tab, in their order: individual
// teaching on the first date, CheckCountCorrection, individual teaching on the
// second date (girls2 and boys2 are the guessed counts, the correction counts
// where it stands), then the attendance normalised in place and tested. The
// values stay as they are, but for a dropped correction; each warning names
// the field to focus. Given the dates the form last took, CheckConferenceDates
// follows.
QList<FormWarning> CheckConferenceFields(ConferenceForm& form, const QString& girls2, const QString& boys2,
                                         const FormDates* accepted = nullptr);

FormDates DatesOf(const ConferenceForm& form);
// True when the text of a date field (DD-MM-YYYY, a day or month of one digit
// beside a blank) is a day of the calendar, the year of four digits from 0001.
bool IsCalendarDate(const QString& text);
// True for a date field left empty ("-  -").
bool IsEmptyDate(const QString& text);
// The date checks of leaving a field, against the dates the form last took:
// a changed date that is neither empty nor a calendar date is refused (it goes
// back to the accepted one, with a warning); when a date changed and the second
// date is then before the first, a question whether to keep the changed one.
QList<FormWarning> CheckConferenceDates(ConferenceForm& form, const FormDates& accepted);

// What the reset of the typed fields gives the tab to show.
struct ResetNotices {
    QString refusedCandidate; // Label37's caption, from the tutor text before the reset; empty: hidden
    QString defaultDateHint;  // Label51's hint
};
// Class, tutor and the who-left entry fields emptied, the first date set to the
// start of the school year.
ResetNotices ResetTypedFields(ConferenceForm& form);

struct RefreshResult {
    ResetNotices notices;
    FileResult load;  // ok = false: the file exists but was not read; the form shows the defaults
    QList<FormWarning> warnings;
    FileResult save;  // refused while the file has not been read
};
// The refresh without its save: the second date := today, ResetTypedFields,
// AttachComputedKeys, LoadConferenceForm and the checks of leaving a field
// (which normalise the attendance). A date read that is not a date gives way
// to its default; the order of the dates read is not questioned. `save` stays
// untouched.
RefreshResult ReadConferenceFormForRefresh(ConferenceForm& form, const QString& path, const ComputedKeys& keys,
                                           const QString& girls2, const QString& boys2);
// The same refresh of a form that holds typed values its file does not (its
// last save failed): `held` (ConferenceFileBytes of the form) is read in place
// of the file, so every typed value stays and the list texts are attached to
// the keys computed now, as a successful save and a load would give them. The
// file is not read; `load` is ok.
RefreshResult ReadHeldConferenceFormForRefresh(ConferenceForm& form, const QByteArray& held, const QString& path,
                                               const ComputedKeys& keys, const QString& girls2, const QString& boys2);
// The model's part of the tab's refresh: ReadConferenceFormForRefresh, then
// SaveConferenceForm.
RefreshResult RefreshConferenceForm(ConferenceForm& form, const QString& path, const ComputedKeys& keys,
                                    const QString& girls2, const QString& boys2);
