/*
 * Tests photo handling in the renderer, first for cut files alone and then on whole drawn charts.
 * PreparePhotoFile cuts a source picture to a frame's aspect or to a fitted crop and writes the
 * cut as a JPEG in WorkFolder. The name is built from the source, the crop data and the frame, so
 * a later call with the same frame finds the file again. The chart tests point gMultimediaPath at
 * a temporary folder, catch messages through SetRenderMessageHandler, render to PNG or preview,
 * and read pixels back at polar points given by PagePoint. The global path and the handler are set
 * before each drawing and restored after it.
 */
#include "render/miniaturyunit.h"
#include "render/photo_cache.h"
#include "render/tq_trivoletdraw.h"
#include "services/globalneunit.h"

#include "render/render_fixture.h"
#include "support/failing_disk.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace render_test;

namespace {

// A picture whose pixel (x, y) has red x / 2 and green y / 2, so a cut shows where it came from.
QString WriteCoordinatePicture(const QDir& dir, int w, int h, const QString& name = QStringLiteral("coords.png"))
{
    // The colour encodes the position: red is x / 2 and green is y / 2, each taken modulo 256, and
    // blue is always 128. So source pixel (80, 80) reads as (40, 40, 128), which lets a test work
    // out which source pixel ended up at a corner of the cut.
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb((x / 2) % 256, (y / 2) % 256, 128));
    const QString path = dir.filePath(name);
    EXPECT_TRUE(image.save(path));
    return path;
}

QString WriteSolidJpeg(const QDir& dir, const QString& name, QColor colour, int w = 600, int h = 800)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = dir.filePath(name);
    // A solid fill at quality 95 keeps JPEG errors to a few levels, so callers can match colours
    // with a small tolerance.
    EXPECT_TRUE(image.save(path, "JPEG", 95));
    return path;
}


// Compares each channel on its own within the tolerance. The default of 8 allows for lossy JPEG
// round trips.
bool Near(QColor c, int r, int g, int b, int tolerance = 8)
{
    return std::abs(c.red() - r) <= tolerance && std::abs(c.green() - g) <= tolerance
           && std::abs(c.blue() - b) <= tolerance;
}

} // namespace

TEST(PreparePhotoFile, CutsTheCentreOfTheFramesAspectAtThreeTimesItsSize)
{
    QTemporaryDir dir;
    const QDir d(dir.path());
    const QString source = WriteCoordinatePicture(d, 480, 480);
    TQ_TrivoletDraw renderer;
    renderer.WorkFolder = dir.path();
    TQ_DaneItem item;

    // A 3:2 frame on a square 480 picture. The centre 3:2 part is 480 x 320, rows 80 to 400. At
    // three times the frame the cut is 360 x 240, so the source is scaled by 0.75.
    const TQ_Rect frame{0, 0, 120, 80};
    const QString file = renderer.PreparePhotoFile(source, &item, frame);
    EXPECT_EQ(file, PhotoCacheBase(dir.path(), source, item.PictureAtr, frame) + "_rot.jpg");
    EXPECT_TRUE(file.endsWith("_1500_120_80_rot.jpg"));
    const QImage cut(file, "JPEG");
    ASSERT_EQ(cut.size(), QSize(360, 240));
    // The centre 3:2 part of a square picture: full width, rows 80 to 400 of the source.
    EXPECT_TRUE(Near(cut.pixelColor(0, 0), 0, 40, 128, 10)) << cut.pixelColor(0, 0).name().toStdString();
    // Cut pixel (359, 239) maps back to about source (479, 399), which reads as red 239 and green
    // 199. Pixel (0, 0) maps to (0, 80), which reads as green 40.
    EXPECT_TRUE(Near(cut.pixelColor(359, 239), 239, 199, 128, 10)) << cut.pixelColor(359, 239).name().toStdString();
    // The cut is listed among gMiniatury's temporary files.
    EXPECT_TRUE(gMiniatury.TempFiles().contains(file));

    // Another frame makes another file; the same frame finds the first one again.
    const QString other = renderer.PreparePhotoFile(source, &item, TQ_Rect{0, 0, 80, 80});
    EXPECT_NE(other, file);
    EXPECT_TRUE(QFileInfo::exists(other));
    const QDateTime written = QFileInfo(file).lastModified();
    EXPECT_EQ(renderer.PreparePhotoFile(source, &item, frame), file);
    // An unchanged modification time shows the second call for the same frame reused the file
    // instead of writing it again.
    EXPECT_EQ(QFileInfo(file).lastModified(), written);
}

