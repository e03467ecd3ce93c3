#include "render/pdf/displaylist.h"

#include "render/pdf/screenpath.h"
#include "render/pdf/screenpicture.h"
#include "render/pdf/screentext.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <thread>

namespace pdfdraw {

namespace {
// Joins can reach far beyond a stroked point; culling must never drop a visible stroke.
constexpr double kStrokeReachFactor = 6.0;
// Screen rasters: glyph outlines flattened once to within this many points (0.3 pixel at 144 dpi
// for text at its own size), other curves to within this many pixels (cairo's own default is 0.1).
constexpr double kScreenGlyphTolerance = 0.15;
constexpr double kScreenCurveTolerancePx = 0.25;
constexpr int kMaxWorkerThreads = 16;
} // namespace

void Box::add(double x, double y)
{
    x0 = std::min(x0, x);
    y0 = std::min(y0, y);
    x1 = std::max(x1, x);
    y1 = std::max(y1, y);
}

Box Box::transformed(const cairo_matrix_t& m) const
{
    if (empty())
        return *this;
    Box out = Box::none();
    const double xs[2] = {x0, x1};
    const double ys[2] = {y0, y1};
    for (double x : xs) {
        for (double y : ys) {
            double tx = x, ty = y;
            cairo_matrix_transform_point(&m, &tx, &ty);
            out.add(tx, ty);
        }
    }
    return out;
}

void appendPath(cairo_t* cr, const Path& path)
{
    for (const PathCommand& c : path) {
        switch (c.kind) {
        case PathCommand::Move: cairo_move_to(cr, c.v[0], c.v[1]); break;
        case PathCommand::Line: cairo_line_to(cr, c.v[0], c.v[1]); break;
        case PathCommand::Curve: cairo_curve_to(cr, c.v[0], c.v[1], c.v[2], c.v[3], c.v[4], c.v[5]); break;
        case PathCommand::Arc: cairo_arc(cr, c.v[0], c.v[1], c.v[2], c.v[3], c.v[4]); break;
        case PathCommand::ArcNegative: cairo_arc_negative(cr, c.v[0], c.v[1], c.v[2], c.v[3], c.v[4]); break;
        case PathCommand::Close: cairo_close_path(cr); break;
        }
    }
}

namespace {

// The box of the arc itself, not of its whole circle: a cell's ring sector would otherwise reach every band of
// the page and be drawn in each.
void addArcBounds(Box& b, const PathCommand& c)
{
    constexpr double kTwoPi = 6.28318530717958647692;
    constexpr double kQuarter = kTwoPi / 4.0;
    const double xc = c.v[0], yc = c.v[1], r = std::abs(c.v[2]);
    const double a1 = c.v[3], a2 = c.v[4];
    // Where the arc starts and how far it turns, counter-clockwise from `from` (as cairo normalises them).
    double sweep = c.kind == PathCommand::Arc ? a2 - a1 : a1 - a2;
    const double from = c.kind == PathCommand::Arc ? a1 : a2;
    if (sweep < 0)
        sweep = std::fmod(sweep, kTwoPi) + kTwoPi;
    if (!std::isfinite(sweep) || !std::isfinite(from) || std::abs(from) > 1e6 || sweep >= kTwoPi) {
        b.add(xc - r, yc - r);
        b.add(xc + r, yc + r);
        return;
    }
    const double to = from + sweep;
    b.add(xc + r * std::cos(from), yc + r * std::sin(from));
    b.add(xc + r * std::cos(to), yc + r * std::sin(to));
    for (double k = std::ceil(from / kQuarter); k * kQuarter <= to; k += 1.0)
        b.add(xc + r * std::cos(k * kQuarter), yc + r * std::sin(k * kQuarter));
}

} // namespace

Box pathBounds(const Path& path)
{
    Box b = Box::none();
    for (const PathCommand& c : path) {
        switch (c.kind) {
        case PathCommand::Move:
        case PathCommand::Line: b.add(c.v[0], c.v[1]); break;
        case PathCommand::Curve:
            b.add(c.v[0], c.v[1]);
            b.add(c.v[2], c.v[3]);
            b.add(c.v[4], c.v[5]);
            break;
        case PathCommand::Arc:
        case PathCommand::ArcNegative: addArcBounds(b, c); break;
        case PathCommand::Close: break;
        }
    }
    return b;
}

void setSource(cairo_t* cr, const Paint& paint, double alpha)
{
    if (!paint.gradient) {
        cairo_set_source_rgba(cr, paint.r, paint.g, paint.b, alpha);
        return;
    }
    cairo_pattern_t* p = cairo_pattern_create_linear(paint.x0, paint.y0, paint.x1, paint.y1);
    cairo_pattern_add_color_stop_rgba(p, 0.0, paint.r, paint.g, paint.b, alpha);
    cairo_pattern_add_color_stop_rgba(p, 1.0, paint.r1, paint.g1, paint.b1, alpha);
    cairo_pattern_set_extend(p, paint.extend ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_NONE);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
}

void Stroke::apply(cairo_t* cr) const
{
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, cap);
    if (dashOn > 0 || dashOff > 0) {
        const double dashes[2] = {dashOn, dashOff};
        cairo_set_dash(cr, dashes, 2, 0.0);
    } else {
        cairo_set_dash(cr, nullptr, 0, 0.0);
    }
}

