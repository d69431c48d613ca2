#pragma once
// The UMAP window: the scatter of the two coordinates by spectral embedding
// or UMAP with the index, the neighbour counts and the plot options, and the
// coordinate table.

#include "graph/ui/plotpage.h"
#include "multivariate/umap.h"
#include "numlib/records.h"
#include "ui/analysisform.h"

#include <memory>

namespace multivariate {
class PlotChecks;
}

class TumapForm : public ui::AnalysisForm {
    Q_OBJECT
public:
    explicit TumapForm(QWidget* owner);
    ~TumapForm() override;

    // Fetches and checks the selection, proposes the neighbour counts and
    // shows the window; computing waits for "Compute".
    void execute();
    void recompute();
    void columnsplot();

    const multivariate::umap::Result& result() const { return m_result; }
    bool computed() const { return m_computed; }
    graph::GraphHandle* graph() const { return grc.get(); }

private:
    void show(multivariate::umap::Result result, std::shared_ptr<numlib::Tmyarray> record);

    QComboBox* corrCombo = nullptr;
    QRadioButton* spectralRadio = nullptr;
    QRadioButton* umapRadio = nullptr;
    QLineEdit* embednEdit = nullptr;
    QCheckBox* kernelCheck = nullptr;
    QLineEdit* umapnEdit = nullptr;
    QLineEdit* mindistEdit = nullptr;
    QLineEdit* iterEdit = nullptr;
    QPushButton* recomputeButton = nullptr;
    std::unique_ptr<multivariate::PlotChecks> m_checks;
    QPushButton* graphsetButton = nullptr;
    ui::ResultGrid* Grid1 = nullptr;

    std::shared_ptr<numlib::Tmyarray> m_fetched;  // the selection of the next computation
    std::shared_ptr<numlib::Tmyarray> m_record;   // the selection of the result shown
    multivariate::umap::Result m_result;
    bool m_computed = false;
    graph::PlotPage grc;
};
