#include "multivariate/pairhotelform.h"

#include "multivariate/reporttask.h"
#include "ui/refusals.h"

namespace pairhotel = multivariate::pairhotel;

TpairhotelForm::TpairhotelForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    describe("Paired Hotelling's test", "pairhotel.html", QSize(420, 260));
HTMLText1 = addClientReport("HTMLText1");
}

void TpairhotelForm::execute()
{
    numlib::TmyarrayP fetched = fetchArray();
    if (!fetched)
        return;
    const pairhotel::Input in = multivariate::labelleddata(*fetched);
    if (const std::string error = pairhotel::check(in); !error.empty()) {
        ui::showError(error);
        return;
    }
    multivariate::runreport(this, HTMLText1, m_result,
                            [in](const base::ProgressCallback& progress) { return pairhotel::compute(in, progress); },
                            {.progress = true});
}
