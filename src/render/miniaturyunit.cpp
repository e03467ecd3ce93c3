/*
 * Makes scaled BMP copies of picture files for the photo cells and keeps a list of the files it
 * writes, which the one global instance deletes at program end. MakeThumbnail reads the picture,
 * picks either the whole image or a centred crop of the wanted aspect, paints it smoothed onto a
 * white image, encodes it as BMP in memory and writes it out atomically. Only a written file is
 * registered. MD5Hex names cached photo files.
 */
#include "render/miniaturyunit.h"

#include "services/atomic_file.h"
#include "services/tmd5.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QUuid>
#include <cmath>
#include <filesystem>
#include <system_error>

MiniaturyUnit gMiniatury;

namespace {
constexpr long long kMaxThumbnailSidePx = 32767;
}

MiniaturyUnit::~MiniaturyUnit()
{
    // Runs at static destruction too, so it keeps to the standard library and never throws.
    for (const QString& path : std::as_const(tempFiles_)) {
        std::error_code error;
        // The error_code overload reports a failed or missing removal into error instead of
        // throwing.
        std::filesystem::remove(std::filesystem::path(QFile::encodeName(path).toStdString()), error);
    }
}

QString MiniaturyUnit::UniqueTempFileName()
{
    return QStringLiteral("file_temp_unique_") + QUuid::createUuid().toString(QUuid::WithBraces).toUpper()
           + QStringLiteral(".jpg");
}

QString MiniaturyUnit::MakeThumbnail(double aspect, const QString& source, const QString& target,
                                     const QString& folder, int width, int height, double factor)
{
    const QString file = target.isEmpty() ? QDir(folder).filePath(UniqueTempFileName()) : target;

    QImageReader reader(source);
    // The pixels are used as stored, without any orientation the file asks for.
    reader.setAutoTransform(false);
    const QImage picture = reader.read();
    const int w = picture.width();
    const int h = picture.height();
    if (picture.isNull() || w == 0 || h == 0)
        return {};

    QRect sourceRect(0, 0, w, h);
    double outWidth = 0;
    double outHeight = 0;
    if (aspect == -1.0) {
        const double sx = double(width) / w;
        const double sy = double(height) / h;
        // The smaller scale fits both sides: a 400 x 200 picture into 100 x 100 gives sx 0.25, sy
        // 0.5, so 100 x 50 before factor.
        double scale = sy >= sx ? sx : sy;
        if (width == -1)
            scale = sy;
        if (height == -1)
            scale = sx;
        outWidth = std::trunc(std::trunc(w * scale) * factor);
        outHeight = std::trunc(std::trunc(h * scale) * factor);
    } else {
        if (!(aspect > 0) || !std::isfinite(aspect))
            return {};
        const double dx = w - h * aspect;
        const double dy = h - w / aspect;
        // Only the overlong side is cut: 400 x 200 at aspect 1 gives dx 200, so left 100, and dy
        // -200, so top 0, a 200 x 200 crop.
        const int left = dx > 0 ? int(std::trunc(dx / 2)) : 0;
        const int top = dy > 0 ? int(std::trunc(dy / 2)) : 0;
        sourceRect = QRect(left, top, w - 2 * left, h - 2 * top);
        outWidth = std::trunc(factor * width);
        outHeight = std::trunc(factor * height);
    }
    // Checked as doubles first: a NaN or huge size must not reach an integer conversion.
    if (!(outWidth >= 1 && outHeight >= 1 && outWidth <= kMaxThumbnailSidePx && outHeight <= kMaxThumbnailSidePx)
        || sourceRect.isEmpty())
        return {};

    QImage thumbnail(int(outWidth), int(outHeight), QImage::Format_RGB32);
    if (thumbnail.isNull())
        return {};
    thumbnail.fill(Qt::white);
    {
        QPainter painter(&thumbnail);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // A copy of the part keeps the smoothing from blending in pixels beyond the crop.
        painter.drawImage(QRectF(0, 0, outWidth, outHeight), picture.copy(sourceRect));
    }
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    if (!thumbnail.save(&buffer, "BMP") || !WriteFileAtomically(file, bmp, NewFileMode::Private))
        return {};
    // Reached only after the write succeeded, so a failure leaves nothing registered.
    AddTempFile(file);
    return file;
}

QString MD5Hex(const QString& text)
{
    // The whole UTF-8 text: every character counts, so no two texts share a cache name.
    return QString::fromLatin1(TMD5::ToHexUpper(TMD5::Digest(text.toUtf8())).toLower());
}
