/*
 * Tests of background and corner drawing. Each test builds a fresh LayerPage, sets fields of the
 * project's Tlo or Narozniki, calls DrawBackground or DrawCorners, then renders the page and
 * probes single pixels with PixelAt and Near. Pictures are written into a QTemporaryDir first, so
 * every file path the renderer reads is created by the test itself.
 */
#include "project/tq_filetemplates.h"
#include "render/tq_trivoletdraw.h"

#include "render/render_fixture.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace render_test;

namespace {

// Probe coordinates throughout are in these page units, so (300, 200) is the middle of the page
// and (598, 398) sits two units inside its bottom right corner.
constexpr double kPageW = 600;
constexpr double kPageH = 400;
// These constants keep red in the low byte and blue in the high byte, so kYellow is red plus green
// and kPurple is half of each of red and blue, the midpoint a red to blue gradient should reach.
constexpr int kRed = 0x0000FF;
constexpr int kBlue = 0xFF0000;
constexpr int kGreen = 0x00FF00;
constexpr int kYellow = 0x00FFFF;
constexpr int kPurple = 0x800080;

// Gives every test the same 600 by 400 page, so the probe coordinates hold in all of them.
struct LayerPage : BarePage {
    LayerPage() : BarePage(kPageW, kPageH) {}
};

// Uses EXPECT rather than ASSERT, so a failed save marks the test failed but still returns the
// path, and the drawing step then meets a missing file.
QString SavePicture(const QDir& dir, const QString& name, const QImage& image)
{
    const QString path = dir.filePath(name);
    EXPECT_TRUE(image.save(path));
    return path;
}

QImage Solid(int w, int h, QColor colour)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// Top left red, top right green, bottom left blue, bottom right yellow.
QImage Quadrants(int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    QPainter p(&image);
    // For size 100, h is 50, so each quadrant is 50 by 50 pixels.
    const int h = size / 2;
    p.fillRect(0, 0, h, h, Qt::red);
    p.fillRect(h, 0, h, h, Qt::green);
    p.fillRect(0, h, h, h, Qt::blue);
    p.fillRect(h, h, h, h, Qt::yellow);
    return image;
}

} // namespace

// Every case runs from kRed to kBlue. Types 0 to 2 run left to right, top to bottom and corner to
// corner. Types 3 to 8 are red at both ends and blue at a quarter, half or three quarters of the
// width (3 to 5) or height (6 to 8). Type 9 leaves the page white. For type 4, the purple probe at
// x 150 lies halfway between red at 2 and blue at 300.
TEST(Background, EachGradientTypeRunsBetweenItsColours)
{
    struct Probe {
        double x, y;
        int colour;
    };
    struct Case {
        int type;
        std::vector<Probe> probes;
    };
    const Case kCases[] = {
        {0, {{2, 200, kRed}, {300, 200, kPurple}, {598, 200, kBlue}}},
        {1, {{300, 2, kRed}, {300, 200, kPurple}, {300, 398, kBlue}}},
        {2, {{2, 2, kRed}, {598, 398, kBlue}, {300, 200, kPurple}}},
        {3, {{2, 200, kRed}, {150, 200, kBlue}, {598, 200, kRed}}},
        {4, {{2, 200, kRed}, {300, 200, kBlue}, {598, 200, kRed}, {150, 200, kPurple}}},
        {5, {{2, 200, kRed}, {450, 200, kBlue}, {598, 200, kRed}}},
        {6, {{300, 2, kRed}, {300, 100, kBlue}, {300, 398, kRed}}},
        {7, {{300, 2, kRed}, {300, 200, kBlue}, {300, 398, kRed}}},
        {8, {{300, 2, kRed}, {300, 300, kBlue}, {300, 398, kRed}}},
        {9, {{2, 2, kWhite}, {300, 200, kWhite}}},
    };
    // A fresh page for each case, so no earlier gradient can show through.
    for (const Case& c : kCases) {
        LayerPage page;
        page.project->Tlo.TloKolorFrom = kRed;
        page.project->Tlo.TloKolorTo = kBlue;
        page.project->Tlo.GradientType = c.type;
        page.project->Tlo.TypZdjecia = -1;
        page.renderer.DrawBackground();
        const QImage image = page.Render();
        ASSERT_FALSE(image.isNull());
        // Tolerance 30 absorbs gradient steps and rounding at the probe points.
        for (const Probe& p : c.probes)
            EXPECT_TRUE(Near(PixelAt(image, {p.x, p.y}), p.colour, 30))
                << "type " << c.type << " at " << p.x << "," << p.y << ": "
                << PixelAt(image, {p.x, p.y}).name().toStdString();
    }
}

