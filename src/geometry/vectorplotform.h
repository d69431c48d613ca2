#pragma once
// The "Vector plot" window: one arrow per row of four or five columns.

#include "geometry/vectorplot.h"
#include "numlib/records.h"
#include "plots/plotframe.h"
#include "ui/widgetsfwd.h"

namespace plots {
class SizeTrackBar;
}

class TvectorForm : public plots::RecordFrame<numlib::TmyarrayP> {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Vector plot", "vectorplot.html", {540, 400}};
    explicit TvectorForm(QWidget* owner);

    // Fetches and checks the selection and plots it; a refused selection
    // changes nothing (a new window stays hidden).
    void execute();
    geometry::vectorplot::Options readOptions() const;

protected:
    void newGraphSettings(graph::GraphHandle& graph) override;
    void build(graph::GraphHandle& graph) override;

private:
    plots::SizeTrackBar* headComboTrack = nullptr;
    QDoubleSpinBox* scaleComboTrack = nullptr;
    QCheckBox* filledCheck = nullptr;
    QCheckBox* labelsCheck = nullptr;
    QCheckBox* anglesCheck = nullptr;
};
