#pragma once
// The one-way ANCOVA window: the report, the plot of the groups with their
// regression lines and the table of raw and adjusted means and slopes.

#include "graph/ui/plotwindow.h"
#include "univariate/ancova.h"

#include <optional>

class TancovaForm : public graph::PlotWindow {
    Q_OBJECT
public:
    static constexpr ui::Description description{"One-way ANCOVA", "ancova.html", {541, 409}};
    explicit TancovaForm(QWidget* owner);
    ~TancovaForm() override;

    void execute();
    // Draws the result held (nothing before the first run); the graph's
    // re-plot routine.
    void columnsPlot();

    const univariate::ancova::Result* result() const { return m_result ? &*m_result : nullptr; }

    ui::ReportView* ancova_HTMLText = nullptr;
    QCheckBox* labelsCheck = nullptr;

private:
    std::optional<univariate::ancova::Result> m_result;
};
