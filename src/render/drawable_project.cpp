#include "render/drawable_project.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace {

// The read defaults of the project file, for values that have no meaning at all.
constexpr int kDefaultViewType = 0;
constexpr int kLastViewType = 2;

double Within(double value, double low, double high)
{
    // The file reader already turns NaN and infinities into defaults; a model set by hand may still hold them.
    if (std::isnan(value))
        return low;
    return std::clamp(value, low, high);
}

void LimitLength(double& cm)
{
    cm = Within(cm, -kMaxLengthCm, kMaxLengthCm);
}

void LimitMargins(double most, std::initializer_list<double*> margins)
{
    for (double* cm : margins)
        *cm = Within(*cm, 0.0, most);
}

void LimitVisibility(int& tenths)
{
    tenths = std::clamp(tenths, 0, kMaxVisibility);
}

void LimitHeaders(TQ_Naglowek& n)
{
    for (TQ_NaglowekItem& item : n.Items)
        LimitLength(item.Margin);
}

void LimitBackground(TQ_Tlo& t)
{
    LimitMargins(kMaxLengthCm,
                 {&t.ZdjecieMarginLeft, &t.ZdjecieMarginTop, &t.ZdjecieMarginRight, &t.ZdjecieMarginBottom});
    LimitVisibility(t.ZdjecieWarstwaWidocznosc);
}

void LimitCorners(TQ_Narozniki& n)
{
    // A size of 0 stays 0: the corners layer leaves such pictures out.
    n.Width = Within(n.Width, 0.0, kMaxLengthCm);
    n.Height = Within(n.Height, 0.0, kMaxLengthCm);
    LimitLength(n.OdstepLeft);
    LimitLength(n.OdstepRight);
    LimitLength(n.OdstepTop);
    LimitLength(n.OdstepBottom);
}

void LimitParameters(TQ_Parametry& p)
{
    p.PokoleniaNum = DrawnGenerations(p.PokoleniaNum);
    p.ZakresKata = std::clamp(p.ZakresKata, kMinAngleRange, kMaxAngleRange);
    p.PokoleniaOdstep = Within(p.PokoleniaOdstep, 0.0, kMaxGenerationGapMm);
    p.KatOdstep = Within(p.KatOdstep, 0.0, kMaxSectorGapDeg);
    if (p.ViewType < 0 || p.ViewType > kLastViewType)
        p.ViewType = kDefaultViewType;
    // The checks of the settings window, in its order: each frame within its limits, the inner one inside the
    // outer one.
    p.KartkaWidth = Within(p.KartkaWidth, kMinOuterSheetCm, kMaxSheetCm);
    p.KartkaHeight = Within(p.KartkaHeight, kMinOuterSheetCm, kMaxSheetCm);
    p.KartkaInnerWidth = Within(p.KartkaInnerWidth, kMinInnerSheetCm, p.KartkaWidth);
    p.KartkaInnerHeight = Within(p.KartkaInnerHeight, kMinInnerSheetCm, p.KartkaHeight);
    LimitMargins(kMaxMarginCm, {&p.MarginLeft, &p.MarginTop, &p.MarginRight, &p.MarginBottom});
    LimitVisibility(p.ObwodkaWidocznosc);
}

void LimitColours(TQ_Kolory& k)
{
    LimitVisibility(k.KoloryRamkaFillVisible);
}

} // namespace

bool IsDrawableFontSize(int size)
{
    return size >= kMinFontSizePt && size <= kMaxFontSizePt;
}

int DrawnGenerations(int generations)
{
    return std::clamp(generations, kMinGenerations, kMaxGenerations);
}

TQ_TrivoletProjekt DrawableProject(const TQ_TrivoletProjekt& project)
{
    TQ_TrivoletProjekt drawn = project;
    LimitHeaders(drawn.Naglowek);
    LimitBackground(drawn.Tlo);
    LimitCorners(drawn.Narozniki);
    LimitParameters(drawn.Parametry);
    LimitColours(drawn.Kolory);
    return drawn;
}

void CopyDrawnGeometry(const TQ_TrivoletProjekt& drawn, TQ_TrivoletProjekt& project)
{
    for (int i = 0; i < project.Dane.Count(); ++i) {
        const TQ_DaneItem* from = drawn.Dane.GetItem(i);
        TQ_DaneItem* to = project.Dane.GetItem(i);
        if (!from || !to)
            continue;
        to->OuterRadius = from->OuterRadius;
        to->InnerRadius = from->InnerRadius;
        to->StartAngle = from->StartAngle;
        to->SpanAngle = from->SpanAngle;
        to->OffsetY = from->OffsetY;
        to->PhotoRect = from->PhotoRect;
        to->Generation = from->Generation;
        to->PictureAtr = from->PictureAtr;
    }
}
