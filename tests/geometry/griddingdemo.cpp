// Opens the gridding window on meuse (x, y, log(copper)) from the main
// window's menu, for a look under Xvfb (a manual check, not run by CTest):
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/geometry/griddingdemo [folder]
// It writes <folder>/SPAT-5-semivariogram.png (the optimised model),
// SPAT-5-kriging.png (the kriged map with contours, points, labels and crop),
// SPAT-5-stderror.png (its standard errors), SPAT-5-crossval.png (the
// cross-validation table) and SPAT-5-spline.png (the thin-plate spline map).

#include "common/demo.h"
#include "common/tolerance.h"

#include "geometry/griddingform.h"
#include "geometry/registration.h"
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
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

int main(int argc, char** argv)
{
    testutil::Demo demo(argc, argv, geometry::registerWindows);
    auto [app, folder, main, doc] = demo.parts();

    const int c = shell::kFirstDataCol;
    doc.sheet.setText(c, shell::kNameRow, "x");
    doc.sheet.setText(c + 1, shell::kNameRow, "y");
    doc.sheet.setText(c + 2, shell::kNameRow, "log(copper)");
    testutil::putRows(doc, "geometry/gridding_meuse.csv", testutil::inSet(0), 2, 3);
    main->showSelection();

    auto* f = ui::showform<TgriddingForm>(main);
    main->menuBar()->findChild<QAction*>("MenuItemGridding")->trigger();
    f->move(40, 40);
    app.processEvents();
    f->TabControl1()->setCurrentIndex(1);
    f->optimButton->click();
    app.processEvents();
    f->grab().save(folder + "/SPAT-5-semivariogram.png");

    f->krigingRadio->setChecked(true);
    f->crossvalCheck->setChecked(true);
    f->compute();
    testutil::settle(f);
    f->contourCheck->setChecked(true);
    f->dataCheck->setChecked(true);
    f->labelsCheck->setChecked(true);
    f->convexCheck->setChecked(true);
    f->TabControl1()->setCurrentIndex(2);
    app.processEvents();
    f->grab().save(folder + "/SPAT-5-kriging.png");
    f->stdRadio->setChecked(true);
    app.processEvents();
    f->grab().save(folder + "/SPAT-5-stderror.png");
    f->TabControl1()->setCurrentIndex(4);
    app.processEvents();
    f->grab().save(folder + "/SPAT-5-crossval.png");

    f->splineRadio->setChecked(true);
    f->labelsCheck->setChecked(false);
    f->compute();
    testutil::settle(f);
    f->TabControl1()->setCurrentIndex(2);
    app.processEvents();
    f->grab().save(folder + "/SPAT-5-spline.png");
    f->TabControl1()->setCurrentIndex(0);
    app.processEvents();
    f->grab().save(folder + "/SPAT-5-settings.png");
    return 0;
}
