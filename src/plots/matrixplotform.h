#pragma once
// The "Matrix plot" window: the selected block as a colour-mapped image.

#include "numlib/records.h"
#include "plots/matrixplot.h"
#include "plots/plotframe.h"
#include "ui/widgetsfwd.h"

class TmatrixplotForm : public plots::RecordFrame<numlib::TmyarrayP> {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Matrix plot", "plots.html#matrix", {540, 400}};
    explicit TmatrixplotForm(QWidget* owner);

    // Fetches the block and plots it; a failed fetch changes nothing.
    void execute();
    plots::matrixplot::Options readOptions() const;

protected:
    void newGraphSettings(graph::GraphHandle& graph) override;
    void build(graph::GraphHandle& graph) override;

private:
    ui::BoundOptions<plots::matrixplot::Options> m_options{this};
};
