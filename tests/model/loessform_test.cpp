// The LOESS window offscreen: faithful through the menu against R's lowess,
// the refusals, row names of selections with gaps, the bootstrap as a task
// with its disabled controls and redraws, and quitting during a bootstrap.

#include "common/controls.h"
#include "common/tolerance.h"
#include "common/windowtest.h"

#include "base/format.h"
#include "graph/core/grcontext.h"
#include "model/loessform.h"
#include "model/registration.h"
#include "numlib/random.h"
#include "shell/document/sheetlayout.h"
#include "ui/resultgrid.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace loessform_test {

using ui::DialogKind;

// Fixture that loads a set into the sheet and reads back what the window shows: loadSet() gives
// the input, lowessOf() the expected curve, and polylines() and cell() the drawn and tabulated
// results.
class LoessWindow : public testutil::WindowTest {
protected:
    // Set 1 faithful (eruptions, waiting), set 2 airquality (Temp, Ozone) as
    // sheet columns, empty cells where R has NA; rows named "r1", "r2", ...
    int loadSet(int set, const std::string& xname, const std::string& yname)
    {
        const testutil::RefTable t = testutil::readRefTable(testutil::dataPath("model/smoothing_data.csv"));
        std::vector<std::string> x, y;
        for (const auto& row : t.rows) {
            if (static_cast<int>(row[0]) != set)
                continue;
            // Seventeen digits restore each double exactly, which the comparisons of cells with
            // table values by EXPECT_EQ rely on. A gap becomes an empty cell.
            x.push_back(std::isnan(row[2]) ? std::string() : base::formatGeneral(row[2], 17));
            y.push_back(std::isnan(row[3]) ? std::string() : base::formatGeneral(row[3], 17));
        }
        column(1, xname, x);
        column(2, yname, y);
        // The names count the rows of the set from 1, gaps included, so a name identifies a sheet
        // row even after points are dropped and sorted.
        for (std::size_t i = 0; i < x.size(); ++i)
            main.doc.sheet.setText(shell::kNameCol, shell::kFirstDataRow + static_cast<int>(i),
                                   "r" + std::to_string(i + 1));
        select(1, 2, static_cast<int>(x.size()));
        return static_cast<int>(x.size());
    }
    // R's smoothed values of a set and factor, in ascending x.
    static std::vector<double> lowessOf(int set, double f)
    {
        const testutil::RefTable t = testutil::readRefTable(testutil::dataPath("model/smoothing_lowess_r.csv"));
        std::vector<double> out;
        for (const auto& row : t.rows)
            if (static_cast<int>(row[0]) == set && row[1] == f)
                out.push_back(row[4]);
        return out;
    }
    // The pointers refer to objects inside the current graph, so they should be used before
    // anything redraws it.
    static std::vector<const graph::grobject*> polylines(TloessForm* f, std::uint32_t colour)
    {
        std::vector<const graph::grobject*> out;
        for (const auto& o : f->graph()->grobjects)
            if (o.otyp == graph::otype::Polyline && o.Color == colour)
                out.push_back(&o);
        return out;
    }
    // Column first, then row. std::stod throws on an empty cell, so this is for cells known to
    // hold a number.
    static double cell(TloessForm* f, int c, int r) { return std::stod(f->Grid1->cellText(c, r)); }
};

