#pragma once
// The weighted-averaging partial least squares window: observed against
// fitted values, the taxon coefficients, the reconstructions and the
// cross-validation, for a chosen number of components.

#include "multivariate/calibrationkit.h"
#include "multivariate/wapls.h"

class TwaPLSForm : public multivariate::calibrationkit::CalibrationWindowKit<multivariate::wapls::Result,
                                                                             multivariate::wapls::Options> {
    Q_OBJECT
public:
    static constexpr ui::Description description{"WA-PLS", "wapls.html", {680, 500}};
    // execute fetches and checks the selection and computes; compute runs on
    // the record held with the components in ncompSpin.
    explicit TwaPLSForm(QWidget* owner);

private:
    multivariate::wapls::Options options() const override;
    std::vector<multivariate::calibrationkit::OptimaColumn> optima(const multivariate::wapls::Result& r) const override;

    QSpinBox* ncompSpin = nullptr;
};
