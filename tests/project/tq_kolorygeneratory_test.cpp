/*
 * Checks colour interpolation and the gradients built from it. TColor keeps red in the low byte
 * and blue in the high byte, as kRed and kBlue show, and Grey puts one value into all three bytes.
 * GenerujTonacje works on a 64-entry array whose even indices 32 to 62 are the generation-6
 * couples, and lower couples are filled by copying from them.
 */
#include <gtest/gtest.h>

#include "project/tq_kolorygeneratory.h"

namespace {

constexpr TColor Grey(int v)
{
    return v + 256 * v + 65536 * v;
}
constexpr TColor kBlack = 0;
constexpr TColor kWhite = 0xFFFFFF;
constexpr TColor kRed = 0x0000FF;
constexpr TColor kBlue = 0xFF0000;

// Each channel moves from its start by (to − from) × i / n, rounded up; black to white at step 1
// of 8 is ceil(31.875) = 32. With lastIsTo, step n − 1 gives exactly the end colour. Red to blue
// at 1 of 2 gives 255 + ceil(−127.5) = 128 red and ceil(127.5) = 128 blue.
TEST(InterpolujKolor, MatchesTheRoundedUpStepsOfEachChannel)
{
    struct Case {
        TColor from, to;
        int n, i;
        bool lastIsTo;
        TColor expected;
    };
    const Case cases[] = {
        {kBlack, kWhite, 8, 0, true, kBlack},
        {kBlack, kWhite, 8, 1, true, Grey(32)},
        {kBlack, kWhite, 8, 4, true, Grey(128)},
        {kBlack, kWhite, 8, 7, true, kWhite},
        {kBlack, kWhite, 8, 7, false, Grey(224)},  // without last-is-to: 255 * 7 / 8 rounded up
        {kWhite, kBlack, 8, 1, true, Grey(224)},   // 255 + ceil(-31.875)
        {kWhite, kBlack, 8, 0, false, kWhite},
        {kRed, kBlue, 2, 1, false, 0x800080},      // each channel halfway, rounded up
        {0x102030, 0x102030, 5, 3, false, 0x102030},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InterpolujKolor(c.from, c.to, c.n, c.i, c.lastIsTo), c.expected)
            << std::hex << c.from << " -> " << c.to << " " << std::dec << c.i << "/" << c.n;
}

TEST(GenerujGradientPokolen, KeepsTheEndsAndFillsTheSixBetween)
{
    std::array<TColor, 8> panels{kBlack, 1, 2, 3, 4, 5, 6, kWhite};
    GenerujGradientPokolen(panels);
    EXPECT_EQ(panels[0], kBlack);
    // 255 × 3 / 8 = 95.625, rounded up to 96.
    EXPECT_EQ(panels[3], Grey(96));  // panel 104, generation VI
    EXPECT_EQ(panels[7], kWhite);
    for (int i = 1; i < 8; ++i)
        EXPECT_GT(panels[i] & 0xFF, panels[i - 1] & 0xFF) << i;
}

TEST(GenerujTonacje, OneRunFillsGeneration6AndCopiesDownTheFathersLine)
{
    std::array<TColor, 64> tones{};
    tones.fill(0x123456);
    tones[1] = 0x010101;
    tones[2] = 0x020202;
    tones[32] = kRed;
    tones[62] = kBlue;
    // With one run, the sixteen couples 32 to 62 form one gradient from tones[32] to tones[62];
    // index 46 is step 7 of 16.
    GenerujTonacje(tones, 1);
    EXPECT_EQ(tones[32], kRed);
    EXPECT_EQ(tones[62], kBlue);
    EXPECT_EQ(tones[46], InterpolujKolor(kRed, kBlue, 16, 7, true));
    EXPECT_NE(tones[46], kRed);
    EXPECT_NE(tones[46], kBlue);
    for (int p : {4, 8, 16})
        EXPECT_EQ(tones[p], kRed) << p;
    // Each lower couple takes the leftmost generation-6 couple on its father's line.
    const std::pair<int, int> copies[] = {{6, 48}, {12, 48}, {24, 48}, {10, 40}, {20, 40}, {14, 56}, {28, 56},
                                          {18, 36}, {22, 44}, {26, 52}, {30, 60}};
    // A couple p below 32 is doubled until it reaches 32 or more, for example 6 → 12 → 24 → 48.
    for (const auto& [p, source] : copies)
        EXPECT_EQ(tones[p], tones[source]) << p;
    EXPECT_EQ(tones[1], 0x010101);
    EXPECT_EQ(tones[2], 0x020202);
    EXPECT_EQ(tones[33], 0x123456);  // odd numbers are no couples
}

TEST(GenerujTonacje, RunsUseTheirOwnEndColours)
{
    std::array<TColor, 64> tones{};
    for (int p = 32; p <= 62; p += 2)
        tones[p] = Grey(p);
    std::array<TColor, 64> two = tones;
    // Two runs split the couples into 32–46 and 48–62, and each run is an 8-step gradient between
    // its own ends.
    GenerujTonacje(two, 2);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(two[32 + 2 * i], InterpolujKolor(Grey(32), Grey(46), 8, i, true)) << i;
        EXPECT_EQ(two[48 + 2 * i], InterpolujKolor(Grey(48), Grey(62), 8, i, true)) << i;
    }
    std::array<TColor, 64> four = tones;
    four[34] = kRed;  // not an end: overwritten
    // Four runs of 4 steps have ends at 32 + 8k and 38 + 8k, so the colour placed at 34 is
    // replaced.
    GenerujTonacje(four, 4);
    for (int k = 0; k < 4; ++k) {
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(four[32 + 8 * k + 2 * i], InterpolujKolor(Grey(32 + 8 * k), Grey(38 + 8 * k), 4, i, true));
    }
    // 16 doubles to 32, so it copies the first run's start.
    EXPECT_EQ(four[16], Grey(32));
}

} // namespace
