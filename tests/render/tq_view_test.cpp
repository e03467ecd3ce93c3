#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <cmath>

#include "project/tq_trivoletprojekt.h"
#include "render/tq_view.h"

namespace {

QByteArray Jpeg(int width, int height, QColor colour = Qt::lightGray)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

// A view with an image of the given size on a canvas of the given size.
struct Fixture {
    QImage canvas;
    TQ_View view;

    Fixture(int imageW, int imageH, int canvasW, int canvasH) : canvas(canvasW, canvasH, QImage::Format_RGB32)
    {
        canvas.fill(Qt::white);
        view.LoadFromStream(Jpeg(imageW, imageH));
        view.SetCanvas(true, &canvas, canvasW, canvasH);
        view.Paint();
    }
    // The image point shown at a view point.
    QPointF ImageAt(double x, double y) const { return {x / view.Scale + view.PanX, y / view.Scale + view.PanY}; }
};

constexpr double kRing = 40.0;         // ring width of every generation, chart units
constexpr double kGapMm = 2.0;
constexpr double kPointsPerMm = 72.0 / 25.4;
constexpr double kCentre = 400.0;      // fan centre on an 800 x 800 chart page

// Writes the cell geometry the way the renderer does for a fan of equal rings.
void WriteGeometry(TQ_TrivoletProjekt& p, int generations, int range, int viewType)
{
    p.Parametry.PokoleniaNum = generations;
    p.Parametry.ZakresKata = range;
    p.Parametry.ViewType = viewType;
    const double start = -range / 2.0;
    for (int g = 1; g <= generations; ++g) {
        const int count = 1 << (g - 1);
        const double slotSpan = double(range) / count;
        for (int index = 0; index < count; ++index) {
            double R = g * kRing;
            double band = kRing;
            if (g != 1)
                band -= kGapMm * kPointsPerMm;
            if (viewType > 0 && g == 2)
                band = R - 1;
            if (viewType == 1 && g == 1)
                R = 1.0;
            TQ_DaneItem* cell = p.Dane.GetItem(count + index - 1);
            cell->OuterRadius = R;
            cell->InnerRadius = R - band;
            cell->StartAngle = start + index * slotSpan;
            cell->SpanAngle = g == 1 ? 360.0 : slotSpan;
            cell->OffsetY = (g == 1 && viewType == 2) ? band - 10 : 0;
            cell->Generation = g;
        }
    }
}

// A point inside a cell, in chart units: the middle of its band at its middle angle.
QPointF CellMiddle(const TQ_DaneItem& cell)
{
    if (cell.Generation == 1)
        return {kCentre, kCentre + cell.OffsetY};
    const double r = (cell.OuterRadius + cell.InnerRadius) / 2;
    const double a = (cell.StartAngle + cell.SpanAngle / 2 - 90) * M_PI / 180;
    return {kCentre + r * std::cos(a), kCentre + r * std::sin(a)};
}

QPointF ChartToView(const TQ_View& v, QPointF chart)
{
    return {(2 * chart.x() - v.PanX) * v.Scale, (2 * chart.y() - v.PanY) * v.Scale};
}

} // namespace

TEST(TQView, StartsEmptyAndLoadsAJpeg)
{
    TQ_View view;
    EXPECT_FALSE(view.HasImage());
    EXPECT_EQ(view.SelectedNumber, -1);
    EXPECT_EQ(view.Margin, 10.0);
    view.LoadFromStream(Jpeg(300, 200));
    ASSERT_TRUE(view.HasImage());
    EXPECT_EQ(view.ImageWidth, 300);
    EXPECT_EQ(view.ImageHeight, 200);
    EXPECT_DOUBLE_EQ(view.AspectRatio, 1.5);
    EXPECT_FALSE(view.HasAnchor());
    EXPECT_EQ(view.AnchorImageX, 150);
    EXPECT_EQ(view.Scale, 0);
}

TEST(TQView, LoadsThePreviewOfAFullCircleChart)
{
    // 8513 x 6122, the preview of a nine-generation chart at 360 degrees: over 200 MB decoded.
    TQ_View view;
    QStringList messages;
    view.ShowMessage = [&](const QString& m) { messages << m; };
    view.LoadFromStream(Jpeg(8513, 6122));
    EXPECT_TRUE(messages.isEmpty());
    ASSERT_TRUE(view.HasImage());
    EXPECT_EQ(view.ImageWidth, 8513);
}

