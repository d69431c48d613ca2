#include "diversity/quadratform.h"

#include "ui/dialogs.h"
#include "ui/reportview.h"

namespace qd = diversity::quadrat;

TquadratForm::TquadratForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    describe("Quadrat richness", "quadratrichness.html", QSize(480, 360));
    HTMLText1 = addClientReport("HTMLText1");
}

void TquadratForm::execute()
{
    run(
        ui::selection(
            [this] {
                return select(ui::fetch::array, [](const numlib::Tmyarray& a) {
                    return std::string(a.numcolumns <= 1 ? qd::kTwoColumns : "");
                });
            },
            [](numlib::TmyarrayP& fetched) { return std::move(fetched); }),
        [](const numlib::TmyarrayP& a) { return qd::report(qd::compute(a->arr, a->numrows, a->numcolumns)); },
        [this](std::string text, numlib::TmyarrayP&& fetched) {
            arr = std::move(fetched);
            HTMLText1->setText(text);
        },
        {.random = true});
}
