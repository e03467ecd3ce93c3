/*
 * Checks the ring widths and fan radius of TQ_Parametry, and the colour lookups of TQ_Kolory under
 * each KoloryTyp scheme. Ancestors are numbered with 1 for the person, even numbers for men and
 * odd numbers for women (2 father, 3 mother). Place turns a number into a generation and position,
 * and FatherSide says whether the position lies in the first half of its generation. ColourOf
 * passes these to GetKolor, and NumberedKolory gives every entry a distinct colour so each result
 * shows which entry was taken.
 */
#include "project/tq_trivoletprojekt.h"

#include <gtest/gtest.h>

TEST(TQ_Parametry, RingWidths)
{
    struct Case
    {
        int viewType;
        int g;
        double width;
    };
    // ViewType 1 doubles only generation 2. Generations outside the table fall back: 0 and −3 give
    // 97.5, and 12 gives the same width as 10.
    const Case cases[] = {{1, 2, 195},    {0, 2, 97.5},  {2, 2, 97.5},  {0, 0, 97.5},  {0, -3, 97.5},
                          {1, 1, 97.5},   {0, 3, 97.5},  {0, 4, 136.5}, {0, 5, 175.5}, {0, 6, 175.5},
                          {0, 7, 208},    {0, 8, 208},   {0, 9, 182},   {0, 10, 149.5}, {1, 12, 149.5}};
    TQ_Parametry p;
    for (const Case& c : cases) {
        p.ViewType = c.viewType;
        EXPECT_DOUBLE_EQ(p.GetPokolenieWidth(c.g), c.width) << c.viewType << " " << c.g;
    }
}

TEST(TQ_Parametry, FanRadius)
{
    // Each radius is the sum of the widths of generations 1 to n: 97.5 × 3 + 136.5 + 175.5 = 604.5
    // for five, plus 175.5 gives 780 for six.
    const double radius[] = {604.5, 780, 988, 1196, 1378};
    TQ_Parametry p;
    for (int n = 5; n <= 9; ++n) {
        p.PokoleniaNum = n;
        p.ViewType = 0;
        EXPECT_DOUBLE_EQ(p.GetTrivoletRadius(), radius[n - 5]) << n;
        // A second call gives the same value.
        EXPECT_DOUBLE_EQ(p.GetTrivoletRadius(), radius[n - 5]);
        p.ViewType = 1;
        // ViewType 1 adds 97.5, the extra width of its doubled generation 2.
        EXPECT_DOUBLE_EQ(p.GetTrivoletRadius(), radius[n - 5] + 97.5) << n;
    }
    p.PokoleniaNum = 0;
    EXPECT_EQ(p.GetTrivoletRadius(), 0.0);
}

namespace {

// Every colour distinct, so a lookup shows which entry it took.
TQ_Kolory NumberedKolory(int typ)
{
    TQ_Kolory k;
    k.KoloryTyp = typ;
    for (int c = 1; c <= TQ_Kolory::GetLiczbaTonacji(); ++c)
        k.KoloryTonacje[c] = 1000 + c;
    for (int j = 1; j <= TQ_Kolory::GetLiczbaPokolen(); ++j) {
        k.KoloryPokolenia_M[j] = 2000 + j;
        k.KoloryPokolenia_F[j] = 3000 + j;
    }
    k.KoloryPokolenia_Probant = 4000;
    k.KoloryPlec_Probant = 5000;
    k.KoloryPlec_PrzodkowieOjca_M = 5001;
    k.KoloryPlec_PrzodkowieOjca_F = 5002;
    k.KoloryPlec_PrzodkowieMatki_M = 5003;
    k.KoloryPlec_PrzodkowieMatki_F = 5004;
    return k;
}

// Generation and position of an ancestor number.
std::pair<int, int> Place(int number)
{
    // g is the bit length of the number. For example, 100 lies in [64, 128), so g = 7 and its
    // position is 100 − 64 + 1 = 37.
    int g = 1;
    while ((1 << g) <= number)
        ++g;
    return {g, number - (1 << (g - 1)) + 1};
}

bool FatherSide(int g, int k)
{
    // The father's half of generation g is its first 2^(g−2) positions; generation 1 has no side.
    return g >= 2 && k <= (1 << (g - 2));
}

TColor ColourOf(const TQ_Kolory& k, int number)
{
    const auto [g, pos] = Place(number);
    return k.GetKolor(g, pos, FatherSide(g, pos));
}

}  // namespace

