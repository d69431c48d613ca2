/*
 * Builds the principal components window and moves one result at a time through it. execute()
 * fetches a selection, makeCompute() turns it and the option controls into a task, and
 * showResult() stores the outcome in m_record and m_result before filling each page. The plot and
 * table methods read just these two members and the controls, so changing a box or list redraws
 * without a new computation. They return at once while no record is held, which lets the controls
 * be connected before the first run.
 */
#include "multivariate/pcaform.h"

#include "base/messages.h"
#include "graph/ui/imageplotbox.h"
#include "multivariate/pca3dtab.h"
#include "multivariate/pcaplots.h"
#include "multivariate/pcatables.h"
#include "multivariate/pcoplots.h"
#include "multivariate/plotchecks.h"
#include "ui/radiogroup.h"
#include "numlib/reportwriter.h"
#include "ui/controls.h"
#include "ui/refusals.h"
#include "ui/reportview.h"
#include "ui/resultgrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace pca = multivariate::pca;
namespace plots = multivariate::pcaplots;

namespace {

// One hook serves every window of the class. As a local static it is constructed at first use and
// starts empty, so showResult() tests it before calling.
TpcaForm::Rebuild3d& rebuild3d()
{
    static TpcaForm::Rebuild3d hook;
    return hook;
}

// Backgrounds of the loading table's value cells. The top byte FF makes both colours opaque.
const QColor kSupplementaryTint = QColor::fromRgba(0xFFFAEBD7u);
const QColor kActiveTint = QColor::fromRgba(0xFFFFFFFFu);

QLabel* label(const QString& text, QWidget* parent)
{
    return new QLabel(text, parent);
}

} // namespace

// Replaces the hook for all windows, those already open included. Passing an empty function turns
// it off.
void TpcaForm::setRebuild3d(Rebuild3d hook)
{
    rebuild3d() = std::move(hook);
}

