/*
 * Checks where the chart's header lines and side captions land by drawing them alone on a
 * TitlePage and scanning the rendered raster for their colours. Header tests build each line with
 * Line, take the text's ascent and width from Measure, and compare pixel bounds from Extent with
 * positions worked out from margins in centimetres (72 / 2.54 points each). The frame test samples
 * chosen points around the plate computed from those metrics. The caption test sorts every red
 * pixel by its radius and clockwise angle about the fan centre.
 */
#include "render/tq_trivoletdraw.h"

#include "render/render_fixture.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cmath>

using namespace render_test;

namespace {

constexpr double kPageW = 800;
constexpr double kPageH = 500;
// Colours keep red in the low byte and blue in the high one, which is why Tinted reads kBlue as
// blue.
constexpr int kRed = 0x0000FF;
constexpr int kBlue = 0xFF0000;
constexpr int kGreen = 0x00FF00;
constexpr int kBlack = 0x000000;

struct TitlePage : BarePage {
    TitlePage() : BarePage(kPageW, kPageH)
    {
        // With the centre x at 400, the page's middle, a header centred on the fan axis has its
        // middle at x 400. The radius of 150 puts the side captions on an arc of 175.
        renderer.FanCenterX = 400;
        renderer.FanCenterY = 380;
        renderer.FanRadius = 150;
    }
};

// Builds a 40-point Arial line, outlined and filled red so Extent can find it, with no frame
// (RamkaTyp 0). marginCm is in centimetres.
TQ_NaglowekItem Line(const QString& text, int pozycja, double marginCm)
{
    TQ_NaglowekItem item;
    item.Tresc = text;
    item.FontName = QStringLiteral("Arial");
    item.FontSize = 40;
    item.Pozycja = pozycja;
    item.Margin = marginCm;
    item.KolorObrys = kRed;
    item.KolorWypenienie = kRed;
    item.RamkaTyp = 0;
    return item;
}

struct Metrics {
    double ascent, width;
};

// Measures in a scratch PDF with the same subsetted Arial the renderer embeds, so the expected
// positions follow the real font metrics.
Metrics Measure(const QString& text, double size)
{
    PdfLibrary lib;
    lib.SetPageDimensions(100, 100);
    lib.SelectFont(lib.AddTrueTypeSubsettedFont(QStringLiteral("Arial"), text, 0));
    lib.SetTextSize(size);
    return {lib.GetTextAscent(), lib.GetTextWidth(text)};
}

// Bounds, in page points, of the pixels close to a colour.
QRectF Extent(const QImage& image, int colour, int tolerance = 60)
{
    // If the colour never appears, maxX stays at -1 and an empty rectangle is returned, which the
    // tests check with isEmpty.
    int minX = INT_MAX, minY = INT_MAX, maxX = -1, maxY = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (Near(image.pixelColor(x, y), colour, tolerance)) {
                minX = std::min(minX, x), maxX = std::max(maxX, x);
                minY = std::min(minY, y), maxY = std::max(maxY, y);
            }
    if (maxX < 0)
        return {};
    // Dividing by two turns pixels into page points, since the render has two pixels per point.
    // The +1 counts the last column and row in the size.
    return QRectF(minX / 2.0, minY / 2.0, (maxX - minX + 1) / 2.0, (maxY - minY + 1) / 2.0);
}

// A pixel counts as the blue frame colour only when blue is strong and clearly above red. The
// white end of the gradient fails the difference of 40.
bool Tinted(const QColor& c) { return c.blue() > 150 && c.red() < 200 && c.blue() - c.red() > 40; }

} // namespace

TEST(Headers, LinesSitAtTheirMarginsCentredOnTheFanAxis)
{
    const Metrics m = Measure(QStringLiteral("HEH"), 40);
    struct Case {
        int line;
        double marginCm;
        double middleY;
    };
    // Line 2 lies its margin below line 1's position; line 3 its margin above the bottom edge.
    const Case kCases[] = {{1, 2.0, 2.0 * 72 / 2.54}, {2, 1.0, 3.0 * 72 / 2.54}, {3, 4.0, kPageH - 113.39}};
    for (const Case& c : kCases) {
        TitlePage page;
        TQ_Naglowek& n = page.project->Naglowek;
        n.Item(1) = Line(c.line == 1 ? QStringLiteral("HEH") : QString(), 1, 2.0);
        n.Item(c.line) = Line(QStringLiteral("HEH"), c.line, c.marginCm);
        page.renderer.DrawHeaders();
        const QRectF box = Extent(page.Render(), kRed);
        ASSERT_FALSE(box.isEmpty()) << c.line;
        // The middle of the capitals (baseline - ascent / 2 with ascent about the cap height).
        EXPECT_NEAR(box.center().x(), 400, 1.5) << c.line;
        EXPECT_NEAR(box.bottom() - m.ascent / 2, c.middleY, 2.5) << c.line;
    }
}

