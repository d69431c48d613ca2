// The phylogenetic GLS window offscreen: from the menu with a tree of the
// collection, the lambda choices, the profile plot and its legend, the
// refusals, and a collection changed behind its back.

#include "common/controls.h"
#include "common/dialogscript.h"
#include "common/trees.h"
#include "common/windowtest.h"

#include "graph/core/grcontext.h"
#include "model/pglsform.h"
#include "model/registration.h"
#include "numlib/reportwriter.h"
#include "ui/reportview.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>

namespace pglsform_test {

using testutil::control;

using testutil::trees::join;
using testutil::trees::leaf;

// Row 1 on the root beside ((((2,3),4),(5,6)),(7,8)).
numlib::treeP tree(double scale)
{
    // The scale changes only the branches of leaves 2 and 6: tree(2) has 0.8 and 1.0 where tree(1)
    // has 0.4 and 0.5. Both trees share one topology but give different covariances and so
    // different profiles.
    numlib::nodeP a = join(join(join(leaf(2, 0.4 * scale), leaf(3, 0.6), 0.3), leaf(4, 1.1), 0.5),
                           join(leaf(5, 0.7), leaf(6, 0.5 * scale), 0.6), 0.4);
    return testutil::trees::tree(join(leaf(1, 1), join(a, join(leaf(7, 0.9), leaf(8, 1.3), 0.8), 0), 0));
}

std::size_t count(const graph::GraphHandle* g, graph::otype kind)
{
    std::size_t n = 0;
    for (const auto& o : g->grobjects)
        n += o.otyp == kind ? 1 : 0;
    return n;
}

// Fixture with eight data rows that match the eight leaves of tree(). A test needs data() and
// fill() before run(), since the window computes as soon as it opens.
class PglsWindow : public testutil::WindowTest {
protected:
    void data()
    {
        // Row 1 lies far from the others, so it would visibly pull the line if it entered the fit.
        column(1, "x", std::vector<double>{100, 1.2, 2.3, 2.9, 4.1, 5.2, 5.8, 7.4});
        column(2, "y", std::vector<double>{-100, 2.1, 2.8, 4.5, 4.4, 6.3, 6.1, 8.8});
        select(1, 2, 8);
    }
    void fill()
    {
        numlib::Forest f{tree(1), tree(2)};
        main.doc.replaceTrees(f);
    }
    TPGLSForm* run()
    {
        auto* form = choose<TPGLSForm>(model::registerWindows);
        // ASSERT cannot be used in a function that returns a value, so a failure is only recorded
        // here and callers must check the pointer themselves.
        EXPECT_TRUE(form && idle(form));
        return form;
    }
};

TEST_F(PglsWindow, FitLambdasAndProfiles)
{
    data();
    fill();
    TPGLSForm* form = run();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), "Phylogenetic GLS");
    EXPECT_EQ(form->helpPage(), "PGLS.html");
    EXPECT_TRUE(control<QRadioButton>(form, "PGLSButton")->isChecked());
    EXPECT_FALSE(control<QRadioButton>(form, "RMAButton")->isEnabled());
    EXPECT_TRUE(form->lambdaoneRadio->isChecked());
    EXPECT_EQ(form->treeSpin->maximum(), 2);
    ASSERT_TRUE(form->hasLambda());
    const QString report = form->stat_HTMLText->text();
    EXPECT_TRUE(report.startsWith("<b>Pagel lambda:<br>  For x:</b><ind x=\"200\">"));
    EXPECT_TRUE(report.contains("<b>Lambda used for PGLS:</b><ind x=\"200\">1<br>"));
    EXPECT_FALSE(form->slopeLabel->text().isEmpty());

    // row 1 is neither fitted nor plotted: 7 points and one line
    EXPECT_EQ(form->graph()->xlabeltext, "x");
    std::size_t points = 0;
    // Everything that is neither a line nor text counts as a point, so the test does not depend on
    // the marker's shape.
    for (const auto& o : form->graph()->grobjects)
        points += o.otyp != graph::otype::Line && o.otyp != graph::otype::Txt ? 1 : 0;
    EXPECT_EQ(points, 7u);
    EXPECT_EQ(count(form->graph(), graph::otype::Line), 1u);

    // with the defaults only the residual profile, without a legend
    EXPECT_EQ(count(form->graph2(), graph::otype::Polyline), 1u);
    EXPECT_FALSE(form->graph2()->legend);
    // Each tick redraws the plot at once; no computation has to be waited for.
    for (QCheckBox* c : {form->xCheck, form->yCheck, form->bothCheck})
        c->setChecked(true);
    EXPECT_EQ(count(form->graph2(), graph::otype::Polyline), 4u);
    EXPECT_TRUE(form->graph2()->legend);
    // The legend has a fixed order: the residual profile comes last although it was shown first.
    EXPECT_EQ(form->graph2()->legendstringlist, (StringList{"x", "y", "Both", "Residuals"}));

    // lambda 0 refits with the profiles kept; Max likelihood uses the residual maximum
    const model::pgls::Profiles* profiles = form->profiles();
    form->lambdazeroRadio->setChecked(true);
    ASSERT_TRUE(idle(form));
    // The same address means that the profiles were not computed anew for the new lambda.
    EXPECT_EQ(form->profiles(), profiles);
    EXPECT_TRUE(form->stat_HTMLText->text().contains("<b>Lambda used for PGLS:</b><ind x=\"200\">0<br>"));
    form->lambdaoptimRadio->setChecked(true);
    ASSERT_TRUE(idle(form));
    // Index 3 is the residual profile. The number is formatted as in the report, so the two texts
    // can be compared.
    const std::string used =
        "<b>Lambda used for PGLS:</b><ind x=\"200\">" + numlib::num(profiles->lambdamax[3], 4) + "<br>";
    EXPECT_TRUE(form->stat_HTMLText->text().contains(QString::fromStdString(used)));

    // another tree: lambda 1 again and new profiles
    form->treeSpin->setValue(2);
    ASSERT_TRUE(idle(form));
    EXPECT_TRUE(form->lambdaoneRadio->isChecked());
    // The old pointer is only compared here and must not be read any more, since the tree has
    // changed.
    EXPECT_NE(form->profiles(), profiles);

    // the shown tree removed in the viewer: the spin box is clamped and tree 1 computed
    main.doc.removeTree(1);
    // removeTree counts from 0, so 1 takes away the second tree, the one on show, while the spin
    // box counts from 1.
    ASSERT_TRUE(idle(form));
    EXPECT_EQ(form->treeSpin->maximum(), 1);
    EXPECT_EQ(form->treeSpin->value(), 1);
    EXPECT_TRUE(form->hasLambda());
    // an empty collection keeps the results and disables the spin box
    main.doc.clearTrees();
    EXPECT_FALSE(form->treeSpin->isEnabled());
    EXPECT_TRUE(form->hasLambda());
}

