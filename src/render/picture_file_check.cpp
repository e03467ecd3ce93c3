#include "render/picture_file_check.h"

#include "render/pdf/imagecodec.h"
#include "services/regular_file.h"

#include <QFile>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <condition_variable>
#include <mutex>

namespace {

constexpr qint64 kBytesPerPixel = 4;
constexpr qint64 kLimitBytes = qint64(kPictureAllocationLimitMb) << 20;
// The decoder's own reductions: each halves both sides.
constexpr int kJpegDenominators[] = {8, 4, 2};
// Formats whose reader draws straight at the size asked for, so only that size is ever held.
constexpr const char* kScaledWhileReading[] = {"svg", "svgz"};

// Pictures decoded at the same time on several threads share this many bytes, so that photos cut in parallel
// hold no more than two of the largest pictures at once; one picture alone may always take the whole limit.
constexpr qint64 kConcurrentDecodeBytes = 2 * kLimitBytes;

// Holds the bytes of one decode from the shared budget, waiting while other decodes hold too much of it.
class DecodeBudget {
public:
    explicit DecodeBudget(qint64 bytes) : bytes_(bytes)
    {
        std::unique_lock lock(mutex());
        freed().wait(lock, [&] { return inUse() == 0 || inUse() + bytes_ <= kConcurrentDecodeBytes; });
        inUse() += bytes_;
    }
    ~DecodeBudget()
    {
        {
            std::lock_guard lock(mutex());
            inUse() -= bytes_;
        }
        freed().notify_all();
    }
    DecodeBudget(const DecodeBudget&) = delete;
    DecodeBudget& operator=(const DecodeBudget&) = delete;

private:
    static std::mutex& mutex()
    {
        static std::mutex m;
        return m;
    }
    static std::condition_variable& freed()
    {
        static std::condition_variable c;
        return c;
    }
    static qint64& inUse()
    {
        static qint64 bytes = 0;
        return bytes;
    }
    qint64 bytes_;
};

qint64 PixelBytes(QSize size)
{
    return qint64(size.width()) * size.height() * kBytesPerPixel;
}

bool FitsLimit(QSize size)
{
    return size.isValid() && PixelBytes(size) <= kLimitBytes;
}

bool IsJpeg(const QByteArray& format)
{
    return format == "jpeg" || format == "jpg";
}

bool ReadsScaled(const QByteArray& format)
{
    return std::any_of(std::begin(kScaledWhileReading), std::end(kScaledWhileReading),
                       [&](const char* f) { return format == f; });
}

// A regular readable file within the size bound with a picture header of a usable size; the reader is left on
// that opening of it.
bool OpenHeader(QImageReader& reader, QFile& file, const QString& path)
{
    if (!OtworzDoOdczytu(path, kPictureFileMaxBytes, file))
        return false;
    reader.setDevice(&file);
    reader.setAutoTransform(false);
    reader.setAllocationLimit(kPictureAllocationLimitMb);
    const QSize size = reader.size();
    return reader.canRead() && size.isValid() && !size.isEmpty();
}

bool OpenChecked(QImageReader& reader, QFile& file, const QString& path)
{
    return OpenHeader(reader, file, path) && FitsLimit(reader.size());
}

QSize Divided(QSize size, int denominator)
{
    return QSize((size.width() + denominator - 1) / denominator, (size.height() + denominator - 1) / denominator);
}

// The largest reduction of the decoder that still gives at least the pixels asked for; 1 for none.
int JpegDenominator(QSize part, QSize wanted)
{
    for (int d : kJpegDenominators) {
        if (part.width() >= qint64(wanted.width()) * d && part.height() >= qint64(wanted.height()) * d)
            return d;
    }
    return 1;
}

// The part of a JPEG at 1/denominator, then scaled to the size asked for as Qt's reader scales.
QImage ReadJpegReduced(QFile& file, const QRect& part, int denominator, QSize wanted)
{
    QByteArray bytes;
    if (!WczytajOtwarty(file, kPictureFileMaxBytes, bytes))
        return {};
    const QImage reduced = pdfdraw::decodeJpegPart(bytes, part, denominator, kLimitBytes);
    if (reduced.isNull() || reduced.size() == wanted)
        return reduced;
    return reduced.scaled(wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

bool IsReadablePictureFile(const QString& path)
{
    QFile file;
    QImageReader reader;
    return OpenChecked(reader, file, path);
}

QSize ReadablePictureSize(const QString& path)
{
    QFile file;
    QImageReader reader;
    return OpenChecked(reader, file, path) ? reader.size() : QSize();
}

QSize ScalablePictureSize(const QString& path)
{
    QFile file;
    QImageReader reader;
    if (!OpenHeader(reader, file, path))
        return {};
    const QSize size = reader.size();
    const QByteArray format = reader.format();
    const QSize least = IsJpeg(format) ? Divided(size, kJpegDenominators[0]) : ReadsScaled(format) ? QSize(1, 1) : size;
    return FitsLimit(least) ? size : QSize();
}

QImage ReadPictureLimited(const QString& path, const QRect& clip, const QSize& scaledSize)
{
    QFile file;
    QImageReader reader;
    if (!OpenHeader(reader, file, path))
        return {};
    const QSize full = reader.size();
    // A crop stored for an earlier copy of the file may reach past this one's edges.
    const QRect part = clip.isNull() ? QRect(QPoint(0, 0), full) : clip.intersected(QRect(QPoint(0, 0), full));
    if (part.isEmpty())
        return {};
    const bool scaled = scaledSize.isValid() && !scaledSize.isEmpty();
    const QSize wanted = scaled ? scaledSize : part.size();
    if (!FitsLimit(wanted))
        return {};

    const QByteArray format = reader.format();
    QSize decoded = full;
    if (IsJpeg(format)) {
        const int denominator = JpegDenominator(part.size(), wanted);
        if (denominator > 1) {
            const DecodeBudget budget(PixelBytes(Divided(part.size(), denominator)) + PixelBytes(wanted));
            const QImage reduced = ReadJpegReduced(file, part, denominator, wanted);
            if (!reduced.isNull())
                return reduced;
        }
        // Qt's reader keeps only the part's rows, at full size (and reads what the decoder here does not).
        decoded = part.size();
    } else if (ReadsScaled(format)) {
        decoded = wanted;
    }
    if (!FitsLimit(decoded))
        return {};
    const DecodeBudget budget(PixelBytes(decoded) + PixelBytes(wanted));
    if (!clip.isNull())
        reader.setClipRect(part);
    if (scaled)
        reader.setScaledSize(scaledSize);
    return reader.read();
}

QImage LaidOnWhite(const QImage& picture)
{
    if (picture.isNull() || !picture.hasAlphaChannel())
        return picture;
    QImage flat(picture.size(), QImage::Format_RGB32);
    if (flat.isNull())
        return {};
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, picture);
    return flat;
}
