#pragma once
// The "Minimal Spanning Tree analysis" window: the histogram of the edge
// lengths of the minimal spanning tree of the points.

#include "geometry/pairhistogramkit.h"

class TmstForm : public geometry::PairHistogramKit {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Minimal Spanning Tree analysis", "minspan.html", {620, 500}};
    explicit TmstForm(QWidget* owner);
};
