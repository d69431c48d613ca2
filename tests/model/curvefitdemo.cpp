// Opens the curve-fit windows for a look (a manual check, not run by CTest):
// the polynomial fit on trees and the nonlinear fit (Michaelis-Menten) on
// Puromycin untreated, each with its bootstrap band.
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/model/curvefitdemo [folder]
// Writes <folder>/curvefitdemo_<view>.png (default /tmp).

#include "common/windowtest.h"
#include "model/curvefitdata.h"

#include "model/nonlinearform.h"
#include "model/polynomialform.h"

#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QTabWidget>
#include <QTest>

using testutil::setColumn;

namespace {

// Fills a document with one data set at a time, opens the matching form on it and saves pictures
// of its views. The forms compute in the background, so main calls this wait after each step that
// starts work and before the picture that shows it. The wait keeps the event loop running and
// gives up after 60 seconds; main ignores the answer, so a slow fit still yields a picture.
bool idle(ui::AnalysisForm* f)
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
        // Pending layout and paint events are handled first, or the picture could show the state
        // before the last change.
        QCoreApplication::processEvents();
        w->grab().save(folder + "/curvefitdemo_" + name + ".png");
    };

    const auto& trees = testutil::curveSets().at(1);
    setColumn(main.doc, 1, "Girth", trees.x);
    setColumn(main.doc, 2, "Volume", trees.y);
    // Both corners belong to the selection, so n values end at the first data row + n - 1.
    main.doc.selection.selectCells(shell::kFirstDataCol, shell::kFirstDataRow, shell::kFirstDataCol + 1,
                                   shell::kFirstDataRow + static_cast<int>(trees.x.size()) - 1);
    auto* p = ui::showform<TpolynomialForm>(&owner);
    p->execute();
    p->move(0, 0);
    idle(p);
    p->confCheck->setChecked(true);
    idle(p);
    shot(p, "polynomial_plot");
    // The pages are shown by index, and page 0 must be back in front before the flipped plot is
    // taken.
    p->TabControl1()->setCurrentIndex(1);
    shot(p, "polynomial_stats");
    p->TabControl1()->setCurrentIndex(2);
    shot(p, "polynomial_grid");
    p->TabControl1()->setCurrentIndex(0);
    p->flipCheck->setChecked(true);
    p->labelsCheck->setChecked(true);
    shot(p, "polynomial_flipped");
    p->close();

    const auto& pur = testutil::curveSets().at(3);
    setColumn(main.doc, 1, "conc", pur.x);
    setColumn(main.doc, 2, "rate", pur.y);
    // Selected anew because this set has a different number of rows than trees.
    main.doc.selection.selectCells(shell::kFirstDataCol, shell::kFirstDataRow, shell::kFirstDataCol + 1,
                                   shell::kFirstDataRow + static_cast<int>(pur.x.size()) - 1);
    auto* n = ui::showform<TnonlinearForm>(&owner);
    n->execute();
    n->move(0, 0);
    idle(n);
    // Rows count from 0, so this is the sixth model in the list. Choosing it starts another fit,
    // hence the wait.
    n->TableView1->setCurrentRow(5);
    idle(n);
    n->confCheck->setChecked(true);
    idle(n);
    shot(n, "nonlinear_michaelis");
    n->TableView1->scrollToBottom();
    shot(n, "nonlinear_list_bottom");
    return 0;
}
