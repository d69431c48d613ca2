/*
 * Shows the square matrix of one index between the rows of a selection. execute fetches a
 * selection and starts a run, and recompute repeats the run on the rows already held. The work
 * goes through matrix, which reads the controls first and returns the task that does the
 * arithmetic. showMatrix then fills the table and takes over the run's rows, so m_record matches
 * what is displayed.
 */
#include "multivariate/similarityform.h"

#include "base/refusals.h"
#include "multivariate/constrainedkit.h"
#include "multivariate/similarity.h"
#include "numlib/distances.h"
#include "numlib/mixeddist.h"
#include "numlib/reportwriter.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"
#include "ui/mixeddistform.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <optional>

namespace similarity = multivariate::similarity;

TsimilarityForm::TsimilarityForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    describe(description);
    auto* bar = new QWidget(client());
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel("Similarity or distance index", bar));
    corrCombo = ui::comboBox("corrCombo", numlib::kDistanceNamesWithGeo, bar);
    corrCombo->setMaxVisibleItems(26);
    row->addWidget(corrCombo);
    row->addStretch(1);
    client()->layout()->addWidget(bar);
    simGrid = ui::named(new ui::ResultGrid(client()), "simGrid");
    client()->layout()->addWidget(simGrid);
    setPageSource(client(), simGrid);
    registerComputeControl(corrCombo);
    // Connected after the list is filled, so that filling it starts no run.
    connect(corrCombo, &QComboBox::currentIndexChanged, this, [this] { recompute(); });
}

void TsimilarityForm::execute()
{
    run(ui::selection(ui::fetch::array,
                      [](numlib::TmyarrayP& fetched) {
                          Rows rows;
                          // Checked before the move below hands the record over; a single row has
                          // no pair to measure.
                          if (fetched->numrows < 2)
                              rows.error = base::kTwoRowsRequired;
                          rows.record = std::shared_ptr<const numlib::Tmyarray>(std::move(fetched));
                          return rows;
                      }),
        ui::fresh([this](const Rows& rows, ui::RunOptions& how) { return matrix(rows, how); }),
        [this](Matrix m, const Rows& rows) { showMatrix(std::move(m), rows); });
}

void TsimilarityForm::recompute()
{
    rerun();
}

std::function<TsimilarityForm::Matrix(const TsimilarityForm::Rows&, const base::ProgressCallback&)> TsimilarityForm::
    matrix(const Rows& rows, ui::RunOptions& how)
{
    const int entry = corrCombo->currentIndex();
    how.random = entry == numlib::kRaupCrick;
    how.progress = true;
    // "Mixed" asks here, on the GUI thread; the task uses the answer.
    numlib::MixedChoices mixed;
    // The list has one entry more than the shared indices, so positions after the geographical one
    // drop by 1 before the comparison with kMixed.
    const int index = entry > similarity::kGeographical ? entry - 1 : entry;
    if (entry != similarity::kGeographical && index == numlib::kMixed)
        mixed = ui::askMixedChoices(rows.record->datatypes, this);
    // The task captures entry and mixed by value and takes the rows as its argument, so it touches
    // no control and a later change of the list cannot alter a run under way.
    return [entry, mixed](const Rows& r, const base::ProgressCallback&) {
        const numlib::Tmyarray& rec = *r.record;
        TarrayDD d;
        Matrix m;
        if (similarity::matrix(entry, rec.arr, rec.numrows, rec.numcolumns, rec.datatypes, d, mixed))
            m.d = std::move(d);
        return m;
    };
}

void TsimilarityForm::showMatrix(Matrix m, const Rows& rows)
{
    m_record = rows.record;
    const int M = m_record->numrows;
    simGrid->beginUpdate();
    simGrid->clearCells();
    // Row 0 and column 0 hold the names, hence M + 1 each way: five rows need a 6 x 6 table. The
    // cells count from 1, but entryOf is given a position from 0.
    simGrid->setSize(M + 1, M + 1);
    for (int k = 1; k <= M; ++k) {
        const std::string_view name = multivariate::constrainedkit::entryOf(m_record->rownames, k - 1);
        simGrid->setCell(k, 0, name);
        simGrid->setCell(0, k, name);
    }
    // A failed routine leaves every cell empty; d[i][j] goes to row i,
    // column j, so an asymmetric matrix keeps its orientation.
    if (m.d)
        for (int i = 1; i <= M; ++i)
            for (int j = 1; j <= M; ++j)
                simGrid->setCell(j, i, numlib::num((*m.d)[i][j], 8));
    simGrid->endUpdate();
    simGrid->widenToText();
}
