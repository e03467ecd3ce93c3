// Letters of a raster made for the screen, drawn straight into the band's pixels: each glyph's flattened outline
// filled by exact area coverage, and its stroke filled the same way as the ring between the outline's two
// offset polygons, mitred as cairo mitres. Stroking every letter through cairo cost more than the rest of the
// preview together; this comes out within a fraction of a pixel of cairo's exact raster.
#pragma once

#include "render/pdf/displaylist.h"
#include "render/pdf/screentarget.h"

namespace pdfdraw {

struct Colour {
    int r, g, b;
};

// Draws the pieces' fills and then their outlines onto cr's target. Returns false, having drawn
// nothing, where it cannot match cairo: a target that is not a plain RGB24 image, a clip that is not a set
// of pixel rectangles, a gradient or dashed outline, another operator, an outline whose pen the page's matrix
// squeezes, letters without their rings (GlyphOutlines::ensureRings).
bool drawScreenText(cairo_t* cr, const std::vector<TextPiece>& pieces, const GlyphOutlines& outlines,
                    const ReplayContext& context, bool doFill, const Paint& fill, bool doStroke, const Stroke& outline,
                    double alpha);

// Blends a shape of closed contours in device pixels (x, y pairs, contours starting at starts) onto t by its
// exact area coverage, the winding capped at one, as the letters are filled.
void fillShape(const ScreenTarget& t, const std::vector<double>& pts, const std::vector<int>& starts,
               const Colour& colour, double alpha);

// The rings that make up the stroke of a closed outline (x, y pairs, contours starting at starts) with a pen
// of half width `half`: for each contour the ring between its two offset polygons, mitred as cairo mitres
// and turned so that all count the same way. Appended to outPts and outStarts.
void strokeRing(const std::vector<double>& pts, const std::vector<int>& starts, double half,
                std::vector<double>& outPts, std::vector<int>& outStarts);

// The half width, in a glyph's own units, of an outline of lineWidth page points around glyphs placed by
// `textMatrix`; 0 where the matrix is not a turn and a uniform scale, which keeps the ring's shape.
double ringHalfWidth(double lineWidth, const cairo_matrix_t& textMatrix);

} // namespace pdfdraw
