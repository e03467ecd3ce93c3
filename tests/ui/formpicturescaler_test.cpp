/*
 * Tests the picture-fit dialog with a 400 x 300 photo that is red on its left half and blue on its
 * right, fitted to a 100 x 100 frame. The static FrameRect and PhotoRect turn a TQPictureInfo into
 * frame and photo rectangles in preview pixels, and the tests probe the preview bitmap Bitmapa at
 * points taken from those rectangles. The buttons are found by TQPictureInfo action tags and
 * change the crop. Setup is called before each showing and clears the saved flag and the bitmap.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <cmath>

#include "ui/formpicturescaler.h"
#include "ui_test_support.h"

namespace {

// A 400 x 300 photo, its left half red and its right half blue, fitted to a 100 x 100 frame.
struct FitDialog : testing::Test {
    QTemporaryDir folder;
    TFormPictureScaler dialog;

    // The photo is written fresh on each call, but its size is given through SetImageSize. Fitting
    // the 4:3 photo to a square frame keeps a centred crop 300 wide, so CropLeft starts at 50.
    TQPictureInfo FittedInfo()
    {
        QImage photo(400, 300, QImage::Format_RGB32);
        photo.fill(Qt::blue);
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 200; ++x)
                photo.setPixelColor(x, y, Qt::red);
        const QString file = folder.filePath("foto.png");
        EXPECT_TRUE(photo.save(file));
        TQPictureInfo info;
        info.SetFileName(file);
        info.SetImageSize(400, 300);
        info.Reset();
        EXPECT_TRUE(info.FitToFrame(100, 100));
        return info;
    }
    // The fixed dialog size gives the preview a fixed area. The event pass lets the dialog build
    // Bitmapa.
    void Show(const TQPictureInfo& info, int mode = 0)
    {
        dialog.Info = info;
        dialog.Setup(mode);
        dialog.resize(845, 610);
        dialog.show();
        QCoreApplication::processEvents();
    }
    // Reads the dialog's preview bitmap, not the screen.
    QColor Probe(int x, int y) const { return dialog.Bitmapa.pixelColor(x, y); }
};

bool Reddish(const QColor& c)
{
    // Loose thresholds allow for colours blended by scaling.
    return c.red() > 150 && c.blue() < 100;
}

bool Bluish(const QColor& c)
{
    return c.blue() > 150 && c.red() < 100;
}

} // namespace

TEST_F(FitDialog, FrameAndPhotoRectanglesOfARecord)
{
    TQPictureInfo info = FittedInfo();
    const TQ_Rect frame = TFormPictureScaler::FrameRect(600, 400, info);
    // A 100 x 100 frame centred in a 600 x 400 canvas: (600 - 100) / 2 = 250 and (400 - 100) / 2 =
    // 150.
    EXPECT_EQ(frame, (TQ_Rect{250, 150, 350, 250}));
    // Crop (50, 0)-(350, 300) at fit scale 3: the photo starts 50 / 3 frame units left of the frame.
    EXPECT_EQ(TFormPictureScaler::PhotoRect(frame, info), (TQ_Rect{233, 150, 366, 250}));
    info.ApplyAction(TQPictureInfo::ZoomIn);
    info.ApplyAction(TQPictureInfo::MoveDown);
    EXPECT_DOUBLE_EQ(info.Zoom, 1.05);
    EXPECT_DOUBLE_EQ(info.CropTop, 15.0);
    // CropTop 15 at scale 3 moves the photo's top up 5 units: 150 - 5 = 145.
    EXPECT_EQ(TFormPictureScaler::PhotoRect(frame, info), (TQ_Rect{233, 145, 373, 250}));
    // An unfitted record has no scale: the photo stands in the frame.
    EXPECT_EQ(TFormPictureScaler::PhotoRect(frame, TQPictureInfo()), frame);
    // A record read from a damaged project file gives pixels, not overflows.
    info.FitScale = 1e-300;
    info.CropTop = std::nan("");
    const TQ_Rect wild = TFormPictureScaler::PhotoRect(frame, info);
    EXPECT_EQ(wild.Top, 0);
    EXPECT_LT(wild.Left, -1000000);
}

TEST_F(FitDialog, PreviewShowsTheWholePhotoBehindTheFrame)
{
    Show(FittedInfo());
    ASSERT_FALSE(dialog.Bitmapa.isNull());
    EXPECT_EQ(dialog.Bitmapa.size(), dialog.PaintBoxPicture->size());
    const TQ_Rect frame = TFormPictureScaler::FrameRect(dialog.Bitmapa.width(), dialog.Bitmapa.height(), dialog.Info);
    const TQ_Rect photo = TFormPictureScaler::PhotoRect(frame, dialog.Info);
    const int midY = (frame.Top + frame.Bottom) / 2;
    EXPECT_TRUE(Reddish(Probe(photo.Left + 3, midY))) << "the photo outside the frame is drawn too";
    EXPECT_TRUE(Bluish(Probe(photo.Right - 3, midY)));
    // Five pixels left of the photo is plain background.
    EXPECT_EQ(Probe(photo.Left - 5, midY), QColor(Qt::white));
    // The frame's outline stands over the photo.
    EXPECT_LT(Probe(frame.Left, midY).red(), 200);

    // "🡸" moves the frame left over the photo: the photo moves right in the preview.
    dialog.Button(TQPictureInfo::MoveLeft)->click();
    // One press takes CropLeft from 50 to 0.
    EXPECT_DOUBLE_EQ(dialog.Info.CropLeft, 0.0);
    EXPECT_EQ(dialog.Button(TQPictureInfo::MoveLeft)->text(), QString::fromUtf8("🡸"));
    const TQ_Rect moved = TFormPictureScaler::PhotoRect(frame, dialog.Info);
    // With no crop on the left, the photo's left edge meets the frame's left edge.
    EXPECT_EQ(moved.Left, frame.Left);
    EXPECT_TRUE(Reddish(Probe(frame.Left + 3, midY)));
    // "↺" centres the crop again at zoom 1.
    dialog.Button(TQPictureInfo::ZoomIn)->click();
    dialog.Button(TQPictureInfo::ResetFit)->click();
    EXPECT_DOUBLE_EQ(dialog.Info.Zoom, 1.0);
    EXPECT_DOUBLE_EQ(dialog.Info.CropLeft, 50.0);
}

TEST_F(FitDialog, ButtonsCarryTheirTagsLeftToRight)
{
    const char* captions[] = {"🡹", "🡻", "🡸", "🡺", "↺", "⁻", "⁺"};
    // Each tag is a TQPictureInfo action value, paired by index with the caption above it.
    const int tags[] = {12, 13, 10, 11, 3, 2, 1};
    int lastX = -1;
    Show(FittedInfo());
    for (int i = 0; i < 7; ++i) {
        QToolButton* button = dialog.Button(tags[i]);
        ASSERT_TRUE(button) << tags[i];
        EXPECT_EQ(button->text(), QString::fromUtf8(captions[i]));
        // Strictly growing x positions mean the buttons stand left to right in this order.
        EXPECT_GT(button->x(), lastX);
        lastX = button->x();
    }
}

TEST_F(FitDialog, MissingPhotoDrawsThePlaceholderAndTheFrame)
{
    TQPictureInfo info = FittedInfo();
    // A file name that does not exist in the temporary folder.
    info.SetFileName(folder.filePath("brak.png"));
    Show(info);
    const TQ_Rect frame = TFormPictureScaler::FrameRect(dialog.Bitmapa.width(), dialog.Bitmapa.height(), info);
    const int midY = (frame.Top + frame.Bottom) / 2;
    // The red photo must not be drawn inside the frame, yet the outline is still drawn.
    EXPECT_FALSE(Reddish(Probe(frame.Left + 10, midY)));
    EXPECT_LT(Probe(frame.Left, midY).red(), 200);
}

TEST_F(FitDialog, SaveAndCloseTellTheCaller)
{
    Show(FittedInfo(), 1);
    dialog.Button(TQPictureInfo::MoveRight)->click();
    // Cancelling after a move must not report a save.
    dialog.AdvGlowButtonAnuluj->click();
    EXPECT_FALSE(dialog.Zapisano);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    Show(FittedInfo(), 1);
    dialog.AdvGlowButtonOK->click();
    EXPECT_TRUE(dialog.Zapisano);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Setup clears the flag and drops the preview for the next showing.
    dialog.Setup(1);
    EXPECT_FALSE(dialog.Zapisano);
    EXPECT_TRUE(dialog.Bitmapa.isNull());
}
