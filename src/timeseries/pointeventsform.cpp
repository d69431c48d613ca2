#include "timeseries/pointeventsform.h"

#include "timeseries/pointevents.h"
#include "timeseries/series.h"
#include "ui/refusals.h"
#include "ui/reportview.h"
#include "ui/tasks.h"

#include <algorithm>

namespace pointevents = timeseries::pointevents;

TpointeventsForm::TpointeventsForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    describe("Point events", "pointevents.html", QSize(480, 300));
HTMLText1 = addClientReport("HTMLText1");
}

void TpointeventsForm::execute()
{
    numlib::TcolumnsP fetched = fetchColumns();
    if (!fetched)
        return;
    auto times = std::make_shared<TarrayE>();
    std::string error = timeseries::series::oneColumnValues(*fetched, *times);
    const auto n = static_cast<std::int32_t>(times->size()) - 1;
    if (error.empty()) {
        std::sort(times->begin() + 1, times->end());
        error = pointevents::check(*times, n);
    }
    if (ui::refused(error))
        return;
    m_times = std::move(times);
    show();
    ui::RunOptions run;
    run.random = true;
    run.progress = true;
    ui::runTask(
        this,
        [times = m_times, n](const base::ProgressCallback& progress) {
            return pointevents::compute(*times, n, progress);
        },
        [this](const pointevents::Result& result) { HTMLText1->setText(pointevents::report(result)); }, run);
}
