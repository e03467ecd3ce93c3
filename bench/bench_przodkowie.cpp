// The ancestor placement and the person chooser's list on a database of 100,000 persons, built in memory:
// person k's parents are 2k and 2k + 1, so person 1 has nine full generations and more.
#include "genealogy/przodkowie.h"
#include "genealogy/yk_listaosob.h"
#include "genealogy/yk_nazwy.h"
#include "project/tq_projektplik.h"

#include <benchmark/benchmark.h>

namespace {

// Generation g of person 1 holds persons 2^(g-1) to 2^g - 1. Nine generations need persons up to
// 511, and with 100,000 persons the first 16 generations are complete (2^16 - 1 = 65535).
constexpr int kPersons = 100000;

const char* const kImiona[] = {"Jan", "Anna", "Piotr", "Maria", "Józef", "Zofia", "Stanisław", "Helena"};
const char* const kNazwiska[] = {"Kowalski", "Nowak", "Wiśniewski", "Wójcik", "Kamiński", "Lewandowski",
                                 "Zieliński", "Szymański", "Woźniak", "Dąbrowski"};

// Built on the first call, as a function-local static, and then shared by every benchmark here.
YK_Baza& Baza()
{
    static YK_Baza baza = [] {
        YK_Baza b;
        std::vector<YK_Osoba> osoby;
        osoby.reserve(kPersons);
        for (int k = 1; k <= kPersons; ++k) {
            YK_Osoba o;
            o.ID = k;
            // Even numbers are the husbands of the families below (Plec 1), odd numbers the wives
            // (Plec 0).
            o.Plec = k % 2 == 0 ? 1 : 0;
            o.Imiona = QString::fromUtf8(kImiona[k % 8]);
            // The number suffix varies the surnames. For example, k = 1000 gives list index (1000
            // / 8) % 10 = 5 and suffix 1000 % 997 = 3, so "Lewandowski3".
            o.Nazwisko = QString::fromUtf8(kNazwiska[(k / 8) % 10]) + QString::number(k % 997);
            o.DataUr.FromText(QString::number(1700 + k % 300));
            // Every third person gets Zmarla 0 and no death date; the others get one below.
            o.Zmarla = k % 3 == 0 ? 0 : 1;
            if (o.Zmarla)
                o.DataZg.FromText(QString::number(1760 + k % 260));
            o.MiejsceUr = QStringLiteral("Kraków");
            osoby.push_back(std::move(o));
        }
        b.AddOsoby(std::move(osoby));
        std::vector<YK_Rodzina> rodziny;
        // Family k has husband 2k, wife 2k + 1 and one child, k. So person 1's parents are 2 and
        // 3, and the last family is k = 49999, whose parents are 99998 and 99999.
        for (int k = 1; 2 * k + 1 <= kPersons; ++k) {
            YK_Rodzina r;
            r.ID = k;
            r.Maz = 2 * k;
            r.Zona = 2 * k + 1;
            r.Dzieci = {k};
            rodziny.push_back(std::move(r));
        }
        b.AddRodziny(std::move(rodziny));
        return b;
    }();
    return baza;
}

void BM_PlacementNineGenerations(benchmark::State& state)
{
    YK_Baza& baza = Baza();
    TQ_TrivoletProjekt projekt;
    WczytajProjekt(projekt, QString(), true, true);
    const YK_Osoba probant = *baza.FindOsoba(1);
    for (auto _ : state) {
        // Each iteration empties Dane first, so every placement starts from an empty chart.
        projekt.Dane.ClearAll();
        TQ_Wstawianie(projekt, baza, true).WstawWszystkich(probant, false, -1);
        // Index 510 is the last of the 511 positions of nine generations; reading it keeps the
        // placement from being optimised away.
        benchmark::DoNotOptimize(projekt.Dane.GetItem(510)->Imie.size());
    }
}
BENCHMARK(BM_PlacementNineGenerations)->Unit(benchmark::kMillisecond);

// What a refill does without the widget: choose the rows and make their texts.
size_t Refill(YK_Baza& baza, YK_ListaOsob& lista, const YK_FiltrOsob& filtr)
{
    size_t n = 0;
    int lp = 0;
    for (int i : lista.Wybierz(baza, filtr)) {
        const YK_Osoba copy = *baza.GetOsoba(i);
        n += size_t(WierszOsoby(baza, copy, ++lp).size());
    }
    return n;
}

void BM_ChooserRefillDefault(benchmark::State& state)
{
    YK_Baza& baza = Baza();
    YK_ListaOsob lista;
    lista.Przygotuj(baza);
    const YK_FiltrOsob filtr;
    for (auto _ : state)
        benchmark::DoNotOptimize(Refill(baza, lista, filtr));
}
BENCHMARK(BM_ChooserRefillDefault)->Unit(benchmark::kMillisecond);

// A search that no person matches, so every person is tested.
void BM_ChooserSearchNoMatch(benchmark::State& state, const char* szukaj)
{
    YK_Baza& baza = Baza();
    YK_ListaOsob lista;
    lista.Przygotuj(baza);
    YK_FiltrOsob filtr;
    filtr.Szukaj = QString::fromUtf8(szukaj);
    for (auto _ : state)
        benchmark::DoNotOptimize(Refill(baza, lista, filtr));
}
BENCHMARK_CAPTURE(BM_ChooserSearchNoMatch, two_words, "kowal xyzzy")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ChooserSearchNoMatch, wildcards, "k?wal*q xyzzy")->Unit(benchmark::kMillisecond);

// A column click: the sort, then the refill (whose search texts follow the new order).
void BM_ChooserColumnSort(benchmark::State& state)
{
    YK_Baza& baza = Baza();
    YK_ListaOsob lista;
    lista.Przygotuj(baza);
    const YK_FiltrOsob filtr;
    // The column mode comes from the registered argument. The direction flips every iteration, so
    // consecutive sorts ask for opposite orders.
    const int mode = int(state.range(0));
    bool ascending = true;
    for (auto _ : state) {
        SortOsoby(baza, mode, ascending);
        ascending = !ascending;
        benchmark::DoNotOptimize(Refill(baza, lista, filtr));
    }
}
BENCHMARK(BM_ChooserColumnSort)->Arg(kSortNazwa)->Arg(kSortDataUr)->Unit(benchmark::kMillisecond);

void BM_ChooserPrepareAfterLoad(benchmark::State& state)
{
    YK_Baza& baza = Baza();
    for (auto _ : state) {
        // Made anew inside the loop, so each iteration prepares from scratch rather than reusing a
        // prepared list.
        YK_ListaOsob lista;
        lista.Przygotuj(baza);
        benchmark::DoNotOptimize(&lista);
    }
}
BENCHMARK(BM_ChooserPrepareAfterLoad)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
