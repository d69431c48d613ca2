/*
 * Runs the alignment search on the selected points and keeps its input beside its result.
 * execute() turns the selection into a Job carrying default options, then chooses between those
 * and the boxes by comparing the job's columns with m_columns. showAlignments() takes over the
 * columns, points and result together, and the table and plot are redrawn from these members.
 */
#include "geometry/pointalignform.h"

#include "base/format.h"
#include "geometry/selectcolumns.h"
#include "graph/core/scaling.h"
#include "graph/ui/imageplotbox.h"
#include "ui/controls.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pa = geometry::pointalign;

TpointalignForm::TpointalignForm(QWidget* owner) : geometry::PlotColumnKit(owner, QSize(360, 380))
{
    describe(description);

    radiusEdit =
        addLabelled("Radius:", m_options.real(ui::lineEdit("radiusEdit", m_panel), &pa::Options::R, pa::kRadius));
    alphaEdit =
        addLabelled("Alpha:", m_options.real(ui::lineEdit("alphaEdit", m_panel), &pa::Options::alpha, pa::kAlpha));
    dispersionCheck = m_options.flag(ui::added(m_column, ui::checkBox("Dispersion filter", "dispersionCheck", m_panel)),
                                     &pa::Options::dispersion);
    computeButton = ui::added(m_column, ui::pushButton("Compute", "computeButton", m_panel));
    registerComputeControl(computeButton);
    addSettingsButton(m_column);

    addNumbersPage();

    connect(computeButton, &QPushButton::clicked, this, &TpointalignForm::computeButtonClick);
}

void TpointalignForm::execute()
{
    // A new selection starts from its default radius and alpha 0.1; a rerun
    // on the points held takes the boxes.
    const bool dispersion = dispersionCheck->isChecked();
    // Returns a callable that owns a copy of the options, so later edits in the boxes cannot alter
    // it. Both branches below go through it and so share the one type that decltype names.
    const auto align = [](const pa::Options& o) { return [o](const Job& job) { return pa::compute(job.points, o); }; };
    run(ui::selection(ui::fetch::columns,
                      [dispersion](numlib::TcolumnsP& fetched) {
                          // Pairs that cannot be taken give a Job with null columns and the error
                          // text, and no points are built.
                          geometry::selectcolumns::TakenPairs taken = geometry::selectcolumns::takePairs(fetched);
                          if (!taken.error.empty())
                              return Job{nullptr, {}, {}, std::move(taken.error)};
                          geometry::columndata::Pairs& pairs = taken.pairs;
                          // Moving taken.columns leaves the reference pairs valid, since it refers
                          // to a different member of taken.
                          Job job{std::move(taken.columns),
                                  pa::makepoints(std::move(pairs.vec1), std::move(pairs.vec2), pairs.N),
                                  {},
                                  {}};
                          // Needs the extents makepoints() has just found: x from 0 to 50 gives a
                          // radius of 5. The dispersion flag has no default of its own here; the
                          // check box's state carries over to a new selection.
                          job.options.R = pa::defaultradius(job.points);
                          job.options.alpha = pa::kAlpha.initial;
                          job.options.dispersion = dispersion;
                          return job;
                      }),
        ui::fresh([this, align](const Job& job) -> std::optional<decltype(align({}))> {
            if (job.columns != m_columns)
                return align(job.options);
            // Radius and alpha are taken together, so a refused alpha keeps
            // the previous alignments with their own radius.
            const std::optional<pa::Options> o = m_options.read();
            if (!o)
                return std::nullopt;
            return align(*o);
        }),
        [this](pa::Result r, const Job& job) { showAlignments(std::move(r), job); });
}

bool TpointalignForm::compute()
{
    // Goes through the same choice as execute(), where points already held lead to the typed
    // radius and alpha.
    return rerun();
}

void TpointalignForm::showAlignments(pa::Result r, const Job& job)
{
    // Must be tested before m_columns is assigned below, or a new selection would look like a
    // rerun and the boxes would keep the old values. On a rerun the typed text is left as it is.
    if (job.columns != m_columns) {
        // Written with 15 digits, so that Compute on an unedited box reads back practically the
        // same radius.
        m_options.put(radiusEdit, QString::fromStdString(base::formatGeneral(job.options.R, 15)));
        m_options.put(alphaEdit, QString::fromStdString(base::formatGeneral(job.options.alpha, 15)));
    }
    m_columns = job.columns;
    // The result's indices refer to these points, so both are replaced before anything is drawn.
    // Pairing a new result with the old points would put lines and table rows at the wrong places.
    m_points = job.points;
    m_result = std::move(r);
    fillTable();
    columnsPlot();
}

void TpointalignForm::computeButtonClick()
{
    compute();
}

void TpointalignForm::fillTable()
{
    if (!m_result)
        return;
    Grid1->setCells(pa::fillTable(m_points, *m_result));
}

void TpointalignForm::columnsPlot()
{
    if (!m_result)
        return;
    // The points stand at their coordinates: the axes are named after the
    // two columns, not the distance axis of the other pattern windows.
    if (startDistancePlot([this] { columnsPlot(); }) && m_columns && m_columns->numcolumns >= 2) {
        // Replaces the "Distance" title that startDistancePlot() has just set. This happens for a
        // new graph alone; the start call comes first in the condition because every redraw needs
        // it, whether or not there are columns to name.
        grc->xlabeltext = m_columns->columnlist[0]->name;
        grc->ylabeltext = m_columns->columnlist[1]->name;
    }
    graph::setscale(*grc);
    pa::columnsPlot(*grc, m_points, *m_result);
    // Comes after the lines and dots have been added, and before the graph is drawn.
    graph::autoscale(*grc, false, false);
    graph::drawgraph(*grc);
}
