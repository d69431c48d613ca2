/*
 * Keeps a plot as an off-screen bitmap and shows it in a widget. At scale 1 a resize replaces the
 * bitmap, lets the handler or else the graph draw into it, and queues a repaint. At other scales
 * the bitmap stays fixed and painting stretches it.
 */
#include "graph/ui/plotbox.h"

#include "base/messages.h"
#include "graph/ui/graphhandle.h"

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

namespace graph {

PlotBox::PlotBox(QWidget* parent) : QWidget(parent)
{
    // Qt no longer erases the background, so paintEvent must fill the whole exposed rectangle
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

PlotBox::~PlotBox()
{
    // The graph may already point to another box, whose link must survive.
    if (m_graph != nullptr && m_graph->paintbox == this)
        m_graph->paintbox = nullptr;
}

void PlotBox::resizeBitmap(const QSize& size)
{
    if (size.isEmpty() || size == m_bitmap.size())
        return;
    m_bitmap = QImage(size, QImage::Format_ARGB32_Premultiplied);
    m_bitmap.fill(Qt::white);
}

bool PlotBox::allocateBitmap(const QSize& size)
{
    if (size.isEmpty() || size == m_bitmap.size())
        return true;
    // Built aside so that a failed allocation leaves m_bitmap untouched.
    QImage next(size, QImage::Format_ARGB32_Premultiplied);
    if (next.isNull())
        return false;
    next.fill(Qt::white);
    m_bitmap.swap(next);
    return true;
}

void PlotBox::setDisplayScale(double scale)
{
    // Set before resize(), so that resizeEvent sees the new scale and keeps the bitmap: 300x200 at
    // 0.5 gives a 150x100 box. Zero or negative factors become 1.
    m_scale = scale > 0 ? scale : 1.0;
    if (m_scale != 1.0 && !m_bitmap.isNull())
        resize((QSizeF(m_bitmap.size()) * m_scale).toSize().expandedTo(QSize(1, 1)));
    update();
}

void PlotBox::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    p.fillRect(event->rect(), Qt::white);
    if (m_bitmap.isNull())
        return;
    // A disabled plot (results kept from a failed run's predecessor) is
    // drawn faded, as disabled text is greyed.
    if (!isEnabled())
        p.setOpacity(0.4);
    if (m_scale == 1.0) {
        p.drawImage(QPoint(0, 0), m_bitmap);
    } else {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRectF(QPointF(0, 0), QSizeF(m_bitmap.size()) * m_scale), m_bitmap);
    }
}

void PlotBox::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const QSize size = event->size();
    if (size.isEmpty() || m_scale != 1.0)
        return;
    resizeBitmap(size);
    // No exception may leave an event handler: a failed drawing is reported.
    try {
        if (m_resizeHandler) {
            m_resizeHandler(size);
        } else if (m_graph != nullptr) {
            setscale(*m_graph);
            drawgraph(*m_graph);
        }
    } catch (const std::exception& e) {
        base::showError(e.what());
    }
    update();
}

} // namespace graph
