/*
 * Builds a window with a report page and a grid page, and fills both from one fit of the current
 * selection. The selection passes the model's check, is fitted, and only then reaches the widgets.
 */
#include "model/linmultipleform.h"

#include "ui/dialogs.h"
#include "ui/reportview.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QTabWidget>

namespace mr = model::linmultiple;

TlinmultipleForm::TlinmultipleForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    TabControl1()->setObjectName("TabControl1");
    stat_HTMLText = addReportPage("Statistics", "stat_HTMLText");
    stat_HTMLText->parentWidget()->setObjectName("TabItemStats");
    Grid1 = addGridPage("Numbers", "Grid1");
    Grid1->parentWidget()->setObjectName("TabItemNumbers");
    TabControl1()->setCurrentIndex(0);
    describe(description);
}

void TlinmultipleForm::execute()
{
    // A fit that fails is shown once and leaves the window as it was.
    run(
        ui::selection(ui::fetch::array, mr::check), [](numlib::Tmyarray a) { return mr::compute(a); },
        [this](mr::Result r) {
            // Report and grid come from the same Result, so the two pages agree.
            stat_HTMLText->setText(mr::report(r));
            Grid1->setCells(r.grid);
        });
}
