// The drawing layer alone on a chart-sized page: a 360-degree fan of nine generations (511 ring cells with
// fills, borders and Polish names on arcs and radial lines), recorded, then rasterised as the 144-dpi JPEG
// preview or written as the encrypted PDF.
#include "render/pdf/pdflibrary.h"

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cmath>

namespace {

// Widths of the nine rings, from the centre disc outward. Their sum, 1378, is the chart radius.
// The cells use each width cut to a whole number, so 97.5 becomes 97.
constexpr double kRingWidths[] = {97.5, 97.5, 97.5, 136.5, 175.5, 175.5, 208.0, 208.0, 182.0};
constexpr int kGenerations = 9;
constexpr double kPi = 3.14159265358979323846;

struct Point {
    double x, y;
};

// Turns an angle in degrees and a radius into page coordinates. Angle 0 lands at (cx, cy - r) and
// angle 90 at (cx + r, cy).
Point At(double cx, double cy, double angle, double r)
{
    const double a = (angle - 90) * kPi / 180;
    return {cx + r * std::cos(a), cy + r * std::sin(a)};
}

// Outlines one ring cell from angle a to a + b, between radii r0 and r1, with rounded corners.
// Each corner is a curve whose two control points sit on the corner itself, running from 9 units
// along the radial edge to 1 degree along the arc. The arcs between them span b - 2 degrees, and
// the two 1-degree ends make up the rest of b.
void DrawCell(PdfLibrary& pdf, double cx, double cy, double a, double b, double r0, double r1)
{
    const Point p0 = At(cx, cy, a, r1 - 9), p1 = At(cx, cy, a, r1), p2 = At(cx, cy, a + 1, r1);
    const Point p4 = At(cx, cy, a + b, r1), p5 = At(cx, cy, a + b, r1 - 9), p6 = At(cx, cy, a + b, r0 + 9);
    const Point p7 = At(cx, cy, a + b, r0), p8 = At(cx, cy, a + b - 1, r0), p10 = At(cx, cy, a, r0);
    const Point p11 = At(cx, cy, a, r0 + 9);
    pdf.StartPath(p0.x, p0.y);
    pdf.AddCurveToPath(p1.x, p1.y, p1.x, p1.y, p2.x, p2.y);
    pdf.AddArcToPath(cx, cy, b - 2);
    pdf.AddCurveToPath(p4.x, p4.y, p4.x, p4.y, p5.x, p5.y);
    pdf.AddLineToPath(p6.x, p6.y);
    pdf.AddCurveToPath(p7.x, p7.y, p7.x, p7.y, p8.x, p8.y);
    // The inner arc runs backwards, from a + b - 1 to a + 1, so the path goes round the cell once
    // before closing at p0.
    pdf.AddArcToPath(cx, cy, -(b - 2));
    pdf.AddCurveToPath(p10.x, p10.y, p10.x, p10.y, p11.x, p11.y);
    pdf.AddLineToPath(p0.x, p0.y);
    pdf.ClosePath();
}

void DrawChart(PdfLibrary& pdf)
{
    // For the widths above: radius 1378 gives side 2806, a page of 4489.6 by 2806, and a centre at
    // (2244.8, 1403).
    double radius = 0;
    for (double w : kRingWidths)
        radius += w;
    const double side = 2 * radius + 50;
    const double width = side / 0.625, height = side;  // widened to an 80 x 50 cm sheet's aspect
    const double cx = width / 2, cy = radius + 25;
    pdf.SetPageDimensions(width, height);
    pdf.SetOrigin(1);
    pdf.NewRGBAxialShader("Test1", 0, 0, 1, 1, 0.9, width, 0, 0.9, 0.95, 1, 0);
    pdf.SetFillShader("Test1");
    pdf.DrawBox(0, 0, width, height, 1);
    pdf.SetFillColor(0.95, 0.9, 0.8);
    pdf.SetTransparency(50);
    pdf.DrawCircle(cx, cy, radius + 6, 1);
    pdf.SetTransparency(0);
    pdf.SetLineColor(0, 0, 0);
    pdf.DrawCircle(cx, cy, radius + 6, 0);

    const int font = pdf.AddTrueTypeSubsettedFont("Arial", "", 2);
    pdf.SelectFont(font);
    const double sizes[] = {14, 14, 14, 13, 12, 12, 10, 10, 8};
    const QString given = QString::fromUtf8("Bożydar Świętomir"), surname = QString::fromUtf8("Żółtowski-Łęczycki");
    const QString birth = QString::fromUtf8("ur. 12.03.1845"), death = QString::fromUtf8("zm. 30.11.1911");
    // Rings are drawn from the outermost in, and generation g has 2^(g-1) cells, 511 over the
    // nine. For g = 9: r1 = 1375 from the truncated widths, band 182, r0 = 1193, and 256 cells of
    // 1.40625 degrees.
    for (int g = kGenerations; g >= 1; --g) {
        double r1 = 0;
        for (int j = 0; j < g; ++j)
            r1 += std::trunc(kRingWidths[j]);
        const double band = std::trunc(kRingWidths[g - 1]);
        const double r0 = r1 - band;
        pdf.SetTextSize(sizes[g - 1]);
        const int n = 1 << (g - 1);
        const double span = 360.0 / n;
        for (int k = 0; k < n; ++k) {
            // Cells start at angle 180. Odd k raise the red from 0.6 to 0.9, so neighbours differ,
            // and the blue falls by 0.02 per generation.
            const double a = 180 + k * span;
            pdf.SetFillColor(0.6 + 0.3 * (k % 2), 0.8, 0.9 - 0.02 * g);
            pdf.SetLineColor(0.2, 0.2, 0.2);
            pdf.SetLineWidth(1.417);
            // The first generation has r0 = 0 and is drawn as a whole disc of radius band.
            if (g == 1) {
                pdf.DrawCircle(cx, cy, band, 2);
            } else {
                // The outline is built afresh for each DrawPath call, once with argument 1 and
                // once with 0.
                DrawCell(pdf, cx, cy, a, span, r0, r1);
                pdf.DrawPath(1);
                DrawCell(pdf, cx, cy, a, span, r0, r1);
                pdf.DrawPath(0);
            }
            pdf.SetTextColor(0, 0, 0);
            pdf.SetLineColor(1, 1, 1);
            pdf.SetLineWidth(0.5);
            pdf.SetTextMode(2);
            // The number makes every cell's given name, surname and death line distinct, e.g. 9255
            // for g = 9, k = 255.
            const QString number = QString::number(g * 1000 + k);
            const QString lines[] = {given + number, surname + number, birth, death + number};
            const double middle = a + span / 2;
            if (g == 1) {
                pdf.SetTextAlign(1);
                for (int j = 0; j < 4; ++j)
                    pdf.DrawText(cx, cy - band / 2 + (j + 1) * pdf.GetTextHeight(), lines[j]);
            } else if (g <= 4) {
                pdf.SetTextAlign(0);
                for (int j = 0; j < 4; ++j) {
                    // Lines sit at 0.22, 0.44, 0.66 and 0.88 of the band in from its outer edge. w
                    // * 180 / (pi * rho) turns the text width into degrees, and starting half of
                    // that before the middle centres it: w = 100 and rho = 300 give 19.1 degrees,
                    // so the text starts 9.55 degrees early.
                    const double rho = r1 - 0.22 * (j + 1) * band;
                    const double w = pdf.GetTextWidth(lines[j]);
                    pdf.DrawTextArc(cx, cy, rho, middle - w * 180 / (kPi * rho) / 2, lines[j], 0);
                }
            } else {
                pdf.SetTextAlign(1);
                // Narrower cells take fewer radial lines: four up to g = 6, three at 7, two at 8
                // and 9. They are spread from 10 percent of the span onward.
                const int count = g <= 6 ? 4 : g == 7 ? 3 : 2;
                for (int j = 0; j < count; ++j) {
                    const double theta = a + span * (0.1 + j * 0.9 / count);
                    const Point p = At(cx, cy, theta, r1 - band / 2);
                    // This is 270 - theta, brought up to 0 or more: theta 400 gives -130, which
                    // becomes 230.
                    double rotation = 180 - (theta - 90);
                    while (rotation < 0)
                        rotation += 360;
                    pdf.DrawRotatedText(p.x, p.y, rotation, lines[j]);
                }
            }
            pdf.SetTextMode(0);
        }
    }
}

// ru_maxrss is the peak of the whole process, so each case's figure also covers every case that
// ran before it here.
void ReportPeakMemory(benchmark::State& state)
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MB"] = double(usage.ru_maxrss) / 1024.0;
}

