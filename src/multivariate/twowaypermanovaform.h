#pragma once
// The two-way PERMANOVA window: the permutation count, the index and
// Recompute above the report; each computation is one worker task.

#include "multivariate/twowaykit.h"

class TtwowaypermanovaForm : public multivariate::TwoWayTestKit {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Two-way PERMANOVA", "permanova-twoway.html", {560, 380}};
    explicit TtwowaypermanovaForm(QWidget* owner);
};
