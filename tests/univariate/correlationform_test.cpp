// The correlation window offscreen: table formats and option rules, Copy by
// tab, the busy state of its task, and failed computations and refusals.

#include "windowtest.h"

#include "common/controls.h"

#include "numlib/random.h"
#include "numlib/teststat.h"
#include "ui/resultgrid.h"
#include "graph/ui/graphprefform.h"
#include "graph/ui/imageplotbox.h"
#include "univariate/correlationform.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

using ui::DialogKind;

namespace {

// Drives the correlation window through its named controls and reads back what it shows. The
// fixture fills the data columns, selects some of them, opens the window and waits with idle()
// until its computation has ended. From there a test clicks a control, waits again when the click
// starts a task, and compares grid texts, the plot bitmap or form->result(). Data and selection
// have to be in place before the window opens, and results are compared after idle(), because the
// window computes in a task.
class CorrelationForm : public unitest::WindowTest {
protected:
    // Selects the first count columns over all rows. The wait is checked with EXPECT, since the
    // ASSERT macros return without a value and so do not compile in a function that returns a
    // pointer.
    TcorrelationForm* openIris(int count = 4)
    {
        // All four columns are filled in even when fewer are selected, so a test can widen or
        // narrow the selection later without new data.
        columns(iris, {0, 1, 2, 3});
        select(1, count, iris.rows());
        TcorrelationForm* form = open<TcorrelationForm>();
        EXPECT_TRUE(idle(form));
        return form;
    }
    // Takes the column first and the row second, the reverse of rvals[row][column]. Row 0 and
    // column 0 hold the variable names, so cell(f, 1, 3) is variable 3 against variable 1, below
    // the diagonal.
    std::string cell(TcorrelationForm* f, int c, int r)
    {
        return std::string(testutil::control<ui::ResultGrid>(f, "corrGrid")->cellText(c, r));
    }

    unitest::Dataset iris = unitest::loadDataset("iris.csv");
};

} // namespace

TEST_F(CorrelationForm, IrisTableFormatsAndCopy)
{
    TcorrelationForm* form = openIris();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), "Correlation");
    EXPECT_EQ(form->helpPage(), "correlation.html");
    // Four variables plus the row and column of names give 5 x 5.
    ASSERT_EQ(testutil::control<ui::ResultGrid>(form, "corrGrid")->colCount(), 5);
    ASSERT_EQ(testutil::control<ui::ResultGrid>(form, "corrGrid")->rowCount(), 5);
    EXPECT_EQ(cell(form, 1, 0), "Sepal.Length");
    EXPECT_EQ(cell(form, 0, 4), "Petal.Width");
    EXPECT_EQ(cell(form, 2, 2), "");
    // Below the diagonal r, above it p: Petal.Length (3) with Sepal.Length (1).
    EXPECT_EQ(cell(form, 1, 3), "0.87175");
    EXPECT_EQ(cell(form, 3, 1), "1.0387E-47");

    // With one quantity on its own both triangles show it: the cell above the diagonal changes
    // from p to r here, and the one below it from r to p after the next click.
    testutil::control<QRadioButton>(form, "statisticRadio")->click();
    EXPECT_EQ(cell(form, 3, 1), "0.87175");
    testutil::control<QRadioButton>(form, "pRadio")->click();
    EXPECT_EQ(cell(form, 1, 3), "1.0387E-47");
    testutil::control<QRadioButton>(form, "BayesRadio")->click();
    // The Bayes factor fills both triangles too, so mirrored cells must agree. Two "NA" cells
    // would also agree, hence the second check.
    EXPECT_EQ(cell(form, 1, 2), cell(form, 2, 1));
    EXPECT_NE(cell(form, 1, 2), "NA");
    testutil::control<QRadioButton>(form, "stat_and_pRadio")->click();
    testutil::control<QCheckBox>(form, "bonfCheck")->click();
    // The factor 6 is the number of pairs among four columns, 4 x 3 / 2.
    EXPECT_EQ(cell(form, 2, 1), "0.91139"); // 0.1519 x 6
    testutil::control<QCheckBox>(form, "bonfCheck")->click();

    // Copy: the grid on the Table tab, the bitmap on the Plot tab.
    QClipboard* clipboard = QGuiApplication::clipboard();
    form->TabControl1()->setCurrentIndex(0);
    form->copyButton()->click();
    EXPECT_EQ(clipboard->text().toStdString(), testutil::control<ui::ResultGrid>(form, "corrGrid")->toText());
    form->TabControl1()->setCurrentIndex(1);
    form->copyButton()->click();
    const QImage copied = clipboard->image();
    // Two null images have equal sizes, so the comparison of sizes means something only once this
    // check holds.
    EXPECT_FALSE(copied.isNull());
    EXPECT_EQ(copied.size(), testutil::control<graph::ImagePlotBox>(form, "PaintBox1")->image().size());
}

