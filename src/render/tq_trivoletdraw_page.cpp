// Page set-up: the fan page, the sheet page and the plotter roll page.
#include "render/tq_trivoletdraw.h"

#include "project/tq_trivoletprojekt.h"

#include <algorithm>
#include <cmath>

namespace {

// Padding in points added to the fan radius on each side of the fan page; with view type 2 it also
// pads the bottom floor.
constexpr double kFanExtentPt = 25.0;
// The whole bottom floor when view type is 1, and the part of it below the first generation's
// width for the other views.
constexpr double kHiddenProbandBottomPt = 35.0;
// Roll widths tried in this order, the narrowest first; the first roll that fits wins.
constexpr double kRollWidthsCm[] = {42.0, 84.1, 91.4};

} // namespace

double TQ_TrivoletDraw::CmToPoints(double cm) const
{
    // 2.54 cm gives one inch, so it gives exactly PointsPerInch points.
    const double inches = cm * (1.0 / 2.54);
    return inches * PointsPerInch;
}

double PointsToMm(double points)
{
    // Assumes 72 points an inch: 72 pt gives 25.4 mm. Callers multiply by 0.1 to get cm.
    return points * (1.0 / 72.0) * 25.4;
}

double SheetBorderX(const TQ_Parametry& p)
{
    return (p.KartkaWidth - p.KartkaInnerWidth) / 2.0;
}

double SheetBorderY(const TQ_Parametry& p)
{
    return (p.KartkaHeight - p.KartkaInnerHeight) / 2.0;
}

// Once done is true, the later rolls in the chain change nothing. A sheet side equal to the roll
// fits as it is. Otherwise height is tested before width, so a sheet that fits either way has its
// height widened. Example with the 42 cm roll and a 30 by 40 cm sheet: the height of 40 becomes
// 42, and PrintedLength becomes the width, 30 cm (if PointsPerInch is 72).
bool TQ_TrivoletDraw::FitPlotterRoll(bool done, double rollCm, double& width, double& height)
{
    if (done)
        return true;
    const double roll = CmToPoints(rollCm);
    if (roll == width) {
        PrintedLength = PointsToMm(height) * 0.1;
        return true;
    }
    if (roll == height) {
        PrintedLength = PointsToMm(width) * 0.1;
        return true;
    }
    if (height <= roll) {
        height = roll;
        PrintedLength = PointsToMm(width) * 0.1;
        return true;
    }
    if (width <= roll) {
        width = roll;
        PrintedLength = PointsToMm(height) * 0.1;
        return true;
    }
    // Width and height are left as they were, so the next roll starts from the sheet's own size.
    return false;
}

bool TQ_TrivoletDraw::SetupPage(const QString& format)
{
    PdfLibrary& dpl = *PdfLib;
    const TQ_Parametry& p = Project->Parametry;
    auto commonTail = [&] {
        dpl.SetOrigin(1);
        dpl.SetGDIPlusOptions(3, 1);
        dpl.SetGDIPlusOptions(10, 2);
        dpl.SetGDIPlusOptions(12, 2);
    };

    if (format == QLatin1String("AX")) {
        // The default printed length comes from the current page's longer side. A roll that fits
        // replaces it, and it stays when none fits.
        PrintedLength = PointsToMm(std::max(PageHeight, PageWidth)) * 0.1;
        double width = CmToPoints(p.KartkaWidth);
        double height = CmToPoints(p.KartkaHeight);
        bool fits = false;
        for (double roll : kRollWidthsCm)
            fits = FitPlotterRoll(fits, roll, width, height);
        // Neither side fits even the widest roll, so the page is left unchanged.
        if (!fits)
            return false;
        dpl.SetPageDimensions(width, height);
        commonTail();
        return true;
    }

    if (format == QLatin1String("LOCAL")) {
        double width = CmToPoints(p.KartkaWidth);
        double height = CmToPoints(p.KartkaHeight);
        // A sheet that was never set has no area: keep the fan page's size so that the page stays valid.
        if (!(width > 0) || !(height > 0)) {
            width = PageWidth;
            height = PageHeight;
        }
        dpl.SetPageDimensions(width, height);
        commonTail();
        return true;
    }

    const int b = p.ZakresKata;
    // The fan is symmetric about 360 degrees. For b = 240, FanStart = 240 and FanEnd = 480. For an
    // odd range, trunc moves the fan half a degree: b = 181 gives 269 to 450.
    FanStart = std::trunc(270.0 - (b - 180) / 2.0);
    FanEnd = FanStart + b;
    FanRange = b;
    const double R = p.GetTrivoletRadius();
    FanRadius = R;

    double eR = R + kFanExtentPt;
    double eT = R + kFanExtentPt;
    double eL = R + kFanExtentPt;
    // How far the fan's ends reach below its centre. For b = 180, sin 180° = 0, so eB = 25. For b
    // = 240, sin 150° = 0.5, so eB = R/2 + 25.
    double eB = R * std::sin((FanStart - 90.0) * M_PI / 180.0) + kFanExtentPt;

    const double w1 = p.GetPokolenieWidth(1);
    double m = w1 + kHiddenProbandBottomPt;
    if (p.ViewType == 1)
        m = kHiddenProbandBottomPt;
    else if (p.ViewType == 2)
        m = 2 * w1 + kFanExtentPt;
    // The bottom keeps at least room for the proband under the centre, whatever the fan's ends
    // need.
    eB = std::max(eB, m);

    eL += CmToPoints(p.MarginLeft);
    eT += CmToPoints(p.MarginTop);
    eR += CmToPoints(p.MarginRight);
    eB += CmToPoints(p.MarginBottom);

    // Grow the page to the aspect of the sheet's inner area, so that it later scales onto the sheet
    // without distortion. An inner area without size has no aspect: the page then keeps the fan's.
    if (p.KartkaInnerWidth > 0 && p.KartkaInnerHeight > 0) {
        const double q = p.KartkaInnerHeight / p.KartkaInnerWidth;
        const double Ws = eL + eR;
        const double Hs = eT + eB;
        const double r = Hs / Ws;
        if (r > q) {
            const double d = Hs * (p.KartkaInnerWidth / p.KartkaInnerHeight) - Ws;
            eL += d / 2;
            eR += d / 2;
        } else if (r < q) {
            // Example: Ws 400, Hs 300, inner sheet 20 by 30 (q 1.5). Then d = 300, each of top and
            // bottom grows by 150, and the page becomes 400 by 600.
            const double d = Ws * q - Hs;
            eT += d / 2;
            eB += d / 2;
        }
    }

    dpl.SetPageDimensions(eL + eR, eT + eB);
    commonTail();
    // Read back from the library, so the centre below uses the size the page really got.
    PageWidth = dpl.PageWidth();
    PageHeight = dpl.PageHeight();
    FanCenterX = eL;
    // The centre sits eB above the page's bottom edge.
    FanCenterY = PageHeight - eB;
    return true;
}
