/*
 * Shows the outcome of a calibration in a window: a plot of observed against estimated values, and
 * tables of optima, reconstructions and cross-validation. selectionRefusal checks a record before
 * a run, and inputOf gives both the check and the computation the same view of it. A result then
 * goes to the fill functions and to CalibrationPlot. Toggling a check box only calls the replot
 * callback, which the window kit answers by plotting the result it holds, with no new computation.
 * finishPages must run before the first result arrives, because it creates the labels and grids
 * that results are written to.
 */
#include "multivariate/calibrationkit.h"

#include "graph/core/scaling.h"
#include "graph/ui/imageplotbox.h"
#include "multivariate/calibration.h"
#include "multivariate/constrainedkit.h"
#include "multivariate/pcoplots.h"
#include "numlib/reportwriter.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/mainservices.h"
#include "ui/refusals.h"
#include "ui/resultgrid.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include <cmath>

namespace multivariate::calibrationkit {

graph::PageLayout CalibrationPlot::layout()
{
    return {.caption = "Plot", .bitmap = QSize(469, 416), .minimum = QSize(200, 200)};
}

// Adds only the check boxes. m_r2 stays null until finish(), so plot() and clear() must not be
// called before it.
CalibrationPlot::CalibrationPlot(ui::AnalysisForm& form, graph::PlotPage& grc, std::function<void()> replot)
    : m_grc(grc), m_replot(std::move(replot))
{
    const ui::SidePage& page = m_grc.side();
    m_labels = page.add(ui::checkBox("Row labels", "labelsCheck", page.page));
    m_ellipses = page.add(ui::checkBox("95% ellipses", "ellipseCheck", page.page));
    m_hulls = page.add(ui::checkBox("Convex hulls", "convexCheck", page.page));
    // The lambda reaches m_replot through this object, while form as the context ends the
    // connections when the form goes.
    for (QCheckBox* box : {m_labels, m_ellipses, m_hulls})
        QObject::connect(box, &QCheckBox::toggled, &form, [this] { m_replot(); });
}

CalibrationPlot::~CalibrationPlot() = default;

std::vector<QLabel*> CalibrationPlot::finish(const std::vector<std::pair<QString, QString>>& labels)
{
    m_grc.addSettingsButton("graphsetButton1");
    const ui::SidePage& page = m_grc.side();
    page.add(new QLabel("R2:", page.page));
    m_r2 = page.add(ui::named(new QLabel(page.page), "r2Label"));
    std::vector<QLabel*> out;
    for (const auto& [caption, name] : labels) {
        page.add(new QLabel(caption, page.page));
        out.push_back(page.add(ui::named(new QLabel(page.page), name)));
    }
    return out;
}

void CalibrationPlot::plot(const TarrayE& observed, const TarrayE& estimate, int n, const numlib::Tmyarray& rec)
{
    calibration::PlotOptions o;
    o.labels = m_labels->isChecked();
    o.ellipses = m_ellipses->isChecked();
    o.hulls = m_hulls->isChecked();
    // Built apart first: a refusal leaves the plot as it was.
    graph::grcontext scratch;
    double r = 0;
    const std::string error = calibration::buildPlot(scratch, observed, estimate, n, pcoplots::rowsOf(rec), o, r);
    if (ui::refused(error))
        return;
    // These settings are applied only when beginDrawing returns true. The x label below is set on
    // each call, since it comes from the record and can change with the selection.
    if (m_grc.beginDrawing(m_replot)) {
        m_grc->axes = true;
        m_grc->xlabels = false;
        m_grc->ylabeltext = "Reconstructed";
    }
    m_grc->xlabeltext = std::string(constrainedkit::entryOf(rec.colnames, 0));
    graph::setscale(*m_grc);
    graph::appendobjects(*m_grc, scratch.grobjects);
    m_r2->setText(QString::fromStdString(numlib::num(r, 4)));
    graph::autoscale(*m_grc, false, false, graph::kPointPad); // points at the extremes clear the frame
    graph::drawgraph(*m_grc);
}

void CalibrationPlot::clear()
{
    // With no graph on the page there is nothing to empty, and only the label changes.
    if (m_grc) {
        graph::cleargraph(*m_grc);
        graph::drawgraph(*m_grc);
    }
    m_r2->setText("NA");
}

CalibrationPages finishPages(ui::AnalysisForm& form, CalibrationPlot& plot)
{
    CalibrationPages pages;
    // The returned labels follow the order of this list, so index 0 is RMSE and index 1 RMSEP;
    // reordering the pairs would swap the two values on screen.
    const std::vector<QLabel*> labels = plot.finish({{"RMSE:", "rmseLabel"}, {"RMSEP:", "rmsepLabel"}});
    pages.rmseLabel = labels[0];
    pages.rmsepLabel = labels[1];
    pages.GridOptima = form.addGridPage("Optima", "GridOptima");
    pages.GridOptima->setFixedColumn(false);
    pages.Grid1 = form.addGridPage("Reconstructions", "Grid1");
    pages.Grid1->setFixedColumn(false);
    // This grid keeps its default first column, which fillCrossval fills with row names and leaves
    // without a caption.
    pages.Grid2 = form.addGridPage("Cross validation", "Grid2");
    form.TabControl1()->setCurrentIndex(0);
    return pages;
}

wa::Input inputOf(const numlib::Tmyarray& rec)
{
    wa::Input input;
    input.arr = rec.arr;
    input.numrows = rec.numrows;
    input.numcolumns = rec.numcolumns;
    input.rownames = rec.rownames;
    input.colnames = rec.colnames;
    return input;
}

std::string selectionRefusal(const numlib::Tmyarray& rec)
{
    bool noDowncore = false;
    // noDowncore is set apart from the refusal, so one selection can bring the warning and still
    // be refused.
    std::string refusal = wa::check(inputOf(rec), noDowncore);
    // The warning comes before the later checks, as the analysis goes on after it.
    if (noDowncore)
        ui::Dialogs::warning(calibration::kNoDowncore);
    return refusal;
}

void fillRecon(ui::ResultGrid* grid, const numlib::Tmyarray& rec, int nmod, const TarrayE& values, int npal)
{
    grid->beginUpdate();
    grid->clearCells();
    // With npal 0 only the caption row remains.
    grid->setSize(2, npal + 1);
    grid->setCell(0, 0, "Sample");
    grid->setCell(1, 0, constrainedkit::entryOf(rec.colnames, 0));
    for (int r = 1; r <= npal; ++r) {
        // Names count from 0 and values from 1. With nmod = 30, r = 1 takes name entry 30, the
        // 31st row of the record and the first after the modern ones, beside values[1].
        grid->setCell(0, r, constrainedkit::entryOf(rec.rownames, nmod + r - 1));
        grid->setCell(1, r, numlib::num(values[static_cast<std::size_t>(r)], 4));
    }
    grid->endUpdate();
}

void fillCrossval(ui::ResultGrid* grid, const numlib::Tmyarray& rec, int nmod, const TarrayE& observed,
                  const TarrayE& estimate)
{
    grid->beginUpdate();
    grid->clearCells();
    grid->setSize(4, nmod + 1);
    grid->setCell(1, 0, constrainedkit::entryOf(rec.colnames, 0));
    grid->setCell(2, 0, "Reconstructed");
    grid->setCell(3, 0, "Residual");
    for (int i = 1; i <= nmod; ++i) {
        const double x = observed[static_cast<std::size_t>(i)], e = estimate[static_cast<std::size_t>(i)];
        grid->setCell(0, i, constrainedkit::entryOf(rec.rownames, i - 1));
        grid->setCell(1, i, numlib::num(x, 5));
        grid->setCell(2, i, numlib::num(e, 5));
        // Estimate minus observed, taken before rounding: 10.2 observed and 9.7 estimated give
        // -0.5, so a positive residual is an overestimate.
        grid->setCell(3, i, numlib::num(e - x, 5));
    }
    grid->endUpdate();
}

// The columns hold pointers, so their arrays must live through the call and reach index ntax.
void fillOptima(ui::ResultGrid* grid, const numlib::Tmyarray& rec, int ntax, const std::vector<OptimaColumn>& columns)
{
    grid->beginUpdate();
    grid->clearCells();
    grid->setSize(static_cast<int>(columns.size()) + 1, ntax + 1);
    grid->setCell(0, 0, "Species");
    for (std::size_t c = 0; c < columns.size(); ++c)
        grid->setCell(static_cast<int>(c) + 1, 0, columns[c].first);
    for (int k = 1; k <= ntax; ++k) {
        // Entry 0 is the environmental variable, so taxon k sits at entry k with no shift, unlike
        // the row names in the other tables.
        grid->setCell(0, k, constrainedkit::entryOf(rec.colnames, k));
        for (std::size_t c = 0; c < columns.size(); ++c)
            grid->setCell(static_cast<int>(c) + 1, k,
                          numlib::num((*columns[c].second)[static_cast<std::size_t>(k)], 4));
    }
    grid->endUpdate();
}

} // namespace multivariate::calibrationkit
