/*
 * Runs a principal coordinates analysis on the selected rows and shows the eigenvalues, a scatter
 * plot of two axes and a table of scores. The controls are read into a task by makeCompute, and
 * showResult stores the record and the result together before it refills the pages. Later changes
 * to the plot boxes or the axis choice redraw from that stored pair, so the eigenanalysis is not
 * repeated. The axis lists have to be filled before the plot and the scores, which take their axes
 * from them.
 */
#include "multivariate/pcoform.h"

#include "base/messages.h"
#include "graph/ui/imageplotbox.h"
#include "multivariate/indexcombo.h"
#include "multivariate/pcoplots.h"
#include "multivariate/plotchecks.h"
#include "numlib/distances.h"
#include "numlib/mixeddist.h"
#include "numlib/reportwriter.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"
#include "ui/mixeddistform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace pco = multivariate::pco;

namespace {

// Indexed by the position in exponentCombo, so the order has to match its items: position 1,
// "c=2", gives 2 and position 2, "c=4", gives 4.
constexpr int kExponents[] = {1, 2, 4, 6};

} // namespace

TpcoForm::TpcoForm(QWidget* owner) : graph::PlotWindow(owner)
{
    describe(description);

    // Summary: the eigenvalue table and the options of the computation.
    summaryGrid = ui::named(new ui::ResultGrid(this), "summaryGrid");
    summaryGrid->setDefaultColWidth(100);
    summaryGrid->setDefaultRowHeight(20);
    const ui::SidePage summary = addSidePage("Summary", summaryGrid);
    summary.page->setObjectName("TabItemSummary");
    summary.add(new QLabel("Similarity index", summary.page));
    corrCombo = summary.add(ui::comboBox("corrCombo", numlib::kDistanceNames, summary.page));
    corrCombo->setMaxVisibleItems(24);
    summary.add(new QLabel("Transformation exponent", summary.page));
    exponentCombo = summary.add(ui::comboBox("exponentCombo", {"c=1", "c=2", "c=4", "c=6"}, summary.page));
    // Position 1 is c = 2, the same default as pco::Options::exponent.
    exponentCombo->setCurrentIndex(1);
    recomputeButton = summary.add(ui::pushButton("Recompute", "recomputeButton", summary.page));
    registerComputeControl(recomputeButton);
    connect(recomputeButton, &QPushButton::clicked, this, &TpcoForm::recompute);

    // Scatter plot.
    const multivariate::AxisScatterPage axes = multivariate::addAxisScatterPage(*this, grc, QSize(381, 346));
    const ui::SidePage& scatter = axes.page;
    pc1Combo = axes.pc1;
    pc2Combo = axes.pc2;
    auto boxes = multivariate::scatterBoxes<PlotFlags>();
    // Has to stay the last entry, because the connection to fillScores below finds this box
    // through made.back().
    boxes.push_back({"Eigenvalue scale", "scaleCheck", &PlotFlags::scaled});
    const auto made = multivariate::addFlagBoxes(scatter, m_plot, boxes, [this] { columnsPlot(); });
    // The scaling changes the score table as well as the plot; the other boxes concern the plot
    // alone.
    connect(made.back(), &QCheckBox::toggled, this, [this] { fillScores(); });
    for (QComboBox* combo : {pc1Combo, pc2Combo})
        connect(combo, &QComboBox::currentIndexChanged, this, [this] { columnsPlot(); });
    addSettingsButton();

    Grid1 = addGridPage("Scores", "Grid1");
    Grid1->setDefaultColWidth(80);
    Grid1->parentWidget()->setObjectName("TabItemScores");
    TabControl1()->setCurrentIndex(0);
}

TpcoForm::~TpcoForm() = default;

void TpcoForm::execute()
{
    // The run shows the window, and hides it again when its first result fails.
    run(ui::selection(ui::fetch::arrayTwoByTwo, [](numlib::TmyarrayP& fetched) { return Record(std::move(fetched)); }),
        ui::fresh([this](const Record& record, ui::RunOptions& runOptions) { return makeCompute(record, runOptions); }),
        [this](pco::Result result, const Record& record) { showResult(std::move(result), record); });
}

// Reads the controls into plain values and returns a closure that owns them, so the task touches
// no widget and a control changed during the run does not alter its result.
std::function<pco::Result(const TpcoForm::Record&, const base::ProgressCallback&)> TpcoForm::makeCompute(
    const Record& record, ui::RunOptions& runOptions)
{
    pco::Options options;
    options.index = multivariate::distanceIndex(corrCombo);
    // currentIndex() is -1 when nothing is selected; the clamp turns that into position 0, c = 1,
    // and keeps the access within the four exponents.
    options.exponent = kExponents[std::clamp(exponentCombo->currentIndex(), 0, 3)];
    runOptions.random = options.index == numlib::kRaupCrick;
    pco::Input input = pco::inputOf(*record);
    // "Mixed" asks here, on the GUI thread; the task uses the answer.
    if (options.index == numlib::kMixed)
        input.mixed = ui::askMixedChoices(record->datatypes, this);
    // The Record argument goes unused, since input already holds what inputOf took from the
    // record, along with the answers for "Mixed".
    return [input = std::move(input), options](const Record&, const base::ProgressCallback& progress) {
        return pco::compute(input, options, progress);
    };
}

