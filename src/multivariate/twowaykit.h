#pragma once
// The frame of the two-way distance-based tests: the permutation count,
// Recompute and the index above the report; execute (fetch, the test's own
// checks, the count read in its declared range, then the test) and compute
// (the same again on the selection of the report shown), the test one worker
// task whose report replaces the shown one.

#include "base/messages.h"
#include "multivariate/distperm.h"
#include "numlib/mixeddist.h"
#include "numlib/records.h"
#include "ui/analysisform.h"
#include "ui/options.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace multivariate {

// What a two-way test's task hands back to its window.
struct TwoWayOutcome {
    std::string error;  // empty: the report holds
    std::string report; // HTML
};
using TwoWayWork = std::function<TwoWayOutcome(const base::ProgressCallback&)>;

// A two-way test's selection: the values with the chosen index and the two
// group columns' levels and titles.
distperm::TwoWayData twoWayInput(const numlib::Tmyarray& record, distperm::Data data);

// A test's task: compute, hand back its error (the run path shows it) or the
// report that the test's own report(result, input) writes.
template <typename Compute, typename In, typename Options>
TwoWayWork twoWayWork(Compute compute, In input, Options options)
{
    return [compute, input = std::move(input), options](const base::ProgressCallback& progress) {
        const auto r = compute(input, options, progress);
        if (!r.error.empty())
            return TwoWayOutcome{r.error, {}};
        return TwoWayOutcome{{}, report(r, input)};
    };
}

// What a window's test does: its refusal text of a selection (empty when it
// can be tested) and its work on a selection with an index and a count of
// permutations.
struct TwoWayTest {
    std::function<std::string(const numlib::Tmyarray& record, distperm::Data data)> refusal;
    std::function<TwoWayWork(const numlib::Tmyarray& record, distperm::Data data, int permutations)> work;
};

// The test whose unit gives check(input), compute(input, options, progress),
// report(result, input) and Options{permutations}.
template <typename Options, typename Check, typename Compute>
TwoWayTest twoWayTest(Check check, Compute compute)
{
    return {[check](const numlib::Tmyarray& record, distperm::Data data) {
                return check(twoWayInput(record, std::move(data)));
            },
            [compute](const numlib::Tmyarray& record, distperm::Data data, int permutations) {
                return twoWayWork(compute, twoWayInput(record, std::move(data)), Options{permutations});
            }};
}

class TwoWayTestKit : public ui::AnalysisForm {
    Q_OBJECT
public:
    TwoWayTestKit(QWidget* owner, const ui::Description& description, TwoWayTest test);

    // Fetches and checks the selection, reads the count and computes; either
    // refusal leaves the window as it was.
    void execute();
    // The test again on the selection of the report shown, with the count and
    // index as they are now; nothing while one runs.
    void compute();

    QLineEdit* NEdit = nullptr;
    QPushButton* recomputeButton = nullptr;
    QComboBox* corrCombo = nullptr;
    ui::ReportView* HTMLText1 = nullptr;

private:
    // A run's selection; `error` refuses it.
    struct Selected {
        std::shared_ptr<const numlib::Tmyarray> record;
        std::string error;
    };
    // A run's task: the test's work with the count, index and "Mixed"
    // choices read when the run started.
    struct Run {
        TwoWayWork work;
        TwoWayOutcome operator()(const Selected&, const base::ProgressCallback& progress) const
        {
            return work(progress);
        }
    };
    // The test's work on the selection with the count and index read now;
    // empty after a refused count (its text shown).
    std::optional<Run> make(const Selected& selected);

    TwoWayTest m_test;
    ui::BoundOptions<distperm::PermutationOptions> m_options{this};
};

} // namespace multivariate
