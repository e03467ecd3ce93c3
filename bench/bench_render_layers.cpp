// Preview of a full nine-generation chart with 40 photos (JPEG 1200 x 1600), a background motif and corner
// ornaments, against the same chart without them. The photo cuts are made by one preview before timing, as
// after the first preview of a run. Target: the chart with pictures takes at most 1.5 times as long.
// The decoded pictures stay in the drawing layer's cache between previews; the last case empties it before
// every preview, as the first preview of a chart sees it. The chart with pictures is also exported as PNG and
// JPEG files.
#include "project/tq_trivoletprojekt.h"
#include "render/pdf/picturecache.h"
#include "render/template_folder.h"
#include "render/tq_trivoletdraw.h"
#include "services/globalneunit.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

// Only the first 40 of the chart's cells get a photo; every photo has the same portrait size.
constexpr int kPhotos = 40;
constexpr int kPhotoW = 1200;
constexpr int kPhotoH = 1600;

// Points at main's temporary folder, which outlives every benchmark.
QTemporaryDir* gWork = nullptr;

// The plain and the pictured chart share every setting up to the early return. The plain one keeps
// background picture type and corner type at -1, and has no photos.
std::unique_ptr<TQ_TrivoletProjekt> MakeChart(bool pictures)
{
    auto project = std::make_unique<TQ_TrivoletProjekt>();
    TQ_Parametry& p = project->Parametry;
    p.PokoleniaNum = 9;
    p.ZakresKata = 360;
    p.KartkaWidth = p.KartkaInnerWidth = 84.1;
    p.KartkaHeight = p.KartkaInnerHeight = 59.4;
    p.ZakresDanych = 1;
    p.NumeracjaPokolen = 3;
    p.ObwodkaWypenienie = 1;
    p.ObwodkaWidocznosc = 5;
    p.ObwodkaObrys = 1;
    p.Napis_FontName = QStringLiteral("Arial");
    p.Napis_FontSize = 28;
    p.NapisPrzodkowieOjca = QStringLiteral("Przodkowie ojca");
    p.NapisPrzodkowieMatki = QStringLiteral("Przodkowie matki");
    p.PrefiksDlaDatyUr = QStringLiteral("ur.");
    p.PrefiksDlaDatyZg = QStringLiteral("zm.");

    TQ_Kolory& k = project->Kolory;
    k.KoloryTyp = 3;
    // Each generation adds 2 to each of red, green and blue. For example, j = 8 adds 0x101010, so
    // 0xE0C8A0 becomes 0xF0D8B0; no channel passes 0xFF.
    for (int j = 1; j <= 8; ++j) {
        k.KoloryPokolenia_M[j] = 0xE0C8A0 + j * 0x020202;
        k.KoloryPokolenia_F[j] = 0xA0C8E0 + j * 0x020202;
    }
    k.KoloryPokolenia_Probant = 0xC0E0F0;
    k.KoloryRamkaFillVisible = 8;
    k.KoloryRamkaBorderStyl = 2;
    k.KoloryRamkaBorderColor = 0x404040;
    k.NapisyCzcionkaKolory = QStringLiteral("Arial");

    // The birth year ends in n % 100 padded to two digits, so n = 5 gives "12.03.1805" and n = 100
    // gives "12.03.1800".
    for (int n = 1; n <= TQ_Dane::kCount; ++n) {
        TQ_DaneItem* item = project->Dane.GetItem(n - 1);
        item->Imie = QStringLiteral("Stanisław");
        item->Nazwisko = QStringLiteral("Kowalski-%1").arg(n);
        item->DataUr = QStringLiteral("12.03.18%1").arg(n % 100, 2, 10, QLatin1Char('0'));
        item->SetDataZg(QStringLiteral("1.1.1901"), true);
    }
    TQ_Naglowek& h = project->Naglowek;
    h.Item(1).Tresc = QStringLiteral("Jan Kowalski");
    h.Item(2).Tresc = QStringLiteral("Wywód przodków");
    h.Item(3).Tresc = QStringLiteral("G E N E A L O G I A");
    // Sets the font of every header line, including those left without text.
    for (TQ_NaglowekItem& line : h.Items)
        line.FontName = QStringLiteral("Arial");

    project->Tlo.GradientType = 1;
    project->Tlo.TloKolorFrom = 0xF0F8FF;
    project->Tlo.TloKolorTo = 0xD0E0F0;
    project->Tlo.TypZdjecia = -1;
    project->Narozniki.TypNaroznika = -1;
    if (!pictures)
        return project;

    // The built-in art through the own-picture path: the same files the template store deciphers.
    const QString templates = BuiltInTemplatesFolder();
    // Background type 0 with a file name, so the built-in background file is read as a user's own
    // picture.
    project->Tlo.TypZdjecia = 0;
    project->Tlo.ZdjecieUserFileName = templates + QStringLiteral("tlo_1.jpg");
    project->Tlo.Polozenie = 0;
    TQ_Narozniki& c = project->Narozniki;
    c.TypNaroznika = 0;
    c.UserNaroznikFile = templates + QStringLiteral("naroznik_1.png");
    c.Width = c.Height = 8;
    c.OdstepLeft = c.OdstepRight = c.OdstepTop = c.OdstepBottom = 0.5;
    c.TopLeftVisible = c.TopRightVisible = c.BottomLeftVisible = c.BottomRightVisible = true;
    p.ZakresDanych = 1;
    // The names and size match what WritePhotos writes into the multimedia folder.
    for (int n = 1; n <= kPhotos; ++n) {
        TQ_DaneItem* item = project->Dane.GetItem(n - 1);
        item->Picture = QStringLiteral("photo_%1.jpg").arg(n);
        item->PictureShow = true;
        item->PictureAtr.SetImageSize(kPhotoW, kPhotoH);
    }
    return project;
}

