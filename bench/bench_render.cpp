// The whole chart through GenerateView: 9 generations, all 511 positions filled with long Polish names
// and both dates, the default look; preview (mode 0) and encrypted PDF (mode 1), at the default angle
// range and at 360 degrees. Peak memory is the process's maximum resident set.
#include "project/tq_projektplik.h"
#include "project/tq_trivoletprojekt.h"
#include "render/tq_trivoletdraw.h"

#include <QDir>
#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <memory>

namespace {

const char* const kGivenNames[] = {"Bartłomiej Władysław", "Małgorzata Jadwiga", "Przemysław Zdzisław",
                                   "Krystyna Żaneta",      "Grzegorz Ścibor",     "Agnieszka Łucja"};
const char* const kSurnames[] = {"Brzęczyszczykiewicz", "Gżegżółkowska", "Szczęsnowicz", "Źdźbłowska",
                                 "Łękawski-Wójcik",     "Świętochowska"};

std::unique_ptr<TQ_TrivoletProjekt> MakeFullChart(int angleRange)
{
    auto project = std::make_unique<TQ_TrivoletProjekt>();
    WczytajProjekt(*project, QString(), true, true);
    project->Parametry.PokoleniaNum = 9;
    if (angleRange > 0)
        project->Parametry.ZakresKata = angleRange;
    for (int i = 0; i < 511; ++i) {
        TQ_DaneItem* item = project->Dane.GetItem(i);
        item->Imie = QString::fromUtf8(kGivenNames[i % 6]);
        item->Nazwisko = QString::fromUtf8(kSurnames[(i / 6) % 6]);
        item->NazwiskoRodowe = item->Nazwisko;
        item->SetDataUr(QStringLiteral("%1.%2.%3").arg(1 + i % 28).arg(1 + i % 12).arg(1700 + i % 250));
        item->SetDataZg(QStringLiteral("%1.%2.%3").arg(1 + (i * 7) % 28).arg(1 + (i * 5) % 12).arg(1760 + i % 250),
                        true);
    }
    return project;
}

double PeakRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

void BM_GenerateView(benchmark::State& state)
{
    const int mode = int(state.range(0));
    const int angle = int(state.range(1));
    auto project = MakeFullChart(angle);
    QTemporaryDir dir;
    const QString out = dir.path() + QStringLiteral("/chart.pdf");
    TQ_TrivoletDraw renderer;
    for (auto _ : state) {
        const bool ok = renderer.GenerateView(false, QString(), project.get(), mode == 1 ? out : QString(), mode,
                                              dir.path());
        if (!ok)
            state.SkipWithError("GenerateView failed");
    }
    state.counters["peak_rss_MB"] = PeakRssMb();
    state.counters["page_w_pt"] = renderer.PageWidth;
    state.counters["page_h_pt"] = renderer.PageHeight;
}

// Arguments: mode, angle range (0 keeps the default look's range). Mode 4 draws the page and makes no
// output: the cost of the drawing itself, apart from rasterising and writing.
BENCHMARK(BM_GenerateView)
    ->ArgNames({"mode", "angle"})
    ->Args({0, 0})
    ->Args({0, 360})
    ->Args({1, 0})
    ->Args({1, 360})
    ->Args({4, 360})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
