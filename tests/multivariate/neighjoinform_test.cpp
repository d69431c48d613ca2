// The neighbour-joining window offscreen: a run from the menu with its
// phylogram, the option checks, the busy state of a bootstrap, the Nexus
// file and the tree collection.

#include "common/controls.h"
#include "common/dialogscript.h"
#include "common/tempfiles.h"
#include "common/windowtest.h"

#include "graph/core/scaling.h"
#include "multivariate/neighjoinform.h"
#include "multivariate/registration.h"
#include "numlib/distances.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace neighjoinform_test {

using testutil::control;
using ui::DialogKind;

// Fixture shared by the tests below: they fill and select sheet columns, open the window with
// run(), then drive it through its controls, which control<>() finds by object name. Everything
// goes through main.doc, so trees added to the collection and the dirty flag can be read there.
class NeighjoinWindow : public testutil::WindowTest {
protected:
    // Three rows at Euclidean distances 2, 4 and 4, named 1, 2 and 3.
    void threeRows()
    {
        // The points are (0, 0), (2, 0) and (1, √15). Rows 1 and 2 lie 2 apart, and row 3 lies √(1
        // + 15) = 4 from both, so neighbour joining has one clear closest pair.
        column(1, "x", std::vector<double>{0, 2, 1});
        column(2, "y", std::vector<double>{0, 0, std::sqrt(15.0)});
        for (int i = 0; i < 3; ++i)
            main.doc.sheet.setText(0, shell::kFirstDataRow + i, std::to_string(i + 1));
        // Columns 1 to 2 and three rows; a test that adds rows has to select again with the larger
        // count.
        select(1, 2, 3);
    }
    // Opens the window from the menu and expects its first computation to be over. The expectation
    // is not fatal, and a null form is returned as it is, so callers assert the pointer before
    // they use it.
    TneighjoinForm* run()
    {
        auto* form = choose<TneighjoinForm>(multivariate::registerWindows);
        EXPECT_TRUE(form && idle(form));
        return form;
    }
    // Counts the graph objects of one kind in the current drawing. It dereferences graph(), so the
    // form must already have one.
    static int count(const TneighjoinForm* form, graph::otype kind)
    {
        int n = 0;
        for (const auto& o : form->graph()->grobjects)
            n += o.otyp == kind ? 1 : 0;
        return n;
    }
};

TEST_F(NeighjoinWindow, RunFileAndCollection)
{
    threeRows();
    auto* form = run();
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), "Neighbour joining clustering");
    EXPECT_EQ(form->helpPage(), "neighborjoin.html");
    EXPECT_EQ(control<QComboBox>(form, "corrCombo")->count(), 25);
    // One entry for each of the three rows and one ahead of them; the last test reads row 3 at
    // index 3.
    EXPECT_EQ(control<QComboBox>(form, "rootCombo")->count(), 4);
    ASSERT_NE(form->graph(), nullptr);
    EXPECT_EQ(count(form, graph::otype::Line), 6);
    EXPECT_EQ(count(form, graph::otype::TxtRot), 3);
    // Turning the plot redraws it at once: the three leaf labels change from rotated to plain
    // text, with none left over in the old orientation.
    control<QCheckBox>(form, "flipCheck")->setChecked(true);
    EXPECT_EQ(count(form, graph::otype::TxtRot), 0);
    EXPECT_EQ(count(form, graph::otype::Txt), 3);

    testutil::TempDir dir("orvo_njwindow");
    const std::string path = dir.file("tree.nex");
    {
        // The answer has to be queued before the click, because the file dialog opens while the
        // click is being handled. The block ends the script before the later clicks, which need no
        // dialog.
        testutil::ScriptedDialogs script;
        script.expect(DialogKind::SaveFile, true, QString::fromStdString(path));
        control<QPushButton>(form, "saveButton")->click();
    }
    // The whole file is compared, CRLF line ends and unrounded branch lengths included. Leaves 1
    // and 2 hang at 1 each and the remaining 3 is split evenly at the root, so row 3 is 1.5 + 1.5
    // + 1 = 4 from either of them.
    EXPECT_EQ(
        testutil::readFile(path),
        "#NEXUS\r\nbegin trees;\r\n\r\ntree ORVO_cluster = [&U]\r\n(3:1.5000000000000013,(2:1,1:1):1.5000000000000013);"
        "\r\n\r\nend;\r\n");

    // Writing the Nexus file leaves the document unmodified; adding to the collection is what
    // marks it dirty.
    EXPECT_FALSE(main.doc.dirtyflag);
    control<QPushButton>(form, "addcollectionButton")->click();
    control<QPushButton>(form, "addcollectionButton")->click();
    ASSERT_EQ(main.doc.treeCount(), 2u);
    EXPECT_TRUE(main.doc.dirtyflag);
    const auto& f = *main.doc.mainForest;
    // Two additions of the same result must not share nodes, or changing one tree in the
    // collection would change the other.
    EXPECT_NE(f[0]->root, f[1]->root);
    EXPECT_EQ(f[0]->root->leafname, "root");
    // The left child of the root is the first subtree in the Nexus text, the leaf of row 3.
    EXPECT_EQ(f[0]->root->left->taxon, 3);
    EXPECT_NEAR(f[0]->root->left->branchlength, 1.5, 1e-12);
}

