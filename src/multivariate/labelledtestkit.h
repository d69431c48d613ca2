#pragma once
// The frame of the one-report tests on the values of a selection labelled by
// its first group column: the report HTMLText1 filling the window, and an
// execute that fetches the selection, shows the test's refusal once (the
// window keeping what it shows) or runs the test as the window's task.

#include "multivariate/reporttask.h"
#include "ui/analysisform.h"

#include <optional>
#include <string>
#include <utility>

namespace multivariate {

template <typename Result>
class LabelledTestKit : public ui::AnalysisForm {
public:
    LabelledTestKit(QWidget* owner, const ui::Description& description) : ui::AnalysisForm(owner)
    {
        describe(description);
        HTMLText1 = addClientReport("HTMLText1");
    }

    const Result& result() const { return m_result; }

    ui::ReportView* HTMLText1 = nullptr;

protected:
    // check(data) gives the refusal text (empty: it can be tested);
    // compute(data, progress) the result, whose report is shown.
    template <typename Check, typename Compute>
    void runTest(Check check, Compute compute, ui::RunOptions options)
    {
        struct Checked {
            LabelledData in;
            std::string error;
        };
        // The task works on its own copy of the labels; the record keeps its own.
        run(
            ui::selection(ui::fetch::array,
                          [&check](const numlib::Tmyarray& a) {
                              LabelledData in = labelledData(a);
                              std::string error = check(in);
                              return Checked{std::move(in), std::move(error)};
                          }),
            [compute](const Checked& c, const base::ProgressCallback& progress) {
                Result r = compute(c.in, progress);
                if constexpr (requires { r.warnings; })
                    for (const std::string& warning : r.warnings)
                        base::showError(warning);
                return r;
            },
            [this](Result result) {
                m_result = std::move(result);
                HTMLText1->setText(m_result.report);
            },
            options);
    }

private:
    Result m_result;
};

} // namespace multivariate
