// The first preview of a nine-generation chart with sixty photos: no cut made yet, no picture decoded and no text
// shaped. The photos are camera-sized (4000 x 3000 JPEG) or small (the same pictures at 400 x 300); a third case
// is the chart without photos. Targets: camera photos at most 1.5 times the small ones, and at most 2 times the
// chart without photos. Each case is measured twice: the preview drawn here, and the whole `chart-render
// --preview` process on the saved project (start, fonts and built-in pictures included), as the times users
// see. The ratios of both are printed at the end. The pictures are simple portraits; a fourth case, reported
// without a target, has camera photos with grain on every pixel, as a real photo's fine detail, whose JPEG
// bytes take far longer to decode.
#include "bench_support.h"
#include "project/tq_projektplik.h"
#include "project/tq_trivoletprojekt.h"
#include "render/pdf/displaylist.h"
#include "render/pdf/picturecache.h"
#include "render/tq_trivoletdraw.h"
#include "services/globalneunit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <thread>

namespace {

constexpr int kPhotos = 60;
constexpr int kCameraW = 4000;
constexpr int kCameraH = 3000;
constexpr int kSmallW = 400;
constexpr int kSmallH = 300;
constexpr int kJpegQuality = 90;
constexpr double kMaxCameraToSmall = 1.5;
constexpr double kMaxCameraToNone = 2.0;

enum class Photos { None, Small, Camera, Grain };

QTemporaryDir* gWork = nullptr;
// Mean seconds of one preview per case, filled as the cases run: drawn here, and by chart-render.
std::map<Photos, double> gSeconds;
std::map<Photos, double> gProcessSeconds;

const char* CaseName(Photos photos)
{
    static constexpr const char* kNames[] = {"none", "small", "camera", "grain"};
    return kNames[int(photos)];
}

QString ProjectFile(Photos photos)
{
    return gWork->filePath(QStringLiteral("%1.tqp").arg(QLatin1String(CaseName(photos))));
}

std::unique_ptr<TQ_TrivoletProjekt> MakeChart(Photos photos)
{
    auto project = bench::MakeFilledChart(9);
    if (photos == Photos::None)
        return project;
    const bool camera = photos != Photos::Small;
    const char* name = CaseName(photos);
    for (int n = 1; n <= kPhotos; ++n)
        bench::ShowPhoto(*project, n, QStringLiteral("%1_%2.jpg").arg(QLatin1String(name)).arg(n),
                         camera ? kCameraW : kSmallW, camera ? kCameraH : kSmallH);
    return project;
}

void WritePhotos(const QDir& dir)
{
    std::atomic<int> next{1};
    pdfdraw::runOnThreads(pdfdraw::workerThreads(), [&] {
        for (int n = next.fetch_add(1); n <= kPhotos; n = next.fetch_add(1)) {
            const QImage camera = bench::PortraitPicture(kCameraW, kCameraH, n);
            camera.save(dir.filePath(QStringLiteral("camera_%1.jpg").arg(n)), "JPEG", kJpegQuality);
            camera.scaled(kSmallW, kSmallH, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                .save(dir.filePath(QStringLiteral("small_%1.jpg").arg(n)), "JPEG", kJpegQuality);
            bench::WithGrain(camera, n).save(dir.filePath(QStringLiteral("grain_%1.jpg").arg(n)), "JPEG", kJpegQuality);
        }
    });
}

double ProcessCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void FirstPreview(benchmark::State& state, Photos photos)
{
    auto project = MakeChart(photos);
    TQ_TrivoletDraw renderer;
    renderer.NoUpscale = false;
    double seconds = 0;
    double cpuSeconds = 0;
    int64_t count = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A working folder without cuts and an empty picture cache: the state of a new run.
        QTemporaryDir work(gWork->filePath(QStringLiteral("run-XXXXXX")));
        pdfdraw::PictureCache::shared().clear();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = ProcessCpuSeconds();
        // On a thread of its own, which starts without the shaped texts that a thread keeps for its next drawing.
        bool ok = false;
        std::thread first([&] {
            ok = renderer.GenerateView(false, QString(), project.get(), QString(), kModePreview, work.path());
        });
        first.join();
        if (!ok)
            state.SkipWithError("preview failed");
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        cpuSeconds += ProcessCpuSeconds() - cpuStart;
        ++count;
        state.PauseTiming();
        work.remove();
        state.ResumeTiming();
    }
    if (count > 0) {
        gSeconds[photos] = seconds / double(count);
        // Every thread's processor time: what the preview costs whatever the number of cores.
        state.counters["process_cpu_s"] = cpuSeconds / double(count);
    }
    if (photos != Photos::None) {
        const QFileInfo first(QDir(gMultimediaPath).filePath(project->Dane.GetItem(0)->Picture));
        state.counters["photo_kB"] = double(first.size()) / 1024.0;
    }
    state.counters["threads"] = pdfdraw::workerThreads();
}

// The whole chart-render process, as the program's first preview of a chart: its cuts go to a working folder of
// their own and are deleted when it ends.
void ChartRenderPreview(benchmark::State& state, Photos photos)
{
    const QString tool = QCoreApplication::applicationDirPath() + QStringLiteral("/chart-render");
    if (!QFileInfo(tool).isExecutable()) {
        state.SkipWithError("no chart-render beside the benchmark");
        return;
    }
    double seconds = 0;
    int64_t count = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir temp(gWork->filePath(QStringLiteral("tmp-XXXXXX")));
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TMPDIR"), temp.path());
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        process.start(tool, {ProjectFile(photos), QStringLiteral("--preview"), temp.filePath(QStringLiteral("p.jpg"))});
        const bool ok = process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit &&
                        process.exitCode() == 0;
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++count;
        if (!ok)
            state.SkipWithError("chart-render failed");
    }
    if (count > 0)
        gProcessSeconds[photos] = seconds / double(count);
}

