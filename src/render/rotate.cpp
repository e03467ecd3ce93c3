/*
 * Re-encodes, turns and crops picture files, and draws the frames, rounded boxes, selection ring
 * sectors and fitted pictures that the windows paint. File work reads through the limited picture
 * readers and encodes into memory with a Qt image writer. Only then does it hand the bytes to the
 * atomic file writer, so an encoding failure touches no file. Each drawing function wraps its
 * painter in a Surface for the length of the call. The shape functions build a QPainterPath and
 * fill and stroke it through FillAndOutline. Colours arrive as 0x00BBGGRR values and pass through
 * ColorToARGB into QColors with an alpha clamped to 0..255.
 */
#include "render/rotate.h"

#include "render/picture_file_check.h"
#include "services/atomic_file.h"

#include <QBuffer>
#include <QDir>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

namespace {

// Grey for the placeholder shade, the frame outlines and the outline of filled rounded rectangles;
// shadows reuse its channels with alpha 128.
const QColor kGrey(178, 178, 178);
constexpr int kOpaque = 255;
// The alpha that DrawRoundRect reads as outline only, two pixels wide; any other negative alpha
// gives a one-pixel outline.
constexpr int kThickOutline = -2;
constexpr int kShadeAlpha = 128;
constexpr int kWashAlpha = 178;
constexpr int kMarkAlpha = 90;
// In 0x00BBGGRR order this splits into blue 255, green 0 and red 0, which is pure blue.
constexpr TColor kMarkBlue = 0xFF0000;
constexpr int kRoundInsetPx = 2;
constexpr int kShadowGrowPx = 4;
constexpr int kShadowShiftPx = 8;
constexpr int kFrameGrowPx = 3;
// Bytes of one Format_RGB32 pixel, used in the crop's memory limit check.
constexpr qint64 kBytesPerPixel = 4;

const char* const kTempCropName = "tempfile.jpg";

// The caller's painter with its state kept, or an antialiased painter of our own on the device, ended here.
class Surface {
public:
    // An active given painter wins and the device is ignored. Its state is saved, so pens, brushes
    // and render hints set by the helper are undone in the destructor. With no usable painter
    // (null or inactive, and a null device or a failed begin) painter_ stays null and the helpers
    // draw nothing.
    Surface(QPainter* given, QPaintDevice* device)
    {
        if (given && given->isActive()) {
            painter_ = given;
            given->save();
        } else if (device && own_.begin(device)) {
            own_.setRenderHint(QPainter::Antialiasing);
            painter_ = &own_;
        }
    }
    // Ends only the painter this object began; a caller's painter is restored, never ended, so the
    // caller can keep drawing with it.
    ~Surface()
    {
        if (painter_ == &own_)
            own_.end();
        else if (painter_)
            painter_->restore();
    }
    // Not copyable: a copy would end or restore the same painter a second time.
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    explicit operator bool() const { return painter_ != nullptr; }
    QPainter& operator*() { return *painter_; }
    QPainter* operator->() { return painter_; }

private:
    QPainter own_;
    QPainter* painter_ = nullptr;
};

// Example: Argb(0x0000FF, 128) gives red at half alpha, 0x80FF0000.
QColor Argb(TColor colour, int alpha)
{
    return QColor::fromRgba(ColorToARGB(colour, alpha));
}

// A negative width becomes 0, which Qt draws as a one-pixel cosmetic line. Flat caps make open
// outlines stop exactly at the path's ends.
QPen SolidPen(const QColor& colour, double width, Qt::PenJoinStyle join = Qt::MiterJoin)
{
    return QPen(QBrush(colour), std::max(0.0, width), Qt::SolidLine, Qt::FlatCap, join);
}

// Example: (10, 10, 20, 20) grown by 3 is (7, 7, 26, 26).
QRectF Grown(const QRectF& r, double by)
{
    return r.adjusted(-by, -by, by, by);
}

// Filled (unless fill is null) and then outlined.
void FillAndOutline(QPainter& p, const QPainterPath& path, const QColor* fill, const QPen& pen)
{
    // The fill comes first, so the outline lies on top of the fill's edge.
    if (fill)
        p.fillPath(path, *fill);
    p.strokePath(path, pen);
}

void FillAndOutline(QPainter& p, const QRectF& rect, const QColor& fill, const QPen& pen)
{
    QPainterPath path;
    path.addRect(rect);
    FillAndOutline(p, path, &fill, pen);
}

// An arc of the circle of radius r about (cx, cy) joined to the path by a line; radius 0 is the centre itself, so
// an inner radius of 0 gives a pie slice.
void AddArc(QPainterPath& path, double cx, double cy, double r, double from, double sweep)
{
    const QRectF circle(cx - r, cy - r, 2 * r, 2 * r);
    if (r == 0) {
        if (path.elementCount() == 0)
            path.moveTo(cx, cy);
        else
            path.lineTo(cx, cy);
        return;
    }
    // On an empty path, arcMoveTo starts on the arc itself. Otherwise arcTo draws a straight line
    // from the current point to the arc's start, which gives a ring sector its two radial sides.
    if (path.elementCount() == 0)
        path.arcMoveTo(circle, from);
    path.arcTo(circle, from, sweep);
}

// Written whole or not at all: a failed write never leaves a half file behind.
bool SaveImage(const QImage& image, const QString& path, const QByteArray& format)
{
    // An empty path is refused before any encoding work is done.
    if (path.isEmpty())
        return false;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // Encoding goes into memory first, so a writer failure leaves no file at all.
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    return writer.write(image) && WriteFileAtomically(path, bytes, NewFileMode::Private);
}

// Turned maps these as follows: Rotate180 mirrors both ways, FlipX mirrors left to right, and
// Rotate180FlipX mirrors top to bottom.
enum class Turn { Rotate90, Rotate270, Rotate180, FlipX, Rotate180FlipX };

// count says how many entries of turns apply; the rest stay default and are never run.
struct TurnCode {
    int code;
    int count;
    std::array<Turn, 2> turns;
};

// The turns of each code, applied in order; any code not listed leaves the picture as it is.
constexpr TurnCode kTurnCodes[] = {
    {1, 1, {Turn::Rotate90}},
    {2, 1, {Turn::Rotate270}},
    {3, 1, {Turn::Rotate180}},
    {4, 1, {Turn::FlipX}},
    {5, 1, {Turn::Rotate180FlipX}},
    {6, 2, {Turn::FlipX, Turn::Rotate180FlipX}},
    {10, 2, {Turn::FlipX, Turn::FlipX}},
};

// Rotations go through QTransform, where 90 is a quarter turn clockwise on screen; the mirrors
// keep the size. Example: code 6 mirrors left to right and then top to bottom, which equals half a
// turn; code 10 mirrors left to right twice and so ends as it began.
QImage Turned(const QImage& image, Turn turn)
{
    switch (turn) {
    case Turn::Rotate90:
        return image.transformed(QTransform().rotate(90));
    case Turn::Rotate270:
        return image.transformed(QTransform().rotate(270));
    case Turn::Rotate180:
        return image.mirrored(true, true);
    case Turn::FlipX:
        return image.mirrored(true, false);
    case Turn::Rotate180FlipX:
        return image.mirrored(false, true);
    }
    // Reached only for a value outside the enum.
    return image;
}

} // namespace

