// Enlarged pictures drawn straight into a screen raster against cairo's own drawing of the same operation:
// scales, fractional offsets, mirrors, alpha, clips of the band and picture edges between pixels; and the
// cases it must hand back to cairo untouched.
#include "render/pdf/displaylist.h"
#include "render/pdf/screenpicture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <ostream>
#include <vector>

using pdfdraw::Picture;

namespace {

constexpr int kWidth = 260, kHeight = 170;

// Deterministic noise: neighbouring pixels differ by up to the whole range, so a sample taken a fraction of a
// pixel away from cairo's shows at once.
struct Noise {
    uint32_t state;
    uint32_t next()
    {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
};

std::shared_ptr<Picture> MakePicture(int width, int height, cairo_format_t format)
{
    auto picture = std::make_shared<Picture>();
    picture->format = format;
    picture->width = width;
    picture->height = height;
    picture->surface = cairo_image_surface_create(format, width, height);
    picture->pixels = cairo_image_surface_get_data(picture->surface);
    picture->stride = cairo_image_surface_get_stride(picture->surface);
    Noise noise{uint32_t(width * 31 + height)};
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(picture->pixels + size_t(y) * size_t(picture->stride));
        for (int x = 0; x < width; ++x) {
            uint32_t pixel = noise.next() & 0xFFFFFF;
            if (format == CAIRO_FORMAT_ARGB32) {
                // Clear, opaque and part-covered pixels, premultiplied.
                const uint32_t kind = noise.next() % 3, a = kind == 0 ? 0 : kind == 1 ? 255 : noise.next() & 0xFF;
                pixel = a << 24;
                for (int shift = 0; shift < 24; shift += 8)
                    pixel |= ((noise.next() & 0xFF) * a / 255) << shift;
            }
            row[x] = pixel | (format == CAIRO_FORMAT_RGB24 ? 0xFF000000u : 0u);
        }
    }
    cairo_surface_mark_dirty(picture->surface);
    return picture;
}

// A band buffer painted with a soft pattern, as a page under the motif would be.
cairo_surface_t* MakeBand(int width = kWidth, int height = kHeight)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + size_t(y) * size_t(stride));
        for (int x = 0; x < width; ++x)
            row[x] = 0xFF000000u | uint32_t(x % 256) << 16 | uint32_t(y % 256) << 8 | uint32_t((x + y) % 256);
    }
    cairo_surface_mark_dirty(surface);
    return surface;
}

uint32_t PixelAt(cairo_surface_t* surface, int x, int y)
{
    const unsigned char* data = cairo_image_surface_get_data(surface);
    return reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(cairo_image_surface_get_stride(surface)))[x];
}

