// Draws the built-in background motifs (tlo_N.jpg) and corner ornaments (naroznik_N.png) into a folder.
// Usage: make-template-art <output folder> (the build runs it, see cmake/templates.cmake)
// Every picture is our own art made from noise, gradients and Bézier curves; the build runs this program so that
// the pictures are never stored in the repository.
#include <cairo.h>
#include <turbojpeg.h>

#include <QFile>

#include "services/atomic_file.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

// A-series landscape. Soft textures need no more behind an A1 chart, and every preview decodes the whole
// picture, so it stays no larger than that.
constexpr int kBackgroundWidthPx = 3000;
// 3000 / 2121 ≈ 1.4144, which is close to the square root of two, the side ratio of the A series.
constexpr int kBackgroundHeightPx = 2121;
// Corners are square; each corner painter scales its 1200-unit design by size / 1200, so at this
// size it draws one unit per pixel.
constexpr int kCornerSizePx = 1200;
// The quality that writeJpeg passes to tjCompress2.
constexpr int kJpegQuality = 90;
constexpr double kPi = 3.14159265358979323846;

// Channels run from 0 to 1, the range cairo's colour calls take.
struct Rgb {
    double r, g, b;
};

// Splits a packed 0xRRGGBB value into three fractions; for example hex(0x80FF00) gives about
// (0.502, 1, 0).
constexpr Rgb hex(uint32_t v) { return {((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0}; }

// Alpha defaults to opaque.
void setColor(cairo_t* cr, Rgb c, double a = 1.0) { cairo_set_source_rgba(cr, c.r, c.g, c.b, a); }

// ---------------------------------------------------------------------------------------------------------------
// Noise

uint32_t hash2(int x, int y, uint32_t seed)
{
    // Multiplies and xor-shifts the seed and both coordinates into one 32-bit value. Unsigned
    // arithmetic wraps, so negative coordinates and overflow are well defined, and the same inputs
    // always give the same value, so every run draws the same pictures.
    uint32_t h = seed * 0x9E3779B1u ^ static_cast<uint32_t>(x) * 0x85EBCA77u ^ static_cast<uint32_t>(y) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

// Keeps the low 24 bits and scales them to 0..1 inclusive; 0xFFFFFF maps to exactly 1.0.
double lattice(int x, int y, uint32_t seed) { return (hash2(x, y, seed) & 0xFFFFFF) / double(0xFFFFFF); }

// Value noise: random heights at the integer lattice points, blended across each cell.
double valueNoise(double x, double y, uint32_t seed)
{
    const int xi = int(std::floor(x)), yi = int(std::floor(y));
    const double fx = x - xi, fy = y - yi;
    // The weight 3f² − 2f³ has zero slope at both cell borders, so neighbouring cells join without
    // creases; for example f = 0.25 gives 0.15625.
    const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const double a = lattice(xi, yi, seed), b = lattice(xi + 1, yi, seed);
    const double c = lattice(xi, yi + 1, seed), d = lattice(xi + 1, yi + 1, seed);
    // Blends along x on the two rows, then between the rows along y. The weights stay in 0..1, so
    // the result stays within the range of the four corner values.
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

// Fractal noise in 0..1; x and y in noise cells of the lowest octave.
double fbm(double x, double y, uint32_t seed, int octaves = 5)
{
    // Each octave has half the amplitude of the one before. norm sums the amplitudes (0.96875 for
    // five octaves), and dividing by it keeps the result in 0..1.
    double sum = 0, amp = 0.5, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        // Offsetting the seed by 101 for each octave gives every octave its own lattice values.
        sum += amp * valueNoise(x, y, seed + 101u * i);
        norm += amp;
        // The factor 2.03 and the offsets keep the lattice points of successive octaves from
        // lining up, for example at the origin.
        x = x * 2.03 + 17.1;
        y = y * 2.03 + 5.7;
        amp *= 0.5;
    }
    return sum / norm;
}

// A xorshift generator with a 64-bit state; a fixed seed gives the same sequence in every run.
struct Rng {
    uint64_t s;
    // For seed 0 the state starts at 1; a xorshift state of zero would give only zeros.
    explicit Rng(uint64_t seed) : s(seed * 0x9E3779B97F4A7C15ull + 1) {}
    double next()
    {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        // Keeps the top 53 bits and scales them by 2^-53, giving a double in [0, 1) that
        // represents each step exactly.
        return (s >> 11) * (1.0 / 9007199254740992.0);
    }
    // A uniform value from a up to, but not including, b.
    double range(double a, double b) { return a + (b - a) * next(); }
};

// A field computed at a quarter of the resolution and painted scaled up as an alpha mask in one colour: smooth
// stains and tones cost little this way.
void paintField(cairo_t* cr, int w, int h, Rgb color, const std::function<double(double u, double v)>& alpha)
{
    // For w = 3000 the mask is 3000 / 4 + 2 = 752 columns wide. The two extra columns keep the
    // scaled, filtered mask covering the right and bottom edges; as a result u and v run slightly
    // past 1, and the alpha functions receive those values too.
    constexpr int kStep = 4;
    const int fw = w / kStep + 2, fh = h / kStep + 2;
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, fw, fh);
    // Rows can be padded, so each row starts at y * stride rather than y * fw.
    unsigned char* data = cairo_image_surface_get_data(mask);
    const int stride = cairo_image_surface_get_stride(mask);
    for (int y = 0; y < fh; ++y)
        for (int x = 0; x < fw; ++x) {
            // The callback's value is clamped to 0..1, then rounded to one byte.
            const double a = std::clamp(alpha(double(x) * kStep / w, double(y) * kStep / h), 0.0, 1.0);
            data[y * stride + x] = static_cast<unsigned char>(a * 255.0 + 0.5);
        }
    // Cairo must be told after its pixel memory has been written directly, or it may draw from
    // stale data.
    cairo_surface_mark_dirty(mask);
    cairo_save(cr);
    setColor(cr, color);
    // Each mask pixel then covers 4×4 page pixels, and bilinear filtering smooths the steps
    // between them. Together with the colour, this scale is undone by the restore.
    cairo_scale(cr, kStep, kStep);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(mask);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_BILINEAR);
    cairo_mask(cr, pattern);
    cairo_pattern_destroy(pattern);
    cairo_restore(cr);
    cairo_surface_destroy(mask);
}

// Fine paper grain straight on the pixels: every pixel a little lighter or darker.
void addGrain(cairo_surface_t* surface, double amount, uint32_t seed)
{
    // Cairo must finish its pending drawing before the pixels are read, and it must be told after
    // they have been changed.
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < h; ++y) {
        // Each pixel is one native-endian 32-bit word with red in bits 16–23, green in 8–15 and
        // blue in 0–7; the top byte is kept unchanged.
        auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x) {
            // The offset lies within ±amount; amount 7 gives −7..7. Adding the same offset to all
            // three channels changes lightness but not hue.
            const int d = int((lattice(x, y, seed) - 0.5) * 2 * amount);
            uint32_t p = row[x];
            int r = int((p >> 16) & 255) + d, g = int((p >> 8) & 255) + d, b = int(p & 255) + d;
            r = std::clamp(r, 0, 255), g = std::clamp(g, 0, 255), b = std::clamp(b, 0, 255);
            row[x] = (p & 0xFF000000u) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
        }
    }
    cairo_surface_mark_dirty(surface);
}

// After scaling to the unit square, the circle of radius `reach` becomes an ellipse fitted to the
// page; cairo pads beyond the last stop, so everything outside it gets `outer`.
void fillRadial(cairo_t* cr, int w, int h, Rgb inner, Rgb outer, double cx = 0.5, double cy = 0.5, double reach = 0.75)
{
    cairo_save(cr);
    cairo_scale(cr, w, h);
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, reach);
    cairo_pattern_add_color_stop_rgb(p, 0, inner.r, inner.g, inner.b);
    cairo_pattern_add_color_stop_rgb(p, 1, outer.r, outer.g, outer.b);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

