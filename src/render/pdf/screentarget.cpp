/*
 * Checks that cr paints with OVER, outside any group, onto an RGB24 image without device offset or
 * scale, and that its clip is a set of whole-pixel rectangles. It then records those rectangles
 * cut to the surface, flushes the surface and hands out its pixel pointer and stride for direct
 * writing.
 */
#include "render/pdf/screentarget.h"

#include <algorithm>
#include <cmath>

namespace pdfdraw {

bool screenTarget(cairo_t* cr, ScreenTarget& t)
{
    cairo_surface_t* target = cairo_get_target(cr);
    if (cairo_get_group_target(cr) != target || cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(target) != CAIRO_FORMAT_RGB24 || cairo_get_operator(cr) != CAIRO_OPERATOR_OVER)
        return false;
    double ox = 0, oy = 0, sx = 1, sy = 1;
    cairo_surface_get_device_offset(target, &ox, &oy);
    cairo_surface_get_device_scale(target, &sx, &sy);
    if (ox != 0 || oy != 0 || sx != 1 || sy != 1)
        return false;
    cairo_matrix_t base;
    cairo_get_matrix(cr, &base);
    // The clip is read under the identity matrix so the rectangles come in device pixels. The user
    // matrix is put back at once.
    cairo_identity_matrix(cr);
    cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(cr);
    cairo_set_matrix(cr, &base);
    // A clip that rectangles cannot describe comes back with an error status, and then nothing is
    // drawn directly.
    bool ok = list->status == CAIRO_STATUS_SUCCESS;
    t.width = cairo_image_surface_get_width(target);
    t.height = cairo_image_surface_get_height(target);
    t.clips.clear();
    for (int i = 0; ok && i < list->num_rectangles; ++i) {
        const cairo_rectangle_t& r = list->rectangles[i];
        // A clip edge between pixels would be smoothed by cairo.
        if (r.x != std::floor(r.x) || r.y != std::floor(r.y) || r.width != std::floor(r.width) ||
            r.height != std::floor(r.height)) {
            ok = false;
            break;
        }
        // Cut to the surface: x = -3 with width 10 on a 5-pixel-wide surface gives columns 0 to 5.
        // Rectangles left empty are dropped.
        PixelRect p{std::max(0, int(r.x)), std::max(0, int(r.y)), std::min(t.width, int(r.x + r.width)),
                    std::min(t.height, int(r.y + r.height))};
        if (p.x0 < p.x1 && p.y0 < p.y1)
            t.clips.push_back(p);
    }
    // Freed on every path, including a rejected rectangle.
    cairo_rectangle_list_destroy(list);
    if (!ok)
        return false;
    // Flushed so that cairo's pending drawing is in the pixels before they are read and
    // overwritten.
    cairo_surface_flush(target);
    t.data = cairo_image_surface_get_data(target);
    t.stride = cairo_image_surface_get_stride(target);
    return t.data != nullptr;
}

} // namespace pdfdraw
