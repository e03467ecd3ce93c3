// Guards for picture paths that come from a project file: such a path may name a folder, a device, a file
// that is not a picture or one whose pixels would not fit in memory, and none of those may reach a decoder
// that reads without limits.
#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

// Largest decoded picture we accept, in megabytes of pixels (a 1 m print at 600 dpi is well below).
constexpr int kPictureAllocationLimitMb = 256;

// A regular file of at most kPictureFileMaxBytes (opened once, without waiting on it) whose header names a picture
// of a size that decodes whole within the limit. Every function here reads only such a file.
bool IsReadablePictureFile(const QString& path);
// The pixel size of such a file; an invalid size for anything else.
QSize ReadablePictureSize(const QString& path);

// The pixel size of a picture file that can be read within the limit at the least size its reader decodes
// (a JPEG at an eighth of each side, other formats whole); an invalid size for anything else.
QSize ScalablePictureSize(const QString& path);

// Decodes the part clip (a null rect: the whole picture; cut to the picture's bounds) of a picture file,
// scaled to scaledSize when that is valid. A JPEG with at least twice the pixels asked for each way is read
// straight at a half, a quarter or an eighth of its size; other formats are scaled while reading where their
// reader can. The limit is judged on the pixels decoded. Decodes share one memory budget (render/decode_budget.h)
// and wait for their turn in it. A null image when the file is not a readable picture, clip does not meet it,
// the pixels would not fit or a JPEG would need more than kMaxJpegWholeImageBytes of whole-image arrays.
QImage ReadPictureLimited(const QString& path, const QRect& clip = QRect(), const QSize& scaledSize = QSize());

// A JPEG whose data stops before its end-of-image marker: what libjpeg reports as a premature end. Qt's reader
// still gives a picture of it, grey where the data is missing. Markers are found as libjpeg finds them, past coded
// data and stray bytes, and their segments skipped by their lengths, so an embedded thumbnail's end, strays
// between segments or bytes after the end mislead nothing. False for bytes that are no JPEG.
bool IsCutShortJpeg(const QByteArray& bytes);

// The picture over opaque white: what shows through its transparent parts on paper.
QImage LaidOnWhite(const QImage& picture);
