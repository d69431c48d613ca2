// The discriminant analysis and two-block partial least squares windows
// offscreen on the document: the checks and the question with their texts,
// the eigenvalue box, the histogram and scatter modes, the tables, the
// busy state, Copy and the loadings plot.

#include "common/controls.h"
#include "common/dialogscript.h"
#include "common/stalemark.h"
#include "common/tolerance.h"
#include "common/windowtest.h"

#include "multivariate/discrimform.h"
#include "multivariate/plsform.h"
#include "multivariate/registration.h"
#include "numlib/reportwriter.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>

namespace discrimplsform_test {

using testutil::control;
using ui::DialogKind;

class DiscrimPlsWindow : public testutil::WindowTest {
protected:
    // iris with its species as the group column (rows `from`..`to`).
    void iris(int from = 1, int to = 150, bool group = true)
    {
        const testutil::RefTable t = testutil::readRefTable(testutil::dataPath("univariate/iris.csv"));
        const char* species[] = {"", "setosa", "versicolor", "virginica"};
        std::vector<std::string> groups;
        std::vector<std::vector<double>> cols(4);
        for (int i = from; i <= to; ++i) {
            const auto& row = t.rows[static_cast<std::size_t>(i - 1)];
            groups.push_back(species[static_cast<int>(row[4])]);
            for (int j = 0; j < 4; ++j)
                cols[static_cast<std::size_t>(j)].push_back(row[static_cast<std::size_t>(j)]);
        }
        int k = 1;
        if (group)
            column(k++, "Species", groups, "Group");
        for (int j = 0; j < 4; ++j)
            column(k++, t.columns[static_cast<std::size_t>(j)], cols[static_cast<std::size_t>(j)]);
        select(1, k - 1, to - from + 1);
    }
    static std::string grid(const QWidget* form, const char* name)
    {
        return control<ui::ResultGrid>(form, name)->toText();
    }
    static int count(const graph::grcontext& g, graph::otype kind)
    {
        int n = 0;
        for (const auto& o : g.grobjects)
            n += o.otyp == kind;
        return n;
    }
};

TEST_F(DiscrimPlsWindow, DiscriminantOnIris)
{
    iris();
    auto* form = choose<TdiscrimForm>(multivariate::registerWindows);
    ASSERT_TRUE(form && idle(form));
    ASSERT_TRUE(form->result());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), "Discriminant analysis");
    EXPECT_EQ(form->helpPage(), "discriminant.html");
    EXPECT_EQ(control<QLabel>(form, "e1Label")->text(), "32.192");
    EXPECT_EQ(control<QLabel>(form, "p1Label")->text(), "99.12");
    EXPECT_EQ(control<QLabel>(form, "p2Label")->text(), "0.8787");
    EXPECT_FALSE(control<QLabel>(form, "e3Label")->isVisibleTo(form));
    EXPECT_TRUE(control<QLabel>(form, "e2Label")->isVisibleTo(form));
    EXPECT_EQ(control<QComboBox>(form, "pc2Combo")->currentText(), "Axis 2");
    EXPECT_FALSE(control<QSpinBox>(form, "binsSpin")->isVisibleTo(form));
    // The confusion matrix and the percentage, then the jackknifed one.
    EXPECT_EQ(grid(form, "Grid4"), "\tsetosa\tversicolor\tvirginica\tTotal\r\n"
                                   "setosa\t50\t0\t0\t50\r\n"
                                   "versicolor\t0\t48\t2\t50\r\n"
                                   "virginica\t0\t1\t49\t50\r\n"
                                   "Total\t50\t49\t51\t150\r\n");
    EXPECT_EQ(control<QLabel>(form, "percLabel")->text(), "98");
    control<QCheckBox>(form, "jackCheck")->setChecked(true);
    EXPECT_EQ(control<QLabel>(form, "percLabel")->text(), "98");
    EXPECT_FALSE(control<ui::ResultGrid>(form, "Grid3")->fixedColumn());
    EXPECT_EQ(control<ui::ResultGrid>(form, "Grid3")->cellText(3, 0), "Jackknifed");
    // Centroids are the groups' mean scores.
    const auto* centroids = control<ui::ResultGrid>(form, "Grid5");
    double mean = 0;
    for (int i = 1; i <= 50; ++i)
        mean += form->result()->CVscores[i][1] / 50;
    EXPECT_EQ(centroids->cellText(1, 1), numlib::num(mean, 5));
    // The biplot adds one blue line per variable.
    control<QCheckBox>(form, "biplotCheck")->setChecked(true);
    EXPECT_EQ(count(*form->graph(), graph::otype::Line), 4);
    // Copy by tab: the confusion matrix as text.
    form->TabControl1()->setCurrentIndex(4);
    form->copyButtonClick();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), grid(form, "Grid4"));
}

