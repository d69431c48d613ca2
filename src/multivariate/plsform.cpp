/*
 * Builds the window of a two-block partial least squares analysis, starts its computation and
 * shows the result as two plots and three tables. The constructor lays out the pages and binds the
 * option controls; execute obtains the selection and the block split, computes, and passes the
 * result to showResult. From then on the plots and tables read the shared m_result and m_record,
 * which showResult replaces together. The plot controls call columnsPlot and columnsPlot2
 * directly, so changing an axis or a block redraws without a new computation.
 */
#include "multivariate/plsform.h"

#include "base/messages.h"
#include "graph/core/groupoverlays.h"
#include "graph/core/seriesbuilders.h"
#include "graph/ui/imageplotbox.h"
#include "multivariate/constrainedkit.h"
#include "multivariate/ordscatter.h"
#include "multivariate/pcoplots.h"
#include "multivariate/plotchecks.h"
#include "ui/radiogroup.h"
#include "multivariate/scatterkit.h"
#include "numlib/distances.h"
#include "numlib/reportwriter.h"
#include "ui/controls.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>

#include <algorithm>

namespace pls = multivariate::pls;
namespace cform = multivariate::constrainedkit;

namespace {

constexpr std::uint32_t kCyan = 0xFF00FFFFu;

} // namespace

TplsForm::TplsForm(QWidget* owner) : graph::PlotWindow(owner)
{
    describe(description);

    summaryGrid = ui::named(new ui::ResultGrid(this), "summaryGrid");
    const ui::SidePage summary = addSidePage("Summary", summaryGrid);
    summary.add(new QLabel("Matrix", summary.page));
    matrixCombo = summary.add(ui::comboBox("matrixCombo", {"Variance-covariance", "Correlation"}, summary.page));
    summary.add(new QLabel("Permutation N:", summary.page));
    permutEdit = summary.add(ui::countBox("permutEdit", "99", summary.page));
    // The order of the list matters: "Variance-covariance" comes first and stands for false,
    // "Correlation" second and stands for true.
    m_options.choice(matrixCombo, &pls::Options::correlation);
    // The box starts with the text 99, the same number as the initial value in kPermutationRange;
    // the two have to be changed together.
    m_options.whole(permutEdit, &pls::Options::permutations, pls::kPermutationRange);
    recomputeButton = summary.add(ui::pushButton("Recompute", "recomputeButton", summary.page));
    registerComputeControl(recomputeButton);
    connect(recomputeButton, &QPushButton::clicked, this, [this] { rerun(); });
    summary.add(new QLabel("Squared covar %:", summary.page));
    sqcovarLabel = summary.add(ui::named(new QLabel(summary.page), "sqcovarLabel"));

    const ui::SidePage scatter =
        addPlot({.caption = "Scatter plot", .bitmap = QSize(381, 346), .minimum = QSize(200, 200)});
    scatter.add(new QLabel("X axis:", scatter.page));
    xaxisCombo = scatter.add(ui::comboBox("xaxisCombo", {}, scatter.page));
    xblockCombo = scatter.add(ui::comboBox("xblockCombo", {"Block 1", "Block 2"}, scatter.page));
    scatter.add(new QLabel("Y axis:", scatter.page));
    yaxisCombo = scatter.add(ui::comboBox("yaxisCombo", {}, scatter.page));
    yblockCombo = scatter.add(ui::comboBox("yblockCombo", {"Block 1", "Block 2"}, scatter.page));
    // Block 1 on the x axis against block 2 on the y axis, so the first scatter shows the pair of
    // score sets whose covariance the first axis maximises. It is set before the lists are
    // connected and so triggers no drawing.
    yblockCombo->setCurrentIndex(1);
    // The object names choose which of the common scatter boxes appear; "Group labels" is left out
    // here.
    multivariate::addFlagBoxes(scatter, m_plot,
                               multivariate::scatterBoxesNamed<multivariate::pcoplots::Flags>(
                                   {"ellipseCheck", "convexCheck", "mstCheck", "labelsCheck"}),
                               [this] { columnsPlot(); });
    addSettingsButton();
    // One slot serves the four lists, because columnsPlot reads their state itself. It returns at
    // once as long as there is no result to draw.
    for (QComboBox* combo : {xaxisCombo, xblockCombo, yaxisCombo, yblockCombo})
        connect(combo, &QComboBox::currentIndexChanged, this, [this] { columnsPlot(); });

    Grid1 = addGridPage("Scores", "Grid1");
    Grid1->setDefaultColWidth(90);

    // The second plot page has its own graph, paint box and settings button, so its settings stay
    // apart from those of the scatter.
    grc2.build(
        *this,
        {.caption = "Loadings plot", .bitmap = QSize(381, 346), .boxName = "PaintBox2", .minimum = QSize(200, 200)});
    const ui::SidePage loadings = grc2.side();
    // The group also fills in the two radio button pointers. columnsPlot2 asks only block1Radio,
    // so an unchecked first button means block 2.
    loadings.add(ui::radioGroup("Block", "blockGroup", loadings.page,
                                {{"1", "block1Radio", &block1Radio}, {"2", "block2Radio", &block2Radio}}, 0, this,
                                [this] { columnsPlot2(); }));
    loadings.add(new QLabel("Axis:", loadings.page));
    axisCombo = loadings.add(ui::comboBox("axisCombo", {}, loadings.page));
    connect(axisCombo, &QComboBox::currentIndexChanged, this, [this] { columnsPlot2(); });
    grc2.addSettingsButton("graphsetButton2");

    Grid2 = addGridPage("Loadings", "Grid2");
    TabControl1()->setCurrentIndex(0);
}

