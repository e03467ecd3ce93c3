// Opening and saving a project with all 511 cells filled: what the user waits for on open and save.
#include "project/tq_projektplik.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Starts from the project that WczytajProjekt makes from an empty path, then fills each of its
// Dane items with names using Polish letters, both dates and a shown photo. The file names are
// padded with zeros to 64 digits, so item 7 gets 63 zeros, then "7.jpg": 68 characters per name.
// Image size 1200 x 1600 and frame 90 x 120 are both 3:4.
TQ_TrivoletProjekt FullProject()
{
    TQ_TrivoletProjekt p;
    WczytajProjekt(p, QString(), true, true);
    for (int i = 0; i < p.Dane.Count(); ++i) {
        TQ_DaneItem& d = *p.Dane.GetItem(i);
        d.Imie = QStringLiteral("Jan Józef %1").arg(i);
        d.Nazwisko = d.NazwiskoRodowe = QStringLiteral("Kowalski-Wiśniewski");
        d.DataUr = QStringLiteral("12 III 1850");
        d.SetDataZg(QStringLiteral("4 XI 1921"), true);
        d.Picture = QStringLiteral("%1.jpg").arg(i, 64, 10, QChar('0'));
        d.PictureShow = true;
        d.PictureAtr.SetImageSize(1200, 1600);
        d.PictureAtr.FitToFrame(90, 120);
    }
    return p;
}

}  // namespace

static void BM_SaveFullProject(benchmark::State& state)
{
    QTemporaryDir dir;
    TQ_TrivoletProjekt p = FullProject();
    const QString path = dir.filePath("p.tqp");
    // Each iteration writes the whole project again to the same path, overwriting the previous
    // file.
    for (auto _ : state)
        benchmark::DoNotOptimize(ZapiszProjekt(p, path, false));
}
BENCHMARK(BM_SaveFullProject)->Unit(benchmark::kMillisecond);

static void BM_OpenFullProject(benchmark::State& state)
{
    QTemporaryDir dir;
    TQ_TrivoletProjekt p = FullProject();
    const QString path = dir.filePath("p.tqp");
    // The file is written once before timing; each iteration reads it back into the same filled
    // project.
    ZapiszProjekt(p, path, false);
    for (auto _ : state)
        benchmark::DoNotOptimize(WczytajProjekt(p, path, true, false));
}
BENCHMARK(BM_OpenFullProject)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
