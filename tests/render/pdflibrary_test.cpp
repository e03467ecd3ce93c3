// Tests PdfLibrary end to end: shapes, text, pictures, shading and clips are drawn on a page,
// rasterised through RenderPageToString and checked pixel by pixel with Qt. Saved PDFs are read
// back with poppler and qpdf to check page size, extracted text, embedded font subsets,
// content-stream operators and encryption settings, and rendered again from disk through the DA
// calls. NewPage makes a 200 pt page with SetOrigin(1), so y counts down from the top edge and, at
// 72 dpi, one point is one pixel. Failure paths check for a zero return, the last-failure flag and
// text, and that no output file was left.
#define POINTERHOLDER_TRANSITION 4
#include "render/pdf/pdflibrary.h"

#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>

#include <poppler-document.h>
#include <poppler-page.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/Pl_Buffer.hh>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Side of the default test page; at 72 dpi it rasterises to 200 x 200 pixels.
constexpr double kPagePt = 200.0;

// Renders page 1 to PNG bytes and decodes them; 72 dpi maps a point to a pixel, 144 dpi to two.
QImage Rasterise(PdfLibrary& pdf, double dpi = 72.0)
{
    const QByteArray png = pdf.RenderPageToString(dpi, 1, PdfLibrary::kFormatPng);
    return QImage::fromData(png, "PNG");
}

// True when the pixel's colour is within tolerance of (r, g, b).
::testing::AssertionResult Near(const QImage& image, int x, int y, int r, int g, int b, int tolerance = 12)
{
    // Each channel is compared separately against the same tolerance, and a failure reports both
    // the actual and the expected colour.
    const QColor c = image.pixelColor(x, y);
    if (std::abs(c.red() - r) <= tolerance && std::abs(c.green() - g) <= tolerance &&
        std::abs(c.blue() - b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << c.red() << "," << c.green()
                                         << "," << c.blue() << ", expected " << r << "," << g << "," << b;
}

// Lightness above 245 of 255 counts as white, so faint antialiasing near white still counts as
// blank.
bool IsWhite(const QImage& image, int x, int y) { return image.pixelColor(x, y).lightness() > 245; }

// The box is half-open, with x1 and y1 excluded, and clamped to the image, so it may reach past
// the edges; the scan stops at the first non-white pixel.
bool AnyInk(const QImage& image, int x0, int y0, int x1, int y1)
{
    for (int y = std::max(0, y0); y < std::min(image.height(), y1); ++y)
        for (int x = std::max(0, x0); x < std::min(image.width(), x1); ++x)
            if (!IsWhite(image, x, y))
                return true;
    return false;
}

std::unique_ptr<PdfLibrary> NewPage(double w = kPagePt, double h = kPagePt)
{
    auto pdf = std::make_unique<PdfLibrary>();
    pdf->SetPageDimensions(w, h);
    pdf->SetOrigin(1);
    return pdf;
}

QByteArray PictureBytes(const QImage& image, const char* format)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 95);
    return buffer.data();
}

// Returns the font id, which is zero when the name is refused; SelectFont is called with it either
// way.
int SelectFont(PdfLibrary& pdf, const QString& name, double size)
{
    const int font = pdf.AddTrueTypeSubsettedFont(name, QString(), 2);
    pdf.SelectFont(font);
    pdf.SetTextSize(size);
    return font;
}

} // namespace

TEST(PdfLibraryShapes, FillsOutlinesAndBlendsBoxes)
{
    auto pdf = NewPage();
    pdf->SetFillColor(1, 0, 0);
    pdf->DrawBox(10, 10, 40, 40, 1);
    pdf->SetLineColor(0, 0, 1);
    pdf->SetLineWidth(4);
    pdf->DrawBox(60, 10, 40, 40, 0);
    pdf->SetTransparency(50);
    pdf->DrawBox(110, 10, 40, 40, 1);
    const QImage image = Rasterise(*pdf);
    EXPECT_TRUE(Near(image, 30, 30, 255, 0, 0));
    // Mode 0 strokes only, so the middle of the second box stays white.
    EXPECT_TRUE(IsWhite(image, 80, 30));  // outline only
    // x = 60 is the left edge of the stroked box; the 4 pt line is centred on it, so the pixel is
    // inside the stroke, with room for antialiasing.
    EXPECT_TRUE(Near(image, 60, 30, 0, 0, 255, 40));
    // Red at 50 transparency over white: green and blue become 255 / 2, about 128, while red stays
    // 255.
    EXPECT_TRUE(Near(image, 130, 30, 255, 128, 128));
    EXPECT_TRUE(IsWhite(image, 5, 5));
}

TEST(PdfLibraryShapes, OriginBottomLeftCountsFromTheBottomEdge)
{
    PdfLibrary pdf;
    pdf.SetPageDimensions(kPagePt, kPagePt);
    pdf.SetOrigin(0);
    pdf.SetFillColor(0, 0.5, 0);
    pdf.DrawBox(0, 20, 20, 20, 1);  // top edge 20 pt above the bottom
    const QImage image = Rasterise(pdf);
    // The box fills the bottom 20 rows of the 200-pixel raster (rows 180..199), so row 190 is
    // green and row 10 near the top is white.
    EXPECT_TRUE(Near(image, 10, 190, 0, 128, 0));
    EXPECT_TRUE(IsWhite(image, 10, 10));
}

TEST(PdfLibraryShapes, ArcsTurnClockwiseForPositiveSweeps)
{
    auto pdf = NewPage();
    pdf->SetFillColor(0, 0, 0);
    pdf->StartPath(100, 100);
    pdf->AddLineToPath(180, 100);
    pdf->AddArcToPath(100, 100, 90);  // from three o'clock down to six
    pdf->ClosePath();
    pdf->DrawPath(1);
    const QImage image = Rasterise(*pdf);
    // (130, 130) lies below and right of the centre, inside the quarter disc of radius 80; the two
    // white points above and to the left show the sweep went down, not up.
    EXPECT_TRUE(Near(image, 130, 130, 0, 0, 0));
    EXPECT_TRUE(IsWhite(image, 130, 70));
    EXPECT_TRUE(IsWhite(image, 70, 130));
}

