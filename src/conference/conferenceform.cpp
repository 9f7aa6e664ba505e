/*
 * Turns the typed conference fields into a text file of "key=value" lines and back. Writer puts
 * the lines straight into Windows-1250 bytes; Reader takes the lines one by one, holds single
 * values until its finish and puts list texts into rows. The subject and behaviour rows come from
 * computed keys, so AttachComputedKeys has to run before ReadConferenceText, or their texts find
 * no row. The second date's counts are kept only as a correction of a computed guess. A file that
 * could not be read leaves a mark in the form, which keeps a later save from replacing it.
 */
#include "conference/conferenceform.h"

#include "common/codec.h"
#include "common/text.h"
#include "conference/classificationsummary.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <algorithm>
#include <array>
#include <optional>

namespace {

const QString kKlasa = QStringLiteral("Klasa=");
const QString kWychowawca = QStringLiteral("Wychowawca=");
// The date inside the key is fixed text and never filled in; the actual date is the value of this
// line.
const QString kStan1 = QStringLiteral("Stan klasy na 01-01-RRRR=");
const QString kDziewczat1 = QStringLiteral("Dziewcząt na 01-01-RRRR=");
const QString kChlopcow1 = QStringLiteral("Chłopców na 01-01-RRRR=");
const QString kIndyNaucz1 = QStringLiteral("Stan klasy na 01-01-RRRRin=");
const QString kStan2 = QStringLiteral("Stan klasy na X=");
const QString kIndyNaucz2 = QStringLiteral("Stan klasy na Xin=");
// The tutor's correction of the second date's girls and boys, after every other line.
const QString kDziewczat2 = QStringLiteral("Dziewcząt na X=");
const QString kChlopcow2 = QStringLiteral("Chłopców na X=");
const QString kLeaver = QStringLiteral("KtoPrzerwałNaukę=");
const QString kJustification = QStringLiteral("UzasadnienieOcenyNiedostatecznej=");
const QString kFrekwencja = QStringLiteral("ŚredniaFrekwencjaKlasy=");
const QString kWzorowe = QStringLiteral("ZachowanieWzoroweUczen=");
const QString kNieodpowiednie = QStringLiteral("ZachowanieNieodpowiednieUczen=");
const QString kNaganne = QStringLiteral("ZachowanieNaganneUczen=");

const QChar kHash = QLatin1Char('#');
// Starts with ";", so the reader skips it as a remark, while IsConferenceFileStart uses it to
// recognise the file.
const char kFirstLine[] = ";--== Mirawen ==--";

bool sameCells(const CellTable& a, const CellTable& b) {
    if (a.ColCount() != b.ColCount() || a.RowCount() != b.RowCount()) return false;
    for (int r = 0; r < a.RowCount(); ++r)
        for (int c = 0; c < a.ColCount(); ++c)
            if (a.cellView(c, r) != b.cellView(c, r)) return false;
    return true;
}

void fillKeys(CellTable& table, const QStringList& keys) {
    for (const QString& key : keys) {
        const int last = table.RowCount() - 1;
        // The last row is the blank spare one, and EnsureSpareRow provides the next after a key is
        // set. When it adds none, the last row holds the key just written, and the remaining keys
        // are left out instead of overwriting it.
        if (!table.isCellBlank(FormColumn::Name, last)) break; // the table is full
        table.setCell(FormColumn::Name, last, key);
        table.EnsureSpareRow();
    }
    table.RenumberRows();
}

// LowerChar of every character below U+0250 (the Latin letters, Polish ones
// among them), looked up once.
constexpr char16_t kLatinEnd = 0x250;
const std::array<char16_t, kLatinEnd>& latinLower() {
    static const std::array<char16_t, kLatinEnd> table = [] {
        std::array<char16_t, kLatinEnd> t{};
        for (char16_t u = 0; u < kLatinEnd; ++u) t[u] = LowerChar(QChar(u)).unicode();
        return t;
    }();
    return table;
}

inline QChar lowerChar(QChar c) {
    return c.unicode() < kLatinEnd ? QChar(latinLower()[c.unicode()]) : LowerChar(c);
}

// The text lower-cased into `out` (LowerCase without a new string each time).
void lowerInto(QStringView text, QString& out) {
    // Lower-casing goes character by character, so the length stays the same and `out` can be
    // reused. `text` must not be a view into `out`, which is resized and written here.
    out.resize(text.size());
    QChar* d = out.data();
    const std::array<char16_t, kLatinEnd>& latin = latinLower();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        d[i] = c < kLatinEnd ? QChar(latin[c]) : LowerChar(text[i]);
    }
}

