#pragma once
// The frame the correlation windows share: a plot window whose "Plot" tab
// holds the paint box PaintBox1 (419 x 380) with the plot-style combo under
// "Plot style" and a check box, the graph settings button, and the grid Grid1
// on "Numbers".

#include "base/arrays.h"
#include "graph/ui/plotpage.h"
#include "graph/ui/plotwindow.h"
#include "numlib/records.h"
#include "timeseries/correlogram.h"
#include "ui/analysisform.h"
#include "ui/options.h"

#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace timeseries::correlogramkit {

struct LagPage {
    graph::ImagePlotBox* box = nullptr;
    QComboBox* plotCombo = nullptr;
    QCheckBox* check = nullptr;
    QVBoxLayout* column = nullptr; // the option column, for more controls
    QWidget* page = nullptr;
};

// The "Plot" page of `plot` with PaintBox1, plotCombo and the check box
// `checkName` captioned `checkCaption` (none when empty).
LagPage addPlotPage(ui::AnalysisForm& form, graph::PlotPage& plot, const QString& checkCaption,
                    const QString& checkName);

// The plot of a series of lags ready for a new drawing: a new graph with its
// axes on, no x labels, the titles "Lag" and `ytitle` and `replot` as its
// re-plot method (when given), or the old one emptied; then setscale.
graph::GraphHandle& lagPlot(graph::PlotPage& plot, const char* ytitle, std::function<void()> replot = {});

// Fills `grid` with `rows` (row 0 the header), all rows of equal length.
void fillGrid(ui::ResultGrid& grid, const std::vector<StringList>& rows);

// A correlation window: the plot page with the check box "confCheck" and the
// graph it draws. A window adds its own controls to `page.column`, then calls
// finishFrame, which adds the graph settings button and the "Numbers" grid and
// redraws on a new plot style or check.
class LagPlotFrame : public graph::PlotWindow {
public:
    LagPlotFrame(QWidget* owner, const ui::Description& description, const QString& checkCaption);
    ~LagPlotFrame() override;

    virtual void columnsPlot() = 0;
    virtual void fillTable() = 0;

    QComboBox* plotCombo = nullptr;
    QCheckBox* confCheck = nullptr;

protected:
    // The graph settings button, the grid with columns of `gridWidth` pixels
    // and the first page shown.
    void finishFrame(int gridWidth);
    // The plot style and the check box as they stand.
    correlogram::PlotOptions plotOptions() const { return m_plotOptions.current(); }
    // A new result was adopted: draws the plot and fills the table.
    void drawResult()
    {
        columnsPlot();
        fillTable();
    }

    LagPage page;

private:
    ui::BoundOptions<correlogram::PlotOptions> m_plotOptions{this};
};

} // namespace timeseries::correlogramkit
