#pragma once
// The frame of the time-series windows built round one plot: the "Plot" tab
// (TabItemPlot) with the paint box PaintBox1 and its option column `plot`,
// where the window adds its controls, then "Graph settings" (addSettings)
// and the "Numbers" grid Grid1 (addNumbers) where it wants them. The frame
// owns the graph (grc).

#include "graph/ui/plotpage.h"
#include "ui/analysisform.h"

#include <QSize>
#include <QString>

namespace timeseries::plotframekit {

class Frame : public ui::AnalysisForm {
public:
    graph::GraphHandle* graph() const { return grc.get(); }

protected:
    // describe(caption, helpPage, size), then the plot tab whose bitmap is
    // `bitmap` pixels.
    Frame(QWidget* owner, const QString& caption, const QString& helpPage, QSize size, QSize bitmap);
    ~Frame() override;

    // "Graph settings" (graphsetButton) at the foot of the option column.
    void addSettings();
    // The grid page "Numbers" (Grid1; its page named `pageName` when given)
    // without a fixed first column, columns `colWidth` pixels wide (0: the
    // grid's default), and the plot tab shown first.
    void addNumbers(int colWidth, const QString& pageName = {});

    graph::ImagePlotBox* PaintBox1 = nullptr;
    QPushButton* graphsetButton = nullptr;
    ui::ResultGrid* Grid1 = nullptr;
    graph::PlotPage grc;
    ui::SidePage plot;
};

} // namespace timeseries::plotframekit
