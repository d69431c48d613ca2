#pragma once
// The simple smoothers window: one column smoothed by the chosen filter,
// drawn over the original values and listed; every option change recomputes.

#include "timeseries/plotframekit.h"
#include "timeseries/smooth.h"

#include <memory>
#include <string>

class TsmoothForm : public timeseries::plotframekit::Frame {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Simple smoothers", "smooth.html", {620, 440}};
    explicit TsmoothForm(QWidget* owner);
    ~TsmoothForm() override;

    // Fetches the column and computes with the Points and Lambda it
    // proposes; the column and the proposals become the window's with the
    // smoothed values, a refused selection keeps what it shows.
    void execute();
    // The selected filter on the column held with the current options on a worker.
    void compute();
    void columnsPlot();
    void fillGrid();

    const TarrayE& smoothed() const { return *m_vecout; }
    double lambda() const { return m_lambda; }

private:
    // The column a run smooths ([1..n]) with its options, and the selection's
    // refusal; a new column carries the proposals for its boxes.
    struct Column {
        std::shared_ptr<const TarrayE> vec;
        std::int32_t n = 0;
        timeseries::smooth::Options options;
        bool proposed = false;
        int maxPoints = 3;
        std::string lambdaText;
        std::string error;
    };
    // The options in the boxes.
    timeseries::smooth::Options readOptions() const;
    // The chosen filter on a column, with its options.
    static timeseries::smooth::Result filtered(const Column& c, const base::ProgressCallback& progress);
    // The column, its proposals and its smoothed values become the window's.
    void showResult(timeseries::smooth::Result result, const Column& c);
    void lambdaEditChange();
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

    std::int32_t m_n = 0;
    double m_lambda = 1.0;
    std::shared_ptr<const TarrayE> m_vec;
    std::shared_ptr<const TarrayE> m_vecout;
};
