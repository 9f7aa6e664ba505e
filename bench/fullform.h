#pragma once
// A conference form with every typed text filled, as a tutor leaves it at the
// end of a term, for the benchmarks of the form and of the tab.
#include "conference/conferenceform.h"
#include "conference/conferencelists.h"

// The typed texts of a form whose computed keys are attached already.
inline void FillTypedTexts(ConferenceForm& f) {
    f.CompletingComboBoxKlasa = QStringLiteral("3b");
    f.CompletingComboBoxWychowawca = QStringLiteral("Józef Żółć");
    f.MaskEditDataStanKlasy1 = QStringLiteral("01-09-2010");
    f.MaskEditDataStanKlasyDziewczat1 = QStringLiteral("21");
    f.MaskEditDataStanKlasyChlopcow1 = QStringLiteral("19");
    f.MaskEditDataStanKlasyIndyNaucz1 = QStringLiteral("2");
    f.MaskEditDataStanKlasy2 = QStringLiteral("15-06-2011");
    f.MaskEditDataStanKlasyIndyNaucz2 = QStringLiteral("1");
    f.meSredniaFrekwencja = QStringLiteral("95,50");
    for (int i = 1; i <= 6; ++i)
        AddLeaver(f.StringGridKtoPrzerwalNaukePowod, QStringLiteral("Uczeń Odchodzący %1").arg(i),
                  QStringLiteral("zmiana miejsca zamieszkania i przeniesienie do innej szkoły"), true);
    CellTable& j = f.StringGridUzasadnienieOcenyNiedostatecznej;
    for (int r = 1; r < j.RowCount() - 1; ++r)
        SetTeacherRemarks(j, r, QStringLiteral("Anna Kowalska-Wiśniewska"),
                          {QStringLiteral("brak zadań domowych,"), QStringLiteral("liczne nieobecności nieusprawiedliwione,"),
                           QStringLiteral("nie pracuje na lekcjach")});
    for (CellTable* t : {&f.sbUczenZachowanieWzorowe, &f.sbUczenZachowanieNieodpowiednie, &f.sbUczenZachowanieNaganne})
        for (int r = 1; r < t->RowCount() - 1; ++r)
            SetBehaviourJustification(*t, r, {QStringLiteral("pomoc koleżeńska,"), QStringLiteral("udział w konkursach")});
}
