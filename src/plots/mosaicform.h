#pragma once
// The "Mosaic plot" window: a two-way or three-way table of counts as tiles.

#include "numlib/records.h"
#include "plots/mosaic.h"
#include "plots/plotframe.h"
#include "ui/widgetsfwd.h"

class TmosaicForm : public plots::RecordFrame<numlib::TmyarrayP> {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Mosaic plot", "plots.html#mosaic", {552, 415}};
    explicit TmosaicForm(QWidget* owner);

    // Fetches and checks the table and plots it; a refused selection changes nothing.
    void execute();
    plots::mosaic::Options readOptions() const;

protected:
    void newGraphSettings(graph::GraphHandle& graph) override;
    void build(graph::GraphHandle& graph) override;

private:
    QSlider* spacingTrack = nullptr;
    QLabel* Label1 = nullptr;
    plots::RadioChoice annotationChoice;
    QCheckBox* hidezeroCheck = nullptr;
    ui::BoundOptions<plots::mosaic::Options> m_options{this};
};
