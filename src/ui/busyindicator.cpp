/*
 * Draws a ring of fading spokes and advances it one step per timer tick. The show and hide events
 * start and stop the timer, so a hidden indicator costs no repaints.
 */
#include "ui/busyindicator.h"

#include <QPainter>

namespace ui {

namespace {
constexpr int kSpokes = 12;
}

BusyIndicator::BusyIndicator(QWidget* parent) : QWidget(parent)
{
    m_timer.setInterval(80);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_step = (m_step + 1) % kSpokes;
        update();
    });
}

void BusyIndicator::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal side = std::min(width(), height());
    p.translate(width() / 2.0, height() / 2.0);
    const QColor base = palette().color(QPalette::WindowText);
    for (int i = 0; i < kSpokes; ++i) {
        QColor c = base;
        // Adding kSpokes keeps the remainder from going negative. With m_step 3, spoke 3 gives 0
        // and alpha 0.15, spoke 2 gives 11 and full alpha.
        c.setAlphaF(0.15 + 0.85 * ((i - m_step + kSpokes) % kSpokes) / (kSpokes - 1.0));
        p.setPen(QPen(c, side / 10.0, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(0, -side * 0.22), QPointF(0, -side * 0.42));
        p.rotate(360.0 / kSpokes);
    }
}

void BusyIndicator::showEvent(QShowEvent*)
{
    m_timer.start();
}

void BusyIndicator::hideEvent(QHideEvent*)
{
    m_timer.stop();
}

} // namespace ui
