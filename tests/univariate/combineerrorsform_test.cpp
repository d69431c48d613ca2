// The combined errors window on the ToothGrowth groups: the labels, the
// default bins and edges, the flip, typed edges, the message of a sample
// without spread shown once, and the error boxes, which leave an earlier run
// as it was.

#include "windowtest.h"

#include "base/refusals.h"
#include "common/tolerance.h"
#include "common/controls.h"

#include "univariate/combineErrorsform.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

using testutil::control;
using ui::DialogKind;
namespace combineerrors = univariate::combineerrors;

namespace {

// Runs the combined errors window on a column of values and a column of standard deviations, and
// checks its labels, edges and plot. toothgrowth() fills and selects the sheet and also sets the
// expected label texts, so it has to come before the window is opened and before mean or se is
// compared. The results are read directly after opening or after a control changes, without
// waiting for a task. Drawn objects are counted by kind to tell the curve from the bars.
class CombineErrorsWindow : public unitest::WindowTest {
protected:
    void toothgrowth()
    {
        const auto ref = testutil::readRefTable(testutil::dataPath("univariate/combineerrors_r.csv"));
        std::vector<double> m, s;
        // Each row holds one group, with its mean in column 2 and its standard deviation in column
        // 3. The expected combined mean and error are read from columns 4 and 5 of the first row.
        for (const auto& row : ref.rows) {
            m.push_back(row[2]);
            s.push_back(row[3]);
        }
        column(1, "len", m);
        column(2, "sd", s);
        select(1, 2, 6);
        // The labels are compared as text, so the reference values are formatted with the same 5
        // digits.
        mean = base::formatGeneral(ref.rows[0][4], 5);
        se = base::formatGeneral(ref.rows[0][5], 5);
    }
    // Each comparison adds 0 or 1 to the count.
    static int count(const graph::grcontext& g, graph::otype kind)
    {
        int n = 0;
        for (const auto& o : g.grobjects)
            n += o.otyp == kind;
        return n;
    }
    std::string mean, se;
};

} // namespace

TEST_F(CombineErrorsWindow, ToothGrowthLabelsPlotAndTypedEdges)
{
    toothgrowth();
    auto* form = choose<TcombineErrorsForm>();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), "Combine errors");
    EXPECT_EQ(control<QLabel>(form, "meanLabel")->text().toStdString(), mean);
    EXPECT_EQ(control<QLabel>(form, "stdLabel")->text().toStdString(), se);
    EXPECT_EQ(control<QSpinBox>(form, "binsSpin")->value(), form->result().bins);
    // The default edges are the smallest and largest of the six group means.
    EXPECT_EQ(control<QLineEdit>(form, "startEdit")->text(), "7.98");
    EXPECT_EQ(control<QLineEdit>(form, "endEdit")->text(), "26.14");
    graph::GraphHandle* g = form->graph();
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->doublescale);
    EXPECT_GT(g->doublescalefact, 0.0);
    EXPECT_EQ(count(*g, graph::otype::Polyline), 1);
    EXPECT_GE(count(*g, graph::otype::Rec), 1);
    EXPECT_EQ(g->yscalestart, 0);

    // Flipping puts the counts along x, so it is now the x scale that must start at 0. The graph
    // is asked for again after each change, so the checks do not depend on the earlier pointer.
    control<QCheckBox>(form, "flipCheck")->setChecked(true);
    EXPECT_EQ(form->graph()->xscalestart, 0);
    EXPECT_TRUE(form->graph()->flipaxes);
    EXPECT_EQ(form->graph()->ylabeltext, "Frequency");

    // A typed start: a number below the end is taken; other text is ignored.
    auto* startEdit = control<QLineEdit>(form, "startEdit");
    // Keys are typed one at a time and the edge is tested as the text grows. "5" is below the end
    // of 26.14 and is taken, then the added "0" makes 50, which is not. An empty field leaves the
    // start alone too.
    startEdit->setFocus();
    startEdit->clear();
    QTest::keyClicks(startEdit, "5");
    EXPECT_EQ(form->result().start, 5.0);
    QTest::keyClicks(startEdit, "0");
    EXPECT_EQ(form->result().start, 5.0); // 50 lies above the end
    startEdit->clear();
    QTest::keyClicks(startEdit, "x");
    EXPECT_EQ(form->result().start, 5.0);
    startEdit->clear();
    QTest::keyClicks(startEdit, ",5"); // not a number under "."
    EXPECT_EQ(form->result().start, 5.0);
    // A typed end in exponent form.
    auto* endEdit = control<QLineEdit>(form, "endEdit");
    endEdit->setFocus();
    endEdit->clear();
    // The start is 5 by now, so "2" on the way is refused as lying below it and "2E" is not a
    // number. Only the full "2E1" gives an end of 20.
    QTest::keyClicks(endEdit, "2E1");
    EXPECT_EQ(form->result().end, 20.0);
    control<QSpinBox>(form, "binsSpin")->setValue(7);
    EXPECT_EQ(form->result().bins, 7);
}

