#include "render/pdf/screentext.h"

#include "render/pdf/screentarget.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace pdfdraw {

namespace {

Colour colourOf(const Paint& paint)
{
    auto channel = [](double v) { return int(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); };
    return {channel(paint.r), channel(paint.g), channel(paint.b)};
}

int toInt(double v, int lo, int hi) { return int(std::clamp(v, double(lo), double(hi))); }

// floor and ceil without a library call (the baseline instruction set has no rounding instruction); v must
// lie well within the range of int.
inline int floorToInt(double v)
{
    const int i = int(v);
    return i - (double(i) > v ? 1 : 0);
}
inline int ceilToInt(double v)
{
    const int i = int(v);
    return i + (double(i) < v ? 1 : 0);
}

// Adds the signed area one edge contributes to each pixel it crosses; a running sum along a row then gives
// the winding coverage. Needs 0 <= x and x + 2 <= the row width for every point. Floats: a glyph's buffer is
// a few dozen pixels wide.
void accumulateEdge(float* acc, int width, int height, float x0, float y0, float x1, float y1)
{
    if (y0 == y1)
        return;
    float dir = 1.0f;
    if (y0 > y1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
        dir = -1.0f;
    }
    const float dxdy = (x1 - x0) / (y1 - y0);
    // Crossing a whole row moves x by |dxdy|; its inverse serves every whole row.
    const float rowSpan = std::abs(dxdy);
    const float inverseRowSpan = rowSpan > 0 ? 1.0f / rowSpan : 0.0f;
    float x = x0;
    if (y0 < 0)
        x -= y0 * dxdy;
    const int first = std::max(0, floorToInt(std::clamp(double(y0), -1.0, double(height))));
    const int end = std::min(height, ceilToInt(std::clamp(double(y1), -1.0, double(height))));
    for (int y = first; y < end; ++y) {
        const float top = std::max(float(y), y0), bottom = std::min(float(y + 1), y1);
        const float dy = bottom - top;
        const float xnext = x + dxdy * dy;
        const float d = dy * dir;
        const float xa = std::min(x, xnext), xb = std::max(x, xnext);
        const int ia = int(xa);  // xa >= 0
        const int ib = ceilToInt(xb);
        float* row = acc + size_t(y) * size_t(width);
        if (ib <= ia + 1) {
            const float mid = 0.5f * (x + xnext) - float(ia);
            row[ia] += d - d * mid;
            row[ia + 1] += d * mid;
        } else {
            const float s = dy == 1.0f ? inverseRowSpan : 1.0f / (xb - xa);
            const float fa = xa - float(ia);
            const float a0 = 0.5f * s * (1.0f - fa) * (1.0f - fa);
            const float fb = xb - float(ib) + 1.0f;
            const float am = 0.5f * s * fb * fb;
            row[ia] += d * a0;
            if (ib == ia + 2) {
                row[ia + 1] += d * (1.0f - a0 - am);
            } else {
                const float a1 = s * (1.5f - fa);
                row[ia + 1] += d * (a1 - a0);
                for (int xi = ia + 2; xi < ib - 1; ++xi)
                    row[xi] += d * s;
                const float a2 = a1 + float(ib - ia - 3) * s;
                row[ib - 1] += d * (1.0f - a2 - am);
            }
            row[ib] += d * am;
        }
        x = xnext;
    }
}

template <typename Edge>
void forEachEdge(const std::vector<double>& pts, const std::vector<int>& starts, Edge&& edge)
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
    std::vector<float> values;
    DeviceGlyph stroke;
};

// Sets g to the points under matrix `at`, with their bounds; false when they are not all finite.
bool transformInto(const std::vector<double>& pts, const std::vector<int>& starts, const cairo_matrix_t& at,
                   DeviceGlyph& g)
{
    g.pts.resize(pts.size());
    g.starts = starts;
    g.x0 = g.y0 = std::numeric_limits<double>::max();
    g.x1 = g.y1 = std::numeric_limits<double>::lowest();
    for (size_t p = 0; p + 1 < pts.size(); p += 2) {
        const double x = pts[p], y = pts[p + 1];
        const double dx = at.xx * x + at.xy * y + at.x0, dy = at.yx * x + at.yy * y + at.y0;
        g.pts[p] = dx;
        g.pts[p + 1] = dy;
        g.x0 = std::min(g.x0, dx);
        g.x1 = std::max(g.x1, dx);
        g.y0 = std::min(g.y0, dy);
        g.y1 = std::max(g.y1, dy);
    }
    return std::isfinite(g.x0) && std::isfinite(g.y0) && std::isfinite(g.x1) && std::isfinite(g.y1);
}

