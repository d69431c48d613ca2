/*
 * Helpers for windows that plot rows as points: they build the scatter and score pages, fill their
 * lists and tables, and draw the points. A window first adds a page, whose axis lists start empty,
 * and calls fillAxisLists once it knows how many axes there are. Values are fetched through
 * callbacks, so the helpers keep no results of their own.
 */
#include "multivariate/plotchecks.h"

#include "graph/core/scaling.h"
#include "graph/ui/graphhandle.h"
#include "graph/ui/imageplotbox.h"
#include "graph/ui/plotpage.h"
#include "numlib/distances.h"
#include "numlib/reportwriter.h"
#include "ui/resultgrid.h"
#include "ui/controls.h"
#include "ui/gridfill.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

#include <utility>

namespace multivariate {

namespace {

// The "Scatter plot" page `pageName` on `scatter` with its plot, the column
// still empty.
template <typename Page>
Page scatterPage(ui::AnalysisForm& form, graph::PlotPage& scatter, const QSize& bitmap, const char* pageName)
{
    // Page can be any type with a plot and a page member, which lets both kinds of scatter page
    // share this code and add their own lists afterwards.
    Page s;
    s.plot = scatter.build(
        form, {.caption = "Scatter plot", .bitmap = bitmap, .pageName = pageName, .minimum = QSize(200, 200)});
    s.page = scatter.side();
    return s;
}

} // namespace

QCheckBox* plotCheckBox(const QString& caption, const QString& name, bool checked, QWidget* parent,
                        const std::function<void()>& changed)
{
    QCheckBox* box = ui::checkBox(caption, name, parent, checked);
    // The box is also the context of the connection, so the handler goes away with it. The
    // callback is copied into the handler and tested first, because calling an empty std::function
    // throws. The starting state was set before connecting and does not call it.
    QObject::connect(box, &QCheckBox::toggled, box, [changed] {
        if (changed)
            changed();
    });
    return box;
}

AxisScatterPage addAxisScatterPage(ui::AnalysisForm& form, graph::PlotPage& scatter, const QSize& bitmap)
{
    auto s = scatterPage<AxisScatterPage>(form, scatter, bitmap, "TabItemScatter");
    s.page.add(new QLabel("X axis:", s.page.page));
    // Left empty because the number of axes depends on the result; fillAxisLists fills both lists
    // later.
    s.pc1 = s.page.add(ui::comboBox("pc1Combo", {}, s.page.page));
    s.page.add(new QLabel("Y axis:", s.page.page));
    s.pc2 = s.page.add(ui::comboBox("pc2Combo", {}, s.page.page));
    return s;
}

IndexScatterPage addIndexScatterPage(ui::AnalysisForm& form, graph::PlotPage& scatter, const QSize& bitmap)
{
    auto s = scatterPage<IndexScatterPage>(form, scatter, bitmap, "scatterTabItem");
    s.page.add(new QLabel("Similarity index", s.page.page));
    s.corrCombo = s.page.add(ui::comboBox("corrCombo", numlib::kDistanceNames, s.page.page));
    s.corrCombo->setMaxVisibleItems(24);
    return s;
}

void addScatterFoot(graph::PlotPage& scatter, ui::BoundOptions<pcoplots::Flags>& flags, std::function<void()> replot,
                    QPushButton*& graphsetButton)
{
    addFlagBoxes(scatter.side(), flags, scatterBoxes(), replot);
    // The button is handed back through the reference, so the caller's pointer is overwritten.
    graphsetButton = scatter.addSettingsButton();
}

ui::ResultGrid* addScoresPage(ui::AnalysisForm& form)
{
    ui::ResultGrid* grid = form.addGridPage("Scores", "Grid1");
    grid->setDefaultColWidth(80);
    // The name goes to the widget that holds the grid, not to the grid itself.
    grid->parentWidget()->setObjectName("scoresTabItem");
    return grid;
}

void fillCoordinates(ui::ResultGrid* grid, const StringList& rownames, int n,
                     const std::function<double(int i, int k)>& value)
{
    // Three columns hold the row name and two coordinates, and the extra row holds the headers.
    ui::refill(*grid, 3, n + 1, [&] {
        grid->setCell(1, 0, "Coord 1");
        grid->setCell(2, 0, "Coord 2");
        for (int i = 1; i <= n; ++i) {
            // Rows beyond the end of the name list keep an empty name cell but still get their
            // coordinates.
            if (static_cast<std::size_t>(i) <= rownames.size())
                grid->setCell(0, i, std::string_view(rownames[static_cast<std::size_t>(i - 1)]));
            // Both indices passed to the callback count from 1.
            for (int k = 1; k <= 2; ++k)
                grid->setCell(k, i, numlib::num(value(i, k), 5));
        }
    });
}

void drawRowScatter(graph::GraphHandle& grc, const numlib::Tmyarray& record, const TarrayE& x, const TarrayE& y,
                    const pcoplots::Flags& flags, const TarrayDD& dist)
{
    pcoplots::addscatter(grc, x, y, pcoplots::rowsOf(record), flags, dist);
    // The points must be added first, since the scale is fitted to what the graph holds.
    graph::autoscale(grc, true, true, graph::kPointPad);
    graph::drawgraph(grc);
}

void fillAxisLists(QComboBox* pc1, QComboBox* pc2, int count, const QString& prefix)
{
    // Clearing and refilling would otherwise report a change of index at each step, and a listener
    // could act on half-filled lists. The blockers last to the end of the function and so cover
    // the final selection too; the caller has to redraw itself.
    const QSignalBlocker b1(pc1), b2(pc2);
    for (QComboBox* combo : {pc1, pc2}) {
        combo->clear();
        for (int k = 1; k <= count; ++k)
            combo->addItem(prefix + QString::number(k));
    }
    pc1->setCurrentIndex(pc1->count() > 0 ? 0 : -1);
    // The second list starts on the second axis so that the plot shows two different ones. With 3
    // axes the index is 1, with a single axis both lists show it at index 0, and with none the
    // index is -1.
    pc2->setCurrentIndex(pc2->count() > 1 ? 1 : pc2->count() - 1);
}

} // namespace multivariate
