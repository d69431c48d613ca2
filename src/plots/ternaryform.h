#pragma once
// The "Ternary plot" window: compositions in a triangle, a fourth column as
// bubbles or a gridded map, a density map. The gridded map's spline is solved
// once per run, as a task, and reused by later rebuilds.

#include "numlib/records.h"
#include "plots/plotframe.h"
#include "plots/ternary.h"
#include "ui/widgetsfwd.h"

#include <memory>

namespace plots {
class SizeTrackBar;
}

class TternaryForm : public plots::RecordFrame<numlib::TmyarrayP> {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Ternary plot", "plots.html#ternary", {541, 420}};
    explicit TternaryForm(QWidget* owner);

    // Fetches three or four columns and plots them; a refused selection changes nothing.
    void execute();
    plots::ternary::Options readOptions() const;
    // The gridded map held for this run (null before its solve has ended).
    const plots::ternary::GridMap* gridMap() const { return map.get(); }

protected:
    void newGraphSettings(graph::GraphHandle& graph) override;
    void build(graph::GraphHandle& graph) override;
    std::optional<int> paintHeight(int windowWidth, int /*paintWidth*/) const override { return windowWidth - 181; }

private:
    // Starts the spline solve when the options ask for the map and none is held.
    void solveWhenNeeded();
    bool mapWanted() const;

    ui::BoundOptions<plots::ternary::Options> m_options{this};
    plots::RadioChoice fourthChoice;
    QLabel* Label1 = nullptr;
    plots::SizeTrackBar* bubbleComboTrackBar = nullptr;
    QCheckBox* subtractCheck = nullptr;

    std::shared_ptr<const numlib::Tmyarray> solveData;
    std::unique_ptr<plots::ternary::GridMap> map;
};
