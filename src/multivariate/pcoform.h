#pragma once
// The principal coordinates window: the eigenvalue table with the index and
// exponent, the scatter plot of two coordinates, and the score table.

#include "graph/ui/plotwindow.h"
#include "multivariate/distancejob.h"
#include "multivariate/pco.h"
#include "numlib/mixeddist.h"
#include "numlib/records.h"

#include <memory>
#include <optional>

namespace multivariate {
class PlotChecks;
}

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
    void recompute();
    // The scatter plot from the result held and the plot options.
    void columnsPlot();
    void fillScores();

    const multivariate::pco::Result& result() const { return m_result; }

private:
    // A run's selection with its input, options and "Mixed" choices.
    using Job = multivariate::DistanceJob<multivariate::pco::Input, multivariate::pco::Options>;
    // The job of `record` with the index and exponent read now.
    Job jobOf(std::shared_ptr<numlib::Tmyarray> record);
    // A run's task; the result and its selection become the window's in showResult.
    static multivariate::pco::Result computeJob(const Job& job, const base::ProgressCallback& progress);
    // The run's options for the index chosen now.
    ui::RunOptions how() const;
    void showResult(multivariate::pco::Result result, std::shared_ptr<numlib::Tmyarray> record);
    void fillSummary();
    void fillAxisLists();

    QComboBox* corrCombo = nullptr;
    QComboBox* exponentCombo = nullptr;
    QPushButton* recomputeButton = nullptr;
    ui::ResultGrid* summaryGrid = nullptr;
    QComboBox* pc1Combo = nullptr;
    QComboBox* pc2Combo = nullptr;
    std::unique_ptr<multivariate::PlotChecks> m_checks;

    std::shared_ptr<numlib::Tmyarray> m_record; // the selection of the result shown
    multivariate::pco::Result m_result;
};