// After a failed run the tree shown is the run before's: Save Nexus and Add
// to collection ask first, and pass it on only after a yes.
TEST_F(NeighjoinWindow, TheTreeOfTheRunBeforeIsPassedOnOnlyAfterAYes)
{
    threeRows();
    auto* form = run();
    ASSERT_TRUE(form);
    {
        // The index's own message, then the run's.
        testutil::ScriptedDialogs script;
        script.expect(DialogKind::Error);
        script.expect(DialogKind::Error);
        // Jukes-Cantor is a distance between nucleotide sequences, so the numeric columns cannot
        // supply it and the run fails, leaving the Euclidean tree on show.
        control<QComboBox>(form, "corrCombo")->setCurrentIndex(numlib::kJukesCantor);
        form->rerun();
        ASSERT_TRUE(idle(form));
        ASSERT_TRUE(form->isStale());
    }
    testutil::TempDir dir("orvo_njstale");
    const std::string path = dir.file("tree.nex");
    // The refusal goes first: the file must not exist and the collection must be empty after it,
    // which could not be checked once the accepted pass had produced both.
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        // A new script per pass starts with no recorded texts. The save check can therefore
        // compare the whole list, while the collection check, coming second, looks at the last
        // entry.
        testutil::ScriptedDialogs script;
        script.expect(DialogKind::Confirmation, yes);
        if (yes)
            script.expect(DialogKind::SaveFile, true, QString::fromStdString(path));
        control<QPushButton>(form, "saveButton")->click();
        EXPECT_EQ(script.texts(DialogKind::Confirmation), QStringList{multivariate::neighjoin::kStaleSave});
        EXPECT_EQ(std::filesystem::exists(path), yes);
        script.expect(DialogKind::Confirmation, yes);
        control<QPushButton>(form, "addcollectionButton")->click();
        EXPECT_EQ(script.texts(DialogKind::Confirmation).last(), multivariate::neighjoin::kStaleCollect);
        EXPECT_EQ(main.doc.treeCount(), yes ? 1u : 0u);
    }
    // A run that succeeds passes its tree on without a question.
    control<QComboBox>(form, "corrCombo")->setCurrentIndex(numlib::kEuclidean);
    form->rerun();
    ASSERT_TRUE(idle(form));
    EXPECT_FALSE(form->isStale());
    testutil::ScriptedDialogs script;
    // No answer is queued here, and the list of confirmations must stay empty. The count of 2 is
    // the stale tree accepted above plus this one.
    control<QPushButton>(form, "addcollectionButton")->click();
    EXPECT_TRUE(script.texts(DialogKind::Confirmation).isEmpty());
    EXPECT_EQ(main.doc.treeCount(), 2u);
}

// Distances of a few hundredths, as between close sequences: the branches
// still span most of the plot along the distance axis, upright and rotated.
TEST_F(NeighjoinWindow, ShortBranchesFillThePlot)
{
    // The triangle of threeRows() scaled by 0.01, with distances 0.02, 0.04 and 0.04. The deepest
    // leaf is 0.015 + 0.01 = 0.025 from the root, so an axis running to 1 would squeeze the tree
    // into a fortieth of its length.
    column(1, "x", std::vector<double>{0, 0.02, 0.01});
    column(2, "y", std::vector<double>{0, 0, 0.01 * std::sqrt(15.0)});
    select(1, 2, 3);
    auto* form = run();
    ASSERT_TRUE(form);
    for (const bool rotated : {false, true}) {
        control<QCheckBox>(form, "flipCheck")->setChecked(rotated);
        const graph::grcontext& g = *form->graph();
        double lo = 1e30, hi = -1e30;
        for (const auto& o : g.grobjects) {
            if (o.otyp != graph::otype::Line)
                continue;
            // Both ends of the line are taken by value, since worldtopixel turns x and y into
            // pixels in place and the graph object must keep its world coordinates.
            for (auto [x, y] : {std::pair{o.x1, o.y1}, std::pair{o.x2, o.y2}}) {
                graph::worldtopixel(g, x, y);
                // Branch length runs along y in the upright plot and along x in the rotated one;
                // the box side it is measured against changes with it.
                const double along = rotated ? x : y;
                lo = std::min(lo, along);
                hi = std::max(hi, along);
            }
        }
        const double box = rotated ? g.width : g.height;
        EXPECT_GT(hi - lo, 0.6 * box) << "rotated " << rotated;
    }
}

