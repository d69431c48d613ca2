// Opens the landmark principal components window on the apes configurations
// (aligned, with their six groups) and the link editor, for a look under Xvfb
// (a manual check, not run by CTest):
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/geometry/landmarkdemo [folder]
// It writes <folder>/lmk-scatter.png (hulls, ellipses, group labels and the
// spanning tree), lmk-deform.png (PC 1 at score 0.1, eigenvalue-scaled, with
// expansion colours, vectors and links), lmk-scree.png (broken stick, bootstrap bars) and
// lmk-links.png (the editor with three panels), /tmp by default; then quits.

#include "common/demo.h"
#include "common/tolerance.h"

#include "base/format.h"
#include "geometry/landlink3dform.h"
#include "geometry/landpcaform.h"
#include "geometry/registration.h"
#include "shell/document/sheetlayout.h"
#include "shell/mainwindow/mainform.h"
#include "app/startup.h"
#include "ui/dialogs.h"
#include "ui/windowregistry.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimer>

int main(int argc, char** argv)
{
    testutil::Demo demo(argc, argv, geometry::registerWindows);
    auto [app, folder, main, doc] = demo.parts();

    const auto t = testutil::readRefTable(testutil::dataPath("geometry/landmarks_data.csv"));
    const int c = shell::kFirstDataCol;
    doc.sheet.setText(c, shell::kNameRow, "species");
    doc.sheet.setText(c, shell::kTypeRow, "Group");
    for (int j = 1; j <= 16; ++j)
        doc.sheet.setText(c + j, shell::kNameRow, std::string(j % 2 ? "x" : "y") + std::to_string((j + 1) / 2));
    const char* species[] = {"", "gorf", "gorm", "panf", "panm", "pongof", "pongom"};
    int n = 0;
    for (const auto& r : t.rows) {
        if (static_cast<int>(r[0]) != 2)
            continue;
        const int row = shell::kFirstDataRow + n++;
        if (doc.sheet.rowCount() <= row + 1)
            doc.sheet.setRowCount(row + 50);
        doc.sheet.setText(c, row, species[static_cast<int>(r[1])]);
        for (int j = 1; j <= 16; ++j)
            doc.sheet.setText(c + j, row, base::formatGeneral(r[static_cast<std::size_t>(j) + 1], 15));
    }
    doc.landmarkpolygons = {{1, 2, 3, 4, 5, 6, 7, 8}, {1, 5}, {2, 6, 4}};
    doc.selection.selectCells(c, shell::kFirstDataRow, c + 16, shell::kFirstDataRow + n - 1);
    main->showSelection();

    auto* form = ui::showform<TlandpcaForm>(main);
    form->findChild<QLineEdit*>("bootNumber")->setText("200");
    form->execute();
    form->move(60, 80);
    form->resize(800, 560);

    auto* poll = new QTimer(&app);
    QObject::connect(poll, &QTimer::timeout, [&, poll] {
        if (form->processing() || !form->isVisible())
            return;
        poll->stop();
        for (const char* box : {"convexCheck", "ellipseCheck", "grouplabelsCheck", "mstCheck"})
            form->findChild<QCheckBox*>(box)->setChecked(true);
        form->TabControl1()->setCurrentIndex(1);
        app.processEvents();
        form->grab().save(folder + "/lmk-scatter.png");
        form->TabControl1()->setCurrentIndex(3);
        form->findChild<QCheckBox*>("jacobiCheck")->setChecked(true);
        form->findChild<QCheckBox*>("eigenvalCheck")->setChecked(true);
        form->findChild<QDoubleSpinBox*>("scoreSpin")->setValue(0.1);
        app.processEvents();
        form->grab().save(folder + "/lmk-deform.png");
        form->TabControl1()->setCurrentIndex(5);
        form->findChild<QCheckBox*>("brstickCheck")->setChecked(true);
        app.processEvents();
        form->grab().save(folder + "/lmk-scree.png");
        auto* links = ui::showform<Tlandlink3dForm>(main);
        links->execute(2);
        links->move(100, 100);
        app.processEvents();
        links->grab().save(folder + "/lmk-links.png");
        QTimer::singleShot(500, &app, [main] { main->close(); });
    });
    poll->start(200);
    QObject::connect(main, &TmainForm::closed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    return app.exec();
}
