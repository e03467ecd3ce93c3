/*
 * Checks how a photo's cut is fitted to a frame, changed by zoom, move and reset actions, and
 * written to and read from its '#'-separated text. Most tests start from a 400 x 300 image fitted
 * into a 100 x 100 frame.
 */
#include "project/tqpictureinfo.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

TQPictureInfo Fitted400x300()
{
    TQPictureInfo info;
    info.SetFileName("/m/a.jpg");
    info.SetImageSize(400, 300);
    info.Reset();
    EXPECT_TRUE(info.FitToFrame(100, 100));
    return info;
}

void ExpectCrop(const TQPictureInfo& info, double l, double t, double r, double b)
{
    EXPECT_DOUBLE_EQ(info.CropLeft, l);
    EXPECT_DOUBLE_EQ(info.CropTop, t);
    EXPECT_DOUBLE_EQ(info.CropRight, r);
    EXPECT_DOUBLE_EQ(info.CropBottom, b);
}

}  // namespace

TEST(TQPictureInfo, NewInfoIsNotFitted)
{
    const TQPictureInfo info;
    EXPECT_FALSE(info.IsFitted());
    EXPECT_EQ(info.FrameWidth, -1.0);
    EXPECT_EQ(info.FrameHeight, -1.0);
    EXPECT_EQ(info.Zoom, 1.0);
    EXPECT_EQ(info.ToText(), "");
}

TEST(TQPictureInfo, FitsLargestCentredCut)
{
    const TQPictureInfo info = Fitted400x300();
    EXPECT_TRUE(info.IsFitted());
    EXPECT_DOUBLE_EQ(info.FitScale, 3.0);
    // The largest square cut is 300 x 300, centred in the 400 width: left (400 - 300) / 2 = 50,
    // right 350, scale 300 / 100 = 3.
    ExpectCrop(info, 50, 0, 350, 300);
}

TEST(TQPictureInfo, KeepsFitForAlmostTheSameFrame)
{
    TQPictureInfo info = Fitted400x300();
    info.ApplyAction(TQPictureInfo::ZoomIn);
    const TQPictureInfo before = info;
    // A 100.5 x 99.6 frame counts as the same one: the fit, zoom included, is kept and FitToFrame
    // returns false.
    EXPECT_FALSE(info.FitToFrame(100.5, 99.6));
    EXPECT_EQ(info, before);

    // A height 1.1 off refits: zoom returns to 1 and the scale becomes 300 / 98.9.
    EXPECT_TRUE(info.FitToFrame(100, 98.9));
    EXPECT_EQ(info.Zoom, 1.0);
    EXPECT_DOUBLE_EQ(info.FitScale, 300 / 98.9);
    EXPECT_DOUBLE_EQ(info.CropTop, 0.0);
}

TEST(TQPictureInfo, NoImageSizeStaysNotFitted)
{
    TQPictureInfo info;
    EXPECT_FALSE(info.FitToFrame(100, 100));
    EXPECT_FALSE(info.IsFitted());
}

// A frame or photo without area must neither divide by zero nor reach an int conversion.
TEST(TQPictureInfo, EmptyFrameOrImageIsNotFitted)
{
    struct Case
    {
        double imageW, imageH, frameW, frameH;
    };
    const Case cases[] = {{400, 300, 0, 0},   {400, 300, 0, 100}, {400, 300, 100, 0}, {400, 300, -5, 100},
                          {0, 0, 100, 100},   {0, 300, 100, 100}, {-400, 300, 100, 100}};
    for (const Case& c : cases) {
        TQPictureInfo info;
        info.SetImageSize(c.imageW, c.imageH);
        EXPECT_FALSE(info.FitToFrame(c.frameW, c.frameH)) << c.imageW << " " << c.frameW << " " << c.frameH;
        EXPECT_FALSE(info.IsFitted());
        EXPECT_EQ(info.ToText(), "");
    }

    // Read back from a file with a zero frame: still not fitted, and written as such.
    TQPictureInfo info;
    // The third and fourth fields, the frame, are zero: the text is accepted but gives no fit.
    ASSERT_TRUE(info.FromText("/m/a.jpg", "400000#300000#0#0#3000#1000#0#0#0#0"));
    EXPECT_FALSE(info.IsFitted());
    EXPECT_EQ(info.ToText(), "");
}

