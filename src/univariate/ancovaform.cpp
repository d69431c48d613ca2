#include "univariate/ancovaform.h"

#include "graph/core/grcontext.h"
#include "graph/ui/graphprefform.h"
#include "ui/controls.h"
#include "ui/refusals.h"
#include "ui/reportview.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"
#include "graph/ui/imageplotbox.h"

#include <QCheckBox>
#include <QTabWidget>

namespace ac = univariate::ancova;

TancovaForm::TancovaForm(QWidget* owner) : graph::PlotWindow(owner)
{
    describe(description);
    TabControl1()->setObjectName("TabControl1");
    ancova_HTMLText = addReportPage("One-way ANCOVA", "ancova_HTMLText");
    ancova_HTMLText->parentWidget()->setObjectName("TabItemANCOVA");

    addPlot({.caption = "Plot", .bitmap = QSize(381, 346)});
    PaintBox1->setMinimumSize(200, 200);
    const ui::SidePage plot = grc.side();
    plot.page->setObjectName("TabItemPlot");
    labelsCheck = plot.add(ui::checkBox("Row labels", "labelsCheck", plot.page));
    addSettingsButton();

    Grid1 = addGridPage("Groups", "Grid1");
    Grid1->parentWidget()->setObjectName("TabItemGroups");
    Grid1->setDefaultAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    TabControl1()->setCurrentIndex(0);

    connect(labelsCheck, &QCheckBox::toggled, this, [this] { columnsPlot(); });
}

TancovaForm::~TancovaForm() = default;

void TancovaForm::execute()
{
    // The groups become the window's with the report and plot; a failure
    // leaves report, plot and table as they were.
    const bool shown = run(ui::selection(ui::fetch::columns, ac::ancovaSamples),
                           ui::fresh([] { return [](const ac::Selection& in) { return ac::compute(in.input); }; }),
                           [this](ac::Result result, const ac::Selection& in) {
                               m_input = in.input;
                               m_result = std::move(result);
                               ancova_HTMLText->setText(ac::report(*m_result));
                               if (grc.beginDrawing()) {
                                   grc->plotcallback = [this] { columnsPlot(); };
                               }
                               ac::addgroups(*grc, *m_input, *m_result, labelsCheck->isChecked());
                               graph::autoscale(*grc, true, true);
                               graph::setscale(*grc);
                               graph::drawgraph(*grc);
                           });
    if (shown)
        fillTable();
}

bool TancovaForm::columnsPlot()
{
    return rerun();
}

void TancovaForm::fillTable()
{
    if (m_result)
        Grid1->setCells(m_result->groupsGrid);
}