GlyphRun::GlyphRun(const GlyphRun& o)
    : font(o.font ? cairo_scaled_font_reference(o.font) : nullptr), originX(o.originX), glyphs(o.glyphs), advances(o.advances),
      utf8(o.utf8), clusters(o.clusters)
{
}

GlyphRun::~GlyphRun()
{
    if (font)
        cairo_scaled_font_destroy(font);
}

GlyphOutlines::~GlyphOutlines()
{
    for (auto& [key, outline] : outlines_)
        cairo_path_destroy(outline.path);
    for (cairo_scaled_font_t* f : fonts_)
        cairo_scaled_font_destroy(f);
    if (scratch_)
        cairo_destroy(scratch_);
    if (scratchSurface_)
        cairo_surface_destroy(scratchSurface_);
}

namespace {

// The flattened outline and the bounds of a glyph's path (control points included, so never too small).
void flattenOutline(cairo_t* scratch, GlyphOutline& outline)
{
    for (int i = 0; i < outline.path->num_data; i += outline.path->data[i].header.length) {
        const cairo_path_data_t& h = outline.path->data[i];
        for (int p = 1; p < h.header.length; ++p)
            outline.bounds.add(outline.path->data[i + p].point.x, outline.path->data[i + p].point.y);
    }
    cairo_path_t* flat = cairo_copy_path_flat(scratch);
    for (int i = 0; i < flat->num_data; i += flat->data[i].header.length) {
        const cairo_path_data_t& h = flat->data[i];
        if (h.header.type == CAIRO_PATH_MOVE_TO)
            outline.contourStarts.push_back(int(outline.flat.size() / 2));
        if (h.header.type == CAIRO_PATH_MOVE_TO || h.header.type == CAIRO_PATH_LINE_TO) {
            outline.flat.push_back(flat->data[i + 1].point.x);
            outline.flat.push_back(flat->data[i + 1].point.y);
        }
    }
    cairo_path_destroy(flat);
}

} // namespace

void GlyphOutlines::ensure(const GlyphRun& run)
{
    if (!run.font)
        return;
    if (!scratch_) {
        scratchSurface_ = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
        scratch_ = cairo_create(scratchSurface_);
        cairo_set_tolerance(scratch_, kScreenGlyphTolerance);
    }
    if (std::find(fonts_.begin(), fonts_.end(), run.font) == fonts_.end())
        fonts_.push_back(cairo_scaled_font_reference(run.font));
    cairo_set_scaled_font(scratch_, run.font);
    for (const cairo_glyph_t& g : run.glyphs) {
        const auto key = std::make_pair(run.font, g.index);
        if (outlines_.count(key))
            continue;
        cairo_new_path(scratch_);
        cairo_glyph_t at0 = {g.index, 0.0, 0.0};
        cairo_glyph_path(scratch_, &at0, 1);
        GlyphOutline& outline = outlines_[key];
        outline.path = cairo_copy_path(scratch_);
        flattenOutline(scratch_, outline);
    }
    cairo_new_path(scratch_);
}