// A darkening towards the edges, elliptic to the page.
void vignette(cairo_t* cr, int w, int h, Rgb color, double strength, double start = 0.45)
{
    // The unit-square scale makes the fade elliptic. Page corners lie at about 0.707 / 0.72 ≈ 0.98
    // of the gradient, almost full strength. Edge midpoints lie at about 0.69, which with start
    // 0.45 gives (0.69 − 0.45) / 0.4 × 0.6 ≈ 0.36 of the strength.
    cairo_save(cr);
    cairo_scale(cr, w, h);
    cairo_pattern_t* p = cairo_pattern_create_radial(0.5, 0.5, 0, 0.5, 0.5, 0.72);
    cairo_pattern_add_color_stop_rgba(p, 0, color.r, color.g, color.b, 0);
    cairo_pattern_add_color_stop_rgba(p, start, color.r, color.g, color.b, 0);
    cairo_pattern_add_color_stop_rgba(p, 0.85, color.r, color.g, color.b, strength * 0.6);
    cairo_pattern_add_color_stop_rgba(p, 1, color.r, color.g, color.b, strength);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

// Distance to the nearest page edge, in units of the page height; u is multiplied by the aspect
// ratio, so the side edges are measured on the same scale. With aspect 1.414 and u = 0.05 it gives
// 0.0707.
double edgeDistance(double u, double v, double aspect)
{
    return std::min({u * aspect, (1 - u) * aspect, v, 1 - v});
}

// ---------------------------------------------------------------------------------------------------------------
// Backgrounds

using Painter = std::function<void(cairo_t*, cairo_surface_t*, int, int)>;

// Layers go base tone, dark stains, light patches, burnt edge, vignette, then grain last, so the
// grain lies over everything.
void parchment(cairo_t* cr, cairo_surface_t* s, int w, int h)
{
    fillRadial(cr, w, h, hex(0xF3E6C4), hex(0xE2CB98));
    paintField(cr, w, h, hex(0xB88A4A), [](double u, double v) {
        const double n = fbm(u * 6, v * 4.2, 11);
        // Stains appear only where the noise exceeds 0.45; the power of 1.6 steepens their rise
        // from nothing.
        return std::pow(std::max(0.0, n - 0.45) * 2.2, 1.6) * 0.35;
    });
    paintField(cr, w, h, hex(0xFFF7E0), [](double u, double v) {
        return std::max(0.0, fbm(u * 3, v * 2.1, 29) - 0.5) * 0.6;
    });
    const double aspect = double(w) / h;
    paintField(cr, w, h, hex(0x6B4320), [aspect](double u, double v) {
        // The noise moves the burn line by up to ±0.03, so the edge is ragged rather than
        // straight.
        const double d = edgeDistance(u, v, aspect) + (fbm(u * 14, v * 10, 5) - 0.5) * 0.06;
        // The burn reaches 0.11 page heights in from the edge and is strongest, at alpha 0.75, at
        // the edge itself.
        return std::pow(std::clamp(1 - d / 0.11, 0.0, 1.0), 2.2) * 0.75;
    });
    vignette(cr, w, h, hex(0x7A5530), 0.28);
    addGrain(s, 7, 3);
}

// Seed 7 lays out the same 2600 fibres on every run.
void ivoryPaper(cairo_t* cr, cairo_surface_t* s, int w, int h)
{
    fillRadial(cr, w, h, hex(0xFCF8EE), hex(0xF1E9D6));
    paintField(cr, w, h, hex(0xD9C9A6), [](double u, double v) { return std::max(0.0, fbm(u * 5, v * 3.5, 41) - 0.52) * 0.5; });
    // Paper fibres: short faint curved hairs.
    Rng rng(7);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < 2600; ++i) {
        const double x = rng.range(0, w), y = rng.range(0, h), a = rng.range(0, 2 * kPi), len = rng.range(12, 40);
        cairo_move_to(cr, x, y);
        cairo_curve_to(cr, x + std::cos(a) * len * 0.4, y + std::sin(a) * len * 0.4,
                       x + std::cos(a + 0.4) * len * 0.7, y + std::sin(a + 0.4) * len * 0.7,
                       x + std::cos(a + 0.2) * len, y + std::sin(a + 0.2) * len);
        setColor(cr, rng.next() < 0.5 ? hex(0xB8A47C) : hex(0xFFFFFF), rng.range(0.10, 0.22));
        cairo_set_line_width(cr, rng.range(0.8, 1.6));
        cairo_stroke(cr);
    }
    vignette(cr, w, h, hex(0xA08860), 0.18, 0.55);
    addGrain(s, 4, 9);
}

void linen(cairo_t* cr, cairo_surface_t* s, int w, int h)
{
    setColor(cr, hex(0xE6DDCB));
    cairo_paint(cr);
    // Weave: thread lines in both directions, each thread a little lighter or darker than its neighbours.
    Rng rng(13);
    // One thread row or column is 5 px; each strip covers 40–70 % of its row or column.
    constexpr double kThread = 5.0;
    // Horizontal threads are drawn first, so the vertical threads lie over them.
    for (double y = 0; y < h; y += kThread) {
        setColor(cr, rng.next() < 0.5 ? hex(0xC9BBA0) : hex(0xF6F0E2), rng.range(0.15, 0.45));
        cairo_rectangle(cr, 0, y, w, kThread * rng.range(0.4, 0.7));
        cairo_fill(cr);
    }
    for (double x = 0; x < w; x += kThread) {
        setColor(cr, rng.next() < 0.5 ? hex(0xBFAF92) : hex(0xF8F3E8), rng.range(0.12, 0.38));
        cairo_rectangle(cr, x, 0, kThread * rng.range(0.4, 0.7), h);
        cairo_fill(cr);
    }
    // Slubs: thicker bits of thread here and there.
    for (int i = 0; i < 1800; ++i) {
        const bool across = rng.next() < 0.5;
        const double x = rng.range(0, w), y = rng.range(0, h), len = rng.range(20, 70);
        setColor(cr, hex(0xB5A585), rng.range(0.15, 0.3));
        if (across)
            cairo_rectangle(cr, x, std::floor(y / kThread) * kThread, len, kThread * 0.6);
        else
            cairo_rectangle(cr, std::floor(x / kThread) * kThread, y, kThread * 0.6, len);
        cairo_fill(cr);
    }
    paintField(cr, w, h, hex(0xA89676), [](double u, double v) { return std::max(0.0, fbm(u * 4, v * 3, 77) - 0.5) * 0.35; });
    vignette(cr, w, h, hex(0x6E6048), 0.22, 0.5);
    addGrain(s, 5, 19);
}

