// Pictures enlarged over a raster made for the screen (a page's background motif), drawn straight into the
// band's pixels. cairo's bilinear enlargement fetches four picture pixels for every output pixel; here each
// picture row a band needs is enlarged across once, and every output row is a blend of two such rows. Sample
// positions and weights follow pixman's fixed-point arithmetic, so the result is cairo's, pixel for pixel
// inside the picture and within a level or two where the picture's edge falls between pixels.
#pragma once

#include "render/pdf/displaylist.h"

namespace pdfdraw {

// Draws the picture's pixel square mapped by `matrix` (picture pixels to cr's user space) with constant
// alpha onto cr's target, as a raster draws it through cairo: bilinear, edge pixels repeated, cut off at the
// picture's rectangle. Returns false, having drawn nothing, where it cannot match cairo: a picture turned or
// shrunk on the way, a target that is not a plain RGB24 image, another operator, a clip that is not a set of
// pixel rectangles.
bool drawScreenPicture(cairo_t* cr, const Picture& picture, const cairo_matrix_t& matrix, double alpha);

} // namespace pdfdraw
