#pragma once
// The two-block partial least squares window: the summary with the options,
// the scatter of the cases' scores, the score table, the loadings plot and
// the loading table.

#include "graph/ui/plotwindow.h"
#include "multivariate/pls.h"
#include "numlib/records.h"
#include "numlib/symdist.h"
#include "multivariate/pcoplots.h"
#include "ui/analysisform.h"
#include "ui/options.h"

#include <functional>
#include <memory>
#include <optional>

class TplsForm : public graph::PlotWindow {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Two-block Partial Least Squares", "pls.html", {600, 430}};
    explicit TplsForm(QWidget* owner);
    ~TplsForm() override;

    // Fetches the selection, asks for the block split, checks and computes; a
    // refusal or a failed computation leaves the window, its record and what
    // it shows as they were.
    void execute();

    // The scatter and loadings plots; each is also its graph's re-plot routine.
    void columnsPlot();
    void columnsPlot2();
    void fillScores();
    void fillLoadings();

    const multivariate::pls::Result* result() const { return m_result.get(); }
    graph::GraphHandle* graph2() const { return grc2.get(); }

private:
    // A selection and the number of its columns in the first block.
    struct Blocks {
        std::shared_ptr<numlib::Tmyarray> record;
        int p1 = 0;
        std::string error; // refuses the selection
    };
    // A run's computation with the options read when it starts.
    using Compute = std::function<multivariate::pls::Result(const Blocks&, const base::ProgressCallback&)>;
    void showResult(multivariate::pls::Result result, std::shared_ptr<numlib::Tmyarray> record);
    void fillSummary();

    QComboBox* matrixCombo = nullptr;
    QLineEdit* permutEdit = nullptr;
    QPushButton* recomputeButton = nullptr;
    QLabel* sqcovarLabel = nullptr;
    ui::ResultGrid* summaryGrid = nullptr;
    QComboBox* xaxisCombo = nullptr;
    QComboBox* xblockCombo = nullptr;
    QComboBox* yaxisCombo = nullptr;
    QComboBox* yblockCombo = nullptr;
    ui::BoundOptions<multivariate::pls::Options> m_options{this};
    ui::BoundOptions<multivariate::pcoplots::Flags> m_plot{this};
    QRadioButton* block1Radio = nullptr;
    QRadioButton* block2Radio = nullptr;
    QComboBox* axisCombo = nullptr;
    ui::ResultGrid* Grid2 = nullptr;

    std::shared_ptr<numlib::Tmyarray> m_record;
    std::shared_ptr<const multivariate::pls::Result> m_result;
    numlib::SymmetricDistances m_distmat; // built when the spanning tree is first drawn
    graph::PlotPage grc2;
};
