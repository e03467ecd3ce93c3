/*
 * Collects drawing calls into per-page operation lists and turns them into PDF bytes, page images
 * or files. Every public call goes through Impl, which holds the pages, the selected page, the
 * graphic state and its save stack, the path under construction, and id-keyed maps of shaders,
 * pictures, buffers, captured pages and opened PDF files. Caller coordinates pass through pageY,
 * so stored operations use points with y growing downwards whatever origin is set. Failing calls
 * return 0 after recording text that LastErrorText, LastFailureWasWriting and LastSystemError
 * report until a later failure replaces it.
 */
#include "render/pdf/pdflibrary.h"

#include "render/pdf/displaylist.h"
#include "render/pdf/imagecodec.h"
#include "render/pdf/pdffiles.h"
#include "render/pdf/picturecache.h"
#include "render/pdf/textshaper.h"
#include "services/regular_file.h"

#include <QFile>
#include <QImage>

#include <poppler-document.h>
#include <poppler-image.h>
#include <poppler-page-renderer.h>
#include <poppler-page.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

using namespace pdfdraw;

namespace {

constexpr double kPi = 3.14159265358979323846;
// A4 in points (1/72 inch): 210 mm × 72 / 25.4 ≈ 595.276 and 297 mm gives ≈ 841.89.
constexpr double kA4WidthPt = 595.276;
constexpr double kA4HeightPt = 841.89;
constexpr double kDefaultTextSize = 12.0;
constexpr int kJpegQuality = 90;
// Rows drawn at a time by one thread: a multiple of the JPEG block row, few enough bands to keep the replay of
// wide shapes and of the text lines that cross band edges cheap, enough to share the work.
constexpr int kJpegBandRows = 16 * kJpegStripRowMultiple;
// render finds a PNG band's slot by y0 / kPngBandRows, so bands must start at multiples of this
// row count.
constexpr int kPngBandRows = 128;
// Larger rasters are refused rather than exhausting memory.
constexpr double kMaxRasterPixels = 400e6;
// Largest width or height in pixels; render checks it with kMaxRasterPixels before anything is
// drawn.
constexpr int kMaxRasterSide = 32767;
// Glyph boxes reach somewhat beyond the font's ascent and descent (accents on capitals).
constexpr double kInkMarginFactor = 1.4;

double radians(double degrees) { return degrees * kPi / 180.0; }

bool isFinite(double v) { return std::isfinite(v); }

// What SaveState pushes, LoadState brings back and NewPage resets: the three paints (fill may hold
// a gradient from SetFillShader), the line settings and the alpha given to shapes, text and
// pictures.
struct GraphicState {
    Paint fill;
    Paint line;
    Paint text;
    double lineWidth = 1.0;
    double dashOn = 0, dashOff = 0;
    cairo_line_cap_t cap = CAIRO_LINE_CAP_BUTT;
    double alpha = 1.0;
};

} // namespace

struct PdfLibrary::Impl {
    std::vector<std::shared_ptr<Page>> pages;
    // 0-based, while the public calls count pages from 1.
    int selected = 0;  // index into pages
    bool originTopLeft = false;
    GraphicState state;
    // LoadState refuses to record a restore while this is empty; NewPage empties it.
    std::vector<GraphicState> savedStates;

    // Path under construction in page points; DrawPath and SetClippingPath leave it in place, only
    // StartPath and NewPage empty it.
    Path path;
    bool hasCurrentPoint = false;
    // Current point and start of the current subpath; ClosePath and AddBoxToPath move the current
    // point back to the start, and AddArcToPath takes its radius from the current point.
    double currentX = 0, currentY = 0, subpathX = 0, subpathY = 0;

    // Gradients by name; their endpoints were converted with pageY when created, so a later
    // SetOrigin or page size change does not move them.
    std::map<QString, Paint> shaders;

    TextShaper shaper;
    // -1 until SelectFont; public font ids are this plus 1.
    int font = -1;  // shaper index
    double textSize = kDefaultTextSize;
    TextMode textMode = TextMode::Fill;
    // 0 left, 1 centred, 2 right-aligned on the given x; see alignOffset.
    int textAlign = 0;

    std::map<int, std::shared_ptr<const Picture>> pictures;
    int nextPictureId = 1;
    // Set by SelectImage; every picture draw call fails while it is empty.
    std::shared_ptr<const Picture> picture;  // selected

    // Filled by AddToBuffer until ReleaseBuffer; ids count from 1.
    std::map<int, QByteArray> buffers;
    int nextBufferId = 1;

    // Pages taken out of the document by CapturePage, drawn onto other pages through
    // DrawCapturedPage.
    std::map<int, std::shared_ptr<const Page>> captures;
    int nextCaptureId = 1;

    // Set by Encrypt and never cleared, so every later SaveToFile writes an encrypted PDF with
    // these settings.
    bool encrypt = false;
    Encryption encryption;

    // Documents opened by DAOpenFileReadOnly, kept until DACloseFile; handles count from 1.
    std::map<int, std::unique_ptr<poppler::document>> openFiles;
    int nextFileHandle = 1;

    // Size of the last RenderPageToString result, 0 after a failed render; read through
    // AnsiStringResultLength.
    int lastResultLength = 0;
    RasterQuality rasterQuality = RasterQuality::Exact;
    QString lastError;
    bool lastFailureWriting = false;
    int lastSystemError = 0;

    // A fresh library has one empty A4 page, selected.
    Impl() { pages.push_back(std::make_shared<Page>(Page{kA4WidthPt, kA4HeightPt, {}})); }

    Page& page() { return *pages[size_t(selected)]; }
    // With the default bottom-left origin a caller's y is flipped against the selected page's
    // height: on A4, y = 100 becomes 741.89. With a top-left origin y passes through.
    double pageY(double y) { return originTopLeft ? y : page().height - y; }
    void add(Operation op) { page().operations.push_back(std::move(op)); }

