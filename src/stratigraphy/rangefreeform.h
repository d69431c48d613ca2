#pragma once
// "Distrib. free range conf. intervals": one taxon's horizon levels per
// selected column; the table of gap ranks and bounds for three confidence
// levels and the plot of the intervals of one level.

#include "graph/ui/plotwindow.h"
#include "numlib/records.h"
#include "stratigraphy/rangefree.h"

#include <memory>

class TrangefreeForm : public graph::PlotWindow {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Distrib. free range conf. intervals", "rangefree.html", {540, 440}};
    explicit TrangefreeForm(QWidget* owner);
    ~TrangefreeForm() override;

    // Fetches the columns, fills the table and plots; a column of too few
    // levels stops it with its message, the window left hidden or showing
    // the run before's table and plot, marked as such.
    void execute();
    // The plot for the level of the selected radio button.
    void columnsPlot();

    const stratigraphy::rangefree::Result* result() const { return m_result.get(); }

    ui::ResultGrid* stringgrid1 = nullptr;
    QRadioButton* Radio50 = nullptr;
    QRadioButton* Radio80 = nullptr;
    QRadioButton* Radio95 = nullptr;

    // The plot page and its graph, open to callers.
    using graph::PlotWindow::grc;

private:
    void fillTable(const stratigraphy::rangefree::Result& result);

    numlib::TcolumnsP m_columns;
    std::unique_ptr<stratigraphy::rangefree::Result> m_result;
};