const GlyphRing* GlyphOutline::ring(double half) const
{
    for (const GlyphRing& r : rings) {
        if (r.half == half)
            return &r;
    }
    return nullptr;
}

void GlyphOutlines::ensureRings(const std::vector<TextPiece>& pieces, double lineWidth)
{
    for (const TextPiece& piece : pieces) {
        const double half = ringHalfWidth(lineWidth, piece.matrix);
        if (!(half > 0))
            continue;
        for (const cairo_glyph_t& g : piece.run->glyphs) {
            auto it = outlines_.find(std::make_pair(piece.run->font, g.index));
            if (it == outlines_.end() || it->second.ring(half))
                continue;
            GlyphRing ring;
            ring.half = half;
            strokeRing(it->second.flat, it->second.contourStarts, half, ring.pts, ring.starts);
            it->second.rings.push_back(std::move(ring));
        }
    }
}

const GlyphOutline* GlyphOutlines::find(cairo_scaled_font_t* font, unsigned long glyph) const
{
    auto it = outlines_.find(std::make_pair(font, glyph));
    return it == outlines_.end() ? nullptr : &it->second;
}

Picture::~Picture()
{
    if (surface)
        cairo_surface_destroy(surface);
}

namespace {

std::unique_ptr<Picture> halve(const Picture& from)
{
    auto half = std::make_unique<Picture>();
    half->format = from.format;
    half->width = (from.width + 1) / 2;
    half->height = (from.height + 1) / 2;
    half->surface = cairo_image_surface_create(half->format, half->width, half->height);
    if (cairo_surface_status(half->surface) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    cairo_surface_flush(half->surface);
    half->pixels = cairo_image_surface_get_data(half->surface);
    half->stride = cairo_image_surface_get_stride(half->surface);
    for (int y = 0; y < half->height; ++y) {
        const auto* row0 = reinterpret_cast<const uint32_t*>(from.pixels + size_t(2 * y) * size_t(from.stride));
        const auto* row1 = reinterpret_cast<const uint32_t*>(
            from.pixels + size_t(std::min(2 * y + 1, from.height - 1)) * size_t(from.stride));
        auto* out = reinterpret_cast<uint32_t*>(half->pixels + size_t(y) * size_t(half->stride));
        for (int x = 0; x < half->width; ++x) {
            const int x0 = 2 * x, x1 = std::min(2 * x + 1, from.width - 1);
            const uint32_t p[4] = {row0[x0], row0[x1], row1[x0], row1[x1]};
            uint32_t mean = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                uint32_t sum = 2;  // rounds to nearest
                for (uint32_t v : p)
                    sum += (v >> shift) & 0xFF;
                mean |= (sum / 4) << shift;
            }
            out[x] = mean;
        }
    }
    cairo_surface_mark_dirty(half->surface);
    return half;
}

} // namespace

const Picture* Picture::halved(int level) const
{
    if (level <= 0)
        return this;
    if (level > kMaxHalvings)
        return nullptr;
    const Picture* from = halved(level - 1);
    if (!from || from->width < 2 || from->height < 2)
        return nullptr;
    std::call_once(halvedOnce_[level - 1], [&] { halved_[level - 1] = halve(*from); });
    return halved_[level - 1].get();
}

void Page::replay(cairo_t* cr, const ReplayContext& context) const
{
    cairo_save(cr);
    for (const Operation& op : operations) {
        if (op.bounds.intersects(context.cull))
            op.draw(cr, context);
    }
    cairo_restore(cr);
}