TEST_F(CorrelationForm, GraphSettingsShowsThePlotsPreferencesWindow)
{
    graph::registerGraphWindows();
    TcorrelationForm* form = openIris();
    // An ASSERT, because the lines below dereference both pointers.
    ASSERT_TRUE(form->graph() && form->graph()->prefForm);
    testutil::control<QPushButton>(form, "graphsetButton")->click();
    EXPECT_TRUE(form->graph()->prefForm->isVisible());
    // Qt deletes child widgets with their parent, so this also ties the preferences window's
    // lifetime to the form.
    EXPECT_EQ(form->graph()->prefForm->parentWidget(), form);
}

TEST_F(CorrelationForm, StatisticRulesAndBonferroniForTwoColumns)
{
    TcorrelationForm* form = openIris();
    EXPECT_TRUE(testutil::control<QCheckBox>(form, "bonfCheck")->isEnabled());
    // Checked first so that the change to Kendall has a Bayes format to fall back from.
    testutil::control<QRadioButton>(form, "BayesRadio")->click();
    testutil::control<QRadioButton>(form, "kendallRadio")->click();
    // The Bayes factor belongs to the linear r: the format falls back.
    EXPECT_TRUE(testutil::control<QRadioButton>(form, "stat_and_pRadio")->isChecked());
    // A running task disables the Bayes button as well. Only after the wait does a disabled button
    // show the rule for the statistic.
    ASSERT_TRUE(idle(form));
    EXPECT_FALSE(testutil::control<QRadioButton>(form, "BayesRadio")->isEnabled());
    EXPECT_EQ(form->statistic(), univariate::correlation::Statistic::Kendall);
    EXPECT_EQ(cell(form, 1, 3), "0.71852");
    testutil::control<QRadioButton>(form, "spearmanRSRadio")->click();
    ASSERT_TRUE(idle(form));
    EXPECT_FALSE(testutil::control<QRadioButton>(form, "BayesRadio")->isEnabled());
    // Spearman's D is drawn as it is: circles far larger than their cells, clipped.
    testutil::control<QRadioButton>(form, "spearmanDRadio")->click();
    ASSERT_TRUE(idle(form));
    testutil::control<QCheckBox>(form, "numbersCheck")->click();
    // Two clicks draw the plot in both states of the box and leave the box as it was.
    testutil::control<QCheckBox>(form, "ellipseCheck")->click();
    testutil::control<QCheckBox>(form, "ellipseCheck")->click();
    // No correlation coefficient exceeds 1, so this confirms that the raw D was in the results
    // while the plot was drawn.
    EXPECT_GT(form->result().rvals[2][1], 1.0);
    testutil::control<QRadioButton>(form, "pearsonRadio")->click();
    ASSERT_TRUE(idle(form));
    EXPECT_TRUE(testutil::control<QRadioButton>(form, "BayesRadio")->isEnabled());

    // Two columns: no Bonferroni correction.
    testutil::control<QCheckBox>(form, "bonfCheck")->setChecked(true);
    // The box was ticked while there were six pairs. Two columns leave one pair and a factor of 1,
    // so the run has to untick the box as well as disable it.
    select(1, 2, iris.rows());
    form->execute();
    ASSERT_TRUE(idle(form));
    EXPECT_FALSE(testutil::control<QCheckBox>(form, "bonfCheck")->isChecked());
    EXPECT_FALSE(testutil::control<QCheckBox>(form, "bonfCheck")->isEnabled());
    EXPECT_EQ(testutil::control<ui::ResultGrid>(form, "corrGrid")->colCount(), 3);
    // Partial with two columns is the linear r.
    testutil::control<QRadioButton>(form, "partialRadio")->click();
    ASSERT_TRUE(idle(form));
    // The value is that of Sepal.Length and Sepal.Width; there is no third column to hold
    // constant.
    EXPECT_EQ(cell(form, 1, 2), "-0.11757");
}