TEST(PreparePhotoFile, CutsTheCropRectangleOfAFittedPhotoInSourcePixels)
{
    QTemporaryDir dir;
    const QString source = WriteCoordinatePicture(QDir(dir.path()), 500, 400);
    TQ_TrivoletDraw renderer;
    renderer.WorkFolder = dir.path();
    TQ_DaneItem item;
    // Dividing the crop by 1.25 gives source pixels 8 to 327 across and 16 to 255 down. That is
    // 320 x 240, the 4:3 of the 160 x 120 frame.
    item.PictureAtr = FittedInfo(1.25, 10, 20, 410, 320);

    const QString file = renderer.PreparePhotoFile(source, &item, TQ_Rect{0, 0, 160, 120});
    EXPECT_TRUE(file.endsWith("_800_100_200_4000_3000_rot.jpg")) << qPrintable(file);
    const QImage cut(file, "JPEG");
    // The cut keeps the crop's own 320 x 240 pixels and is not three times the frame (480 x 360).
    // Source (8, 16) reads as (4, 8) and source (327, 255) reads as (163, 127).
    ASSERT_EQ(cut.size(), QSize(320, 240));
    // x 8 .. 327 and y 16 .. 255 of the source.
    EXPECT_TRUE(Near(cut.pixelColor(0, 0), 4, 8, 128)) << cut.pixelColor(0, 0).name().toStdString();
    EXPECT_TRUE(Near(cut.pixelColor(319, 239), 163, 127, 128)) << cut.pixelColor(319, 239).name().toStdString();
}

TEST(PreparePhotoFile, FittedCutKeepsNoMorePixelsThanItsFramePrintsAt300Dpi)
{
    QTemporaryDir dir;
    const QString source = WriteCoordinatePicture(QDir(dir.path()), 500, 400);
    TQ_TrivoletDraw renderer;
    renderer.WorkFolder = dir.path();
    TQ_DaneItem item;
    item.PictureAtr = FittedInfo(1.0, 0, 0, 400, 300);
    // 24 x 18 points print 100 x 75 pixels at 300 dpi.
    const QImage cut(renderer.PreparePhotoFile(source, &item, TQ_Rect{0, 0, 24, 18}), "JPEG");
    // 24 / 72 * 300 = 100 and 18 / 72 * 300 = 75. The 400 x 300 crop has more pixels than that, so
    // it is scaled down to the print size.
    EXPECT_EQ(cut.size(), QSize(100, 75));
}

TEST(PreparePhotoFile, RasterCutKeepsTheRastersResolutionUnderItsOwnName)
{
    // A 144-dpi raster needs 2 pixels a point. A fitted crop of 400 x 300 in a frame of 24 x 18 points: 48 x 36
    // pixels for the raster, 100 x 75 for print. A photo that is not fitted is cut at three times its frame for
    // print, at twice for the raster where the photo has the pixels for three times. A photo with no more pixels
    // than the raster needs has one cut for both, as it always had.
    struct Case {
        int pictureSide;
        bool fitted;
        TQ_Rect frame;
        QSize raster;
        QSize print;
    };
    // In the second case, 240 x 180 points would need 480 x 360 for the raster and 1000 x 750 for
    // print. The crop only has 400 x 300, so both cuts are that size and share one file.
    const Case kCases[] = {
        {500, true, TQ_Rect{0, 0, 24, 18}, QSize(48, 36), QSize(100, 75)},
        {500, true, TQ_Rect{0, 0, 240, 180}, QSize(400, 300), QSize(400, 300)},
        {480, false, TQ_Rect{0, 0, 40, 40}, QSize(80, 80), QSize(120, 120)},
        {100, false, TQ_Rect{0, 0, 40, 40}, QSize(120, 120), QSize(120, 120)},
    };
    for (const Case& c : kCases) {
        QTemporaryDir dir;
        // The pictures are 5:4, so a side of 500 gives 500 x 400 and a side of 480 gives 480 x
        // 384.
        const QString source = WriteCoordinatePicture(QDir(dir.path()), c.pictureSide, c.pictureSide * 4 / 5);
        TQ_TrivoletDraw renderer;
        renderer.WorkFolder = dir.path();
        TQ_DaneItem item;
        if (c.fitted)
            item.PictureAtr = FittedInfo(1.0, 0, 0, 400, 300);
        // The fourth argument is the raster's pixels per point. Leaving it out gives the print
        // cut.
        const QString raster = renderer.PreparePhotoFile(source, &item, c.frame, 2.0);
        const QString print = renderer.PreparePhotoFile(source, &item, c.frame);
        EXPECT_EQ(QImage(raster, "JPEG").size(), c.raster) << c.pictureSide << " " << c.frame.Right;
        EXPECT_EQ(QImage(print, "JPEG").size(), c.print) << c.pictureSide << " " << c.frame.Right;
        // The two calls return the same path exactly when their sizes match, so a shared cut is
        // written only once.
        EXPECT_EQ(raster == print, c.raster == c.print) << qPrintable(raster);
        EXPECT_TRUE(print.endsWith(c.fitted ? "_1000_0_0_4000_3000_rot.jpg" : "_1000_40_40_rot.jpg")) << qPrintable(print);
    }
}

