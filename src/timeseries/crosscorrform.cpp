#include "timeseries/crosscorrform.h"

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
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace xc = timeseries::crosscorr;
namespace cg = timeseries::correlogram;

TcrosscorrForm::TcrosscorrForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    setWindowTitle("Cross correlation");
    setHelpPage("crosscorr.html");
    resize(640, 480);
    const auto page = timeseries::correlogramform::addplotpage(*this, "p values", "confCheck");
    PaintBox1 = page.box;
    plotCombo = page.plotCombo;
    confCheck = page.check;
    page.column->addWidget(new QLabel("Positive lags:", page.page));
    lagLabel = ui::added(page.column, ui::named(new QLabel(page.page), "lagLabel"));
    graphsetButton = ui::added(page.column, ui::pushButton("Graph settings", "graphsetButton", page.page));
    graphsetButton->setEnabled(false);
    graph::connectGraphSettings(graphsetButton, grc);
    Grid1 = timeseries::correlogramform::addnumbers(*this, "Grid1", 150, "TabItemNumbers");
    TabControl1()->setCurrentIndex(0);
    connect(plotCombo, &QComboBox::currentIndexChanged, this, &TcrosscorrForm::columnsplot);
    connect(confCheck, &QCheckBox::toggled, this, &TcrosscorrForm::columnsplot);
}

TcrosscorrForm::~TcrosscorrForm()
{
    graph::freegraph(grc);
}

void TcrosscorrForm::execute()
{
    if (processing() || !ui::mainForm())
        return;
    numlib::TcolumnsP fetched;
    if (!ui::mainForm()->getcolumns(fetched))
        return;
    xc::Result r;
    if (!ui::runOperation(this, [&] { r = xc::compute(*fetched); }))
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
    lagLabel->setText(QString::fromStdString(m_result->lagLabel));
    show();
}

void TcrosscorrForm::columnsplot()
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
        graphsetButton->setEnabled(true);
    }
    graph::setscale(*grc);
    xc::columnsplot(*grc, *m_result, static_cast<cg::PlotStyle>(plotCombo->currentIndex()), confCheck->isChecked());
    graph::autoscale(*grc, false, true);
    grc->yscalestart = std::max(grc->yscalestart, -1.0);
    grc->yscaleend = std::min(grc->yscaleend, 1.0);
    graph::setscale(*grc);
    graph::drawgraph(*grc);
}

void TcrosscorrForm::filltable()
{
    if (m_result)
        timeseries::correlogramform::fillgrid(*Grid1, xc::filltable(*m_result));
}
