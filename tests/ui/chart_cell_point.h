#pragma once
// Where a cell of the drawn chart stands in the main window's paint box, for clicks on it.
#include <QPoint>
#include <algorithm>
#include <cmath>

#include "project/tq_trivoletprojekt.h"
#include "render/tq_view.h"
#include "ui/chartrenderer.h"

// The middle of cell n (1-based) of the global project, in paint box pixels.
inline QPoint ChartCellPoint(int n)
{
    const TQ_View& view = *gTrivoletView;
    const TQ_DaneItem& cell = *gTrivoletProjekt->Dane.GetItem(n - 1);
    const double r = (cell.OuterRadius + std::max(0.0, cell.InnerRadius)) / 2;
    const double a = (cell.StartAngle + cell.SpanAngle / 2 - 90) * M_PI / 180;
    const QPointF centre = ChartRenderer::FanCentre();
    const QPointF chart(centre.x() + r * std::cos(a), centre.y() + cell.OffsetY + r * std::sin(a));
    return QPointF((2 * chart.x() - view.PanX) * view.Scale + view.OffsetX + view.Margin,
                   (2 * chart.y() - view.PanY) * view.Scale + view.OffsetY + view.Margin)
        .toPoint();
}
