#pragma once
// The ISOMAP window: the scatter plot of the two coordinates with the index,
// the number of neighbours and the plot options, and the coordinate table.

#include "graph/ui/plotpage.h"
#include "multivariate/isomap.h"
#include "numlib/records.h"
#include "ui/analysisform.h"

#include <memory>

namespace multivariate {
class PlotChecks;
}

class TisomapForm : public ui::AnalysisForm {
    Q_OBJECT
public:
    explicit TisomapForm(QWidget* owner);
    ~TisomapForm() override;

    // Fetches and checks the selection, proposes k and shows the window;
    // computing waits for "Compute".
    void execute();
    // The computation with the index and k read now.
    void recompute();
    void columnsplot();

    const multivariate::isomap::Result& result() const { return m_result; }
    graph::GraphHandle* graph() const { return grc.get(); }

private:
    void show(multivariate::isomap::Result result, std::shared_ptr<numlib::Tmyarray> record);
    void fillscores();

    QComboBox* corrCombo = nullptr;
    QLineEdit* embednEdit = nullptr;
    QPushButton* recomputeButton = nullptr;
    ui::ResultGrid* Grid1 = nullptr;
    std::unique_ptr<multivariate::PlotChecks> m_checks;
    QPushButton* graphsetButton = nullptr;

    std::shared_ptr<numlib::Tmyarray> m_fetched;  // the selection of the next computation
    std::shared_ptr<numlib::Tmyarray> m_record;   // the selection of the result shown
    multivariate::isomap::Result m_result;
    bool computed = false;
    graph::PlotPage grc;
};
