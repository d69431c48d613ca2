// The hierarchical clustering window offscreen on the document: the run from
// the menu with its cophenetic correlation and dendrogram, the option checks,
// collapsed groups, the two-way display, the busy state of the bootstrap, and
// "Mixed" asked once before the task, and refused or failed reruns that keep
// the tree.

#include "common/controls.h"
#include "common/dialogscript.h"
#include "common/tempfiles.h"
#include "common/tolerance.h"
#include "common/windowtest.h"
#include "iriswindow.h"

#include "graph/core/drawgraph.h"
#include "graph/ui/graphhandle.h"
#include "graph/ui/imageplotbox.h"
#include "multivariate/clusterform.h"
#include "multivariate/registration.h"
#include "numlib/distances.h"
#include "numlib/mixeddist.h"
#include "ui/mixeddistform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <filesystem>
#include <set>
#include <string>

using testutil::control;
using ui::DialogKind;

namespace {

class ClusterWindow : public mvtest::IrisWindowTest {
protected:
    void usarrests()
    {
        const auto t = testutil::readRefTable(testutil::dataPath("multivariate/usarrests.csv"));
        for (int k = 0; k < 4; ++k) {
            std::vector<double> v;
            for (const auto& row : t.rows)
                v.push_back(row[static_cast<std::size_t>(k)]);
            column(k + 1, t.columns[static_cast<std::size_t>(k)], v);
        }
        select(1, 4, 50);
    }
    // Six rows of codes 1 to 4, selected; rows 1 and 2 differ in every
    // column, so "Jukes-Cantor" has no distance between them.
    void sixCodedRows()
    {
        column(1, "x", std::vector<double>{1, 2, 1, 1, 2, 1});
        column(2, "y", std::vector<double>{3, 1, 3, 3, 1, 3});
        column(3, "z", std::vector<double>{2, 3, 2, 4, 3, 2});
        column(4, "w", std::vector<double>{1, 4, 1, 1, 4, 1});
        select(1, 4, 6);
    }
    TclusterForm* run()
    {
        auto* form = choose<TclusterForm>(multivariate::registerWindows);
        EXPECT_TRUE(form && idle(form));
        return form;
    }
    static int count(const TclusterForm* form, graph::otype kind)
    {
        int n = 0;
        for (const auto& o : form->graph()->grobjects)
            n += o.otyp == kind ? 1 : 0;
        return n;
    }
    static void compute(TclusterForm* form)
    {
        control<QPushButton>(form, "recomputeButton")->click();
        EXPECT_TRUE(idle(form));
    }
};

TEST_F(ClusterWindow, UsArrestsFromTheMenu)
{
    usarrests();
    auto* form = run();
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), "Hierarchical clustering");
    EXPECT_EQ(form->helpPage(), "clustering.html");
    EXPECT_EQ(control<QComboBox>(form, "corrCombo")->count(), 25);
    EXPECT_EQ(control<QLabel>(form, "cophLabel2")->text(), "0.7659");
    // upright, "Distance" with the sign reversed, leaves 0..M + 1
    const auto* g = form->graph();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->ylabeltext, "Distance");
    EXPECT_TRUE(g->negativey);
    EXPECT_EQ(g->xscalestart, 0);
    EXPECT_EQ(g->xscaleend, 51);
    EXPECT_EQ(count(form, graph::otype::Line), 3 * 49);
    EXPECT_EQ(count(form, graph::otype::Toplabel), 50);
    EXPECT_EQ(form->qpermut().size(), 51U);

    control<QComboBox>(form, "algoCombo")->setCurrentIndex(1);
    compute(form);
    EXPECT_EQ(control<QLabel>(form, "cophLabel2")->text(), "0.5703");

    // Ward forces "Euclidean"; rotated: labels at the right, the level axis horizontal
    control<QComboBox>(form, "algoCombo")->setCurrentIndex(2);
    EXPECT_FALSE(control<QComboBox>(form, "corrCombo")->isEnabled());
    control<QCheckBox>(form, "flipCheck")->setChecked(true);
    EXPECT_EQ(count(form, graph::otype::Rightlabel), 50);
    EXPECT_EQ(form->graph()->xlabeltext, "Distance");
    EXPECT_TRUE(form->graph()->negativex);
}

