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
    describe("Naive Bayes classification", "naivebayes.html", QSize(420, 420));
    knnGrid = ui::named(new ui::ResultGrid(client()), "knnGrid");
    client()->layout()->addWidget(knnGrid);
    setPageSource(client(), knnGrid);
    auto* row = new QWidget(client());
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(new QLabel("% correct:", row));
    jackLabel = ui::named(new QLabel("-", row), "jackLabel");
    line->addWidget(jackLabel);
    line->addStretch(1);
    client()->layout()->addWidget(row);
}

void TnaivebayesForm::execute()
{
    const std::shared_ptr<const numlib::Tmyarray> record = classifiers::fetchforclassifying(*this);
    if (!record)
        return;
    const TarrayI group = classifiers::grouplabels(*record);
    ui::RunOptions run;
    run.progress = true;
    ui::runTask(
        this,
        [record, group](const base::ProgressCallback& progress) {
            classifiers::Result r =
                classifiers::naivebayes::compute(record->arr, record->numrows, record->numcolumns, group,
                                                 record->numgroups1, record->group1names, record->colnames, progress);
            if (!r.error.empty())
                base::showError(r.error);
            return r;
        },
        [this, record](classifiers::Result r) {
            if (!r.error.empty())
                return;
            m_result = std::move(r);
            m_record = record;
            classifiers::showresult(knnGrid, jackLabel, m_result, *m_record);
            QWidget::show();
        },
        run);
}
