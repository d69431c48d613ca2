#pragma once
// The "Correlation length analysis" window: the histogram of the distances
// between all pairs of points.

#include "geometry/pairhistogramkit.h"

class TcorrlengthForm : public geometry::PairHistogramKit {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Correlation length analysis", "corrlength.html", {620, 500}};
    explicit TcorrlengthForm(QWidget* owner);
};
