#pragma once
// The frame of the one-report tests on the values of a selection labelled by
// its first group column: the report HTMLText1 filling the window, and the
// parts of a test's run: the selection with the test's refusal (shown once,
// the window keeping what it shows), the test as the window's task and the
// show of its report.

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
    // The selection, labelled; the run's input is refused by check(data)'s
    // text (empty: it can be tested).
    struct Labelled {
        LabelledData in;
        std::string error;
    };
    template <typename Check>
    static auto labelled(Check check)
    {
        return ui::selection(ui::fetch::array, [check](const numlib::Tmyarray& a) {
            LabelledData in = labelledData(a);
            std::string error = check(in);
            return Labelled{std::move(in), std::move(error)};
        });
    }
    // The test compute(data, progress) as the window's task, its warnings
    // shown once each. The task works on its own copy of the labels; the
    // record keeps its own.
    template <typename Compute>
    static auto tested(Compute compute)
    {
        return [compute](const Labelled& c, const base::ProgressCallback& progress) {
            Result r = compute(c.in, progress);
            if constexpr (requires { r.warnings; })
                for (const std::string& warning : r.warnings)
                    base::showError(warning);
            return r;
        };
    }
    // The result kept and its report shown.
    auto report()
    {
        return [this](Result result) {
            m_result = std::move(result);
            HTMLText1->setText(m_result.report);
        };
    }

private:
    Result m_result;
};

} // namespace multivariate
