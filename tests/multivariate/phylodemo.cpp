// Opens the sequence statistics window and the tree collection viewer from
// the main window's menu for a look under Xvfb (a manual check, not run by
// CTest):
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/multivariate/phylodemo [folder]
// It writes to <folder> (/tmp by default) genestat-woodmouse.png (ape's
// woodmouse alignment coded 1 to 4) and treecoll-cladogram.png and
// treecoll-phylogram.png (its Jukes-Cantor neighbour-joining tree, with
// branch lengths), nj-boot.png and nj-rotated.png (the neighbour-joining
// window on it with 100 bootstrap replicates, upright and rotated) and the
// tree as woodmouse-nj.nex; the parsimony window on ten Laurasiatherian taxa
// (the first 40 sites, exhaustive search, then 100 bootstrap replicates of
// branch and bound) as parsimony-cladogram.png, parsimony-phylogram.png,
// parsimony-strict.png, parsimony-majority.png and parsimony-lengths.png.

#include "common/testdata.h"
#include "common/demo.h"
#include "common/tolerance.h"

#include "base/format.h"
#include "multivariate/genestatform.h"
#include "multivariate/neighjoin.h"
#include "multivariate/neighjoinform.h"
#include "multivariate/parsimonyform.h"
#include "multivariate/registration.h"
#include "multivariate/treecollform.h"
#include "multivariate/treefiles.h"
#include "numlib/distances.h"
#include "shell/document/sheetlayout.h"
#include "shell/mainwindow/mainform.h"
#include "app/startup.h"
#include "ui/dialogs.h"
#include "ui/windowregistry.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <fstream>
#include <QApplication>
#include <QMenuBar>
#include <QThread>

#include <cmath>

namespace {

// Handles events for at least 20 rounds of 5 ms, about a tenth of a second, and then for as long
// as the form is processing. The form is not asked before the 20 rounds are over, which gives a
// computation started by a queued event time to begin. There is no upper limit: a form that stays
// in processing keeps the demo here.
template <typename F>
void settle(F* form)
{
    for (int k = 0; k < 20 || form->processing(); ++k) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
}

} // namespace