    // Every failing call returns this 0; the text stays until the next failure replaces it.
    int fail(const QString& text)
    {
        lastError = text;
        lastFailureWriting = false;
        lastSystemError = 0;
        return 0;
    }
    // The file could not be written; lastSystemError holds the system's error number, when there is one.
    int failWriting(const QString& fileName, const QString& reason)
    {
        lastError = QStringLiteral("nie można zapisać pliku %1: %2").arg(fileName, reason);
        // lastSystemError is not reset here: callers hand it to writeFileAtomically, which fills
        // it just before.
        lastFailureWriting = true;
        return 0;
    }

    // Path building, in page points.
    void moveTo(double x, double y)
    {
        path.push_back({PathCommand::Move, {x, y}});
        hasCurrentPoint = true;
        currentX = subpathX = x;
        currentY = subpathY = y;
    }
    // With no current point the line only starts a subpath there, so a path may begin with
    // AddLineToPath.
    void lineTo(double x, double y)
    {
        if (!hasCurrentPoint) {
            moveTo(x, y);
            return;
        }
        path.push_back({PathCommand::Line, {x, y}});
        currentX = x;
        currentY = y;
    }

    Paint fillPaint() const { return state.fill; }
    // Copies the present line settings into a Stroke value for one operation.
    Stroke lineStroke() const
    {
        Stroke s;
        s.paint = state.line;
        s.width = state.lineWidth;
        s.dashOn = state.dashOn;
        s.dashOff = state.dashOff;
        s.cap = state.cap;
        return s;
    }

    // option sets two flags for fillStrokeOperation: the first for 1 and 2, the second for 0 and
    // 2, so 0 gives (false, true), 1 gives (true, false) and 2 both. Other values fail without
    // adding an operation.
    int drawShape(Path shape, int option)
    {
        if (option < 0 || option > 2)
            return fail(QStringLiteral("nieznany sposób rysowania %1").arg(option));
        add(fillStrokeOperation(std::move(shape), option >= 1, option != 1, fillPaint(), lineStroke(), state.alpha));
        return 1;
    }

    // Text placement: the pieces of a shaped text under one matrix (page points).
    void addText(std::vector<TextPiece> pieces, const Box& ink)
    {
        if (pieces.empty() || textMode == TextMode::Invisible)
            return;
        // The outline takes the line paint and width, not the text paint.
        Stroke outline;
        outline.paint = state.line;
        outline.width = state.lineWidth;
        if (textMode == TextMode::Outline || textMode == TextMode::FillOutline)
            shaper.outlines()->ensureRings(pieces, outline.width);
        add(textOperation(std::move(pieces), textMode, state.text, outline, state.alpha, shaper.outlines(), ink));
    }

    // Ink box of one line relative to its pen start on the baseline: textSize beyond both ends,
    // and 1.4 times ascent and descent plus one point above and below. With textSize 12, ascent 9
    // and descent 3 it spans x from -12 to width + 12 and y from -13.6 to 5.2.
    Box lineInk(double width)
    {
        const FontMetrics m = shaper.metrics(font, textSize);
        return Box{-textSize, -m.ascent * kInkMarginFactor - 1.0, width + textSize, m.descent * kInkMarginFactor + 1.0};
    }

    // Shift that puts x at the left end, middle or right end of the text: for width 80 it is 0,
    // -40 or -80.
    double alignOffset(double width) const
    {
        return textAlign == 1 ? -width / 2 : textAlign == 2 ? -width : 0.0;
    }

    // Shapes with the selected font and size, moves the matrix along its own x axis by the
    // alignment shift (so rotated text aligns along its baseline), gives every run that one matrix
    // and records the ink box transformed the same way.
    int placeText(const cairo_matrix_t& matrix, const QString& text)
    {
        if (font < 0)
            return fail(QStringLiteral("nie wybrano czcionki"));
        auto shaped = shaper.shape(font, textSize, text);
        cairo_matrix_t m = matrix;
        cairo_matrix_translate(&m, alignOffset(shaped->width), 0);
        std::vector<TextPiece> pieces;
        for (const auto& run : shaped->runs)
            pieces.push_back({m, run});
        addText(std::move(pieces), lineInk(shaped->width).transformed(m));
        return 1;
    }

    // Decodes through the shared PictureCache; each successful call gets a new id, even for bytes
    // added before.
    int addPicture(const QByteArray& bytes)
    {
        auto p = PictureCache::shared().get(bytes);
        if (!p)
            return fail(QStringLiteral("nie można odczytać obrazu"));
        const int id = nextPictureId++;
        pictures[id] = std::move(p);
        return id;
    }

    int drawPicture(const cairo_matrix_t& matrix)
    {
        if (!picture)
            return fail(QStringLiteral("nie wybrano obrazu"));
        add(pictureOperation(picture, matrix, state.alpha));
        return 1;
    }

    // Pixels of the picture into the page box whose top left corner is (x, top) in page points.
    int drawPictureInBox(double x, double top, double w, double h)
    {
        if (!picture)
            return fail(QStringLiteral("nie wybrano obrazu"));
        // Negative sizes pass and give a mirrored matrix; only non-finite values and zero sides
        // are refused.
        if (!isFinite(x) || !isFinite(top) || !isFinite(w) || !isFinite(h) || w == 0 || h == 0)
            return fail(QStringLiteral("pusty obszar obrazu"));
        cairo_matrix_t m;
        cairo_matrix_init_translate(&m, x, top);
        // Maps pixels onto the box: a 200 × 100 picture in a 50 × 25 box gets factors 0.25 and
        // 0.25.
        cairo_matrix_scale(&m, w / picture->width, h / picture->height);
        return drawPicture(m);
    }

    QByteArray render(double dpi, int pageNumber, int format);
};

PdfLibrary::PdfLibrary() : d(std::make_unique<Impl>()) {}
PdfLibrary::~PdfLibrary() = default;

// --- Pages ---

int PdfLibrary::SetPageDimensions(double width, double height)
{
    // The negated comparisons also reject NaN; only the selected page changes, and later NewPage
    // calls copy its size.
    if (!(width > 0) || !(height > 0) || !isFinite(width) || !isFinite(height))
        return d->fail(QStringLiteral("nieprawidłowy rozmiar strony"));
    d->page().width = width;
    d->page().height = height;
    return 1;
}

