#pragma once
// The frame of the two-way distance-based tests: the permutation count,
// Recompute and the index above the report; execute (fetch, the test's own
// checks, show, compute) and compute (the count read, then the test as one
// worker task whose report replaces the shown one).

#include "base/messages.h"
#include "multivariate/distperm.h"
#include "numlib/records.h"
#include "ui/analysisform.h"

#include <functional>
#include <memory>
#include <string>

namespace multivariate {

// What a two-way test's task hands back to its window.
struct TwoWayOutcome {
    std::string error;     // empty: the report holds
    std::string report;    // HTML
};
using TwoWayWork = std::function<TwoWayOutcome(const base::ProgressCallback&)>;

// A two-way test's selection: the values with the chosen index and the two
// group columns' levels and titles.
distperm::TwoWayData twowayinput(const numlib::Tmyarray& record, distperm::Data data);

// A test's task: compute, hand back its error (the run path shows it) or the
// report that the test's own report(result, input) writes.
template <typename Compute, typename In, typename Options>
TwoWayWork twowaywork(Compute compute, In input, Options options)
{
    return [compute, input = std::move(input), options](const base::ProgressCallback& progress) {
        const auto r = compute(input, options, progress);
        if (!r.error.empty())
            return TwoWayOutcome{r.error, {}};
        return TwoWayOutcome{{}, report(r, input)};
    };
}

class TwoWayTestKit : public ui::AnalysisForm {
    Q_OBJECT
public:
    TwoWayTestKit(QWidget* owner, const QString& caption, const QString& helpPage);

    void execute();
    // The test on the selection held; nothing while one runs.
    void compute();

    QLineEdit* NEdit = nullptr;
    QPushButton* recomputeButton = nullptr;
    QComboBox* corrCombo = nullptr;
    ui::ReportView* HTMLText1 = nullptr;

protected:
    // The refusal text of a selection, empty when it can be tested.
    virtual std::string refusal(const numlib::Tmyarray& record, distperm::Data data) const = 0;
    // The test's work on `record` with `data` and `permutations`.
    virtual TwoWayWork work(const numlib::Tmyarray& record, distperm::Data data, int permutations) const = 0;

private:
    std::shared_ptr<const numlib::Tmyarray> m_record;
};

} // namespace multivariate
