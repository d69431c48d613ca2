/*
 * Drives a factor analysis window in two stages: an eigenanalysis kept in m_prepared, and a model
 * for a chosen number of factors kept in m_model. execute() makes both from a new selection, while
 * compute() remakes the model alone from the kept eigenanalysis. Both pass through showModel(),
 * which refills lists, plots and tables, and then call crossValidate(), which puts the plotted
 * estimates into m_recon. The plot methods take no arguments and read this shared state, returning
 * early while it is not there, so it must be stored before they are called. Samples, taxa and
 * factors count from 1, but names and grid cells from 0.
 */
#include "multivariate/cabfacform.h"

#include "base/colors.h"
#include "base/format.h"
#include "base/messages.h"
#include "graph/core/seriesbuilders.h"
#include "graph/ui/imageplotbox.h"
#include "multivariate/calibration.h"
#include "multivariate/constrainedkit.h"
#include "multivariate/ordscatter.h"
#include "multivariate/pcoplots.h"
#include "multivariate/plotchecks.h"
#include "multivariate/scatterkit.h"
#include "numlib/linalg.h"
#include "numlib/reportwriter.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/refusals.h"
#include "ui/resultgrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

namespace cabfac = multivariate::cabfac;
namespace cform = multivariate::constrainedkit;

namespace {

// Positions of the two reconstruction pages in the order the constructor adds pages, from 0:
// Summary, Scatter plot, Factors, Score plot, Scores, Reconstruction plot (5), Reconstruction (6).
// A page added or moved in front of them shifts these numbers, and showAnalysis() would then
// switch the wrong tabs.
constexpr int kReconPlotTab = 5, kReconTab = 6;

// The argument must not be negative: it would wrap to a huge index.
std::size_t uz(int i)
{
    return static_cast<std::size_t>(i);
}

} // namespace

