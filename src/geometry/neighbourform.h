#pragma once
// The nearest-neighbour window: the Clark and Evans test on "Statistics",
// each point's nearest-neighbour direction and distance, and the histogram
// of the distances with the expected curve; computed on the GUI thread.

#include "geometry/neighbour.h"
#include "geometry/plotcolumnkit.h"
#include "numlib/records.h"

#include <memory>
#include <optional>
#include <string>

class TneighbourForm : public geometry::PlotColumnKit {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Nearest neighbours analysis", "neighbour.html", {640, 500}};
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
    // The selection's points, as a run takes them.
    struct Points {
        std::shared_ptr<const numlib::Tcolumns> columns;
        TarrayE x, y;
        std::int32_t n = 0;
        std::string error;
    };
    // The analysis with the options as they are when a run starts, and its
    // show; compute() repeats the last run that succeeded, or, while nothing
    // is shown, the points of a run that failed.
    auto analysis();
    auto shows();

    std::optional<geometry::neighbour::Result> m_result;
};
