/*
 * Builds the window of a non-metric multidimensional scaling and turns its figures into two plots
 * and two tables. execute() only fetches a selection and blanks the pages; the Compute button then
 * starts recompute(), which checks the options, hands the computation to a background-style run
 * and passes the outcome to showResult(). From there plotPlot(), plotShepard(), fillScores() and
 * fillVariance() read the stored result and can repeat without computing. m_computed is the shared
 * switch: while it is false the old m_result and m_record may still be held, but the drawing and
 * filling methods treat them as absent.
 */
#include "multivariate/nmdsform.h"

#include "base/messages.h"
#include "graph/core/builders.h"
#include "graph/core/lines.h"
#include "graph/core/texts.h"
#include "graph/ui/imageplotbox.h"
#include "multivariate/indexcombo.h"
#include "multivariate/pcoplots.h"
#include "multivariate/plotchecks.h"
#include "ui/radiogroup.h"
#include "numlib/distances.h"
#include "numlib/reportwriter.h"
#include "ui/controls.h"
#include "ui/refusals.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <optional>

namespace nmds = multivariate::nmds;

namespace {

constexpr std::uint32_t kEnvironment = 0xFF008000u;
constexpr std::uint32_t kColumns = 0xFF800080u;
constexpr std::uint32_t kBlack = 0xFF000000u;

// The list is addressed from 0, while the callers count rows, columns and groups from 1 and
// subtract 1. An index outside the list gives an empty text, so a short name list leaves a blank
// label or cell.
std::string entry(const StringList& list, int i)
{
    return i >= 0 && static_cast<std::size_t>(i) < list.size() ? list[static_cast<std::size_t>(i)] : std::string();
}

} // namespace

// The order matters at the end: plotShepard() writes to the stress, axis and cap labels, so it can
// be called only once they all exist.
TnmdsForm::TnmdsForm(QWidget* owner) : graph::PlotWindow(owner)
{
    describe(description);

    const ui::SidePage scatter = addPlot({.caption = "Scatter plot",
                                          .bitmap = QSize(521, 434),
                                          .pageName = "TabItemScatter",
                                          .minimum = QSize(200, 200)});
    scatter.add(new QLabel("Similarity index", scatter.page));
    corrCombo = scatter.add(ui::comboBox("corrCombo", numlib::kDistanceNames, scatter.page));
    corrCombo->setMaxVisibleItems(24);
    scatter.add(ui::radioGroup("Dimensionality", "GroupBox1", scatter.page,
                               {{"2D", "dim2DRadio", &dim2DRadio}, {"3D", "dim3DRadio", &dim3DRadio}}));
    scatter.add(new QLabel("Environm. variabs:", scatter.page));
    envirEdit = scatter.add(ui::countBox("envirEdit", "0", scatter.page));
    // This binding checks only the fixed range of kEnvironmental. The upper bound that depends on
    // the number of selected columns is not known here and is checked in recompute().
    m_options.whole(envirEdit, &nmds::Options::envn, nmds::kEnvironmental);
    recomputeButton = scatter.add(ui::pushButton("Compute", "recomputeButton", scatter.page));
    registerComputeControl(recomputeButton);
    connect(recomputeButton, &QPushButton::clicked, this, &TnmdsForm::recompute);
    GroupBox2 = scatter.add(ui::radioGroup("Plot axes", "GroupBox2", scatter.page,
                                           {{"1+2", "ax12Radio", &ax12Radio}, {"2+3", "ax23Radio", &ax23Radio}}, 0,
                                           this, [this] { plotPlot(); }));
    // Stays disabled until showResult() finds a result with three dimensions, since a plane 2+3
    // needs a third axis.
    GroupBox2->setEnabled(false);
    auto boxes = multivariate::scatterBoxes<PlotFlags>();
    // Column scores are the one flag this window adds to the shared scatter boxes. Changing a box
    // only redraws from the stored result.
    boxes.push_back({"Column scores (WA)", "speciesCheck", &PlotFlags::species});
    multivariate::addFlagBoxes(scatter, m_plot, boxes, [this] { plotPlot(); });
    addSettingsButton();

    Grid1 = ui::named(new ui::ResultGrid(this), "Grid1");
    Grid1->setDefaultColWidth(100);
    const ui::SidePage scores = addSidePage("Scores", Grid1);
    scores.page->setObjectName("TabItemScores");
    // The order of these entries is fixed by fillScores(), which takes position 0 as row scores, 1
    // as column scores and 2 as environmental correlations.
    dataCombo =
        scores.add(ui::comboBox("dataCombo", {"Scores", "Column scores (WA)", "Environmental variables"}, scores.page));
    dataCombo->setEnabled(false);
    connect(dataCombo, &QComboBox::currentIndexChanged, this, [this] { fillScores(); });

    PaintBox2 = grc2.build(*this, {.caption = "Shepard plot",
                                   .bitmap = QSize(521, 434),
                                   .pageName = "TabItemShepard",
                                   .boxName = "PaintBox2",
                                   .minimum = QSize(200, 200)});
    const ui::SidePage shep = grc2.side();
    auto* labels = shep.add(new QWidget(shep.page));
    auto* table = new QGridLayout(labels);
    table->setContentsMargins(0, 0, 0, 0);
    stressLabel = ui::valueRow(table, 0, "Stress:", "stressLabel", labels);
    registerResultWidgets({stressLabel});
    table->addWidget(ui::named(new QLabel("R^2:", labels), "Label3"), 1, 0, 1, 2);
    for (int k = 0; k < 3; ++k) {
        QLabel* caption = nullptr;
        R2Label[k] = ui::valueRow(table, 2 + k, QString("Axis %1:").arg(k + 1), QString("R2Label%1").arg(k + 1), labels,
                                  &caption);
        // The captions are named Label4 to Label6 for k = 0 to 2. The last one is kept in Label6
        // because plotShepard() hides it together with its value when there is no third axis.
        caption->setObjectName(QString("Label%1").arg(k + 4));
        if (k == 2)
            Label6 = caption;
    }
    capLabel = ui::named(new QLabel(labels), "capLabel");
    capLabel->setWordWrap(true);
    capLabel->setVisible(false);
    table->addWidget(capLabel, 5, 0, 1, 2);
    grc2.addSettingsButton("graphsetButton2");

    Grid2 = addGridPage("Variance", "Grid2");
    Grid2->setDefaultColWidth(80);
    Grid2->setFixedColumn(false);
    Grid2->parentWidget()->setObjectName("TabItemVariance");
    TabControl1()->setCurrentIndex(0);
    plotShepard();
}