// The steps depend on their order. Every window works on the one document, so cells are written
// and selected before a menu item is triggered, and each change to a window is followed by settle
// before grab, or the picture could show the state before it.
int main(int argc, char** argv)
{
    testutil::Demo demo(argc, argv, multivariate::registerWindows);
    auto [app, folder, main, doc] = demo.parts();
    const int c = shell::kFirstDataCol;
    const int r0 = shell::kFirstDataRow;
    const auto wm = testutil::readRefTable(ORVO_TEST_DATA + "/numlib/distances_data_woodmouse.csv");
    const auto n = static_cast<int>(wm.rows.size());
    const auto L = static_cast<int>(wm.columns.size());
    // The sheet is enlarged before any cell is written. Column 0 takes the row names and the data
    // start at column c and row r0.
    doc.sheet.setRowCount(r0 + n + 1);
    doc.sheet.setColCount(c + L + 1);
    for (int i = 0; i < n; ++i) {
        doc.sheet.setText(0, r0 + i, "Seq " + std::to_string(i + 1));
        for (int j = 0; j < L; ++j) {
            const double x = wm.rows[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
            // A NaN in the table stands for a missing value; its cell is left empty.
            if (!std::isnan(x))
                doc.sheet.setText(c + j, r0 + i, base::formatGeneral(x, 15));
        }
    }
    // Both corners belong to the selection, hence the - 1: three columns starting at c end at c +
    // 2.
    doc.selection.selectCells(c, r0, c + L - 1, r0 + n - 1);
    main->showSelection();
    main->menuBar()->findChild<QAction*>("MenuItemGenetic")->trigger();
    auto* form = ui::showform<TgenestatForm>(main);
    form->move(60, 80);
    settle(form);
    form->grab().save(folder + "/genestat-woodmouse.png");

    // The tree is computed here directly from the table, not through a window, so that it can be
    // written to a file and handed to the viewer. The array counts from 1 and marks gaps with
    // MISSING where the sheet has empty cells.
    multivariate::neighjoin::Input in;
    in.M = n;
    in.N = L;
    in.arr = TarrayDD(n + 1, L + 1);
    for (int i = 0; i < n; ++i) {
        in.rownames.push_back("Seq " + std::to_string(i + 1));
        for (int j = 0; j < L; ++j) {
            const double x = wm.rows[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
            in.arr[i + 1][j + 1] = std::isnan(x) ? MISSING : x;
        }
    }
    multivariate::neighjoin::Options o;
    o.index = numlib::kJukesCantor;
    const auto r = multivariate::neighjoin::compute(in, o);
    // the tree file too, for reading in other programs
    multivariate::treefiles::writeFile((folder + "/woodmouse-nj.nex").toStdString(),
                                       multivariate::treefiles::nexusFile(multivariate::treefiles::njTreeText(r.tree)));
    numlib::Forest trees{multivariate::neighjoin::copytree_nj(r.tree)};
    // The tree joins the document before the viewer is opened, so the viewer has something to
    // show.
    doc.appendTrees(trees);
    main->menuBar()->findChild<QAction*>("MenuItemTreecoll")->trigger();
    auto* viewer = ui::showform<TtreecollForm>(main);
    viewer->move(60, 80);
    // The branch lengths stay switched on for both pictures; only phyloCheck changes between them.
    viewer->findChild<QCheckBox*>("branchCheck")->setChecked(true);
    settle(viewer);
    viewer->grab().save(folder + "/treecoll-cladogram.png");
    viewer->findChild<QCheckBox*>("phyloCheck")->setChecked(true);
    settle(viewer);
    viewer->grab().save(folder + "/treecoll-phylogram.png");
    viewer->close();

    // The woodmouse cells are still selected, so this window works on the same alignment as the
    // tree above.
    main->menuBar()->findChild<QAction*>("MenuItemNeighbourJoin")->trigger();
    auto* njform = ui::showform<TneighjoinForm>(main);
    njform->move(60, 80);
    settle(njform);
    // The constant is used as a position in the list, which holds only while the combo box lists
    // the indices in the order of numlib's constants.
    njform->findChild<QComboBox*>("corrCombo")->setCurrentIndex(numlib::kJukesCantor);
    njform->findChild<QLineEdit*>("bootEdit")->setText("100");
    // Index and replicates are both set before the click, so one computation takes in both.
    njform->findChild<QPushButton*>("recomputeButton")->click();
    settle(njform);
    njform->grab().save(folder + "/nj-boot.png");
    njform->findChild<QCheckBox*>("flipCheck")->setChecked(true);
    settle(njform);
    njform->grab().save(folder + "/nj-rotated.png");
    njform->close();

    // ten taxa of the Laurasiatherian alignment, 40 sites
    std::ifstream lin(ORVO_TEST_DATA + "/multivariate/parsimony_laurasiatherian.csv");
    std::string line;
    int taxa = 0;
    constexpr int kSites = 40;
    // The columns only grow, never shrink. Woodmouse values to the right of the 40 sites stay in
    // the sheet, outside the selection made below.
    doc.sheet.setColCount(std::max(doc.sheet.colCount(), c + kSites + 1));
    // The count is tested first, so no line is read after the tenth taxon. Blank lines and lines
    // starting with # do not count.
    while (taxa < 10 && std::getline(lin, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        // The name ends at the first comma and the sites follow as single characters: in
        // "Abc,ACGT" the comma is at 3 and site 0 is the character at 4, an A.
        const auto comma = line.find(',');
        doc.sheet.setText(0, r0 + taxa, line.substr(0, comma));
        for (int j = 0; j < kSites; ++j)
            doc.sheet.setText(c + j, r0 + taxa, std::string(1, line[comma + 1 + static_cast<std::size_t>(j)]));
        ++taxa;
    }
    // Uses the number of taxa read, not 10, so a shorter file does not pull old woodmouse rows
    // into the selection.
    doc.selection.selectCells(c, r0, c + kSites - 1, r0 + taxa - 1);
    main->showSelection();
    main->menuBar()->findChild<QAction*>("MenuItemParsimony")->trigger();
    auto* pars = ui::showform<TparsimonyForm>(main);
    pars->move(60, 80);
    settle(pars);
    pars->computeButton->click();
    settle(pars);
    // The lengths are saved now because they belong to this first search; the next click on the
    // compute button starts another one.
    pars->TabControl1()->setCurrentIndex(3);
    settle(pars);
    pars->grab().save(folder + "/parsimony-lengths.png");
    // The second run: branch and bound with 100 replicates. The four pictures below all come from
    // it, and only the display changes between them.
    pars->branchboundRadio->setChecked(true);
    pars->bootNumber->setText("100");
    pars->computeButton->click();
    settle(pars);
    pars->TabControl1()->setCurrentIndex(1);
    pars->branchCheck->setChecked(true);
    pars->charCombo->setCurrentIndex(3);
    settle(pars);
    pars->grab().save(folder + "/parsimony-cladogram.png");
    pars->phyloCheck->setChecked(true);
    settle(pars);
    pars->grab().save(folder + "/parsimony-phylogram.png");
    // Strict and majority consensus share this tab; the radio button below switches from the first
    // to the second.
    pars->TabControl1()->setCurrentIndex(2);
    settle(pars);
    pars->grab().save(folder + "/parsimony-strict.png");
    pars->majorityRadio->setChecked(true);
    settle(pars);
    pars->grab().save(folder + "/parsimony-majority.png");
    return 0;
}