// Hands on the part of an edge that can change pixels left of xr, with everything left of xl moved onto xl
// (its winding still counts for the pixels to its right).
template <typename Edge>
void clipEdge(double ax, double ay, double bx, double by, double xl, double xr, Edge&& edge)
{
    if (ax > xr && bx > xr)
        return;
    if (ax > xr || bx > xr) {
        const double ym = ay + (xr - ax) / (bx - ax) * (by - ay);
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
        const double ym = ay + (xl - ax) / (bx - ax) * (by - ay);
        if (ax < xl) {
            edge(xl, ay, xl, ym);
            edge(xl, ym, std::min(bx, xr), by);
        } else {
            edge(std::min(ax, xr), ay, xl, ym);
            edge(xl, ym, xl, by);
        }
    }
}

void fillGlyph(const ScreenTarget& t, const DeviceGlyph& g, const Colour& colour, double alpha,
               std::vector<float>& acc)
{
    const int rowFirst = toInt(std::floor(g.y0), 0, t.height), rowEnd = toInt(std::ceil(g.y1), 0, t.height);
    const int colFirst = toInt(std::floor(g.x0), 0, t.width), colEnd = toInt(std::floor(g.x1) + 1, 0, t.width);
    if (rowFirst >= rowEnd || colFirst >= colEnd)
        return;
    // One column each side: the left one gathers the winding of everything further left.
    const int left = colFirst - 1;
    const int width = colEnd - colFirst + 3;
    const int height = rowEnd - rowFirst;
    acc.assign(size_t(width) * size_t(height), 0.0f);
    forEachEdge(g.pts, g.starts, [&](double ax, double ay, double bx, double by) {
        clipEdge(ax - left, ay - rowFirst, bx - left, by - rowFirst, 0.0, double(width - 2),
                 [&](double x0, double y0, double x1, double y1) {
                     accumulateEdge(acc.data(), width, height, float(x0), float(y0), float(x1), float(y1));
                 });
    });
    const float scale = float(alpha * 255.0);
    for (int y = 0; y < height; ++y) {
        float* row = acc.data() + size_t(y) * size_t(width);
        const int py = rowFirst + y;
        auto* line = reinterpret_cast<uint32_t*>(t.data + size_t(py) * size_t(t.stride));
        if (t.clips.size() == 1) {
            // The usual case, no clip but the band: sum and blend in one sweep.
            const PixelRect& clip = t.clips.front();
            if (py < clip.y0 || py >= clip.y1)
                continue;
            const int from = std::max(colFirst, clip.x0) - left, to = std::min(colEnd, clip.x1) - left;
            float sum = 0;
            for (int x = 0; x < to; ++x) {
                sum += row[x];
                if (x >= from)
                    blendPixel(line[x + left], colour, int(std::min(1.0f, std::abs(sum)) * scale + 0.5f));
            }
            continue;
        }
        float sum = 0;
        for (int x = 0; x < width; ++x) {
            sum += row[x];
            row[x] = std::min(1.0f, std::abs(sum)) * scale;
        }
        for (const PixelRect& clip : t.clips) {
            if (py < clip.y0 || py >= clip.y1)
                continue;
            const int from = std::max(colFirst, clip.x0), to = std::min(colEnd, clip.x1);
            for (int px = from; px < to; ++px)
                blendPixel(line[px], colour, int(row[px - left] + 0.5f));
        }
    }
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
    for (const TextPiece& piece : pieces) {
        const GlyphRun& run = *piece.run;
        if (!run.font)
            continue;
        for (const cairo_glyph_t& glyph : run.glyphs) {
            const GlyphOutline* o = outlines.find(run.font, glyph.index);
            if (!o)
                continue;
            cairo_matrix_t onPage;
            cairo_matrix_init_translate(&onPage, glyph.x, glyph.y);
            cairo_matrix_multiply(&onPage, &onPage, &piece.matrix);
            if (scratch.placed.size() <= placed)
                scratch.placed.resize(placed + 1);
            DeviceGlyph& g = scratch.placed[placed];
            if (!placeGlyph(*o, onPage, base, context, margin, g))
                continue;
            g.ring = doStroke ? o->ring(ringHalfWidth(outline.width, piece.matrix)) : nullptr;
            if (doStroke && !g.ring)
                return false;  // letters squeezed by their own matrix: nothing is drawn yet
            ++placed;
        }
    }
    // All fills first, then all outlines, as one fill and one stroke of the whole text would paint them.
    const Colour colours[2] = {colourOf(fill), colourOf(outline.paint)};
    if (doFill) {
        for (size_t i = 0; i < placed; ++i)
            fillGlyph(target, scratch.placed[i], colours[0], alpha, scratch.values);
    }
    if (doStroke) {
        for (size_t i = 0; i < placed; ++i) {
            const DeviceGlyph& g = scratch.placed[i];
            if (transformInto(g.ring->pts, g.ring->starts, g.at, scratch.stroke))
                fillGlyph(target, scratch.stroke, colours[1], alpha, scratch.values);
        }
    }
    cairo_surface_mark_dirty(cairo_get_target(cr));
    return true;
}

} // namespace pdfdraw