TnmdsForm::~TnmdsForm() = default;

void TnmdsForm::execute()
{
    // No computation happens here; the selection is only kept for recompute().
    run(ui::selection(ui::fetch::arrayTwoByTwo, ui::keeping(ui::noRefusal)), ui::asIs,
        [this](ui::Kept<numlib::TmyarrayP> kept) {
            m_fetched = std::shared_ptr<numlib::Tmyarray>(std::move(kept.record));
            // A new selection shows no results until it is computed.
            m_computed = false;
            // m_computed must already be false here, because both plots read it to decide whether
            // to draw the old result or empty axes.
            plotPlot();
            plotShepard();
            // The grids are emptied directly, because fillScores() and fillVariance() return at
            // once without a result and would leave the old cells standing.
            for (ui::ResultGrid* grid : {Grid1, Grid2}) {
                grid->clearCells();
                grid->setSize(0, 0);
            }
        });
}

void TnmdsForm::recompute()
{
    if (!m_fetched)
        return;
    // The first function runs before the computation, reading and checking the controls; an empty
    // optional from it means that the options were refused and nothing is computed.
    run(ui::given(m_fetched), ui::fresh([this](const Record& record, ui::RunOptions& runOptions) {
            using Compute = std::function<nmds::Result(const Record&, const base::ProgressCallback&)>;
            // Taken before read(), so that the earlier count is still at hand if the selection
            // refuses the new one. With 5 columns selected the limit is 5 - 2 = 3, so a count of 4
            // is refused and the box gets this earlier value back.
            const nmds::Options before = m_options.current();
            std::optional<nmds::Options> options = m_options.read();
            if (!options)
                return std::optional<Compute>();
            // The index and the dimensionality are not bound to the option boxes, so they are read
            // from their controls for each run.
            options->index = multivariate::distanceIndex(corrCombo);
            options->dims = dim3DRadio->isChecked() ? 3 : 2;
            // The environmental columns leave at least 2 data columns; a
            // count the selection refuses gives the box back the count it had.
            if (const std::string refused = nmds::environmentalRefusal(options->envn, record->numcolumns);
                !refused.empty()) {
                m_options.put(envirEdit, QString::number(before.envn));
                ui::showError(refused);
                return std::optional<Compute>();
            }
            // Input.starts is left empty below, so nmds::compute draws the starts of the runs
            // after the first from the platform generator.
            runOptions.random = true;
            runOptions.progress = true;
            if (options->index == numlib::kMixed) {
                // Only the data columns enter the dissimilarities, so the question about mixed
                // types leaves out the leading environmental ones.
                StringList types;
                for (std::size_t j = static_cast<std::size_t>(options->envn); j < record->datatypes.size(); ++j)
                    types.push_back(record->datatypes[j]);
                runOptions.mixed = ui::MixedQuestion{types};
            }
            // The options are captured by value, so a change of the controls during the run does
            // not reach it. The mixed answer is requested after runOptions is filled in and is
            // dereferenced only when the computation runs.
            return std::optional<Compute>([options = *options, mixed = ui::mixedAnswer(runOptions)](
                                              const Record& record, const base::ProgressCallback& progress) {
                nmds::Input input;
                input.arr = record->arr;
                input.M = record->numrows;
                input.N = record->numcolumns;
                // The types of all columns are passed, not the shortened list above: compute()
                // skips the first envn entries itself, and a shortened list would be cut twice.
                input.datatypes = record->datatypes;
                input.mixed = *mixed;
                return nmds::compute(input, options, progress);
            });
        }),
        [this](nmds::Result result, const Record& record) { showResult(std::move(result), record); });
}

