/*
 * Runs the multivariate normality tests on the selected data and shows their report. execute gives
 * run three steps: one builds and checks the input, one turns the option into a task, and one
 * stores and shows the result. Toggling the option goes through compute to rerun.
 */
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
    run(ui::selection(ui::fetch::array,
                      [](const numlib::Tmyarray& record) {
                          Selected s{record.numgroups1, multinormInput(record), {}};
                          s.error = multinorm::check(s.input);
                          return s;
                      }),
        ui::fresh([this] {
            // The box is read before the task is made and captured by value, so the task itself
            // does not touch the widget.
            const bool withinGroups = groupCheck->isChecked();
            return [withinGroups](const Selected& s, const base::ProgressCallback& progress) {
                // One label: nothing to centre within.
                multinorm::Result r = multinorm::compute(s.input, {withinGroups && s.groups > 1}, progress);
                for (const std::string& warning : r.warnings)
                    base::showError(warning);
                return r;
            };
        }),
        [this](multinorm::Result result, const Selected& s) {
            m_result = std::move(result);
            // One label: nothing to centre within, the option off and greyed.
            if (s.groups <= 1) {
                // Without the blocker, clearing the box would emit toggled and start another
                // computation from inside the display of this one.
                const QSignalBlocker quiet(groupCheck);
                groupCheck->setChecked(false);
            }
            groupCheck->setEnabled(s.groups > 1);
            // The report is read from m_result because result has been moved from.
            HTMLText->setText(m_result.report);
        },
        {.random = false, .progress = true});
}

void TmultinormForm::compute()
{
    rerun();
}