// The rows of a list by their trimmed, lower-cased key in column 1. The n-th
// line read for a key goes to the n-th row of that key, as the save wrote
// them: two students of one name each get their own text back. Further
// lines go to the last such row, so a later line overrides an earlier one.
// While the lines come as the save wrote them, one for each named row in
// order, each is the next named row's: the rows are looked up by key only
// from the first line that is not.
class KeyedRows {
public:
    // Only the address is kept and rows are read as lines arrive, so the table must outlive this
    // object and its column 1 must not change while lines are read.
    explicit KeyedRows(const CellTable& table) : m_table(&table) {}
    // The row for the next line of this key (trimmed), or -1 when it has none.
    int next(QStringView key) {
        if (!m_keyed) {
            int r = m_cursor;
            while (r < m_table->RowCount() && m_table->isCellBlank(1, r)) ++r;
            // The quick way: the line belongs to the next named row. The first mismatch ends it
            // for good, since from then on the cursor alone cannot tell which rows are taken.
            if (r < m_table->RowCount() && sameLower(TrimView(m_table->cellView(1, r)), key)) {
                m_cursor = r + 1;
                return r;
            }
            keyAll();
        }
        lowerInto(key, m_lower);
        const auto it = m_rows.find(m_lower);
        if (it == m_rows.end()) return -1;
        Rows& k = *it;
        // `taken` is used before it is raised, and capped at the number of further rows. For a key
        // in rows 2, 5 and 7, `more` holds 5 and 7: the first line gets row 2, the second 5, the
        // third 7, and a fourth 7 again.
        const qsizetype n = std::min(k.taken++, k.more.size());
        return n == 0 ? k.first : k.more[n - 1];
    }

private:
    static bool sameLower(QStringView a, QStringView b) {
        if (a.size() != b.size()) return false;
        for (qsizetype i = 0; i < a.size(); ++i)
            if (a[i] != b[i] && lowerChar(a[i]) != lowerChar(b[i])) return false;
        return true;
    }
    // Every row by its key, the rows before the cursor taken by the lines so far.
    void keyAll() {
        m_keyed = true;
        m_rows.reserve(m_table->RowCount());
        for (int r = 1; r < m_table->RowCount(); ++r) {
            const QStringView key = TrimView(m_table->cellView(1, r));
            if (key.isEmpty()) continue;
            QString lower;
            lowerInto(key, lower);
            Rows& k = m_rows[lower];
            if (k.first < 0) k.first = r;
            else k.more.append(r);
            // Carries the quick way's result over. With Jan, Anna, Jan in rows 1 to 3 and two
            // lines for Jan, the first takes row 1. The second does not match Anna, so the rows
            // are keyed with one Jan row already taken, and it gets row 3.
            if (r < m_cursor) ++k.taken;
        }
    }

    struct Rows {
        int first = -1;
        QList<int> more; // the key's further rows
        qsizetype taken = 0;
    };
    const CellTable* m_table;
    int m_cursor = 1;     // the lines so far went to the named rows before it, one each
    bool m_keyed = false; // looked up by key from now on
    QHash<QString, Rows> m_rows;
    QString m_lower;
};

// Used to find repeated pairs without regard to case. A name read from a line ends at its first
// "#", so the joined text cannot mix up name and reason.
QString pairKey(QStringView name, QStringView reason) {
    return LowerCase(name.toString()) + kHash + LowerCase(reason.toString());
}

