#include "conference/conferenceentry.h"

#include "common/clock.h"
#include "common/codec.h"
#include "common/text.h"

const QString IndividualTeachingWarning =
    QStringLiteral("Za dużo jest uczniów na lekcjach indywidualnych, w stosunku do ilość osób w klasie!");
const QString AttendanceWarning = QStringLiteral("Błędny procent!");

namespace {
int wholeNumber(const QString& field) { return ToIntDef(TrimView(field), 0); }
} // namespace

QString SchoolYearStart(bool longForm) {
    const QString today = TodayText(); // YYYY-MM-DD
    int year = ToIntDef(QStringView(today).left(4), 0);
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
    return qint64(wholeNumber(individual)) > qint64(wholeNumber(girls)) + wholeNumber(boys);
}

QString NormaliseAttendance(const QString& attendance) {
    const QString p = FitToMask(FieldMask::Attendance, attendance);
    if (TrimView(p).size() < 2) return FitToMask(FieldMask::Attendance, QString());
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
    const qint64 hundredths = whole * 100 + ToIntDef(decimals, 0);
    return hundredths < 100 || hundredths > 10000;
}

QString CheckCountCorrection(ConferenceForm& f, const SexCounts& guess) {
    if (!HasCountCorrection(f)) return QString();
    const QString girls = Trim(f.correctedGirls2), boys = Trim(f.correctedBoys2);
    const qint64 pupils = qint64(wholeNumber(guess.girls)) + wholeNumber(guess.boys);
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

QList<FormWarning> CheckConferenceFields(ConferenceForm& f, const QString& girls2, const QString& boys2) {
    QList<FormWarning> warnings;
    if (CheckIndividualTeaching(f.MaskEditDataStanKlasyDziewczat1, f.MaskEditDataStanKlasyChlopcow1,
                                f.MaskEditDataStanKlasyIndyNaucz1))
        warnings.append({IndividualTeachingWarning, QStringLiteral("MaskEditDataStanKlasyIndyNaucz1")});
    const SexCounts guess{girls2, boys2};
    const QString note = CheckCountCorrection(f, guess);
    if (!note.isEmpty()) warnings.append({note, QStringLiteral("MaskEditDataStanKlasyDziewczat2")});
    const SexCounts second = SecondDateCounts(f, guess);
    if (CheckIndividualTeaching(second.girls, second.boys, f.MaskEditDataStanKlasyIndyNaucz2))
        warnings.append({IndividualTeachingWarning, QStringLiteral("MaskEditDataStanKlasyIndyNaucz2")});
    f.meSredniaFrekwencja = MaskedFieldText(FieldMask::Attendance, NormaliseAttendance(f.meSredniaFrekwencja));
    if (CheckAttendance(f.meSredniaFrekwencja))
        warnings.append({AttendanceWarning, QStringLiteral("meSredniaFrekwencja")});
    return warnings;
}

ResetNotices ResetTypedFields(ConferenceForm& f) {
    ResetNotices n;
    f.CompletingComboBoxKlasa.clear();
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
    AttachComputedKeys(form, keys);
    r.load = read();
    r.warnings = CheckConferenceFields(form, girls2, boys2);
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
        ReadConferenceText(form, DecodeWin1250(held));
        FileResult r;
        r.path = Trim(path);
        return r;
    });
}

RefreshResult RefreshConferenceForm(ConferenceForm& form, const QString& path, const ComputedKeys& keys,
                                    const QString& girls2, const QString& boys2) {
    RefreshResult r = ReadConferenceFormForRefresh(form, path, keys, girls2, boys2);
    r.save = SaveConferenceForm(form, path);
    return r;
}