// The record is the one the result was computed from, kept apart from m_fetched so that names and
// groups match the coordinates. The fields are set before the plots and tables, which read them.
void TnmdsForm::showResult(nmds::Result result, std::shared_ptr<numlib::Tmyarray> record)
{
    m_record = std::move(record);
    m_result = std::move(result);
    m_computed = true;
    dataCombo->setEnabled(true);
    // Two dimensions have only the axes 1+2.
    if (m_result.D == 2) {
        // The switch to axes 1+2 must precede plotPlot(): for two dimensions envcorr and colscores
        // have no column 3, which the plane 2+3 would read. The radio button's own signals are
        // blocked because the redraw follows below anyway.
        const QSignalBlocker quiet(ax12Radio);
        ax12Radio->setChecked(true);
    }
    GroupBox2->setEnabled(m_result.D == 3);
    plotPlot();
    plotShepard();
    fillScores();
    fillVariance();
}

void TnmdsForm::plotPlot()
{
    // The scatter has no graph (and no settings) before the first result.
    if (!grc && !m_computed)
        return;
    // The axes are switched on only when beginDrawing() returns true, whereas the captions below
    // are set on each drawing because they follow the chosen plane.
    if (grc.beginDrawing([this] { plotPlot(); }))
        grc->axes = true;
    const bool second = ax23Radio->isChecked();
    grc->xlabeltext = second ? "Coordinate 2" : "Coordinate 1";
    grc->ylabeltext = second ? "Coordinate 3" : "Coordinate 2";
    graph::setscale(*grc);
    if (!m_computed || !m_record) {
        // A new selection's empty axes, not the picture of the one before.
        graph::drawgraph(*grc);
        return;
    }
    const nmds::Result& r = m_result;
    // The two planes use neighbouring axes: kx = 1, ky = 2 for 1+2, and kx = 2, ky = 3 for 2+3.
    const int kx = second ? 2 : 1, ky = kx + 1;
    const TarrayE& x = r.vec[kx];
    const TarrayE& y = r.vec[ky];
    multivariate::pcoplots::addscatter(*grc, x, y, multivariate::pcoplots::rowsOf(*m_record), m_plot.current(), r.carr);
    if (r.envn > 0) {
        // Starts from y[1] because the coordinates are 1-based and element 0 is only a filler.
        double lo = y[1], hi = y[1];
        for (int i = 1; i <= r.M; ++i) {
            lo = std::min(lo, y[static_cast<std::size_t>(i)]);
            hi = std::max(hi, y[static_cast<std::size_t>(i)]);
        }
        // Correlations lie in -1 to 1, so this factor fits them to the height of the scatter. With
        // y from -0.3 to 0.2, s is 0.7 * 0.5 = 0.35 and a correlation of 0.8 ends at 0.28. Both
        // axes share the factor, which keeps the direction of the line.
        const double s = 0.7 * (hi - lo);
        for (int p = 1; p <= r.envn; ++p) {
            const double a = multivariate::ordscatter::plottable(r.envcorr[p][kx]),
                         b = multivariate::ordscatter::plottable(r.envcorr[p][ky]);
            // A variable lacking a plottable value on either axis gets neither line nor name.
            if (a == MISSING || b == MISSING)
                continue;
            graph::addline(*grc, 0, 0, a * s, b * s, 1, kEnvironment, graph::DashStyle::Solid, -1);
            graph::addtext(*grc, a * s, b * s, 1, kEnvironment, entry(m_record->colnames, p - 1), true);
        }
    }
    if (m_plot.current().species) {
        // Sized from 1 like the coordinates, with element 0 unused. b takes its size from a, which
        // is declared just before it.
        TarrayE a(static_cast<std::size_t>(r.ncols) + 1, 0.0), b(a.size(), 0.0);
        for (int j = 1; j <= r.ncols; ++j) {
            a[static_cast<std::size_t>(j)] = multivariate::ordscatter::plottable(r.colscores[j][kx]);
            b[static_cast<std::size_t>(j)] = multivariate::ordscatter::plottable(r.colscores[j][ky]);
        }
        graph::adddots(*grc, a, b, kColumns, false);
        // Names of data columns follow the environmental ones in colnames: with envn = 2, column j
        // = 1 takes entry 2, the third name.
        for (int j = 1; j <= r.ncols; ++j)
            if (a[static_cast<std::size_t>(j)] != MISSING && b[static_cast<std::size_t>(j)] != MISSING)
                graph::addtext(*grc, a[static_cast<std::size_t>(j)], b[static_cast<std::size_t>(j)], 1, kColumns,
                               entry(m_record->colnames, r.envn + j - 1), true);
    }
    graph::autoscale(*grc, true, true);
    graph::drawgraph(*grc);
}