TcabfacForm::TcabfacForm(QWidget* owner) : graph::PlotWindow(owner)
{
    describe(description);

    summaryGrid = ui::named(new ui::ResultGrid(this), "summaryGrid");
    const ui::SidePage summary = addSidePage("Summary", summaryGrid);
    summary.add(new QLabel("Varimax factors:", summary.page));
    // This range and value last until the first analysis, when showAnalysis() sets both from the
    // prepared data.
    factorsSpin = summary.add(ui::spinBox("factorsSpin", 2, 10, 4, summary.page));
    registerComputeControl(factorsSpin);
    connect(factorsSpin, &QSpinBox::valueChanged, this, &TcabfacForm::compute);
    saveButton = summary.add(ui::pushButton("Save transfer function", "saveButton", summary.page));
    // Stays disabled until showModel() has a model fitted without error to an environmental
    // variable.
    saveButton->setEnabled(false);
    connect(saveButton, &QPushButton::clicked, this, whenIdle([this] { saveButtonClick(); }));

    const ui::SidePage scatter =
        addPlot({.caption = "Scatter plot", .bitmap = QSize(437, 343), .minimum = QSize(200, 200)});
    scatter.add(new QLabel("X axis:", scatter.page));
    pc1Combo = scatter.add(ui::comboBox("pc1Combo", {}, scatter.page));
    scatter.add(new QLabel("Y axis:", scatter.page));
    pc2Combo = scatter.add(ui::comboBox("pc2Combo", {}, scatter.page));
    multivariate::addFlagBoxes(scatter, m_plot, multivariate::scatterBoxes(), [this] { columnsPlot1(); });
    addSettingsButton();
    // Changing either axis redraws from the stored model without a new fit. showModel() blocks
    // these signals while it refills the lists.
    for (QComboBox* combo : {pc1Combo, pc2Combo})
        connect(combo, &QComboBox::currentIndexChanged, this, [this] { columnsPlot1(); });

    factorsGrid = addGridPage("Factors", "factorsGrid");

    grc2.build(
        *this,
        {.caption = "Score plot", .bitmap = QSize(437, 343), .boxName = "PaintBox2", .minimum = QSize(200, 200)});
    const ui::SidePage scores = grc2.side();
    scores.add(new QLabel("Component", scores.page));
    compoCombo = scores.add(ui::comboBox("compoCombo", {}, scores.page));
    connect(compoCombo, &QComboBox::currentIndexChanged, this, [this] { columnsPlot2(); });
    grc2.addSettingsButton("graphsetButton2");

    scoresGrid = addGridPage("Scores", "scoresGrid");

    grc3.build(*this, {.caption = "Reconstruction plot",
                       .bitmap = QSize(437, 343),
                       .boxName = "PaintBox3",
                       .minimum = QSize(200, 200)});
    const ui::SidePage recon = grc3.side();
    recon.add(new QLabel("Cross validation:", recon.page));
    // The order of the entries is part of the logic: crossValidate() casts the current index
    // straight to cabfac::CrossValidation, so entries and enumerators must stay in step.
    crossvalCombo =
        recon.add(ui::comboBox("crossvalCombo", {"None", "Leave one out", "10-fold", "5-fold", "2-fold"}, recon.page));
    // A compute control: it cannot start a second run while one is busy.
    registerComputeControl(crossvalCombo);
    // Connected after the entries are in place, so filling the list does not start a run.
    connect(crossvalCombo, &QComboBox::currentIndexChanged, this, &TcabfacForm::crossValidate);
    using Recon = multivariate::calibration::PlotOptions;
    multivariate::addFlagBoxes<Recon>(recon, m_reconPlot,
                                      {{"95% ellipses", "reconellipseCheck", &Recon::ellipses},
                                       {"Convex hulls", "reconvexCheck", &Recon::hulls},
                                       {"Row labels", "reconlabelsCheck", &Recon::labels},
                                       {"Group labels", "recongroupCheck", &Recon::groupLabels}},
                                      [this] { columnsPlot3(); });
    recon.add(new QLabel("R2:", recon.page));
    r2Label = recon.add(ui::named(new QLabel(recon.page), "r2Label"));
    recon.add(new QLabel("RMSE:", recon.page));
    rmsepLabel = recon.add(ui::named(new QLabel(recon.page), "rmsepLabel"));
    registerResultWidgets({r2Label, rmsepLabel});
    grc3.addSettingsButton("graphsetButton3");

    reconGrid = addGridPage("Reconstruction", "reconGrid");
    TabControl1()->setCurrentIndex(0);
}

TcabfacForm::~TcabfacForm() = default;

// Works in three steps handed to run(): ask() turns the fetched selection into a Job, the second
// lambda computes from the Job without touching the window, and the third hands the result to
// showAnalysis().
void TcabfacForm::execute()
{
    // The record travels beside the input because the window keeps it afterwards: the plots and
    // tables take their row and column names from it.
    struct Job {
        std::shared_ptr<numlib::Tmyarray> record;
        cabfac::Input in;
    };
    const auto ask = [](numlib::TmyarrayP& fetched) -> std::optional<Job> {
        using ui::DialogButton;
        const DialogButton answer =
            ui::Dialogs::question("Does first column contain environmental data?",
                                  {DialogButton::Yes, DialogButton::No, DialogButton::Cancel}, DialogButton::No);
        if (answer == DialogButton::Cancel)
            return std::nullopt;
        // The record is moved first, so the lines below read it through j.record; fetched no
        // longer holds it.
        Job j{std::move(fetched), {}};
        j.in.arr = j.record->arr;
        j.in.numrows = j.record->numrows;
        j.in.numcolumns = j.record->numcolumns;
        j.in.rownames = j.record->rownames;
        j.in.colnames = j.record->colnames;
        j.in.hasenv = answer == DialogButton::Yes;
        return j;
    };
    // The eigenanalysis with the first choice of factors; a refusal of the
    // analysis leaves the record and the factors shown before.
    const bool shown = run(
        ui::selection(ui::fetch::array, ask),
        [](const Job& j) {
            Analysis a;
            auto prepared = std::make_shared<const cabfac::Prepared>(cabfac::prepare(j.in));
            a.error = prepared->error;
            // A model is made only from a successful preparation; otherwise it stays null and the
            // error goes back with the result. An error inside the model itself is not copied to
            // a.error, so a singular fit still reaches showAnalysis() and its factors are shown.
            if (a.error.empty())
                a.model = std::make_shared<const cabfac::Model>(cabfac::compute(*prepared, factorsFor(*prepared)));
            a.prepared = std::move(prepared);
            return a;
        },
        [this](Analysis a, Job&& j) { showAnalysis(std::move(a), std::move(j.record)); });
    // The reconstruction is a run of its own, started after the new state is stored. When nothing
    // new was shown it is skipped, as the old reconstruction still belongs to the old analysis.
    if (shown)
        crossValidate();
}

