/*
 * A spinner that runs while the widget is visible. A timer turns m_angle by 30 degrees (360 / 12
 * dots) every 80 ms and repaints, so the circle goes round about once a second.
 */
#include "ui/circularprogress.h"

#include <QPainter>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int kCircleWidthPx = 81;
constexpr int kCircleHeightPx = 80;
constexpr int kCircleDots = 12;
constexpr int kCircleStepMs = 80;

} // namespace

TCircularProgress::TCircularProgress(QWidget* parent) : QWidget(parent), m_timer(new QTimer(this))
{
    setFixedSize(kCircleWidthPx, kCircleHeightPx);
    m_timer->setInterval(kCircleStepMs);
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_angle = (m_angle + 360 / kCircleDots) % 360;
        update();
    });
}

void TCircularProgress::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The timer runs only while the widget is shown.
    m_timer->start();
}

void TCircularProgress::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_timer->stop();
}

void TCircularProgress::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(width() / 2.0, height() / 2.0);
    painter.rotate(m_angle);
    // At 81 by 80 pixels the dots lie 32 pixels from the centre.
    const double radius = std::min(width(), height()) / 2.0 - 8;
    const QColor colour = palette().color(QPalette::Highlight);
    for (int i = 0; i < kCircleDots; ++i) {
        QColor dot = colour;
        // Dot 0 is opaque, and each later dot sits 30 degrees further back and fades by a further
        // twelfth, which leaves a trail behind the leading dot.
        dot.setAlphaF(1.0 - double(i) / kCircleDots);
        painter.setPen(Qt::NoPen);
        painter.setBrush(dot);
        painter.drawEllipse(QPointF(0, -radius), 5, 5);
        painter.rotate(-360.0 / kCircleDots);
    }
}
