#include "render/pdf/screentext.h"

#include "render/pdf/screentarget.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pdfdraw {

namespace {

Colour colourOf(const Paint& paint)
{
    return {int(cairoChannel(paint.r)), int(cairoChannel(paint.g)), int(cairoChannel(paint.b))};
}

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

int toInt(double v, int lo, int hi) { return int(std::clamp(v, double(lo), double(hi))); }

// ceil without a library call (the baseline instruction set has no rounding instruction); v must lie well
// within the range of int.
inline int ceilToInt(float v)
{
    const int i = int(v);
    return i + (float(i) < v ? 1 : 0);
}

// Adds to one row of the buffer the signed area of the piece of an edge that runs from x = xs to x = xe
// within the row, d being its height there with the sign of its direction. Needs 0 <= x and x + 2 <= the
// row width; the cell right of the row's last may be written, with nothing added to it.
inline void accumulateInRow(float* row, float xs, float xe, float d)
{
    const float xa = std::min(xs, xe), xb = std::max(xs, xe);
    const int ia = int(xa);  // xa >= 0
    const float u = xa - float(ia);
    if (xb <= float(ia + 2)) {
        // Within one pixel column or across one boundary, the usual case, worked out without branches: a is
        // the part of the piece's width in column ia, b the part beyond it, each sharing d by its width.
        const float a = std::min(xb - float(ia), 1.0f) - u;
        const float b = std::max(xb - float(ia), 1.0f) - 1.0f;
        const float shareB = b / std::max(a + b, std::numeric_limits<float>::min());
        const float shareA = 1.0f - shareB;
        const float c0 = d * shareA * (1.0f - u - 0.5f * a);
        const float c2 = d * shareB * 0.5f * b;
        row[ia] += c0;
        row[ia + 1] += d - c0 - c2;  // what the row gains in all adds up to d
        row[ia + 2] += c2;
        return;
    }
    const int ib = ceilToInt(xb);
    // The height the edge gains per column crossed; xb - xa > 1 here.
    const float k = d / (xb - xa);
    const float c0 = 0.5f * k * (1.0f - u) * (1.0f - u);
    const float fb = xb - float(ib) + 1.0f;
    const float cm = 0.5f * k * fb * fb;
    const float c1 = k * (1.5f - u);
    row[ia] += c0;
    row[ia + 1] += c1 - c0;
    for (int xi = ia + 2; xi < ib - 1; ++xi)
        row[xi] += k;
    const float c2 = c1 + float(ib - ia - 3) * k;
    row[ib - 1] += d - c2 - cm;
    row[ib] += cm;
}

// Adds the signed area one edge contributes to each pixel it crosses; a running sum along a row then gives
// the winding coverage. Needs 0 <= x and x + 2 <= the row width for every point; rows outside 0..height are
// cut off. Floats: a glyph's buffer is a few dozen pixels wide.
void accumulateEdge(float* acc, int width, int height, float x0, float y0, float x1, float y1)
{
    if (y0 == y1)
        return;
    // Turned to run downwards; selects rather than a branch, as edges go either way in turn.
    const bool up = y0 > y1;
    const float dir = up ? -1.0f : 1.0f;
    const float ya = std::min(y0, y1), yb = std::max(y0, y1);
    const float xa = up ? x1 : x0, xb = up ? x0 : x1;
    x0 = xa;
    x1 = xb;
    y0 = ya;
    y1 = yb;
    const float h = float(height);
    if (y1 <= 0.0f || y0 >= h)
        return;
    const float lo = std::min(x0, x1), hi = std::max(x0, x1);
    if (y0 < 0.0f || y1 > h) {
        // Cut by the top or bottom of the band.
        const float dxdy = (x1 - x0) / (y1 - y0);
        const float ax = y0 < 0.0f ? std::clamp(x0 - y0 * dxdy, lo, hi) : x0;
        const float bx = y1 > h ? std::clamp(x0 + (h - y0) * dxdy, lo, hi) : x1;
        x0 = ax;
        x1 = bx;
        y0 = std::max(y0, 0.0f);
        y1 = std::min(y1, h);
    }
    const int first = int(y0);  // y0 >= 0
    const int last = ceilToInt(y1) - 1;
    float* row = acc + size_t(first) * size_t(width);
    if (last <= first) {
        accumulateInRow(row, x0, x1, (y1 - y0) * dir);
        return;
    }
    if (x0 == x1) {
        // Upright: the same split between two columns in every row.
        const int ia = int(x0);
        const float right = x0 - float(ia), leftShare = 1.0f - right;
        auto add = [&](float* r, float d) {
            r[ia] += d * leftShare;
            r[ia + 1] += d * right;
        };
        add(row, (float(first + 1) - y0) * dir);
        for (int y = first + 1; y < last; ++y) {
            row += width;
            add(row, dir);
        }
        add(row + width, (y1 - float(last)) * dir);
        return;
    }
    // x where the edge crosses each row boundary, from the start each time so that nothing drifts.
    const float dxdy = (x1 - x0) / (y1 - y0);
    auto xAt = [&](int y) { return std::clamp(x0 + (float(y) - y0) * dxdy, lo, hi); };
    float xs = xAt(first + 1);
    accumulateInRow(row, x0, xs, (float(first + 1) - y0) * dir);
    for (int y = first + 1; y < last; ++y) {
        row += width;
        const float xe = xAt(y + 1);
        accumulateInRow(row, xs, xe, dir);
        xs = xe;
    }
    accumulateInRow(row + width, xs, x1, (y1 - float(last)) * dir);
}

template <typename T, typename Edge>
void forEachEdge(const std::vector<T>& pts, const std::vector<int>& starts, Edge&& edge)
{
    const size_t contours = starts.size();
    const size_t total = pts.size() / 2;
    for (size_t c = 0; c < contours; ++c) {
        const size_t first = size_t(starts[c]);
        const size_t end = c + 1 < contours ? size_t(starts[c + 1]) : total;
        if (end - first < 2)
            continue;  // a lone move draws nothing
        for (size_t p = first; p < end; ++p) {
            const size_t q = p + 1 < end ? p + 1 : first;
            edge(pts[2 * p], pts[2 * p + 1], pts[2 * q], pts[2 * q + 1]);
        }
    }
}

// A shape in device pixels.
struct DeviceGlyph {
    std::vector<double> pts;
    std::vector<int> starts;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    const GlyphRing* ring = nullptr;  // the glyph's stroke made while recording, if it fits
    cairo_matrix_t at;                // glyph units to device pixels
};

struct Scratch {
    std::vector<DeviceGlyph> placed;
    std::vector<float> values, ringValues;  // coverage buffers
    std::vector<float> relative;            // a shape's points relative to its buffer
    DeviceGlyph stroke;
};

// Sets g to the points under matrix `at`, with their bounds; false when they are not all finite.
bool transformInto(const std::vector<double>& pts, const std::vector<int>& starts, const cairo_matrix_t& at,
                   DeviceGlyph& g)
{
    g.starts = starts;
    const PointBounds b = transformPoints(pts, at, g.pts);
    g.x0 = b.x0;
    g.y0 = b.y0;
    g.x1 = b.x1;
    g.y1 = b.y1;
    return b.finite && !pts.empty();
}

// The pixels a shape's coverage buffer stands for, with one column each side: the left one gathers the
// winding of everything further left.
struct CoverBox {
    int rowFirst = 0, rowEnd = 0, colFirst = 0, colEnd = 0;
    int left = 0, width = 0, height = 0;
    bool within = false;  // every point lies within the buffer's columns: no edge needs cutting
};

bool coverBox(const ScreenTarget& t, double x0, double y0, double x1, double y1, CoverBox& b)
{
    b.rowFirst = toInt(std::floor(y0), 0, t.height);
    b.rowEnd = toInt(std::ceil(y1), 0, t.height);
    b.colFirst = toInt(std::floor(x0), 0, t.width);
    b.colEnd = toInt(std::floor(x1) + 1, 0, t.width);
    if (b.rowFirst >= b.rowEnd || b.colFirst >= b.colEnd)
        return false;
    b.left = b.colFirst - 1;
    b.width = b.colEnd - b.colFirst + 3;
    b.height = b.rowEnd - b.rowFirst;
    b.within = x0 - b.left >= 0 && x1 - b.left <= b.width - 2;
    return true;
}

// Cells of a coverage buffer: one more than the box's, for the cell right of the last row's last (see
// accumulateInRow).
size_t bufferSize(const CoverBox& b) { return size_t(b.width) * size_t(b.height) + 1; }

// Accumulates the edges of shape g into acc, a zeroed buffer of box b.
void accumulateShape(const DeviceGlyph& g, const CoverBox& b, float* acc, std::vector<float>& relative)
{
    relative.resize(g.pts.size());
    for (size_t p = 0; p + 1 < g.pts.size(); p += 2) {
        relative[p] = float(g.pts[p] - b.left);
        relative[p + 1] = float(g.pts[p + 1] - b.rowFirst);
    }
    if (b.within) {
        forEachEdge(relative, g.starts, [&](float ax, float ay, float bx, float by) {
            accumulateEdge(acc, b.width, b.height, ax, ay, bx, by);
        });
        return;
    }
    const float right = float(b.width - 2);
    forEachEdge(relative, g.starts, [&](float ax, float ay, float bx, float by) {
        clipEdgeToColumns(ax, ay, bx, by, 0.0f, right, [&](float x0, float y0, float x1, float y1) {
            accumulateEdge(acc, b.width, b.height, x0, y0, x1, y1);
        });
    });
}

// Blends count pixels of one colour by the running sum of the cells, which starts from sum: coverage as
// min(1, |sum|) * alpha, mixed as mixPixel mixes.
void sweepRow(const float* cells, uint32_t* pixels, int count, float sum, float alpha, const Colour& colour)
{
    int x = 0;
#if defined(__SSE2__)
    // Four pixels at a time: most of a letter's box is partly covered, so every pixel is mixed.
    const __m128 one = _mm_set1_ps(1.0f), scale = _mm_set1_ps(alpha), k255 = _mm_set1_ps(255.0f),
                 half = _mm_set1_ps(0.5f);
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255), rounding = _mm_set1_epi16(128);
    const __m128i spread16 = _mm_setr_epi16(short(colour.b), short(colour.g), short(colour.r), 0, short(colour.b),
                                            short(colour.g), short(colour.r), 0);
    const __m128i topByte = _mm_set1_epi32(int(0xFF000000u));
    __m128 carry = _mm_set1_ps(sum);
    // Channels of two pixels in 16-bit lanes, each with its pixel's coverage: as mixPixel, lane by lane.
    auto mix = [&](__m128i from, __m128i cover) {
        __m128i v = _mm_add_epi16(_mm_mullo_epi16(from, _mm_sub_epi16(full, cover)), _mm_mullo_epi16(spread16, cover));
        v = _mm_add_epi16(v, rounding);
        return _mm_srli_epi16(_mm_add_epi16(v, _mm_srli_epi16(v, 8)), 8);
    };
    for (; x + 4 <= count; x += 4) {
        __m128 v = _mm_loadu_ps(cells + x);
        v = _mm_add_ps(v, _mm_castsi128_ps(_mm_slli_si128(_mm_castps_si128(v), 4)));
        v = _mm_add_ps(v, _mm_castsi128_ps(_mm_slli_si128(_mm_castps_si128(v), 8)));
        v = _mm_add_ps(v, carry);
        carry = _mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 3, 3, 3));
        const __m128 c = _mm_mul_ps(_mm_min_ps(_mm_and_ps(v, magnitude), one), scale);
        const __m128i cover = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(c, k255), half));
        const __m128i cover16 = _mm_packs_epi32(cover, cover);
        const __m128i pairs = _mm_unpacklo_epi16(cover16, cover16);
        const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + x));
        const __m128i lo = mix(_mm_unpacklo_epi8(px, zero), _mm_unpacklo_epi32(pairs, pairs));
        const __m128i hi = mix(_mm_unpackhi_epi8(px, zero), _mm_unpackhi_epi32(pairs, pairs));
        const __m128i out =
            _mm_or_si128(_mm_andnot_si128(topByte, _mm_packus_epi16(lo, hi)), _mm_and_si128(px, topByte));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + x), out);
    }
    sum = _mm_cvtss_f32(carry);