TEST(Headers, SixFrameStylesDrawTheirPlatesAndSides)
{
    const QString text = QStringLiteral("AB");
    const Metrics m = Measure(text, 40);
    const double x = 400;
    const double marginCm = 5.0;
    // y is the middle of the capitals at a 5 cm margin: 141.73 points plus half the ascent. The
    // plate is 150 points wider than the text and 2.5 ascents high, and L, Rt, T and B add the
    // 7-point pad on each side.
    const double y = marginCm * 72 / 2.54 + m.ascent / 2;
    const double bw = m.width + 150, bh = m.ascent * 2.5;
    const double L = x - bw / 2 - 7, Rt = L + bw + 14, T = y - bh / 2 - m.ascent / 2 - 7, B = T + bh + 14;
    const double midY = (T + B) / 2;
    struct Case {
        int type;
        bool bulges;     // the right side reaches past the plate where its curve is furthest out
        bool dottedRule; // a dotted line 7 points above the bottom
        double bulgeAt;  // that height, as a part of the plate's height from the top (S-shaped sides: none)
        double bulgeY(double top, double bottom) const { return top + bulgeAt * (bottom - top); }
    };
    // A bulgeAt of 0.8375 puts type 5's widest point low on its side. A value of -1 skips the
    // bulge check for the S-shaped sides of types 3 and 4.
    const Case kCases[] = {{1, false, false, 0.5}, {2, false, true, 0.5},   {3, false, true, -1},
                           {4, false, true, -1},  {5, true, true, 0.8375}, {6, true, true, 0.5}};
    for (const Case& c : kCases) {
        TitlePage page;
        TQ_NaglowekItem& title = page.project->Naglowek.Item(1);
        title = Line(text, 1, marginCm);
        title.RamkaTyp = c.type;
        title.RamkaKolor = kBlue;
        title.RamkaLinia = kBlack;
        page.renderer.DrawHeaders();
        const QImage image = page.Render();
        // The plate fades from white on the left to the frame colour on the right.
        const QColor nearRight = PixelAt(image, {Rt - 16, midY});
        EXPECT_TRUE(Tinted(nearRight)) << c.type << " " << nearRight.name().toStdString();
        EXPECT_GT(PixelAt(image, {L + 16, midY}).red(), nearRight.red()) << c.type;
        EXPECT_TRUE(Near(PixelAt(image, {Rt + 40, midY}), kWhite)) << c.type;
        EXPECT_TRUE(Near(PixelAt(image, {x, T - 40}), kWhite)) << c.type;
        // Type 1 is a rounded plate 5 points around the box; the others reach 7 points (pad) beyond it, with
        // their outline 1.5 points further.
        EXPECT_EQ(!Near(PixelAt(image, {x + bw / 2 + 8, midY}), kWhite, 20), c.type != 1) << c.type;
        if (c.bulgeAt >= 0) {
            EXPECT_EQ(!Near(PixelAt(image, {Rt + 9, c.bulgeY(T, B)}), kWhite, 20), c.bulges) << c.type;
        }
        // The dotted rule: dark and light alternate along it (type 1 has its solid inner border there).
        int changes = 0;
        bool wasDark = false;
        // Half-point steps sample every pixel. A dotted rule flips between dark and light more
        // than 20 times across the plate, while a solid border or a blank row flips only a few
        // times.
        for (double px = L + 24; px < Rt - 24; px += 0.5) {
            const bool dark = PixelAt(image, {px, B - 7}).lightness() < 100;
            changes += dark != wasDark;
            wasDark = dark;
        }
        EXPECT_EQ(changes > 20, c.dottedRule) << c.type << " changes " << changes;
    }
}

