// The tree collection viewer offscreen: paging and deleting, the labels of
// both views, and a collection changed behind its back.

#include "common/controls.h"
#include "common/trees.h"
#include "common/windowtest.h"

#include "multivariate/registration.h"
#include "multivariate/treecollform.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

namespace treecollform_test {

using testutil::control;

using testutil::trees::join;

// Puts the name first and passes 0 as the first argument of the shared helper, which these trees
// do not vary.
numlib::nodeP leaf(const std::string& name, double length)
{
    return testutil::trees::leaf(0, length, name);
}

// ((tag:0.1234, b:0):0.5, c:1): the first leaf names the tree.
numlib::treeP tree(const std::string& tag)
{
    auto* t = new numlib::treeT;
    // The inner pair carries the branch length 0.5 and the root 0. The lengths are picked for the
    // label test: one that needs rounding, one of zero and one whole number.
    t->root = join(join(leaf(tag, 0.1234), leaf("b", 0), 0.5), leaf("c", 1), 0);
    return t;
}

// Fixture for the viewer: fill puts numbered trees into the document, run opens the window through
// its menu registration, and texts and shown read back what the window has drawn. Because tree k
// carries the tag tk on its first leaf, the first label tells which tree is on view.
class TreecollWindow : public testutil::WindowTest {
protected:
    // Replaces the whole collection, so it also serves to change the trees while the window is
    // open.
    void fill(int n)
    {
        numlib::Forest f;
        for (int k = 1; k <= n; ++k)
            f.push_back(tree("t" + std::to_string(k)));
        main.doc.replaceTrees(f);
    }
    TtreecollForm* run() { return choose<TtreecollForm>(multivariate::registerWindows); }
    // Returns the texts of one kind of drawing object in drawing order.
    static std::vector<std::string> texts(const TtreecollForm* form, graph::otype kind)
    {
        std::vector<std::string> out;
        for (const auto& o : form->graph()->grobjects)
            if (o.otyp == kind)
                out.push_back(o.text);
        return out;
    }
    // Gives an empty string when nothing is drawn, so a comparison fails cleanly where front() on
    // an empty list would be undefined.
    static std::string shown(const TtreecollForm* form)
    {
        const auto labels = texts(form, graph::otype::Toplabel);
        return labels.empty() ? std::string() : labels.front();
    }
};

TEST_F(TreecollWindow, EmptyCollection)
{
    auto* form = run();
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), "Tree collection");
    EXPECT_EQ(form->helpPage(), "treecoll.html");
    EXPECT_EQ(control<QLabel>(form, "numtreesLabel")->text(), "0");
    // These controls act on a current tree, and with an empty collection there is none.
    for (const char* name : {"treeSpin", "branchCheck", "phyloCheck", "deleteoneButton", "deleteallButton"})
        EXPECT_FALSE(control<QWidget>(form, name)->isEnabled()) << name;
    EXPECT_TRUE(form->graph()->grobjects.empty());
}

TEST_F(TreecollWindow, DeletingKeepsTheNeighbourShown)
{
    fill(5);
    auto* form = run();
    auto* spin = control<QSpinBox>(form, "treeSpin");
    EXPECT_EQ(control<QLabel>(form, "numtreesLabel")->text(), "5");
    spin->setValue(3);
    EXPECT_EQ(shown(form), "t3");
    control<QPushButton>(form, "deleteoneButton")->click();
    // Deleting tree 3 of 5 moves to its predecessor, so t2 is shown and the range shrinks to 4.
    EXPECT_EQ(spin->value(), 2);
    EXPECT_EQ(spin->maximum(), 4);
    EXPECT_EQ(shown(form), "t2");
    EXPECT_EQ(control<QLabel>(form, "numtreesLabel")->text(), "4");
    EXPECT_TRUE(main.doc.dirtyflag);
    spin->setValue(1);
    // The first tree has no predecessor, so the number stays 1 while the tree behind it changes
    // from t1 to t2. QSpinBox emits no valueChanged when its value stays the same, so the redraw
    // cannot depend on that signal.
    control<QPushButton>(form, "deleteoneButton")->click();
    EXPECT_EQ(spin->value(), 1);
    EXPECT_EQ(shown(form), "t2");
    // Two of the five trees have been deleted singly by now.
    EXPECT_EQ(main.doc.treeCount(), 3u);
    control<QPushButton>(form, "deleteallButton")->click();
    EXPECT_EQ(main.doc.treeCount(), 0u);
    EXPECT_EQ(control<QLabel>(form, "numtreesLabel")->text(), "0");
    EXPECT_FALSE(spin->isEnabled());
    EXPECT_TRUE(form->graph()->grobjects.empty());
}

TEST_F(TreecollWindow, BranchLengthLabels)
{
    fill(1);
    auto* form = run();
    control<QCheckBox>(form, "branchCheck")->setChecked(true);
    // cladogram: every non-root node, a zero-length leaf as "0"
    EXPECT_EQ(texts(form, graph::otype::Txt), (std::vector<std::string>{"0.5", "0.123", "0", "1"}));
    // The three leaf names are the top labels in this view; the branch lengths are of a separate
    // kind.
    EXPECT_EQ(texts(form, graph::otype::Toplabel).size(), 3u);
    // phylogram: no label for the zero-length leaf, names as turned texts
    control<QCheckBox>(form, "phyloCheck")->setChecked(true);
    auto labels = texts(form, graph::otype::Txt);
    // Sorted so that the check does not depend on the order in which the phylogram draws its
    // branches.
    std::sort(labels.begin(), labels.end());
    EXPECT_EQ(labels, (std::vector<std::string>{"0.123", "0.5", "1"}));
    // The names have left the top labels, and the exact list of three lengths above shows that
    // they did not become ordinary texts either.
    EXPECT_TRUE(texts(form, graph::otype::Toplabel).empty());
}

TEST_F(TreecollWindow, CollectionReplacedWhileShown)
{
    fill(5);
    auto* form = run();
    auto* spin = control<QSpinBox>(form, "treeSpin");
    // Position 4 will lie outside the smaller collection that follows, so both the range and the
    // current value have to be corrected.
    spin->setValue(4);
    fill(2); // a Nexus file opened: the collection replaced
    EXPECT_EQ(spin->maximum(), 2);
    EXPECT_EQ(spin->value(), 2);
    // The old view was t4; the label proves that the drawing now comes from the new collection and
    // not just that the number was clamped.
    EXPECT_EQ(shown(form), "t2");
    EXPECT_EQ(control<QLabel>(form, "numtreesLabel")->text(), "2");
    // An empty replacement must bring the window to the same state as deleting every tree.
    numlib::Forest none;
    main.doc.replaceTrees(none);
    EXPECT_FALSE(spin->isEnabled());
    EXPECT_TRUE(form->graph()->grobjects.empty());
}

} // namespace treecollform_test