// Example: 0x00336699 gives R 0x99, G 0x66 and B 0x33, and Color keeps the value as given. For -1
// the member defaults stay, so R, G and B are 255, which is white.
TColorRGB::TColorRGB(TColor colour) : Color(colour)
{
    // There are no system colours here to resolve: every value but -1 is 0x00BBGGRR.
    if (colour == -1)
        return;
    R = colour & 0xFF;
    G = (colour >> 8) & 0xFF;
    B = (colour >> 16) & 0xFF;
}

// The alpha is clamped, so 300 becomes 255 and -5 becomes 0.
QRgb ColorToARGB(TColor colour, int alpha)
{
    const TColorRGB c(colour);
    return qRgba(c.R, c.G, c.B, std::clamp(alpha, 0, kOpaque));
}

// The result is a position in supportedMimeTypes, and the first format name of that MIME type goes
// into format. A matching MIME type with no format names ends the search with -1. On every -1,
// format is left untouched.
int GetEncoderClsid(const QString& mimeType, QByteArray& format)
{
    const QList<QByteArray> types = QImageWriter::supportedMimeTypes();
    for (qsizetype i = 0; i < types.size(); ++i) {
        if (QString::fromLatin1(types[i]) != mimeType)
            continue;
        const QList<QByteArray> formats = QImageWriter::imageFormatsForMimeType(types[i]);
        if (formats.isEmpty())
            return -1;
        format = formats.first();
        return int(i);
    }
    return -1;
}

