/*
 * Checks the project model's defaults and the small rules of its parts: cell bounds, a death date
 * shown only for the deceased, what counts as data, what clearing keeps, default header texts and
 * when photos show.
 */
#include "project/tq_trivoletprojekt.h"

#include <gtest/gtest.h>

TEST(TQ_TrivoletProjekt, ConstructorValues)
{
    const TQ_TrivoletProjekt p;
    // Cells are indexed from 0 while Numer counts from 1, so index i holds Numer i + 1 and index
    // 510 holds 511.
    EXPECT_EQ(p.Dane.Count(), 511);
    for (int i = 0; i < p.Dane.Count(); ++i)
        ASSERT_EQ(p.Dane.GetItem(i)->Numer, i + 1);
    EXPECT_FALSE(p.Dane.GetItem(0)->PictureAtr.IsFitted());

    struct Line
    {
        double margin;
        int size;
    };
    const Line lines[] = {{2.0, 36}, {1.0, 24}, {4.0, 36}};
    for (int n = 1; n <= 3; ++n) {
        const TQ_NaglowekItem& item = p.Naglowek.Item(n);
        EXPECT_EQ(item.Pozycja, n);
        EXPECT_EQ(item.Margin, lines[n - 1].margin);
        EXPECT_EQ(item.FontSize, lines[n - 1].size);
        EXPECT_EQ(item.FontName, "Tahoma");
    }
    EXPECT_EQ(p.Parametry.PokoleniaNum, 7);
    EXPECT_EQ(p.Parametry.ZakresKata, 300);
    EXPECT_EQ(p.Parametry.KatOdstep, 0.1);
    EXPECT_EQ(p.Parametry.MarginTop, 30.0);
    EXPECT_TRUE(p.Settings.Lines.isEmpty());
}

TEST(TQ_Dane, GetItemOutsideRangeIsNull)
{
    TQ_Dane dane;
    // Outside 0..510 GetItem returns null rather than failing, so callers must check the pointer.
    EXPECT_EQ(dane.GetItem(-1), nullptr);
    EXPECT_EQ(dane.GetItem(511), nullptr);
    EXPECT_EQ(dane.GetItem(0)->Numer, 1);
    EXPECT_EQ(dane.GetItem(510)->Numer, 511);
}

TEST(TQ_DaneItem, DeathDateOnlyForTheDeceased)
{
    TQ_DaneItem item;
    item.SetDataZg("1901", false);
    EXPECT_EQ(item.DataZg, "");
    EXPECT_FALSE(item.GetZmarla());
    EXPECT_EQ(item.GetDataZg(), "");
    item.SetDataZg("1901", true);
    EXPECT_EQ(item.GetDataZg(), "1901");
    // GetDataZg checks Zmarla on each read, so clearing the flag hides the date again.
    item.Zmarla = false;
    EXPECT_EQ(item.GetDataZg(), "");
}

TEST(TQ_DaneItem, HasData)
{
    TQ_DaneItem item;
    EXPECT_FALSE(item.HasData());
    item.DataZg = "1901";
    EXPECT_FALSE(item.HasData());
    item.Zmarla = true;
    EXPECT_TRUE(item.HasData());

    // Any one of these five text fields makes a cell hold data; each is tried on a fresh cell.
    for (QString TQ_DaneItem::*field : {&TQ_DaneItem::Imie, &TQ_DaneItem::Nazwisko, &TQ_DaneItem::NazwiskoRodowe,
                                        &TQ_DaneItem::Picture, &TQ_DaneItem::DataUr}) {
        TQ_DaneItem one;
        one.*field = "x";
        EXPECT_TRUE(one.HasData());
    }
}

TEST(TQ_DaneItem, ClearKeepsNumberGeometryAndPhotoSize)
{
    TQ_Dane dane;
    // The reference into dane's storage is read after ClearAll, so the test relies on the cells
    // being cleared in place.
    TQ_DaneItem& item = *dane.GetItem(4);
    item.Imie = "Jan";
    item.DataZg = "1901";
    item.Zmarla = item.SaDane = item.PictureShow = true;
    item.Picture = "a.jpg";
    item.OuterRadius = item.InnerRadius = item.StartAngle = item.SpanAngle = 5;
    item.OffsetY = 7;
    item.PhotoRect = {1, 2, 3, 4};
    item.Generation = 3;
    item.PictureAtr.SetFileName("/m/a.jpg");
    item.PictureAtr.SetImageSize(400, 300);
    ASSERT_TRUE(item.PictureAtr.FitToFrame(100, 100));

    // ClearAll empties the cell's contents but keeps its number, offset, photo rectangle,
    // generation, picture file name and image size; only the fit is dropped.
    dane.ClearAll();
    EXPECT_FALSE(item.HasData());
    EXPECT_EQ(item.DataZg, "");
    EXPECT_FALSE(item.SaDane || item.PictureShow);
    EXPECT_EQ(item.OuterRadius + item.InnerRadius + item.StartAngle + item.SpanAngle, 0.0);
    EXPECT_EQ(item.Numer, 5);
    EXPECT_EQ(item.OffsetY, 7.0);
    EXPECT_EQ(item.PhotoRect, (TQ_Rect{1, 2, 3, 4}));
    EXPECT_EQ(item.Generation, 3);
    EXPECT_FALSE(item.PictureAtr.IsFitted());
    EXPECT_EQ(item.PictureAtr.FileName, "/m/a.jpg");
    EXPECT_EQ(item.PictureAtr.ImageWidth, 400.0);
}

TEST(TQ_Naglowek, DefaultTexts)
{
    // Keys "_1" to "_3" have built-in texts; any other key, the empty one too, gives none.
    EXPECT_EQ(DomyslnaTrescNaglowka("_1"), "Imię i nazwisko probanta");
    EXPECT_EQ(DomyslnaTrescNaglowka("_2"), "Wywód przodków");
    EXPECT_EQ(DomyslnaTrescNaglowka("_3"), "G E N E A L O G I A");
    EXPECT_EQ(DomyslnaTrescNaglowka("_4"), "");
    EXPECT_EQ(DomyslnaTrescNaglowka(""), "");
}

TEST(TQ_Parametry, ShowsPhotos)
{
    TQ_Parametry p;
    for (int z : {0, 1, 2}) {
        p.ZakresDanych = z;
        EXPECT_EQ(p.ShowsPhotos(), z > 0);
    }
}
