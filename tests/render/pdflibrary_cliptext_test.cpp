// A clip that ends right before an outlined text: cairo drops it inside the text's section, and the rest of the
// page must not stay clipped (a photo in a cell used to hide everything drawn after it in an exported PDF).
#include "render/pdf/pdflibrary.h"

#include <QColor>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

bool Near(const QImage& image, int x, int y, QColor expected, int tolerance = 30)
{
    const QColor c = image.pixelColor(x, y);
    return std::abs(c.red() - expected.red()) <= tolerance && std::abs(c.green() - expected.green()) <= tolerance &&
        std::abs(c.blue() - expected.blue()) <= tolerance;
}

} // namespace

TEST(PdfLibraryClipAndText, WhatFollowsAnOutlinedTextAfterAClipIsNotClipped)
{
    QTemporaryDir dir;
    const QString pdfFile = dir.filePath("clip.pdf");
    const QString pngFile = dir.filePath("clip.png");
    {
        PdfLibrary pdf;
        pdf.SetPageDimensions(200, 200);
        pdf.SetOrigin(1);
        pdf.SaveState();
        pdf.StartPath(20, 20);
        pdf.AddBoxToPath(20, 20, 60, 60);
        pdf.SetClippingPath();
        pdf.SetFillColor(0, 0, 1);
        pdf.DrawBox(0, 0, 200, 200, 1);
        pdf.LoadState();
        const int font = pdf.AddTrueTypeSubsettedFont("DejaVu Sans", QString(), 2);
        pdf.SelectFont(font);
        pdf.SetTextSize(40);
        pdf.SetTextColor(1, 1, 0);
        pdf.SetLineColor(1, 0, 0);
        pdf.SetLineWidth(1);
        pdf.SetTextMode(2);
        pdf.DrawText(110, 190, "I");
        pdf.SetTextMode(0);
        pdf.SetFillColor(0, 1, 0);
        pdf.DrawBox(150, 20, 40, 40, 1);
        ASSERT_EQ(pdf.SaveToFile(pdfFile), 1);
    }
    PdfLibrary reader;
    const int handle = reader.DAOpenFileReadOnly(pdfFile, "");
    ASSERT_GT(handle, 0);
    ASSERT_EQ(reader.DARenderPageToFile(handle, reader.DAFindPage(handle, 1), PdfLibrary::kFormatPng, 72, pngFile), 1);
    reader.DACloseFile(handle);
    const QImage image(pngFile);
    ASSERT_FALSE(image.isNull());
    EXPECT_TRUE(Near(image, 50, 50, Qt::blue)) << "the clipped fill";
    EXPECT_TRUE(Near(image, 10, 150, Qt::white)) << "outside the clip";
    EXPECT_TRUE(Near(image, 170, 40, Qt::green)) << "the box after the text";
}