bool IsUrl(const QString& text)
{
    const QString upper = text.toUpper();
    for (const char* scheme : {"HTTP://", "FTP://", "HTTPS://", "FTPS://"}) {
        if (upper.startsWith(QLatin1String(scheme)))
            return true;
    }
    return false;
}

// width and height are zeroed first, so every failure return reports sizes of 0. At most one table
// row matches code, and its turns run in order. A quarter turn swaps the width and height that are
// reported.
int RotateImageFile(bool asPng, const QString& source, int code, const QString& target, int& width, int& height)
{
    width = height = 0;
    QImage image = ReadPictureLimited(source);
    if (image.isNull() || image.width() == 0 || image.height() == 0)
        return 0;
    for (const TurnCode& t : kTurnCodes) {
        if (t.code != code)
            continue;
        for (int i = 0; i < t.count; ++i)
            image = Turned(image, t.turns[size_t(i)]);
    }
    QByteArray format;
    const QString mime = asPng ? QStringLiteral("image/png") : QStringLiteral("image/jpeg");
    // The encoder is looked up on each call. Without a writer for the MIME type the call fails
    // here, before any file is written.
    if (image.isNull() || GetEncoderClsid(mime, format) < 0 || !SaveImage(image, target, format))
        return 0;
    width = image.width();
    height = image.height();
    return 1;
}

int GetImageFileSize(const QString& file, double& width, double& height, double& aspect)
{
    // The header's size is enough here. isEmpty rejects a zero side, so the aspect division never
    // divides by zero. Example: 1200 x 800 gives an aspect of 1.5.
    const QSize size = ScalablePictureSize(file);
    if (!size.isValid() || size.isEmpty())
        return 0;
    width = size.width();
    height = size.height();
    aspect = width / height;
    return 1;
}

QString CropImageToFile(const QString& folder, const QString& source, const QString& target, int x, int y, int w,
                        int h)
{
    const QString file = target.isEmpty() ? QDir(folder).filePath(QLatin1String(kTempCropName)) : target;
    const QSize size = ReadablePictureSize(source);
    if (!size.isValid() || size.isEmpty())
        return {};
    // The cut is allocated at its full w x h at 4 bytes a pixel and must fit the picture
    // allocation limit. Example: 2000 x 1500 needs 12,000,000 bytes, about 11.4 MB.
    if (w <= 0 || h <= 0 || qint64(w) * h * kBytesPerPixel > qint64(kPictureAllocationLimitMb) << 20)
        return {};
    QImage cut(w, h, QImage::Format_RGB32);
    if (cut.isNull())
        return {};
    // Filled white first, so any part of the rectangle off the picture stays white.
    cut.fill(Qt::white);

    // The part of the rectangle that lies on the picture, in 64 bits: x + w may pass the int range.
    const qint64 left = std::max<qint64>(x, 0);
    const qint64 top = std::max<qint64>(y, 0);
    const qint64 right = std::min<qint64>(qint64(x) + w, size.width());
    const qint64 bottom = std::min<qint64>(qint64(y) + h, size.height());
    // Example: for a picture of 100 x 80 and x -10, y 20, w 50, h 100, the bounds are left 0, top
    // 20, right 40 and bottom 80. The 40 x 60 part at (0, 20) is read and drawn at (10, 0) in the
    // cut. A rectangle wholly off the picture skips the read and saves all white.
    if (right > left && bottom > top) {
        const QRect inside(int(left), int(top), int(right - left), int(bottom - top));
        const QImage part = ReadPictureLimited(source, inside);
        // A region that fails to decode ends the crop with empty text; no white file is saved.
        if (part.isNull())
            return {};
        QPainter p(&cut);
        p.drawImage(QPoint(int(left - x), int(top - y)), part);
    }
    // BMP whatever the name: the photo cache re-encodes it as JPEG, and readers go by the content.
    if (!SaveImage(cut, file, "bmp"))
        return {};
    return file;
}

