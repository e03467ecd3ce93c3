#include "support/drawing_check.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include <QFileInfo>
#include <QString>

namespace {

std::string NoSansSerifFont()
{
    if (!FcInit())
        return "fontconfig cannot start";
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif"));
    if (!pattern)
        return "fontconfig cannot read a font name";
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    std::string why;
    FcChar8* file = nullptr;
    if (!match || FcPatternGetString(match, FC_FILE, 0, &file) != FcResultMatch || !file)
        why = "fontconfig finds no sans-serif font";
    else if (!QFileInfo(QString::fromUtf8(reinterpret_cast<const char*>(file))).isReadable())
        why = std::string("fontconfig names a sans-serif font that cannot be read: ") +
              reinterpret_cast<const char*>(file);
    if (match)
        FcPatternDestroy(match);
    return why;
}

std::string NoImageSurface()
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 16, 16);
    const cairo_status_t status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS)
        return std::string("cairo cannot make an image surface: ") + cairo_status_to_string(status);
    return {};
}

std::string NoPangoFont()
{
    PangoFontMap* map = pango_cairo_font_map_get_default();
    if (!map)
        return "Pango has no font map";
    PangoContext* context = pango_font_map_create_context(map);
    PangoFontDescription* description = pango_font_description_from_string("Sans 12");
    PangoFont* font = pango_font_map_load_font(map, context, description);
    pango_font_description_free(description);
    g_object_unref(context);
    if (!font)
        return "Pango cannot load a font";
    g_object_unref(font);
    return {};
}

} // namespace

std::string WhyThisMachineCannotDraw()
{
    static const std::string why = [] {
        for (std::string (*check)() : {NoSansSerifFont, NoImageSurface, NoPangoFont}) {
            std::string reason = check();
            if (!reason.empty())
                return reason;
        }
        return std::string();
    }();
    return why;
}
