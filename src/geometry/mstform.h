#pragma once
// The "Minimal Spanning Tree analysis" window: the histogram of the edge
// lengths of the minimal spanning tree of the points.

#include "geometry/pairhistogramkit.h"

class TmstForm : public geometry::PairHistogramKit {
    Q_OBJECT
public:
    explicit TmstForm(QWidget* owner);
};
