#pragma once
// The "Polar plot" window: (angle, radius) column pairs over a circular grid.

#include "numlib/records.h"
#include "plots/plotframe.h"
#include "plots/polarplot.h"
#include "ui/widgetsfwd.h"

class TpolarplotForm : public plots::RecordFrame<numlib::TcolumnsP> {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Polar plot", "plots.html#polar", {541, 420}};
    explicit TpolarplotForm(QWidget* owner);

    // Fetches the column pairs and plots them; a refused selection changes nothing.
    void execute();
    plots::polarplot::Options readOptions() const;

protected:
    void newGraphSettings(graph::GraphHandle& graph) override;
    void build(graph::GraphHandle& graph) override;
    // The plot box is as high as the window is wide less the option panel.
    std::optional<int> paintHeight(int windowWidth, int /*paintWidth*/) const override { return windowWidth - 181; }

private:
    ui::BoundOptions<plots::polarplot::Options> m_options{this};
    plots::RadioChoice gridChoice;

    int N2 = 0;
};
