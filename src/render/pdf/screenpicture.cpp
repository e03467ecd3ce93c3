#include "render/pdf/screenpicture.h"

#include "render/pdf/screentarget.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pdfdraw {

namespace {

constexpr int kWeightBits = 7;  // pixman's bilinear weights
constexpr uint32_t kWeightOne = 1u << kWeightBits;
constexpr int64_t kFixedHalf = 1 << 15;  // of pixman's 16.16 coordinates
constexpr int kClipUnit = 256;           // cairo keeps path coordinates, and so the clip, in 24.8
constexpr double kMaxDevicePx = 1 << 20; // far beyond any page, well within both fixed-point ranges
// A band larger than this goes out to memory before it is drawn on again: its rows are written past the caches
// without being read in first.
constexpr size_t kStreamedBandBytes = size_t(4) << 20;

int64_t fixed16(double v) { return int64_t(std::nearbyint(v * 65536.0)); }

// pixman's sample positions along one axis: the 16.16 picture coordinate of output pixel i, less half a
// pixel, is scale * i + offset.
struct AxisMap {
    int64_t scale = 0, offset = 0;
    int64_t at(int i) const { return scale * i + offset; }
};

// How cairo hands the device-to-picture matrix `m` to pixman for an operation whose extents are centred on
// (xc, yc): an integer offset taken out, the rest rounded to 16.16, and the translation corrected so that the
// centre maps where cairo's own matrix maps it. m must have no turn.
void pixmanAxes(cairo_matrix_t m, double xc, double yc, AxisMap& x, AxisMap& y)
{
    double tx = 0, ty = 0;
    if (m.x0 != 0.0 || m.y0 != 0.0) {
        // The offset where the picture's coordinates come closest to the device's, as cairo picks it.
        tx = m.x0;
        ty = m.y0;
        double norm = std::max(std::abs(tx), std::abs(ty));
        for (int i = -1; i < 2; i += 2) {
            for (int j = -1; j < 2; j += 2) {
                const double den = (m.xx + i) * (m.yy + j);
                if (std::abs(den) < DBL_EPSILON)
                    continue;
                const double inverse = 1 / den;
                const double px = -(m.x0 * (m.yy + j)) * inverse, py = -(m.y0 * (m.xx + i)) * inverse;
                if (const double n = std::max(std::abs(px), std::abs(py)); norm > n) {
                    norm = n;
                    tx = px;
                    ty = py;
                }
            }
        }
        tx = std::floor(tx);
        ty = std::floor(ty);
        cairo_matrix_translate(&m, tx, ty);
    }
    int64_t sx = fixed16(m.xx), sy = fixed16(m.yy), ox = fixed16(m.x0), oy = fixed16(m.y0);
    const double det = m.xx * m.yy;
    cairo_matrix_t inverse = m;
    if (std::abs(det * det - 1.0) >= 1.0 / 256 && cairo_matrix_invert(&inverse) == CAIRO_STATUS_SUCCESS) {
        const int64_t cx = fixed16(xc), cy = fixed16(yc);
        for (int round = 0; round < 5; ++round) {
            double px = double((sx * cx + ox * 65536 + kFixedHalf) >> 16) / 65536.0;
            double py = double((sy * cy + oy * 65536 + kFixedHalf) >> 16) / 65536.0;
            cairo_matrix_transform_point(&inverse, &px, &py);
            px -= xc;
            py -= yc;
            cairo_matrix_transform_distance(&m, &px, &py);
            const int64_t dx = fixed16(px), dy = fixed16(py);
            ox -= dx;
            oy -= dy;
            if (dx == 0 && dy == 0)
                break;
        }
    }
    // Device pixel i is pixman's pixel i - t; its centre is transformed with pixman's rounding.
    x.scale = sx;
    x.offset = -sx * int64_t(tx) + ((sx + 1) >> 1) + ox - kFixedHalf;
    y.scale = sy;
    y.offset = -sy * int64_t(ty) + ((sy + 1) >> 1) + oy - kFixedHalf;
}

// Share (0..256) of pixel i's span that lies between the clip edges e0 and e1, in 24.8.
int coverage(int i, int64_t e0, int64_t e1)
{
    const int64_t from = std::max<int64_t>(int64_t(i) * kClipUnit, e0);
    const int64_t to = std::min<int64_t>(int64_t(i + 1) * kClipUnit, e1);
    return int(std::clamp<int64_t>(to - from, 0, kClipUnit));
}

// The 8-bit mask of a pixel: its share of the picture's rectangle (0..256 along each axis) times the alpha.
inline uint32_t maskOf(uint32_t coverX, uint32_t coverY, uint32_t alpha)
{
    const uint32_t cover = (coverX * coverY * 255 + (1u << 15)) >> 16;
    return alpha == 255 ? cover : mulUn8(cover, alpha);
}

// One picture row enlarged across: four channels a column, each the two neighbours weighted in 7 bits
// (at most 255 * 128, so a signed 16-bit lane holds it).
void enlargeRow(const uint32_t* __restrict source, uint32_t forceAlpha, const int* __restrict left,
                const int* __restrict right, const uint32_t* __restrict weights, int columns,
                uint16_t* __restrict out)
{
    int i = 0;
#if defined(__SSE2__)
    // pmaddwd does both products and their sum for a channel at once.
    const __m128i zero = _mm_setzero_si128();
    auto column = [&](int c) {
        const __m128i a = _mm_cvtsi32_si128(int(source[left[c]] | forceAlpha));
        const __m128i b = _mm_cvtsi32_si128(int(source[right[c]] | forceAlpha));
        const __m128i pairs = _mm_unpacklo_epi8(_mm_unpacklo_epi8(a, b), zero);
        return _mm_madd_epi16(pairs, _mm_set1_epi32(int(weights[c])));
    };
    for (; i + 2 <= columns; i += 2)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * i), _mm_packs_epi32(column(i), column(i + 1)));