int PdfLibrary::SetOrigin(int origin)
{
    // Any value other than 1 selects the bottom-left origin; operations already recorded keep
    // their conversion.
    d->originTopLeft = origin == 1;
    return 1;
}

// Accepts the call and changes nothing.
int PdfLibrary::SetGDIPlusOptions(int, int) { return 1; }
double PdfLibrary::PageWidth() const { return d->pages[size_t(d->selected)]->width; }
double PdfLibrary::PageHeight() const { return d->pages[size_t(d->selected)]->height; }

// The new page copies the size of the selected page, not necessarily the last; the returned count
// is the new page's 1-based number.
int PdfLibrary::NewPage()
{
    auto page = std::make_shared<Page>();
    page->width = d->page().width;
    page->height = d->page().height;
    d->pages.push_back(page);
    d->selected = int(d->pages.size()) - 1;
    // A new page starts from the PDF's default graphic state.
    d->state = GraphicState();
    d->savedStates.clear();
    // The unfinished path and current point are dropped too, so a path never spans two pages.
    d->path.clear();
    d->hasCurrentPoint = false;
    return int(d->pages.size());
}

int PdfLibrary::PageCount() const { return int(d->pages.size()); }

int PdfLibrary::SelectPage(int page)
{
    if (page < 1 || page > int(d->pages.size()))
        return d->fail(QStringLiteral("brak strony %1").arg(page));
    // Switching pages keeps the graphic state and the path as they are.
    d->selected = page - 1;
    return 1;
}

int PdfLibrary::SetPageTransparencyGroup(int, int, int) { return 1; }

// --- Paint state ---

namespace {
bool validColor(double r, double g, double b) { return isFinite(r) && isFinite(g) && isFinite(b); }
// Clamps each channel to 0..1, so 1.5 becomes 1.0; validColor has already rejected NaN, which
// std::clamp would pass through.
Paint solid(double r, double g, double b)
{
    Paint p;
    p.r = std::clamp(r, 0.0, 1.0);
    p.g = std::clamp(g, 0.0, 1.0);
    p.b = std::clamp(b, 0.0, 1.0);
    return p;
}
} // namespace

int PdfLibrary::SetFillColor(double r, double g, double b)
{
    if (!validColor(r, g, b))
        return d->fail(QStringLiteral("nieprawidłowy kolor"));
    d->state.fill = solid(r, g, b);
    return 1;
}

int PdfLibrary::SetLineColor(double r, double g, double b)
{
    if (!validColor(r, g, b))
        return d->fail(QStringLiteral("nieprawidłowy kolor"));
    d->state.line = solid(r, g, b);
    return 1;
}

int PdfLibrary::SetTextColor(double r, double g, double b)
{
    if (!validColor(r, g, b))
        return d->fail(QStringLiteral("nieprawidłowy kolor"));
    d->state.text = solid(r, g, b);
    return 1;
}

int PdfLibrary::SetLineWidth(double width)
{
    if (!(width >= 0) || !isFinite(width))
        return d->fail(QStringLiteral("nieprawidłowa grubość linii"));
    d->state.lineWidth = width;
    return 1;
}

int PdfLibrary::SetLineDash(double on, double off)
{
    if (!(on >= 0) || !(off >= 0) || !isFinite(on) || !isFinite(off))
        return d->fail(QStringLiteral("nieprawidłowy wzór linii przerywanej"));
    d->state.dashOn = on;
    d->state.dashOff = off;
    return 1;
}

int PdfLibrary::SetLineCap(int cap)
{
    // Indexed by the caller's number: 0 butt, 1 round, 2 square.
    static constexpr cairo_line_cap_t kCaps[] = {CAIRO_LINE_CAP_BUTT, CAIRO_LINE_CAP_ROUND, CAIRO_LINE_CAP_SQUARE};
    if (cap < 0 || cap > 2)
        return d->fail(QStringLiteral("nieprawidłowe zakończenie linii"));
    d->state.cap = kCaps[cap];
    return 1;
}

int PdfLibrary::SetTransparency(int transparency)
{
    // Percent transparency clamped to 0..100: 25 gives alpha 0.75, 150 acts as 100 and gives 0.
    d->state.alpha = 1.0 - std::clamp(transparency, 0, 100) / 100.0;
    return 1;
}

// Stores a two-colour linear gradient under name, replacing any earlier one; endpoints are
// converted now against the selected page's height, and any nonzero extend sets the flag.
int PdfLibrary::NewRGBAxialShader(const QString& name, double startX, double startY, double startR, double startG,
                                  double startB, double endX, double endY, double endR, double endG, double endB,
                                  int extend)
{
    if (name.isEmpty() || !validColor(startR, startG, startB) || !validColor(endR, endG, endB) ||
        !isFinite(startX) || !isFinite(startY) || !isFinite(endX) || !isFinite(endY))
        return d->fail(QStringLiteral("nieprawidłowy gradient"));
    Paint p = solid(startR, startG, startB);
    const Paint end = solid(endR, endG, endB);
    p.gradient = true;
    p.x0 = startX;
    p.y0 = d->pageY(startY);
    p.x1 = endX;
    p.y1 = d->pageY(endY);
    p.r1 = end.r;
    p.g1 = end.g;
    p.b1 = end.b;
    p.extend = extend != 0;
    d->shaders[name] = p;
    return 1;
}

int PdfLibrary::SetFillShader(const QString& name)
{
    auto it = d->shaders.find(name);
    if (it == d->shaders.end())
        return d->fail(QStringLiteral("nieznany gradient %1").arg(name));
    // Copies the gradient, so a later NewRGBAxialShader under the same name leaves this fill
    // unchanged.
    d->state.fill = it->second;
    return 1;
}

// --- Shapes ---

