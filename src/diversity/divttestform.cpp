#include "diversity/divttestform.h"

#include "diversity/divttest.h"
#include "numlib/records.h"
#include "ui/refusals.h"
#include "ui/reportview.h"
#include "ui/tasks.h"

namespace divttest = diversity::divttest;

TdivttestForm::TdivttestForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    describe("Diversity t tests", "diversityttest.html", QSize(520, 400));
    HTMLText1 = addClientReport("HTMLText1");
}

void TdivttestForm::execute()
{
    numlib::TcolumnsP columns = select(ui::fetch::columns);
    if (!columns)
        return;
    const auto& list = columns->columnlist;
    const std::string refusal = divttest::check(static_cast<std::int32_t>(list.size()), list.empty() ? 0 : list[0]->n,
                                                list.size() < 2 ? 0 : list[1]->n);
    if (ui::refused(refusal))
        return;
    divttest::Input input;
    input.x1 = numlib::presentvalues(*list[0]);
    input.x2 = numlib::presentvalues(*list[1]);
    input.name1 = list[0]->name;
    input.name2 = list[1]->name;
    columns.reset();
    show();
    ui::runOperation(this, [&] { HTMLText1->setText(divttest::report(divttest::compute(input))); });
}
