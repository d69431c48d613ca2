/*
 * Runs a common allometric component analysis of the selected landmark table in a task and shows
 * it as a summary, scores, loadings, a deformation plot and a scree plot. execute() fetches and
 * checks a record, compute() reads the options and starts the task, and show() stores record and
 * result together before it fills the tables and draws. The plots work from that stored pair and
 * the page controls, so they can be redrawn without a new computation. recompute() sends the
 * stored record down the same path with the log option read again.
 */
#include "geometry/land2dCACform.h"

#include "geometry/shapepcaviews.h"

#include "base/messages.h"
#include "graph/core/scaling.h"
#include "graph/ui/imageplotbox.h"
#include "multivariate/pca.h"
#include "multivariate/pcatables.h"
#include "multivariate/pcoplots.h"
#include "numlib/reportwriter.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/mainservices.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>

#include <cmath>
#include <tuple>

namespace cac = geometry::landcac;
namespace lpl = geometry::landplots;
namespace views = geometry::shapepcaviews;

using views::cacAxisTitle;
using views::cacComponentName;
using views::cacPlotBox;

namespace {

// The first selected column is not counted as a landmark coordinate: 11 columns give N = 10, or
// five landmarks. The array itself is passed whole, so indices into it still start at that first
// column.
cac::Input inputOf(const numlib::Tmyarray& a)
{
    cac::Input in;
    in.arr = a.arr;
    in.M = a.numrows;
    in.N = a.numcolumns - 1;
    in.groups = a.group1nums;
    in.ngroups = a.numgroups1;
    return in;
}

} // namespace

Tland2dCACForm::Tland2dCACForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    setWindowTitle("Landmark Common Allometric Component");
    setHelpPage("land2dcac.html");
    resize(570, 449);

    summaryGrid = ui::named(new ui::ResultGrid(this), "summaryGrid");
    summaryGrid->setDefaultColWidth(80);
    const ui::SidePage summary = addSidePage("Summary", summaryGrid);
    logCheck = summary.add(ui::checkBox("Log transform sizes", "logCheck", summary.page, true));
    recomputeButton = summary.add(ui::pushButton("Recompute", "recomputeButton", summary.page));
    registerComputeControl(recomputeButton);
    connect(recomputeButton, &QPushButton::clicked, this, &Tland2dCACForm::recompute);
    summary.add(ui::named(new QLabel("CAC R2:", summary.page), "Label1"));
    R2Label = summary.add(ui::named(new QLabel("-", summary.page), "R2Label"));

    PaintBox1 = cacPlotBox(this, "PaintBox1");
    m_scatter = views::addScatterPage(this, PaintBox1, "Scatter", {.grouplabels = true}, [this] { columnsplot1(); });

    Grid1 = views::addTablePage(this, "Scores", "Grid1");

    PaintBox2 = cacPlotBox(this, "PaintBox2");
    m_deform = views::addComponentDeformPage(this, PaintBox2, [this] { columnsplot2(); });

    Grid2 = views::addTablePage(this, "Loadings", "Grid2");

    PaintBox3 = cacPlotBox(this, "PaintBox3");
    std::tie(brstickCheck, graphsetButton3) = views::addScreePage(this, PaintBox3, [this] { columnsplot3(); });

    views::connectGraphSettings(
        this, {{m_scatter.graphsetButton, &grc1}, {m_deform.graphsetButton2, &grc2}, {graphsetButton3, &grc3}});
    TabControl1()->setCurrentIndex(0);
}

// The graph contexts are not widgets, so Qt's parent ownership does not cover them and they are
// freed by hand.
Tland2dCACForm::~Tland2dCACForm()
{
    graph::freegraph(grc1);
    graph::freegraph(grc2);
    graph::freegraph(grc3);
}

void Tland2dCACForm::execute()
{
    if (processing())
        return;
    // The check runs on the fetched record before it is accepted. A null result ends here and
    // leaves the results already shown as they were.
    numlib::TmyarrayP fetched =
        ui::fetchCheckedArray([](const numlib::Tmyarray& a) { return cac::check(inputOf(a)); });
    if (!fetched)
        return;
    // Shared ownership lets the finishing callback hold the record during the run and m_record
    // keep it afterwards for recompute().
    compute(std::shared_ptr<numlib::Tmyarray>(std::move(fetched)));
}

// Does nothing until a first run has succeeded, because show() sets m_record only for a result
// without an error.
void Tland2dCACForm::recompute()
{
    if (m_record && !processing())
        compute(m_record);
}

void Tland2dCACForm::compute(std::shared_ptr<numlib::Tmyarray> record)
{
    cac::Options options;
    options.logsizes = logCheck->isChecked();
    // The options and the input are captured before the task starts, so the computation does not
    // read the widgets. An error is reported inside the task; show() then only has to leave.
    ui::runTask(
        this,
        [input = inputOf(*record), options](const base::ProgressCallback& progress) {
            cac::Result r = cac::compute(input, options, progress);
            if (!r.error.empty())
                base::showError(r.error);
            return r;
        },
        [this, record](cac::Result result) { show(std::move(result), record); });
}