// The rectangle is drawn from Left and Top with TQ_Rect's Width and Height. The outline is always
// opaque; the fill appears only for alpha >= 0.
void DrawFrameRect(QPainter* surface, QPaintDevice* canvas, const TQ_Rect& rect, TColor fillColour,
                   TColor outlineColour, int alpha, float width)
{
    Surface p(surface, canvas);
    if (!p)
        return;
    QPainterPath path;
    path.addRect(QRectF(rect.Left, rect.Top, rect.Width(), rect.Height()));
    const QColor fill = Argb(fillColour, alpha >= 0 ? alpha : kOpaque);
    FillAndOutline(*p, path, alpha >= 0 ? &fill : nullptr, SolidPen(Argb(outlineColour, kOpaque), width));
}

void DrawRoundRect(QPainter* surface, QPaintDevice* canvas, const TQ_Rect& rect, TColor fillColour, int alpha,
                   int radius)
{
    Surface p(surface, canvas);
    // Inset by 2 on each side: a 20-pixel-wide rect gives w 16, and rects 4 pixels or less across
    // draw nothing.
    const double x = rect.Left + kRoundInsetPx;
    const double y = rect.Top + kRoundInsetPx;
    const double w = rect.Width() - 2 * kRoundInsetPx;
    const double h = rect.Height() - 2 * kRoundInsetPx;
    if (!p || w <= 0 || h <= 0)
        return;
    const QColor fill = Argb(fillColour, alpha >= 0 ? alpha : kOpaque);
    // A filled shape gets a one-pixel grey outline; an outline-only shape uses the fill colour,
    // opaque.
    QPen pen = SolidPen(kGrey, 1);
    if (alpha < 0)
        pen = SolidPen(Argb(fillColour, kOpaque), alpha == kThickOutline ? 2 : 1);

    // A corner's quarter circle cannot be larger than half the shorter side.
    const double r = std::clamp(double(radius), 0.0, std::min(w, h) / 2);
    const double d = 2 * r;
    QPainterPath path;
    // The path runs clockwise from the top edge, and each arcTo sweeps -90 degrees through one
    // corner. Example: w 16, h 10 and radius 50 clamp r to 5, so the short sides become full half
    // circles; radius 0 gives sharp corners.
    path.moveTo(x + r, y);
    path.lineTo(x + w - r, y);
    path.arcTo(QRectF(x + w - d, y, d, d), 90, -90);
    path.lineTo(x + w, y + h - r);
    path.arcTo(QRectF(x + w - d, y + h - d, d, d), 0, -90);
    path.lineTo(x + r, y + h);
    path.arcTo(QRectF(x, y + h - d, d, d), 270, -90);
    path.lineTo(x, y + r);
    path.arcTo(QRectF(x, y, d, d), 180, -90);
    path.closeSubpath();
    FillAndOutline(*p, path, alpha >= 0 ? &fill : nullptr, pen);
}

// Returns 1 even when no painter could be had and nothing was drawn.
int DrawRingSector(QPainter* surface, QPaintDevice* canvas, float cx, float cy, float r1, float r2, float start,
                   float sweep)
{
    Surface p(surface, canvas);
    if (!p)
        return 1;
    // Chart angles run clockwise from twelve o'clock, Qt's anticlockwise from three o'clock.
    const double from = -(double(start) - 90);
    // Example: start 30 and sweep 60 give from 60. The inner arc runs clockwise from 60 to 0
    // degrees (one to three o'clock), the outer arc runs back from 0 to 60, and closeSubpath joins
    // them.
    QPainterPath path;
    AddArc(path, cx, cy, r1, from, -double(sweep));
    AddArc(path, cx, cy, r2, from - sweep, double(sweep));
    path.closeSubpath();
    const QColor fill = Argb(kMarkBlue, kMarkAlpha);
    FillAndOutline(*p, path, &fill, SolidPen(Qt::white, 1, Qt::RoundJoin));
    return 1;
}

