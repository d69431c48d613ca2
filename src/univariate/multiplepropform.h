#pragma once
// The multiple proportions window: exact 95 % intervals of the selected rows'
// percentages and sample sizes as a dot plot with interval bars and as a table.

#include "graph/ui/plotwindow.h"
#include "univariate/multipleprop.h"

class TmultiplepropForm : public graph::PlotWindow {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Multiple proportion CIs", "multipleprop.html", {541, 409}};
    explicit TmultiplepropForm(QWidget* owner);
    ~TmultiplepropForm() override;

    // Fetches and checks the selection; a failed check leaves the window and
    // what it shows as they were.
    void execute();
    // Builds and draws the plot from the intervals.
    void columnsPlot();

    const univariate::multipleprop::Result& result() const { return m_result; }

private:
    univariate::multipleprop::Options readOptions() const;
    void fillTable();

    QCheckBox* confidenceCheck = nullptr;
    QCheckBox* fenceCheck = nullptr;
    QCheckBox* flipCheck = nullptr;

    univariate::multipleprop::Result m_result;
};
