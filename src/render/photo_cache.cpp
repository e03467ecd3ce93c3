#include "render/photo_cache.h"

#include "render/miniaturyunit.h"

#include <QDir>

#include <algorithm>
#include <cmath>

namespace {

// A number of the cache name: truncated towards zero, and kept to what a 64-bit integer holds.
QString NamePart(double value)
{
    const double t = std::trunc(value);
    if (!std::isfinite(t))
        return QStringLiteral("_0");
    const double held = std::clamp(t, -9.0e18, 9.0e18);
    return QLatin1Char('_') + QString::number(qint64(held));
}

} // namespace

bool PhotoHasCut(const TQPictureInfo& info)
{
    return info.IsFitted() && info.Zoom > 0 && std::isfinite(info.Zoom);
}

QString PhotoCacheBase(const QString& workFolder, const QString& photoPath, const TQPictureInfo& info,
                       const TQ_Rect& frame)
{
    QString base = QDir(workFolder).filePath(QStringLiteral("staticfile_") + MD5Hex(photoPath));
    if (PhotoHasCut(info)) {
        base += NamePart(1000 * (1 / info.Zoom)) + NamePart(10 * info.CropLeft) + NamePart(10 * info.CropTop)
                + NamePart(10 * info.CropWidth()) + NamePart(10 * info.CropHeight());
        return base;
    }
    // A frame without height has no aspect: there is nothing to cut.
    if (frame.Width() <= 0 || frame.Height() <= 0)
        return {};
    const double aspect = double(frame.Width()) / double(frame.Height());
    return base + NamePart(1000 * aspect) + NamePart(frame.Width()) + NamePart(frame.Height());
}