#endif
    const uint64_t spread = spreadColour(colour);
    for (; x < count; ++x) {
        sum += cells[x];
        pixels[x] = mixPixel(pixels[x], spread, int(std::min(1.0f, std::abs(sum)) * alpha * 255.0f + 0.5f));
    }
}

// Blends the coverage of box b onto the target: of one buffer, or of two (a letter and its outline in the
// same colour) taken together as two blends one after the other would give.
template <bool Two>
void blendCoverage(const ScreenTarget& t, const CoverBox& b, float* acc, const float* second, const Colour& colour,
                   float alpha)
{
    alpha = std::clamp(alpha, 0.0f, 1.0f);  // keeps coverage within 0..255
    const uint64_t spread = spreadColour(colour);
    auto coverage = [alpha](float sum, float sum2) {
        float c = std::min(1.0f, std::abs(sum)) * alpha;
        if constexpr (Two) {
            const float c2 = std::min(1.0f, std::abs(sum2)) * alpha;
            c += c2 - c * c2;
        }
        return int(c * 255.0f + 0.5f);
    };
    for (int y = 0; y < b.height; ++y) {
        float* row = acc + size_t(y) * size_t(b.width);
        const float* row2 = Two ? second + size_t(y) * size_t(b.width) : nullptr;
        const int py = b.rowFirst + y;
        uint32_t* line = t.row(py);
        if (t.clips.size() == 1) {
            // The usual case, no clip but the band: sum and blend in one sweep.
            const PixelRect& clip = t.clips.front();
            const int from = std::max(b.colFirst, clip.x0) - b.left, to = std::min(b.colEnd, clip.x1) - b.left;
            if (py < clip.y0 || py >= clip.y1 || from >= to)
                continue;
            float sum = 0, sum2 = 0;
            int x = 0;
            for (; x < from; ++x) {
                sum += row[x];
                if constexpr (Two)
                    sum2 += row2[x];
            }
            if constexpr (!Two) {
                sweepRow(row + from, line + from + b.left, to - from, sum, alpha, colour);
                continue;
            }
            for (; x < to; ++x) {
                sum += row[x];
                if constexpr (Two)
                    sum2 += row2[x];
                line[x + b.left] = mixPixel(line[x + b.left], spread, coverage(sum, sum2));
            }
            continue;
        }
        float sum = 0, sum2 = 0;
        for (int x = 0; x < b.width; ++x) {
            sum += row[x];
            if constexpr (Two)
                sum2 += row2[x];
            row[x] = float(coverage(sum, sum2));
        }
        for (const PixelRect& clip : t.clips) {
            if (py < clip.y0 || py >= clip.y1)
                continue;
            const int from = std::max(b.colFirst, clip.x0), to = std::min(b.colEnd, clip.x1);
            for (int px = from; px < to; ++px)
                blendPixel(line[px], colour, int(row[px - b.left]));
        }
    }
}