class Reader {
public:
    // The lists must be prepared before a reader is built. The two correction fields take an empty
    // text when their line is absent, since the file has those lines only when there is a
    // correction; the other fields fall back to "?".
    explicit Reader(ConferenceForm& form)
        : m_form(form),
          m_singles{{
              {&kKlasa, &form.CompletingComboBoxKlasa, std::nullopt},
              {&kWychowawca, &form.CompletingComboBoxWychowawca, std::nullopt},
              {&kStan1, &form.MaskEditDataStanKlasy1, FieldMask::Date},
              {&kDziewczat1, &form.MaskEditDataStanKlasyDziewczat1, FieldMask::TwoDigits},
              {&kChlopcow1, &form.MaskEditDataStanKlasyChlopcow1, FieldMask::TwoDigits},
              {&kIndyNaucz1, &form.MaskEditDataStanKlasyIndyNaucz1, FieldMask::TwoDigits},
              {&kStan2, &form.MaskEditDataStanKlasy2, FieldMask::Date},
              {&kIndyNaucz2, &form.MaskEditDataStanKlasyIndyNaucz2, FieldMask::TwoDigits},
              {&kFrekwencja, &form.meSredniaFrekwencja, FieldMask::Attendance},
              {&kDziewczat2, &form.correctedGirls2, FieldMask::TwoDigits, QString()},
              {&kChlopcow2, &form.correctedBoys2, FieldMask::TwoDigits, QString()},
          }},
          m_subjects(form.StringGridUzasadnienieOcenyNiedostatecznej),
          m_behaviour{{
              {&kWzorowe, &form.sbUczenZachowanieWzorowe, KeyedRows(form.sbUczenZachowanieWzorowe)},
              {&kNieodpowiednie, &form.sbUczenZachowanieNieodpowiednie,
               KeyedRows(form.sbUczenZachowanieNieodpowiednie)},
              {&kNaganne, &form.sbUczenZachowanieNaganne, KeyedRows(form.sbUczenZachowanieNaganne)},
          }} {
        const CellTable& leavers = form.StringGridKtoPrzerwalNaukePowod;
        for (int r = 1; r < leavers.RowCount(); ++r)
            if (!leavers.isCellBlank(FormColumn::Name, r))
                m_pairs.insert(pairKey(TrimView(leavers.cellView(FormColumn::Name, r)),
                                       TrimView(leavers.cellView(FormColumn::Reason, r))));
    }

    void line(QStringView raw) {
        const QStringView line = TrimView(raw);
        if (line.isEmpty() || line[0] == QLatin1Char(';')) return;
        // Only a key whose first letter the line starts with can match.
        const QChar first = lowerChar(line[0]);
        auto mayStart = [first](const QString& key) { return lowerChar(key[0]) == first; };
        QStringView v;
        for (size_t i = 0; i < m_singles.size(); ++i) {
            if (!mayStart(*m_singles[i].key)) continue;
            if (!(v = KeyLineValue(line, *m_singles[i].key)).isNull()) {
                // Unlike a repeated subject, where the later line wins, a repeated single key is
                // ignored. The flag is kept apart from the value, so that a key with an empty
                // value still counts as found.
                if (!m_found[i]) { // the first line counts
                    m_found[i] = true;
                    m_values[i] = v.toString();
                }
                return;
            }
        }
        if (mayStart(kLeaver) && !(v = KeyLineValue(line, kLeaver)).isNull()) return leaver(v);
        if (mayStart(kJustification) && !(v = KeyLineValue(line, kJustification)).isNull()) return justification(v);
        for (Behaviour& b : m_behaviour)
            if (mayStart(*b.key) && !(v = KeyLineValue(line, *b.key)).isNull()) return behaviour(b, v);
    }

    void finish() {
        // Every single field is assigned here, found or not, so values the form held before the
        // reading do not survive it, defaults included.
        for (size_t i = 0; i < m_singles.size(); ++i) {
            const Single& s = m_singles[i];
            const QString value = !m_found[i] ? s.missing : m_values[i];
            *s.field = s.mask ? FittedFieldText(*s.mask, value) : value;
        }
        // A correction is both counts or none.
        if (m_form.correctedGirls2.isEmpty() || m_form.correctedBoys2.isEmpty()) {
            m_form.correctedGirls2.clear();
            m_form.correctedBoys2.clear();
        }
        // Leaver rows were added without running numbers and get them here; the spare row lets the
        // next entry be added at the end of each list.
        for (CellTable* t : {&m_form.StringGridKtoPrzerwalNaukePowod, &m_form.StringGridUzasadnienieOcenyNiedostatecznej,
                             &m_form.sbUczenZachowanieWzorowe, &m_form.sbUczenZachowanieNieodpowiednie,
                             &m_form.sbUczenZachowanieNaganne}) {
            t->EnsureSpareRow();
            t->RenumberRows();
        }
    }

private:
    struct Single {
        const QString* key;
        QString* field;
        std::optional<FieldMask> mask; // a masked field: the value is fitted to it
        QString missing = QStringLiteral("?"); // the value when no line has the key
    };
    struct Behaviour {
        const QString* key;
        CellTable* table;
        KeyedRows rows;
    };

