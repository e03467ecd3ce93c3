/*
 * Draws a background preview of w by h: types 0 to 2 as one gradient, 3 to 5 as two horizontal
 * gradients meeting at a quarter, half or three quarters of the width, 6 to 8 likewise vertically,
 * then a grey frame over it all; any other type gets only the frame.
 */
#include "render/podgladtla.h"

#include "render/tq_view.h"

#include <QPainter>

namespace {

constexpr double kMirrorAt[3] = {0.25, 0.5, 0.75};
// 128 in each channel: 128 + 128 × 256 + 128 × 65536.
constexpr TColor kOutlineGrey = 128 + 256 * 128 + 65536 * 128;
enum { kHorizontal = 0, kVertical = 1, kFirstMirroredH = 3, kFirstMirroredV = 6, kTypes = 9 };

} // namespace

void RysujPodgladTla(QPainter& p, int w, int h, int type, TColor k1, TColor k2)
{
    if (type >= 0 && type < kFirstMirroredH) {
        TQ_View::FillGradientRect(p, 0, 0, w, h, type, k1, k2, false);
    } else if (type >= kFirstMirroredH && type < kFirstMirroredV) {
        const double f = kMirrorAt[type - kFirstMirroredH];
        // For w = 200 and type 4, a = 100: k1 to k2, then back to k1.
        const int a = int(w * f);
        TQ_View::FillGradientRect(p, 0, 0, a, h, kHorizontal, k1, k2, false);
        TQ_View::FillGradientRect(p, a, 0, w - a, h, kHorizontal, k2, k1, false);
    } else if (type >= kFirstMirroredV && type < kTypes) {
        const double f = kMirrorAt[type - kFirstMirroredV];
        const int a = int(h * f);
        TQ_View::FillGradientRect(p, 0, 0, w, a, kVertical, k1, k2, false);
        const int b = int(h * f - 1);
        TQ_View::FillGradientRect(p, 0, b, w, h - b, kVertical, k2, k1, false);
    }
    TQ_View::FillGradientRect(p, 0, 0, w, h, 0, kOutlineGrey, kOutlineGrey, true);
}