void fillGlyph(const ScreenTarget& t, const DeviceGlyph& g, const Colour& colour, double alpha, Scratch& scratch)
{
    CoverBox b;
    if (!coverBox(t, g.x0, g.y0, g.x1, g.y1, b))
        return;
    scratch.values.assign(bufferSize(b), 0.0f);
    accumulateShape(g, b, scratch.values.data(), scratch.relative);
    blendCoverage<false>(t, b, scratch.values.data(), nullptr, colour, float(alpha));
}

// A letter and its outline of the same colour in one sweep: with one colour the order of blends does not
// change the result (each moves the pixel towards the colour by a factor), so each letter's fill and outline
// can go together instead of all fills before all outlines.
void fillGlyphAndRing(const ScreenTarget& t, const DeviceGlyph& g, const DeviceGlyph& ring, const Colour& colour,
                      double alpha, Scratch& scratch)
{
    CoverBox b;
    if (!coverBox(t, std::min(g.x0, ring.x0), std::min(g.y0, ring.y0), std::max(g.x1, ring.x1),
                  std::max(g.y1, ring.y1), b))
        return;
    const size_t size = bufferSize(b);
    scratch.values.assign(size, 0.0f);
    scratch.ringValues.assign(size, 0.0f);
    accumulateShape(g, b, scratch.values.data(), scratch.relative);
    accumulateShape(ring, b, scratch.ringValues.data(), scratch.relative);
    blendCoverage<true>(t, b, scratch.values.data(), scratch.ringValues.data(), colour, float(alpha));
}

