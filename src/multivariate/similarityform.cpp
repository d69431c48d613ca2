#include "multivariate/similarityform.h"

#include "base/refusals.h"
#include "multivariate/constrainedkit.h"
#include "multivariate/similarity.h"
#include "numlib/distances.h"
#include "numlib/reportwriter.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <optional>

namespace similarity = multivariate::similarity;

TsimilarityForm::TsimilarityForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    describe("Similarity and distance indices", "similarity.html", QSize(560, 440));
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
    connect(corrCombo, &QComboBox::currentIndexChanged, this, [this] { recompute(); });
}

void TsimilarityForm::execute()
{
    numlib::TmyarrayP fetched = select(ui::fetch::array, [](const numlib::Tmyarray& a) {
        return std::string(a.numrows < 2 ? base::kTwoRowsRequired : "");
    });
    if (!fetched)
        return;
    m_record = std::shared_ptr<const numlib::Tmyarray>(std::move(fetched));
    QWidget::show();
    recompute();
}

void TsimilarityForm::recompute()
{
    if (!m_record)
        return;
    const std::shared_ptr<const numlib::Tmyarray> record = m_record;
    const int entry = corrCombo->currentIndex();
    const int index = entry > similarity::kGeographical ? entry - 1 : entry;
    ui::RunOptions options;
    options.random = entry == numlib::kRaupCrick;
    options.progress = true;
    if (entry != similarity::kGeographical && index == numlib::kMixed)
        options.mixedTypes = record->datatypes;
    run(
        ui::given(record),
        [entry](const std::shared_ptr<const numlib::Tmyarray>& rec, const base::ProgressCallback&) {
            TarrayDD d;
            std::optional<TarrayDD> r;
            if (similarity::matrix(entry, rec->arr, rec->numrows, rec->numcolumns, rec->datatypes, d))
                r = std::move(d);
            return r;
        },
        [this](std::optional<TarrayDD> d) {
            const int M = m_record->numrows;
            simGrid->beginUpdate();
            simGrid->clearCells();
            simGrid->setSize(M + 1, M + 1);
            for (int k = 1; k <= M; ++k) {
                const std::string_view name = multivariate::constrainedkit::entryOf(m_record->rownames, k - 1);
                simGrid->setCell(k, 0, name);
                simGrid->setCell(0, k, name);
            }
            // A failed routine leaves every cell empty.
            if (d)
                for (int c = 1; c <= M; ++c)
                    for (int r = 1; r <= M; ++r)
                        simGrid->setCell(c, r, numlib::num((*d)[c][r], 8));
            simGrid->endUpdate();
            simGrid->widenToText();
        },
        options);
}