void BM_FirstPreviewNoPhotos(benchmark::State& state) { FirstPreview(state, Photos::None); }
void BM_FirstPreviewSmallPhotos(benchmark::State& state) { FirstPreview(state, Photos::Small); }
void BM_FirstPreviewCameraPhotos(benchmark::State& state) { FirstPreview(state, Photos::Camera); }
void BM_FirstPreviewCameraPhotosWithGrain(benchmark::State& state) { FirstPreview(state, Photos::Grain); }

BENCHMARK(BM_FirstPreviewNoPhotos)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(4.0);
BENCHMARK(BM_FirstPreviewSmallPhotos)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(4.0);
BENCHMARK(BM_FirstPreviewCameraPhotos)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(4.0);
BENCHMARK(BM_FirstPreviewCameraPhotosWithGrain)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(4.0);

void BM_ChartRenderPreviewNoPhotos(benchmark::State& state) { ChartRenderPreview(state, Photos::None); }
void BM_ChartRenderPreviewSmallPhotos(benchmark::State& state) { ChartRenderPreview(state, Photos::Small); }
void BM_ChartRenderPreviewCameraPhotos(benchmark::State& state) { ChartRenderPreview(state, Photos::Camera); }
void BM_ChartRenderPreviewCameraPhotosWithGrain(benchmark::State& state)
{
    ChartRenderPreview(state, Photos::Grain);
}

BENCHMARK(BM_ChartRenderPreviewNoPhotos)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(6.0);
BENCHMARK(BM_ChartRenderPreviewSmallPhotos)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(6.0);
BENCHMARK(BM_ChartRenderPreviewCameraPhotos)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(6.0);
BENCHMARK(BM_ChartRenderPreviewCameraPhotosWithGrain)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(6.0);

void PrintRatios(const char* what, const std::map<Photos, double>& seconds)
{
    auto ratio = [&](Photos a, Photos b) {
        const auto x = seconds.find(a), y = seconds.find(b);
        return x != seconds.end() && y != seconds.end() && y->second > 0 ? x->second / y->second : -1.0;
    };
    const double toSmall = ratio(Photos::Camera, Photos::Small);
    const double toNone = ratio(Photos::Camera, Photos::None);
    if (toSmall > 0)
        std::printf("%s, camera photos / small photos: %.2f (target at most %.1f) %s\n", what, toSmall,
                    kMaxCameraToSmall, toSmall <= kMaxCameraToSmall ? "met" : "NOT MET");
    if (toNone > 0)
        std::printf("%s, camera photos / no photos:    %.2f (target at most %.1f) %s\n", what, toNone,
                    kMaxCameraToNone, toNone <= kMaxCameraToNone ? "met" : "NOT MET");
    const double grainToSmall = ratio(Photos::Grain, Photos::Small);
    const double grainToNone = ratio(Photos::Grain, Photos::None);
    if (grainToSmall > 0 && grainToNone > 0)
        std::printf("%s, camera photos with grain / small photos: %.2f, / no photos: %.2f (no target)\n", what,
                    grainToSmall, grainToNone);
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir work;
    gWork = &work;
    bench::UseOwnHome(work);
    QGuiApplication app(argc, argv);
    bench::MakeProgramFolders();
    WritePhotos(QDir(gMultimediaPath));
    for (Photos photos : {Photos::None, Photos::Small, Photos::Camera, Photos::Grain}) {
        auto project = MakeChart(photos);
        if (!ZapiszProjekt(*project, ProjectFile(photos), false))
            std::fprintf(stderr, "bench_photo_preview: cannot save %s\n", qPrintable(ProjectFile(photos)));
    }

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintRatios("first preview drawn", gSeconds);
    PrintRatios("first preview, whole chart-render process", gProcessSeconds);
    return 0;
}
