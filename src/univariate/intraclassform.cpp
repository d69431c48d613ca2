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
    univariate::twowaynorep::executeTableReport(
        *this, *anova_HTMLText, [](const univariate::twowaynorep::Table& table) {
            ic::Result r = ic::compute(table);
            return std::pair(r.error, r.error.empty() ? ic::report(r) : std::string());
        });
}
