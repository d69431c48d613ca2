// Opens the several-sample tests window on R's PlantGrowth for a look (a
// manual check, not run by CTest):
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/univariate/anovademo [folder]
// The window writes a picture of each tab, and of the residual histogram with
// the normal fit, as <folder>/anovademo_<tab>.png (default /tmp).

#include "common/tolerance.h"
#include "windowtest.h"

#include "univariate/ANOVAform.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QTabWidget>

#include <string>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    ui::installDialogSink();
    const QString folder = argc > 1 ? argv[1] : "/tmp";
    QWidget owner;

    // PlantGrowth as one column with its group column.
    static const char* kLabels[] = {"ctrl", "trt1", "trt2"};
    const auto t = testutil::readRefTable(testutil::dataPath("univariate/anova_data.csv"));
    testutil::DocumentMain main;
    auto& sheet = main.doc.sheet;
    sheet.setText(shell::kFirstDataCol, shell::kNameRow, "weight");
    sheet.setText(shell::kFirstDataCol + 1, shell::kNameRow, "group");
    sheet.setText(shell::kFirstDataCol + 1, shell::kTypeRow, "Group");
    int rows = 0;
    for (const auto& row : t.rows)
        if (row[0] == 1) {
            sheet.setText(shell::kFirstDataCol, shell::kFirstDataRow + rows, base::formatGeneral(row[2], 15));
            sheet.setText(shell::kFirstDataCol + 1, shell::kFirstDataRow + rows, kLabels[static_cast<int>(row[1]) - 1]);
            ++rows;
        }
    main.doc.selection.selectCells(shell::kFirstDataCol, shell::kFirstDataRow, shell::kFirstDataCol + 1,
                                   shell::kFirstDataRow + rows - 1);
    ui::setMainForm(&main);
    auto* f = ui::showform<TANOVAForm>(&owner);
    f->execute();
    f->move(0, 0);
    while (f->processing())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    const auto shot = [&](const QString& name) {
        QCoreApplication::processEvents();
        f->grab().save(folder + "/anovademo_" + name + ".png");
    };
    const char* names[] = {"anova", "effects", "tukey", "residuals", "kruskal", "mannwhitney", "dunn"};
    for (int tab = 0; tab < 7; ++tab) {
        f->TabControl1()->setCurrentIndex(tab);
        shot(names[tab]);
    }
    f->TabControl1()->setCurrentIndex(3);
    f->ComboBox1->setCurrentIndex(2);
    f->normalCheck->setChecked(true);
    shot("histogram");
    ui::cancelAndWaitTasks();
    ui::setMainForm(nullptr);
    return 0;
}