// The land and sea washes use the same noise (seed 53, same coordinates) with opposite thresholds.
void oldMap(cairo_t* cr, cairo_surface_t* s, int w, int h)
{
    fillRadial(cr, w, h, hex(0xEFE2C0), hex(0xD8C394));
    // Watercolour washes of land and sea tones.
    paintField(cr, w, h, hex(0x8FA88A), [](double u, double v) {
        // Land fades in above 0.5 and is full from about 0.67; sea lies below 0.43. Between 0.43
        // and 0.5 neither wash applies, which leaves a band of bare paper along every coast.
        const double n = fbm(u * 2.6 + 3, v * 1.9, 53);
        return std::clamp((n - 0.5) * 6, 0.0, 1.0) * 0.22;
    });
    paintField(cr, w, h, hex(0x7E9DB0), [](double u, double v) {
        const double n = fbm(u * 2.6 + 3, v * 1.9, 53);
        return std::clamp((0.43 - n) * 6, 0.0, 1.0) * 0.2;
    });
    paintField(cr, w, h, hex(0x9B7444), [](double u, double v) { return std::max(0.0, fbm(u * 7, v * 5, 61) - 0.55) * 0.6; });
    // Graticule: faint meridians and parallels, gently curved like a projection.
    setColor(cr, hex(0x6E5434), 0.22);
    cairo_set_line_width(cr, 2.2);
    for (int i = 1; i < 12; ++i) {
        // The bend grows with the distance from the middle, so the centre line is straight; on a
        // 3000 px page the first meridian, at x = 250, bends by (250 − 1500) × 0.08 = −100 px.
        const double x = w * i / 12.0, bend = (x - w / 2.0) * 0.08;
        cairo_move_to(cr, x, 0);
        cairo_curve_to(cr, x + bend, h * 0.33, x + bend, h * 0.66, x, h);
        cairo_stroke(cr);
    }
    for (int i = 1; i < 9; ++i) {
        const double y = h * i / 9.0, bend = (y - h / 2.0) * 0.05;
        cairo_move_to(cr, 0, y);
        cairo_curve_to(cr, w * 0.33, y - bend, w * 0.66, y - bend, w, y);
        cairo_stroke(cr);
    }
    // A faint compass rose in the lower right.
    const double cx = w * 0.84, cy = h * 0.78, r = h * 0.12;
    setColor(cr, hex(0x5A4228), 0.25);
    cairo_set_line_width(cr, 3);
    cairo_arc(cr, cx, cy, r * 0.72, 0, 2 * kPi);
    cairo_stroke(cr);
    for (int i = 0; i < 8; ++i) {
        // Even points are full length and odd points are 60 % long. Each point is a triangle made
        // of its tip, a side point a quarter turn round, and the centre.
        const double a = i * kPi / 4, len = (i % 2 == 0) ? r : r * 0.6, wing = r * 0.09;
        cairo_move_to(cr, cx + std::cos(a) * len, cy + std::sin(a) * len);
        cairo_line_to(cr, cx + std::cos(a + kPi / 2) * wing, cy + std::sin(a + kPi / 2) * wing);
        cairo_line_to(cr, cx, cy);
        cairo_close_path(cr);
        setColor(cr, hex(0x5A4228), i % 2 == 0 ? 0.28 : 0.16);
        cairo_fill(cr);
    }
    const double aspect = double(w) / h;
    paintField(cr, w, h, hex(0x5C3D1E), [aspect](double u, double v) {
        const double d = edgeDistance(u, v, aspect) + (fbm(u * 12, v * 9, 15) - 0.5) * 0.05;
        return std::pow(std::clamp(1 - d / 0.08, 0.0, 1.0), 2.0) * 0.6;
    });
    addGrain(s, 6, 23);
}

void skyGradient(cairo_t* cr, cairo_surface_t* s, int w, int h)
{
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.80, 0.87, 0.93);
    cairo_pattern_add_color_stop_rgb(p, 0.6, 0.96, 0.95, 0.90);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.99, 0.94, 0.84);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
    // The (1 − v) factor fades the clouds out toward the bottom of the page.
    paintField(cr, w, h, hex(0xFFFFFF), [](double u, double v) {
        return std::max(0.0, fbm(u * 3.5, v * 6, 88) - 0.48) * 1.2 * (1 - v);
    });
    vignette(cr, w, h, hex(0x50607A), 0.15, 0.55);
    addGrain(s, 3, 31);
}

void sage(cairo_t* cr, cairo_surface_t* s, int w, int h)
{
    // The glow is centred a little above the middle and reaches further than the default.
    fillRadial(cr, w, h, hex(0xEEF1E4), hex(0xC7D1B5), 0.5, 0.42, 0.8);
    paintField(cr, w, h, hex(0x8FA078), [](double u, double v) { return std::max(0.0, fbm(u * 4, v * 3, 97) - 0.5) * 0.45; });
    vignette(cr, w, h, hex(0x4F5E40), 0.25, 0.5);
    addGrain(s, 4, 37);
}

