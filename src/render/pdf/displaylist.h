// The recorded content of one page: a list of immutable drawing operations in page points (origin top left,
// y down) that can be replayed onto any cairo context: a PDF page, or a band of a raster on its own thread.
// Replays only read the recorded data, so several bands may replay one page at the same time.
#pragma once

#include <cairo.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace pdfdraw {

struct Box {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    static Box everything() { return {-1e300, -1e300, 1e300, 1e300}; }
    bool intersects(const Box& o) const { return x0 <= o.x1 && o.x0 <= x1 && y0 <= o.y1 && o.y0 <= y1; }
    void add(double x, double y);
    void grow(double by) { x0 -= by; y0 -= by; x1 += by; y1 += by; }
    bool empty() const { return x1 < x0; }
    // Bounding box of this box's corners under m.
    Box transformed(const cairo_matrix_t& m) const;
    static Box none() { return {1e300, 1e300, -1e300, -1e300}; }
};

struct PathCommand {
    enum Kind { Move, Line, Curve, Arc, ArcNegative, Close } kind;
    double v[6];
};
using Path = std::vector<PathCommand>;
void appendPath(cairo_t* cr, const Path& path);
Box pathBounds(const Path& path);

// A solid colour or a two-colour axial gradient (in page points).
struct Paint {
    double r = 0, g = 0, b = 0;
    bool gradient = false;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    double r1 = 0, g1 = 0, b1 = 0;
    bool extend = false;
};
void setSource(cairo_t* cr, const Paint& paint, double alpha);

struct Stroke {
    Paint paint;
    double width = 1.0;
    double dashOn = 0, dashOff = 0;
    cairo_line_cap_t cap = CAIRO_LINE_CAP_BUTT;
    void apply(cairo_t* cr) const;
};

// Glyphs of one font at their positions relative to the text origin (baseline start), with the text they
// stand for, so that a PDF keeps the text.
struct GlyphRun {
    cairo_scaled_font_t* font = nullptr;  // one reference held
    double originX = 0;                    // pen position where the run starts
    std::vector<cairo_glyph_t> glyphs;
    std::vector<double> advances;
    std::string utf8;
    std::vector<cairo_text_cluster_t> clusters;  // empty: glyphs without text
    GlyphRun() = default;
    GlyphRun(const GlyphRun& o);
    GlyphRun& operator=(const GlyphRun&) = delete;
    ~GlyphRun();
};

struct TextPiece;

// The stroke of a flattened glyph outline with a pen of half width `half` (font units), as the polygons of
// the rings that screen rasters fill (see screentext.h); made once while recording, for every glyph of a text
// that is outlined, and turned with the glyph wherever it is drawn.
struct GlyphRing {
    double half = 0;
    std::vector<double> pts;
    std::vector<int> starts;
};

// Outlines of glyphs in their font's units (points at identity), filled in while recording: the exact curves,
// and the same outline already flattened into line segments for rasters made for the screen.
struct GlyphOutline {
    cairo_path_t* path = nullptr;
    std::vector<double> flat;       // x, y pairs
    std::vector<int> contourStarts; // index of each contour's first pair in `flat`
    Box bounds = Box::none();
    std::vector<GlyphRing> rings;
    const GlyphRing* ring(double half) const;
};

class GlyphOutlines {
public:
    ~GlyphOutlines();
    void ensure(const GlyphRun& run);
    // Makes the stroke rings of the pieces' glyphs for an outline of width lineWidth (page points).
    void ensureRings(const std::vector<TextPiece>& pieces, double lineWidth);
    const GlyphOutline* find(cairo_scaled_font_t* font, unsigned long glyph) const;

private:
    cairo_surface_t* scratchSurface_ = nullptr;
    cairo_t* scratch_ = nullptr;
    std::map<std::pair<cairo_scaled_font_t*, unsigned long>, GlyphOutline> outlines_;
    std::vector<cairo_scaled_font_t*> fonts_;  // references kept so that keys stay valid
};

// A decoded picture. Raster replays wrap `pixels` in surfaces of their own; PDF replays use `surface`,
// which may carry the original JPEG bytes.
struct Picture {
    int width = 0, height = 0, stride = 0;
    cairo_format_t format = CAIRO_FORMAT_ARGB32;
    cairo_surface_t* surface = nullptr;
    unsigned char* pixels = nullptr;  // owned by surface
    ~Picture();
    // The picture halved `level` times (each pixel the mean of a 2 x 2 block; the odd last row or column
    // repeated), made on first use by any thread and kept; itself for level 0, null when it cannot be made.
    const Picture* halved(int level) const;
    static constexpr int kMaxHalvings = 8;

private:
    mutable std::once_flag halvedOnce_[kMaxHalvings];
    mutable std::unique_ptr<Picture> halved_[kMaxHalvings];
};

