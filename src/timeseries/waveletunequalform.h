#pragma once
// The weighted wavelet Z-transform window: the Z map of two columns (times,
// values) with its cone of influence, and the table of Z.

#include "timeseries/plotframekit.h"
#include "timeseries/waveletunequal.h"

#include <memory>
#include <string>

class TwaveletUnequalForm : public timeseries::plotframekit::Frame {
    Q_OBJECT
public:
    static constexpr ui::Description description{
        "Wavelets for unequally spaced data", "wavelet-unequal.html", {640, 460}};
    explicit TwaveletUnequalForm(QWidget* owner);
    ~TwaveletUnequalForm() override;

    // Fetches and prepares the pairs, shows the window and starts the
    // transform; a refused selection leaves the window as it was.
    void execute();
    void columnsPlot();
    void fillGrid();

    const timeseries::waveletunequal::Result* result() const { return m_result.get(); }

private:
    QCheckBox* coiCheck = nullptr;

    std::shared_ptr<const timeseries::waveletunequal::Series> m_series;
    std::shared_ptr<const timeseries::waveletunequal::Result> m_result;
    std::string m_timeName;
};