// One flourish tile of the damask pattern, centred on (0, 0) and about 1 unit tall.
void damaskMotif(cairo_t* cr)
{
    // side −1 mirrors the same paths across the vertical axis, so the motif is symmetric left to
    // right.
    for (int side = -1; side <= 1; side += 2) {
        cairo_save(cr);
        cairo_scale(cr, side, 1);
        cairo_move_to(cr, 0, -0.5);
        cairo_curve_to(cr, 0.18, -0.35, 0.32, -0.1, 0.12, 0.05);
        cairo_curve_to(cr, 0.02, 0.12, 0.22, 0.3, 0.0, 0.5);
        cairo_curve_to(cr, 0.1, 0.28, -0.05, 0.12, 0.05, 0.02);
        cairo_curve_to(cr, 0.2, -0.1, 0.1, -0.3, 0, -0.5);
        cairo_fill(cr);
        cairo_move_to(cr, 0.12, -0.22);
        cairo_curve_to(cr, 0.35, -0.4, 0.5, -0.15, 0.36, 0.0);
        cairo_curve_to(cr, 0.3, 0.06, 0.22, 0.0, 0.28, -0.06);
        cairo_curve_to(cr, 0.36, -0.14, 0.28, -0.28, 0.14, -0.18);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    cairo_arc(cr, 0, 0, 0.045, 0, 2 * kPi);
    cairo_fill(cr);
}

void damask(cairo_t* cr, cairo_surface_t* s, int w, int h)
{
    fillRadial(cr, w, h, hex(0xF5EBD6), hex(0xE6D4B0));
    constexpr double kTile = 300;
    setColor(cr, hex(0xC9AE7C), 0.28);
    // Rows are 0.6 tile, or 180 px, apart. Starting at −1 and running past the far edge fills the
    // borders with partial tiles.
    for (int row = -1; row * kTile * 0.6 < h + kTile; ++row)
        for (int col = -1; col * kTile < w + kTile; ++col) {
            cairo_save(cr);
            // Odd rows shift by half a tile. Row −1 shifts as well, since −1 % 2 is −1, which
            // counts as true.
            cairo_translate(cr, col * kTile + (row % 2 ? kTile / 2 : 0), row * kTile * 0.6);
            cairo_scale(cr, kTile * 0.55, kTile * 0.55);
            damaskMotif(cr);
            cairo_restore(cr);
        }
    // Veils the pattern in the base colour: alpha 0.6 at the centre, falling to about 0.20 in the
    // page corners (distance 0.707 × 1.6 ≈ 1.13), so the motif shows most near the edges.
    paintField(cr, w, h, hex(0xF5EBD6), [](double u, double v) { return 0.25 + 0.35 * (1 - std::hypot(u - 0.5, v - 0.5) * 1.6); });
    vignette(cr, w, h, hex(0x8A6A3A), 0.25, 0.5);
    addGrain(s, 4, 43);
}

void watercolour(cairo_t* cr, cairo_surface_t* s, int w, int h)
{
    setColor(cr, hex(0xFBF3EE));
    cairo_paint(cr);
    const Rgb tones[] = {hex(0xE8B4A8), hex(0xF0CFA0), hex(0xD9B8C8), hex(0xF3D9C4)};
    // Four washes with seeds 200, 213, 226 and 239, so each one takes its own shape.
    for (int i = 0; i < 4; ++i) {
        const uint32_t seed = 200 + i * 13;
        paintField(cr, w, h, tones[i], [seed](double u, double v) {
            const double n = fbm(u * 2.2, v * 1.6, seed);
            // The body of the wash ramps in from n = 0.52 and is full from about 0.63.
            const double edge = std::clamp((n - 0.52) * 9, 0.0, 1.0);
            const double rim = std::exp(-std::pow((n - 0.53) * 40, 2)) * 0.25; // darker rim where the wash dried
            return edge * 0.35 + rim;
        });
    }
    vignette(cr, w, h, hex(0xB08070), 0.15, 0.55);
    addGrain(s, 4, 47);
}

void marble(cairo_t* cr, cairo_surface_t* s, int w, int h)
{
    fillRadial(cr, w, h, hex(0xF4F3EF), hex(0xDEDCD6));
    paintField(cr, w, h, hex(0x8E949C), [](double u, double v) {
        // A diagonal band coordinate; the added noise bends the otherwise straight bands into
        // veins.
        const double t = u * 5 + v * 3 + fbm(u * 4, v * 3, 131) * 6;
        // A high power of |sin| is near zero except close to its peaks, so the veins come out
        // thin. The power of 6 adds a broader, faint haze around them.
        const double vein = std::pow(std::abs(std::sin(t * kPi * 0.5)), 40);
        return vein * 0.28 + std::pow(std::abs(std::sin(t * kPi * 0.5)), 6) * 0.06;
    });
    paintField(cr, w, h, hex(0xB7AFA0), [](double u, double v) {
        const double t = u * 2 - v * 4 + fbm(u * 3, v * 3, 151) * 5;
        return std::pow(std::abs(std::sin(t * kPi * 0.5)), 30) * 0.3 + std::max(0.0, fbm(u * 6, v * 4, 17) - 0.55) * 0.3;
    });
    vignette(cr, w, h, hex(0x606870), 0.18, 0.55);
    addGrain(s, 3, 53);
}

// Builds a closed leaf path along +x from the origin to len, symmetric about the x axis; the
// caller fills or strokes it.
void drawLeafShape(cairo_t* cr, double len, double width)
{
    cairo_move_to(cr, 0, 0);
    cairo_curve_to(cr, len * 0.3, -width, len * 0.75, -width * 0.8, len, 0);
    cairo_curve_to(cr, len * 0.75, width * 0.8, len * 0.3, width, 0, 0);
    cairo_close_path(cr);
}

void leafSprigs(cairo_t* cr, cairo_surface_t* s, int w, int h)
{
    fillRadial(cr, w, h, hex(0xFBF7EC), hex(0xEDE4CC));
    Rng rng(61);
    const Rgb tones[] = {hex(0x9DB08A), hex(0xB8A070), hex(0xA8B898)};
    // Sprig centres may lie up to 100 px outside the page, so sprigs cut off at the edges still
    // reach them.
    for (int i = 0; i < 70; ++i) {
        const double x = rng.range(-100, w + 100), y = rng.range(-100, h + 100), a = rng.range(0, 2 * kPi);
        const double scale = rng.range(0.6, 1.3);
        const Rgb c = tones[i % 3];
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rotate(cr, a);
        cairo_scale(cr, scale, scale);
        setColor(cr, c, 0.22);
        cairo_set_line_width(cr, 4);
        cairo_move_to(cr, 0, 0);
        cairo_curve_to(cr, 80, -20, 160, 10, 240, -10);
        cairo_stroke(cr);
        // Five pairs of leaves along the stem, each pair 6 units shorter than the one before.
        for (int k = 0; k < 5; ++k) {
            const double t = 40 + k * 45;
            for (int side = -1; side <= 1; side += 2) {
                cairo_save(cr);
                cairo_translate(cr, t, -4 - k);
                cairo_rotate(cr, side * 0.75 - 0.1);
                setColor(cr, c, 0.18);
                drawLeafShape(cr, 70 - k * 6, 20);
                cairo_fill(cr);
                cairo_restore(cr);
            }
        }
        cairo_restore(cr);
    }
    // Lightens the middle: alpha 0.55 at the centre, reaching zero at a weighted distance of about
    // 0.61.
    paintField(cr, w, h, hex(0xFBF7EC), [](double u, double v) { return 0.55 - std::hypot(u - 0.5, (v - 0.5) * 0.8) * 0.9; });
    vignette(cr, w, h, hex(0x7C7050), 0.18, 0.55);
    addGrain(s, 4, 59);
}

void laidPaper(cairo_t* cr, cairo_surface_t* s, int w, int h)
{
    fillRadial(cr, w, h, hex(0xF8EFD8), hex(0xEBDCB6));
    // Laid lines close together and chain lines far apart, as a paper mould leaves them.
    for (double y = 0; y < h; y += 9) {
        setColor(cr, hex(0xC8B48A), 0.16);
        cairo_rectangle(cr, 0, y, w, 2.4);
        cairo_fill(cr);
    }
    // A chain line every 170 px starting at x = 60; each is a 20 px band with a gradient that is
    // transparent at both sides and darkest at the middle.
    for (double x = 60; x < w; x += 170) {
        cairo_pattern_t* p = cairo_pattern_create_linear(x - 10, 0, x + 10, 0);
        cairo_pattern_add_color_stop_rgba(p, 0, 0.75, 0.66, 0.48, 0);
        cairo_pattern_add_color_stop_rgba(p, 0.5, 0.75, 0.66, 0.48, 0.22);
        cairo_pattern_add_color_stop_rgba(p, 1, 0.75, 0.66, 0.48, 0);
        cairo_set_source(cr, p);
        cairo_rectangle(cr, x - 10, 0, 20, h);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    }
    paintField(cr, w, h, hex(0xB59766), [](double u, double v) { return std::max(0.0, fbm(u * 5, v * 4, 71) - 0.5) * 0.45; });
    vignette(cr, w, h, hex(0x8C6E40), 0.22, 0.5);
    addGrain(s, 5, 67);
}

// ---------------------------------------------------------------------------------------------------------------
// Corner ornaments: drawn for the top left corner; the renderer mirrors them into the others.

struct P {
    double x, y;
};

// Samples the cubic curve at n + 1 evenly spaced values of t, including both end points, so the
// default n of 48 gives 49 points.
std::vector<P> bezier(P p0, P p1, P p2, P p3, int n = 48)
{
    std::vector<P> pts;
    for (int i = 0; i <= n; ++i) {
        const double t = double(i) / n, u = 1 - t;
        pts.push_back({u * u * u * p0.x + 3 * u * u * t * p1.x + 3 * u * t * t * p2.x + t * t * t * p3.x,
                       u * u * u * p0.y + 3 * u * u * t * p1.y + 3 * u * t * t * p2.y + t * t * t * p3.y});
    }
    return pts;
}

// A spiral that winds inwards from angle a0 at radius r0 by `turns` turns (dir 1 clockwise on screen).
std::vector<P> spiral(P c, double r0, double a0, double turns, double dir, double shrink = 0.18, int n = 90)
{
    // n + 1 points from angle a0 at radius r0 inward.
    std::vector<P> pts;
    for (int i = 0; i <= n; ++i) {
        const double t = double(i) / n, a = a0 + dir * t * turns * 2 * kPi;
        // The radius shrinks geometrically to r0 × shrink at the end; r0 = 90 with shrink 0.18
        // ends at 16.2.
        const double r = r0 * std::pow(shrink, t);
        pts.push_back({c.x + std::cos(a) * r, c.y + std::sin(a) * r});
    }
    return pts;
}

std::vector<P> join(std::vector<P> a, const std::vector<P>& b)
{
    // When `a` is non-empty, the first point of `b` is skipped so that the joint is not counted
    // twice; for example joining 51 and 31 points gives 81.
    a.insert(a.end(), b.begin() + (a.empty() ? 0 : 1), b.end());
    return a;
}

// A calligraphic stroke: a filled outline whose width runs from w0 through the middle to w1.
void ribbon(cairo_t* cr, const std::vector<P>& pts, double w0, double w1, double wMid = -1)
{
    // With fewer than two points there is no direction to follow, and n − 1 below would be zero.
    if (pts.size() < 2)
        return;
    if (wMid < 0)
        wMid = (w0 + w1) / 2;
    const size_t n = pts.size();
    std::vector<P> left, right;
    for (size_t i = 0; i < n; ++i) {
        // The direction at each point comes from its two neighbours; at either end the point
        // itself stands in for the missing neighbour.
        const P a = pts[i == 0 ? 0 : i - 1], b = pts[i == n - 1 ? n - 1 : i + 1];
        double dx = b.x - a.x, dy = b.y - a.y;
        const double len = std::hypot(dx, dy);
        // Two identical neighbours give a zero length; the direction then stays zero, and so does
        // the width at that point.
        if (len > 0)
            dx /= len, dy /= len;
        const double t = double(i) / (n - 1);
        // Half the width, linear from w0 to wMid over the first half of the stroke and from wMid
        // to w1 over the second; with 22, 16 and 4, at t = 0.25 the width is 19.
        const double wdt = (t < 0.5 ? w0 + (wMid - w0) * t * 2 : wMid + (w1 - wMid) * (t - 0.5) * 2) / 2;
        left.push_back({pts[i].x - dy * wdt, pts[i].y + dx * wdt});
        right.push_back({pts[i].x + dy * wdt, pts[i].y - dx * wdt});
    }
    cairo_move_to(cr, left[0].x, left[0].y);
    for (size_t i = 1; i < n; ++i)
        cairo_line_to(cr, left[i].x, left[i].y);
    // Traces the left edge forward, rounds the end with a circle of half the end width (at least
    // 0.01), then traces the right edge back, giving one closed outline.
    cairo_arc(cr, pts[n - 1].x, pts[n - 1].y, std::max(w1 / 2, 0.01), 0, 2 * kPi);
    cairo_line_to(cr, right[n - 1].x, right[n - 1].y);
    for (size_t i = n - 1; i-- > 0;)
        cairo_line_to(cr, right[i].x, right[i].y);
    cairo_close_path(cr);
    cairo_fill(cr);
    // A separate disc rounds the start.
    cairo_arc(cr, pts[0].x, pts[0].y, w0 / 2, 0, 2 * kPi);
    cairo_fill(cr);
}

void leaf(cairo_t* cr, P at, double angle, double len, double width, Rgb fill, Rgb vein)
{
    cairo_save(cr);
    cairo_translate(cr, at.x, at.y);
    cairo_rotate(cr, angle);
    drawLeafShape(cr, len, width);
    // The gradient runs across the leaf: 1.25 × the fill, capped at 1, on one side and 0.8 × on
    // the other, which reads as light and shade.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, -width, 0, width);
    cairo_pattern_add_color_stop_rgb(p, 0, std::min(1.0, fill.r * 1.25), std::min(1.0, fill.g * 1.25), std::min(1.0, fill.b * 1.25));
    cairo_pattern_add_color_stop_rgb(p, 1, fill.r * 0.8, fill.g * 0.8, fill.b * 0.8);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    setColor(cr, vein, 0.8);
    cairo_set_line_width(cr, std::max(1.5, width * 0.08));
    cairo_move_to(cr, len * 0.05, 0);
    cairo_curve_to(cr, len * 0.4, -width * 0.1, len * 0.7, -width * 0.05, len * 0.92, 0);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// Draws `half` for one side of the corner and again mirrored about the diagonal, so the corner is symmetric.
void mirroredDiagonal(cairo_t* cr, const std::function<void(cairo_t*)>& half)
{
    half(cr);
    cairo_save(cr);
    // This matrix swaps x and y, mirroring across the diagonal y = x, so art along the top edge is
    // repeated down the left edge; this needs the corner to lie at the origin.
    cairo_matrix_t swap = {0, 1, 1, 0, 0, 0};
    cairo_transform(cr, &swap);
    half(cr);
    cairo_restore(cr);
}

// Draws the art once as a soft shadow and once in place: the shadow lifts it off a busy background.
void withShadow(cairo_t* cr, const std::function<void(cairo_t*, bool shadow)>& art)
{
    // The shadow pass is recorded into a group, so that it can be painted several times without
    // drawing its paths again.
    cairo_push_group(cr);
    art(cr, true);
    cairo_pattern_t* shadow = cairo_pop_group(cr);
    cairo_save(cr);
    // Three copies at offsets (5,6), (7,8) and (9,10), each at alpha 0.07, add up to about 1 −
    // 0.93³ ≈ 0.20 where all three overlap, and are softer at the rim.
    for (int i = 0; i < 3; ++i) {
        cairo_save(cr);
        cairo_translate(cr, 5 + i * 2, 6 + i * 2);
        cairo_set_source(cr, shadow);
        cairo_paint_with_alpha(cr, 0.07);
        cairo_restore(cr);
    }
    cairo_restore(cr);
    cairo_pattern_destroy(shadow);
    art(cr, false);
}

// The shadow pass paints every part of the art in one dark colour; the real pass keeps each part's
// own colour.
Rgb pick(bool shadow, Rgb c) { return shadow ? Rgb{0.1, 0.07, 0.04} : c; }

// The surface and the second size argument are not needed; the ornament is drawn for the top left
// corner, where the origin is.
void cornerScrolls(cairo_t* cr, cairo_surface_t*, int size, int)
{
    // Maps the 0..1200 design units onto the square surface.
    const double s = size / 1200.0;
    cairo_scale(cr, s, s);
    withShadow(cr, [](cairo_t* cr, bool sh) {
        const Rgb ink = pick(sh, hex(0x4A2E1A));
        setColor(cr, ink);
        mirroredDiagonal(cr, [](cairo_t* cr) {
            // Main sweep along the top edge ending in a curl, with two lesser curls budding off it.
            ribbon(cr, join(bezier({70, 70}, {330, 40}, {620, 150}, {820, 110}),
                            spiral({860, 190}, 90, -kPi * 0.62, 1.3, 1)), 22, 4, 16);
            ribbon(cr, join(bezier({300, 92}, {380, 170}, {470, 230}, {560, 215}),
                            spiral({560, 265}, 50, -kPi / 2, 1.2, 1)), 10, 3);
            ribbon(cr, join(bezier({520, 118}, {560, 60}, {640, 30}, {700, 45}),
                            spiral({690, 75}, 30, -kPi * 0.4, 1.1, 1)), 8, 2);
            ribbon(cr, bezier({120, 120}, {260, 130}, {330, 220}, {300, 300}), 12, 3);
            leaf(cr, {420, 180}, 0.6, 110, 26, hex(0x6B4A2E), hex(0x3A2414));
            leaf(cr, {640, 150}, 0.9, 90, 22, hex(0x6B4A2E), hex(0x3A2414));
        });
        // The knot in the corner.
        ribbon(cr, spiral({150, 150}, 80, kPi * 0.25, 1.5, 1, 0.15), 18, 4);
        cairo_arc(cr, 70, 70, 26, 0, 2 * kPi);
        cairo_fill(cr);
        // This ribbon and the next have x and y swapped, so the knot's two tails are mirror images
        // across the diagonal.
        ribbon(cr, bezier({210, 210}, {260, 260}, {290, 330}, {270, 380}), 12, 2);
        ribbon(cr, bezier({210, 210}, {260, 260}, {330, 290}, {380, 270}), 12, 2);
    });
}

void cornerVine(cairo_t* cr, cairo_surface_t*, int size, int)
{
    const double s = size / 1200.0;
    cairo_scale(cr, s, s);
    withShadow(cr, [](cairo_t* cr, bool sh) {
        const Rgb stem = pick(sh, hex(0x5B4026));
        const Rgb green = pick(sh, hex(0x4E7A3A)), light = pick(sh, hex(0x7AA05A)), vein = pick(sh, hex(0x2E4A22));
        mirroredDiagonal(cr, [&](cairo_t* cr) {
            // 81 points, so every index used below, up to 70, falls on the vine.
            auto vine = bezier({60, 60}, {400, 20}, {700, 160}, {1080, 90}, 80);
            setColor(cr, stem);
            ribbon(cr, vine, 22, 4, 12);
            ribbon(cr, join(bezier({1020, 96}, {1080, 140}, {1110, 170}, {1100, 210}), spiral({1060, 215}, 40, 0, 1.1, 1)), 5, 2);
            // Leaves sit at every seventh point from 7 to 70. Sides alternate, and length falls
            // from 142 to 70.
            for (int i = 1; i < 11; ++i) {
                const P at = vine[i * 7];
                const double side = (i % 2) ? 1 : -1, len = 150 - i * 8;
                leaf(cr, at, side * 0.9 + 0.1, len, len * 0.3, (i % 3 == 0) ? light : green, vein);
            }
            setColor(cr, pick(sh, hex(0x9A2E3A)));
            for (int i = 0; i < 3; ++i) { // berries
                // Berry clusters at points 18, 38 and 58, each made of three offset discs.
                const P at = vine[18 + i * 20];
                for (int k = 0; k < 3; ++k) {
                    cairo_arc(cr, at.x + 12 + k * 16, at.y + 30 + (k % 2) * 14, 11, 0, 2 * kPi);
                    cairo_fill(cr);
                }
            }
        });
        setColor(cr, stem);
        cairo_arc(cr, 60, 60, 20, 0, 2 * kPi);
        cairo_fill(cr);
        leaf(cr, {60, 60}, kPi / 4, 240, 70, green, vein);
        leaf(cr, {80, 80}, kPi / 4 - 0.5, 170, 45, light, vein);
        leaf(cr, {80, 80}, kPi / 4 + 0.5, 170, 45, light, vein);
    });
}

void cornerDeco(cairo_t* cr, cairo_surface_t*, int size, int)
{
    const double s = size / 1200.0;
    cairo_scale(cr, s, s);
    // On the shadow pass it sets the flat shadow colour; otherwise it sets a gold gradient across
    // the whole 1200-unit square. Cairo keeps a reference to the source, so the pattern can be
    // released at once.
    auto gold = [](cairo_t* cr, bool sh) {
        if (sh) {
            setColor(cr, {0.1, 0.07, 0.04});
            return;
        }
        cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 1200, 1200);
        cairo_pattern_add_color_stop_rgb(p, 0, 0.55, 0.42, 0.16);
        cairo_pattern_add_color_stop_rgb(p, 0.3, 0.86, 0.72, 0.38);
        cairo_pattern_add_color_stop_rgb(p, 0.55, 0.62, 0.48, 0.2);
        cairo_pattern_add_color_stop_rgb(p, 1, 0.85, 0.7, 0.36);
        cairo_set_source(cr, p);
        cairo_pattern_destroy(p);
    };
    withShadow(cr, [&](cairo_t* cr, bool sh) {
        gold(cr, sh);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        // Three L-shaped lines, from outer to inner, that get thinner and shorter.
        const double insets[] = {50, 90, 120};
        const double widths[] = {14, 5, 3};
        const double reach[] = {1100, 820, 560};
        for (int i = 0; i < 3; ++i) {
            cairo_set_line_width(cr, widths[i]);
            cairo_move_to(cr, reach[i], insets[i]);
            cairo_line_to(cr, insets[i] + 60, insets[i]);
            // Each line runs along the top toward the corner, turns through a quarter circle of
            // radius 60, and runs down the left side.
            cairo_arc_negative(cr, insets[i] + 60, insets[i] + 60, 60, -kPi / 2, -kPi);
            cairo_line_to(cr, insets[i], reach[i]);
            cairo_stroke(cr);
        }
        // Quarter circles fanning out of the corner, like a rising sun.
        for (int i = 0; i < 4; ++i) {
            cairo_set_line_width(cr, i == 0 ? 10 : 4);
            cairo_arc(cr, 120, 120, 150 + i * 45, 0, kPi / 2);
            cairo_stroke(cr);
        }
        // Nine rays at π/16 steps cover the quarter from 0 to π/2; odd rays stop at 270 and even
        // rays at 300.
        for (int i = 0; i <= 8; ++i) {
            const double a = i * kPi / 16;
            cairo_set_line_width(cr, 3);
            cairo_move_to(cr, 120 + std::cos(a) * 160, 120 + std::sin(a) * 160);
            cairo_line_to(cr, 120 + std::cos(a) * (i % 2 ? 270 : 300), 120 + std::sin(a) * (i % 2 ? 270 : 300));
            cairo_stroke(cr);
        }
        cairo_arc(cr, 120, 120, 40, 0, 2 * kPi);
        cairo_fill(cr);
        mirroredDiagonal(cr, [&](cairo_t* cr) {
            for (int i = 0; i < 3; ++i) { // stepped bars along the edge
                cairo_rectangle(cr, 420 + i * 70, 140, 40, 26 - i * 6);
                cairo_fill(cr);
            }
            cairo_move_to(cr, 1100, 50);
            cairo_line_to(cr, 1140, 50);
            cairo_set_line_width(cr, 14);
            cairo_stroke(cr);
            cairo_save(cr); // a diamond at the end of the outer line
            cairo_translate(cr, 1140, 50);
            cairo_rotate(cr, kPi / 4);
            cairo_rectangle(cr, -18, -18, 36, 36);
            cairo_fill(cr);
            cairo_restore(cr);
        });
    });
}

void flower(cairo_t* cr, P c, double r, int petals, Rgb petal, Rgb heart, double turn)
{
    // Ring 0 is full size; ring 1 is 62 % as large and turned by half a petal, so its petals fill
    // the gaps of the outer ring.
    for (int ring = 0; ring < 2; ++ring) {
        const double rr = ring == 0 ? r : r * 0.62;
        for (int i = 0; i < petals; ++i) {
            const double a = turn + (i + ring * 0.5) * 2 * kPi / petals;
            cairo_save(cr);
            cairo_translate(cr, c.x, c.y);
            cairo_rotate(cr, a);
            cairo_move_to(cr, 0, 0);
            cairo_curve_to(cr, rr * 0.3, -rr * 0.7, rr * 1.1, -rr * 0.6, rr, 0);
            cairo_curve_to(cr, rr * 1.1, rr * 0.6, rr * 0.3, rr * 0.7, 0, 0);
            // The inner ring is darkened to 82 %. Each petal is darker near the centre and lighter
            // toward its tip, capped at 1.
            const double k = ring == 0 ? 1.0 : 0.82;
            cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, rr * 0.1, 0, 0, rr);
            cairo_pattern_add_color_stop_rgb(p, 0, petal.r * k * 0.75, petal.g * k * 0.75, petal.b * k * 0.75);
            cairo_pattern_add_color_stop_rgb(p, 1, std::min(1.0, petal.r * k * 1.15), std::min(1.0, petal.g * k * 1.15),
                                             std::min(1.0, petal.b * k * 1.15));
            cairo_set_source(cr, p);
            cairo_fill(cr);
            cairo_pattern_destroy(p);
            cairo_restore(cr);
        }
    }
    setColor(cr, heart);
    cairo_arc(cr, c.x, c.y, r * 0.2, 0, 2 * kPi);
    cairo_fill(cr);
}

