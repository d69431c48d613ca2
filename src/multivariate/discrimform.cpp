/*
 * Runs a discriminant analysis of the selected table and shows it as a plot and five tables:
 * scores, loadings, classification, confusion matrix and centroids. execute checks the selection
 * and copies what the computation needs into a job; showResult then stores record and result, sets
 * up the controls and refills everything. With two groups there is a single axis, drawn as two
 * histograms; with more groups two chosen axes make a scatter. The controls read the stored result
 * again and never start a new computation. The kind of failure in errtype decides which of the
 * classification tables are filled.
 */
#include "multivariate/discrimform.h"

#include "base/messages.h"
#include "graph/core/boxhistogram.h"
#include "graph/core/lines.h"
#include "graph/core/texts.h"
#include "graph/ui/imageplotbox.h"
#include "multivariate/constrainedkit.h"
#include "multivariate/ordscatter.h"
#include "multivariate/pcoplots.h"
#include "multivariate/plotchecks.h"
#include "ui/radiogroup.h"
#include "multivariate/scatterkit.h"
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
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>

#include <algorithm>
#include <cmath>
#include <string>

namespace discrim = multivariate::discrim;
namespace cform = multivariate::constrainedkit;

namespace {

// The colours are written as alpha, red, green, blue, one byte each; the leading FF makes them
// opaque.
constexpr std::uint32_t kBlue = 0xFF0000FFu;
constexpr std::uint32_t kRed = 0xFFFF0000u;

} // namespace

TdiscrimForm::TdiscrimForm(QWidget* owner) : graph::PlotWindow(owner)
{
    describe(description);

    const ui::SidePage plot = addPlot({.caption = "Plot", .bitmap = QSize(381, 346), .minimum = QSize(200, 200)});
    plot.add(new QLabel("X axis:", plot.page));
    pc1Combo = plot.add(ui::comboBox("pc1Combo", {}, plot.page));
    Label3 = plot.add(ui::named(new QLabel("Y axis:", plot.page), "Label3"));
    pc2Combo = plot.add(ui::comboBox("pc2Combo", {}, plot.page));
    auto boxes = multivariate::scatterBoxesNamed<PlotFlags>({"ellipseCheck", "convexCheck", "labelsCheck"});
    boxes.push_back({"Biplot", "biplotCheck", &PlotFlags::biplot});
    // These boxes are kept in m_scatterBoxes because showResult hides them for a histogram. The
    // group labels box is added separately below, since the histogram uses that flag too and the
    // box has to stay visible.
    m_scatterBoxes = multivariate::addFlagBoxes(plot, m_plot, boxes, [this] { columnsPlot(); });
    multivariate::addFlagBoxes(plot, m_plot, multivariate::scatterBoxesNamed<PlotFlags>({"grouplabelsCheck"}),
                               [this] { columnsPlot(); });
    binsLabel = plot.add(ui::named(new QLabel("Bins:", plot.page), "binsLabel"));
    // The range has to admit whatever the computation proposes, which is clamped to 10..1000; a
    // narrower spin box would show a different number from the one drawn.
    binsSpin = plot.add(ui::spinBox("binsSpin", 1, 1000, 10, plot.page));
    addSettingsButton();
    eigenBox = plot.add(ui::named(new QWidget(plot.page), "eigenBox"));
    auto* box = new QGridLayout(eigenBox);
    box->setContentsMargins(0, 4, 0, 0);
    const char* header[] = {"Axis", "Eigval", "Percent"};
    for (int c = 0; c < 3; ++c)
        box->addWidget(new QLabel(header[c], eigenBox), 0, c);
    // eigenRows, eLabels and pLabels are indexed by axis number, 1 to 4, so that showResult can
    // hide a whole row by its axis.
    for (int k = 1; k <= 4; ++k) {
        eigenRows[k][0] = new QLabel(QString::number(k), eigenBox);
        eLabels[k] = ui::named(new QLabel(eigenBox), QString("e%1Label").arg(k));
        pLabels[k] = ui::named(new QLabel(eigenBox), QString("p%1Label").arg(k));
        eigenRows[k][1] = eLabels[k];
        eigenRows[k][2] = pLabels[k];
        for (int c = 0; c < 3; ++c)
            box->addWidget(eigenRows[k][c], k, c);
    }
    for (QComboBox* combo : {pc1Combo, pc2Combo})
        connect(combo, &QComboBox::currentIndexChanged, this, [this] { columnsPlot(); });
    // A new bin count redraws the histograms over the same startbin and endbin; the scores and the
    // common range stay as computed.
    connect(binsSpin, &QSpinBox::valueChanged, this, [this](int v) {
        numbins = v;
        columnsPlot();
    });

    Grid1 = addGridPage("Scores", "Grid1");
    Grid2 = ui::named(new ui::ResultGrid(this), "Grid2");
    const ui::SidePage loadings = addSidePage("Loadings", Grid2);
    loadings.add(ui::radioGroup("Matrix", "matrixGroup", loadings.page,
                                {{"C", "matCRadio", &matCRadio}, {"WcovC", "matWCRadio", &matWCRadio}}, 0, this,
                                [this] { fillLoadTable(); }));
    Grid3 = addGridPage("Classifier", "Grid3");
    Grid3->setFixedColumn(false);
    Grid4 = ui::named(new ui::ResultGrid(this), "Grid4");
    const ui::SidePage confusion = addSidePage("Confusion matrix", Grid4);
    confusion.add(new QLabel("Rows: Given groups", confusion.page));
    confusion.add(new QLabel("Columns: Predicted grps", confusion.page));
    jackCheck = confusion.add(ui::checkBox("Jackknifed", "jackCheck", confusion.page));
    // The box switches which stored assignment is counted; both come from the same run.
    connect(jackCheck, &QCheckBox::toggled, this, [this] { fillConfusTable(); });
    confusion.add(new QLabel("% correctly classified:", confusion.page));
    percLabel = confusion.add(ui::named(new QLabel(confusion.page), "percLabel"));
    registerResultWidgets({eigenBox, percLabel});
    Grid5 = addGridPage("Centroids", "Grid5");
    TabControl1()->setCurrentIndex(0);
}