namespace {

// A gradient of one colour over the whole of the shape paints just that colour; a raster then fills it plainly
// instead of working out the same colour for every pixel (a page-sized background costs much that way).
bool uniformOver(const Paint& paint, const Box& shape)
{
    if (!paint.gradient || paint.r != paint.r1 || paint.g != paint.g1 || paint.b != paint.b1)
        return false;
    if (paint.extend)
        return true;
    const double ax = paint.x1 - paint.x0, ay = paint.y1 - paint.y0;
    const double length2 = ax * ax + ay * ay;
    if (!(length2 > 0) || shape.empty())
        return false;
    // Without extension the gradient paints only between its two ends: every corner must lie there.
    for (double x : {shape.x0, shape.x1}) {
        for (double y : {shape.y0, shape.y1}) {
            const double t = ((x - paint.x0) * ax + (y - paint.y0) * ay) / length2;
            if (!(t >= 0 && t <= 1))
                return false;
        }
    }
    return true;
}

// One closed sub-path of straight edges along the axes: a box such as a page's background.
bool isUprightBox(const Path& path)
{
    if (path.size() < 5 || path.front().kind != PathCommand::Move)
        return false;
    std::vector<std::pair<double, double>> corners;
    for (size_t i = 0; i < path.size(); ++i) {
        const PathCommand& c = path[i];
        if (c.kind == PathCommand::Close) {
            if (i + 1 != path.size())
                return false;
            continue;
        }
        if ((c.kind != PathCommand::Move || i > 0) && c.kind != PathCommand::Line)
            return false;
        if (corners.empty() || corners.back() != std::make_pair(c.v[0], c.v[1]))
            corners.emplace_back(c.v[0], c.v[1]);
    }
    if (path.back().kind != PathCommand::Close)
        return false;
    if (corners.size() == 5 && corners.back() == corners.front())
        corners.pop_back();
    if (corners.size() != 4)
        return false;
    for (size_t i = 0; i < 4; ++i) {
        const auto& a = corners[i];
        const auto& b = corners[(i + 1) % 4];
        if ((a.first == b.first) == (a.second == b.second))
            return false;  // each side moves along exactly one axis
    }
    return true;
}

} // namespace

Operation fillStrokeOperation(Path path, bool fill, bool stroke, const Paint& fillPaint, const Stroke& line,
                              double alpha)
{
    Box bounds = pathBounds(path);
    Paint rasterFill = fillPaint;
    if (uniformOver(fillPaint, bounds))
        rasterFill.gradient = false;
    const bool opaqueBox = fill && !stroke && alpha >= 1.0 && !rasterFill.gradient && isUprightBox(path);
    if (stroke)
        bounds.grow(line.width * kStrokeReachFactor + 1.0);
    auto flat = std::make_shared<FlatPathCache>();
    auto draw = [path = std::move(path), flat, fill, stroke, fillPaint, rasterFill, line, alpha](
                    cairo_t* cr, const ReplayContext& context) {
        if (context.screen && !context.vector &&
            drawScreenPath(cr, path, *flat, fill, rasterFill, stroke, line, alpha))
            return;
        cairo_new_path(cr);
        appendPath(cr, path);
        if (fill) {
            // A PDF keeps its shading as it was asked for.
            setSource(cr, context.vector ? fillPaint : rasterFill, alpha);
            if (stroke)
                cairo_fill_preserve(cr);
            else
                cairo_fill(cr);
        }
        if (stroke) {
            line.apply(cr);
            setSource(cr, line.paint, alpha);
            cairo_stroke(cr);
        }
        cairo_new_path(cr);
    };
    return {bounds, std::move(draw), opaqueBox};
}

Operation clipOperation(Path path)
{
    auto draw = [path = std::move(path)](cairo_t* cr, const ReplayContext&) {
        cairo_new_path(cr);
        appendPath(cr, path);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        cairo_clip(cr);
    };
    return {Box::everything(), std::move(draw)};
}

Operation saveOperation()
{
    return {Box::everything(), [](cairo_t* cr, const ReplayContext&) { cairo_save(cr); }};
}

Operation restoreOperation()
{
    return {Box::everything(), [](cairo_t* cr, const ReplayContext&) { cairo_restore(cr); }};
}