// Must use the same limits as the range set in showAnalysis(), or the spin box would name another
// count than the model has. With 8 suggested factors and a maximum of 6 the result is 6; with a
// maximum of 1 both limits are 1. The lower limit never exceeds the upper one, as std::clamp
// requires: a maximum of 0 gives 0 and 1.
int TcabfacForm::factorsFor(const cabfac::Prepared& p)
{
    // As the spin box holds the first choice within its range.
    return std::clamp(p.factors, std::min(2, p.maxFactors), std::max(p.maxFactors, 1));
}

void TcabfacForm::showAnalysis(Analysis a, std::shared_ptr<numlib::Tmyarray> record)
{
    // The record and the eigenanalysis are replaced together and before showModel(), whose tables
    // combine the names of one with the numbers of the other.
    m_record = std::move(record);
    m_prepared = std::move(a.prepared);
    // Old estimates belong to other samples. While this is empty columnsPlot3() returns at once,
    // so a redraw cannot pair them with the new observed values.
    m_recon.clear();
    const cabfac::Prepared& p = *m_prepared;
    TabControl1()->setTabEnabled(kReconPlotTab, p.hasenv);
    TabControl1()->setTabEnabled(kReconTab, p.hasenv);
    // Without an environmental column showModel() returns before it reaches the reconstruction, so
    // what an earlier analysis left there is emptied here.
    if (!p.hasenv) {
        reconGrid->clearCells();
        reconGrid->setSize(0, 0);
        if (grc3) {
            graph::cleargraph(*grc3);
            graph::drawgraph(*grc3);
        }
    }
    {
        // Both calls below can emit valueChanged, which would start compute() for a model that is
        // already at hand. The range comes first because setValue() limits the value to the range
        // in force.
        const QSignalBlocker block(factorsSpin);
        factorsSpin->setRange(std::min(2, p.maxFactors), std::max(p.maxFactors, 1));
        factorsSpin->setValue(p.factors);
    }
    showModel(std::move(a.model));
}

void TcabfacForm::compute()
{
    // The spin box can be changed before any analysis exists.
    if (!m_prepared)
        return;
    // Read before the run starts, so that the computing lambda works on a plain copy and not on
    // the widget.
    const int factors = factorsSpin->value();
    // The model of a singular fit still has its factors: showModel says why
    // the reconstruction is empty.
    const bool shown = run(
        ui::given(m_prepared),
        [factors](const std::shared_ptr<const cabfac::Prepared>& p) {
            // Starts from the kept eigenanalysis, so changing the number of factors repeats only
            // this last stage.
            return Fitted{std::make_shared<const cabfac::Model>(cabfac::compute(*p, factors))};
        },
        [this](Fitted fitted) { showModel(std::move(fitted.model)); });
    if (shown)
        crossValidate();
}

