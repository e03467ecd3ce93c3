// Bounds of recorded paths: an operation is replayed only in the raster bands its bounds reach, so they must
// hold all the ink, and arcs must not claim their whole circle.
#include "render/pdf/displaylist.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace {

constexpr double kPi = 3.14159265358979323846;

struct ArcCase {
    const char* name;
    pdfdraw::PathCommand::Kind kind;
    double from, to;
};

const ArcCase kArcs[] = {
    {"quarter", pdfdraw::PathCommand::Arc, 0, kPi / 2},
    {"across zero", pdfdraw::PathCommand::Arc, -kPi / 4, kPi / 4},
    {"wraps to nearly a circle", pdfdraw::PathCommand::Arc, kPi / 2, 0.1},
    {"negative quarter", pdfdraw::PathCommand::ArcNegative, kPi / 4, -kPi / 4},
    {"negative wraps", pdfdraw::PathCommand::ArcNegative, 0, kPi / 2},
    {"small sector far round", pdfdraw::PathCommand::Arc, 7 * kPi + 0.2, 7 * kPi + 0.3},
    {"whole circle", pdfdraw::PathCommand::Arc, 0, 2 * kPi},
    {"several turns", pdfdraw::PathCommand::Arc, 1, 1 + 10 * kPi},
    {"angles out of any range", pdfdraw::PathCommand::Arc, 1e12, 2e12},
};

void PrintTo(const ArcCase& c, std::ostream* os) { *os << c.name; }

class ArcBounds : public ::testing::TestWithParam<ArcCase> {};

// cairo's own extents of the arc it draws are the reference: ours hold them and are no larger than they
// need be (within cairo's curve tolerance, 0.1 point).
TEST_P(ArcBounds, HoldTheArcAndNoMore)
{
    const ArcCase& arc = GetParam();
    const double cx = 300, cy = 200, r = 150;
    const pdfdraw::Path path{{arc.kind, {cx, cy, r, arc.from, arc.to}}};
    const pdfdraw::Box ours = pdfdraw::pathBounds(path);

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(surface);
    pdfdraw::appendPath(cr, path);
    double x0, y0, x1, y1;
    cairo_path_extents(cr, &x0, &y0, &x1, &y1);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);

    constexpr double kTolerance = 0.1;
    EXPECT_LE(ours.x0, x0 + kTolerance);
    EXPECT_LE(ours.y0, y0 + kTolerance);
    EXPECT_GE(ours.x1, x1 - kTolerance);
    EXPECT_GE(ours.y1, y1 - kTolerance);
    const bool unreadable = std::abs(arc.from) > 1e6;
    if (!unreadable) {
        EXPECT_GE(ours.x0, x0 - kTolerance);
        EXPECT_GE(ours.y0, y0 - kTolerance);
        EXPECT_LE(ours.x1, x1 + kTolerance);
        EXPECT_LE(ours.y1, y1 + kTolerance);
    }
}

INSTANTIATE_TEST_SUITE_P(Arcs, ArcBounds, ::testing::ValuesIn(kArcs),
                         [](const ::testing::TestParamInfo<ArcCase>& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

} // namespace
