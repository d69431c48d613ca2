#pragma once
// The "Pie chart" window: one pie per column, at most five. The paint box's
// height follows its width so the pies stay round; the graph and its
// settings stay from one run to the next.

#include "numlib/records.h"
#include "plots/piechart.h"
#include "plots/plotframe.h"
#include "ui/widgetsfwd.h"

class TpiechartForm : public plots::RecordFrame<numlib::TcolumnsP> {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Pie chart", "plots.html#pie", {566, 405}};
    explicit TpiechartForm(QWidget* owner);

    // Fetches the columns, refills the explode list and draws; a refused
    // selection changes nothing.
    void execute();
    plots::piechart::Options readOptions() const;

protected:
    void newGraphSettings(graph::GraphHandle& graph) override;
    void build(graph::GraphHandle& graph) override;
    std::optional<int> paintHeight(int windowWidth, int paintWidth) const override;

private:
    ui::BoundOptions<plots::piechart::Options> m_options{this};
    QComboBox* explodeCombo = nullptr;
};
