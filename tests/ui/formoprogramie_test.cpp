#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>

#include "ui/formoprogramie.h"

// The about window shows its whole fan: the picture keeps a white border all round, the fan comes close to
// its left, right and bottom edges, and the window shows the picture at its full size.
TEST(AboutWindow, ShowsTheWholeFan)
{
    TFormOProgramie window;
    window.show();
    QCoreApplication::processEvents();
    const QImage picture = window.Image2->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(window.Image2->size(), picture.size());
    EXPECT_TRUE(window.rect().contains(QRect(window.Image2->mapTo(&window, QPoint(0, 0)), window.Image2->size())));

    const int w = picture.width(), h = picture.height();
    auto coloured = [&](int x, int y) { return picture.pixel(x, y) != qRgb(255, 255, 255); };
    bool onBorder = false;
    for (int x = 0; x < w; ++x)
        onBorder |= coloured(x, 0) || coloured(x, h - 1);
    for (int y = 0; y < h; ++y)
        onBorder |= coloured(0, y) || coloured(w - 1, y);
    EXPECT_FALSE(onBorder) << "the fan is cut by the picture's edge";
    int left = w, right = -1, bottom = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (coloured(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
    EXPECT_LE(left, 10);
    EXPECT_GE(right, w - 11);
    EXPECT_GE(bottom, h - 30) << "the fan fills its picture";
}