TEST(TQView, BadBytesLeaveNoImageAndSayWhy)
{
    TQ_View view;
    QStringList messages;
    view.ShowMessage = [&](const QString& m) { messages << m; };
    view.LoadFromStream(Jpeg(10, 10));
    view.LoadFromStream(QByteArray("not a picture"));
    EXPECT_FALSE(view.HasImage());
    EXPECT_EQ(messages, QStringList{"Error: SHCreateMemStream"});
    // Without an image there is nothing to lay out or paint.
    QImage canvas(100, 100, QImage::Format_RGB32);
    view.SetCanvas(true, &canvas, 100, 100);
    view.Paint();
    EXPECT_EQ(view.Scale, 0);
}

TEST(TQView, CanvasFitsAndCentresTheImage)
{
    Fixture f(2000, 1000, 820, 620);  // area 800 x 600
    EXPECT_DOUBLE_EQ(f.view.FitScale, 0.4);
    EXPECT_DOUBLE_EQ(f.view.Scale, 0.4);
    EXPECT_DOUBLE_EQ(f.view.MaxScale, 1.0);
    EXPECT_DOUBLE_EQ(f.view.OffsetX, 0);
    EXPECT_DOUBLE_EQ(f.view.OffsetY, 100);  // 400 px of image height in 600
    EXPECT_DOUBLE_EQ(f.view.ViewWidth, 800);
    EXPECT_DOUBLE_EQ(f.view.ViewHeight, 400);
    EXPECT_EQ(f.view.PanX, 0);
    EXPECT_EQ(f.view.PanY, 0);
    // The margin and the band above the centred image stay white; the image is grey.
    EXPECT_EQ(f.canvas.pixelColor(5, 5), QColor(Qt::white));
    EXPECT_EQ(f.canvas.pixelColor(400, 60), QColor(Qt::white));
    EXPECT_LT(f.canvas.pixelColor(400, 300).lightness(), 230);
}

TEST(TQView, ZoomStepKeepsTheImagePointUnderTheMouse)
{
    Fixture f(2000, 1500, 820, 620);  // fits both ways at 0.4, so zooming in overflows both ways
    struct Step {
        bool in;
        double x, y;
    };
    const Step steps[] = {{true, 100, 50}, {true, 100, 50}, {true, 700, 300}, {false, 700, 300}, {true, 400, 200}};
    double scale = 0.4;
    for (const Step& s : steps) {
        const QPointF before = f.ImageAt(s.x, s.y);
        f.view.ZoomStep(s.in, s.x, s.y);
        f.view.Paint();
        scale += s.in ? 0.05 : -0.05;
        EXPECT_NEAR(f.view.Scale, scale, 1e-9);
        const QPointF after = f.ImageAt(s.x, s.y);
        EXPECT_NEAR(after.x(), before.x(), 1e-6) << s.x << "," << s.y;
        EXPECT_NEAR(after.y(), before.y(), 1e-6) << s.x << "," << s.y;
    }
}

TEST(TQView, ZoomNearTheEdgeIsHeldByThePanClamp)
{
    Fixture f(2000, 1500, 820, 620);
    for (int i = 0; i < 20; ++i) {
        f.view.ZoomStep(true, 0, 0);
        f.view.Paint();
    }
    EXPECT_DOUBLE_EQ(f.view.Scale, 1.0);
    EXPECT_EQ(f.view.PanX, 0);
    EXPECT_EQ(f.view.PanY, 0);
    // Zooming out about a point right of the middle would show space left of the image: the pan stops at 0.
    f.view.ZoomStep(false, 700, 500);
    f.view.Paint();
    EXPECT_EQ(f.view.PanX, 0);
    EXPECT_EQ(f.view.PanY, 0);
    // From the fitted view, zooming about the bottom right corner keeps the image's far corner there.
    f.view.ZoomFit();
    f.view.Paint();
    for (int i = 0; i < 20; ++i) {
        f.view.ZoomStep(true, f.view.ViewWidth, f.view.ViewHeight);
        f.view.Paint();
    }
    EXPECT_DOUBLE_EQ(f.view.PanX, 2000 - f.view.ViewWidth);
    EXPECT_DOUBLE_EQ(f.view.PanY, 1500 - f.view.ViewHeight);
}