void cornerRoses(cairo_t* cr, cairo_surface_t*, int size, int)
{
    const double s = size / 1200.0;
    cairo_scale(cr, s, s);
    withShadow(cr, [](cairo_t* cr, bool sh) {
        const Rgb stem = pick(sh, hex(0x4D5E2E)), green = pick(sh, hex(0x5E7F3E)), vein = pick(sh, hex(0x34481E));
        mirroredDiagonal(cr, [&](cairo_t* cr) {
            setColor(cr, stem);
            // 61 points; leaves at 7..49, the flower at 40 and the buds at 52, 55 and 58 all fall
            // inside that range.
            auto branch = bezier({150, 120}, {400, 60}, {650, 140}, {950, 70}, 60);
            ribbon(cr, branch, 14, 3, 8);
            for (int i = 1; i < 8; ++i) {
                const P at = branch[i * 7];
                leaf(cr, at, (i % 2 ? 0.8 : -0.7), 110 - i * 6, 34 - i * 2, green, vein);
            }
            flower(cr, branch[40], 55, 5, pick(sh, hex(0xE8A0B0)), pick(sh, hex(0xE8C050)), 0.4);
            setColor(cr, pick(sh, hex(0xF2D0D8)));
            for (int i = 0; i < 3; ++i) { // buds
                const P at = branch[52 + i * 3];
                cairo_arc(cr, at.x + 10, at.y - 18 - i * 4, 13 - i * 3, 0, 2 * kPi);
                cairo_fill(cr);
            }
        });
        const Rgb rose = pick(sh, hex(0xC0475A)), heart = pick(sh, hex(0xE8C050));
        // Three leaves fan out around the diagonal, at π/4 and 0.9 rad to either side.
        for (int i = 0; i < 3; ++i)
            leaf(cr, {170, 170}, kPi / 4 + (i - 1) * 0.9, 190, 55, green, vein);
        flower(cr, {150, 150}, 120, 6, rose, heart, 0.2);
        flower(cr, {300, 110}, 60, 5, pick(sh, hex(0xD86A7A)), heart, 0.9);
        flower(cr, {110, 300}, 60, 5, pick(sh, hex(0xD86A7A)), heart, 0.1);
    });
}

