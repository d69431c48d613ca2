// The multivariate allometry window offscreen: crabs through the menu with
// its plot and table, refusals, and quitting during the bootstrap.

#include "common/tolerance.h"
#include "common/controls.h"
#include "common/windowtest.h"

#include "base/platformrandom.h"
#include "graph/core/grcontext.h"
#include "model/multallometryform.h"
#include "model/registration.h"
#include "ui/resultgrid.h"

#include <QLabel>

namespace multallometryform_test {

using ui::DialogKind;

class MultAllometryWindow : public testutil::WindowTest {
protected:
    // Fills columns 1 to 5 with the crab measurements and selects them. The 200 rows are repeated
    // copies times, which makes the selection longer and the bootstrap slower without new data.
    void crabs(int copies = 1)
    {
        const testutil::RefTable t = testutil::readRefTable(testutil::dataPath("model/crabs.csv"));
        for (int c = 0; c < 5; ++c) {
            std::vector<double> v;
            for (int k = 0; k < copies; ++k)
                for (const auto& row : t.rows)
                    v.push_back(row[static_cast<std::size_t>(c)]);
            column(c + 1, t.columns[static_cast<std::size_t>(c)], v);
        }
        select(1, 5, 200 * copies);
    }
};

TEST_F(MultAllometryWindow, CrabsFromTheMenu)
{
    crabs();
    // The seed must be set before the window opens, because choosing it from the menu already
    // starts the computation, as the processing check shows.
    base::platformRandom().setSeed(5);
    auto* f = choose<TmultAllometryForm>(model::registerWindows);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->processing());
    f->execute(); // refused while the bootstrap runs
    ASSERT_TRUE(idle(f));
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->windowTitle(), "Multivariate allometry");
    EXPECT_EQ(f->varLabel->text(), "96.89");
    // One header row and five variables.
    ASSERT_EQ(f->Grid1->rowCount(), 6);
    EXPECT_EQ(f->Grid1->cellText(1, 1), "1.015");
    EXPECT_EQ(f->graph()->xlabelstringlist.at(4), "BD");
    EXPECT_EQ(f->graph()->xscaleend, 6.0);
    // The plot is checked by counting its objects: one dot for each of the five variables, and
    // three lines of this colour for each, 5 * 3 = 15.
    int dots = 0, lines = 0;
    for (const auto& o : f->graph()->grobjects) {
        dots += o.otyp == graph::otype::Dot;
        lines += o.otyp == graph::otype::Line && o.Color == 0xFF0000FFu;
    }
    EXPECT_EQ(dots, 5);
    EXPECT_EQ(lines, 15);
}

TEST_F(MultAllometryWindow, RefusalsAndQuitting)
{
    column(1, "a", std::vector<double>{1, 2, 3});
    column(2, "b", std::vector<double>{1, 0, 3});
    testutil::ScriptedDialogs script;
    auto* f = ui::showform<TmultAllometryForm>(owner.get());
    select(1, 2, 3);
    // The expected dialog is registered before execute, which raises it. The zero in column b
    // causes the refusal.
    script.expect(DialogKind::Error);
    f->execute();
    EXPECT_EQ(script.texts(DialogKind::Error).last(), "Zero or negative values not allowed");
    EXPECT_FALSE(f->isVisible());
    // Columns 1 and 2 are overwritten with valid data. Twenty copies give 4000 rows, so that the
    // bootstrap is still running when the window is asked to quit.
    crabs(20);
    f->execute();
    ASSERT_TRUE(f->processing());
    quitWhileComputing();
}

} // namespace multallometryform_test