TEST(PreparePhotoFile, FailedWriteLeavesNoFileUnderTheTrustedName)
{
    // JPEG holds at most 65500 pixels a side: encoding this cut fails part way. A file cut short must never
    // stand under the name that the next drawing would trust.
    QTemporaryDir dir;
    QImage wide(70000, 2, QImage::Format_RGB32);
    wide.fill(Qt::gray);
    const QString source = QDir(dir.path()).filePath("wide.png");
    ASSERT_TRUE(wide.save(source));
    TQ_TrivoletDraw renderer;
    renderer.WorkFolder = dir.path();
    TQ_DaneItem item;
    // The crop takes the whole 70000 x 2 picture. At 300 dpi the 17000 point frame would need
    // about 70833 pixels, so the cut keeps all 70000, which is past what JPEG can store.
    item.PictureAtr = FittedInfo(1.0, 0, 0, 70000, 2);

    const QString file = renderer.PreparePhotoFile(source, &item, TQ_Rect{0, 0, 17000, 1});
    // A name is still returned, but no file stands under it and no temporary file is left next to
    // the source.
    EXPECT_FALSE(file.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"wide.png"}) << "no partial file is left";
}

TEST(PreparePhotoFile, FrameWithoutHeightGivesNoFile)
{
    QTemporaryDir dir;
    const QString source = WriteSolidJpeg(QDir(dir.path()), "p.jpg", Qt::red);
    TQ_TrivoletDraw renderer;
    renderer.WorkFolder = dir.path();
    TQ_DaneItem item;
    // A frame of zero height, with or without width, gives an empty name and writes nothing into
    // the folder.
    EXPECT_TRUE(renderer.PreparePhotoFile(source, &item, TQ_Rect{0, 0, 120, 0}).isEmpty());
    EXPECT_TRUE(renderer.PreparePhotoFile(source, &item, TQ_Rect{0, 0, 0, 0}).isEmpty());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"p.jpg"});
}

