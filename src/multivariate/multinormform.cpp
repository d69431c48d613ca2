#include "multivariate/multinormform.h"

#include "base/messages.h"
#include "multivariate/reporttask.h"
#include "ui/controls.h"
#include "ui/refusals.h"
#include "ui/reportview.h"
#include "ui/tasks.h"

#include <QCheckBox>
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
    describe("Multivariate normality tests", "multinorm.html", QSize(520, 340));
    groupCheck = ui::added(client()->layout(), ui::checkBox("Within-groups", "groupCheck", client()));
    registerComputeControl(groupCheck);
    connect(groupCheck, &QCheckBox::toggled, this, [this] { compute(); });
    HTMLText = addClientReport("HTMLText");
}

void TmultinormForm::execute()
{
    numlib::TmyarrayP fetched =
        select(ui::fetch::array, [](const numlib::Tmyarray& a) { return multinorm::check(multinormInput(a)); });
    if (!fetched)
        return;
    std::shared_ptr<const numlib::Tmyarray> record(std::move(fetched));
    // One label: nothing to centre within.
    {
        const QSignalBlocker quiet(groupCheck);
        if (record->numgroups1 <= 1)
            groupCheck->setChecked(false);
    }
    groupCheck->setEnabled(record->numgroups1 > 1);
    runOn(std::move(record));
}

void TmultinormForm::compute()
{
    if (m_record)
        runOn(m_record);
}

void TmultinormForm::runOn(std::shared_ptr<const numlib::Tmyarray> record)
{
    const multinorm::Options options{groupCheck->isChecked()};
    run(
        ui::given(multinormInput(*record)),
        [options](const multinorm::Input& input, const base::ProgressCallback& progress) {
            multinorm::Result r = multinorm::compute(input, options, progress);
            for (const std::string& warning : r.warnings)
                base::showError(warning);
            return r;
        },
        [this, record](multinorm::Result result) {
            m_result = std::move(result);
            m_record = record;
            HTMLText->setText(m_result.report);
            QWidget::show();
        },
        {.random = false, .progress = true});
}
