/*
 * Ties a core graph to the window's bitmap, paint box and preferences window. newgraph links them
 * and the handle's destructor undoes the links. The drawing and scaling wrappers first copy the
 * bitmap's size into the context, then call the core overload. Drawing and exporting also renew
 * the thumbnail after a complete drawing and schedule a repaint.
 */
#include "graph/ui/graphhandle.h"

#include "graph/core/scaling.h"
#include "graph/render/pictures.h"
#include "graph/render/qtcanvas.h"
#include "graph/ui/plotbox.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QThread>

namespace graph {

namespace {

// A static inside the function is made on first use, so registration does not depend on the order
// in which units initialise their globals.
PrefFormFactory& prefFormFactory()
{
    static PrefFormFactory f;
    return f;
}

void assertGuiThread()
{
    // Without an application object there is no GUI thread to compare with, and the check passes.
    Q_ASSERT(QCoreApplication::instance() == nullptr ||
             QThread::currentThread() == QCoreApplication::instance()->thread());
}

void syncSize(GraphHandle& g)
{
    // With no bitmap the sizes already in the context stay.
    if (g.bitmap != nullptr) {
        g.bitmapwidth = g.bitmap->width();
        g.bitmapheight = g.bitmap->height();
    }
}

// Schedules a repaint of the paint box when the scope ends, also on an exception.
struct RepaintLater {
    GraphHandle& g;
    ~RepaintLater()
    {
        if (g.paintbox)
            g.paintbox->update();
    }
};

} // namespace

GraphHandle::~GraphHandle()
{
    // The paint box may show another graph by now, as newgraph puts its handle there without
    // asking; that one must not be removed.
    if (paintbox && paintbox->graph() == this)
        paintbox->setGraph(nullptr);
    // The pointer is null if the window's owner deleted it earlier, and the delete then does
    // nothing.
    delete prefForm.data();
}

void setPrefFormFactory(PrefFormFactory factory)
{
    prefFormFactory() = std::move(factory);
}

GraphHandle& plotgraph(grcontextP& grc, PlotBox* paintbox, QWidget* owner, std::function<void()> replot)
{
    if (preparegraph(grc, paintbox, owner, std::move(replot)))
        grc->axes = true;
    return *grc;
}

grcontextP newgraph(QImage* bitmap, PlotBox* paintbox, QWidget* owner)
{
    assertGuiThread();
    auto g = std::make_unique<GraphHandle>();
    // An explicit bitmap wins over the paint box's own; with neither, the handle has none and
    // drawgraph returns TooSmall.
    g->bitmap = bitmap != nullptr ? bitmap : (paintbox != nullptr ? paintbox->bitmap() : nullptr);
    g->paintbox = paintbox;
    if (paintbox != nullptr)
        paintbox->setGraph(g.get());
    // The factory comes last, so it receives a handle whose bitmap, paint box and size are set.
    syncSize(*g);
    if (prefFormFactory())
        g->prefForm = prefFormFactory()(*g, owner);
    return g;
}

bool preparegraph(grcontextP& grc, PlotBox* paintbox, QWidget* owner, Tprocedure replot)
{
    if (grc) {
        // A reused graph keeps its first paint box, owner and re-plot routine; the arguments of
        // this call are not used.
        cleargraph(*grc);
        return false;
    }
    grc = newgraph(nullptr, paintbox, owner);
    grc->plotcallback = std::move(replot);
    return true;
}

void freegraph(grcontextP& grc)
{
    grc.reset();
}

void setscale(GraphHandle& grc)
{
    syncSize(grc);
    // The cast selects the core overload. Without it the function would call itself without end.
    setscale(static_cast<grcontext&>(grc));
}

void autoscale(GraphHandle& grc, bool nicex, bool nicey, double pad)
{
    syncSize(grc);
    autoscale(static_cast<grcontext&>(grc), nicex, nicey, pad);
}

DrawStatus drawgraph(GraphHandle& grc)
{
    assertGuiThread();
    if (grc.bitmap == nullptr || grc.bitmap->isNull())
        return DrawStatus::TooSmall;
    syncSize(grc);
    // Declared before the canvas, so its destructor runs after the painter has finished with the
    // bitmap.
    RepaintLater repaint{grc};
    DrawStatus status;
    {
        // The inner scope ends painting before the thumbnail is made from the bitmap.
        QtCanvas canvas(*grc.bitmap);
        status = drawgraph(static_cast<grcontext&>(grc), canvas);
    }
    // After an incomplete drawing the previous thumbnail stays.
    if (status == DrawStatus::Complete)
        grc.thumbnail = makethumbnail(*grc.bitmap);
    return status;
}

std::optional<std::string> exportgraph(GraphHandle& grc, const std::string& filename, ExportFormat format)
{
    assertGuiThread();
    if (grc.bitmap == nullptr || grc.bitmap->isNull())
        return std::string(kNothingToExport);
    syncSize(grc);
    RepaintLater repaint{grc};
    // Starts as TooSmall, so an export that ends before setting a status does not renew the
    // thumbnail.
    DrawStatus status = DrawStatus::TooSmall;
    std::optional<std::string> error;
    {
        QtCanvas canvas(*grc.bitmap);
        error = exportgraph(static_cast<grcontext&>(grc), canvas, filename, format, &status);
    }
    if (status == DrawStatus::Complete)
        grc.thumbnail = makethumbnail(*grc.bitmap);
    return error;
}

namespace {

QFontMetricsF graphMetrics(const GraphHandle& grc)
{
    // Stands in as the paint device when the graph has no usable bitmap, so texts can be measured
    // before any drawing.
    static const QImage probe(1, 1, QImage::Format_ARGB32_Premultiplied);
    const QPaintDevice& device = grc.bitmap != nullptr && !grc.bitmap->isNull() ? *grc.bitmap : probe;
    return QFontMetricsF(QtCanvas::graphFont(grc.font, grc.fontsize, device), const_cast<QPaintDevice*>(&device));
}

} // namespace

double graphtextwidth(const GraphHandle& grc, const std::string& text)
{
    return graphMetrics(grc).horizontalAdvance(QString::fromStdString(text));
}

double graphtextheight(const GraphHandle& grc, const std::string&)
{
    // The height is that of the font, the same for every text.
    return graphMetrics(grc).height();
}

} // namespace graph
