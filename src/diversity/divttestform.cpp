/*
 * Connects the selected columns to the diversity t tests and puts the report in the window.
 * execute hands run three steps: a check that turns the columns into an Input or an error text,
 * the computation on that Input, and the display of its result.
 */
#include "diversity/divttestform.h"

#include "diversity/divttest.h"
#include "numlib/records.h"
#include "ui/refusals.h"
#include "ui/reportview.h"
#include "ui/tasks.h"

namespace divttest = diversity::divttest;

TdivttestForm::TdivttestForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    describe(description);
    HTMLText1 = addClientReport("HTMLText1");
}

void TdivttestForm::execute()
{
    struct Checked {
        divttest::Input input;
        std::string error;
    };
    run(
        ui::selection(ui::fetch::columns,
                      [](const numlib::Tcolumns& columns) {
                          const auto& list = columns.columnlist;
                          Checked c;
                          // The sizes are guarded because the list may hold fewer than two
                          // columns. Returning on an error here is what makes list[0] and list[1]
                          // valid below.
                          c.error = divttest::check(static_cast<std::int32_t>(list.size()),
                                                    list.empty() ? 0 : list[0]->n, list.size() < 2 ? 0 : list[1]->n);
                          if (!c.error.empty())
                              return c;
                          c.input.x1 = numlib::presentvalues(*list[0]);
                          c.input.x2 = numlib::presentvalues(*list[1]);
                          c.input.name1 = list[0]->name;
                          c.input.name2 = list[1]->name;
                          // Negative counts can be looked for only once the present values have
                          // been extracted.
                          c.error = divttest::checkCounts(c.input);
                          return c;
                      }),
        [](const Checked& c) { return divttest::compute(c.input); },
        [this](const divttest::Result& r) { HTMLText1->setText(divttest::report(r)); });
}
