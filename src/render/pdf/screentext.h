// Letters of a raster made for the screen, drawn straight into the band's pixels: each glyph's flattened outline
// filled by exact area coverage, and its stroke filled the same way as the ring between the outline's two
// offset polygons, mitred as cairo mitres. Stroking every letter through cairo cost more than the rest of the
// preview together; this comes out within a fraction of a pixel of cairo's exact raster.
#pragma once

#include "render/pdf/displaylist.h"

namespace pdfdraw {

// Draws the pieces' fills and then their outlines onto cr's target. Returns false, having drawn
// nothing, where it cannot match cairo: a target that is not a plain RGB24 image, a clip that is not a set
// of pixel rectangles, a gradient or dashed outline, another operator.
bool drawScreenText(cairo_t* cr, const std::vector<TextPiece>& pieces, const GlyphOutlines& outlines,
                    const ReplayContext& context, bool doFill, const Paint& fill, bool doStroke, const Stroke& outline,
                    double alpha);

} // namespace pdfdraw
