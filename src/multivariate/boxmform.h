#pragma once
// The Box's M window: one report; the test with its Monte Carlo replicates is
// one worker task holding the shared generator.

#include "multivariate/boxm.h"
#include "multivariate/labelledtestkit.h"

class TboxmForm : public multivariate::LabelledTestKit<multivariate::boxm::Result> {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Box's M test for equal var-covar", "boxm.html", {460, 300}};
    explicit TboxmForm(QWidget* owner);

    void execute();
};
