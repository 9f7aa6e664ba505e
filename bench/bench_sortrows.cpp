// Row sort against a collated stable sort of the same texts, timed in turns.
// Run: build/mirawen_bench_sortrows
#include "common/collation.h"
#include "sheet/celltable.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {
// `count` names in a random order, `distinct` of them different (0: all).
QStringList names(int count, int distinct) {
    // 100 surnames times 20 given names make a pool of 2000 different full names. So distinct, or
    // count when distinct is 0, must not exceed 2000, or the index below runs past the pool.
    static const QStringList surnames = {
        u"Nowak"_s, u"Kowalski"_s, u"Wiśniewska"_s, u"Wójcik"_s, u"Kowalczyk"_s, u"Kamińska"_s, u"Lewandowski"_s, u"Zieliński"_s,
        u"Szymańska"_s, u"Woźniak"_s, u"Dąbrowski"_s, u"Kozłowska"_s, u"Jankowski"_s, u"Mazur"_s, u"Kwiatkowska"_s, u"Krawczyk"_s,
        u"Piotrowski"_s, u"Grabowska"_s, u"Nowakowski"_s, u"Pawłowska"_s, u"Michalski"_s, u"Nowicka"_s, u"Adamczyk"_s, u"Dudek"_s,
        u"Zając"_s, u"Wieczorek"_s, u"Jabłońska"_s, u"Król"_s, u"Majewski"_s, u"Olszewska"_s, u"Jaworski"_s, u"Wróbel"_s,
        u"Malinowska"_s, u"Pawlak"_s, u"Witkowski"_s, u"Walczak"_s, u"Stępień"_s, u"Górska"_s, u"Rutkowski"_s, u"Michalak"_s,
        u"Sikora"_s, u"Ostrowska"_s, u"Baran"_s, u"Duda"_s, u"Szewczyk"_s, u"Tomaszewska"_s, u"Pietrzak"_s, u"Marciniak"_s,
        u"Wróblewski"_s, u"Zalewska"_s, u"Jakubowski"_s, u"Jasińska"_s, u"Zawadzki"_s, u"Sadowska"_s, u"Bąk"_s, u"Chmielewski"_s,
        u"Włodarczyk"_s, u"Borkowska"_s, u"Czarnecki"_s, u"Sawicka"_s, u"Sokołowski"_s, u"Urbańska"_s, u"Kubiak"_s, u"Maciejewska"_s,
        u"Szczepański"_s, u"Kucharska"_s, u"Wilk"_s, u"Kalinowski"_s, u"Lis"_s, u"Mazurek"_s, u"Wysocka"_s, u"Adamski"_s,
        u"Kaźmierczak"_s, u"Wasilewska"_s, u"Sobczak"_s, u"Czerwiński"_s, u"Andrzejewska"_s, u"Cieślak"_s, u"Głowacki"_s, u"Zakrzewska"_s,
        u"Kołodziej"_s, u"Sikorska"_s, u"Krajewski"_s, u"Gajewska"_s, u"Szymczak"_s, u"Szulc"_s, u"Baranowski"_s, u"Laskowska"_s,
        u"Brzeziński"_s, u"Makowska"_s, u"Przybylski"_s, u"Borowski"_s, u"Żak"_s, u"Łuczak"_s, u"Ćwik"_s, u"Śliwa"_s,
        u"Żółkiewska"_s, u"Łapiński"_s, u"Źródło"_s, u"Ślusarczyk"_s};
    static const QStringList given = {u"Anna"_s, u"Jan"_s, u"Ewa"_s, u"Piotr"_s, u"Łucja"_s, u"Zofia"_s, u"Michał"_s, u"Żaneta"_s,
                                      u"Krzysztof"_s, u"Ola"_s, u"Tomasz"_s, u"Agnieszka"_s, u"Paweł"_s, u"Małgorzata"_s,
                                      u"Andrzej"_s, u"Barbara"_s, u"Ścibor"_s, u"Jolanta"_s, u"Marek"_s, u"Ćwiczysław"_s};
    QStringList pool;
    for (const QString& s : surnames)
        for (const QString& g : given) pool << s + QLatin1Char(' ') + g;
    QRandomGenerator rng(2000);
    // Shuffled before names are taken from the front: unshuffled, the first 40 entries would be
    // just two surnames with every given name.
    for (qsizetype i = pool.size() - 1; i > 0; --i) pool.swapItemsAt(i, rng.bounded(int(i + 1)));
    const int different = distinct > 0 ? distinct : count;
    QStringList out;
    // The first entries take each chosen name once, so exactly that many differ, and the rest
    // repeat them at random. For 2000 names with 1900 different, the last 100 are repeats.
    for (int i = 0; i < count; ++i) out << pool[i < different ? i : int(rng.bounded(different))];
    // A second shuffle, since the repeats would otherwise all stand at the end.
    for (qsizetype i = out.size() - 1; i > 0; --i) out.swapItemsAt(i, rng.bounded(int(i + 1)));
    return out;
}

