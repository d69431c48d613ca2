#pragma once
// The survival analysis window: Kaplan-Meier curves of pairs of time and code
// columns as a plot and a table, and the averages and two-group tests as a report.

#include "graph/ui/plotwindow.h"
#include "univariate/survival.h"

#include <optional>

class TsurvivalForm : public graph::PlotWindow {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Survival analysis", "survival.html", {560, 470}};
    explicit TsurvivalForm(QWidget* owner);
    ~TsurvivalForm() override;

    // Fetches the column pairs and estimates; a failed check leaves the
    // window and what it shows as they were.
    void execute();
    // Draws the curves; also the graph's re-plot routine.
    void columnsPlot();

    const univariate::survival::Result& result() const { return m_result; }

private:
    univariate::survival::Options readOptions() const;
    void fillGrid();

    QCheckBox* censorCheck = nullptr;
    ui::ReportView* survival_HTMLText = nullptr;

    univariate::survival::Result m_result;
};