TplsForm::~TplsForm() = default;

// Hands run its three stages: one that fetches and checks the selection, one that reads the
// options and returns the computation, and one that shows the result.
void TplsForm::execute()
{
    const cform::Question question{"Partial Least Squares", "Variables in first block:", pls::kFirstBlock};
    run(ui::selection(ui::fetch::array,
                      [&question](numlib::TmyarrayP& selected) -> std::optional<Blocks> {
                          // An empty answer ends the run without a message from here. The M of the
                          // answer is the number of columns in the first block, not the row count
                          // that pls calls M.
                          std::optional<cform::Fetched> fetched = cform::ask(question, selected);
                          if (!fetched)
                              return std::nullopt;
                          const numlib::Tmyarray& rec = *fetched->record;
                          // pls::compute does not repeat this test of the split. Its text travels
                          // in the Blocks, where a non-empty error refuses the selection.
                          std::string error = pls::check(rec.numrows, rec.numcolumns, fetched->M);
                          return Blocks{std::move(fetched->record), fetched->M, std::move(error)};
                      }),
        ui::fresh([this](ui::RunOptions& runOptions) -> std::optional<Compute> {
            // The options are read anew at each start, so a recomputation picks up what the
            // controls show then. Without a valid set there is no computation.
            const std::optional<pls::Options> options = m_options.read();
            if (!options)
                return std::nullopt;
            // Random numbers are drawn only by the permutation test, so a run with 0 permutations
            // is not marked as random.
            runOptions.random = options->permutations > 0;
            // The options are captured by value, so the computation never reads the controls and
            // later edits cannot alter a run under way.
            return [options = *options](const Blocks& blocks, const base::ProgressCallback& progress) {
                const numlib::Tmyarray& rec = *blocks.record;
                pls::Input input;
                input.arr = rec.arr;
                input.M = rec.numrows;
                input.N = rec.numcolumns;
                input.p1 = blocks.p1;
                return pls::compute(input, options, progress);
            };
        }),
        [this](pls::Result result, const Blocks& blocks) { showResult(std::move(result), blocks.record); },
        {.progress = true});
}

