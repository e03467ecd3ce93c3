// The renderer draws a copy of the project with its numbers in range; the project keeps what was read, layers
// that cannot be drawn are left out, and a failure says what failed.
#include "render/drawable_project.h"

#include "project/tq_projektplik.h"
#include "render/render_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-page.h>

#include <climits>
#include <cmath>
#include <functional>

using namespace render_test;

namespace {

// One damaged number: set writes value into a fresh default project, get reads the field back from
// the drawable copy, which must equal expected.
struct RangeCase {
    const char* field;
    std::function<void(TQ_TrivoletProjekt&, double)> set;
    std::function<double(const TQ_TrivoletProjekt&)> get;
    double value;
    double expected;
};

// Values past a field's range are clamped to its nearest bound (INT_MAX generations give 9, 0 give
// 5, an angle range of 720 gives 360), an inner width to the outer sheet's 58.4, while a ViewType
// of 7 falls back to 0 and a value in range is kept.
const RangeCase kRangeCases[] = {
    {"PokoleniaNum", [](auto& p, double v) { p.Parametry.PokoleniaNum = int(v); },
     [](const auto& p) { return p.Parametry.PokoleniaNum; }, INT_MAX, 9},
    {"PokoleniaNum", [](auto& p, double v) { p.Parametry.PokoleniaNum = int(v); },
     [](const auto& p) { return p.Parametry.PokoleniaNum; }, 0, 5},
    {"ZakresKata", [](auto& p, double v) { p.Parametry.ZakresKata = int(v); },
     [](const auto& p) { return p.Parametry.ZakresKata; }, INT_MIN, 180},
    {"ZakresKata", [](auto& p, double v) { p.Parametry.ZakresKata = int(v); },
     [](const auto& p) { return p.Parametry.ZakresKata; }, 720, 360},
    {"KartkaWidth", [](auto& p, double v) { p.Parametry.KartkaWidth = v; },
     [](const auto& p) { return p.Parametry.KartkaWidth; }, 1e308, 120},
    {"KartkaHeight", [](auto& p, double v) { p.Parametry.KartkaHeight = v; },
     [](const auto& p) { return p.Parametry.KartkaHeight; }, 0, 20},
    {"KartkaInnerWidth (inside the outer 58.4)", [](auto& p, double v) { p.Parametry.KartkaInnerWidth = v; },
     [](const auto& p) { return p.Parametry.KartkaInnerWidth; }, 100, 58.4},
    {"KartkaInnerHeight", [](auto& p, double v) { p.Parametry.KartkaInnerHeight = v; },
     [](const auto& p) { return p.Parametry.KartkaInnerHeight; }, 1e-300, 10},
    {"MarginTop", [](auto& p, double v) { p.Parametry.MarginTop = v; },
     [](const auto& p) { return p.Parametry.MarginTop; }, -5, 0},
    {"MarginLeft", [](auto& p, double v) { p.Parametry.MarginLeft = v; },
     [](const auto& p) { return p.Parametry.MarginLeft; }, 1e300, kMaxMarginCm},
    {"PokoleniaOdstep", [](auto& p, double v) { p.Parametry.PokoleniaOdstep = v; },
     [](const auto& p) { return p.Parametry.PokoleniaOdstep; }, 1e12, kMaxGenerationGapMm},
    {"KatOdstep", [](auto& p, double v) { p.Parametry.KatOdstep = v; },
     [](const auto& p) { return p.Parametry.KatOdstep; }, 90, kMaxSectorGapDeg},
    {"ViewType", [](auto& p, double v) { p.Parametry.ViewType = int(v); },
     [](const auto& p) { return p.Parametry.ViewType; }, 7, 0},
    {"ObwodkaWidocznosc", [](auto& p, double v) { p.Parametry.ObwodkaWidocznosc = int(v); },
     [](const auto& p) { return p.Parametry.ObwodkaWidocznosc; }, INT_MAX, 10},
    {"KoloryRamkaFillVisible", [](auto& p, double v) { p.Kolory.KoloryRamkaFillVisible = int(v); },
     [](const auto& p) { return p.Kolory.KoloryRamkaFillVisible; }, INT_MIN, 0},
    {"ZdjecieWarstwaWidocznosc", [](auto& p, double v) { p.Tlo.ZdjecieWarstwaWidocznosc = int(v); },
     [](const auto& p) { return p.Tlo.ZdjecieWarstwaWidocznosc; }, 11, 10},
    {"Narozniki Width", [](auto& p, double v) { p.Narozniki.Width = v; },
     [](const auto& p) { return p.Narozniki.Width; }, -3, 0},
    {"Narozniki OdstepTop", [](auto& p, double v) { p.Narozniki.OdstepTop = v; },
     [](const auto& p) { return p.Narozniki.OdstepTop; }, -1e308, -kMaxLengthCm},
    {"header Margin", [](auto& p, double v) { p.Naglowek.Item(3).Margin = v; },
     [](const auto& p) { return p.Naglowek.Item(3).Margin; }, 1e308, kMaxLengthCm},
    {"in range stays", [](auto& p, double v) { p.Parametry.MarginBottom = v; },
     [](const auto& p) { return p.Parametry.MarginBottom; }, 2.5, 2.5},
};

// The project from defaults, as WczytajProjekt gives it for an empty path with both flags true;
// the load must succeed.
TQ_TrivoletProjekt DefaultProject()
{
    TQ_TrivoletProjekt p;
    EXPECT_TRUE(WczytajProjekt(p, QString(), true, true));
    return p;
}

TEST(DrawableProject, BringsEveryNumberIntoItsRange)
{
    // Each case starts from a fresh default project, so only one field is out of range at a time.
    for (const RangeCase& c : kRangeCases) {
        TQ_TrivoletProjekt p = DefaultProject();
        c.set(p, c.value);
        const TQ_TrivoletProjekt drawn = DrawableProject(p);
        EXPECT_DOUBLE_EQ(c.get(drawn), c.expected) << c.field << " " << c.value;
    }
}

TEST(DrawableProject, FontSizesOutsideWhatAFontTakesAreNotDrawable)
{
    // Drawable sizes run from 1 to kMaxFontSizePt inclusive; zero, negatives and anything larger
    // are refused.
    for (int size : {INT_MIN, -1, 0, kMaxFontSizePt + 1, INT_MAX})
        EXPECT_FALSE(IsDrawableFontSize(size)) << size;
    for (int size : {1, 36, kMaxFontSizePt})
        EXPECT_TRUE(IsDrawableFontSize(size)) << size;
}

// One temporary folder and one renderer per test; every file written goes into that folder.
class DamagedFile : public ::testing::Test {
protected:
    QTemporaryDir dir;
    TQ_TrivoletDraw renderer;

