#include "render/picture_file_check.h"

#include <QFileInfo>
#include <QImageReader>

namespace {

constexpr qint64 kBytesPerPixel = 4;

bool OpenChecked(QImageReader& reader, const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable())
        return false;
    reader.setFileName(path);
    reader.setAutoTransform(false);
    reader.setAllocationLimit(kPictureAllocationLimitMb);
    const QSize size = reader.size();
    if (!reader.canRead() || !size.isValid() || size.isEmpty())
        return false;
    return qint64(size.width()) * size.height() * kBytesPerPixel <= qint64(kPictureAllocationLimitMb) << 20;
}

} // namespace

bool IsReadablePictureFile(const QString& path)
{
    QImageReader reader;
    return OpenChecked(reader, path);
}

QSize ReadablePictureSize(const QString& path)
{
    QImageReader reader;
    return OpenChecked(reader, path) ? reader.size() : QSize();
}

QImage ReadPictureLimited(const QString& path, const QRect& clip, const QSize& scaledSize)
{
    QImageReader reader;
    if (!OpenChecked(reader, path))
        return {};
    if (!clip.isNull()) {
        // A crop stored for an earlier copy of the file may reach past this one's edges.
        const QRect inside = clip.intersected(QRect(QPoint(0, 0), reader.size()));
        if (inside.isEmpty())
            return {};
        reader.setClipRect(inside);
    }
    if (scaledSize.isValid() && !scaledSize.isEmpty())
        reader.setScaledSize(scaledSize);
    return reader.read();
}
