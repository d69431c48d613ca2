/*
 * Runs a redundancy analysis on the selected data and shows it as a triplot, a score table, an
 * eigenvalue table and a report. Control goes from execute() through rda::split and rda::compute
 * to showResult(), which stores the record and an unchanging result and then redraws everything.
 * The drawing and table methods read only that stored pair and the current controls, and return
 * early while there is no result. Scaling and fitted scores are applied by rda::scores on each
 * redraw, so changing them needs no new computation.
 */
#include "multivariate/rdaform.h"

#include "base/messages.h"
#include "multivariate/constrainedkit.h"
#include "multivariate/constrainedplots.h"
#include "numlib/reportwriter.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/mainservices.h"
#include "ui/reportview.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QSignalBlocker>
#include <QTabWidget>

#include <algorithm>

namespace rda = multivariate::rda;
namespace cform = multivariate::constrainedkit;
namespace cplots = multivariate::constrainedplots;

// The extra check box is tied to TriplotFlags::fitted by a member pointer; fitted() reads the same
// flag back through plotFlags().
TrdaForm::TrdaForm(QWidget* owner)
    : TriplotForm(owner, description, QSize(470, 432),
                  cform::triplotBoxes("Explanatory vars", true,
                                      {{"Fitted site scores", "fittedCheck", &cform::TriplotFlags::fitted}}))
{
    triplotSpin = addAmpSpin("Expl. amp:", "triplotSpin", 10);
    colSpin = addAmpSpin("Col amp:", "colSpin", 10);
    addTables(90);
    HTMLText1 = addReportPage("Statistics", "HTMLText1");
    TabControl1()->setCurrentIndex(0);
}

TrdaForm::~TrdaForm() = default;

bool TrdaForm::type2() const
{
    return plotFlags().type2;
}
bool TrdaForm::fitted() const
{
    return plotFlags().fitted;
}

void TrdaForm::execute()
{
    // The computation includes the permutation test.
    using Split = cform::Split<rda::Input>;
    // The computing step captures nothing and sees just the split input; the window is touched
    // first in the finishing step. The random option goes with the permutation test, which draws
    // from the platform generator.
    run(
        ui::selection(ui::fetch::array,
                      cform::asking<rda::Input>({"Redundancy analysis", "No. of explanatory vars:", rda::kExplanatory},
                                                rda::split)),
        [](const Split& s, const base::ProgressCallback& progress) { return rda::compute(s.input, {}, progress); },
        [this](rda::Result result, const Split& s) { showResult(std::move(result), s.record); },
        {.random = true, .progress = true});
}

void TrdaForm::showResult(rda::Result result, std::shared_ptr<numlib::Tmyarray> record)
{
    // Both members must be set before the calls below, which read them instead of taking
    // parameters.
    m_record = std::move(record);
    m_result = std::make_shared<const rda::Result>(std::move(result));
    HTMLText1->setText(QString::fromStdString(rda::report(*m_result)));
    // Only canonical axes can be chosen for the plot; residual axes appear in the tables alone.
    cform::fillAxisCombos(pc1Combo, pc2Combo, m_result->numaxes);
    {
        // The columns spread over the rows' room by default.
        const rda::Scores s = rda::scores(*m_result, type2(), fitted());
        const double amp = cplots::spreadamp(s.sites, m_result->N, s.responses, m_result->P, 1, 2);
        // Setting the default amplitude must not emit a value change; the block ends with this
        // scope, and the single redraw follows.
        const QSignalBlocker block(colSpin);
        // The spin box clamps values to its range, so the maximum is raised first: with a maximum
        // of 100, an amplitude of 250 would otherwise become 100.
        colSpin->setMaximum(std::max(colSpin->maximum(), amp));
        colSpin->setValue(amp);
    }
    scatPlot();
    fillGrid1();
    fillGrid2();
}

void TrdaForm::scatPlot()
{
    if (!m_result || !beginTriplot())
        return;
    const rda::Result& r = *m_result;
    const rda::Scores s = rda::scores(r, type2(), fitted());
    // With fitted site scores the mystery rows have none.
    const int nrows = fitted() ? r.N : r.N + r.Nmyst;
    // Mystery rows follow the ordinary ones: with N = 20 and Nmyst = 3, row 21 is mystery row 1.
    // When fitted, the count passed is 0.
    const TarrayDD rows = cform::stackRows(s.sites, r.N, s.mystery, nrows - r.N, r.numaxes);
    drawTriplot(s.responses, r.P, rows, nrows, s.explanatory, r.M, colSpin->value());
}