TdiscrimForm::~TdiscrimForm() = default;

void TdiscrimForm::execute()
{
    // The computation works from input, while record goes on to showResult for the row, column and
    // group names. A refusal sets error and leaves record null.
    struct Job {
        std::shared_ptr<numlib::Tmyarray> record;
        discrim::Input input;
        std::string error;
    };
    const auto check = [](numlib::TmyarrayP& fetched) {
        Job job;
        const numlib::Tmyarray& a = *fetched;
        job.error = discrim::check(a.numrows, a.numcolumns, a.numgroups1);
        if (!job.error.empty())
            return job;
        discrim::Input& input = job.input;
        input.B = a.arr;
        input.n = a.numrows;
        input.mk = a.numcolumns;
        input.groups = a.group1nums;
        // Rows past the end of the group list become ungrouped, so the computation can read
        // groups[1..n] without a length check. For example, with 10 rows and entries up to row 8,
        // rows 9 and 10 get MISSING_LABEL.
        input.groups.resize(static_cast<std::size_t>(input.n) + 1, MISSING_LABEL);
        input.ng = a.numgroups1;
        input.colnames = a.colnames;
        // This comes last because fetched is empty after the move.
        job.record = std::move(fetched);
        return job;
    };
    run(
        ui::selection(ui::fetch::array, check),
        [](const Job& job, const base::ProgressCallback& progress) {
            return discrim::compute(job.input, {}, progress);
        },
        [this](discrim::Result result, const Job& job) { showResult(std::move(result), job.record); },
        {.random = false, .progress = true});
}

void TdiscrimForm::showResult(discrim::Result result, std::shared_ptr<numlib::Tmyarray> record)
{
    // Record and result are stored first, since the plot and the tables below read them from the
    // members and combine the result's sizes with the record's names and group numbers.
    m_record = std::move(record);
    m_result = std::make_shared<const discrim::Result>(std::move(result));
    const discrim::Result& r = *m_result;
    for (int k = 1; k <= 4; ++k) {
        // S is the smaller of the variable count and groups - 1: three groups on five variables
        // give S = 2, and rows 3 and 4 are hidden. Their entries still exist and hold 0, so
        // setting all four texts is in range.
        for (QWidget* w : eigenRows[k])
            w->setVisible(k <= r.S);
        eLabels[k]->setText(QString::fromStdString(numlib::num(r.eig[static_cast<std::size_t>(k)], 5)));
        pLabels[k]->setText(QString::fromStdString(numlib::num(r.percent[static_cast<std::size_t>(k)], 4)));
    }
    // The check demands at least two variables, so S is 1 exactly when there are two groups. This
    // is the same condition as the ng test in columnsPlot, and the two must stay in step.
    const bool histogram = r.S == 1;
    {
        // Without the blockers, each clear, addItem and setValue could call columnsPlot while the
        // combos are half filled or the bin range is still the previous one. They end with this
        // block, and a single redraw follows below.
        const QSignalBlocker b1(pc1Combo), b2(pc2Combo), b3(binsSpin);
        if (histogram) {
            pc1Combo->clear();
            pc2Combo->clear();
            pc1Combo->addItem("Axis 1");
            pc1Combo->setCurrentIndex(0);
        } else {
            cform::fillAxisCombos(pc1Combo, pc2Combo, std::min(r.S, 4));
        }
        // The spin box's handler is blocked here, so numbins has to be set directly as well as
        // shown.
        numbins = r.numbins;
        startbin = r.startbin;
        endbin = r.endbin;
        binsSpin->setValue(numbins);
    }
    Label3->setVisible(!histogram);
    pc2Combo->setVisible(!histogram);
    for (QCheckBox* box : m_scatterBoxes)
        box->setVisible(!histogram);
    binsLabel->setVisible(histogram);
    binsSpin->setVisible(histogram);
    columnsPlot();
    fillScoreTable();
    fillLoadTable();
    fillCentroidTable();
    // Emptied up front because after a failed classification or cross-validation the fill methods
    // below are skipped or return early, and the previous analysis would otherwise stay on
    // display.
    Grid3->clearCells();
    Grid4->clearCells();
    percLabel->clear();
    // With errtype 1 the classified entries are all 0, which names no group. With errtype 2 they
    // are valid, so the table is filled and its jackknifed column stays blank.
    if (r.errtype != 1)
        fillClassTable();
    fillConfusTable();
    QWidget::show();
}

