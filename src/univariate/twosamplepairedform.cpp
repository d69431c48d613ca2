#include "univariate/twosamplepairedform.h"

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
    struct Checked {
        numlib::TcolumnsP columns;
        tp::Paired pairs;
        std::string error;
    };
    std::optional<Checked> checked = select(ui::fetch::columns, [](numlib::TcolumnsP& fetched) {
        tp::Selection selection = tp::pairedsamples(fetched.get());
        return Checked{std::move(fetched), std::move(selection.pairs), std::move(selection.error)};
    });
    if (!checked)
        return;
    m_columns = std::move(checked->columns);
    m_pairs = std::move(checked->pairs);
    run(
        ui::given(m_pairs),
        [](const tp::Paired& pairs, const base::ProgressCallback& progress) {
            tp::Paired s = pairs;
            return tp::compute(s, progress);
        },
        [this](const tp::Result& result) { HTMLText1->setText(tp::report(result)); },
        {.random = true, .progress = true});
}