TEST(TQ_Kolory, ToneSchemeFollowsTheCouple)
{
    const TQ_Kolory k = NumberedKolory(2);
    struct Case
    {
        int number;
        int entry;
    };
    // Numbers of 64 and above are halved until below 64, then an odd number takes the even one
    // below it. For example, 103 → 51 → 50, and 511 → 255 → 127 → 63 → 62.
    const Case cases[] = {{1, 1},   {2, 2},    {3, 2},    {4, 4},    {5, 4},   {62, 62},
                          {63, 62}, {100, 50}, {101, 50}, {102, 50}, {103, 50}, {127, 62},
                          {511, 62}, {256, 32}, {64, 32}};
    for (const Case& c : cases)
        EXPECT_EQ(ColourOf(k, c.number), 1000 + c.entry) << c.number;
}

TEST(TQ_Kolory, SexSchemeBySideAndSex)
{
    const TQ_Kolory k = NumberedKolory(1);
    EXPECT_EQ(ColourOf(k, 1), 5000);
    EXPECT_EQ(ColourOf(k, 2), 5001);  // father
    EXPECT_EQ(ColourOf(k, 3), 5004);  // mother
    EXPECT_EQ(ColourOf(k, 5), 5002);  // father's mother
    EXPECT_EQ(ColourOf(k, 6), 5003);  // mother's father
    // Position 2 of generation 3 is number 5, a woman on the father's side.
    EXPECT_EQ(k.GetKolor(3, 2, true), 5002);
}

TEST(TQ_Kolory, GenerationScheme)
{
    const TQ_Kolory k = NumberedKolory(3);
    EXPECT_EQ(ColourOf(k, 1), 4000);
    EXPECT_EQ(ColourOf(k, 2), 2001);
    EXPECT_EQ(ColourOf(k, 3), 3001);
    // 511, a woman, and 256, a man, are in generation 9 yet take entry 8 of the F and M tables;
    // generation 10 gives the dark green 0x8000.
    EXPECT_EQ(ColourOf(k, 511), 3008);
    EXPECT_EQ(ColourOf(k, 256), 2008);
    EXPECT_EQ(k.GetKolor(10, 1, true), 0x8000);
}

TEST(TQ_Kolory, NoSchemeIsDarkGreen)
{
    for (int typ : {4, 0, 7}) {
        const TQ_Kolory k = NumberedKolory(typ);
        for (int n : {1, 2, 77, 511})
            EXPECT_EQ(ColourOf(k, n), 0x8000) << typ << " " << n;
    }
}

TEST(TQ_Kolory, TextColoursAndFontPerScheme)
{
    TQ_Kolory k;
    k.NapisyKolorPlec = 1, k.NapisyKolorTonacje = 2, k.NapisyKolorKolory = 3, k.NapisyKolorBrak = 4;
    k.NapisyObrysKolorPlec = 11, k.NapisyObrysKolorTonacje = 12, k.NapisyObrysKolorKolory = 13;
    k.NapisyObrysKolorBrak = 14;
    k.NapisyCzcionkaPlec = "A", k.NapisyCzcionkaTonacje = " B ", k.NapisyCzcionkaKolory = "   ";
    k.NapisyCzcionkaBrak = "D";
    struct Case
    {
        int typ;
        TColor text, outline;
        const char* font;
    };
    // A font of only spaces falls back to Verdana while " B " is returned as it is. A KoloryTyp
    // outside 1 to 4 gives colour 0 and Verdana.
    const Case cases[] = {{1, 1, 11, "A"}, {2, 2, 12, " B "}, {3, 3, 13, "Verdana"}, {4, 4, 14, "D"},
                          {0, 0, 0, "Verdana"}, {5, 0, 0, "Verdana"}};
    for (const Case& c : cases) {
        k.KoloryTyp = c.typ;
        EXPECT_EQ(k.GetNapisyKolor(), c.text) << c.typ;
        EXPECT_EQ(k.GetNapisyObrysKolor(), c.outline) << c.typ;
        EXPECT_EQ(k.GetNapisyCzcionka(), c.font) << c.typ;
    }
}
