#pragma once
// The simple smoothers window: one column smoothed by the chosen filter,
// drawn over the original values and listed; every option change recomputes.

#include "timeseries/plotframekit.h"
#include "timeseries/smooth.h"
#include "ui/options.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class TsmoothForm : public timeseries::plotframekit::Frame {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Simple smoothers", "smooth.html", {620, 440}};
    explicit TsmoothForm(QWidget* owner);
    ~TsmoothForm() override;

    // Fetches the column and computes with the Points and Lambda it
    // proposes; the column and the proposals become the window's with the
    // smoothed values, a refused selection keeps what it shows. An option
    // change smooths the column held again with the options of now.
    void execute();
    // The controls that apply to the filter chosen, then the column held
    // smoothed again on a worker.
    void compute();
    void columnsPlot();
    void fillGrid();

    const TarrayE& smoothed() const { return *m_vecout; }
    // The Lambda last accepted.
    double lambda() const { return m_options.current().lambda; }

private:
    // The column a run smooths ([1..n]) with what it proposes for the
    // boxes, and the selection's refusal.
    struct Column {
        std::shared_ptr<const TarrayE> vec;
        std::int32_t n = 0;
        timeseries::smooth::Proposal proposal;
        std::string error;
    };
    using Smoothing = std::function<timeseries::smooth::Result(const Column&, const base::ProgressCallback&)>;
    // The smoothing of `c`: a column other than the one shown with its
    // proposals, the one shown with the options in the boxes (nothing
    // after a refusal).
    std::optional<Smoothing> smoothing(const Column& c);
    // The options in the controls, the typed box at its last accepted text.
    timeseries::smooth::Options controls() const;
    // The column, its proposals and its smoothed values become the window's.
    void showResult(timeseries::smooth::Result result, const Column& c);
    void enableControls();

    QComboBox* filtertypeCombo = nullptr;
    QLabel* avnLabel = nullptr;
    QSpinBox* avnSpin = nullptr;
    QLabel* searchLabel = nullptr;
    QSpinBox* searchSpin = nullptr;
    QLabel* alphaLabel = nullptr;
    QDoubleSpinBox* alphaSpin = nullptr;
    QLabel* lambdaLabel = nullptr;
    QLineEdit* lambdaEdit = nullptr;
    QCheckBox* origCheck = nullptr;
    QCheckBox* flipCheck = nullptr;

    ui::BoundOptions<timeseries::smooth::Options> m_options{this};
    std::int32_t m_n = 0;
    std::shared_ptr<const TarrayE> m_vec;
    std::shared_ptr<const TarrayE> m_vecout;
};
