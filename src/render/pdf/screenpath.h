// Shapes of a raster made for the screen (the cells of the chart, their outlines, the page's plain and shaded
// layers) filled straight into the band: the flattened path's area coverage gathered sparsely, only where edges
// cross a pixel, and the runs between them filled whole. cairo's scan conversion of the cells' arcs cost a third of
// the preview's drawing.
#pragma once

#include "render/pdf/displaylist.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace pdfdraw {

// One recorded path flattened in the page's own units, kept by the first band that draws it for the others:
// cairo flattens under the band's matrix, whose turn and scale every band of a raster shares.
class FlatPathCache {
public:
    struct Flat {
        double xx = 0, yx = 0, xy = 0, yy = 0, tolerance = 0;  // the matrix's turn and scale, cairo's tolerance
        std::vector<double> pts;                                // user space
        std::vector<int> starts;
        bool open = false;
        bool ok = false;
    };
    // The flat path made under matrix m and the tolerance, or null.
    const Flat* find(const cairo_matrix_t& m, double tolerance) const;
    void keep(Flat flat);

private:
    std::atomic<bool> ready_{false};
    std::mutex mutex_;
    Flat flat_;
};

// Fills and then strokes `path` onto cr's target, leaving cr without a current path. Returns false, having
// drawn nothing, where it cannot match cairo: a target or clip that screenTarget refuses, a gradient outline, a
// gradient without a direction, a dashed outline, an outline with an open end (its caps) or one that the matrix
// squeezes, points that are not finite, a fill rule, join or mitre limit other than cairo's defaults.
bool drawScreenPath(cairo_t* cr, const Path& path, FlatPathCache& cache, bool fill, const Paint& fillPaint,
                    bool stroke, const Stroke& line, double alpha);

} // namespace pdfdraw