TEST_F(DiscrimPlsWindow, DiscriminantTwoGroupsAndRefusals)
{
    // Two species: one axis at 100 %, the histogram mode.
    iris(51, 150);
    auto* form = choose<TdiscrimForm>(multivariate::registerWindows);
    ASSERT_TRUE(form && idle(form) && form->result());
    EXPECT_EQ(control<QLabel>(form, "p1Label")->text(), "100");
    EXPECT_FALSE(control<QLabel>(form, "e2Label")->isVisibleTo(form));
    EXPECT_FALSE(control<QComboBox>(form, "pc2Combo")->isVisibleTo(form));
    EXPECT_FALSE(control<QCheckBox>(form, "biplotCheck")->isVisibleTo(form));
    auto* bins = control<QSpinBox>(form, "binsSpin");
    EXPECT_TRUE(bins->isVisibleTo(form));
    EXPECT_GE(bins->value(), 10);
    EXPECT_EQ(form->graph()->xlabeltext, "Discriminant");
    // Results of the run before, after a failed one, grey beside the plot too.
    testutil::StaleMark::mark(*form, "Singular matrix");
    EXPECT_FALSE(control<QLabel>(form, "p1Label")->isEnabled());
    EXPECT_FALSE(control<QLabel>(form, "percLabel")->isEnabled());
    testutil::StaleMark::clear(*form);
    EXPECT_TRUE(control<QLabel>(form, "p1Label")->isEnabled());
    // The spin box sets the bins of both histograms at once.
    const multivariate::discrim::Result& r = *form->result();
    bins->setValue(7);
    int bars = 0;
    for (const auto& o : form->graph()->grobjects)
        if (o.otyp == graph::otype::Rec) {
            ++bars;
            EXPECT_TRUE(testutil::nearRel(std::fabs(o.x2 - o.x1), (r.endbin - r.startbin) / 7, 1e-9));
        }
    EXPECT_GT(bars, 7);

    struct Case {
        int from, to;
        bool group;
        QString message;
    };
    const std::vector<Case> cases = {
        {1, 3, true, "Must have at least 4 rows and 2 columns"},
        {1, 4, true, "Need more cases than variables"},
        {1, 50, true, "Must have at least two groups"},
    };
    const std::string shown = grid(form, "Grid1");
    for (const Case& c : cases) {
        iris(c.from, c.to, c.group);
        testutil::ScriptedDialogs script;
        script.expect(DialogKind::Error);
        form->execute();
        EXPECT_EQ(script.texts(DialogKind::Error), QStringList{c.message}) << c.from << "-" << c.to;
        EXPECT_EQ(grid(form, "Grid1"), shown);
    }
}

// Two groups with exactly equal means: the analysis is degenerate and its
// scores are all 0. The plot stays empty, with the computation's message
// once, and no histogram message at the run or at a redraw.
TEST_F(DiscrimPlsWindow, DiscriminantOfEqualMeansDrawsNoHistogram)
{
    const std::vector<double> x = {1, 3, 1, 3, 2, 2}, y = {2, 4, 4, 2, 3, 3};
    std::vector<std::string> groups;
    std::vector<double> xs, ys;
    for (const char* g : {"a", "b"})
        for (std::size_t i = 0; i < x.size(); ++i) {
            groups.push_back(g);
            xs.push_back(x[i]);
            ys.push_back(y[i]);
        }
    column(1, "g", groups, "Group");
    column(2, "x", xs);
    column(3, "y", ys);
    select(1, 3, 12);
    testutil::ScriptedDialogs script;
    script.expect(DialogKind::Error);
    auto* form = choose<TdiscrimForm>(multivariate::registerWindows);
    ASSERT_TRUE(form && idle(form) && form->result());
    EXPECT_EQ(script.texts(DialogKind::Error), QStringList{"Degenerate input matrix for eigenanalysis - aborting"});
    EXPECT_EQ(count(*form->graph(), graph::otype::Rec), 0);
    control<QCheckBox>(form, "grouplabelsCheck")->setChecked(true);
    EXPECT_EQ(script.texts(DialogKind::Error).size(), 1);
}

