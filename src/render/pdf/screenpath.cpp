#include "render/pdf/screenpath.h"

#include "render/pdf/screentarget.h"
#include "render/pdf/screentext.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pdfdraw {

namespace {

// Beyond this many device pixels from the band a point is left to cairo, which copes with any size.
constexpr double kMaxCoordinate = 1e7;

// cairo's pen wider than this or too thin to see is left to cairo.
constexpr double kMaxHalfWidthPx = 256.0;
constexpr double kMinHalfWidthPx = 1e-3;

// An edge within the wanted columns and rows, top to bottom; dir is +1 where the path runs down, -1 up.
struct Edge {
    double x0, y0, x1, y1, dxdy, dir;
};

// The edges of one shape, swept row by row: each row's signed areas gathered in `acc` (the running sum of a row
// from the left is the winding coverage of each pixel), with a bit in `touched` for each column changed.
struct Coverage {
    int rowFirst = 0, rowEnd = 0;
    int left = 0, right = 0;  // the columns wanted; what lies further left only adds its winding at `left`
    std::vector<Edge> edges;
    std::vector<const Edge*> active;
    std::vector<float> acc;
    std::vector<uint64_t> touched;
    int lo = 0, hi = 0;  // the row's columns touched, relative to left

    void reset(int first, int end, int leftColumn, int rightColumn)
    {
        rowFirst = first;
        rowEnd = end;
        left = leftColumn;
        right = rightColumn;
        edges.clear();
        // A column past the right one takes what falls there; acc and touched are left cleared by every sweep.
        const size_t columns = size_t(rightColumn - leftColumn) + 2;
        if (acc.size() < columns) {
            acc.assign(columns, 0.0f);
            touched.assign(columns / 64 + 1, 0);
        }
    }

    double clampColumn(double x) const { return std::clamp(x, double(left), double(right)); }