int PdfLibrary::DrawBox(double left, double top, double width, double height, int option)
{
    // The box runs from the converted top towards growing page y, so height is measured downwards
    // on the page under either origin.
    const double t = d->pageY(top);
    Path p{{PathCommand::Move, {left, t}},
           {PathCommand::Line, {left + width, t}},
           {PathCommand::Line, {left + width, t + height}},
           {PathCommand::Line, {left, t + height}},
           {PathCommand::Close, {}}};
    return d->drawShape(std::move(p), option);
}

int PdfLibrary::DrawRoundedBox(double left, double top, double width, double height, double radius, int option)
{
    const double t = d->pageY(top);
    // The radius is at most half the shorter side: width 100, height 40 and radius 30 give 20; a
    // negative radius becomes 0.
    const double r = std::clamp(radius, 0.0, std::min(std::abs(width), std::abs(height)) / 2);
    // Negative sizes are normalised so the corners below are built on a box with positive width
    // and height.
    const double l = std::min(left, left + width), w = std::abs(width);
    const double tt = std::min(t, t + height), h = std::abs(height);
    // Clockwise on the page from the top edge, with angles in y-down space: arcs round the
    // top-right, bottom-right, bottom-left and top-left corners.
    Path p{{PathCommand::Move, {l + r, tt}},
           {PathCommand::Line, {l + w - r, tt}},
           {PathCommand::Arc, {l + w - r, tt + r, r, -kPi / 2, 0}},
           {PathCommand::Line, {l + w, tt + h - r}},
           {PathCommand::Arc, {l + w - r, tt + h - r, r, 0, kPi / 2}},
           {PathCommand::Line, {l + r, tt + h}},
           {PathCommand::Arc, {l + r, tt + h - r, r, kPi / 2, kPi}},
           {PathCommand::Line, {l, tt + r}},
           {PathCommand::Arc, {l + r, tt + r, r, kPi, 3 * kPi / 2}},
           {PathCommand::Close, {}}};
    return d->drawShape(std::move(p), option);
}

int PdfLibrary::DrawCircle(double x, double y, double radius, int option)
{
    const double py = d->pageY(y);
    const double r = std::abs(radius);
    // The move puts the start on the circle at angle 0, where the full arc begins; a negative
    // radius counts as its absolute value.
    Path p{{PathCommand::Move, {x + r, py}}, {PathCommand::Arc, {x, py, r, 0, 2 * kPi}}, {PathCommand::Close, {}}};
    return d->drawShape(std::move(p), option);
}

int PdfLibrary::DrawLine(double x0, double y0, double x1, double y1)
{
    Path p{{PathCommand::Move, {x0, d->pageY(y0)}}, {PathCommand::Line, {x1, d->pageY(y1)}}};
    return d->drawShape(std::move(p), 0);
}

int PdfLibrary::StartPath(double x, double y)
{
    // Any earlier path is discarded.
    d->path.clear();
    d->moveTo(x, d->pageY(y));
    return 1;
}

int PdfLibrary::AddLineToPath(double x, double y)
{
    d->lineTo(x, d->pageY(y));
    return 1;
}

int PdfLibrary::AddCurveToPath(double c1x, double c1y, double c2x, double c2y, double endX, double endY)
{
    // Without a current point the first control point becomes the start.
    if (!d->hasCurrentPoint)
        d->moveTo(c1x, d->pageY(c1y));
    const double ey = d->pageY(endY);
    d->path.push_back({PathCommand::Curve, {c1x, d->pageY(c1y), c2x, d->pageY(c2y), endX, ey}});
    d->currentX = endX;
    d->currentY = ey;
    return 1;
}

// Turns around (cx, cy) by sweep degrees from the current point, at its distance from the centre.
// From (200, 100) around (100, 100) with sweep 90, a0 = 0 and a1 = π/2, so the arc ends at (100,
// 200), below the centre on the page.
int PdfLibrary::AddArcToPath(double cx, double cy, double sweep)
{
    if (!d->hasCurrentPoint)
        return d->fail(QStringLiteral("łuk bez punktu początkowego"));
    const double pcy = d->pageY(cy);
    const double r = std::hypot(d->currentX - cx, d->currentY - pcy);
    const double a0 = std::atan2(d->currentY - pcy, d->currentX - cx);
    // Page y grows downwards, so a growing angle turns clockwise on the page.
    const double a1 = a0 + radians(sweep);
    d->path.push_back({sweep >= 0 ? PathCommand::Arc : PathCommand::ArcNegative, {cx, pcy, r, a0, a1}});
    d->currentX = cx + r * std::cos(a1);
    d->currentY = pcy + r * std::sin(a1);
    return 1;
}

int PdfLibrary::AddBoxToPath(double left, double top, double width, double height)
{
    const double t = d->pageY(top);
    // Anticlockwise on the page, as PDF's "re" runs in its own y-up space.
    d->moveTo(left, t + height);
    d->lineTo(left + width, t + height);
    d->lineTo(left + width, t);
    d->lineTo(left, t);
    d->path.push_back({PathCommand::Close, {}});
    // Closing returns the current point to the box's first corner.
    d->currentX = d->subpathX;
    d->currentY = d->subpathY;
    return 1;
}

int PdfLibrary::MovePath(double x, double y)
{
    d->moveTo(x, d->pageY(y));
    return 1;
}

int PdfLibrary::ClosePath()
{
    if (!d->hasCurrentPoint)
        return d->fail(QStringLiteral("brak ścieżki do zamknięcia"));
    d->path.push_back({PathCommand::Close, {}});
    d->currentX = d->subpathX;
    d->currentY = d->subpathY;
    return 1;
}

int PdfLibrary::DrawPath(int option)
{
    if (d->path.empty())
        return d->fail(QStringLiteral("pusta ścieżka"));
    // The path stays after drawing, for further DrawPath or SetClippingPath calls.
    return d->drawShape(d->path, option);
}

int PdfLibrary::SetClippingPath()
{
    if (d->path.empty())
        return d->fail(QStringLiteral("pusta ścieżka"));
    d->add(clipOperation(d->path));
    return 1;
}

int PdfLibrary::SaveState()
{
    // The state copy and the recorded save go together; LoadState pops both.
    d->savedStates.push_back(d->state);
    d->add(saveOperation());
    return 1;
}

