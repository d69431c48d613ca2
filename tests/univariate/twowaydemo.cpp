// Opens the two-way ANOVA window on warpbreaks and the ANCOVA window on
// whiteside for a look (a manual check, not run by CTest):
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/univariate/twowaydemo [folder]
// Writes <folder>/twowaydemo_<view>.png (default /tmp).

#include "twowaydata.h"
#include "windowtest.h"

#include "univariate/ancovaform.h"
#include "univariate/meansplot.h"
#include "univariate/twowayANOVAform.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QTabWidget>

#include <algorithm>

using testutil::setColumn;

// Fills one sheet with two data sets and saves pictures of the windows that analyse them. Each
// part writes its columns, selects them and only then opens and runs its form, because the run
// works on what is selected. After that no second run is needed: switching a tab, radio or combo
// changes what the next picture shows.
int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    ui::installDialogSink();
    const QString folder = argc > 1 ? argv[1] : "/tmp";
    QWidget owner;
    testutil::DocumentMain main;
    ui::setMainForm(&main);
    // Pending events are handled first, so that the layout and repaint set off by the last change
    // are in the picture.
    const auto shot = [&](QWidget* w, const QString& name) {
        QCoreApplication::processEvents();
        w->grab().save(folder + "/twowaydemo_" + name + ".png");
    };

    const twowaytest::Rows& wb = twowaytest::set("warpbreaks");
    setColumn(main.doc, 1, "wool", wb.a, "Group");
    setColumn(main.doc, 2, "tension", wb.b, "Group");
    setColumn(main.doc, 3, "breaks", wb.value);
    // The corners are inclusive, hence the - 1: 54 rows end at the first data row + 53.
    main.doc.selection.selectCells(shell::kFirstDataCol, shell::kFirstDataRow, shell::kFirstDataCol + 2,
                                   shell::kFirstDataRow + static_cast<int>(wb.size()) - 1);
    auto* f = ui::showform<TtwowayANOVAForm>(&owner);
    f->execute();
    f->move(0, 0);
    f->TabControl1()->setCurrentIndex(0);
    shot(f, "anova");
    f->TabControl1()->setCurrentIndex(1);
    f->meansPlot()->BRadio->setChecked(true);
    shot(f, "means");
    f->meansPlot()->flipCheck->setChecked(true);
    shot(f, "means_flipped");
    f->TabControl1()->setCurrentIndex(2);
    shot(f, "tukey");
    f->posthocCombo->setCurrentIndex(4);
    shot(f, "interactions");

    // whiteside: (Temp, Gas) per Insul in columns 5 to 8.
    const auto [x, y] = twowaytest::whitesidePairs();
    setColumn(main.doc, 5, "Temp before", x[0]);
    setColumn(main.doc, 6, "Before", y[0]);
    setColumn(main.doc, 7, "Temp after", x[1]);
    setColumn(main.doc, 8, "After", y[1]);
    // Column 5 is the first data column + 4. The offset 29 takes in 30 rows, the length of the
    // longer group (After); Before fills 26 of them.
    main.doc.selection.selectCells(shell::kFirstDataCol + 4, shell::kFirstDataRow, shell::kFirstDataCol + 7,
                                   shell::kFirstDataRow + 29);
    auto* a = ui::showform<TancovaForm>(&owner);
    a->execute();
    a->move(0, 0);
    shot(a, "ancova");
    a->TabControl1()->setCurrentIndex(1);
    shot(a, "ancova_plot");
    a->TabControl1()->setCurrentIndex(2);
    shot(a, "ancova_groups");
    // The document window is a local of main(), so its registered pointer is cleared before it
    // goes out of scope.
    ui::setMainForm(nullptr);
    return 0;
}
