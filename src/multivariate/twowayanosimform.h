#pragma once
// The crossed two-way ANOSIM window: the permutation count, the index and Recompute
// above the report; each computation is one worker task.

#include "multivariate/twowaykit.h"

class TtwowayanosimForm : public multivariate::TwoWayTestKit {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Two-way ANOSIM", "two-way-anosim.html", {560, 380}};
    explicit TtwowayanosimForm(QWidget* owner);
};
