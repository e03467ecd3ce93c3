/*
 * Shows the renderer's preview image in a zoomable, pannable viewport and lets the user pick a
 * chart cell by pointing at it. Loading decodes bytes into m_image, and InitFromImage resets all
 * geometry. SetCanvas then derives the area and the fit scale, and each zoom or restore runs
 * ClampScale, UpdateLayout and CreateBitmaps in that order. Paint works out the pan from the drag
 * or the anchor, draws the visible part into the viewport bitmap, frames it in the area bitmap and
 * copies that to the canvas. Hit-testing and highlighting share one sector geometry: chart units
 * times kImagePerChart, minus pan, times scale.
 */
#include "render/tq_view.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QtDebug>
#include <cmath>

#include "project/tq_trivoletprojekt.h"
#include "render/drawable_project.h"
#include "render/pdf/imagecodec.h"
#include "render/picture_file_check.h"
#include "render/rotate.h"

TQ_View* gTrivoletView = nullptr;

namespace {

// Marks AnchorViewX as having no anchor; HasAnchor compares against the literal -1, so the two
// must stay equal.
constexpr double kNoAnchor = -1;
// The preview of a full 360-degree chart decodes to some 200 MB, beyond Qt's default of 128; the renderer's
// own raster limit (400 Mpx, 4 bytes each) bounds what a preview can hold.
constexpr int kPreviewAllocationLimitMb = 1600;
// Passed as both coordinates to ZoomStep, it means the viewport centre; being below kNoAnchor, it
// fails the point test first.
constexpr double kCentreAnchor = -2;
const QColor kHighlightFill(0, 0, 255, 90);
const QColor kSilver(0xC0, 0xC0, 0xC0);
const QColor kShadow(0xE0, 0xE0, 0xE0);

// The photo rectangle as stored in the cell: left, top, right, bottom in chart units.
QRectF PhotoRectOf(const TQ_DaneItem& cell)
{
    const auto& r = cell.PhotoRect;
    return QRectF(QPointF(r.Left, r.Top), QPointF(r.Right, r.Bottom));
}

void SetPhotoRect(TQ_DaneItem& cell, int left, int top, int right, int bottom)
{
    cell.PhotoRect.Left = left;
    cell.PhotoRect.Top = top;
    cell.PhotoRect.Right = right;
    cell.PhotoRect.Bottom = bottom;
}

} // namespace

TQ_View::TQ_View() = default;

// Only the pointer is stored; the project must outlive every later CheckPoint and Paint call.
void TQ_View::SetChart(const TQ_TrivoletProjekt* project, double fanCenterX, double fanCenterY)
{
    Project = project;
    FanCenterX = fanCenterX;
    FanCenterY = fanCenterY;
}

// Without a ShowMessage callback, messages go to the Qt warning log.
void TQ_View::Message(const QString& text) const
{
    if (ShowMessage)
        ShowMessage(text);
    else
        qWarning().noquote() << text;
}

bool TQ_View::FreeImage()
{
    m_image = QImage();
    return true;
}

void TQ_View::LoadFromStream(const QByteArray& bytes, bool)
{
    FreeImage();
    // The renderer's preview decodes on every core; any other picture through Qt.
    QImage image = pdfdraw::decodeJpeg(bytes, qint64(kPreviewAllocationLimitMb) * 1024 * 1024);
    // The fallback reader takes its limit in megabytes, while decodeJpeg takes bytes: 1600 * 1024
    // * 1024.
    if (image.isNull()) {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        reader.setAllocationLimit(kPreviewAllocationLimitMb);
        image = reader.read();
    }
    // On failure m_image stays null from FreeImage, so InitFromImage returns early and Paint draws
    // nothing.
    if (image.isNull())
        Message(QStringLiteral("Error: SHCreateMemStream"));
    else
        m_image = image.convertToFormat(QImage::Format_RGB32);
    InitFromImage();
}