    // A repeated pair is taken once; a value without "#" or without a name is
    // no entry. Rows come in file order below those already there.
    void leaver(QStringView value) {
        const qsizetype p = value.indexOf(kHash);
        if (p < 0) return;
        const QStringView name = TrimView(value.left(p));
        const QStringView reason = TrimView(value.mid(p + 1));
        if (name.isEmpty()) return;
        QString key = pairKey(name, reason);
        if (m_pairs.contains(key)) return;
        CellTable& t = m_form.StringGridKtoPrzerwalNaukePowod;
        const int last = t.RowCount() - 1;
        if (!t.isCellBlank(FormColumn::Name, last)) return; // the table is full
        t.setCell(FormColumn::Name, last, name.toString());
        t.setCell(FormColumn::Reason, last, reason.toString());
        t.EnsureSpareRow();
        m_pairs.insert(std::move(key));
    }

    // Subject "#" teacher "#" remarks; a remark ends at a further "#". A later
    // line for the same subject overrides an earlier one (KeyedRows); a
    // subject without a row (no failing grade any more) is dropped.
    void justification(QStringView value) {
        const qsizetype p = value.indexOf(kHash);
        if (p < 0) return;
        // next counts the line against the subject's rows, so it must be called once for each line
        // and not repeated.
        const int row = m_subjects.next(TrimView(value.left(p)));
        if (row < 0) return;
        QString rest = value.toString();
        NextField(rest);
        // Once the subject is cut off, a "#" left in the rest separates teacher and remarks. From
        // "Fizyka#A#b#c" the teacher is A and the remarks are "b"; from "Fizyka#A" the remarks are
        // empty. Both cells are written in either case, so an earlier line's remarks do not stay
        // beside a later line without any.
        const bool hasRemarks = TrimView(rest).contains(kHash);
        const QString teacher = NextField(rest);
        const QString remarks = hasRemarks ? NextField(rest) : QString();
        CellTable& t = m_form.StringGridUzasadnienieOcenyNiedostatecznej;
        t.setCell(FormColumn::Teacher, row, Trim(teacher));
        t.setCell(FormColumn::Remarks, row, Trim(remarks));
    }

    // Name "#" justification (the whole rest); the student must have a row.
    void behaviour(Behaviour& b, QStringView value) {
        const qsizetype p = value.indexOf(kHash);
        if (p < 0) return;
        const int row = b.rows.next(TrimView(value.left(p)));
        if (row < 0) return;
        // No further splitting: a "#" typed in the justification comes back as part of it.
        b.table->setCell(FormColumn::Justification, row, TrimView(value.mid(p + 1)).toString());
    }

    ConferenceForm& m_form;
    std::array<Single, 11> m_singles;
    std::array<bool, 11> m_found{};
    std::array<QString, 11> m_values;
    KeyedRows m_subjects;
    std::array<Behaviour, 3> m_behaviour;
    QSet<QString> m_pairs;
};

// Writes the lines straight into Windows-1250 bytes, each ending in CR LF.
class Writer {
public:
    void line(QStringView text) {
        AppendWin1250(m_out, text);
        m_out.append("\r\n", 2);
    }
    void single(const QString& key, const QString& value) {
        AppendWin1250(m_out, key);
        oneLine(value);
        m_out.append("\r\n", 2);
    }
    // key + trimmed columns 1 .. last joined by "#", for every row named in column 1.
    void rows(const QString& key, const CellTable& table, int lastColumn) {
        const QByteArray head = EncodeWin1250(key);
        for (int r = 1; r < table.RowCount(); ++r) {
            // A row without a name is skipped together with whatever its other columns hold, since
            // reading could not attach it. What remains is one line for each named row in table
            // order, which is what lets KeyedRows read without a lookup.
            if (table.isCellBlank(1, r)) continue;
            m_out.append(head);
            for (int c = 1; c <= lastColumn; ++c) {
                if (c > 1) m_out.append('#');
                oneLine(table.cellView(c, r));
            }
            m_out.append("\r\n", 2);
        }
    }
    QByteArray take() { return std::move(m_out); }

private:
    // OneLineText of the text: trimmed, each CR and LF a blank (no other
    // character is written as their bytes).
    void oneLine(QStringView text) {
        // Only the bytes added by this call are looked at, so the line ends written earlier stay.
        // A CR or LF left in a value would split the entry, and the reader would take the rest for
        // a separate line.
        const qsizetype base = m_out.size();
        AppendWin1250(m_out, TrimView(text));
        char* p = m_out.data();
        for (qsizetype i = base; i < m_out.size(); ++i)
            if (p[i] == '\r' || p[i] == '\n') p[i] = ' ';
    }
    QByteArray m_out;
};

} // namespace