// Puts the new record and result in place before anything is drawn, since the fill and plot
// methods read only the members. The block choices are kept from the previous result, while the
// axis lists are rebuilt and go back to axis 1.
void TplsForm::showResult(pls::Result result, std::shared_ptr<numlib::Tmyarray> record)
{
    m_record = std::move(record);
    m_result = std::make_shared<const pls::Result>(std::move(result));
    // The distances belong to the previous data; emptying them makes columnsPlot build new ones
    // when the tree is next wanted.
    m_distmat = {};
    fillSummary();
    {
        // clear and addItem change the current index and would start drawings with half-filled
        // lists. The blockers end with this scope, and each plot is then drawn once below.
        const QSignalBlocker b1(xaxisCombo), b2(yaxisCombo), b3(axisCombo);
        for (QComboBox* combo : {xaxisCombo, yaxisCombo, axisCombo})
            combo->clear();
        // The lists offer at most six axes, the tables all of them: blocks of 3 and 8 columns give
        // 3 entries, blocks of 10 and 9 give 6.
        for (int i = 1; i <= std::min(m_result->pmin, 6); ++i) {
            xaxisCombo->addItem(QString("Axis %1").arg(i));
            yaxisCombo->addItem(QString("Axis %1").arg(i));
            axisCombo->addItem(QString::number(i));
        }
        for (QComboBox* combo : {xaxisCombo, yaxisCombo, axisCombo})
            combo->setCurrentIndex(0);
    }
    columnsPlot();
    columnsPlot2();
    fillScores();
    fillLoadings();
    QWidget::show();
}

// Cells are addressed as column, then row, with the headings in row 0 and axis k in row k. The
// fourth column exists only when permutations were asked for.
void TplsForm::fillSummary()
{
    const pls::Result& r = *m_result;
    const bool test = r.permutations >= 1;
    summaryGrid->beginUpdate();
    summaryGrid->clearCells();
    summaryGrid->setSize(test ? 4 : 3, r.pmin + 1);
    summaryGrid->setCell(0, 0, "Axis");
    summaryGrid->setCell(1, 0, "Sing.val.");
    summaryGrid->setCell(2, 0, "% covar");
    if (test)
        summaryGrid->setCell(3, 0, "Perm.p");
    for (int k = 1; k <= r.pmin; ++k) {
        const double d = r.D[static_cast<std::size_t>(k)];
        summaryGrid->setCell(0, k, std::to_string(k));
        summaryGrid->setCell(1, k, numlib::num(d, 5));
        // The axis's share of the squared covariance found: singular values 3 and 1 give 90 and
        // 10. The label below shows a different figure, the whole sum against its possible
        // maximum.
        summaryGrid->setCell(2, k, numlib::num(100 * d * d / r.sum, 5));
        if (test)
            summaryGrid->setCell(3, k, numlib::num(r.p[static_cast<std::size_t>(k)], 5));
    }
    summaryGrid->endUpdate();
    sqcovarLabel->setText(QString::fromStdString(numlib::num(r.sqcovar, 5)));
}

void TplsForm::columnsPlot()
{
    // Controls can call this before the first result, and an empty list would have index -1, which
    // gives axis 0.
    if (!m_result || !m_record || xaxisCombo->count() == 0 || yaxisCombo->count() == 0)
        return;
    // The lambda is the graph's re-plot routine. The settings in the branch are applied only when
    // beginDrawing asks for them, so they do not overwrite others on each redraw.
    if (grc.beginDrawing([this] { columnsPlot(); })) {
        grc->axes = true;
    }
    graph::setscale(*grc);
    const pls::Result& r = *m_result;
    // List positions count from 0, axes and blocks from 1: the first entry of each list gives
    // score(r, 1, i, 1).
    const int xk = xaxisCombo->currentIndex() + 1, yk = yaxisCombo->currentIndex() + 1;
    const int xb = xblockCombo->currentIndex() + 1, yb = yblockCombo->currentIndex() + 1;
    TarrayE x(static_cast<std::size_t>(r.M) + 1, 0.0), y(static_cast<std::size_t>(r.M) + 1, 0.0);
    for (int i = 1; i <= r.M; ++i) {
        x[static_cast<std::size_t>(i)] = pls::score(r, xb, i, xk);
        y[static_cast<std::size_t>(i)] = pls::score(r, yb, i, yk);
    }
    const multivariate::ordscatter::Rows rows = multivariate::pcoplots::rowsOf(*m_record);
    using Piece = multivariate::ordscatter::Piece;
    const multivariate::pcoplots::Flags flags = m_plot.current();
    multivariate::ordscatter::Options o =
        multivariate::checkedScatter(flags, {Piece::Points, Piece::Tree, Piece::Labels, Piece::Ellipses, Piece::Hulls});
    if (flags.tree) {
        // The tree of the full data space, drawn between the plotted points.
        if (m_distmat.empty()) {
            // The distances use all N columns of the centred, and perhaps standardised, data. They
            // do not depend on the axes chosen, so one matrix serves until the next result.
            int err = 0;
            numlib::euclideandist(r.arr, m_distmat, r.M, r.N, err);
        }
        // Only a pointer is passed; the matrix is a member and outlives the drawing.
        o.distances = &m_distmat;
    }
    o.labelColour = 0xFF000000u;
    multivariate::ordscatter::addscatter(*grc, x, y, rows, o);
    graph::autoscale(*grc, true, true);
    graph::drawgraph(*grc);
}