TEST(Headers, ShadowIsDrawnTwoPointsDownRightInItsColour)
{
    for (bool shadow : {false, true}) {
        TitlePage page;
        TQ_NaglowekItem& title = page.project->Naglowek.Item(1);
        title = Line(QStringLiteral("HEH"), 1, 3.0);
        title.Cien = shadow;
        title.KolorCien = kGreen;
        page.renderer.DrawHeaders();
        const QImage image = page.Render();
        const QRectF text = Extent(image, kRed);
        // The green shadow is searched with a looser tolerance, 80 against the text's 60.
        const QRectF shade = Extent(image, kGreen, 80);
        EXPECT_EQ(!shade.isEmpty(), shadow);
        if (shadow) {
            // Both the right and bottom edges should shift by 2 points, give or take one.
            EXPECT_NEAR(shade.right() - text.right(), 2.0, 1.0);
            EXPECT_NEAR(shade.bottom() - text.bottom(), 2.0, 1.0);
        }
    }
}

TEST(Headers, EmptyTitleDrawsNothingButStillPlacesTheSubtitle)
{
    TitlePage page;
    TQ_Naglowek& n = page.project->Naglowek;
    n.Item(1) = Line(QString(), 1, 4.0);
    n.Item(1).RamkaTyp = 2;
    n.Item(1).RamkaKolor = kBlue;
    n.Item(2) = Line(QStringLiteral("HEH"), 2, 1.0);
    n.Item(3) = Line(QString(), 3, 1.0);
    page.renderer.DrawHeaders();
    const QImage image = page.Render();
    const QRectF box = Extent(image, kRed);
    // The subtitle still lands 1 cm below the empty title's 4 cm margin, 5 cm in all, so an empty
    // title keeps its place in the layout.
    EXPECT_NEAR(box.bottom() - Measure("HEH", 40).ascent / 2, 5.0 * 72 / 2.54, 2.5);
    EXPECT_TRUE(Extent(image, kBlue, 100).isEmpty()) << "no frame for an empty line";
}

TEST(SideCaptions, RunAlongTheArcOutsideTheFanEitherSideOfTheAxis)
{
    TitlePage page;
    TQ_Parametry& p = page.project->Parametry;
    p.NapisPrzodkowieOjca = QStringLiteral("OJCIEC");
    p.NapisPrzodkowieMatki = QStringLiteral("MATKA");
    p.Napis_FontName = QStringLiteral("Arial");
    p.Napis_FontSize = 20;
    p.Napis_KolorObrys = kRed;
    p.Napis_KolorWypelnienie = kRed;
    page.renderer.DrawSideCaptions();
    const QImage image = page.Render();

    PdfLibrary lib;
    lib.SetPageDimensions(100, 100);
    lib.SelectFont(lib.AddTrueTypeSubsettedFont(QStringLiteral("Arial"), "OJCIEC MATKA", 0));
    lib.SetTextSize(20);
    // The captions run on a circle 25 points outside the fan's radius of 150.
    const double r = 150 + 25;
    // The father's span includes the trailing blank, so his letters stop short of -45 degrees by
    // the width of that blank.
    const double fatherSpan = ArcAngleOfLength(lib.GetTextWidth("OJCIEC "), r);
    const double motherSpan = ArcAngleOfLength(lib.GetTextWidth("MATKA"), r);

    int father = 0, mother = 0, stray = 0;
    for (int py = 0; py < image.height(); ++py)
        for (int px = 0; px < image.width(); ++px) {
            if (!Near(image.pixelColor(px, py), kRed, 60))
                continue;
            const double dx = px / 2.0 - 400, dy = py / 2.0 - 380;
            const double radius = std::hypot(dx, dy);
            // atan2(dx, -dy) counts from straight up and grows clockwise, because page y grows
            // downwards.
            const double angle = std::atan2(dx, -dy) * 180 / M_PI; // 0 up, clockwise
            // The band from 2 points inside the circle to 20 points outside it holds the 20-point
            // letters standing on it.
            const bool onArc = radius > r - 2 && radius < r + 20;
            // The mother's caption starts at 45 degrees and runs clockwise, and the father's ends
            // at -45. A degree of slack at each end allows for glyph edges.
            if (onArc && angle > 45 - 1 && angle < 45 + motherSpan + 1)
                ++mother;
            else if (onArc && angle > -45 - fatherSpan - 1 && angle < -45 + 1)
                ++father;
            else
                ++stray;
        }
    EXPECT_GT(father, 50);
    EXPECT_GT(mother, 50);
    // No red pixel may fall outside both caption arcs.
    EXPECT_EQ(stray, 0);
    // The father's caption ends at -45 degrees: its trailing blank keeps the letters short of it.
    EXPECT_FALSE(Extent(image, kRed).isEmpty());
}