TEST_F(PglsWindow, Refusals)
{
    // `columns` is how many columns get selected, whatever has been filled in. A null tree leaves
    // the collection empty.
    struct Case {
        const char* what;
        std::vector<double> x, y;
        int columns;
        numlib::treeP tree;
        QString message;
    };
    const std::vector<Case> cases = {
        {"no trees", {0, 1, 2, 3, 4, 5, 6, 7}, {0, 1, 2, 3, 4, 5, 6, 7}, 2, nullptr, "No trees in data collection"},
        {"one column",
         {0, 1, 2, 3, 4, 5, 6, 7},
         {0, 1, 2, 3, 4, 5, 6, 7},
         1,
         tree(1),
         "Two columns (x and y) required"},
        {"two rows",
         {0, 1, 2, MISSING, MISSING, MISSING, MISSING, MISSING},
         {0, 1, 2, 3, 4, 5, 6, 7},
         2,
         tree(1),
         "At least three rows besides the first with both x and y required"},
        {"row missing from the tree",
         {0, 1, 2, 3, 4, 5, 6, 7, 8},
         {0, 1, 2, 3, 4, 5, 6, 7, 8},
         2,
         tree(1),
         "Each row used must be exactly one leaf of the chosen tree"},
    };
    // In the third case only rows 2 and 3 are left besides the first. In the last, nine rows meet
    // a tree of eight leaves, so row 9 has no leaf.
    for (const Case& c : cases) {
        column(1, "x", c.x);
        column(2, "y", c.y);
        select(1, c.columns, static_cast<int>(c.x.size()));
        // Without this the tree of the previous case would stay in the collection.
        main.doc.clearTrees();
        if (c.tree) {
            numlib::Forest f{c.tree};
            main.doc.replaceTrees(f);
        }
        testutil::ScriptedDialogs script;
        // Scripted before the window opens, because the refusal appears while it opens.
        script.expect(ui::DialogKind::Error);
        auto* form = choose<TPGLSForm>(model::registerWindows);
        ASSERT_TRUE(form && idle(form)) << c.what;
        EXPECT_EQ(script.texts(ui::DialogKind::Error), QStringList{c.message}) << c.what;
        EXPECT_FALSE(form->hasLambda()) << c.what;
        // Closing and handling the pending events ends this window before the next case opens its
        // own.
        form->close();
        QCoreApplication::processEvents();
    }
}

} // namespace pglsform_test
