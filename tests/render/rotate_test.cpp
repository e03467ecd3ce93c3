/*
 * Tests the raster helpers for pictures and frames. It covers conversion from platform 0x00BBGGRR
 * colours to ARGB, URL recognition, encoder lookup, and turning, sizing and cutting image files.
 * It also covers the painting helpers for frames, rounded rectangles, ring sectors, pictures
 * placed in rectangles and gradient fills. Quadrant images show where each corner went after a
 * turn or mirror, and coordinate images let a cut be checked pixel for pixel. Files live in a
 * QTemporaryDir for each test, and each drawing test paints on a fresh canvas and probes chosen
 * pixels with a tolerance for anti-aliasing.
 */
#include "render/rotate.h"
#include "render/tq_view.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <QtMath>

#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

// Platform colours 0x00BBGGRR.
constexpr TColor kRed = 0x0000FF;
constexpr TColor kGreen = 0x00FF00;
constexpr TColor kBlue = 0xFF0000;

// Quadrant colours in QRgb, which is 0xAARRGGBB, unlike the platform colours above.
const QRgb kTopLeft = qRgb(255, 0, 0);
const QRgb kTopRight = qRgb(0, 255, 0);
const QRgb kBottomLeft = qRgb(0, 0, 255);
const QRgb kBottomRight = qRgb(255, 255, 0);

// Four quadrants of their own colour, so every turn and mirror shows in the corners.
QImage Quadrants(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    p.fillRect(0, 0, w / 2, h / 2, QColor(kTopLeft));
    // Right and bottom parts use w - w / 2 and h - h / 2, so with odd sizes the four rectangles
    // still cover the image with no gap.
    p.fillRect(w / 2, 0, w - w / 2, h / 2, QColor(kTopRight));
    p.fillRect(0, h / 2, w / 2, h - h / 2, QColor(kBottomLeft));
    p.fillRect(w / 2, h / 2, w - w / 2, h - h / 2, QColor(kBottomRight));
    return image;
}

// Pixel (x, y) has red x, green y and blue x + y (each modulo 256): every pixel tells where it came from.
QImage Coordinates(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(x % 256, y % 256, (x + y) % 256));
    return image;
}

// Uses EXPECT rather than ASSERT because a gtest ASSERT cannot be used in a helper that returns a
// value. The path is returned even if saving failed.
QString Save(const QImage& image, const QDir& dir, const QString& name)
{
    const QString path = dir.filePath(name);
    EXPECT_TRUE(image.save(path));
    return path;
}

// A file with a picture extension but text content, which a decoder has to reject.
QString WriteText(const QDir& dir, const QString& name)
{
    QFile file(dir.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture\n");
    return file.fileName();
}

QImage WhiteCanvas(int w = 200, int h = 200)
{
    // ARGB32, so that anything drawn with alpha blends onto opaque white.
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::white);
    return image;
}

bool Near(QRgb c, int r, int g, int b, int tolerance = 6)
{
    return std::abs(qRed(c) - r) <= tolerance && std::abs(qGreen(c) - g) <= tolerance
           && std::abs(qBlue(c) - b) <= tolerance;
}

::testing::AssertionResult PixelIs(const QImage& image, int x, int y, int r, int g, int b, int tolerance = 6)
{
    // Returns an AssertionResult so that a failure reports the actual and expected channels of the
    // probed pixel.
    const QRgb c = image.pixel(x, y);
    if (Near(c, r, g, b, tolerance))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << qRed(c) << ", " << qGreen(c)
                                         << ", " << qBlue(c) << "; expected " << r << ", " << g << ", " << b;
}

QByteArray Head(const QString& path, int n)
{
    QFile file(path);
    // The first n bytes of the file, or an empty array if it cannot be opened. Used to check the
    // written format by its signature rather than by its name.
    return file.open(QIODevice::ReadOnly) ? file.read(n) : QByteArray();
}

} // namespace