void TrdaForm::fillGrid1()
{
    if (!m_result || !m_record)
        return;
    const rda::Result& r = *m_result;
    const bool fit = fitted();
    const rda::Scores s = rda::scores(r, type2(), fit);
    const int K = r.numaxes + r.numnon;
    const StringList& cols = m_record->colnames;
    const StringList& names = m_record->rownames;
    // Each block has a title row. With P = 4, N = 10, Nmyst = 2 and M = 3, the titles are in rows
    // 1, 6 and 19, and the grid has 23 rows with the header.
    const int siteRow = r.P + 2;
    const int explRow = r.P + r.N + r.Nmyst + 3;
    Grid1->beginUpdate();
    Grid1->clearCells();
    Grid1->setSize(K + 1, r.P + r.N + r.Nmyst + r.M + 4);
    Grid1->setCell(0, 1, "Response");
    for (int j = 1; j <= r.P; ++j)
        Grid1->setCell(0, 1 + j, cform::entryOf(cols, r.M + j - 1));
    Grid1->setCell(0, siteRow, "Site");
    for (int i = 1; i <= r.N + r.Nmyst; ++i)
        Grid1->setCell(0, siteRow + i, cform::entryOf(names, i - 1));
    Grid1->setCell(0, explRow, "Explanatory");
    for (int a = 1; a <= r.M; ++a)
        Grid1->setCell(0, explRow + a, cform::entryOf(cols, a - 1));
    for (int k = 1; k <= K; ++k) {
        const bool canonical = k <= r.numaxes;
        Grid1->setCell(k, 0, QString("Axis %1").arg(k));
        for (int j = 1; j <= r.P; ++j)
            Grid1->setCell(k, 1 + j, numlib::num(s.responses[j][k], 6));
        for (int i = 1; i <= r.N; ++i)
            Grid1->setCell(k, siteRow + i, numlib::num(s.sites[i][k], 6));
        // Mystery and explanatory scores have columns for canonical axes only, so indexing them
        // further would overrun; those cells stay empty.
        if (!canonical)
            continue;
        for (int i = 1; i <= r.Nmyst; ++i)
            Grid1->setCell(k, siteRow + r.N + i, fit ? std::string("?") : numlib::num(s.mystery[i][k], 6));
        for (int a = 1; a <= r.M; ++a)
            Grid1->setCell(k, explRow + a, numlib::num(s.explanatory[a][k], 6));
    }
    Grid1->endUpdate();
}

void TrdaForm::fillGrid2()
{
    if (!m_result)
        return;
    const rda::Result& r = *m_result;
    double T = 0;
    for (int k = 1; k <= r.numaxes; ++k)
        T += r.d[static_cast<std::size_t>(k)];
    for (int k = 1; k <= r.numnon; ++k)
        T += r.dnon[static_cast<std::size_t>(k)];
    Grid2->beginUpdate();
    Grid2->clearCells();
    Grid2->setSize(5, r.numaxes + r.numnon + 3);
    const char* header[] = {"Axis", "Eigenvalue", "%", "Cumulative %", "XY corr. (R)"};
    for (int c = 0; c < 5; ++c)
        Grid2->setCell(c, 0, header[c]);
    Grid2->setCell(0, 1, "Canonical");
    Grid2->setCell(0, r.numaxes + 2, "Residual");
    double cumulative = 0;
    // Adds to the running total, so the calls must follow row order, canonical axes first.
    // Eigenvalues 3 and 1, then residual 1, give T = 5 and cumulative 60, 80 and 100.
    auto fill = [&](int row, int axis, double d) {
        const double percent = 100 * d / T;
        cumulative += percent;
        Grid2->setCell(0, row, std::to_string(axis));
        Grid2->setCell(1, row, numlib::num(d, 5));
        Grid2->setCell(2, row, numlib::num(percent, 4));
        Grid2->setCell(3, row, numlib::num(cumulative, 4));
    };
    for (int k = 1; k <= r.numaxes; ++k) {
        fill(k + 1, k, r.d[static_cast<std::size_t>(k)]);
        Grid2->setCell(4, k + 1, numlib::num(r.corr[static_cast<std::size_t>(k)], 4));
    }
    for (int k = 1; k <= r.numnon; ++k)
        fill(r.numaxes + k + 2, r.numaxes + k, r.dnon[static_cast<std::size_t>(k)]);
    Grid2->endUpdate();
}
