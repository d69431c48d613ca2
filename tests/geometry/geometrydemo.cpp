// Opens the one-sample circular window from the main window's menu on R's
// fisherB1 arrival times (times 15, degrees) and then on the fisherB2
// feldspar orientations, for a look under Xvfb (a manual check, not run by
// CTest):
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/geometry/geometrydemo [folder]
// It writes <folder>/circ-rose.png (fine grid, mean, counts, kernel curve),
// circ-arrow-axial.png (the axial arrow plot) and circ-stats.png (the
// Statistics tab), /tmp by default; then quits.

#include "common/demo.h"
#include "circdata.h"

#include "geometry/circoneform.h"
#include "geometry/registration.h"
#include "shell/document/sheetlayout.h"
#include "shell/mainwindow/mainform.h"
#include "app/startup.h"
#include "ui/dialogs.h"
#include "ui/windowregistry.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMenuBar>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    testutil::Demo demo(argc, argv, geometry::registerWindows);
    auto [app, folder, main, doc] = demo.parts();

    const auto sets = circdata::angleSets();
    const int c = shell::kFirstDataCol;
    int rows = 0;
    int k = 0;
    for (const char* name : {"fisherB1", "fisherB2"}) {
        const TarrayE& v = sets.at(name);
        doc.sheet.setText(c + k, shell::kNameRow, name);
        for (std::size_t i = 1; i < v.size(); ++i) {
            const int r = shell::kFirstDataRow + static_cast<int>(i) - 1;
            if (doc.sheet.rowCount() <= r + 1)
                doc.sheet.setRowCount(r + 50);
            char buf[32];
            std::snprintf(buf, sizeof buf, "%.15g", v[i]);
            doc.sheet.setText(c + k, r, buf);
        }
        rows = std::max(rows, static_cast<int>(v.size()) - 1);
        ++k;
    }
    doc.selection.selectCells(c, shell::kFirstDataRow, c, shell::kFirstDataRow + 253);
    main->showSelection();

    auto* form = ui::showform<TcirconeForm>(main);
    form->meanCheck->setChecked(true);
    form->countsCheck->setChecked(true);
    form->kdeCheck->setChecked(true);
    main->menuBar()->findChild<QAction*>("MenuItemCircOne")->trigger();
    form->move(60, 80);

    int stage = 0;
    auto* poll = new QTimer(&app);
    QObject::connect(poll, &QTimer::timeout, [&, poll] {
        if (form->processing() || !form->isVisible())
            return;
        app.processEvents();
        if (stage == 0) {
            form->TabControl1()->setCurrentIndex(0);
            app.processEvents();
            form->grab().save(folder + "/circ-rose.png");
            form->TabControl1()->setCurrentIndex(1);
            app.processEvents();
            form->grab().save(folder + "/circ-stats.png");
            form->TabControl1()->setCurrentIndex(0);
            doc.selection.selectCells(c + 1, shell::kFirstDataRow, c + 1, shell::kFirstDataRow + 132);
            form->kdeCheck->setChecked(false);
            form->countsCheck->setChecked(false);
            form->arrowRadio->setChecked(true);
            form->orientCheck->blockSignals(true);
            form->orientCheck->setChecked(true);
            form->orientCheck->blockSignals(false);
            form->execute();
            stage = 1;
            return;
        }
        poll->stop();
        form->grab().save(folder + "/circ-arrow-axial.png");
        QTimer::singleShot(500, &app, [main] { main->close(); });
    });
    poll->start(200);
    QObject::connect(main, &TmainForm::closed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    return app.exec();
}
