// The fan: its outline with the generation numbers, then every person cell from the outermost ring in.
#include "render/tq_trivoletdraw.h"

#include "project/tq_trivoletprojekt.h"

#include <cmath>

namespace {

constexpr double kOutlineCornerDeg = 4.0;
constexpr double kOutlineBeyondFanPt = 6.0;
constexpr double kNumberDistanceDeg = 15.0;
// Generation numbers use size 10. Cell text falls back to 8 beyond generation 8.
constexpr int kNumberFontSize = 10;
constexpr int kDefaultCellTextSize = 8;
constexpr int kMaxLabelGeneration = 11;

// Text size of the cells of generation g (1-based); generation 2 of a hidden proband is larger.
int CellTextSize(int g, int viewType)
{
    static constexpr int kSizes[] = {14, 14, 14, 13, 12, 12, 10, 10};
    if (g == 2 && viewType == 1)
        return 18;
    if (g >= 1 && g <= 8)
        return kSizes[g - 1];
    return kDefaultCellTextSize;
}

} // namespace

// g = 0 joins the labels of generations 1 to 11 plus a space, which gives the characters
// DrawOutline subsets its font with. View type 1 shifts the numbers down by one (generation 2
// becomes "1."). The other view types label 2 to 10, and generations 1 and 11 get no label.
QString TQ_TrivoletDraw::GenerationLabel(int g) const
{
    const int viewType = Project ? Project->Parametry.ViewType : 0;
    if (g == 0) {
        QString all;
        for (int i = 1; i <= kMaxLabelGeneration; ++i)
            all += GenerationLabel(i);
        return all + QLatin1Char(' ');
    }
    if (g < 2 || g > kMaxLabelGeneration)
        return QString();
    if (viewType == 1)
        return QString::number(g - 1) + QLatin1Char('.');
    if (g <= 10)
        return QString::number(g) + QLatin1Char('.');
    return QString();
}

// Adds a space, the digits and '?' to the characters of every person, so the subsetted font covers
// text not taken from the persons.
QString CollectUsedCharacters(const TQ_Dane& dane)
{
    QString chars;
    for (int i = 0; i < dane.Count(); ++i)
        chars += PersonCharacters(dane.GetItem(i));
    return chars + QStringLiteral(" 0123456789?");
}

// Draws the outline first, so the cells paint over it. The cell font is subsetted to the persons'
// characters plus the two date prefixes. Photos are prepared before any cell is drawn.
void TQ_TrivoletDraw::DrawTrivolet()
{
    PdfLibrary& dpl = *PdfLib;
    TQ_Parametry& p = Project->Parametry;
    dpl.SetFillColor(0, 0, 0);
    dpl.SetLineColor(0, 0, 0);
    DrawOutline(FanStart, FanEnd);

    const QString chars = CollectUsedCharacters(Project->Dane) + p.PrefiksDlaDatyUr + p.PrefiksDlaDatyZg;
    const int font = dpl.AddTrueTypeSubsettedFont(Project->Kolory.GetNapisyCzcionka(), chars, 2);
    dpl.SelectFont(font);
    dpl.SetTextSize(8);
    dpl.SetTextMode(0);
    dpl.SetLineColor(0, 0, 0);

    PreparePhotos();
    ForEachCell([&](int g, int k, double start, double span, double R, double band) {
        // ForEachCell finishes a ring before starting the next, so the text size is set once per
        // ring at its first cell.
        if (k == 0)
            dpl.SetTextSize(CellTextSize(g, p.ViewType));
        // The outermost flag is true for the ring of PokoleniaNum. The first half of a ring is
        // paternal: for g = 3, indexes 0 and 1 of the four.
        DrawPersonCell(PdfLib.get(), FanCenterX, FanCenterY, start, span, R, band, g, k, g == p.PokoleniaNum,
                       k < (1 << (g - 1)) / 2);
    });
}

// Visits the rings from PokoleniaNum down to 1, so inner rings paint over outer ones. For example,
// widths 40.7, 30.2 and 30.9 give ring 3 R = 100 and band = 30, with 4 cells each spanning
// FanRange / 4 from FanStart.
void TQ_TrivoletDraw::ForEachCell(const std::function<void(int, int, double, double, double, double)>& visit) const
{
    const TQ_Parametry& p = Project->Parametry;
    for (int g = p.PokoleniaNum; g >= 1; --g) {
        double R = 0;
        for (int j = 1; j <= g; ++j)
            R += std::trunc(p.GetPokolenieWidth(j));
        const double band = std::trunc(p.GetPokolenieWidth(g));
        const int n = 1 << (g - 1);
        const double span = FanRange / n;
        double a = FanStart;
        for (int k = 0; k < n; ++k) {
            visit(g, k, a, span, R, band);
            a += span;
        }
    }
}