    void add(int x, double v)
    {
        const int i = x - left;
        acc[size_t(i)] += float(v);
        touched[size_t(i) >> 6] |= uint64_t(1) << (i & 63);
        lo = std::min(lo, i);
        hi = std::max(hi, i);
    }
};

struct Outline {
    std::vector<double> pts;  // device pixels
    std::vector<int> starts;
    bool open = false;        // a contour with an edge but no close: its stroke would have caps
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

struct Scratch {
    Outline path, ring;
    Coverage coverage;
};

// The signed area one edge adds to the pixels of one row it crosses (x going from x to xnext over a height
// d, negative where the path runs up); the row's steps sum to d over the pixels right of the edge.
void addRowSpan(Coverage& c, double x, double xnext, double d)
{
    const double xa = std::min(x, xnext), xb = std::max(x, xnext);
    const int ia = int(xa);  // xa >= 0
    const int ib = int(std::ceil(xb));
    if (ib <= ia + 1) {
        const double mid = 0.5 * (x + xnext) - ia;
        c.add(ia, d - d * mid);
        c.add(ia + 1, d * mid);
        return;
    }
    const double s = 1.0 / (xb - xa);
    const double fa = xa - ia;
    const double a0 = 0.5 * s * (1.0 - fa) * (1.0 - fa);
    const double fb = xb - ib + 1.0;
    const double am = 0.5 * s * fb * fb;
    c.add(ia, d * a0);
    if (ib == ia + 2) {
        c.add(ia + 1, d * (1.0 - a0 - am));
    } else {
        const double a1 = s * (1.5 - fa);
        c.add(ia + 1, d * (a1 - a0));
        for (int xi = ia + 2; xi < ib - 1; ++xi)
            c.add(xi, d * s);
        const double a2 = a1 + double(ib - ia - 3) * s;
        c.add(ib - 1, d * (1.0 - a2 - am));
    }
    c.add(ib, d * am);
}

// Keeps an edge lying within the wanted columns for the sweep, cut to the rows wanted.
void addInsideEdge(Coverage& c, double x0, double y0, double x1, double y1)
{
    if (y0 == y1)
        return;
    double dir = 1.0;
    if (y0 > y1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
        dir = -1.0;
    }
    const double top = c.rowFirst, bottom = c.rowEnd;
    if (y1 <= top || y0 >= bottom)
        return;
    const double dxdy = (x1 - x0) / (y1 - y0);
    const double from = std::max(y0, top), to = std::min(y1, bottom);
    const double xFrom = from == y0 ? x0 : x0 + (from - y0) * dxdy;
    const double xTo = to == y1 ? x1 : x0 + (to - y0) * dxdy;
    c.edges.push_back({c.clampColumn(xFrom), from, c.clampColumn(xTo), to, dxdy, dir});
}

// Adds an edge: the part right of the wanted columns changes no pixel, the part left of them is moved onto their
// left side, where its winding still counts for everything to its right.
void addEdge(Coverage& c, double ax, double ay, double bx, double by)
{
    clipEdgeToColumns(ax, ay, bx, by, double(c.left), double(c.right),
                      [&c](double x0, double y0, double x1, double y1) { addInsideEdge(c, x0, y0, x1, y1); });
}

void addOutline(Coverage& c, const Outline& o)
{
    const size_t contours = o.starts.size();
    const size_t total = o.pts.size() / 2;
    for (size_t k = 0; k < contours; ++k) {
        const size_t first = size_t(o.starts[k]);
        const size_t end = k + 1 < contours ? size_t(o.starts[k + 1]) : total;
        if (end - first < 2)
            continue;
        for (size_t p = first; p < end; ++p) {
            const size_t q = p + 1 < end ? p + 1 : first;
            addEdge(c, o.pts[2 * p], o.pts[2 * p + 1], o.pts[2 * q], o.pts[2 * q + 1]);
        }
    }
}

// A solid colour as pixman paints it: premultiplied by its alpha in 16 bits, then cut to 8 (cairo's rounding);
// packed as a pixel, alpha in the top byte.
uint32_t sourceOf(const Paint& paint, double alpha)
{
    const double a = std::clamp(alpha, 0.0, 1.0);
    return (cairoChannel(a) << 24) | (cairoChannel(paint.r * a) << 16) | (cairoChannel(paint.g * a) << 8) |
        cairoChannel(paint.b * a);
}

// What a shape is painted with: one colour, or a two-colour axial gradient looked up per pixel in a ramp of
// premultiplied colours (pixman works each pixel's colour out afresh; a step of the ramp is far below a level).
struct Shading {
    static constexpr int kRampSteps = 1024;
    uint32_t solid = 0;
    bool gradient = false;
    bool extend = false;      // beyond its ends the gradient keeps its end colours, or paints nothing
    double a = 0, b = 0, c = 0;  // the gradient's position at device pixel (x, y) is a (x + 0.5) + b (y + 0.5) + c
    std::vector<uint32_t> ramp;

    uint32_t at(double t) const
    {
        if (!(t >= 0.0 && t <= 1.0)) {
            if (!extend || std::isnan(t))
                return 0;
            t = t < 0.0 ? 0.0 : 1.0;
        }
        return ramp[size_t(t * (kRampSteps - 1) + 0.5)];
    }
};

// The gradient of `paint` under matrix m (user space to device pixels); false where it has no direction or the
// matrix no inverse.
bool gradientShading(const Paint& paint, double alpha, const cairo_matrix_t& m, Shading& s)
{
    const double dx = paint.x1 - paint.x0, dy = paint.y1 - paint.y0;
    const double length2 = dx * dx + dy * dy;
    cairo_matrix_t inverse = m;
    if (!(length2 > 0) || cairo_matrix_invert(&inverse) != CAIRO_STATUS_SUCCESS)
        return false;
    s.gradient = true;
    s.extend = paint.extend;
    s.a = (inverse.xx * dx + inverse.yx * dy) / length2;
    s.b = (inverse.xy * dx + inverse.yy * dy) / length2;
    s.c = ((inverse.x0 - paint.x0) * dx + (inverse.y0 - paint.y0) * dy) / length2;
    if (!std::isfinite(s.a) || !std::isfinite(s.b) || !std::isfinite(s.c))
        return false;
    s.ramp.resize(Shading::kRampSteps);
    for (int i = 0; i < Shading::kRampSteps; ++i) {
        const double t = double(i) / (Shading::kRampSteps - 1);
        Paint p;
        p.r = paint.r + (paint.r1 - paint.r) * t;
        p.g = paint.g + (paint.g1 - paint.g) * t;
        p.b = paint.b + (paint.b1 - paint.b) * t;
        s.ramp[size_t(i)] = sourceOf(p, alpha);
    }
    return true;
}

// Paints n pixels with `take`, the source already taken by its coverage.
void paintRun(uint32_t* pixels, int n, uint32_t take)
{
    if ((take >> 24) == 255u) {
        std::fill(pixels, pixels + n, take);
        return;
    }
    int i = 0;
#if defined(__SSE2__)
    if (n >= 4) {
        const __m128i keep = _mm_set1_epi16(short(255u - (take >> 24)));
        const __m128i half = _mm_set1_epi16(128);
        const __m128i zero = _mm_setzero_si128();
        const __m128i add = _mm_set1_epi32(int(take));
        auto scale = [&](__m128i v) {
            v = _mm_add_epi16(_mm_mullo_epi16(v, keep), half);
            return _mm_srli_epi16(_mm_add_epi16(v, _mm_srli_epi16(v, 8)), 8);
        };
        for (; i + 4 <= n; i += 4) {
            const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + i));
            const __m128i lo = scale(_mm_unpacklo_epi8(p, zero)), hi = scale(_mm_unpackhi_epi8(p, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + i), _mm_adds_epu8(_mm_packus_epi16(lo, hi), add));
        }
    }
#endif
    for (; i < n; ++i)
        pixels[i] = over(pixels[i], take);
}