TEST(PreparePhotoFile, PathThatIsNoReadablePictureGivesNoFile)
{
    QTemporaryDir dir;
    TQ_TrivoletDraw renderer;
    renderer.WorkFolder = dir.path();
    const TQ_Rect frame{0, 0, 120, 80};
    // The sources are a folder, an endless device and a missing file. Each is tried both without
    // crop data and with a fitted crop.
    for (const QString& path : {dir.path(), QStringLiteral("/dev/zero"), QDir(dir.path()).filePath("none.jpg")}) {
        for (const TQPictureInfo& info : {TQPictureInfo(), FittedInfo(1.0, 0, 0, 100, 100)}) {
            TQ_DaneItem item;
            item.PictureAtr = info;
            const QString file = renderer.PreparePhotoFile(path, &item, frame);
            EXPECT_FALSE(QFileInfo::exists(file)) << qPrintable(path);
        }
    }
    // Nothing else is written into the folder, so an empty listing shows that none of the failed
    // calls left a file behind.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

// ---- Drawn photos, read back from the rendered page ----

namespace {

// These two colours are used for photos in the drawn-chart tests, and the checks expect them to
// differ from the cell colours they are compared with.
constexpr QRgb kFatherPhoto = qRgb(255, 0, 255); // magenta
constexpr QRgb kProbandPhoto = qRgb(0, 255, 255); // cyan

bool IsColour(QColor c, QRgb rgb, int tolerance = 40)
{
    return std::abs(c.red() - qRed(rgb)) <= tolerance && std::abs(c.green() - qGreen(rgb)) <= tolerance
           && std::abs(c.blue() - qBlue(rgb)) <= tolerance;
}

// A five-generation full-circle chart whose PNG rendering is written into its own temporary folder
// and loaded back into page for pixel checks.
struct PhotoChart {
    QTemporaryDir dir;
    std::unique_ptr<TQ_TrivoletProjekt> project = MakePlainChart(5, 360);
    TQ_TrivoletDraw renderer;
    QImage page;

    void Render()
    {
        const QString png = QDir(dir.path()).filePath("page.png");
        // A failed ASSERT here returns from Render only. The caller's test still goes on with
        // whatever page holds.
        ASSERT_TRUE(renderer.GenerateView(false, QString(), project.get(), png, kModePng, dir.path()));
        page = QImage(png);
        ASSERT_FALSE(page.isNull());
    }
};

} // namespace

TEST(CellPhotos, RingPhotoIsClippedToItsSectorAndProbandPhotoToTheEllipse)
{
    PhotoChart chart;
    const QString oldMultimedia = gMultimediaPath;
    // Relative picture names are looked up under this path. The failure messages below show this,
    // naming files as folder/name.
    gMultimediaPath = chart.dir.path();
    WriteSolidJpeg(QDir(chart.dir.path()), "father.jpg", QColor(kFatherPhoto));
    WriteSolidJpeg(QDir(chart.dir.path()), "proband.jpg", QColor(kProbandPhoto), 500, 500);
    // Photos show only with this data range and the item's PictureShow flag. The next test shows
    // that range 0, or an unset flag, draws no photo.
    chart.project->Parametry.ZakresDanych = 2;
    TQ_DaneItem* proband = chart.project->Dane.GetItem(0);
    TQ_DaneItem* father = chart.project->Dane.GetItem(1);
    proband->Picture = "proband.jpg";
    proband->PictureShow = true;
    father->Picture = "father.jpg";
    father->PictureShow = true;
    father->PictureAtr.SetImageSize(600, 800);
    // With NoUpscale off, photos smaller than their frame are enlarged to fill it. DrawPicture's
    // tests show both settings.
    chart.renderer.NoUpscale = false;
    chart.Render();
    gMultimediaPath = oldMultimedia;

    const TQ_TrivoletDraw& r = chart.renderer;
    const double r1 = proband->OuterRadius;
    const double r2 = father->OuterRadius;
    // The father's sector is the left half of ring 2 (a 360 degree fan starts at the bottom).
    EXPECT_TRUE(IsColour(PixelAt(chart.page, PagePoint(r, 270, (r1 + r2) / 2)), kFatherPhoto));
    EXPECT_TRUE(IsColour(PixelAt(chart.page, PagePoint(r, 210, (r1 + r2) / 2)), kFatherPhoto));
    // Inside the photo's rectangle yet outside the sector: beyond the outer arc, inside the inner one.
    const TQ_Rect& rect = father->PhotoRect;
    // The photo's rectangle reaches out to the outer arc, so a point 3 points inside its corner
    // lies inside the rectangle but outside the sector.
    EXPECT_LE(rect.Left, int(r.FanCenterX - r2) + 1);
    const QPointF boxCorner(rect.Left + 3, rect.Top + 3);
    EXPECT_FALSE(IsColour(PixelAt(chart.page, boxCorner), kFatherPhoto));
    // Half of r1 lies inside the proband's disc, so the father's photo must not spill inward
    // there.
    EXPECT_FALSE(IsColour(PixelAt(chart.page, PagePoint(r, 270, r1 * 0.5)), kFatherPhoto));
    // The mother's half has no photo.
    EXPECT_TRUE(Near(PixelAt(chart.page, PagePoint(r, 90, (r1 + r2) / 2)), kMotherColour));

    // The proband: the photo fills the ellipse inscribed in the disc's square, not the square's corners.
    EXPECT_EQ(proband->PhotoRect.Width(), proband->PhotoRect.Height());
    EXPECT_TRUE(IsColour(PixelAt(chart.page, PagePoint(r, 0, 0)), kProbandPhoto));
    // At 45 degrees the square's corner is r1 * 1.41 from the centre. 0.85 r1 lies inside the
    // ellipse, while 1.25 r1 lies in the square's corner, outside the disc, in the mother's plain
    // sector.
    EXPECT_TRUE(IsColour(PixelAt(chart.page, PagePoint(r, 45, r1 * 0.85)), kProbandPhoto));
    EXPECT_FALSE(IsColour(PixelAt(chart.page, PagePoint(r, 45, r1 * 1.25)), kProbandPhoto));
    EXPECT_TRUE(Near(PixelAt(chart.page, PagePoint(r, 45, r1 * 1.25)), kMotherColour));
    // Grey outline on the ellipse's edge at the top.
    const QColor edge = PixelAt(chart.page, QPointF(r.FanCenterX, proband->PhotoRect.Top + 0.3));
    EXPECT_FALSE(IsColour(edge, kProbandPhoto, 20)) << edge.name().toStdString();
}

TEST(CellPhotos, NoPhotoWithoutPhotoFlagOrWhenTheChartShowsDataOnly)
{
    for (int variant = 0; variant < 2; ++variant) {
        PhotoChart chart;
        const QString oldMultimedia = gMultimediaPath;
        gMultimediaPath = chart.dir.path();
        WriteSolidJpeg(QDir(chart.dir.path()), "father.jpg", QColor(kFatherPhoto));
        // Variant 0 sets the flag with data range 0. Variant 1 uses range 2 with the flag off.
        // Neither may draw the photo.
        chart.project->Parametry.ZakresDanych = variant == 0 ? 0 : 2;
        TQ_DaneItem* father = chart.project->Dane.GetItem(1);
        father->Picture = "father.jpg";
        father->PictureShow = variant == 0;
        chart.Render();
        gMultimediaPath = oldMultimedia;
        EXPECT_TRUE(Near(PixelAt(chart.page, PagePoint(chart.renderer, 270, father->OuterRadius - 20)), kFatherColour));
        // No staticfile_* file may be written in the chart's folder.
        EXPECT_TRUE(QDir(chart.dir.path()).entryList({"staticfile_*"}, QDir::Files).isEmpty());
    }
}

namespace {

// A renderer drawing straight onto a blank page of 200 x 200 points, origin at the top left.
} // namespace

TEST(DrawPicture, FitsThePictureCentredAndNeverEnlargesItWithNoUpscale)
{
    QTemporaryDir dir;
    const QString small = WriteSolidJpeg(QDir(dir.path()), "small.jpg", QColor(kProbandPhoto), 20, 40);
    for (bool noUpscale : {true, false}) {
        // The photo is 20 x 40 pixels, drawn into the 100 x 100 point square centred on (100,
        // 100). At its own size it covers x 90 to 110 and y 80 to 120. Fitted, it covers x 75 to
        // 125 and y 50 to 150.
        BarePage page(200, 200);
        page.renderer.NoUpscale = noUpscale;
        page.renderer.DrawPicture(small, TQ_Rect{50, 50, 150, 150}, 0, 0x808080);
        const QImage image = page.Render();
        ASSERT_FALSE(image.isNull());
        // Own size: 20 x 40 points about the centre (100, 100); fitted: 50 x 100 points.
        EXPECT_TRUE(IsColour(PixelAt(image, {100, 100}), kProbandPhoto));
        // (85, 100) and (100, 70) lie only in the fitted area, so they show the photo exactly when
        // NoUpscale is off. (60, 100) lies outside both areas.
        EXPECT_TRUE(IsColour(PixelAt(image, {85, 100}), kProbandPhoto) != noUpscale) << noUpscale;
        EXPECT_TRUE(IsColour(PixelAt(image, {100, 70}), kProbandPhoto) != noUpscale) << noUpscale;
        EXPECT_FALSE(IsColour(PixelAt(image, {60, 100}), kProbandPhoto));
    }
}

TEST(DrawPicture, FrameShapesClipThePhotoAndEmptyRectanglesDrawNothing)
{
    QTemporaryDir dir;
    const QString photo = WriteSolidJpeg(QDir(dir.path()), "sq.jpg", QColor(kFatherPhoto), 300, 300);
    struct Case {
        int shape;
        bool cornerShown; // a point 6 points inside the corner of the square
        bool edgeMiddleShown; // a point 3 points inside the middle of the top edge
    };
    // Shapes 0 and 1 keep the square's corner. Shapes 2 and 3 cut it away but still reach the
    // middle of the top edge.
    const Case kCases[] = {{0, true, true}, {1, true, true}, {2, false, true}, {3, false, true}};
    for (const Case& c : kCases) {
        BarePage page(200, 200);
        page.renderer.NoUpscale = false;
        page.renderer.DrawPicture(photo, TQ_Rect{50, 50, 150, 150}, c.shape, 0x808080);
        const QImage image = page.Render();
        EXPECT_TRUE(IsColour(PixelAt(image, {100, 100}), kFatherPhoto)) << c.shape;
        EXPECT_EQ(IsColour(PixelAt(image, {56, 56}), kFatherPhoto), c.cornerShown) << c.shape;
        EXPECT_EQ(IsColour(PixelAt(image, {100, 53}), kFatherPhoto), c.edgeMiddleShown) << c.shape;
        EXPECT_TRUE(Near(PixelAt(image, {45, 100}), kWhite)) << c.shape;
    }
    BarePage empty(200, 200);
    // A rectangle with no height, an empty path and a missing file all leave the page white.
    empty.renderer.DrawPicture(photo, TQ_Rect{50, 50, 150, 50}, 0, 0x808080);
    empty.renderer.DrawPicture(QString(), TQ_Rect{50, 50, 150, 150}, 2, 0x808080);
    empty.renderer.DrawPicture(QDir(dir.path()).filePath("missing.jpg"), TQ_Rect{50, 50, 150, 150}, 2, 0x808080);
    EXPECT_TRUE(Near(PixelAt(empty.Render(), {100, 100}), kWhite));
}

// ---- Photos as users have them: transparent, huge, unreadable ----

namespace {

// A chart whose father shows the photo in file `name` of the chart's folder; rendered as PNG and as preview.
struct FatherPhotoChart : PhotoChart {
    QStringList messages;
    QImage preview;

    // Item 1 is position 2, the father, and item 2 is position 3, the mother. The mother gets a
    // photo only when a second name is given. The file itself is written by the test after
    // construction.
    explicit FatherPhotoChart(const QString& name, const QString& motherName = QString())
    {
        project->Parametry.ZakresDanych = 2;
        TQ_DaneItem* father = project->Dane.GetItem(1);
        father->Picture = name;
        father->PictureShow = true;
        if (!motherName.isEmpty()) {
            TQ_DaneItem* mother = project->Dane.GetItem(2);
            mother->Picture = motherName;
            mother->PictureShow = true;
        }
        renderer.NoUpscale = false;
    }

    // Draws the PNG first and then the preview, both with the same handler. Messages therefore
    // collect over both drawings, and their order matters for the once-per-run checks.
    void RenderBoth()
    {
        const QString oldMultimedia = gMultimediaPath;
        gMultimediaPath = dir.path();
        SetRenderMessageHandler([this](const QString& text) { messages << text; });
        Render();
        ASSERT_TRUE(renderer.GenerateView(false, QString(), project.get(), QString(), kModePreview, dir.path()));
        // The preview comes back as JPEG bytes in PreviewStream, not as a file.
        preview = QImage::fromData(*renderer.PreviewStream, "JPEG");
        SetRenderMessageHandler(nullptr);
        gMultimediaPath = oldMultimedia;
    }
};

} // namespace

TEST(CellPhotos, TransparentPartsPrintAsTheSamePhotoFlattenedOnWhite)
{
    // A cut-out portrait: an opaque magenta oval and a half-transparent band on a transparent background whose
    // colour channels are black, as many programs save them.
    QImage cutOut(600, 800, QImage::Format_ARGB32);
    // Transparent pixels hold black colour channels. If alpha were ignored they would print black,
    // which the check against black below rules out.
    cutOut.fill(qRgba(0, 0, 0, 0));
    {
        QPainter p(&cutOut);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 0, 255));
        p.drawEllipse(QRect(200, 250, 200, 300));
        p.fillRect(QRect(0, 600, 600, 80), QColor(0, 0, 255, 128));
    }
    FatherPhotoChart transparent(QStringLiteral("portrait.png"));
    ASSERT_TRUE(cutOut.save(QDir(transparent.dir.path()).filePath("portrait.png")));
    FatherPhotoChart flattened(QStringLiteral("portrait.png"));
    QImage onWhite(cutOut.size(), QImage::Format_RGB32);
    onWhite.fill(Qt::white);
    // The painter is a temporary, so it finishes drawing before onWhite is saved.
    QPainter(&onWhite).drawImage(0, 0, cutOut);
    ASSERT_TRUE(onWhite.save(QDir(flattened.dir.path()).filePath("portrait.png")));
    transparent.RenderBoth();
    flattened.RenderBoth();

    // Probes over the father's whole sector (the left half of ring 2), in the PNG export and in the preview.
    const TQ_DaneItem* father = transparent.project->Dane.GetItem(1);
    const double inner = transparent.project->Dane.GetItem(0)->OuterRadius;
    int white = 0;
    // Each sample point is compared between the transparent chart and the flattened one, first in
    // the PNG and then in the preview.
    for (const auto& [mine, theirs] : {std::pair{&transparent.page, &flattened.page},
                                       std::pair{&transparent.preview, &flattened.preview}}) {
        ASSERT_FALSE(mine->isNull());
        // 21 angles from 190 to 350 in steps of 8, by 9 fractions from 0.1 to 0.9 of the ring's
        // width. That makes 189 points in each image.
        for (int a = 190; a <= 350; a += 8) {
            for (double f = 0.1; f < 0.95; f += 0.1) {
                const QPointF at = PagePoint(transparent.renderer, a, inner + f * (father->OuterRadius - inner));
                const QColor got = PixelAt(*mine, at), want = PixelAt(*theirs, at);
                EXPECT_TRUE(IsColour(got, want.rgb(), 12)) << a << " " << f << " " << got.name().toStdString()
                                                           << " against " << want.name().toStdString();
                EXPECT_FALSE(IsColour(got, qRgb(0, 0, 0), 60)) << a << " " << f;
                white += IsColour(got, qRgb(255, 255, 255), 8);
            }
        }
    }
    // Some of the transparent background must come out white, and not in the channel colour.
    EXPECT_GT(white, 10) << "the transparent background shows as white";
    EXPECT_TRUE(transparent.messages.isEmpty());
}