// The pages are made first and filled later. The component lists start empty, so the plot
// callbacks connected here do nothing until showResult() has filled them.
TpcaForm::TpcaForm(QWidget* owner) : graph::PlotWindow(owner)
{
    describe(description);

    // Summary: the eigenvalue table and the options of the computation.
    summaryGrid = ui::named(new ui::ResultGrid(this), "summaryGrid");
    summaryGrid->setDefaultColWidth(85);
    summaryGrid->setDefaultRowHeight(20);
    const ui::SidePage summary = addSidePage("Summary", summaryGrid);
    summary.page->setObjectName("TabItemSummary");
    summary.add(label("Matrix", summary.page));
    matrixCombo = summary.add(ui::comboBox("matrixCombo", {"Variance-covariance", "Correlation"}, summary.page));
    summary.add(label("Groups", summary.page));
    groupsCombo =
        summary.add(ui::comboBox("groupsCombo", {"Disregard", "Within-group", "Between-group"}, summary.page));
    summary.add(label("Missing values", summary.page));
    missingCombo =
        summary.add(ui::comboBox("missingCombo", {"Mean value imputation", "Iterative imputation"}, summary.page));
    summary.add(label("Suppl. vars:", summary.page));
    envirEdit = summary.add(ui::countBox("envirEdit", "0", summary.page));
    summary.add(label("Bootstrap N:", summary.page));
    bootEdit = summary.add(ui::countBox("bootEdit", "0", summary.page));
    // From here on the controls are bound to members of pca::Options, so makeCompute() reads them
    // all in one call instead of asking each widget.
    m_options.choice(matrixCombo, &pca::Options::matrix);
    m_options.choice(groupsCombo, &pca::Options::groups);
    m_options.choice(missingCombo, &pca::Options::missing);
    m_options.whole(envirEdit, &pca::Options::envn, pca::kSupplementary);
    m_options.whole(bootEdit, &pca::Options::bootn, pca::kBootstrap);
    recomputeButton = summary.add(ui::pushButton("Recompute", "recomputeButton", summary.page));
    registerComputeControl(recomputeButton);
    connect(recomputeButton, &QPushButton::clicked, this, &TpcaForm::recompute);

    // Scatter plot.
    const ui::SidePage scatter = addPlot({.caption = "Scatter plot",
                                          .bitmap = QSize(471, 404),
                                          .pageName = "TabItemScatter",
                                          .minimum = QSize(200, 200)});
    scatter.add(label("X axis:", scatter.page));
    pc1Combo = scatter.add(ui::comboBox("pc1Combo", {}, scatter.page));
    scatter.add(label("Y axis:", scatter.page));
    pc2Combo = scatter.add(ui::comboBox("pc2Combo", {}, scatter.page));
    using Flags = plots::ScatterOptions;
    const std::vector<QCheckBox*> boxes =
        multivariate::addFlagBoxes<Flags>(scatter, m_plot,
                                          {{"95% ellipses", "ellipseCheck", &Flags::ellipses},
                                           {"Convex hulls", "convexCheck", &Flags::hulls},
                                           {"Min. spanning tree", "mstCheck", &Flags::tree},
                                           {"Row labels", "labelsCheck", &Flags::labels},
                                           {"Biplot", "biplotCheck", &Flags::biplot},
                                           {"Eigenvalue scale", "scaleCheck", &Flags::eigenscale},
                                           {"Group labels", "grouplabelsCheck", &Flags::grouplabels},
                                           {"Triplot", "triplotCheck", &Flags::triplot}},
                                          [this] { columnsPlot1(); });
    // The indexes follow the order of the list above, counted from 0: 5 is "Eigenvalue scale" and
    // 7 is "Triplot". A box inserted ahead of them shifts both.
    m_scaleCheck = boxes[5];
    triplotCheck = boxes[7];
    // Triplot vectors need supplementary variables, so the box stays disabled until showResult()
    // finds envn above 0.
    triplotCheck->setEnabled(false);
    // The scale box has a second effect besides the redraw from addFlagBoxes: the score table
    // applies the same factor and has to be filled again.
    connect(m_scaleCheck, &QCheckBox::toggled, this, [this] { fillScoreTable(); });
    addSettingsButton();
    for (QComboBox* combo : {pc1Combo, pc2Combo})
        connect(combo, &QComboBox::currentIndexChanged, this, [this] { columnsPlot1(); });

    // Loadings plot.
    PaintBox2 = grc2.build(*this, {.caption = "Loadings plot",
                                   .bitmap = QSize(471, 404),
                                   .pageName = "TabItemLoadingsplot",
                                   .boxName = "PaintBox2",
                                   .minimum = QSize(200, 200)});
    const ui::SidePage loadings = grc2.side();
    // Switching between coefficients and correlations changes the loading table too, hence true. A
    // new component in the list below only changes the bars, as the table already has a column for
    // every component.
    loadings.add(
        ui::radioGroup("Values", "valuesGroup", loadings.page,
                       {{"Coefficients", "coeffRadio", &coeffRadio}, {"Correlations", "corrRadio", &corrRadio}}, 0,
                       this, [this] { columnsPlot2(true); }));
    loadings.add(label("Component", loadings.page));
    compoCombo = loadings.add(ui::comboBox("compoCombo", {}, loadings.page));
    connect(compoCombo, &QComboBox::currentIndexChanged, this, [this] { columnsPlot2(false); });
    grc2.addSettingsButton("graphsetButton2");

    // Scree plot.
    grc3.build(*this, {.caption = "Scree plot",
                       .bitmap = QSize(471, 404),
                       .pageName = "TabItemScree",
                       .boxName = "PaintBox3",
                       .minimum = QSize(200, 200)});
    const ui::SidePage scree = grc3.side();
    multivariate::addFlagBoxes<ScreeFlags>(scree, m_scree, {{"Broken stick", "brstickCheck", &ScreeFlags::brokenStick}},
                                           [this] { columnsPlot3(); });
    grc3.addSettingsButton("graphsetButton3");

    Grid1 = addGridPage("Scores", "Grid1");
    Grid1->setDefaultColWidth(80);
    Grid1->parentWidget()->setObjectName("TabItemScores");
    Grid2 = addGridPage("Loadings", "Grid2");
    Grid2->setDefaultColWidth(80);
    Grid2->parentWidget()->setObjectName("TabItemLoadings");
    sphericityHTMLText = addReportPage("Sphericity", "sphericityHTMLText");
    sphericityHTMLText->parentWidget()->setObjectName("TabItemSphericity");
    // Created without a parent because addTab() below hands it to the tab widget, which then owns
    // it together with the view inside.
    m_tab3d = new QWidget;
    m_tab3d->setObjectName("TabItem3d");
    auto* layout3d = new QVBoxLayout(m_tab3d);
    layout3d->setContentsMargins(0, 0, 0, 0);
    m_view3d = new multivariate::Pca3dTab(m_tab3d);
    layout3d->addWidget(m_view3d);
    TabControl1()->addTab(m_tab3d, "3D scatter");
    setPageSource(m_tab3d, m_view3d->Viewport3D1(), m_view3d->Viewport3D1());
    TabControl1()->setCurrentIndex(0);
}

