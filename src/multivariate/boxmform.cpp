#include "multivariate/boxmform.h"

#include "multivariate/reporttask.h"
#include "ui/refusals.h"

namespace boxm = multivariate::boxm;

TboxmForm::TboxmForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    describe("Box's M test for equal var-covar", "boxm.html", QSize(460, 300));
HTMLText1 = addClientReport("HTMLText1");
}

void TboxmForm::execute()
{
    numlib::TmyarrayP fetched = fetchArray();
    if (!fetched)
        return;
    const boxm::Input in = multivariate::labelleddata(*fetched);
    if (const std::string error = boxm::check(in); !error.empty()) {
        ui::showError(error);
        return;
    }
    // The task shuffles its own copy of the labels; the record keeps its own.
    multivariate::runreport(this, HTMLText1, m_result,
                            [in](const base::ProgressCallback& progress) { return boxm::compute(in, {}, progress); },
                            {.random = true, .progress = true});
}
