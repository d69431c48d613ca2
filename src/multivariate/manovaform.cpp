/*
 * Connects the MANOVA computation to its window. A full run reads the selection, fits it, and
 * stores the record, the fit and the statistics in the form. The two controls then work on this
 * stored state: the constraint box repeats only the test on the stored fit, and the combo box only
 * redraws the pairwise table from the stored result.
 */
#include "multivariate/manovaform.h"

#include "base/messages.h"
#include "ui/controls.h"
#include "ui/reportview.h"
#include "ui/resultgrid.h"

#include <QColor>
#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>

#include <algorithm>

namespace manova = multivariate::manova;

TmanovaForm::TmanovaForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    describe(description);
    HTMLText1 = ui::named(new ui::ReportView(this), "HTMLText1");
    const ui::SidePage summary = addSidePage("Summary", HTMLText1);
    setPageSource(summary.page, HTMLText1);
    summary.add(new QLabel("Constraints:", summary.page));
    // The range is 0 to 0 until execute knows the number of variables.
    constraintSpin = summary.add(ui::spinBox("constraintSpin", 0, 0, 0, summary.page));
    // m_record is null until a run has delivered its fit, so it tells whether m_fit can be used.
    connect(constraintSpin, &QSpinBox::valueChanged, this, [this] {
        // The statistics again on the fit held.
        if (m_record)
            run(ui::given(m_fit), tested(constraintSpin->value()),
                [this](manova::Result r) { showTest(std::move(r)); });
    });
    pairGrid = ui::named(new ui::ResultGrid(this), "pairGrid");
    const ui::SidePage pairs = addSidePage("Pairwise", pairGrid);
    pairwiseCombo =
        pairs.add(ui::comboBox("pairwiseCombo",
                               {"p-values, uncorrected significance", "p-values, sequential Bonferroni significance",
                                "Bonferroni-corrected p values", "Squared Mahalanobis distances"},
                               pairs.page));
    connect(pairwiseCombo, &QComboBox::currentIndexChanged, this, [this] { fillStringGrid(); });
    TabControl1()->setCurrentIndex(0);
}

void TmanovaForm::execute()
{
    struct Job {
        std::shared_ptr<const numlib::Tmyarray> record;
        manova::Input in;
        std::string error;
    };
    // The fit and its statistics, with the constraints the new selection
    // allows.
    struct Analysed {
        manova::Fit fit;
        manova::Result result;
        std::string error;
    };
    run(
        ui::selection(ui::fetch::array,
                      [](numlib::TmyarrayP& fetched) {
                          Job job;
                          job.in.x = fetched->arr;
                          job.in.N = fetched->numrows;
                          job.in.p = fetched->numcolumns;
                          job.in.labels = fetched->group1nums;
                          // A selection without a full label column gets its gaps filled with
                          // MISSING_LABEL, so check can index up to N and refuses the data instead
                          // of reading past the end.
                          job.in.labels.resize(static_cast<std::size_t>(job.in.N) + 1, MISSING_LABEL);
                          job.in.k = fetched->numgroups1;
                          job.error = manova::check(job.in);
                          // The record is moved last because the lines above still read from it.
                          job.record = std::move(fetched);
                          return job;
                      }),
        [constraints = constraintSpin->value()](const Job& job) {
            Analysed a;
            a.fit = manova::fit(job.in);
            for (const std::string& warning : a.fit.warnings)
                base::showError(warning);
            a.error = a.fit.error;
            // The box may still hold a count from an earlier selection with more variables. If it
            // says 5 and the new data have 3 columns, 2 constraints are used, which keeps p - c at
            // 1 or more.
            if (a.error.empty())
                a.result = tested(std::min(constraints, std::max(0, job.in.p - 1)))(a.fit);
            return a;
        },
        [this](Analysed a, Job&& job) {
            m_record = std::move(job.record);
            m_fit = std::move(a.fit);
            {
                // Lowering the maximum can lower the value too, and the resulting signal would
                // start a second test. The result at hand already used the same limit, so the
                // signal is not needed.
                const QSignalBlocker quiet(constraintSpin);
                constraintSpin->setMaximum(job.in.p - 1);
            }
            const int k = m_fit.k;
            pairGrid->beginUpdate();
            pairGrid->clearCells();
            pairGrid->setSize(k + 1, k + 1);
            for (int g = 1; g <= k; ++g) {
                // Groups count from 1 but their names are stored from 0. Row 0 and column 0 of the
                // grid hold the names, hence the size k + 1.
                const std::string_view name(m_record->group1names[static_cast<std::size_t>(g - 1)]);
                pairGrid->setCell(g, 0, name);
                pairGrid->setCell(0, g, name);
            }
            pairGrid->endUpdate();
            showTest(std::move(a.result));
        });
}

// Returns a function instead of a result so that execute and the constraint box share the same
// test and warning steps. The count is captured by value and stays fixed if the box changes later.
std::function<manova::Result(const manova::Fit&)> TmanovaForm::tested(int constraints)
{
    return [constraints](const manova::Fit& fit) {
        manova::Result r = manova::test(fit, constraints);
        for (const std::string& warning : r.warnings)
            base::showError(warning);
        return r;
    };
}

void TmanovaForm::showTest(manova::Result r)
{
    // The result must be stored first, because fillStringGrid reads m_result and not the argument.
    m_result = std::move(r);
    HTMLText1->setText(manova::report(m_result));
    fillStringGrid();
}

void TmanovaForm::fillStringGrid()
{
    // The combo box can change before any run, when there is no table to draw.
    if (!m_record || m_result.pvals.empty())
        return;
    const int k = m_fit.k;
    const auto cells = manova::cells(m_result, k, pairwiseCombo->currentIndex());
    pairGrid->beginUpdate();
    for (int i = 1; i <= k; ++i)
        for (int j = 1; j <= k; ++j) {
            // The indices are swapped against the grid's. The p values and distances were written
            // to both halves, so either order reads the same number.
            const auto& cell = cells[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)];
            pairGrid->setCell(i, j, std::string_view(cell.text));
            pairGrid->setCellColor(i, j, QColor::fromRgba(cell.color));
        }
    pairGrid->endUpdate();
}
