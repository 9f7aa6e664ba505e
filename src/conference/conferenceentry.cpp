/*
 * Keeps the typed fields of the conference form consistent and drives its refresh. A refresh puts
 * in defaults, attaches the computed list keys, reads the stored texts over both and ends in
 * CheckConferenceFields, which corrects the form in place and collects warnings for the caller to
 * show. That order matters, because the reading overwrites the defaults and finds list rows by
 * key. The date checks compare the form with a pair of accepted dates held by the caller, so a
 * refused date has something to fall back on.
 */
#include "conference/conferenceentry.h"

#include "common/clock.h"
#include "common/codec.h"
#include "common/text.h"
#include "conference/maskedfield.h"

#include <QDate>

const QString IndividualTeachingWarning =
    QStringLiteral("Za dużo jest uczniów na lekcjach indywidualnych, w stosunku do ilość osób w klasie!");
const QString AttendanceWarning = QStringLiteral("Błędny procent!");

namespace {
int wholeNumber(const QString& field) { return ToIntDef(TrimView(field), 0); }

bool digitsOnly(QStringView s) {
    for (QChar c : s)
        if (c.unicode() < '0' || c.unicode() > '9') return false;
    return !s.isEmpty();
}

// The date of a field's text; invalid when it is not a calendar date.
QDate calendarDate(const QString& text) {
    const QString p = FitToMask(FieldMask::Date, text); // "DD-MM-YYYY", blanks where unfilled
    const QStringView day = TrimView(QStringView(p).mid(0, 2)), month = TrimView(QStringView(p).mid(3, 2)),
                      year = QStringView(p).mid(6, 4);
    // Day and month were trimmed, so a one-digit day beside a blank passes, but the year was not:
    // an unfilled position in it stays a blank and is refused. 31-02-2010 passes this test and
    // comes out invalid from QDate.
    if (!digitsOnly(day) || !digitsOnly(month) || !digitsOnly(year)) return QDate();
    const int y = ToIntDef(year, 0);
    if (y < 1) return QDate();
    return QDate(y, ToIntDef(month, 0), ToIntDef(day, 0));
}
} // namespace

QString SchoolYearStart(bool longForm) {
    const QString today = TodayText(); // YYYY-MM-DD
    int year = ToIntDef(QStringView(today).left(4), 0);
    // September itself belongs to the new school year: 2010-09-01 stays at 2010, while 2011-03-15
    // goes back to 2010.
    if (ToIntDef(QStringView(today).mid(5, 2), 0) < 9) --year;
    const QString y = QString::number(year);
    return longForm ? QStringLiteral("1 września ") + y + QStringLiteral("r.") : QStringLiteral("01-09-") + y;
}

QString TodayDateText() {
    const QString today = TodayText();
    return today.mid(8, 2) + QLatin1Char('-') + today.mid(5, 2) + QLatin1Char('-') + today.left(4);
}

QString HintMarkerText(const QString& text) {
    const QString t = Trim(text);
    return t.isEmpty() ? QStringLiteral("BŁĄD -?Brak opisu!") : t;
}

QString CheckRefusedCandidate(const QString& tutor) {
    const QString t = LowerCase(Trim(tutor));
    if (t.contains(LowerCase(QStringLiteral("Zorbiak"))) && t.contains(LowerCase(QStringLiteral("Ilko"))))
        return QStringLiteral("Tej kandydatury nie bierze się pod uwagę!");
    return QString();
}

bool CheckIndividualTeaching(const QString& girls, const QString& boys, const QString& individual) {
    // Summed as qint64, so two large typed numbers cannot overflow int. Equality is allowed: with
    // 12 girls and 13 boys, 25 is accepted and 26 gives the warning.
    return qint64(wholeNumber(individual)) > qint64(wholeNumber(girls)) + wholeNumber(boys);
}

QString NormaliseAttendance(const QString& attendance) {
    const QString p = FitToMask(FieldMask::Attendance, attendance);
    // An empty field still holds the mask's comma, which trims to one character; a single digit
    // beside it already makes two or more.
    if (TrimView(p).size() < 2) return FitToMask(FieldMask::Attendance, QString());
    // Positions 0 to 2 are the whole part, 3 the comma, 4 and 5 the decimals. Padding on the outer
    // sides keeps the comma at position 3 and makes a lone decimal 5 mean fifty hundredths.
    const QString whole = Trim(p.left(3));
    const QString decimals = Trim(p.mid(4, 2));
    return Blanks(3 - int(whole.size())) + whole + QLatin1Char(',') + decimals +
           RepeatChar(2 - int(decimals.size()), QLatin1Char('0'));
}