// Paints the pixels x0..x1 of a row, within cx0..cx1, with coverage m (0..255) of the source.
inline void paintSpan(uint32_t* line, int x0, int x1, int cx0, int cx1, unsigned m, uint32_t source)
{
    if (m == 0)
        return;
    x0 = std::max(x0, cx0);
    x1 = std::min(x1, cx1);
    if (x1 - x0 == 1) {
        line[x0] = over(line[x0], m >= 255 ? source : mulUn8x4(source, m));
    } else if (x1 > x0) {
        paintRun(line + x0, x1 - x0, m >= 255 ? source : mulUn8x4(source, m));
    }
}

// Paints the pixels x0..x1 of row y, within cx0..cx1, with coverage m (0..255) of a gradient that changes
// along the row.
void paintShadedSpan(uint32_t* line, int y, int x0, int x1, int cx0, int cx1, unsigned m, const Shading& s)
{
    if (m == 0)
        return;
    x0 = std::max(x0, cx0);
    x1 = std::min(x1, cx1);
    const double rowStart = s.b * (y + 0.5) + s.c;
    for (int x = x0; x < x1; ++x) {
        uint32_t take = s.at(s.a * (x + 0.5) + rowStart);
        if (m < 255)
            take = mulUn8x4(take, m);
        line[x] = (take >> 24) == 255u ? take : over(line[x], take);
    }
}