TEST(TQView, CentreZoomRecentreAndFit)
{
    Fixture f(2000, 1000, 820, 620);
    f.view.ZoomStep(true, 100, 100);
    f.view.ZoomStep(true, 100, 100);
    f.view.Paint();
    // (-2, -2) zooms about the viewport centre: the image point there stays.
    const QPointF centre = f.ImageAt(f.view.ViewWidth / 2, f.view.ViewHeight / 2);
    f.view.ZoomStep(true, -2, -2);
    f.view.Paint();
    const QPointF after = f.ImageAt(f.view.ViewWidth / 2, f.view.ViewHeight / 2);
    EXPECT_NEAR(after.x(), centre.x(), 1e-6);
    EXPECT_NEAR(after.y(), centre.y(), 1e-6);
    // (-1, -1) centres the image.
    f.view.ZoomStep(true, -1, -1);
    f.view.Paint();
    const QPointF middle = f.ImageAt(f.view.ViewWidth / 2, f.view.ViewHeight / 2);
    EXPECT_NEAR(middle.x(), 1000, 1e-6);
    EXPECT_NEAR(middle.y(), 500, 1e-6);
    f.view.ZoomFit();
    f.view.Paint();
    EXPECT_DOUBLE_EQ(f.view.Scale, f.view.FitScale);
    EXPECT_EQ(f.view.PanX, 0);
    EXPECT_EQ(f.view.PanY, 0);
    EXPECT_DOUBLE_EQ(f.view.OffsetY, 100);
}

TEST(TQView, SmallImageIsEnlargedToFitAndZoomDoesNothing)
{
    Fixture f(200, 100, 820, 420);  // area 800 x 400: fit 4.0 beats the largest scale 1.0
    EXPECT_DOUBLE_EQ(f.view.Scale, 4.0);
    for (bool in : {true, false, true}) {
        f.view.ZoomStep(in, 10, 10);
        EXPECT_DOUBLE_EQ(f.view.Scale, 4.0);
    }
    f.view.Paint();
    EXPECT_EQ(f.view.PanX, 0);
    EXPECT_EQ(f.view.PanY, 0);
}

TEST(TQView, RestoreStateKeepsZoomAndCentre)
{
    Fixture f(2000, 1000, 820, 620);
    f.view.ZoomStep(true, 300, 100);
    f.view.ZoomStep(true, 300, 100);
    f.view.Paint();
    const double scale = f.view.Scale;
    const double cx = int(f.view.ViewWidth * 0.5), cy = int(f.view.ViewHeight * 0.5);
    const QPointF centre(f.view.DrawToOrig(cx) + f.view.PanX, f.view.DrawToOrig(cy) + f.view.PanY);
    // A regeneration: new image, reset canvas, then the kept state.
    f.view.FreeImage();
    f.view.LoadFromStream(Jpeg(2000, 1000));
    f.view.SetCanvas(true, &f.canvas, 820, 620);
    EXPECT_DOUBLE_EQ(f.view.Scale, 0.4);
    f.view.RestoreState(scale, cx, cy, centre.x(), centre.y());
    f.view.Paint();
    EXPECT_DOUBLE_EQ(f.view.Scale, scale);
    EXPECT_NEAR(f.ImageAt(cx, cy).x(), centre.x(), 1e-6);
    EXPECT_NEAR(f.ImageAt(cx, cy).y(), centre.y(), 1e-6);
}

