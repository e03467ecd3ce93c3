// One person's cell: its geometry (written back for hit-testing), its outline, fill and border.
#include "render/tq_trivoletdraw.h"

#include <QLocale>

#include "project/tq_trivoletprojekt.h"
#include "render/tq_view.h"

#include <cmath>

namespace {

// Points 0, 5, 6 and 11 sit 9 pt in from the outer or inner arc, which is where the corner curves
// start and end.
constexpr double kCornerRadialPt = 9.0;
// Points 12 and 13 lie 5 pt outside and inside the outer radius, at the cell's middle angle, and
// shape the end styles of the outermost ring.
constexpr double kEndBulgePt = 5.0;
constexpr double kBorderWidthCm = 0.05;
// In view type 2 the proband disc is lowered by band minus this lift, and the clip of generation 2
// is built around it.
constexpr double kLoweredDiscLiftPt = 10.0;

// The message of a zero height is shown once per run.
bool gZeroHeightReported = false;

// Angles are in degrees and are shifted by 90. For example, a = 0 gives (cx, cy - r) and a = 90
// gives (cx + r, cy).
TQ_Point PointAt(double cx, double cy, double a, double r)
{
    const double rad = (a - 90.0) * M_PI / 180.0;
    return {cx + r * std::cos(rad), cy + r * std::sin(rad)};
}

} // namespace

double GenerationGapCm(const TQ_Parametry& p)
{
    // PokoleniaOdstep is in tenths of a centimetre; 5 gives 0.5 cm.
    return p.PokoleniaOdstep * 0.1;
}

// When tan(a) is non-zero, q reduces to c / b and the result is a * b / c. This is the angle at
// radius c that covers the same arc length as angle a at radius b. For example, a = 4, b = 50, c =
// 200 gives 1°.
double ObliczKatDlaStalejWysokosci(double a, double b, double c)
{
    const double t = std::tan(a * M_PI / 180.0);
    double height = b * t;
    // A zero tangent or a zero b gives a zero height, which is replaced by 0.01. Only this first
    // message is limited to one showing per run.
    if (height == 0) {
        height = 0.01;
        if (!gZeroHeightReported)
            ShowRenderMessage(QStringLiteral("Błąd obliczania kształtu ramki: zerowa wysokość łuku dla kąta %1° "
                                             "(promień %2).")
                                  .arg(QLocale().toString(a, 'g'), QLocale().toString(c, 'g')));
        gZeroHeightReported = true;
    }
    double q = c * t / height;
    // When tan(a) is zero, q also becomes 0.01 and the result is a * 100. For a = 0 the result is
    // 0. This message is shown on every call that reaches it.
    if (q == 0) {
        q = 0.01;
        ShowRenderMessage(QStringLiteral("Błąd obliczania kształtu ramki: dzielenie przez zero."));
    }
    return a / q;
}

// Builds the closed outline of a ring cell from CellPoints and CornerAngleOuter/Inner, so
// DrawPersonCell must fill those first. Corners are cubic curves with both control points on the
// corner point. The outer arc from P2 sweeps cellAngle - 2·c1, and the inner arc sweeps back by
// the negative amount.
void TQ_TrivoletDraw::AddCellPath(PdfLibrary* lib, double cx, double cy, bool outermost, double cellAngle)
{
    PdfLibrary& dpl = *lib;
    const TQ_Point* P = CellPoints;
    const double c1 = CornerAngleOuter;
    const double c2 = CornerAngleInner;
    auto corner = [&](const TQ_Point& ctrl, const TQ_Point& to) {
        dpl.AddCurveToPath(ctrl.x, ctrl.y, ctrl.x, ctrl.y, to.x, to.y);
    };

    dpl.StartPath(P[0].x, P[0].y);
    corner(P[1], P[2]);
    const int endStyle = Project->Parametry.ZakonczenieTrivoleta;
    // Inner rings and end style 2 use a plain arc. Styles 0 and 1 curve through the inner or outer
    // bulge point, and 3 and 4 use straight lines through them. Any other style adds no outer
    // edge, so the next corner curve starts from P2.
    if (!outermost || endStyle == 2) {
        dpl.AddArcToPath(cx, cy, cellAngle - 2 * c1);
    } else if (endStyle == 0) {
        corner(P[13], P[3]);
    } else if (endStyle == 1) {
        corner(P[12], P[3]);
    } else if (endStyle == 3) {
        dpl.AddLineToPath(P[13].x, P[13].y);
        dpl.AddLineToPath(P[3].x, P[3].y);
    } else if (endStyle == 4) {
        dpl.AddLineToPath(P[12].x, P[12].y);
        dpl.AddLineToPath(P[3].x, P[3].y);
    }
    corner(P[4], P[5]);
    dpl.AddLineToPath(P[6].x, P[6].y);
    corner(P[7], P[8]);
    dpl.AddArcToPath(cx, cy, -(cellAngle - 2 * c2));
    corner(P[10], P[11]);
    dpl.AddLineToPath(P[0].x, P[0].y);
    dpl.ClosePath();
}