// The pair is stored first because the steps after it read it. Should filling the axis lists
// signal a change, columnsPlot already finds the new record and result.
void TpcoForm::showResult(pco::Result result, std::shared_ptr<numlib::Tmyarray> record)
{
    m_record = std::move(record);
    m_result = std::move(result);
    fillSummary();
    fillAxisLists();
    columnsPlot();
    fillScores();
}

void TpcoForm::fillSummary()
{
    const pco::Result& r = m_result;
    summaryGrid->beginUpdate();
    summaryGrid->clearCells();
    summaryGrid->setSize(3, r.K + 1);
    summaryGrid->setCell(0, 0, "Axis");
    summaryGrid->setCell(1, 0, "Eigenvalue");
    summaryGrid->setCell(2, 0, "Percent");
    for (int row = 1; row <= r.K; ++row) {
        // Axes with an eigenvalue of 0 are left out, so row and axis can differ: eigenvalues 5, 1,
        // 0, -2 list the axes 1, 2 and 4.
        const std::int32_t k = r.tableAxes[static_cast<std::size_t>(row - 1)];
        summaryGrid->setCell(0, row, std::to_string(k));
        summaryGrid->setCell(1, row, numlib::num(r.d[static_cast<std::size_t>(k)], 5));
        // The sign is kept while the divisor is the absolute sum: 5, 1 and -2 over 8 give 62.5,
        // 12.5 and -25 percent.
        summaryGrid->setCell(2, row, numlib::num(100 * r.d[static_cast<std::size_t>(k)] / r.sumabs, 5));
    }
    summaryGrid->endUpdate();
}

void TpcoForm::fillAxisLists()
{
    multivariate::fillAxisLists(pc1Combo, pc2Combo, m_result.listed, "Coord ");
}

void TpcoForm::columnsPlot()
{
    // The controls are connected in the constructor, so a change can arrive before the first
    // result, when there is no record yet.
    if (!m_record)
        return;
    if (grc.beginDrawing([this] { columnsPlot(); })) {
        grc->axes = true;
        grc->centerAx = true;
        grc->frame = false;
    }
    graph::setscale(*grc);
    // No axis reached the threshold: the plot stays empty.
    if (pc1Combo->count() > 0 && pc2Combo->count() > 0) {
        // The lists hold the leading axes in order, so position 0 is axis 1, matching the 1-based
        // columns of v.
        const int a = pc1Combo->currentIndex() + 1, b = pc2Combo->currentIndex() + 1;
        grc->xlabeltext = "Coordinate " + std::to_string(a);
        grc->ylabeltext = "Coordinate " + std::to_string(b);
        const bool scaled = m_plot.current().scaled;
        const int M = m_result.M;
        // One element more than the rows: element 0 is unused and keeps x and y 1-based.
        TarrayE x(static_cast<std::size_t>(M) + 1, 0.0), y(static_cast<std::size_t>(M) + 1, 0.0);
        for (int i = 1; i <= M; ++i) {
            // Unlike the score table, the plot has no lower threshold: on a scaled axis with
            // eigenvalue 1e-8 the point lies at v times 1e-4, where the table shows 0. Listed axes
            // have positive eigenvalues, so the square root is defined.
            x[static_cast<std::size_t>(i)] = pco::coordinate(m_result, i, a, scaled);
            y[static_cast<std::size_t>(i)] = pco::coordinate(m_result, i, b, scaled);
        }
        // The spanning tree uses the index distances in carr, not the distances between the points
        // on the plot.
        multivariate::pcoplots::addscatter(*grc, x, y, multivariate::pcoplots::rowsOf(*m_record), m_plot.current(),
                                           m_result.carr);
        graph::autoscale(*grc, true, true);
    }
    graph::drawgraph(*grc);
}

void TpcoForm::fillScores()
{
    if (!m_record)
        return;
    const pco::Result& r = m_result;
    // The length of the axis list is the number of score columns, and column k is axis k. With no
    // axis listed, just the column of row names remains.
    const int K = pc2Combo->count();
    const bool scaled = m_plot.current().scaled;
    Grid1->beginUpdate();
    Grid1->clearCells();
    Grid1->setSize(K + 1, r.M + 1);
    for (int k = 1; k <= K; ++k)
        Grid1->setCell(k, 0, QString("Coord %1").arg(k));
    for (int i = 1; i <= r.M; ++i) {
        // Names count from 0 and rows from 1; a record with fewer names than rows leaves the
        // remaining name cells unset.
        if (static_cast<std::size_t>(i) <= m_record->rownames.size())
            Grid1->setCell(0, i, std::string_view(m_record->rownames[static_cast<std::size_t>(i - 1)]));
        for (int k = 1; k <= K; ++k)
            Grid1->setCell(k, i, numlib::num(pco::score(r, i, k, scaled), 5));
    }
    Grid1->endUpdate();
}