void cornerFiligree(cairo_t* cr, cairo_surface_t*, int size, int)
{
    const double s = size / 1200.0;
    cairo_scale(cr, s, s);
    withShadow(cr, [](cairo_t* cr, bool sh) {
        setColor(cr, pick(sh, hex(0x1E1A18)));
        mirroredDiagonal(cr, [](cairo_t* cr) {
            ribbon(cr, bezier({40, 40}, {400, 40}, {800, 40}, {1150, 40}), 8, 2, 7);
            ribbon(cr, bezier({90, 90}, {300, 70}, {500, 120}, {700, 90}), 9, 2, 7);
            // Curls get smaller along the row: the radius falls from 60 by 9 for each curl.
            for (int i = 0; i < 4; ++i) { // a row of paired curls hanging from the line
                const double x = 260 + i * 170, r = 60 - i * 9;
                // The left curl winds clockwise from angle 0; the right one below starts at π and
                // winds the other way, so each pair is mirrored about x.
                ribbon(cr, join(bezier({x - 80, 96}, {x - 50, 100}, {x - 20, 120}, {x, 150 + r * 0.3}),
                                spiral({x - r * 0.5, 160 + r * 0.3}, r * 0.5, 0, 1.2, 1)), 6, 1.5);
                ribbon(cr, join(bezier({x + 80, 96}, {x + 50, 100}, {x + 20, 120}, {x, 150 + r * 0.3}),
                                spiral({x + r * 0.5, 160 + r * 0.3}, r * 0.5, kPi, 1.2, -1)), 6, 1.5);
                cairo_arc(cr, x, 118, 7, 0, 2 * kPi);
                cairo_fill(cr);
            }
        });
        // A tight spiral inward (shrink 0.12) and a wide, looser arc the other way meet at the
        // corner.
        ribbon(cr, spiral({200, 200}, 110, kPi * 1.25, 1.6, 1, 0.12), 10, 2);
        ribbon(cr, spiral({200, 200}, 150, kPi * 0.25, 0.6, -1, 0.7), 6, 2);
        for (int i = 0; i < 3; ++i) {
            cairo_arc(cr, 340 + i * 40, 340 + i * 40, 12 - i * 3, 0, 2 * kPi);
            cairo_fill(cr);
        }
    });
}