int DrawPictureInRect(QPainter* surface, QPaintDevice* canvas, int left, int top, int right, int bottom, int margin,
                      bool shadow, const QString&, const QString& file, TColor background, bool fullImage,
                      TQ_Rect* size, double* fitScale, QPoint* offset, bool whiteOverlay, bool topAligned,
                      bool whiteFrame, int)
{
    Surface p(surface, canvas);
    const QPen greyPen = SolidPen(kGrey, 1);
    const double width = double(right) - left;
    const double height = double(bottom) - top;
    const QRectF area(left + margin, top + margin, width - 2.0 * margin, height - 2.0 * margin);

    // Sizes come from the header first; the picture is decoded only when it will be drawn.
    const QSize header = ScalablePictureSize(file);
    int w = header.isValid() ? header.width() : 0;
    int h = header.isValid() ? header.height() : 0;
    double scale = 0;
    double offX = 0;
    double offY = 0;
    QImage picture;
    if (w > 0 && h > 0) {
        const double sx = area.width() / w;
        const double sy = area.height() / h;
        // The smaller scale wins, so the whole picture fits. Example: an area of 200 x 100 and a
        // picture of 400 x 100 give sx 0.5 and sy 1. The scale is then 0.5, the picture is drawn
        // 200 x 50, and offY is 25 (0 with topAligned). A tall picture is always centred across.
        if (sy >= sx) {
            scale = sx;
            offY = topAligned ? 0 : std::trunc((area.height() - h * sx) / 2);
        } else {
            scale = sy;
            offX = std::trunc((area.width() - w * sy) / 2);
        }
        const double dw = std::trunc(w * scale);
        const double dh = std::trunc(h * scale);
        // Decoded straight at its drawn size, or whole where it is drawn larger than it is; on white, as the
        // chart prints it.
        if (fullImage || (dw >= 1 && dh >= 1)) {
            // With fullImage, the picture is decoded at full size. The exception is when the drawn
            // size is at least one pixel and smaller on both sides; then the drawn size is enough.
            const bool whole = fullImage && !(dw >= 1 && dh >= 1 && dw < w && dh < h);
            picture = LaidOnWhite(whole ? ReadPictureLimited(file)
                                        : ReadPictureLimited(file, QRect(), QSize(int(dw), int(dh))));
            if (picture.isNull())
                w = h = 0;  // a header over data that does not decode
        }
    }
    // size is written before the placeholder check, so a picture that fails to decode reports 0 x
    // 0.
    if (size)
        *size = TQ_Rect{0, 0, w, h};

    // The placeholder is the background, then a half-transparent grey margin 4 pixels around the
    // area, then a white box 3 pixels around it outlined in grey. fitScale and offset stay
    // untouched.
    if (w == 0 || h == 0) {
        if (p) {
            if (background != -1)
                p->fillRect(QRectF(left - 1, top - 1, width + 1, height + 1), Argb(background, kOpaque));
            p->fillRect(Grown(area, kShadowGrowPx), QColor(kGrey.red(), kGrey.green(), kGrey.blue(), kShadeAlpha));
            FillAndOutline(*p, Grown(area, kFrameGrowPx), Qt::white, greyPen);
        }
        return 0;
    }

    if (fitScale)
        *fitScale = scale;
    // offset is relative to (left, top) and so includes the margin; margin 5 and offY 25 give (5,
    // 30).
    if (offset)
        *offset = QPoint(margin + int(offX), margin + int(offY));
    // Without a painter the fit is still reported, so a caller can use the call only to measure.
    if (!p)
        return 1;
    // The background reaches one pixel beyond left and top.
    if (background != -1)
        p->fillRect(QRectF(left - 1, top - 1, width + 1, height + 1), Argb(background, kOpaque));
    const QRectF drawn(area.left() + offX, area.top() + offY, std::trunc(w * scale), std::trunc(h * scale));
    // A picture scaled below one pixel draws nothing but still counts as drawn.
    if (drawn.width() <= 0 || drawn.height() <= 0)
        return 1;
    const QColor shade(kGrey.red(), kGrey.green(), kGrey.blue(), kShadeAlpha);
    // A fullImage shadow is the picture's rectangle moved 8 pixels right and down; otherwise it is
    // a band 4 pixels around the picture.
    if (shadow)
        p->fillRect(fullImage ? drawn.translated(kShadowShiftPx, kShadowShiftPx) : Grown(drawn, kShadowGrowPx), shade);
    if (whiteFrame)
        FillAndOutline(*p, Grown(drawn, kFrameGrowPx), Qt::white, greyPen);
    // A fullImage picture is scaled into drawn with smoothing. Otherwise the picture was decoded
    // at the drawn size and is drawn 1:1 at its top left.
    if (fullImage) {
        p->setRenderHint(QPainter::SmoothPixmapTransform);
        p->drawImage(drawn, picture);
    } else {
        p->drawImage(drawn.topLeft(), picture);
    }
    // The wash covers only the picture, not its frame or shadow.
    if (whiteOverlay)
        p->fillRect(drawn, QColor(255, 255, 255, kWashAlpha));
    return 1;
}