// Polozenie 1 fits the picture without stretching. Wyrownanie 1 to 9 picks column (w - 1) % 3 and
// row (w - 1) / 3. Values 0 and 10 are expected to behave like 1 (left, top). For example, 6 gives
// column 2 (right) and row 1 (middle). The tall 100 by 300 picture scaled to height 400 is about
// 133 wide, so only one of the probe columns 60, 300 and 540 can be green. The wide one scaled to
// width 600 is 150 tall, so only one of the rows 40, 200 and 360 can be green.
TEST(Background, FittedPictureFollowsEachAlignment)
{
    QTemporaryDir dir;
    // A tall picture fills the height and shows the horizontal alignment; a wide one shows the vertical.
    const QString square = SavePicture(QDir(dir.path()), "tall.png", Solid(100, 300, Qt::green));
    const QString wide = SavePicture(QDir(dir.path()), "wide.png", Solid(400, 100, Qt::green));
    for (int wyrownanie = 0; wyrownanie <= 10; ++wyrownanie) {
        const bool known = wyrownanie >= 1 && wyrownanie <= 9;
        const int h = known ? (wyrownanie - 1) % 3 : 0;
        const int v = known ? (wyrownanie - 1) / 3 : 0;
        for (const QString& file : {square, wide}) {
            LayerPage page;
            TQ_Tlo& tlo = page.project->Tlo;
            // Gradient type 9 leaves white, so any probe outside the picture is not green.
            tlo.GradientType = 9;
            tlo.TypZdjecia = 0;
            tlo.ZdjecieUserFileName = file;
            tlo.Polozenie = 1;
            tlo.Wyrownanie = wyrownanie;
            page.renderer.DrawBackground();
            const QImage image = page.Render();
            if (file == square) {
                const double xs[3] = {60, 300, 540};
                for (int i = 0; i < 3; ++i)
                    EXPECT_EQ(Near(PixelAt(image, {xs[i], 200}), kGreen), i == h)
                        << "alignment " << wyrownanie << " column " << i;
            } else {
                const double ys[3] = {40, 200, 360};
                for (int i = 0; i < 3; ++i)
                    EXPECT_EQ(Near(PixelAt(image, {300, ys[i]}), kGreen), i == v)
                        << "alignment " << wyrownanie << " row " << i;
            }
        }
    }
}

// The left margin moves the picture's edge to about x 56.7, while the overlay darkens the whole
// page. The probe at (50, 200) sees it over white: 255 × 0.7 = 178.5, about 0xB3. The probe at
// (61, 5) shows the negative top margin treated as zero. The far corner shows the picture reaching
// the bottom right with those margins at their defaults.
TEST(Background, StretchedPictureFillsTheAreaInsideItsMarginsUnderTheOverlay)
{
    QTemporaryDir dir;
    LayerPage page;
    TQ_Tlo& tlo = page.project->Tlo;
    tlo.GradientType = 9;
    tlo.TypZdjecia = 0;
    tlo.ZdjecieUserFileName = SavePicture(QDir(dir.path()), "g.png", Solid(600, 400, Qt::green));
    tlo.Polozenie = 0;
    tlo.ZdjecieMarginLeft = 2.0;  // 56.7 points
    tlo.ZdjecieMarginTop = -3.0;  // counts as 0
    tlo.ZdjecieWarstwa = 1;
    tlo.ZdjecieWarstwaKolor = 0;  // black
    tlo.ZdjecieWarstwaWidocznosc = 3;
    page.renderer.DrawBackground();
    const QImage image = page.Render();
    // 30 % black over green and over white.
    EXPECT_TRUE(Near(PixelAt(image, {300, 200}), 0x00B300, 12)) << PixelAt(image, {300, 200}).name().toStdString();
    EXPECT_TRUE(Near(PixelAt(image, {61, 5}), 0x00B300, 12));
    EXPECT_TRUE(Near(PixelAt(image, {50, 200}), 0xB3B3B3, 12)) << PixelAt(image, {50, 200}).name().toStdString();
    EXPECT_TRUE(Near(PixelAt(image, {597, 397}), 0x00B300, 12));
}

