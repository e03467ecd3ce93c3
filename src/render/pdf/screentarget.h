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

struct Colour {
    int r, g, b;
};

// The colour's channels spread into 16-bit lanes for mixPixel.
inline uint64_t spreadColour(const Colour& c)
{
    return uint64_t(c.b) | (uint64_t(c.g) << 16) | (uint64_t(c.r) << 32);
}

// Colour `spread` (spreadColour) over the pixel with coverage a (0..255), rounding as a division by 255 would;
// no branches, so it suits coverage that changes from pixel to pixel. All three channels in one multiply.
inline uint32_t mixPixel(uint32_t pixel, uint64_t spread, int a)
{
    const uint64_t from = uint64_t(pixel & 0xFFu) | (uint64_t(pixel & 0xFF00u) << 8) |
        (uint64_t(pixel & 0xFF0000u) << 16);
    constexpr uint64_t kLanes = 0x000000FF00FF00FFull;
    uint64_t v = from * uint64_t(255 - a) + spread * uint64_t(a) + 0x0000008000800080ull;  // each lane < 2^16
    v = ((v + ((v >> 8) & kLanes)) >> 8) & kLanes;
    return (pixel & 0xFF000000u) | uint32_t(v & 0xFFu) | uint32_t((v >> 8) & 0xFF00u) | uint32_t((v >> 16) & 0xFF0000u);
}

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

// Blends colour over the pixel with coverage a (0..255), rounding as a division by 255 would.
inline void blendPixel(uint32_t& pixel, const Colour& c, int a)
{
    if (a <= 0)
        return;
    if (a >= 255) {
        pixel = (pixel & 0xFF000000u) | (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | uint32_t(c.b);
        return;
    }
    pixel = mixPixel(pixel, spreadColour(c), a);
}

} // namespace pdfdraw
