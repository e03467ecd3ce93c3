// Cell texts: the text rules, and where the letters land in the PDF (arc direction, radial orientation).
#include "render_fixture.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-page.h>

using namespace render_test;

namespace {

TEST(CellTextRules, DatesNamesAndAngles)
{
    TQ_DaneItem item;
    EXPECT_EQ(BirthDateText(&item, QStringLiteral("*")), QString()); // no data, no text
    item.Imie = QStringLiteral("Jan");
    EXPECT_EQ(BirthDateText(&item, QStringLiteral("*")), QStringLiteral("*?"));
    item.SetDataUr(QStringLiteral("1850"));
    EXPECT_EQ(BirthDateText(&item, QStringLiteral("ur. ")), QStringLiteral("ur. 1850"));
    EXPECT_EQ(DeathDateText(&item, QStringLiteral("†")), QString()); // living
    item.Zmarla = true;
    EXPECT_EQ(DeathDateText(&item, QStringLiteral("†")), QStringLiteral("†?"));
    item.DataZg = QStringLiteral("1901");
    EXPECT_EQ(DeathDateText(&item, QStringLiteral("zm. ")), QStringLiteral("zm. 1901"));
    EXPECT_EQ(BirthDateText(nullptr, QStringLiteral("*")), QString());
    EXPECT_TRUE(HasAnyDate(&item));

    EXPECT_DOUBLE_EQ(NormalizeTextAngle(-30, false), 210);
    EXPECT_DOUBLE_EQ(NormalizeTextAngle(200, true), 160);
    EXPECT_NEAR(ArcAngleOfLength(100, 200), 28.65, 0.01);

    TQ_Parametry p;
    for (const auto& [range, short_] : {std::pair{0, true}, std::pair{1, true}, std::pair{2, false}}) {
        p.ZakresDanych = range;
        EXPECT_EQ(IsShortDataRange(p), short_);
    }

    TQ_Dane dane;
    EXPECT_TRUE(CollectUsedCharacters(dane).endsWith(QStringLiteral(" 0123456789?")));
    dane.GetItem(10)->NazwiskoRodowe = QStringLiteral("Żółć");
    EXPECT_TRUE(CollectUsedCharacters(dane).contains(QStringLiteral("Żółć")));
}

TEST(CellTextRules, GenerationLabels)
{
    TQ_TrivoletProjekt project;
    TQ_TrivoletDraw r;
    r.Project = &project;
    EXPECT_EQ(r.GenerationLabel(1), QString());
    EXPECT_EQ(r.GenerationLabel(2), QStringLiteral("2."));
    EXPECT_EQ(r.GenerationLabel(10), QStringLiteral("10."));
    EXPECT_EQ(r.GenerationLabel(11), QString());
    EXPECT_EQ(r.GenerationLabel(0), QStringLiteral("2.3.4.5.6.7.8.9.10. "));
    project.Parametry.ViewType = 1;
    EXPECT_EQ(r.GenerationLabel(2), QStringLiteral("1."));
    EXPECT_EQ(r.GenerationLabel(11), QStringLiteral("10."));
    EXPECT_EQ(r.GenerationLabel(12), QString());
}

// Centres of the glyphs of one letter, in PDF page points (y down).
std::vector<QPointF> GlyphCentres(const QString& pdf, QChar letter)
{
    std::vector<QPointF> found;
    std::unique_ptr<poppler::document> doc(poppler::document::load_from_file(pdf.toStdString()));
    if (!doc)
        return found;
    std::unique_ptr<poppler::page> page(doc->create_page(0));
    for (const poppler::text_box& box : page->text_list()) {
        const QString text = QString::fromUtf8(box.text().to_utf8().data());
        for (int i = 0; i < text.size(); ++i)
            if (text[i] == letter) {
                const poppler::rectf b = box.char_bbox(size_t(i));
                found.emplace_back(b.x() + b.width() / 2, b.y() + b.height() / 2);
            }
    }
    return found;
}

struct TextPlacement : ::testing::Test {
    QTemporaryDir dir;
    std::unique_ptr<TQ_TrivoletProjekt> project = MakePlainChart(6, 360);
    TQ_TrivoletDraw r;

    // One person's given name runs from "Q" to "z"; returns the two letters' centres.
    std::pair<QPointF, QPointF> Ends(int number)
    {
        project->Parametry.PrefiksDlaDatyUr.clear();
        TQ_DaneItem* item = project->Dane.GetItem(number - 1);
        item->Imie = QStringLiteral("Qooooooooz");
        const QString out = dir.path() + QStringLiteral("/texts.pdf");
        EXPECT_TRUE(r.GenerateView(false, QString(), project.get(), out, 1, dir.path()));
        const auto q = GlyphCentres(out, QLatin1Char('Q'));
        const auto z = GlyphCentres(out, QLatin1Char('z'));
        EXPECT_EQ(q.size(), 1u);
        EXPECT_EQ(z.size(), 1u);
        if (q.size() != 1 || z.size() != 1)
            return {};
        return {q[0], z[0]};
    }
};

TEST_F(TextPlacement, ArcTextReadsClockwise)
{
    // Number 4 (generation 3) spans 180..270 on a full circle: the lower-left quarter, middle 225.
    // Clockwise there runs up and to the left.
    const auto [q, z] = Ends(4);
    EXPECT_GT(q.x(), z.x());
    EXPECT_GT(q.y(), z.y());
    // Number 6 spans 0..90, the upper-right quarter: clockwise runs down and to the right.
    project->Dane.GetItem(3)->Imie.clear();
    const auto [q6, z6] = Ends(6);
    EXPECT_LT(q6.x(), z6.x());
    EXPECT_LT(q6.y(), z6.y());
}

TEST_F(TextPlacement, RadialLinesReadTowardsTheCentreOnTheFathersSideAndOutwardsOnTheMothers)
{
    // Generation 5 on a full circle: 16 slots of 22.5 degrees from 180. Number 21 (index 5) spans
    // 292.5..315, the father's side in the upper left: its lines read down and to the right.
    const auto [q, z] = Ends(21);
    EXPECT_LT(q.x(), z.x());
    EXPECT_LT(q.y(), z.y());
    // Number 26 (index 10) spans 45..67.5 on the mother's side, upper right: read outwards, up and right.
    project->Dane.GetItem(20)->Imie.clear();
    const auto [q2, z2] = Ends(26);
    EXPECT_LT(q2.x(), z2.x());
    EXPECT_GT(q2.y(), z2.y());
}

} // namespace
