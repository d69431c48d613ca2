#pragma once
// The two-way ANOSIM window for designs without replication: the permutation count, the index and Recompute
// above the report; each computation is one worker task.

#include "multivariate/twowaykit.h"

class TtwowayanosimNorepForm : public multivariate::TwoWayTestKit {
    Q_OBJECT
public:
    static constexpr ui::Description description{
        "Two-way ANOSIM without replication", "two-way-anosim-without-replication.html", {560, 380}};
    explicit TtwowayanosimNorepForm(QWidget* owner);
};