TEST(TQPictureInfo, ZoomIsBoundedByTheImage)
{
    TQPictureInfo info = Fitted400x300();
    // Zooming out below 1 is refused and returns 0; zooming in returns 1 and sets Zoom to 1.05,
    // leaving the crop as it was.
    EXPECT_EQ(info.ApplyAction(TQPictureInfo::ZoomOut), 0);
    EXPECT_EQ(info.Zoom, 1.0);
    EXPECT_EQ(info.ApplyAction(TQPictureInfo::ZoomIn), 1);
    EXPECT_DOUBLE_EQ(info.Zoom, 1.05);
    ExpectCrop(info, 50, 0, 350, 300);
}

TEST(TQPictureInfo, MovesAreClampedKeepingSize)
{
    TQPictureInfo info = Fitted400x300();
    EXPECT_EQ(info.ApplyAction(TQPictureInfo::MoveUp), 1);  // already at the top
    ExpectCrop(info, 50, 0, 350, 300);
    EXPECT_EQ(info.ApplyAction(TQPictureInfo::MoveLeft), 1);
    // A step of 60 takes the left edge from 50 to -10; the whole 300-wide cut is then shifted back
    // to 0, not trimmed.
    ExpectCrop(info, 0, 0, 300, 300);  // moved to -10, clamped back with its width
}

TEST(TQPictureInfo, MoveLeftAtEdgeStays)
{
    TQPictureInfo info = Fitted400x300();
    info.CropLeft = 0;
    info.CropRight = 300;
    info.ApplyAction(TQPictureInfo::MoveLeft);
    ExpectCrop(info, 0, 0, 300, 300);
    info.ApplyAction(TQPictureInfo::MoveRight);
    ExpectCrop(info, 60, 0, 360, 300);
    info.ApplyAction(TQPictureInfo::MoveRight);
    // Another step would end at 420, past the 400 width, so the cut stops at 100..400.
    ExpectCrop(info, 100, 0, 400, 300);
}

TEST(TQPictureInfo, ResetFitRestoresCentredCut)
{
    TQPictureInfo info = Fitted400x300();
    info.ApplyAction(TQPictureInfo::ZoomIn);
    info.ApplyAction(TQPictureInfo::ZoomIn);
    info.ApplyAction(TQPictureInfo::MoveRight);
    info.FitScale = 2.5;  // not recomputed by the reset
    EXPECT_EQ(info.ApplyAction(TQPictureInfo::ResetFit), 1);
    EXPECT_EQ(info.Zoom, 1.0);
    EXPECT_DOUBLE_EQ(info.FitScale, 2.5);
    // Reset sizes the cut as the kept FitScale times the frame, 2.5 x 100 = 250, centred: (400 -
    // 250) / 2 = 75 and (300 - 250) / 2 = 25.
    ExpectCrop(info, 75, 25, 325, 275);
}

TEST(TQPictureInfo, UnknownActionDoesNothing)
{
    TQPictureInfo info = Fitted400x300();
    const TQPictureInfo before = info;
    EXPECT_EQ(info.ApplyAction(99), 0);
    EXPECT_EQ(info, before);
}

TEST(TQPictureInfo, TextFormRoundTrips)
{
    const TQPictureInfo info = Fitted400x300();
    // Fields in order: image width and height, frame width and height, FitScale, Zoom, crop left,
    // top, right, bottom, each in thousandths.
    EXPECT_EQ(info.ToText(), "400000#300000#100000#100000#3000#1000#50000#0#350000#300000");

    TQPictureInfo back;
    ASSERT_TRUE(back.FromText("/m/a.jpg", info.ToText()));
    EXPECT_EQ(back, info);

    TQPictureInfo truncated = info;
    truncated.CropLeft = 12.34567;
    truncated.Zoom = -0.0019;
    // Thousandths are truncated toward zero: 12.34567 gives 12345, -0.0019 gives -1.
    EXPECT_EQ(truncated.ToText().split('#')[6], "12345");
    EXPECT_EQ(truncated.ToText().split('#')[5], "-1");
}

TEST(TQPictureInfo, FromTextRejectsShortOrNonNumericText)
{
    TQPictureInfo info = Fitted400x300();
    const TQPictureInfo before = info;
    EXPECT_FALSE(info.FromText("/x", "1#2#3"));
    EXPECT_FALSE(info.FromText("/x", "1#2#3#4#5#6#7#8#9#a"));
    EXPECT_EQ(info, before);

    // Empty text is accepted and only drops the fit: the file name passed is not taken and the
    // image size stays.
    EXPECT_TRUE(info.FromText("/x", ""));
    EXPECT_FALSE(info.IsFitted());
    EXPECT_EQ(info.FileName, "/m/a.jpg");
    EXPECT_EQ(info.ImageWidth, 400.0);
}