TEST_F(DiscrimPlsWindow, PlsOnIris)
{
    iris(1, 150, false);
    testutil::ScriptedDialogs script;
    script.expect(DialogKind::TextInput, true, "2");
    auto* form = choose<TplsForm>(multivariate::registerWindows);
    ASSERT_TRUE(form && idle(form) && form->result());
    EXPECT_EQ(form->windowTitle(), "Two-block Partial Least Squares");
    EXPECT_EQ(form->helpPage(), "pls.html");
    const auto* summary = control<ui::ResultGrid>(form, "summaryGrid");
    EXPECT_EQ(summary->cellText(3, 0), "Perm.p");
    EXPECT_EQ(summary->cellText(1, 1), "1.4191");
    EXPECT_EQ(control<QComboBox>(form, "xaxisCombo")->count(), 2);
    EXPECT_EQ(control<QComboBox>(form, "axisCombo")->itemText(1), "2");
    EXPECT_EQ(control<ui::ResultGrid>(form, "Grid1")->cellText(3, 0), "B2:Axis 1");
    // The tree is built on first need and drawn between the cases.
    control<QCheckBox>(form, "mstCheck")->setChecked(true);
    EXPECT_EQ(count(*form->graph(), graph::otype::Line), 149);
    // The loadings plot: cyan bars named after the variables.
    control<QRadioButton>(form, "block2Radio")->setChecked(true);
    EXPECT_EQ(form->graph2()->xlabelstringlist, (StringList{"Petal.Length", "Petal.Width"}));
    EXPECT_EQ(count(*form->graph2(), graph::otype::Rec), 2);

    // No permutations: no "Perm.p" column; "Correlation" gives R's values.
    control<QLineEdit>(form, "permutEdit")->setText("0");
    control<QComboBox>(form, "matrixCombo")->setCurrentIndex(1);
    control<QPushButton>(form, "recomputeButton")->click();
    ASSERT_TRUE(idle(form));
    EXPECT_EQ(summary->colCount(), 3);
    EXPECT_EQ(summary->cellText(1, 1), "1.3214");

    // A refused permutation count and refused answers change nothing.
    const std::string before = summary->toText();
    {
        testutil::ScriptedDialogs s;
        s.expect(DialogKind::Error);
        control<QLineEdit>(form, "permutEdit")->setText("x");
        control<QPushButton>(form, "recomputeButton")->click();
        EXPECT_EQ(s.texts(DialogKind::Error),
                  QStringList{"Invalid value for Permutation N: enter a whole number from 0 to 1000000"});
    }
    for (const QString& answer : {QString("1"), QString("y")}) {
        testutil::ScriptedDialogs s;
        s.expect(DialogKind::TextInput, true, answer);
        s.expect(DialogKind::Error);
        form->execute();
        EXPECT_EQ(s.texts(DialogKind::Error),
                  QStringList{answer == "1" ? "At least 4 rows and 2+2 columns required"
                                            : "Invalid value for Variables in first block: enter a whole number"});
    }
    {
        testutil::ScriptedDialogs s;
        s.expect(DialogKind::TextInput, false);
        form->execute();
    }
    EXPECT_EQ(summary->toText(), before);
    EXPECT_TRUE(form->isVisible());

    // While a long test runs: Close and Recompute are disabled, a second
    // execute asks nothing, and quitting cancels it.
    control<QLineEdit>(form, "permutEdit")->setText("1000000");
    control<QPushButton>(form, "recomputeButton")->click();
    EXPECT_TRUE(form->processing());
    EXPECT_FALSE(control<QPushButton>(form, "recomputeButton")->isEnabled());
    EXPECT_FALSE(form->closeButton()->isEnabled());
    {
        testutil::ScriptedDialogs s;
        form->execute();
    }
    quitWhileComputing();
}

} // namespace discrimplsform_test
