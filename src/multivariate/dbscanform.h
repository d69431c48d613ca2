#pragma once
// The DBSCAN window: MinPts, epsilon and the index with Compute beside the
// table of clusters; the sorted k-distance graph on its own page. The
// distance matrices are computed in worker tasks.

#include "graph/ui/plotwindow.h"
#include "multivariate/dbscan.h"
#include "numlib/mixeddist.h"
#include "numlib/records.h"
#include "ui/analysisform.h"

#include <memory>

class TdbscanForm : public graph::PlotWindow {
    Q_OBJECT
public:
    static constexpr ui::Description description{"DBSCAN clustering", "dbscan.html", {560, 440}};
    explicit TdbscanForm(QWidget* owner);
    ~TdbscanForm() override;

    // Fetches the selection, proposes MinPts and epsilon (0.1 x the largest
    // distance under the index) and shows the window; a refused selection
    // leaves the one held.
    void execute();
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
    // The largest distance between rows under an index; 0 when the
    // distances fail (the routine's message shown), which proposes no
    // spread rather than failing the window.
    struct Largest {
        double distance = 0;
        static constexpr bool infallible = true;
    };
    static Largest largestDistance(const numlib::Tmyarray& record, int index, const numlib::MixedChoices& mixed,
                                   const base::ProgressCallback& progress);
    void proposeEpsilon(double largest);

    std::shared_ptr<const numlib::Tmyarray> m_record;
    multivariate::dbscan::Result m_result;
};
