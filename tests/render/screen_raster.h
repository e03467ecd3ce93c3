// Helpers for comparing a page's screen raster (the preview's) with its exact raster.
#pragma once

#include "render/pdf/pdflibrary.h"

#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <string>

namespace screen_raster_test {

constexpr double kDpi = 144.0;  // the preview's
constexpr double kPagePt = 160.0;

// A square page filled with one colour.
inline std::unique_ptr<PdfLibrary> NewPage(double r, double g, double b)
{
    auto pdf = std::make_unique<PdfLibrary>();
    pdf->SetPageDimensions(kPagePt, kPagePt);
    pdf->SetOrigin(1);
    pdf->SetFillColor(r, g, b);
    pdf->DrawBox(0, 0, kPagePt, kPagePt, 1);
    return pdf;
}

inline QImage Rasterise(PdfLibrary& pdf, bool screen)
{
    pdf.SetRasterForScreen(screen ? 1 : 0);
    const QByteArray png = pdf.RenderPageToString(kDpi, 1, PdfLibrary::kFormatPng);
    pdf.SetRasterForScreen(0);
    return QImage::fromData(png, "PNG").convertToFormat(QImage::Format_RGB32);
}

// The page's exact raster and its screen raster.
struct Rasters {
    QImage exact, screen;
};

inline Rasters BothRasters(PdfLibrary& pdf)
{
    Rasters r{Rasterise(pdf, false), Rasterise(pdf, true)};
    EXPECT_EQ(r.exact.size(), r.screen.size());
    return r;
}

inline int ChannelDifference(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// A case's name as a test name: letters and digits, the rest underscores.
template <typename C>
std::string CaseName(const ::testing::TestParamInfo<C>& info)
{
    std::string name = info.param.name;
    for (char& c : name)
        c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

// Fails on any pixel outside the box [x0, x1) x [y0, y1) that differs from the top left one (the page's
// colour); returns how many inside do.
inline int ChangedOnlyInside(const QImage& image, int x0, int y0, int x1, int y1)
{
    const QRgb page = image.pixel(0, 0);
    int inside = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const bool in = x >= x0 && x < x1 && y >= y0 && y < y1;
            if (!in)
                EXPECT_EQ(image.pixel(x, y), page) << x << "," << y;
            else
                inside += image.pixel(x, y) != page;
            if (!in && image.pixel(x, y) != page)
                return inside;
        }
    }
    return inside;
}

} // namespace screen_raster_test