int PdfLibrary::LoadState()
{
    if (d->savedStates.empty())
        return d->fail(QStringLiteral("brak zapisanego stanu rysowania"));
    d->state = d->savedStates.back();
    d->savedStates.pop_back();
    d->add(restoreOperation());
    return 1;
}

// --- Text ---

int PdfLibrary::AddTrueTypeSubsettedFont(const QString& name, const QString&, int)
{
    // Ids are the shaper index plus 1, so 0 can mean failure; the other two arguments are unused.
    const int index = d->shaper.addFont(name);
    if (index < 0)
        return d->fail(QStringLiteral("nie znaleziono czcionki: %1").arg(name));
    return index + 1;
}

int PdfLibrary::SelectFont(int fontId)
{
    // An empty family name marks the id as unknown.
    if (d->shaper.loadedFamily(fontId - 1).isEmpty())
        return d->fail(QStringLiteral("nieznany numer czcionki %1").arg(fontId));
    d->font = fontId - 1;
    return 1;
}

QString PdfLibrary::FontFamilyLoaded(int fontId) const { return d->shaper.loadedFamily(fontId - 1); }

int PdfLibrary::SetTextSize(double size)
{
    if (!(size > 0) || !isFinite(size))
        return d->fail(QStringLiteral("nieprawidłowy rozmiar tekstu"));
    d->textSize = size;
    return 1;
}

double PdfLibrary::GetTextSize() const
{
    return d->textSize;
}

int PdfLibrary::SetTextMode(int mode)
{
    if (mode < 0 || mode > 3)
        return d->fail(QStringLiteral("nieznany tryb tekstu %1").arg(mode));
    d->textMode = TextMode(mode);
    return 1;
}

int PdfLibrary::SetTextAlign(int align)
{
    if (align < 0 || align > 2)
        return d->fail(QStringLiteral("nieznane wyrównanie %1").arg(align));
    d->textAlign = align;
    return 1;
}

double PdfLibrary::GetTextWidth(const QString& text)
{
    // 0 when no font is selected, without recording an error.
    return d->font < 0 ? 0.0 : d->shaper.shape(d->font, d->textSize, text)->width;
}

double PdfLibrary::GetTextAscent() { return d->shaper.metrics(d->font, d->textSize).ascent; }
double PdfLibrary::GetTextDescent() { return d->shaper.metrics(d->font, d->textSize).descent; }

double PdfLibrary::GetTextHeight()
{
    const FontMetrics m = d->shaper.metrics(d->font, d->textSize);
    return m.ascent + m.descent;
}

int PdfLibrary::DrawText(double x, double baseline, const QString& text)
{
    cairo_matrix_t m;
    // baseline is the y of the text's baseline; alignment is applied in placeText.
    cairo_matrix_init_translate(&m, x, d->pageY(baseline));
    return d->placeText(m, text);
}

int PdfLibrary::DrawRotatedText(double x, double y, double angle, const QString& text)
{
    cairo_matrix_t m;
    cairo_matrix_init_translate(&m, x, d->pageY(y));
    // Anticlockwise on the page is a negative turn in y-down page space.
    cairo_matrix_rotate(&m, -radians(angle));
    return d->placeText(m, text);
}

int PdfLibrary::DrawTextArc(double cx, double cy, double radius, double angle, const QString& text,
                            int orientation)
{
    if (d->font < 0)
        return d->fail(QStringLiteral("nie wybrano czcionki"));
    if (!(radius > 0) || !isFinite(radius) || !isFinite(angle))
        return d->fail(QStringLiteral("nieprawidłowy łuk"));
    const double pcy = d->pageY(cy);
    // orientation 1 sets the text inside the circle, letter tops towards the centre; any other
    // value sets it outside.
    const bool inside = orientation == 1;
    auto shaped = d->shaper.shape(d->font, d->textSize, text);
    // Only its vertical reach is used; each cluster gets its own horizontal span below.
    const Box ink0 = d->lineInk(0);
    std::vector<TextPiece> pieces;
    // Grows to cover every placed cluster.
    Box ink = Box::none();

    // Each cluster is set upright on the tangent at the angle of its own middle, so the letters follow the arc
    // while the PDF still holds them as text.
    auto place = [&](const GlyphRun& run, size_t firstGlyph, size_t glyphCount, const char* bytes, int byteCount,
                     double pen, double width) {
        const double middle = pen + width / 2;
        // theta is in degrees, 0 straight above the centre and growing clockwise on the page; each
        // point of text length turns it by 180/(π·radius) degrees, reversed inside. With radius
        // 100, a cluster whose middle is 50 points along sits 28.65 degrees from angle.
        const double theta = angle + (inside ? -1 : 1) * (middle / radius) * 180.0 / kPi;
        const double t = radians(theta);
        cairo_matrix_t m;
        cairo_matrix_init_translate(&m, cx + radius * std::sin(t), pcy - radius * std::cos(t));
        // Rotating by t lays the baseline on the tangent; inside adds a half turn.
        cairo_matrix_rotate(&m, inside ? t + kPi : t);
        auto piece = std::make_shared<GlyphRun>();
        piece->font = cairo_scaled_font_reference(run.font);
        for (size_t g = firstGlyph; g < firstGlyph + glyphCount; ++g) {
            cairo_glyph_t glyph = run.glyphs[g];
            // Glyph x values lie on the same line as pen, so subtracting the middle centres the
            // cluster on the placement point.
            glyph.x -= middle;
            piece->glyphs.push_back(glyph);
            piece->advances.push_back(run.advances[g]);
        }
        // A cluster with bytes keeps its text and one cluster entry, so the PDF can map glyphs to
        // characters; byteCount 0 records glyphs only.
        if (byteCount > 0) {
            piece->utf8.assign(bytes, size_t(byteCount));
            piece->clusters.push_back({byteCount, int(glyphCount)});
        }
        if (piece->glyphs.empty())
            return;
        // The cluster's ink box: the line's vertical reach and textSize beyond each side, taken to
        // the page; two of its corners extend ink.
        Box b = ink0;
        b.x0 = -width / 2 - d->textSize;
        b.x1 = width / 2 + d->textSize;
        const Box placed = b.transformed(m);
        ink.add(placed.x0, placed.y0);
        ink.add(placed.x1, placed.y1);
        pieces.push_back({m, std::move(piece)});
    };

    for (const auto& runPtr : shaped->runs) {
        const GlyphRun& run = *runPtr;
        // A run without cluster data is placed as one piece centred on the middle of its total
        // advance.
        if (run.clusters.empty()) {
            double width = 0;
            for (double a : run.advances)
                width += a;
            place(run, 0, run.glyphs.size(), run.utf8.data(), 0, run.originX, width);
            continue;
        }
        size_t glyph = 0;
        int byte = 0;
        double pen = run.originX;
        // Glyph and byte offsets advance with the pen: clusters of 1 and 2 glyphs with advances 6,
        // 4, 5 get widths 6 and 9 and middles at originX + 3 and originX + 10.5.
        for (const cairo_text_cluster_t& c : run.clusters) {
            double width = 0;
            for (size_t g = glyph; g < glyph + size_t(c.num_glyphs); ++g)
                width += run.advances[g];
            place(run, glyph, size_t(c.num_glyphs), run.utf8.data() + byte, c.num_bytes, pen, width);
            pen += width;
            glyph += size_t(c.num_glyphs);
            byte += c.num_bytes;
        }
    }
    d->addText(std::move(pieces), ink);
    return 1;
}

