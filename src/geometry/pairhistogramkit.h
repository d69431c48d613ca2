#pragma once
// The frame shared by the correlation-length and spanning-tree windows: the
// histogram of the selected points against the envelope and mean of 999
// random patterns, the three result labels and the numbers. A run is one
// worker task holding the random generators; the check boxes redraw from
// the last completed run.

#include "geometry/pairhistogram.h"
#include "geometry/pointpatternkit.h"
#include "ui/options.h"
#include "ui/widgetsfwd.h"

namespace geometry {

class PairHistogramKit : public PointPatternKit<pairhistogram::Pattern, pairhistogram::Result> {
    Q_OBJECT
public:
    PairHistogramKit(QWidget* owner, geometry::pairhistogram::Statistic statistic);

    // A new selection is tested with the statistic's default bins, written
    // into the box; Compute tests the points held with the box's bins.
    void execute();
    bool compute() override;
    void columnsPlot() override;
    void fillTable() override;

    QLineEdit* binsEdit = nullptr;
    QCheckBox* confCheck = nullptr;
    QCheckBox* meanCheck = nullptr;
    QCheckBox* residCheck = nullptr;
    QLabel* distLabel = nullptr;
    QLabel* expLabel = nullptr;
    QLabel* pLabel = nullptr;

private:
    // The test with `bins` bins.
    auto histogram(std::int32_t bins) const;
    geometry::pairhistogram::Statistic m_statistic;
    ui::BoundOptions<geometry::pairhistogram::Options> m_options{this};
};

} // namespace geometry
