#pragma once
// The test of multivariate dispersion: the report with the permutation count
// and index, the table of pairwise tests, and the box plots of the distances
// to the group centroids.

#include "graph/ui/plotwindow.h"
#include "multivariate/permdisp.h"
#include "numlib/records.h"

#include <functional>
#include <memory>

class TpermdispForm : public graph::PlotWindow {
    Q_OBJECT
public:
    explicit TpermdispForm(QWidget* owner);
    ~TpermdispForm() override;

    // Fetches and checks the selection, reads the count and computes; either
    // refusal leaves the window as it was.
    void execute();
    // The whole computation on the selection held; nothing while one runs.
    void compute();
    // The pairwise table by the pairwise option.
    void fillstringgrid();
    // The box plot; also the graph's re-plot routine.
    void columnsPlot();

    const multivariate::permdisp::Result& result() const { return m_result; }

private:
    // The computation on the selection `source` gives (null: refused), then
    // the count read; an accepted pair becomes the window's selection.
    void computeOn(const std::function<std::shared_ptr<numlib::Tmyarray>()>& source);
    void showResult(multivariate::permdisp::Result result);

    QLineEdit* NEdit = nullptr;
    QComboBox* corrCombo = nullptr;
    QPushButton* recomputeButton = nullptr;
    ui::ReportView* HTMLText1 = nullptr;
    QComboBox* pairwiseCombo = nullptr;
    ui::ResultGrid* pairGrid = nullptr;

    std::shared_ptr<numlib::Tmyarray> m_record;
    multivariate::permdisp::Result m_result;
    bool m_hasResult = false;
};
