/*
 * Connects the PERMANOVA computation to the shared permutation-test window. The constructor binds
 * the permutation count and the repeated-measures box to the options, execute reads them for each
 * run it starts, and showResult keeps the result and hands the report and the pair table to the
 * kit.
 */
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
    m_options.whole(m_pages.NEdit, &permanova::Options::permutations, multivariate::distperm::kPermutationRange);
    m_options.flag(repmeasCheck, &permanova::Options::repeated);
    TabControl1()->setCurrentIndex(0);
}

TpermanovaForm::~TpermanovaForm() = default;

std::string TpermanovaForm::refusal(const numlib::Tmyarray& record) const
{
    return permanova::check(multivariate::permTestProbe<permanova::Input>(record));
}

void TpermanovaForm::execute()
{
    run(selection(),
        ui::fresh(testMake(
            &multivariate::permTestInputOf<permanova::Input>, [this] { return m_options.read(); },
            &permanova::compute)),
        ui::onFailure(
            [this](permanova::Result result, const multivariate::PermTestSelection& selected) {
                showResult(std::move(result), selected.record);
            },
            [this](const permanova::Result& result) {
                // Set when the groups are unequal in size; with the box cleared, the next run
                // makes the plain test.
                if (result.uncheckRepeated)
                    repmeasCheck->setChecked(false);
            }),
        kRun);
}

void TpermanovaForm::showResult(permanova::Result result, std::shared_ptr<numlib::Tmyarray> record)
{
    // Stored before showReport, which gets a pointer to the pair table: the member outlives this
    // call, the argument does not.
    m_result = std::move(result);
    showReport(permanova::report(m_result), &m_result.pairwise, std::move(record));
}
