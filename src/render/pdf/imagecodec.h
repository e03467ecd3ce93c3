// Picture decoding for the drawing layer, JPEG/PNG encoding of rasters, and decoding of the preview JPEG.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>

#include <memory>
#include <vector>

namespace pdfdraw {

struct Picture;

// Decodes a picture (any format Qt reads, within a memory limit); null when the bytes are not a readable
// picture. A JPEG keeps its original bytes for the PDF.
std::shared_ptr<Picture> decodePicture(const QByteArray& bytes);
// The same bytes in memory of their own: a copy only when `bytes` wraps memory it does not own.
QByteArray ownedBytes(const QByteArray& bytes);

// JPEG of `rows` rows of BGRX pixels (cairo RGB24), with a restart marker after every row of blocks, so that
// strips encoded apart can be joined by joinJpegStrips. Empty on failure. fastDct takes libjpeg's faster
// transform, about half a level off on average: for pictures only looked at on the screen.
QByteArray encodeJpegStrip(const unsigned char* data, int width, int rows, int stride, int quality,
                           bool fastDct = false);
// Joins strips (each a complete JPEG of the same width, all but the last a multiple of 16 rows high) into
// one JPEG of the given total height. Empty when a strip is malformed.
QByteArray joinJpegStrips(const std::vector<QByteArray>& strips, int totalHeight);
constexpr int kJpegStripRowMultiple = 16;

// Decodes a baseline JPEG into an RGB32 image, its rows shared out among the cores where restart markers end
// every row of blocks (as in the rasters made here), on one core otherwise. Null when the bytes are no such
// JPEG (a progressive or CMYK one, say) or the image would take more than maxBytes.
QImage decodeJpeg(const QByteArray& jpeg, qint64 maxBytes);

// The pixels of the part `clip` (in the picture's own pixels) of a JPEG decoded at 1/denominator of its size
// (denominator 1, 2, 4 or 8) by the decoder's own scaling, which reads far fewer coefficients than a whole
// decode: the part comes out as round(clip / denominator), RGB32. Null for a CMYK or damaged JPEG, a clip off
// the picture, or more than maxBytes of pixels.
QImage decodeJpegPart(const QByteArray& jpeg, const QRect& clip, int denominator, qint64 maxBytes);

// PNG in pieces: each piece of rows is filtered and deflated apart (on the thread that drew it), ending on a
// byte boundary, so the pieces join into one zlib stream; the checksums are combined when joining. The result
// is a plain 8-bit RGB PNG with one IDAT chunk per piece.
struct PngPiece {
    QByteArray deflated;      // raw deflate data, without the zlib header and checksum
    unsigned long adler = 1;  // Adler-32 of the filtered rows
    unsigned long crc = 0;    // CRC-32 of `deflated`
    size_t filteredBytes = 0;
    bool ok = false;
};
// Rows of BGRX pixels (cairo RGB24; any alpha byte is ignored); `last` for the piece that ends the image.
PngPiece encodePngPiece(const unsigned char* data, int width, int rows, int stride, bool last);
// Empty when a piece failed or the pieces are not width x height.
QByteArray joinPngPieces(const std::vector<PngPiece>& pieces, int width, int height);

// A whole image, its pieces deflated on every core.
QByteArray encodePng(const unsigned char* data, int width, int height, int stride);

} // namespace pdfdraw
