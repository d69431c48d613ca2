/*
 * Runs the quadrat count analysis on one selected column and shows its report. The work passes
 * through three lambdas: the first turns the fetched columns into counts or a refusal text, the
 * second computes the statistics from those counts, and the third puts the finished text into the
 * report view.
 */
#include "geometry/quadratcountform.h"

#include "geometry/quadratcount.h"
#include "geometry/selectcolumns.h"
#include "numlib/records.h"
#include "ui/reportview.h"
#include "ui/tasks.h"

namespace qc = geometry::quadratcount;

TquadratcountForm::TquadratcountForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    describe(description);
    quadcount_HTMLText = addClientReport("quadcount_HTMLText");
}

void TquadratcountForm::execute()
{
    struct Checked {
        TarrayE values;
        std::string error;
    };
    run(
        ui::selection(ui::fetch::columns,
                      [](const numlib::Tcolumns& fetched) {
                          Checked c{{}, geometry::selectcolumns::columnsRefusal(fetched, 1, base::kOneColumn)};
                          if (c.error.empty()) {
                              // The column list is indexed only after the column check has raised
                              // no refusal.
                              c.values = numlib::presentvalues(*fetched.columnlist[0]);
                              c.error = qc::check(c.values);
                          }
                          return c;
                      }),
        [](const Checked& in, const base::ProgressCallback& progress) {
            qc::Result r = qc::indices(in.values);
            // Throwing on a cancel keeps a Result without its permutation p from reaching the
            // report.
            if (!qc::permutation(r, qc::kReplicates, progress))
                throw base::Cancelled();
            return Report{qc::report(r)};
        },
        [this](const Report& report) { quadcount_HTMLText->setText(report.text); }, {.random = true, .progress = true});
}