// --- Images ---

int PdfLibrary::CreateBuffer(int size)
{
    if (size < 0)
        return d->fail(QStringLiteral("nieprawidłowy rozmiar bufora"));
    const int id = d->nextBufferId++;
    // size only reserves capacity; the buffer starts empty and may grow past it.
    d->buffers[id].reserve(size);
    return id;
}

int PdfLibrary::AddToBuffer(int bufferId, const QByteArray& data)
{
    auto it = d->buffers.find(bufferId);
    if (it == d->buffers.end())
        return d->fail(QStringLiteral("nieznany bufor %1").arg(bufferId));
    it->second.append(data);
    return 1;
}

// 0 for an unknown id, without recording an error.
int PdfLibrary::ReleaseBuffer(int bufferId) { return d->buffers.erase(bufferId) ? 1 : 0; }

int PdfLibrary::AddImageFromFile(const QString& fileName, int)
{
    QByteArray bytes;
    int error = 0;
    // The file is read by WczytajPlik with the limit kPictureFileMaxBytes; OpisBleduOdczytu turns
    // its error number into the message.
    if (!WczytajPlik(fileName, kPictureFileMaxBytes, bytes, &error))
        return d->fail(QStringLiteral("nie można otworzyć pliku %1: %2").arg(fileName, OpisBleduOdczytu(error)));
    return d->addPicture(bytes);
}

int PdfLibrary::AddImageFromString(const QByteArray& source, int) { return d->addPicture(source); }

// Decodes into the shared cache without creating an id or touching the error state.
bool PdfLibrary::PrepareImage(const QByteArray& source) { return PictureCache::shared().get(source) != nullptr; }

int PdfLibrary::AddImageFromBuffer(int bufferId, int options)
{
    auto it = d->buffers.find(bufferId);
    if (it == d->buffers.end())
        return d->fail(QStringLiteral("nieznany bufor %1").arg(bufferId));
    // The buffer keeps its bytes until ReleaseBuffer.
    return AddImageFromString(it->second, options);
}

int PdfLibrary::SelectImage(int imageId)
{
    auto it = d->pictures.find(imageId);
    if (it == d->pictures.end())
        return d->fail(QStringLiteral("nieznany obraz %1").arg(imageId));
    d->picture = it->second;
    return 1;
}

// 0 while no picture is selected.
int PdfLibrary::ImageWidth() const { return d->picture ? d->picture->width : 0; }
int PdfLibrary::ImageHeight() const { return d->picture ? d->picture->height : 0; }

int PdfLibrary::DrawImage(double left, double top, double width, double height)
{
    return d->drawPictureInBox(left, d->pageY(top), width, height);
}

int PdfLibrary::FitImage(double left, double top, double width, double height, int hAlign, int vAlign, int)
{
    if (!d->picture)
        return d->fail(QStringLiteral("nie wybrano obrazu"));
    // Largest scale fitting both sides keeps the aspect ratio; alignment 0, 1, 2 shares the
    // leftover space, other values clamp. A 400 × 100 picture in a 200 × 100 box gets scale 0.5,
    // size 200 × 50, and with vAlign 1 starts 25 points lower.
    const double scale = std::min(width / d->picture->width, height / d->picture->height);
    const double w = d->picture->width * scale, h = d->picture->height * scale;
    static constexpr double kAlignShare[] = {0.0, 0.5, 1.0};
    const double x = left + (width - w) * kAlignShare[std::clamp(hAlign, 0, 2)];
    const double y = d->pageY(top) + (height - h) * kAlignShare[std::clamp(vAlign, 0, 2)];
    return d->drawPictureInBox(x, y, w, h);
}

int PdfLibrary::DrawImageMatrix(double a, double b, double c, double dd, double e, double f)
{
    if (!d->picture)
        return d->fail(QStringLiteral("nie wybrano obrazu"));
    const double iw = d->picture->width, ih = d->picture->height, H = d->page().height;
    // Pixel (px, py), py down, is the unit-square point (px/iw, 1 - py/ih); the page's y-up point is then
    // turned into page points with y down.
    cairo_matrix_t m;
    // With a = 100, dd = 50, b = c = 0, e = 10, f = 20 on an 842-point page, a 200 × 100 picture
    // puts pixel (0, 0) at (10, 772) and pixel (200, 100) at (110, 822); this follows PDF's y-up
    // convention whatever SetOrigin chose.
    cairo_matrix_init(&m, a / iw, -b / iw, -c / ih, dd / ih, c + e, H - dd - f);
    return d->drawPicture(m);
}

// --- Captured pages ---

