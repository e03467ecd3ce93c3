// Page set-up: fan angles, page extents with margins and sheet aspect, plotter rolls.
#include "render_fixture.h"

#include <gtest/gtest.h>

using namespace render_test;

namespace {

struct PageSetup : ::testing::Test {
    std::unique_ptr<TQ_TrivoletProjekt> project = MakePlainChart(6, 230);
    TQ_TrivoletDraw r;
    void SetUp() override
    {
        r.Project = project.get();
        r.PdfLib = std::make_unique<PdfLibrary>();
    }
};

TEST_F(PageSetup, FanAnglesFollowTheRange)
{
    struct Case {
        int range;
        double start;
        double end;
    };
    for (const Case c : {Case{360, 180, 540}, Case{180, 270, 450}, Case{231, 244, 475}, Case{230, 245, 475}}) {
        project->Parametry.ZakresKata = c.range;
        ASSERT_TRUE(r.SetupPage(QString()));
        EXPECT_EQ(r.FanStart, c.start) << c.range;
        EXPECT_EQ(r.FanEnd, c.end) << c.range;
        EXPECT_EQ(r.FanRange, c.range);
    }
}

TEST_F(PageSetup, WideFanGrowsSidewaysToTheSheetAspect)
{
    // Radius 780 (6 generations), 230 degrees, inner sheet 80 x 50 cm, no margins.
    TQ_Parametry& p = project->Parametry;
    p.KartkaInnerWidth = p.KartkaWidth = 80;
    p.KartkaInnerHeight = p.KartkaHeight = 50;
    ASSERT_TRUE(r.SetupPage(QString()));
    EXPECT_DOUBLE_EQ(r.FanRadius, 780);
    EXPECT_NEAR(r.PageWidth, 1855.43, 0.01);
    EXPECT_NEAR(r.PageHeight, 1159.64, 0.01);
    EXPECT_NEAR(r.FanCenterX, 927.71, 0.01);
    EXPECT_NEAR(r.FanCenterY, 805.0, 0.01);
}

TEST_F(PageSetup, FullCircleIsSquareBeforeMarginsAndTallerSheetGrowsVertically)
{
    TQ_Parametry& p = project->Parametry;
    p.ZakresKata = 360;
    p.KartkaInnerWidth = p.KartkaInnerHeight = 50;
    ASSERT_TRUE(r.SetupPage(QString()));
    EXPECT_DOUBLE_EQ(r.PageWidth, 2 * (780 + 25));
    EXPECT_DOUBLE_EQ(r.PageHeight, r.PageWidth);

    p.KartkaInnerHeight = 100; // twice as tall as wide
    ASSERT_TRUE(r.SetupPage(QString()));
    EXPECT_DOUBLE_EQ(r.PageWidth, 1610);
    EXPECT_DOUBLE_EQ(r.PageHeight, 3220);
    EXPECT_DOUBLE_EQ(r.FanCenterY, 1610);
}

TEST_F(PageSetup, BottomExtentKeepsRoomForTheProbandByViewType)
{
    TQ_Parametry& p = project->Parametry;
    p.ZakresKata = 180; // the fan's ends lie level with the centre
    p.KartkaInnerWidth = p.KartkaInnerHeight = 0; // no aspect rule
    struct Case {
        int viewType;
        double bottom;
    };
    for (const Case c : {Case{0, 97.5 + 35}, Case{1, 35}, Case{2, 2 * 97.5 + 25}}) {
        p.ViewType = c.viewType;
        ASSERT_TRUE(r.SetupPage(QString()));
        EXPECT_NEAR(r.PageHeight - r.FanCenterY, c.bottom, 1e-9) << c.viewType;
    }
}

TEST_F(PageSetup, MarginsAreAddedInPoints)
{
    TQ_Parametry& p = project->Parametry;
    p.KartkaInnerWidth = p.KartkaInnerHeight = 0;
    p.ZakresKata = 360;
    p.MarginLeft = 2.54;
    p.MarginTop = 5.08;
    ASSERT_TRUE(r.SetupPage(QString()));
    EXPECT_NEAR(r.FanCenterX, 805 + 72, 1e-9);
    EXPECT_NEAR(r.FanCenterY, 805 + 144, 1e-9);
}

TEST_F(PageSetup, PlotterRollsAreTriedInOrder)
{
    struct Case {
        double widthCm, heightCm;
        bool fits;
        double pageWcm, pageHcm, printedCm;
    };
    const Case cases[] = {
        {84.1, 59.4, true, 84.1, 59.4, 59.4}, {59.4, 84.1, true, 59.4, 84.1, 59.4},
        {70, 50, true, 70, 84.1, 70},         {118.9, 84.1, true, 118.9, 84.1, 118.9},
        {42, 30, true, 42, 30, 30},           {95, 95, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        project->Parametry.KartkaWidth = c.widthCm;
        project->Parametry.KartkaHeight = c.heightCm;
        r.PdfLib = std::make_unique<PdfLibrary>();
        ASSERT_TRUE(r.SetupPage(QString()));
        r.PdfLib->NewPage();
        EXPECT_EQ(r.SetupPage(QStringLiteral("AX")), c.fits) << c.widthCm << " x " << c.heightCm;
        if (!c.fits)
            continue;
        EXPECT_NEAR(r.PdfLib->PageWidth(), r.CmToPoints(c.pageWcm), 1e-6) << c.widthCm;
        EXPECT_NEAR(r.PdfLib->PageHeight(), r.CmToPoints(c.pageHcm), 1e-6) << c.widthCm;
        EXPECT_NEAR(r.PrintedLength, c.printedCm, 1e-9) << c.widthCm;
    }
}

TEST(PageUnits, ConversionsAndBorders)
{
    TQ_TrivoletDraw r;
    EXPECT_DOUBLE_EQ(r.CmToPoints(2.54), 72.0);
    EXPECT_NEAR(r.CmToPoints(4.0), 113.39, 0.01);
    EXPECT_DOUBLE_EQ(PointsToMm(72), 25.4);
    TQ_Parametry p;
    p.KartkaWidth = 60;
    p.KartkaInnerWidth = 50;
    p.KartkaHeight = 40;
    p.KartkaInnerHeight = 37;
    EXPECT_DOUBLE_EQ(SheetBorderX(p), 5);
    EXPECT_DOUBLE_EQ(SheetBorderY(p), 1.5);
}

} // namespace
