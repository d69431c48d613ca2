/*
 * Classifies the rows of the selected array and shows the table of rows and the leave-one-out
 * percentage. The constructor only builds the grid and the percentage label; execute() hands run()
 * three steps, which wrap the fetched array and a possible refusal in a Job, compute the Result,
 * and store and show it. The Job carries the same record from the first step to the last.
 */
#include "multivariate/naivebayesform.h"

#include "base/messages.h"
#include "multivariate/knnform.h"
#include "ui/controls.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace classifiers = multivariate::classifiers;

TnaivebayesForm::TnaivebayesForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    describe(description);
    knnGrid = ui::named(new ui::ResultGrid(client()), "knnGrid");
    client()->layout()->addWidget(knnGrid);
    setPageSource(client(), knnGrid);
    auto* row = new QWidget(client());
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(new QLabel("% correct:", row));
    jackLabel = ui::named(new QLabel("-", row), "jackLabel");
    registerResultWidgets({jackLabel});
    line->addWidget(jackLabel);
    line->addStretch(1);
    client()->layout()->addWidget(row);
}

void TnaivebayesForm::execute()
{
    using Record = std::shared_ptr<const numlib::Tmyarray>;
    struct Job {
        Record record;
        std::string error;
    };
    run(
        ui::selection(ui::fetch::array,
                      [](numlib::TmyarrayP& fetched) {
                          // The refusal is worked out while fetched still owns the array; the move
                          // in the next statement empties it.
                          std::string error = classifiers::classifyingRefusal(*fetched);
                          return Job{std::move(fetched), std::move(error)};
                      }),
        [](const Job& job, const base::ProgressCallback& progress) {
            const numlib::Tmyarray& rec = *job.record;
            return classifiers::naivebayes::compute(rec.arr, rec.numrows, rec.numcolumns, classifiers::groupLabels(rec),
                                                    rec.numgroups1, rec.group1names, rec.colnames, progress);
        },
        [this](classifiers::Result r, const Job& job) {
            // Result and record are replaced together, so the grid is filled from a matching pair.
            m_result = std::move(r);
            m_record = job.record;
            classifiers::showResult(knnGrid, jackLabel, m_result, *m_record);
        },
        {.random = false, .progress = true});
}