TEST_F(CombineErrorsWindow, NoSpreadShowsItsMessageOnce)
{
    column(1, "x", std::vector<std::string>{"3", "3", "3"});
    column(2, "s", std::vector<std::string>{"1", "2", "1"});
    select(1, 2, 3);
    testutil::ScriptedDialogs script;
    // One error is expected, and it must be set up before opening because the first drawing shows
    // it.
    script.expect(DialogKind::Error);
    auto* form = open<TcombineErrorsForm>();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(script.texts(DialogKind::Error), QStringList{"No spread in data"});
    // Equal values still have a weighted mean. Only the histogram and its curve need a spread.
    EXPECT_EQ(control<QLabel>(form, "meanLabel")->text(), "3");
    EXPECT_TRUE(form->graph()->grobjects.empty());
    control<QCheckBox>(form, "flipCheck")->setChecked(true);
    // Both the flip and the new bin count draw the plot again, and neither may repeat the message.
    control<QSpinBox>(form, "binsSpin")->setValue(5);
    EXPECT_EQ(script.texts(DialogKind::Error).size(), 1);
}

TEST_F(CombineErrorsWindow, ErrorBoxesLeaveAnEarlierRunAsItWas)
{
    // "selected" is the number of columns in the selection. In the second case row 2 lacks its
    // deviation and row 3 its value, so one complete row is left, too few to combine.
    struct Case {
        std::vector<std::string> x, s;
        int selected;
        const char* message;
    } cases[] = {
        {{"1", "2"}, {"1", "1"}, 1, combineerrors::kTwoColumns},
        {{"1", "2", ""}, {"1", "", "1"}, 2, base::kMoreThanOneValue},
        {{"1", "2", "3"}, {"1", "0", "1"}, 2, combineerrors::kNotPositive},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        column(1, "x", c.x);
        column(2, "s", c.s);
        select(1, c.selected, 3);
        testutil::ScriptedDialogs script;
        script.expect(DialogKind::Error);
        auto* form = open<TcombineErrorsForm>();
        EXPECT_EQ(script.texts(DialogKind::Error), QStringList{c.message});
        // A window whose first run is refused must not appear at all.
        EXPECT_FALSE(form->isVisible());
    }

    toothgrowth();
    auto* form = open<TcombineErrorsForm>();
    ASSERT_TRUE(form->isVisible());
    const int n = form->result().n;
    // A single negative deviation among six is enough to refuse the whole run.
    column(2, "sd", std::vector<std::string>{"1", "-1", "1", "1", "1", "1"});
    {
        testutil::ScriptedDialogs script;
        script.expect(DialogKind::Error);
        // Runs again in the window already shown, which has results to lose.
        form->execute();
    }
    EXPECT_EQ(form->result().n, n);
    EXPECT_EQ(control<QLabel>(form, "meanLabel")->text().toStdString(), mean);
    // The flip redraws from the results kept in the window. The curve must still be there although
    // the sheet now holds unusable data.
    control<QCheckBox>(form, "flipCheck")->setChecked(true);
    EXPECT_EQ(count(*form->graph(), graph::otype::Polyline), 1);
}
