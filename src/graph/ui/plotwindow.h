#pragma once
// An analysis window with one plot page: the page's paint box PaintBox1, its
// "Graph settings" button where the window keeps one, and the page, which
// owns the graph. A window built on it declares only its own controls.

#include "graph/ui/imageplotbox.h"
#include "graph/ui/plotpage.h"
#include "ui/analysisform.h"

#include <QSize>
#include <QString>

namespace graph {

class PlotWindow : public ui::AnalysisForm {
public:
    using ui::AnalysisForm::AnalysisForm;

    // The page's graph (null before the first drawing).
    GraphHandle* graph() const { return grc.get(); }

    ImagePlotBox* PaintBox1 = nullptr;
    QPushButton* graphsetButton = nullptr;

protected:
    // The "Plot" tab with a paint box of a `bitmap` bitmap, kept at least
    // 200 by 200; returns its options column.
    ui::SidePage addPlotTab(QSize bitmap)
    {
        PaintBox1 = grc.build(*this, "Plot", QString(), bitmap);
        PaintBox1->setMinimumSize(200, 200);
        return grc.side();
    }
    // "Graph settings" at the foot of the options column.
    void addSettingsButton() { graphsetButton = grc.addSettingsButton("graphsetButton"); }

    // The end of a drawing: the page's graph scaled to its contents
    // (autoscale's nicex, nicey), drawn, and the box repainted.
    void drawScaled(bool nicex, bool nicey)
    {
        autoscale(*grc, nicex, nicey);
        drawgraph(*grc);
        PaintBox1->update();
    }

    PlotPage grc;
};

} // namespace graph