// Paths tried: a folder, /dev/zero (a device whose reads never end), a text file with a .png name,
// and an empty string. Visibility 10 would hide the red if the overlay were drawn, so a red centre
// proves that neither the picture nor its overlay was drawn.
TEST(Background, PicturePathThatIsNoPictureDrawsNeitherPictureNorOverlay)
{
    QTemporaryDir dir;
    QFile notPicture(QDir(dir.path()).filePath("x.png"));
    ASSERT_TRUE(notPicture.open(QIODevice::WriteOnly));
    notPicture.write("plain text");
    notPicture.close();
    for (const QString& path : {dir.path(), QStringLiteral("/dev/zero"), notPicture.fileName(), QString()}) {
        LayerPage page;
        TQ_Tlo& tlo = page.project->Tlo;
        tlo.GradientType = 0;
        tlo.TloKolorFrom = kRed;
        tlo.TloKolorTo = kRed;
        tlo.TypZdjecia = 0;
        tlo.ZdjecieUserFileName = path;
        tlo.ZdjecieWarstwa = 1;
        tlo.ZdjecieWarstwaKolor = 0;
        tlo.ZdjecieWarstwaWidocznosc = 10;
        page.renderer.DrawBackground();
        EXPECT_TRUE(Near(PixelAt(page.Render(), {300, 200}), kRed, 10)) << qPrintable(path);
    }
}

// Copies the motif picture produced by the build into a temporary folder and lets the store
// convert it with a passphrase. The renderer must then find it through page.renderer.Templates.
TEST(Background, BuiltInMotifComesFromTheTemplateStore)
{
    QTemporaryDir dir;
    const QString built = QStringLiteral(VELTRANA_BIN_DIR "/Templates/tlo_1.jpg");
    ASSERT_TRUE(QFile::exists(built)) << "the build draws the template pictures";
    ASSERT_TRUE(QFile::copy(built, QDir(dir.path()).filePath("tlo_1.jpg")));
    TQ_FileTemplates store;
    // The trailing slash is part of the folder string handed to the store.
    store.SetFolder(dir.path() + "/");
    store.EncryptPlainPictures(QStringLiteral("test passphrase"));
    for (int type : {1, 0, 2}) {
        LayerPage page;
        page.renderer.Templates = &store;
        page.project->Tlo.GradientType = 9;
        page.project->Tlo.TypZdjecia = type;
        page.project->Tlo.Polozenie = 0;
        page.renderer.DrawBackground();
        // Motif 1 is a warm parchment; 0 (no own file named) and 2 (not in this folder) draw nothing.
        const QColor c = PixelAt(page.Render(), {300, 200});
        EXPECT_EQ(!Near(c, kWhite, 12), type == 1) << type << " " << c.name().toStdString();
    }
    // Without a template store assigned, loading a motif yields 0.
    LayerPage noStore;
    noStore.project->Tlo.TypZdjecia = 1;
    EXPECT_EQ(noStore.renderer.LoadTemplatePicture("tlo_1.shp"), 0);
}

