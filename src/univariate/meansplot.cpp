/*
 * Builds the means page and redraws it from stored means whenever a control changes. The check box
 * and radios hold the display state themselves: columnsPlot reads them afresh on each call, so a
 * handler has nothing to pass on. It is also handed to the plot page as the routine for drawing
 * again.
 */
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
    PaintBox1 = m_grc.build(*window, {.caption = caption, .bitmap = QSize(381, 346)});
    PaintBox1->setMinimumSize(200, 200);
    const ui::SidePage side = m_grc.side();
    m_page = side.page;
    flipCheck = side.add(ui::checkBox("Flip axes", "flipCheck", side.page));
    GroupBox1 = side.add(ui::groupBox("Factor order", "GroupBox1", side.page));
    auto* order = new QVBoxLayout(GroupBox1);
    ARadio = ui::radioButton("Factor A", "ARadio", GroupBox1, true);
    BRadio = ui::radioButton("Factor B", "BRadio", GroupBox1);
    order->addWidget(ARadio);
    order->addWidget(BRadio);
    graphsetButton = m_grc.addSettingsButton();

    connect(flipCheck, &QCheckBox::toggled, this, [this] { columnsPlot(); });
    for (QRadioButton* radio : {ARadio, BRadio})
        connect(radio, &QRadioButton::toggled, this, [this](bool checked) {
            // Switching factors toggles both radios, one off and one on; reacting to the one
            // switched on gives a single redraw.
            if (checked)
                columnsPlot();
        });
}

MeansPlot::~MeansPlot() = default;

void MeansPlot::columnsPlot()
{
    // Until setMeans has been called there is nothing to draw, and the controls have no effect.
    if (!m_hasMeans)
        return;
    m_grc.beginDrawing([this] { columnsPlot(); });
    const bool byB = BRadio->isChecked();
    const bool flip = flipCheck->isChecked();
    meansgraph::addmeans(*m_grc, m_means, byB, flip);
    // The order matters: autoscale needs the series in place, setmeansaxes then overrides the
    // category range it chose, and setscale must see the final ranges before drawing.
    graph::autoscale(*m_grc, true, true);
    meansgraph::setmeansaxes(*m_grc, m_means, byB, flip);
    graph::setscale(*m_grc);
    graph::drawgraph(*m_grc);
    ++m_drawings;
}

} // namespace univariate
