// Letters of the screen raster against cairo's exact raster of the same page: every kind of text the charts
// draw, where the page or a clip cuts it, and where the screen raster must hand the text back to cairo.
#include "render/pdf/pdflibrary.h"
#include "render/pdf/screentext.h"
#include "render/screen_raster.h"

#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

namespace {

using namespace screen_raster_test;

std::unique_ptr<PdfLibrary> NewPage() { return screen_raster_test::NewPage(0.85, 0.6, 0.6); }

void SelectFont(PdfLibrary& pdf, double size)
{
    // Each call adds the font to the library again and selects the handle that call returns; the
    // text size is set separately, after the selection.
    pdf.SelectFont(pdf.AddTrueTypeSubsettedFont(QStringLiteral("Arial"), QString(), 2));
    pdf.SetTextSize(size);
}

// White letters outlined in black, as the charts write names.
void OutlinedWhite(PdfLibrary& pdf, double size, double lineWidth = 0.5)
{
    SelectFont(pdf, size);
    pdf.SetTextColor(1, 1, 1);
    pdf.SetLineColor(0, 0, 0);
    pdf.SetLineWidth(lineWidth);
    // Mode 2 both fills and outlines the letters, as the cases' names bear out against mode 0 for
    // fill only and mode 1 for outline only.
    pdf.SetTextMode(2);
}

// Differences counted over the pixels that either raster inks (differs from the page's own colour there):
// edges may move by a fraction of a pixel, a stroke too thin, too thick or out of place moves many of them.
struct Difference {
    // Average, over the inked pixels, of the largest channel difference between the two rasters at
    // each pixel.
    double mean = 0;
    double farShare = 0;  // of the inked pixels, those off by more than 96 levels
    // Pixels where either raster is more than 8 levels off the page colour; both ratios are taken
    // over this count.
    int inked = 0;
};

Difference Compare(const QImage& exact, const QImage& screen)
{
    // The exact raster's top-left pixel stands for the page colour, so a case that inked that
    // corner would make every plain page pixel count as inked.
    const QRgb page = exact.pixel(0, 0);
    Difference d;
    double sum = 0;
    int far = 0;
    for (int y = 0; y < exact.height(); ++y) {
        for (int x = 0; x < exact.width(); ++x) {
            const QRgb a = exact.pixel(x, y), b = screen.pixel(x, y);
            // A pixel within 8 levels of the page in both rasters is skipped, so the large plain
            // page does not pull the mean towards zero.
            if (ChannelDifference(a, page) <= 8 && ChannelDifference(b, page) <= 8)
                continue;
            ++d.inked;
            const int diff = ChannelDifference(a, b);
            sum += diff;
            // More than 96 levels apart means ink is missing or misplaced there, not an edge moved
            // by part of a pixel.
            far += diff > 96;
        }
    }
    // With nothing inked, mean and share stay 0 and would pass their bounds; the test's own check
    // of more than 200 inked pixels catches such a case.
    if (d.inked > 0) {
        d.mean = sum / d.inked;
        d.farShare = double(far) / d.inked;
    }
    return d;
}

const QString kName = QString::fromUtf8("Brzęczyszczykiewicz Łucja *12.3.1845 †1.1.1901");

using Rgb = std::array<double, 3>;

// Small letters with thin outlines at several sizes and turns, as the charts write dates.
std::function<void(PdfLibrary&)> SmallOutlined(Rgb text, Rgb line)
{
    // The colours are captured by value, so the returned drawing still holds them after this call
    // returns.
    return [text, line](PdfLibrary& pdf) {
        pdf.SetTextColor(text[0], text[1], text[2]);
        pdf.SetLineColor(line[0], line[1], line[2]);
        pdf.SetLineWidth(0.5);
        pdf.SetTextMode(2);
        // Eight lines, each 18 pt below the last, grow a point and turn 3 degrees each: i = 0 is
        // size 5 at y 18 unturned, i = 7 is size 12 at y 144 turned 21.
        for (int i = 0; i < 8; ++i) {
            SelectFont(pdf, 5 + i);
            pdf.DrawRotatedText(8, 18 + 18 * i, 3 * i, QString::fromUtf8("*** ††† *1.2.1800 Łękawski-Wójcik"));
        }
    };
}

// A name in letters half transparent, filled with `text` and outlined with `line`.
std::function<void(PdfLibrary&)> HalfTransparent(Rgb text, Rgb line)
{
    return [text, line](PdfLibrary& pdf) {
        SelectFont(pdf, 10);
        pdf.SetTransparency(50);
        pdf.SetTextColor(text[0], text[1], text[2]);
        pdf.SetLineColor(line[0], line[1], line[2]);
        pdf.SetLineWidth(0.5);
        pdf.SetTextMode(2);
        pdf.DrawRotatedText(10, 80, 25, kName);
    };
}

struct Case {
    const char* name;
    std::function<void(PdfLibrary&)> draw;
    // Cases whose names say cairo draws or outlines the text raise this to 40.
    double maxMean = 12.0;  // over the inked pixels, in levels
};

// The order is relied on: ScreenTextClip takes entry 6, the box clip on whole pixels.
const Case kCases[] = {
    {"fill only, along arcs and turned",
     [](PdfLibrary& pdf) {
         SelectFont(pdf, 7);
         pdf.SetTextColor(0.1, 0.1, 0.3);
         pdf.SetTextMode(0);
         // Three arcs around (80, 80) of radius 30, 50 and 70, with the fourth argument 0, 15 and
         // 30 and the last one 0, 1, 0.
         for (int ring = 0; ring < 3; ++ring)
             pdf.DrawTextArc(80, 80, 30 + 20 * ring, 15.0 * ring, kName, ring % 2);
         // The first 20 letters of the name, turned 20, 80, 140, 200, 260 and 320 around the same
         // point.
         for (int i = 0; i < 6; ++i)
             pdf.DrawRotatedText(80, 80, 20 + 60 * i, kName.left(20));
     }},
    {"outline only",
     [](PdfLibrary& pdf) {
         SelectFont(pdf, 9);
         pdf.SetLineColor(0, 0, 0);
         pdf.SetLineWidth(0.5);
         pdf.SetTextMode(1);
         pdf.DrawRotatedText(10, 60, 10, kName);
         pdf.DrawTextArc(80, 80, 55, 200, kName, 0);
     }},
    {"fill and outline, small letters with thin strokes", SmallOutlined({1, 1, 1}, {0.2, 0, 0})},
    {"fill and outline, wide outline on large letters",
     [](PdfLibrary& pdf) {
         SelectFont(pdf, 22);
         pdf.SetTextColor(1, 1, 0.8);
         pdf.SetLineColor(0.1, 0.3, 0.1);
         pdf.SetLineWidth(1.5);
         pdf.SetTextMode(2);
         pdf.DrawRotatedText(10, 60, 0, QString::fromUtf8("Wywód Ąę*†"));
         pdf.DrawRotatedText(20, 140, 37, QString::fromUtf8("Mój Ósmy"));
     }},
    {"half transparent", HalfTransparent({1, 1, 1}, {0, 0, 0.4})},
    {"cut by every edge of the page",
     [](PdfLibrary& pdf) {
         OutlinedWhite(pdf, 12);
         // Each line is placed so that a page side cuts it: one starts left of the page, others
         // sit near or past y 0 and kPagePt, and two turned lines run along x 2 and kPagePt − 3.
         pdf.DrawRotatedText(-30, 40, 0, kName + kName);
         pdf.DrawRotatedText(40, 5, 0, kName);
         pdf.DrawRotatedText(40, kPagePt + 4, 0, kName);
         pdf.DrawRotatedText(kPagePt - 3, 150, 90, kName);
         pdf.DrawRotatedText(2, 150, 90, kName);
     }},
    {"inside a box clip on whole pixels",
     [](PdfLibrary& pdf) {
         OutlinedWhite(pdf, 12);
         pdf.SaveState();
         pdf.StartPath(30, 30);
         // Width 70 and height 50.5 give the box (30.5, 30) to (100.5, 80.5) pt; at the 2 pixels
         // per point that ScreenTextClip works with, its edges fall on pixels 61, 60, 201 and 161.
         pdf.AddBoxToPath(30.5, 30, 70, 50.5);
         pdf.SetClippingPath();
         pdf.DrawRotatedText(10, 60, 12, kName);
         // Restoring the state drops the clip, so nothing drawn later in the case is cut by it.
         pdf.LoadState();
     }},
    {"on a captured page squeezed into a box, outlined by cairo",
     [](PdfLibrary& pdf) {
         pdf.NewPage();
         pdf.SetPageDimensions(kPagePt, kPagePt);
         OutlinedWhite(pdf, 14, 0.6);
         pdf.DrawRotatedText(5, 60, 20, kName);
         // The text just drawn on page 2 is captured, then page 1 is selected and the capture
         // drawn there into the 140 by 70 box at (10, 10).
         const int captured = pdf.CapturePage(2);
         pdf.SelectPage(1);
         pdf.DrawCapturedPage(captured, 10, 10, 140, 70);
     },
     40.0},
    {"inside a round clip, drawn by cairo",
     [](PdfLibrary& pdf) {
         OutlinedWhite(pdf, 12);
         pdf.SaveState();
         pdf.StartPath(130, 80);
         // Starting 50 pt right of (80, 80) and sweeping 360 gives a round clip of radius 50
         // around that point.
         pdf.AddArcToPath(80, 80, 360);
         pdf.ClosePath();
         pdf.SetClippingPath();
         pdf.DrawRotatedText(10, 84, 0, kName);
         pdf.LoadState();
     },
     40.0},
    {"fill and outline in one colour, one sweep for both", SmallOutlined({0.1, 0.1, 0.1}, {0.1, 0.1, 0.1})},
    {"fill and outline in one colour, half transparent", HalfTransparent({0.3, 0, 0}, {0.3, 0, 0})},
};

// Lets gtest print a case by its name rather than as raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ScreenText : public ::testing::TestWithParam<Case> {};

TEST_P(ScreenText, StaysWithinAFractionOfAPixelOfTheExactRaster)
{
    auto pdf = NewPage();
    GetParam().draw(*pdf);
    const Rasters r = BothRasters(*pdf);
    ASSERT_EQ(r.exact.size(), r.screen.size());
    const Difference d = Compare(r.exact, r.screen);
    // More than 200 inked pixels shows the case really drew something.
    EXPECT_GT(d.inked, 200);
    EXPECT_LT(d.mean, GetParam().maxMean);
    // Fewer than 2 % of inked pixels may be far off, however small the mean is.
    EXPECT_LT(d.farShare, 0.02);
}

INSTANTIATE_TEST_SUITE_P(Cases, ScreenText, ::testing::ValuesIn(kCases),
                         CaseName<Case>);

TEST(ScreenTextClip, LeavesEveryPixelOutsideABoxClipAlone)
{
    auto pdf = NewPage();
    // Entry 6 of kCases is "inside a box clip on whole pixels".
    kCases[6].draw(*pdf);
    const QImage screen = Rasterise(*pdf, true);
    // The clip box (30.5, 30) - (100.5, 80.5) pt is (61, 60) - (201, 161) pixels.
    const int inside = ChangedOnlyInside(screen, 61, 60, 201, 161);
    // More than 100 changed pixels inside the box shows the clipped text was really drawn.
    EXPECT_GT(inside, 100);
}

// Shapes filled straight into pixels against their exact area coverage, worked out by cutting each contour to
// each pixel's square: edges on pixel boundaries, upright, within one row or one column, across many columns,
// holes, and shapes cut by the target's sides and by clip rectangles.
using Contour = std::vector<std::pair<double, double>>;

struct ShapeCase {
    const char* name;
    std::vector<Contour> contours;
    std::vector<pdfdraw::PixelRect> clips;  // empty: the whole target
};

constexpr int kShapeWidth = 24, kShapeHeight = 16;

// Signed area of the contour within the square [x, x + 1] x [y, y + 1].
double AreaInPixel(const Contour& contour, int px, int py)
{
    Contour poly = contour;
    // Each pass keeps the vertices on the inner side of one line and adds the crossing point
    // wherever an edge crosses that line; the four passes below leave the part of the contour
    // inside the pixel's square.
    auto cut = [&poly](auto inside, auto cross) {
        Contour out;
        for (size_t i = 0; i < poly.size(); ++i) {
            const auto& a = poly[i];
            const auto& b = poly[(i + 1) % poly.size()];
            if (inside(a))
                out.push_back(a);
            if (inside(a) != inside(b))
                out.push_back(cross(a, b));
        }
        poly = out;
    };
    auto atX = [](double x) {
        return [x](const auto& a, const auto& b) {
            // Only called when a and b lie on opposite sides of x, so a.first never equals b.first
            // here and the division is defined; atY holds the same for y.
            return std::make_pair(x, a.second + (x - a.first) / (b.first - a.first) * (b.second - a.second));
        };
    };
    auto atY = [](double y) {
        return [y](const auto& a, const auto& b) {
            return std::make_pair(a.first + (y - a.second) / (b.second - a.second) * (b.first - a.first), y);
        };
    };
    cut([&](const auto& p) { return p.first >= px; }, atX(px));
    cut([&](const auto& p) { return p.first <= px + 1; }, atX(px + 1));
    cut([&](const auto& p) { return p.second >= py; }, atY(py));
    cut([&](const auto& p) { return p.second <= py + 1; }, atY(py + 1));
    // Shoelace sum of the cut polygon: the square {2,2},{8,2},{8,6},{2,6} gives +1 in pixel (3,
    // 3), and a contour running the other way gives a negative area.
    double area = 0;
    for (size_t i = 0; i < poly.size(); ++i) {
        const auto& a = poly[i];
        const auto& b = poly[(i + 1) % poly.size()];
        area += a.first * b.second - b.first * a.second;
    }
    return area / 2;
}

const ShapeCase kShapes[] = {
    {"square on whole pixels", {{{2, 2}, {8, 2}, {8, 6}, {2, 6}}}, {}},
    {"upright edges inside pixels over many rows", {{{2.25, 1.5}, {9.7, 1.5}, {9.7, 12.2}, {2.25, 12.2}}}, {}},
    {"one row high across many columns", {{{3.2, 4.1}, {15.6, 4.1}, {15.6, 4.45}, {3.2, 4.45}}}, {}},
    {"slanted sliver within one row", {{{1.3, 7.2}, {20.6, 7.6}, {20.6, 7.9}, {1.3, 7.5}}}, {}},
    {"diagonal through pixel corners", {{{2, 2}, {12, 2}, {2, 12}}}, {}},
    {"one column wide, slanted", {{{5.1, 1.2}, {5.6, 1.2}, {5.9, 13.7}, {5.4, 13.7}}}, {}},
    {"shallow and steep slants", {{{1, 3}, {20, 5.5}, {17, 14.25}, {6.5, 11}}}, {}},
    {"a hole running the other way round",
     {{{2, 2}, {14, 2}, {14, 12}, {2, 12}}, {{5, 5}, {5, 8.5}, {9.5, 8.5}, {9.5, 5}}},
     {}},
    {"cut by every side of the target", {{{-6.5, 3.3}, {31, -4.2}, {12.4, 23.7}}}, {}},
    {"within two clip rectangles",
     {{{1, 3}, {20, 5.5}, {17, 14.25}, {6.5, 11}}},
     {{0, 0, 10, 16}, {14, 3, 24, 9}}},
};

void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

class ScreenShape : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ScreenShape, CoversEachPixelByTheShapesAreaInIt)
{
    const ShapeCase& c = GetParam();
    // Every pixel starts white; a black fill at alpha 1 leaves the low byte at 255 times one minus
    // the coverage.
    std::vector<uint32_t> pixels(size_t(kShapeWidth) * kShapeHeight, 0xFFFFFFFFu);
    pdfdraw::ScreenTarget target;
    target.data = reinterpret_cast<unsigned char*>(pixels.data());
    target.width = kShapeWidth;
    target.height = kShapeHeight;
    target.stride = kShapeWidth * 4;
    // With no clips given, the whole 24 by 16 target is the one clip rectangle.
    target.clips = c.clips.empty() ? std::vector<pdfdraw::PixelRect>{{0, 0, kShapeWidth, kShapeHeight}} : c.clips;
    std::vector<double> pts;
    std::vector<int> starts;
    for (const Contour& contour : c.contours) {
        // Starts count points, not doubles: two contours of four points each give starts {0, 4}.
        starts.push_back(int(pts.size() / 2));
        for (const auto& [x, y] : contour) {
            pts.push_back(x);
            pts.push_back(y);
        }
    }
    pdfdraw::fillShape(target, pts, starts, {0, 0, 0}, 1.0);
    int inked = 0;
    for (int y = 0; y < kShapeHeight; ++y) {
        for (int x = 0; x < kShapeWidth; ++x) {
            double area = 0;
            // A hole runs the other way round, so inside it the outer contour's +1 and the hole's
            // −1 sum to 0 and the pixel stays white.
            for (const Contour& contour : c.contours)
                area += AreaInPixel(contour, x, y);
            const bool clipped = std::none_of(target.clips.begin(), target.clips.end(), [&](const auto& r) {
                return x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1;
            });
            // Pixels outside every clip must stay 255; a pixel covered 0.35 must read 255 −
            // lround(89.25) = 166.
            const int expected = clipped ? 255 : 255 - int(std::lround(std::min(1.0, std::abs(area)) * 255));
            const uint32_t pixel = pixels[size_t(y) * kShapeWidth + x];
            EXPECT_NEAR(int(pixel & 0xFF), expected, 1) << "pixel " << x << "," << y;
            // The middle two bytes must both equal the low byte, so the shape is filled in grey
            // only.
            EXPECT_EQ(pixel >> 8 & 0xFFFF, (pixel & 0xFF) * 0x101) << "pixel " << x << "," << y;
            inked += expected < 255;
        }
    }
    // More than five pixels expected to be inked shows the shape really lies on the target.
    EXPECT_GT(inked, 5);
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScreenShape, ::testing::ValuesIn(kShapes),
                         CaseName<ShapeCase>);

} // namespace