void TQ_View::InitFromImage(bool)
{
    if (!HasImage())
        return;
    ImageWidth = m_image.width();
    ImageHeight = m_image.height();
    if (ImageHeight == 0) {
        Message(QStringLiteral("AspectRatio Error"));
        AspectRatio = 1.0;
    } else {
        // For example, 4000 x 3000 pixels gives 1.333.
        AspectRatio = ImageWidth / ImageHeight;
    }
    AnchorViewX = AnchorViewY = kNoAnchor;
    AnchorImageX = ImageWidth / 2;
    AnchorImageY = ImageHeight / 2;
    PanX = PanY = 0;
    // A zero Scale keeps Paint idle until SetCanvas computes the scales.
    Scale = FitScale = MaxScale = 0;
    AreaWidth = AreaHeight = ViewWidth = ViewHeight = 0;
    OffsetX = OffsetY = 0;
}

void TQ_View::SetCanvas(bool reset, QPaintDevice* canvas, double width, double height)
{
    if (!HasImage())
        return;
    if (ImageWidth == 0 || ImageHeight == 0) {
        Message(QStringLiteral("SetCanvas ERROR"));
        return;
    }
    Canvas = canvas;
    // A Margin is taken off each side: an 800 x 600 canvas with margin 10 leaves 780 x 580.
    AreaWidth = width - 2 * Margin;
    AreaHeight = height - 2 * Margin;
    // The tiny scale is below any fit scale, so ClampScale raises it to FitScale.
    if (reset)
        Scale = 0.0001;
    // Example: min(780 / 4000, 580 / 3000) = min(0.195, 0.193) = 0.193. MaxScale 1.0 means one
    // image pixel per view pixel.
    FitScale = std::min(AreaWidth / ImageWidth, AreaHeight / ImageHeight);
    MaxScale = 1.0;
    ClampScale();
    UpdateLayout();
    CreateBitmaps(true);
}

void TQ_View::ClampScale()
{
    // The lower bound is applied last, so an image smaller than the area stays at a FitScale above
    // 1.
    if (Scale > MaxScale)
        Scale = MaxScale;
    if (Scale < FitScale)
        Scale = FitScale;
}

void TQ_View::UpdateLayout()
{
    OffsetX = OffsetY = 0;
    if (HasImage()) {
        // Spare room centres the image: an area 780 wide minus 4000 * 0.193 = 772 gives OffsetX 4.
        const double spareX = AreaWidth - ImageWidth * Scale;
        const double spareY = AreaHeight - ImageHeight * Scale;
        if (spareX > 0)
            OffsetX = spareX / 2;
        if (spareY > 0)
            OffsetY = spareY / 2;
    }
    ViewWidth = AreaWidth - 2 * OffsetX;
    ViewHeight = AreaHeight - 2 * OffsetY;
}

bool TQ_View::CreateBitmaps(bool resetAnchor)
{
    // Sizes are truncated to int, and a zero or negative size leaves a null bitmap, which Paint
    // checks.
    const int vw = std::max(0, int(ViewWidth));
    const int vh = std::max(0, int(ViewHeight));
    const int aw = std::max(0, int(AreaWidth));
    const int ah = std::max(0, int(AreaHeight));
    m_viewport = vw > 0 && vh > 0 ? QImage(vw, vh, QImage::Format_RGB32) : QImage();
    m_area = aw > 0 && ah > 0 ? QImage(aw, ah, QImage::Format_RGB32) : QImage();
    // With the view centre over the image centre, the next UpdatePan centres the image.
    if (resetAnchor) {
        AnchorViewX = ViewWidth / 2;
        AnchorViewY = ViewHeight / 2;
        AnchorImageX = ImageWidth / 2;
        AnchorImageY = ImageHeight / 2;
    }
    return true;
}

double TQ_View::DrawToOrig(double value)
{
    if (Scale == 0) {
        Message(QStringLiteral("DrawToOrig ERROR"));
        return 0;
    }
    return value / Scale;
}

bool TQ_View::ZoomStep(bool zoomIn, double x, double y)
{
    bool anchored = false;
    // Both coordinates above -1 anchor at that view point; -2, -2 anchors at the centre; anything
    // else recentres through CreateBitmaps.
    if (x > kNoAnchor && y > kNoAnchor) {
        anchored = true;
    } else if (x == kCentreAnchor && y == kCentreAnchor) {
        x = ViewWidth / 2;
        y = ViewHeight / 2;
        anchored = true;
    }
    if (anchored && Scale > 0) {
        AnchorViewX = x;
        AnchorViewY = y;
        // The image point under the cursor is taken at the old scale, so UpdatePan can put it back
        // under the same view point. Example: x 100, Scale 0.5, PanX 200 gives 400.
        AnchorImageX = x / Scale + PanX;
        AnchorImageY = y / Scale + PanY;
    }
    Scale += zoomIn ? kZoomStep : -kZoomStep;
    ClampScale();
    UpdateLayout();
    CreateBitmaps(!anchored);
    return true;
}

