// The combined errors window on the ToothGrowth groups: the labels, the
// default bins and edges, the flip, typed edges, the message of a sample
// without spread shown once, and the error boxes, which leave an earlier run
// as it was.

#include "windowtest.h"

#include "univariate/combineErrorsform.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

using ui::DialogKind;

namespace {

class CombineErrorsWindow : public unitest::WindowTest {
protected:
    void toothgrowth()
    {
        const auto ref = testutil::readRefTable(testutil::dataPath("univariate/combineerrors_r.csv"));
        std::vector<double> m, s;
        for (const auto& row : ref.rows) {
            m.push_back(row[2]);
            s.push_back(row[3]);
        }
        column(1, "len", m);
        column(2, "sd", s);
        select(1, 2, 6);
        mean = base::formatGeneral(ref.rows[0][4], 5);
        se = base::formatGeneral(ref.rows[0][5], 5);
    }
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
    EXPECT_EQ(form->meanLabel->text().toStdString(), mean);
    EXPECT_EQ(form->stdLabel->text().toStdString(), se);
    EXPECT_EQ(form->binsSpin->value(), form->bins());
    EXPECT_EQ(form->startEdit->text(), "7.98");
    EXPECT_EQ(form->endEdit->text(), "26.14");
    graph::GraphHandle* g = form->graph();
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->doublescale);
    EXPECT_GT(g->doublescalefact, 0.0);
    EXPECT_EQ(count(*g, graph::otype::Polyline), 1);
    EXPECT_GE(count(*g, graph::otype::Rec), 1);
    EXPECT_EQ(g->yscalestart, 0);

    form->flipCheck->setChecked(true);
    EXPECT_EQ(form->graph()->xscalestart, 0);
    EXPECT_EQ(form->graph()->xlabeltext, "Frequency");

    // A typed start: a number below the end is taken; other text is ignored.
    form->startEdit->setFocus();
    form->startEdit->clear();
    QTest::keyClicks(form->startEdit, "5");
    EXPECT_EQ(form->start(), 5.0);
    QTest::keyClicks(form->startEdit, "0");
    EXPECT_EQ(form->start(), 5.0); // 50 lies above the end
    form->startEdit->clear();
    QTest::keyClicks(form->startEdit, "x");
    EXPECT_EQ(form->start(), 5.0);
    form->binsSpin->setValue(7);
    EXPECT_EQ(form->bins(), 7);
}

TEST_F(CombineErrorsWindow, NoSpreadShowsItsMessageOnce)
{
    column(1, "x", std::vector<std::string>{"3", "3", "3"});
    column(2, "s", std::vector<std::string>{"1", "2", "1"});
    select(1, 2, 3);
    testutil::ScriptedDialogs script;
    script.expect(DialogKind::Error);
    auto* form = open<TcombineErrorsForm>();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(script.texts(DialogKind::Error), QStringList{"No spread in data"});
    EXPECT_EQ(form->meanLabel->text(), "3");
    EXPECT_TRUE(form->graph()->grobjects.empty());
    form->flipCheck->setChecked(true);
    form->binsSpin->setValue(5);
    EXPECT_EQ(script.texts(DialogKind::Error).size(), 1);
}

TEST_F(CombineErrorsWindow, ErrorBoxesLeaveAnEarlierRunAsItWas)
{
    struct Case {
        std::vector<std::string> x, s;
        int selected;
        const char* message;
    } cases[] = {
        {{"1", "2"}, {"1", "1"}, 1, combineerrors::kTwoColumns},
        {{"1", "2", ""}, {"1", "", "1"}, 2, combineerrors::kMoreThanOne},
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
        EXPECT_FALSE(form->isVisible());
    }

    toothgrowth();
    auto* form = open<TcombineErrorsForm>();
    ASSERT_TRUE(form->isVisible());
    const int n = form->data().n;
    column(2, "sd", std::vector<std::string>{"1", "-1", "1", "1", "1", "1"});
    {
        testutil::ScriptedDialogs script;
        script.expect(DialogKind::Error);
        form->execute();
    }
    EXPECT_EQ(form->data().n, n);
    EXPECT_EQ(form->meanLabel->text().toStdString(), mean);
    form->flipCheck->setChecked(true);
    EXPECT_EQ(count(*form->graph(), graph::otype::Polyline), 1);
}
