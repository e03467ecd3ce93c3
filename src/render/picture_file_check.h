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

// A regular file whose header names a picture of a size that decodes within the limit.
bool IsReadablePictureFile(const QString& path);
// The pixel size of such a file; an invalid size for anything else.
QSize ReadablePictureSize(const QString& path);

// Decodes the part clip (a null rect: the whole picture; cut to the picture's bounds) of a picture file,
// scaled to scaledSize when that is valid, within the allocation limit. A null image when the file is not a
// readable picture or clip does not meet it.
QImage ReadPictureLimited(const QString& path, const QRect& clip = QRect(), const QSize& scaledSize = QSize());
