#pragma once
// The one-way ANOSIM window: the report with the permutation count and the
// index, the table of pairwise tests, and box plots of the ranked distances
// between groups and within each group.

#include "graph/ui/graphhandle.h"
#include "multivariate/anosim.h"
#include "numlib/records.h"
#include "ui/analysisform.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ui {
class ReportView;
class ResultGrid;
}
namespace graph {
class ImagePlotBox;
}

class TanosimForm : public ui::AnalysisForm {
    Q_OBJECT
public:
    explicit TanosimForm(QWidget* owner);
    ~TanosimForm() override;

    // Fetches and checks the selection, shows the window and computes.
    void execute();
    // The whole test on the selection held; nothing while one runs.
    void compute();
    void fillstringgrid();
    // The box plots from the stored ranks; also the graph's re-plot routine.
    void columnsplot();

    const multivariate::anosim::Result& result() const { return m_result; }
    graph::GraphHandle* graph() const { return grc.get(); }

private:
    void show(multivariate::anosim::Result result, std::shared_ptr<numlib::Tmyarray> record);

    QLineEdit* NEdit = nullptr;
    QComboBox* corrCombo = nullptr;
    QPushButton* recomputeButton = nullptr;
    ui::ReportView* HTMLText1 = nullptr;
    ui::ResultGrid* pairGrid = nullptr;
    QComboBox* pairwiseCombo = nullptr;
    QCheckBox* outlierCheck = nullptr;
    QRadioButton* roundingRadio = nullptr;
    QRadioButton* interpRadio = nullptr;
    QPushButton* graphsetButton = nullptr;
    graph::ImagePlotBox* PaintBox1 = nullptr;

    std::shared_ptr<numlib::Tmyarray> m_fetched;  // the selection of the next computation
    std::shared_ptr<numlib::Tmyarray> m_record;   // the selection of the result shown
    multivariate::anosim::Result m_result;
    graph::grcontextP grc;
};
