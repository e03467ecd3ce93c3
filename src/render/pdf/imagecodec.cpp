#include "render/pdf/imagecodec.h"

#include "render/pdf/displaylist.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <atomic>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <jpeglib.h>
#include <zlib.h>

namespace pdfdraw {

namespace {

// A decoded picture may take this much memory; a larger (or forged) picture is refused.
constexpr int kPictureAllocationLimitMb = 512;
constexpr unsigned char kJpegSignature[3] = {0xFF, 0xD8, 0xFF};

bool isJpeg(const QByteArray& bytes)
{
    return bytes.size() > 3 && std::memcmp(bytes.constData(), kJpegSignature, 3) == 0;
}

// The surface keeps a shared reference to the bytes (no copy), so a cached picture holds them only once.
void attachMime(cairo_surface_t* surface, const char* type, const QByteArray& bytes)
{
    auto* kept = new QByteArray(ownedBytes(bytes));
    auto release = [](void* data) { delete static_cast<QByteArray*>(data); };
    if (cairo_surface_set_mime_data(surface, type, reinterpret_cast<const unsigned char*>(kept->constData()),
                                    (unsigned long)kept->size(), release, kept) != CAIRO_STATUS_SUCCESS)
        delete kept;
}

} // namespace

QByteArray ownedBytes(const QByteArray& bytes)
{
    // data_ptr() only reads here; Qt 6.4 has no const overload.
    const bool owned = const_cast<QByteArray&>(bytes).data_ptr().isMutable();
    return owned ? bytes : QByteArray(bytes.constData(), bytes.size());
}

std::shared_ptr<Picture> decodePicture(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return nullptr;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(kPictureAllocationLimitMb);
    reader.setAutoTransform(false);  // a PDF shows a JPEG's bytes as stored, so the raster does too
    QImage image;
    if (!reader.read(&image) || image.isNull() || image.width() <= 0 || image.height() <= 0)
        return nullptr;
    const bool alpha = image.hasAlphaChannel();
    image = image.convertToFormat(alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (image.isNull())
        return nullptr;

    auto picture = std::make_shared<Picture>();
    picture->format = alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24;
    picture->width = image.width();
    picture->height = image.height();
    picture->surface = cairo_image_surface_create(picture->format, picture->width, picture->height);
    if (cairo_surface_status(picture->surface) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    picture->pixels = cairo_image_surface_get_data(picture->surface);
    picture->stride = cairo_image_surface_get_stride(picture->surface);
    cairo_surface_flush(picture->surface);
    const size_t rowBytes = size_t(picture->width) * 4;
    for (int y = 0; y < picture->height; ++y)
        std::memcpy(picture->pixels + size_t(y) * picture->stride, image.constScanLine(y), rowBytes);
    cairo_surface_mark_dirty(picture->surface);
    // The original bytes go last: marking the surface dirty afterwards would drop (or trip over) them.
    if (isJpeg(bytes)) {
        attachMime(picture->surface, CAIRO_MIME_TYPE_JPEG, bytes);
        attachMime(picture->surface, CAIRO_MIME_TYPE_UNIQUE_ID,
                   QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    }
    return picture;
}

namespace {

struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void jpegErrorExit(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

void jpegSilent(j_common_ptr) {}

// Errors jump back to the setjmp of `error`; warnings are counted but not printed.
jpeg_error_mgr* silentErrors(JpegError& error)
{
    jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegErrorExit;
    error.manager.output_message = jpegSilent;
    return &error.manager;
}

// Plain C state only between setjmp and longjmp.
bool compressStrip(const unsigned char* data, int width, int rows, int stride, int quality, bool fastDct,
                   unsigned char** out, unsigned long* outSize)
{
    jpeg_compress_struct cinfo;
    JpegError error;
    cinfo.err = silentErrors(error);
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, out, outSize);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(rows);
    cinfo.input_components = 4;
    cinfo.in_color_space = JCS_EXT_BGRX;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    cinfo.restart_in_rows = 1;
    if (fastDct)
        cinfo.dct_method = JDCT_IFAST;
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(data + size_t(cinfo.next_scanline) * stride);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

// Offset just past the start-of-scan header, or -1.
int scanStart(const QByteArray& jpeg)
{
    const auto* b = reinterpret_cast<const unsigned char*>(jpeg.constData());
    const int n = int(jpeg.size());
    int pos = 2;
    while (pos + 4 <= n) {
        if (b[pos] != 0xFF)
            return -1;
        const unsigned char marker = b[pos + 1];
        const int length = (b[pos + 2] << 8) | b[pos + 3];
        if (marker == 0xDA)
            return pos + 2 + length <= n ? pos + 2 + length : -1;
        pos += 2 + length;
    }
    return -1;
}

bool setFrameHeight(QByteArray& header, int height)
{
    auto* b = reinterpret_cast<unsigned char*>(header.data());
    int pos = 2;
    while (pos + 9 <= header.size()) {
        const unsigned char marker = b[pos + 1];
        const int length = (b[pos + 2] << 8) | b[pos + 3];
        if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2) {
            b[pos + 5] = (unsigned char)(height >> 8);
            b[pos + 6] = (unsigned char)(height & 0xFF);
            return true;
        }
        pos += 2 + length;
    }
    return false;
}

} // namespace

QByteArray encodeJpegStrip(const unsigned char* data, int width, int rows, int stride, int quality, bool fastDct)
{
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    const bool ok = compressStrip(data, width, rows, stride, quality, fastDct, &out, &outSize);
    QByteArray result;
    if (ok && out)
        result = QByteArray(reinterpret_cast<const char*>(out), qsizetype(outSize));
    std::free(out);
    return result;
}

QByteArray joinJpegStrips(const std::vector<QByteArray>& strips, int totalHeight)
{
    if (strips.empty() || totalHeight <= 0 || totalHeight > 65535)
        return {};
    const int headerEnd = scanStart(strips.front());
    if (headerEnd < 0)
        return {};
    QByteArray out = strips.front().left(headerEnd);
    qsizetype total = 0;
    for (const QByteArray& strip : strips)
        total += strip.size();
    out.reserve(total + 16);
    if (!setFrameHeight(out, totalHeight))
        return {};
    int restart = 0;
    for (size_t i = 0; i < strips.size(); ++i) {
        const QByteArray& strip = strips[i];
        const int start = scanStart(strip);
        const int end = int(strip.size()) - 2;  // before the end-of-image marker
        if (start < 0 || end < start)
            return {};
        if (i > 0) {
            out.append(char(0xFF));
            out.append(char(0xD0 + restart % 8));
            ++restart;
        }
        const auto* b = reinterpret_cast<const unsigned char*>(strip.constData());
        int copied = start;
        for (int p = start; p + 1 < end; ++p) {
            // Inside entropy-coded data 0xFF is always followed by 0x00 or a marker; the join runs on one
            // thread, so it jumps from one 0xFF to the next.
            const void* ff = std::memchr(b + p, 0xFF, size_t(end - 1 - p));
            if (!ff)
                break;
            p = int(static_cast<const unsigned char*>(ff) - b);
            if (b[p + 1] >= 0xD0 && b[p + 1] <= 0xD7) {
                out.append(strip.constData() + copied, p + 1 - copied);
                out.append(char(0xD0 + restart % 8));
                ++restart;
                copied = p + 2;
                ++p;
            }
        }
        out.append(strip.constData() + copied, end - copied);
    }
    out.append(char(0xFF));
    out.append(char(0xD9));
    return out;
}

namespace {

// What the decoder needs of a JPEG's headers.
struct JpegLayout {
    int width = 0, height = 0;
    int blockRows = 0;        // pixel rows of one row of blocks (MCUs)
    int blocksPerRow = 0;
    int restartInterval = 0;  // in blocks
    int scanStart = -1;       // just past the start-of-scan header
    bool baseline = false;
};

JpegLayout readJpegLayout(const QByteArray& jpeg)
{
    JpegLayout layout;
    const auto* b = reinterpret_cast<const unsigned char*>(jpeg.constData());
    const int n = int(jpeg.size());
    if (n < 4 || b[0] != 0xFF || b[1] != 0xD8)
        return layout;
    int blockW = 8, blockH = 8;
    for (int pos = 2; pos + 4 <= n;) {
        if (b[pos] != 0xFF)
            return layout;
        const unsigned char marker = b[pos + 1];
        const int length = (b[pos + 2] << 8) | b[pos + 3];
        if (pos + 2 + length > n)
            return layout;
        if ((marker == 0xC0 || marker == 0xC1) && length >= 8) {
            layout.baseline = true;
            layout.height = (b[pos + 5] << 8) | b[pos + 6];
            layout.width = (b[pos + 7] << 8) | b[pos + 8];
            const int components = b[pos + 9];
            int hMax = 1, vMax = 1;
            for (int c = 0; c < components && pos + 12 + 3 * c <= n; ++c) {
                hMax = std::max(hMax, b[pos + 11 + 3 * c] >> 4);
                vMax = std::max(vMax, b[pos + 11 + 3 * c] & 15);
            }
            if (components > 1) {
                blockW = 8 * hMax;
                blockH = 8 * vMax;
            }
        } else if (marker >= 0xC2 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            return layout;  // progressive, lossless or arithmetic: not split
        } else if (marker == 0xDD && length >= 4) {
            layout.restartInterval = (b[pos + 4] << 8) | b[pos + 5];
        } else if (marker == 0xDA) {
            layout.scanStart = pos + 2 + length;
            break;
        }
        pos += 2 + length;
    }
    if (layout.width > 0 && layout.height > 0) {
        layout.blockRows = blockH;
        layout.blocksPerRow = (layout.width + blockW - 1) / blockW;
    }
    return layout;
}

// The pixels of an RGB32 image, taken once: QImage::scanLine may not be called on several threads at once.
struct Rows {
    unsigned char* bits;
    qsizetype stride;
    int width;
};

// Decodes a whole JPEG into rows [firstRow, firstRow + rows) of the image. Plain C state only between
// setjmp and longjmp.
bool decompressInto(const unsigned char* data, size_t size, const Rows& image, int firstRow, int rows)
{
    jpeg_decompress_struct cinfo;
    JpegError error;
    cinfo.err = silentErrors(error);
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, (unsigned long)size);
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_EXT_BGRA;  // RGB32 in memory, alpha 255
    // Smooth colour planes as Qt does; only the rows at the edges of a piece may differ a little.
    cinfo.do_fancy_upsampling = TRUE;
    jpeg_start_decompress(&cinfo);
    const bool fits = int(cinfo.output_width) == image.width && int(cinfo.output_height) == rows;
    while (fits && cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = image.bits + (firstRow + qsizetype(cinfo.output_scanline)) * image.stride;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    if (fits)
        jpeg_finish_decompress(&cinfo);
    // Damaged data only warns (and is filled in grey): left to the caller's own decoder too.
    const bool clean = cinfo.err->num_warnings == 0;
    jpeg_destroy_decompress(&cinfo);
    return fits && clean;
}

// Offsets in the entropy-coded data where each restart marker stands, up to the end-of-image marker.
// False when another marker interrupts the scan.
bool findRestartMarkers(const QByteArray& jpeg, int from, std::vector<int>* markers, int* end)
{
    const auto* b = reinterpret_cast<const unsigned char*>(jpeg.constData());
    const int n = int(jpeg.size());
    for (int p = from; p + 1 < n; ++p) {
        if (b[p] != 0xFF || b[p + 1] == 0x00)
            continue;
        if (b[p + 1] >= 0xD0 && b[p + 1] <= 0xD7) {
            markers->push_back(p);
            ++p;
            continue;
        }
        if (b[p + 1] == 0xD9) {
            *end = p;
            return true;
        }
        return false;
    }
    return false;
}

// A JPEG of the rows of blocks [first, last) of the scan: the headers with the height of those rows, their
// data with the restart markers numbered from 0, and the end marker.
QByteArray pieceOfRows(const QByteArray& jpeg, const JpegLayout& layout, const std::vector<int>& segmentStarts,
                       const std::vector<int>& segmentEnds, int first, int last)
{
    QByteArray piece = jpeg.left(layout.scanStart);
    const int height = std::min(layout.height, last * layout.blockRows) - first * layout.blockRows;
    if (!setFrameHeight(piece, height))
        return {};
    for (int row = first; row < last; ++row) {
        if (row > first) {
            piece.append(char(0xFF));
            piece.append(char(0xD0 + (row - first - 1) % 8));
        }
        piece.append(jpeg.constData() + segmentStarts[size_t(row)], segmentEnds[size_t(row)] - segmentStarts[size_t(row)]);
    }
    piece.append(char(0xFF));
    piece.append(char(0xD9));
    return piece;
}

} // namespace

QImage decodeJpeg(const QByteArray& jpeg, qint64 maxBytes)
{
    const JpegLayout layout = readJpegLayout(jpeg);
    if (!layout.baseline || layout.scanStart < 0 || layout.width <= 0 || layout.height <= 0 ||
        qint64(layout.width) * layout.height * 4 > maxBytes)
        return {};
    QImage image(layout.width, layout.height, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    const Rows rows{image.bits(), image.bytesPerLine(), image.width()};
    const int blockRows = (layout.height + layout.blockRows - 1) / layout.blockRows;
    std::vector<int> markers;
    int end = -1;
    const int threads = std::min(workerThreads(), blockRows);
    const bool split = threads > 1 && layout.restartInterval == layout.blocksPerRow &&
        findRestartMarkers(jpeg, layout.scanStart, &markers, &end) && int(markers.size()) == blockRows - 1;
    if (!split) {
        if (!decompressInto(reinterpret_cast<const unsigned char*>(jpeg.constData()), size_t(jpeg.size()), rows, 0,
                            layout.height))
            return {};
        return image;
    }
    std::vector<int> starts{layout.scanStart}, ends;
    for (int m : markers) {
        ends.push_back(m);
        starts.push_back(m + 2);
    }
    ends.push_back(end);
    // A few pieces a thread, so that one slow piece does not hold the others up.
    const int pieces = std::min(blockRows, threads * 4);
    std::atomic<int> next{0};
    std::atomic<bool> ok{true};
    auto work = [&]() {
        for (int i = next.fetch_add(1); i < pieces; i = next.fetch_add(1)) {
            const int first = int(qint64(blockRows) * i / pieces), last = int(qint64(blockRows) * (i + 1) / pieces);
            const QByteArray piece = pieceOfRows(jpeg, layout, starts, ends, first, last);
            const int firstRow = first * layout.blockRows;
            const int count = std::min(layout.height, last * layout.blockRows) - firstRow;
            if (piece.isEmpty() || !decompressInto(reinterpret_cast<const unsigned char*>(piece.constData()),
                                                   size_t(piece.size()), rows, firstRow, count))
                ok = false;
        }
    };
    runOnThreads(threads, work);
    return ok ? image : QImage();
}

namespace {

// The picture's size at 1/denominator; false for a JPEG whose colours are not decoded here (CMYK, YCCK) or
// damaged headers. Plain C state only between setjmp and longjmp.
bool scaledJpegSize(const unsigned char* data, size_t size, int denominator, int* width, int* height)
{
    jpeg_decompress_struct cinfo;
    JpegError error;
    cinfo.err = silentErrors(error);
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, (unsigned long)size);
    jpeg_read_header(&cinfo, TRUE);
    const J_COLOR_SPACE space = cinfo.jpeg_color_space;
    cinfo.scale_num = 1;
    cinfo.scale_denom = JDIMENSION(denominator);
    jpeg_calc_output_dimensions(&cinfo);
    *width = int(cinfo.output_width);
    *height = int(cinfo.output_height);
    jpeg_destroy_decompress(&cinfo);
    return space == JCS_YCbCr || space == JCS_RGB || space == JCS_GRAYSCALE;
}

// Rows [top, top + image rows) and columns [left, left + image width) of the JPEG decoded at 1/denominator.
// Only the blocks that hold those columns are decoded, and the rows above are skipped. Plain C state only
// between setjmp and longjmp.
bool decompressPart(const unsigned char* data, size_t size, int denominator, int left, int top, const Rows& image,
                    int rows)
{
    jpeg_decompress_struct cinfo;
    JpegError error;
    cinfo.err = silentErrors(error);
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, (unsigned long)size);
    jpeg_read_header(&cinfo, TRUE);
    cinfo.scale_num = 1;
    cinfo.scale_denom = JDIMENSION(denominator);
    cinfo.out_color_space = JCS_EXT_BGRA;  // RGB32 in memory, alpha 255
    cinfo.do_fancy_upsampling = TRUE;
    jpeg_start_decompress(&cinfo);
    JDIMENSION from = JDIMENSION(left);
    JDIMENSION width = JDIMENSION(image.width);
    jpeg_crop_scanline(&cinfo, &from, &width);  // widened to whole blocks
    JSAMPARRAY row = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                                 cinfo.output_width * 4, 1);
    if (top > 0 && jpeg_skip_scanlines(&cinfo, JDIMENSION(top)) != JDIMENSION(top)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    const size_t skip = size_t(JDIMENSION(left) - from) * 4;
    bool complete = true;
    for (int y = 0; y < rows && complete; ++y) {
        complete = jpeg_read_scanlines(&cinfo, row, 1) == 1;
        if (complete)
            std::memcpy(image.bits + y * image.stride, row[0] + skip, size_t(image.width) * 4);
    }
    jpeg_abort_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return complete;
}

} // namespace

QImage decodeJpegPart(const QByteArray& jpeg, const QRect& clip, int denominator, qint64 maxBytes)
{
    if (!(denominator == 1 || denominator == 2 || denominator == 4 || denominator == 8) || clip.isEmpty() ||
        !isJpeg(jpeg))
        return {};
    const auto* data = reinterpret_cast<const unsigned char*>(jpeg.constData());
    const size_t size = size_t(jpeg.size());
    int w = 0, h = 0;
    if (!scaledJpegSize(data, size, denominator, &w, &h) || w <= 0 || h <= 0)
        return {};
    // The clip's edges at the decoded size, rounded to the nearest pixel and kept on the picture.
    auto edge = [denominator](qint64 v, int limit) {
        return int(std::clamp<qint64>((v * 2 + denominator) / (2 * denominator), 0, limit));
    };
    const int left = edge(clip.x(), w), right = edge(qint64(clip.x()) + clip.width(), w);
    const int top = edge(clip.y(), h), bottom = edge(qint64(clip.y()) + clip.height(), h);
    const int pw = std::max(1, right - left), ph = std::max(1, bottom - top);
    if (left + pw > w || top + ph > h || qint64(pw) * ph * 4 > maxBytes)
        return {};
    QImage image(pw, ph, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    const Rows rows{image.bits(), image.bytesPerLine(), image.width()};
    if (!decompressPart(data, size, denominator, left, top, rows, ph))
        return {};
    return image;
}

namespace {

// Runs only (zlib's Z_RLE) after the Up filter: faster than the fastest level, and on a chart smaller too, since
// its flat areas become long runs of zeros.
constexpr int kPngDeflateLevel = 1;
// Rows per piece of a whole image encoded at once: many pieces for the threads to share, each big enough
// that the restart of the compressor's window costs nothing visible in size.
constexpr int kPngPieceRows = 64;
constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// A zlib header: deflate with a 32 KiB window, fastest level, and the check bits that make it divisible by 31.
constexpr unsigned char kZlibHeader[2] = {0x78, 0x01};
enum PngFilter : unsigned char { kFilterSub = 1, kFilterUp = 2 };

void appendBigEndian(QByteArray& out, uint32_t v)
{
    const char bytes[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    out.append(bytes, 4);
}

void appendChunk(QByteArray& out, const char type[4], const QByteArray& data)
{
    appendBigEndian(out, uint32_t(data.size()));
    out.append(type, 4);
    out.append(data);
    uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(type), 4);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size()));
    appendBigEndian(out, uint32_t(crc));
}

// One row of BGRX pixels as filtered RGB bytes: the first row of a piece by Sub (it must not look at a row
// of another piece), the others by Up, which turns the chart's flat areas into runs of zeros.
void filterRow(const unsigned char* bgrx, int width, unsigned char* rgb, const unsigned char* previousRgb,
               unsigned char* out)
{
    for (int x = 0; x < width; ++x) {
        rgb[3 * x] = bgrx[4 * x + 2];
        rgb[3 * x + 1] = bgrx[4 * x + 1];
        rgb[3 * x + 2] = bgrx[4 * x];
    }
    const int n = 3 * width;
    if (previousRgb) {
        out[0] = kFilterUp;
        for (int i = 0; i < n; ++i)
            out[1 + i] = (unsigned char)(rgb[i] - previousRgb[i]);
    } else {
        out[0] = kFilterSub;
        for (int i = 0; i < n; ++i)
            out[1 + i] = (unsigned char)(rgb[i] - (i >= 3 ? rgb[i - 3] : 0));
    }
}

} // namespace

PngPiece encodePngPiece(const unsigned char* data, int width, int rows, int stride, bool last)
{
    PngPiece piece;
    if (width <= 0 || rows <= 0)
        return piece;
    const size_t rowBytes = 1 + size_t(width) * 3;
    std::vector<unsigned char> filtered(rowBytes * size_t(rows));
    std::vector<unsigned char> rgb[2] = {std::vector<unsigned char>(size_t(width) * 3),
                                         std::vector<unsigned char>(size_t(width) * 3)};
    for (int y = 0; y < rows; ++y) {
        filterRow(data + size_t(y) * size_t(stride), width, rgb[y % 2].data(), y > 0 ? rgb[(y + 1) % 2].data() : nullptr,
                  filtered.data() + size_t(y) * rowBytes);
    }
    piece.filteredBytes = filtered.size();
    piece.adler = adler32(1L, filtered.data(), uInt(filtered.size()));

    z_stream z{};
    if (deflateInit2(&z, kPngDeflateLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_RLE) != Z_OK)
        return piece;
    // Room for the worst case plus the empty block that a sync flush adds.
    piece.deflated.resize(qsizetype(deflateBound(&z, uLong(filtered.size())) + 64));
    z.next_in = filtered.data();
    z.avail_in = uInt(filtered.size());
    z.next_out = reinterpret_cast<Bytef*>(piece.deflated.data());
    z.avail_out = uInt(piece.deflated.size());
    // A piece that does not end the image ends on a byte boundary without the final-block bit.
    const int status = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
    const bool complete = last ? status == Z_STREAM_END : status == Z_OK && z.avail_in == 0 && z.avail_out > 0;
    piece.deflated.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    if (!complete)
        return piece;
    piece.crc = crc32(0L, reinterpret_cast<const Bytef*>(piece.deflated.constData()), uInt(piece.deflated.size()));
    piece.ok = true;
    return piece;
}

QByteArray joinPngPieces(const std::vector<PngPiece>& pieces, int width, int height)
{
    if (pieces.empty() || width <= 0 || height <= 0)
        return {};
    const size_t rowBytes = 1 + size_t(width) * 3;
    size_t filteredBytes = 0, deflatedBytes = 0;
    uLong adler = 1;
    for (const PngPiece& piece : pieces) {
        if (!piece.ok || piece.deflated.size() > 0x7FFFFF00)
            return {};
        filteredBytes += piece.filteredBytes;
        deflatedBytes += size_t(piece.deflated.size());
        adler = adler32_combine(adler, piece.adler, z_off_t(piece.filteredBytes));
    }
    if (filteredBytes != rowBytes * size_t(height))
        return {};

    QByteArray png;
    png.reserve(qsizetype(deflatedBytes + pieces.size() * 12 + 64));
    png.append(reinterpret_cast<const char*>(kPngSignature), sizeof kPngSignature);
    QByteArray header;
    appendBigEndian(header, uint32_t(width));
    appendBigEndian(header, uint32_t(height));
    const char rgb8[5] = {8, 2, 0, 0, 0};  // depth 8, truecolour, deflate, adaptive filtering, no interlace
    header.append(rgb8, 5);
    appendChunk(png, "IHDR", header);

    unsigned char trailer[4] = {(unsigned char)(adler >> 24), (unsigned char)(adler >> 16),
                                (unsigned char)(adler >> 8), (unsigned char)adler};
    for (size_t i = 0; i < pieces.size(); ++i) {
        const PngPiece& piece = pieces[i];
        const bool first = i == 0, last = i + 1 == pieces.size();
        const QByteArray& body = piece.deflated;
        const uint32_t length = uint32_t(body.size()) + (first ? 2 : 0) + (last ? 4 : 0);
        appendBigEndian(png, length);
        png.append("IDAT", 4);
        uLong crc = crc32(0L, reinterpret_cast<const Bytef*>("IDAT"), 4);
        if (first) {
            png.append(reinterpret_cast<const char*>(kZlibHeader), 2);
            crc = crc32(crc, kZlibHeader, 2);
        }
        png.append(body);
        crc = crc32_combine(crc, piece.crc, z_off_t(body.size()));
        if (last) {
            png.append(reinterpret_cast<const char*>(trailer), 4);
            crc = crc32(crc, trailer, 4);
        }
        appendBigEndian(png, uint32_t(crc));
    }
    appendChunk(png, "IEND", QByteArray());
    return png;
}

QByteArray encodePng(const unsigned char* data, int width, int height, int stride)
{
    if (width <= 0 || height <= 0)
        return {};
    const int count = (height + kPngPieceRows - 1) / kPngPieceRows;
    std::vector<PngPiece> pieces(static_cast<size_t>(count));
    std::atomic<int> next{0};
    auto work = [&]() {
        for (int i = next.fetch_add(1); i < count; i = next.fetch_add(1)) {
            const int y0 = i * kPngPieceRows;
            pieces[size_t(i)] = encodePngPiece(data + size_t(y0) * size_t(stride), width,
                                               std::min(kPngPieceRows, height - y0), stride, i + 1 == count);
        }
    };
    runOnThreads(std::min(workerThreads(), count), work);
    return joinPngPieces(pieces, width, height);
}

} // namespace pdfdraw
