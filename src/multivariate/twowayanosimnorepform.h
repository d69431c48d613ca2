#pragma once
// The two-way ANOSIM window for designs without replication: the permutation count, the index and Recompute
// above the report; each computation is one worker task.

#include "multivariate/twowaykit.h"

class TtwowayanosimNorepForm : public multivariate::TwoWayTestKit {
    Q_OBJECT
public:
    explicit TtwowayanosimNorepForm(QWidget* owner);
};
