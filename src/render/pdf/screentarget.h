// The pixels of a raster band made for the screen, for the parts of the preview that are drawn straight into
// them instead of through cairo.
#pragma once

#include <cairo.h>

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

// Blends colour over the pixel with coverage a (0..255), rounding as a division by 255 would.
inline void blendPixel(uint32_t& pixel, const Colour& c, int a)
{
    if (a <= 0)
        return;
    if (a >= 255) {
        pixel = (pixel & 0xFF000000u) | (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | uint32_t(c.b);
        return;
    }
    const uint32_t keep = uint32_t(255 - a), take = uint32_t(a);
    auto mix = [keep, take](uint32_t from, uint32_t to) {
        const uint32_t v = from * keep + to * take + 128;
        return (v + (v >> 8)) >> 8;
    };
    pixel = (pixel & 0xFF000000u) | (mix((pixel >> 16) & 0xFF, uint32_t(c.r)) << 16) |
        (mix((pixel >> 8) & 0xFF, uint32_t(c.g)) << 8) | mix(pixel & 0xFF, uint32_t(c.b));
}

} // namespace pdfdraw
