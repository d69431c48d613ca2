#pragma once
// The non-metric multidimensional scaling window: the scatter of the kept
// configuration with environmental vectors and column scores, the Shepard
// plot with the stress and each axis's R², the score tables and the
// distances of the rows from their group centroids.

#include "graph/ui/plotwindow.h"
#include "multivariate/nmds.h"
#include "multivariate/pcoplots.h"
#include "numlib/records.h"
#include "ui/analysisform.h"
#include "ui/options.h"

#include <memory>

class TnmdsForm : public graph::PlotWindow {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Non-metric Multidimensional Scaling", "nmds.html", {700, 500}};
    explicit TnmdsForm(QWidget* owner);
    ~TnmdsForm() override;

    // Fetches and checks the selection and shows the window without results;
    // computing waits for "Compute".
    void execute();
    // The computation with the index, dimensions and environmental count read now.
    void recompute();
    void plotPlot();
    void plotShepard();
    void fillScores();
    void fillVariance();

    const multivariate::nmds::Result& result() const { return m_result; }
    bool computed() const { return m_computed; }
    graph::GraphHandle* shepard() const { return grc2.get(); }

private:
    using Record = std::shared_ptr<numlib::Tmyarray>;
    // The plot boxes: the scatter's pieces and "Column scores (WA)".
    struct PlotFlags : multivariate::pcoplots::Flags {
        bool species = false;
    };
    void showResult(multivariate::nmds::Result result, std::shared_ptr<numlib::Tmyarray> record);

    QComboBox* corrCombo = nullptr;
    QRadioButton* dim2DRadio = nullptr;
    QRadioButton* dim3DRadio = nullptr;
    QLineEdit* envirEdit = nullptr;
    QPushButton* recomputeButton = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QRadioButton* ax12Radio = nullptr;
    QRadioButton* ax23Radio = nullptr;
    ui::BoundOptions<multivariate::nmds::Options> m_options{this};
    ui::BoundOptions<PlotFlags> m_plot{this};
    graph::ImagePlotBox* PaintBox2 = nullptr;
    QLabel* stressLabel = nullptr;
    QLabel* R2Label[3] = {};
    QLabel* Label6 = nullptr;
    QLabel* capLabel = nullptr; // shown when the kept run stopped at the iteration cap
    QComboBox* dataCombo = nullptr;
    ui::ResultGrid* Grid2 = nullptr;

    std::shared_ptr<numlib::Tmyarray> m_fetched; // the selection of the next computation
    std::shared_ptr<numlib::Tmyarray> m_record;  // the selection of the result shown
    multivariate::nmds::Result m_result;
    bool m_computed = false;
    graph::PlotPage grc2;
};
