// The project as the renderer draws it: a copy whose numbers lie within what the chart can draw, so that a
// damaged or hand-edited project or template file never crashes or stalls the drawing. The project itself
// keeps the values as read, so saving writes back what was read.
#pragma once

#include "project/tq_trivoletprojekt.h"

// Ranges the settings window offers.
constexpr int kMinGenerations = 5;
constexpr int kMaxGenerations = 9;
constexpr int kMinAngleRange = 180;
constexpr int kMaxAngleRange = 360;
constexpr double kMinOuterSheetCm = 20.0;
constexpr double kMinInnerSheetCm = 10.0;
constexpr double kMaxSheetCm = 120.0;
constexpr int kMaxVisibility = 10;
// Bounds of our own where the window names none: no length beyond the largest sheet, a generation gap well
// inside the narrowest ring, a sector gap that tan() still handles well.
constexpr double kMaxLengthCm = kMaxSheetCm;
// The fan's margins only add blank page, and the preview's pixels grow with it.
constexpr double kMaxMarginCm = 20.0;
constexpr double kMaxGenerationGapMm = 20.0;
constexpr double kMaxSectorGapDeg = 30.0;
// Text sizes a font can be laid out at; a line of another size is left out.
constexpr int kMinFontSizePt = 1;
constexpr int kMaxFontSizePt = 1000;

bool IsDrawableFontSize(int size);

// The number of generations a project of `generations` is drawn with.
int DrawnGenerations(int generations);

// The project with every number of its look brought into the ranges above; cells are copied as they are.
TQ_TrivoletProjekt DrawableProject(const TQ_TrivoletProjekt& project);

// Copies the cell geometry and photo fit that a drawing of `drawn` wrote back into the cells of `project`.
void CopyDrawnGeometry(const TQ_TrivoletProjekt& drawn, TQ_TrivoletProjekt& project);
