/*
 * Lets the user run the nearest-neighbour analysis on the selected points and shows it as a
 * report, a table and a histogram. execute() hands the base class three steps: fetching the
 * points, analysis() and shows(). A change of area or edge correction repeats the last two through
 * compute(), while a change of bins only redraws from m_result.
 */
#include "geometry/neighbourform.h"

#include "geometry/selectcolumns.h"
#include "graph/core/boxhistogram.h"
#include "graph/core/scaling.h"
#include "graph/ui/imageplotbox.h"
#include "ui/controls.h"
#include "ui/reportview.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace nb = geometry::neighbour;

TneighbourForm::TneighbourForm(QWidget* owner) : geometry::PlotColumnKit(owner, QSize(360, 380))
{
    describe(description);

    areaCombo =
        addLabelled("Area estimation", ui::comboBox("areaCombo", {"Convex hull", "Smallest rectangle"}, m_panel));
    // The order of the items in both boxes must match the enums AreaMode and Edge, because
    // analysis() casts the index.
    edgeCombo = addLabelled("Edge correction", ui::comboBox("edgeCombo", {"None", "Wrap-around", "Donnelly"}, m_panel));
    // Set before the signals are connected, so that it starts no computation.
    edgeCombo->setCurrentIndex(1);
    binsSpin = addLabelled("Bins:", ui::spinBox("binsSpin", 1, 1000, 10, m_panel));
    addSettingsButton(m_column);

    HTMLText1 = addReportPage("Statistics", "HTMLText1");
    Grid1 = addGridPage("Distances/directions", "Grid1");
    Grid1->setFixedColumn(false);

    connect(areaCombo, &QComboBox::currentIndexChanged, this, &TneighbourForm::compute);
    connect(edgeCombo, &QComboBox::currentIndexChanged, this, &TneighbourForm::compute);
    connect(binsSpin, &QSpinBox::valueChanged, this, &TneighbourForm::columnsPlot);
}

// The outer function reads the boxes and the inner one carries copies, so the computation itself
// touches no widget. The return type is deduced, so this definition must stay above execute().
auto TneighbourForm::analysis()
{
    return ui::fresh([this] {
        const auto area = static_cast<nb::AreaMode>(areaCombo->currentIndex());
        const auto edge = static_cast<nb::Edge>(edgeCombo->currentIndex());
        return [area, edge](const Points& p) { return nb::compute(p.x, p.y, p.n, area, edge); };
    });
}

auto TneighbourForm::shows()
{
    // "Zero area" depends on the area chosen: a window that shows no result
    // yet opens with the points kept, so that another area can be chosen for
    // them.
    return ui::onFailure(
        [this](nb::Result r) {
            // Stored first, because setting the bins below can draw the plot from it at once.
            m_result = std::move(r);
            HTMLText1->setText(nb::report(*m_result));
            Grid1->setCells(nb::table(*m_result));
            // Capped at the maximum of binsSpin.
            const int bins = std::min(graph::scottbins(m_result->nndists), 1000);
            // A spin box signals only a changed value, so an equal count has to be drawn directly.
            if (binsSpin->value() != bins)
                binsSpin->setValue(bins); // redraws
            else
                columnsPlot();
        },
        [this](const nb::Result&, const Points&) {
            // The results on show stay, along with the points they came from.
            if (m_result)
                return ui::FailedInput::Drop;
            // Nothing shown yet: a later failure has no results to mark.
            showsNoResults();
            show();
            return ui::FailedInput::Keep;
        });
}

void TneighbourForm::execute()
{
    run(ui::selection(ui::fetch::columns,
                      [](numlib::TcolumnsP& fetched) {
                          geometry::selectcolumns::TakenPairs taken = geometry::selectcolumns::takePairs(fetched);
                          return Points{std::move(taken.columns), std::move(taken.pairs.vec1),
                                        std::move(taken.pairs.vec2), taken.pairs.N, std::move(taken.error)};
                      }),
        analysis(), shows());
}

void TneighbourForm::compute()
{
    rerun();
}

void TneighbourForm::columnsPlot()
{
    // The bins can be changed before there is a result.
    if (!m_result)
        return;
    if (grc.beginDrawing([this] { columnsPlot(); })) {
        grc->grid = false;
        grc->axes = true;
        grc->xlabeltext = "Distance";
        grc->ylabeltext = "Frequency";
        grc->title = "Observed and expected nearest neighbour distances";
    }
    graph::setscale(*grc);
    nb::columnsPlot(*grc, *m_result, binsSpin->value());
    // Scaled after the bars and the curve are added, so that the axes take in both.
    graph::autoscale(*grc, true, true);
    graph::drawgraph(*grc);
}
