/*
 * Builds a tabbed window and keeps it in step with the last delivered results. The constructor
 * lays out the pages and connects the controls; execute takes the selected columns, has the tests
 * computed and passes the outcome to deliver. deliver stores the results in members and calls the
 * fill functions and columnsPlot, which read those members and the controls' current state. A
 * changed combo, check box, bin count or edge therefore redisplays stored numbers and computes no
 * test again. m_anovaOK gates the residual plot, while the Kruskal-Wallis grids depend on m_result
 * alone and are filled even when the ANOVA failed.
 */
#include "univariate/ANOVAform.h"

#include "base/format.h"
#include "base/messages.h"
#include "graph/core/boxhistogram.h"
#include "graph/core/builders.h"
#include "graph/core/grcontext.h"
#include "graph/core/lines.h"
#include "graph/ui/graphprefform.h"
#include "numlib/descstat.h"
#include "numlib/distrib.h"
#include "numlib/reportwriter.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/refusals.h"
#include "ui/reportview.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"
#include "graph/ui/imageplotbox.h"
#include "univariate/pairgrid.h"
#include "univariate/posthoc.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <cmath>

namespace an = univariate::anova;
namespace pw = numlib::pairwise;

using univariate::pairgrid::pairCombo;
using univariate::pairgrid::rowAbove;
using univariate::pairgrid::shapeGrid;
using univariate::pairgrid::writeCells;

TANOVAForm::TANOVAForm(QWidget* owner) : graph::PlotWindow(owner)
{
    describe(description);
    TabControl1()->setObjectName("TabControl1");

    anova_HTMLText = addReportPage("One-way ANOVA", "anova_HTMLText");

    Grid4 = addGridPage("Effects", "Grid4");
    Label8 = ui::named(new QLabel("95% confidence intervals for group differences (Multiple-t), row-column"), "Label8");
    rowAbove(Grid4)->addWidget(Label8);

    Grid1 = addGridPage("Tukey's pairwise", "Grid1");
    {
        QHBoxLayout* row = rowAbove(Grid1);
        Label7 = ui::named(new QLabel("Tukey's Q below the diagonal, p(same) above the diagonal. Significant "
                                      "comparisons are pink."),
                           "Label7");
        ComboBox2 = ui::comboBox("ComboBox2", {"Lund-Lund 1983", "Copenhaver-Holland 1988"}, Grid1->parentWidget());
        // Copenhaver-Holland is shown first. fillTukey reads this index, with 0 as lundP and
        // anything else as copenhaverP, so the order of the two entries must not change.
        ComboBox2->setCurrentIndex(1);
        row->addWidget(Label7, 1);
        row->addWidget(ComboBox2);
    }

    addPlot({.caption = "Residuals", .bitmap = QSize(381, 346)});
    PaintBox1->setMinimumSize(200, 200);
    const ui::SidePage plot = grc.side();
    plot.add(new QLabel("Plot type", plot.page));
    // columnsPlot branches on the position in this list: 0 is the normal probability plot, 1
    // residuals against means, and the remaining entry the histogram.
    ComboBox1 =
        plot.add(ui::comboBox("ComboBox1", {"Normal probability", "Residuals vs means", "Histogram"}, plot.page));
    plot.add(new QLabel("Bins:", plot.page));
    binsSpin = plot.add(ui::spinBox("binsSpin", 1, 1000, 1, plot.page));
    plot.add(new QLabel("Start:", plot.page));
    // Each edge box is bound to its field of Edges, so edgesEdited can ask m_edges for the refusal
    // of a box's text and then read both numbers at once.
    startEdit = plot.add(m_edges.real(ui::lineEdit("startEdit", plot.page), &an::Edges::start, an::kHistogramStart));
    plot.add(new QLabel("End:", plot.page));
    endEdit = plot.add(m_edges.real(ui::lineEdit("endEdit", plot.page), &an::Edges::end, an::kHistogramEnd));
    normalCheck = plot.add(ui::checkBox("Fit normal", "normalCheck", plot.page));
    kernelCheck = plot.add(ui::checkBox("Kernel density", "kernelCheck", plot.page));
    flipCheck = plot.add(ui::checkBox("Flip axes", "flipCheck", plot.page));
    plot.add(new QLabel("Shapiro-Wilk W:", plot.page));
    WLabel = plot.add(ui::named(new QLabel(plot.page), "WLabel"));
    plot.add(new QLabel("p(normal)", plot.page));
    pLabel = plot.add(ui::named(new QLabel(plot.page), "pLabel"));
    registerResultWidgets({WLabel, pLabel});
    addSettingsButton();
    // These controls act on the histogram alone. They stay off until columnsPlot finds a
    // successful ANOVA and the histogram chosen.
    for (QWidget* w : std::initializer_list<QWidget*>{startEdit, endEdit, binsSpin, normalCheck, kernelCheck})
        w->setEnabled(false);

    kruskal_HTMLText = addReportPage("Kruskal-Wallis", "kruskal_HTMLText");
    Grid2 = addGridPage("Mann-Whitney pairwise", "Grid2");
    mannwhitCombo = pairCombo("mannwhitCombo", "Mann-Whitney U", Grid2->parentWidget());
    rowAbove(Grid2)->addWidget(mannwhitCombo, 0, Qt::AlignLeft);
    Grid3 = addGridPage("Dunn's post hoc", "Grid3");
    dunnsCombo = pairCombo("dunnsCombo", "z statistic", Grid3->parentWidget());
    rowAbove(Grid3)->addWidget(dunnsCombo, 0, Qt::AlignLeft);
    TabControl1()->setCurrentIndex(0);

    anova_HTMLText->setText("Computing ...");
    kruskal_HTMLText->setText("Computing ...");

    // The signals are connected last, so the initial values set above trigger no redraw. A control
    // used before the first results does no harm: the fill functions return without a stored
    // result, and columnsPlot returns while m_anovaOK is false.
    connect(ComboBox2, &QComboBox::currentIndexChanged, this, [this] { fillTukey(); });
    connect(mannwhitCombo, &QComboBox::currentIndexChanged, this, [this] { fillMannWhitney(); });
    connect(dunnsCombo, &QComboBox::currentIndexChanged, this, [this] { fillDunns(); });
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { columnsPlot(); });
    connect(binsSpin, &QSpinBox::valueChanged, this, [this] { columnsPlot(); });
    for (QCheckBox* c : {normalCheck, kernelCheck, flipCheck})
        connect(c, &QCheckBox::toggled, this, [this] { columnsPlot(); });
    for (QLineEdit* edge : {startEdit, endEdit})
        connect(edge, &QLineEdit::textChanged, this, &TANOVAForm::edgesEdited);
}

