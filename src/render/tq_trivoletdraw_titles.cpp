// Side captions and the three header lines: the last two layers of the page.
// Placeholders, kept empty until the titles layer lands here.
#include "render/tq_trivoletdraw.h"

void TQ_TrivoletDraw::DrawSideCaptions() {}

void TQ_TrivoletDraw::DrawHeaders() {}

void TQ_TrivoletDraw::DrawHeaderItem(const TQ_NaglowekItem&, double) {}

void TQ_TrivoletDraw::DrawHeaderFrame(int, double, double, double, double, double, double, bool, int, int, int) {}
