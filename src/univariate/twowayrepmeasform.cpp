/*
 * Runs the analysis and fills both tabs, the ANOVA report and the graph of means. Input and result
 * are kept in members, so data() and result() return null until a run has completed.
 */
#include "univariate/twowayrepmeasform.h"

#include "ui/refusals.h"
#include "ui/reportview.h"
#include "ui/tasks.h"
#include "univariate/meansplot.h"

#include <QTabWidget>

namespace rm = univariate::twowayrepmeas;

TtwowayrepmeasForm::TtwowayrepmeasForm(QWidget* owner) : univariate::TwoWayMeansForm(owner, description)
{
    anova_HTMLText->parentWidget()->setObjectName("TabItemANOVA");
    m_plot->page()->setObjectName("TabItemGraph");
    TabControl1()->setCurrentIndex(0);
}

void TtwowayrepmeasForm::execute()
{
    run(
        ui::selection(ui::fetch::array, rm::repmeasSamples),
        [](const rm::Selection& s) { return rm::compute(s.input); },
        [this](rm::Result result, rm::Selection&& s) {
            // The input can be moved out here because compute() has already finished with it.
            m_input = std::move(s.input);
            m_result = std::move(result);
            anova_HTMLText->setText(rm::report(*m_result));
            m_plot->setMeans(m_result->means);
            columnsPlot();
        });
}