// Averages of `count` pupils as the statistics table holds them (" 4,53").
QStringList averages(int count) {
    QRandomGenerator rng(45);
    QStringList out;
    for (int i = 0; i < count; ++i) {
        // Hundredths from 150 to 600, so 453 becomes " 4,53" and 405 becomes " 4,05"; the zero
        // padding keeps the latter from reading as 4,5. Only 451 values are possible, so 2000
        // averages hold many ties.
        const int h = int(rng.bounded(150, 601));
        out << QStringLiteral(" %1,%2").arg(h / 100).arg(h % 100, 2, 10, QLatin1Char('0'));
    }
    return out;
}

// Key i goes to column 1 of row i + 1, below the header. compare relies on both: it sorts by
// column 1 and matches row 1 with the first item of the list.
CellTable tableOf(const QStringList& keys) {
    CellTable t;
    t.ResetTable(4, 25);
    t.setCell(1, 0, QStringLiteral(" Nazwisko i imię"));
    t.setRowCount(int(keys.size()) + 2);
    for (int i = 0; i < keys.size(); ++i) {
        t.setCell(0, i + 1, QLatin1Char(' ') + QString::number(i + 1));
        t.setCell(1, i + 1, keys[i]);
    }
    return t;
}

double elapsedMs(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

// Takes the vector by value, so the caller's order is kept. It must not be empty; with an even
// count it returns the upper of the two middle values.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// SortRows and SortPolish of the same keys in turns; prints the medians and their ratio.
void compare(const char* label, const QStringList& keys, int rounds) {
    // Both sorts run in every round, so a spell when the machine is slow weighs on both and not on
    // one side of the ratio.
    const CellTable original = tableOf(keys);
    std::vector<double> ours, plain;
    for (int i = 0; i < rounds; ++i) {
        // Copied before the timer starts, as the sort changes the table and every round needs the
        // original order.
        CellTable t = original;
        QElapsedTimer a;
        a.start();
        t.SortRows(1);
        ours.push_back(elapsedMs(a));
        // QStringList shares its data until it is written to, so the real copy is made inside the
        // timed sort.
        QStringList list = keys;
        QElapsedTimer b;
        b.start();
        SortPolish(list);
        plain.push_back(elapsedMs(b));
        // A check outside both timings that the two sorts agree on the first key; the rows below
        // it are not compared.
        if (t.cell(1, 1) != list.first()) std::printf("  different first row!\n");
    }
    const double o = median(ours), p = median(plain);
    // A ratio above 1 means SortRows is the slower: 6 ms against 2 ms prints 3.00.
    std::printf("%-34s SortRows %8.3f ms  stable_sort %7.3f ms  ratio %6.2f\n", label, o, p, o / p);
}
} // namespace

int main() {
    // The round counts are odd, so each median is a time really measured. The 40-name case gets
    // 201 rounds because a single sort that short is easily upset by noise.
    compare("2000 distinct names", names(2000, 0), 15);
    compare("2000 names, 1900 different", names(2000, 1900), 9);
    compare("2000 names, 400 different", names(2000, 400), 9);
    compare("2000 averages", averages(2000), 9);
    compare("40 distinct names", names(40, 0), 201);
    return 0;
}
