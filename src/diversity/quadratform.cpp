#include "diversity/quadratform.h"

#include "ui/dialogs.h"
#include "ui/reportview.h"
#include "ui/tasks.h"

namespace qd = diversity::quadrat;

TquadratForm::TquadratForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    describe("Quadrat richness", "quadratrichness.html", QSize(480, 360));
    HTMLText1 = addClientReport("HTMLText1");
}

void TquadratForm::execute()
{
    numlib::TmyarrayP fetched = select(ui::fetch::array, [](const numlib::Tmyarray& a) {
        return std::string(a.numcolumns <= 1 ? qd::kTwoColumns : "");
    });
    if (!fetched)
        return;
    std::string text;
    if (!ui::runOperation(this,
                          [&] { text = qd::report(qd::compute(fetched->arr, fetched->numrows, fetched->numcolumns)); },
                          {.random = true}))
        return;
    arr = std::move(fetched);
    HTMLText1->setText(text);
    show();
}
