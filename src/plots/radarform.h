#pragma once
// The "Radar chart" window: a spoke per column and a polygon per row. It
// keeps its graph and graph settings from one run to the next.

#include "numlib/records.h"
#include "plots/plotframe.h"
#include "plots/radar.h"
#include "ui/widgetsfwd.h"

class TradarForm : public plots::RecordFrame<numlib::TmyarrayP> {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Radar chart", "radar.html", {541, 420}};
    explicit TradarForm(QWidget* owner);

    // Fetches the matrix and plots it; a refused selection changes nothing.
    void execute();
    plots::radar::Options readOptions() const;

protected:
    void newGraphSettings(graph::GraphHandle& graph) override;
    void build(graph::GraphHandle& graph) override;

private:
    plots::RadioChoice typeChoice;
    plots::RadioChoice densityChoice;
    QCheckBox* pointsCheck = nullptr;
    ui::BoundOptions<plots::radar::Options> m_options{this};
};
