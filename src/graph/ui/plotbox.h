#pragma once
// The paint box of a plot: owns the window's bitmap and paints it 1:1.
//
// On a resize to a non-zero size it resizes the bitmap, rescales and redraws
// its graph (setscale, drawgraph) and repaints; zero sizes are ignored. A
// window that draws differently takes the resize over with setResizeHandler.

#include <QImage>
#include <QWidget>

#include <functional>

namespace graph {

struct GraphHandle;

class PlotBox : public QWidget {
    Q_OBJECT
public:
    explicit PlotBox(QWidget* parent = nullptr);
    ~PlotBox() override;

    // The bitmap shown, ARGB32 premultiplied, the size of the box.
    QImage* bitmap() { return &m_bitmap; }
    const QImage& image() const { return m_bitmap; }

    // The graph redrawn on resize (set by newgraph, cleared by freegraph).
    void setGraph(GraphHandle* graph) { m_graph = graph; }
    GraphHandle* graph() const { return m_graph; }

    // Replaces the default resize handling; the handler gets the new size after
    // the bitmap has been resized. An empty handler restores the default.
    using ResizeHandler = std::function<void(const QSize&)>;
    void setResizeHandler(ResizeHandler handler) { m_resizeHandler = std::move(handler); }

    // Resizes the bitmap (white) without drawing.
    void resizeBitmap(const QSize& size);
    // As resizeBitmap; false, the bitmap left as it was, when the picture
    // cannot be allocated.
    bool allocateBitmap(const QSize& size);

    // The bitmap is painted scaled by this factor (1: pixel for pixel). At a
    // scale other than 1 the box is sized to the scaled bitmap and a resize
    // leaves the bitmap alone; Copy still takes the bitmap at its own size.
    void setDisplayScale(double scale);
    double displayScale() const { return m_scale; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QImage m_bitmap;
    GraphHandle* m_graph = nullptr;
    ResizeHandler m_resizeHandler;
    double m_scale = 1.0;
};

} // namespace graph
