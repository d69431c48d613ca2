#pragma once
// The discriminant analysis window: the scatter of the discriminant scores
// (or, with two groups, the two histograms of the first axis) with the
// eigenvalue box, and the tables of scores, loadings, classification,
// confusion and centroids.

#include "graph/ui/plotwindow.h"
#include "multivariate/discrim.h"
#include "multivariate/pcoplots.h"
#include "numlib/records.h"
#include "ui/options.h"

#include <memory>
#include <vector>

class TdiscrimForm : public graph::PlotWindow {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Discriminant analysis", "discriminant.html", {600, 430}};
    explicit TdiscrimForm(QWidget* owner);
    ~TdiscrimForm() override;

    // Fetches and checks the selection and computes; a refusal or a failed
    // computation leaves the window, its record and what it shows as they were.
    void execute();

    // The plot; also the graph's re-plot routine.
    void columnsPlot();
    void fillScoreTable();
    void fillLoadTable();
    void fillCentroidTable();
    void fillClassTable();
    void fillConfusTable();

    const multivariate::discrim::Result* result() const { return m_result.get(); }

private:
    // The plot boxes: the scatter's pieces and "Biplot".
    struct PlotFlags : multivariate::pcoplots::Flags {
        bool biplot = false;
    };
    void showResult(multivariate::discrim::Result result, std::shared_ptr<numlib::Tmyarray> record);
    void scatter(const multivariate::discrim::Result& r, const numlib::Tmyarray& rec);
    std::string groupName(int g) const;

    QComboBox* pc1Combo = nullptr;
    QComboBox* pc2Combo = nullptr;
    QLabel* Label3 = nullptr;
    ui::BoundOptions<PlotFlags> m_plot{this};
    std::vector<QCheckBox*> m_scatterBoxes; // hidden for the histograms of two groups
    QLabel* binsLabel = nullptr;
    QSpinBox* binsSpin = nullptr;
    QWidget* eigenBox = nullptr;
    QLabel* eLabels[5] = {};
    QLabel* pLabels[5] = {};
    QWidget* eigenRows[5][3] = {};
    ui::ResultGrid* Grid2 = nullptr;
    ui::ResultGrid* Grid3 = nullptr;
    ui::ResultGrid* Grid4 = nullptr;
    ui::ResultGrid* Grid5 = nullptr;
    QRadioButton* matCRadio = nullptr;
    QRadioButton* matWCRadio = nullptr;
    QCheckBox* jackCheck = nullptr;
    QLabel* percLabel = nullptr;

    std::shared_ptr<numlib::Tmyarray> m_record;
    std::shared_ptr<const multivariate::discrim::Result> m_result;
    int numbins = 10;
    double startbin = 0, endbin = 0;
};