// Expects m_prepared and m_record to be those the model was made from. It stores the model first,
// since the methods called below read it from the member.
void TcabfacForm::showModel(std::shared_ptr<const cabfac::Model> model)
{
    m_model = std::move(model);
    const cabfac::Prepared& p = *m_prepared;
    const cabfac::Model& m = *m_model;
    fillSummary();
    {
        // Clearing, filling and selecting change the current index several times. Without the
        // blockers each change would redraw, partly from half-filled lists; instead the two plots
        // are drawn once after this block.
        const QSignalBlocker b1(pc1Combo), b2(pc2Combo), b3(compoCombo);
        for (QComboBox* combo : {pc1Combo, pc2Combo, compoCombo})
            combo->clear();
        // Stops at the first eigenvalue under the floor instead of skipping it, so that list index
        // + 1 remains the factor number the plots use. With four factors and the third eigenvalue
        // too small, the lists hold Fac 1 and Fac 2.
        for (int k = 1; k <= m.factorsn && p.lambda[uz(k)] >= cabfac::kEigenFloor; ++k)
            for (QComboBox* combo : {pc1Combo, pc2Combo, compoCombo})
                combo->addItem(QString("Fac %1").arg(k));
        pc1Combo->setCurrentIndex(0);
        // The second factor goes on the Y axis; with a single factor both axes show it.
        pc2Combo->setCurrentIndex(pc2Combo->count() > 1 ? 1 : 0);
        compoCombo->setCurrentIndex(0);
    }
    columnsPlot1();
    columnsPlot2();
    fillFactors();
    fillScores();
    // No variable means no transfer function to save and nothing to reconstruct.
    if (!p.hasenv) {
        saveButton->setEnabled(false);
        return;
    }
    fillEnv();
    saveButton->setEnabled(m.error.empty());
    // The NaN values keep the usual length, one per sample plus element 0, so readers of
    // reconstructed() can still index by sample. crossValidate() returns at once for such a model,
    // so the message appears once.
    if (!m.error.empty()) {
        // Nothing of the failed fit is shown or saved.
        m_recon.assign(uz(p.m) + 1, std::numeric_limits<double>::quiet_NaN());
        clearReconstruction();
        ui::showError(m.error);
    }
}

void TcabfacForm::crossValidate()
{
    // A model with an error has no reconstruction to validate; showModel() has already reported
    // it.
    if (!m_prepared || !m_model || !m_prepared->hasenv || !m_model->error.empty())
        return;
    // Pairs the values with the reason for not plotting them. It captures nothing and gets the fit
    // as arguments, so it can be used inside the computing step of both runs below. The spread is
    // tested only if some sample has an estimate, which keeps the two reasons apart.
    const auto reconOf = [](const cabfac::Prepared& p, const cabfac::Model& m, TarrayE values) {
        Recon r{std::move(values), {}};
        const cabfac::Missing missing = cabfac::missingEstimates(r.values, p.m, m.factorsn);
        if (missing.all)
            r.unshown = missing.text;
        else
            r.unshown = multivariate::calibration::spreadError(p.env, r.values, p.m);
        return r;
    };
    // Shared ending of both runs, so fitted and cross-validated values are accepted or refused by
    // the same rules.
    const auto show = [this](Recon r) {
        if (!r.unshown.empty()) {
            ui::showError(r.unshown);
            // Replaces earlier estimates too; otherwise a later redraw would bring back values of
            // another choice.
            m_recon.assign(uz(m_prepared->m) + 1, std::numeric_limits<double>::quiet_NaN());
            clearReconstruction();
            return;
        }
        m_recon = std::move(r.values);
        // The values are stored and drawn before the warning, so the plot is already up to date
        // when the message appears.
        columnsPlot3();
        // Said once per run, not at every redraw.
        const cabfac::Missing missing = cabfac::missingEstimates(m_recon, m_prepared->m, m_model->factorsn);
        if (missing.count > 0)
            ui::Dialogs::show(base::MessageKind::Warning, QString::fromStdString(missing.text));
    };
    const auto cv = static_cast<cabfac::CrossValidation>(crossvalCombo->currentIndex());
    // Without cross-validation the fitted values of the model itself are plotted, and no refitting
    // is needed.
    if (cv == cabfac::CrossValidation::None) {
        run(
            ui::given(std::pair{m_prepared, m_model}),
            [reconOf](const auto& fitted) { return reconOf(*fitted.first, *fitted.second, fitted.second->yhat); },
            show);
        return;
    }
    // The pair holds shared pointers, so the run keeps its own hold on the eigenanalysis and model
    // it started with. The random option follows the chosen method, as not every method need draw
    // random numbers.
    run(ui::given(std::pair{m_prepared, m_model}),
        [cv, reconOf](const auto& fitted, const base::ProgressCallback& progress) {
            return reconOf(*fitted.first, *fitted.second,
                           cabfac::crossvalidate(*fitted.first, *fitted.second, cv, progress));
        },
        show, {.random = cabfac::drawsRandom(cv), .progress = true});
}