// Leaf names of 13 to 16 characters stand whole on the bitmap above the
// upright dendrogram and right of the rotated one, in a small and a large
// window.
TEST_F(ClusterWindow, LeafNamesStandWholeOnThePicture)
{
    std::set<std::string> names;
    for (int i = 0; i < 50; ++i) {
        const std::string name = "Massachusetts" + std::to_string(i * 37 % 1000);
        names.insert(name);
        main.doc.sheet.setText(shell::kNameCol, shell::kFirstDataRow + i, name);
    }
    usarrests();
    auto* form = run();
    ASSERT_TRUE(form);
    for (const QSize size : {QSize(640, 480), QSize(1000, 700)})
        for (const bool rotated : {false, true}) {
            SCOPED_TRACE(std::to_string(size.width()) + (rotated ? " rotated" : " upright"));
            form->resize(size);
            control<QCheckBox>(form, "flipCheck")->setChecked(rotated);
            graph::GraphHandle& g = *form->graph();
            std::vector<graph::DrawnText> drawn;
            g.drawntexts = &drawn;
            graph::drawgraph(g);
            g.drawntexts = nullptr;
            int leaves = 0;
            for (const graph::DrawnText& d : drawn) {
                if (d.role != graph::TextRole::Category)
                    continue;
                ++leaves;
                EXPECT_TRUE(names.count(d.text)) << d.text;
                EXPECT_GE(d.left, 0) << d.text;
                EXPECT_GE(d.top, 0) << d.text;
                EXPECT_LE(d.right, g.bitmapwidth) << d.text;
                EXPECT_LE(d.bottom, g.bitmapheight) << d.text;
            }
            EXPECT_EQ(leaves, 50);
        }
}

TEST_F(ClusterWindow, OptionChecksAndBootstrap)
{
    usarrests();
    auto* form = run();
    ASSERT_TRUE(form);
    testutil::ScriptedDialogs script;
    auto* boot = control<QLineEdit>(form, "bootEdit");
    boot->setText("200000");
    script.expect(DialogKind::Error);
    compute(form);
    EXPECT_EQ(script.texts(DialogKind::Error).back(),
              "Invalid value for Boot N: enter a whole number from 0 to 100000");
    EXPECT_EQ(boot->text(), "0");
    EXPECT_EQ(form->result().bootn, 0);

    boot->setText("100");
    control<QCheckBox>(form, "twowayCheck")->setChecked(true);
    script.expect(DialogKind::Error); // not in two-way mode
    compute(form);
    EXPECT_EQ(boot->text(), "0");
    control<QCheckBox>(form, "twowayCheck")->setChecked(false);

    boot->setText("100");
    control<QPushButton>(form, "recomputeButton")->click();
    // while it runs, what reads or redraws the tree waits
    if (form->processing()) {
        for (const char* name : {"recomputeButton", "flipCheck", "plusButton", "minusButton", "saveButton"})
            EXPECT_FALSE(control<QWidget>(form, name)->isEnabled()) << name;
    }
    ASSERT_TRUE(idle(form));
    EXPECT_EQ(form->result().rows.at(form->result().rows.root).numrep, 100);
    EXPECT_EQ(count(form, graph::otype::Txt), 49);
    EXPECT_TRUE(control<QWidget>(form, "recomputeButton")->isEnabled());

    // Ward's method bootstraps on Euclidean distances: a user-supplied index
    // left in the greyed list does not refuse it.
    control<QComboBox>(form, "corrCombo")->setCurrentIndex(numlib::kUserDistance);
    control<QComboBox>(form, "algoCombo")->setCurrentIndex(static_cast<int>(multivariate::cluster::Method::Ward));
    boot->setText("20");
    compute(form);
    EXPECT_EQ(boot->text(), "20");
    EXPECT_EQ(form->result().bootn, 20);
    EXPECT_EQ(control<QComboBox>(form, "corrCombo")->currentIndex(), numlib::kEuclidean);
}

TEST_F(ClusterWindow, IrisGroupsCollapseToThreeTriangles)
{
    iris();
    auto* form = run();
    ASSERT_TRUE(form);
    control<QRadioButton>(form, "groupRadio")->setChecked(true);
    auto* collapse = control<QCheckBox>(form, "collapseCheck");
    EXPECT_TRUE(collapse->isEnabled());
    collapse->setChecked(true);
    compute(form);
    EXPECT_EQ(count(form, graph::otype::Polygon), 3);
}