TEST(CellPhotos, JpegTooLargeToHoldWholeIsDrawn)
{
    // 9000 x 9000 pixels: 324 MB decoded whole, over the limit; the cell needs a few hundred pixels of it.
    constexpr int kSide = 9000;
    FatherPhotoChart chart(QStringLiteral("huge.jpg"));
    ASSERT_TRUE(WriteStripedJpeg(QDir(chart.dir.path()).filePath("huge.jpg"), kSide, kSide,
                                 [](int, int) { return kFatherPhoto; }));
    // The father's photo is fitted to its frame and cut by its crop; the proband's is cut in the centre.
    chart.project->Dane.GetItem(1)->PictureAtr.SetImageSize(kSide, kSide);
    // The proband uses the same huge file, so both the fitted cut and the centre cut are checked
    // on it. The proband is read at the disc's centre, angle 0 and radius 0.
    chart.project->Dane.GetItem(0)->Picture = QStringLiteral("huge.jpg");
    chart.project->Dane.GetItem(0)->PictureShow = true;
    chart.RenderBoth();

    const TQ_DaneItem* father = chart.project->Dane.GetItem(1);
    const double r1 = chart.project->Dane.GetItem(0)->OuterRadius;
    for (const QImage* image : {&chart.page, &chart.preview}) {
        EXPECT_TRUE(IsColour(PixelAt(*image, PagePoint(chart.renderer, 270, (r1 + father->OuterRadius) / 2)),
                             kFatherPhoto));
        EXPECT_TRUE(IsColour(PixelAt(*image, PagePoint(chart.renderer, 0, 0)), kFatherPhoto));
    }
    EXPECT_TRUE(chart.messages.isEmpty()) << qPrintable(chart.messages.join('\n'));
}

