#pragma once
// The frame the correlation windows share: the paint box PaintBox1 (419 x 380)
// on the "Plot" tab with the plot-style combo under "Plot style" and a check
// box, the graph settings button, and the grid Grid1 on "Numbers".

#include "base/arrays.h"
#include "graph/ui/plotpage.h"
#include "numlib/records.h"
#include "ui/analysisform.h"
#include "ui/refusals.h"
#include "ui/tasks.h"

#include <QString>

#include <functional>
#include <optional>
#include <string>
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
LagPage addplotpage(ui::AnalysisForm& form, graph::PlotPage& plot, const QString& checkCaption,
                    const QString& checkName);
// A "Numbers" grid page with columns of `width` pixels.
ui::ResultGrid* addnumbers(ui::AnalysisForm& form, const QString& name, int width, const QString& pageName);

// The "Graph settings" button named `name` at the foot of the page's option
// column, disabled until the plot exists.
QPushButton* addgraphsettings(const LagPage& page, const QString& name, graph::PlotPage& plot);

// The plot of a series of lags ready for a new drawing: a new graph with its
// axes on, no x labels, the titles "Lag" and `ytitle` and `replot` as its
// re-plot method (when given), or the old one emptied; then setscale.
graph::GraphHandle& lagplot(graph::PlotPage& plot, const char* ytitle, std::function<void()> replot = {});

// Fetches the selection and computes its result on the GUI thread; a refusal
// (the result's error text) is shown and gives nothing. On success the
// selection is moved into `columns`.
template <typename Result, typename Compute>
std::optional<Result> fetchcomputed(ui::AnalysisForm& form, numlib::TcolumnsP& columns, Compute compute)
{
    numlib::TcolumnsP fetched = form.select(ui::fetch::columns);
    if (!fetched)
        return std::nullopt;
    Result r;
    if (!ui::runOperation(&form, [&] { r = compute(*fetched); }))
        return std::nullopt;
    if (ui::refused(r.error))
        return std::nullopt;
    columns = std::move(fetched);
    return r;
}

// Fills `grid` with `rows` (row 0 the header), all rows of equal length.
void fillgrid(ui::ResultGrid& grid, const std::vector<StringList>& rows);

// A correlation window: the plot page with the check box "confCheck" and the
// graph it draws. A window adds its own controls to `page.column`, then calls
// finishFrame, which adds the graph settings button and the "Numbers" grid and
// redraws on a new plot style or check.
class Window : public ui::AnalysisForm {
public:
    Window(QWidget* owner, const QString& title, const QString& helpPage, const QString& checkCaption);
    ~Window() override;

    virtual void columnsplot() = 0;
    virtual void filltable() = 0;
    // How often a result was computed on the GUI thread (a redraw leaves it).
    int computations() const { return m_computations; }

    graph::ImagePlotBox* PaintBox1 = nullptr;
    QComboBox* plotCombo = nullptr;
    QCheckBox* confCheck = nullptr;
    QPushButton* graphsetButton = nullptr;
    ui::ResultGrid* Grid1 = nullptr;

    graph::GraphHandle* graph() const { return grc.get(); }

protected:
    // The graph settings button, the grid with columns of `gridWidth` pixels
    // and the first page shown.
    void finishFrame(int gridWidth);
    // Fetches the selection and computes `result` on the GUI thread
    // (fetchcomputed), counts it, then draws the plot and fills the table;
    // false when refused, and the window keeps what it shows.
    template <typename Result, typename Compute>
    bool computeShown(std::optional<Result>& result, Compute compute)
    {
        std::optional<Result> r = fetchcomputed<Result>(*this, m_columns, std::move(compute));
        if (!r)
            return false;
        result = std::move(r);
        ++m_computations;
        columnsplot();
        filltable();
        return true;
    }

    LagPage page;
    graph::PlotPage grc;

private:
    numlib::TcolumnsP m_columns;
    int m_computations = 0;
};

} // namespace timeseries::correlogramkit