// Returns the cell's drawing parameters and writes its geometry onto the person's item. Cells are
// numbered as a binary heap, so generation 3, index 2 is person 2^2 + 2 = 6, item 5.
TQ_TrivoletDraw::CellPlace TQ_TrivoletDraw::PlaceCell(double cx, double cy, double slotStart, double slotSpan,
                                                      double R, double band, int g, int index)
{
    const TQ_Parametry& p = Project->Parametry;
    const int number = int(std::trunc(std::pow(2.0, g - 1) + index));
    TQ_DaneItem* item = Project->Dane.GetItem(number - 1);

    if (g != 1)
        band -= CmToPoints(GenerationGapCm(p));
    // In view types 1 and 2, generation 2 widens inward to 1 pt from the centre. In view type 1
    // the proband shrinks to radius 1.
    if (p.ViewType > 0 && g == 2)
        band = R - 1;
    if (p.ViewType == 1 && g == 1)
        R = 1.0;
    const double offsetY = (g == 1 && p.ViewType == 2) ? band - kLoweredDiscLiftPt : 0.0;

    CellPlace place;
    place.item = item;
    place.R = R;
    place.band = band;
    place.offsetY = offsetY;
    // The proband is drawn unless the view type is 1. Other cells are drawn unless HideEmptyFrames
    // is set and the item is missing or has no data.
    place.drawn = g == 1 ? p.ViewType != 1 : !p.HideEmptyFrames || (item && item->HasData());
    place.showsPhoto = item && p.ShowsPhotos() && !item->Picture.isEmpty() && item->PictureShow;
    // Without an item, no geometry is written back.
    if (!item)
        return place;
    item->OuterRadius = R;
    item->InnerRadius = R - band;
    item->StartAngle = slotStart;
    item->SpanAngle = g == 1 ? 360.0 : slotSpan;
    item->Generation = g;
    item->OffsetY = offsetY;
    // Only a drawn proband gets its PhotoRect here; ring cells get theirs from DrawCellPhoto or
    // ComputeCellPhotoRect.
    if (g == 1 && place.drawn)
        item->PhotoRect = TQ_Rect{int(std::trunc(cx - R)), int(std::trunc(cy - R + offsetY)),
                                  int(std::trunc(cx + R)), int(std::trunc(cy + R + offsetY))};
    return place;
}