TEST(PdfLibraryShapes, ClipWithBoxAndCircleLeavesTheCircleOut)
{
    // A box and a clockwise circle: under non-zero winding the circle is a hole, as the lowered proband disc
    // needs.
    auto pdf = NewPage();
    pdf->StartPath(20, 20);
    pdf->AddBoxToPath(20, 20, 160, 160);
    // A second subpath: a line up to the top of a radius-40 circle, then the full circle around
    // (100, 100).
    pdf->MovePath(100, 100);
    pdf->AddLineToPath(100, 60);
    pdf->AddArcToPath(100, 100, 360);
    pdf->ClosePath();
    pdf->SaveState();
    // SaveState comes before the clip so that LoadState can remove it again.
    pdf->SetClippingPath();
    pdf->SetFillColor(0, 0, 1);
    pdf->DrawBox(0, 0, kPagePt, kPagePt, 1);
    pdf->LoadState();
    pdf->SetFillColor(1, 0, 0);
    pdf->DrawBox(0, 190, 10, 10, 1);  // after LoadState the clip is gone
    const QImage image = Rasterise(*pdf);
    // Inside the box but outside the circle is blue, the circle itself stays white, and the red
    // box drawn after LoadState shows at the bottom-left corner.
    EXPECT_TRUE(Near(image, 30, 30, 0, 0, 255));
    EXPECT_TRUE(IsWhite(image, 100, 100));
    EXPECT_TRUE(IsWhite(image, 10, 10));
    EXPECT_TRUE(Near(image, 5, 195, 255, 0, 0));
    // One SaveState was matched by one LoadState, so this extra LoadState has nothing to restore
    // and returns 0.
    EXPECT_EQ(pdf->LoadState(), 0);
}

TEST(PdfLibraryShapes, AxialShaderStopsAtItsEnds)
{
    auto pdf = NewPage();
    // A horizontal gradient from red at x = 50 to blue at x = 150; with the last argument 0
    // nothing is painted outside those ends, which the white checks at x = 20 and x = 180 confirm.
    ASSERT_EQ(pdf->NewRGBAxialShader("Test1", 50, 0, 1, 0, 0, 150, 0, 0, 0, 1, 0), 1);
    ASSERT_EQ(pdf->SetFillShader("Test1"), 1);
    pdf->DrawBox(0, 0, kPagePt, kPagePt, 1);
    // An unknown shader name returns 0.
    EXPECT_EQ(pdf->SetFillShader("nope"), 0);
    const QImage image = Rasterise(*pdf);
    EXPECT_TRUE(IsWhite(image, 20, 100));
    EXPECT_TRUE(IsWhite(image, 180, 100));
    EXPECT_TRUE(Near(image, 52, 100, 250, 0, 5, 15));
    // Half way, at x = 100, red and blue mix to about 128 each.
    EXPECT_TRUE(Near(image, 100, 100, 128, 0, 128, 15));
    EXPECT_TRUE(Near(image, 148, 100, 5, 0, 250, 15));
}

TEST(PdfLibraryText, ArialIsLiberationSansMeasuredInPoints)
{
    PdfLibrary pdf;
    const int regular = SelectFont(pdf, "Arial", 10);
    // The requested family resolves to Liberation Sans, and FontFamilyLoaded reports the family
    // actually used.
    EXPECT_EQ(pdf.FontFamilyLoaded(regular), "Liberation Sans");
    const QString text = QString::fromUtf8("Zażółć gęślą jaźń");
    const double w10 = pdf.GetTextWidth(text);
    // About 0.905 em at size 10.
    EXPECT_NEAR(pdf.GetTextAscent(), 9.05, 0.05);
    // Height is ascent plus descent, so the descent is given as a positive distance.
    EXPECT_NEAR(pdf.GetTextHeight(), pdf.GetTextAscent() + pdf.GetTextDescent(), 1e-9);
    pdf.SetTextSize(20);
    EXPECT_NEAR(pdf.GetTextWidth(text), 2 * w10, 1e-6);  // no hinting, no rounding
    pdf.SetTextSize(10);
    EXPECT_NEAR(pdf.GetTextWidth("M"), 8.33, 0.01);  // Liberation Sans advance 1706/2048 em

    const int bold = SelectFont(pdf, "Arial [Bold]", 10);
    EXPECT_EQ(pdf.FontFamilyLoaded(bold), "Liberation Sans");
    // The bold face is wider than the regular one for the same text at the same size.
    EXPECT_GT(pdf.GetTextWidth(text), w10);
    // A name made only of a style suffix, with no family, is refused with id 0.
    EXPECT_EQ(pdf.AddTrueTypeSubsettedFont(" [Bold]", "", 2), 0);
    EXPECT_GT(pdf.AddTrueTypeSubsettedFont("No Such Font Family", "", 2), 0);  // a substitute face
}

TEST(PdfLibraryText, ArcTextRunsClockwiseOutsideTheCircle)
{
    auto pdf = NewPage();
    SelectFont(*pdf, "Arial", 16);
    // From three o'clock clockwise: ten letters of 4.4 pt span about 42 degrees on r = 60, upright outwards.
    pdf->DrawTextArc(100, 100, 60, 90, "IIIIIIIIII", 0);
    const QImage image = Rasterise(*pdf, 144);  // 2 px per point
    // Converts an angle, measured clockwise from twelve o'clock (x uses sin, y uses minus cos),
    // and a radius in points into a pixel at 2 px per point, then looks for ink in the 3 x 3
    // pixels around it.
    auto inkAt = [&](double angle, double radius) {
        const double a = angle * M_PI / 180.0;
        const int x = int(std::lround(2 * (100 + radius * std::sin(a))));
        const int y = int(std::lround(2 * (100 - radius * std::cos(a))));
        return AnyInk(image, x - 1, y - 1, x + 2, y + 2);
    };
    int inkedOutside = 0;
    // Samples 92..128 degrees, just past the start angle, at radius 65 outside the circle and
    // radius 55 inside it.
    for (double angle = 92; angle <= 128; angle += 1) {
        inkedOutside += inkAt(angle, 65) ? 1 : 0;
        EXPECT_FALSE(inkAt(angle, 55)) << angle;  // nothing inside the circle
    }
    // More than 10 of the 37 samples must be inked; gaps between letters leave the rest blank.
    EXPECT_GT(inkedOutside, 10);
    for (double angle = 40; angle <= 88; angle += 2)
        EXPECT_FALSE(inkAt(angle, 65)) << angle;  // nothing before the start angle
    for (double angle = 140; angle <= 180; angle += 2)
        EXPECT_FALSE(inkAt(angle, 65)) << angle;  // nor beyond the text's length
}