int PdfLibrary::CapturePage(int page)
{
    if (page < 1 || page > int(d->pages.size()))
        return d->fail(QStringLiteral("brak strony %1").arg(page));
    if (d->pages.size() < 2)
        return d->fail(QStringLiteral("nie można przenieść jedynej strony"));
    // The selected page is found again by pointer: with A, B, C and C selected, capturing page 1
    // leaves B, C with C at index 1; capturing the selected page selects the first.
    auto selectedPage = d->pages[size_t(d->selected)];
    auto captured = d->pages[size_t(page - 1)];
    d->pages.erase(d->pages.begin() + (page - 1));
    auto it = std::find(d->pages.begin(), d->pages.end(), selectedPage);
    d->selected = it == d->pages.end() ? 0 : int(it - d->pages.begin());
    const int id = d->nextCaptureId++;
    d->captures[id] = captured;
    return id;
}

int PdfLibrary::DrawCapturedPage(int captureId, double left, double top, double width, double height)
{
    auto it = d->captures.find(captureId);
    if (it == d->captures.end())
        return d->fail(QStringLiteral("nieznana przeniesiona strona %1").arg(captureId));
    if (!(width > 0) || !(height > 0))
        return d->fail(QStringLiteral("pusty obszar przeniesionej strony"));
    // top goes through pageY as for other boxes.
    d->add(pageOperation(it->second, left, d->pageY(top), width, height));
    return 1;
}

// --- Output ---

int PdfLibrary::SaveToFile(const QString& fileName)
{
    QString error;
    const QByteArray pdf = writePdf(d->pages, &error, d->encrypt ? &d->encryption : nullptr);
    // An empty result counts as failure; the file is touched only once the whole PDF exists.
    if (pdf.isEmpty())
        return d->fail(QStringLiteral("nie można utworzyć dokumentu PDF: %1").arg(error));
    if (!writeFileAtomically(fileName, pdf, &error, &d->lastSystemError))
        return d->failWriting(fileName, error);
    return 1;
}

QByteArray PdfLibrary::Impl::render(double dpi, int pageNumber, int format)
{
    if (pageNumber < 1 || pageNumber > int(pages.size())) {
        fail(QStringLiteral("brak strony %1").arg(pageNumber));
        return {};
    }
    if (format != kFormatJpeg && format != kFormatPng) {
        fail(QStringLiteral("nieobsługiwany format obrazu %1").arg(format));
        return {};
    }
    const Page& p = *pages[size_t(pageNumber - 1)];
    // A4 at 150 dpi gives round(1240.16) × round(1753.9) = 1240 × 1754 pixels. The negated tests
    // also reject NaN.
    const double w = std::round(p.width * dpi / 72.0), h = std::round(p.height * dpi / 72.0);
    if (!(dpi > 0) || !(w >= 1) || !(h >= 1) || w > kMaxRasterSide || h > kMaxRasterSide ||
        w * h > kMaxRasterPixels) {
        fail(QStringLiteral("obraz strony byłby za duży"));
        return {};
    }
    const int width = int(w), height = int(h);
    if (format == kFormatPng) {
        // Each band is filtered and deflated on the thread that drew it; the pieces join into one stream.
        const int bands = (height + kPngBandRows - 1) / kPngBandRows;
        std::vector<PngPiece> pieces(static_cast<size_t>(bands));
        rasterise(p, dpi, width, height, kPngBandRows, [&](int y0, int rows, const unsigned char* band, int stride) {
            // Each band writes only its own slot, found from its first row; the piece holding the
            // final row is flagged.
            pieces[size_t(y0 / kPngBandRows)] = encodePngPiece(band, width, rows, stride, y0 + rows == height);
        }, rasterQuality);
        QByteArray png = joinPngPieces(pieces, width, height);
        if (png.isEmpty())
            fail(QStringLiteral("błąd kodowania PNG"));
        return png;
    }
    // JPEG: each band is encoded on the thread that drew it, then the strips are joined; the whole raster is
    // never held at once.
    const int bands = (height + kJpegBandRows - 1) / kJpegBandRows;
    std::vector<QByteArray> strips;
    strips.resize(size_t(bands));
    // Screen quality reaches the JPEG encoder as well as rasterise.
    rasterise(p, dpi, width, height, kJpegBandRows, [&](int y0, int rows, const unsigned char* band, int stride) {
        strips[size_t(y0 / kJpegBandRows)] =
            encodeJpegStrip(band, width, rows, stride, kJpegQuality, rasterQuality == RasterQuality::Screen);
    }, rasterQuality);
    QByteArray jpeg = joinJpegStrips(strips, height);
    if (jpeg.isEmpty())
        fail(QStringLiteral("błąd kodowania JPEG"));
    return jpeg;
}

QByteArray PdfLibrary::RenderPageToString(double dpi, int page, int format)
{
    QByteArray bytes = d->render(dpi, page, format);
    // Recorded even when rendering fails, as 0.
    d->lastResultLength = int(bytes.size());
    return bytes;
}

int PdfLibrary::RenderPageToFile(double dpi, int page, int format, const QString& fileName)
{
    const QByteArray bytes = d->render(dpi, page, format);
    if (bytes.isEmpty())
        return 0;
    QString error;
    if (!writeFileAtomically(fileName, bytes, &error, &d->lastSystemError))
        return d->failWriting(fileName, error);
    return 1;
}

int PdfLibrary::SetRasterForScreen(int screen)
{
    // Any nonzero value selects screen quality for later renders.
    d->rasterQuality = screen ? RasterQuality::Screen : RasterQuality::Exact;
    return 1;
}

int PdfLibrary::AnsiStringResultLength() const { return d->lastResultLength; }

int PdfLibrary::EncodePermissions(int canPrint, int canCopy, int canChange, int canAddNotes, int canFillForms,
                                  int canCopyForAccess, int canAssemble, int canPrintFull)
{
    // Any nonzero argument sets its bit: print and copy alone give 1 | 2 = 3.
    return (canPrint ? kPermPrint : 0) | (canCopy ? kPermCopy : 0) | (canChange ? kPermChange : 0) |
        (canAddNotes ? kPermNotes : 0) | (canFillForms ? kPermForms : 0) | (canCopyForAccess ? kPermAccess : 0) |
        (canAssemble ? kPermAssemble : 0) | (canPrintFull ? kPermPrintFull : 0);
}

