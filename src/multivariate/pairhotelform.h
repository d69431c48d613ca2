#pragma once
// The paired Hotelling window: one report; the test with its exact sign
// patterns is one worker task.

#include "multivariate/labelledtestkit.h"
#include "multivariate/pairhotel.h"

class TpairhotelForm : public multivariate::LabelledTestKit<multivariate::pairhotel::Result> {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Paired Hotelling's test", "pairhotel.html", {420, 260}};
    explicit TpairhotelForm(QWidget* owner);

    void execute();
};
