// Opens the point-pattern windows on R's redwood (the reference points) from
// the main window's menu, for a look under Xvfb (a manual check, not run by
// CTest):
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/geometry/pointpatterndemo [folder]
// It writes <folder>/spat3-ripley.png (L(d) - d with its envelope),
// spat3-corrlength.png (residual with the zero line), spat3-mst.png (the
// tree histogram), spat3-kernel.png (map with contours, points, labels, crop),
// spat4-neighbours*.png, spat4-pointalign*.png (alignments on three noisy
// lines among scattered points) and spat4-moran.png (Moran's I of meuse x, y, log(zinc)
// with the critical line).

#include "common/demo.h"
#include "common/tolerance.h"

#include "geometry/kerneldens2dform.h"
#include "geometry/neighbourform.h"
#include "geometry/corrlengthform.h"
#include "geometry/mstform.h"
#include "geometry/pointalignform.h"
#include "geometry/registration.h"
#include "geometry/ripleyform.h"
#include "geometry/spatautocorrform.h"
#include "shell/document/sheetlayout.h"
#include "shell/mainwindow/mainform.h"
#include "app/startup.h"
#include "ui/dialogs.h"
#include "ui/windowregistry.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QTabWidget>

int main(int argc, char** argv)
{
    testutil::Demo demo(argc, argv, geometry::registerWindows);
    auto [app, folder, main, doc] = demo.parts();

    const int c = shell::kFirstDataCol;
    doc.sheet.setText(c, shell::kNameRow, "x");
    doc.sheet.setText(c + 1, shell::kNameRow, "y");
    testutil::putRows(doc, "geometry/pointpattern_points.csv", testutil::inSet(2), 1, 2);
    main->showSelection();

    auto shoot = [&](ui::AnalysisForm* form, const char* item, const QString& file, auto&& before) {
        main->menuBar()->findChild<QAction*>(item)->trigger();
        form->move(40, 40);
        testutil::settle(form);
        before();
        app.processEvents();
        form->grab().save(folder + "/" + file);
    };
    auto* ripley = ui::showform<TripleyForm>(main);
    shoot(ripley, "MenuItemRipley", "spat3-ripley.png", [] {});
    auto* corr = ui::showform<TcorrlengthForm>(main);
    shoot(corr, "MenuItemCorrlength", "spat3-corrlength.png", [corr] {
        corr->residCheck->setChecked(true);
        corr->meanCheck->setChecked(true);
    });
    auto* mst = ui::showform<TmstForm>(main);
    shoot(mst, "MenuItemMST", "spat3-mst.png", [mst] { mst->meanCheck->setChecked(true); });
    auto* kernel = ui::showform<Tkerneldens2dForm>(main);
    main->menuBar()->findChild<QAction*>("MenuItemKerneldens")->trigger();
    kernel->move(40, 40);
    kernel->radiusEdit->setText("0.08");
    kernel->computeButtonClick();
    testutil::settle(kernel);
    kernel->contourCheck->setChecked(true);
    kernel->dataCheck->setChecked(true);
    kernel->labelsCheck->setChecked(true);
    kernel->cropCheck->setChecked(true);
    app.processEvents();
    kernel->grab().save(folder + "/spat3-kernel.png");

    auto* nn = ui::showform<TneighbourForm>(main);
    main->menuBar()->findChild<QAction*>("MenuItemNeighbour")->trigger();
    nn->move(40, 40);
    app.processEvents();
    nn->grab().save(folder + "/spat4-neighbours.png");
    nn->TabControl1()->setCurrentIndex(1);
    app.processEvents();
    nn->grab().save(folder + "/spat4-neighbours-stats.png");

    // Alignments on the three noisy lines among scattered points.
    testutil::putRows(doc, "geometry/pointalign.csv", testutil::inSet(0), 2, 2);
    auto* align = ui::showform<TpointalignForm>(main);
    main->menuBar()->findChild<QAction*>("MenuItemPointalign")->trigger();
    align->move(40, 40);
    app.processEvents();
    align->grab().save(folder + "/spat4-pointalign.png");
    align->TabControl1()->setCurrentIndex(1);
    app.processEvents();
    align->grab().save(folder + "/spat4-pointalign-table.png");

    doc.sheet.setText(c + 2, shell::kNameRow, "log(zinc)");
    testutil::putRows(doc, "geometry/spatautocorr_meuse.csv", testutil::inSet(0), 2, 3);
    auto* moran = ui::showform<TspatautocorrForm>(main);
    main->menuBar()->findChild<QAction*>("MenuItemSpatautocorr")->trigger();
    moran->move(40, 40);
    moran->critCheck->setChecked(true);
    app.processEvents();
    moran->grab().save(folder + "/spat4-moran.png");
    main->close();
    return 0;
}