TEST_F(NeighjoinWindow, BootstrapChecksAndBusyState)
{
    threeRows();
    auto* form = run();
    ASSERT_TRUE(form);
    {
        testutil::ScriptedDialogs script;
        script.expect(DialogKind::Error);
        control<QComboBox>(form, "corrCombo")->setCurrentIndex(numlib::kUserDistance);
        control<QLineEdit>(form, "bootEdit")->setText("10");
        control<QPushButton>(form, "recomputeButton")->click();
        // Fatal on purpose: front() on the next line needs a recorded message.
        ASSERT_EQ(script.texts(DialogKind::Error).size(), 1);
        EXPECT_EQ(script.texts(DialogKind::Error).front(), "Cannot bootstrap a user-defined distance matrix");
    }
    // A refused value does not stay in the field; it goes back to 0, here and after the unreadable
    // text below.
    EXPECT_EQ(control<QLineEdit>(form, "bootEdit")->text(), "0");
    {
        testutil::ScriptedDialogs script;
        script.expect(DialogKind::Error);
        control<QComboBox>(form, "corrCombo")->setCurrentIndex(numlib::kEuclidean);
        control<QLineEdit>(form, "bootEdit")->setText("x");
        control<QPushButton>(form, "recomputeButton")->click();
        EXPECT_EQ(script.texts(DialogKind::Error),
                  QStringList{"Invalid value for Boot N: enter a whole number of at least 0"});
    }
    EXPECT_EQ(control<QLineEdit>(form, "bootEdit")->text(), "0");
    EXPECT_TRUE(idle(form));
    // a long bootstrap: the compute controls wait
    control<QLineEdit>(form, "bootEdit")->setText("2000000");
    // The click returns while the bootstrap is still going. The replicate count is large so that
    // the run cannot finish before the disabled controls are checked.
    control<QPushButton>(form, "recomputeButton")->click();
    EXPECT_TRUE(form->processing());
    for (const char* name : {"recomputeButton", "flipCheck", "saveButton", "addcollectionButton"})
        EXPECT_FALSE(control<QWidget>(form, name)->isEnabled()) << name;
    // Cancelling has to bring the window back to idle with its controls enabled, and it also keeps
    // the long run from outliving the test.
    form->cancelRun();
    EXPECT_TRUE(idle(form));
    EXPECT_TRUE(control<QWidget>(form, "recomputeButton")->isEnabled());
}

// A new selection whose options are refused (a user matrix cannot be
// bootstrapped): the text once, and the window keeps the rows, root list and
// tree it shows.
TEST_F(NeighjoinWindow, RefusedOptionsKeepTheShownSelection)
{
    threeRows();
    auto* form = run();
    ASSERT_TRUE(form);
    const auto* root = control<QComboBox>(form, "rootCombo");
    ASSERT_EQ(root->count(), 4);
    // The node count of the three-row tree is the mark for both refusals below; it must be above
    // 0, or an empty tree would pass the comparison.
    const std::size_t nodes = form->tree().nodes.size();
    ASSERT_GT(nodes, 0u);
    column(1, "x", std::vector<double>{0, 2, 1, 5});
    column(2, "y", std::vector<double>{0, 0, std::sqrt(15.0), 5});
    main.doc.sheet.setText(0, shell::kFirstDataRow + 3, "4");
    select(1, 2, 4);
    {
        testutil::ScriptedDialogs script;
        script.expect(DialogKind::Error);
        control<QComboBox>(form, "corrCombo")->setCurrentIndex(numlib::kUserDistance);
        control<QLineEdit>(form, "bootEdit")->setText("10");
        // execute() is given the new four-row selection here. Had the window taken it over before
        // checking the options, the root list would have grown to five entries ending in 4.
        form->execute();
        EXPECT_EQ(script.texts(DialogKind::Error), QStringList{"Cannot bootstrap a user-defined distance matrix"});
    }
    EXPECT_FALSE(form->processing());
    EXPECT_EQ(root->count(), 4);
    EXPECT_EQ(root->itemText(3), "3");
    EXPECT_EQ(form->tree().nodes.size(), nodes);

    // Too many rows for a bootstrap: the refusal alone, without the warning
    // of a compressed plot for a run that does not happen.
    std::vector<double> xs, ys;
    // 4100 rows are just over the bootstrap limit of 4095. Remainder and integer quotient by 61
    // lay them on a grid without repeats: row 0 is (0, 0), row 61 is (0, 1) and row 4099 is (12,
    // 67).
    for (int i = 0; i < 4100; ++i) {
        xs.push_back(i % 61);
        ys.push_back(i / 61);
    }
    column(1, "x", xs);
    column(2, "y", ys);
    select(1, 2, 4100);
    {
        testutil::ScriptedDialogs script;
        script.expect(DialogKind::Error);
        control<QComboBox>(form, "corrCombo")->setCurrentIndex(numlib::kEuclidean);
        control<QLineEdit>(form, "bootEdit")->setText("10");
        form->execute();
        EXPECT_EQ(script.texts(DialogKind::Error), QStringList{"Maximum 4095 rows in bootstrap mode"});
        EXPECT_TRUE(script.texts(DialogKind::Warning).isEmpty());
    }
    EXPECT_EQ(form->tree().nodes.size(), nodes);
}

} // namespace neighjoinform_test
