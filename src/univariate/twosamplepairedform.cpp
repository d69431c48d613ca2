/*
 * Shows the paired tests in one report: execute hands run a selection step that forms the pairs, a
 * computation on them, and a last step that stores both and sets the text.
 */
#include "univariate/twosamplepairedform.h"

#include "ui/reportview.h"
#include "ui/tasks.h"

namespace tp = univariate::twosamplepaired;

TtwosamplepairedForm::TtwosamplepairedForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    describe(description);
    HTMLText1 = addClientReport("HTMLText1");
    HTMLText1->setText("Computing ...");
}

void TtwosamplepairedForm::execute()
{
    // The selection and its pairs become the window's with their report.
    run(
        ui::selection(ui::fetch::columns,
                      [](numlib::TcolumnsP& fetched) {
                          // The pairs are read from fetched before the next statement moves it
                          // away.
                          tp::Selection selection = tp::pairedSamples(fetched.get());
                          return Checked{std::shared_ptr<const numlib::Tcolumns>(std::move(fetched)),
                                         std::move(selection.pairs), std::move(selection.error)};
                      }),
        [](const Checked& checked, const base::ProgressCallback& progress) {
            // compute reorders vec0, so it works on a copy; the pairs kept in m_pairs stay in row
            // order.
            tp::Paired s = checked.pairs;
            return tp::compute(s, progress);
        },
        [this](const tp::Result& result, const Checked& checked) {
            m_columns = checked.columns;
            m_pairs = checked.pairs;
            HTMLText1->setText(tp::report(result));
        },
        {.random = true, .progress = true});
}