TEST_F(CorrelationForm, PermutationTaskBusyStateAndThePlainLoop)
{
    // Three columns give three pairs, which the plain loop below has to repeat in full.
    TcorrelationForm* form = openIris(3);
    // Seeded before the click that starts the task, because its draws must begin where the plain
    // loop begins when it sets the same seed again.
    numlib::setrandomseed(-2);
    testutil::control<QRadioButton>(form, "permutRadio")->click();
    // The task runs: the statistic and table options wait, the plot options do not.
    ASSERT_TRUE(form->processing());
    // The element type is spelled out because the list mixes button classes whose common base is
    // QWidget. The object name in the message tells which control failed.
    for (QWidget* w : std::initializer_list<QWidget*>{
             testutil::control<QRadioButton>(form, "pearsonRadio"),
             testutil::control<QRadioButton>(form, "kendallRadio"), testutil::control<QRadioButton>(form, "tetraRadio"),
             testutil::control<QRadioButton>(form, "stat_and_pRadio"),
             testutil::control<QRadioButton>(form, "permutRadio"), testutil::control<QRadioButton>(form, "BayesRadio"),
             testutil::control<QCheckBox>(form, "bonfCheck"), form->closeButton()})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    for (QWidget* w : std::initializer_list<QWidget*>{testutil::control<QCheckBox>(form, "ellipseCheck"),
                                                      testutil::control<QCheckBox>(form, "numbersCheck"),
                                                      testutil::control<QRadioButton>(form, "ppinkRadio")})
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    testutil::control<QCheckBox>(form, "ellipseCheck")->click(); // redraws the results shown so far
    // Two columns instead of three, so that an execute() that took effect during the task would
    // show up in cols().
    select(1, 2, iris.rows());
    form->execute();
    EXPECT_TRUE(form->cancelButton()->isVisible()); // closing would cancel the task
    ASSERT_TRUE(idle(form));
    EXPECT_EQ(form->cols(), 3); // the execute was refused
    EXPECT_TRUE(testutil::control<QRadioButton>(form, "BayesRadio")->isEnabled());
    EXPECT_TRUE(form->closeButton()->isEnabled());
    const univariate::correlation::Result& m = form->result();
    // The permutation p values are compared only if the task delivered them.
    ASSERT_TRUE(m.haveperm);

    // The plain loop on this thread, from the same seed: pairs in order,
    // 9999 shuffles of y each, the sum of cross-products compared.
    numlib::setrandomseed(-2);
    // Visits the pairs (2, 1), (3, 1), (3, 2). One random sequence runs through all of them, so
    // another order would give each pair other shuffles and other p values.
    for (int i = 2; i <= 3; ++i)
        for (int j = 1; j < i; ++j) {
            TarrayE x = unitest::vec(iris.columns[static_cast<std::size_t>(i - 1)]);
            // A fresh copy for each pair: y starts in file order again, whatever the shuffles of
            // the previous pair did to it.
            TarrayE y = unitest::vec(iris.columns[static_cast<std::size_t>(j - 1)]);
            const int n = iris.rows();
            double mx = 0, my = 0;
            for (int k = 1; k <= n; ++k) {
                mx += x[static_cast<std::size_t>(k)];
                my += y[static_cast<std::size_t>(k)];
            }
            // Shuffling does not change a mean, so the means are taken once per pair.
            mx /= n;
            my /= n;
            // Captures by reference, so each call sees the present order of y. The spreads of x
            // and y stay the same under shuffling, so comparing this sum ranks the shuffles as
            // comparing r would.
            const auto sxy = [&] {
                double s = 0;
                for (int k = 1; k <= n; ++k)
                    s += (x[static_cast<std::size_t>(k)] - mx) * (y[static_cast<std::size_t>(k)] - my);
                return s;
            };
            const double observed = std::fabs(sxy());
            int count = 0;
            // y is not reset between shuffles: each one starts from the order the last one left,
            // and a reset would change the counts.
            for (int p = 0; p < 9999; ++p) {
                // A Fisher-Yates shuffle from the end with one draw per step. A draw u below 1
                // picks an index from 1 to k: k = 10 and u = 0.55 give 1 + 5 = 6. The direction
                // and the number of draws must match the task's.
                for (int k = n; k >= 2; --k)
                    std::swap(y[static_cast<std::size_t>(k)],
                              y[static_cast<std::size_t>(1 + static_cast<int>(numlib::randomuniform() * k))]);
                // Absolute values count both tails, and a shuffle that ties with the observed sum
                // counts too.
                if (std::fabs(sxy()) >= observed)
                    ++count;
            }
            // The observed order counts as one of 10000 arrangements, so p is never 0: a count of
            // 0 gives 0.0001 and 9999 gives 1. The comparison is exact, so a single differing draw
            // that changes a count is noticed.
            EXPECT_EQ(m.ppvals[i][j], (count + 1) / 10000.0) << i << "," << j;
        }
    EXPECT_EQ(cell(form, 1, 3), base::formatGeneral(m.ppvals[3][1], 5));
    // Another statistic while "Permutation p" is checked: the format falls back
    // from the linear r; Kendall's tau then gets its own permutations on request.
    testutil::control<QRadioButton>(form, "kendallRadio")->click();
    ASSERT_TRUE(idle(form));
    // The new statistic starts without permutation results; those of the linear r must not be
    // carried over.
    EXPECT_FALSE(form->result().haveperm);
    testutil::control<QRadioButton>(form, "permutRadio")->click();
    ASSERT_TRUE(idle(form));
    EXPECT_TRUE(form->result().haveperm);
    EXPECT_NE(cell(form, 1, 2), "NA");
}

