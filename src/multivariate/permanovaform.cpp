#include "multivariate/permanovaform.h"

#include "base/messages.h"
#include "multivariate/permtestkit.h"
#include "ui/controls.h"
#include "ui/tasks.h"

#include <QCheckBox>

namespace permanova = multivariate::permanova;

TpermanovaForm::TpermanovaForm(QWidget* owner) : multivariate::PermTestKit(owner, "F values")
{
    describe(description);

    repmeasCheck = m_pages.summary.add(ui::checkBox("Repeated measures", "repmeasCheck", m_pages.summary.page));
    TabControl1()->setCurrentIndex(0);
}

TpermanovaForm::~TpermanovaForm() = default;

std::string TpermanovaForm::refusal(const numlib::Tmyarray& record) const
{
    return permanova::check(multivariate::permTestProbe<permanova::Input>(record));
}

bool TpermanovaForm::runOn(const RecordSource& source)
{
    return runPermTest<permanova::Input>(
        source,
        [this](int permutations) {
            return permanova::Options{permutations, repmeasCheck->isChecked()};
        },
        &permanova::compute,
        [this](permanova::Result result, std::shared_ptr<numlib::Tmyarray> record) {
            showResult(std::move(result), std::move(record));
        });
}

void TpermanovaForm::showResult(permanova::Result result, std::shared_ptr<numlib::Tmyarray> record)
{
    if (!result.error.empty()) {
        if (result.uncheckRepeated)
            repmeasCheck->setChecked(false);
        showFailure(result.error);
        return;
    }
    m_result = std::move(result);
    showReport(permanova::report(m_result), &m_result.pairwise, std::move(record));
}