void TcabfacForm::fillSummary()
{
    const cabfac::Prepared& p = *m_prepared;
    summaryGrid->beginUpdate();
    summaryGrid->clearCells();
    // Sizes are columns, then rows; the extra row is the heading, so component k stands in row k.
    summaryGrid->setSize(3, p.eigensretain + 1);
    summaryGrid->setCell(0, 0, "PC");
    summaryGrid->setCell(1, 0, "Eigenvalue");
    summaryGrid->setCell(2, 0, "% variance");
    for (int k = 1; k <= p.eigensretain; ++k) {
        const double l = p.lambda[uz(k)];
        summaryGrid->setCell(0, k, std::to_string(k));
        summaryGrid->setCell(1, k, numlib::num(l, 5));
        // The share is taken of eigtotal: an eigenvalue of 2.5 with a total of 10 gives 25
        // percent.
        summaryGrid->setCell(2, k, base::formatFixedSignificant(100 * l / p.eigtotal, 4, 2, base::decimalSeparator()));
    }
    summaryGrid->endUpdate();
}

void TcabfacForm::columnsPlot1()
{
    // The list is empty before the first analysis, and also when the first eigenvalue lies under
    // the floor.
    if (!m_model || !m_record || pc1Combo->count() == 0)
        return;
    // The axis defaults are set only when beginDrawing() returns true, while the titles below are
    // set on every call because they follow the lists. The lambda lets the plot call this method
    // again for a redraw.
    if (grc.beginDrawing([this] { columnsPlot1(); })) {
        grc->axes = true;
        grc->centerAx = true;
        grc->frame = false;
    }
    const int i = pc1Combo->currentIndex() + 1, j = pc2Combo->currentIndex() + 1;
    grc->xlabeltext = "Factor " + std::to_string(i);
    grc->ylabeltext = "Factor " + std::to_string(j);
    graph::setscale(*grc);
    const cabfac::Model& m = *m_model;
    const int rows = m_prepared->m;
    // One element longer than the number of samples, as the loop fills from index 1; the row data
    // passed to addscatter() belongs to the same sample numbers.
    TarrayE x(uz(rows) + 1, 0.0), y(uz(rows) + 1, 0.0);
    for (int r = 1; r <= rows; ++r) {
        x[uz(r)] = m.f[r][i];
        y[uz(r)] = m.f[r][j];
    }
    using Piece = multivariate::ordscatter::Piece;
    const multivariate::ordscatter::Options o =
        multivariate::checkedScatter(m_plot.current(), {Piece::Points, Piece::Labels, Piece::Hulls, Piece::Ellipses,
                                                        Piece::Tree, Piece::GroupLabels});
    multivariate::ordscatter::addscatter(*grc, x, y, multivariate::pcoplots::rowsOf(*m_record), o);
    graph::autoscale(*grc, true, true);
    graph::drawgraph(*grc);
}

