#pragma once
// The paired Hotelling window: one report; the test with its exact sign
// patterns is one worker task.

#include "multivariate/labelledtestkit.h"
#include "multivariate/pairhotel.h"

class TpairhotelForm : public multivariate::LabelledTestKit<multivariate::pairhotel::Result> {
    Q_OBJECT
public:
    explicit TpairhotelForm(QWidget* owner);

    void execute();
};
