/*
 * Draws the program's marks with QPainter at whatever size is asked. drawMarks works in a unit
 * square scaled to the side, so programPixmap and programIcon share the same coordinates.
 */
#include "ui/programicon.h"

#include <QPainter>
#include <QPainterPath>

namespace ui {

namespace {

// Bars of a histogram under a fitted curve, in a square of side 1.
void drawMarks(QPainter& p, qreal side, const QColor& color)
{
    p.save();
    p.scale(side, side);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    const qreal heights[] = {0.18, 0.38, 0.56, 0.42, 0.22};
    for (int i = 0; i < 5; ++i) {
        // Bars are 0.12 wide with gaps of 0.028, standing on 0.84; the last spans 0.732 to 0.852.
        const qreal x = 0.14 + i * 0.148;
        p.drawRect(QRectF(x, 0.84 - heights[i], 0.12, heights[i]));
    }
    QPainterPath curve;
    curve.moveTo(0.08, 0.66);
    curve.cubicTo(0.34, 0.58, 0.40, 0.10, 0.52, 0.10);
    curve.cubicTo(0.64, 0.10, 0.70, 0.58, 0.92, 0.66);
    p.setBrush(Qt::NoBrush);
    // The pen width is scaled as well: 0.05 gives 3.2 pixels at side 64.
    QPen pen(color, 0.05);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    p.drawPath(curve);
    p.restore();
}

} // namespace

QPixmap programPixmap(int side)
{
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    drawMarks(p, side, Qt::white);
    return pixmap;
}

QIcon programIcon()
{
    QIcon icon;
    for (int side : {16, 32, 48, 64, 128, 256}) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(Qt::red));
        p.drawEllipse(QRectF(0, 0, side, side));
        // A margin of 0.15 on both sides leaves 0.7 for the marks, centring them on the disc.
        p.translate(side * 0.15, side * 0.15);
        drawMarks(p, side * 0.7, Qt::white);
        // Painting must end before the pixmap is handed to the icon.
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace ui
