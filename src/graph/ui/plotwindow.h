#pragma once
// The base of every analysis window that draws a plot: the plot page's paint
// box PaintBox1, its "Graph settings" button graphsetButton where the window
// keeps one, the "Numbers" grid Grid1 where it has one, and the page, which
// owns the graph. A window or a folder's frame built on it declares only its
// own controls.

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
    ui::ResultGrid* Grid1 = nullptr;

protected:
    // The "Plot" tab (its widget named `pageName` when given) with a paint box
    // of a `bitmap` bitmap; returns its options column.
    ui::SidePage buildPlotTab(QSize bitmap, const QString& pageName = {});
    // The same with the paint box kept at least 200 by 200.
    ui::SidePage addPlotTab(QSize bitmap, const QString& pageName = {});
    // A paint box the window placed itself becomes the page's box.
    void attachPlotBox(ImagePlotBox* box);
    // "Graph settings" at the foot of `column` (the page's options column
    // when null); disabled until the page has a graph.
    QPushButton* addSettingsButton(QBoxLayout* column = nullptr);
    // The same button captioned `caption` and named `name` on the window's
    // button bar at its foot.
    QPushButton* addSettingsButton(const QString& caption, const QString& name);
    // The grid page "Numbers" (Grid1; its page widget named `pageName` when
    // given) without a fixed first column, its columns `colWidth` pixels wide
    // (0: the grid's default).
    ui::ResultGrid* addNumbersPage(int colWidth = 0, const QString& pageName = {});

    // The end of a drawing: the page's graph scaled to its contents
    // (autoscale's nicex, nicey), drawn, and the box repainted.
    void drawScaled(bool nicex, bool nicey);

    PlotPage grc;
};

} // namespace graph