namespace {

void showTextPieces(cairo_t* cr, const std::vector<TextPiece>& pieces)
{
    for (const TextPiece& piece : pieces) {
        const GlyphRun& run = *piece.run;
        if (!run.font || run.glyphs.empty())
            continue;
        cairo_save(cr);
        cairo_transform(cr, &piece.matrix);
        cairo_set_scaled_font(cr, run.font);
        if (!run.clusters.empty()) {
            cairo_show_text_glyphs(cr, run.utf8.data(), int(run.utf8.size()), run.glyphs.data(),
                                   int(run.glyphs.size()), run.clusters.data(), int(run.clusters.size()),
                                   cairo_text_cluster_flags_t(0));
        } else {
            cairo_show_glyphs(cr, run.glyphs.data(), int(run.glyphs.size()));
        }
        cairo_restore(cr);
    }
}

// Builds the outlines of every glyph as the current path; the transformation is applied point by point, so
// no font is instantiated per rotation. Glyphs that cannot reach the wanted part of the page (a raster band)
// are left out: a long rotated line crosses many bands, and each band would otherwise build and stroke all
// of it. A screen raster takes the flattened outlines, which saves flattening every glyph in every band.
void appendTextOutlines(cairo_t* cr, const std::vector<TextPiece>& pieces, const GlyphOutlines& outlines,
                        const ReplayContext& context, double margin)
{
    cairo_matrix_t base;
    cairo_get_matrix(cr, &base);
    if (context.screen)
        cairo_identity_matrix(cr);
    forEachGlyphOutline(pieces, outlines, [&](const GlyphOutline& outline, const cairo_matrix_t& onPage,
                                              const TextPiece&) {
        if (outline.path->num_data == 0)
            return true;
        Box reach = outline.bounds.transformed(onPage);
        reach.grow(margin);
        if (!reach.intersects(context.cull))
            return true;
        cairo_matrix_t at;
        cairo_matrix_multiply(&at, &onPage, &base);
        if (!context.screen) {
            cairo_set_matrix(cr, &at);
            cairo_append_path(cr, outline.path);
            return true;
        }
        const std::vector<double>& flat = outline.flat;
        const size_t contours = outline.contourStarts.size();
        for (size_t c = 0; c < contours; ++c) {
            const size_t first = size_t(outline.contourStarts[c]);
            const size_t end = c + 1 < contours ? size_t(outline.contourStarts[c + 1]) : flat.size() / 2;
            for (size_t p = first; p < end; ++p) {
                const double x = flat[2 * p], y = flat[2 * p + 1];
                const double dx = at.xx * x + at.xy * y + at.x0, dy = at.yx * x + at.yy * y + at.y0;
                if (p == first)
                    cairo_move_to(cr, dx, dy);
                else
                    cairo_line_to(cr, dx, dy);
            }
            cairo_close_path(cr);
        }
        return true;
    });
    cairo_set_matrix(cr, &base);
}

} // namespace

Operation textOperation(std::vector<TextPiece> pieces, TextMode mode, const Paint& fill, const Stroke& outline,
                        double alpha, std::shared_ptr<const GlyphOutlines> outlines, Box inkBounds)
{
    const bool doFill = mode == TextMode::Fill || mode == TextMode::FillOutline;
    const bool doStroke = mode == TextMode::Outline || mode == TextMode::FillOutline;
    if (doStroke)
        inkBounds.grow(outline.width * kStrokeReachFactor + 1.0);
    auto draw = [pieces = std::move(pieces), doFill, doStroke, fill, outline, alpha,
                 outlines = std::move(outlines)](
                    cairo_t* cr, const ReplayContext& context) {
        // A PDF gets its text as text (found by search) and lets the viewer outline it; a raster gets every
        // glyph as a path.
        if (context.vector && doStroke && context.textOutlines && !outline.paint.gradient) {
            cairo_matrix_t ctm;
            cairo_get_matrix(cr, &ctm);
            const double scale = std::sqrt(std::abs(ctm.xx * ctm.yy - ctm.xy * ctm.yx));
            TextOutlineStyle style;
            style.renderMode = doFill ? 2 : 1;
            style.r = outline.paint.r;
            style.g = outline.paint.g;
            style.b = outline.paint.b;
            style.width = outline.width * scale;
            style.dashOn = outline.dashOn * scale;
            style.dashOff = outline.dashOff * scale;
            style.cap = outline.cap;
            context.textOutlines->push_back(style);
            cairo_tag_begin(cr, kOutlinedTextTag, "");
            setSource(cr, doFill ? fill : outline.paint, alpha);
            showTextPieces(cr, pieces);
            cairo_tag_end(cr, kOutlinedTextTag);
            return;
        }
        if (context.vector && doFill) {
            setSource(cr, fill, alpha);
            showTextPieces(cr, pieces);
        }
        if (drawScreenText(cr, pieces, *outlines, context, doFill, fill, doStroke, outline, alpha))
            return;
        const bool fillOutlines = doFill && !context.vector;
        if (!fillOutlines && !doStroke)
            return;
        cairo_new_path(cr);
        appendTextOutlines(cr, pieces, *outlines, context,
                           doStroke ? outline.width * kStrokeReachFactor + 1.0 : 1.0);
        if (fillOutlines) {
            setSource(cr, fill, alpha);
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
            cairo_fill_preserve(cr);
        }
        if (doStroke) {
            outline.apply(cr);
            setSource(cr, outline.paint, alpha);
            cairo_stroke_preserve(cr);
        }
        cairo_new_path(cr);
    };
    return {inkBounds, std::move(draw)};
}