TEST_F(ClusterWindow, TwoWayFollowsBothLeafOrders)
{
    const double v[6][4] = {{1, 2, 9, 8}, {2, 1, 8, 9}, {9, 8, 1, 2}, {8, 9, 2, 1}, {5, 5, 5, 5}, {1, 1, 9, 9}};
    for (int j = 0; j < 4; ++j) {
        std::vector<double> c;
        for (int i = 0; i < 6; ++i)
            c.push_back(v[i][j]);
        column(j + 1, "c" + std::to_string(j + 1), c);
    }
    select(1, 4, 6);
    auto* form = run();
    ASSERT_TRUE(form);
    control<QCheckBox>(form, "twowayCheck")->setChecked(true);
    compute(form);
    const auto& q = form->qpermut();
    const auto& r = form->rpermut();
    ASSERT_EQ(q.size(), 7U);
    ASSERT_EQ(r.size(), 5U);
    const auto rowOrder = multivariate::cluster::leafOrder(form->result().rows);
    const auto colOrder = multivariate::cluster::leafOrder(form->result().cols);
    for (int i = 1; i <= 6; ++i)
        EXPECT_EQ(q[static_cast<std::size_t>(i)], rowOrder[static_cast<std::size_t>(i - 1)]);
    for (int j = 1; j <= 4; ++j)
        EXPECT_EQ(r[static_cast<std::size_t>(j)], colOrder[static_cast<std::size_t>(j - 1)]);
    const graph::grobject* matrix = nullptr;
    for (const auto& o : form->graph()->grobjects)
        if (o.otyp == graph::otype::Matrix)
            matrix = &o;
    ASSERT_NE(matrix, nullptr);
    for (int j = 1; j <= 4; ++j)
        for (int i = 1; i <= 6; ++i)
            EXPECT_EQ(matrix->matrix[4 - j + 1][i],
                      v[q[static_cast<std::size_t>(i)] - 1][r[static_cast<std::size_t>(j)] - 1]);
    // the column labels lie between the matrix (up to x = M + 0.5) and the column tree
    for (const auto& o : form->graph()->grobjects)
        if (o.otyp == graph::otype::Txt) {
            EXPECT_DOUBLE_EQ(o.x1, 7.0);
        }
    EXPECT_FALSE(control<QCheckBox>(form, "flipCheck")->isEnabled());

    // "Save matrix": the transposed matrix in the two trees' orders; "Save Nexus": the row tree
    testutil::TempDir dir("orvo_clustersave");
    {
        testutil::ScriptedDialogs script;
        script.expect(DialogKind::SaveFile, true, QString::fromStdString(dir.file("m.dat")));
        script.expect(DialogKind::SaveFile, true, QString::fromStdString(dir.file("t.nex")));
        control<QPushButton>(form, "savematButton")->click();
        control<QPushButton>(form, "saveButton")->click();
    }
    const std::string mat = testutil::readFile(dir.file("m.dat"));
    EXPECT_EQ(mat.substr(0, mat.find('\n') + 1), ":\t\t\t-\t-\t-\t-\t-\t-\t\r\n");
    EXPECT_NE(mat.find("#FF000000\tDot\tc" + std::to_string(r[4]) + "\t"), std::string::npos);
    const std::string nex = testutil::readFile(dir.file("t.nex"));
    EXPECT_EQ(nex.rfind("#NEXUS\r\nbegin trees;\r\n\r\ntree ORVO_cluster = [&U]\r\n(", 0), 0u);
}

TEST_F(ClusterWindow, ARefusedOrFailedRerunKeepsTheTreeAndItsSelection)
{
    sixCodedRows();
    auto* form = run();
    ASSERT_TRUE(form);
    auto* coph = control<QLabel>(form, "cophLabel2");
    const QString shownCoph = coph->text();
    const std::vector<std::int32_t> order = form->qpermut();
    const std::size_t objects = form->graph()->grobjects.size();
    ASSERT_EQ(order.size(), 7u);
    // A one-way tree has no matrix to save.
    EXPECT_FALSE(control<QPushButton>(form, "savematButton")->isEnabled());
    const auto unchanged = [&](const char* what) {
        EXPECT_TRUE(form->isVisible()) << what;
        EXPECT_EQ(coph->text(), shownCoph) << what;
        EXPECT_EQ(form->qpermut(), order) << what;
        EXPECT_EQ(form->graph()->grobjects.size(), objects) << what;
        EXPECT_GE(form->result().rows.root, 0) << what;
    };

    // One row: refused before anything runs.
    testutil::ScriptedDialogs script;
    select(1, 4, 1);
    script.expect(DialogKind::Error);
    form->execute();
    EXPECT_FALSE(form->processing());
    EXPECT_EQ(script.texts(DialogKind::Error), QStringList{"At least 2 rows required"});
    EXPECT_FALSE(form->isStale());
    unchanged("refused");

    // Five rows under "Jukes-Cantor": the run fails; the tree stays, marked
    // as the run before's, and so do the selection it came from and its zoom.
    control<QPushButton>(form, "minusButton")->click();
    ASSERT_EQ(form->PaintBox1->displayScale(), 0.5);
    select(1, 4, 5);
    control<QComboBox>(form, "corrCombo")->setCurrentIndex(numlib::kJukesCantor);
    script.expect(DialogKind::Error).expect(DialogKind::Error);
    form->execute();
    ASSERT_TRUE(idle(form));
    QCoreApplication::processEvents();
    EXPECT_EQ(script.texts(DialogKind::Error).mid(1),
              (QStringList{numlib::kJukesCantorUndefined, multivariate::cluster::kIllConditioned}));
    EXPECT_TRUE(form->isStale());
    unchanged("failed");
    EXPECT_FALSE(control<QLabel>(form, "cophLabel2")->isEnabled());
    EXPECT_TRUE(control<QCheckBox>(form, "flipCheck")->isEnabled());
    EXPECT_FALSE(control<QPushButton>(form, "savematButton")->isEnabled());
    EXPECT_EQ(form->PaintBox1->displayScale(), 0.5);
    control<QPushButton>(form, "plusButton")->click();
    EXPECT_EQ(form->PaintBox1->displayScale(), 1.0);
    control<QPushButton>(form, "minusButton")->click();

    control<QComboBox>(form, "corrCombo")->setCurrentIndex(numlib::kEuclidean);
    compute(form);
    EXPECT_FALSE(form->isStale());
    EXPECT_EQ(form->qpermut().size(), 7u);
    // A new tree is shown whole.
    EXPECT_EQ(form->PaintBox1->displayScale(), 1.0);

    // Two-way, with columns v and u sharing no row: the column tree fails,
    // and the one-way tree stays, marked as the run before's, with nothing
    // to save as a matrix.
    const std::vector<std::int32_t> kept = form->qpermut();
    const std::size_t keptObjects = form->graph()->grobjects.size();
    column(5, "v", std::vector<std::string>{"", "", "", "", "", "7"});
    column(6, "u", std::vector<std::string>{"1", "2", "3", "4", "5", ""});
    select(1, 6, 6);
    control<QCheckBox>(form, "twowayCheck")->setChecked(true);
    script.expect(DialogKind::Error).expect(DialogKind::Error);
    form->execute();
    ASSERT_TRUE(idle(form));
    QCoreApplication::processEvents();
    EXPECT_EQ(script.texts(DialogKind::Error).back(), multivariate::cluster::kIllConditioned);
    EXPECT_TRUE(form->isStale());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->qpermut(), kept);
    EXPECT_EQ(form->graph()->grobjects.size(), keptObjects);
    EXPECT_FALSE(control<QPushButton>(form, "savematButton")->isEnabled());
    EXPECT_TRUE(control<QLabel>(form, "cophLabel2")->isVisible());
}