bool TQ_View::ZoomFit()
{
    // Zero clamps up to FitScale; the unanchored step then goes below it, is clamped back to
    // FitScale and recentres.
    Scale = 0;
    ClampScale();
    return ZoomStep(false, kNoAnchor, kNoAnchor);
}

bool TQ_View::RestoreState(double scale, double anchorViewX, double anchorViewY, double anchorImageX,
                           double anchorImageY)
{
    Scale = scale;
    AnchorViewX = anchorViewX;
    AnchorViewY = anchorViewY;
    AnchorImageX = anchorImageX;
    AnchorImageY = anchorImageY;
    ClampScale();
    UpdateLayout();
    // False keeps the restored anchor instead of recentring.
    CreateBitmaps(false);
    return true;
}

bool TQ_View::SetDragging(bool on)
{
    // The pan at the drag's start is the base that the drag delta moves from.
    Dragging = on;
    DragDeltaX = DragDeltaY = 0;
    PanStartX = PanX;
    PanStartY = PanY;
    // Ending a drag drops the anchor, so UpdatePan keeps the pan the drag left.
    if (!on)
        AnchorViewX = kNoAnchor;
    return true;
}

void TQ_View::SetDragStart(double x, double y)
{
    DragStartX = x;
    DragStartY = y;
}

void TQ_View::SetDragPoint(double x, double y)
{
    DragPointX = x;
    DragPointY = y;
}

// The pointer's movement is converted into image pixels: start 100, point 60 at Scale 0.5 gives a
// delta of -80.
TQ_View& TQ_View::UpdateDrag()
{
    if (Scale > 0) {
        DragDeltaX = DragPointX / Scale - DragStartX / Scale;
        DragDeltaY = DragPointY / Scale - DragStartY / Scale;
    }
    return *this;
}

void TQ_View::UpdatePan()
{
    if (Scale <= 0)
        return;
    double panX = PanX, panY = PanY;
    // A drag takes precedence over the anchor. The delta is subtracted so that the image follows
    // the pointer.
    if (Dragging) {
        panX = PanStartX - DragDeltaX;
        panY = PanStartY - DragDeltaY;
    } else if (HasAnchor()) {
        // This pan puts AnchorImage under AnchorView: 400 - 100 / 0.6 = 233.3.
        panX = AnchorImageX - AnchorViewX / Scale;
        panY = AnchorImageY - AnchorViewY / Scale;
    }
    // At the fit scale the pan is 0. A pan past the far edge is pulled back: a view of 780 at
    // scale 0.25 sees 3120 of 4000 pixels, so a pan of 1000 becomes 880.
    auto clamp = [this](double pan, double view, double image) {
        if (Scale == FitScale || pan < 0)
            pan = 0;
        if (view / Scale + pan > image)
            pan = image - view / Scale;
        return pan < 0 ? 0.0 : pan;
    };
    PanX = clamp(panX, ViewWidth, ImageWidth);
    PanY = clamp(panY, ViewHeight, ImageHeight);
}

void TQ_View::Paint()
{
    if (!Canvas)
        return;
    QPainter p(Canvas);
    Paint(p);
}

