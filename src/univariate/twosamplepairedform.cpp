#include "univariate/twosamplepairedform.h"

#include "ui/refusals.h"
#include "ui/reportview.h"
#include "ui/tasks.h"

namespace tp = univariate::twosamplepaired;

TtwosamplepairedForm::TtwosamplepairedForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    describe("Two-sample paired tests", "twosamplepaired.html", QSize(620, 520));
    HTMLText1 = addClientReport("HTMLText1");
    HTMLText1->setText("Computing ...");
}

void TtwosamplepairedForm::execute()
{
    numlib::TcolumnsP fetched = select(ui::fetch::columns);
    if (!fetched)
        return;
    tp::Selection selection = tp::pairedsamples(fetched.get());
    if (ui::refused(selection.error))
        return;
    m_columns = std::move(fetched);
    m_pairs = std::move(selection.pairs);
    startWith(
        m_pairs,
        [](const tp::Paired& pairs, const base::ProgressCallback& progress) {
            tp::Paired s = pairs;
            return tp::compute(s, progress);
        },
        [this](const tp::Result& result) { HTMLText1->setText(tp::report(result)); },
        {.random = true, .progress = true});
}
