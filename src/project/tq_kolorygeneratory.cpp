/*
 * Interpolates 0x00BBGGRR colours channel by channel and builds two fillers on that. One spreads a
 * gradient over the eight generation panels between the first and the last. The other fills the
 * generation-6 couples of the tone panels in runs, then copies them to the couples of generations
 * 3 to 5.
 */
#include "project/tq_kolorygeneratory.h"

#include <cmath>

namespace {

// Both sides of the step are scaled by the same factor; it stays because it decides how the ceiling rounds.
constexpr double kStepScale = 40.0;
constexpr int kFirstCouple6 = 32;
constexpr int kLastCouple6 = 62;
constexpr int kFirstCopiedCouple = 4;
constexpr int kLastCopiedCouple = 30;

int Channel(TColor colour, int shift)
{
    return (colour >> shift) & 0xFF;
}

int InterpolujKanal(int from, int to, int n, int i)
{
    // Example from 0 to 255 with n=8, i=1: the step is 255/320, and times 40 it is 31.875, rounded
    // up to 32. From 255 to 0 it is -31.875, rounded up to -31, giving 224.
    const double d = double(to - from) / (double(n) * kStepScale);
    return (from + int(std::ceil(d * (double(i) * kStepScale)))) & 0xFF;
}

// Bit length of the position: 4 gives 3, 10 gives 4, 32 gives 6.
int Generation(int position)
{
    int g = 0;
    for (int p = position; p > 0; p >>= 1)
        ++g;
    return g;
}

} // namespace

TColor InterpolujKolor(TColor from, TColor to, int n, int i, bool lastIsTo)
{
    if (i == 0)
        return from;
    if (lastIsTo && i + 1 == n)
        return to;
    if (n <= 0)
        return from;
    const int red = InterpolujKanal(Channel(from, 0), Channel(to, 0), n, i);
    const int green = InterpolujKanal(Channel(from, 8), Channel(to, 8), n, i);
    const int blue = InterpolujKanal(Channel(from, 16), Channel(to, 16), n, i);
    return red + 256 * green + 65536 * blue;
}

void GenerujGradientPokolen(std::array<TColor, 8>& panels)
{
    const TColor from = panels.front();
    const TColor to = panels.back();
    for (int i = 0; i < int(panels.size()); ++i)
        panels[i] = InterpolujKolor(from, to, int(panels.size()), i, true);
}

void GenerujTonacje(std::array<TColor, 64>& tones, int runs)
{
    // (62-32)/2+1 gives 16 couples, so runs must divide 16; otherwise the tones are left
    // unchanged.
    const int couples = (kLastCouple6 - kFirstCouple6) / 2 + 1;
    if (runs <= 0 || couples % runs != 0)
        return;
    const int length = couples / runs;
    for (int r = 0; r < runs; ++r) {
        const int first = kFirstCouple6 + 2 * length * r;
        const int last = first + 2 * (length - 1);
        const TColor from = tones[first];
        const TColor to = tones[last];
        for (int i = 0; i < length; ++i)
            tones[first + 2 * i] = InterpolujKolor(from, to, length, i, true);
    }
    for (int p = kFirstCopiedCouple; p <= kLastCopiedCouple; p += 2)
        tones[p] = tones[p << (6 - Generation(p))];
}
