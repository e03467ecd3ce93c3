// Peak memory of a chart whose 63 cells (six generations) each show a photo of their own of 8000 x 6000 pixels,
// exported as PNG by a chart-render child process; the peak resident memory of that process is the counter peak_MB.
// The photos are progressive JPEGs (whose decoder keeps arrays of the whole picture's coefficients at any scale),
// baseline ones, and both with grain, as a real photo's fine detail. Target: a peak of at most 700 MB with a thread a
// core, with 16 photo threads and on two cores; the time of the progressive charts is compared with the baseline's.
// The pictures are made at start in a temporary folder: a few of each kind, each stored under many names (hard
// links), so that every cell cuts a photo file of its own. BENCH_CHART_RENDER names another chart-render to measure.
#include "bench_child.h"
#include "bench_support.h"
#include "project/tq_projektplik.h"
#include "render/decode_budget.h"
#include "render/pdf/displaylist.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kGenerations = 6;
constexpr int kCells = 63;
constexpr int kPhotoW = 8000;
constexpr int kPhotoH = 6000;
constexpr int kDistinctPictures = 3;
constexpr int kJpegQuality = 90;
constexpr double kMaxPeakMb = 700;
constexpr int kRaisedPhotoThreads = 16;
constexpr int kFewCores = 2;

enum class Kind { Progressive, ProgressiveGrain, Baseline, BaselineGrain };

using Result = bench::ChildResult;

QTemporaryDir* gWork = nullptr;
// Case name -> what its run measured.
std::map<std::string, Result> gResults;

const char* KindName(Kind kind)
{
    static constexpr const char* kNames[] = {"progressive", "progressive_grain", "baseline", "baseline_grain"};
    return kNames[int(kind)];
}

QString PictureName(Kind kind, int picture)
{
    return QStringLiteral("%1_picture_%2.jpg").arg(QLatin1String(KindName(kind))).arg(picture);
}

QString CellPhotoName(Kind kind, int n)
{
    return QStringLiteral("%1_%2.jpg").arg(QLatin1String(KindName(kind))).arg(n);
}

QString ProjectFile(Kind kind)
{
    return gWork->filePath(QStringLiteral("%1.tqp").arg(QLatin1String(KindName(kind))));
}

bool WriteJpeg(const QImage& image, const QString& path, bool progressive)
{
    QImageWriter writer(path, "jpeg");
    writer.setQuality(kJpegQuality);
    writer.setProgressiveScanWrite(progressive);
    return writer.write(image);
}

// Each picture of each kind, then a hard link to one of them for every cell.
bool WritePhotos(const QDir& dir)
{
    std::atomic<int> next{0};
    std::atomic<bool> ok{true};
    pdfdraw::runOnThreads(kDistinctPictures, [&] {
        for (int i = next.fetch_add(1); i < kDistinctPictures; i = next.fetch_add(1)) {
            QImage picture = bench::PortraitPicture(kPhotoW, kPhotoH, i);
            ok = ok && WriteJpeg(picture, dir.filePath(PictureName(Kind::Progressive, i)), true) &&
                 WriteJpeg(picture, dir.filePath(PictureName(Kind::Baseline, i)), false);
            picture = bench::WithGrain(std::move(picture), i);
            ok = ok && WriteJpeg(picture, dir.filePath(PictureName(Kind::ProgressiveGrain, i)), true) &&
                 WriteJpeg(picture, dir.filePath(PictureName(Kind::BaselineGrain, i)), false);
        }
    });
    for (Kind kind : {Kind::Progressive, Kind::ProgressiveGrain, Kind::Baseline, Kind::BaselineGrain}) {
        for (int n = 1; n <= kCells; ++n) {
            const QByteArray from = QFile::encodeName(dir.filePath(PictureName(kind, n % kDistinctPictures)));
            const QByteArray to = QFile::encodeName(dir.filePath(CellPhotoName(kind, n)));
            ok = ok && ::link(from.constData(), to.constData()) == 0;
        }
    }
    return ok;
}

bool SaveProjects()
{
    for (Kind kind : {Kind::Progressive, Kind::ProgressiveGrain, Kind::Baseline, Kind::BaselineGrain}) {
        auto project = bench::MakeFilledChart(kGenerations);
        for (int n = 1; n <= kCells; ++n)
            bench::ShowPhoto(*project, n, CellPhotoName(kind, n), kPhotoW, kPhotoH);
        if (!ZapiszProjekt(*project, ProjectFile(kind), false))
            return false;
    }
    return true;
}

QString ChartRenderTool()
{
    const QByteArray other = qgetenv("BENCH_CHART_RENDER");
    return other.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/chart-render")
                           : QFile::decodeName(other);
}