TEST(CellPhotos, PhotoThatCannotBeReadLeavesTheCellPlainAndIsNamedOncePerRun)
{
    FatherPhotoChart chart(QStringLiteral("broken.jpg"), QStringLiteral("gone.jpg"));
    QFile broken(QDir(chart.dir.path()).filePath("broken.jpg"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The file starts like a JPEG but cannot be decoded. gone.jpg is never written, so the
    // mother's photo is missing.
    broken.write("\xFF\xD8\xFF not really a photo");
    broken.close();
    chart.RenderBoth();

    // One message, after the first drawing, naming both files; none for the preview drawn after it.
    ASSERT_EQ(chart.messages.size(), 1) << qPrintable(chart.messages.join('\n'));
    EXPECT_TRUE(chart.messages[0].startsWith(QStringLiteral("Nie można wczytać zdjęć:"))) << qPrintable(chart.messages[0]);
    EXPECT_TRUE(chart.messages[0].contains(broken.fileName()));
    EXPECT_TRUE(chart.messages[0].contains(QDir(chart.dir.path()).filePath("gone.jpg")));
    const double r1 = chart.project->Dane.GetItem(0)->OuterRadius;
    const double r2 = chart.project->Dane.GetItem(1)->OuterRadius;
    // Both cells keep their plain colours when their photos fail.
    EXPECT_TRUE(Near(PixelAt(chart.page, PagePoint(chart.renderer, 270, (r1 + r2) / 2)), kFatherColour));
    EXPECT_TRUE(Near(PixelAt(chart.page, PagePoint(chart.renderer, 90, (r1 + r2) / 2)), kMotherColour));

    // A photo newly failing later in the run is named by itself.
    chart.project->Dane.GetItem(3)->Picture = QStringLiteral("lost.png");
    chart.project->Dane.GetItem(3)->PictureShow = true;
    chart.messages.clear();
    chart.RenderBoth();
    ASSERT_EQ(chart.messages.size(), 1);
    EXPECT_EQ(chart.messages[0], QStringLiteral("Nie można wczytać zdjęcia z pozycji 4, plik: ") +
                                     QDir(chart.dir.path()).filePath("lost.png"));
}

TEST(CellPhotos, FailureMessageNamesEachPhotoByItsCellsThenItsFile)
{
    struct Cell {
        int position;
        const char* photo;
        QString imie;
        QString nazwisko;
    };
    struct Case {
        const char* what;
        std::vector<Cell> cells;
        // %1 stands for the photos' folder.
        QString expected;
    };
    // The name pair is 100 characters long. The expected text keeps all 60 characters of the first
    // name, one space and 18 of the surname, then an ellipsis: 60 + 1 + 18 + 1 = 80.
    const QString longImie = QString(60, QChar(0x0104)), longNazwisko = QString(40, u'B');
    const QString broken = QStringLiteral("broken.jpg");
    // Positions are listed in ascending order, joined by commas and a final " i ". Persons follow
    // the order of their first position. Several photos use the plural heading, one line each,
    // ordered by their first cell.
    const Case cases[] = {
        {"one cell", {{5, "broken.jpg", "Jan", "Kowalski"}},
         QStringLiteral("Nie można wczytać zdjęcia z pozycji 5 (Jan Kowalski), plik: %1/broken.jpg")},
        {"one photo in three cells of one person",
         {{20, "broken.jpg", "Jan", "Kowalski"}, {6, "broken.jpg", "Jan", "Kowalski"}, {12, "broken.jpg", "Jan", "Kowalski"}},
         QStringLiteral("Nie można wczytać zdjęcia z pozycji 6, 12 i 20 (Jan Kowalski), plik: %1/broken.jpg")},
        {"one photo of two persons", {{7, "gone.jpg", "Anna", "Nowak"}, {6, "gone.jpg", "Jan", "Kowalski"}},
         QStringLiteral("Nie można wczytać zdjęcia z pozycji 6 i 7 (Jan Kowalski, Anna Nowak), plik: %1/gone.jpg")},
        {"two photos, listed by their first cells",
         {{20, "gone.jpg", "Anna", "Nowak"}, {6, "broken.jpg", "Jan", "Kowalski"}, {12, "broken.jpg", "Jan", "Kowalski"}},
         QStringLiteral("Nie można wczytać zdjęć:\n pozycje 6 i 12 (Jan Kowalski), plik: %1/broken.jpg\n"
                        " pozycja 20 (Anna Nowak), plik: %1/gone.jpg")},
        {"a cell without a name", {{4, "gone.jpg", "", ""}},
         QStringLiteral("Nie można wczytać zdjęcia z pozycji 4, plik: %1/gone.jpg")},
        {"a name cut to 80 characters", {{3, "gone.jpg", longImie, longNazwisko}},
         QStringLiteral("Nie można wczytać zdjęcia z pozycji 3 (") + longImie + QLatin1Char(' ') +
             longNazwisko.left(18) + QChar(0x2026) + QStringLiteral("), plik: %1/gone.jpg")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PhotoChart chart;
        QFile damaged(QDir(chart.dir.path()).filePath(broken));
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        damaged.write("\xFF\xD8\xFF not really a photo");
        damaged.close();
        chart.project->Parametry.ZakresDanych = 2;
        for (const Cell& cell : c.cells) {
            // Positions count from 1, item indexes from 0.
            TQ_DaneItem* item = chart.project->Dane.GetItem(cell.position - 1);
            item->Imie = cell.imie;
            item->Nazwisko = cell.nazwisko;
            item->Picture = QString::fromLatin1(cell.photo);
            item->PictureShow = true;
        }
        const QString oldMultimedia = gMultimediaPath;
        gMultimediaPath = chart.dir.path();
        QStringList messages;
        SetRenderMessageHandler([&](const QString& text) { messages << text; });
        chart.Render();
        SetRenderMessageHandler(nullptr);
        gMultimediaPath = oldMultimedia;
        ASSERT_EQ(messages.size(), 1) << qPrintable(messages.join('\n'));
        EXPECT_EQ(messages[0].toStdString(), c.expected.arg(chart.dir.path()).toStdString());
    }
}

TEST(CellPhotos, FailureMessageNamesTheFileTheUserChoseForAStoredPhoto)
{
    PhotoChart chart;
    const QDir dir(chart.dir.path());
    ASSERT_TRUE(dir.mkpath("wybrane") && dir.mkpath("Multimedia"));
    QFile chosen(dir.filePath("wybrane/dziadek.jpg"));
    ASSERT_TRUE(chosen.open(QIODevice::WriteOnly));
    chosen.write("\xFF\xD8\xFF damaged on its way");
    chosen.close();
    const QString oldMultimedia = gMultimediaPath;
    gMultimediaPath = dir.filePath("Multimedia");
    // MultimediaStorePhoto returns the name the project keeps for the chosen file. The message
    // must still name the chosen file in wybrane, not that name.
    const QString stored = MultimediaStorePhoto(chosen.fileName());
    ASSERT_FALSE(stored.isEmpty());
    chart.project->Parametry.ZakresDanych = 2;
    TQ_DaneItem* father = chart.project->Dane.GetItem(1);
    father->Imie = QStringLiteral("Józef");
    father->Nazwisko = QStringLiteral("Nowak");
    father->Picture = stored;
    father->PictureShow = true;
    QStringList messages;
    SetRenderMessageHandler([&](const QString& text) { messages << text; });
    chart.Render();
    SetRenderMessageHandler(nullptr);
    gMultimediaPath = oldMultimedia;
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].toStdString(),
              (QStringLiteral("Nie można wczytać zdjęcia z pozycji 2 (Józef Nowak), plik: ") +
               dir.filePath("wybrane/dziadek.jpg")).toStdString());
}

TEST(CellPhotos, CutThatCannotBeStoredIsNotKeptAndIsMadeAgainByTheNextDrawing)
{
    FatherPhotoChart chart(QStringLiteral("father.jpg"));
    WriteSolidJpeg(QDir(chart.dir.path()), "father.jpg", QColor(kFatherPhoto));
    // The listing includes hidden files, so a half-written temporary file would also show as a
    // difference.
    const QStringList before = QDir(chart.dir.path()).entryList(QDir::Files | QDir::Hidden);
    // Draws only the preview with the same global path and handler set-up as RenderBoth. It gives
    // a null image when GenerateView fails.
    auto drawPreview = [&] {
        const QString oldMultimedia = gMultimediaPath;
        gMultimediaPath = chart.dir.path();
        SetRenderMessageHandler([&](const QString& text) { chart.messages << text; });
        const bool drawn =
            chart.renderer.GenerateView(false, QString(), chart.project.get(), QString(), kModePreview, chart.dir.path());
        SetRenderMessageHandler(nullptr);
        gMultimediaPath = oldMultimedia;
        return drawn ? QImage::fromData(*chart.renderer.PreviewStream, "JPEG") : QImage();
    };

    QImage preview;
    {
        // No JPEG is this small: the cut cannot be stored.
        failing_disk::FileSizeLimit limit(200);
        preview = drawPreview();
    }
    ASSERT_FALSE(preview.isNull());
    const double r1 = chart.project->Dane.GetItem(0)->OuterRadius;
    const double r2 = chart.project->Dane.GetItem(1)->OuterRadius;
    // The failed cut is neither kept nor left half written, the father's cell stays plain and the
    // message names father.jpg.
    EXPECT_EQ(QDir(chart.dir.path()).entryList(QDir::Files | QDir::Hidden), before) << "nothing half written is kept";
    EXPECT_TRUE(Near(PixelAt(preview, PagePoint(chart.renderer, 270, (r1 + r2) / 2)), kFatherColour));
    ASSERT_EQ(chart.messages.size(), 1);
    EXPECT_TRUE(chart.messages[0].contains("father.jpg")) << qPrintable(chart.messages[0]);

    // Without the limit, the next drawing makes the cut and shows the photo. Exactly one new file
    // appears in the folder.
    preview = drawPreview();
    EXPECT_TRUE(IsColour(PixelAt(preview, PagePoint(chart.renderer, 270, (r1 + r2) / 2)), kFatherPhoto));
    EXPECT_EQ(QDir(chart.dir.path()).entryList(QDir::Files).size(), before.size() + 1) << "the cut is made";
}
