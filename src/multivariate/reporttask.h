#pragma once
// What the one-report test windows share: the selection's values with the
// labels of its first group column, and a test run as the window's task whose
// report, when it succeeds, is shown with the window.

#include "base/arrays.h"
#include "base/messages.h"
#include "multivariate/labelleddata.h"
#include "numlib/records.h"
#include "ui/analysisform.h"
#include "ui/reportview.h"
#include "ui/tasks.h"

#include <string>
#include <utility>

namespace multivariate {

inline LabelledData labelledData(const numlib::Tmyarray& record)
{
    LabelledData d{record.arr,        record.numrows,    record.numcolumns,
                   record.group1nums, record.numgroups1, record.group1names};
    d.labels.resize(static_cast<std::size_t>(record.numrows) + 1, MISSING_LABEL);
    return d;
}

// Runs work(progress) as the task of `form` on the kit's run path; its
// warnings and error are shown; a result without error is kept in `kept`,
// its report put into `view`, and the window shown.
template <typename Result, typename Work>
void runReport(ui::AnalysisForm* form, ui::ReportView* view, Result& kept, Work work, ui::RunOptions options)
{
    form->run(
        ui::given(std::move(work)),
        [](const Work& w, const base::ProgressCallback& progress) {
            Result r = w(progress);
            if constexpr (requires { r.warnings; })
                for (const std::string& warning : r.warnings)
                    base::showError(warning);
            return r;
        },
        [form, view, &kept](Result result) {
            kept = std::move(result);
            view->setText(kept.report);
            form->show();
        },
        options);
}

} // namespace multivariate