TEST_F(CorrelationForm, AFailedRecomputeKeepsTableAndPlot)
{
    column(1, "a", std::vector<double>{1, 2, 3, 4, 5, 6});
    // The first computation accepts the 0 in b, while phi fails on it with kNotPositive.
    column(2, "b", std::vector<double>{2, 0, 3, 5, 4, 7});
    column(3, "c", std::vector<double>{9, 7, 8, 4, 5, 1});
    select(1, 3, 6);
    TcorrelationForm* form = open<TcorrelationForm>();
    ASSERT_TRUE(idle(form));
    testutil::control<QCheckBox>(form, "ellipseCheck")->click();
    const std::string table = testutil::control<ui::ResultGrid>(form, "corrGrid")->toText();
    // A deep copy, so that later drawing in the window cannot change the picture compared against.
    // The results are copied by value in the next line for the same reason.
    const QImage plot = testutil::control<graph::ImagePlotBox>(form, "PaintBox1")->image().copy();
    const univariate::correlation::Result before = form->result();

    testutil::ScriptedDialogs script;
    // Announced before the click, so that the script is ready when the error box comes up.
    script.expect(DialogKind::Error);
    testutil::control<QRadioButton>(form, "phiRadio")->click();
    ASSERT_TRUE(idle(form));
    EXPECT_EQ(script.texts(DialogKind::Error), QStringList{univariate::correlation::kNotPositive});
    EXPECT_EQ(testutil::control<ui::ResultGrid>(form, "corrGrid")->toText(), table);
    EXPECT_EQ(testutil::control<graph::ImagePlotBox>(form, "PaintBox1")->image(), plot);
    EXPECT_EQ(form->result().rvals, before.rvals);
    // The plot options still draw the kept results.
    testutil::control<QCheckBox>(form, "numbersCheck")->click();
    // The picture changes only if there are still results to draw the numbers from.
    EXPECT_NE(testutil::control<graph::ImagePlotBox>(form, "PaintBox1")->image(), plot);
}

