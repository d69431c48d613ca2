/*
 * Shows the runs test in a window with three preprocessing choices and a report. execute takes one
 * column from the selection and tests it, and the result handler stores the series and writes the
 * report. Switching a radio button goes through compute to rerun the test.
 */
#include "timeseries/runsform.h"

#include "timeseries/runs.h"
#include "timeseries/series.h"
#include "ui/controls.h"
#include "ui/refusals.h"
#include "ui/reportview.h"
#include "ui/tasks.h"

#include <QGroupBox>
#include <QLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace runs = timeseries::runs;

TrunsForm::TrunsForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    describe(description);

    auto* group = ui::groupBox("Preprocessing", "preprocessingGroup", client());
    new QVBoxLayout(group);
    noneRadio = ui::added(group->layout(), ui::radioButton("None (binary data)", "noneRadio", group, true));
    meanRadio = ui::added(group->layout(), ui::radioButton("Runs about the mean", "meanRadio", group));
    diffRadio = ui::added(group->layout(), ui::radioButton("Runs up and down (on differences)", "diffRadio", group));
    client()->layout()->addWidget(group);
    HTMLText1 = ui::named(new ui::ReportView(client()), "HTMLText1");
    client()->layout()->addWidget(HTMLText1);
    setPageSource(client(), HTMLText1);
    for (QRadioButton* radio : {noneRadio, meanRadio, diffRadio}) {
        registerComputeControl(radio);
        // A switch toggles two buttons, one off and one on; reacting to the second alone gives one
        // run per switch.
        connect(radio, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                compute();
        });
    }
}

void TrunsForm::execute()
{
    // The series becomes the window's with its first report; another
    // preprocessing reruns the test on it.
    run(
        ui::selection(
            ui::fetch::columns,
            [](const numlib::Tcolumns& c) {
                // The minimum applies before preprocessing: 10 values leave 9 differences to test.
                timeseries::series::Values v =
                    timeseries::series::oneColumnValues(c, runs::kMinValues, "At least 10 values required");
                return Series{std::make_shared<const std::vector<double>>(std::move(v.values)), std::move(v.error)};
            }),
        ui::fresh([this] {
            // The choice is read from the buttons here and captured by value, so the returned
            // function touches no widget while it computes.
            const runs::Preprocessing how = meanRadio->isChecked()   ? runs::Preprocessing::Mean
                                            : diffRadio->isChecked() ? runs::Preprocessing::Differences
                                                                     : runs::Preprocessing::None;
            return [how](const Series& series, const base::ProgressCallback& progress) {
                return runs::compute(*series.values, how, progress);
            };
        }),
        [this](const runs::Result& result, const Series& series) {
            // Both pointers share one constant vector, so keeping the series copies no values.
            m_values = series.values;
            HTMLText1->setText(runs::report(result));
        },
        ui::RunOptions{.random = true, .progress = true});
}

void TrunsForm::compute()
{
    rerun();
}