TpcaForm::~TpcaForm() = default;

std::optional<TpcaForm::Compute> TpcaForm::makeCompute(const Selected& selected, ui::RunOptions& runOptions)
{
    // Copied ahead of read(), because the count put back after a refusal is the one from before
    // this reading.
    const pca::Options before = m_options.current();
    const std::optional<pca::Options> options = m_options.read();
    if (!options)
        return std::nullopt;
    // The supplementary columns are among the selection's; a count the
    // selection refuses gives the box back the count it had.
    if (const std::string refused = pca::supplementaryRefusal(options->envn, selected.record->numcolumns);
        !refused.empty()) {
        m_options.put(envirEdit, QString::number(before.envn));
        ui::showError(refused);
        return std::nullopt;
    }
    runOptions.random = runOptions.progress = options->bootn > 0;
    // The task takes its own copy of the options and does not capture the window, so changes made
    // to the controls while it runs cannot reach it. The data come in through the selection
    // argument.
    return Compute([options = *options](const Selected& s, const base::ProgressCallback& progress) {
        return pca::compute(pca::inputOf(*s.record), options, progress);
    });
}

// The return type is deduced, so this definition has to stay above execute(), which calls it.
auto TpcaForm::shows()
{
    return ui::onFailure(
        [this](pca::Result result, const Selected& selected) { showResult(std::move(result), selected.record); },
        // A failed run in a window with results says so on its sphericity page.
        [this](const pca::Result&) {
            // showResult() is what first shows the window. A failure before any success therefore
            // finds it hidden and writes nothing.
            if (isVisible())
                sphericityHTMLText->setText(pca::kSphericityFailed);
        });
}

void TpcaForm::execute()
{
    run(ui::selection(ui::fetch::arrayTwoByTwo,
                      [](numlib::TmyarrayP& fetched) {
                          Selected selected;
                          // A selection with too many columns carries only the error and its
                          // record stays null. makeCompute() reads the record without a null test,
                          // so it counts on refused selections being stopped before it.
                          if (fetched->numcolumns > pca::kMaxColumns)
                              selected.error = pca::kTooManyColumns;
                          else
                              selected.record = std::move(fetched);
                          return selected;
                      }),
        ui::fresh(
            [this](const Selected& selected, ui::RunOptions& runOptions) { return makeCompute(selected, runOptions); }),
        shows());
}