TEST_F(LoessWindow, FaithfulFromTheMenuEqualsLowess)
{
    loadSet(1, "eruptions", "waiting");
    TloessForm* f = choose<TloessForm>(model::registerWindows);
    ASSERT_NE(f, nullptr);
    // The computation may still be running when the window has opened, so the results are read
    // only after idle().
    ASSERT_TRUE(idle(f));
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->windowTitle(), "LOESS smoothing");
    EXPECT_EQ(f->smoothEdit->text(), "0.2");
    // Editing the box alone is not followed by a check of results: the button press below starts
    // the run with the new factor.
    f->smoothEdit->setText("0.25");
    testutil::control<QPushButton>(f, "computeButton")->click();
    ASSERT_TRUE(idle(f));
    const std::vector<double> ref = lowessOf(1, 0.25);
    ASSERT_EQ(f->Grid1->colCount(), 5);
    // One row for each point and the header. The points come in ascending x, the order of the
    // reference values.
    ASSERT_EQ(f->Grid1->rowCount(), static_cast<int>(ref.size()) + 1);
    EXPECT_EQ(f->Grid1->cellText(1, 0), "eruptions");
    EXPECT_EQ(f->Grid1->cellText(2, 0), "waiting");
    EXPECT_EQ(f->Grid1->cellText(3, 0), "LOESS");
    EXPECT_EQ(f->Grid1->cellText(4, 0), "Residual");
    for (std::size_t i = 0; i < ref.size(); ++i) {
        const int r = static_cast<int>(i) + 1;
        EXPECT_NEAR(cell(f, 3, r), ref[i], 1e-10 * std::fabs(ref[i])) << r;
        // The residual is y minus the smooth, checked against R's value so that an error shared by
        // columns 3 and 4 would show.
        EXPECT_NEAR(cell(f, 4, r), cell(f, 2, r) - ref[i], 1e-9) << r;
    }
    EXPECT_EQ(f->graph()->xlabeltext, "eruptions");
    EXPECT_EQ(f->graph()->ylabeltext, "waiting");
    // One line in the colour of the curve and none in the colour of the band, since no bootstrap
    // was asked for.
    EXPECT_EQ(polylines(f, 0xFFFF0000).size(), 1u);
    EXPECT_TRUE(polylines(f, 0xFF0000FF).empty());
    // A text that is not a number is refused in the factor's words, and the
    // box gets back the factor it gave.
    {
        testutil::ScriptedDialogs script;
        script.expect(ui::DialogKind::Error);
        f->smoothEdit->setText("abc");
        testutil::control<QPushButton>(f, "computeButton")->click();
        ASSERT_TRUE(idle(f));
        EXPECT_EQ(script.texts(ui::DialogKind::Error).last().toStdString(),
                  "Invalid value for Smoothing factor: enter a number");
    }
    // The last valid factor is back in the box and in smoothFact(), and the table below still
    // holds its smooth.
    EXPECT_EQ(f->smoothEdit->text(), "0.25");
    EXPECT_EQ(f->smoothFact(), 0.25);
    EXPECT_NEAR(cell(f, 3, 1), ref[0], 1e-10 * ref[0]);
}

TEST_F(LoessWindow, RefusedSelections)
{
    // In columns 1 and 2 each row lacks one of the two values: row 1 the y, row 2 the x, row 3 the
    // y.
    column(1, "x", std::vector<std::string>{"1", "", "3"});
    column(2, "y", std::vector<std::string>{"", "2", ""});
    column(3, "z", std::vector<std::string>{"1", "2", "3"});
    testutil::ScriptedDialogs script;
    TloessForm* f = ui::showform<TloessForm>(owner.get());
    // Three columns from the first: the count is refused before the values matter.
    EXPECT_EQ(refusedSelection(f, script, 1, 3, 3), "Two columns must be selected");
    EXPECT_EQ(refusedSelection(f, script, 1, 2, 3), "At least one value pair must be given");
    EXPECT_FALSE(f->isVisible());
    // One complete row smooths to itself.
    select(2, 2, 3);
    f->execute();
    ASSERT_TRUE(idle(f));
    ASSERT_EQ(f->Grid1->rowCount(), 2);
    EXPECT_EQ(f->Grid1->cellText(3, 1), "2");
}

