/*
 * Draws glyph pictures with QPainter onto a transparent square pixmap, choosing a shape by exact
 * caption match and drawing any other caption as text. MakePhotoButton builds a flat icon-only
 * tool button from such a picture and stores its tag in a dynamic property, which PhotoButtonTag
 * reads back.
 */
#include "ui/photobuttons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QToolButton>
#include <QVariant>
#include <algorithm>

namespace {

// MakePhotoButton and PhotoButtonTag must use this same property name.
const char kTagProperty[] = "tag";

// An arrow pointing right, about the centre of a square of side s, turned by degrees (clockwise).
void DrawArrow(QPainter& p, double s, double degrees)
{
    p.save();
    p.translate(s / 2, s / 2);
    p.rotate(degrees);
    // With s = 100 the arrow spans 72 across the centre: a shaft 18 thick ending in a head 26 long
    // and 52 wide.
    const double l = s * 0.36, head = s * 0.26, shaft = s * 0.09;
    QPainterPath path;
    path.moveTo(-l, -shaft);
    path.lineTo(l - head, -shaft);
    path.lineTo(l - head, -head);
    path.lineTo(l, 0);
    path.lineTo(l - head, head);
    path.lineTo(l - head, shaft);
    path.lineTo(-l, shaft);
    path.closeSubpath();
    p.drawPath(path);
    p.restore();
}

// The "⁻" shape, crossed by a second bar for "⁺"; with s = 100 each bar is 64 by 18 about the
// centre.
void DrawBar(QPainter& p, double s, bool vertical)
{
    const double l = s * 0.32, w = s * 0.09;
    p.drawRect(QRectF(s / 2 - l, s / 2 - w, 2 * l, 2 * w));
    if (vertical)
        p.drawRect(QRectF(s / 2 - w, s / 2 - l, 2 * w, 2 * l));
}

} // namespace

QIcon PhotoButtonIcon(const QString& caption, const QColor& colour, int sizePx)
{
    QPixmap pixmap(sizePx, sizePx);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    const double s = sizePx;
    struct Arrow {
        const char* Caption;
        double Degrees;
    };
    // The y axis points down, so a clockwise turn of 90 makes the right arrow point down and 270
    // makes it point up.
    static const Arrow kArrows[] = {{"🡺", 0}, {"🡻", 90}, {"🡸", 180}, {"🡹", 270}};
    for (const Arrow& arrow : kArrows) {
        if (caption == QString::fromUtf8(arrow.Caption)) {
            DrawArrow(p, s, arrow.Degrees);
            return QIcon(pixmap);
        }
    }
    if (caption == QString::fromUtf8("⁺") || caption == QString::fromUtf8("⁻")) {
        DrawBar(p, s, caption == QString::fromUtf8("⁺"));
        return QIcon(pixmap);
    }
    if (caption == QString::fromUtf8("✔")) {
        QPen pen(colour, s * 0.14, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(QPolygonF{{s * 0.2, s * 0.52}, {s * 0.42, s * 0.74}, {s * 0.8, s * 0.26}});
        return QIcon(pixmap);
    }
    if (caption == QString::fromUtf8("ⅹ")) {
        QPen pen(colour, s * 0.13, Qt::SolidLine, Qt::RoundCap);
        p.setPen(pen);
        p.drawLine(QPointF(s * 0.27, s * 0.27), QPointF(s * 0.73, s * 0.73));
        p.drawLine(QPointF(s * 0.73, s * 0.27), QPointF(s * 0.27, s * 0.73));
        return QIcon(pixmap);
    }
    if (caption == QString::fromUtf8("↺")) {
        QPen pen(colour, s * 0.1, Qt::SolidLine, Qt::RoundCap);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        const QRectF circle(s * 0.22, s * 0.22, s * 0.56, s * 0.56);
        // Anticlockwise most of the way round, ending at the top, where the head points on to the left.
        p.drawArc(circle, 160 * 16, 290 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        const QPointF tip(s * 0.5, s * 0.22);
        // The head is a triangle with its base just left of the circle's top point, 0.32 of s
        // tall, and its apex 0.2 of s further left.
        p.drawPolygon(QPolygonF{tip + QPointF(-s * 0.02, -s * 0.16), tip + QPointF(-s * 0.2, 0.0),
                                tip + QPointF(-s * 0.02, s * 0.16)});
        return QIcon(pixmap);
    }
    // Any other caption is drawn as text at 70% of the square, centred.
    QFont font = p.font();
    font.setPixelSize(int(s * 0.7));
    p.setFont(font);
    p.setPen(colour);
    p.drawText(QRectF(0, 0, s, s), Qt::AlignCenter, caption);
    return QIcon(pixmap);
}

QToolButton* MakePhotoButton(QWidget* parent, const QString& name, const QString& caption, const QString& hint,
                             int tag, int width, int height, const QColor& colour)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(caption);
    button->setToolTip(hint);
    button->setProperty(kTagProperty, tag);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // This leaves 3 px of margin on each side of the smaller dimension. For example, a 30 by 24
    // button gets an 18 px icon drawn on a 36 px pixmap, which is then scaled down to the icon
    // size.
    const int icon = std::min(width, height) - 6;
    button->setIcon(PhotoButtonIcon(caption, colour, icon * 2));
    button->setIconSize(QSize(icon, icon));
    button->setFixedSize(width, height);
    return button;
}

int PhotoButtonTag(const QObject* button)
{
    // A null pointer gives 0, and so does an object without the property, since an invalid
    // QVariant converts to 0.
    return button ? button->property(kTagProperty).toInt() : 0;
}
