#include "univariate/multiplepropform.h"

#include "graph/ui/graphprefform.h"
#include "graph/ui/imageplotbox.h"
#include "ui/controls.h"
#include "ui/refusals.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QCheckBox>
#include <QPushButton>

namespace multipleprop = univariate::multipleprop;

TmultiplepropForm::TmultiplepropForm(QWidget* owner) : graph::PlotWindow(owner)
{
    describe(description);

    // Plot
    addPlot({.caption = "Plot", .bitmap = QSize(381, 346)});
    PaintBox1->setMinimumSize(200, 200);
    const ui::SidePage plotPage = grc.side();
    confidenceCheck = plotPage.add(ui::checkBox("95% confidence", "confidenceCheck", plotPage.page, true));
    fenceCheck = plotPage.add(ui::checkBox("Connecting line", "fenceCheck", plotPage.page));
    flipCheck = plotPage.add(ui::checkBox("Flip axes", "flipCheck", plotPage.page));
    for (QCheckBox* check : {confidenceCheck, fenceCheck, flipCheck})
        connect(check, &QCheckBox::toggled, this, [this] { columnsPlot(); });
    addSettingsButton();

    // Numbers
    addNumbersPage({.colWidth = 103, .fixedColumn = true})->setDefaultRowHeight(20);
}

TmultiplepropForm::~TmultiplepropForm() = default;

multipleprop::Options TmultiplepropForm::readOptions() const
{
    return multipleprop::Options{
        .confidence = confidenceCheck->isChecked(), .line = fenceCheck->isChecked(), .flip = flipCheck->isChecked()};
}

void TmultiplepropForm::execute()
{
    run(
        ui::selection(ui::fetch::array, multipleprop::makeInput),
        [this](const multipleprop::Input& input) { return multipleprop::compute(input, readOptions()); },
        [this](multipleprop::Result result) {
            m_result = std::move(result);
            fillTable();
            columnsPlot();
        });
}

void TmultiplepropForm::fillTable()
{
    Grid1->beginUpdate();
    Grid1->setCells(m_result.table);
    // Values of up to 15 digits: wider columns rather than cut texts.
    Grid1->widenToText();
    Grid1->endUpdate();
}

void TmultiplepropForm::columnsPlot()
{
    if (m_result.table.empty()) // nothing computed yet
        return;
    if (grc.beginDrawing()) {
        grc->axes = true;
    }
    multipleprop::buildPlot(*grc, m_result, readOptions());
    graph::setscale(*grc);
    graph::drawgraph(*grc);
}