void TcabfacForm::columnsPlot2()
{
    if (!m_model || !m_record || compoCombo->count() == 0)
        return;
    if (grc2.beginDrawing([this] { columnsPlot2(); })) {
        grc2->axes = true;
        grc2->centerAx = true;
        grc2->xlabels = true;
        grc2->ylabeltext = "Score";
    }
    const cabfac::Prepared& p = *m_prepared;
    const int k = compoCombo->currentIndex() + 1;
    // With an environmental first column the taxa start one column later in the record. Taxon 1
    // then has its name at index 1 + 1 - 1 = 1, the second column; without it, at index 0.
    const int offset = p.hasenv ? 1 : 0;
    TarrayE values(uz(p.n) + 1, 0.0);
    StringList names;
    for (int i = 1; i <= p.n; ++i) {
        values[uz(i)] = m_model->a[i][k];
        names.emplace_back(cform::entryOf(m_record->colnames, offset + i - 1));
    }
    grc2->xlabelstringlist = names;
    grc2->M = p.n;
    graph::setscale(*grc2);
    graph::addbars(*grc2, values, 1, 1, 1, TarrayCol(uz(p.n) + 1, base::kTan), false);
    graph::autoscale(*grc2, true, true);
    // Set after autoscale() so that this fixed range is the one that stays: 12 taxa give an axis
    // from 0 to 13, which leaves room beside the first and last bar.
    grc2->xscalestart = 0;
    grc2->xscaleend = p.n + 1;
    graph::setscale(*grc2);
    graph::drawgraph(*grc2);
}

void TcabfacForm::columnsPlot3()
{
    // m_recon is empty between showAnalysis() and the end of the first crossValidate(), and a
    // redraw may be asked for in that time.
    if (!m_prepared || !m_prepared->hasenv || !m_record || m_recon.empty() || !m_model || !m_model->error.empty())
        return;
    const cabfac::Prepared& p = *m_prepared;
    const cabfac::Fit fit = cabfac::fitOf(p.env, m_recon, p.m);
    if (!std::isfinite(fit.rmse)) {
        // No sample has an estimate (said when the run ended).
        clearReconstruction();
        return;
    }
    const multivariate::calibration::PlotOptions o = m_reconPlot.current({.hullsFirst = true});
    // Built apart from the visible plot: buildPlot() returns an error text, and only when that is
    // empty are the objects appended to grc3.
    graph::grcontext scratch;
    double r = 0;
    // A reconstruction without spread was refused when its run ended.
    if (!multivariate::calibration::buildPlot(scratch, p.env, m_recon, p.m, multivariate::pcoplots::rowsOf(*m_record),
                                              o, r)
             .empty()) {
        clearReconstruction();
        return;
    }
    if (grc3.beginDrawing([this] { columnsPlot3(); })) {
        grc3->axes = true;
        grc3->xlabels = false;
        grc3->xlabeltext = std::string(cform::entryOf(m_record->colnames, 0));
        grc3->ylabeltext = "Reconstructed";
    }
    graph::setscale(*grc3);
    graph::appendobjects(*grc3, scratch.grobjects);
    r2Label->setText(QString::fromStdString(numlib::num(fit.r2, 5)));
    rmsepLabel->setText(QString::fromStdString(
        std::isfinite(fit.rmse) ? base::formatGeneral(fit.rmse, 4, 4, base::decimalSeparator()) : "NA"));
    graph::autoscale(*grc3, true, true);
    graph::drawgraph(*grc3);
}

// Leaves m_recon alone; callers that drop the estimates overwrite it themselves. A first analysis
// with a singular fit comes here before the plot was ever drawn, hence the test of grc3.
void TcabfacForm::clearReconstruction()
{
    r2Label->setText("NA");
    rmsepLabel->setText("NA");
    if (grc3) {
        graph::cleargraph(*grc3);
        graph::drawgraph(*grc3);
    }
}

