// Names of the renderer's cached photo cuts in the working folder.
#pragma once

#include "project/tq_trivoletprojekt.h"

#include <QString>

// A fitted photo with a usable zoom: its crop rectangle decides the cut, else the frame does.
bool PhotoHasCut(const TQPictureInfo& info);

// workFolder/staticfile_<MD5 of the photo path> followed by the numbers of the cut: for a fitted photo the
// zoom and the crop rectangle, otherwise the frame's aspect and size. The cut is kept as base + "_rot.jpg".
// Empty when there is no cut: a photo that is not fitted and a frame without width or height.
QString PhotoCacheBase(const QString& workFolder, const QString& photoPath, const TQPictureInfo& info,
                       const TQ_Rect& frame);
