// The pixels of a raster band made for the screen, for the parts of the preview that are drawn straight into
// them instead of through cairo.
#pragma once

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pdfdraw {

struct PixelRect {
    int x0, y0, x1, y1;  // x1, y1 exclusive
};

struct ScreenTarget {
    unsigned char* data = nullptr;
    int width = 0, height = 0, stride = 0;
    std::vector<PixelRect> clips;  // device pixels, already within the surface

    uint32_t* row(int y) const { return reinterpret_cast<uint32_t*>(data + std::size_t(y) * std::size_t(stride)); }
};

// Fills t from cr's target, flushed for writing. False where drawing straight into it could not match cairo:
// not a plain RGB24 image without offset or scale, a group, an operator other than OVER, a clip that is not
// a set of whole-pixel rectangles. Callers mark the surface dirty when done.
bool screenTarget(cairo_t* cr, ScreenTarget& t);

// A colour channel (0..1) as cairo hands it to pixman: to 16 bits, rounded, then its top 8 bits.
inline uint32_t cairoChannel(double v) { return uint32_t(int(std::clamp(v, 0.0, 1.0) * 65535.0 + 0.5) >> 8); }

// Byte x times a / 255, rounded as pixman rounds.
inline uint32_t mulUn8(uint32_t x, uint32_t a)
{
    const uint32_t t = x * a + 0x80;
    return (t + (t >> 8)) >> 8;
}

// Each byte of x times a / 255, rounded as pixman rounds.
inline uint32_t mulUn8x4(uint32_t x, uint32_t a)
{
    uint32_t rb = (x & 0x00FF00FFu) * a + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    uint32_t ag = ((x >> 8) & 0x00FF00FFu) * a + 0x00800080u;
    ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
    return rb | ag;
}

// Bytewise sum, each capped at 255.
inline uint32_t addUn8x4(uint32_t x, uint32_t y)
{
    uint32_t rb = (x & 0x00FF00FFu) + (y & 0x00FF00FFu);
    rb = (rb | (0x01000100u - ((rb >> 8) & 0x00FF00FFu))) & 0x00FF00FFu;
    uint32_t ag = ((x >> 8) & 0x00FF00FFu) + ((y >> 8) & 0x00FF00FFu);
    ag = (ag | (0x01000100u - ((ag >> 8) & 0x00FF00FFu))) & 0x00FF00FFu;
    return rb | (ag << 8);
}

// pixman's OVER of a premultiplied source already taken by its mask (mulUn8x4), with its roundings.
inline uint32_t over(uint32_t pixel, uint32_t take) { return addUn8x4(mulUn8x4(pixel, 255u - (take >> 24)), take); }

// Hands on the part of an edge that can change pixels left of xr, with everything left of xl moved onto xl
// (its winding still counts for the pixels to its right).
template <typename T, typename Edge>
void clipEdgeToColumns(T ax, T ay, T bx, T by, T xl, T xr, Edge&& edge)
{
    if (ax > xr && bx > xr)
        return;
    if (ax > xr || bx > xr) {
        const T ym = ay + (xr - ax) / (bx - ax) * (by - ay);
        if (ax > xr) {
            ax = xr;
            ay = ym;
        } else {
            bx = xr;
            by = ym;
        }
    }
    if (ax >= xl && bx >= xl) {
        edge(std::min(ax, xr), ay, std::min(bx, xr), by);
    } else if (ax < xl && bx < xl) {
        edge(xl, ay, xl, by);
    } else {
        const T ym = ay + (xl - ax) / (bx - ax) * (by - ay);
        if (ax < xl) {
            edge(xl, ay, xl, ym);
            edge(xl, ym, std::min(bx, xr), by);
        } else {
            edge(std::min(ax, xr), ay, xl, ym);
            edge(xl, ym, xl, by);
        }
    }
}

struct PointBounds {
    double x0, y0, x1, y1;
    bool finite;  // every point
};

// Maps the x, y pairs of `in` by m into `out`; returns their bounds.
inline PointBounds transformPoints(const std::vector<double>& in, const cairo_matrix_t& m, std::vector<double>& out)
{
    out.resize(in.size());
    PointBounds b{std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
                  std::numeric_limits<double>::lowest(), std::numeric_limits<double>::lowest(), true};
    for (std::size_t i = 0; i + 1 < in.size(); i += 2) {
        const double x = m.xx * in[i] + m.xy * in[i + 1] + m.x0, y = m.yx * in[i] + m.yy * in[i + 1] + m.y0;
        out[i] = x;
        out[i + 1] = y;
        b.finite = b.finite && std::isfinite(x) && std::isfinite(y);
        b.x0 = std::min(b.x0, x);
        b.x1 = std::max(b.x1, x);
        b.y0 = std::min(b.y0, y);
        b.y1 = std::max(b.y1, y);
    }
    return b;
}

} // namespace pdfdraw
