#pragma once
// The autoassociation window: the association per lag with its p values
// ("Plot") and the table ("Numbers"). The expected value and the association
// come at once on the GUI thread; the p values from one task, the exact
// enumeration of "No repetitions" included, which closing the window cancels.

#include "graph/ui/graphhandle.h"
#include "timeseries/autoassoc.h"
#include "ui/analysisform.h"

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace graph {
class ImagePlotBox;
}
namespace ui {
class ResultGrid;
}

class TautoassocForm : public ui::AnalysisForm {
    Q_OBJECT
public:
    explicit TautoassocForm(QWidget* owner);
    ~TautoassocForm() override;

    void execute();
    // Starts the task for the p values.
    void compute();
    void columnsplot();
    void filltable();

    graph::ImagePlotBox* PaintBox1 = nullptr;
    QComboBox* plotCombo = nullptr;
    QCheckBox* confCheck = nullptr;
    QCheckBox* norepCheck = nullptr;
    QLabel* expLabel = nullptr;
    QPushButton* graphsetButton = nullptr;
    ui::ResultGrid* Grid1 = nullptr;

    graph::GraphHandle* graph() const { return grc.get(); }
    // The last delivered results.
    const std::optional<timeseries::autoassoc::Result>& result() const { return m_result; }
    int deliveries() const { return m_deliveries; }

private:
    graph::grcontextP grc;
    std::optional<timeseries::autoassoc::Data> m_data;
    std::optional<timeseries::autoassoc::Result> m_result;
    int m_deliveries = 0;
};
