#pragma once
// The nearest-neighbour window: the Clark and Evans test on "Statistics",
// each point's nearest-neighbour direction and distance, and the histogram
// of the distances with the expected curve; computed on the GUI thread.

#include "geometry/neighbour.h"
#include "geometry/plotcolumnkit.h"
#include "numlib/records.h"

#include <optional>

class TneighbourForm : public geometry::PlotColumnKit {
    Q_OBJECT
public:
    explicit TneighbourForm(QWidget* owner);

    void execute();
    void compute();
    void columnsPlot();

    QComboBox* areaCombo = nullptr;
    QComboBox* edgeCombo = nullptr;
    QSpinBox* binsSpin = nullptr;
    ui::ReportView* HTMLText1 = nullptr;

    const std::optional<geometry::neighbour::Result>& result() const { return m_result; }

private:
    numlib::TcolumnsP m_columns;
    TarrayE m_x, m_y;
    std::int32_t m_n = 0;
    std::optional<geometry::neighbour::Result> m_result;
};