// Sweeps the shape's edges row by row and paints its coverage (capped at one, so that overlapping parts count
// once) with the source.
void paintCoverage(const ScreenTarget& t, Coverage& c, const Shading& shading)
{
    std::sort(c.edges.begin(), c.edges.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });
    c.active.clear();
    size_t next = 0;
    for (int y = c.rowFirst; y < c.rowEnd; ++y) {
        while (next < c.edges.size() && c.edges[next].y0 < double(y + 1))
            c.active.push_back(&c.edges[next++]);
        std::erase_if(c.active, [y](const Edge* e) { return e->y1 <= double(y); });
        if (c.active.empty()) {
            if (next == c.edges.size())
                break;
            continue;
        }
        c.lo = std::numeric_limits<int>::max();
        c.hi = -1;
        for (const Edge* e : c.active) {
            const double top = std::max(double(y), e->y0), bottom = std::min(double(y + 1), e->y1);
            if (bottom <= top)
                continue;
            const double xa = top == e->y0 ? e->x0 : c.clampColumn(e->x0 + (top - e->y0) * e->dxdy);
            const double xb = bottom == e->y1 ? e->x1 : c.clampColumn(e->x0 + (bottom - e->y0) * e->dxdy);
            addRowSpan(c, xa, xb, (bottom - top) * e->dir);
        }
        if (c.hi < 0)
            continue;
        uint32_t* line = t.row(y);
        // A gradient across the rows gives each row one colour.
        const bool alongRow = shading.gradient && shading.a != 0.0;
        const uint32_t source = !shading.gradient ? shading.solid
            : alongRow                            ? 0u
                                                  : shading.at(shading.b * (y + 0.5) + shading.c);
        auto span = [&](int x0, int x1, int cx0, int cx1, unsigned m) {
            if (alongRow)
                paintShadedSpan(line, y, x0, x1, cx0, cx1, m, shading);
            else if (source != 0)
                paintSpan(line, x0, x1, cx0, cx1, m, source);
        };
        for (const PixelRect& clip : t.clips) {
            if (y < clip.y0 || y >= clip.y1)
                continue;
            // Each touched column starts a run of one level, up to the next touched column.
            const int cx0 = std::max(clip.x0, c.left), cx1 = std::min(clip.x1, c.right);
            float sum = 0;
            int runStart = c.left;
            unsigned runLevel = 0;
            for (int w = c.lo >> 6; w <= c.hi >> 6; ++w) {
                uint64_t bits = c.touched[size_t(w)];
                while (bits) {
                    const int i = w * 64 + std::countr_zero(bits);
                    bits &= bits - 1;
                    span(runStart, c.left + i, cx0, cx1, runLevel);
                    sum += c.acc[size_t(i)];
                    runStart = c.left + i;
                    runLevel = unsigned(std::min(1.0f, std::abs(sum)) * 255.0f + 0.5f);
                }
            }
            span(runStart, c.right, cx0, cx1, runLevel);
        }
        for (int w = c.lo >> 6; w <= c.hi >> 6; ++w) {
            for (uint64_t bits = c.touched[size_t(w)]; bits; bits &= bits - 1)
                c.acc[size_t(w * 64 + std::countr_zero(bits))] = 0.0f;
            c.touched[size_t(w)] = 0;
        }
    }
}

// `path` flattened as cairo flattens it under cr's matrix and tolerance, in user space; cr's path is left empty.
FlatPathCache::Flat flattenWithCairo(cairo_t* cr, const Path& path)
{
    FlatPathCache::Flat flat;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    flat.xx = m.xx;
    flat.yx = m.yx;
    flat.xy = m.xy;
    flat.yy = m.yy;
    flat.tolerance = cairo_get_tolerance(cr);
    cairo_new_path(cr);
    appendPath(cr, path);
    cairo_path_t* data = cairo_copy_path_flat(cr);
    cairo_new_path(cr);
    flat.ok = data->status == CAIRO_STATUS_SUCCESS;
    bool edges = false, closed = false;  // of the contour being read
    auto endContour = [&] {
        if (edges && !closed)
            flat.open = true;
        edges = closed = false;
    };
    for (int i = 0; flat.ok && i < data->num_data; i += data->data[i].header.length) {
        const cairo_path_data_t& head = data->data[i];
        if (head.header.type == CAIRO_PATH_CLOSE_PATH) {
            closed = true;
            continue;
        }
        if (head.header.type == CAIRO_PATH_MOVE_TO) {
            endContour();
            flat.starts.push_back(int(flat.pts.size() / 2));
        } else if (head.header.type == CAIRO_PATH_LINE_TO) {
            edges = true;
        } else {
            flat.ok = false;  // a flat path has no curves
            break;
        }
        flat.pts.push_back(data->data[i + 1].point.x);
        flat.pts.push_back(data->data[i + 1].point.y);
    }
    endContour();
    cairo_path_destroy(data);
    return flat;
}

// The flat path in device pixels; false where a point is not finite or far outside.
bool toDevice(const FlatPathCache::Flat& flat, const cairo_matrix_t& m, Outline& o)
{
    o.starts = flat.starts;
    o.open = flat.open;
    const PointBounds b = transformPoints(flat.pts, m, o.pts);
    o.x0 = b.x0;
    o.y0 = b.y0;
    o.x1 = b.x1;
    o.y1 = b.y1;
    if (flat.pts.empty()) {
        o.x0 = o.y0 = o.x1 = o.y1 = 0;
        return flat.ok;
    }
    const double reach = std::max({std::abs(b.x0), std::abs(b.x1), std::abs(b.y0), std::abs(b.y1)});
    return flat.ok && b.finite && reach < kMaxCoordinate;
}

