#pragma once
// The diversity permutation test window: the eleven statistics of two
// samples and the p values of their differences from 9999 random tables,
// drawn as a task holding the platform generator.

#include "diversity/divcompare.h"
#include "numlib/records.h"
#include "ui/analysisform.h"

#include <memory>
#include <string>

class TdivcompareForm : public ui::AnalysisForm {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Diversity permutation test", "diversityperm.html", {460, 420}};
    explicit TdivcompareForm(QWidget* owner);

    // Fetches and checks the selection, shows the window and computes.
    void execute();
    // The observed statistics and the random tables of the samples shown, as a task.
    void compute();

    const diversity::divperm::Result& result() const { return m_result; }

    ui::ResultGrid* divpermGrid = nullptr;
    QCheckBox* unbiasCheck = nullptr;

private:
    // The two samples a run tests, with the selection's refusal.
    struct Samples {
        std::shared_ptr<const numlib::Tmyarray> arr;
        std::shared_ptr<const diversity::divperm::Input> input;
        std::string error;
    };
    // A run's result: a failed permutation (the result's error) is told by
    // the computation and leaves the statistics to show, so the run succeeds.
    struct Tested {
        static constexpr bool infallible = true;
        diversity::divperm::Result result;
    };
    void fillGrid();

    std::shared_ptr<const numlib::Tmyarray> arr; // the selection of the last accepted run
    diversity::divperm::Result m_result;
};
