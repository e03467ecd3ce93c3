/*
 * Shapes text with Pango for the PDF renderer and keeps the results per thread. addFont turns a
 * styled name into a Pango description and checks that some font loads for it; metrics and shape
 * then take that index and a size in points. shape looks in a thread-wide table keyed by the
 * description's text, the size and the text. On a miss it lays the text out as one line, turns
 * each run into a GlyphRun with text-wide pen positions and byte and glyph counts per cluster, and
 * records the run's glyph outlines before keeping it.
 */
#include "render/pdf/textshaper.h"

#include <pango/pangocairo.h>

namespace pdfdraw {

namespace {

constexpr double kResolutionDpi = 72.0;

struct StyleSuffix {
    const char* suffix;
    bool bold;
    bool italic;
};
// addFont stops at the first suffix that ends the name, so only one is removed: "A [Bold]
// [Italic]" becomes family "A [Bold]", italic only.
constexpr StyleSuffix kStyleSuffixes[] = {
    {" [BoldItalic]", true, true},
    {" [Bold]", true, false},
    {" [Italic]", false, true},
};

// The size is absolute, in Pango units: 12 points gives 12 × 1024 = 12288. The caller frees the
// returned copy.
PangoFontDescription* descriptionAt(const PangoFontDescription* base, double size)
{
    PangoFontDescription* d = pango_font_description_copy(base);
    pango_font_description_set_absolute_size(d, size * PANGO_SCALE);
    return d;
}

// What a thread's shapers keep from page to page: a preview made again after a change of settings shapes the
// same names in the same fonts. Pango's default font map, and with it every font the runs refer to, is per
// thread too. Shapes and outlines are let go together, so that every kept shape has its glyphs' outlines.
struct KeptShapes {
    // Keyed by the description's text rather than a shaper's font index, so shapers that added the
    // same font at other indices find each other's shapes.
    std::map<std::tuple<QString, double, QString>, std::shared_ptr<const ShapedText>> shapes;
    std::shared_ptr<GlyphOutlines> outlines = std::make_shared<GlyphOutlines>();
};

KeptShapes& keptShapes()
{
    thread_local KeptShapes kept;
    return kept;
}

} // namespace

TextShaper::TextShaper()
{
    // The default font map is per thread and lives as long as the thread; the context is ours.
    PangoFontMap* map = pango_cairo_font_map_get_default();
    context_ = pango_font_map_create_context(map);
    pango_cairo_context_set_resolution(context_, kResolutionDpi);
    pango_context_set_round_glyph_positions(context_, FALSE);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(context_, options);
    cairo_font_options_destroy(options);
}

TextShaper::~TextShaper()
{
    for (Font& f : fonts_)
        pango_font_description_free(f.description);
    g_object_unref(context_);
}

int TextShaper::addFont(const QString& nameWithStyle)
{
    QString family = nameWithStyle;
    bool bold = false, italic = false;
    for (const StyleSuffix& s : kStyleSuffixes) {
        if (family.endsWith(QLatin1String(s.suffix))) {
            family.chop(int(qstrlen(s.suffix)));
            bold = s.bold;
            italic = s.italic;
            break;
        }
    }
    family = family.trimmed();
    // A name that is only a suffix, such as " [Bold]", chops to nothing and is refused.
    if (family.isEmpty())
        return -1;
    PangoFontDescription* d = pango_font_description_new();
    pango_font_description_set_family(d, family.toUtf8().constData());
    pango_font_description_set_weight(d, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(d, italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    // Loading needs a size; 10 points only tests that the font map finds some font, whose family
    // becomes loadedFamily.
    PangoFontDescription* sized = descriptionAt(d, 10.0);
    PangoFont* font = pango_font_map_load_font(pango_context_get_font_map(context_), context_, sized);
    pango_font_description_free(sized);
    if (!font) {
        pango_font_description_free(d);
        return -1;
    }
    // The key comes from the unsized description, so shape's key adds the size itself; the same
    // name added twice gives two indices with one key, and they share kept shapes.
    char* key = pango_font_description_to_string(d);
    const QString descriptionKey = QString::fromUtf8(key);
    g_free(key);
    PangoFontDescription* loaded = pango_font_describe(font);
    const QString loadedFamily = QString::fromUtf8(pango_font_description_get_family(loaded));
    pango_font_description_free(loaded);
    g_object_unref(font);
    // fonts_ now owns d, freed in the destructor; nothing removes entries, so the returned index
    // stays valid for the shaper's life.
    fonts_.push_back({d, loadedFamily, descriptionKey});
    return int(fonts_.size()) - 1;
}

// Once the kept set is let go, this returns the new, empty table; holders of the old pointer keep
// theirs.
std::shared_ptr<GlyphOutlines> TextShaper::outlines() const { return keptShapes().outlines; }

QString TextShaper::loadedFamily(int font) const
{
    return font >= 0 && font < int(fonts_.size()) ? fonts_[font].family : QString();
}

FontMetrics TextShaper::metrics(int font, double size)
{
    // !(size > 0) also refuses NaN.
    if (font < 0 || font >= int(fonts_.size()) || !(size > 0))
        return {};
    // Metrics are cached per shaper by index and size, not per thread as shapes are.
    const auto key = std::make_pair(font, size);
    auto it = metrics_.find(key);
    if (it != metrics_.end())
        return it->second;
    PangoFontDescription* d = descriptionAt(fonts_[font].description, size);
    PangoFontMetrics* m = pango_context_get_metrics(context_, d, nullptr);
    FontMetrics result{pango_font_metrics_get_ascent(m) / double(PANGO_SCALE),
                       pango_font_metrics_get_descent(m) / double(PANGO_SCALE)};
    pango_font_metrics_unref(m);
    pango_font_description_free(d);
    metrics_[key] = result;
    return result;
}

namespace {

// Returns a new reference for the run to hold, or null for a font that is not a cairo font or
// whose scaled font has failed.
cairo_scaled_font_t* scaledFontOf(PangoFont* font)
{
    if (!font || !PANGO_IS_CAIRO_FONT(font))
        return nullptr;
    cairo_scaled_font_t* f = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font));
    return f && cairo_scaled_font_status(f) == CAIRO_STATUS_SUCCESS ? cairo_scaled_font_reference(f) : nullptr;
}

// Positions count from the text's start, not the run's: x is the pen plus Pango's offset, y the
// offset alone. A skipped empty glyph adds no advance either, so glyphs and advances stay the same
// length.
void addGlyph(GlyphRun& run, const PangoGlyphInfo& info, double pen)
{
    // Glyphs that stand for nothing visible are left out; their advance still moves the pen.
    if (info.glyph == PANGO_GLYPH_EMPTY)
        return;
    // A glyph with the unknown flag carries a character code, not an index, so it is drawn as
    // glyph 0.
    const unsigned long index = (info.glyph & PANGO_GLYPH_UNKNOWN_FLAG) ? 0 : info.glyph;
    run.glyphs.push_back({index, pen + info.geometry.x_offset / double(PANGO_SCALE),
                          info.geometry.y_offset / double(PANGO_SCALE)});
    run.advances.push_back(info.geometry.width / double(PANGO_SCALE));
}

} // namespace

std::shared_ptr<const ShapedText> TextShaper::shape(int font, double size, const QString& text)
{
    if (font < 0 || font >= int(fonts_.size()) || !(size > 0))
        return std::make_shared<ShapedText>();
    KeptShapes& kept = keptShapes();
    auto key = std::make_tuple(fonts_[font].key, size, text);
    auto it = kept.shapes.find(key);
    if (it != kept.shapes.end())
        return it->second;
    // When full, shapes and outlines are dropped together before this text is shaped, so its
    // outlines go into the new table: with 8000 kept, the next new text leaves one.
    if (kept.shapes.size() >= kMaxKeptShapes)
        kept = KeptShapes{};

    auto shaped = std::make_shared<ShapedText>();
    const QByteArray utf8 = text.toUtf8();
    PangoLayout* layout = pango_layout_new(context_);
    pango_layout_set_single_paragraph_mode(layout, TRUE);
    PangoFontDescription* d = descriptionAt(fonts_[font].description, size);
    pango_layout_set_font_description(layout, d);
    pango_font_description_free(d);
    pango_layout_set_text(layout, utf8.constData(), int(utf8.size()));
    // Item offsets are bytes into Pango's copy of the text, so each run's utf8 is cut from it.
    const char* layoutText = pango_layout_get_text(layout);

    double pen = 0;
    PangoLayoutLine* line = pango_layout_get_line_readonly(layout, 0);
    for (GSList* l = line ? line->runs : nullptr; l; l = l->next) {
        PangoGlyphItem* item = static_cast<PangoGlyphItem*>(l->data);
        PangoGlyphString* glyphs = item->glyphs;
        auto run = std::make_shared<GlyphRun>();
        run->font = scaledFontOf(item->item->analysis.font);
        run->originX = pen;
        run->utf8.assign(layoutText + item->item->offset, size_t(item->item->length));
        // An odd bidi level runs right to left.
        const bool rightToLeft = item->item->analysis.level % 2 != 0;
        if (!rightToLeft) {
            PangoGlyphItemIter iter;
            // Each cluster records its bytes and the glyphs added for it: where the font joins
            // "fi" into one glyph, that cluster is 2 bytes and 1 glyph; empty glyphs count 0.
            for (gboolean ok = pango_glyph_item_iter_init_start(&iter, item, layoutText); ok;
                 ok = pango_glyph_item_iter_next_cluster(&iter)) {
                const size_t before = run->glyphs.size();
                for (int g = iter.start_glyph; g < iter.end_glyph; ++g) {
                    addGlyph(*run, glyphs->glyphs[g], pen);
                    pen += glyphs->glyphs[g].geometry.width / double(PANGO_SCALE);
                }
                run->clusters.push_back({iter.end_index - iter.start_index, int(run->glyphs.size() - before)});
            }
        } else {
            // Right-to-left runs take their glyphs in Pango's stored order and record no clusters.
            for (int g = 0; g < glyphs->num_glyphs; ++g) {
                addGlyph(*run, glyphs->glyphs[g], pen);
                pen += glyphs->glyphs[g].geometry.width / double(PANGO_SCALE);
            }
        }
        // A run without a cairo font is dropped, but the pen has already passed it, so the width
        // and later origins keep its space.
        if (run->font) {
            kept.outlines->ensure(*run);
            shaped->runs.push_back(run);
        }
    }
    shaped->width = pen;
    g_object_unref(layout);
    kept.shapes.emplace(std::move(key), shaped);
    return shaped;
}

} // namespace pdfdraw
