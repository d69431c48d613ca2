#pragma once
// The "Percentile plot" window: percentiles 1 to 100 of the columns as lines,
// and the values on a "Numbers" tab.

#include "numlib/records.h"
#include "plots/percentiles.h"
#include "plots/plotframe.h"
#include "ui/widgetsfwd.h"

class TpercentilesForm : public plots::RecordFrame<numlib::TcolumnsP> {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Percentile plot", "plots.html#percentiles", {541, 409}};
    explicit TpercentilesForm(QWidget* owner);

    // Fetches and checks the columns and draws; a refused selection changes nothing.
    void execute();
    plots::percentiles::Options readOptions() const;

protected:
    void newGraphSettings(graph::GraphHandle& graph) override;
    void build(graph::GraphHandle& graph) override;

private:
    plots::RadioChoice methodChoice;
    QCheckBox* flipCheck = nullptr;
    ui::BoundOptions<plots::percentiles::Options> m_options{this};
    ui::ResultGrid* Grid = nullptr;
};
