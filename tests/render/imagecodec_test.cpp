// The PNG written in pieces on several threads: decoded back by Qt and by libpng, it must give exactly the
// pixels it was made from. The preview JPEG decoded on several threads: as Qt decodes it.
#include "render/pdf/imagecodec.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <gtest/gtest.h>

#include <cairo.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace {

using pdfdraw::PngPiece;

// A BGRX raster (cairo RGB24) like the chart's: flat areas, a gradient, antialiased curves and text, and a
// strip of noise that no filter predicts. The unused fourth byte is set, as poppler's ARGB rasters do.
struct Raster {
    int width = 0, height = 0, stride = 0;
    std::vector<unsigned char> pixels;
};

Raster MakeRaster(int width, int height)
{
    Raster r;
    r.width = width;
    r.height = height;
    r.stride = cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, width);
    r.pixels.assign(size_t(r.stride) * size_t(height), 0);
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(r.pixels.data(), CAIRO_FORMAT_RGB24, width, height, r.stride);
    cairo_t* cr = cairo_create(surface);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, width, height);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.95, 0.97, 1.0);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.55, 0.35, 0.2);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    cairo_set_source_rgb(cr, 0.2, 0.5, 0.3);
    cairo_arc(cr, width * 0.5, height * 0.5, std::min(width, height) * 0.4, 0, 5.0);
    cairo_set_line_width(cr, 3.3);
    cairo_stroke(cr);
    cairo_set_font_size(cr, 17);
    cairo_move_to(cr, 4, height * 0.6);
    cairo_show_text(cr, "Brzęczyszczykiewicz 1798");
    cairo_destroy(cr);
    cairo_surface_destroy(surface);

    std::mt19937 random(width * 7919 + height);
    for (int y = height / 3; y < height / 3 + std::min(height, 9); ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c)
                r.pixels[size_t(y) * r.stride + 4 * x + c] = (unsigned char)random();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            r.pixels[size_t(y) * r.stride + 4 * x + 3] = (unsigned char)(x * 31 + y);
    return r;
}

// Red, green, blue of pixel (x, y) of the source.
void SourceRgb(const Raster& r, int x, int y, unsigned char out[3])
{
    const unsigned char* p = r.pixels.data() + size_t(y) * r.stride + 4 * size_t(x);
    out[0] = p[2];
    out[1] = p[1];
    out[2] = p[0];
}

::testing::AssertionResult SamePixels(const Raster& r, const std::vector<unsigned char>& rgb, const char* decoder)
{
    if (rgb.size() != size_t(r.width) * r.height * 3)
        return ::testing::AssertionFailure() << decoder << " gave " << rgb.size() << " bytes";
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x) {
            unsigned char want[3];
            SourceRgb(r, x, y, want);
            if (std::memcmp(want, &rgb[(size_t(y) * r.width + x) * 3], 3) != 0)
                return ::testing::AssertionFailure() << decoder << ": pixel (" << x << ", " << y << ") differs";
        }
    return ::testing::AssertionSuccess();
}

std::vector<unsigned char> DecodeWithQt(const QByteArray& png)
{
    QImage image = QImage::fromData(png, "PNG");
    if (image.isNull())
        return {};
    image = image.convertToFormat(QImage::Format_RGB888);
    std::vector<unsigned char> rgb;
    for (int y = 0; y < image.height(); ++y)
        rgb.insert(rgb.end(), image.constScanLine(y), image.constScanLine(y) + size_t(image.width()) * 3);
    return rgb;
}

std::vector<unsigned char> DecodeWithLibpng(const QByteArray& png)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.constData(), size_t(png.size())))
        return {};
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        return {};
    }
    return rgb;
}

void ExpectDecodesToSource(const Raster& r, const QByteArray& png)
{
    ASSERT_FALSE(png.isEmpty());
    EXPECT_TRUE(SamePixels(r, DecodeWithQt(png), "Qt"));
    EXPECT_TRUE(SamePixels(r, DecodeWithLibpng(png), "libpng"));
}

// Pieces of the given row counts, cycled until the raster is used up.
std::vector<PngPiece> Pieces(const Raster& r, const std::vector<int>& rowCounts)
{
    std::vector<PngPiece> pieces;
    for (int y = 0, i = 0; y < r.height; ++i) {
        const int rows = std::min(rowCounts[size_t(i) % rowCounts.size()], r.height - y);
        pieces.push_back(pdfdraw::encodePngPiece(r.pixels.data() + size_t(y) * r.stride, r.width, rows, r.stride,
                                                 y + rows == r.height));
        y += rows;
    }
    return pieces;
}