#endif
    for (; i < columns; ++i) {
        const uint32_t a = source[left[i]] | forceAlpha, b = source[right[i]] | forceAlpha;
        const uint32_t wa = weights[i] & 0xFFFF, wb = weights[i] >> 16;
        for (int c = 0; c < 4; ++c)
            out[4 * i + c] = uint16_t(wa * ((a >> (8 * c)) & 0xFF) + wb * ((b >> (8 * c)) & 0xFF));
    }
}

// An output row: the two enlarged rows around it blended down, rounded down as pixman does. Bytes in the
// order of the pixels' memory.
void blendRows(const uint16_t* __restrict top, const uint16_t* __restrict bottom, uint32_t wb, uint8_t* __restrict out,
               int lanes, bool streamed = false)
{
    const uint32_t wt = kWeightOne - wb;
    int k = 0;
#if defined(__SSE2__)
    const __m128i weights = _mm_set1_epi32(int(wt | (wb << 16)));
    auto blend = [&](__m128i t, __m128i b, bool high) {
        const __m128i pairs = high ? _mm_unpackhi_epi16(t, b) : _mm_unpacklo_epi16(t, b);
        return _mm_srli_epi32(_mm_madd_epi16(pairs, weights), 2 * kWeightBits);
    };
    for (; streamed && k < lanes && (reinterpret_cast<uintptr_t>(out + k) & 15) != 0; ++k)
        out[k] = uint8_t((uint32_t(top[k]) * wt + uint32_t(bottom[k]) * wb) >> (2 * kWeightBits));
    for (; k + 16 <= lanes; k += 16) {
        const __m128i t0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top + k));
        const __m128i t1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top + k + 8));
        const __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + k));
        const __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + k + 8));
        const __m128i low = _mm_packs_epi32(blend(t0, b0, false), blend(t0, b0, true));
        const __m128i high = _mm_packs_epi32(blend(t1, b1, false), blend(t1, b1, true));
        const __m128i bytes = _mm_packus_epi16(low, high);
        if (streamed)
            _mm_stream_si128(reinterpret_cast<__m128i*>(out + k), bytes);
        else
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), bytes);
    }
#endif
    for (; k < lanes; ++k)
        out[k] = uint8_t((uint32_t(top[k]) * wt + uint32_t(bottom[k]) * wb) >> (2 * kWeightBits));
}

struct Scratch {
    std::vector<int> left, right;  // picture columns sampled by each output column, edge pixels repeated
    std::vector<uint32_t> weights; // of the left one and, in the high half, of the right one
    std::vector<uint16_t> cover;   // share of each output column inside the picture, 0..256
    std::vector<uint16_t> rows[2]; // enlarged picture rows
    int rowOf[2] = {-1, -1};
    std::vector<uint32_t> line;
};

