// A plain chart for renderer tests: no outline, no numbers, no titles, one opaque colour per generation.
#pragma once

#include "project/tq_trivoletprojekt.h"
#include "render/tq_trivoletdraw.h"
#include "render/pdf/imagecodec.h"
#include "render/pdf/pdflibrary.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QString>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace render_test {

// Platform colours 0x00BBGGRR.
constexpr int kProbandColour = 0x0000FF;   // red
constexpr int kFatherColour = 0x00FF00;    // green, every generation of the father's side
constexpr int kMotherColour = 0xFF0000;    // blue, every generation of the mother's side

inline std::unique_ptr<TQ_TrivoletProjekt> MakePlainChart(int generations, int angleRange)
{
    auto project = std::make_unique<TQ_TrivoletProjekt>();
    TQ_Parametry& p = project->Parametry;
    p.PokoleniaNum = generations;
    p.ZakresKata = angleRange;
    p.PokoleniaOdstep = 0;
    p.KatOdstep = 0;
    p.ViewType = 0;
    p.KartkaWidth = p.KartkaInnerWidth = 58.4;
    p.KartkaHeight = p.KartkaInnerHeight = 42.0;
    p.MarginLeft = p.MarginTop = p.MarginRight = p.MarginBottom = 0;
    p.ObwodkaWypenienie = 0;
    p.ObwodkaObrys = 0;
    p.NumeracjaPokolen = 0;
    p.ZakresDanych = 0;
    p.ZakonczenieTrivoleta = 2;
    p.HideEmptyFrames = false;
    p.ShowNazwiskoRodowe = false;
    p.PrefiksDlaDatyUr = QStringLiteral("*");
    p.PrefiksDlaDatyZg = QStringLiteral("†");
    p.Napis_FontName = QStringLiteral("Arial");

    TQ_Kolory& k = project->Kolory;
    k.KoloryTyp = 3;
    for (int j = 1; j <= 8; ++j) {
        k.KoloryPokolenia_M[j] = kFatherColour;
        k.KoloryPokolenia_F[j] = kMotherColour;
    }
    k.KoloryPokolenia_Probant = kProbandColour;
    k.KoloryRamkaFillVisible = 10;
    k.KoloryRamkaBorderStyl = 0;
    k.NapisyCzcionkaKolory = QStringLiteral("Arial");
    k.NapisyKolorKolory = 0;
    k.NapisyObrysKolorKolory = 0;

    project->Tlo.GradientType = 9;
    project->Tlo.TypZdjecia = -1;
    project->Narozniki.TypNaroznika = -1;
    for (TQ_NaglowekItem& line : project->Naglowek.Items)
        line.Tresc.clear();
    return project;
}

// Page point of angle a (0 up, clockwise) and radius r about the fan centre.
inline QPointF PagePoint(const TQ_TrivoletDraw& r, double a, double radius, double offsetY = 0)
{
    const double rad = (a - 90.0) * M_PI / 180.0;
    return {r.FanCenterX + radius * std::cos(rad), r.FanCenterY + offsetY + radius * std::sin(rad)};
}

// The pixel of a 144-dpi rendering under a page point.
inline QColor PixelAt(const QImage& image, QPointF page)
{
    return image.pixelColor(int(page.x() * 2), int(page.y() * 2));
}

// Close to a platform colour 0x00BBGGRR (JPEG and anti-aliasing blur a little).
inline bool Near(const QColor& c, int colour, int tolerance = 40)
{
    return std::abs(c.red() - (colour & 0xFF)) <= tolerance && std::abs(c.green() - ((colour >> 8) & 0xFF)) <= tolerance
           && std::abs(c.blue() - ((colour >> 16) & 0xFF)) <= tolerance;
}

constexpr int kWhite = 0xFFFFFF;

// The renderer on a bare page of the given size in points, drawing only the layer under test.
struct BarePage {
    std::unique_ptr<TQ_TrivoletProjekt> project = MakePlainChart(2, 360);
    TQ_TrivoletDraw renderer;

    BarePage(double width, double height)
    {
        renderer.Project = project.get();
        renderer.PdfLib = std::make_unique<PdfLibrary>();
        renderer.PdfLib->SetPageDimensions(width, height);
        renderer.PdfLib->SetOrigin(1);
        renderer.PageWidth = width;
        renderer.PageHeight = height;
    }
    QImage Render() { return QImage::fromData(renderer.PdfLib->RenderPageToString(144, 1, PdfLibrary::kFormatPng)); }
};

// A crop of a 1000 x 1000 picture fitted into a 100 x 100 frame.
inline TQPictureInfo FittedInfo(double zoom, double left, double top, double right, double bottom)
{
    TQPictureInfo info;
    info.ImageWidth = 1000;
    info.ImageHeight = 1000;
    info.FrameWidth = 100;
    info.FrameHeight = 100;
    info.FitScale = 1.0;
    info.Zoom = zoom;
    info.CropLeft = left;
    info.CropTop = top;
    info.CropRight = right;
    info.CropBottom = bottom;
    return info;
}

// A JPEG of width x height written a strip of rows at a time, so that a picture far too large to hold whole
// never is; colourAt(x, y) gives each pixel. Returns whether the file was written.
template <typename ColourAt>
bool WriteStripedJpeg(const QString& path, int width, int height, ColourAt colourAt)
{
    constexpr int kStripRows = 16 * pdfdraw::kJpegStripRowMultiple;
    std::vector<QByteArray> strips;
    std::vector<unsigned char> rows(size_t(width) * 4 * kStripRows);
    for (int y0 = 0; y0 < height; y0 += kStripRows) {
        const int count = std::min(kStripRows, height - y0);
        for (int y = 0; y < count; ++y) {
            for (int x = 0; x < width; ++x) {
                const QRgb c = colourAt(x, y0 + y);
                unsigned char* px = rows.data() + (size_t(y) * width + x) * 4;
                px[0] = (unsigned char)qBlue(c);
                px[1] = (unsigned char)qGreen(c);
                px[2] = (unsigned char)qRed(c);
                px[3] = 255;
            }
        }
        strips.push_back(pdfdraw::encodeJpegStrip(rows.data(), width, count, width * 4, 90));
        if (strips.back().isEmpty())
            return false;
    }
    const QByteArray jpeg = pdfdraw::joinJpegStrips(strips, height);
    QFile file(path);
    return !jpeg.isEmpty() && file.open(QIODevice::WriteOnly) && file.write(jpeg) == jpeg.size();
}

} // namespace render_test

