#pragma once
// The "XY graph with error bars" window: (x, y, x error, y error) quadruples.

#include "numlib/records.h"
#include "plots/graphxyerror.h"
#include "plots/plotframe.h"
#include "ui/widgetsfwd.h"

class TgraphXYerrorForm : public plots::RecordFrame<numlib::TcolumnsP> {
    Q_OBJECT
public:
    static constexpr ui::Description description{"XY graph with error bars", "plots.html#xyerror", {540, 400}};
    explicit TgraphXYerrorForm(QWidget* owner);

    // Fetches the quadruples and plots them; a refused selection changes nothing.
    void execute();
    plots::graphxyerror::Options readOptions() const;

protected:
    void newGraphSettings(graph::GraphHandle& graph) override;
    void build(graph::GraphHandle& graph) override;

private:
    plots::RadioChoice styleChoice;
    ui::BoundOptions<plots::graphxyerror::Options> m_options{this};

    int N2 = 0;
};
