// Shapes of the screen raster against cairo's exact raster of the same page: cells filled and outlined as the
// charts draw them, windings that overlap or cut holes, shapes cut by the page or a clip, and outlines the
// screen raster must hand back to cairo.
#include "render/pdf/pdflibrary.h"
#include "render/screen_raster.h"

#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <ostream>

namespace {

using namespace screen_raster_test;

std::unique_ptr<PdfLibrary> NewPage() { return screen_raster_test::NewPage(0.3, 0.5, 0.8); }

struct Difference {
    double mean = 0;       // over every pixel
    double farShare = 0;   // pixels off by more than 32 levels
    int changed = 0;       // pixels of the exact raster that the drawing changed from the page's colour
};

// Compares the two rasters pixel by pixel and assumes they are the same size, which the caller
// asserts first. Each pixel's difference is its largest per-channel gap, so a pixel off by 40 in
// red only counts as 40.
Difference Compare(const QImage& exact, const QImage& screen)
{
    // The exact raster's top-left pixel serves as the page colour, so each case leaves that corner
    // unchanged or sets it to its own background.
    const QRgb page = exact.pixel(0, 0);
    Difference d;
    double sum = 0;
    int far = 0;
    for (int y = 0; y < exact.height(); ++y) {
        for (int x = 0; x < exact.width(); ++x) {
            const int diff = ChannelDifference(exact.pixel(x, y), screen.pixel(x, y));
            sum += diff;
            far += diff > 32;
            d.changed += exact.pixel(x, y) != page;
        }
    }
    // Converting to double keeps the divisions below from truncating. At 144 dpi the 160 pt page
    // is 320 × 320 = 102400 pixels, so the default maxFarShare of 0.001 allows about 102 far
    // pixels.
    const double n = double(exact.width()) * exact.height();
    d.mean = sum / n;
    d.farShare = far / n;
    return d;
}

// A ring sector as the charts draw a cell: outer arc, side, inner arc back, side.
void Cell(PdfLibrary& pdf, double cx, double cy, double r1, double r2, double from, double sweep)
{
    // Turns degrees into radians for cos and sin.
    const double k = M_PI / 180.0;
    // Starts on the outer radius at angle from. The arcs sweep around (cx, cy) from the current
    // point, and ClosePath supplies the second side.
    pdf.StartPath(cx + r2 * std::cos(from * k), cy + r2 * std::sin(from * k));
    pdf.AddArcToPath(cx, cy, sweep);
    pdf.AddLineToPath(cx + r1 * std::cos((from + sweep) * k), cy + r1 * std::sin((from + sweep) * k));
    pdf.AddArcToPath(cx, cy, -sweep);
    pdf.ClosePath();
}

struct Case {
    const char* name;
    std::function<void(PdfLibrary&)> draw;
    double maxFarShare = 0.001;  // cairo's own screen raster is off by more than 32 levels on 0.3-2 % of pixels
};

const Case kCases[] = {
    {"cells filled see-through and outlined",
     [](PdfLibrary& pdf) {
         pdf.SetTransparency(30);
         pdf.SetLineWidth(0.8);
         for (int ring = 0; ring < 4; ++ring) {
             // Gives 4, 8, 16 and 32 cells across the rings. The outermost ring reaches radius 74
             // around 80, so it stays inside the 160 pt page.
             const int cells = 4 << ring;
             for (int i = 0; i < cells; ++i) {
                 pdf.SetFillColor(0.2 + 0.15 * ring, 0.9 - 0.1 * (i % 5), 0.4);
                 pdf.SetLineColor(0.5, 0.05, 0.05);
                 Cell(pdf, 80, 80, 12 + 16 * ring, 26 + 16 * ring, 7.0 + 360.0 * i / cells, 360.0 / cells);
                 pdf.DrawPath(2);
             }
         }
     }},
    {"opaque fill, then a wide outline alone with sharp corners",
     [](PdfLibrary& pdf) {
         pdf.SetFillColor(1, 1, 0.9);
         pdf.SetLineColor(0.1, 0.2, 0.1);
         pdf.SetLineWidth(3);
         pdf.StartPath(20, 20);
         pdf.AddLineToPath(140, 35);
         pdf.AddLineToPath(25, 60);  // a sharp turn, mitred
         pdf.AddLineToPath(140, 61);  // sharper than the mitre limit: bevelled
         pdf.AddLineToPath(90, 140);
         pdf.ClosePath();
         // Both calls draw the same path, so the outline comes after the fill and lies over it.
         pdf.DrawPath(1);
         pdf.DrawPath(0);
     }},
    {"windings: overlapping circles count once, a hole stays open",
     [](PdfLibrary& pdf) {
         pdf.SetTransparency(40);
         pdf.SetFillColor(0.9, 0.2, 0.1);
         // Each circle starts 40 pt right of its centre, so the two circles of radius 40 overlap
         // between x 40 and 100.
         pdf.StartPath(100, 60);
         pdf.AddArcToPath(60, 60, 360);
         pdf.ClosePath();
         pdf.MovePath(120, 60);
         pdf.AddArcToPath(80, 60, 360);
         pdf.ClosePath();
         pdf.DrawPath(1);
         pdf.SetTransparency(0);
         pdf.StartPath(20, 100);
         pdf.AddLineToPath(140, 100);
         pdf.AddLineToPath(140, 150);
         pdf.AddLineToPath(20, 150);
         pdf.ClosePath();
         // Fractional corners put the hole's edges mid-pixel, for example 110.3 pt becomes 220.6
         // px.
         pdf.MovePath(40, 110.3);
         pdf.AddLineToPath(40, 140.6);
         pdf.AddLineToPath(120.2, 140.6);
         pdf.AddLineToPath(120.2, 110.3);
         pdf.ClosePath();
         pdf.DrawPath(2);
     }},
    {"cut by every edge of the page",
     [](PdfLibrary& pdf) {
         pdf.SetFillColor(0.95, 0.8, 0.2);
         pdf.SetLineColor(0, 0, 0);
         pdf.SetLineWidth(1);
         // Each circle is centred on a page edge, so half of it lies off the page. The box below
         // runs past both sides.
         pdf.DrawCircle(0, 80, 30, 2);
         pdf.DrawCircle(kPagePt, 80, 30, 2);
         pdf.DrawCircle(80, 0, 30, 2);
         pdf.DrawCircle(80, kPagePt, 30, 2);
         pdf.DrawBox(-40, 120, 400, 10.3, 2);
     }},
    {"inside a box clip on whole pixels",
     [](PdfLibrary& pdf) {
         // SaveState and LoadState bracket the clip, so it ends with this case.
         pdf.SaveState();
         pdf.StartPath(30, 30);
         pdf.AddBoxToPath(30.5, 30, 70, 50.5);
         pdf.SetClippingPath();
         pdf.SetFillColor(0.9, 0.9, 0.9);
         pdf.SetLineColor(0.6, 0, 0);
         pdf.SetLineWidth(2);
         // The cell reaches x ≈ 13 and y ≈ 83, so the clip cuts it on the left and bottom.
         Cell(pdf, 60, 90, 20, 50, 200, 100);
         pdf.DrawPath(2);
         pdf.LoadState();
     }},
    {"gradients down, across and slanted, extended or stopping at their ends, see-through",
     [](PdfLibrary& pdf) {
         // This gradient covers the whole page, so the top-left pixel, and with it Compare's page
         // colour, is the gradient's first colour.
         pdf.NewRGBAxialShader(QStringLiteral("down"), 0, 0, 0.94, 0.97, 1.0, 0, kPagePt, 0.5, 0.6, 0.9, 1);
         pdf.SetFillShader(QStringLiteral("down"));
         pdf.DrawBox(0, 0, kPagePt, kPagePt, 1);
         pdf.NewRGBAxialShader(QStringLiteral("across"), 30, 0, 0.9, 0.1, 0.1, 130, 0, 0.1, 0.8, 0.2, 0);
         pdf.SetFillShader(QStringLiteral("across"));
         pdf.DrawBox(10, 10, 140, 40, 1);
         pdf.SetTransparency(40);
         pdf.NewRGBAxialShader(QStringLiteral("slanted"), 20, 60, 1, 1, 0.2, 140, 150, 0.2, 0.1, 0.6, 1);
         pdf.SetFillShader(QStringLiteral("slanted"));
         Cell(pdf, 80, 100, 10, 55, 200, 140);
         pdf.DrawPath(1);
     }},
    {"open and dashed outlines, drawn by cairo",
     [](PdfLibrary& pdf) {
         // This case passes a looser far-pixel limit of 1 % below.
         pdf.SetLineColor(0, 0, 0);
         pdf.SetLineWidth(2);
         pdf.StartPath(10, 10);
         pdf.AddLineToPath(150, 40);
         pdf.AddLineToPath(30, 80);
         pdf.DrawPath(0);
         pdf.SetLineDash(4, 2);
         pdf.DrawCircle(80, 110, 30, 0);
     },
     0.01},
};

// Lets gtest print a Case by its name.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ScreenPath : public ::testing::TestWithParam<Case> {};

TEST_P(ScreenPath, StaysWithinAFractionOfAPixelOfTheExactRaster)
{
    auto pdf = NewPage();
    GetParam().draw(*pdf);
    const Rasters r = BothRasters(*pdf);
    // BothRasters only expects equal sizes; asserting here stops Compare from reading past the
    // screen raster.
    ASSERT_EQ(r.exact.size(), r.screen.size());
    const Difference d = Compare(r.exact, r.screen);
    // Requires the drawing to change enough pixels, since a near-empty drawing would pass the mean
    // and share limits trivially.
    EXPECT_GT(d.changed, 2000);
    EXPECT_LT(d.mean, 1.0);
    EXPECT_LT(d.farShare, GetParam().maxFarShare);
}

// CaseName turns each name into a test name, for example cells_filled_see_through_and_outlined.
INSTANTIATE_TEST_SUITE_P(Cases, ScreenPath, ::testing::ValuesIn(kCases), CaseName<Case>);

TEST(ScreenPathClip, LeavesEveryPixelOutsideABoxClipAlone)
{
    auto pdf = NewPage();
    // Relies on kCases[4] being the box clip case.
    kCases[4].draw(*pdf);
    const QImage screen = Rasterise(*pdf, true);
    // The clip box (30.5, 30) - (100.5, 80.5) pt is (61, 60) - (201, 161) pixels.
    const int inside = ChangedOnlyInside(screen, 61, 60, 201, 161);
    // ChangedOnlyInside stops at the first stray pixel outside the box. The count then falls
    // short, and this check fails as well.
    EXPECT_GT(inside, 1000);
}

} // namespace
