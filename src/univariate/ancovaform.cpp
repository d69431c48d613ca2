/*
 * Presents a one-way ANCOVA on three pages: a report, a plot and a table of the groups. execute
 * fetches and checks the selection, computes, and keeps the result before filling the pages from
 * it. columnsPlot draws from that kept result, so switching the row labels redraws the plot
 * without computing again.
 */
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

    connect(labelsCheck, &QCheckBox::toggled, this, whenIdle([this] { columnsPlot(); }));
}

TancovaForm::~TancovaForm() = default;

void TancovaForm::execute()
{
    // The result becomes the window's with its report, plot and table; a
    // failure leaves them as they were.
    run(
        ui::selection(ui::fetch::columns, ac::ancovaSamples),
        [](const ac::Selection& in) { return ac::compute(in.input); },
        [this](ac::Result result) {
            // Stored first, because the report, the table and columnsPlot all read m_result.
            m_result = std::move(result);
            ancova_HTMLText->setText(ac::report(*m_result));
            Grid1->setCells(m_result->groupsGrid);
            columnsPlot();
        });
}

void TancovaForm::columnsPlot()
{
    // The labels box can be toggled before any run, when the optional is still empty and must not
    // be dereferenced.
    if (!m_result)
        return;
    grc.beginDrawing([this] { columnsPlot(); });
    ac::addgroups(*grc, *m_result, labelsCheck->isChecked());
    // Scaling follows addgroups because the axis ranges are taken from what the graph holds by
    // then.
    graph::autoscale(*grc, true, true);
    graph::setscale(*grc);
    graph::drawgraph(*grc);
}
