/*
 * Builds the frame of the window, adding the report page before it creates the plot, and passes
 * requests to redraw the graph on to that plot.
 */
#include "univariate/twowaymeansform.h"

#include "ui/reportview.h"
#include "univariate/meansplot.h"

#include <QTabWidget>

namespace univariate {

TwoWayMeansForm::TwoWayMeansForm(QWidget* owner, const ui::Description& description) : ui::AnalysisForm(owner)
{
    describe(description);
    TabControl1()->setObjectName("TabControl1");
    anova_HTMLText = addReportPage("Two-way ANOVA", "anova_HTMLText");
    m_plot = new MeansPlot(this, "Graph of means");
}

void TwoWayMeansForm::columnsPlot()
{
    m_plot->columnsPlot();
}

} // namespace univariate