TANOVAForm::~TANOVAForm() = default;

// The run is marked random because compute's permutation test draws from the shared generator.
void TANOVAForm::execute()
{
    // The samples become the window's with the results of their run.
    run(
        ui::selection(ui::fetch::columns,
                      [](numlib::TcolumnsP& fetched) {
                          // The input goes into a shared constant object, so the computation and
                          // later the window hold the same samples without copying them.
                          an::Selection s = an::anovaSamples(std::move(fetched));
                          return Samples{std::make_shared<const an::Input>(std::move(s.input)), std::move(s.error)};
                      }),
        [](const Samples& s, const base::ProgressCallback& progress) {
            // A failed ANOVA is shown as an error but the result is still returned, because its
            // Kruskal-Wallis part remains valid and must reach deliver.
            an::Result r = an::compute(*s.input, an::Options{}, progress);
            if (!r.oneway.error.empty())
                base::showError(r.oneway.error);
            return r;
        },
        [this](an::Result r, const Samples& s) {
            // m_input must be set before deliver runs, since deliver takes the grids' sample names
            // from it.
            m_input = s.input;
            deliver(std::move(r));
        },
        {.random = true});
}

void TANOVAForm::deliver(an::Result r)
{
    // m_result and m_anovaOK are set before anything is filled, because the fill functions and
    // columnsPlot read these members and not the argument.
    m_result = std::move(r);
    const an::Result& res = *m_result;
    const std::vector<std::string>& names = m_input->names;
    m_anovaOK = res.oneway.error.empty();
    anova_HTMLText->setText(an::anovaReport(res));
    kruskal_HTMLText->setText(an::report(res.kruskal));
    shapeGrid(Grid2, names);
    shapeGrid(Grid3, names);
    fillMannWhitney();
    fillDunns();
    if (m_anovaOK) {
        // m_oneway holds a value just when the last delivered ANOVA succeeded; fillEffects and
        // fillTukey test it, and columnsPlot relies on it once m_anovaOK is true.
        m_oneway = res.oneway;
        m_residuals = res.residuals;
        shapeGrid(Grid1, names);
        shapeGrid(Grid4, names);
        fillEffects();
        fillTukey();
        m_numbins = m_residuals.numbins;
        m_startbin = m_residuals.startbin;
        m_endbin = m_residuals.endbin;
        for (QWidget* w : std::initializer_list<QWidget*>{startEdit, endEdit, binsSpin})
            w->setEnabled(true);
        {
            // Without the blockers, writing the first box would call edgesEdited while the second
            // still held the previous run's edge, and the plot would be redrawn for each change.
            // It also means m_startbin and m_endbin keep their full values, although the boxes
            // show them with 4 digits, until the user edits a box.
            const QSignalBlocker blockStart(startEdit), blockEnd(endEdit), blockBins(binsSpin);
            m_edges.put(startEdit, QString::fromStdString(numlib::num(m_startbin, 4)));
            m_edges.put(endEdit, QString::fromStdString(numlib::num(m_endbin, 4)));
            binsSpin->setValue(m_numbins);
        }
        WLabel->setText(QString::fromStdString(numlib::num(m_residuals.W, 4)));
        pLabel->setText(QString::fromStdString(numlib::num(m_residuals.pW, 4)));
    } else {
        // Effects, Tukey and the residuals belong to the ANOVA: the earlier
        // selection's tables go, leaving the new names, and its plot goes.
        m_oneway.reset();
        for (ui::ResultGrid* grid : {Grid1, Grid4}) {
            grid->clearCells();
            shapeGrid(grid, names);
        }
        grc.clear();
        for (QWidget* w : std::initializer_list<QWidget*>{startEdit, endEdit, binsSpin})
            w->setEnabled(false);
        WLabel->setText("N/A");
        pLabel->setText("N/A");
    }
    // Called after both outcomes. It also settles which histogram controls stay enabled, undoing
    // the enabling above unless the histogram is the chosen plot.
    columnsPlot();
}

