// Shaped texts kept from one shaper to the next on the same thread, with the outlines of their glyphs.
#include "render/pdf/textshaper.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using pdfdraw::ShapedText;
using pdfdraw::TextShaper;

const QString kName = QString::fromUtf8("Łucja Źdźbłowska *12.3.1845");

// Every glyph of the shape has an outline in the shaper's outlines.
::testing::AssertionResult HasOutlines(const TextShaper& shaper, const ShapedText& shaped)
{
    int glyphs = 0;
    for (const auto& run : shaped.runs) {
        for (const cairo_glyph_t& g : run->glyphs) {
            ++glyphs;
            if (!shaper.outlines()->find(run->font, g.index))
                return ::testing::AssertionFailure() << "glyph " << g.index << " has no outline";
        }
    }
    if (glyphs == 0)
        return ::testing::AssertionFailure() << "no glyphs";
    return ::testing::AssertionSuccess();
}

TEST(TextShaperKeeping, ANewShaperOnTheSameThreadReusesShapesAndOutlines)
{
    auto first = std::make_unique<TextShaper>();
    const int font = first->addFont(QStringLiteral("Arial"));
    ASSERT_GE(font, 0);
    const auto shaped = first->shape(font, 9.5, kName);
    const auto outlines = first->outlines();
    first.reset();

    TextShaper second;
    const int again = second.addFont(QStringLiteral("Arial"));
    EXPECT_EQ(second.shape(again, 9.5, kName), shaped);
    EXPECT_EQ(second.outlines(), outlines);
    EXPECT_TRUE(HasOutlines(second, *shaped));

    // Another size, another style: shaped afresh.
    EXPECT_NE(second.shape(again, 10.0, kName), shaped);
    const int bold = second.addFont(QStringLiteral("Arial [Bold]"));
    const auto boldShape = second.shape(bold, 9.5, kName);
    EXPECT_NE(boldShape, shaped);
    EXPECT_GT(boldShape->width, shaped->width);
}

TEST(TextShaperKeeping, AnotherThreadShapesWithItsOwnFonts)
{
    TextShaper here;
    const auto shaped = here.shape(here.addFont(QStringLiteral("Arial")), 9.5, kName);
    std::shared_ptr<const ShapedText> there;
    bool outlined = false;
    std::thread([&] {
        TextShaper shaper;
        there = shaper.shape(shaper.addFont(QStringLiteral("Arial")), 9.5, kName);
        outlined = HasOutlines(shaper, *there);
    }).join();
    EXPECT_NE(there, shaped);
    EXPECT_TRUE(outlined);
    EXPECT_DOUBLE_EQ(there->width, shaped->width);
}

// Past the limit, shapes and outlines are let go together: a shape made after it still has its outlines, and
// one kept from before is shaped again.
TEST(TextShaperKeeping, LetsShapesAndOutlinesGoTogether)
{
    TextShaper shaper;
    const int font = shaper.addFont(QStringLiteral("Arial"));
    const auto before = shaper.shape(font, 7.25, kName);
    for (size_t i = 0; i <= pdfdraw::kMaxKeptShapes; ++i)
        shaper.shape(font, 7.25, QString::number(i));
    const auto after = shaper.shape(font, 7.25, kName);
    EXPECT_NE(after, before);
    EXPECT_TRUE(HasOutlines(shaper, *after));
}

} // namespace
