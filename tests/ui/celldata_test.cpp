/*
 * Tests of the cell helpers on their own, each working on a TQ_Dane or TQ_DaneItem built in the
 * test: the feminine surname, wives taking their husbands' surnames, photo showing by generation,
 * and the working copy of a photo's fit. GetItem takes a 0-based index, while the comments and
 * test names count cells from 1.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include "project/tq_trivoletprojekt.h"
#include "services/globalneunit.h"
#include "ui/celldata.h"
#include "ui_test_support.h"

TEST(NazwiskoZenskie, ReplacesTheFirstMatchingEndingCaseSensitively)
{
    struct Case {
        const char* surname;
        const char* expected;
    };
    // Only the case as written changes an ending: the all-capital forms get capital endings.
    // KowalSki with its mixed-case ending stays as given, and so do names ending in none of ski,
    // cki and dzki. A bare ending still changes.
    const Case cases[] = {
        {"Kowalski", "Kowalska"},   {"KOWALSKI", "KOWALSKA"}, {"Nowicki", "Nowicka"},
        {"NOWICKI", "NOWICKA"},     {"Zawadzki", "Zawadzka"}, {"ZAWADZKI", "ZAWADZKA"},
        {"Kowalsky", "Kowalsky"},   {"Ki", "Ki"},             {"KowalSki", "KowalSki"},
        {"Nowak", "Nowak"},         {"", ""},                 {"ski", "ska"},
        {"Żółkiewski", "Żółkiewska"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NazwiskoZenskie(QString::fromUtf8(c.surname)), QString::fromUtf8(c.expected)) << c.surname;
}

TEST(AktualizujNazwiskaKobiet, MothersWithDataTakeTheirHusbandsSurname)
{
    TQ_Dane dane;
    dane.GetItem(0)->Nazwisko = "Kowalski";           // the proband is nobody's wife
    dane.GetItem(1)->Nazwisko = "Kowalski";           // father 2
    dane.GetItem(2)->Imie = "Anna";                   // mother 3
    dane.GetItem(2)->Nazwisko = "Nowak";
    dane.GetItem(3)->Nazwisko = "Zawadzki";           // father 4
    dane.GetItem(4)->Nazwisko = "";                   // mother 5 has no data: never changed
    dane.GetItem(5)->Imie = "Jan";                    // mother 7's husband 6 has no surname
    dane.GetItem(6)->Imie = "Maria";
    dane.GetItem(6)->Nazwisko = "Lis";
    // Cell 3 takes father 2's Kowalski in its feminine form, so the call reports a change.
    EXPECT_TRUE(AktualizujNazwiskaKobiet(dane));
    EXPECT_EQ(dane.GetItem(0)->Nazwisko, "Kowalski");
    EXPECT_EQ(dane.GetItem(2)->Nazwisko, "Kowalska");
    EXPECT_EQ(dane.GetItem(4)->Nazwisko, "");
    EXPECT_FALSE(dane.GetItem(4)->HasData());
    EXPECT_EQ(dane.GetItem(6)->Nazwisko, "Lis");
    // Once done, nothing is left to change.
    EXPECT_FALSE(AktualizujNazwiskaKobiet(dane));
}

TEST(UstawPokazZdjec, SwitchesAllCellsOrOneGenerationAndTellsWhetherAnyChanged)
{
    TQ_Dane dane;
    for (int i = 0; i < dane.Count(); ++i) {
        int generation = 1;
        // Halving the 1-based number until it reaches 1 counts the generation: cell 1 is
        // generation 1, cells 2 and 3 generation 2, and cells 16 to 31 (indices 15 to 30)
        // generation 5.
        for (int n = i + 1; n > 1; n /= 2)
            ++generation;
        dane.GetItem(i)->Generation = generation;
    }
    EXPECT_TRUE(UstawPokazZdjec(dane, true, 5));
    int shown = 0;
    for (int i = 0; i < dane.Count(); ++i)
        shown += dane.GetItem(i)->PictureShow;
    EXPECT_EQ(shown, 16);
    EXPECT_TRUE(dane.GetItem(15)->PictureShow);
    EXPECT_TRUE(dane.GetItem(30)->PictureShow);
    EXPECT_FALSE(UstawPokazZdjec(dane, true, 5));
    // Generation 0 also reaches the cells outside generation 5, so it changes some and returns
    // true; a repeat finds nothing left to switch.
    EXPECT_TRUE(UstawPokazZdjec(dane, true, 0));
    EXPECT_FALSE(UstawPokazZdjec(dane, true, 0));
    EXPECT_TRUE(UstawPokazZdjec(dane, false, 0));
    EXPECT_FALSE(dane.GetItem(510)->PictureShow);
}

TEST(KopiaRoboczaZdjecia, FitsANeverFittedPhotoToItsFrameAndCopiesAFittedOne)
{
    QTemporaryDir folder;
    const QString keep = gMultimediaPath;
    gMultimediaPath = folder.path() + "/";
    QImage(400, 300, QImage::Format_RGB32).save(MultimediaFilePath("foto.png"));
    TQ_DaneItem cell;
    cell.Picture = "foto.png";
    cell.PhotoRect = TQ_Rect{10, 20, 110, 120};
    // The expected numbers match a 100 by 100 frame: 300 / 100 gives scale 3, and a 300-wide slice
    // centred in 400 runs from 50 to 350.
    const TQPictureInfo work = KopiaRoboczaZdjecia(cell);
    EXPECT_EQ(work.FileName, MultimediaFilePath("foto.png"));
    EXPECT_TRUE(work.IsFitted());
    EXPECT_DOUBLE_EQ(work.FitScale, 3.0);
    EXPECT_DOUBLE_EQ(work.CropLeft, 50.0);
    EXPECT_DOUBLE_EQ(work.CropRight, 350.0);
    EXPECT_FALSE(cell.PictureAtr.IsFitted()) << "the cell itself is untouched";

    cell.PictureAtr = work;
    cell.PictureAtr.ApplyAction(TQPictureInfo::ZoomIn);
    // A photo already fitted, here zoomed after fitting, comes back exactly as stored rather than
    // fitted again.
    EXPECT_EQ(KopiaRoboczaZdjecia(cell), cell.PictureAtr);
    // A photo that cannot be read stays unfitted.
    TQ_DaneItem missing;
    missing.Picture = "brak.jpg";
    missing.PhotoRect = cell.PhotoRect;
    EXPECT_FALSE(KopiaRoboczaZdjecia(missing).IsFitted());
    // Restored last; the test has no ASSERT that could return before it.
    gMultimediaPath = keep;
}
