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

namespace {
// `count` names in a random order, `distinct` of them different (0: all).
QStringList names(int count, int distinct) {
    static const QStringList surnames = {
        "Nowak", "Kowalski", "Wiśniewska", "Wójcik", "Kowalczyk", "Kamińska", "Lewandowski", "Zieliński",
        "Szymańska", "Woźniak", "Dąbrowski", "Kozłowska", "Jankowski", "Mazur", "Kwiatkowska", "Krawczyk",
        "Piotrowski", "Grabowska", "Nowakowski", "Pawłowska", "Michalski", "Nowicka", "Adamczyk", "Dudek",
        "Zając", "Wieczorek", "Jabłońska", "Król", "Majewski", "Olszewska", "Jaworski", "Wróbel",
        "Malinowska", "Pawlak", "Witkowski", "Walczak", "Stępień", "Górska", "Rutkowski", "Michalak",
        "Sikora", "Ostrowska", "Baran", "Duda", "Szewczyk", "Tomaszewska", "Pietrzak", "Marciniak",
        "Wróblewski", "Zalewska", "Jakubowski", "Jasińska", "Zawadzki", "Sadowska", "Bąk", "Chmielewski",
        "Włodarczyk", "Borkowska", "Czarnecki", "Sawicka", "Sokołowski", "Urbańska", "Kubiak", "Maciejewska",
        "Szczepański", "Kucharska", "Wilk", "Kalinowski", "Lis", "Mazurek", "Wysocka", "Adamski",
        "Kaźmierczak", "Wasilewska", "Sobczak", "Czerwiński", "Andrzejewska", "Cieślak", "Głowacki", "Zakrzewska",
        "Kołodziej", "Sikorska", "Krajewski", "Gajewska", "Szymczak", "Szulc", "Baranowski", "Laskowska",
        "Brzeziński", "Makowska", "Przybylski", "Borowski", "Żak", "Łuczak", "Ćwik", "Śliwa",
        "Żółkiewska", "Łapiński", "Źródło", "Ślusarczyk"};
    static const QStringList given = {"Anna", "Jan", "Ewa", "Piotr", "Łucja", "Zofia", "Michał", "Żaneta",
                                      "Krzysztof", "Ola", "Tomasz", "Agnieszka", "Paweł", "Małgorzata",
                                      "Andrzej", "Barbara", "Ścibor", "Jolanta", "Marek", "Ćwiczysław"};
    QStringList pool;
    for (const QString& s : surnames)
        for (const QString& g : given) pool << s + QLatin1Char(' ') + g;
    QRandomGenerator rng(2000);
    for (qsizetype i = pool.size() - 1; i > 0; --i) pool.swapItemsAt(i, rng.bounded(int(i + 1)));
    const int different = distinct > 0 ? distinct : count;
    QStringList out;
    for (int i = 0; i < count; ++i) out << pool[i < different ? i : int(rng.bounded(different))];
    for (qsizetype i = out.size() - 1; i > 0; --i) out.swapItemsAt(i, rng.bounded(int(i + 1)));
    return out;
}

// Averages of `count` pupils as the statistics table holds them (" 4,53").
QStringList averages(int count) {
    QRandomGenerator rng(45);
    QStringList out;
    for (int i = 0; i < count; ++i) {
        const int h = int(rng.bounded(150, 601));
        out << QStringLiteral(" %1,%2").arg(h / 100).arg(h % 100, 2, 10, QLatin1Char('0'));
    }
    return out;
}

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

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// SortRows and SortPolish of the same keys in turns; prints the medians and their ratio.
void compare(const char* label, const QStringList& keys, int rounds) {
    const CellTable original = tableOf(keys);
    std::vector<double> ours, plain;
    for (int i = 0; i < rounds; ++i) {
        CellTable t = original;
        QElapsedTimer a;
        a.start();
        t.SortRows(1);
        ours.push_back(elapsedMs(a));
        QStringList list = keys;
        QElapsedTimer b;
        b.start();
        SortPolish(list);
        plain.push_back(elapsedMs(b));
        if (t.cell(1, 1) != list.first()) std::printf("  different first row!\n");
    }
    const double o = median(ours), p = median(plain);
    std::printf("%-34s SortRows %8.3f ms  stable_sort %7.3f ms  ratio %6.2f\n", label, o, p, o / p);
}
} // namespace

int main() {
    compare("2000 distinct names", names(2000, 0), 15);
    compare("2000 names, 1900 different", names(2000, 1900), 9);
    compare("2000 names, 400 different", names(2000, 400), 9);
    compare("2000 averages", averages(2000), 9);
    compare("40 distinct names", names(40, 0), 201);
    return 0;
}
