// A page-sized background motif (3000 x 2121 pixels over a 4256 x 3061 pt page, about 2.8 times enlarged at
// the preview's 144 dpi), rasterised alone in the preview's bands: the screen raster's own enlargement against
// cairo's (the raster made for a file). Other drawing of a chart is left out so the two can be compared; the
// white page alone is the cost under both.
#include "render/pdf/displaylist.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

namespace {

constexpr int kPictureW = 3000, kPictureH = 2121;
constexpr double kPageW = 4256.41, kPageH = 3061.12;
constexpr double kDpi = 144.0;
constexpr int kBandRows = 256;

std::shared_ptr<pdfdraw::Picture> MakeMotif()
{
    auto picture = std::make_shared<pdfdraw::Picture>();
    picture->format = CAIRO_FORMAT_RGB24;
    picture->width = kPictureW;
    picture->height = kPictureH;
    picture->surface = cairo_image_surface_create(picture->format, kPictureW, kPictureH);
    picture->pixels = cairo_image_surface_get_data(picture->surface);
    picture->stride = cairo_image_surface_get_stride(picture->surface);
    for (int y = 0; y < kPictureH; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(picture->pixels + size_t(y) * size_t(picture->stride));
        for (int x = 0; x < kPictureW; ++x)
            row[x] = 0xFF000000u | uint32_t((x * 7 + y) & 0xFF) << 16 | uint32_t((x ^ y) & 0xFF) << 8 | uint32_t(y & 0xFF);
    }
    cairo_surface_mark_dirty(picture->surface);
    return picture;
}

void Rasterise(benchmark::State& state, const pdfdraw::Page& page, pdfdraw::RasterQuality quality)
{
    const int width = int(page.width * kDpi / 72.0), height = int(page.height * kDpi / 72.0);
    for (auto _ : state) {
        pdfdraw::rasterise(page, kDpi, width, height, kBandRows,
                           [](int, int, const unsigned char* band, int) { benchmark::DoNotOptimize(band); }, quality);
    }
    state.counters["threads"] = pdfdraw::workerThreads();
}

pdfdraw::Page BlankPage()
{
    pdfdraw::Page page;
    page.width = kPageW;
    page.height = kPageH;
    return page;
}

void BM_MotifBands(benchmark::State& state)
{
    pdfdraw::Page page = BlankPage();
    cairo_matrix_t matrix;
    cairo_matrix_init(&matrix, kPageW / kPictureW, 0, 0, kPageH / kPictureH, 0, 0);
    page.operations.push_back(pdfdraw::pictureOperation(MakeMotif(), matrix, 1.0));
    Rasterise(state, page, state.range(0) != 0 ? pdfdraw::RasterQuality::Screen : pdfdraw::RasterQuality::Exact);
}

void BM_WhiteBands(benchmark::State& state) { Rasterise(state, BlankPage(), pdfdraw::RasterQuality::Screen); }

BENCHMARK(BM_MotifBands)->ArgName("screen")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WhiteBands)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
