/*
 * Tests RysujPodgladTla by painting the gradient preview for several type numbers, from white to
 * black, onto a red-filled 200 x 120 image and sampling grey levels along the gradient and on the
 * outline.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "render/podgladtla.h"

namespace {

constexpr int kW = 200;
constexpr int kH = 120;
constexpr TColor kWhite = 0xFFFFFF;
constexpr TColor kBlack = 0;

QImage Preview(int type)
{
    QImage image(kW, kH, QImage::Format_RGB32);
    // Red underneath shows up in any pixel the preview leaves unpainted.
    image.fill(Qt::red);
    QPainter p(&image);
    RysujPodgladTla(p, kW, kH, type, kWhite, kBlack);
    return image;
}

int Grey(const QImage& image, int x, int y)
{
    return qGray(image.pixel(x, y));
}

TEST(RysujPodgladTla, MirroredTypesTurnBackAtTheirFraction)
{
    // Type, then the position along the gradient where the second colour peaks.
    struct Case {
        int type;
        bool horizontal;
        double fraction;
    };
    // Types 3 to 5 run across the image and types 6 to 8 run down it, turning at a quarter, a half
    // and three quarters of the length.
    const Case cases[] = {{3, true, 0.25}, {4, true, 0.5}, {5, true, 0.75},
                          {6, false, 0.25}, {7, false, 0.5}, {8, false, 0.75}};
    for (const Case& c : cases) {
        const QImage image = Preview(c.type);
        const int length = c.horizontal ? kW : kH;
        // For example, for type 3, 200 * 0.25 puts the darkest pixel at x = 50.
        const int peak = int(length * c.fraction);
        auto at = [&](int t) { return c.horizontal ? Grey(image, t, kH / 2) : Grey(image, kW / 2, t); };
        EXPECT_GT(at(3), 200) << c.type;           // white at the start
        EXPECT_GT(at(length - 4), 200) << c.type;  // and at the end
        EXPECT_LT(at(peak), 30) << c.type;         // black where it turns
        // Halfway to the turn, the grey lies strictly between the white start and the black turn,
        // so the change is gradual rather than a step.
        EXPECT_GT(at(peak / 2), at(peak)) << c.type;
        EXPECT_LT(at(peak / 2), at(3)) << c.type;
    }
}

TEST(RysujPodgladTla, PlainTypesRunFromFirstToSecondInsideAGreyOutline)
{
    const QImage horizontal = Preview(0);
    EXPECT_GT(Grey(horizontal, 3, kH / 2), 220);
    EXPECT_LT(Grey(horizontal, kW - 4, kH / 2), 30);
    const QImage vertical = Preview(1);
    EXPECT_GT(Grey(vertical, kW / 2, 3), 220);
    EXPECT_LT(Grey(vertical, kW / 2, kH - 4), 30);
    for (const QImage& image : {horizontal, vertical, Preview(2), Preview(5)}) {
        // Column 0 and the bottom row are mid grey 128 for each type checked, including the
        // mirrored type 5.
        EXPECT_EQ(image.pixel(0, kH / 2), qRgb(128, 128, 128));
        EXPECT_EQ(image.pixel(kW / 2, kH - 1), qRgb(128, 128, 128));
        EXPECT_NE(image.pixel(kW / 2, kH / 2), qRgb(255, 0, 0));  // nothing left unpainted
    }
}

} // namespace
