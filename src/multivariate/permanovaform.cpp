#include "multivariate/permanovaform.h"

#include "base/messages.h"
#include "multivariate/permtestkit.h"
#include "ui/controls.h"
#include "ui/tasks.h"

#include <QCheckBox>

namespace permanova = multivariate::permanova;

TpermanovaForm::TpermanovaForm(QWidget* owner)
    : multivariate::PermTestKit(owner, "F values", multivariate::distperm::kPermutationRange)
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
    return runPermTest(
        source, &multivariate::permTestInputOf<permanova::Input>,
        [this](int permutations) {
            return permanova::Options{permutations, repmeasCheck->isChecked()};
        },
        &permanova::compute,
        [this](permanova::Result result, std::shared_ptr<numlib::Tmyarray> record) {
            showResult(std::move(result), std::move(record));
        },
        [this](const permanova::Result& result) {
            if (result.uncheckRepeated)
                repmeasCheck->setChecked(false);
        });
}

void TpermanovaForm::showResult(permanova::Result result, std::shared_ptr<numlib::Tmyarray> record)
{
    m_result = std::move(result);
    showReport(permanova::report(m_result), &m_result.pairwise, std::move(record));
}
