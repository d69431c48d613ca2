// Opens a window of the multivariate tests from the main window's menu for a
// look under Xvfb (a manual check, not run by CTest):
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/multivariate/mvt2demo indval|twowaypermanova|simper|multinorm|boxm|manova [folder]
// On vegan's dune: indval, Management as group column, the chart with
// "p>0.05 crossed"; twowaypermanova, Management and Use, Bray-Curtis; simper,
// BF against HF. On iris by Species: multinorm, boxm, and manova with its
// pairwise table under sequential Bonferroni. Writes
// <folder>/<window>-<tab>.png (/tmp by default), then quits.

#include "common/testdata.h"
#include "common/controls.h"
#include "demosheet.h"
#include "demoshots.h"

#include "multivariate/boxmform.h"
#include "multivariate/indvalform.h"
#include "multivariate/manovaform.h"
#include "multivariate/multinormform.h"
#include "multivariate/simperform.h"
#include "multivariate/twowaypermanovaform.h"
#include "numlib/distances.h"
#include "ui/windowregistry.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QMenuBar>
#include <QRadioButton>

// Fills the document's sheet with the dune data, opens the window that demo.which names and hands
// it to mvtest::grabTabs for the pictures. One branch runs for each start. It triggers the menu
// item and sets form, with tabs and prepare where the window needs them, and grabTabs gets these
// three at the end. The sheet must be filled before the menu item is triggered, because the window
// is opened on the data found there. Three of the windows first replace dune by iris.
int main(int argc, char** argv)
{
    mvdemo::Demo demo(argc, argv, "indval");
    TmainForm* main = demo.main;
    shell::Document& doc = demo.doc;
    const auto t = testutil::readRefTable(ORVO_TEST_DATA + "/multivariate/dune.csv");
    const auto use = testutil::readRefTable(ORVO_TEST_DATA + "/multivariate/dune_use.csv");
    // The codes in the tables count from 1, hence the empty first entry: a code of 2 in column 30
    // gives "BF".
    const char* management[] = {"", "SF", "BF", "HF", "NM"};
    const char* uses[] = {"", "Haypastu", "Hayfield", "Pasture"};
    std::vector<std::string> groups;
    for (const auto& row : t.rows)
        groups.push_back(management[static_cast<int>(row[30])]);
    const int last = mvdemo::fill(doc, t, 30, groups);

    ui::AnalysisForm* form = nullptr;
    std::vector<std::pair<int, const char*>> tabs;
    std::function<void()> prepare;
    // The returned function keeps its own copies of the folder and the name, and the bare pointer
    // w, so the window must still exist when prepare is run.
    const auto grabbing = [&demo](QWidget* w) {
        return [w, folder = demo.folder, name = demo.which] {
            w->grab().save(folder + "/" + QString::fromStdString(name) + "-report.png");
        };
    };
    if (demo.which == "multinorm" || demo.which == "boxm" || demo.which == "manova") {
        const auto iris = testutil::readRefTable(ORVO_TEST_DATA + "/univariate/iris.csv");
        const char* species[] = {"", "setosa", "versicolor", "virginica"};
        std::vector<std::string> labels;
        for (const auto& row : iris.rows)
            labels.push_back(species[static_cast<int>(row[4])]);
        // Iris has fewer columns than dune, so without this the species columns to its right would
        // stay in the sheet beside it.
        for (int r = shell::kFirstDataRow; r <= last; ++r)
            for (int k = 0; k <= 31; ++k)
                doc.sheet.setText(shell::kFirstDataCol + k, r, "");
        mvdemo::fill(doc, iris, 4, labels);
        if (demo.which == "multinorm") {
            main->menuBar()->findChild<QAction*>("MenuItemMultinorm")->trigger();
            form = ui::showform<TmultinormForm>(main);
        } else if (demo.which == "boxm") {
            main->menuBar()->findChild<QAction*>("MenuItemBoxM")->trigger();
            form = ui::showform<TboxmForm>(main);
        } else {
            main->menuBar()->findChild<QAction*>("MenuItemMANOVA")->trigger();
            auto* mv = ui::showform<TmanovaForm>(main);
            form = mv;
            tabs = {{0, "summary"}, {1, "pairwise"}};
            prepare = [mv] { mv->pairwiseCombo->setCurrentIndex(1); };
        }
        // Of the three iris windows manova alone has set prepare; the other two get a picture of
        // the whole form.
        if (!prepare)
            prepare = grabbing(form);
    } else if (demo.which == "simper") {
        main->menuBar()->findChild<QAction*>("MenuItemSimper")->trigger();
        auto* sp = ui::showform<TsimperForm>(main);
        form = sp;
        // Both groups are set before the click, so that one computation sees the pair, and the
        // picture is taken last.
        prepare = [sp, grab = grabbing(sp)] {
            sp->groupCombo1->setCurrentIndex(1);
            sp->groupCombo2->setCurrentIndex(2);
            sp->recomputeButton->click();
            grab();
        };
    } else if (demo.which == "twowaypermanova") {
        // Use as a second group column after Management.
        const int c = shell::kFirstDataCol;
        doc.sheet.setColCount(doc.sheet.colCount() + 1);
        // Works from column 30 down to 1 so that a cell is read before its left neighbour
        // overwrites it; going upwards would copy column 1 into the whole row. The rows start at
        // the name row, so names move along with their data.
        for (int r = shell::kNameRow; r <= last; ++r)
            for (int k = 30; k >= 1; --k) {
                const std::string cell(doc.sheet.text(c + k, r));
                doc.sheet.setText(c + k + 1, r, cell);
            }
        doc.sheet.setText(c + 1, shell::kNameRow, "Use");
        doc.sheet.setText(c + 1, shell::kTypeRow, "Group");
        for (std::size_t i = 0; i < use.rows.size(); ++i)
            doc.sheet.setText(c + 1, shell::kFirstDataRow + static_cast<int>(i),
                              uses[static_cast<int>(use.rows[i][0])]);
        // Covers 32 columns: Management, Use and the 30 species that were moved right by one.
        doc.selection.selectCells(c, shell::kFirstDataRow, c + 31, last);
        doc.sheet.setText(c, shell::kNameRow, "Management");
        auto* tw = ui::showform<TtwowaypermanovaForm>(main);
        // Chosen before the menu item is triggered, so the window already has Bray-Curtis when the
        // action reaches it.
        tw->corrCombo->setCurrentIndex(numlib::kBrayCurtis);
        main->menuBar()->findChild<QAction*>("MenuItemTwoPermanova")->trigger();
        form = tw;
        prepare = grabbing(tw);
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