void PrepareFormList(CellTable& table, FormList kind) {
    switch (kind) {
    case FormList::Leavers: PrepareListTable(table, ListTableColumns(u"StringGridKtoPrzerwalNaukePowod")); break;
    case FormList::Justifications:
        PrepareListTable(table, ListTableColumns(u"StringGridUzasadnienieOcenyNiedostatecznej"));
        break;
    case FormList::Behaviour: PrepareListTable(table, ListTableColumns(u"sbUczenZachowanieWzorowe")); break;
    }
}

// Even a form that was never loaded has its lists with headers and one empty row, which adding
// entries relies on.
ConferenceForm::ConferenceForm() {
    PrepareFormList(StringGridKtoPrzerwalNaukePowod, FormList::Leavers);
    PrepareFormList(StringGridUzasadnienieOcenyNiedostatecznej, FormList::Justifications);
    PrepareFormList(sbUczenZachowanieWzorowe, FormList::Behaviour);
    PrepareFormList(sbUczenZachowanieNieodpowiednie, FormList::Behaviour);
    PrepareFormList(sbUczenZachowanieNaganne, FormList::Behaviour);
}

bool operator==(const ConferenceForm& a, const ConferenceForm& b) {
    // The unread mark, path and reason, does not take part: two forms with the same fields and
    // lists are equal whatever happened at loading.
    return a.CompletingComboBoxKlasa == b.CompletingComboBoxKlasa &&
           a.CompletingComboBoxWychowawca == b.CompletingComboBoxWychowawca &&
           a.MaskEditDataStanKlasy1 == b.MaskEditDataStanKlasy1 &&
           a.MaskEditDataStanKlasyDziewczat1 == b.MaskEditDataStanKlasyDziewczat1 &&
           a.MaskEditDataStanKlasyChlopcow1 == b.MaskEditDataStanKlasyChlopcow1 &&
           a.MaskEditDataStanKlasyIndyNaucz1 == b.MaskEditDataStanKlasyIndyNaucz1 &&
           a.MaskEditDataStanKlasy2 == b.MaskEditDataStanKlasy2 &&
           a.MaskEditDataStanKlasyIndyNaucz2 == b.MaskEditDataStanKlasyIndyNaucz2 &&
           a.EditPrzerwalNaukeUczen == b.EditPrzerwalNaukeUczen &&
           a.CComboBoxPrzerwalNaukeUczenPowod == b.CComboBoxPrzerwalNaukeUczenPowod &&
           a.meSredniaFrekwencja == b.meSredniaFrekwencja && a.correctedGirls2 == b.correctedGirls2 &&
           a.correctedBoys2 == b.correctedBoys2 &&
           sameCells(a.StringGridKtoPrzerwalNaukePowod, b.StringGridKtoPrzerwalNaukePowod) &&
           sameCells(a.StringGridUzasadnienieOcenyNiedostatecznej, b.StringGridUzasadnienieOcenyNiedostatecznej) &&
           sameCells(a.sbUczenZachowanieWzorowe, b.sbUczenZachowanieWzorowe) &&
           sameCells(a.sbUczenZachowanieNieodpowiednie, b.sbUczenZachowanieNieodpowiednie) &&
           sameCells(a.sbUczenZachowanieNaganne, b.sbUczenZachowanieNaganne);
}

namespace {
// A count field's whole number; -1 for a text without one.
int countOf(const QString& text) {
    // -1 keeps an empty or unreadable field apart from a typed 0, which is a valid count.
    const QStringView t = TrimView(text);
    return t.isEmpty() ? -1 : ToIntDef(t, -1);
}
} // namespace

bool HasCountCorrection(const ConferenceForm& f) { return !IsBlankText(f.correctedGirls2) && !IsBlankText(f.correctedBoys2); }