int PdfLibrary::Encrypt(const QString& owner, const QString& user, int strength, int permissions)
{
    // Only the two AES strengths are accepted; the settings take effect at the next SaveToFile.
    if (strength != kStrengthAes128 && strength != kStrengthAes256)
        return d->fail(QStringLiteral("nieobsługiwany poziom szyfrowania %1").arg(strength));
    d->encrypt = true;
    d->encryption = {owner, user, strength, permissions};
    return 1;
}

int PdfLibrary::EncryptFile(const QString& inFile, const QString& outFile, const QString& owner,
                            const QString& user, int strength, int permissions)
{
    // Encrypts an existing file into outFile, written whole; failures return 0 without error text,
    // and this library's pages and encryption settings stay as they are.
    QFile in(inFile);
    if (!in.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray plain = in.readAll();
    in.close();
    QString error;
    const QByteArray encrypted = encryptPdf(plain, {owner, user, strength, permissions}, &error);
    if (encrypted.isEmpty())
        return 0;
    return writeFileAtomically(outFile, encrypted, &error) ? 1 : 0;
}

// --- Reading existing PDF files ---

namespace {
std::unique_ptr<poppler::document> openPdf(const QString& fileName, const QString& password)
{
    // One password is offered as both owner and user password; the name goes in the local
    // file-name encoding, and poppler gives null when loading fails.
    const std::string pw = password.toStdString();
    return std::unique_ptr<poppler::document>(
        poppler::document::load_from_file(QFile::encodeName(fileName).toStdString(), pw, pw));
}
} // namespace

int PdfLibrary::LoadFromFile(const QString& fileName, const QString& password)
{
    // Replaces every page with an operation-free page of the file's size; a page poppler cannot
    // open, or with an empty box, keeps a default Page's size. The first page becomes selected;
    // state and path stay.
    auto document = openPdf(fileName, password);
    if (!document || document->is_locked() || document->pages() < 1)
        return d->fail(QStringLiteral("nie można odczytać pliku %1").arg(fileName));
    std::vector<std::shared_ptr<Page>> pages;
    for (int i = 0; i < document->pages(); ++i) {
        std::unique_ptr<poppler::page> page(document->create_page(i));
        auto blank = std::make_shared<Page>();
        if (page) {
            const poppler::rectf r = page->page_rect();
            if (r.width() > 0 && r.height() > 0) {
                blank->width = r.width();
                blank->height = r.height();
            }
        }
        pages.push_back(blank);
    }
    d->pages = std::move(pages);
    d->selected = 0;
    return 1;
}

int PdfLibrary::DAOpenFileReadOnly(const QString& fileName, const QString& password)
{
    // Unlike LoadFromFile, a document without pages is accepted.
    auto document = openPdf(fileName, password);
    if (!document || document->is_locked())
        return d->fail(QStringLiteral("nie można odczytać pliku %1").arg(fileName));
    const int handle = d->nextFileHandle++;
    d->openFiles[handle] = std::move(document);
    return handle;
}

int PdfLibrary::DAFindPage(int fileHandle, int page)
{
    auto it = d->openFiles.find(fileHandle);
    if (it == d->openFiles.end() || page < 1 || page > it->second->pages())
        return d->fail(QStringLiteral("brak strony %1").arg(page));
    // The page number itself serves as the page reference DARenderPageToFile takes.
    return page;
}

int PdfLibrary::DARenderPageToFile(int fileHandle, int pageRef, int options, double dpi, const QString& fileName)
{
    auto it = d->openFiles.find(fileHandle);
    if (it == d->openFiles.end() || pageRef < 1 || pageRef > it->second->pages())
        return d->fail(QStringLiteral("brak strony %1").arg(pageRef));
    if (options != kFormatPng && options != kFormatJpeg)
        return d->fail(QStringLiteral("nieobsługiwany format obrazu %1").arg(options));
    std::unique_ptr<poppler::page> page(it->second->create_page(pageRef - 1));
    if (!page)
        return d->fail(QStringLiteral("nie można odczytać strony %1").arg(pageRef));
    poppler::page_renderer renderer;
    renderer.set_render_hints(poppler::page_renderer::antialiasing | poppler::page_renderer::text_antialiasing);
    renderer.set_paper_color(0xFFFFFFFF);
    renderer.set_image_format(poppler::image::format_argb32);
    // The whole page is rendered at dpi on white paper into one ARGB32 image, then encoded by
    // options.
    poppler::image image = renderer.render_page(page.get(), dpi, dpi);
    if (!image.is_valid() || image.width() <= 0 || image.height() <= 0)
        return d->fail(QStringLiteral("nie można narysować strony %1").arg(pageRef));
    const int w = image.width(), h = image.height(), stride = image.bytes_per_row();
    auto* data = reinterpret_cast<unsigned char*>(image.data());
    QByteArray bytes;
    if (options == kFormatPng) {
        bytes = encodePng(data, w, h, stride);
    } else {
        // One strip covers every row of the page.
        bytes = encodeJpegStrip(data, w, h, stride, kJpegQuality);
    }
    QString error;
    if (bytes.isEmpty())
        return d->fail(QStringLiteral("nie można zapisać pliku %1").arg(fileName));
    if (!writeFileAtomically(fileName, bytes, &error, &d->lastSystemError))
        return d->failWriting(fileName, error);
    return 1;
}

// 0 for an unknown handle, without error text.
int PdfLibrary::DACloseFile(int fileHandle) { return d->openFiles.erase(fileHandle) ? 1 : 0; }

// Successful calls leave these unchanged, except lastSystemError, which each writeFileAtomically
// call is handed.
QString PdfLibrary::LastErrorText() const { return d->lastError; }
bool PdfLibrary::LastFailureWasWriting() const { return d->lastFailureWriting; }
int PdfLibrary::LastSystemError() const { return d->lastSystemError; }