void TQ_View::Paint(QPainter& canvas)
{
    // Nothing is drawn until SetCanvas has made the area bitmap and a scale.
    if (!HasImage() || m_area.isNull() || Scale <= 0)
        return;
    UpdatePan();
    m_area.fill(Qt::white);
    if (!m_viewport.isNull()) {
        m_viewport.fill(Qt::white);
        QPainter p(&m_viewport);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // The source rectangle is the part of the image in sight, in image pixels.
        const QRectF source(PanX, PanY, ViewWidth / Scale, ViewHeight / Scale);
        p.drawImage(QRectF(0, 0, ViewWidth, ViewHeight), m_image, source);
        PaintSelection(p);
    }
    {
        QPainter p(&m_area);
        const int left = int(OffsetX), top = int(OffsetY);
        if (!m_viewport.isNull()) {
            p.drawImage(left, top, m_viewport);
            p.setPen(QPen(kSilver, 2));
            p.setBrush(Qt::NoBrush);
            // The silver frame lies one pixel inside the viewport's place in the area.
            const int fl = int(OffsetX + 1), ft = int(OffsetY + 1);
            p.drawRect(QRect(QPoint(fl, ft), QPoint(fl + m_viewport.width() - 1, ft + m_viewport.height() - 1)));
        }
    }
    const int margin = int(Margin);
    canvas.drawImage(margin, margin, m_area);
    // Wipe the previous shadow line below the area, then draw the current one.
    const int vh = m_viewport.height();
    const int wipeTop = int(vh + Margin + OffsetY);
    const int wipeBottom = int(2 * Margin + m_area.height() + OffsetY + 1);
    canvas.fillRect(QRect(QPoint(0, wipeTop), QPoint(int(m_area.width() + Margin), wipeBottom)), Qt::white);
    const int y = int(vh + Margin + OffsetY + 2);
    canvas.setPen(QPen(kShadow, 2));
    canvas.drawLine(int(Margin + OffsetX - 2), y, int(m_viewport.width() + Margin + OffsetX), y);
}

void TQ_View::PaintSelection(QPainter& p)
{
    // Numbers start at 1; the item at index Numer - 1 must carry that same number, or nothing is
    // highlighted.
    if (!Project || SelectedNumber < 1)
        return;
    const TQ_DaneItem* cell = Project->Dane.GetItem(SelectedNumber - 1);
    if (!cell || cell->Numer != SelectedNumber)
        return;
    const QPainterPath path = SectorPath(*cell);
    // A photo is drawn only if the project shows photos, the cell is flagged and has a picture,
    // and a PhotoFile callback is set.
    if (Project->Parametry.ShowsPhotos() && cell->PictureShow && !cell->Picture.isEmpty() && PhotoFile) {
        const QString file = PhotoFile(*cell);
        const QImage photo = file.isEmpty() ? QImage() : ReadPictureLimited(file);
        if (!photo.isNull()) {
            const QRectF r = PhotoRectOf(*cell);
            // PhotoRect is in chart units: times kImagePerChart to image pixels, minus the pan,
            // times the scale.
            const QRectF target((kImagePerChart * r.left() - PanX) * Scale, (kImagePerChart * r.top() - PanY) * Scale,
                                kImagePerChart * r.width() * Scale, kImagePerChart * r.height() * Scale);
            // Cut to the cell as the chart cuts it: the photo rectangle bounds the whole sector and reaches over
            // the neighbours and the proband's disc; the proband's photo is framed by the ellipse in its square.
            QPainterPath clip = path;
            if (cell->Generation == 1) {
                QPainterPath ellipse;
                ellipse.addEllipse(target);
                clip = clip.intersected(ellipse);
            }
            // Save and restore keep the clip from cutting the highlight drawn next.
            p.save();
            p.setClipPath(clip);
            p.drawImage(target, photo);
            p.restore();
        }
    }
    // The highlight and its 4-pixel white outline go over the photo.
    p.fillPath(path, kHighlightFill);
    QPen pen(Qt::white, 4);
    pen.setJoinStyle(Qt::RoundJoin);
    p.strokePath(path, pen);
}

// Builds a ring sector from the cell's radii and angles in view pixels, for any scale and pan.
QPainterPath TQ_View::SectorPathAt(const TQ_DaneItem& cell, double fanCenterX, double fanCenterY, double scale,
                                   double panX, double panY)
{
    // Single precision, as the stored geometry is meant to be used.
    const float cx = float((kImagePerChart * fanCenterX - panX) * scale);
    const float cy = float((kImagePerChart * fanCenterY - panY) * scale);
    // A hidden proband stores a negative inner radius; it has no inner circle.
    const float ro = float(std::max(0.0, kImagePerChart * cell.OuterRadius * scale));
    const float ri = float(std::max(0.0, kImagePerChart * cell.InnerRadius * scale));
    // OffsetY moves the cell's centre down from the fan centre.
    const float dy = float(kImagePerChart * cell.OffsetY * scale);
    // Chart angles run clockwise from twelve o'clock, Qt's counter-clockwise from three o'clock.
    const float start = float(90.0 - cell.StartAngle);
    const float sweep = float(-cell.SpanAngle);
    const QPointF centre(cx, cy + dy);
    const QRectF outer(centre.x() - ro, centre.y() - ro, 2 * ro, 2 * ro);
    const QRectF inner(centre.x() - ri, centre.y() - ri, 2 * ri, 2 * ri);
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    // The outer arc runs forward and the inner arc runs back, closing a ring segment. An inner
    // radius of 0 collapses to the centre, giving a pie slice.
    path.arcMoveTo(outer, start);
    path.arcTo(outer, start, sweep);
    path.arcTo(inner, start + sweep, -sweep);
    path.closeSubpath();
    return path;
}