SexCounts SecondDateCounts(const ConferenceForm& f, const SexCounts& guess) {
    if (!HasCountCorrection(f)) return guess;
    const int girls = countOf(f.correctedGirls2), boys = countOf(f.correctedBoys2);
    // A guess without a number counts as 0 pupils rather than -1. With 10 and 12 guessed, a
    // correction of 9 and 13 makes 22 and stands; 9 and 12 makes 21, so the guess is returned. The
    // form is not changed; dropping such a correction is left to CheckCountCorrection.
    const int pupils = std::max(0, countOf(guess.girls)) + std::max(0, countOf(guess.boys));
    if (girls < 0 || boys < 0 || girls + boys != pupils) return guess;
    return {Trim(f.correctedGirls2), Trim(f.correctedBoys2)};
}

SexCounts GuessedCounts(const ClassificationSummary& s) {
    return {s.MaskEditDataStanKlasyDziewczat2, s.MaskEditDataStanKlasyChlopcow2};
}

SexCounts SecondDateCounts(const ConferenceForm& f, const ClassificationSummary& s) {
    return SecondDateCounts(f, GuessedCounts(s));
}

void SetSecondDateCounts(ConferenceForm& f, const QString& girls, const QString& boys, const SexCounts& guess) {
    const int g = countOf(girls), b = countOf(boys);
    // Two empty fields are how "no correction" is stored. A pair is the guess only when both
    // counts agree. The sum is not tested here, so that is up to the caller or to
    // SecondDateCounts.
    if (g < 0 || b < 0 || (g == countOf(guess.girls) && b == countOf(guess.boys))) {
        f.correctedGirls2.clear();
        f.correctedBoys2.clear();
        return;
    }
    f.correctedGirls2 = Trim(girls);
    f.correctedBoys2 = Trim(boys);
}

QString ComplementCount(const QString& typed, const SexCounts& guess) {
    const int n = countOf(typed);
    const int pupils = std::max(0, countOf(guess.girls)) + std::max(0, countOf(guess.boys));
    // With 25 pupils a typed 10 gives "15" and a typed 26 gives an empty text, so no negative
    // count comes out.
    if (n < 0 || n > pupils) return QString();
    return QString::number(pupils - n);
}

QStringList KeyColumn(const CellTable& table) {
    // Names repeat here as often as in the table, because students of one name each need a row of
    // their own when the keys are attached.
    QStringList keys;
    for (int r = 1; r < table.RowCount(); ++r)
        if (!table.isCellBlank(1, r)) keys.append(table.cell(1, r));
    return keys;
}

void AttachComputedKeys(ConferenceForm& form, const ComputedKeys& keys) {
    // Preparing a list empties it, so leavers and typed justifications are gone after this call
    // and have to be read again.
    PrepareFormList(form.StringGridKtoPrzerwalNaukePowod, FormList::Leavers);
    PrepareFormList(form.StringGridUzasadnienieOcenyNiedostatecznej, FormList::Justifications);
    fillKeys(form.StringGridUzasadnienieOcenyNiedostatecznej, keys.failingSubjects);
    const std::pair<CellTable*, const QStringList*> behaviour[] = {
        {&form.sbUczenZachowanieWzorowe, &keys.exemplary},
        {&form.sbUczenZachowanieNieodpowiednie, &keys.unsuitable},
        {&form.sbUczenZachowanieNaganne, &keys.reprehensible},
    };
    for (const auto& [table, names] : behaviour) {
        PrepareFormList(*table, FormList::Behaviour);
        fillKeys(*table, *names);
    }
}

bool IsConferenceFileStart(const QByteArray& bytes) { return bytes.isEmpty() || bytes.startsWith(kFirstLine); }

QString AttributionLine() { return QStringLiteral(";Formularz rady klasyfikacyjnej zapisany przez program Mirawen"); }