// Unlike plotPlot(), this draws even before the first result, with zero figures and empty axes,
// which is how the constructor and execute() reset the page.
void TnmdsForm::plotShepard()
{
    if (grc2.beginDrawing([this] { plotShepard(); })) {
        grc2->axes = true;
        grc2->xlabeltext = "Target rank";
        grc2->ylabeltext = "Obtained rank";
    }
    const bool shown = m_computed;
    const nmds::Result& r = m_result;
    stressLabel->setText(QString::fromStdString(numlib::num(shown ? r.stress : 0.0, 4)));
    for (int k = 0; k < 3; ++k)
        R2Label[k]->setText(QString::fromStdString(numlib::num(shown ? r.r2[k + 1] : 0.0, 4)));
    // For two dimensions r2[3] is just its initial 0, so the row of the third axis is hidden
    // instead of showing a meaningless figure.
    const bool third = shown && r.D == 3;
    R2Label[2]->setVisible(third);
    Label6->setVisible(third);
    // The text is right only for a capped run, where the iterations made equal the cap; for the
    // others the label is hidden.
    capLabel->setText(QString("Stopped at the cap of %1 iterations without converging").arg(r.iterations));
    capLabel->setVisible(shown && r.capped);
    graph::setscale(*grc2);
    if (shown)
        graph::adddots(*grc2, r.shep1, r.shep2, kBlack, false);
    graph::autoscale(*grc2, true, true);
    graph::drawgraph(*grc2);
}

