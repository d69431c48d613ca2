#pragma once
// The "XY graph" window: column pairs as points, lines and group overlays.

#include "numlib/records.h"
#include "plots/graphxy.h"
#include "plots/plotframe.h"
#include "ui/widgetsfwd.h"

class TgraphxyForm : public plots::RecordFrame<numlib::TcolumnsP> {
    Q_OBJECT
public:
    static constexpr ui::Description description{"XY graph", "plots.html#xy", {540, 400}};
    explicit TgraphxyForm(QWidget* owner);

    // Fetches the column pairs and plots them; a refused selection changes nothing.
    void execute();
    plots::graphxy::Options readOptions() const;

protected:
    void newGraphSettings(graph::GraphHandle& graph) override;
    void build(graph::GraphHandle& graph) override;

private:
    ui::BoundOptions<plots::graphxy::Options> m_options{this};

    QCheckBox* columnCheck = nullptr;
    int N2 = 0;
};
