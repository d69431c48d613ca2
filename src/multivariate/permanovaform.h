#pragma once
// The one-way PERMANOVA window: the report with the permutation count, the
// index and the repeated-measures option, and the table of pairwise tests.

#include "multivariate/permanova.h"
#include "multivariate/permtestkit.h"
#include "numlib/records.h"
#include "ui/widgetsfwd.h"

#include <memory>

class TpermanovaForm : public multivariate::PermTestKit {
    Q_OBJECT
public:
    static constexpr ui::Description description{"One-way PERMANOVA", "permanova.html", {560, 380}};
    explicit TpermanovaForm(QWidget* owner);
    ~TpermanovaForm() override;

    // Fetches and checks the selection, reads the options and runs the test;
    // either refusal leaves the window as it was.
    void execute();

    const multivariate::permanova::Result& result() const { return m_result; }

protected:
    std::string refusal(const numlib::Tmyarray& record) const override;

private:
    void showResult(multivariate::permanova::Result result, std::shared_ptr<numlib::Tmyarray> record);

    QCheckBox* repmeasCheck = nullptr;
    multivariate::permanova::Result m_result;
    ui::BoundOptions<multivariate::permanova::Options> m_options{this};
};