QPainterPath TQ_View::SectorPath(const TQ_DaneItem& cell) const
{
    return SectorPathAt(cell, FanCenterX, FanCenterY, Scale, PanX, PanY);
}

double TQ_View::CheckPoint(double x, double y)
{
    // The selection is cleared first, so a miss leaves nothing selected; the result is always 1.0.
    SelectedNumber = SelectedGeneration = -1;
    if (!Project)
        return 1.0;
    const QPointF point(x, y);
    // The rings as the renderer drew them: a file's count outside the drawable range is drawn as the nearest.
    const int generations = DrawnGenerations(Project->Parametry.PokoleniaNum);
    // The first cell in Dane order that contains the point wins.
    for (int i = 0; i < Project->Dane.Count(); ++i) {
        const TQ_DaneItem* cell = Project->Dane.GetItem(i);
        if (!cell || cell->Generation > generations)
            continue;
        if (SectorPath(*cell).contains(point)) {
            SelectedNumber = cell->Numer;
            SelectedGeneration = cell->Generation;
            break;
        }
    }
    return 1.0;
}

void TQ_View::ComputePhotoRect(TQ_DaneItem& cell, double fanCenterX, double fanCenterY)
{
    // At scale 1 and pan 0 the bounds are in image pixels; halving returns them to chart units,
    // truncated: an x of 301 gives 150.
    const QRect bounds = SectorPathAt(cell, fanCenterX, fanCenterY, 1.0, 0, 0).boundingRect().toAlignedRect();
    const int left = int(bounds.x() * 0.5);
    const int top = int(bounds.y() * 0.5);
    SetPhotoRect(cell, left, top, int(left + bounds.width() * 0.5), int(top + bounds.height() * 0.5));
}

void TQ_View::FillGradientRect(QPaintDevice* canvas, int x, int y, int w, int h, int direction, TColor first,
                               TColor second, bool outline)
{
    if (!canvas)
        return;
    QPainter p;
    if (!p.begin(canvas))
        return;
    FillGradientRect(p, x, y, w, h, direction, first, second, outline);
    p.end();
}

void TQ_View::FillGradientRect(QPainter& canvas, int x, int y, int w, int h, int direction, TColor first,
                               TColor second, bool outline)
{
    constexpr int kOutlinePx = 2;
    // Both colours are made fully opaque, with alpha 255.
    const QColor from = QColor::fromRgba(ColorToARGB(first, 255));
    const QColor to = QColor::fromRgba(ColorToARGB(second, 255));
    const QRect rect(x, y, w, h);
    // Save and restore give the painter back to the caller unchanged.
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing, false);
    if (outline) {
        canvas.setPen(QPen(QBrush(from), kOutlinePx));
        canvas.setBrush(Qt::NoBrush);
        canvas.drawRect(rect);
    } else if (direction >= 0 && direction <= 2) {
        // Horizontal and vertical ends reach one pixel beyond the rectangle; the diagonal runs
        // corner to corner. RepeatSpread repeats the ramp beyond the ends.
        const QPointF ends[3][2] = {{{x - 1.0, double(y)}, {x + w + 1.0, double(y)}},
                                    {{double(x), y - 1.0}, {double(x), y + h + 1.0}},
                                    {{double(x), double(y)}, {double(x) + w, double(y) + h}}};
        QLinearGradient gradient(ends[direction][0], ends[direction][1]);
        gradient.setColorAt(0, from);
        gradient.setColorAt(1, to);
        gradient.setSpread(QGradient::RepeatSpread);
        canvas.fillRect(rect, gradient);
    }
    canvas.restore();
}