bool CheckAttendance(const QString& attendance) {
    const QString t = FittedFieldText(FieldMask::Attendance, attendance);
    if (t.size() != 6) return false;
    // Blanks removed, read as a decimal number: whole part and up to two decimals.
    const QString v = RemoveBlanks(t);
    const qsizetype comma = v.indexOf(QLatin1Char(','));
    const qint64 whole = ToIntDef(QStringView(v).left(comma), 0);
    const QString decimals = v.mid(comma + 1).leftJustified(2, QLatin1Char('0'));
    // Whole hundredths keep the bounds exact: "100,00" is 10000 and passes, "100,01" is 10001 and
    // is refused, as is "000,99" with 99.
    const qint64 hundredths = whole * 100 + ToIntDef(decimals, 0);
    return hundredths < 100 || hundredths > 10000;
}

QString CheckCountCorrection(ConferenceForm& f, const SexCounts& guess) {
    if (!HasCountCorrection(f)) return QString();
    const QString girls = Trim(f.correctedGirls2), boys = Trim(f.correctedBoys2);
    const qint64 pupils = qint64(wholeNumber(guess.girls)) + wholeNumber(guess.boys);
    // Only the total is held against the guess: with 14 and 11 guessed, a correction of 13 and 12
    // stays because both make 25. Once the guess becomes 14 and 12, the same correction misses 26
    // and is dropped.
    if (qint64(wholeNumber(girls)) + wholeNumber(boys) == pupils) {
        SetSecondDateCounts(f, girls, boys, guess); // equal to the guess: no correction
        return QString();
    }
    f.correctedGirls2.clear();
    f.correctedBoys2.clear();
    return QStringLiteral("Poprawione liczby dziewcząt (%1) i chłopców (%2) w stanie klasy na drugą datę nie dają "
                          "razem liczby uczniów w zestawieniu ocen (%3). Przywrócono liczby ustalone z imion: "
                          "dziewcząt %4, chłopców %5.")
        .arg(girls, boys, QString::number(pupils), Trim(guess.girls), Trim(guess.boys));
}

QList<FormWarning> CheckConferenceFields(ConferenceForm& f, const QString& girls2, const QString& boys2,
                                         const FormDates* accepted) {
    QList<FormWarning> warnings;
    if (CheckIndividualTeaching(f.MaskEditDataStanKlasyDziewczat1, f.MaskEditDataStanKlasyChlopcow1,
                                f.MaskEditDataStanKlasyIndyNaucz1))
        warnings.append({IndividualTeachingWarning, QStringLiteral("MaskEditDataStanKlasyIndyNaucz1")});
    const SexCounts guess{girls2, boys2};
    const QString note = CheckCountCorrection(f, guess);
    if (!note.isEmpty()) warnings.append({note, QStringLiteral("MaskEditDataStanKlasyDziewczat2")});
    // Read after CheckCountCorrection, so that a correction just dropped no longer counts and
    // individual teaching is held against the guess.
    const SexCounts second = SecondDateCounts(f, guess);
    if (CheckIndividualTeaching(second.girls, second.boys, f.MaskEditDataStanKlasyIndyNaucz2))
        warnings.append({IndividualTeachingWarning, QStringLiteral("MaskEditDataStanKlasyIndyNaucz2")});
    f.meSredniaFrekwencja = MaskedFieldText(FieldMask::Attendance, NormaliseAttendance(f.meSredniaFrekwencja));
    if (CheckAttendance(f.meSredniaFrekwencja))
        warnings.append({AttendanceWarning, QStringLiteral("meSredniaFrekwencja")});
    if (accepted) warnings += CheckConferenceDates(f, *accepted);
    return warnings;
}

FormDates DatesOf(const ConferenceForm& f) { return {f.MaskEditDataStanKlasy1, f.MaskEditDataStanKlasy2}; }

bool IsCalendarDate(const QString& text) { return calendarDate(text).isValid(); }

bool IsEmptyDate(const QString& text) { return FittedFieldText(FieldMask::Date, text) == EmptyFieldText(FieldMask::Date); }

