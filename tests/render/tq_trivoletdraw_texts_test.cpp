// Cell texts: the text rules, and where the letters land in the PDF (arc direction, radial orientation).
#define POINTERHOLDER_TRANSITION 4
#include "render_fixture.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-page.h>
#include <qpdf/QPDF.hh>
#include <qpdf/Pl_Buffer.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <cmath>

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

TEST(CellTextRules, HugeTextsAreCutToWhatThePageCouldShow)
{
    // An A4 page's perimeter over 0.15 of a 10-point text.
    EXPECT_EQ(MaxDrawnChars(595, 842, 10), 1916);
    EXPECT_EQ(MaxDrawnChars(595, 842, 20), 958);
    // Never more than 1-point text on the largest page (160 cm square) could show, whatever the values.
    constexpr qsizetype kMost = 120944;
    for (const double size : {0.5, 0.0, -3.0, std::nan("")})
        EXPECT_EQ(MaxDrawnChars(4535.4, 4535.4, size), kMost) << size;
    EXPECT_EQ(MaxDrawnChars(1e9, 1e9, 1), kMost);

    struct Case {
        QString text;
        qsizetype max;
        QString drawn;
    };
    const QString grinning = QString::fromUtf8("\xF0\x9F\x98\x80"); // two halves of a surrogate pair
    const Case cases[] = {
        {"Kowalski", 8, "Kowalski"},
        {"Kowalski", 3, "Kow"},
        {"Kowalski", 0, ""},
        {"a" + grinning + grinning, 2, "a"},
        {"a" + grinning + grinning, 3, "a" + grinning},
        {"a" + grinning + grinning, 4, "a" + grinning},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CutToDrawn(c.text, c.max), c.drawn) << c.text.toStdString() << " " << c.max;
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

// How often a letter is shown in the page's text strings. The content stream holds every glyph that the page
// shows (what lies wholly outside the page is left out), also where letters overlap and a text extractor would
// take them for one.
int LetterCount(const QString& pdf, char letter)
{
    const std::string name = pdf.toStdString();
    QPDF doc; // keeps the file name it was given
    doc.processFile(name.c_str());
    Pl_Buffer buffer("content");
    QPDFPageObjectHelper(doc.getAllPages().at(0)).pipeContents(&buffer);
    std::unique_ptr<Buffer> content(buffer.getBuffer());
    const auto* bytes = reinterpret_cast<const char*>(content->getBuffer());
    const size_t size = content->getSize();
    int count = 0;
    int depth = 0; // within a string in parentheses (they nest)
    for (size_t i = 0; i < size; ++i) {
        const char c = bytes[i];
        if (depth > 0 && c == '\\') {
            ++i;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')' && depth > 0) {
            --depth;
        } else if (depth > 0 && c == letter) {
            ++count;
        }
    }
    return count;
}

// A name of 1.2 million letters is drawn no further than its page could show it, in every kind of line, and the
// project keeps it whole. Texts along an arc stay on the page however long they are, so their letters count
// exactly what was laid out; of a straight line the PDF keeps only the letters on the page.
TEST_F(TextPlacement, AHugeNameIsDrawnOnlyAsFarAsThePageCouldShowAndKeptWhole)
{
    constexpr qsizetype kHuge = 1'200'000;
    struct Case {
        const char* name;
        char letter;
        QString* text;
        int size;
    };
    project->Parametry.PrefiksDlaDatyUr.clear();
    project->Naglowek.Item(1).FontSize = 36;
    project->Naglowek.Item(1).Cien = false; // a shadow would draw the title twice
    project->Parametry.Napis_FontSize = 14;
    const Case cases[] = {
        {"proband: a horizontal line", 'W', &project->Dane.GetItem(0)->Imie, 14},
        {"generation 3: an arc", 'X', &project->Dane.GetItem(3)->Imie, 14},
        {"generation 5: a radial line", 'Y', &project->Dane.GetItem(20)->Imie, 12},
        {"the title", 'Z', &project->Naglowek.Item(1).Tresc, 36},
        {"the father's side caption", 'V', &project->Parametry.NapisPrzodkowieOjca, 14},
    };
    for (const Case& c : cases)
        *c.text = QString(kHuge, QLatin1Char(c.letter));
    const QString out = dir.path() + QStringLiteral("/huge.pdf");
    ASSERT_TRUE(r.GenerateView(false, QString(), project.get(), out, 1, dir.path()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int drawn = LetterCount(out, c.letter);
        EXPECT_GT(drawn, 0);
        EXPECT_LE(drawn, MaxDrawnChars(r.PageWidth, r.PageHeight, c.size));
        EXPECT_EQ(*c.text, QString(kHuge, QLatin1Char(c.letter)));
    }
}

} // namespace
