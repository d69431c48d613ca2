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
    graphsetButton = timeseries::correlogramform::addgraphsettings(page, "graphsetButton", grc);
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
    std::optional<xc::Result> r = timeseries::correlogramform::fetchcomputed<xc::Result>(
        *this, columns, [](const numlib::Tcolumns& c) { return xc::compute(c); });
    if (!r)
        return;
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
    timeseries::correlogramform::lagplot(grc, PaintBox1, this, "Correlation", graphsetButton);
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
