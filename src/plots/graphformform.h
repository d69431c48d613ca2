#pragma once
// The "Graph" window: each selected column, or each selected row, as a series.

#include "numlib/records.h"
#include "plots/graphform.h"
#include "plots/plotframe.h"
#include "ui/widgetsfwd.h"

#include <memory>

class TgraphForm : public plots::RecordFrame<std::unique_ptr<ui::ColumnsAndArray>> {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Graph", "plots.html#graph", {540, 400}};
    explicit TgraphForm(QWidget* owner);

    // Fetches the selection as columns and as a matrix (none where it cannot
    // be read as one: no rows to plot) and plots it; a failed column fetch
    // changes nothing.
    void execute();
    plots::graphform::Options readOptions() const;

protected:
    void newGraphSettings(graph::GraphHandle& graph) override;
    void build(graph::GraphHandle& graph) override;

private:
    QComboBox* typeComboBox = nullptr;
    ui::BoundOptions<plots::graphform::Options> m_options{this};
    QCheckBox* silhouetteCheck = nullptr;
    QCheckBox* rowsCheck = nullptr;
};
