// Picture decoding for the drawing layer and JPEG/PNG encoding of rasters.
#pragma once

#include "render/pdf/displaylist.h"

#include <QByteArray>

#include <memory>

namespace pdfdraw {

// Decodes a picture (any format Qt reads, within a memory limit); null when the bytes are not a readable
// picture. A JPEG keeps its original bytes for the PDF.
std::shared_ptr<Picture> decodePicture(const QByteArray& bytes);
// The same bytes in memory of their own: a copy only when `bytes` wraps memory it does not own.
QByteArray ownedBytes(const QByteArray& bytes);

// JPEG of `rows` rows of BGRX pixels (cairo RGB24), with a restart marker after every row of blocks, so that
// strips encoded apart can be joined by joinJpegStrips. Empty on failure.
QByteArray encodeJpegStrip(const unsigned char* data, int width, int rows, int stride, int quality);
// Joins strips (each a complete JPEG of the same width, all but the last a multiple of 16 rows high) into
// one JPEG of the given total height. Empty when a strip is malformed.
QByteArray joinJpegStrips(const std::vector<QByteArray>& strips, int totalHeight);
constexpr int kJpegStripRowMultiple = 16;

QByteArray encodePng(unsigned char* data, int width, int height, int stride);

} // namespace pdfdraw