QList<FormWarning> CheckConferenceDates(ConferenceForm& f, const FormDates& accepted) {
    QList<FormWarning> warnings;
    struct Field {
        QString& text;
        const QString& accepted;
        QString name;
        bool changed = false;
    };
    Field fields[] = {{f.MaskEditDataStanKlasy1, accepted.first, QStringLiteral("MaskEditDataStanKlasy1")},
                      {f.MaskEditDataStanKlasy2, accepted.second, QStringLiteral("MaskEditDataStanKlasy2")}};
    for (Field& d : fields) {
        // Both sides are fitted first, so the comparison is between the texts the field would
        // show. An unchanged date is left alone even when it is no calendar date.
        d.changed = FittedFieldText(FieldMask::Date, d.text) != FittedFieldText(FieldMask::Date, d.accepted);
        if (!d.changed || IsEmptyDate(d.text) || IsCalendarDate(d.text)) continue;
        warnings.append({QStringLiteral("Błędna data (%1)! Przywrócono poprzednią datę: %2.")
                             .arg(FittedFieldText(FieldMask::Date, d.text), FittedFieldText(FieldMask::Date, d.accepted)),
                         d.name});
        d.text = d.accepted;
        // A restored date no longer counts as changed, so it cannot set off the question about the
        // order below.
        d.changed = false;
    }
    const QDate first = calendarDate(f.MaskEditDataStanKlasy1), second = calendarDate(f.MaskEditDataStanKlasy2);
    if ((fields[0].changed || fields[1].changed) && first.isValid() && second.isValid() && second < first) {
        // When both dates changed, the question is about the second one. Its accepted text goes
        // along as the undo text; the form itself keeps the new date here.
        const Field& asked = fields[1].changed ? fields[1] : fields[0];
        warnings.append({QStringLiteral("Druga data (%1) jest wcześniejsza niż pierwsza (%2).\n\nCzy zachować datę %3?")
                             .arg(FittedFieldText(FieldMask::Date, f.MaskEditDataStanKlasy2),
                                  FittedFieldText(FieldMask::Date, f.MaskEditDataStanKlasy1),
                                  FittedFieldText(FieldMask::Date, asked.text)),
                         asked.name, true, asked.accepted});
    }
    return warnings;
}

ResetNotices ResetTypedFields(ConferenceForm& f) {
    ResetNotices n;
    f.CompletingComboBoxKlasa.clear();
    // Has to come before the tutor is cleared, as the caption depends on the old text.
    n.refusedCandidate = CheckRefusedCandidate(f.CompletingComboBoxWychowawca);
    f.CompletingComboBoxWychowawca.clear();
    f.MaskEditDataStanKlasy1 = SchoolYearStart(false);
    n.defaultDateHint = HintMarkerText(QStringLiteral("Domyślną datą jest ") + SchoolYearStart(true));
    f.CComboBoxPrzerwalNaukeUczenPowod.clear();
    f.EditPrzerwalNaukeUczen.clear();
    return n;
}

namespace {
// The refresh's steps around its reading of the typed values.
template <typename Read>
RefreshResult refreshSteps(ConferenceForm& form, const ComputedKeys& keys, const QString& girls2, const QString& boys2,
                           Read read) {
    RefreshResult r;
    form.MaskEditDataStanKlasy2 = TodayDateText();
    r.notices = ResetTypedFields(form);
    // The keys have to be in place before the reading, which finds the subject and behaviour rows
    // by them. The call also empties the lists, so nothing of their previous state mixes with the
    // texts read.
    AttachComputedKeys(form, keys);
    const FormDates defaults = DatesOf(form);
    r.load = read();
    // The dates read stand, unless they are no dates: then the defaults do.
    FormDates accepted = DatesOf(form);
    if (!IsEmptyDate(accepted.first) && !IsCalendarDate(accepted.first)) accepted.first = defaults.first;
    if (!IsEmptyDate(accepted.second) && !IsCalendarDate(accepted.second)) accepted.second = defaults.second;
    // Valid dates are checked against themselves here and so count as unchanged, which is why a
    // refresh never asks about their order. Only a date whose accepted text was replaced by the
    // default above differs, and it is refused with a warning.
    r.warnings = CheckConferenceFields(form, girls2, boys2, &accepted);
    return r;
}
} // namespace

RefreshResult ReadConferenceFormForRefresh(ConferenceForm& form, const QString& path, const ComputedKeys& keys,
                                           const QString& girls2, const QString& boys2) {
    return refreshSteps(form, keys, girls2, boys2, [&] { return LoadConferenceForm(form, path); });
}

RefreshResult ReadHeldConferenceFormForRefresh(ConferenceForm& form, const QByteArray& held, const QString& path,
                                               const ComputedKeys& keys, const QString& girls2, const QString& boys2) {
    return refreshSteps(form, keys, girls2, boys2, [&] {
        // The held bytes are in the encoding ConferenceFileBytes writes. The form's unread mark is
        // left as it is.
        ReadConferenceText(form, DecodeWin1250(held));
        FileResult r;
        r.path = Trim(path);
        return r;
    });
}

RefreshResult RefreshConferenceForm(ConferenceForm& form, const QString& path, const ComputedKeys& keys,
                                    const QString& girls2, const QString& boys2) {
    RefreshResult r = ReadConferenceFormForRefresh(form, path, keys, girls2, boys2);
    // Called even after a failed load: SaveConferenceForm itself refuses a path marked as unread.
    r.save = SaveConferenceForm(form, path);
    return r;
}
