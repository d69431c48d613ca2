#include "timeseries/mannkendallform.h"

#include "timeseries/mannkendall.h"
#include "timeseries/series.h"
#include "ui/refusals.h"
#include "ui/reportview.h"
#include "ui/tasks.h"

namespace mannkendall = timeseries::mannkendall;

TmannkendallForm::TmannkendallForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    describe("Mann-Kendall trend test", "mannkendall.html", QSize(420, 260));
HTMLText1 = addClientReport("HTMLText1");
}

void TmannkendallForm::execute()
{
    numlib::TcolumnsP fetched = fetchColumns();
    if (!fetched)
        return;
    TarrayE values;
    std::string error = timeseries::series::oneColumnValues(*fetched, values);
    fetched.reset();
    if (error.empty() && static_cast<std::int32_t>(values.size()) - 1 < mannkendall::kMinValues)
        error = "At least 4 values required";
    if (ui::refused(error))
        return;
    std::string text;
    if (!ui::runOperation(this, [&] { text = mannkendall::report(mannkendall::compute({values.begin() + 1, values.end()})); }))
        return;
    HTMLText1->setText(text);
    show();
}
