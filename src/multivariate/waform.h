#pragma once
// The weighted averaging window: observed against estimated values, the
// optima and tolerances, the reconstructions and the cross-validation.

#include "multivariate/calibrationkit.h"
#include "multivariate/wa.h"

class TwaForm
    : public multivariate::calibrationkit::CalibrationWindowKit<multivariate::wa::Result, multivariate::wa::Options> {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Weighted average (WA)", "wa.html", {680, 500}};
    // execute fetches and checks the selection and computes; compute runs on
    // the record held with "Tol. weighted" as it is now.
    explicit TwaForm(QWidget* owner);

private:
    multivariate::wa::Options options() const override;
    std::vector<multivariate::calibrationkit::OptimaColumn> optima(const multivariate::wa::Result& r) const override;

    QCheckBox* tolwCheck = nullptr;
};
