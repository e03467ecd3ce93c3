// MD5Hex over a 1 MB text: the cost of naming a cache file from a long text.
#include "render/miniaturyunit.h"

#include <benchmark/benchmark.h>

static void BM_MD5HexOneMegabyte(benchmark::State& state)
{
    QString text;
    text.reserve(1 << 20);
    while (text.size() < (1 << 20))
        text += QStringLiteral("http://example.org/zdjęcia/osoba_0042.jpg|");
    text.truncate(1 << 20);
    for (auto _ : state)
        benchmark::DoNotOptimize(MD5Hex(text));
    state.SetBytesProcessed(state.iterations() * text.toUtf8().size());
}
BENCHMARK(BM_MD5HexOneMegabyte);

BENCHMARK_MAIN();