TEST_F(CorrelationForm, ANewSelectionBecomesTheWindowsOnlyWithItsResults)
{
    column(1, "a", std::vector<double>{1, 2, 3, 4, 5, 6});
    column(2, "b", std::vector<double>{2, 0, 3, 5, 4, 7});
    column(3, "c", std::vector<double>{9, 7, 8, 4, 5, 1});
    // An empty text is a missing value. Over four rows d lacks row 4 and e lacks row 2, so rows 1
    // and 3 are the only complete ones.
    column(4, "d", std::vector<std::string>{"1", "2", "3", ""});
    column(5, "e", std::vector<std::string>{"3", "", "5", "6"});
    select(1, 3, 6);
    TcorrelationForm* form = open<TcorrelationForm>();
    ASSERT_TRUE(idle(form));
    auto* grid = testutil::control<ui::ResultGrid>(form, "corrGrid");
    const std::string table = grid->toText();
    const QImage plot = testutil::control<graph::ImagePlotBox>(form, "PaintBox1")->image().copy();
    const univariate::correlation::Result before = form->result();

    // Refused: two rows. A computation that fails: two complete rows of d and
    // e. Either way the columns, table, plot and results of a, b, c stay; only
    // the failure marks them as the run before's.
    const struct {
        int first, count, rows;
        const char* message;
        bool stale;
    } cases[] = {{1, 3, 2, univariate::correlation::kTooFewRowsColumns, false},
                 {4, 2, 4, univariate::correlation::kTooManyMissing, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // A new script for each case, so that its texts hold this case's message alone.
        testutil::ScriptedDialogs script;
        script.expect(DialogKind::Error);
        select(c.first, c.count, c.rows);
        form->execute();
        ASSERT_TRUE(idle(form));
        EXPECT_EQ(script.texts(DialogKind::Error), QStringList{c.message});
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(form->isStale(), c.stale);
        // The failing selections have 2 rows, or 4 rows and 2 columns, so 6 and 3 can only come
        // from a, b and c.
        EXPECT_EQ(form->rows(), 6);
        EXPECT_EQ(form->cols(), 3);
        EXPECT_EQ(grid->toText(), table);
        EXPECT_EQ(testutil::control<graph::ImagePlotBox>(form, "PaintBox1")->image(), plot);
        EXPECT_EQ(form->result().rvals, before.rvals);
    }

    // Another statistic computes on a, b and c, and its results are current.
    testutil::control<QRadioButton>(form, "kendallRadio")->click();
    ASSERT_TRUE(idle(form));
    EXPECT_FALSE(form->isStale());
    EXPECT_EQ(form->result().N, 3);
    // The selection is still d and e at this point. A third variable named c shows that the click
    // computed on the window's own columns.
    EXPECT_EQ(cell(form, 0, 3), "c");
}

TEST_F(CorrelationForm, PlotOfIdenticalColumns)
{
    column(1, "x", std::vector<double>{1, 2, 3, 4, 5});
    // Equal to the first column, so r is 1 and the ellipse of this pair has no width left: it is
    // drawn as a line.
    column(2, "same", std::vector<double>{1, 2, 3, 4, 5});
    column(3, "z", std::vector<double>{2, 1, 4, 3, 7});
    select(1, 3, 5);
    TcorrelationForm* form = open<TcorrelationForm>();
    ASSERT_TRUE(idle(form));
    testutil::control<QCheckBox>(form, "ellipseCheck")->click();
    form->TabControl1()->setCurrentIndex(1);
    graph::GraphHandle* g = form->graph();
    ASSERT_NE(g, nullptr);
    // Cell (2, 1) holds a rising line in the colour of r = 1.
    const auto line = std::find_if(g->grobjects.begin(), g->grobjects.end(), [](const graph::grobject& o) {
        // With three columns the line starts at x = 1.2, y = 2.2 and ends at y = 2.8. The
        // comparison is exact, so the sums stay written out: a rounded literal need not be the
        // same double.
        return o.otyp == graph::otype::Line && o.x1 == 2 - 0.8 && o.y1 == 3 - 1 + 0.2;
    });
    ASSERT_NE(line, g->grobjects.end());
    EXPECT_EQ(line->width, 2);
    EXPECT_EQ(line->y2, 3 - 1 + 0.8);
    // The bitmap took the paint box's size and holds a drawing.
    EXPECT_EQ(testutil::control<graph::ImagePlotBox>(form, "PaintBox1")->image().size(),
              testutil::control<graph::ImagePlotBox>(form, "PaintBox1")->size());
    // A bitmap of the right size could still be blank, so the pixel at the centre is read as well.
    EXPECT_NE(testutil::control<graph::ImagePlotBox>(form, "PaintBox1")
                  ->image()
                  .pixel(testutil::control<graph::ImagePlotBox>(form, "PaintBox1")->width() / 2,
                         testutil::control<graph::ImagePlotBox>(form, "PaintBox1")->height() / 2),
              QColor(Qt::white).rgba());
}
