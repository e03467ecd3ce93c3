#include "render/pdf/imagecodec.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImage>
#include <QImageReader>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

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

// Plain C state only between setjmp and longjmp.
bool compressStrip(const unsigned char* data, int width, int rows, int stride, int quality,
                   unsigned char** out, unsigned long* outSize)
{
    jpeg_compress_struct cinfo;
    JpegError error;
    cinfo.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegErrorExit;
    error.manager.output_message = jpegSilent;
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

QByteArray encodeJpegStrip(const unsigned char* data, int width, int rows, int stride, int quality)
{
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    const bool ok = compressStrip(data, width, rows, stride, quality, &out, &outSize);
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
            // Inside entropy-coded data 0xFF is always followed by 0x00 or a marker.
            if (b[p] == 0xFF && b[p + 1] >= 0xD0 && b[p + 1] <= 0xD7) {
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
cairo_status_t appendToByteArray(void* closure, const unsigned char* data, unsigned int length)
{
    static_cast<QByteArray*>(closure)->append(reinterpret_cast<const char*>(data), qsizetype(length));
    return CAIRO_STATUS_SUCCESS;
}
} // namespace

QByteArray encodePng(unsigned char* data, int width, int height, int stride)
{
    cairo_surface_t* surface = cairo_image_surface_create_for_data(data, CAIRO_FORMAT_RGB24, width, height, stride);
    QByteArray out;
    const cairo_status_t status = cairo_surface_write_to_png_stream(surface, appendToByteArray, &out);
    cairo_surface_destroy(surface);
    return status == CAIRO_STATUS_SUCCESS ? out : QByteArray();
}

} // namespace pdfdraw
