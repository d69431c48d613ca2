/*
 * Connects the quadrat estimators to a window: the selection is checked for a second column, the
 * calculation gets the table with its row and column counts, and the table is stored together with
 * the report that was made from it.
 */
#include "diversity/quadratform.h"

#include "ui/dialogs.h"
#include "ui/reportview.h"

namespace qd = diversity::quadrat;

TquadratForm::TquadratForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    describe(description);
    HTMLText1 = addClientReport("HTMLText1");
}

void TquadratForm::execute()
{
    run(
        ui::selection(ui::fetch::array, ui::keeping([](const numlib::Tmyarray& a) {
                          return std::string(a.numcolumns <= 1 ? qd::kTwoColumns : "");
                      })),
        [](const ui::Kept<numlib::TmyarrayP>& k) {
            return qd::compute(k.record->arr, k.record->numrows, k.record->numcolumns);
        },
        [this](const qd::Result& r, ui::Kept<numlib::TmyarrayP>&& k) {
            arr = std::move(k.record);
            HTMLText1->setText(qd::report(r));
        },
        {.random = true});
}