// After a failed run the tree shown is the run before's: Save Nexus asks
// first and writes it only after a yes.
TEST_F(ClusterWindow, SaveNexusAsksBeforeSavingTheTreeOfTheRunBefore)
{
    sixCodedRows();
    auto* form = run();
    ASSERT_TRUE(form);
    testutil::ScriptedDialogs script;
    control<QComboBox>(form, "corrCombo")->setCurrentIndex(numlib::kJukesCantor);
    script.expect(DialogKind::Error).expect(DialogKind::Error);
    compute(form);
    ASSERT_TRUE(form->isStale());
    testutil::TempDir dir("orvo_clusterstale");
    const std::string path = dir.file("tree.nex");
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        script.expect(DialogKind::Confirmation, yes);
        if (yes)
            script.expect(DialogKind::SaveFile, true, QString::fromStdString(path));
        control<QPushButton>(form, "saveButton")->click();
        EXPECT_EQ(script.texts(DialogKind::Confirmation).last(), multivariate::cluster::kStaleSave);
        EXPECT_EQ(std::filesystem::exists(path), yes);
    }
}

TEST_F(ClusterWindow, MixedAsksOnceBeforeTheTask)
{
    // Continuous columns only, with "Chord" chosen for them: the tree of
    // "Chord" itself.
    usarrests();
    auto* form = run();
    ASSERT_TRUE(form);
    auto* index = control<QComboBox>(form, "corrCombo");
    index->setCurrentIndex(numlib::kChord);
    compute(form);
    const std::vector<std::int32_t> chord = form->qpermut();
    const QString coph = control<QLabel>(form, "cophLabel2")->text();

    int asked = 0;
    const auto previous = ui::setMixedChooser([&asked](const StringList&, QWidget*) {
        ++asked;
        numlib::MixedChoices choices;
        choices.cont = 1; // Chord
        return choices;
    });
    index->setCurrentIndex(numlib::kMixed);
    control<QPushButton>(form, "recomputeButton")->click();
    EXPECT_EQ(asked, 1);
    ASSERT_TRUE(idle(form));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(form->qpermut(), chord);
    EXPECT_EQ(control<QLabel>(form, "cophLabel2")->text(), coph);
    ui::setMixedChooser(previous);
}

} // namespace

namespace {

TEST_F(ClusterWindow, QuittingDuringTheBootstrapLeavesNoTask)
{
    usarrests();
    auto* form = run();
    ASSERT_TRUE(form);
    control<QLineEdit>(form, "bootEdit")->setText("100000");
    control<QPushButton>(form, "recomputeButton")->click();
    EXPECT_TRUE(form->processing());
    // a second menu command does nothing while it runs
    form->execute();
    quitWhileComputing();
}

} // namespace
