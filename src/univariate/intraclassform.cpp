/*
 * Wires the report window: the constructor adds its one report view, and execute hands run a table
 * source, the computation and a display step, which turn a TableRead into a Result and then into
 * report text.
 */
#include "univariate/intraclassform.h"

#include "base/messages.h"
#include "ui/dialogs.h"
#include "ui/mainservices.h"
#include "ui/reportview.h"
#include "ui/tasks.h"
#include "univariate/intraclass.h"
#include "univariate/twowaynorepform.h"

TintraclassForm::TintraclassForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    describe(description);
    anova_HTMLText = addClientReport("anova_HTMLText");
}

void TintraclassForm::execute()
{
    namespace ic = univariate::intraclass;
    run(
        univariate::twowaynorep::tableSource(),
        [](const univariate::twowaynorep::TableRead& read) { return ic::compute(read.table); },
        [this](const ic::Result& r) { anova_HTMLText->setText(ic::report(r)); });
}