TEST(TQView, DragPansAndStopsAtTheEdges)
{
    Fixture f(2000, 1000, 820, 620);
    f.view.RestoreState(1.0, -1, -1, 0, 0);  // largest scale, no anchor: pan stays at 0, 0
    f.view.Paint();
    ASSERT_EQ(f.view.PanX, 0);
    // Drag the chart 100 px to the left and 50 up: the view shows what lies right and below.
    f.view.SetDragging(true);
    f.view.SetDragStart(400, 200);
    f.view.SetDragPoint(300, 150);
    f.view.UpdateDrag();
    EXPECT_DOUBLE_EQ(f.view.DragDeltaX, -100);
    EXPECT_DOUBLE_EQ(f.view.DragDeltaY, -50);
    f.view.Paint();
    EXPECT_DOUBLE_EQ(f.view.PanX, 100);
    EXPECT_DOUBLE_EQ(f.view.PanY, 50);
    f.view.SetDragging(false);
    EXPECT_FALSE(f.view.HasAnchor());
    f.view.Paint();
    EXPECT_DOUBLE_EQ(f.view.PanX, 100);  // the dragged pan is kept
    EXPECT_DOUBLE_EQ(f.view.PanY, 50);
    // A drag far past the edges stops at them.
    f.view.SetDragging(true);
    f.view.SetDragStart(0, 0);
    f.view.SetDragPoint(-5000, -5000);
    f.view.UpdateDrag();
    f.view.Paint();
    EXPECT_DOUBLE_EQ(f.view.PanX, 2000 - f.view.ViewWidth);
    EXPECT_DOUBLE_EQ(f.view.PanY, 1000 - f.view.ViewHeight);
    f.view.SetDragPoint(5000, 5000);
    f.view.UpdateDrag();
    f.view.Paint();
    EXPECT_EQ(f.view.PanX, 0);
    EXPECT_EQ(f.view.PanY, 0);
}

TEST(TQView, HitTestFindsEveryCellOfEveryGenerationAndViewType)
{
    for (int viewType : {0, 1, 2}) {
        for (int range : {180, 300, 360}) {
            SCOPED_TRACE(testing::Message() << "view type " << viewType << ", range " << range);
            TQ_TrivoletProjekt project;
            WriteGeometry(project, 9, range, viewType);
            Fixture f(1600, 1600, 1620, 1620);  // scale 1: every cell is large enough to hit
            f.view.SetChart(&project, kCentre, kCentre);
            for (int i = 0; i < TQ_Dane::kCount; ++i) {
                const TQ_DaneItem& cell = *project.Dane.GetItem(i);
                const QPointF p = ChartToView(f.view, CellMiddle(cell));
                f.view.CheckPoint(p.x(), p.y());
                ASSERT_EQ(f.view.SelectedNumber, cell.Numer) << "at " << p.x() << "," << p.y();
                ASSERT_EQ(f.view.SelectedGeneration, cell.Generation);
            }
            // Outside the fan: the corners, beyond the outermost ring, and under the fan when it leaves a gap.
            std::vector<QPointF> outside = {{1, 1}, {1599, 1}, {1, 1599}, {1599, 1599},
                                            ChartToView(f.view, {kCentre, kCentre - 9 * kRing - 5})};
            if (range < 360)
                outside.push_back(ChartToView(f.view, {kCentre, kCentre + 3 * kRing}));
            for (QPointF p : outside) {
                f.view.CheckPoint(p.x(), p.y());
                EXPECT_EQ(f.view.SelectedNumber, -1) << p.x() << "," << p.y();
                EXPECT_EQ(f.view.SelectedGeneration, -1);
            }
        }
    }
}

TEST(TQView, HitTestFollowsZoomAndPanAndSkipsGenerationsNotDrawn)
{
    TQ_TrivoletProjekt project;
    WriteGeometry(project, 9, 300, 0);
    Fixture f(1600, 1600, 820, 820);
    f.view.SetChart(&project, kCentre, kCentre);
    for (int i = 0; i < 6; ++i)
        f.view.ZoomStep(true, 500, 150);
    f.view.Paint();
    int hits = 0;
    for (int i = 0; i < 127; ++i) {  // generations 1 to 7 are large enough at this zoom
        const TQ_DaneItem& cell = *project.Dane.GetItem(i);
        const QPointF p = ChartToView(f.view, CellMiddle(cell));
        if (p.x() < 0 || p.y() < 0 || p.x() > f.view.ViewWidth || p.y() > f.view.ViewHeight)
            continue;
        f.view.CheckPoint(p.x(), p.y());
        EXPECT_EQ(f.view.SelectedNumber, cell.Numer);
        ++hits;
    }
    EXPECT_GT(hits, 10);
    // Fewer generations drawn: the cells of generations 8 and 9 keep old geometry but are not hit.
    project.Parametry.PokoleniaNum = 7;
    const QPointF outer = ChartToView(f.view, CellMiddle(*project.Dane.GetItem(255)));
    f.view.CheckPoint(outer.x(), outer.y());
    EXPECT_EQ(f.view.SelectedNumber, -1);
}

