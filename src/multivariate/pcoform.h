#pragma once
// The principal coordinates window: the eigenvalue table with the index and
// exponent, the scatter plot of two coordinates, and the score table.

#include "graph/ui/plotwindow.h"
#include "multivariate/pco.h"
#include "multivariate/pcoplots.h"
#include "numlib/records.h"
#include "ui/options.h"

#include <functional>
#include <memory>

class TpcoForm : public graph::PlotWindow {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Principal coordinates analysis", "pco.html", {541, 409}};
    explicit TpcoForm(QWidget* owner);
    ~TpcoForm() override;

    // Fetches the selection and computes; a refused selection leaves the
    // window as it was.
    void execute();
    // The computation on the selection held, with the index and exponent read now.
    void recompute() { rerun(); }
    // The scatter plot from the result held and the plot options.
    void columnsPlot();
    void fillScores();

    const multivariate::pco::Result& result() const { return m_result; }

private:
    using Record = std::shared_ptr<numlib::Tmyarray>;
    // The plot boxes: the scatter's pieces and "Eigenvalue scale".
    struct PlotFlags : multivariate::pcoplots::Flags {
        bool scaled = false;
    };
    // A run's task on `record`, with the index and exponent read now (and
    // the choices of a "Mixed" index asked now).
    std::function<multivariate::pco::Result(const Record&, const base::ProgressCallback&)> makeCompute(
        const Record& record, ui::RunOptions& runOptions);
    void showResult(multivariate::pco::Result result, std::shared_ptr<numlib::Tmyarray> record);
    void fillSummary();
    void fillAxisLists();

    QComboBox* corrCombo = nullptr;
    QComboBox* exponentCombo = nullptr;
    QPushButton* recomputeButton = nullptr;
    ui::ResultGrid* summaryGrid = nullptr;
    QComboBox* pc1Combo = nullptr;
    QComboBox* pc2Combo = nullptr;
    ui::BoundOptions<PlotFlags> m_plot{this};

    std::shared_ptr<numlib::Tmyarray> m_record; // the selection of the result shown
    multivariate::pco::Result m_result;
};
