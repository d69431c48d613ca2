/*
 * Runs the Mann-Kendall test on the selected column as a task and puts the report into HTMLText1.
 */
#include "timeseries/mannkendallform.h"

#include "timeseries/mannkendall.h"
#include "timeseries/series.h"
#include "ui/refusals.h"
#include "ui/reportview.h"
#include "ui/tasks.h"

namespace mannkendall = timeseries::mannkendall;

TmannkendallForm::TmannkendallForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    describe(description);
    HTMLText1 = addClientReport("HTMLText1");
}

void TmannkendallForm::execute()
{
    run(
        ui::selection(ui::fetch::columns,
                      [](const numlib::Tcolumns& c) {
                          // Applies the same minimum and message as compute, so short input is
                          // refused before the task and the result handler needs no error check.
                          return timeseries::series::oneColumnValues(c, mannkendall::kMinValues, mannkendall::kTooFew);
                      }),
        [](const timeseries::series::Values& v) { return mannkendall::compute(v.values); },
        [this](const mannkendall::Result& r) { HTMLText1->setText(mannkendall::report(r)); });
}