void cornerIvy(cairo_t* cr, cairo_surface_t*, int size, int)
{
    const double s = size / 1200.0;
    cairo_scale(cr, s, s);
    // The leaf extends along +y from its stem point to 1.25 r; three vein strokes fan out from
    // near the stem.
    auto ivyLeaf = [](cairo_t* cr, P at, double angle, double r, Rgb fill, Rgb vein) {
        cairo_save(cr);
        cairo_translate(cr, at.x, at.y);
        cairo_rotate(cr, angle);
        // Three-lobed leaf from five curves.
        cairo_move_to(cr, 0, 0);
        cairo_curve_to(cr, -r * 0.6, -r * 0.1, -r * 0.9, r * 0.3, -r * 0.7, r * 0.55);
        cairo_curve_to(cr, -r * 0.5, r * 0.5, -r * 0.4, r * 0.6, -r * 0.3, r * 0.75);
        cairo_curve_to(cr, -r * 0.15, r * 0.95, -r * 0.05, r * 1.1, 0, r * 1.25);
        cairo_curve_to(cr, r * 0.05, r * 1.1, r * 0.15, r * 0.95, r * 0.3, r * 0.75);
        cairo_curve_to(cr, r * 0.4, r * 0.6, r * 0.5, r * 0.5, r * 0.7, r * 0.55);
        cairo_curve_to(cr, r * 0.9, r * 0.3, r * 0.6, -r * 0.1, 0, 0);
        setColor(cr, fill);
        cairo_fill(cr);
        setColor(cr, vein, 0.7);
        cairo_set_line_width(cr, 2.5);
        for (double a : {-0.9, 0.0, 0.9}) {
            cairo_move_to(cr, 0, r * 0.1);
            cairo_line_to(cr, std::sin(a) * r * 0.75, r * 0.1 + std::cos(a) * r * 0.75 * (a == 0 ? 1.3 : 0.7));
        }
        cairo_stroke(cr);
        cairo_restore(cr);
    };
    withShadow(cr, [&](cairo_t* cr, bool sh) {
        const Rgb stem = pick(sh, hex(0x4A3A22));
        const Rgb dark = pick(sh, hex(0x2F5A34)), mid = pick(sh, hex(0x487C4A)), vein = pick(sh, hex(0xC8D8B0));
        mirroredDiagonal(cr, [&](cairo_t* cr) {
            // 51 + 31 − 1 = 81 points, so the leaf indices from 6 to 66 all fall on the vine.
            auto vine = join(bezier({40, 40}, {300, 110}, {500, 30}, {750, 80}, 50), bezier({750, 80}, {900, 110}, {1000, 60}, {1120, 95}, 30));
            setColor(cr, stem);
            ribbon(cr, vine, 14, 3, 8);
            // Leaves alternate between facing up (−0.4) and down (π + 0.4), and shrink by 3 units
            // each.
            for (int i = 1; i < 12; ++i) {
                const P at = vine[i * 6];
                const double side = (i % 2) ? 1 : -1;
                ivyLeaf(cr, at, side > 0 ? -0.4 : kPi + 0.4, 62 - i * 3, (i % 3) ? dark : mid, vein);
            }
        });
        ivyLeaf(cr, {60, 60}, -kPi / 4, 150, dark, vein);
        ivyLeaf(cr, {120, 60}, -0.3, 90, mid, vein);
        ivyLeaf(cr, {60, 120}, -kPi / 2 + 0.3, 90, mid, vein);
    });
}

void cornerVictorian(cairo_t* cr, cairo_surface_t*, int size, int)
{
    const double s = size / 1200.0;
    cairo_scale(cr, s, s);
    withShadow(cr, [](cairo_t* cr, bool sh) {
        const Rgb navy = pick(sh, hex(0x22324E)), red = pick(sh, hex(0x8E2B2B));
        setColor(cr, navy);
        cairo_set_line_width(cr, 10);
        // These frames are far larger than the 1200-unit square, so only their top and left sides
        // fall on the picture.
        cairo_rectangle(cr, 40, 40, 2000, 2000);
        cairo_stroke(cr);
        cairo_set_line_width(cr, 3);
        cairo_rectangle(cr, 62, 62, 2000, 2000);
        cairo_stroke(cr);
        // Inverted rounded notch in the corner.
        cairo_set_line_width(cr, 5);
        // A quarter circle of radius 120 around the inner frame corner marks the notch.
        cairo_arc(cr, 62, 62, 120, 0, kPi / 2);
        cairo_stroke(cr);
        mirroredDiagonal(cr, [&](cairo_t* cr) {
            setColor(cr, navy);
            // Dot radii fall from 11 to 3.
            for (int i = 0; i < 9; ++i) { // a row of dots that gets smaller
                cairo_arc(cr, 230 + i * 90, 92, 11 - i, 0, 2 * kPi);
                cairo_fill(cr);
            }
            ribbon(cr, join(bezier({190, 92}, {200, 150}, {240, 190}, {300, 200}), spiral({300, 240}, 40, -kPi / 2, 1.1, 1)), 8, 2);
            // A lozenge with a dot on either side ends the row.
            cairo_save(cr);
            cairo_translate(cr, 1040, 92);
            setColor(cr, red);
            cairo_move_to(cr, -60, 0);
            cairo_curve_to(cr, -20, -6, -6, -20, 0, -34);
            cairo_curve_to(cr, 6, -20, 20, -6, 60, 0);
            cairo_curve_to(cr, 20, 6, 6, 20, 0, 34);
            cairo_curve_to(cr, -6, 20, -20, 6, -60, 0);
            cairo_fill(cr);
            setColor(cr, navy);
            cairo_arc(cr, 0, 0, 8, 0, 2 * kPi);
            cairo_fill(cr);
            cairo_arc(cr, 84, 0, 9, 0, 2 * kPi);
            cairo_fill(cr);
            cairo_restore(cr);
        });
        // A rosette in the notch.
        setColor(cr, red);
        for (int i = 0; i < 8; ++i) {
            const double a = i * kPi / 4;
            cairo_save(cr);
            cairo_translate(cr, 120, 120);
            cairo_rotate(cr, a);
            cairo_move_to(cr, 0, 0);
            cairo_curve_to(cr, 15, -18, 45, -14, 50, 0);
            cairo_curve_to(cr, 45, 14, 15, 18, 0, 0);
            cairo_fill(cr);
            cairo_restore(cr);
        }
        setColor(cr, navy);
        cairo_arc(cr, 120, 120, 14, 0, 2 * kPi);
        cairo_fill(cr);
    });
}

