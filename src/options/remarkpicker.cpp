/*
 * Holds the rules of the remark pickers without any widgets. A source function names the
 * dictionary and texts for a dialog, PickerItems turns a dictionary into the list to show, and
 * PickRemarks merges the ticked items into the lines of the remarks box.
 */
#include "options/remarkpicker.h"

#include "common/collation.h"
#include "common/text.h"

namespace {
QString orDefault(const QString& text, const char16_t* fallback) {
    const QString t = Trim(text);
    return t.isEmpty() ? QString::fromUtf16(fallback) : t;
}

bool endsWithComma(QStringView line) { return line.endsWith(QLatin1Char(',')); }
} // namespace

PickerTexts SetTexts(const QString& caption, const QString& title, const QString& hint) {
    return {orDefault(caption, u"Lista wyboru"), orDefault(title, u"Lista elementów"),
            orDefault(hint, u"Wybierz jeden lub kilka elementów z listy i kliknij na przycisk AKCEPTUJ.")};
}

void AddUniqueItem(QStringList& items, const QString& text) {
    const QString t = Trim(text);
    if (t.isEmpty()) return;
    for (const QString& item : items)
        if (SameTextCI(TrimView(item), t)) return;
    items.append(t);
}

QStringList PickerItems(const QStringList& dictionary) {
    QStringList items;
    // Duplicates go before the sorting, so the spelling that comes first in the dictionary is the
    // one kept.
    for (const QString& d : dictionary) AddUniqueItem(items, d);
    SortPolish(items);
    return items;
}

// Example: the box holds "Pilny" and "pilny" and "Aktywny" are ticked. The box line becomes
// "Pilny,"; "Aktywny," is added; "pilny," matches the first line and is skipped; the last comma
// goes. The result is "Pilny," and "Aktywny".
void PickRemarks(QStringList& memo, const QStringList& ticked) {
    if (!memo.isEmpty()) {
        const QString last = Trim(memo.last());
        // Items are compared with their comma, so without this step the last line would not match
        // the same item and it would be added twice.
        if (!last.isEmpty() && !endsWithComma(last)) memo.last() = last + QLatin1Char(',');
    }
    QStringList order = ticked;
    SortPolish(order);
    for (const QString& item : order) {
        const QString line = Trim(item) + QLatin1Char(',');
        bool there = false;
        for (const QString& m : memo)
            if (SameTextCI(TrimView(m), line)) there = true;
        if (!there) memo.append(line);
    }
    if (!memo.isEmpty()) {
        const QString last = Trim(memo.last());
        // Runs even when nothing was added, which takes back the comma put on above.
        if (!last.isEmpty() && endsWithComma(last)) memo.last() = Trim(last.chopped(1));
    }
}

PickerSource TeacherRemarksSource(const ProgramOptions& o) {
    return {o.SLO_UwagaOdUczacego, QStringLiteral("Uwagi"), QStringLiteral("Uzasadnienie oceny niedostatecznej"),
            QStringLiteral("Wybierz uwagę lub uwagi i kliknij na przycisk AKCEPTUJ.")};
}

bool BehaviourRemarksSource(int mode, const ProgramOptions& o, PickerSource& source) {
    const QStringList* dictionary = nullptr;
    QString grade;
    switch (mode) {
    case Exemplary:
        dictionary = &o.SLO_UzasadnienieOcenyWzorowej;
        grade = QStringLiteral("wzorową");
        break;
    case Unsatisfactory:
        dictionary = &o.SLO_UzasadnienieOcenyNieodpowiedniej;
        grade = QStringLiteral("nieodpowiednią");
        break;
    case Reprehensible:
        dictionary = &o.SLO_UzasadnienieOcenyNegatywnej;
        grade = QStringLiteral("naganną");
        break;
    // Returns before `source` is touched.
    default: return false;
    }
    source = {*dictionary, QStringLiteral("Uwagi"), QStringLiteral("Uzasadnienie oceny z zachowania"),
              QStringLiteral("Wybierz uwagę lub uwagi uzasadniające ocenę %1 z zachowania i kliknij na przycisk "
                             "AKCEPTUJ.")
                  .arg(grade)};
    return true;
}
