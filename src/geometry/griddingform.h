#pragma once
// The gridding window: z at scattered points interpolated onto a grid by
// inverse distance, thin-plate spline, multiquadric or kriging after the
// trend plane is removed; the semivariogram of the residuals with its model
// and fit; the map, its numbers and the cross-validation. The grid runs as
// one worker task; the semivariogram tab works on the GUI thread.

#include "geometry/gridding.h"
#include "geometry/semivariogram.h"
#include "graph/ui/plotwindow.h"
#include "numlib/records.h"
#include "ui/options.h"

#include <memory>
#include <optional>

class TgriddingForm : public graph::PlotWindow {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Gridding (spatial interpolation)", "gridding.html", {660, 520}};
    explicit TgriddingForm(QWidget* owner);

    // Fetches and checks the points; they become the window's with their
    // semivariogram, a refused selection keeps what the window shows.
    void execute();
    // Checks the settings and starts the task; false when refused.
    bool compute();
    // The Plot tab, the Numbers and the Cross validation tables from the last
    // delivered grid.
    void columnsPlot();
    void fillNumbers();
    void fillCrossval();
    // The Semivariogram tab: the model from the combo box, the classes, the
    // plot and SSerror.
    void semiColumnsPlot();
    void optimButtonClick();

    // Settings
    QRadioButton* inverseRadio = nullptr;
    QRadioButton* splineRadio = nullptr;
    QRadioButton* multiRadio = nullptr;
    QRadioButton* krigingRadio = nullptr;
    QLineEdit* NNEdit = nullptr;
    QCheckBox* crossvalCheck = nullptr;
    QLineEdit* columnEdit = nullptr;
    QLineEdit* rowEdit = nullptr;
    QPushButton* computeButton = nullptr;
    // Semivariogram
    QComboBox* modelCombo = nullptr;
    QLineEdit* nuggetEdit = nullptr;
    QLineEdit* rangeEdit = nullptr;
    QLineEdit* scaleEdit = nullptr;
    QLineEdit* binsEdit = nullptr;
    QPushButton* optimButton = nullptr;
    QLabel* r2Label = nullptr;
    QRadioButton* semiRadio = nullptr;
    QRadioButton* countRadio = nullptr;
    // Plot
    QCheckBox* dataCheck = nullptr;
    QCheckBox* labelsCheck = nullptr;
    QCheckBox* contourCheck = nullptr;
    QCheckBox* convexCheck = nullptr;
    QGroupBox* plotGroupBox = nullptr;
    QRadioButton* valuesRadio = nullptr;
    QRadioButton* stdRadio = nullptr;
    QPushButton* graphsetButton2 = nullptr;
    graph::ImagePlotBox* PaintBox2 = nullptr;
    // Numbers and Cross validation
    ui::ResultGrid* numbersGrid = nullptr;
    ui::ResultGrid* crossvalGrid = nullptr;
    QLabel* mseLabel = nullptr;

    graph::GraphHandle* semiGraph() const { return grc.get(); }
    graph::GraphHandle* mapGraph() const { return grc2.get(); }
    bool computed() const { return m_result != nullptr; }
    const geometry::gridding::Points& points() const { return m_points; }
    const geometry::gridding::Trend& trend() const { return m_trend; }
    const geometry::gridding::Model& model() const { return m_model; }
    std::int32_t numbins() const { return m_numbins; }
    const geometry::semivariogram::Bins& bins() const { return m_bins; }
    // The last delivered grid (null before the first).
    const geometry::gridding::Result* result() const { return m_result.get(); }
    // How often the Plot tab was drawn.
    int plotCount() const { return m_plots; }

private:
    // What a grid task reads from the window when it starts.
    struct Job {
        geometry::gridding::Input in;
        geometry::gridding::Trend trend;
        std::int32_t M = 0, N = 0;
        bool crossval = false;
    };
    // What a new selection starts from: its square and its semivariogram.
    struct Start {
        geometry::gridding::Region region;
        geometry::semivariogram::Pairs pairs;
        geometry::semivariogram::Bins bins;
        geometry::gridding::Model model;
        static constexpr bool infallible = true;
    };
    // The model Optimize fits (a fit's warnings are shown as it runs).
    struct Optimized {
        geometry::gridding::Model best;
        static constexpr bool infallible = true;
    };
    // The settings read for a task; empty after a refusal (its text shown).
    std::optional<Job> readJob();
    geometry::gridding::Algorithm algorithm() const;
    // The value typed into `edit`, bound by `binding`, when its option
    // accepts it (a value half typed gives none, without a word).
    static std::optional<geometry::semivariogram::Typed> typed(
        ui::BoundOptions<geometry::semivariogram::Typed>& binding, QLineEdit* edit);
    void drawMap();
    void openSettings(const graph::PlotPage& handle);

    ui::BoundOptions<geometry::gridding::Settings> m_settings{this};
    // Each semivariogram box applies alone, whatever the others hold.
    ui::BoundOptions<geometry::semivariogram::Typed> m_nugget{this}, m_range{this}, m_scale{this}, m_numbinsTyped{this};
    graph::PlotPage grc2;
    numlib::TmyarrayP arr;
    geometry::gridding::Points m_points;
    geometry::gridding::Trend m_trend;
    geometry::gridding::Region m_region;
    geometry::gridding::Look m_look;
    geometry::semivariogram::Pairs m_pairs;
    geometry::semivariogram::Bins m_bins;
    geometry::gridding::Model m_model;
    std::int32_t m_numbins = 10;
    std::shared_ptr<const geometry::gridding::Result> m_result;
    int m_plots = 0;
};