void TcabfacForm::fillFactors()
{
    const cabfac::Model& m = *m_model;
    const int rows = m_prepared->m;
    factorsGrid->beginUpdate();
    factorsGrid->clearCells();
    // One row per sample and one column per factor, plus headings. All factors of the model are
    // listed, also those left out of the plot lists for a small eigenvalue.
    factorsGrid->setSize(m.factorsn + 1, rows + 1);
    for (int k = 1; k <= m.factorsn; ++k)
        factorsGrid->setCell(k, 0, "Factor " + std::to_string(k));
    for (int r = 1; r <= rows; ++r) {
        factorsGrid->setCell(0, r, cform::entryOf(m_record->rownames, r - 1));
        for (int k = 1; k <= m.factorsn; ++k)
            factorsGrid->setCell(k, r, numlib::num(m.f[r][k], 5));
    }
    factorsGrid->endUpdate();
}

void TcabfacForm::fillScores()
{
    const cabfac::Model& m = *m_model;
    const cabfac::Prepared& p = *m_prepared;
    // The same shift as in columnsPlot2(), so that bars and table name the taxa alike.
    const int offset = p.hasenv ? 1 : 0;
    scoresGrid->beginUpdate();
    scoresGrid->clearCells();
    scoresGrid->setSize(m.factorsn + 1, p.n + 1);
    for (int k = 1; k <= m.factorsn; ++k)
        scoresGrid->setCell(k, 0, "Factor " + std::to_string(k));
    for (int i = 1; i <= p.n; ++i) {
        scoresGrid->setCell(0, i, cform::entryOf(m_record->colnames, offset + i - 1));
        for (int k = 1; k <= m.factorsn; ++k)
            scoresGrid->setCell(k, i, numlib::num(m.a[i][k], 5));
    }
    scoresGrid->endUpdate();
}

// Shows the fitted values of the model. crossValidate() does not refill this table, so it can
// differ from the plot when a cross-validation is chosen.
void TcabfacForm::fillEnv()
{
    const cabfac::Prepared& p = *m_prepared;
    const cabfac::Model& m = *m_model;
    reconGrid->beginUpdate();
    reconGrid->clearCells();
    reconGrid->setSize(4, p.m + 1);
    reconGrid->setCell(1, 0, cform::entryOf(m_record->colnames, 0));
    reconGrid->setCell(2, 0, "Reconstructed");
    reconGrid->setCell(3, 0, "Residual");
    for (int r = 1; r <= p.m; ++r) {
        const double e = p.env[uz(r)], y = m.yhat[uz(r)];
        reconGrid->setCell(0, r, cform::entryOf(m_record->rownames, r - 1));
        reconGrid->setCell(1, r, numlib::num(e, 5));
        reconGrid->setCell(2, r, numlib::num(y, 5));
        // Reconstructed minus observed: 12.5 for an observed 12 gives 0.5, so a positive residual
        // is an overestimate.
        reconGrid->setCell(3, r, numlib::num(y - e, 5));
    }
    reconGrid->endUpdate();
}

void TcabfacForm::saveButtonClick()
{
    // Tested here as well as through the button's state, since the method is public and can be
    // called directly.
    if (!m_model || !m_prepared || !m_prepared->hasenv || !m_model->error.empty())
        return;
    const auto answer = ui::Dialogs::saveFile("Save transfer function", QString(), QString());
    if (!answer)
        return;
    // The lambda refers to the local answer, so it relies on run() calling it before returning.
    // What is saved comes from the fitted model; the cross-validation choice has no part in it.
    run(ui::held, [&] {
        const std::string error = multivariate::tffile::save(
            answer->path.toStdString(), cabfac::transferFunction(*m_prepared, *m_model), base::decimalSeparator());
        if (!error.empty())
            ui::showError(error);
    });
}
