#pragma once
// The redundancy analysis window: the triplot of responses, sites and
// explanatory variables, the score and eigenvalue tables, and the report of
// the overall test.

#include "multivariate/rda.h"
#include "multivariate/triplotform.h"
#include "numlib/records.h"

#include <memory>

class TrdaForm : public multivariate::TriplotForm {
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
    void scatPlot() override;
    void fillGrid1() override;
    void fillGrid2();

    const multivariate::rda::Result* result() const { return m_result.get(); }

private:
    void showResult(multivariate::rda::Result result, std::shared_ptr<numlib::Tmyarray> record);
    bool type2() const;
    bool fitted() const;

    QDoubleSpinBox* colSpin = nullptr;
    ui::ReportView* HTMLText1 = nullptr;

    std::shared_ptr<const multivariate::rda::Result> m_result;
};