QByteArray ConferenceFileBytes(const ConferenceForm& f) {
    // Reading goes by key, so the order matters only among lines of one key. The two entry fields
    // for a new leaver are not written.
    Writer w;
    w.line(QString::fromLatin1(kFirstLine));
    w.line(AttributionLine());
    w.line(u";");
    w.single(kKlasa, f.CompletingComboBoxKlasa);
    w.single(kWychowawca, f.CompletingComboBoxWychowawca);
    w.single(kStan1, f.MaskEditDataStanKlasy1);
    w.single(kDziewczat1, f.MaskEditDataStanKlasyDziewczat1);
    w.single(kChlopcow1, f.MaskEditDataStanKlasyChlopcow1);
    w.single(kIndyNaucz1, f.MaskEditDataStanKlasyIndyNaucz1);
    w.single(kStan2, f.MaskEditDataStanKlasy2);
    w.single(kIndyNaucz2, f.MaskEditDataStanKlasyIndyNaucz2);
    w.rows(kLeaver, f.StringGridKtoPrzerwalNaukePowod, FormColumn::Reason);
    w.rows(kJustification, f.StringGridUzasadnienieOcenyNiedostatecznej, FormColumn::Remarks);
    w.single(kFrekwencja, f.meSredniaFrekwencja);
    w.rows(kWzorowe, f.sbUczenZachowanieWzorowe, FormColumn::Justification);
    w.rows(kNieodpowiednie, f.sbUczenZachowanieNieodpowiednie, FormColumn::Justification);
    w.rows(kNaganne, f.sbUczenZachowanieNaganne, FormColumn::Justification);
    // Written as a pair or not at all, matching Reader's finish, which drops a count that stands
    // alone.
    if (HasCountCorrection(f)) {
        w.single(kDziewczat2, f.correctedGirls2);
        w.single(kChlopcow2, f.correctedBoys2);
    }
    return w.take();
}

bool MayWriteConferenceFile(const ConferenceForm& form, const QString& path) {
    // The mark stops only the path it was set for; saving under another path is allowed. Paths are
    // compared as trimmed text.
    return form.unreadPath.isEmpty() || form.unreadPath != Trim(path);
}

FileResult SaveConferenceForm(const ConferenceForm& form, const QString& path) {
    const QString p = Trim(path);
    FileResult r;
    r.path = p;
    if (p.isEmpty()) return r;
    if (!MayWriteConferenceFile(form, p)) {
        r.ok = false;
        r.error = QStringLiteral("Plik nie został odczytany (%1), więc nie zostanie zastąpiony.").arg(form.unreadReason);
        return r;
    }
    return WriteFileAtomically(p, ConferenceFileBytes(form), FileMark::ReadOnly);
}

void ReadConferenceText(ConferenceForm& form, QStringView text) {
    Reader reader(form);
    ForEachLine(text, [&](QStringView line) { reader.line(line); });
    reader.finish();
}

FileResult LoadConferenceForm(ConferenceForm& form, const QString& path) {
    FileResult r;
    r.path = Trim(path);
    if (r.path.isEmpty()) return r;
    const ReadResult file = ReadWholeFile(r.path);
    const FileText text = file.ok ? DecodeFileText(file.data) : FileText();
    // A missing file is no failure: with `exists` false it skips this branch and returns further
    // down, leaving the typed fields as they were. A file that exists but cannot be read, or whose
    // text has a character reported as foreign, is marked.
    if ((file.exists && !file.ok) || text.foreign) {
        // Kept unread, so that no save replaces it.
        r.ok = false;
        r.error = file.ok ? ForeignCharText(text.foreign) : file.error;
        form.unreadPath = r.path;
        form.unreadReason = r.error;
        return r;
    }
    // The file at this path was read or does not exist, so saving there is allowed again; a mark
    // for another path stays.
    if (form.unreadPath == r.path) {
        form.unreadPath.clear();
        form.unreadReason.clear();
    }
    if (!file.ok) return r;
    r.readUtf8 = text.utf8;
    ReadConferenceText(form, text.text);
    return r;
}

QString ReadFormValue(const QString& path, const QString& key, const QString& defaultValue) {
    const QString k = Trim(key);
    const ReadResult file = ReadWholeFile(Trim(path));
    if (!file.ok || k.isEmpty()) return defaultValue;
    QString result = defaultValue;
    bool found = false;
    const FileText text = DecodeFileText(file.data);
    if (text.foreign) return defaultValue;
    ForEachLine(text.text, [&](QStringView line) {
        // The callback does not stop ForEachLine, so later lines are passed over here and the
        // first line with the key counts, as for the single fields of Reader.
        if (found) return;
        const QStringView v = KeyLineValue(line, k);
        if (v.isNull()) return;
        result = v.toString();
        found = true;
    });
    return result;
}

// Changes its argument: the part before the first "#" is returned and `text` keeps what follows,
// so repeated calls walk through the fields.
QString NextField(QString& text) { return SplitAtFirst(QStringLiteral("#"), text); }
