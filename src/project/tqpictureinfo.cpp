/*
 * Keeps the crop of a photo shown in a cell frame. FitToFrame finds FitScale, the image units per
 * frame unit, as the smaller of the two ratios so the frame's shape fits inside the image, then
 * centres the crop. ApplyAction zooms or moves that crop and keeps it inside the zoomed image.
 * ToText and FromText store the ten numbers as thousandths joined by '#'. The image size must be
 * set and FitToFrame called before actions or ToText give anything useful.
 */
#include "project/tqpictureinfo.h"

#include <QStringList>
#include <algorithm>
#include <climits>
#include <cmath>

namespace {

constexpr double kZoomStep = 0.05;
// Converted to image units by FitScale, so with FitScale 4 a move is 80 units.
constexpr double kMoveStepFrameUnits = 20.0;
constexpr double kTextScale = 1000.0;
constexpr int kTextFields = 10;

// Truncates toward zero; values no int can hold (or not numbers) never reach the conversion.
int ToMilli(double value)
{
    // Truncation, not rounding: 1.2349 gives 1234 and -0.0019 gives -1.
    const double scaled = std::trunc(value * kTextScale);
    if (!std::isfinite(scaled))
        return 0;
    return int(std::clamp(scaled, double(INT_MIN), double(INT_MAX)));
}

}  // namespace

void TQPictureInfo::Reset()
{
    // FrameWidth -1 marks the picture as not fitted, and FitScale 0 forces FitToFrame to compute a
    // new fit.
    FrameWidth = -1.0;
    FitScale = 0.0;
    Zoom = 1.0;
}

bool TQPictureInfo::IsFitted() const
{
    // A photo or a frame without area has no cut: treat it as not fitted, so nobody divides by it.
    return FitScale > 0 && FrameWidth > 0 && FrameHeight > 0 && ImageWidth > 0 && ImageHeight > 0;
}

void TQPictureInfo::SetImageSize(double width, double height)
{
    ImageWidth = width;
    ImageHeight = height;
}

bool TQPictureInfo::IsSameFrame(double width, double height) const
{
    // A difference under one unit counts as the same frame, so small size changes keep the user's
    // crop.
    return std::fabs(width - FrameWidth) < 1.0 && std::fabs(height - FrameHeight) < 1.0;
}

void TQPictureInfo::CentreCrop()
{
    // Example: frame 100x150, image 400x900: FitScale = min(6, 4) = 4, crop 400x600 at left 0, top
    // 150, right 400, bottom 750.
    const double w = FrameWidth * FitScale;
    const double h = FrameHeight * FitScale;
    CropLeft = (ImageWidth - w) * 0.5;
    CropTop = (ImageHeight - h) * 0.5;
    CropRight = CropLeft + w;
    CropBottom = CropTop + h;
}

bool TQPictureInfo::FitToFrame(double width, double height)
{
    const bool same = IsSameFrame(width, height);
    if (!same)
        Reset();
    // A changed frame was just reset, so it always needs a fit. An unchanged, already fitted frame
    // returns false without touching the crop.
    const bool needFit = !(FrameWidth != -1.0 && ImageWidth != -1.0 && FitScale > 0);
    if (same && !needFit)
        return false;
    if (needFit) {
        FrameWidth = width;
        FrameHeight = height;
    }
    if (FitScale > 0)
        return true;
    // A frame or image without area gets no fit, which keeps FitScale 0 and IsFitted false.
    if (!(FrameWidth > 0 && FrameHeight > 0 && ImageWidth > 0 && ImageHeight > 0)) {
        FitScale = 0.0;
        return false;
    }
    FitScale = std::min(ImageHeight / FrameHeight, ImageWidth / FrameWidth);
    CentreCrop();
    return CropWidth() >= 0;
}

bool TQPictureInfo::ZoomStep(bool zoomIn)
{
    const double delta = zoomIn ? kZoomStep : -kZoomStep;
    Zoom += delta;
    // Example: image 400 wide, CropRight 400, Zoom 1.0. Zooming out gives 380, which is less than
    // 400, so the step is undone and the call returns false.
    if (CropRight <= ImageWidth * Zoom && CropBottom <= ImageHeight * Zoom)
        return true;
    Zoom -= delta;
    return false;
}

void TQPictureInfo::ClampCrop(const TQPictureInfo& before)
{
    // Written as !(x >= 0) so a NaN edge is also snapped. The width from before the move is kept.
    if (!(CropLeft >= 0)) {
        CropLeft = 0;
        CropRight = before.CropWidth();
    }
    if (!(CropTop >= 0)) {
        CropTop = 0;
        CropBottom = before.CropHeight();
    }
    // A crop past the zoomed image is pushed back to its edge, again keeping the earlier size.
    const double maxX = before.ImageWidth * Zoom;
    if (CropRight > maxX) {
        CropRight = maxX;
        CropLeft = maxX - before.CropWidth();
    }
    const double maxY = ImageHeight * Zoom;
    if (CropBottom > maxY) {
        CropBottom = maxY;
        CropTop = maxY - before.CropHeight();
    }
}

int TQPictureInfo::ApplyAction(int tag)
{
    // The copy from before the move lets ClampCrop restore the crop's width and height.
    const TQPictureInfo before = *this;
    const double step = kMoveStepFrameUnits * FitScale;
    switch (tag) {
    case ZoomIn:
        return ZoomStep(true) ? 1 : 0;
    case ZoomOut:
        return ZoomStep(false) ? 1 : 0;
    case ResetFit:
        Zoom = 1.0;
        CentreCrop();
        return 1;
    case MoveLeft:
        CropLeft -= step;
        CropRight -= step;
        break;
    case MoveRight:
        CropLeft += step;
        CropRight += step;
        break;
    case MoveUp:
        CropTop -= step;
        CropBottom -= step;
        break;
    case MoveDown:
        CropTop += step;
        CropBottom += step;
        break;
    // Unknown tags return 0 and leave the crop unchanged.
    default:
        return 0;
    }
    ClampCrop(before);
    return 1;
}

QString TQPictureInfo::ToText() const
{
    // An unfitted picture writes empty text, which FromText reads back as Reset.
    if (!IsFitted())
        return QString();
    // This order must match the field order in FromText.
    const double values[kTextFields] = {ImageWidth, ImageHeight, FrameWidth, FrameHeight, FitScale,
                                        Zoom,       CropLeft,    CropTop,    CropRight,   CropBottom};
    QStringList parts;
    for (double v : values)
        parts.append(QString::number(ToMilli(v)));
    return parts.join(u'#');
}

bool TQPictureInfo::FromText(const QString& photoPath, const QString& text)
{
    if (text.isEmpty()) {
        Reset();
        return true;
    }
    const QStringList parts = text.split(u'#');
    // Extra fields after the tenth are ignored.
    if (parts.size() < kTextFields)
        return false;
    double values[kTextFields];
    for (int i = 0; i < kTextFields; ++i) {
        bool ok = false;
        values[i] = parts[i].trimmed().toDouble(&ok);
        // Every field is checked before any is stored, so bad text leaves the object unchanged.
        if (!ok || !std::isfinite(values[i]))
            return false;
    }
    FileName = photoPath;
    double* fields[kTextFields] = {&ImageWidth, &ImageHeight, &FrameWidth, &FrameHeight, &FitScale,
                                   &Zoom,       &CropLeft,    &CropTop,    &CropRight,   &CropBottom};
    for (int i = 0; i < kTextFields; ++i)
        *fields[i] = values[i] / kTextScale;
    return true;
}