// Runs chart-render in a child, on the first `cores` cores it may use (0: all); false when it failed.
bool RunChild(const QStringList& arguments, const QString& tempFolder, int cores, Result* result)
{
    std::vector<std::string> strings{ChartRenderTool().toStdString()};
    for (const QString& a : arguments)
        strings.push_back(a.toStdString());
    std::vector<char*> argv;
    for (std::string& s : strings)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    // The environment is made before the fork: the child only sets its cores and starts the tool.
    const std::string tmp = "TMPDIR=" + tempFolder.toStdString();
    std::vector<std::string> environment{tmp};
    for (char** e = environ; *e; ++e) {
        if (std::string(*e).rfind("TMPDIR=", 0) != 0)
            environment.emplace_back(*e);
    }
    std::vector<char*> envp;
    for (std::string& s : environment)
        envp.push_back(s.data());
    envp.push_back(nullptr);
    return bench::RunChildOnCores(argv.data(), envp.data(), cores, result);
}

void PhotoMemory(benchmark::State& state, const std::string& name, Kind kind, int photoThreads, int cores)
{
    if (!QFileInfo(ChartRenderTool()).isExecutable()) {
        state.SkipWithError("no chart-render beside the benchmark");
        return;
    }
    Result result;
    for (auto _ : state) {
        QTemporaryDir temp(gWork->filePath(QStringLiteral("tmp-XXXXXX")));
        QStringList arguments{ProjectFile(kind), temp.filePath(QStringLiteral("chart.png"))};
        if (photoThreads > 0)
            arguments << QStringLiteral("--photo-threads") << QString::number(photoThreads);
        if (!RunChild(arguments, temp.path(), cores, &result)) {
            state.SkipWithError("chart-render failed");
            return;
        }
        state.SetIterationTime(result.seconds);
    }
    gResults[name] = result;
    state.counters["peak_MB"] = result.peakMb;
    state.counters["photo_threads"] = photoThreads > 0 ? photoThreads : pdfdraw::workerThreads();
    state.counters["cores"] = cores > 0 ? cores : pdfdraw::workerThreads();
    QFile photo(QDir(gMultimediaPath).filePath(CellPhotoName(kind, 1)));
    state.counters["photo_MB"] = double(photo.size()) / 1048576.0;
    if (photo.open(QIODevice::ReadOnly))
        state.counters["whole_image_arrays_MB"] = double(JpegWholeImageBytes(photo)) / 1048576.0;
}

void Register(Kind kind, int photoThreads, int cores)
{
    std::string name = std::string("BM_PhotoMemory/") + KindName(kind);
    if (photoThreads > 0)
        name += "/photo_threads:" + std::to_string(photoThreads);
    if (cores > 0)
        name += "/cores:" + std::to_string(cores);
    benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& state) {
        PhotoMemory(state, name, kind, photoThreads, cores);
    })->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
}

void PrintSummary()
{
    bool met = true;
    for (const auto& [name, result] : gResults) {
        const bool within = result.peakMb <= kMaxPeakMb;
        met = met && within;
        std::printf("%-60s peak %6.0f MB, %6.1f s %s\n", name.c_str(), result.peakMb, result.seconds,
                    within ? "" : "(over the target)");
    }
    if (!gResults.empty())
        std::printf("photo memory, peak resident memory at most %.0f MB in every case: %s\n", kMaxPeakMb,
                    met ? "met" : "NOT MET");
    auto seconds = [](Kind kind) {
        const auto found = gResults.find(std::string("BM_PhotoMemory/") + KindName(kind));
        return found == gResults.end() ? -1.0 : found->second.seconds;
    };
    for (Kind kind : {Kind::Progressive, Kind::ProgressiveGrain}) {
        const Kind baseline = kind == Kind::Progressive ? Kind::Baseline : Kind::BaselineGrain;
        if (seconds(kind) > 0 && seconds(baseline) > 0)
            std::printf("photo memory, time of %s / %s JPEGs: %.1f (no target)\n", KindName(kind),
                        KindName(baseline), seconds(kind) / seconds(baseline));
    }
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir work;
    gWork = &work;
    bench::UseOwnHome(work);
    QGuiApplication app(argc, argv);
    bench::MakeProgramFolders();
    if (!WritePhotos(QDir(gMultimediaPath)) || !SaveProjects()) {
        std::fprintf(stderr, "bench_photo_memory: cannot make the photos or the projects in %s\n",
                     qPrintable(work.path()));
        return 1;
    }
    for (Kind kind : {Kind::Progressive, Kind::ProgressiveGrain}) {
        Register(kind, 0, 0);
        Register(kind, kRaisedPhotoThreads, 0);
        Register(kind, 0, kFewCores);
    }
    for (Kind kind : {Kind::Baseline, Kind::BaselineGrain}) {
        Register(kind, 0, 0);
        Register(kind, 0, kFewCores);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintSummary();
    return 0;
}
