// Output modes read back with independent readers: qpdf for the encryption, poppler for the page size and
// its text, Qt for the images.
#include "render_fixture.h"
#include "support/failing_disk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-image.h>
#include <poppler/cpp/poppler-page-renderer.h>
#include <poppler/cpp/poppler-page.h>
// Set before the first qpdf header, which reads it to choose how its PointerHolder compatibility
// is exposed.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>

using namespace render_test;

namespace {

// The surnames carry Polish letters, so the text read back proves that non-ASCII names stay
// searchable in the PDF.
const QString kFatherSurname = QStringLiteral("Brzęczyszczykiewicz");
const QString kMotherSurname = QStringLiteral("Gżegżółkowska");

struct Output : ::testing::Test {
    QTemporaryDir dir;
    std::unique_ptr<TQ_TrivoletProjekt> project = MakePlainChart(6, 230);
    TQ_TrivoletDraw r;

    QString Path(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }

    // 63 items fill six generations (1 + 2 + 4 + 8 + 16 + 32). Numbers 1 to 47 get the father's
    // surname and numbers 48 to 63 the mother's, so both surnames are on the page.
    void FillNames()
    {
        for (int i = 0; i < 63; ++i) {
            TQ_DaneItem* item = project->Dane.GetItem(i);
            item->Imie = QStringLiteral("Józef");
            item->Nazwisko = (i + 1) < 48 ? kFatherSurname : kMotherSurname;
            item->SetDataUr(QStringLiteral("12.03.1850"));
        }
    }
};

// Poppler returns null when loading fails, so each caller asserts on the result before use.
std::unique_ptr<poppler::document> OpenPdf(const QString& path)
{
    return std::unique_ptr<poppler::document>(poppler::document::load_from_file(path.toStdString()));
}

// Mode 1 writes the PDF. The media box must match the outer sheet size (60 by 45 cm), not the
// inner one.
TEST_F(Output, PdfIsTheEncryptedSheetWithSearchableNames)
{
    FillNames();
    TQ_Parametry& p = project->Parametry;
    p.KartkaWidth = 60;
    p.KartkaHeight = 45;
    p.KartkaInnerWidth = 56;
    p.KartkaInnerHeight = 41;
    const QString out = Path(QStringLiteral("chart.pdf"));
    ASSERT_TRUE(r.GenerateView(false, QString(), project.get(), out, 1, dir.path())) << qPrintable(r.LastError);

    QPDF pdf;
    // An empty password must open the file, so the restrictions checked below come from
    // permissions alone.
    pdf.processFile(out.toStdString().c_str(), "");
    EXPECT_TRUE(pdf.isEncrypted());
    int R = 0, P = 0, V = 0;
    QPDF::encryption_method_e stream, string, file;
    ASSERT_TRUE(pdf.isEncrypted(R, P, V, stream, string, file));
    // Revision 4 with AES-encrypted streams.
    EXPECT_EQ(R, 4);
    EXPECT_EQ(stream, QPDF::e_aes);
    EXPECT_TRUE(pdf.allowPrintHighRes());
    EXPECT_FALSE(pdf.allowModifyAll());
    EXPECT_FALSE(pdf.allowModifyOther());
    EXPECT_FALSE(pdf.allowExtractAll());

    auto doc = OpenPdf(out);
    ASSERT_TRUE(doc);
    ASSERT_FALSE(doc->is_locked());
    ASSERT_EQ(doc->pages(), 1);
    std::unique_ptr<poppler::page> page(doc->create_page(0));
    const poppler::rectf box = page->page_rect(poppler::media_box);
    EXPECT_NEAR(box.width(), r.CmToPoints(60), 0.01);
    EXPECT_NEAR(box.height(), r.CmToPoints(45), 0.01);
    const QString text = QString::fromUtf8(page->text().to_utf8().data());
    EXPECT_TRUE(text.contains(kFatherSurname)) << qPrintable(text.left(400));
    EXPECT_TRUE(text.contains(kMotherSurname));
}

// Mode 0 writes nothing to disk and leaves a JPEG in PreviewStream. The second run changes the
// angle range, so an unchanged stream would show a stale preview.
TEST_F(Output, PreviewIsTwiceThePageInPointsAndReplacesTheLastOne)
{
    ASSERT_TRUE(r.GenerateView(false, QString(), project.get(), QString(), 0, dir.path()));
    ASSERT_TRUE(r.PreviewStream);
    const QByteArray first = *r.PreviewStream;
    QImage image;
    ASSERT_TRUE(image.loadFromData(first, "JPEG"));
    EXPECT_NEAR(image.width(), 2 * r.PageWidth, 1.0);
    EXPECT_NEAR(image.height(), 2 * r.PageHeight, 1.0);

    project->Parametry.ZakresKata = 360;
    ASSERT_TRUE(r.GenerateView(false, QString(), project.get(), QString(), 0, dir.path()));
    ASSERT_TRUE(image.loadFromData(*r.PreviewStream, "JPEG"));
    EXPECT_NEAR(image.width(), 2 * r.PageWidth, 1.0);
    EXPECT_NE(*r.PreviewStream, first);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(Output, PngAndJpegFilesAreTheRasterisedPage)
{
    // Mode 2 writes PNG and mode 3 writes JPEG, both at twice the page size in points.
    for (const auto& [mode, name, format] : {std::tuple{2, "chart.png", "PNG"}, std::tuple{3, "chart.jpg", "JPEG"}}) {
        const QString out = Path(QString::fromLatin1(name));
        ASSERT_TRUE(r.GenerateView(false, QString(), project.get(), out, mode, dir.path()));
        QImage image(out, format);
        ASSERT_FALSE(image.isNull()) << name;
        EXPECT_NEAR(image.width(), 2 * r.PageWidth, 1.0);
        EXPECT_NEAR(image.height(), 2 * r.PageHeight, 1.0);
    }
}

// For the 70 by 50 sheet the page becomes 70 by 84.1 cm and the sheet is centred vertically. The
// top cut lies (84.1 - 50) / 2 = 17.05 cm down, about 483 points, which is row 241 at the half
// scale used below.
TEST_F(Output, PlotterLayoutWidensTheSheetToTheRoll)
{
    struct Case {
        double widthCm, heightCm;
        double pageWcm, pageHcm;
        bool verticalCuts, horizontalCuts;
    };
    const Case cases[] = {
        {84.1, 59.4, 84.1, 59.4, false, false}, // exact roll width: no cut lines
        {70, 50, 70, 84.1, false, true},        // across the roll with its height
    };
    for (const Case& c : cases) {
        TQ_Parametry& p = project->Parametry;
        p.KartkaWidth = p.KartkaInnerWidth = c.widthCm;
        p.KartkaHeight = p.KartkaInnerHeight = c.heightCm;
        const QString out = Path(QStringLiteral("plotter.pdf"));
        ASSERT_TRUE(r.GenerateView(true, QStringLiteral("AX"), project.get(), out, 1, dir.path()));
        auto doc = OpenPdf(out);
        ASSERT_TRUE(doc);
        EXPECT_FALSE(doc->is_encrypted());
        std::unique_ptr<poppler::page> page(doc->create_page(0));
        const poppler::rectf box = page->page_rect(poppler::media_box);
        EXPECT_NEAR(box.width(), r.CmToPoints(c.pageWcm), 0.01) << c.widthCm;
        EXPECT_NEAR(box.height(), r.CmToPoints(c.pageHcm), 0.01) << c.widthCm;

        // Cut lines are grey dashes at the sheet's edges, over the full page.
        poppler::page_renderer renderer;
        // 36 dpi is half of the 72 points per inch, hence a scale of 0.5.
        const poppler::image img = renderer.render_page(page.get(), 36, 36);
        ASSERT_TRUE(img.is_valid());
        // The QImage only wraps poppler's buffer, which is freed with img, so copy() is needed to
        // give the shot its own pixels.
        const QImage shot = QImage(reinterpret_cast<const uchar*>(img.const_data()), img.width(), img.height(),
                                   img.bytes_per_row(), QImage::Format_ARGB32)
                                .copy();
        // Counts pixels darker than 235 whose channels lie within 20 of each other, which is grey
        // as opposed to coloured chart ink. A cut line must cover more than a quarter of the row.
        auto greyRow = [&](int y) {
            int grey = 0;
            for (int x = 0; x < shot.width(); ++x) {
                const QColor px = shot.pixelColor(x, y);
                grey += px.red() < 235 && std::abs(px.red() - px.blue()) < 20 && std::abs(px.red() - px.green()) < 20;
            }
            return grey;
        };
        const double scale = 36.0 / 72.0;
        const double dy = (r.CmToPoints(c.pageHcm) - r.CmToPoints(c.heightCm)) / 2;
        if (c.horizontalCuts) {
            EXPECT_GT(greyRow(int(dy * scale)), shot.width() / 4) << "top cut line";
        } else {
            EXPECT_EQ(greyRow(1), 0) << "no cut line at a sheet that fills the roll";
        }
    }
}

// 95 by 95 cm fits none of the rolls. The call fails with the Polish message, writes no file and
// leaves PdfLib unset.
TEST_F(Output, SheetTooLargeForEveryRollWritesNothing)
{
    TQ_Parametry& p = project->Parametry;
    p.KartkaWidth = p.KartkaInnerWidth = 95;
    p.KartkaHeight = p.KartkaInnerHeight = 95;
    QString shown;
    SetRenderMessageHandler([&](const QString& text) { shown = text; });
    const QString out = Path(QStringLiteral("plotter.pdf"));
    EXPECT_FALSE(r.GenerateView(true, QStringLiteral("AX"), project.get(), out, 1, dir.path()));
    SetRenderMessageHandler(nullptr);
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Nie można dopasować wymiarów wydruku")));
    EXPECT_FALSE(QFileInfo::exists(out));
    EXPECT_FALSE(r.PdfLib);
}

TEST_F(Output, ModeOutsideTheRangeWritesNothing)
{
    const QString out = Path(QStringLiteral("chart.pdf"));
    // Modes outside 0 to 3 return true but produce no file.
    for (int mode : {-1, 4, 99}) {
        EXPECT_TRUE(r.GenerateView(false, QString(), project.get(), out, mode, dir.path()));
        EXPECT_FALSE(QFileInfo::exists(out));
    }
}

// Both the PDF and the PNG export fail for a folder that does not exist, and LastError is filled.
TEST_F(Output, FailedWriteIsAFailureAndLeavesNothingBehind)
{
    const QString missingFolder = Path(QStringLiteral("no/such/folder/chart.pdf"));
    EXPECT_FALSE(r.GenerateView(false, QString(), project.get(), missingFolder, 1, dir.path()));
    EXPECT_FALSE(r.LastError.isEmpty());
    EXPECT_FALSE(r.GenerateView(false, QString(), project.get(), missingFolder, 2, dir.path()));

    // A target that cannot be replaced (here a folder) fails and leaves no file beside it.
    const QString folder = Path(QStringLiteral("taken.png"));
    ASSERT_TRUE(QDir().mkdir(folder));
    EXPECT_FALSE(r.GenerateView(false, QString(), project.get(), folder, 2, dir.path()));
    EXPECT_FALSE(r.GenerateView(false, QString(), project.get(), folder, 1, dir.path()));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    // Listing hidden files as well catches any side file left next to the target.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// Exports once wrote through a fixed side file beside the target, opened without O_EXCL or O_NOFOLLOW.
TEST_F(Output, ExportLeavesWhatLiesUnderTheOldSideNameAndAFailedWriteKeepsTheOldFile)
{
    // A failed open yields a marker that differs from any content written here.
    auto read = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    };
    auto write = [](const QString& path, const QByteArray& bytes) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    const QString mine = Path(QStringLiteral("moje.txt"));
    ASSERT_TRUE(write(mine, "moje"));
    // A symlink to mine and a plain file take the side names next to the two targets. Both exports
    // must succeed without writing through or over them.
    ASSERT_TRUE(QFile::link(mine, Path(QStringLiteral(".chart.png.part"))));
    ASSERT_TRUE(write(Path(QStringLiteral(".chart.pdf.part")), "obce"));
    ASSERT_TRUE(r.GenerateView(false, QString(), project.get(), Path(QStringLiteral("chart.png")), 2, dir.path()));
    ASSERT_TRUE(r.GenerateView(false, QString(), project.get(), Path(QStringLiteral("chart.pdf")), 1, dir.path()));
    EXPECT_EQ(read(mine), "moje");
    EXPECT_TRUE(QFileInfo(Path(QStringLiteral(".chart.png.part"))).isSymLink());
    EXPECT_EQ(read(Path(QStringLiteral(".chart.pdf.part"))), "obce");

    const QString png = Path(QStringLiteral("chart.png"));
    const QByteArray old = read(png);
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    // Five generations change the picture, so a write that got through would differ from old.
    project->Parametry.PokoleniaNum = 5;
    {
        // The size limit lasts only for this block, so the checks after it read files without it.
        failing_disk::FileSizeLimit limit(1000);
        EXPECT_FALSE(r.GenerateView(false, QString(), project.get(), png, 2, dir.path()));
    }
    EXPECT_EQ(r.LastFailure, TQ_RenderFailure::Writing);
    EXPECT_EQ(r.LastError, QStringLiteral("Nie można zapisać pliku [") + png + QStringLiteral("]!\n\nPlik jest za duży."));
    EXPECT_EQ(read(png), old);
    // The directory listing is unchanged, so the failed write left no partial or side file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
}

// An unknown font family and an empty font name must fall back to some font that still writes the
// names as extractable text.
TEST_F(Output, UnknownFontsFallBackAndKeepTheNames)
{
    FillNames();
    project->Kolory.NapisyCzcionkaKolory = QStringLiteral("No Such Font Family");
    project->Parametry.Napis_FontName = QString();
    project->Parametry.NumeracjaPokolen = 3;
    const QString out = Path(QStringLiteral("fallback.pdf"));
    ASSERT_TRUE(r.GenerateView(false, QString(), project.get(), out, 1, dir.path()));
    auto doc = OpenPdf(out);
    ASSERT_TRUE(doc);
    std::unique_ptr<poppler::page> page(doc->create_page(0));
    EXPECT_TRUE(QString::fromUtf8(page->text().to_utf8().data()).contains(kMotherSurname));
}

// Even with all sheet sizes at zero, the PDF opens and its page is wider than 100 points.
TEST_F(Output, ZeroSizeSheetStillGivesAValidPdf)
{
    TQ_Parametry& p = project->Parametry;
    p.KartkaWidth = p.KartkaHeight = p.KartkaInnerWidth = p.KartkaInnerHeight = 0;
    const QString out = Path(QStringLiteral("chart.pdf"));
    ASSERT_TRUE(r.GenerateView(false, QString(), project.get(), out, 1, dir.path()));
    auto doc = OpenPdf(out);
    ASSERT_TRUE(doc);
    std::unique_ptr<poppler::page> page(doc->create_page(0));
    EXPECT_GT(page->page_rect(poppler::media_box).width(), 100);
}

} // namespace