void TANOVAForm::fillEffects()
{
    if (m_oneway)
        writeCells(Grid4, an::effectcells(*m_oneway));
}

void TANOVAForm::fillTukey()
{
    if (!m_oneway)
        return;
    const TarrayDD& p = ComboBox2->currentIndex() == 0 ? m_oneway->lundP : m_oneway->copenhaverP;
    writeCells(Grid1, univariate::posthoc::tukeycells(m_oneway->Q, p, m_oneway->k));
}

void TANOVAForm::fillMannWhitney()
{
    // U is given 15 digits where Dunn's z gets 4, because it can reach n1 n2 / 2: two samples of
    // 1000 values allow U up to 500000.
    fillPairwise(Grid2, mannwhitCombo, &an::Kruskal::mannwhitP, &an::Kruskal::seqbonfsig, &an::Kruskal::mannwhitU, 15);
}

void TANOVAForm::fillDunns()
{
    fillPairwise(Grid3, dunnsCombo, &an::Kruskal::dunnsP, &an::Kruskal::seqbonfsig_dunn, &an::Kruskal::dunnsZ, 4);
}

void TANOVAForm::fillPairwise(ui::ResultGrid* grid, const QComboBox* mode, TarrayDD an::Kruskal::*p,
                              pw::Marks an::Kruskal::*marks, TarrayDD an::Kruskal::*statistic, int statDigits)
{
    if (!m_result)
        return;
    const an::Kruskal& kw = m_result->kruskal;
    // The combo's index is cast straight to Mode, so the entries must keep the order of that
    // enumeration. The grid's size counts all samples but the pair count leaves out empty ones:
    // with 4 samples, one of them empty, the grid is 4 by 4 and pairs() gives 3 * 2 / 2 = 3.
    writeCells(grid, pw::pairwisecells(static_cast<pw::Mode>(mode->currentIndex()), kw.*p, kw.*marks, kw.*statistic,
                                       kw.samples, statDigits, kw.pairs()));
}

