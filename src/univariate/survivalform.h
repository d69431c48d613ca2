#pragma once
// The survival analysis window: Kaplan-Meier curves of pairs of time and code
// columns as a plot and a table, and the averages and two-group tests as a report.

#include "graph/ui/graphhandle.h"
#include "numlib/records.h"
#include "ui/analysisform.h"
#include "univariate/survival.h"

#include <vector>

class QCheckBox;
class QPushButton;

namespace ui {
class ReportView;
class ResultGrid;
}
namespace univariate {
class ImagePlotBox;
}

class TsurvivalForm : public ui::AnalysisForm {
    Q_OBJECT
public:
    explicit TsurvivalForm(QWidget* owner);
    ~TsurvivalForm() override;

    // Fetches the column pairs, checks them and estimates; a failed check
    // leaves the window and what it shows as they were.
    void execute();
    // Draws the curves; also the graph's re-plot routine.
    void columnsplot();
    // Writes the table.
    void fillgrid();

    const std::vector<survival::Group>& groups() const { return m_groups; }
    graph::GraphHandle* graph() const { return grc.get(); }

    univariate::ImagePlotBox* PaintBox1 = nullptr;
    QCheckBox* censorCheck = nullptr;
    QPushButton* graphsetButton = nullptr;
    ui::ResultGrid* Grid1 = nullptr;
    ui::ReportView* survival_HTMLText = nullptr;

private:
    numlib::TcolumnsP columns;
    std::vector<survival::Group> m_groups;
    graph::grcontextP grc;
};