struct Job {
    const Picture* picture;
    AxisMap x, y;
    int64_t edgeX0, edgeX1, edgeY0, edgeY1;  // the picture's rectangle on the device, in 24.8
    uint32_t alpha;                           // 0..255
    bool opaque;                              // no alpha channel
};

// The enlarged row of picture row r, kept while the row below or above needs it (`other`).
const uint16_t* enlarged(const Job& job, Scratch& s, int r, int other, int columns)
{
    for (int slot = 0; slot < 2; ++slot)
        if (s.rowOf[slot] == r)
            return s.rows[slot].data();
    const int slot = s.rowOf[0] == other ? 1 : 0;
    const Picture& p = *job.picture;
    enlargeRow(reinterpret_cast<const uint32_t*>(p.pixels + size_t(r) * size_t(p.stride)),
               job.opaque ? 0xFF000000u : 0u, s.left.data(), s.right.data(), s.weights.data(), columns,
               s.rows[slot].data());
    s.rowOf[slot] = r;
    return s.rows[slot].data();
}

// Blends the line's columns [from, to) onto the band row, each by its mask.
void blendLine(const Job& job, const Scratch& s, uint32_t rowCover, int from, int to, uint32_t* out)
{
    for (int i = from; i < to; ++i) {
        const uint32_t mask = maskOf(s.cover[size_t(i)], rowCover, job.alpha);
        const uint32_t pixel = s.line[size_t(i)];
        if (mask == 255 && (pixel >> 24) == 255)
            out[i] = pixel;
        else if (mask)
            out[i] = over(out[i], mulUn8x4(pixel, mask));
    }
}

void drawRect(const Job& job, const ScreenTarget& t, const PixelRect& r, Scratch& s)
{
    const Picture& p = *job.picture;
    const int columns = r.x1 - r.x0;
    s.left.resize(size_t(columns));
    s.right.resize(size_t(columns));
    s.weights.resize(size_t(columns));
    s.cover.resize(size_t(columns));
    s.line.resize(size_t(columns));
    for (auto& row : s.rows)
        row.resize(size_t(columns) * 4);
    s.rowOf[0] = s.rowOf[1] = -1;
    int inner0 = columns, inner1 = 0;  // the columns wholly inside the picture
    for (int i = 0; i < columns; ++i) {
        const int64_t at = job.x.at(r.x0 + i);
        const int64_t column = at >> 16;
        s.left[size_t(i)] = int(std::clamp<int64_t>(column, 0, p.width - 1));
        s.right[size_t(i)] = int(std::clamp<int64_t>(column + 1, 0, p.width - 1));
        const uint32_t right = uint32_t((at >> (16 - kWeightBits)) & (kWeightOne - 1));
        s.weights[size_t(i)] = (kWeightOne - right) | (right << 16);
        s.cover[size_t(i)] = uint16_t(coverage(r.x0 + i, job.edgeX0, job.edgeX1));
        if (s.cover[size_t(i)] == kClipUnit) {
            inner0 = std::min(inner0, i);
            inner1 = i + 1;
        }
    }
    auto bytes = [](auto* pixels) { return reinterpret_cast<uint8_t*>(pixels); };
    const bool streamed = size_t(t.stride) * size_t(t.height) > kStreamedBandBytes;
    for (int y = r.y0; y < r.y1; ++y) {
        const int64_t at = job.y.at(y);
        const int64_t row = at >> 16;
        const uint32_t wb = uint32_t((at >> (16 - kWeightBits)) & (kWeightOne - 1));
        const int r0 = int(std::clamp<int64_t>(row, 0, p.height - 1));
        const int r1 = wb ? int(std::clamp<int64_t>(row + 1, 0, p.height - 1)) : r0;
        const uint16_t* top = enlarged(job, s, r0, r1, columns);
        const uint16_t* bottom = enlarged(job, s, r1, r0, columns);
        uint32_t* out = t.row(y) + r.x0;
        const uint32_t rowCover = uint32_t(coverage(y, job.edgeY0, job.edgeY1));
        if (job.opaque && job.alpha == 255 && rowCover == kClipUnit && inner0 < inner1) {
            // The bulk of a motif, written straight into the band; only the edge columns are blended.
            blendRows(top + 4 * inner0, bottom + 4 * inner0, wb, bytes(out + inner0), 4 * (inner1 - inner0), streamed);
            blendRows(top, bottom, wb, bytes(s.line.data()), 4 * inner0);
            blendRows(top + 4 * inner1, bottom + 4 * inner1, wb, bytes(s.line.data() + inner1), 4 * (columns - inner1));
            blendLine(job, s, rowCover, 0, inner0, out);
            blendLine(job, s, rowCover, inner1, columns, out);
        } else {
            blendRows(top, bottom, wb, bytes(s.line.data()), 4 * columns);
            blendLine(job, s, rowCover, 0, columns, out);
        }
    }
#if defined(__SSE2__)
    if (streamed)
        _mm_sfence();  // streamed stores are seen by whoever reads the band next
#endif
}

} // namespace

