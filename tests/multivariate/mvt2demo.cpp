// Opens the indicator species or the two-way PERMANOVA window from the main
// window's menu on vegan's dune for a look under Xvfb (a manual check, not run
// by CTest):
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/multivariate/mvt2demo indval|twowaypermanova [folder]
// indval: Management as group column, the chart with "p>0.05 crossed";
// twowaypermanova: Management and Use, Bray-Curtis. Writes
// <folder>/<window>-<tab>.png (/tmp by default), then quits.

#include "common/controls.h"
#include "demosheet.h"
#include "demoshots.h"

#include "multivariate/indvalform.h"
#include "multivariate/twowaypermanovaform.h"
#include "numlib/distances.h"
#include "ui/windowregistry.h"

#include <QAction>
#include <QComboBox>
#include <QMenuBar>
#include <QRadioButton>

int main(int argc, char** argv)
{
    mvdemo::Demo demo(argc, argv, "indval");
    TmainForm* main = demo.main;
    shell::Document& doc = demo.doc;
    const auto t = testutil::readRefTable(ORVO_TEST_DATA "/multivariate/dune.csv");
    const auto use = testutil::readRefTable(ORVO_TEST_DATA "/multivariate/dune_use.csv");
    const char* management[] = {"", "SF", "BF", "HF", "NM"};
    const char* uses[] = {"", "Haypastu", "Hayfield", "Pasture"};
    std::vector<std::string> groups;
    for (const auto& row : t.rows)
        groups.push_back(management[static_cast<int>(row[30])]);
    const int last = mvdemo::fill(doc, t, 30, groups);

    ui::AnalysisForm* form = nullptr;
    std::vector<std::pair<int, const char*>> tabs;
    std::function<void()> prepare;
    if (demo.which == "twowaypermanova") {
        // Use as a second group column after Management.
        const int c = shell::kFirstDataCol;
        doc.sheet.setColCount(doc.sheet.colCount() + 1);
        for (int r = shell::kNameRow; r <= last; ++r)
            for (int k = 30; k >= 1; --k) {
                const std::string cell(doc.sheet.text(c + k, r));
                doc.sheet.setText(c + k + 1, r, cell);
            }
        doc.sheet.setText(c + 1, shell::kNameRow, "Use");
        doc.sheet.setText(c + 1, shell::kTypeRow, "Group");
        for (std::size_t i = 0; i < use.rows.size(); ++i)
            doc.sheet.setText(c + 1, shell::kFirstDataRow + static_cast<int>(i), uses[static_cast<int>(use.rows[i][0])]);
        doc.selection.selectCells(c, shell::kFirstDataRow, c + 31, last);
        doc.sheet.setText(c, shell::kNameRow, "Management");
        auto* tw = ui::showform<TtwowaypermanovaForm>(main);
        tw->corrCombo->setCurrentIndex(numlib::kBrayCurtis);
        main->menuBar()->findChild<QAction*>("MenuItemTwoPermanova")->trigger();
        form = tw;
        prepare = [tw, folder = demo.folder] { tw->grab().save(folder + "/twowaypermanova-report.png"); };
    } else {
        main->menuBar()->findChild<QAction*>("MenuItemIndval")->trigger();
        auto* iv = ui::showform<TindvalForm>(main);
        form = iv;
        tabs = {{0, "numbers"}, {1, "plot"}};
        prepare = [iv] { iv->pcrossRadio->setChecked(true); };
    }
    main->showSelection();
    form->move(60, 80);
    return mvtest::grabTabs(demo.app, main, form, tabs, prepare, demo.folder, QString::fromStdString(demo.which));
}
