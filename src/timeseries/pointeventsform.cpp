/*
 * Runs the event-time tests on one selected column and shows the report as the window's only
 * content. The fetch step extracts, sorts and checks the times, the job computes from them, and
 * the last step stores the times and sets the text.
 */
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
    describe(description);
    HTMLText1 = addClientReport("HTMLText1");
}

void TpointeventsForm::execute()
{
    run(
        ui::selection(ui::fetch::columns,
                      [](const numlib::Tcolumns& c) {
                          timeseries::series::Values v;
                          v.error = timeseries::series::oneColumnValues(c, v.values);
                          if (v.error.empty()) {
                              // Sorting comes before the check, which compares only the first and
                              // last times, and the statistics rely on the same order.
                              std::sort(v.values.begin(), v.values.end());
                              v.error = pointevents::check(v.values);
                          }
                          return v;
                      }),
        [](const timeseries::series::Values& times, const base::ProgressCallback& progress) {
            return pointevents::compute(times.values, progress);
        },
        [this](const pointevents::Result& result, const timeseries::series::Values& times) {
            // The times kept are the sorted ones, not the column's original order, and they are
            // replaced only when a result arrives.
            m_times = std::make_shared<const std::vector<double>>(times.values);
            HTMLText1->setText(pointevents::report(result));
        },
        ui::RunOptions{.random = true, .progress = true});
}
