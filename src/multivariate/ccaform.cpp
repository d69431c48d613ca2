/*
 * Runs a canonical correspondence analysis of the current selection and shows it as a triplot, a
 * score table and an eigenvalue table, with a permutation test on request. The work started by
 * execute() ends in showResult(), which stores the result before anything is redrawn from it. The
 * test goes from permutation() to fillGrid3() and keeps its own pointer to the analysis it tested,
 * so its table never mixes two analyses. Scores are derived again from the stored result at each
 * drawing because they depend on the scaling type chosen in the window.
 */
#include "multivariate/ccaform.h"

#include "base/messages.h"
#include "multivariate/constrainedkit.h"
#include "numlib/reportwriter.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/mainservices.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <memory>
#include <optional>

namespace cca = multivariate::cca;
namespace cform = multivariate::constrainedkit;

TccaForm::TccaForm(QWidget* owner)
    : TriplotForm(owner, description, QSize(410, 374), cform::triplotBoxes("Triplot", false))
{
    triplotSpin = addAmpSpin("Triplot amp:", "triplotSpin", 9.5);
    addTables(110);
    Grid2->setFixedColumn(false);
    Grid3 = addGridPage("Permutation", "Grid3");
    Grid3->setDefaultColWidth(80);
    ui::RecomputePanel panel = addRecomputePanel(Grid3, "permButton", "Compute");
    permButton = panel.button();
    permEdit =
        m_options.whole(panel.addCount("N:", "permEdit", "999"), &cca::PermutationOptions::R, cca::kPermutationRange);
    // The positions below count from the left end of the bar, so the trace labels stand ahead of
    // what the panel already holds. Each insertion shifts the rest to the right, so the order 0 to
    // 5 matters. The cast is unchecked and relies on the bar having a horizontal layout.
    auto* row = static_cast<QHBoxLayout*>(panel.bar()->layout());
    row->insertWidget(0, new QLabel("Trace:", panel.bar()));
    traceLabel = ui::named(new QLabel("-", panel.bar()), "traceLabel");
    row->insertWidget(1, traceLabel);
    row->insertSpacing(2, 12);
    row->insertWidget(3, new QLabel("Trace p:", panel.bar()));
    tracepLabel = ui::named(new QLabel("-", panel.bar()), "tracepLabel");
    registerResultWidgets({traceLabel, tracepLabel});
    row->insertWidget(4, tracepLabel);
    row->insertSpacing(5, 12);
    connect(permButton, &QPushButton::clicked, this, &TccaForm::permutation);
    TabControl1()->setCurrentIndex(0);
}

TccaForm::~TccaForm() = default;

void TccaForm::execute()
{
    using Split = cform::Split<cca::Input>;
    // The computing callback captures nothing and works from the split input alone; members change
    // only in the last callback, once a result exists.
    run(
        ui::selection(ui::fetch::array,
                      cform::asking<cca::Input>(
                          {"Canonical correspondence", "No. of environ. vars:", cca::kEnvironmental}, cca::split)),
        [](const Split& s, const base::ProgressCallback& progress) { return cca::compute(s.input, {}, progress); },
        [this](cca::Result result, const Split& s) { showResult(std::move(result), s.record); }, {.progress = true});
}

void TccaForm::showResult(cca::Result result, std::shared_ptr<numlib::Tmyarray> record)
{
    // fillGrid1 takes its titles from this record, so record and result are replaced together,
    // before any drawing.
    m_record = std::move(record);
    // Shared and const, so that a running permutation job keeps its analysis alive and unchanged
    // when a new one replaces this pointer.
    m_result = std::make_shared<const cca::Result>(std::move(result));
    // A permutation test belongs to the analysis it tested: a new analysis
    // empties the tab until Compute is pressed again.
    m_test = {};
    // Without a tested result fillGrid3 returns at once and cannot bring the old table back.
    m_tested.reset();
    Grid3->clearCells();
    traceLabel->setText("-");
    tracepLabel->setText("-");
    cform::fillAxisCombos(pc1Combo, pc2Combo, m_result->numaxes);
    scatPlot();
    fillGrid1();
    fillGrid2();
}

void TccaForm::permutation()
{
    if (!m_result)
        return;
    struct Job {
        std::shared_ptr<const cca::Result> tested;
        int R = 0;
    };
    run(
        ui::asked([this]() -> std::optional<Job> {
            const std::optional<cca::PermutationOptions> options = m_options.read();
            if (!options)
                return std::nullopt;
            // The job holds the result current at this moment, whatever m_result points to when
            // the test ends.
            return Job{m_result, options->R};
        }),
        [](const Job& job, const base::ProgressCallback& progress) {
            return cca::permutation(*job.tested, job.R, progress);
        },
        [this](cca::Permutation t, const Job& job) {
            m_test = std::move(t);
            m_tested = job.tested;
            fillGrid3();
        },
        {.random = true, .progress = true});
}