std::string TdiscrimForm::groupName(int g) const
{
    // Group numbers start at 1, the list of names at 0.
    return std::string(cform::entryOf(m_record->group1names, g - 1));
}

void TdiscrimForm::columnsPlot()
{
    // The boxes and combos can ask for a drawing before the first result has arrived.
    if (!m_result || !m_record)
        return;
    if (grc.beginDrawing([this] { columnsPlot(); })) {
        grc->axes = true;
    }
    const discrim::Result& r = *m_result;
    const numlib::Tmyarray& rec = *m_record;
    if (r.ng != 2) {
        scatter(r, rec);
        return;
    }
    // Two groups: the two histograms of the first axis over one set of bins.
    grc->xlabeltext = "Discriminant";
    grc->ylabeltext = "Frequency";
    grc->centerAx = false;
    grc->frame = true;
    graph::setscale(*grc);
    // Scores without spread (a degenerate analysis, all 0) have no bins:
    // the plot stays empty, and the computation's message says why.
    for (int g = 1; g <= 2 && startbin < endbin; ++g) {
        // Element 0 is padding, as in the other 1-based vectors, so the group's count is size() -
        // 1.
        TarrayE values(1, 0.0);
        for (int i = 1; i <= r.n; ++i)
            if (rec.group1nums[static_cast<std::size_t>(i)] == g)
                values.push_back(r.CVscores[i][1]);
        // Each group gets its own copies of the limits, so both calls start from the same range
        // and startbin and endbin stay unchanged.
        double start = startbin, end = endbin;
        graph::addhistogram(*grc, values, g - 1, 2, 0, numbins, start, end, false, false, false, false, false);
        // The size test keeps a group without rows from dividing by zero. The label is centred on
        // the mean score of its group.
        if (m_plot.current().grouplabels && values.size() > 1) {
            double mean = 0;
            for (std::size_t i = 1; i < values.size(); ++i)
                mean += values[i];
            mean /= static_cast<double>(values.size() - 1);
            graph::addtextcenter(*grc, mean, 4.0, 2, kRed, groupName(g), true);
        }
    }
    graph::autoscale(*grc, true, true);
    graph::drawgraph(*grc);
}