// Draws one bar per variable of the chosen block, its height being the loading on the chosen axis.
void TplsForm::columnsPlot2()
{
    if (!m_result || !m_record || axisCombo->count() == 0)
        return;
    if (grc2.beginDrawing([this] { columnsPlot2(); })) {
        grc2->axes = true;
        grc2->centerAx = true;
        grc2->xlabels = true;
    }
    const pls::Result& r = *m_result;
    const int k = axisCombo->currentIndex() + 1;
    const bool first = block1Radio->isChecked();
    const int count = first ? r.p1 : r.p2;
    // Block 2's names follow those of block 1 in colnames, which is read from 0: with p1 = 3 its
    // first variable is entry 3 + 1 - 1 = 3, the fourth column.
    const int offset = first ? 0 : r.p1;
    TarrayE values(static_cast<std::size_t>(count) + 1, 0.0);
    StringList names;
    for (int i = 1; i <= count; ++i) {
        values[static_cast<std::size_t>(i)] = first ? r.F1[i][k] : r.F2[i][k];
        names.emplace_back(cform::entryOf(m_record->colnames, offset + i - 1));
    }
    grc2->xlabelstringlist = names;
    grc2->M = count;
    graph::setscale(*grc2);
    const TarrayCol colours(static_cast<std::size_t>(count) + 1, kCyan);
    graph::addbars(*grc2, values, 1, 1, 1, colours, false);
    graph::autoscale(*grc2, true, true);
    // Replaces the x range found by autoscale, leaving one unit free at each end: 4 variables give
    // 0 to 5. The scale is then set again so that the drawing uses the new range.
    grc2->xscalestart = 0;
    grc2->xscaleend = count + 1;
    graph::setscale(*grc2);
    graph::drawgraph(*grc2);
}

// Block 1 takes columns 1 to pmin and block 2 the next pmin: with pmin = 2, axis 1 of block 2
// stands in column 3. Column 0 holds the row names.
void TplsForm::fillScores()
{
    const pls::Result& r = *m_result;
    Grid1->beginUpdate();
    Grid1->clearCells();
    Grid1->setSize(2 * r.pmin + 1, r.M + 1);
    for (int k = 1; k <= r.pmin; ++k) {
        Grid1->setCell(k, 0, QString("B1:Axis %1").arg(k));
        Grid1->setCell(r.pmin + k, 0, QString("B2:Axis %1").arg(k));
    }
    for (int i = 1; i <= r.M; ++i) {
        Grid1->setCell(0, i, cform::entryOf(m_record->rownames, i - 1));
        for (int k = 1; k <= r.pmin; ++k) {
            Grid1->setCell(k, i, numlib::num(pls::score(r, 1, i, k), 5));
            Grid1->setCell(r.pmin + k, i, numlib::num(pls::score(r, 2, i, k), 5));
        }
    }
    Grid1->endUpdate();
}

// The rows run through both blocks in the order of the selection's columns. With p1 = 3, row 5
// shows the second variable of block 2, F2[2][k].
void TplsForm::fillLoadings()
{
    const pls::Result& r = *m_result;
    Grid2->beginUpdate();
    Grid2->clearCells();
    Grid2->setSize(r.pmin + 1, r.p1 + r.p2 + 1);
    for (int k = 1; k <= r.pmin; ++k)
        Grid2->setCell(k, 0, QString("Axis %1").arg(k));
    for (int i = 1; i <= r.p1 + r.p2; ++i) {
        Grid2->setCell(0, i, cform::entryOf(m_record->colnames, i - 1));
        for (int k = 1; k <= r.pmin; ++k)
            Grid2->setCell(k, i, numlib::num(i <= r.p1 ? r.F1[i][k] : r.F2[i - r.p1][k], 4));
    }
    Grid2->endUpdate();
}
