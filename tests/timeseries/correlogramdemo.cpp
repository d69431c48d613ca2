// Opens the correlation windows from the main window's menu on R's data sets,
// for a look under Xvfb (a manual check, not run by CTest):
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/timeseries/correlogramdemo [folder]
// It writes <folder>/ts1-autocorr.png (lh and LakeHuron as bars with bands
// and legend), ts1-crosscorr.png (mdeaths and fdeaths with p values),
// ts1-autoassoc.png, and ts1-mantel-plot.png, -spectrum.png, -scalogram.png
// (every 10th row of EuStockMarkets).

#include "common/demo.h"
#include "common/tolerance.h"
#include "demosheet.h"

#include "shell/mainwindow/mainform.h"
#include "app/startup.h"
#include "timeseries/autoassocform.h"
#include "timeseries/autocorrform.h"
#include "timeseries/crosscorrform.h"
#include "timeseries/mantelcorrform.h"
#include "timeseries/registration.h"
#include "ui/dialogs.h"
#include "ui/windowregistry.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QMenuBar>
#include <QTabWidget>
#include <QThread>

#include <map>
#include <vector>

namespace {

// Field 0 of each row tells which series it belongs to. The given field of the matching rows is
// returned in file order, and the result is empty if no row has that kind.
std::vector<double> kindColumn(const char* file, int kind, int column)
{
    std::vector<double> v;
    for (const auto& row : testutil::readRefTable(testutil::dataPath(std::string("timeseries/") + file)).rows)
        if (static_cast<int>(row[0]) == kind)
            v.push_back(row[static_cast<std::size_t>(column)]);
    return v;
}

} // namespace

// Each block fills its columns, selects them, sets the window's options and only then triggers the
// menu item and takes the picture.
int main(int argc, char** argv)
{
    testutil::Demo demo(argc, argv, timeseries::registerWindows);
    auto [app, folder, main, doc] = demo.parts();
    const int c = shell::kFirstDataCol;
    // first counts from 0 at the first data column, and the last column and row are inclusive,
    // hence the - 1: selectColumns(2, 2, nm) covers offsets 2 and 3.
    const auto selectColumns = [&](int first, int count, int rows) {
        doc.selection.selectCells(c + first, shell::kFirstDataRow, c + first + count - 1,
                                  shell::kFirstDataRow + rows - 1);
        main->showSelection();
    };
    // The action is found by its object name and used without a null check, so item must exist in
    // the menu. form must be the window that this item opens, since settle() waits on it before
    // the picture is taken.
    const auto open = [&](ui::AnalysisForm* form, const char* item) {
        main->menuBar()->findChild<QAction*>(item)->trigger();
        form->move(40, 40);
        testutil::settle(form);
    };

    const int nlh = tsdemo::putColumn(doc, 0, "lh", kindColumn("correlograms_lh.csv", 0, 2));
    const int nhuron = tsdemo::putColumn(doc, 1, "LakeHuron", kindColumn("correlograms_demo.csv", 1, 2));
    // The selection reaches down to the end of the longer series, so the shorter one may end in
    // unfilled rows.
    selectColumns(0, 2, std::max(nlh, nhuron));
    auto* ac = ui::showform<TautocorrForm>(main);
    ac->plotCombo->setCurrentIndex(1);
    ac->confCheck->setChecked(true);
    open(ac, "MenuItemAutocorr");
    ac->grab().save(folder + "/ts1-autocorr.png");

    const int nm = tsdemo::putColumn(doc, 2, "mdeaths", kindColumn("correlograms_deaths.csv", 0, 2));
    tsdemo::putColumn(doc, 3, "fdeaths", kindColumn("correlograms_deaths.csv", 2, 2));
    // Only the length of mdeaths is kept, so the selection relies on fdeaths being no longer.
    selectColumns(2, 2, nm);
    auto* xc = ui::showform<TcrosscorrForm>(main);
    xc->confCheck->setChecked(true);
    open(xc, "MenuItemCrosscorr");
    xc->grab().save(folder + "/ts1-crosscorr.png");

    const int ns =
        tsdemo::putColumn(doc, 4, "states", {3, 1, 1, 2, 2, 2, 3, 1, 2, 2, 3, 3, 1, 2, 1, 1, 2, 3, 3, 3, 2, 1, 1, 3});
    selectColumns(4, 1, ns);
    auto* aa = ui::showform<TautoassocForm>(main);
    aa->confCheck->setChecked(true);
    open(aa, "MenuItemAutoassoc");
    aa->grab().save(folder + "/ts1-autoassoc.png");

    const char* names[] = {"DAX", "SMI", "CAC", "FTSE"};
    int ne = 0;
    // The four indices share the rows of kind 2 and lie side by side in fields 2 to 5; ne keeps
    // the length of the last one.
    for (int k = 0; k < 4; ++k)
        ne = tsdemo::putColumn(doc, 5 + k, names[k], kindColumn("correlograms_demo.csv", 2, 2 + k));
    selectColumns(5, 4, ne);
    auto* mc = ui::showform<TmantelcorrForm>(main);
    open(mc, "MenuItemMantelcorr");
    mc->grab().save(folder + "/ts1-mantel-plot.png");
    mc->TabControl1()->setCurrentIndex(2);
    // Lets the newly chosen tab handle its pending layout and paint events before the window is
    // grabbed.
    app.processEvents();
    mc->grab().save(folder + "/ts1-mantel-spectrum.png");
    mc->TabControl1()->setCurrentIndex(4);
    app.processEvents();
    mc->grab().save(folder + "/ts1-mantel-scalogram.png");
    // No event loop is started: the program ends by itself once the last picture is written.
    main->close();
    return 0;
}
