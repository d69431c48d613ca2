#pragma once
// The redundancy analysis window: the triplot of responses, sites and
// explanatory variables, the score and eigenvalue tables, and the report of
// the overall test.

#include "graph/ui/plotwindow.h"
#include "multivariate/rda.h"
#include "numlib/records.h"

#include <memory>

namespace multivariate {
class PlotChecks;
}

class TrdaForm : public graph::PlotWindow {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Redundancy analysis", "rda.html", {680, 530}};
    explicit TrdaForm(QWidget* owner);
    ~TrdaForm() override;

    // Fetches the selection, asks for the number of explanatory variables,
    // checks and computes with the test; a refusal or a failed computation
    // leaves the window, its record and what it shows as they were.
    void execute();

    // The triplot; also the graph's re-plot routine.
    void scatplot();
    void fillGrid1();
    void fillGrid2();

    const multivariate::rda::Result* result() const { return m_result.get(); }

private:
    void showResult(multivariate::rda::Result result, std::shared_ptr<numlib::Tmyarray> record);
    bool type2() const;
    bool fitted() const;

    QComboBox* pc1Combo = nullptr;
    QComboBox* pc2Combo = nullptr;
    std::unique_ptr<multivariate::PlotChecks> m_checks;
    QDoubleSpinBox* triplotSpin = nullptr;
    QDoubleSpinBox* colSpin = nullptr;
    ui::ResultGrid* Grid2 = nullptr;
    ui::ReportView* HTMLText1 = nullptr;

    std::shared_ptr<numlib::Tmyarray> m_record;
    std::shared_ptr<const multivariate::rda::Result> m_result;
};