TEST(PdfLibraryText, RotatedTextTurnsAnticlockwise)
{
    auto pdf = NewPage();
    SelectFont(*pdf, "Arial", 16);
    pdf->DrawRotatedText(100, 100, 90, "IIIIIIIIII");  // reads upwards from (100, 100), letters to the left
    pdf->SetTextAlign(1);
    pdf->DrawRotatedText(100, 160, 0, "III");  // centred on x = 100
    const QImage image = Rasterise(*pdf, 144);
    // Ink in x 86..100, y 60..98 (points): the text rises from (100, 100) with its letters to the
    // left of x = 100.
    EXPECT_TRUE(AnyInk(image, 2 * 86, 2 * 60, 2 * 100, 2 * 98));
    // Nothing right of the baseline column, and nothing below the start point down to y = 140,
    // above the centred text.
    EXPECT_FALSE(AnyInk(image, 2 * 101, 2 * 40, 2 * 130, 2 * 99));
    EXPECT_FALSE(AnyInk(image, 2 * 86, 2 * 102, 2 * 100, 2 * 140));
    // SetTextAlign(1) centres the second text: it has ink on both sides of x = 100 between y 145
    // and 160.
    EXPECT_TRUE(AnyInk(image, 2 * 90, 2 * 145, 2 * 98, 2 * 160));
    EXPECT_TRUE(AnyInk(image, 2 * 102, 2 * 145, 2 * 110, 2 * 160));
}

TEST(PdfLibraryText, FillAndOutlineUseTextAndLineColours)
{
    auto pdf = NewPage();
    SelectFont(*pdf, "Arial [Bold]", 120);
    pdf->SetTextColor(0, 1, 0);
    pdf->SetLineColor(1, 0, 0);
    pdf->SetLineWidth(6);
    // Mode 2 fills glyphs with the text colour and outlines them with the line colour and width.
    pdf->SetTextMode(2);
    pdf->DrawText(20, 150, "I");
    const QImage image = Rasterise(*pdf);
    // Liberation Sans Bold "I" stem: x from about 20 + 0.07 em to 20 + 0.21 em.
    EXPECT_TRUE(Near(image, 36, 100, 0, 255, 0, 30));
    // x = 28 is on the left edge of the stem, under the 6 pt red outline; the wide tolerance
    // allows for antialiasing.
    EXPECT_TRUE(Near(image, 28, 100, 255, 0, 0, 60));
}

