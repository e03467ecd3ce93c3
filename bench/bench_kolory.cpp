// The settings window's colour work: the tone generators and the background preview, as one press of a
// button or one repaint does them.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <array>

#include "project/tq_kolorygeneratory.h"
#include "render/podgladtla.h"

static void BM_GenerujTonacje(benchmark::State& state)
{
    std::array<TColor, 64> tones{};
    for (int p = 0; p < int(tones.size()); ++p)
        tones[p] = p * 0x030507;
    for (auto _ : state) {
        std::array<TColor, 64> work = tones;
        GenerujTonacje(work, int(state.range(0)));
        benchmark::DoNotOptimize(work);
    }
}
BENCHMARK(BM_GenerujTonacje)->Arg(1)->Arg(2)->Arg(4);

// The preview box of the background page at its size on the window.
static void BM_RysujPodgladTla(benchmark::State& state)
{
    QImage image(150, 100, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter p(&image);
        RysujPodgladTla(p, image.width(), image.height(), int(state.range(0)), 0xFFFFFF, 0x804020);
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_RysujPodgladTla)->DenseRange(0, 8);

BENCHMARK_MAIN();
