#include "multivariate/permanovaform.h"

#include "base/messages.h"
#include "multivariate/permtestpages.h"
#include "ui/controls.h"
#include "ui/tasks.h"

#include <QCheckBox>

namespace permanova = multivariate::permanova;

TpermanovaForm::TpermanovaForm(QWidget* owner) : multivariate::PermTestForm(owner, "F values")
{
    describe("One-way PERMANOVA", "permanova.html", QSize(560, 380));

    repmeasCheck = m_pages.summary.add(ui::checkBox("Repeated measures", "repmeasCheck", m_pages.summary.page));
    TabControl1()->setCurrentIndex(0);
}

TpermanovaForm::~TpermanovaForm() = default;

std::string TpermanovaForm::refusal(const numlib::Tmyarray& record) const
{
    permanova::Input probe;
    probe.data.n = record.numrows;
    probe.labels = multivariate::permtestlabels(record);
    probe.k = record.numgroups1;
    return permanova::check(probe);
}

bool TpermanovaForm::start(std::shared_ptr<numlib::Tmyarray> record, int permutations)
{
    permanova::Input input;
    input.data = multivariate::permtestdata(*record, m_pages.corrCombo, this);
    input.labels = multivariate::permtestlabels(*record);
    input.k = record->numgroups1;
    const permanova::Options options{permutations, repmeasCheck->isChecked()};
    const ui::RunOptions run = multivariate::permtestrun(input.data);
    return ui::runTask(
        this,
        [input = std::move(input), options](const base::ProgressCallback& progress) {
            permanova::Result r = permanova::compute(input, options, progress);
            if (!r.error.empty())
                base::showError(r.error);
            return r;
        },
        [this, record](permanova::Result result) { show(std::move(result), record); }, run);
}

void TpermanovaForm::show(permanova::Result result, std::shared_ptr<numlib::Tmyarray> record)
{
    if (!result.error.empty()) {
        if (result.uncheckRepeated)
            repmeasCheck->setChecked(false);
        return;
    }
    m_result = std::move(result);
    showresult(permanova::report(m_result), &m_result.pairwise, std::move(record));
}
