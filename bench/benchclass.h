/*
 * Makes repeatable benchmark input in two stages. A grade sheet is filled from a seeded generator,
 * so the same arguments draw the same marks. A document then takes that sheet, derives counts and
 * summary from it, and has the computed keys attached to its form before the typed texts go in,
 * because the later loops go by the row counts the form's tables have by then.
 */
#pragma once
// Classes the benchmark programs build: a sheet of random marks (every kind,
// long Polish names) and its document with every typed text of the form filled.
#include "conference/classdocument.h"
#include "sheet/gradesheet.h"
#include "sheet/sheetfile.h"

#include <QRandomGenerator>
#include <QStringList>

// Cells are addressed column first: row 0 holds the subject headers, column 1 the name, column 2
// the behaviour word, and columns from 3 on the subjects.
inline GradeSheet BenchClassSheet(int students, int subjects, quint32 seed) {
    GradeSheet t;
    t.ResetTable(4, 25);
    NormaliseSheet(t, QStringLiteral("299"));
    QRandomGenerator rng(seed);
    for (int s = 0; s < subjects; ++s) {
        t.setCell(3 + s, 0, SubjectHeader(QStringLiteral("Przedmiot numer %1").arg(s + 1)));
        t.EnsureSpareColumn();
    }
    // 4 and 5 stand twice among the twelve entries, so each is drawn with a chance of 2 in 12, the
    // others 1 in 12.
    static const QStringList marks = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                      QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"),
                                      QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("n"),
                                      QStringLiteral("-"), QStringLiteral("X"), QStringLiteral("")};
    for (int r = 1; r <= students; ++r) {
        t.setCell(1, r,
                  QStringLiteral("Nazwiskowska-Żółkiewska %1 %2")
                      .arg(r)
                      .arg(r % 2 ? QStringLiteral("Anna") : QStringLiteral("Jan")));
        // The upper bound is excluded, so this draws 1 to 6. The draw shares the generator with
        // the marks, so moving it changes the marks too.
        t.setCell(2, r, BehaviourWord(int(rng.bounded(1, 7))));
        for (int s = 0; s < subjects; ++s) t.setCell(3 + s, r, marks[int(rng.bounded(marks.size()))]);
        t.EnsureSpareRow();
    }
    t.RenumberRows();
    NormaliseSheet(t, QStringLiteral("299"));
    return t;
}

// The class with every typed text of its form filled.
inline ClassDocument BenchClassDocument(int students, int subjects, quint32 seed) {
    ClassDocument doc;
    const ProgramOptions options;
    doc.sheet = BenchClassSheet(students, subjects, seed);
    doc.counts = ComputeGradeCounts(doc.sheet);
    doc.summary = ComputeClassificationSummary(doc.sheet, options);
    ConferenceForm& f = doc.form;
    AttachComputedKeys(f, ComputedKeysOf(doc.summary));
    f.CompletingComboBoxKlasa = QStringLiteral("3b");
    f.CompletingComboBoxWychowawca = QStringLiteral("Kowalska & <b>Nowak</b>");
    f.MaskEditDataStanKlasy1 = QStringLiteral("01-09-2010");
    f.MaskEditDataStanKlasy2 = QStringLiteral("15-06-2011");
    f.meSredniaFrekwencja = QStringLiteral("95,50");
    for (int i = 0; i < 3; ++i) {
        CellTable& t = f.StringGridKtoPrzerwalNaukePowod;
        // Writes to whichever row is last at this moment. The row count is read again on each
        // pass, after EnsureSpareRow; with an unchanged count the next pupil would overwrite this
        // one.
        t.setCell(1, t.RowCount() - 1, QStringLiteral("Uczeń %1").arg(i));
        t.setCell(2, t.RowCount() - 1, QStringLiteral("zmiana szkoły"));
        t.EnsureSpareRow();
    }
    f.StringGridKtoPrzerwalNaukePowod.RenumberRows();
    for (int r = 1; r < f.StringGridUzasadnienieOcenyNiedostatecznej.RowCount(); ++r) {
        f.StringGridUzasadnienieOcenyNiedostatecznej.setCell(2, r, QStringLiteral("Jan Nowak"));
        f.StringGridUzasadnienieOcenyNiedostatecznej.setCell(3, r, QStringLiteral("brak prac domowych i nieobecności"));
    }
    // Only rows with something in column 1 get a justification, unlike the loop above, which fills
    // every row below the header.
    for (CellTable* t : {&f.sbUczenZachowanieWzorowe, &f.sbUczenZachowanieNieodpowiednie, &f.sbUczenZachowanieNaganne})
        for (int r = 1; r < t->RowCount(); ++r)
            if (!t->isCellBlank(1, r)) t->setCell(2, r, QStringLiteral("uzasadnienie oceny zachowania"));
    return doc;
}

