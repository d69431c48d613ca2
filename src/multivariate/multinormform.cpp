#include "multivariate/multinormform.h"

#include "base/messages.h"
#include "multivariate/reporttask.h"
#include "ui/controls.h"
#include "ui/refusals.h"
#include "ui/reportview.h"
#include "ui/tasks.h"

#include <QCheckBox>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace multinorm = multivariate::multinorm;

namespace {

multinorm::Input multinormInput(const numlib::Tmyarray& record)
{
    multinorm::Input in = multivariate::labelledData(record);
    in.groups = std::max(1, in.groups);
    return in;
}

} // namespace

TmultinormForm::TmultinormForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    describe(description);
    groupCheck = ui::added(client()->layout(), ui::checkBox("Within-groups", "groupCheck", client()));
    registerComputeControl(groupCheck);
    connect(groupCheck, &QCheckBox::toggled, this, [this] { compute(); });
    HTMLText = addClientReport("HTMLText");
}

void TmultinormForm::execute()
{
    computeFrom(ui::selection(ui::fetch::array, [this](numlib::TmyarrayP& fetched) {
        Job job = jobOf(std::shared_ptr<const numlib::Tmyarray>(std::move(fetched)));
        job.error = multinorm::check(job.input);
        return job;
    }));
}

void TmultinormForm::compute()
{
    if (m_record)
        computeFrom(ui::given(jobOf(m_record)));
}

TmultinormForm::Job TmultinormForm::jobOf(std::shared_ptr<const numlib::Tmyarray> record) const
{
    // One label: nothing to centre within.
    const multinorm::Options options{groupCheck->isChecked() && record->numgroups1 > 1};
    multinorm::Input input = multinormInput(*record);
    return Job{std::move(record), std::move(input), options, {}};
}

template <typename Source>
void TmultinormForm::computeFrom(Source source)
{
    run(
        std::move(source),
        [](const Job& job, const base::ProgressCallback& progress) {
            multinorm::Result r = multinorm::compute(job.input, job.options, progress);
            for (const std::string& warning : r.warnings)
                base::showError(warning);
            return r;
        },
        [this](multinorm::Result result, const Job& job) {
            m_result = std::move(result);
            m_record = job.record;
            // One label: nothing to centre within, the option off and greyed.
            if (m_record->numgroups1 <= 1) {
                const QSignalBlocker quiet(groupCheck);
                groupCheck->setChecked(false);
            }
            groupCheck->setEnabled(m_record->numgroups1 > 1);
            HTMLText->setText(m_result.report);
        },
        {.random = false, .progress = true});
}