void TccaForm::scatPlot()
{
    if (!m_result || !beginTriplot())
        return;
    const cca::Result& r = *m_result;
    const cca::Scores s = cca::scores(r, plotFlags().type2);
    // Ordinary sites, then the mystery rows below them.
    const TarrayDD rows = cform::stackRows(s.sites, r.N, s.mystery, r.Nmyst, r.numaxes);
    // Mystery site i is row N + i here: with N = 20 and Nmyst = 3 they are rows 21 to 23.
    drawTriplot(s.species, r.P, rows, r.N + r.Nmyst, s.environment, r.M);
}

void TccaForm::fillGrid1()
{
    if (!m_result || !m_record)
        return;
    const cca::Result& r = *m_result;
    const cca::Scores s = cca::scores(r, plotFlags().type2);
    const StringList& cols = m_record->colnames;
    const StringList& names = m_record->rownames;
    Grid1->beginUpdate();
    Grid1->clearCells();
    // One title column plus the axes, one heading row plus all scores: 3 axes, P = 5, N = 10,
    // Nmyst = 2 and M = 3 give 4 columns and 21 rows.
    Grid1->setSize(r.numaxes + 1, r.P + r.N + r.Nmyst + r.M + 1);
    for (int k = 1; k <= r.numaxes; ++k) {
        Grid1->setCell(k, 0, QString("Axis %1").arg(k));
        int row = 1;
        for (int j = 1; j <= r.P; ++j, ++row)
            Grid1->setCell(k, row, numlib::num(s.species[j][k], 6));
        for (int i = 1; i <= r.N; ++i, ++row)
            Grid1->setCell(k, row, numlib::num(s.sites[i][k], 6));
        for (int i = 1; i <= r.Nmyst; ++i, ++row)
            Grid1->setCell(k, row, numlib::num(s.mystery[i][k], 6));
        for (int a = 1; a <= r.M; ++a, ++row)
            Grid1->setCell(k, row, numlib::num(s.environment[a][k], 6));
    }
    int row = 1;
    // The titles must follow the order of the score loops above. Environmental columns come first
    // in the selection, so with M = 3 the first species has entry 3.
    for (int j = 1; j <= r.P; ++j)
        Grid1->setCell(0, row++, cform::entryOf(cols, r.M + j - 1));
    for (int i = 1; i <= r.N + r.Nmyst; ++i)
        Grid1->setCell(0, row++, cform::entryOf(names, i - 1));
    for (int a = 1; a <= r.M; ++a)
        Grid1->setCell(0, row++, cform::entryOf(cols, a - 1));
    Grid1->endUpdate();
}

void TccaForm::fillGrid2()
{
    if (!m_result)
        return;
    const cca::Result& r = *m_result;
    // Only the axes shown are summed, so the constrained percentages add up to 100. Eigenvalues
    // 0.3 and 0.1 with a total inertia of 0.8 give 75 and 25 here, but 37.5 and 12.5 of the total.
    double sum = 0;
    for (int k = 1; k <= r.numaxes; ++k)
        sum += r.lambda[static_cast<std::size_t>(k)];
    Grid2->beginUpdate();
    Grid2->clearCells();
    Grid2->setSize(4, r.numaxes + 1);
    Grid2->setCell(0, 0, "Axis");
    Grid2->setCell(1, 0, "Eigenvalue");
    Grid2->setCell(2, 0, "% of constr. in.");
    Grid2->setCell(3, 0, "% of total inertia");
    for (int k = 1; k <= r.numaxes; ++k) {
        const double l = r.lambda[static_cast<std::size_t>(k)];
        Grid2->setCell(0, k, std::to_string(k));
        Grid2->setCell(1, k, numlib::num(l, 5));
        Grid2->setCell(2, k, numlib::num(100 * l / sum, 4));
        Grid2->setCell(3, k, numlib::num(100 * l / r.totalinert, 4));
    }
    Grid2->endUpdate();
}

void TccaForm::fillGrid3()
{
    if (!m_tested)
        return;
    // The eigenvalues come from the tested analysis, not the current one, so that they and pvec
    // cover the same axes.
    const cca::Result& r = *m_tested;
    Grid3->beginUpdate();
    Grid3->clearCells();
    Grid3->setSize(3, r.numaxes + 1);
    Grid3->setCell(0, 0, "Axis");
    Grid3->setCell(1, 0, "Eigenval");
    Grid3->setCell(2, 0, "p");
    for (int k = 1; k <= r.numaxes; ++k) {
        Grid3->setCell(0, k, std::to_string(k));
        Grid3->setCell(1, k, numlib::num(r.lambda[static_cast<std::size_t>(k)], 4));
        Grid3->setCell(2, k, numlib::num(m_test.pvec[static_cast<std::size_t>(k)], 4));
    }
    Grid3->endUpdate();
    traceLabel->setText(QString::fromStdString(numlib::num(m_test.trace, 4)));
    tracepLabel->setText(QString::fromStdString(numlib::num(m_test.tracep, 4)));
}