// How an outlined text is to be painted by the PDF viewer (text render mode 1 or 2), for the text that was
// written between the marks of one outlined-text section.
struct TextOutlineStyle {
    int renderMode = 2;  // 1 outline only, 2 fill and outline
    double r = 0, g = 0, b = 0;
    double width = 0;    // in the PDF page's user space
    double dashOn = 0, dashOff = 0;
    cairo_line_cap_t cap = CAIRO_LINE_CAP_BUTT;
};
// The marked-content tag that frames each outlined text in the PDF written by cairo; it is replaced by the
// text render mode when the file is finished.
inline constexpr const char* kOutlinedTextTag = "Span";

struct ReplayContext {
    bool vector = false;          // PDF output: keep text as text and pictures as their bytes
    bool screen = false;          // a raster only looked at on the screen: see RasterQuality
    Box cull = Box::everything(); // the part of the page that is wanted, in the page's points
    // PDF output: outlined texts are written as text in marked sections, their styles collected here in page
    // order. Null: outlines are drawn as paths.
    std::vector<TextOutlineStyle>* textOutlines = nullptr;
};

struct Operation {
    Box bounds;  // Box::everything() for state changes that must always run
    std::function<void(cairo_t*, const ReplayContext&)> draw;
    bool opaqueBox = false;  // paints all of `bounds`, an upright rectangle, with one opaque colour
};

struct Page {
    double width = 595.0, height = 842.0;
    std::vector<Operation> operations;
    void replay(cairo_t* cr, const ReplayContext& context) const;
};

// Text placements: each piece is one glyph run set by its own matrix (page points).
struct TextPiece {
    cairo_matrix_t matrix;
    std::shared_ptr<const GlyphRun> run;
};

// Calls visit(outline, onPage, piece) for every glyph of the pieces that has an outline, onPage mapping the
// glyph's units to page points, until visit returns false; returns false then.
template <typename Visit>
bool forEachGlyphOutline(const std::vector<TextPiece>& pieces, const GlyphOutlines& outlines, Visit&& visit)
{
    for (const TextPiece& piece : pieces) {
        const GlyphRun& run = *piece.run;
        if (!run.font)
            continue;
        for (const cairo_glyph_t& g : run.glyphs) {
            const GlyphOutline* outline = outlines.find(run.font, g.index);
            if (!outline)
                continue;
            cairo_matrix_t onPage;
            cairo_matrix_init_translate(&onPage, g.x, g.y);
            cairo_matrix_multiply(&onPage, &onPage, &piece.matrix);
            if (!visit(*outline, onPage, piece))
                return false;
        }
    }
    return true;
}

enum class TextMode { Fill = 0, Outline = 1, FillOutline = 2, Invisible = 3 };

Operation fillStrokeOperation(Path path, bool fill, bool stroke, const Paint& fillPaint, const Stroke& line,
                              double alpha);
Operation clipOperation(Path path);
Operation saveOperation();
Operation restoreOperation();
Operation textOperation(std::vector<TextPiece> pieces, TextMode mode, const Paint& fill, const Stroke& outline,
                        double alpha, std::shared_ptr<const GlyphOutlines> outlines, Box inkBounds);
// Draws the picture's pixel square mapped by `matrix` (pixels to page points).
Operation pictureOperation(std::shared_ptr<const Picture> picture, const cairo_matrix_t& matrix, double alpha);
// Replays `page` scaled into the box (left, top, width, height), clipped to it.
Operation pageOperation(std::shared_ptr<const Page> page, double left, double top, double width, double height);

// How exactly a raster is drawn. Screen: curves flattened more coarsely, glyphs from their flattened outlines
// and edges smoothed on a coarser grid; the difference stays below what a 144-dpi preview can show.
enum class RasterQuality { Exact, Screen };

// Rasterises a page at dpi as a white image of width x height pixels (cairo RGB24), in horizontal bands of
// bandRows on several threads. Each band is drawn into a buffer of its thread and handed to
// bandDone(firstRow, rowCount, pixels, stride) on that thread; the buffer is reused after the call.
using BandDone = std::function<void(int, int, const unsigned char*, int)>;
void rasterise(const Page& page, double dpi, int width, int height, int bandRows, const BandDone& bandDone,
               RasterQuality quality = RasterQuality::Exact);
int workerThreads();
// Runs `work` on `threads` threads, this one among them, and returns when all have finished.
void runOnThreads(int threads, const std::function<void()>& work);

} // namespace pdfdraw
