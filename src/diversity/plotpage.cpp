/*
 * Builds the plot and number pages of a window and looks after its graph. The box from addPlotTab
 * and the button from addGraphSettings are later passed to newOrCleared, which is called before
 * each new plot.
 */
#include "diversity/plotpage.h"

#include "graph/ui/graphprefform.h"
#include "graph/ui/imageplotbox.h"
#include "ui/controls.h"

namespace diversity::plotpage {

ui::SidePage addPlotTab(ui::AnalysisForm& form, graph::ImagePlotBox*& box)
{
    box = ui::named(new graph::ImagePlotBox(&form), "PaintBox1");
    box->resizeBitmap(QSize(381, 345));
    box->setMinimumSize(200, 150);
    const ui::SidePage plot = form.addSidePage("Plot", box);
    plot.page->setObjectName("TabItemPlot");
    return plot;
}

QPushButton* addGraphSettings(const ui::SidePage& page, graph::grcontextP& grc)
{
    QPushButton* button = page.add(ui::pushButton("Graph settings", "graphsetButton", page.page));
    button->setEnabled(false);
    graph::connectGraphSettings(button, grc);
    return button;
}

// replot is stored only when the graph is created; on later calls it is ignored, so it must stay
// valid and suitable for the whole life of the graph.
graph::GraphHandle& newOrCleared(graph::grcontextP& grc, graph::ImagePlotBox* box, QWidget* owner,
                               QPushButton* settings, std::function<void()> replot)
{
    if (!grc) {
        grc = graph::newgraph(nullptr, box, owner);
        grc->axes = true;
        if (replot)
            grc->plotcallback = std::move(replot);
        // The button was disabled when made, as there was no graph to set; from here on there is
        // one.
        settings->setEnabled(true);
    } else {
        graph::cleargraph(*grc);
    }
    return *grc;
}

QComboBox* addNumbersTab(ui::AnalysisForm& form, QWidget* grid)
{
    const ui::SidePage numbers = form.addSidePage("Numbers", grid);
    numbers.page->setObjectName("TabItemNumbers");
    return numbers.add(ui::comboBox("gridCombo", {"One-sigma", "Two-sigma", "None"}, numbers.page));
}

} // namespace diversity::plotpage
