// The conference form reader: any bytes read into a form without fault; the
// form read comes back unchanged from the file written from it, and that file
// is written again byte for byte.
//
// The lists' computed keys (subjects with a failing grade, students with a
// behaviour grade) come from the input too: every text between a line's first
// "=" and the "#" after it, once, in the order found, is a key of all four
// lists. So the fuzzer chooses which lines find their rows, and keys that
// differ only in letter case or blanks.
#include "roundtrip.h"
#include "conference/conferenceform.h"

#include <QSet>

namespace {

QStringList keysOf(QStringView text) {
    QStringList keys;
    QSet<QString> seen;
    ForEachLine(text, [&](QStringView line) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0) return;
        const qsizetype hash = line.indexOf(QLatin1Char('#'), eq + 1);
        if (hash < 0) return;
        const QString key = TrimView(line.mid(eq + 1, hash - eq - 1)).toString();
        if (key.isEmpty() || seen.contains(key)) return;
        seen.insert(key);
        keys.append(key);
    });
    return keys;
}

// A form as the refresh prepares it, the stored text then read into it.
ConferenceForm readForm(const ComputedKeys& keys, QStringView text) {
    ConferenceForm form;
    AttachComputedKeys(form, keys);
    ReadConferenceText(form, text);
    return form;
}

void requireSameText(const QString& a, const QString& b, const char* field) {
    if (a == b) return;
    std::fprintf(stderr, "%s: \"%s\" became \"%s\"\n", field, fuzz::escaped(a).c_str(), fuzz::escaped(b).c_str());
    fuzz::fail(field);
}

// Reports the first difference of two forms that operator== tells apart.
[[noreturn]] void reportDifference(const ConferenceForm& a, const ConferenceForm& b) {
    const std::pair<const char*, const QString ConferenceForm::*> texts[] = {
        {"CompletingComboBoxKlasa", &ConferenceForm::CompletingComboBoxKlasa},
        {"CompletingComboBoxWychowawca", &ConferenceForm::CompletingComboBoxWychowawca},
        {"MaskEditDataStanKlasy1", &ConferenceForm::MaskEditDataStanKlasy1},
        {"MaskEditDataStanKlasyDziewczat1", &ConferenceForm::MaskEditDataStanKlasyDziewczat1},
        {"MaskEditDataStanKlasyChlopcow1", &ConferenceForm::MaskEditDataStanKlasyChlopcow1},
        {"MaskEditDataStanKlasyIndyNaucz1", &ConferenceForm::MaskEditDataStanKlasyIndyNaucz1},
        {"MaskEditDataStanKlasy2", &ConferenceForm::MaskEditDataStanKlasy2},
        {"MaskEditDataStanKlasyIndyNaucz2", &ConferenceForm::MaskEditDataStanKlasyIndyNaucz2},
        {"meSredniaFrekwencja", &ConferenceForm::meSredniaFrekwencja},
        {"correctedGirls2", &ConferenceForm::correctedGirls2},
        {"correctedBoys2", &ConferenceForm::correctedBoys2},
    };
    for (const auto& [name, field] : texts) requireSameText(a.*field, b.*field, name);
    const std::pair<const char*, const CellTable ConferenceForm::*> tables[] = {
        {"StringGridKtoPrzerwalNaukePowod", &ConferenceForm::StringGridKtoPrzerwalNaukePowod},
        {"StringGridUzasadnienieOcenyNiedostatecznej", &ConferenceForm::StringGridUzasadnienieOcenyNiedostatecznej},
        {"sbUczenZachowanieWzorowe", &ConferenceForm::sbUczenZachowanieWzorowe},
        {"sbUczenZachowanieNieodpowiednie", &ConferenceForm::sbUczenZachowanieNieodpowiednie},
        {"sbUczenZachowanieNaganne", &ConferenceForm::sbUczenZachowanieNaganne},
    };
    for (const auto& [name, table] : tables) fuzz::requireSameCells(a.*table, b.*table, name);
    fuzz::fail("the form read back differs (untrimmed cells)");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = DecodeWin1250(fuzz::inputBytes(data, size));
    ComputedKeys keys;
    keys.failingSubjects = keysOf(text);
    keys.exemplary = keys.unsuitable = keys.reprehensible = keys.failingSubjects;

    const ConferenceForm read = readForm(keys, text);
    const QByteArray saved = ConferenceFileBytes(read);
    const ConferenceForm again = readForm(keys, DecodeWin1250(saved));
    if (again != read) reportDifference(read, again);
    if (ConferenceFileBytes(again) != saved) fuzz::fail("the second save wrote other bytes");
    return 0;
}
