#include "render/picture_file_check.h"

#include "render/decode_budget.h"
#include "render/pdf/imagecodec.h"
#include "services/regular_file.h"

#include <QFile>
#include <QImageReader>
#include <QPainter>

#include <sys/mman.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <cstdint>

namespace {

constexpr qint64 kBytesPerPixel = 4;
constexpr qint64 kLimitBytes = qint64(kPictureAllocationLimitMb) << 20;
// The decoder's own reductions: each halves both sides.
constexpr int kJpegDenominators[] = {8, 4, 2};
// Formats whose reader draws straight at the size asked for, so only that size is ever held.
constexpr const char* kScaledWhileReading[] = {"svg", "svgz"};

// Bytes of a file read into pages of their own, given back to the system when the decode ends, so that no
// thread's heap keeps them for the next decode.
class FileBytes {
public:
    FileBytes(QFile& file, qint64 size)
    {
        if (size <= 0 || size > kMaxFileBytes)
            return;
        void* pages = mmap(nullptr, size_t(size), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (pages == MAP_FAILED)
            return;
        data_ = static_cast<char*>(pages);
        size_ = size;
        for (qint64 done = 0; done < size;) {
            const qint64 n = file.read(data_ + done, size - done);
            if (n <= 0)
                return;
            done += n;
        }
        complete_ = true;
    }
    ~FileBytes()
    {
        if (data_)
            munmap(data_, size_t(size_));
    }
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;

    // The bytes without a copy; valid while this lives. Empty when the file could not be read whole.
    QByteArray View() const { return complete_ ? QByteArray::fromRawData(data_, size_) : QByteArray(); }

private:
    // QByteArray's own bound.
    static constexpr qint64 kMaxFileBytes = qint64(INT32_MAX) - 64;
    char* data_ = nullptr;
    qint64 size_ = 0;
    bool complete_ = false;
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

// The bytes of libjpeg's whole-image arrays for the opened JPEG file; -1 when its headers are not a JPEG's. The
// file's position is given back, so a reader on it goes on where it stood.
qint64 JpegFileWholeImageBytes(QFile& file)
{
    const qint64 position = file.pos();
    if (!file.seek(0))
        return -1;
    const qint64 bytes = JpegWholeImageBytes(file);
    return file.seek(position) ? bytes : -1;
}

// The part of a JPEG at 1/denominator, then scaled to the size asked for as Qt's reader scales. Everything the
// decode holds is reserved first: the whole-image arrays, the file's bytes, both images and working memory.
QImage ReadJpegReduced(QFile& file, const QRect& part, int denominator, QSize wanted, qint64 arrayBytes)
{
    const qint64 size = file.size();
    if (size > kPictureFileMaxBytes)
        return {};
    const DecodeBudget::Hold hold = DecodeBudget::Photos().Reserve(
        arrayBytes + size + PixelBytes(Divided(part.size(), denominator)) + PixelBytes(wanted) +
        DecodeBudget::kWorkingBytes);
    const qint64 position = file.pos();
    if (!file.seek(0))
        return {};
    const FileBytes bytes(file, size);
    file.seek(position); // Qt's reader may still read on from there
    const QImage reduced = pdfdraw::decodeJpegPart(bytes.View(), part, denominator, kLimitBytes);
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
    // A progressive or multi-scan JPEG keeps arrays of the whole picture's coefficients at any scale.
    qint64 arrayBytes = 0;
    if (IsJpeg(format)) {
        arrayBytes = JpegFileWholeImageBytes(file);
        if (arrayBytes < 0 || arrayBytes > kMaxJpegWholeImageBytes)
            return {};
        const int denominator = JpegDenominator(part.size(), wanted);
        if (denominator > 1) {
            const QImage reduced = ReadJpegReduced(file, part, denominator, wanted, arrayBytes);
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
    const DecodeBudget::Hold hold = DecodeBudget::Photos().Reserve(arrayBytes + PixelBytes(decoded) + PixelBytes(wanted) +
                                                                   DecodeBudget::kWorkingBytes);
    if (!clip.isNull())
        reader.setClipRect(part);
    if (scaled)
        reader.setScaledSize(scaledSize);
    return reader.read();
}

namespace {

constexpr unsigned char kJpegMarkerPrefix = 0xFF;
constexpr unsigned char kJpegSoi = 0xD8;
constexpr unsigned char kJpegEoi = 0xD9;
constexpr unsigned char kJpegStuffed = 0x00;
// Codes below this carry no length: TEM, and reserved ones that libjpeg either passes over (in coded data, while
// it looks for a restart marker) or refuses the file for.
constexpr unsigned char kJpegFirstSegment = 0xC0;
constexpr qsizetype kJpegLengthBytes = 2;

bool IsJpegRestart(unsigned char marker)
{
    return marker >= 0xD0 && marker <= 0xD7;
}

bool HasLength(unsigned char marker)
{
    return marker >= kJpegFirstSegment && !IsJpegRestart(marker);
}

// The position of the next marker's code from `at`, found as libjpeg finds it: past any byte that is not 0xFF,
// past 0xFF 0x00 (stuffed coded data, or a stray pair between segments) and past fill bytes. The end when the
// bytes end first.
qsizetype NextMarkerCode(const unsigned char* b, qsizetype n, qsizetype at)
{
    while (at < n) {
        const auto* prefix = static_cast<const unsigned char*>(std::memchr(b + at, kJpegMarkerPrefix, size_t(n - at)));
        if (!prefix)
            return n;
        at = prefix - b + 1;
        while (at < n && b[at] == kJpegMarkerPrefix)
            ++at;
        if (at >= n || b[at] != kJpegStuffed)
            return at;
        ++at;
    }
    return n;
}

} // namespace

bool IsCutShortJpeg(const QByteArray& bytes)
{
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    if (n < 2 || b[0] != kJpegMarkerPrefix || b[1] != kJpegSoi)
        return false;
    for (qsizetype at = 2;;) {
        at = NextMarkerCode(b, n, at);
        if (at >= n)
            return true;
        const unsigned char marker = b[at++];
        if (marker == kJpegEoi)
            return false;
        if (!HasLength(marker))
            continue; // a restart marker, or one libjpeg passes over
        if (n - at < kJpegLengthBytes)
            return true;
        // libjpeg reads a length shorter than its own two bytes as nothing after them (or refuses the segment).
        const qsizetype length = std::max((qsizetype(b[at]) << 8) | b[at + 1], kJpegLengthBytes);
        if (n - at < length)
            return true;
        at += length;
    }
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