void cornerLaurel(cairo_t* cr, cairo_surface_t*, int size, int)
{
    const double s = size / 1200.0;
    cairo_scale(cr, s, s);
    withShadow(cr, [](cairo_t* cr, bool sh) {
        const Rgb olive = pick(sh, hex(0x6F7A32)), gold = pick(sh, hex(0xA88A3A)), vein = pick(sh, hex(0x3E4618));
        mirroredDiagonal(cr, [&](cairo_t* cr) {
            // A laurel branch on a gentle arc along the edge, leaves in pairs, growing smaller.
            auto arc = bezier({110, 110}, {400, 40}, {700, 60}, {1060, 80}, 60);
            setColor(cr, pick(sh, hex(0x5A4A22)));
            ribbon(cr, arc, 10, 2, 6);
            for (int i = 1; i < 15; ++i) {
                // Indices reach 56 and 57 on the 61-point arc. The direction to the next point
                // gives the branch's heading, and each pair of leaves opens 0.55 rad to either
                // side of it.
                const P at = arc[i * 4];
                const P nx = arc[i * 4 + 1];
                const double dir = std::atan2(nx.y - at.y, nx.x - at.x);
                const double len = 120 - i * 5.5, wid = len * 0.28;
                leaf(cr, at, dir - 0.55, len, wid, (i % 2) ? olive : gold, vein);
                leaf(cr, at, dir + 0.55, len, wid, (i % 2) ? gold : olive, vein);
            }
        });
        // A medallion where the two branches meet.
        const Rgb ring = pick(sh, hex(0x8C6A24)), face = pick(sh, hex(0xD9B85C)), star = pick(sh, hex(0x9C2F2F));
        setColor(cr, ring);
        cairo_arc(cr, 110, 110, 78, 0, 2 * kPi);
        cairo_fill(cr);
        cairo_pattern_t* p = cairo_pattern_create_radial(90, 90, 5, 110, 110, 66);
        cairo_pattern_add_color_stop_rgb(p, 0, std::min(1.0, face.r * 1.2), std::min(1.0, face.g * 1.2), std::min(1.0, face.b * 1.2));
        cairo_pattern_add_color_stop_rgb(p, 1, face.r * 0.85, face.g * 0.85, face.b * 0.85);
        cairo_set_source(cr, p);
        cairo_arc(cr, 110, 110, 64, 0, 2 * kPi);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
        setColor(cr, star);
        // Ten vertices starting at the top, alternating between radius 44 and 18, trace a
        // five-pointed star.
        for (int i = 0; i < 10; ++i) {
            const double a = -kPi / 2 + i * kPi / 5, r = (i % 2) ? 18 : 44;
            (i == 0 ? cairo_move_to : cairo_line_to)(cr, 110 + std::cos(a) * r, 110 + std::sin(a) * r);
        }
        cairo_close_path(cr);
        cairo_fill(cr);
    });
}

// ---------------------------------------------------------------------------------------------------------------
// Output

// Written whole or not at all, as the program writes its files.
bool writeFile(const std::filesystem::path& path, const QByteArray& bytes)
{
    // QFile::decodeName turns the path's local 8-bit bytes into a QString.
    return WriteFileAtomically(QFile::decodeName(path.c_str()), bytes);
}

bool writeJpeg(cairo_surface_t* surface, const std::filesystem::path& path)
{
    // The pixel data must be up to date before it is handed to the encoder.
    cairo_surface_flush(surface);
    tjhandle tj = tjInitCompress();
    if (!tj)
        return false;
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    // Cairo keeps each RGB24 pixel as a native-endian word with red in bits 16–23. In memory on a
    // little-endian machine that is blue, green, red, unused, the order TJPF_BGRX names. The
    // stride is passed as the row pitch, with 4:2:0 chroma subsampling.
    const int ok = tjCompress2(tj, cairo_image_surface_get_data(surface), cairo_image_surface_get_width(surface),
                               cairo_image_surface_get_stride(surface), cairo_image_surface_get_height(surface),
                               TJPF_BGRX, &jpeg, &size, TJSAMP_420, kJpegQuality, TJFLAG_FASTDCT);
    // The file is written only if compression succeeded; the buffer and handle are released either
    // way.
    const bool written = ok == 0 && writeFile(path, QByteArray(reinterpret_cast<const char*>(jpeg), qsizetype(size)));
    tjFree(jpeg);
    tjDestroy(tj);
    return written;
}

bool writePng(cairo_surface_t* surface, const std::filesystem::path& path)
{
    QByteArray png;
    // Cairo hands the PNG over in chunks; each chunk is appended to `png`, which arrives as the
    // closure pointer.
    const auto append = [](void* closure, const unsigned char* data, unsigned int length) {
        static_cast<QByteArray*>(closure)->append(reinterpret_cast<const char*>(data), qsizetype(length));
        return CAIRO_STATUS_SUCCESS;
    };
    return cairo_surface_write_to_png_stream(surface, append, &png) == CAIRO_STATUS_SUCCESS && writeFile(path, png);
}

// `corner` selects the size, the pixel format and the encoder used in run().
struct Job {
    std::string name;
    bool corner;
    Painter paint;
};

// Each job makes its own surface and context, so jobs running on different threads share no cairo
// state.
bool run(const Job& job, const std::filesystem::path& folder)
{
    const int w = job.corner ? kCornerSizePx : kBackgroundWidthPx;
    const int h = job.corner ? kCornerSizePx : kBackgroundHeightPx;
    // Corners need an alpha channel so that the background shows around the ornament; backgrounds
    // are opaque and go to JPEG.
    cairo_surface_t* surface = cairo_image_surface_create(job.corner ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, w, h);
    cairo_t* cr = cairo_create(surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_GOOD);
    // Painters receive the size twice for corners.
    job.paint(cr, surface, w, h);
    cairo_destroy(cr);
    const bool ok = job.corner ? writePng(surface, folder / job.name) : writeJpeg(surface, folder / job.name);
    cairo_surface_destroy(surface);
    if (!ok)
        std::fprintf(stderr, "make-template-art: cannot write %s\n", (folder / job.name).c_str());
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-template-art <output folder>\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code ec;
    // The error_code overload does not throw. A folder that cannot be made shows up afterwards as
    // failed writes, which run() reports.
    std::filesystem::create_directories(folder, ec);

    // Eleven backgrounds and eight corners, named tlo_N.jpg and naroznik_N.png.
    const std::vector<Job> jobs = {
        {"tlo_1.jpg", false, parchment},     {"tlo_2.jpg", false, ivoryPaper},   {"tlo_3.jpg", false, linen},
        {"tlo_4.jpg", false, oldMap},        {"tlo_5.jpg", false, skyGradient},  {"tlo_6.jpg", false, sage},
        {"tlo_7.jpg", false, damask},        {"tlo_8.jpg", false, watercolour},  {"tlo_9.jpg", false, marble},
        {"tlo_10.jpg", false, leafSprigs},   {"tlo_11.jpg", false, laidPaper},
        {"naroznik_1.png", true, cornerScrolls}, {"naroznik_2.png", true, cornerVine},
        {"naroznik_3.png", true, cornerDeco},    {"naroznik_4.png", true, cornerRoses},
        {"naroznik_5.png", true, cornerFiligree}, {"naroznik_6.png", true, cornerIvy},
        {"naroznik_7.png", true, cornerVictorian}, {"naroznik_8.png", true, cornerLaurel},
    };

    // Workers take jobs from a shared counter: the atomic increment hands each index to one worker
    // only, so every job runs once.
    std::atomic<size_t> next{0};
    std::atomic<bool> allOk{true};
    // hardware_concurrency may return 0, hence at least one worker; there are never more workers
    // than jobs.
    const unsigned workers = std::max(1u, std::min<unsigned>(std::thread::hardware_concurrency(), jobs.size()));
    std::vector<std::thread> threads;
    for (unsigned i = 0; i < workers; ++i)
        threads.emplace_back([&] {
            // A failed job clears allOk but does not stop the others; the loop ends once the
            // counter passes the last job.
            for (size_t k; (k = next++) < jobs.size();)
                if (!run(jobs[k], folder))
                    allOk = false;
        });
    for (auto& t : threads)
        t.join();
    // Exit 1 if any picture could not be written; exit 2 is kept for a wrong command line.
    return allOk ? 0 : 1;
}