// Width 2.54 cm is 72 points, so each corner picture spans 0 to 72 from its page corner. Probes
// sit 10 inside the outer corner and 10 inside the inner one (62 = 72 - 10). For the top right
// corner, red at (590, 10) means the picture is mirrored left to right.
TEST(Corners, PictureIsMirroredIntoEachCornerWithItsOuterCornerOutwards)
{
    QTemporaryDir dir;
    LayerPage page;
    TQ_Narozniki& n = page.project->Narozniki;
    n.TypNaroznika = 0;
    n.UserNaroznikFile = SavePicture(QDir(dir.path()), "corner.PNG", Quadrants(100));
    n.Width = n.Height = 2.54; // 72 points
    n.OdstepLeft = n.OdstepRight = n.OdstepTop = n.OdstepBottom = 0;
    n.TopLeftVisible = n.TopRightVisible = n.BottomLeftVisible = n.BottomRightVisible = true;
    page.renderer.DrawCorners();
    const QImage image = page.Render();

    // For every page corner: the picture's top left (red) quadrant at the page's corner, its bottom right
    // (yellow) towards the page's middle, its top right (green) along the top or bottom edge.
    struct Corner {
        double outerX, outerY, innerX, innerY;
    };
    const Corner kCorners[] = {
        {10, 10, 62, 62}, {590, 10, 538, 62}, {10, 390, 62, 338}, {590, 390, 538, 338}};
    for (const Corner& c : kCorners) {
        EXPECT_TRUE(Near(PixelAt(image, {c.outerX, c.outerY}), kRed)) << c.outerX << "," << c.outerY;
        EXPECT_TRUE(Near(PixelAt(image, {c.innerX, c.innerY}), kYellow)) << c.innerX << "," << c.innerY;
        EXPECT_TRUE(Near(PixelAt(image, {c.innerX, c.outerY}), kGreen)) << c.innerX << "," << c.outerY;
        EXPECT_TRUE(Near(PixelAt(image, {c.outerX, c.innerY}), kBlue)) << c.outerX << "," << c.innerY;
    }
    EXPECT_TRUE(Near(PixelAt(image, {300, 200}), kWhite));
    // x 80 lies past the 72 point picture along the top edge.
    EXPECT_TRUE(Near(PixelAt(image, {80, 10}), kWhite));
}

// Only the top right corner is visible. The right offset puts its right edge at 600 - 28 = 572,
// the top offset puts its top at 14, and the truncated width of 70 puts its left edge at 502 with
// the bottom at 42. So 570 and 504 are blue while 574 and 500 are white, and y 40 is blue while y
// 12 and 44 are white.
TEST(Corners, OffsetsAndTruncatedSizePlaceASingleCorner)
{
    QTemporaryDir dir;
    LayerPage page;
    TQ_Narozniki& n = page.project->Narozniki;
    n.TypNaroznika = 0;
    n.UserNaroznikFile = SavePicture(QDir(dir.path()), "c.png", Solid(50, 50, Qt::blue));
    n.Width = 2.5;   // 70.87 -> 70 points
    n.Height = 1.0;  // 28 points
    n.OdstepRight = 1.0; // 28 points
    n.OdstepTop = 0.5;   // 14 points
    n.TopRightVisible = true;
    page.renderer.DrawCorners();
    const QImage image = page.Render();
    const double right = kPageW - 28;
    EXPECT_TRUE(Near(PixelAt(image, {right - 2, 20}), kBlue));
    EXPECT_TRUE(Near(PixelAt(image, {right + 2, 20}), kWhite));
    EXPECT_TRUE(Near(PixelAt(image, {right - 68, 20}), kBlue));
    EXPECT_TRUE(Near(PixelAt(image, {right - 72, 20}), kWhite));
    EXPECT_TRUE(Near(PixelAt(image, {right - 30, 12}), kWhite));
    EXPECT_TRUE(Near(PixelAt(image, {right - 30, 40}), kBlue));
    EXPECT_TRUE(Near(PixelAt(image, {right - 30, 44}), kWhite));
    EXPECT_TRUE(Near(PixelAt(image, {20, 20}), kWhite));
}

// A 5 cm corner would cover (20, 20), so white there shows that nothing was drawn. Type -1 has no
// file, and type 0 names /dev/zero, which holds no picture.
TEST(Corners, NoCornersWithoutAPicture)
{
    for (int type : {-1, 0}) {
        LayerPage page;
        TQ_Narozniki& n = page.project->Narozniki;
        n.TypNaroznika = type;
        n.UserNaroznikFile = type == 0 ? QStringLiteral("/dev/zero") : QString();
        n.Width = n.Height = 5;
        n.TopLeftVisible = true;
        page.renderer.DrawCorners();
        EXPECT_TRUE(Near(PixelAt(page.Render(), {20, 20}), kWhite)) << type;
    }
}
