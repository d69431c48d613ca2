#include "geometry/quadratcountform.h"

#include "geometry/quadratcount.h"
#include "geometry/selectcolumns.h"
#include "numlib/records.h"
#include "ui/refusals.h"
#include "ui/reportview.h"
#include "ui/tasks.h"

namespace qc = geometry::quadratcount;

TquadratcountForm::TquadratcountForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    describe("Quadrat counts", "quadracount.html", QSize(420, 300));
    quadcount_HTMLText = addClientReport("quadcount_HTMLText");
}

void TquadratcountForm::execute()
{
    numlib::TcolumnsP fetched = geometry::selectcolumns::fetchcolumns(*this, 1, base::kOneColumn);
    if (!fetched)
        return;
    const TarrayE values = numlib::presentvalues(*fetched->columnlist[0]);
    if (const std::string e = qc::check(values); !e.empty()) {
        ui::showError(e);
        return;
    }
    startWith(
        values,
        [](const TarrayE& values, const base::ProgressCallback& progress) {
            qc::Result r = qc::indices(values);
            if (!qc::permutation(r, qc::kReplicates, progress))
                throw base::Cancelled();
            return qc::report(r);
        },
        [this](std::string text) { quadcount_HTMLText->setText(text); }, {.random = true, .progress = true});
}