TEST(PngEncoding, WholeImageDecodesToTheSamePixelsInQtAndLibpng)
{
    struct Case {
        int width, height;
    };
    // One pixel; one piece; many pieces with a short last one; a width whose rows are not a multiple of 4.
    const Case cases[] = {{1, 1}, {40, 64}, {301, 517}, {1023, 130}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        const Raster r = MakeRaster(c.width, c.height);
        ExpectDecodesToSource(r, pdfdraw::encodePng(r.pixels.data(), r.width, r.height, r.stride));
    }
}

TEST(PngEncoding, PiecesOfAnyHeightJoinIntoOneStream)
{
    const Raster r = MakeRaster(211, 300);
    const std::vector<std::vector<int>> splits = {{1}, {128}, {7, 1, 50}, {299, 1}};
    for (const auto& split : splits) {
        SCOPED_TRACE(testing::Message() << "first piece " << split.front() << " rows");
        ExpectDecodesToSource(r, pdfdraw::joinPngPieces(Pieces(r, split), r.width, r.height));
    }
}

TEST(PngEncoding, JoinRefusesAFailedPieceOrAWrongHeight)
{
    const Raster r = MakeRaster(50, 40);
    std::vector<PngPiece> pieces = Pieces(r, {16});
    EXPECT_TRUE(pdfdraw::joinPngPieces(pieces, r.width, r.height + 1).isEmpty());
    EXPECT_TRUE(pdfdraw::joinPngPieces(pieces, r.width + 1, r.height).isEmpty());
    pieces[1].ok = false;
    EXPECT_TRUE(pdfdraw::joinPngPieces(pieces, r.width, r.height).isEmpty());
    EXPECT_TRUE(pdfdraw::joinPngPieces({}, r.width, r.height).isEmpty());
}

// The raster as the preview is made: strips of 128 rows encoded apart and joined.
QByteArray StripedJpeg(const Raster& r)
{
    constexpr int kStripRows = 8 * pdfdraw::kJpegStripRowMultiple;
    std::vector<QByteArray> strips;
    for (int y = 0; y < r.height; y += kStripRows)
        strips.push_back(pdfdraw::encodeJpegStrip(r.pixels.data() + size_t(y) * r.stride, r.width,
                                                  std::min(kStripRows, r.height - y), r.stride, 90));
    return pdfdraw::joinJpegStrips(strips, r.height);
}

TEST(JpegDecoding, PreviewDecodedOnEveryCoreMatchesQtsDecoding)
{
    // Many rows of blocks, a last one cut short, a width that is no multiple of the block; greys that change
    // from one row of blocks to the next and across it, so that a row out of place shows, while the colour
    // planes (smoothed differently by Qt) stay flat.
    Raster r = MakeRaster(301, 1037);
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x) {
            const auto grey = (unsigned char)((y / 16) * 53 % 200 + (x / 8 % 2) * 40);
            std::memset(r.pixels.data() + size_t(y) * r.stride + 4 * size_t(x), grey, 3);
        }
    const QByteArray jpeg = StripedJpeg(r);
    const QImage ours = pdfdraw::decodeJpeg(jpeg, 1 << 30);
    const QImage qt = QImage::fromData(jpeg, "JPG").convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(ours.isNull());
    ASSERT_EQ(ours.size(), qt.size());
    EXPECT_EQ(ours.format(), QImage::Format_RGB32);
    int worst = 0;
    for (int y = 0; y < qt.height(); ++y)
        for (int x = 0; x < qt.width(); ++x) {
            const QRgb a = ours.pixel(x, y), b = qt.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b))});
            ASSERT_EQ(qAlpha(a), 255);
        }
    EXPECT_LE(worst, 3);
}

TEST(JpegDecoding, OtherPicturesAndOversizedImagesAreLeftToTheCaller)
{
    const Raster r = MakeRaster(64, 48);
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray progressive;
    {
        QBuffer buffer(&progressive);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setProgressiveScanWrite(true);
        ASSERT_TRUE(writer.write(image));
    }
    EXPECT_TRUE(pdfdraw::decodeJpeg(progressive, 1 << 30).isNull());
    EXPECT_TRUE(pdfdraw::decodeJpeg(QByteArray("not a picture"), 1 << 30).isNull());
    const QByteArray jpeg = StripedJpeg(r);
    EXPECT_TRUE(pdfdraw::decodeJpeg(jpeg, 64 * 48 * 4 - 1).isNull());
    EXPECT_TRUE(pdfdraw::decodeJpeg(jpeg.left(jpeg.size() / 2), 1 << 30).isNull());
    EXPECT_FALSE(pdfdraw::decodeJpeg(jpeg, 64 * 48 * 4).isNull());
}

} // namespace