TEST(ColorToARGB, SplitsThePlatformColourAndPutsAlphaOnTop)
{
    struct Case {
        TColor colour;
        int alpha;
        QRgb argb;
    };
    // Red and blue swap places from BBGGRR to RRGGBB, and -1 means no colour and becomes white.
    // Alpha is clamped to 0..255, so 300 gives FF and -5 gives 00. For example, 0x123456 at alpha
    // 0 gives 0x00563412.
    const Case kCases[] = {
        {kRed, 255, 0xFFFF0000},      {kBlue, 90, 0x5A0000FF},  {0x123456, 0, 0x00563412},
        {-1, 128, 0x80FFFFFF},        {-1, 255, 0xFFFFFFFF},    {0, 255, 0xFF000000},
        {0x00B2B2B2, 255, 0xFFB2B2B2}, {kGreen, 300, 0xFF00FF00}, {kGreen, -5, 0x0000FF00},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(ColorToARGB(c.colour, c.alpha), c.argb) << std::hex << c.colour << " at " << std::dec << c.alpha;

    // TColorRGB splits -1 into white while keeping Color as -1. 0x336699 splits into R 0x99, G
    // 0x66 and B 0x33.
    const TColorRGB none(-1);
    EXPECT_EQ(none.R, 255);
    EXPECT_EQ(none.G, 255);
    EXPECT_EQ(none.B, 255);
    EXPECT_EQ(none.Color, -1);
    const TColorRGB c(0x336699);
    EXPECT_EQ(c.R, 0x99);
    EXPECT_EQ(c.G, 0x66);
    EXPECT_EQ(c.B, 0x33);
    EXPECT_EQ(c.Color, 0x336699);
}

TEST(IsUrl, KnowsTheFourSchemesInAnyCaseAndNothingElse)
{
    struct Case {
        const char* text;
        bool url;
    };
    // Only the http, https, ftp and ftps schemes followed by "://" count, in any letter case. A
    // leading space, a bare host, file: or a scheme buried inside a path is rejected.
    const Case kCases[] = {
        {"https://example.com/a.jpg", true}, {"HtTpS://example.com", true}, {"http://", true},
        {"FTP://host/x", true},              {"ftps://host/x", true},       {" https://example.com", false},
        {"example.com/a.jpg", false},        {"www.example.com", false},    {"file:///home/a.jpg", false},
        {"httpx://a", false},                {"/home/u/http://a", false},   {"", false},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(IsUrl(QString::fromUtf8(c.text)), c.url) << c.text;
}

TEST(GetEncoderClsid, FindsPngAndJpegByExactMimeType)
{
    // other starts as "unchanged" to show that a failed lookup leaves its output untouched.
    QByteArray png, jpeg, other = "unchanged";
    // Success returns a non-negative result and writes the short format name into the output.
    EXPECT_GE(GetEncoderClsid(QStringLiteral("image/png"), png), 0);
    EXPECT_EQ(png, "png");
    EXPECT_GE(GetEncoderClsid(QStringLiteral("image/jpeg"), jpeg), 0);
    EXPECT_TRUE(jpeg == "jpeg" || jpeg == "jpg") << jpeg.constData();
    // Matching is exact: a different letter case, a trailing space, an unknown type or an empty
    // type all give -1.
    for (const char* mime : {"IMAGE/PNG", "image/png ", "image/nothing", ""})
        EXPECT_EQ(GetEncoderClsid(QString::fromLatin1(mime), other), -1) << mime;
    EXPECT_EQ(other, "unchanged");
}

TEST(RotateImageFile, TurnsAndMirrorsByCode)
{
    QTemporaryDir dir;
    const QDir d(dir.path());
    const QString source = Save(Quadrants(300, 200), d, "q.png");
    const QRgb tl = kTopLeft, tr = kTopRight, bl = kBottomLeft, br = kBottomRight;
    struct Case {
        int code;
        int width, height;
        QRgb corners[4];  // top left, top right, bottom left, bottom right of the result
    };
    // Code 1 turns clockwise, so the bottom-left quadrant reaches the top left. Code 2 turns
    // counterclockwise, 3 turns half round, 4 mirrors left to right and 5 top to bottom. Code 6
    // matches a half turn, and 7, 10 and -1 leave the picture as it is.
    const Case kCases[] = {
        {0, 300, 200, {tl, tr, bl, br}},  {1, 200, 300, {bl, tl, br, tr}}, {2, 200, 300, {tr, br, tl, bl}},
        {3, 300, 200, {br, bl, tr, tl}},  {4, 300, 200, {tr, tl, br, bl}}, {5, 300, 200, {bl, br, tl, tr}},
        {6, 300, 200, {br, bl, tr, tl}},  {10, 300, 200, {tl, tr, bl, br}}, {7, 300, 200, {tl, tr, bl, br}},
        {-1, 300, 200, {tl, tr, bl, br}},
    };
    for (const Case& c : kCases) {
        const QString target = d.filePath(QStringLiteral("out%1.png").arg(c.code));
        // w and h start at -1 so the check shows that the call wrote them.
        int w = -1, h = -1;
        ASSERT_EQ(RotateImageFile(true, source, c.code, target, w, h), 1) << c.code;
        EXPECT_EQ(w, c.width) << c.code;
        EXPECT_EQ(h, c.height) << c.code;
        const QImage out(target);
        ASSERT_EQ(out.size(), QSize(c.width, c.height)) << c.code;
        // The probes sit 5 pixels in from each corner, away from the quadrant seams and the image
        // edges.
        const QPoint probes[4] = {{5, 5}, {c.width - 6, 5}, {5, c.height - 6}, {c.width - 6, c.height - 6}};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(out.pixel(probes[i]) & 0xFFFFFF, c.corners[i] & 0xFFFFFF) << "code " << c.code << " corner " << i;
    }
}

TEST(RotateImageFile, WritesJpegUnlessPngIsAskedFor)
{
    QTemporaryDir dir;
    const QDir d(dir.path());
    const QString source = Save(Quadrants(300, 200), d, "q.png");
    int w = 0, h = 0;
    const QString jpeg = d.filePath("out.jpg");
    // false asks for JPEG. Code 1 turns the 300 x 200 picture into 200 x 300 with blue at the top
    // left. The tolerance of 12 allows for JPEG loss.
    ASSERT_EQ(RotateImageFile(false, source, 1, jpeg, w, h), 1);
    EXPECT_EQ(Head(jpeg, 3), QByteArray("\xFF\xD8\xFF"));
    const QImage out(jpeg);
    EXPECT_EQ(out.size(), QSize(200, 300));
    EXPECT_TRUE(Near(out.pixel(20, 20), 0, 0, 255, 12));

    // The name does not decide the format: a PNG request under a .jpg name is PNG.
    const QString png = d.filePath("out2.jpg");
    ASSERT_EQ(RotateImageFile(true, source, 0, png, w, h), 1);
    EXPECT_EQ(Head(png, 4), QByteArray("\x89PNG"));
}

TEST(RotateImageFile, FailsWithZeroSizesAndLeavesNoFile)
{
    QTemporaryDir dir;
    const QDir d(dir.path());
    const QString picture = Save(Quadrants(30, 20), d, "q.png");
    struct Case {
        QString source;
        QString target;
    };
    // A missing file, text posing as a JPEG, a folder, a target in a folder that does not exist,
    // and an empty target must all fail.
    const Case kCases[] = {
        {d.filePath("missing.png"), d.filePath("a.jpg")},
        {WriteText(d, "text.jpg"), d.filePath("b.jpg")},
        {dir.path(), d.filePath("c.jpg")},
        {picture, d.filePath("no/such/folder/d.jpg")},
        {picture, QString()},
    };
    for (const Case& c : kCases) {
        // The outputs are preset to 7 to show that a failure resets them to 0.
        int w = 7, h = 7;
        EXPECT_EQ(RotateImageFile(false, c.source, 1, c.target, w, h), 0) << qPrintable(c.source);
        EXPECT_EQ(w, 0);
        EXPECT_EQ(h, 0);
        if (!c.target.isEmpty()) {
            // A failed call must leave no file at the target.
            EXPECT_FALSE(QFileInfo::exists(c.target)) << qPrintable(c.target);
        }
    }
}

TEST(RotateImageFile, CanReplaceItsSourceFile)
{
    QTemporaryDir dir;
    const QString path = Save(Quadrants(300, 200), QDir(dir.path()), "q.png");
    int w = 0, h = 0;
    // Source and target may be the same path; the file is then replaced by the turned picture.
    ASSERT_EQ(RotateImageFile(true, path, 1, path, w, h), 1);
    EXPECT_EQ(QImage(path).size(), QSize(200, 300));
}

TEST(GetImageFileSize, ReadsPixelSizeAndAspectOrLeavesTheOutsAlone)
{
    QTemporaryDir dir;
    const QDir d(dir.path());
    double w = 0, h = 0, aspect = 0;
    // The .jpg name makes QImage save a JPEG. The size is read back from the file, and aspect is
    // width / height = 300 / 200 = 1.5.
    ASSERT_EQ(GetImageFileSize(Save(Quadrants(300, 200), d, "q.jpg"), w, h, aspect), 1);
    EXPECT_EQ(w, 300);
    EXPECT_EQ(h, 200);
    EXPECT_DOUBLE_EQ(aspect, 1.5);

    for (const QString& file : {d.filePath("missing.png"), WriteText(d, "t.png"), dir.path(), QString()}) {
        // Preset to -5: on failure none of the three outputs is written.
        w = h = aspect = -5;
        EXPECT_EQ(GetImageFileSize(file, w, h, aspect), 0) << qPrintable(file);
        EXPECT_EQ(w, -5);
        EXPECT_EQ(h, -5);
        EXPECT_EQ(aspect, -5);
    }
}

TEST(CropImageToFile, WithoutTargetWritesBmpTempfileInTheFolder)
{
    QTemporaryDir dir;
    const QDir d(dir.path());
    const QString source = Save(Coordinates(120, 90), d, "c.png");
    // The folder may come with or without its separator.
    for (const QString& folder : {dir.path(), dir.path() + "/"}) {
        // Removing the previous file lets each pass show that the file was written anew.
        QFile::remove(d.filePath("tempfile.jpg"));
        // With an empty target, the cut goes to tempfile.jpg in the folder, yet its content is
        // BMP, as the "BM" check shows.
        const QString file = CropImageToFile(folder, source, QString(), 10, 20, 30, 40);
        EXPECT_EQ(QFileInfo(file).absoluteFilePath(), d.filePath("tempfile.jpg")) << qPrintable(folder);
        EXPECT_EQ(Head(file, 2), QByteArray("BM"));
        double w = 0, h = 0, aspect = 0;
        EXPECT_EQ(GetImageFileSize(file, w, h, aspect), 1);
        EXPECT_EQ(w, 30);
        EXPECT_EQ(h, 40);
    }
}

TEST(CropImageToFile, CopiesTheRectanglePixelForPixelAndWhiteOutsideThePicture)
{
    QTemporaryDir dir;
    const QDir d(dir.path());
    const QImage picture = Coordinates(120, 90);
    const QString source = Save(picture, d, "c.png");
    struct Case {
        QRect rect;
    };
    // Cases: a cut inside the picture, the whole picture, one overhanging the bottom right, one
    // overhanging the top left, and one lying wholly outside.
    const Case kCases[] = {{QRect(10, 20, 30, 40)}, {QRect(0, 0, 120, 90)}, {QRect(100, 80, 50, 30)},
                           {QRect(-15, -5, 40, 20)}, {QRect(500, 500, 8, 8)}};
    for (const Case& c : kCases) {
        const QString target = d.filePath("cut.bmp");
        ASSERT_EQ(CropImageToFile(dir.path(), source, target, c.rect.x(), c.rect.y(), c.rect.width(), c.rect.height()),
                  target);
        const QImage cut(target);
        ASSERT_EQ(cut.size(), c.rect.size());
        for (int y = 0; y < cut.height(); ++y) {
            for (int x = 0; x < cut.width(); ++x) {
                const QPoint at = c.rect.topLeft() + QPoint(x, y);
                // Parts outside the picture must be white. With the coordinate image, any shift of
                // the cut shows up as a wrong colour.
                const QRgb want = picture.rect().contains(at) ? picture.pixel(at) : qRgb(255, 255, 255);
                ASSERT_EQ(cut.pixel(x, y) & 0xFFFFFF, want & 0xFFFFFF) << "cut " << c.rect.x() << "," << c.rect.y()
                                                                    << " at " << x << "," << y;
            }
        }
    }
}

TEST(CropImageToFile, FailsWithEmptyTextAndWritesNothing)
{
    QTemporaryDir dir;
    const QDir d(dir.path());
    const QString source = Save(Coordinates(40, 30), d, "c.png");
    struct Case {
        QString source;
        QString target;
        int w, h;
    };
    // A missing or undecodable source, a zero or negative size, a 2^20 by 2^20 cut, and an
    // unwritable folder must each return empty text and write nothing.
    const Case kCases[] = {
        {d.filePath("missing.png"), d.filePath("a.bmp"), 10, 10},
        {WriteText(d, "t.jpg"), d.filePath("b.bmp"), 10, 10},
        {source, d.filePath("c.bmp"), 0, 10},
        {source, d.filePath("d.bmp"), 10, -1},
        {source, d.filePath("e.bmp"), 1 << 20, 1 << 20},
        {source, d.filePath("no/such/folder/f.bmp"), 10, 10},
    };
    for (const Case& c : kCases) {
        EXPECT_TRUE(CropImageToFile(dir.path(), c.source, c.target, 0, 0, c.w, c.h).isEmpty()) << qPrintable(c.target);
        EXPECT_FALSE(QFileInfo::exists(c.target)) << qPrintable(c.target);
    }
    // A rectangle at the edge of the int range must not overflow.
    EXPECT_FALSE(CropImageToFile(dir.path(), source, d.filePath("g.bmp"), INT_MAX - 2, INT_MAX - 2, 8, 8).isEmpty());
}

TEST(CropImageToFile, CutThenReencodedIsTheJpegThePhotoCacheDraws)
{
    QTemporaryDir dir;
    const QDir d(dir.path());
    const QString source = Save(Quadrants(400, 300), d, "q.jpg");
    // Cuts 100 x 100 at (150, 100) from a 400 x 300 picture whose centre is (200, 150), so the cut
    // holds 50 x 50 of each quadrant.
    const QString cut = CropImageToFile(dir.path(), source, QString(), 150, 100, 100, 100);
    ASSERT_FALSE(cut.isEmpty());
    int w = 0, h = 0;
    const QString jpeg = d.filePath("cut_rot.jpg");
    // Code 0 leaves the pixels as they are, so this only re-encodes the BMP cut as a JPEG.
    ASSERT_EQ(RotateImageFile(false, cut, 0, jpeg, w, h), 1);
    EXPECT_EQ(QSize(w, h), QSize(100, 100));
    EXPECT_EQ(Head(jpeg, 3), QByteArray("\xFF\xD8\xFF"));
    const QImage out(jpeg);
    // The cut straddles the picture's centre: one quadrant in each corner.
    EXPECT_TRUE(Near(out.pixel(10, 10), 255, 0, 0, 24));
    EXPECT_TRUE(Near(out.pixel(89, 10), 0, 255, 0, 24));
    EXPECT_TRUE(Near(out.pixel(10, 89), 0, 0, 255, 24));
    EXPECT_TRUE(Near(out.pixel(89, 89), 255, 255, 0, 24));
}

TEST(DrawFrameRect, FillsAtAlphaAndOutlinesAtWidth)
{
    struct Case {
        int alpha;
        int centre[3];
    };
    // Red fill at the given alpha over white: 128 gives about 255, 127, 127, while 0 and -1 leave
    // the inside white.
    const Case kCases[] = {{255, {255, 0, 0}}, {128, {255, 127, 127}}, {0, {255, 255, 255}}, {-1, {255, 255, 255}}};
    for (const Case& c : kCases) {
        QImage image = WhiteCanvas();
        // The rectangle runs from 20 to 120 across and from 30 to 90 down. The blue outline of
        // width 4 covers the pixels just inside each edge.
        DrawFrameRect(nullptr, &image, TQ_Rect{20, 30, 120, 90}, kRed, kBlue, c.alpha, 4.0f);
        EXPECT_TRUE(PixelIs(image, 70, 60, c.centre[0], c.centre[1], c.centre[2])) << c.alpha;
        for (QPoint edge : {QPoint(20, 60), QPoint(119, 60), QPoint(70, 30), QPoint(70, 89)})
            EXPECT_TRUE(PixelIs(image, edge.x(), edge.y(), 0, 0, 255)) << c.alpha;
        EXPECT_TRUE(PixelIs(image, 10, 10, 255, 255, 255));
        EXPECT_TRUE(PixelIs(image, 125, 60, 255, 255, 255));
    }
}

TEST(DrawRoundRect, InsetsRoundsTheCornersAndOutlines)
{
    QImage image = WhiteCanvas();
    // Green fill at alpha 255 with a corner rounding of 20. The fill is inset 2 pixels from the
    // rectangle.
    DrawRoundRect(nullptr, &image, TQ_Rect{10, 10, 110, 90}, kGreen, 255, 20);
    EXPECT_TRUE(PixelIs(image, 60, 50, 0, 255, 0));
    EXPECT_TRUE(PixelIs(image, 10, 50, 255, 255, 255));  // the 2-pixel inset
    EXPECT_TRUE(PixelIs(image, 14, 14, 255, 255, 255));  // outside the rounded corner
    EXPECT_TRUE(PixelIs(image, 105, 85, 255, 255, 255));
    EXPECT_TRUE(PixelIs(image, 20, 20, 0, 255, 0));      // inside it
    // The grey 1-pixel outline on the top side: half of it on the row above the edge.
    EXPECT_TRUE(PixelIs(image, 60, 11, 216, 216, 216));

    // Without fill the outline takes the fill colour, 2 pixels wide for -2.
    QImage thin = WhiteCanvas();
    QImage thick = WhiteCanvas();
    // A negative alpha means no fill: -1 draws a 1-pixel outline in the fill colour, blended
    // across rows 11 and 12, while -2 draws a solid 2-pixel line.
    DrawRoundRect(nullptr, &thin, TQ_Rect{10, 10, 110, 90}, kBlue, -1, 20);
    DrawRoundRect(nullptr, &thick, TQ_Rect{10, 10, 110, 90}, kBlue, -2, 20);
    EXPECT_TRUE(PixelIs(thin, 60, 50, 255, 255, 255));
    EXPECT_TRUE(PixelIs(thick, 60, 50, 255, 255, 255));
    EXPECT_TRUE(PixelIs(thick, 60, 11, 0, 0, 255));
    EXPECT_TRUE(PixelIs(thick, 60, 12, 0, 0, 255));
    EXPECT_TRUE(PixelIs(thin, 60, 11, 127, 127, 255, 10));
    EXPECT_TRUE(PixelIs(thin, 60, 12, 127, 127, 255, 10));
}

TEST(DrawRingSector, MarksTheSectorClockwiseFromTwelveOClock)
{
    QImage image = WhiteCanvas();
    // Centre (100, 100), radii 80 and 40, starting at angle 0 and sweeping 90 degrees; the call
    // returns 1.
    EXPECT_EQ(DrawRingSector(nullptr, &image, 100, 100, 80, 40, 0, 90), 1);
    // Blue at alpha 90 over white.
    const int washed = 255 - 90;
    struct Probe {
        double angle, radius;
        bool marked;
    };
    // Marked only inside the 0 to 90 degree sweep and between radii 40 and 80. Points outside the
    // sweep, inside the inner radius or beyond the outer one stay white.
    const Probe kProbes[] = {{45, 60, true},   {10, 70, true},  {80, 45, true},   {135, 60, false},
                             {315, 60, false}, {45, 20, false}, {45, 90, false},  {-10, 60, false}};
    for (const Probe& p : kProbes) {
        const double a = qDegreesToRadians(p.angle);
        // Angles run clockwise from twelve o'clock: x grows with sin and y shrinks with cos,
        // because image y runs downwards.
        const int x = int(std::lround(100 + p.radius * std::sin(a)));
        const int y = int(std::lround(100 - p.radius * std::cos(a)));
        if (p.marked) {
            EXPECT_TRUE(PixelIs(image, x, y, washed, washed, 255)) << p.angle << " " << p.radius;
        } else {
            EXPECT_TRUE(PixelIs(image, x, y, 255, 255, 255)) << p.angle << " " << p.radius;
        }
    }
}

TEST(DrawRingSector, InnerRadiusZeroGivesAPieSlice)
{
    for (bool innerFirst : {false, true}) {
        QImage image = WhiteCanvas();
        // The radii are given in both orders and must give the same slice, so either 0 or 80 can
        // be passed first.
        DrawRingSector(nullptr, &image, 100, 100, innerFirst ? 0 : 80, innerFirst ? 80 : 0, 90, 90);
        // 3 o'clock to 6 o'clock, down to the centre.
        EXPECT_TRUE(PixelIs(image, 106, 106, 165, 165, 255)) << innerFirst;
        EXPECT_TRUE(PixelIs(image, 150, 150, 165, 165, 255)) << innerFirst;
        EXPECT_TRUE(PixelIs(image, 94, 106, 255, 255, 255)) << innerFirst;
        EXPECT_TRUE(PixelIs(image, 106, 94, 255, 255, 255)) << innerFirst;
    }
}

TEST(DrawingHelpers, LeaveTheCallersPainterOpenAndAsItWas)
{
    QImage image = WhiteCanvas();
    QPainter p(&image);
    p.setPen(QPen(Qt::red, 7));
    p.setBrush(Qt::green);
    p.translate(5, 0);
    // Each helper is given the caller's painter and no device, so it draws through that painter's
    // pen, brush and 5-pixel translation.
    DrawFrameRect(&p, nullptr, TQ_Rect{10, 10, 50, 50}, kBlue, kBlue, 255, 1);
    DrawRoundRect(&p, nullptr, TQ_Rect{60, 10, 120, 50}, kBlue, 255, 5);
    DrawRingSector(&p, nullptr, 100, 150, 40, 20, 0, 180);
    DrawPictureInRect(&p, nullptr, 10, 100, 50, 140, 0, false, QString(), QString(), -1, false, nullptr, nullptr,
                      nullptr, false, false, false);
    // After the calls the painter must still be active, with its pen, brush and transform as the
    // caller set them.
    EXPECT_TRUE(p.isActive());
    EXPECT_EQ(p.pen().width(), 7);
    EXPECT_EQ(p.brush().color(), QColor(Qt::green));
    EXPECT_EQ(p.transform().dx(), 5);
    p.end();
    // Drawn through the caller's transform.
    EXPECT_TRUE(PixelIs(image, 12, 30, 255, 255, 255));
    EXPECT_TRUE(PixelIs(image, 17, 30, 0, 0, 255));

    // Neither a painter nor a device: nothing to draw on, nothing breaks.
    DrawFrameRect(nullptr, nullptr, TQ_Rect{0, 0, 10, 10}, kRed, kRed, 255, 1);
    EXPECT_EQ(DrawRingSector(nullptr, nullptr, 0, 0, 1, 2, 0, 90), 1);
}

namespace {

struct PictureCase {
    const char* name;
    QSize picture;
    // offset is the expected top left of the drawn picture relative to the rectangle, and fitScale
    // is the scale that fits the picture inside the rectangle less its margin.
    QRect rect;  // left, top, width, height of the target rectangle
    int margin;
    bool topAligned;
    double fitScale;
    QPoint offset;
};

} // namespace

TEST(DrawPictureInRect, FitsCentresAndAlignsToTheTopOnlyAWidePicture)
{
    QTemporaryDir dir;
    const QDir d(dir.path());
    // Worked example, "wide top": a 200 x 100 picture in a 100 x 300 rectangle with margin 10
    // leaves 80 x 280. The scale is 80 / 200 = 0.4, giving 80 x 40, placed at (10, 10) when
    // top-aligned and at y = 10 + (280 - 40) / 2 = 130 when centred.
    const PictureCase kCases[] = {
        // A tall picture in a wide rectangle is centred across; topAligned does not apply.
        {"tall", {100, 200}, {0, 0, 300, 100}, 0, true, 0.5, {125, 0}},
        {"tall centred", {100, 200}, {0, 0, 300, 100}, 0, false, 0.5, {125, 0}},
        // A wide picture in a tall rectangle touches the top margin with topAligned, else is centred.
        {"wide top", {200, 100}, {20, 10, 100, 300}, 10, true, 0.4, {10, 10}},
        {"wide centred", {200, 100}, {20, 10, 100, 300}, 10, false, 0.4, {10, 130}},
        {"square", {50, 50}, {0, 0, 150, 150}, 5, false, 2.8, {5, 5}},
    };
    for (const PictureCase& c : kCases) {
        QImage solid(c.picture, QImage::Format_RGB32);
        solid.fill(QColor(200, 0, 0));
        const QString file = Save(solid, d, QStringLiteral("p.png"));
        // The thumbnail path and the full-image path must place the picture the same way.
        for (bool full : {false, true}) {
            QImage image = WhiteCanvas(400, 400);
            // The outputs are preset to unlikely values; the call reports the picture's pixel size
            // as 0, 0, width, height.
            TQ_Rect size{9, 9, 9, 9};
            double fit = -1;
            QPoint offset(-1, -1);
            const QRect& r = c.rect;
            EXPECT_EQ(DrawPictureInRect(nullptr, &image, r.left(), r.top(), r.left() + r.width(), r.top() + r.height(),
                                        c.margin, false, QString(), file, -1, full, &size, &fit, &offset, false,
                                        c.topAligned, false),
                      1)
                << c.name;
            EXPECT_EQ(size, (TQ_Rect{0, 0, c.picture.width(), c.picture.height()})) << c.name;
            EXPECT_DOUBLE_EQ(fit, c.fitScale) << c.name;
            EXPECT_EQ(offset, c.offset) << c.name;
            // drawn is the expected picture area: probes go one pixel inside its corners and two
            // pixels outside its left and bottom edges.
            const QRect drawn(r.topLeft() + c.offset, QSize(int(c.picture.width() * c.fitScale),
                                                            int(c.picture.height() * c.fitScale)));
            EXPECT_TRUE(PixelIs(image, drawn.left() + 1, drawn.top() + 1, 200, 0, 0)) << c.name << " full " << full;
            EXPECT_TRUE(PixelIs(image, drawn.right() - 1, drawn.bottom() - 1, 200, 0, 0)) << c.name;
            EXPECT_TRUE(PixelIs(image, drawn.left() - 2, drawn.center().y(), 255, 255, 255)) << c.name;
            EXPECT_TRUE(PixelIs(image, drawn.center().x(), drawn.bottom() + 2, 255, 255, 255)) << c.name;
        }
    }
}

TEST(DrawPictureInRect, MissingPictureDrawsThePlaceholderAndSetsOnlyTheSize)
{
    QTemporaryDir dir;
    const QDir d(dir.path());
    for (const QString& file : {d.filePath("missing.jpg"), WriteText(d, "t.jpg"), QString()}) {
        QImage image = WhiteCanvas();
        TQ_Rect size{1, 2, 3, 4};
        double fit = 7;
        QPoint offset(7, 7);
        // A missing file, a text file or an empty name returns 0 and zeroes the size, but leaves
        // the fit scale and offset as they were.
        EXPECT_EQ(DrawPictureInRect(nullptr, &image, 40, 40, 160, 140, 10, true, QString(), file, kBlue, false, &size,
                                    &fit, &offset, true, false, true),
                  0);
        EXPECT_EQ(size, (TQ_Rect{0, 0, 0, 0}));
        EXPECT_EQ(fit, 7);
        EXPECT_EQ(offset, QPoint(7, 7));
        EXPECT_TRUE(PixelIs(image, 100, 90, 255, 255, 255));   // the white inside
        // Grey at 128 over the blue background, half covered by the white part's grey outline.
        EXPECT_TRUE(PixelIs(image, 46, 90, 134, 134, 197, 8));
        EXPECT_TRUE(PixelIs(image, 42, 90, 0, 0, 255));        // the background
        EXPECT_TRUE(PixelIs(image, 39, 39, 0, 0, 255));        // grown by a pixel at the top left
        EXPECT_TRUE(PixelIs(image, 30, 30, 255, 255, 255));
    }
}

TEST(DrawPictureInRect, ShadowFrameAndOverlay)
{
    QTemporaryDir dir;
    QImage solid(100, 100, QImage::Format_RGB32);
    solid.fill(QColor(255, 0, 0));
    const QString file = Save(solid, QDir(dir.path()), "p.png");
    const int shade = 255 - (255 - 178) / 2;  // grey 178 at alpha 128 over white

    // With a thumbnail the shadow rings the picture by 4 pixels.
    QImage ring = WhiteCanvas();
    DrawPictureInRect(nullptr, &ring, 50, 50, 150, 150, 0, true, QString(), file, -1, false, nullptr, nullptr, nullptr,
                      false, false, false);
    EXPECT_TRUE(PixelIs(ring, 47, 100, shade, shade, shade, 3));
    EXPECT_TRUE(PixelIs(ring, 100, 152, shade, shade, shade, 3));
    EXPECT_TRUE(PixelIs(ring, 45, 100, 255, 255, 255));
    EXPECT_TRUE(PixelIs(ring, 100, 100, 255, 0, 0));

    // The whole picture casts it 8 pixels right and down instead.
    QImage cast = WhiteCanvas();
    DrawPictureInRect(nullptr, &cast, 50, 50, 150, 150, 0, true, QString(), file, -1, true, nullptr, nullptr, nullptr,
                      false, false, false);
    EXPECT_TRUE(PixelIs(cast, 155, 155, shade, shade, shade, 3));
    EXPECT_TRUE(PixelIs(cast, 47, 100, 255, 255, 255));
    EXPECT_TRUE(PixelIs(cast, 155, 54, 255, 255, 255));

    // A white frame 3 pixels round, and the washed-out overlay over the picture.
    QImage framed = WhiteCanvas();
    // A black canvas makes the white frame distinguishable from the background.
    framed.fill(Qt::black);
    DrawPictureInRect(nullptr, &framed, 50, 50, 150, 150, 0, false, QString(), file, -1, false, nullptr, nullptr,
                      nullptr, true, false, true);
    EXPECT_TRUE(PixelIs(framed, 48, 100, 255, 255, 255));
    EXPECT_TRUE(PixelIs(framed, 44, 100, 0, 0, 0));
    // The overlay lightens the red picture to about 255, 178, 178.
    EXPECT_TRUE(PixelIs(framed, 100, 100, 255, 178, 178, 3));
}

TEST(DrawPictureInRect, TransparentPartsShowWhiteWhateverLiesBeneath)
{
    // The photo fit dialog draws the photo over its dark frame shade: a cut-out photo must show white there, as
    // on paper. Left half transparent (black beneath in the file), right half opaque red.
    QTemporaryDir dir;
    QImage cutOut(100, 100, QImage::Format_ARGB32);
    cutOut.fill(qRgba(0, 0, 0, 0));
    QPainter(&cutOut).fillRect(50, 0, 50, 100, QColor(255, 0, 0));
    const QString file = Save(cutOut, QDir(dir.path()), "cut.png");
    for (bool fullImage : {true, false}) {
        QImage canvas = WhiteCanvas();
        canvas.fill(QColor(40, 40, 40));
        EXPECT_EQ(DrawPictureInRect(nullptr, &canvas, 50, 50, 150, 150, 0, false, QString(), file, -1, fullImage,
                                    nullptr, nullptr, nullptr, false, false, false),
                  1);
        EXPECT_TRUE(PixelIs(canvas, 70, 100, 255, 255, 255)) << fullImage;
        EXPECT_TRUE(PixelIs(canvas, 130, 100, 255, 0, 0)) << fullImage;
        // Outside the target rectangle the dark canvas is left as it was.
        EXPECT_TRUE(PixelIs(canvas, 40, 100, 40, 40, 40)) << fullImage;
    }
}

TEST(FillGradientRect, RunsFromFirstToSecondColourByDirection)
{
    struct Case {
        int direction;
        QPoint nearFirst, nearSecond, middle;
    };
    // Direction 0 runs left to right, 1 top to bottom, and 2 diagonally from the top left to the
    // bottom right. For 2, the top-right corner is halfway along the diagonal, so it is the middle
    // probe.
    const Case kCases[] = {
        {0, {10, 30}, {109, 30}, {60, 30}},
        {1, {60, 10}, {60, 109}, {60, 60}},
        {2, {10, 10}, {109, 109}, {109, 10}},
    };
    for (const Case& c : kCases) {
        QImage image = WhiteCanvas();
        TQ_View::FillGradientRect(&image, 10, 10, 100, 100, c.direction, kRed, kBlue, false);
        EXPECT_TRUE(PixelIs(image, c.nearFirst.x(), c.nearFirst.y(), 255, 0, 0, 8)) << c.direction;
        EXPECT_TRUE(PixelIs(image, c.nearSecond.x(), c.nearSecond.y(), 0, 0, 255, 8)) << c.direction;
        // Halfway from red to blue is about 128, 0, 128.
        EXPECT_TRUE(PixelIs(image, c.middle.x(), c.middle.y(), 128, 0, 128, 8)) << c.direction;
        EXPECT_TRUE(PixelIs(image, 9, 9, 255, 255, 255));
        // Pixels just outside the rectangle must stay white, so the fill covers exactly 10 to 109
        // on each axis.
        EXPECT_TRUE(PixelIs(image, 110, 110, 255, 255, 255));
    }

    QImage unknown = WhiteCanvas();
    // Direction 5 is not one of the known directions, so nothing is drawn.
    TQ_View::FillGradientRect(&unknown, 10, 10, 100, 100, 5, kRed, kBlue, false);
    EXPECT_TRUE(PixelIs(unknown, 60, 60, 255, 255, 255));

    QImage outline = WhiteCanvas();
    // true draws only an outline, in the first colour, and leaves the inside unfilled.
    TQ_View::FillGradientRect(&outline, 10, 10, 100, 100, 0, kGreen, kBlue, true);
    EXPECT_TRUE(PixelIs(outline, 10, 60, 0, 255, 0));
    EXPECT_TRUE(PixelIs(outline, 60, 10, 0, 255, 0));
    EXPECT_TRUE(PixelIs(outline, 60, 60, 255, 255, 255));
}
