// Opens the bivariate regression window on cars and on the iris species for a
// look (a manual check, not run by CTest):
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/model/modeldemo [folder]
// Writes <folder>/modeldemo_<view>.png (default /tmp).

#include "common/windowtest.h"
#include "model/linmoddata.h"

#include "model/linmodform.h"

#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

using testutil::setColumn;

namespace {

bool idle(TlinmodForm* f)
{
    return QTest::qWaitFor([f] { return !f->processing(); }, 60000);
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    ui::installDialogSink();
    const QString folder = argc > 1 ? argv[1] : "/tmp";
    QWidget owner;
    testutil::DocumentMain main;
    ui::setMainForm(&main);
    const auto shot = [&](QWidget* w, const QString& name) {
        QCoreApplication::processEvents();
        w->grab().save(folder + "/modeldemo_" + name + ".png");
    };

    const auto& cars = testutil::linmodSets().at(1);
    setColumn(main.doc, 1, "speed", cars.x);
    setColumn(main.doc, 2, "dist", cars.y);
    main.doc.selection.selectCells(shell::kFirstDataCol, shell::kFirstDataRow, shell::kFirstDataCol + 1,
                                   shell::kFirstDataRow + 49);
    auto* f = ui::showform<TlinmodForm>(&owner);
    f->execute();
    f->move(0, 0);
    idle(f);
    f->confidenceCheck->setChecked(true);
    f->forecastCheck->setChecked(true);
    f->bootconfCheck->setChecked(true);
    f->TabControl1()->setCurrentIndex(0);
    shot(f, "plot");
    for (int tab = 1; tab <= 3; ++tab) {
        f->TabControl1()->setCurrentIndex(tab);
        shot(f, QString("tab%1").arg(tab));
    }
    f->TabControl1()->setCurrentIndex(4);
    f->res_histRadio->setChecked(true);
    f->normalCheck->setChecked(true);
    shot(f, "histogram");
    f->res_scatRadio->setChecked(true);
    shot(f, "residuals");

    // The three iris species as three pairs.
    for (int s = 4; s <= 6; ++s) {
        const auto& d = testutil::linmodSets().at(s);
        const std::string sp = s == 4 ? "setosa" : s == 5 ? "versicolor" : "virginica";
        setColumn(main.doc, 3 + 2 * (s - 4), "length " + sp, d.x);
        setColumn(main.doc, 4 + 2 * (s - 4), sp, d.y);
    }
    main.doc.selection.selectCells(shell::kFirstDataCol + 2, shell::kFirstDataRow, shell::kFirstDataCol + 7,
                                   shell::kFirstDataRow + 49);
    f->execute();
    idle(f);
    f->TabControl1()->setCurrentIndex(0);
    shot(f, "iris_plot");
    f->TabControl1()->setCurrentIndex(5);
    shot(f, "iris_compare");
    return 0;
}
