// Side captions and the three header lines: the last two layers of the page.
#include "render/tq_trivoletdraw.h"

#include "render/drawable_project.h"
#include "render/rotate.h"

#include <cmath>

namespace {

constexpr int kTextModeFill = 0;
constexpr int kTextModeFillOutline = 2;
constexpr int kAlignLeft = 0;
constexpr int kAlignCentre = 1;
constexpr int kOptionOutline = 0;
constexpr int kOptionFillOutline = 2;
constexpr double kLetterOutlinePt = 0.5;

// Side captions run this far outside the fan, from 45 degrees either side of the top.
constexpr double kCaptionGapPt = 25.0;
constexpr double kCaptionAngle = 45.0;

// Header frames.
constexpr double kFramePadPt = 7.0;
constexpr double kFrameLinePt = 3.0;
constexpr double kFrameExtraWidthPt = 150.0;
constexpr double kFrameHeightPerAscent = 2.5;
constexpr double kShadowOffsetPt = 2.0;
constexpr int kFirstFrameType = 1;
constexpr int kLastFrameType = 6;

} // namespace

void TQ_TrivoletDraw::DrawSideCaptions()
{
    PdfLibrary& dpl = *PdfLib;
    const TQ_Parametry& p = Project->Parametry;
    if (!IsDrawableFontSize(p.Napis_FontSize)) {
        // The header shadows after this layer take its text mode.
        dpl.SetTextMode(kTextModeFill);
        return;
    }
    const QString father = DrawnText(p.NapisPrzodkowieOjca, p.Napis_FontSize) + QLatin1Char(' ');
    const QString mother = DrawnText(p.NapisPrzodkowieMatki, p.Napis_FontSize);

    const int font = dpl.AddTrueTypeSubsettedFont(FontNameWithStyle(p.Napis_FontName, p.Napis_Bold, p.Napis_Italic),
                                                  father + mother, 0);
    dpl.SelectFont(font);
    dpl.SetTextSize(p.Napis_FontSize);

    const double r = FanRadius + kCaptionGapPt;
    const double theta = ArcAngleOfLength(dpl.GetTextWidth(father), r);

    dpl.SetTextAlign(kAlignLeft);
    SetLineColour(p.Napis_KolorObrys);
    SetTextColour(p.Napis_KolorWypelnienie);
    dpl.SetLineWidth(kLetterOutlinePt);
    dpl.SetTextMode(kTextModeFillOutline);
    // The father's caption ends where the mother's begins on the other side: both sit symmetric to the axis.
    dpl.DrawTextArc(FanCenterX, FanCenterY, r, kCaptionAngle, mother, 0);
    dpl.DrawTextArc(FanCenterX, FanCenterY, r, -kCaptionAngle - theta, father, 0);
    dpl.SetTextMode(kTextModeFill);
}

void TQ_TrivoletDraw::DrawHeaders()
{
    const TQ_Naglowek& n = Project->Naglowek;
    DrawHeaderItem(n.Item(1), 0);
    // The subtitle is placed below the title's position, whether or not the title has text.
    DrawHeaderItem(n.Item(2), n.Item(1).Margin);
    DrawHeaderItem(n.Item(3), 0);
}

void TQ_TrivoletDraw::DrawHeaderItem(const TQ_NaglowekItem& item, double extraCm)
{
    if (item.Tresc.isEmpty() || !IsDrawableFontSize(item.FontSize))
        return;
    PdfLibrary& dpl = *PdfLib;
    const QString text = DrawnText(item.Tresc, item.FontSize);
    const int font = dpl.AddTrueTypeSubsettedFont(FontNameWithStyle(item.FontName, item.Bold, item.Italic), text, 0);
    dpl.SelectFont(font);
    dpl.SetTextSize(item.FontSize);

    const double ascent = dpl.GetTextAscent();
    const double width = dpl.GetTextWidth(text);
    const double x = FanCenterX;
    double y = 0;
    switch (item.Pozycja) {
    case 1:
        y = CmToPoints(item.Margin) + ascent / 2;
        break;
    case 2:
        y = CmToPoints(extraCm + item.Margin) + ascent / 2;
        break;
    case 3:
        y = PageHeight + ascent / 2 - CmToPoints(item.Margin);
        break;
    default:
        break;
    }

    if (item.RamkaTyp >= kFirstFrameType && item.RamkaTyp <= kLastFrameType)
        DrawHeaderFrame(item.Pozycja, width, ascent, x, y, kFramePadPt, kFrameLinePt, true, item.RamkaTyp,
                        item.RamkaLinia, item.RamkaKolor);

    dpl.SetTextAlign(kAlignCentre);
    dpl.SetLineWidth(kLetterOutlinePt);
    if (item.Cien) {
        // The shadow keeps the text mode and line colour of what was drawn before it.
        SetTextColour(item.KolorCien);
        dpl.DrawText(x + kShadowOffsetPt, y + kShadowOffsetPt, text);
    }
    dpl.SetTextMode(kTextModeFillOutline);
    SetLineColour(item.KolorObrys);
    SetTextColour(item.KolorWypenienie);
    dpl.DrawText(x, y, text);
}