// cairo's default, which the exact rasters use.
constexpr double kMiterLimit = 10.0;

// Corners that turn less than this (cosine of the turn) take the crossing of the two offset lines on both
// sides, which is exact as long as it stays within the edges; sharper ones are built as cairo builds them.
constexpr double kGentleTurnCos = 0.7;

// Appends the corner points of one side of a stroke (offset h along the left normals; h < 0 for the right
// side) at a vertex between edges with unit directions t1 and t2.
void offsetCorner(std::vector<double>& out, double vx, double vy, double t1x, double t1y, double t2x, double t2y,
                  double h)
{
    const double n1x = -t1y * h, n1y = t1x * h, n2x = -t2y * h, n2y = t2x * h;
    const double cosTurn = t1x * t2x + t1y * t2y;
    auto add = [&out](double x, double y) {
        out.push_back(x);
        out.push_back(y);
    };
    if (cosTurn >= kGentleTurnCos) {
        const double k = 1.0 / (1.0 + cosTurn);
        add(vx + (n1x + n2x) * k, vy + (n1y + n2y) * k);
        return;
    }
    const double cross = t1x * t2y - t1y * t2x;
    const bool outer = (cross < 0) == (h > 0);  // the path turns away from this side
    add(vx + n1x, vy + n1y);
    if (!outer) {
        add(vx, vy);  // the inner side passes through the vertex, as cairo's does
    } else if (cosTurn > -0.9999 && 2.0 <= kMiterLimit * kMiterLimit * (1.0 - cosTurn)) {
        // cairo mitres while 2 <= limit^2 (1 - cos) and bevels beyond.
        const double k = 1.0 / (1.0 + cosTurn);
        add(vx + (n1x + n2x) * k, vy + (n1y + n2y) * k);
    }
    add(vx + n2x, vy + n2y);
}