void TANOVAForm::edgesEdited()
{
    // Both boxes are checked whichever was typed in, so a valid start does not take effect while
    // the end is refused.
    for (const QLineEdit* edge : {startEdit, endEdit})
        if (!m_edges.refusalOf(edge, edge->text()).empty())
            return;
    m_edges.accept();
    const an::Edges edges = m_edges.current();
    m_startbin = edges.start;
    m_endbin = edges.end;
    columnsPlot();
}

void TANOVAForm::columnsPlot()
{
    if (grc.beginDrawing()) {
        grc->axes = true;
    }
    graph::setscale(*grc);
    const bool flip = flipCheck->isChecked();
    grc->flipaxes = flip;
    // Past this point m_residuals and m_oneway belong to the last delivered run, which is why the
    // means plot can dereference m_oneway unchecked.
    if (!m_anovaOK)
        return;
    const TarrayE& res = m_residuals.values;
    // The array is 1-based with slot 0 unused, so 12 residuals arrive in an array of size 13.
    const auto N = static_cast<std::int32_t>(res.size()) - 1;
    const int mode = ComboBox1->currentIndex();
    for (QWidget* w : std::initializer_list<QWidget*>{startEdit, endEdit, binsSpin, kernelCheck, normalCheck})
        w->setEnabled(mode == 2);
    if (mode == 0) {
        grc->xlabeltext = "Normal order statistic medians";
        grc->ylabeltext = "Residual";
        // A copy is sorted because the stored residuals must keep their order: the means plot
        // pairs each with the entry of resmeans at the same index.
        TarrayE sorted = res, x(static_cast<std::size_t>(N) + 1);
        numlib::heapsortvec(N, sorted);
        // x[t] is the normal quantile for rank t, so it pairs with the t-th smallest residual.
        for (std::int32_t t = 1; t <= N; ++t)
            x[t] = numlib::normquantile(numlib::normplotpos(t, N));
        const double sx = numlib::stdevvec(x), sy = numlib::stdevvec(sorted);
        if (sx == 0.0)
            ui::Dialogs::error("Zero variance on X");
        if (sy == 0.0)
            ui::Dialogs::error("Zero variance on Y");
        // With no spread on either axis the line is left out, which also avoids dividing by a zero
        // sx; the dots are still added.
        if (sx != 0.0 && sy != 0.0) {
            // The slope is the ratio of the standard deviations, positive since both arrays
            // ascend, and the line passes through both means. With sx = 0.5, sy = 2 and means 0
            // for x and 1 for the residuals, b = 4 and a = 1, so x from -1 to 1 gives a line from
            // -3 to 5.
            const double b = sy / sx, a = numlib::meanvec(sorted) - b * numlib::meanvec(x);
            const double x1 = x[1], x2 = x[static_cast<std::size_t>(N)];
            // adddots is told about the flip, but addline gets plain coordinates, so its x and y
            // are swapped here.
            if (flip)
                graph::addline(*grc, a + b * x1, x1, a + b * x2, x2, 1, 0xFFFF0000, graph::DashStyle::Solid, -1);
            else
                graph::addline(*grc, x1, a + b * x1, x2, a + b * x2, 1, 0xFFFF0000, graph::DashStyle::Solid, -1);
        }
        graph::adddots(*grc, x, sorted, 0xFF000000, flip);
    } else if (mode == 1) {
        grc->xlabeltext = "Group means";
        grc->ylabeltext = "Residual";
        graph::adddots(*grc, m_oneway->resmeans, res, 0xFF000000, flip);
    } else {
        grc->xlabeltext = "Residual";
        grc->ylabeltext = "Frequency";
        // The bin count is read from its box at each redraw, whereas the edges come from the
        // members, so text refused by edgesEdited never reaches the histogram.
        m_numbins = binsSpin->value();
        graph::addhistogram(*grc, res, 0, 1, 0xFF0000FF, m_numbins, m_startbin, m_endbin, normalCheck->isChecked(),
                            kernelCheck->isChecked(), flip, false, false);
    }
    graph::autoscale(*grc, true, true);
    graph::drawgraph(*grc);
}
