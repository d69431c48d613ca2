// The independent contrasts window offscreen: the grid from the menu, a
// changed tree number, a collection changed or emptied behind its back, and
// a failed run that keeps the table and selection before.

#include "common/controls.h"
#include "common/dialogscript.h"
#include "common/trees.h"
#include "common/windowtest.h"

#include "multivariate/contrastsform.h"
#include "multivariate/registration.h"
#include "ui/resultgrid.h"

#include <QSpinBox>

namespace contrastsform_test {

using testutil::control;

using testutil::trees::tree;

numlib::nodeP leaf(int taxon)
{
    return testutil::trees::leaf(taxon, 1);
}

numlib::nodeP join(numlib::nodeP a, numlib::nodeP b)
{
    return testutil::trees::join(a, b, 1);
}

class ContrastsWindow : public testutil::WindowTest {
protected:
    void SetUp() override
    {
        column(1, "x", std::vector<double>{1, 2, 3, 4});
        column(2, "y", std::vector<double>{4, 3, 2, 1});
        column(3, "z", std::vector<double>{1, 1, 1, 9});
        select(1, 3, 4);
    }
    // ((1,2),(3,4)) and (((1,2),3),4), every branch 1
    void fill()
    {
        numlib::Forest f{tree(join(join(leaf(1), leaf(2)), join(leaf(3), leaf(4)))),
                         tree(join(join(join(leaf(1), leaf(2)), leaf(3)), leaf(4)))};
        main.doc.replaceTrees(f);
    }
    static std::vector<std::string> columnTexts(const ui::ResultGrid* grid, int c)
    {
        std::vector<std::string> out;
        for (int r = 0; r < grid->rowCount(); ++r)
            out.push_back(grid->cellText(c, r));
        return out;
    }
};

TEST_F(ContrastsWindow, GridPerColumnFollowsTheTreeNumberAndTheCollection)
{
    fill();
    auto* form = choose<TcontrastsForm>(multivariate::registerWindows);
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), "Phylogenetically Independent Contrasts");
    EXPECT_EQ(form->helpPage(), "contrasts.html");
    auto* grid = control<ui::ResultGrid>(form, "outGrid");
    auto* spin = control<QSpinBox>(form, "treeSpin");
    EXPECT_FALSE(grid->fixedColumn());
    EXPECT_EQ(grid->colWidth(0), 90);
    EXPECT_EQ(spin->maximum(), 2);
    ASSERT_EQ(grid->colCount(), 3);
    ASSERT_EQ(grid->rowCount(), 4);
    EXPECT_EQ(columnTexts(grid, 0), (std::vector<std::string>{"x", "-0.70711", "-0.70711", "-1.1547"}));
    EXPECT_EQ(columnTexts(grid, 1), (std::vector<std::string>{"y", "0.70711", "0.70711", "1.1547"}));
    EXPECT_EQ(columnTexts(grid, 2), (std::vector<std::string>{"z", "-5.6569", "0", "-2.3094"}));

    // (((1,2),3),4): pairs 1-2, then (1.5, 3) over 1.5 + 1, then (2.4, 4) over 1.6 + 1
    spin->setValue(2);
    EXPECT_EQ(columnTexts(grid, 0), (std::vector<std::string>{"x", "-0.70711", "-0.94868", "-0.99228"}));
    EXPECT_EQ(columnTexts(grid, 2), (std::vector<std::string>{"z", "0", "0", "-4.9614"}));

    // the shown tree removed elsewhere: the spin box is clamped and the grid recomputed
    main.doc.removeTree(1);
    EXPECT_EQ(spin->maximum(), 1);
    EXPECT_EQ(spin->value(), 1);
    EXPECT_EQ(grid->cellText(0, 3), "-1.1547");
    main.doc.clearTrees();
    EXPECT_FALSE(spin->isEnabled());
    EXPECT_EQ(grid->colCount(), 0);
}

TEST_F(ContrastsWindow, NoTreesAndForeignTaxa)
{
    testutil::ScriptedDialogs script;
    script.expect(ui::DialogKind::Error);
    auto* form = choose<TcontrastsForm>(multivariate::registerWindows);
    EXPECT_EQ(script.texts(ui::DialogKind::Error), QStringList{"No trees in data collection"});
    EXPECT_FALSE(form->isVisible());

    numlib::Forest f{tree(join(join(leaf(1), leaf(2)), join(leaf(3), leaf(5))))};
    main.doc.replaceTrees(f);
    script.expect(ui::DialogKind::Error);
    form->execute();
    EXPECT_EQ(script.texts(ui::DialogKind::Error).last(), "The tree has taxa that are not among the selected rows");
    EXPECT_EQ(control<ui::ResultGrid>(form, "outGrid")->colCount(), 0);
}

TEST_F(ContrastsWindow, AFailedTreeKeepsTheTableAndTheSelection)
{
    fill();
    auto* form = choose<TcontrastsForm>(multivariate::registerWindows);
    ASSERT_TRUE(form);
    auto* grid = control<ui::ResultGrid>(form, "outGrid");
    auto* spin = control<QSpinBox>(form, "treeSpin");
    const std::string shown = grid->toText();
    const QString outside = "The tree has taxa that are not among the selected rows";

    // Three rows under trees of four taxa: the message once; the table and
    // the four rows it came from stay, the table marked as the run before's.
    testutil::ScriptedDialogs script;
    select(1, 3, 3);
    script.expect(ui::DialogKind::Error);
    form->execute();
    EXPECT_EQ(script.texts(ui::DialogKind::Error), QStringList{outside});
    EXPECT_TRUE(form->isStale());
    EXPECT_FALSE(grid->isEnabled());
    EXPECT_EQ(grid->toText(), shown);
    spin->setValue(2);
    EXPECT_FALSE(form->isStale());
    EXPECT_EQ(columnTexts(grid, 0), (std::vector<std::string>{"x", "-0.70711", "-0.94868", "-0.99228"}));

    // A collection changed elsewhere to a tree with a foreign taxon: the same.
    const std::string second = grid->toText();
    script.expect(ui::DialogKind::Error);
    numlib::Forest foreign{tree(join(join(leaf(1), leaf(2)), join(leaf(3), leaf(5))))};
    main.doc.replaceTrees(foreign);
    EXPECT_EQ(script.texts(ui::DialogKind::Error), (QStringList{outside, outside}));
    EXPECT_TRUE(form->isStale());
    EXPECT_EQ(grid->toText(), second);

    // The collection cleared: an empty table, and no note that it shows the
    // run before's; a later failed run has nothing to mark.
    main.doc.clearTrees();
    EXPECT_EQ(grid->colCount(), 0);
    EXPECT_FALSE(form->isStale());
    script.expect(ui::DialogKind::Error);
    numlib::Forest again{tree(join(join(leaf(1), leaf(2)), join(leaf(3), leaf(5))))};
    main.doc.replaceTrees(again);
    EXPECT_EQ(script.texts(ui::DialogKind::Error).size(), 3);
    EXPECT_FALSE(form->isStale());
}

} // namespace contrastsform_test