namespace {

// How many times a picture can be halved before the current matrix (picture pixels to device pixels) shrinks
// it: the picture shrunk least along its two axes decides, so that neither is blurred.
int halvingsFor(cairo_t* cr)
{
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    const double least = std::max(std::hypot(m.xx, m.yx), std::hypot(m.xy, m.yy));  // device pixels per pixel
    int level = 0;
    while (level < Picture::kMaxHalvings && least * double(2 << level) <= 1.0)
        ++level;
    return level;
}

} // namespace

Operation pictureOperation(std::shared_ptr<const Picture> picture, const cairo_matrix_t& matrix, double alpha)
{
    const Box bounds = Box{0, 0, double(picture->width), double(picture->height)}.transformed(matrix);
    auto draw = [picture = std::move(picture), matrix, alpha](cairo_t* cr, const ReplayContext& context) {
        // An enlarged motif drawn by pixman's bilinear fetch was the costliest single part of a preview.
        if (context.screen && !context.vector && drawScreenPicture(cr, *picture, matrix, alpha))
            return;
        cairo_save(cr);
        cairo_transform(cr, &matrix);
        if (!context.vector) {
            // Edge pixels repeated and cut off by a clip: the picture keeps a sharp edge, as a PDF viewer shows
            // it, and pixman scales it on its fast path (an open edge takes twice as long on a page-sized motif).
            // Not in a PDF, where a padded picture loses its JPEG bytes.
            cairo_rectangle(cr, 0, 0, picture->width, picture->height);
            cairo_clip(cr);
        }
        // A screen raster shrinks a picture from its halved copy: cairo's box filter, far slower than its
        // bilinear one, then spans at most two pixels (corner ornaments cost more than the rest of a preview).
        const Picture* drawn = picture.get();
        if (context.screen && !context.vector) {
            const int level = halvingsFor(cr);
            if (const Picture* half = picture->halved(level); half && level > 0) {
                drawn = half;
                cairo_scale(cr, double(1 << level), double(1 << level));
            }
        }
        cairo_surface_t* source = context.vector
            ? cairo_surface_reference(drawn->surface)
            : cairo_image_surface_create_for_data(drawn->pixels, drawn->format, drawn->width, drawn->height,
                                                  drawn->stride);
        cairo_set_source_surface(cr, source, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        if (!context.vector)
            cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
        if (alpha < 1.0)
            cairo_paint_with_alpha(cr, alpha);
        else
            cairo_paint(cr);
        cairo_restore(cr);
        cairo_surface_destroy(source);
    };
    return {bounds, std::move(draw)};
}

Operation pageOperation(std::shared_ptr<const Page> page, double left, double top, double width, double height)
{
    const Box bounds{left, top, left + width, top + height};
    auto draw = [page = std::move(page), left, top, width, height](cairo_t* cr, const ReplayContext& context) {
        if (width <= 0 || height <= 0 || page->width <= 0 || page->height <= 0)
            return;
        const double sx = width / page->width, sy = height / page->height;
        cairo_save(cr);
        cairo_new_path(cr);
        cairo_rectangle(cr, left, top, width, height);
        cairo_clip(cr);
        cairo_translate(cr, left, top);
        cairo_scale(cr, sx, sy);
        // The wanted part of the page, in the captured page's own points (unbounded sides stay unbounded).
        ReplayContext inner = context;
        const Box& c = context.cull;
        auto inward = [](double v, double offset, double scale) { return std::abs(v) > 1e299 ? v : (v - offset) / scale; };
        inner.cull = Box{inward(c.x0, left, sx), inward(c.y0, top, sy), inward(c.x1, left, sx), inward(c.y1, top, sy)};
        page->replay(cr, inner);
        cairo_restore(cr);
    };
    return {bounds, std::move(draw)};
}

int workerThreads()
{
    cpu_set_t set;
    int n = 0;
    if (sched_getaffinity(0, sizeof(set), &set) == 0)
        n = CPU_COUNT(&set);
    if (n <= 0)
        n = int(std::thread::hardware_concurrency());
    return std::clamp(n, 1, kMaxWorkerThreads);
}

void runOnThreads(int threads, const std::function<void()>& work)
{
    std::vector<std::thread> pool;
    for (int i = 1; i < threads; ++i)
        pool.emplace_back(work);
    work();
    for (std::thread& t : pool)
        t.join();
}

namespace {

// Paints a band white except for the whole pixels that `cover` (page points, null for none) covers.
void paintWhiteAround(cairo_t* cr, const Box* cover, double k, int y0, int width, int rows)
{
    cairo_set_source_rgb(cr, 1, 1, 1);
    if (!cover) {
        cairo_paint(cr);
        return;
    }
    auto pixel = [](double v, double lo, double hi) { return std::clamp(v, lo, hi); };
    const double left = pixel(std::ceil(cover->x0 * k), 0, width), right = pixel(std::floor(cover->x1 * k), 0, width);
    const double top = pixel(std::ceil(cover->y0 * k) - y0, 0, rows);
    const double bottom = pixel(std::floor(cover->y1 * k) - y0, 0, rows);
    if (!(left < right && top < bottom)) {
        cairo_paint(cr);
        return;
    }
    cairo_rectangle(cr, 0, 0, width, top);
    cairo_rectangle(cr, 0, bottom, width, rows - bottom);
    cairo_rectangle(cr, 0, top, left, bottom - top);
    cairo_rectangle(cr, right, top, width - right, bottom - top);
    cairo_fill(cr);
}

} // namespace

void rasterise(const Page& page, double dpi, int width, int height, int bandRows, const BandDone& bandDone,
               RasterQuality quality)
{
    const bool screen = quality == RasterQuality::Screen;
    const double k = dpi / 72.0;
    bandRows = std::max(1, bandRows);
    const int bands = (height + bandRows - 1) / bandRows;
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, width);
    // A page that starts with an opaque box (its background) needs no white under the pixels the box covers.
    const bool opensWithBox = !page.operations.empty() && page.operations.front().opaqueBox;
    const Box* cover = opensWithBox ? &page.operations.front().bounds : nullptr;
    std::atomic<int> next{0};
    auto work = [&]() {
        // One band buffer per thread, small enough to stay in cache while it is drawn and encoded; left
        // uninitialised, as every band is painted white first where the page's first box does not cover it.
        const std::unique_ptr<unsigned char[]> pixels(new unsigned char[size_t(stride) * size_t(bandRows)]);
        for (;;) {
            const int band = next.fetch_add(1);
            if (band >= bands)
                return;
            const int y0 = band * bandRows;
            const int rows = std::min(bandRows, height - y0);
            cairo_surface_t* surface =
                cairo_image_surface_create_for_data(pixels.get(), CAIRO_FORMAT_RGB24, width, rows, stride);
            cairo_t* cr = cairo_create(surface);
            if (screen) {
                cairo_set_tolerance(cr, kScreenCurveTolerancePx);
                cairo_set_antialias(cr, CAIRO_ANTIALIAS_FAST);
            }
            paintWhiteAround(cr, cover, k, y0, width, rows);
            cairo_scale(cr, k, k);
            cairo_translate(cr, 0, -y0 / k);
            ReplayContext context;
            context.vector = false;
            context.screen = screen;
            context.cull = Box{-1e300, y0 / k - 1.0, 1e300, (y0 + rows) / k + 1.0};
            page.replay(cr, context);
            cairo_destroy(cr);
            cairo_surface_flush(surface);
            cairo_surface_destroy(surface);
            bandDone(y0, rows, pixels.get(), stride);
        }
    };
    runOnThreads(std::min(workerThreads(), bands), work);
}

} // namespace pdfdraw
