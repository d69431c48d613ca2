#pragma once
// The "Normal probability plot" window: the samples against the normal order
// statistic medians, the correlation report beside the plot and the pairs on
// a "Numbers" tab.

#include "numlib/records.h"
#include "plots/normprob.h"
#include "plots/plotframe.h"
#include "ui/widgetsfwd.h"

class TnormprobForm : public plots::RecordFrame<numlib::TcolumnsP> {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Normal probability plot", "plots.html#normprob", {540, 409}};
    explicit TnormprobForm(QWidget* owner);

    // Fetches the samples and draws; a refused selection changes nothing.
    void execute();

protected:
    void newGraphSettings(graph::GraphHandle& graph) override;
    void build(graph::GraphHandle& graph) override;

private:
    ui::ReportView* HTMLText1 = nullptr;
    ui::ResultGrid* Grid = nullptr;

    bool groupdata = false;
};