void TdiscrimForm::scatter(const discrim::Result& r, const numlib::Tmyarray& rec)
{
    // Combo index 0 is axis 1. A combo with nothing selected has index -1, giving axis 0, and the
    // plot is left alone.
    const int ax = pc1Combo->currentIndex() + 1, ay = pc2Combo->currentIndex() + 1;
    if (ax < 1 || ay < 1)
        return;
    grc->xlabeltext = "Axis " + std::to_string(ax);
    grc->ylabeltext = "Axis " + std::to_string(ay);
    grc->centerAx = true;
    grc->frame = false;
    graph::setscale(*grc);
    TarrayE x(static_cast<std::size_t>(r.n) + 1, 0.0), y(static_cast<std::size_t>(r.n) + 1, 0.0);
    double ylo = 0, yhi = 0;
    for (int i = 1; i <= r.n; ++i) {
        x[static_cast<std::size_t>(i)] = r.CVscores[i][ax];
        y[static_cast<std::size_t>(i)] = r.CVscores[i][ay];
        // The first row seeds both limits; starting from 0 would stretch the range whenever all
        // scores lie on one side of zero.
        ylo = i == 1 ? y[1] : std::min(ylo, y[static_cast<std::size_t>(i)]);
        yhi = i == 1 ? y[1] : std::max(yhi, y[static_cast<std::size_t>(i)]);
    }
    const multivariate::ordscatter::Rows rows = multivariate::pcoplots::rowsOf(rec);
    using Piece = multivariate::ordscatter::Piece;
    multivariate::ordscatter::Options first;
    // The scatter is added in two calls so that the biplot lines come after the points and before
    // the labels, ellipses, hulls and group labels.
    first.order = {Piece::Points};
    multivariate::ordscatter::addscatter(*grc, x, y, rows, first);
    if (m_plot.current().biplot) {
        double L = 0;
        for (int i = 1; i <= r.mk; ++i)
            L = std::max({L, std::fabs(r.CVvis[i][ax]), std::fabs(r.CVvis[i][ay])});
        // One factor serves both axes, so the directions of the loadings are kept. It makes the
        // largest absolute loading 0.7 of the spread of the y scores: with y from -3 to 5 and L =
        // 2, o is 0.7 * 8 / 2 = 2.8, and the loading of 2 is drawn at 5.6. If all loadings are 0,
        // o is 0 and the division is avoided.
        const double o = L > 0 ? 0.7 * (yhi - ylo) / L : 0;
        for (int i = 1; i <= r.mk; ++i) {
            const double ex = o * r.CVvis[i][ax], ey = o * r.CVvis[i][ay];
            graph::addline(*grc, 0, 0, ex, ey, 1, kBlue, graph::DashStyle::Solid, -1);
            graph::addtext(*grc, ex, ey, 1, kBlue, std::string(cform::entryOf(rec.colnames, i - 1)), true);
        }
    }
    multivariate::ordscatter::Options rest = multivariate::checkedScatter(
        m_plot.current(), {Piece::Labels, Piece::Ellipses, Piece::Hulls, Piece::GroupLabels});
    rest.labelColour = kBlue;
    multivariate::ordscatter::addscatter(*grc, x, y, rows, rest);
    graph::autoscale(*grc, true, true);
    graph::drawgraph(*grc);
}

void TdiscrimForm::fillScoreTable()
{
    // There is no null check because showResult calls this after storing the result. fillLoadTable
    // needs one, as its radio buttons work before any result exists.
    const discrim::Result& r = *m_result;
    Grid1->beginUpdate();
    Grid1->clearCells();
    Grid1->setSize(r.S + 1, r.n + 1);
    for (int k = 1; k <= r.S; ++k)
        Grid1->setCell(k, 0, QString("Axis %1").arg(k));
    for (int i = 1; i <= r.n; ++i) {
        Grid1->setCell(0, i, cform::entryOf(m_record->rownames, i - 1));
        for (int k = 1; k <= r.S; ++k)
            Grid1->setCell(k, i, numlib::num(r.CVscores[i][k], 5));
    }
    Grid1->endUpdate();
}

void TdiscrimForm::fillLoadTable()
{
    if (!m_result)
        return;
    const discrim::Result& r = *m_result;
    // Both matrices have one row per variable and one column per axis, so the same loop serves
    // either; the reference avoids copying the chosen one.
    const TarrayDD& m = matCRadio->isChecked() ? r.CV : r.CVvis;
    Grid2->beginUpdate();
    Grid2->clearCells();
    Grid2->setSize(r.S + 1, r.mk + 1);
    for (int k = 1; k <= r.S; ++k)
        Grid2->setCell(k, 0, QString("Axis %1").arg(k));
    for (int i = 1; i <= r.mk; ++i) {
        Grid2->setCell(0, i, cform::entryOf(m_record->colnames, i - 1));
        for (int k = 1; k <= r.S; ++k)
            Grid2->setCell(k, i, numlib::num(m[i][k], 5));
    }
    Grid2->endUpdate();
}

void TdiscrimForm::fillCentroidTable()
{
    const discrim::Result& r = *m_result;
    Grid5->beginUpdate();
    Grid5->clearCells();
    Grid5->setSize(r.S + 1, r.ng + 1);
    for (int k = 1; k <= r.S; ++k)
        Grid5->setCell(k, 0, QString("Axis %1").arg(k));
    for (int g = 1; g <= r.ng; ++g) {
        Grid5->setCell(0, g, groupName(g));
        for (int k = 1; k <= r.S; ++k) {
            // The centroid is the mean of the group's axis scores, not of its variables as in
            // Gmeans. The data are centred on the grouped rows, so the centroids weighted by group
            // size sum to 0, apart from rounding: groups of 4 and 6 rows could lie at 3 and -2.
            double sum = 0;
            for (int i = 1; i <= r.n; ++i)
                if (m_record->group1nums[static_cast<std::size_t>(i)] == g)
                    sum += r.CVscores[i][k];
            Grid5->setCell(k, g, numlib::num(sum / r.nwg[static_cast<std::size_t>(g)], 5));
        }
    }
    Grid5->endUpdate();
}