void TnmdsForm::fillScores()
{
    // Reached without a result when the list is changed after a new selection was fetched but not
    // yet computed; the emptied grid is left alone.
    if (!m_computed || !m_record)
        return;
    const nmds::Result& r = m_result;
    const int view = dataCombo->currentIndex();
    // Without environmental variables the third view has 0 rows and shows only the heading.
    const int rows = view == 0 ? r.M : view == 1 ? r.ncols : r.envn;
    Grid1->beginUpdate();
    Grid1->clearCells();
    Grid1->setSize(r.D + 1, rows + 1);
    Grid1->setCell(0, 0, "Name");
    for (int k = 1; k <= r.D; ++k)
        Grid1->setCell(k, 0, QString("Axis %1").arg(k));
    for (int i = 1; i <= rows; ++i) {
        const std::string name = view == 0   ? entry(m_record->rownames, i - 1)
                                 : view == 1 ? entry(m_record->colnames, r.envn + i - 1)
                                             : entry(m_record->colnames, i - 1);
        Grid1->setCell(0, i, std::string_view(name));
        for (int k = 1; k <= r.D; ++k) {
            // The index order differs: vec holds one vector per axis, while the column scores and
            // correlations are matrices with the axis second.
            const double v = view == 0   ? r.vec[k][static_cast<std::size_t>(i)]
                             : view == 1 ? r.colscores[i][k]
                                         : r.envcorr[i][k];
            Grid1->setCell(k, i, numlib::num(v, 5));
        }
    }
    Grid1->endUpdate();
}

// Lists the distance of each grouped row from the centroid of its group, measured over all D axes
// of the result, with one grid column per group. A first pass finds counts and centroids, a second
// the distances.
void TnmdsForm::fillVariance()
{
    if (!m_computed || !m_record)
        return;
    const nmds::Result& r = m_result;
    const numlib::Tmyarray& rec = *m_record;
    // A record without groups is treated as one group, so the table still gets a column.
    const int G = std::max(rec.numgroups1, 1);
    // group1nums is addressed from 1 here, like the rows; a row beyond its end counts as group 1.
    const auto groupOf = [&rec](int i) {
        return static_cast<std::size_t>(i) < rec.group1nums.size() ? rec.group1nums[static_cast<std::size_t>(i)] : 1;
    };
    std::vector<int> counts(static_cast<std::size_t>(G) + 1, 0);
    std::vector<std::array<double, 4>> centroid(static_cast<std::size_t>(G) + 1, {0, 0, 0, 0});
    for (int i = 1; i <= r.M; ++i) {
        const int g = groupOf(i);
        // Rows with a group number outside 1 to G are left out, here and in the second pass alike,
        // so the counts fit the cells filled later.
        if (g < 1 || g > G)
            continue;
        ++counts[static_cast<std::size_t>(g)];
        for (int k = 1; k <= r.D; ++k)
            centroid[static_cast<std::size_t>(g)][static_cast<std::size_t>(k)] += r.vec[k][static_cast<std::size_t>(i)];
    }
    // An empty group is skipped, which avoids dividing by zero; its column shows only the heading.
    for (int g = 1; g <= G; ++g)
        for (int k = 1; k <= r.D; ++k)
            if (counts[static_cast<std::size_t>(g)] > 0)
                centroid[static_cast<std::size_t>(g)][static_cast<std::size_t>(k)] /=
                    counts[static_cast<std::size_t>(g)];
    Grid2->beginUpdate();
    Grid2->clearCells();
    // One row for the names plus the size of the largest group: groups of 3 and 5 rows give 2
    // columns and 6 rows. counts has at least two elements, so the maximum exists.
    Grid2->setSize(G, *std::max_element(counts.begin(), counts.end()) + 1);
    // The next free row of each group. It is raised before use, so the first distance lands in row
    // 1, under the name.
    std::vector<int> filled(static_cast<std::size_t>(G) + 1, 0);
    for (int g = 1; g <= G; ++g)
        Grid2->setCell(g - 1, 0, std::string_view(entry(rec.group1names, g - 1)));
    for (int i = 1; i <= r.M; ++i) {
        const int g = groupOf(i);
        if (g < 1 || g > G)
            continue;
        double ss = 0;
        for (int k = 1; k <= r.D; ++k) {
            const double e = r.vec[k][static_cast<std::size_t>(i)] -
                             centroid[static_cast<std::size_t>(g)][static_cast<std::size_t>(k)];
            ss += e * e;
        }
        // Offsets of 0.03 and 0.04 from the centroid on two axes give a distance of 0.05.
        Grid2->setCell(g - 1, ++filled[static_cast<std::size_t>(g)], numlib::num(std::sqrt(ss), 5));
    }
    Grid2->endUpdate();
}