void BM_RecordChart(benchmark::State& state)
{
    for (auto _ : state) {
        PdfLibrary pdf;
        DrawChart(pdf);
        benchmark::DoNotOptimize(pdf.PageCount());
    }
    ReportPeakMemory(state);
}

void BM_PreviewJpeg144(benchmark::State& state)
{
    for (auto _ : state) {
        PdfLibrary pdf;
        DrawChart(pdf);
        const QByteArray jpeg = pdf.RenderPageToString(144, 1, PdfLibrary::kFormatJpeg);
        if (jpeg.isEmpty())
            state.SkipWithError("no preview");
        // Overwritten on each iteration, so the last preview's size is the one reported.
        state.counters["jpeg_MB"] = double(jpeg.size()) / 1e6;
    }
    ReportPeakMemory(state);
}

void BM_EncryptedPdf(benchmark::State& state)
{
    QTemporaryDir dir;
    for (auto _ : state) {
        PdfLibrary pdf;
        DrawChart(pdf);
        pdf.Encrypt("owner", "", PdfLibrary::kStrengthAes128, PdfLibrary::EncodePermissions(1, 0, 0, 0, 0, 0, 0, 1));
        pdf.NewPage();
        // 2267.7 by 1417.3 points is 80 by 50 cm at 72 points per inch, and 28.35 points is a 1 cm
        // margin on each side.
        pdf.SetPageDimensions(2267.7, 1417.3);
        // The chart page is captured and drawn scaled inside the margins of the new sheet. A save
        // result other than 1 counts as failure.
        const int page = pdf.CapturePage(1);
        pdf.DrawCapturedPage(page, 28.35, 28.35, 2267.7 - 56.7, 1417.3 - 56.7);
        if (pdf.SaveToFile(dir.filePath("chart.pdf")) != 1)
            state.SkipWithError("no PDF");
    }
    ReportPeakMemory(state);
}

} // namespace

BENCHMARK(BM_RecordChart)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreviewJpeg144)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncryptedPdf)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // This must be set before QGuiApplication is built, since the platform is chosen then.
    // Offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
