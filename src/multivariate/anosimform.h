#pragma once
// The one-way ANOSIM window: the report with the permutation count and the
// index, the table of pairwise tests, and box plots of the ranked distances
// between groups and within each group.

#include "multivariate/anosim.h"
#include "multivariate/permtestkit.h"
#include "numlib/records.h"
#include "ui/widgetsfwd.h"

#include <memory>

class TanosimForm : public multivariate::PermTestKit {
    Q_OBJECT
public:
    static constexpr ui::Description description{"One-way ANOSIM", "anosim.html", {560, 420}};
    explicit TanosimForm(QWidget* owner);
    ~TanosimForm() override;

    // Fetches and checks the selection, reads the count and runs the test;
    // either refusal leaves the window as it was.
    void execute();

    // The box plots from the stored ranks; also the graph's re-plot routine.
    void columnsPlot();

    const multivariate::anosim::Result& result() const { return m_result; }

protected:
    std::string refusal(const numlib::Tmyarray& record) const override;

private:
    void showResult(multivariate::anosim::Result result, std::shared_ptr<numlib::Tmyarray> record);

    QCheckBox* outlierCheck = nullptr;
    QRadioButton* roundingRadio = nullptr;
    QRadioButton* interpRadio = nullptr;

    multivariate::anosim::Result m_result;
    ui::BoundOptions<multivariate::anosim::Options> m_options{this};
};