// Draws the fan's surround and then the generation numbers beside its two edges. A full 360° range
// gets a circle of radius R2; any other range gets a path that is built again for the fill and for
// the outline.
void TQ_TrivoletDraw::DrawOutline(double s, double e)
{
    PdfLibrary& dpl = *PdfLib;
    const TQ_Parametry& p = Project->Parametry;
    const double cx = FanCenterX;
    const double cy = FanCenterY;
    auto point = [&](double a, double r) {
        const double rad = (a - 90.0) * M_PI / 180.0;
        return TQ_Point{cx + r * std::cos(rad), cy + r * std::sin(rad)};
    };

    const double w1 = p.GetPokolenieWidth(1);
    const double gap = CmToPoints(GenerationGapCm(p));
    const double R1 = gap + w1;
    const double R2 = gap + FanRadius + kOutlineBeyondFanPt;
    // delta is 4·R1/R2 degrees, the end-corner angle at radius R2, with the cell gap added in the
    // same way when KatOdstep is set.
    double delta = ObliczKatDlaStalejWysokosci(kOutlineCornerDeg, R1, R2);
    if (p.KatOdstep > 0)
        delta += ObliczKatDlaStalejWysokosci(p.KatOdstep, R1, R2);

    if (p.ObwodkaWypenienie == 1 || p.ObwodkaObrys == 1) {
        SetLineColour(p.ObwodkaLinia);
        SetFillColour(p.ObwodkaWypelnienie);
        const int transparency = VisibilityToTransparency(10 * p.ObwodkaWidocznosc);
        if (p.ZakresKata == 360) {
            if (p.ObwodkaWypenienie == 1) {
                dpl.SetTransparency(transparency);
                dpl.DrawCircle(cx, cy, R2, 1);
                dpl.SetTransparency(0);
            }
            if (p.ObwodkaObrys == 1)
                dpl.DrawCircle(cx, cy, R2, 0);
        } else {
            const TQ_Point A2 = point(s - 4, R1 + 5), A3 = point(s - 6, R1), A4 = point(s - delta, R2),
                           A5 = point(s + 4 * delta, R2), A6 = point(s - delta, R2 - 20);
            const TQ_Point B1 = point(e + 4, R1), B2 = point(e + 4, R1 + 5), B3 = point(e + 6, R1),
                           B4 = point(e + delta, R2), B6 = point(e + delta, R2 - 20);
            auto buildPath = [&] {
                if (p.ViewType == 0) {
                    dpl.StartPath(A3.x, A3.y);
                } else {
                    dpl.StartPath(A2.x, A2.y);
                    if (p.ViewType == 1)
                        dpl.AddLineToPath(A2.x, A2.y);
                }
                dpl.AddLineToPath(A6.x, A6.y);
                dpl.AddCurveToPath(A4.x, A4.y, A4.x, A4.y, A5.x, A5.y);
                // The outer arc sweeps the range minus 8·delta, between the end curves that finish
                // at A5 and start at B4.
                dpl.AddArcToPath(cx, cy, (e - s) - 8 * delta);
                dpl.AddCurveToPath(B4.x, B4.y, B4.x, B4.y, B6.x, B6.y);
                dpl.AddLineToPath(B2.x, B2.y);
                // Each view type closes the path inward differently: view type 0 runs back around
                // the inner radius, 1 cuts to just above the centre, and 2 rounds under the
                // lowered disc.
                if (p.ViewType == 0) {
                    dpl.AddCurveToPath(B1.x, B1.y, B1.x, B1.y, B3.x, B3.y);
                    dpl.AddArcToPath(cx, cy, 360 - (e - s) - 20);
                } else if (p.ViewType == 1) {
                    dpl.AddLineToPath(cx, cy + 8.4);
                } else if (p.ViewType == 2) {
                    dpl.AddLineToPath(cx + R1, cy + w1);
                    dpl.AddArcToPath(cx, cy + w1 - 10, 175);
                }
                dpl.ClosePath();
            };
            if (p.ObwodkaWypenienie == 1) {
                buildPath();
                dpl.SetTransparency(transparency);
                dpl.DrawPath(1);
                dpl.SetTransparency(0);
            }
            if (p.ObwodkaObrys == 1) {
                buildPath();
                dpl.DrawPath(0);
            }
        }
    }

    const int font = dpl.AddTrueTypeSubsettedFont(FontNameWithStyle(p.Napis_FontName, false, false),
                                                  GenerationLabel(0), 2);
    dpl.SelectFont(font);
    dpl.SetTextSize(kNumberFontSize);
    dpl.SetTextAlign(1);
    SetTextColour(p.Napis_KolorWypelnienie);
    SetLineColour(p.Napis_KolorObrys);
    dpl.SetLineWidth(0.5);
    dpl.SetTextMode(2);

    // NumeracjaPokolen 1 labels the start side, 2 the end side, and 3 both. Any other positive
    // value draws no numbers.
    if (p.NumeracjaPokolen > 0) {
        double inner = w1;
        const int q = (360 - p.ZakresKata) / 2;
        for (int g = 2; g <= p.PokoleniaNum; ++g) {
            const double wg = p.GetPokolenieWidth(g);
            const double off = (p.ViewType == 1 && g == 2) ? wg / 4 : wg / 2;
            // This is 15·w1 / (ring middle radius) degrees, so every label sits the same arc
            // distance outside the fan edge.
            const double theta = ObliczKatDlaStalejWysokosci(kNumberDistanceDeg, w1, inner + wg / 2);
            const QString label = GenerationLabel(g);
            if (p.NumeracjaPokolen == 1 || p.NumeracjaPokolen == 3) {
                const TQ_Point at = point(s - theta, inner + off);
                dpl.DrawRotatedText(at.x, at.y, 90 - (s - 180), label);
            }
            if (p.NumeracjaPokolen == 2 || p.NumeracjaPokolen == 3) {
                const TQ_Point at = point(e + theta, inner + off);
                dpl.DrawRotatedText(at.x, at.y, 360 - (90 - q), label);
            }
            inner += wg;
        }
    }
    // Restores text alignment 0 for the text drawn after the numbers.
    dpl.SetTextAlign(0);
}
