#include "timeseries/autocorrform.h"

#include "graph/core/scaling.h"
#include "graph/ui/graphprefform.h"
#include "graph/ui/imageplotbox.h"
#include "timeseries/correlogramform.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/mainservices.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace ac = timeseries::autocorr;
namespace cg = timeseries::correlogram;

TautocorrForm::TautocorrForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    setWindowTitle("Autocorrelation");
    setHelpPage("autocorr.html");
    resize(640, 480);
    const auto page = timeseries::correlogramform::addplotpage(*this, "95% confidence", "confCheck");
    PaintBox1 = page.box;
    plotCombo = page.plotCombo;
    confCheck = page.check;
    graphsetButton = ui::added(page.column, ui::pushButton("Graph settings", "graphsetButton", page.page));
    graphsetButton->setEnabled(false);
    graph::connectGraphSettings(graphsetButton, grc);
    Grid1 = timeseries::correlogramform::addnumbers(*this, "Grid1", 100, "TabItemNumbers");
    TabControl1()->setCurrentIndex(0);
    connect(plotCombo, &QComboBox::currentIndexChanged, this, &TautocorrForm::columnsplot);
    connect(confCheck, &QCheckBox::toggled, this, &TautocorrForm::columnsplot);
}

TautocorrForm::~TautocorrForm()
{
    graph::freegraph(grc);
}

void TautocorrForm::execute()
{
    if (processing() || !ui::mainForm())
        return;
    numlib::TcolumnsP fetched;
    if (!ui::mainForm()->getcolumns(fetched))
        return;
    ac::Result r;
    if (!ui::runOperation(this, [&] { r = ac::compute(*fetched); }))
        return;
    if (!r.error.empty()) {
        ui::Dialogs::error(QString::fromStdString(r.error));
        return;
    }
    columns = std::move(fetched);
    m_result = std::move(r);
    ++m_computations;
    columnsplot();
    filltable();
    show();
}

void TautocorrForm::columnsplot()
{
    if (!m_result)
        return;
    if (grc) {
        graph::cleargraph(*grc);
    } else {
        grc = graph::newgraph(nullptr, PaintBox1, this);
        grc->axes = true;
        grc->xlabels = false;
        grc->xlabeltext = "Lag";
        grc->ylabeltext = "Correlation";
        grc->plotcallback = [this] { columnsplot(); };
        graphsetButton->setEnabled(true);
    }
    graph::setscale(*grc);
    ac::columnsplot(*grc, *m_result, static_cast<cg::PlotStyle>(plotCombo->currentIndex()), confCheck->isChecked());
    graph::autoscale(*grc, false, true);
    graph::drawgraph(*grc);
}

void TautocorrForm::filltable()
{
    if (!m_result)
        return;
    timeseries::correlogramform::fillgrid(*Grid1, ac::filltable(*m_result));
}