double polygonArea(const double* pts, size_t count)
{
    double area = 0;
    for (size_t i = 0; i < count; ++i) {
        const size_t j = (i + 1) % count;
        area += pts[2 * i] * pts[2 * j + 1] - pts[2 * j] * pts[2 * i + 1];
    }
    return area;
}

// The glyph's flattened outline in device pixels, or false when it cannot reach the wanted part of the page.
bool placeGlyph(const GlyphOutline& outline, const cairo_matrix_t& onPage, const cairo_matrix_t& base,
                const ReplayContext& context, double margin, DeviceGlyph& g)
{
    if (outline.flat.empty())
        return false;
    Box reach = outline.bounds.transformed(onPage);
    reach.grow(margin);
    if (!reach.intersects(context.cull))
        return false;
    cairo_matrix_multiply(&g.at, &onPage, &base);
    return transformInto(outline.flat, outline.contourStarts, g.at, g);
}

} // namespace

// Filled with covers added and capped at one, rings that overlap (the two sides of a thin stroke of a letter)
// both count, as in cairo's stroke.
void strokeRing(const std::vector<double>& pts, const std::vector<int>& starts, double half,
                std::vector<double>& outPts, std::vector<int>& outStarts)
{
    thread_local std::vector<size_t> ring;
    thread_local std::vector<double> tangents;  // unit direction of each edge of one contour
    thread_local std::vector<double> leftSide, rightSide;
    const size_t contours = starts.size();
    const size_t total = pts.size() / 2;
    auto px = [&](size_t i) { return pts[2 * i]; };
    auto py = [&](size_t i) { return pts[2 * i + 1]; };
    for (size_t c = 0; c < contours; ++c) {
        const size_t first = size_t(starts[c]);
        const size_t end = c + 1 < contours ? size_t(starts[c + 1]) : total;
        ring.clear();
        for (size_t p = first; p < end; ++p) {
            if (ring.empty() || px(p) != px(ring.back()) || py(p) != py(ring.back()))
                ring.push_back(p);
        }
        while (ring.size() > 1 && px(ring.back()) == px(ring.front()) && py(ring.back()) == py(ring.front()))
            ring.pop_back();
        const size_t n = ring.size();
        if (n < 2)
            continue;
        tangents.resize(2 * n);
        for (size_t i = 0; i < n; ++i) {
            const size_t a = ring[i], b = ring[(i + 1) % n];
            const double vx = px(b) - px(a), vy = py(b) - py(a);
            const double inverse = 1.0 / std::sqrt(vx * vx + vy * vy);
            tangents[2 * i] = vx * inverse;
            tangents[2 * i + 1] = vy * inverse;
        }
        leftSide.clear();
        rightSide.clear();
        for (size_t i = 0; i < n; ++i) {
            const size_t in = (i + n - 1) % n;
            const double vx = px(ring[i]), vy = py(ring[i]);
            offsetCorner(leftSide, vx, vy, tangents[2 * in], tangents[2 * in + 1], tangents[2 * i],
                         tangents[2 * i + 1], half);
            offsetCorner(rightSide, vx, vy, tangents[2 * in], tangents[2 * in + 1], tangents[2 * i],
                         tangents[2 * i + 1], -half);
        }
        // The ring is the left side forwards and the right side backwards; both reversed if it runs the
        // other way round.
        const double area =
            polygonArea(leftSide.data(), leftSide.size() / 2) - polygonArea(rightSide.data(), rightSide.size() / 2);
        const bool forwards = area < 0;
        const std::vector<double>* sides[2] = {&leftSide, &rightSide};
        for (int k = 0; k < 2; ++k) {
            const std::vector<double>& side = *sides[k];
            const size_t count = side.size() / 2;
            const bool reverse = (k == 1) == forwards;
            outStarts.push_back(int(outPts.size() / 2));
            for (size_t j = 0; j < count; ++j) {
                const size_t i = reverse ? count - 1 - j : j;
                outPts.push_back(side[2 * i]);
                outPts.push_back(side[2 * i + 1]);
            }
        }
    }
}

