// Person cells: geometry written back for hit-testing, and pixel probes of the drawn page for the view
// types, the gaps and the outer end styles.
#include "render_fixture.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace render_test;

namespace {

constexpr int kNoOutput = 99;

struct Cells : ::testing::Test {
    QTemporaryDir dir;
    std::unique_ptr<TQ_TrivoletProjekt> project = MakePlainChart(5, 180);
    TQ_TrivoletDraw r;

    const TQ_DaneItem& Item(int number) { return *project->Dane.GetItem(number - 1); }

    // The page at 144 dpi, as the PNG export writes it.
    QImage Render()
    {
        const QString out = dir.path() + QStringLiteral("/cells.png");
        EXPECT_TRUE(r.GenerateView(false, QString(), project.get(), out, 2, dir.path())) << qPrintable(r.LastError);
        QImage image(out);
        EXPECT_FALSE(image.isNull());
        return image;
    }
};

TEST_F(Cells, GeometryIsWrittenBackForEveryCell)
{
    project->Parametry.PokoleniaOdstep = 10; // 1 cm
    ASSERT_TRUE(r.GenerateView(false, QString(), project.get(), QString(), kNoOutput, dir.path()));
    const double gap = r.CmToPoints(1.0);

    const TQ_DaneItem& proband = Item(1);
    EXPECT_EQ(proband.Generation, 1);
    EXPECT_DOUBLE_EQ(proband.OuterRadius, 97);
    EXPECT_DOUBLE_EQ(proband.InnerRadius, 0); // the proband keeps its band
    EXPECT_DOUBLE_EQ(proband.SpanAngle, 360);

    // Generation 3, index 1 (number 5): ring 97 + 97 + 97, slot 225..270.
    const TQ_DaneItem& five = Item(5);
    EXPECT_EQ(five.Generation, 3);
    EXPECT_DOUBLE_EQ(five.OuterRadius, 291);
    EXPECT_NEAR(five.InnerRadius, 291 - (97 - gap), 1e-9);
    EXPECT_DOUBLE_EQ(five.StartAngle, 270 + 45);
    EXPECT_DOUBLE_EQ(five.SpanAngle, 45);
    EXPECT_DOUBLE_EQ(five.OffsetY, 0);

    // Generation 4, the last cell: 136.5 truncated.
    EXPECT_DOUBLE_EQ(Item(15).OuterRadius, 97 * 3 + 136);
    EXPECT_DOUBLE_EQ(Item(15).StartAngle, 270 + 7 * 22.5);

    // Cells beyond the generations drawn keep what they had.
    EXPECT_EQ(Item(32).Generation, 0);
}

TEST_F(Cells, PhotoFrameOfARingCellIsTheBoundsOfItsSector)
{
    ASSERT_TRUE(r.GenerateView(false, QString(), project.get(), QString(), kNoOutput, dir.path()));
    // Number 2 fills the upper-left quarter 270..360 between radius 97 and 194.
    const TQ_Rect rect = Item(2).PhotoRect;
    EXPECT_NEAR(rect.Left, r.FanCenterX - 194, 1.0);
    EXPECT_NEAR(rect.Top, r.FanCenterY - 194, 1.0);
    EXPECT_NEAR(rect.Right, r.FanCenterX, 1.0);
    EXPECT_NEAR(rect.Bottom, r.FanCenterY, 1.0);
    // The proband's frame is the square about its disc.
    const TQ_Rect disc = Item(1).PhotoRect;
    EXPECT_EQ(disc.Left, int(r.FanCenterX - 97));
    EXPECT_EQ(disc.Bottom, int(r.FanCenterY + 97));
}

TEST_F(Cells, ViewTypesPlaceTheProbandAndTheParents)
{
    struct Case {
        int viewType;
        double outer, inner, offsetY; // proband
        double parentInner;
    };
    for (const Case c : {Case{0, 97, 0, 0, 97}, Case{1, 1, 1 - 97, 0, 1}, Case{2, 97, 0, 87, 1}}) {
        project->Parametry.ViewType = c.viewType;
        const QImage image = Render();
        SCOPED_TRACE(c.viewType);
        EXPECT_DOUBLE_EQ(Item(1).OuterRadius, c.outer);
        EXPECT_DOUBLE_EQ(Item(1).InnerRadius, c.inner);
        EXPECT_DOUBLE_EQ(Item(1).OffsetY, c.offsetY);
        EXPECT_DOUBLE_EQ(Item(2).InnerRadius, c.parentInner);

        const QColor nearCentre = PixelAt(image, PagePoint(r, 315, 20));
        const QColor belowCentre = PixelAt(image, PagePoint(r, 180, 110));
        switch (c.viewType) {
        case 0: // the proband's disc in the centre, nothing below it
            EXPECT_TRUE(Near(nearCentre, kProbandColour));
            EXPECT_TRUE(Near(belowCentre, kWhite));
            break;
        case 1: // no proband: the father's cell reaches the centre
            EXPECT_TRUE(Near(nearCentre, kFatherColour));
            EXPECT_TRUE(Near(belowCentre, kWhite));
            break;
        case 2: // the disc lowered by band - 10, the parents clipped round it
            EXPECT_TRUE(Near(belowCentre, kProbandColour));
            EXPECT_TRUE(Near(PixelAt(image, PagePoint(r, 315, 150)), kFatherColour));
            break;
        }
    }
}

TEST_F(Cells, AngularAndGenerationGapsLeaveThePageBare)
{
    // Slot boundary between numbers 8 and 9 (generation 4) at 270 + 22.5; ring 4 from 291 to 427.
    // Probes sit a little off the boundary: two anti-aliased edges meeting there leave a faint seam.
    const double boundary = 270 + 22.5 - 0.15;
    const double mid = 291 + 136 / 2.0;
    const QImage solid = Render();
    EXPECT_TRUE(Near(PixelAt(solid, PagePoint(r, boundary, mid)), kFatherColour));
    EXPECT_TRUE(Near(PixelAt(solid, PagePoint(r, boundary + 11, 291 + 5)), kFatherColour));

    project->Parametry.KatOdstep = 3;
    project->Parametry.PokoleniaOdstep = 20; // 2 cm, 56.7 points
    const QImage gapped = Render();
    EXPECT_TRUE(Near(PixelAt(gapped, PagePoint(r, boundary, mid)), kWhite));
    EXPECT_TRUE(Near(PixelAt(gapped, PagePoint(r, boundary + 11, mid)), kFatherColour));
    // The generation gap takes the inner edge of each ring.
    EXPECT_TRUE(Near(PixelAt(gapped, PagePoint(r, boundary + 11, 291 + 5)), kWhite));
    EXPECT_TRUE(Near(PixelAt(gapped, PagePoint(r, boundary + 11, 291 + 62)), kFatherColour));
}

TEST_F(Cells, CouplesTouchWhenColouredBySex)
{
    project->Kolory.KoloryTyp = 1;
    project->Kolory.KoloryPlec_PrzodkowieOjca_M = kFatherColour;
    project->Kolory.KoloryPlec_PrzodkowieOjca_F = kFatherColour;
    project->Kolory.KoloryPlec_PrzodkowieMatki_M = kMotherColour;
    project->Kolory.KoloryPlec_PrzodkowieMatki_F = kMotherColour;
    project->Parametry.KatOdstep = 3;
    const QImage image = Render();
    const double mid = 291 + 68;
    // Between husband 8 and wife 9: no gap; between the couples 8-9 and 10-11: a gap.
    EXPECT_TRUE(Near(PixelAt(image, PagePoint(r, 270 + 22.5 - 0.15, mid)), kFatherColour));
    EXPECT_TRUE(Near(PixelAt(image, PagePoint(r, 270 + 45, mid)), kWhite));
}

TEST_F(Cells, EndStylesShapeTheOutermostEdge)
{
    project->Parametry.PokoleniaNum = 6;
    project->Parametry.ZakresKata = 230;
    const double R = 97 * 3 + 136 + 175 * 2; // 777
    // Middle of number 32's cell: the first of generation 6.
    const double middle = 245 + 230.0 / 32 / 2;
    struct Case {
        int style;
        bool outside;  // ink 2 points beyond R
        bool inside;   // ink 2.5 points within R
    };
    const Case cases[] = {
        {0, false, false}, // concave
        {1, true, true},   // convex
        {2, false, true},  // rounded
        {3, false, false}, // notch
        {4, true, true},   // point
    };
    for (const Case& c : cases) {
        project->Parametry.ZakonczenieTrivoleta = c.style;
        const QImage image = Render();
        EXPECT_EQ(Near(PixelAt(image, PagePoint(r, middle, R + 2)), kFatherColour), c.outside) << c.style;
        EXPECT_EQ(Near(PixelAt(image, PagePoint(r, middle, R - 2.5)), kFatherColour), c.inside) << c.style;
        EXPECT_TRUE(Near(PixelAt(image, PagePoint(r, middle, R - 30)), kFatherColour)) << c.style;
    }
}

TEST_F(Cells, HiddenEmptyCellsWriteGeometryButDrawNothing)
{
    project->Parametry.HideEmptyFrames = true;
    project->Dane.GetItem(2 - 1)->Imie = QStringLiteral("Jan");
    const QImage image = Render();
    EXPECT_TRUE(Near(PixelAt(image, PagePoint(r, 290, 150)), kFatherColour));  // number 2 has data
    EXPECT_TRUE(Near(PixelAt(image, PagePoint(r, 70, 150)), kWhite));          // number 3 has none
    EXPECT_TRUE(Near(PixelAt(image, PagePoint(r, 315, 20)), kProbandColour));  // the disc is always drawn
    EXPECT_EQ(Item(3).Generation, 2);
    EXPECT_DOUBLE_EQ(Item(3).OuterRadius, 194);
}

TEST(CellMath, AngleForConstantHeight)
{
    EXPECT_NEAR(ObliczKatDlaStalejWysokosci(1, 97.5, 195), 0.5, 1e-9);
    EXPECT_NEAR(ObliczKatDlaStalejWysokosci(1, 97.5, 390), 0.25, 1e-9);

    QStringList shown;
    SetRenderMessageHandler([&](const QString& text) { shown << text; });
    EXPECT_EQ(ObliczKatDlaStalejWysokosci(0, 97.5, 195), 0);
    EXPECT_EQ(ObliczKatDlaStalejWysokosci(0, 97.5, 195), 0);
    SetRenderMessageHandler(nullptr);
    // Told in Polish: the first zero height once per run, every division by zero.
    EXPECT_LE(shown.filter(QString::fromUtf8("Błąd obliczania kształtu ramki: zerowa wysokość łuku dla kąta 0° "
                                             "(promień 195).")).size(), 1);
    EXPECT_EQ(shown.filter(QString::fromUtf8("Błąd obliczania kształtu ramki: dzielenie przez zero.")).size(), 2);
    for (const QString& text : shown)
        EXPECT_FALSE(text.contains(QStringLiteral("Error"))) << qPrintable(text);
    EXPECT_DOUBLE_EQ(GenerationGapCm(TQ_Parametry{}), 0.2);
}

} // namespace
