// Opens the mixture window on faithful's waiting times and the spiral window
// on a synthetic logarithmic spiral from the main window's menu, for a look
// under Xvfb (a manual check, not run by CTest):
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/model/mixturedemo [folder]
// It writes <folder>/FIT-3-mixture.png (the histogram with two red densities)
// and FIT-3-mixture-numbers.png, FIT-3-spiral.png (with "Extrapolate
// inwards"), FIT-3-spiral-numbers.png, and the change-point window on Nile:
// FIT-3-changepoint.png (bars) and FIT-3-changepoint-model.png.

#include "common/demo.h"
#include "common/tolerance.h"

#include "model/changepointform.h"
#include "model/logspiralform.h"
#include "model/mixtureform.h"
#include "model/registration.h"
#include "shell/document/sheetlayout.h"
#include "shell/mainwindow/mainform.h"
#include "app/startup.h"
#include "ui/dialogs.h"
#include "ui/windowregistry.h"

#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QMenuBar>
#include <QRadioButton>
#include <QTabWidget>

#include <cmath>
#include <cstdio>

int main(int argc, char** argv)
{
    testutil::Demo demo(argc, argv, model::registerWindows);
    auto [app, folder, main, doc] = demo.parts();

    const int c = shell::kFirstDataCol;
    doc.sheet.setText(c, shell::kNameRow, "waiting");
    testutil::putRows(
        doc, "model/mixture.csv", [](const std::vector<double>& row) { return row[0] == 0 && row[1] == 1; }, 3, 1);
    main->showSelection();

    auto* f = ui::showform<TmixtureForm>(main);
    main->menuBar()->findChild<QAction*>("MenuItemMixture")->trigger();
    f->move(40, 40);
    testutil::settle(f);
    f->grab().save(folder + "/FIT-3-mixture.png");
    f->TabControl1()->setCurrentIndex(1);
    app.processEvents();
    f->grab().save(folder + "/FIT-3-mixture-numbers.png");

    for (int i = 1; i <= 40; ++i) {
        const double th = (i - 1) * 4 * M_PI / 39, r = 2 * std::exp(0.15 * th);
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.15g", 3 + r * std::cos(th) + 0.03 * std::sin(7 * i));
        doc.sheet.setText(c + 1, shell::kFirstDataRow + i - 1, buf);
        std::snprintf(buf, sizeof buf, "%.15g", -1 + r * std::sin(th) + 0.03 * std::cos(5 * i));
        doc.sheet.setText(c + 2, shell::kFirstDataRow + i - 1, buf);
    }
    doc.sheet.setText(c + 1, shell::kNameRow, "x");
    doc.sheet.setText(c + 2, shell::kNameRow, "y");
    doc.selection.selectCells(c + 1, shell::kFirstDataRow, c + 2, shell::kFirstDataRow + 39);
    main->showSelection();
    auto* s = ui::showform<TlogspiralForm>(main);
    main->menuBar()->findChild<QAction*>("MenuItemSpiral")->trigger();
    s->move(40, 40);
    s->extraCheck->setChecked(true);
    app.processEvents();
    s->grab().save(folder + "/FIT-3-spiral.png");
    s->TabControl1()->setCurrentIndex(1);
    app.processEvents();
    s->grab().save(folder + "/FIT-3-spiral-numbers.png");

    doc.sheet.setText(c + 3, shell::kNameRow, "Nile");
    testutil::putRows(doc, "model/changepoint_nile.csv", testutil::inSet(0), 2, 1, c + 3);
    main->showSelection();
    auto* cpf = ui::showform<TchangepointForm>(main);
    main->menuBar()->findChild<QAction*>("MenuItemChangepoint")->trigger();
    cpf->move(40, 40);
    cpf->compute();
    testutil::settle(cpf);
    cpf->grab().save(folder + "/FIT-3-changepoint.png");
    cpf->modelRadio->setChecked(true);
    app.processEvents();
    cpf->grab().save(folder + "/FIT-3-changepoint-model.png");
    return 0;
}
