#pragma once
// The "Stacked chart" window: the rows' values stacked as bars or areas. The
// graph and its settings stay from one run to the next.

#include "numlib/records.h"
#include "plots/plotframe.h"
#include "plots/stackedchart.h"
#include "ui/widgetsfwd.h"

class TstackedchartForm : public plots::RecordFrame<numlib::TmyarrayP> {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Stacked chart", "plots.html#stacked", {566, 405}};
    explicit TstackedchartForm(QWidget* owner);

    // Fetches the block and draws it; a failed fetch changes nothing.
    void execute();
    plots::stackedchart::Options readOptions() const;

protected:
    void newGraphSettings(graph::GraphHandle& graph) override;
    void build(graph::GraphHandle& graph) override;

private:
    QComboBox* typeComboBox = nullptr;
    ui::BoundOptions<plots::stackedchart::Options> m_options{this};
};