void ringOf(const Outline& path, double half, Outline& ring)
{
    ring.pts.clear();
    ring.starts.clear();
    strokeRing(path.pts, path.starts, half, ring.pts, ring.starts);
    ring.x0 = path.x0 - half * 10.0;  // cairo's mitre limit bounds how far a corner reaches
    ring.x1 = path.x1 + half * 10.0;
    ring.y0 = path.y0 - half * 10.0;
    ring.y1 = path.y1 + half * 10.0;
}

void fillOutline(const ScreenTarget& t, const Outline& o, const Shading& shading, Coverage& c)
{
    int left = t.width, right = 0, top = t.height, bottom = 0;
    for (const PixelRect& clip : t.clips) {
        left = std::min(left, clip.x0);
        right = std::max(right, clip.x1);
        top = std::min(top, clip.y0);
        bottom = std::max(bottom, clip.y1);
    }
    top = std::max(top, int(std::floor(std::max(o.y0, -1.0))));
    bottom = std::min(bottom, int(std::ceil(std::min(o.y1, double(t.height)))));
    right = std::min(right, int(std::floor(std::min(o.x1, double(t.width)))) + 1);
    if (top >= bottom || left >= right)
        return;
    c.reset(top, bottom, left, right);
    addOutline(c, o);
    paintCoverage(t, c, shading);
}

} // namespace

const FlatPathCache::Flat* FlatPathCache::find(const cairo_matrix_t& m, double tolerance) const
{
    if (!ready_.load(std::memory_order_acquire))
        return nullptr;
    return flat_.xx == m.xx && flat_.yx == m.yx && flat_.xy == m.xy && flat_.yy == m.yy &&
            flat_.tolerance == tolerance
        ? &flat_
        : nullptr;
}

void FlatPathCache::keep(Flat flat)
{
    std::lock_guard lock(mutex_);
    if (ready_.load(std::memory_order_relaxed))
        return;
    flat_ = std::move(flat);
    ready_.store(true, std::memory_order_release);
}

bool drawScreenPath(cairo_t* cr, const Path& path, FlatPathCache& cache, bool fill, const Paint& fillPaint,
                    bool stroke, const Stroke& line, double alpha)
{
    if (stroke && (line.paint.gradient || line.dashOn > 0 || line.dashOff > 0))
        return false;
    if (!(alpha >= 0.0 && alpha <= 1.0))
        return false;
    // The rasteriser fills by non-zero winding and mitres as cairo does by default.
    if (cairo_get_fill_rule(cr) != CAIRO_FILL_RULE_WINDING ||
        (stroke && (cairo_get_line_join(cr) != CAIRO_LINE_JOIN_MITER || cairo_get_miter_limit(cr) != 10.0)))
        return false;
    ScreenTarget target;
    if (!screenTarget(cr, target))
        return false;
    thread_local Scratch scratch;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    const FlatPathCache::Flat* flat = cache.find(m, cairo_get_tolerance(cr));
    if (!flat) {
        cache.keep(flattenWithCairo(cr, path));
        flat = cache.find(m, cairo_get_tolerance(cr));
        if (!flat) {
            // Another thread kept the path under another matrix: flatten it for this band alone.
            thread_local FlatPathCache::Flat own;
            own = flattenWithCairo(cr, path);
            flat = &own;
        }
    }
    if (!toDevice(*flat, m, scratch.path))
        return false;
    Shading fillShading;
    fillShading.solid = sourceOf(fillPaint, alpha);
    if (fill && fillPaint.gradient && !gradientShading(fillPaint, alpha, m, fillShading))
        return false;
    if (stroke) {
        // A round pen stays round only under a turn and a uniform scale.
        if (scratch.path.open || !(ringHalfWidth(1.0, m) > 0))
            return false;
        const double half = line.width / 2.0 * std::sqrt(std::abs(m.xx * m.yy - m.xy * m.yx));
        if (!(half >= kMinHalfWidthPx && half <= kMaxHalfWidthPx))
            return false;
        ringOf(scratch.path, half, scratch.ring);
    }
    if (fill)
        fillOutline(target, scratch.path, fillShading, scratch.coverage);
    if (stroke) {
        Shading lineShading;
        lineShading.solid = sourceOf(line.paint, alpha);
        fillOutline(target, scratch.ring, lineShading, scratch.coverage);
    }
    cairo_surface_mark_dirty(cairo_get_target(cr));
    return true;
}

} // namespace pdfdraw
