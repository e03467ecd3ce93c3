#pragma once
// Picture file helpers (re-encode, turn, crop, read the size) and the small drawing helpers that the windows
// share: framed and rounded rectangles, the ring-sector selection mark and a picture fitted into a rectangle.
// File helpers report failure by their result and never throw.
//
// Every drawing helper takes the caller's painter ("surface") or null, and the paint device to draw on. With
// null it opens its own antialiased painter on the device and ends it before returning; a caller's painter is
// left as it was given (its state is saved and restored) and never ended.
#include "project/tq_trivoletprojekt.h"

#include <QByteArray>
#include <QColor>
#include <QPoint>
#include <QString>

class QPainter;
class QPaintDevice;

// A platform colour (0x00BBGGRR) split into red, green and blue; -1 (no colour) is white.
struct TColorRGB {
    int R = 255;
    int G = 255;
    int B = 255;
    int Color = -1;

    TColorRGB() = default;
    explicit TColorRGB(TColor colour);
};

// The colour at an alpha of 0..255 as 0xAARRGGBB (a QRgb); -1 is white.
QRgb ColorToARGB(TColor colour, int alpha);

// Index of the image writer for the MIME type (exact match, e.g. "image/png", "image/jpeg") among the
// writers' MIME types, and its format name in format; -1 when there is none.
int GetEncoderClsid(const QString& mimeType, QByteArray& format);

// The text begins with "http://", "https://", "ftp://" or "ftps://", in any case.
bool IsUrl(const QString& text);

// Re-encodes source as PNG (asPng) or JPEG into target, turned or mirrored by code (1 quarter turn clockwise,
// 2 a quarter turn anticlockwise, 3 half a turn, 4 mirrored left to right, 5 upside down, 6 half a turn,
// anything else unchanged). 1 with the written size in width and height; 0 (sizes 0) on failure.
int RotateImageFile(bool asPng, const QString& source, int code, const QString& target, int& width, int& height);

// The picture's pixel size and width / height: 1; 0 (outs unchanged) when the file is not a picture.
int GetImageFileSize(const QString& file, double& width, double& height, double& aspect);

// Copies the rectangle (x, y, w, h) of source, pixel for pixel, into target, or into folder/"tempfile.jpg"
// when target is empty. The file holds BMP data whatever its name says; parts of the rectangle outside the
// picture are white. The file written, or empty text.
QString CropImageToFile(const QString& folder, const QString& source, const QString& target, int x, int y, int w,
                        int h);

// The rectangle's outline in outlineColour at width; filled with fillColour at alpha unless alpha < 0.
void DrawFrameRect(QPainter* surface, QPaintDevice* canvas, const TQ_Rect& rect, TColor fillColour,
                   TColor outlineColour, int alpha, float width);

// A rectangle with rounded corners, 2 pixels inside rect: filled at alpha and outlined in grey; with alpha < 0
// only outlined, in the fill colour (2 pixels wide when alpha is -2).
void DrawRoundRect(QPainter* surface, QPaintDevice* canvas, const TQ_Rect& rect, TColor fillColour, int alpha,
                   int radius);

// The selection mark: the ring sector between radii r1 and r2 about (cx, cy), from start over sweep in the
// chart's angles (degrees clockwise from twelve o'clock), translucent blue outlined in white. Always 1.
int DrawRingSector(QPainter* surface, QPaintDevice* canvas, float cx, float cy, float r1, float r2, float start,
                   float sweep);

// The picture in file fitted into (left, top, right, bottom) less margin, centred (at the top with topAligned
// when it is wider than the area), with an optional background, shadow, white frame and washed-out overlay.
// size gets (0, 0, picture width, picture height), fitScale the scale and offset the picture's place inside the
// rectangle. 1 drawn; 0 when the file is no picture: a placeholder is drawn and fitScale and offset stay unset.
int DrawPictureInRect(QPainter* surface, QPaintDevice* canvas, int left, int top, int right, int bottom, int margin,
                      bool shadow, const QString& unusedText, const QString& file, TColor background,
                      bool fullImage, TQ_Rect* size, double* fitScale, QPoint* offset, bool whiteOverlay,
                      bool topAligned, bool whiteFrame, int unused = 0);
