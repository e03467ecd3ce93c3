/*
 * Checks how a photo's cache file name is built: the work directory, "staticfile_", the MD5 hex
 * digest of the photo's path, then the numbers of the cut. A frame with no width or height gives
 * an empty name. A zoom that cannot be inverted counts as no fit, so the name falls back to the
 * frame's own numbers.
 */
#include "render/miniaturyunit.h"
#include "render/photo_cache.h"

#include <QDir>
#include <gtest/gtest.h>

#include "render/render_fixture.h"

#include <limits>

using namespace render_test;

namespace {


} // namespace

TEST(PhotoCacheName, HoldsTheDigestOfThePathAndTheNumbersOfTheCut)
{
    const QString photo = QStringLiteral("/home/u/Multimedia/abc.jpg");
    const QString prefix = QDir(QStringLiteral("/work")).filePath(QStringLiteral("staticfile_") + MD5Hex(photo));
    struct Case {
        TQPictureInfo info;
        TQ_Rect frame;
        QString parts;
    };
    // With no fit the frame itself is the cut, and its first number is 1000 times width over
    // height, truncated: {10, 20, 130, 100} spans 120 by 80 and gives 1500, while 80 by 120 gives
    // 666.
    const Case kCases[] = {
        {TQPictureInfo(), TQ_Rect{10, 20, 130, 100}, QStringLiteral("_1500_120_80")},
        {FittedInfo(1.25, 10, 20, 410, 320), TQ_Rect{0, 0, 50, 50}, QStringLiteral("_800_100_200_4000_3000")},
        {FittedInfo(1.0, -2.55, 0, 100, 100), TQ_Rect{}, QStringLiteral("_1000_-25_0_1025_1000")},
        {TQPictureInfo(), TQ_Rect{0, 0, 80, 120}, QStringLiteral("_666_80_120")},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(PhotoCacheBase(QStringLiteral("/work"), photo, c.info, c.frame), prefix + c.parts)
            << qPrintable(c.parts);
    EXPECT_EQ(MD5Hex(photo).size(), 32);
}

TEST(PhotoCacheName, FrameWithoutHeightOrWidthHasNoCut)
{
    // The last frame ends left of where it starts, so it has no width either.
    for (const TQ_Rect frame : {TQ_Rect{0, 0, 120, 0}, TQ_Rect{0, 0, 0, 80}, TQ_Rect{}, TQ_Rect{10, 10, 5, 20}})
        EXPECT_TRUE(PhotoCacheBase(QStringLiteral("/w"), QStringLiteral("/p.jpg"), TQPictureInfo(), frame).isEmpty());
}

TEST(PhotoCacheName, ZoomThatCannotBeInvertedCountsAsNotFitted)
{
    // Zero, negative and infinite zoom each fall back to the frame's numbers, where 30 by 20 gives
    // 1500.
    for (double zoom : {0.0, -1.0, std::numeric_limits<double>::infinity()}) {
        const TQPictureInfo info = FittedInfo(zoom, 0, 0, 100, 100);
        EXPECT_FALSE(PhotoHasCut(info)) << zoom;
        EXPECT_TRUE(PhotoCacheBase("/w", "/p.jpg", info, TQ_Rect{0, 0, 30, 20}).endsWith("_1500_30_20")) << zoom;
    }
    EXPECT_TRUE(PhotoHasCut(FittedInfo(1.0, 0, 0, 100, 100)));
}
