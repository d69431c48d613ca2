// Opens the repeated-measures window on R's RoundingTimes, the two-way ANOVA
// without replication window on VADeaths and the intraclass correlation window
// on the Shrout-Fleiss ratings for a look (a manual check, not run by CTest):
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/univariate/repmeasdemo [folder]
// Each window writes its pictures as <folder>/repmeasdemo_<name>.png (default /tmp).

#include "repmeasdata.h"
#include "windowtest.h"

#include "univariate/intraclassform.h"
#include "univariate/onewayRepmeasform.h"
#include "univariate/twowaynorepform.h"

#include <QApplication>
#include <QComboBox>
#include <QTabWidget>

namespace {

// The rows as data columns named `names`, all selected.
void load(testutil::DocumentMain& main, const unitest::Rows& rows, const std::vector<std::string>& names)
{
    auto& sheet = main.doc.sheet;
    for (std::size_t c = 0; c < names.size(); ++c) {
        const int col = shell::kFirstDataCol + static_cast<int>(c);
        sheet.setText(col, shell::kNameRow, names[c]);
        for (std::size_t r = 0; r < rows.size(); ++r)
            sheet.setText(col, shell::kFirstDataRow + static_cast<int>(r), rows[r][c]);
    }
    main.doc.selection.selectCells(shell::kFirstDataCol, shell::kFirstDataRow,
                                   shell::kFirstDataCol + static_cast<int>(names.size()) - 1,
                                   shell::kFirstDataRow + static_cast<int>(rows.size()) - 1);
}

void shot(QWidget* w, const QString& folder, const QString& name)
{
    QCoreApplication::processEvents();
    w->grab().save(folder + "/repmeasdemo_" + name + ".png");
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    ui::installDialogSink();
    const QString folder = argc > 1 ? argv[1] : "/tmp";
    QWidget owner;
    testutil::DocumentMain rounding, vadeaths, sf;
    load(rounding, unitest::dataTable("rounding"), {"Round Out", "Narrow Angle", "Wide Angle"});
    load(vadeaths, unitest::dataTable("vadeaths"), {"Rural Male", "Rural Female", "Urban Male", "Urban Female"});
    load(sf, unitest::dataTable("sf"), {"J1", "J2", "J3", "J4"});

    ui::setMainForm(&rounding);
    auto* f = ui::showform<TonewayrepmeasForm>(&owner);
    f->execute();
    f->move(0, 0);
    while (f->processing())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    const char* names[] = {"anova", "tukey", "friedman", "wilcoxon"};
    for (int tab = 0; tab < 4; ++tab) {
        f->TabControl1()->setCurrentIndex(tab);
        shot(f, folder, names[tab]);
    }
    f->mannwhitCombo->setCurrentIndex(1);
    shot(f, folder, "wilcoxon_holm");

    ui::setMainForm(&vadeaths);
    auto* t = ui::showform<TtwowaynorepForm>(&owner);
    t->execute();
    t->move(0, 0);
    shot(t, folder, "twowaynorep");

    ui::setMainForm(&sf);
    auto* c = ui::showform<TintraclassForm>(&owner);
    c->execute();
    c->move(0, 0);
    shot(c, folder, "intraclass");

    ui::cancelAndWaitTasks();
    ui::setMainForm(nullptr);
    return 0;
}
