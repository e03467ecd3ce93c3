// Background and corner pictures: the first two layers of the page.
// Placeholders, kept empty until the background layer lands here.
#include "render/tq_trivoletdraw.h"

void TQ_TrivoletDraw::DrawBackground() {}

void TQ_TrivoletDraw::DrawCorners() {}

int TQ_TrivoletDraw::LoadTemplatePicture(const QString&)
{
    return 0;
}
