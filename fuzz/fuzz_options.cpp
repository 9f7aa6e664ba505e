// The mrw.ini loader: any bytes load without fault, the options that load
// come back unchanged from the file written from them, and that file is
// written again byte for byte.
#include "roundtrip.h"
#include "options/programoptions.h"

namespace {
// Loads the input into options, saves them, loads the saved bytes and compares the two sets of
// options, then the bytes of a second save. The comparison of the whole options decides whether
// there is a fault; the list helper and the printed texts only tell where it lies. The helper
// returns when its lists are equal and otherwise ends the run, so the first differing list is the
// one reported.
void requireSameList(const QStringList& a, const QStringList& b, const char* key) {
    if (a == b) return;
    std::fprintf(stderr, "%s: %lld items became %lld\n", key, static_cast<long long>(a.size()),
                 static_cast<long long>(b.size()));
    // Only the common length is walked: with 5 items against 3, items 0 to 2 are compared and the
    // counts above show the rest.
    for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i])
            std::fprintf(stderr, "  item %lld \"%s\" became \"%s\"\n", static_cast<long long>(i),
                         fuzz::escaped(a[i]).c_str(), fuzz::escaped(b[i]).c_str());
    fuzz::fail(key);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ProgramOptions loaded;
    LoadOptionsFromText(loaded, DecodeWin1250(fuzz::inputBytes(data, size)));
    // The input itself is not compared with this, since it need not be in the form the program
    // writes.
    const QByteArray saved = OptionsFileBytes(loaded);
    ProgramOptions again;
    LoadOptionsFromText(again, DecodeWin1250(saved));
    if (!(loaded == again)) {
        requireSameList(loaded.SLO_Imie, again.SLO_Imie, "SLO_Imie");
        requireSameList(loaded.SLO_Klasa, again.SLO_Klasa, "SLO_Klasa");
        requireSameList(loaded.SLO_Nauczyciel, again.SLO_Nauczyciel, "SLO_Nauczyciel");
        requireSameList(loaded.SLO_PowodPrzerwaniaNauki, again.SLO_PowodPrzerwaniaNauki, "SLO_PowodPrzerwaniaNauki");
        requireSameList(loaded.SLO_UwagaOdUczacego, again.SLO_UwagaOdUczacego, "SLO_UwagaOdUczacego");
        requireSameList(loaded.SLO_UzasadnienieOcenyNegatywnej, again.SLO_UzasadnienieOcenyNegatywnej,
                        "SLO_UzasadnienieOcenyNegatywnej");
        requireSameList(loaded.SLO_Przedmiot, again.SLO_Przedmiot, "SLO_Przedmiot");
        requireSameList(loaded.SLO_UzasadnienieOcenyWzorowej, again.SLO_UzasadnienieOcenyWzorowej,
                        "SLO_UzasadnienieOcenyWzorowej");
        requireSameList(loaded.SLO_UzasadnienieOcenyNieodpowiedniej, again.SLO_UzasadnienieOcenyNieodpowiedniej,
                        "SLO_UzasadnienieOcenyNieodpowiedniej");
        // Reached only when the lists above agree, so the difference is in another option. These
        // two texts are printed as a hint, and the run fails whatever they show.
        std::fprintf(stderr, "DRUK_Miejscowosc \"%s\" / \"%s\", START_SeparatorTekstu \"%s\" / \"%s\"\n",
                     fuzz::escaped(loaded.DRUK_Miejscowosc).c_str(), fuzz::escaped(again.DRUK_Miejscowosc).c_str(),
                     fuzz::escaped(loaded.START_SeparatorTekstu).c_str(),
                     fuzz::escaped(again.START_SeparatorTekstu).c_str());
        fuzz::fail("options changed by their own file");
    }
    // Checked apart from the options, as equal options do not prove equal bytes.
    if (OptionsFileBytes(again) != saved) fuzz::fail("the second save wrote other bytes");
    return 0;
}
