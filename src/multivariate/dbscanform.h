#pragma once
// The DBSCAN window: MinPts, epsilon and the index with Compute beside the
// table of clusters; the sorted k-distance graph on its own page. The
// distance matrices are computed in worker tasks.

#include "graph/ui/plotwindow.h"
#include "multivariate/dbscan.h"
#include "numlib/records.h"
#include "ui/analysisform.h"

#include <memory>

class TdbscanForm : public graph::PlotWindow {
    Q_OBJECT
public:
    static constexpr ui::Description description{"DBSCAN clustering", "dbscan.html", {560, 440}};
    explicit TdbscanForm(QWidget* owner);
    ~TdbscanForm() override;

    // Fetches the selection, proposes MinPts and epsilon and shows the window;
    // a refused selection leaves the one held.
    void execute();
    // Proposes epsilon as 0.1 x the largest distance under the index.
    void maxdist();
    // The clustering, its table and the k-distance graph.
    void compute();
    void columnsPlot();

    const multivariate::dbscan::Result& result() const { return m_result; }

    ui::ResultGrid* dbscanGrid = nullptr;
    QSpinBox* minptsNumber = nullptr;
    QDoubleSpinBox* epsilonNumberBox = nullptr;
    QComboBox* corrCombo = nullptr;
    QPushButton* computeButton = nullptr;
    QLabel* clustersLabel = nullptr;
    QLabel* noiseLabel = nullptr;

private:
    void proposeEpsilon(double largest);

    std::shared_ptr<const numlib::Tmyarray> m_record;
    multivariate::dbscan::Result m_result;
};