// Draws one cell in a fixed order: fill with transparency, then the border, then the photo, then
// the texts. The proband is a disc of radius band, and every other cell is a ring segment.
void TQ_TrivoletDraw::DrawPersonCell(PdfLibrary* lib, double cx, double cy, double slotStart, double slotSpan, double R,
                                     double band, int g, int index, bool outermost, bool paternal)
{
    PdfLibrary& dpl = *lib;
    const TQ_Parametry& p = Project->Parametry;
    const TQ_Kolory& k = Project->Kolory;

    const CellPlace place = PlaceCell(cx, cy, slotStart, slotSpan, R, band, g, index);
    TQ_DaneItem* item = place.item;
    R = place.R;
    band = place.band;
    const double offsetY = place.offsetY;
    const bool showsPhoto = place.showsPhoto;

    const int fillColour = k.GetKolor(g, index + 1, paternal);
    SetFillColour(fillColour);
    dpl.SetLineColor(0, 0, 0);
    int borderColour = -2; // black, the line colour just set
    if (k.KoloryRamkaBorderStyl == 1)
        borderColour = fillColour;
    else if (k.KoloryRamkaBorderStyl == 2)
        borderColour = k.KoloryRamkaBorderColor;
    auto setBorder = [&] {
        if (borderColour == -2)
            dpl.SetLineColor(0, 0, 0);
        else
            SetLineColour(borderColour);
        dpl.SetLineWidth(CmToPoints(kBorderWidthCm));
    };

    // Scaled by first-generation width over R, the gap has the same arc length on every ring. A
    // gap wider than the slot is dropped.
    double gap = 0;
    if (p.KatOdstep > 0)
        gap = ObliczKatDlaStalejWysokosci(p.KatOdstep, p.GetPokolenieWidth(1), R);
    if (gap > slotSpan)
        gap = 0;

    double A = slotStart + gap / 2;
    double B = slotSpan - gap;
    // For KoloryTyp 1, each even and odd pair of cells meets without a gap. The even cell ends at
    // its slot end, the odd cell starts at its slot start, and half a gap stays at each outer side
    // of the pair.
    if (k.KoloryTyp == 1) {
        B = slotSpan - gap / 2;
        A = (index % 2 == 0) ? slotStart + gap / 2 : slotStart;
    }

    // Corner angles are reset to 1° for every cell and are read by AddCellPath through these
    // members.
    CornerAngleOuter = 1.0;
    CornerAngleInner = 1.0;
    const double r = R - band;

    const int fillVisible = k.KoloryRamkaFillVisible;

    if (g == 1) {
        // View type 1 returns before the texts, so the proband gets no text.
        if (p.ViewType == 1)
            return;
        if (fillVisible > 0) {
            dpl.SetTransparency(VisibilityToTransparency(10 * fillVisible));
            dpl.DrawCircle(cx, cy + offsetY, band, 1);
            dpl.SetTransparency(0);
        }
        if (k.KoloryRamkaBorderStyl > 0) {
            setBorder();
            dpl.DrawCircle(cx, cy + offsetY, band, 0);
        }
        if (showsPhoto) {
            DrawCellPhoto(item, cx, cy, R, offsetY, g, outermost, B);
            // The border is drawn again after the photo so that it shows over the photo.
            if (k.KoloryRamkaBorderStyl > 0) {
                setBorder();
                dpl.DrawCircle(cx, cy + offsetY, band, 0);
            }
        }
        DrawCellTexts(item, cx, cy, A, B, R, band, offsetY, g, paternal, showsPhoto);
        return;
    }

    const double c1 = CornerAngleOuter;
    const double c2 = CornerAngleInner;
    struct Spec {
        double angle;
        double radius;
    };
    // Points 0 to 5 run along the outer side from start to end, points 6 to 11 run back along the
    // inner side, and 12 and 13 are the bulge points. The index order is the one AddCellPath
    // relies on.
    const Spec specs[14] = {
        {A, R - kCornerRadialPt},      {A, R},       {A + c1, R},      {A + B - c1, R},
        {A + B, R},                    {A + B, R - kCornerRadialPt}, {A + B, r + kCornerRadialPt},
        {A + B, r},                    {A + B - c2, r}, {A + c2, r},   {A, r},
        {A, r + kCornerRadialPt},      {A + B / 2, R + kEndBulgePt}, {A + B / 2, R - kEndBulgePt},
    };
    for (int i = 0; i < 14; ++i)
        CellPoints[i] = PointAt(cx, cy, specs[i].angle, specs[i].radius);

    const bool drawn = place.drawn;
    if (drawn) {
        // For generation 2 in view type 2, drawing is clipped by a path made of the square around
        // the ring plus a circle of radius R/2 through (cx, cy - 10). Save and load state bound
        // the clip to the fill and the border.
        const bool clipToDisc = p.ViewType == 2 && g == 2;
        if (clipToDisc) {
            dpl.SaveState();
            dpl.StartPath(cx - R, cy - R);
            dpl.AddBoxToPath(cx - R, cy - R, 2 * R, 2 * R);
            dpl.MovePath(cx, cy);
            dpl.AddLineToPath(cx, cy - kLoweredDiscLiftPt);
            dpl.AddArcToPath(cx, cy + R / 2 - kLoweredDiscLiftPt, 360);
            dpl.ClosePath();
            dpl.SetClippingPath();
        }
        if (fillVisible > 0) {
            dpl.SetTransparency(VisibilityToTransparency(10 * fillVisible));
            AddCellPath(lib, cx, cy, outermost, B);
            dpl.DrawPath(1);
            dpl.SetTransparency(0);
        }
        if (k.KoloryRamkaBorderStyl > 0) {
            setBorder();
            AddCellPath(lib, cx, cy, outermost, B);
            dpl.DrawPath(0);
        }
        if (clipToDisc)
            dpl.LoadState();
        if (showsPhoto)
            DrawCellPhoto(item, cx, cy, R, offsetY, g, outermost, B);
        else if (item)
            ComputeCellPhotoRect(item);
    }
    // Texts are drawn even for a cell that is not drawn, but they treat a photo as shown only when
    // the cell was drawn.
    DrawCellTexts(item, cx, cy, A, B, R, band, offsetY, g, paternal, showsPhoto && drawn);
}

void TQ_TrivoletDraw::ComputeCellPhotoRect(TQ_DaneItem* item) const
{
    if (item)
        TQ_View::ComputePhotoRect(*item, FanCenterX, FanCenterY);
}