TEST(TQView, HitTestTakesTheGenerationsAsDrawnWhenTheFileCountIsOutOfRange)
{
    struct Case {
        int fileCount;
        int drawnCount;
    };
    for (const Case c : {Case{4, 5}, Case{0, 5}, Case{-3, 5}, Case{12, 9}, Case{6, 6}}) {
        SCOPED_TRACE(testing::Message() << "generations in the file " << c.fileCount);
        TQ_TrivoletProjekt project;
        // Geometry left by an earlier drawing of nine rings, then the rings the renderer draws now.
        WriteGeometry(project, 9, 300, 0);
        WriteGeometry(project, c.drawnCount, 300, 0);
        project.Parametry.PokoleniaNum = c.fileCount;
        Fixture f(1600, 1600, 1620, 1620);
        f.view.SetChart(&project, kCentre, kCentre);
        for (int i = 0; i < TQ_Dane::kCount; ++i) {
            const TQ_DaneItem& cell = *project.Dane.GetItem(i);
            const QPointF p = ChartToView(f.view, CellMiddle(cell));
            f.view.CheckPoint(p.x(), p.y());
            const int expected = cell.Generation <= c.drawnCount ? cell.Numer : -1;
            ASSERT_EQ(f.view.SelectedNumber, expected) << "cell " << cell.Numer;
        }
    }
}

TEST(TQView, FullRingOfTheProbandIsHitAnywhereBetweenItsCircles)
{
    TQ_TrivoletProjekt project;
    project.Parametry.PokoleniaNum = 1;
    TQ_DaneItem& cell = *project.Dane.GetItem(0);
    cell.OuterRadius = 100;
    cell.InnerRadius = 50;
    cell.StartAngle = -150;
    cell.SpanAngle = 360;
    cell.Generation = 1;
    Fixture f(1600, 1600, 1620, 1620);
    f.view.SetChart(&project, kCentre, kCentre);
    for (int angle = 0; angle < 360; angle += 15) {
        const double a = angle * M_PI / 180;
        for (auto [r, expected] : {std::pair{75.0, 1}, std::pair{30.0, -1}, std::pair{120.0, -1}}) {
            const QPointF p = ChartToView(f.view, {kCentre + r * std::cos(a), kCentre + r * std::sin(a)});
            f.view.CheckPoint(p.x(), p.y());
            EXPECT_EQ(f.view.SelectedNumber, expected) << angle << " " << r;
        }
    }
}

TEST(TQView, PhotoRectIsInChartUnitsWhateverTheZoom)
{
    TQ_DaneItem cell;
    cell.OuterRadius = 100;
    cell.InnerRadius = 50;
    cell.StartAngle = 0;  // twelve o'clock to three o'clock
    cell.SpanAngle = 90;
    TQ_View::ComputePhotoRect(cell, 200, 200);
    EXPECT_EQ(cell.PhotoRect, (TQ_Rect{200, 100, 300, 200}));
    // A lowered centre moves the rectangle down by the offset.
    cell.OffsetY = 30;
    TQ_View::ComputePhotoRect(cell, 200, 200);
    EXPECT_EQ(cell.PhotoRect, (TQ_Rect{200, 130, 300, 230}));
}

TEST(TQView, SelectedCellIsHighlighted)
{
    TQ_TrivoletProjekt project;
    WriteGeometry(project, 5, 300, 0);
    Fixture f(1600, 1600, 820, 820);
    f.view.SetChart(&project, kCentre, kCentre);
    const QPointF p = ChartToView(f.view, CellMiddle(*project.Dane.GetItem(4)));  // number 5
    const QPoint onCanvas(int(p.x() + f.view.Margin + f.view.OffsetX), int(p.y() + f.view.Margin + f.view.OffsetY));
    const QColor before = f.canvas.pixelColor(onCanvas);
    f.view.CheckPoint(p.x(), p.y());
    ASSERT_EQ(f.view.SelectedNumber, 5);
    f.view.Paint();
    const QColor after = f.canvas.pixelColor(onCanvas);
    EXPECT_GT(after.blue(), after.red() + 40) << after.name().toStdString();
    EXPECT_LT(after.red(), before.red());
}
