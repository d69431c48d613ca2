#pragma once
// The frame shared by the correlation-length and spanning-tree windows: the
// histogram of the selected points against the envelope and mean of 999
// random patterns, the three result labels and the numbers. A run is one
// worker task holding the random generators; the check boxes redraw from
// the last completed run.

#include "geometry/pairhistogram.h"
#include "graph/ui/plotpage.h"
#include "numlib/records.h"
#include "ui/analysisform.h"

#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace graph {
class ImagePlotBox;
}
namespace ui {
class ResultGrid;
}

class PairHistogramKit : public ui::AnalysisForm {
    Q_OBJECT
public:
    PairHistogramKit(QWidget* owner, geometry::pairhistogram::Statistic statistic, std::int32_t defaultBins);

    void execute();
    // Starts a run; false when it did not start.
    bool compute();
    void columnsplot();
    void filltable();

    graph::ImagePlotBox* PaintBox1 = nullptr;
    QLineEdit* binsEdit = nullptr;
    QPushButton* computeButton = nullptr;
    QCheckBox* confCheck = nullptr;
    QCheckBox* meanCheck = nullptr;
    QCheckBox* residCheck = nullptr;
    QLabel* distLabel = nullptr;
    QLabel* expLabel = nullptr;
    QLabel* pLabel = nullptr;
    QPushButton* graphsetButton = nullptr;
    ui::ResultGrid* Grid1 = nullptr;

    graph::GraphHandle* graph() const { return grc.get(); }
    const geometry::pairhistogram::Pattern& pattern() const { return m_pattern; }
    const std::optional<geometry::pairhistogram::Result>& result() const { return m_result; }

private:
    geometry::pairhistogram::Statistic m_statistic;
    std::int32_t m_defaultBins;
    std::int32_t m_bins;
    graph::PlotPage grc;
    numlib::TcolumnsP m_columns;
    geometry::pairhistogram::Pattern m_pattern;
    std::optional<geometry::pairhistogram::Result> m_result;
};