    QString Path(const QString& name) const { return dir.filePath(name); }

    // A project file written from the defaults, with some lines replaced.
    QString WriteProject(const QStringList& replacements)
    {
        TQ_TrivoletProjekt p = DefaultProject();
        p.Naglowek.Item(1).Tresc = QStringLiteral("Tytuł");
        const QString file = Path(QStringLiteral("damaged.tqp"));
        EXPECT_TRUE(ZapiszProjekt(p, file, false));
        PP_Settings store;
        EXPECT_TRUE(store.LoadFromFile(file));
        // Each replacement is a whole key=value line; it replaces every line with the same key,
        // and a key absent from the file is not added.
        for (const QString& replacement : replacements) {
            const QString name = replacement.section(u'=', 0, 0);
            for (QString& line : store.Lines)
                if (line.section(u'=', 0, 0) == name)
                    line = replacement;
        }
        // Each call rewrites the same damaged.tqp, so a test reads it before writing the next one.
        EXPECT_TRUE(store.SaveToFile(file));
        return file;
    }

    QString PdfText(const QString& pdf)
    {
        std::unique_ptr<poppler::document> doc(poppler::document::load_from_file(pdf.toStdString()));
        // Anything but a readable one-page PDF gives a marker text that no check below finds.
        if (!doc || doc->pages() != 1)
            return QStringLiteral("<no page>");
        std::unique_ptr<poppler::page> page(doc->create_page(0));
        // The page's text is read through UTF-8 so the non-ASCII letters of "Tytuł" compare
        // correctly.
        return QString::fromUtf8(page->text().to_utf8().data());
    }
};

TEST_F(DamagedFile, SavingAfterDrawingWritesBackWhatWasRead)
{
    // Numbers past their ranges, two of them font sizes, in the text form the file store writes,
    // so the saved file can be searched for these lines.
    const QStringList damaged = {
        "TQ_Parametry_PokoleniaNum=50",      "TQ_Parametry_ZakresKata=10",     "TQ_Parametry_KartkaWidth=500",
        "TQ_Parametry_MarginTop=1E20",        "TQ_Parametry_PokoleniaOdstep=-7", "TQ_Narozniki_Width=0",
        "TQ_NaglowekItem_1_FontSize=0",      "TQ_Parametry_Napis_FontSize=99999",
    };
    const QString file = WriteProject(damaged);
    TQ_TrivoletProjekt p;
    ASSERT_TRUE(WczytajProjekt(p, file, true, false));
    // kModePreview with no output path; LastError says why if drawing fails.
    ASSERT_TRUE(renderer.GenerateView(false, QString(), &p, QString(), kModePreview, dir.path()))
        << qPrintable(renderer.LastError);
    // The renderer draws with an angle range of 180 from the stored 10, while the project itself
    // is left as read.
    EXPECT_EQ(renderer.FanRange, 180);
    EXPECT_EQ(p.Parametry.PokoleniaNum, 50);

    const QString saved = Path(QStringLiteral("saved.tqp"));
    ASSERT_TRUE(ZapiszProjekt(p, saved, false));
    PP_Settings store;
    ASSERT_TRUE(store.LoadFromFile(saved));
    // Each line must be found word for word, so any clamping that leaked into the model would fail
    // here.
    for (const QString& line : damaged)
        EXPECT_TRUE(store.Lines.contains(line)) << qPrintable(line);
}

TEST_F(DamagedFile, CornerOfNoSizeAndTitleOfNoFontSizeAreLeftOutOfAWrittenPdf)
{
    QImage corner(20, 20, QImage::Format_ARGB32);
    corner.fill(Qt::red);
    const QString picture = Path(QStringLiteral("corner.png"));
    ASSERT_TRUE(corner.save(picture));
    struct Case {
        const char* what;
        QStringList lines;
        bool titleShown;
    };
    const Case cases[] = {
        {"corner of zero width", {"TQ_Narozniki_TypNaroznika=0", "TQ_Narozniki_UserNaroznikFile=" + picture,
                                  "TQ_Narozniki_Width=0"}, true},
        {"corner smaller than a point", {"TQ_Narozniki_TypNaroznika=0",
                                         "TQ_Narozniki_UserNaroznikFile=" + picture, "TQ_Narozniki_Height=0#01"},
         true},
        {"huge corner", {"TQ_Narozniki_TypNaroznika=0", "TQ_Narozniki_UserNaroznikFile=" + picture,
                         "TQ_Narozniki_Width=1E300", "TQ_Narozniki_Height=1E300"}, true},
        {"title of size 0", {"TQ_NaglowekItem_1_FontSize=0"}, false},
        {"title of a negative size", {"TQ_NaglowekItem_1_FontSize=-2147483648"}, false},
        {"title larger than any font", {"TQ_NaglowekItem_1_FontSize=2147483647"}, false},
        {"captions of size 0", {"TQ_Parametry_Napis_FontSize=0"}, true},
    };
    // Every case rewrites damaged.tqp and chart.pdf in the same folder, with the same renderer.
    for (const Case& c : cases) {
        TQ_TrivoletProjekt p;
        ASSERT_TRUE(WczytajProjekt(p, WriteProject(c.lines), true, false)) << c.what;
        const QString pdf = Path(QStringLiteral("chart.pdf"));
        ASSERT_TRUE(renderer.GenerateView(false, QString(), &p, pdf, kModePdf, dir.path()))
            << c.what << ": " << qPrintable(renderer.LastError);
        const QString text = PdfText(pdf);
        EXPECT_EQ(text.contains(QStringLiteral("Tytuł")), c.titleShown) << c.what;
        // The second header line keeps its default text, so its presence shows the page was drawn
        // past the left-out layer.
        EXPECT_TRUE(text.contains(QStringLiteral("Wywód przodków"))) << c.what << ": the rest of the page is drawn";
        // The preview of the same damaged project must succeed too.
        ASSERT_TRUE(renderer.GenerateView(false, QString(), &p, QString(), kModePreview, dir.path())) << c.what;
    }
}

TEST(RenderFailure, WritingIsToldApartFromDrawing)
{
    QTemporaryDir dir;
    std::unique_ptr<TQ_TrivoletProjekt> project = MakePlainChart(5, 230);
    TQ_TrivoletDraw r;
    // A path through folders that do not exist in the temporary folder, so writing fails while
    // drawing does not.
    const QString out = dir.filePath(QStringLiteral("no/such/folder/chart.pdf"));
    EXPECT_FALSE(r.GenerateView(false, QString(), project.get(), out, kModePdf, dir.path()));
    EXPECT_EQ(r.LastFailure, TQ_RenderFailure::Writing);
    EXPECT_EQ(r.LastError, QString::fromUtf8("Nie można zapisać pliku [") + out + QString::fromUtf8("]!\n\nFolder nie istnieje."));

    // A later success resets LastFailure and LastError, so a failure's report does not stay on the
    // renderer.
    ASSERT_TRUE(r.GenerateView(false, QString(), project.get(), dir.filePath("chart.png"), kModePng, dir.path()));
    EXPECT_EQ(r.LastFailure, TQ_RenderFailure::None);
    EXPECT_TRUE(r.LastError.isEmpty());

    // A sheet far taller than wide stretches the fan page past what the drawing layer turns into pixels: the
    // failure is the drawing's, not the disk's.
    TQ_Parametry& p = project->Parametry;
    // Nine generations over a full circle on the narrowest outer and inner sheet at the greatest
    // height.
    p.PokoleniaNum = 9;
    p.ZakresKata = 360;
    p.KartkaWidth = kMinOuterSheetCm;
    p.KartkaInnerWidth = kMinInnerSheetCm;
    p.KartkaHeight = p.KartkaInnerHeight = kMaxSheetCm;
    const QString png = dir.filePath(QStringLiteral("strip.png"));
    // The PNG is refused as a drawing failure and no file is left at its path.
    EXPECT_FALSE(r.GenerateView(false, QString(), project.get(), png, kModePng, dir.path()));
    EXPECT_EQ(r.LastFailure, TQ_RenderFailure::Drawing);
    EXPECT_EQ(r.LastError, QString::fromUtf8("Błąd podczas generowania pliku PNG\nobraz strony byłby za duży"));
    EXPECT_FALSE(QFileInfo::exists(png));
    // The PDF of the same chart is made.
    EXPECT_TRUE(r.GenerateView(false, QString(), project.get(), dir.filePath("strip.pdf"), kModePdf, dir.path()))
        << qPrintable(r.LastError);
}

} // namespace
