// Fonts and text shaping over Pango at 72 dpi, without hinting or rounded glyph positions, so that sizes are
// points and widths exact. Shaped texts and their glyphs' outlines are kept by the thread for its later shapers
// (up to kMaxKeptShapes texts, then let go together): a text measured and then drawn is laid out once, and a
// preview made again after a change of settings lays out none of its unchanged names.
#pragma once

#include "render/pdf/displaylist.h"

#include <QString>

#include <map>
#include <memory>
#include <tuple>
#include <vector>

typedef struct _PangoContext PangoContext;
typedef struct _PangoFontDescription PangoFontDescription;

namespace pdfdraw {

struct ShapedText {
    std::vector<std::shared_ptr<const GlyphRun>> runs;
    double width = 0;
};

inline constexpr size_t kMaxKeptShapes = 8000;  // 511 different people make about 2,000 texts

struct FontMetrics {
    double ascent = 0, descent = 0;  // points, descent positive
};

class TextShaper {
public:
    TextShaper();
    ~TextShaper();
    TextShaper(const TextShaper&) = delete;
    TextShaper& operator=(const TextShaper&) = delete;

    // A font named "Family", "Family [Bold]", "Family [Italic]" or "Family [BoldItalic]"; index >= 0 or -1.
    int addFont(const QString& nameWithStyle);
    QString loadedFamily(int font) const;
    std::shared_ptr<const ShapedText> shape(int font, double size, const QString& text);
    FontMetrics metrics(int font, double size);
    // Outlines of every glyph shaped so far.
    std::shared_ptr<GlyphOutlines> outlines() const;

private:
    struct Font {
        PangoFontDescription* description = nullptr;
        QString family;
        QString key;  // the description as text
    };
    PangoContext* context_ = nullptr;
    std::vector<Font> fonts_;
    std::map<std::pair<int, double>, FontMetrics> metrics_;
};

} // namespace pdfdraw