// Takes over a finished run. The order matters: the members are stored first because everything
// below reads them, then the component lists are filled, and only then the plots drawn, since
// these take their components from the lists.
void TpcaForm::showResult(pca::Result result, std::shared_ptr<numlib::Tmyarray> record)
{
    m_record = std::move(record);
    m_result = std::move(result);
    const numlib::Tmyarray& rec = *m_record;
    std::int64_t missing = 0;
    // The count covers every column of the record, supplementary ones included. A single missing
    // value is enough to enable the choice of imputation.
    for (int i = 1; i <= rec.numrows; ++i)
        for (int j = 1; j <= rec.numcolumns; ++j)
            missing += rec.arr[i][j] == MISSING;
    missingCombo->setEnabled(missing > 0);
    // Within-group and between-group analyses need at least two groups to differ from the plain
    // one.
    groupsCombo->setEnabled(rec.numgroups1 >= 2);
    {
        // Without the block, unchecking the box would redraw the scatter while the component lists
        // still belong to the previous result.
        const QSignalBlocker block(triplotCheck);
        if (m_result.envn == 0)
            triplotCheck->setChecked(false);
        triplotCheck->setEnabled(m_result.envn > 0);
    }
    // After a refusal the box reads 0, so a later recompute does not ask for the same bootstrap
    // again.
    if (m_result.bootRefused)
        m_options.put(bootEdit, "0");
    // A bootstrap asked for: it ran, or was refused for the groups.
    fillSummary(m_result.bootn > 0 || m_result.bootRefused);
    // Must come before the plots: the first two return early on empty lists. It blocks the lists'
    // signals, so the explicit calls below are what draws the new result.
    fillComponentLists();
    columnsPlot1();
    columnsPlot2(true);
    columnsPlot3();
    fillScoreTable();
    sphericityHTMLText->setText(m_result.sphericity);
    // Three axes need three components. With 5 variables and 5 components, 999 rows are still
    // built and 1000 are not.
    const bool build3d = m_result.numcomp > 2 && m_result.M < 1000 && m_result.p < 1000;
    // Called in both cases, because a false flag is what removes the scene of the previous result.
    m_view3d->columnsPlot3d(m_result, *m_record, m_scaleCheck->isChecked(), build3d);
    // Calling an empty std::function throws, so the test is needed when no hook was set.
    if (rebuild3d())
        rebuild3d()(*this, build3d);
    QWidget::show();
}

// bootAsked decides whether the interval columns exist and bootDone whether they are filled. A
// refused bootstrap thus shows two empty columns.
void TpcaForm::fillSummary(bool bootAsked)
{
    const pca::Result& r = m_result;
    multivariate::pcatables::fillSummary(summaryGrid, r.numcomp, r.d, r.total, bootAsked, r.bootDone, r.booteiglo,
                                         r.booteighi);
}

// The lists run to m_result.listed, whereas the score and loading tables run to numcomp.
void TpcaForm::fillComponentLists()
{
    multivariate::pcatables::fillComponentLists(m_result.listed, pc1Combo, pc2Combo, compoCombo);
}

// Computes each score from the data and the loadings while filling the cell. With the scale box
// on, component k is multiplied by scalefactor(): an eigenvalue of 4 gives 0.5, so a score of 3 is
// shown as 1.5.
void TpcaForm::fillScoreTable()
{
    if (!m_record || m_result.numcomp == 0)
        return;
    const pca::Result& r = m_result;
    const bool scaled = m_scaleCheck->isChecked();
    multivariate::pcatables::fillComponentTable(Grid1, r.M, r.numcomp, m_record->rownames, [&r, scaled](int i, int k) {
        const double factor = scaled ? plots::scalefactor(r, k) : 1.0;
        return factor * pca::score(r.arr, r.V, r.p, i, k);
    });
}