void TdiscrimForm::fillClassTable()
{
    const discrim::Result& r = *m_result;
    auto given = [&](int i) { return m_record->group1nums[static_cast<std::size_t>(i)]; };
    Grid3->beginUpdate();
    Grid3->clearCells();
    Grid3->setSize(4, r.n + 1);
    const char* header[] = {"Point", "Given group", "Classification", "Jackknifed"};
    for (int c = 0; c < 4; ++c)
        Grid3->setCell(c, 0, header[c]);
    for (int i = 1; i <= r.n; ++i) {
        const int g = given(i);
        // An ungrouped row shows "?" as its given group but still has a classification, because
        // the computation assigns every row to its nearest mean.
        const bool grouped = g >= 1 && g <= r.ng;
        Grid3->setCell(0, i, cform::entryOf(m_record->rownames, i - 1));
        Grid3->setCell(1, i, grouped ? groupName(g) : std::string("?"));
        Grid3->setCell(2, i, groupName(r.classified[static_cast<std::size_t>(i)]));
        const int j = r.jackknifed[static_cast<std::size_t>(i)];
        // The cell stays blank for an ungrouped row, which is never held out, and for all rows
        // after a failed cross-validation.
        if (r.errtype == 0 && grouped && j >= 1 && j <= r.ng)
            Grid3->setCell(3, i, groupName(j));
    }
    Grid3->endUpdate();
}

void TdiscrimForm::fillConfusTable()
{
    // Either failure leaves the matrix empty, even when the plain classification succeeded and the
    // jackknife alone failed.
    if (!m_result || m_result->errtype != 0)
        return;
    const discrim::Result& r = *m_result;
    const TarrayI& assigned = jackCheck->isChecked() ? r.jackknifed : r.classified;
    const int G = r.ng;
    // Indexed by given group, then predicted group, both from 1.
    std::vector<std::vector<int>> counts(static_cast<std::size_t>(G) + 2,
                                         std::vector<int>(static_cast<std::size_t>(G) + 2, 0));
    int total = 0, correct = 0;
    for (int i = 1; i <= r.n; ++i) {
        const int g = m_record->group1nums[static_cast<std::size_t>(i)];
        const int p = assigned[static_cast<std::size_t>(i)];
        // Ungrouped rows have no right answer, so they count neither as correct nor in the total,
        // although they may have been classified.
        if (g < 1 || g > G || p < 1 || p > G)
            continue;
        ++counts[static_cast<std::size_t>(g)][static_cast<std::size_t>(p)];
        ++total;
        correct += g == p;
    }
    Grid4->beginUpdate();
    Grid4->clearCells();
    Grid4->setSize(G + 2, G + 2);
    for (int g = 1; g <= G; ++g) {
        Grid4->setCell(g, 0, groupName(g));
        Grid4->setCell(0, g, groupName(g));
    }
    Grid4->setCell(G + 1, 0, "Total");
    Grid4->setCell(0, G + 1, "Total");
    std::vector<int> colsum(static_cast<std::size_t>(G) + 1, 0);
    for (int g = 1; g <= G; ++g) {
        int rowsum = 0;
        for (int p = 1; p <= G; ++p) {
            const int c = counts[static_cast<std::size_t>(g)][static_cast<std::size_t>(p)];
            // Cells are addressed column first, so the predicted group p comes before the given
            // group g; swapping them would transpose the matrix against its side labels.
            Grid4->setCell(p, g, std::to_string(c));
            rowsum += c;
            colsum[static_cast<std::size_t>(p)] += c;
        }
        Grid4->setCell(G + 1, g, std::to_string(rowsum));
    }
    for (int p = 1; p <= G; ++p)
        Grid4->setCell(p, G + 1, std::to_string(colsum[static_cast<std::size_t>(p)]));
    Grid4->setCell(G + 1, G + 1, std::to_string(total));
    Grid4->endUpdate();
    // The 100.0 makes the arithmetic floating point before the division: 18 correct of 20 gives
    // 90, where integer division of 18 by 20 would give 0.
    percLabel->setText(QString::fromStdString(numlib::num(100.0 * correct / total, 4)));
}