int ChannelDifference(uint32_t a, uint32_t b)
{
    int most = 0;
    for (int shift = 0; shift < 24; shift += 8)
        most = std::max(most, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return most;
}

struct Rect {
    int x0, y0, x1, y1;
    bool contains(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

struct Case {
    const char* name;
    cairo_format_t format;
    int width, height;                      // the picture's pixels
    double xx, yy, x0, y0;                  // picture pixels to page points, no turn
    double pageScale, bandTop;              // page points to the band's pixels, as the rasteriser sets them
    double alpha;
    std::vector<Rect> clip;                 // the band's clip in device pixels; none: the whole band
    int bandWidth = kWidth, bandHeight = kHeight;
    friend std::ostream& operator<<(std::ostream& out, const Case& c) { return out << c.name; }
};

void PlaceBand(cairo_t* cr, const Case& c)
{
    for (const Rect& r : c.clip)
        cairo_rectangle(cr, r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
    if (!c.clip.empty())
        cairo_clip(cr);
    cairo_scale(cr, c.pageScale, c.pageScale);
    cairo_translate(cr, 0, -c.bandTop / c.pageScale);
}

cairo_matrix_t PictureMatrix(const Case& c)
{
    cairo_matrix_t m;
    cairo_matrix_init(&m, c.xx, 0, 0, c.yy, c.x0, c.y0);
    return m;
}

// The picture's rectangle on the band: the pixels it touches, and those it covers whole.
struct Boxes {
    Rect touched, covered;
};
Boxes PictureBoxes(const Case& c)
{
    const double xs[2] = {c.x0 * c.pageScale, (c.x0 + c.xx * c.width) * c.pageScale};
    const double ys[2] = {c.y0 * c.pageScale - c.bandTop, (c.y0 + c.yy * c.height) * c.pageScale - c.bandTop};
    const double left = std::min(xs[0], xs[1]), right = std::max(xs[0], xs[1]);
    const double top = std::min(ys[0], ys[1]), bottom = std::max(ys[0], ys[1]);
    return {{int(std::floor(left)), int(std::floor(top)), int(std::ceil(right)), int(std::ceil(bottom))},
            {int(std::ceil(left)), int(std::ceil(top)), int(std::floor(right)), int(std::floor(bottom))}};
}

class ScreenPicture : public ::testing::TestWithParam<Case> {};

TEST_P(ScreenPicture, MatchesCairosEnlargementAndDrawsNothingOutside)
{
    const Case& c = GetParam();
    const auto picture = MakePicture(c.width, c.height, c.format);
    cairo_surface_t* background = MakeBand(c.bandWidth, c.bandHeight);
    cairo_surface_t* exact = MakeBand(c.bandWidth, c.bandHeight);
    cairo_surface_t* fast = MakeBand(c.bandWidth, c.bandHeight);

    cairo_t* cr = cairo_create(exact);
    PlaceBand(cr, c);
    pdfdraw::ReplayContext exportRaster;  // a raster for a file: always cairo
    pdfdraw::pictureOperation(picture, PictureMatrix(c), c.alpha).draw(cr, exportRaster);
    cairo_destroy(cr);
    cr = cairo_create(fast);
    PlaceBand(cr, c);
    ASSERT_TRUE(pdfdraw::drawScreenPicture(cr, *picture, PictureMatrix(c), c.alpha));
    cairo_destroy(cr);
    cairo_surface_flush(exact);
    cairo_surface_flush(fast);

    // Sample positions and weights are pixman's, so pixels the picture covers whole come out exactly as
    // cairo's; where its edge falls between pixels cairo's coverage is rounded a little differently.
    const Boxes boxes = PictureBoxes(c);
    auto clipped = [&c](int x, int y) {
        return c.clip.empty() ||
            std::any_of(c.clip.begin(), c.clip.end(), [&](const Rect& r) { return r.contains(x, y); });
    };
    int worstInside = 0, worstAtEdges = 0, changed = 0;
    for (int y = 0; y < c.bandHeight; ++y) {
        for (int x = 0; x < c.bandWidth; ++x) {
            const uint32_t a = PixelAt(exact, x, y), b = PixelAt(fast, x, y);
            int& worst = boxes.covered.contains(x, y) ? worstInside : worstAtEdges;
            worst = std::max(worst, ChannelDifference(a, b));
            if (!(boxes.touched.contains(x, y) && clipped(x, y))) {
                ASSERT_EQ(b & 0xFFFFFF, PixelAt(background, x, y) & 0xFFFFFF) << "drawn outside at " << x << "," << y;
            }
            changed += ChannelDifference(b, PixelAt(background, x, y)) > 0;
        }
    }
    EXPECT_EQ(worstInside, 0);
    EXPECT_LE(worstAtEdges, 2);
    EXPECT_GT(changed, 100);  // the case really draws something
    cairo_surface_destroy(background);
    cairo_surface_destroy(exact);
    cairo_surface_destroy(fast);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScreenPicture,
    ::testing::Values(
        Case{"fractional scale and offset", CAIRO_FORMAT_RGB24, 40, 30, 4.7, 5.3, 3.3, 2.6, 1, 0, 1, {}},
        Case{"whole scale, whole offset", CAIRO_FORMAT_RGB24, 60, 40, 3, 3, 20, 10, 1, 0, 1, {}},
        Case{"scale one, half-pixel offset", CAIRO_FORMAT_RGB24, 200, 150, 1, 1, 10.5, 7.25, 1, 0, 1, {}},
        Case{"barely enlarged one way", CAIRO_FORMAT_RGB24, 180, 20, 1.2, 7.1, 5.1, 3.4, 1, 0, 1, {}},
        Case{"mirrored across", CAIRO_FORMAT_RGB24, 50, 30, -4.5, 5.0, 240.3, 4.1, 1, 0, 1, {}},
        Case{"mirrored both ways", CAIRO_FORMAT_RGB24, 50, 30, -4.5, -5.25, 240.3, 160.6, 1, 0, 1, {}},
        Case{"premultiplied alpha", CAIRO_FORMAT_ARGB32, 70, 45, 3.3, 3.6, 6.2, 1.9, 1, 0, 1, {}},
        Case{"constant alpha", CAIRO_FORMAT_RGB24, 40, 30, 5.5, 5.5, 8.4, 3.9, 1, 0, 0.5, {}},
        Case{"premultiplied and constant alpha", CAIRO_FORMAT_ARGB32, 40, 30, 5.5, 5.5, 8.4, 3.9, 1, 0, 0.3,
             {}},
        Case{"clipped to a rectangle of the band", CAIRO_FORMAT_RGB24, 60, 40, 4.2, 4.2, 0.7, 0.2, 1, 0, 1,
             {{31, 17, 201, 133}}},
        Case{"edges between pixels inside the clip", CAIRO_FORMAT_RGB24, 30, 20, 6.37, 6.11, 17.4, 21.7, 1, 0, 1,
             {{5, 3, 250, 160}}},
        Case{"edges between pixels with alpha", CAIRO_FORMAT_ARGB32, 30, 20, 6.37, 6.11, 17.4, 21.7, 1, 0, 0.7,
             {}},
        // A page-sized motif seen through one band of a 144 dpi preview, far from the page's origin.
        Case{"motif band of a large page", CAIRO_FORMAT_RGB24, 400, 300, 2.5, 2.5, -310.2, 20.1, 2, 1310, 1,
             {}},
        Case{"motif band cut by the band's clip", CAIRO_FORMAT_RGB24, 400, 300, 2.5, 2.5, -310.2, 20.1, 2, 1310, 1,
             {{0, 40, kWidth, 100}}},
        Case{"clipped to two separate rectangles", CAIRO_FORMAT_ARGB32, 60, 40, 4.2, 4.4, 0.7, 0.2, 1, 0, 0.8,
             {{10, 12, 90, 60}, {140, 70, 230, 150}}},
        // A band larger than the caches, written without being read first.
        Case{"band wider than the caches", CAIRO_FORMAT_RGB24, 400, 300, 2.5, 2.5, -31.7, 20.1, 2, 1310, 1, {}, 2300,
             480}));

// Where drawing straight into the band could not match cairo, nothing is drawn and cairo draws as before.
TEST(ScreenPictureFallback, LeavesTurnedShrunkAndUnusualTargetsToCairo)
{
    struct Fallback {
        const char* name;
        cairo_matrix_t matrix;
        void (*prepare)(cairo_t*);
    };
    const Fallback cases[] = {
        {"turned", {4 * std::cos(0.3), 4 * std::sin(0.3), -4 * std::sin(0.3), 4 * std::cos(0.3), 60, 10},
         [](cairo_t*) {}},
        {"shrunk one way", {0.5, 0, 0, 4, 10, 10}, [](cairo_t*) {}},
        {"another operator", {4, 0, 0, 4, 10, 10}, [](cairo_t* cr) { cairo_set_operator(cr, CAIRO_OPERATOR_ADD); }},
        {"clip edge between pixels", {4, 0, 0, 4, 10, 10},
         [](cairo_t* cr) {
             cairo_rectangle(cr, 20.5, 10, 100, 100);
             cairo_clip(cr);
         }},
    };
    const auto picture = MakePicture(30, 20, CAIRO_FORMAT_RGB24);
    for (const Fallback& c : cases) {
        SCOPED_TRACE(c.name);
        cairo_surface_t* background = MakeBand();
        cairo_surface_t* surface = MakeBand();
        cairo_t* cr = cairo_create(surface);
        c.prepare(cr);
        EXPECT_FALSE(pdfdraw::drawScreenPicture(cr, *picture, c.matrix, 1.0));
        cairo_destroy(cr);
        cairo_surface_flush(surface);
        EXPECT_EQ(std::memcmp(cairo_image_surface_get_data(surface), cairo_image_surface_get_data(background),
                              size_t(cairo_image_surface_get_stride(surface)) * kHeight),
                  0);

        // The screen raster's operation still draws it, through cairo.
        cairo_surface_t* exact = MakeBand();
        cr = cairo_create(exact);
        c.prepare(cr);
        pdfdraw::pictureOperation(picture, c.matrix, 1.0).draw(cr, pdfdraw::ReplayContext{});
        cairo_destroy(cr);
        cr = cairo_create(surface);
        c.prepare(cr);
        pdfdraw::ReplayContext screen;
        screen.screen = true;
        pdfdraw::pictureOperation(picture, c.matrix, 1.0).draw(cr, screen);
        cairo_destroy(cr);
        cairo_surface_flush(exact);
        cairo_surface_flush(surface);
        EXPECT_EQ(std::memcmp(cairo_image_surface_get_data(surface), cairo_image_surface_get_data(exact),
                              size_t(cairo_image_surface_get_stride(surface)) * kHeight),
                  0);
        cairo_surface_destroy(background);
        cairo_surface_destroy(surface);
        cairo_surface_destroy(exact);
    }
}

} // namespace
