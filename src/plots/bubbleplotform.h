#pragma once
// The "Bubble plot" window: rows as circles sized or coloured by a third column.

#include "numlib/records.h"
#include "plots/bubbleplot.h"
#include "plots/plotframe.h"
#include "ui/widgetsfwd.h"

namespace plots {
class SizeTrackBar;
}

class TbubbleplotForm : public plots::RecordFrame<numlib::TmyarrayP> {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Bubble plot", "plots.html#bubble", {550, 400}};
    explicit TbubbleplotForm(QWidget* owner);

    // Fetches the three columns as a matrix and plots them; a refused
    // selection changes nothing.
    void execute();
    plots::bubbleplot::Options readOptions() const;

protected:
    void newGraphSettings(graph::GraphHandle& graph) override;
    void build(graph::GraphHandle& graph) override;

private:
    ui::BoundOptions<plots::bubbleplot::Options> m_options{this};
    plots::SizeTrackBar* bubbleComboTrackBar = nullptr;
    QCheckBox* subtractCheck = nullptr;
};
