// Shapes of a raster made for the screen (the cells of the chart, their outlines, the page's plain layers)
// filled straight into the band: the flattened path's area coverage gathered sparsely, only where edges cross
// a pixel, and the runs between them filled whole. cairo's scan conversion of the cells' arcs cost a third of
// the preview's drawing.
#pragma once

#include "render/pdf/displaylist.h"

namespace pdfdraw {

// Fills and then strokes cr's current path (left in place) onto cr's target. Returns false, having drawn
// nothing, where it cannot match cairo: a target or clip that screenTarget refuses, a gradient, a dashed
// outline, an outline with an open end (its caps) or one that the matrix squeezes, points that are not finite,
// a fill rule, join or mitre limit other than cairo's defaults.
bool drawScreenPath(cairo_t* cr, bool fill, const Paint& fillPaint, bool stroke, const Stroke& line, double alpha);

} // namespace pdfdraw