void Tland2dCACForm::show(cac::Result result, std::shared_ptr<numlib::Tmyarray> record)
{
    if (!result.error.empty())
        return;
    // Record and result are replaced together, since the tables take names from one and numbers
    // from the other. This must come before the plots, which return at once without a record.
    m_record = std::move(record);
    m_result = std::move(result);
    m_showing = true;
    m_frame = {};
    // Makes the next deformation plot start at score 0 for the new result.
    first = true;
    const cac::Result& r = m_result;
    // The component lists are filled before the plots, because columnsplot1() and columnsplot2()
    // return while their combo boxes are empty.
    multivariate::pcatables::fillComponentLists(r.listed, m_scatter.pc1Combo, m_scatter.pc2Combo, m_deform.compoCombo, cacComponentName);
    // The summary takes one entry fewer than there are components: numcomp = 5 lists 4 values of
    // dec.d. The score and loading tables use all five.
    multivariate::pcatables::fillSummary(summaryGrid, r.numcomp - 1, r.dec.d, r.total, true, false, {}, {}, "RSC");
    R2Label->setText(QString::fromStdString(numlib::num(r.dec.R2, 6)));
    columnsplot1();
    columnsplot2();
    columnsplot3();
    fillscoretable();
    filloadtable();
    m_showing = false;
    // Qualified because the two-argument show() of this class hides the one of QWidget.
    QWidget::show();
}

void Tland2dCACForm::fillscoretable()
{
    const cac::Result& r = m_result;
    const bool scaled = m_scatter.scaleCheck->isChecked();
    multivariate::pcatables::fillComponentTable(
        Grid1, r.dec.M, r.numcomp, m_record->rownames,
        [&r, scaled](int i, int c) { return cac::score(r.dec, i, c, scaled); }, cacComponentName);
}

void Tland2dCACForm::filloadtable()
{
    const cac::Result& r = m_result;
    // Skips the name of the first column, matching N in inputOf(): loading 1 gets the name of the
    // second selected column. The record must have at least one column name.
    const StringList names(m_record->colnames.begin() + 1, m_record->colnames.end());
    multivariate::pcatables::fillComponentTable(
        Grid2, r.dec.N, r.numcomp, names, [&r](int j, int c) { return cac::loading(r.dec, j, c, false); },
        cacComponentName);
}

void Tland2dCACForm::columnsplot1()
{
    if (!m_record || !drawable() || m_scatter.pc1Combo->count() == 0 || m_scatter.pc2Combo->count() == 0)
        return;
    const lpl::ScatterOptions o =
        views::beginScatter(m_scatter, grc1, PaintBox1, this, [this] { columnsplot1(); });
    const cac::Decomposition& dec = m_result.dec;
    const bool scaled = m_scatter.scaleCheck->isChecked();
    const auto [x, y] =
        views::scatterScores(dec.M, o.cx, o.cy, [&dec, scaled](int i, int c) { return cac::score(dec, i, c, scaled); });
    lpl::columnsplot1(*grc1, x, y, multivariate::pcoplots::rowsOf(*m_record), {}, {}, m_record->colnames, o);
    grc1->xlabeltext = cacAxisTitle(o.cx);
    grc1->ylabeltext = cacAxisTitle(o.cy);
    graph::drawgraph(*grc1);
}

void Tland2dCACForm::columnsplot2()
{
    QDoubleSpinBox* scoreSpin = m_deform.scoreSpin;
    if (!m_record || !drawable() || m_deform.compoCombo->count() == 0)
        return;
    if (views::prepare(grc2, PaintBox2, this, [this] { columnsplot2(); }))
        m_deform.graphsetButton2->setEnabled(true);
    const cac::Decomposition& dec = m_result.dec;
    // Components count from 1 and the list from 0, so the first entry is component 1.
    const int c = m_deform.compoCombo->currentIndex() + 1;
    TarrayE L(static_cast<std::size_t>(dec.N) + 1, 0.0);
    for (int j = 1; j <= dec.N; ++j)
        L[static_cast<std::size_t>(j)] = cac::loading(dec, j, c, m_deform.eigenvalCheck->isChecked());
    graph::setscale(*grc2);
    // Reset once for each new result; later redraws keep the score the user has set. The blocker
    // stops the change from triggering another redraw inside this one.
    if (first) {
        const QSignalBlocker block(scoreSpin);
        scoreSpin->setValue(0);
    }
    lpl::DeformOptions o;
    views::readGridControls(m_deform.grid, o);
    o.score = scoreSpin->value();
    o.vectorWidth = -1;
    // Without a main window the plot is drawn with no links.
    const auto links = ui::mainForm() ? ui::mainForm()->landmarkpolygons() : std::vector<std::vector<int>>{};
    lpl::columnsplot2(*grc2, dec.meanshape, L, dec.N, links, o, m_frame);
    graph::setscale(*grc2);
    graph::drawgraph(*grc2);
    // Cleared only after a completed drawing, so a call that returned early does not use up the
    // reset.
    first = false;
}

void Tland2dCACForm::columnsplot3()
{
    if (!m_record || !drawable())
        return;
    views::drawScree(grc3, PaintBox3, this, [this] { columnsplot3(); }, graphsetButton3, m_result.dec.d,
                     m_result.numcomp - 1, m_result.total, brstickCheck->isChecked());
}