void fillShape(const ScreenTarget& t, const std::vector<double>& pts, const std::vector<int>& starts,
               const Colour& colour, double alpha)
{
    Scratch scratch;
    cairo_matrix_t identity;
    cairo_matrix_init_identity(&identity);
    if (transformInto(pts, starts, identity, scratch.stroke))
        fillGlyph(t, scratch.stroke, colour, alpha, scratch);
}

double ringHalfWidth(double lineWidth, const cairo_matrix_t& m)
{
    const double det = std::abs(m.xx * m.yy - m.xy * m.yx);
    const double col1 = m.xx * m.xx + m.yx * m.yx, col2 = m.xy * m.xy + m.yy * m.yy;
    const double tolerance = 1e-9 * (col1 + col2);
    if (!(det > 0) || std::abs(col1 - col2) > tolerance || std::abs(m.xx * m.xy + m.yx * m.yy) > tolerance)
        return 0;
    return lineWidth / 2.0 / std::sqrt(det);
}


bool drawScreenText(cairo_t* cr, const std::vector<TextPiece>& pieces, const GlyphOutlines& outlines,
                    const ReplayContext& context, bool doFill, const Paint& fill, bool doStroke, const Stroke& outline,
                    double alpha)
{
    if (!context.screen || context.vector || (doFill && fill.gradient) ||
        (doStroke && (outline.paint.gradient || outline.dashOn > 0 || outline.dashOff > 0)))
        return false;
    ScreenTarget target;
    if (!screenTarget(cr, target))
        return false;
    cairo_matrix_t base;
    cairo_get_matrix(cr, &base);
    const double lineWidth = outline.width * std::sqrt(std::abs(base.xx * base.yy - base.xy * base.yx));
    if (doStroke && !(lineWidth > 0 && lineWidth < 64))
        return false;
    const double margin = doStroke ? outline.width * 6.0 + 1.0 : 1.0;
    // cairo's pen is round on the page; a page drawn squeezed (a captured page) makes it an ellipse, left to
    // cairo. Under a turn and a uniform scale the rings made while recording keep their shape.
    const bool similarBase = ringHalfWidth(1.0, base) > 0;
    if (doStroke && !similarBase)
        return false;
    thread_local Scratch scratch;
    size_t placed = 0;
    const bool ringed = forEachGlyphOutline(pieces, outlines, [&](const GlyphOutline& o, const cairo_matrix_t& onPage,
                                                                 const TextPiece& piece) {
        if (scratch.placed.size() <= placed)
            scratch.placed.resize(placed + 1);
        DeviceGlyph& g = scratch.placed[placed];
        if (!placeGlyph(o, onPage, base, context, margin, g))
            return true;
        g.ring = doStroke ? o.ring(ringHalfWidth(outline.width, piece.matrix)) : nullptr;
        if (doStroke && !g.ring)
            return false;
        ++placed;
        return true;
    });
    if (!ringed)
        return false;  // letters squeezed by their own matrix: nothing is drawn yet
    // All fills first, then all outlines, as one fill and one stroke of the whole text would paint them.
    const Colour colours[2] = {colourOf(fill), colourOf(outline.paint)};
    const bool oneColour = colours[0].r == colours[1].r && colours[0].g == colours[1].g && colours[0].b == colours[1].b;
    if (doFill && doStroke && oneColour) {
        for (size_t i = 0; i < placed; ++i) {
            const DeviceGlyph& g = scratch.placed[i];
            if (transformInto(g.ring->pts, g.ring->starts, g.at, scratch.stroke))
                fillGlyphAndRing(target, g, scratch.stroke, colours[0], alpha, scratch);
            else
                fillGlyph(target, g, colours[0], alpha, scratch);
        }
    } else {
        if (doFill) {
            for (size_t i = 0; i < placed; ++i)
                fillGlyph(target, scratch.placed[i], colours[0], alpha, scratch);
        }
        if (doStroke) {
            for (size_t i = 0; i < placed; ++i) {
                const DeviceGlyph& g = scratch.placed[i];
                if (transformInto(g.ring->pts, g.ring->starts, g.at, scratch.stroke))
                    fillGlyph(target, scratch.stroke, colours[1], alpha, scratch);
            }
        }
    }
    cairo_surface_mark_dirty(cairo_get_target(cr));
    return true;
}

} // namespace pdfdraw