TEST_F(LoessWindow, BootstrapRunsAsATaskAndRowNamesFollowTheirRows)
{
    loadSet(2, "Temp", "Ozone");
    TloessForm* f = open<TloessForm>();
    ASSERT_TRUE(idle(f));
    f->smoothEdit->setText("0.5");
    // The seed has to be set before the box is ticked, because ticking it starts the bootstrap at
    // once.
    numlib::setrandomseed(-2);
    f->bootCheck->setChecked(true);
    ASSERT_TRUE(f->processing());
    EXPECT_FALSE(f->bootCheck->isEnabled());
    EXPECT_FALSE(testutil::control<QPushButton>(f, "computeButton")->isEnabled());
    // Controls that would change or restart the computation are locked, while those that only
    // redraw stay usable.
    EXPECT_TRUE(f->labelsCheck->isEnabled());
    f->execute(); // refused while processing
    EXPECT_TRUE(f->processing());
    // Redraws meanwhile show the last smooth, without a band.
    f->flipCheck->setChecked(true);
    // The flip has redrawn the graph in mid-run. The bounds do not exist yet, so neither the band
    // nor its two columns may appear.
    EXPECT_TRUE(polylines(f, 0xFF0000FF).empty());
    EXPECT_EQ(f->Grid1->colCount(), 5);
    ASSERT_TRUE(idle(f));
    EXPECT_EQ(polylines(f, 0xFF0000FF).size(), 2u);
    // The flip made during the run still holds: Ozone, the second column, is now on the horizontal
    // axis.
    EXPECT_EQ(f->graph()->xlabeltext, "Ozone");
    // The five columns of a plain smooth and the two bounds.
    ASSERT_EQ(f->Grid1->colCount(), 7);
    EXPECT_EQ(f->Grid1->cellText(5, 0), "2.5 percentile");
    EXPECT_EQ(f->Grid1->cellText(6, 0), "97.5 percentile");
    const std::vector<double> ref = lowessOf(2, 0.5);
    ASSERT_EQ(f->Grid1->rowCount(), static_cast<int>(ref.size()) + 1);
    // Each table row names its own sheet row: its values are that row's.
    const testutil::RefTable t = testutil::readRefTable(testutil::dataPath("model/smoothing_data.csv"));
    // Rebuilds the names as loadSet() gave them, counting the rows of set 2 from 1 with gaps
    // included. Otherwise each name after the first gap would point to the wrong values.
    std::map<std::string, std::pair<double, double>> rows;
    int k = 0;
    for (const auto& row : t.rows)
        if (static_cast<int>(row[0]) == 2)
            rows["r" + std::to_string(++k)] = std::make_pair(row[2], row[3]);
    for (int r = 1; r < f->Grid1->rowCount(); ++r) {
        const auto& xy = rows.at(f->Grid1->cellText(0, r));
        // Compared exactly: a name attached to a neighbouring point would fail here even where the
        // smooth hardly differs.
        EXPECT_EQ(cell(f, 1, r), xy.first) << r;
        EXPECT_EQ(cell(f, 2, r), xy.second) << r;
        EXPECT_NEAR(cell(f, 3, r), ref[static_cast<std::size_t>(r) - 1], 1e-10 * ref[static_cast<std::size_t>(r) - 1]);
        EXPECT_LE(cell(f, 5, r), cell(f, 6, r));
    }
    // The same generator state gives the same bounds.
    const std::string lo = f->Grid1->cellText(5, 10), hi = f->Grid1->cellText(6, 10);
    // Back to the seed of the first run. Without this the generator would go on from where that
    // run left it and give other bounds.
    numlib::setrandomseed(-2);
    testutil::control<QPushButton>(f, "computeButton")->click();
    ASSERT_TRUE(idle(f));
    EXPECT_EQ(f->Grid1->cellText(5, 10), lo);
    EXPECT_EQ(f->Grid1->cellText(6, 10), hi);
}

TEST_F(LoessWindow, QuittingDuringABootstrapNeitherCrashesNorHangs)
{
    std::vector<double> x, y;
    // 3000 points make the bootstrap long enough to be still running when the test quits. The sine
    // leaves x unsorted, so sorting takes part too.
    for (int i = 1; i <= 3000; ++i) {
        x.push_back(std::sin(i * 0.37) * 10);
        y.push_back(x.back() * x.back() + std::cos(i * 1.3));
    }
    column(1, "x", x);
    column(2, "y", y);
    select(1, 2, 3000);
    TloessForm* f = open<TloessForm>();
    ASSERT_TRUE(idle(f));
    f->bootCheck->setChecked(true);
    // If the task had already ended, the quit below would not test anything.
    ASSERT_TRUE(f->processing());
    // This comes last because the window is not to be used after quitting.
    quitWhileComputing();
}

} // namespace loessform_test
