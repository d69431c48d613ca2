/*
 * Wires a window to its analysis: the constructor adds the report view, and each run reads the
 * selection as a table, computes on it and puts the formatted result there.
 */
#include "univariate/twowaynorepform.h"

#include "base/messages.h"
#include "ui/refusals.h"
#include "ui/reportview.h"
#include "ui/tasks.h"
#include "univariate/twowaynorep.h"

TtwowaynorepForm::TtwowaynorepForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    describe(description);
    anova_HTMLText = addClientReport("anova_HTMLText");
}

void TtwowaynorepForm::execute()
{
    namespace tw = univariate::twowaynorep;
    run(
        tw::tableSource(), [](const tw::TableRead& read) { return tw::compute(read.table); },
        [this](const tw::Result& r) { anova_HTMLText->setText(tw::report(r)); });
}
