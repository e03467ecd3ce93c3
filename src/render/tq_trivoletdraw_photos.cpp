// Photos in cells. Placeholders until the photo layer lands here: no photo is drawn, but ring cells
// still get their photo frame, which the photo panel reads.
#include "render/tq_trivoletdraw.h"

#include "project/tq_trivoletprojekt.h"

void TQ_TrivoletDraw::DrawCellPhoto(TQ_DaneItem* item, double, double, double, double, int g, bool, double)
{
    if (g > 1)
        ComputeCellPhotoRect(item);
}

QString TQ_TrivoletDraw::PreparePhotoFile(const QString&, TQ_DaneItem*, const TQ_Rect&)
{
    return QString();
}

void TQ_TrivoletDraw::DrawPicture(const QString&, const TQ_Rect&, int, TColor) {}

void TQ_TrivoletDraw::AddFrameShapePath(double, double, double, double, int) {}
