#pragma once
// The detrended correspondence analysis window: the eigenvalues of four
// axes, the scatter of samples and species on axes 1 and 2 or 2 and 3, and
// the integer scores of axes 1 to 3 in two tables.

#include "graph/ui/plotwindow.h"
#include "multivariate/detrend.h"
#include "multivariate/correspond.h"
#include "numlib/records.h"
#include "ui/options.h"

#include <memory>
#include <string>

class TdetrendForm : public graph::PlotWindow {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Detrended correspondence analysis", "dca.html", {561, 430}};
    explicit TdetrendForm(QWidget* owner);
    ~TdetrendForm() override;

    // Fetches and checks the selection, shows the window and computes; a
    // refused selection leaves an earlier analysis as it was.
    void execute();
    // The analysis of the selection held with the options read now.
    void compute() { rerun(); }
    void columnsPlot();
    void fillGrid();

    const multivariate::detrend::Result& result() const { return m_result; }

private:
    // The plot boxes: the scatter's pieces and "Axes 2+3".
    struct PlotFlags : multivariate::correspond::ScatterFlags {
        bool axes23 = false;
    };
    // A run's selection; a refusal of it in `error`.
    struct Selected {
        std::shared_ptr<numlib::Tmyarray> record;
        std::string error;
    };
    void showResult(multivariate::detrend::Result result, std::shared_ptr<numlib::Tmyarray> record);

    QCheckBox* detrendCheck = nullptr;
    QLabel* Label1 = nullptr;
    QSpinBox* MKSpin = nullptr;
    QLabel* eLabels[4] = {};
    ui::BoundOptions<multivariate::detrend::Options> m_options{this};
    ui::BoundOptions<PlotFlags> m_plot{this};
    ui::ResultGrid* Grid2 = nullptr;

    std::shared_ptr<numlib::Tmyarray> m_record;
    multivariate::detrend::Result m_result;
};