void TQ_TrivoletDraw::DrawHeaderFrame(int pozycja, double textWidth, double ascent, double x, double y, double pad,
                                      double lineWidth, bool filled, int type, TColor lineColour,
                                      TColor fillColour)
{
    PdfLibrary& dpl = *PdfLib;
    const double bw = textWidth + kFrameExtraWidthPt;
    const double bh = ascent * kFrameHeightPerAscent;
    const double L = x - bw / 2 - pad;
    const double Rt = L + bw + 2 * pad;
    const double T = y - bh / 2 - ascent / 2 - pad;
    const double B = T + bh + 2 * pad;
    const double H = B - T;
    const double k = std::trunc(H / 4);

    // The plate fades from white at its left to the frame colour at its right.
    const QString shader = QStringLiteral("ramka_%1").arg(pozycja);
    const TColorRGB fill(fillColour);
    const double white = ColorChannelToUnit(255);
    dpl.NewRGBAxialShader(shader, L - 250, 0, white, white, white, Rt + 50, 0, ColorChannelToUnit(fill.R),
                          ColorChannelToUnit(fill.G), ColorChannelToUnit(fill.B), 0);

    SetLineColour(lineColour);
    dpl.SetLineWidth(lineWidth);
    dpl.SetFillShader(shader);

    if (type == 1) {
        dpl.DrawRoundedBox(x - bw / 2 - 5, y - bh / 2 - ascent / 2 - 5, bw + 10, bh + 10, 5, kOptionFillOutline);
        dpl.SetLineWidth(1.0);
        dpl.DrawRoundedBox(x - bw / 2, y - bh / 2 - ascent / 2, bw, bh, 4, kOptionOutline);
    } else if (type >= 2 && type <= kLastFrameType) {
        struct Sides {
            double l1x, l1y, l2x, l2y, r1x, r1y, r2x, r2y;
        };
        // Control points of the left side (top to bottom) and the right side (bottom to top) per type 3 to 6.
        const Sides sides[4] = {
            {L - 30, B + k, L + 30, B - k, Rt - 30, B - k, Rt + 30, B + k},
            {L + 20, T + k, L - 20, B - k, Rt - 20, B - k, Rt + 20, T + k},
            {L - 20, T + 0.9 * H, L - 20, B, Rt + 20, B, Rt + 20, T + 0.9 * H},
            {L - 20, T + 20, L - 20, B - 20, Rt + 20, B - 20, Rt + 20, T + 20},
        };
        dpl.StartPath(L + (Rt - L) / 2, T);
        dpl.AddLineToPath(L, T);
        if (type == 2) {
            dpl.AddLineToPath(L, B);
            dpl.AddLineToPath(Rt, B);
            dpl.AddLineToPath(Rt, T);
        } else {
            const Sides& s = sides[type - 3];
            dpl.AddCurveToPath(s.l1x, s.l1y, s.l2x, s.l2y, L, B);
            dpl.AddLineToPath(Rt, B);
            dpl.AddCurveToPath(s.r1x, s.r1y, s.r2x, s.r2y, Rt, T);
        }
        dpl.ClosePath();
        dpl.DrawPath(filled ? kOptionFillOutline : kOptionOutline);
        // A dotted rule along the bottom of the plate.
        dpl.SetLineWidth(2.0);
        dpl.SetLineDash(1.0, 2.0);
        dpl.DrawLine(L + 20, B - 7, Rt - 20, B - 7);
        dpl.SetLineDash(0, 0);
    }
    dpl.SetLineWidth(1.0);
}
