#include "univariate/meansplot.h"

#include "graph/core/grcontext.h"
#include "graph/ui/graphprefform.h"
#include "ui/analysisform.h"
#include "ui/controls.h"
#include "graph/ui/imageplotbox.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace univariate {

MeansPlot::MeansPlot(ui::AnalysisForm* window, const QString& caption) : QObject(window), m_window(window)
{
    PaintBox1 = ui::named(new graph::ImagePlotBox(window), "PaintBox1");
    PaintBox1->resizeBitmap(QSize(381, 346));
    PaintBox1->setMinimumSize(200, 200);
    const ui::SidePage side = window->addSidePage(caption, PaintBox1);
    m_page = side.page;
    flipCheck = side.add(ui::checkBox("Flip axes", "flipCheck", side.page));
    GroupBox1 = side.add(ui::groupBox("Factor order", "GroupBox1", side.page));
    auto* order = new QVBoxLayout(GroupBox1);
    ARadio = ui::radioButton("Factor A", "ARadio", GroupBox1, true);
    BRadio = ui::radioButton("Factor B", "BRadio", GroupBox1);
    order->addWidget(ARadio);
    order->addWidget(BRadio);
    graphsetButton = side.add(ui::pushButton("Graph settings", "graphsetButton", side.page));

    connect(flipCheck, &QCheckBox::toggled, this, [this] { columnsplot(); });
    for (QRadioButton* radio : {ARadio, BRadio})
        connect(radio, &QRadioButton::toggled, this, [this](bool checked) {
            if (checked)
                columnsplot();
        });
    graph::connectGraphSettings(graphsetButton, m_grc);
}

MeansPlot::~MeansPlot()
{
    graph::freegraph(m_grc);
}

void MeansPlot::columnsplot()
{
    if (!m_hasMeans)
        return;
    if (!m_grc) {
        m_grc = graph::newgraph(nullptr, PaintBox1, m_window);
        m_grc->plotcallback = [this] { columnsplot(); };
    } else {
        graph::cleargraph(*m_grc);
    }
    const bool byB = BRadio->isChecked();
    const bool flip = flipCheck->isChecked();
    meansgraph::addmeans(*m_grc, m_means, byB, flip);
    graph::autoscale(*m_grc, true, true);
    meansgraph::setmeansaxes(*m_grc, m_means, byB, flip);
    graph::setscale(*m_grc);
    graph::drawgraph(*m_grc);
    ++m_drawings;
}

} // namespace univariate