// Runs once in main, before any benchmark. Each photo's gradient hue moves by 37 degrees: n = 1
// runs from 37 to 157, and n = 10 from 10 (370 % 360) to 130. An ellipse of 600 x 800 is drawn
// over each gradient.
void WritePhotos(const QDir& dir)
{
    for (int n = 1; n <= kPhotos; ++n) {
        QImage image(kPhotoW, kPhotoH, QImage::Format_RGB32);
        QPainter painter(&image);
        QLinearGradient g(0, 0, kPhotoW, kPhotoH);
        g.setColorAt(0, QColor::fromHsv((n * 37) % 360, 90, 230));
        g.setColorAt(1, QColor::fromHsv((n * 37 + 120) % 360, 140, 90));
        painter.fillRect(image.rect(), g);
        painter.setBrush(QColor(240, 220, 200));
        painter.drawEllipse(QRect(300, 350, 600, 800));
        // Ends the painting before the image is saved. Otherwise the painter would still be active
        // on the image until its destruction, after the save.
        painter.end();
        image.save(dir.filePath(QStringLiteral("photo_%1.jpg").arg(n)), "JPEG", 88);
    }
}

// The first, untimed GenerateView makes the photo cuts in the shared work folder. Every timed
// preview reuses that folder and the same renderer. With coldPictures the shared cache is emptied
// with the timer paused, so only the decoding that follows is timed.
void Preview(benchmark::State& state, bool pictures, bool coldPictures = false)
{
    auto project = MakeChart(pictures);
    TQ_TrivoletDraw renderer;
    renderer.NoUpscale = false;
    // Preview and Export use the same work folder path, so the cuts made by one benchmark are
    // still there for the next.
    const QString work = gWork->filePath(QStringLiteral("work"));
    QDir().mkpath(work);
    renderer.GenerateView(false, QString(), project.get(), QString(), kModePreview, work); // cuts the photos
    for (auto _ : state) {
        if (coldPictures) {
            state.PauseTiming();
            pdfdraw::PictureCache::shared().clear();
            state.ResumeTiming();
        }
        renderer.GenerateView(false, QString(), project.get(), QString(), kModePreview, work);
        benchmark::DoNotOptimize(renderer.PreviewStream.get());
    }
    // Taken from the last preview's stream; 0 if there is none.
    state.counters["preview_kB"] = renderer.PreviewStream ? renderer.PreviewStream->size() / 1024.0 : 0;
}

void BM_PreviewPlainChart(benchmark::State& state) { Preview(state, false); }
void BM_PreviewWithPhotosBackgroundCorners(benchmark::State& state) { Preview(state, true); }
void BM_PreviewWithPicturesDecodedAgain(benchmark::State& state) { Preview(state, true, true); }

// The same chart with pictures exported as a PNG and as a JPEG file (144 dpi, as the export command does).
void Export(benchmark::State& state, int mode, const char* name)
{
    auto project = MakeChart(true);
    TQ_TrivoletDraw renderer;
    renderer.NoUpscale = false;
    const QString work = gWork->filePath(QStringLiteral("work"));
    QDir().mkpath(work);
    const QString out = gWork->filePath(QString::fromLatin1(name));
    renderer.GenerateView(false, QString(), project.get(), QString(), kModePreview, work);
    for (auto _ : state) {
        if (!renderer.GenerateView(false, QString(), project.get(), out, mode, work))
            state.SkipWithError("export failed");
    }
    state.counters["file_MB"] = QFileInfo(out).size() / 1048576.0;
}

void BM_ExportPngWithPhotosBackgroundCorners(benchmark::State& state) { Export(state, kModePng, "chart.png"); }
void BM_ExportJpegWithPhotosBackgroundCorners(benchmark::State& state) { Export(state, kModeJpeg, "chart.jpg"); }

// The export cases are also timed on the wall clock; the previews keep the library's default
// timing.
BENCHMARK(BM_PreviewPlainChart)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_PreviewWithPhotosBackgroundCorners)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_PreviewWithPicturesDecodedAgain)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_ExportPngWithPhotosBackgroundCorners)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_ExportJpegWithPhotosBackgroundCorners)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

} // namespace

int main(int argc, char** argv)
{
    // Set before the QGuiApplication is built, which reads the platform name, so the benchmark
    // runs without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir work;
    gWork = &work;
    const QString multimedia = work.filePath(QStringLiteral("Multimedia"));
    QDir().mkpath(multimedia);
    // The photos are written here, and the chart items name them by file name only.
    gMultimediaPath = multimedia;
    WritePhotos(QDir(multimedia));
    // A missing built-in picture only prints a warning; the benchmarks still run.
    if (!QFile::exists(BuiltInTemplatesFolder() + QStringLiteral("tlo_1.jpg")))
        std::fprintf(stderr, "bench_render_layers: no built-in pictures in %s\n", qPrintable(BuiltInTemplatesFolder()));

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