// Lists one row per variable, supplementary ones first as in colnames, and one column per
// component. With envn 2 and p 3 there are 5 rows: rows 1 and 2 read envcorr, and row 3 is active
// variable 1.
void TpcaForm::fillLoadTable()
{
    if (!m_record || m_result.numcomp == 0)
        return;
    const pca::Result& r = m_result;
    const bool correlations = corrRadio->isChecked();
    const int N = r.envn + r.p;
    Grid2->beginUpdate();
    Grid2->clearCells();
    Grid2->setSize(r.numcomp + 1, N + 1);
    for (int k = 1; k <= r.numcomp; ++k)
        Grid2->setCell(k, 0, QString("PC %1").arg(k));
    for (int row = 1; row <= N; ++row) {
        // Row numbers start at 1 and colnames at 0. A row beyond the names keeps the blank heading
        // left by clearCells().
        if (static_cast<std::size_t>(row) <= m_record->colnames.size())
            Grid2->setCell(0, row, std::string_view(m_record->colnames[static_cast<std::size_t>(row - 1)]));
        const bool supplementary = row <= r.envn;
        for (int k = 1; k <= r.numcomp; ++k) {
            // Zero or negative on supplementary rows, so it may index V only after the
            // supplementary case has been ruled out. Those rows show envcorr whichever radio
            // button is checked.
            const int j = row - r.envn;
            const double value = supplementary  ? r.envcorr[row][k]
                                 : correlations ? pca::loadingcorrelation(r, j, k)
                                                : r.V[j][k];
            Grid2->setCell(k, row, numlib::num(value, 5));
            Grid2->setCellColor(k, row, supplementary ? kSupplementaryTint : kActiveTint);
        }
    }
    Grid2->endUpdate();
}

void TpcaForm::columnsPlot1()
{
    if (!m_record || pc1Combo->count() == 0 || pc2Combo->count() == 0)
        return;
    if (grc.beginDrawing([this] { columnsPlot1(); })) {
        // Assigned only when beginDrawing() returns true; on other calls the graph keeps the
        // values it has.
        grc->axes = true;
        grc->centerAx = true;
        grc->frame = false;
    }
    graph::setscale(*grc);
    const numlib::Tmyarray& rec = *m_record;
    const multivariate::ordscatter::Rows rows = multivariate::pcoplots::rowsOf(rec);
    plots::ScatterOptions o = m_plot.current();
    // The axes come from the lists rather than the bound options. List positions start at 0 and
    // components at 1, so the second item is component 2.
    o.x = pc1Combo->currentIndex() + 1;
    o.y = pc2Combo->currentIndex() + 1;
    plots::buildscatter(*grc, m_result, rows, rec.colnames, o);
    graph::autoscale(*grc, true, true);
    graph::drawgraph(*grc);
}

void TpcaForm::columnsPlot2(bool loadtable)
{
    if (!m_record || compoCombo->count() == 0)
        return;
    // The re-plot goes through replot2(), which passes false, so redrawing the graph does not
    // rewrite the loading table.
    if (grc2.beginDrawing([this] { replot2(); }))
        grc2->centerAx = true;
    graph::setscale(*grc2);
    plots::buildloadings(*grc2, m_result, m_record->colnames, compoCombo->currentIndex() + 1, corrRadio->isChecked());
    graph::autoscale(*grc2, true, true);
    // Replaces the automatic x range so that bars 1 to p keep one unit free at each end: 4
    // variables give 0 to 5. The range changes after autoscale(), so setscale() has to run again
    // before drawing.
    grc2->xscalestart = 0;
    grc2->xscaleend = m_result.p + 1;
    graph::setscale(*grc2);
    graph::drawgraph(*grc2);
    if (loadtable)
        fillLoadTable();
}

void TpcaForm::columnsPlot3()
{
    // This plot has no component list, so the number of components itself is tested.
    if (!m_record || m_result.numcomp == 0)
        return;
    if (grc3.beginDrawing([this] { columnsPlot3(); })) {
        grc3->axes = true;
        grc3->xlabeltext = "Component";
        grc3->ylabeltext = "Eigenvalue %";
    }
    graph::setscale(*grc3);
    plots::buildscree(*grc3, m_result, m_scree.current().brokenStick);
    graph::autoscale(*grc3, true, true);
    // Same margin as for the loadings: 6 components give an axis from 0 to 7.
    grc3->xscalestart = 0;
    grc3->xscaleend = m_result.numcomp + 1;
    graph::setscale(*grc3);
    graph::drawgraph(*grc3);
}
