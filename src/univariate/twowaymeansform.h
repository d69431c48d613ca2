#pragma once
// The frame shared by the two-way ANOVA windows: the tabs (TabControl1) with
// the "Two-way ANOVA" report then the "Graph of means" page, drawn from the
// means last given to the plot.

#include "ui/analysisform.h"

namespace univariate {

class MeansPlot;

class TwoWayMeansForm : public ui::AnalysisForm {
    Q_OBJECT
public:
    // Rebuilds and draws the graph of means.
    void columnsPlot();
    MeansPlot* meansPlot() const { return m_plot; }

    ui::ReportView* anova_HTMLText = nullptr;

protected:
    TwoWayMeansForm(QWidget* owner, const ui::Description& description);

    MeansPlot* m_plot = nullptr;
};

} // namespace univariate