TEST(PdfLibraryImages, UnreadablePicturesGiveIdZero)
{
    PdfLibrary pdf;
    QTemporaryDir dir;
    QFile junk(dir.filePath("junk.jpg"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("\xFF\xD8\xFF this is not a picture");
    junk.close();
    // A missing file, a .jpg with junk content, a directory and empty bytes all give id 0.
    EXPECT_EQ(pdf.AddImageFromFile(dir.filePath("missing.png"), 6), 0);
    EXPECT_EQ(pdf.AddImageFromFile(dir.filePath("junk.jpg"), 0), 0);
    EXPECT_EQ(pdf.AddImageFromFile(dir.path(), 0), 0);
    EXPECT_EQ(pdf.AddImageFromString(QByteArray(), 0), 0);
    // Selecting id 0 fails, and with no image selected the width reads 0 and drawing returns 0.
    EXPECT_EQ(pdf.SelectImage(0), 0);
    EXPECT_EQ(pdf.ImageWidth(), 0);
    EXPECT_EQ(pdf.DrawImage(0, 0, 10, 10), 0);
}

TEST(PdfLibraryImages, FitImageKeepsAspectAndAligns)
{
    QImage wide(40, 20, QImage::Format_RGB32);
    wide.fill(Qt::red);
    struct Case {
        int hAlign, vAlign;
        QPoint inked, blank;
    };
    // The 40 x 20 picture fits the 100 x 100 box at (50, 50) as 100 x 50: vertical alignment 0
    // puts it at y 50..100, 1 at 75..125, 2 at 100..150.
    const Case cases[] = {
        {1, 0, {100, 60}, {100, 140}},   // top
        {1, 1, {100, 100}, {100, 60}},   // middle
        {1, 2, {100, 140}, {100, 60}},   // bottom
    };
    for (const Case& c : cases) {
        auto pdf = NewPage();
        const int id = pdf->AddImageFromString(PictureBytes(wide, "PNG"), 6);
        ASSERT_GT(id, 0);
        pdf->SelectImage(id);
        // Width and height report the selected picture's size in pixels.
        EXPECT_EQ(pdf->ImageWidth(), 40);
        EXPECT_EQ(pdf->ImageHeight(), 20);
        pdf->FitImage(50, 50, 100, 100, c.hAlign, c.vAlign, 0);
        const QImage image = Rasterise(*pdf);
        EXPECT_TRUE(Near(image, c.inked.x(), c.inked.y(), 255, 0, 0)) << c.vAlign;
        EXPECT_TRUE(IsWhite(image, c.blank.x(), c.blank.y())) << c.vAlign;
        // x = 45 lies just left of the box; the picture fills its full width from x = 50, so this
        // point is white in every case.
        EXPECT_TRUE(IsWhite(image, 45, 100));
    }
}

TEST(PdfLibraryImages, DrawImageMatrixMapsTheUnitSquareFromTheBottomLeft)
{
    QImage twoRows(10, 20, QImage::Format_RGB32);
    twoRows.fill(Qt::blue);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            twoRows.setPixelColor(x, y, Qt::red);  // top half
    // The matrix works in the page's bottom-up units, whatever SetOrigin says: with H = 200 and h
    // = 40, f = 150 places the image from 150 to 190 pt above the bottom, which is pixel rows
    // 10..50.
    const double H = kPagePt, w = 40, h = 40;
    struct Case {
        double a, b, c, d, e, f;
        QColor upper;
    };
    // As drawn at the top left corner; mirrored upside down at the bottom left.
    const Case cases[] = {
        {w, 0, 0, h, 10, H - h - 10, Qt::red},
        {w, 0, 0, -h, 10, 10 + h, Qt::blue},
    };
    for (const Case& c : cases) {
        auto pdf = NewPage();
        pdf->SelectImage(pdf->AddImageFromString(PictureBytes(twoRows, "PNG"), 6));
        ASSERT_EQ(pdf->DrawImageMatrix(c.a, c.b, c.c, c.d, c.e, c.f), 1);
        const QImage image = Rasterise(*pdf);
        const int top = c.d > 0 ? 10 : int(H - 10 - h);
        const QColor lower = c.upper == QColor(Qt::red) ? QColor(Qt::blue) : QColor(Qt::red);
        EXPECT_TRUE(Near(image, 30, top + 5, c.upper.red(), c.upper.green(), c.upper.blue()));
        EXPECT_TRUE(Near(image, 30, top + 35, lower.red(), lower.green(), lower.blue()));
        // The white check sits just past the image: below it in the upright case and above it in
        // the mirrored one.
        EXPECT_TRUE(IsWhite(image, 30, c.d > 0 ? top + 45 : top - 5));
    }
}

TEST(PdfLibraryImages, TransparentPngLetsThePageShowThrough)
{
    // Left half opaque blue, right half fully transparent.
    QImage half(20, 10, QImage::Format_ARGB32);
    half.fill(QColor(0, 0, 255, 0));
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            half.setPixelColor(x, y, QColor(0, 0, 255, 255));
    auto pdf = NewPage();
    pdf->SetFillColor(1, 1, 0);
    pdf->DrawBox(0, 0, kPagePt, kPagePt, 1);
    pdf->SelectImage(pdf->AddImageFromString(PictureBytes(half, "PNG"), 6));
    pdf->DrawImage(0, 0, 200, 100);
    const QImage image = Rasterise(*pdf);
    // The 200 x 100 drawing scales the picture ten times, so x = 20 shows opaque source column 2
    // and x = 180 shows transparent column 18, over the yellow page.
    EXPECT_TRUE(Near(image, 20, 50, 0, 0, 255));
    EXPECT_TRUE(Near(image, 180, 50, 255, 255, 0));
}

// Each test gets a fresh temporary folder, deleted afterwards; Path joins a file name onto it.
class PdfLibraryFiles : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString Path(const char* name) const { return dir.filePath(name); }
};

TEST_F(PdfLibraryFiles, PdfKeepsSizeSearchablePolishTextAndEmbeddedSubsets)
{
    auto pdf = NewPage(400, 300);
    SelectFont(*pdf, "Arial", 14);
    pdf->DrawText(20, 40, QString::fromUtf8("Józef Żółkiewski-Łęcki"));
    pdf->SetTextMode(2);
    pdf->DrawRotatedText(200, 200, 90, QString::fromUtf8("Małgorzata Ćwik"));
    pdf->DrawRotatedText(300, 200, 30, QString::fromUtf8("Bolesław Śmiały"));
    pdf->SetTextMode(0);
    SelectFont(*pdf, "Arial [Italic]", 12);
    pdf->DrawTextArc(200, 300, 120, -40, QString::fromUtf8("Przodkowie"), 0);
    ASSERT_EQ(pdf->SaveToFile(Path("chart.pdf")), 1);

    std::unique_ptr<poppler::document> doc(poppler::document::load_from_file(Path("chart.pdf").toStdString()));
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->pages(), 1);
    std::unique_ptr<poppler::page> page(doc->create_page(0));
    // The page rectangle keeps the set size in points.
    EXPECT_NEAR(page->page_rect().width(), 400, 0.01);
    EXPECT_NEAR(page->page_rect().height(), 300, 0.01);
    const poppler::byte_array utf8 = page->text().to_utf8();
    const QString text = QString::fromUtf8(utf8.data(), int(utf8.size()));
    EXPECT_TRUE(text.contains(QString::fromUtf8("Józef Żółkiewski-Łęcki"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8("Małgorzata Ćwik"))) << text.toStdString();
    // Arc and slanted texts are kept letter by letter, in drawing order.
    const poppler::byte_array raw = page->text(poppler::rectf(), poppler::page::raw_order_layout).to_utf8();
    QString rawText = QString::fromUtf8(raw.data(), int(raw.size()));
    // Whitespace is stripped so that letters extracted one at a time, with spaces between them,
    // still match as one word.
    rawText.remove(QRegularExpression("\\s"));
    EXPECT_TRUE(rawText.contains(QString::fromUtf8("BolesławŚmiały"))) << rawText.toStdString();
    EXPECT_TRUE(rawText.contains("Przodkowie")) << rawText.toStdString();
    const auto fonts = doc->fonts();
    ASSERT_FALSE(fonts.empty());
    // Every font in the file must be both embedded and a subset.
    for (const poppler::font_info& f : fonts) {
        EXPECT_TRUE(f.is_embedded()) << f.name();
        EXPECT_TRUE(f.is_subset()) << f.name();
    }
}

// Outlined texts stay text in the PDF and the viewer outlines them (render mode 2): each in its own outline
// colour (a ligature's own mark in between must not shift them), and what comes after them keeps its colour.
TEST_F(PdfLibraryFiles, OutlinedTextIsPaintedByTheViewerInItsOwnColours)
{
    auto pdf = NewPage();
    SelectFont(*pdf, "DejaVu Sans", 20);  // has the "fi" ligature
    pdf->SetTextColor(0, 1, 0);
    pdf->SetLineColor(1, 0, 0);
    pdf->SetLineWidth(1);
    pdf->SetTextMode(2);
    pdf->DrawText(20, 190, "Rafinacja");
    // Still in mode 2: the large letter gets a blue outline of 6 pt.
    SelectFont(*pdf, "Arial [Bold]", 120);
    pdf->SetLineColor(0, 0, 1);
    pdf->SetLineWidth(6);
    pdf->DrawText(20, 150, "I");
    pdf->SetTextMode(0);
    pdf->SetFillColor(0, 1, 0);
    pdf->DrawBox(150, 20, 40, 40, 1);
    ASSERT_EQ(pdf->SaveToFile(Path("outlined.pdf")), 1);

    QPDF document;
    document.processFile(Path("outlined.pdf").toStdString().c_str());
    QPDFPageObjectHelper page = QPDFPageDocumentHelper(document).getAllPages().at(0);
    Pl_Buffer buffer("content");
    page.pipeContents(&buffer);
    std::unique_ptr<Buffer> bytes(buffer.getBuffer());
    const QByteArray content(reinterpret_cast<const char*>(bytes->getBuffer()), qsizetype(bytes->getSize()));
    // The content stream keeps the text render mode operator with mode 2, so the text stays text
    // and is not turned into paths.
    EXPECT_TRUE(content.contains(" 2 Tr")) << content.toStdString();
    // No marked-content ids are written and the catalog has no structure tree.
    EXPECT_FALSE(content.contains("/MCID")) << content.toStdString();
    EXPECT_FALSE(document.getRoot().hasKey("/StructTreeRoot"));

    PdfLibrary reader;
    const int handle = reader.DAOpenFileReadOnly(Path("outlined.pdf"), "");
    ASSERT_GT(handle, 0);
    ASSERT_EQ(reader.DARenderPageToFile(handle, reader.DAFindPage(handle, 1), PdfLibrary::kFormatPng, 72,
                                        Path("outlined.png")),
              1);
    reader.DACloseFile(handle);
    const QImage image(Path("outlined.png"));
    // The same points as in the direct raster test, now drawn from the saved file: green stem,
    // blue edge, and the green box after the text.
    EXPECT_TRUE(Near(image, 36, 100, 0, 255, 0, 30));
    EXPECT_TRUE(Near(image, 28, 100, 0, 0, 255, 60));
    EXPECT_TRUE(Near(image, 170, 40, 0, 255, 0));

    std::unique_ptr<poppler::document> doc(poppler::document::load_from_file(Path("outlined.pdf").toStdString()));
    std::unique_ptr<poppler::page> popplerPage(doc->create_page(0));
    const poppler::byte_array utf8 = popplerPage->text().to_utf8();
    // Text extraction still finds the word that the ligature was drawn in.
    EXPECT_TRUE(QString::fromUtf8(utf8.data(), int(utf8.size())).contains("Rafinacja"));
}

TEST_F(PdfLibraryFiles, JpegPhotoKeepsItsBytes)
{
    QImage photo(64, 48, QImage::Format_RGB32);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            photo.setPixelColor(x, y, QColor(x * 4, y * 5, 128));
    const QByteArray jpeg = PictureBytes(photo, "JPG");
    auto pdf = NewPage();
    const int id = pdf->AddImageFromString(jpeg, 6);
    ASSERT_GT(id, 0);
    pdf->SelectImage(id);
    pdf->StartPath(10, 10);
    pdf->AddBoxToPath(10, 10, 100, 60);
    pdf->SaveState();
    pdf->SetClippingPath();
    pdf->SetTransparency(20);
    pdf->DrawImage(10, 10, 128, 96);
    pdf->LoadState();
    ASSERT_EQ(pdf->SaveToFile(Path("photo.pdf")), 1);
    QFile file(Path("photo.pdf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The original JPEG bytes appear unchanged in the file, even though the photo is clipped,
    // scaled and drawn with transparency.
    EXPECT_TRUE(file.readAll().contains(jpeg));
}

TEST_F(PdfLibraryFiles, EncryptedPdfOpensWithoutPasswordAndAllowsOnlyPrinting)
{
    auto pdf = NewPage(300, 200);
    SelectFont(*pdf, "Arial", 12);
    pdf->DrawText(10, 50, QString::fromUtf8("Świętosław"));
    // Only the first and last flags are set, which the checks below read as printing allowed and
    // modifying or extracting refused.
    const int permissions = PdfLibrary::EncodePermissions(1, 0, 0, 0, 0, 0, 0, 1);
    ASSERT_EQ(pdf->Encrypt("wlasciciel", "", PdfLibrary::kStrengthAes128, permissions), 1);
    ASSERT_EQ(pdf->SaveToFile(Path("locked.pdf")), 1);

    QPDF reader;
    // An empty password opens the file because the user password is empty.
    reader.processFile(Path("locked.pdf").toStdString().c_str(), "");
    int R = 0, P = 0, V = 0;
    QPDF::encryption_method_e stream = QPDF::e_none, string = QPDF::e_none, file = QPDF::e_none;
    ASSERT_TRUE(reader.isEncrypted(R, P, V, stream, string, file));
    // Revision 4 with AES for streams and strings is the PDF standard's AES-128 handler.
    EXPECT_EQ(R, 4);
    EXPECT_EQ(file, QPDF::e_aes);
    EXPECT_EQ(stream, QPDF::e_aes);
    EXPECT_TRUE(reader.allowPrintHighRes());
    EXPECT_FALSE(reader.allowModifyOther());
    EXPECT_FALSE(reader.allowModifyAll());
    EXPECT_FALSE(reader.allowExtractAll());
    // Opened with the user password, so the owner password is not matched; the owner password is
    // tried separately below.
    EXPECT_FALSE(reader.ownerPasswordMatched());

    QPDF owner;
    owner.processFile(Path("locked.pdf").toStdString().c_str(), "wlasciciel");
    EXPECT_TRUE(owner.ownerPasswordMatched());

    std::unique_ptr<poppler::document> doc(poppler::document::load_from_file(Path("locked.pdf").toStdString()));
    ASSERT_TRUE(doc);
    // poppler opens the file without a password: it is encrypted but not locked.
    EXPECT_FALSE(doc->is_locked());
    EXPECT_TRUE(doc->is_encrypted());
}

TEST_F(PdfLibraryFiles, EncryptFileWritesAes256AndFailsCleanly)
{
    auto pdf = NewPage();
    pdf->DrawBox(10, 10, 10, 10, 1);
    ASSERT_EQ(pdf->SaveToFile(Path("plain.pdf")), 1);
    const int print = PdfLibrary::EncodePermissions(1, 0, 0, 0, 0, 0, 0, 1);
    ASSERT_EQ(PdfLibrary::EncryptFile(Path("plain.pdf"), Path("order.pdf"), "haslo", "haslo",
                                      PdfLibrary::kStrengthAes256, print), 1);
    QPDF reader;
    reader.processFile(Path("order.pdf").toStdString().c_str(), "haslo");
    int R = 0, P = 0, V = 0;
    QPDF::encryption_method_e stream, string, file;
    ASSERT_TRUE(reader.isEncrypted(R, P, V, stream, string, file));
    // Revision 6 with AES-256 is the PDF 2.0 handler, which qpdf reports as e_aesv3.
    EXPECT_EQ(R, 6);
    EXPECT_EQ(file, QPDF::e_aesv3);

    QFile junk(Path("junk.pdf"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a pdf at all");
    junk.close();
    // A file that is not a PDF, a missing file and strength 1 each return 0.
    EXPECT_EQ(PdfLibrary::EncryptFile(Path("junk.pdf"), Path("out.pdf"), "a", "", 2, print), 0);
    EXPECT_EQ(PdfLibrary::EncryptFile(Path("missing.pdf"), Path("out.pdf"), "a", "", 2, print), 0);
    EXPECT_EQ(PdfLibrary::EncryptFile(Path("plain.pdf"), Path("out.pdf"), "a", "", 1, print), 0);
    // None of the failed calls leaves an output file behind.
    EXPECT_FALSE(QFile::exists(Path("out.pdf")));
}

TEST_F(PdfLibraryFiles, FailedWritesLeaveNoFileAndReportFailure)
{
    auto pdf = NewPage();
    pdf->DrawBox(10, 10, 10, 10, 1);
    // A write that fails says so as a write, in Polish, with the system's error number.
    EXPECT_EQ(pdf->SaveToFile(Path("no/such/folder/chart.pdf")), 0);
    EXPECT_TRUE(pdf->LastFailureWasWriting());
    // ENOENT, because the folder does not exist.
    EXPECT_EQ(pdf->LastSystemError(), ENOENT);
    EXPECT_EQ(pdf->LastErrorText(), QString::fromUtf8("nie można zapisać pliku ") + Path("no/such/folder/chart.pdf")
                                        + QString::fromUtf8(": Folder nie istnieje."));
    EXPECT_EQ(pdf->RenderPageToFile(144, 1, PdfLibrary::kFormatPng, Path("no/such/folder/chart.png")), 0);
    EXPECT_TRUE(pdf->LastFailureWasWriting());
    // A failure before the disk is no write.
    EXPECT_EQ(pdf->RenderPageToFile(144, 2, PdfLibrary::kFormatPng, Path("page2.png")), 0);
    EXPECT_FALSE(pdf->LastFailureWasWriting());
    EXPECT_EQ(pdf->LastErrorText(), QString::fromUtf8("brak strony 2"));
    // Format 7 is refused and no file is made.
    EXPECT_EQ(pdf->RenderPageToFile(144, 1, 7, Path("chart.tif")), 0);
    EXPECT_EQ(pdf->Encrypt("o", "", 0, 0), 0);  // weak RC4 strengths are refused
    EXPECT_FALSE(QFile::exists(Path("page2.png")));
    EXPECT_FALSE(QFile::exists(Path("chart.tif")));
    // Zero or NaN page width is refused and the page keeps its 200 pt width.
    EXPECT_EQ(pdf->SetPageDimensions(0, 100), 0);
    EXPECT_EQ(pdf->SetPageDimensions(std::nan(""), 100), 0);
    EXPECT_DOUBLE_EQ(pdf->PageWidth(), kPagePt);
}

TEST_F(PdfLibraryFiles, CapturedPageIsDrawnScaledIntoItsBox)
{
    auto pdf = NewPage(100, 50);
    pdf->SetFillColor(1, 0, 0);
    pdf->DrawBox(0, 0, 50, 50, 1);
    pdf->SetFillColor(0, 0, 1);
    pdf->DrawBox(50, 0, 50, 50, 1);
    EXPECT_EQ(pdf->NewPage(), 2);
    pdf->SetPageDimensions(240, 140);
    // Capturing page 1 takes it out of the document: one page remains, and its 240 x 140 size
    // stays current.
    const int captured = pdf->CapturePage(1);
    ASSERT_GT(captured, 0);
    EXPECT_EQ(pdf->PageCount(), 1);
    EXPECT_DOUBLE_EQ(pdf->PageWidth(), 240);
    // The 2:1 capture fills the 2:1 box at (20, 20, 200, 100) exactly: red covers x 20..120 and
    // blue x 120..220.
    ASSERT_EQ(pdf->DrawCapturedPage(captured, 20, 20, 200, 100), 1);
    // With only one page left there is nothing to capture, so the call returns 0.
    EXPECT_EQ(pdf->CapturePage(1), 0);  // the last page stays
    const QImage image = Rasterise(*pdf);
    ASSERT_EQ(image.size(), QSize(240, 140));
    EXPECT_TRUE(Near(image, 60, 70, 255, 0, 0));
    EXPECT_TRUE(Near(image, 180, 70, 0, 0, 255));
    // x = 10 is left of the box and y = 130 is below it, so both points are white.
    EXPECT_TRUE(IsWhite(image, 10, 70));
    EXPECT_TRUE(IsWhite(image, 120, 130));
    ASSERT_EQ(pdf->SaveToFile(Path("sheet.pdf")), 1);
    std::unique_ptr<poppler::document> doc(poppler::document::load_from_file(Path("sheet.pdf").toStdString()));
    ASSERT_TRUE(doc);
    // The saved file holds just the page the capture was drawn on.
    EXPECT_EQ(doc->pages(), 1);
}

TEST_F(PdfLibraryFiles, JpegRasterIsTwicePointSizeAndSeamlessAcrossBands)
{
    // Tall enough for many bands; stripes of colour cross every band boundary.
    auto pdf = NewPage(301, 1203);
    for (int i = 0; i < 12; ++i) {
        pdf->SetFillColor(i % 2, 0.5, 1 - i % 2);
        // Each stripe is 100.25 pt tall, so its edges fall between pixels and across band
        // boundaries.
        pdf->DrawBox(0, i * 100.25, 301, 100.25, 1);
    }
    const QByteArray jpeg = pdf->RenderPageToString(144, 1, PdfLibrary::kFormatJpeg);
    // The length of the last string result equals the size of the returned JPEG.
    EXPECT_EQ(pdf->AnsiStringResultLength(), jpeg.size());
    const QImage image = QImage::fromData(jpeg, "JPG");
    ASSERT_FALSE(image.isNull());
    // 301 x 1203 pt at 144 dpi is 602 x 2406 pixels.
    EXPECT_EQ(image.size(), QSize(602, 2406));
    for (int i = 0; i < 12; ++i) {
        // The middle of stripe i, (i * 100.25 + 50) pt, times 2 px per point.
        const int y = int((i * 100.25 + 50) * 2);
        EXPECT_TRUE(Near(image, 300, y, i % 2 ? 255 : 0, 128, i % 2 ? 0 : 255, 12)) << i;
    }
    int worst = 0;  // rows deep inside a stripe must all be alike
    // Rows 10..189 lie inside stripe 0 (0..200.5 px); each is compared in blue with row 100.
    for (int y = 10; y < 190; ++y)
        worst = std::max(worst, std::abs(image.pixelColor(300, y).blue() - image.pixelColor(300, 100).blue()));
    EXPECT_LE(worst, 6);
    ASSERT_EQ(pdf->RenderPageToFile(144, 1, PdfLibrary::kFormatPng, Path("page.png")), 1);
    const QImage png(Path("page.png"));
    EXPECT_EQ(png.size(), QSize(602, 2406));
    for (int i = 0; i < 12; ++i)  // lossless: the exact colours, in the band order
        EXPECT_TRUE(Near(png, 300, int((i * 100.25 + 50) * 2), i % 2 ? 255 : 0, 128, i % 2 ? 0 : 255, 0)) << i;
}

TEST(PdfLibraryText, ScreenRasterStaysWithinAFractionOfAPixelOfTheExactOne)
{
    // Small outlined names along arcs and radial lines, over filled and stroked ring cells, as on a chart.
    auto pdf = NewPage(300, 300);
    pdf->SetFillColor(0.85, 0.6, 0.6);
    pdf->SetLineColor(0.4, 0, 0);
    pdf->SetLineWidth(1.5);
    for (int i = 0; i < 12; ++i) {
        pdf->StartPath(150, 150);
        // 0.5236 radians is about 30 degrees, so the twelve cells of radius 140 and 30 degrees
        // each go all the way round the centre.
        pdf->AddLineToPath(150 + 140 * std::sin(i * 0.5236), 150 - 140 * std::cos(i * 0.5236));
        pdf->AddArcToPath(150, 150, 30);
        pdf->ClosePath();
        pdf->DrawPath(2);
    }
    SelectFont(*pdf, "Arial", 7);
    pdf->SetTextColor(1, 1, 1);
    pdf->SetLineColor(0, 0, 0);
    pdf->SetLineWidth(0.5);
    pdf->SetTextMode(2);
    for (int ring = 0; ring < 4; ++ring)
        pdf->DrawTextArc(150, 150, 40 + 25 * ring, 10.0 * ring, QString::fromUtf8("Brzęczyszczykiewicz Łucja 1798"), 0);
    for (int i = 0; i < 12; ++i)
        pdf->DrawRotatedText(150, 150, 15 + 30 * i, QString::fromUtf8("     *12.3.1845 †1.1.1901"));

    // The exact raster is taken first, then the screen one, then the exact one again, which must
    // match pixel for pixel after switching back.
    const QImage exact = Rasterise(*pdf, 144).convertToFormat(QImage::Format_RGB32);
    pdf->SetRasterForScreen(1);
    const QImage screen = Rasterise(*pdf, 144).convertToFormat(QImage::Format_RGB32);
    pdf->SetRasterForScreen(0);
    EXPECT_EQ(Rasterise(*pdf, 144).convertToFormat(QImage::Format_RGB32), exact);
    ASSERT_EQ(screen.size(), exact.size());

    // Edges may move by a fraction of a pixel; a glyph out of place or missing moves whole pixels.
    double sum = 0;
    int far = 0;
    for (int y = 0; y < exact.height(); ++y)
        for (int x = 0; x < exact.width(); ++x) {
            const QRgb a = exact.pixel(x, y), b = screen.pixel(x, y);
            const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                    std::abs(qBlue(a) - qBlue(b))});
            sum += d;
            // A difference above 96 of 255 in any channel counts as far, more than edge
            // antialiasing can explain.
            far += d > 96;
        }
    const double pixels = double(exact.width()) * exact.height();
    // Mean difference under 4 levels, and under 0.5 % of pixels far off.
    EXPECT_LT(sum / pixels, 4.0);
    EXPECT_LT(far / pixels, 0.005);
}

// A screen raster shrinks pictures from halved copies; fine stripes must come out as cairo's box filter
// blends them, not broken up into a moiré as a plain bilinear scaling leaves them (23 levels off here).
TEST(PdfLibraryPictures, ScreenRasterShrinksPicturesLikeTheExactOne)
{
    QImage stripes(600, 600, QImage::Format_RGB32);
    for (int y = 0; y < stripes.height(); ++y)
        for (int x = 0; x < stripes.width(); ++x)
            stripes.setPixel(x, y, (x / 2 + y / 3) % 3 == 0 ? qRgb(40, 20, 10) : qRgb(230, 210, 180));
    struct Case {
        double sizePt;  // 600 pixels into this many points, at 144 dpi
        double maxMean;
    };
    // 600 pixels into 120, 60 and 25 pt at 144 dpi make 240, 120 and 50 pixels, shrinking 2.5, 5
    // and 12 times; only green is compared.
    for (const Case& c : {Case{120, 10.0}, Case{60, 10.0}, Case{25, 10.0}}) {
        auto pdf = NewPage(130, 130);
        pdf->SelectImage(pdf->AddImageFromString(PictureBytes(stripes, "PNG"), 6));
        pdf->DrawImage(5, 5, c.sizePt, c.sizePt);
        const QImage exact = Rasterise(*pdf, 144).convertToFormat(QImage::Format_RGB32);
        pdf->SetRasterForScreen(1);
        const QImage screen = Rasterise(*pdf, 144).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(exact.size(), screen.size());
        double sum = 0;
        for (int y = 0; y < exact.height(); ++y)
            for (int x = 0; x < exact.width(); ++x)
                sum += std::abs(qGreen(exact.pixel(x, y)) - qGreen(screen.pixel(x, y)));
        EXPECT_LE(sum / (double(exact.width()) * exact.height()), c.maxMean) << c.sizePt;
    }
}

// A one-colour gradient paints its colour wherever it reaches, and nothing beyond its ends when it does not
// extend past them; rasters fill it plainly where it covers the whole shape.
TEST(PdfLibraryShading, OneColourGradientPaintsLikeItsColour)
{
    auto solid = NewPage(100, 100);
    solid->SetFillColor(0.2, 0.4, 0.6);
    solid->DrawBox(0, 0, 100, 100, 1);
    auto shaded = NewPage(100, 100);
    shaded->NewRGBAxialShader("one", 0, 0, 0.2, 0.4, 0.6, 0, 100, 0.2, 0.4, 0.6, 0);
    shaded->SetFillShader("one");
    shaded->DrawBox(0, 0, 100, 100, 1);
    // A gradient with the same colour at both ends over the whole box must give exactly the raster
    // of the plain fill.
    EXPECT_EQ(Rasterise(*shaded, 144), Rasterise(*solid, 144));

    auto half = NewPage(100, 100);
    // The axis runs only from y 0 to 50, and with the last argument 0 nothing is painted past y =
    // 50.
    half->NewRGBAxialShader("half", 0, 0, 0.2, 0.4, 0.6, 0, 50, 0.2, 0.4, 0.6, 0);
    half->SetFillShader("half");
    half->DrawBox(0, 0, 100, 100, 1);
    const QImage image = Rasterise(*half, 72);
    // 0.2, 0.4 and 0.6 times 255 give 51, 102 and 153.
    EXPECT_TRUE(Near(image, 50, 25, 51, 102, 153));
    EXPECT_TRUE(IsWhite(image, 50, 75));
}

// A page that starts with an opaque box leaves the white only under the pixels the box does not wholly cover;
// the raster comes out as if everything had been white first, edges and all.
TEST(PdfLibraryShapes, PageStartingWithABoxRastersAsOnWhite)
{
    // Checked both for the exact raster and for the screen raster.
    for (const bool screen : {false, true}) {
        // 100.3 x 60.7 pt at 144 dpi is 200.6 x 121.4 pixels, rounded up to 201 x 121.
        auto boxFirst = NewPage(100.3, 60.7);
        auto lineFirst = NewPage(100.3, 60.7);
        lineFirst->SetLineColor(1, 1, 1);
        lineFirst->DrawLine(10, 10, 20, 10);  // white on white: changes nothing, but comes first
        for (PdfLibrary* pdf : {boxFirst.get(), lineFirst.get()}) {
            pdf->SetRasterForScreen(screen ? 1 : 0);
            pdf->SetFillColor(0.1, 0.2, 0.7);
            // The box spans pixel x -0.4..200.2 and y 0..120.9, so column 200 is covered a fifth
            // and row 120 nine tenths.
            pdf->DrawBox(-0.2, 0, 100.3, 60.45, 1);  // the right column and the bottom row only partly covered
            pdf->SetFillColor(0.9, 0.3, 0.1);
            pdf->DrawCircle(50, 30, 20, 1);
        }
        const QImage a = Rasterise(*boxFirst, 144), b = Rasterise(*lineFirst, 144);
        ASSERT_EQ(a.size(), QSize(201, 121));
        EXPECT_EQ(a, b) << (screen ? "screen" : "exact");
        // At (200, 60): 0.8 * 255 + 0.2 * (25.5, 51, 178.5) = 209.1, 214.2, 239.7, that is 209,
        // 214, 240.
        EXPECT_TRUE(Near(a, 200, 60, 209, 214, 240, 4));  // a fifth of the column covered, over white
    }
}

TEST_F(PdfLibraryFiles, ReadsPagesOfAnExistingPdf)
{
    auto pdf = NewPage(100, 100);
    pdf->SetFillColor(0, 0.5, 0);
    pdf->DrawBox(0, 0, 100, 100, 1);
    pdf->NewPage();
    pdf->SetPageDimensions(50, 80);
    ASSERT_EQ(pdf->SaveToFile(Path("two.pdf")), 1);

    PdfLibrary reader;
    ASSERT_EQ(reader.LoadFromFile(Path("two.pdf"), ""), 1);
    // LoadFromFile counts both saved pages.
    EXPECT_EQ(reader.PageCount(), 2);
    const int handle = reader.DAOpenFileReadOnly(Path("two.pdf"), "");
    ASSERT_GT(handle, 0);
    // A page number beyond the two pages gives 0.
    EXPECT_EQ(reader.DAFindPage(handle, 3), 0);
    const int page = reader.DAFindPage(handle, 1);
    ASSERT_EQ(reader.DARenderPageToFile(handle, page, PdfLibrary::kFormatPng, 144, Path("one.png")), 1);
    EXPECT_EQ(reader.DACloseFile(handle), 1);
    const QImage image(Path("one.png"));
    // The first page, 100 pt square at 144 dpi, renders as 200 x 200 pixels, all green.
    EXPECT_EQ(image.size(), QSize(200, 200));
    EXPECT_TRUE(Near(image, 100, 100, 0, 128, 0));
    // A missing file gives 0 from both LoadFromFile and DAOpenFileReadOnly.
    EXPECT_EQ(reader.LoadFromFile(Path("missing.pdf"), ""), 0);
    EXPECT_EQ(reader.DAOpenFileReadOnly(Path("missing.pdf"), ""), 0);
}
