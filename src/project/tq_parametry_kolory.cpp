// Ring widths of TQ_Parametry and the colour lookups of TQ_Kolory that the renderer asks for.
#include "project/tq_trivoletprojekt.h"

#include <algorithm>

namespace {

constexpr double kWideRingFactor = 1.3;
constexpr double kInnerRingFactor = 1.5;  // generations up to 6
constexpr double kCoupleRingFactor = 2.0; // generation 2 when the proband is hidden
constexpr TColor kNoSchemeColor = 0x8000;
constexpr int kLastToneHusband = 62;

}  // namespace

// Example widths: g=4 gives 70·1.3·1.5 = 136.5, g=7 gives 160·1.3 = 208, g=2 with ViewType 1 gives
// 195, and every g from 10 up gives 149.5.
double TQ_Parametry::GetPokolenieWidth(int g) const
{
    if (g == 2 && ViewType == 1)
        return 50 * kWideRingFactor * kInnerRingFactor * kCoupleRingFactor;
    if (g <= 3)
        return 50 * kWideRingFactor * kInnerRingFactor;
    if (g == 4)
        return 70 * kWideRingFactor * kInnerRingFactor;
    if (g <= 6)
        return 90 * kWideRingFactor * kInnerRingFactor;
    if (g <= 8)
        return 160 * kWideRingFactor;
    if (g == 9)
        return 140 * kWideRingFactor;
    return 115 * kWideRingFactor;
}

// Sum of the ring widths of generations 1 to PokoleniaNum; 0 when PokoleniaNum is below 1.
double TQ_Parametry::GetTrivoletRadius() const
{
    double radius = 0;
    for (int g = 1; g <= PokoleniaNum; ++g)
        radius += GetPokolenieWidth(g);
    return radius;
}

TColor TQ_Kolory::GetKolor(int g, int k, bool fatherSide) const
{
    const bool proband = g == 1 && k == 1;
    // KoloryTyp 1 colours by sex and side, 2 by tone, 3 by generation; any other type gets
    // kNoSchemeColor.
    switch (KoloryTyp) {
    case 1: {
        if (proband)
            return KoloryPlec_Probant;
        const bool man = k % 2 == 1;  // odd positions hold even numbers
        if (man)
            return fatherSide ? KoloryPlec_PrzodkowieOjca_M : KoloryPlec_PrzodkowieMatki_M;
        return fatherSide ? KoloryPlec_PrzodkowieOjca_F : KoloryPlec_PrzodkowieMatki_F;
    }
    case 2: {
        if (proband || g < 1)
            return KoloryTonacje[1];
        // The husband of the couple; further out, the descendant couple of generation 6.
        long long c = (1LL << std::min(g - 1, 40)) + k - 1;
        if (c % 2 == 1)
            --c;
        while (c > kLastToneHusband) {
            c /= 2;
            if (c % 2 == 1)
                --c;
        }
        // When k is below 1, c can fall under 1; tone 1 is used then.
        if (c < 1)
            c = 1;
        return KoloryTonacje[std::size_t(c)];
    }
    case 3:
        if (proband)
            return KoloryPokolenia_Probant;
        // The generation arrays are indexed from 1, so generation g reads entry g-1.
        if (g >= 2 && g <= GetLiczbaPokolen() + 1)
            return fatherSide ? KoloryPokolenia_M[g - 1] : KoloryPokolenia_F[g - 1];
        return kNoSchemeColor;
    default:
        return kNoSchemeColor;
    }
}

TColor TQ_Kolory::GetNapisyKolor() const
{
    switch (KoloryTyp) {
    case 1: return NapisyKolorPlec;
    case 2: return NapisyKolorTonacje;
    case 3: return NapisyKolorKolory;
    case 4: return NapisyKolorBrak;
    // Types outside 1 to 4 give 0, black.
    default: return 0;
    }
}

TColor TQ_Kolory::GetNapisyObrysKolor() const
{
    switch (KoloryTyp) {
    case 1: return NapisyObrysKolorPlec;
    case 2: return NapisyObrysKolorTonacje;
    case 3: return NapisyObrysKolorKolory;
    case 4: return NapisyObrysKolorBrak;
    default: return 0;
    }
}

QString TQ_Kolory::GetNapisyCzcionka() const
{
    const QString* font = nullptr;
    switch (KoloryTyp) {
    case 1: font = &NapisyCzcionkaPlec; break;
    case 2: font = &NapisyCzcionkaTonacje; break;
    case 3: font = &NapisyCzcionkaKolory; break;
    case 4: font = &NapisyCzcionkaBrak; break;
    default: break;
    }
    // A blank font name, or a type outside 1 to 4, falls back to Verdana.
    if (font && !font->trimmed().isEmpty())
        return *font;
    return QStringLiteral("Verdana");
}