bool drawScreenPicture(cairo_t* cr, const Picture& picture, const cairo_matrix_t& matrix, double alpha)
{
    if (!picture.pixels || picture.width <= 0 || picture.height <= 0 ||
        (picture.format != CAIRO_FORMAT_RGB24 && picture.format != CAIRO_FORMAT_ARGB32))
        return false;
    cairo_matrix_t base, m;
    cairo_get_matrix(cr, &base);
    cairo_matrix_multiply(&m, &matrix, &base);  // picture pixels to device pixels
    // Shrinking is left to cairo and the halved copies; a turn to cairo's general path.
    if (m.xy != 0.0 || m.yx != 0.0 || !(std::abs(m.xx) >= 1.0) || !(std::abs(m.yy) >= 1.0))
        return false;
    double x0 = 0, y0 = 0, x1 = picture.width, y1 = picture.height;
    cairo_matrix_transform_point(&m, &x0, &y0);
    cairo_matrix_transform_point(&m, &x1, &y1);
    if (!(std::max({std::abs(x0), std::abs(y0), std::abs(x1), std::abs(y1)}) < kMaxDevicePx))
        return false;
    // cairo's paint_with_alpha: nearly opaque paints plainly, nearly clear paints nothing.
    uint32_t alpha8 = 255;
    if (alpha < double(0xFF00) / 0xFFFF) {
        if (alpha <= double(0x00FF) / 0xFFFF)
            return true;
        alpha8 = uint32_t(alpha * 65535.0 + 0.5) >> 8;  // cairo keeps it in 16 bits, pixman takes the top 8
    }
    ScreenTarget t;
    if (!screenTarget(cr, t))
        return false;
    Job job{&picture, {}, {}, 0, 0, 0, 0, alpha8, picture.format == CAIRO_FORMAT_RGB24};
    auto fixed8 = [](double v) { return int64_t(std::nearbyint(v * kClipUnit)); };
    job.edgeX0 = fixed8(std::min(x0, x1));
    job.edgeX1 = fixed8(std::max(x0, x1));
    job.edgeY0 = fixed8(std::min(y0, y1));
    job.edgeY1 = fixed8(std::max(y0, y1));
    const PixelRect box{int(job.edgeX0 >> 8), int(job.edgeY0 >> 8), int((job.edgeX1 + kClipUnit - 1) >> 8),
                        int((job.edgeY1 + kClipUnit - 1) >> 8)};
    // cairo fixes pixman's rounding at the centre of the operation's extents: the clip's bounds within the
    // picture's rectangle.
    PixelRect extents{t.width, t.height, 0, 0};
    for (const PixelRect& c : t.clips) {
        extents = {std::min(extents.x0, c.x0), std::min(extents.y0, c.y0), std::max(extents.x1, c.x1),
                   std::max(extents.y1, c.y1)};
    }
    extents = {std::max(extents.x0, box.x0), std::max(extents.y0, box.y0), std::min(extents.x1, box.x1),
               std::min(extents.y1, box.y1)};
    if (extents.x0 >= extents.x1 || extents.y0 >= extents.y1)
        return true;
    cairo_matrix_t toPicture = m;
    if (cairo_matrix_invert(&toPicture) != CAIRO_STATUS_SUCCESS)
        return false;
    pixmanAxes(toPicture, extents.x0 + (extents.x1 - extents.x0) / 2.0, extents.y0 + (extents.y1 - extents.y0) / 2.0,
               job.x, job.y);
    thread_local Scratch scratch;
    for (const PixelRect& c : t.clips) {
        const PixelRect r{std::max(c.x0, box.x0), std::max(c.y0, box.y0), std::min(c.x1, box.x1),
                          std::min(c.y1, box.y1)};
        if (r.x0 < r.x1 && r.y0 < r.y1)
            drawRect(job, t, r, scratch);
    }
    cairo_surface_mark_dirty(cairo_get_target(cr));
    return true;
}

} // namespace pdfdraw
