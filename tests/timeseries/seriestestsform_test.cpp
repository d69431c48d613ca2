// The runs, Mann-Kendall, point-event and Markov windows offscreen on the
// document: menu items, reports, refusals, the busy state and Copy.

#include "common/controls.h"
#include "common/dialogscript.h"
#include "common/windowtest.h"
#include "seriesdata.h"

#include "timeseries/mannkendallform.h"
#include "timeseries/markovform.h"
#include "timeseries/pointeventsform.h"
#include "timeseries/registration.h"
#include "timeseries/runsform.h"
#include "ui/reportview.h"
#include "ui/resultgrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>

#include <algorithm>
#include <string>
#include <vector>

namespace seriestestsform_test {

using testutil::control;
using ui::DialogKind;

// These tests drive the four windows through the main window's menu: a test fills columns, selects
// cells, lets choose open the form, and later calls execute to make the form read the selection
// again. The runs and point-event windows compute in the background, so idle must succeed before
// their reports are read. The Mann-Kendall and Markov windows are read straight after opening.
// Refusals are announced to ScriptedDialogs before the call that raises them, and the collected
// texts are compared at the end, together with the state that the refusal had to leave alone.
class SeriesTestWindows : public testutil::WindowTest {
protected:
    // The report without its Monte Carlo lines, which change from run to run.
    static std::string withoutMonteCarlo(const QString& report)
    {
        // The report is cut after each "<br>", whose four characters stay with their line. A last
        // line without the tag runs to the end of the text, so the loop always advances and ends.
        std::string text = report.toStdString(), kept;
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find("<br>", start);
            end = end == std::string::npos ? text.size() : end + 4;
            const std::string line = text.substr(start, end - start);
            if (line.find("Monte Carlo") == std::string::npos)
                kept += line;
            start = end;
        }
        return kept;
    }
};

TEST_F(SeriesTestWindows, RunsTestOnNileSwitchesAndRefuses)
{
    testutil::ScriptedDialogs script;
    const std::vector<double> nile = tstest::rTestSeries(1);
    column(1, "Nile", nile);
    column(2, "short", std::vector<double>{1, 0, 1, 0, 1, 0, 1, 0, 1});
    select(1, 1, static_cast<int>(nile.size()));
    auto* form = choose<TrunsForm>(timeseries::registerWindows);
    // Waits for the computing that opening the window started; until then the radio buttons are
    // disabled.
    ASSERT_TRUE(form && idle(form));
    EXPECT_EQ(form->windowTitle(), "Runs test");
    EXPECT_EQ(form->helpPage(), "runstest.html");
    EXPECT_TRUE(control<QRadioButton>(form, "noneRadio")->isChecked());

    control<QRadioButton>(form, "meanRadio")->setChecked(true);
    EXPECT_TRUE(form->processing());
    for (const char* name : {"noneRadio", "meanRadio", "diffRadio"})
        EXPECT_FALSE(control<QWidget>(form, name)->isEnabled()) << name;
    // The pointer identifies the loaded series. It must survive an execute during computing, the
    // switches between radio buttons and both refusals below.
    const TarrayE* loaded = form->series();
    // From here the selection is the nine-value column. The radio buttons must nevertheless
    // recompute from the loaded Nile series, which is why the mean report can come back unchanged
    // after the switch to differences.
    select(2, 1, 9);
    form->execute(); // ignored while computing
    EXPECT_EQ(form->series(), loaded);
    ASSERT_TRUE(idle(form));
    const std::string mean = withoutMonteCarlo(form->HTMLText1->text());
    // With 57 values on one side of the mean and 43 on the other, the expected number of runs is 1
    // + 2 * 57 * 43 / 100 = 50.02.
    EXPECT_NE(mean.find("<b>Expected runs:</b><ind x=\"130\">50.02<br>"), std::string::npos) << mean;
    EXPECT_NE(mean.find("<b><i>Z</i></b><ind x=\"130\">-4.1057<br>"), std::string::npos);

    control<QRadioButton>(form, "diffRadio")->setChecked(true);
    ASSERT_TRUE(idle(form));
    EXPECT_NE(withoutMonteCarlo(form->HTMLText1->text()), mean);
    control<QRadioButton>(form, "meanRadio")->setChecked(true);
    ASSERT_TRUE(idle(form));
    EXPECT_EQ(withoutMonteCarlo(form->HTMLText1->text()), mean);
    EXPECT_TRUE(form->HTMLText1->plainText().startsWith("N1:\t57\r\nN2:\t43\r\n"))
        << form->HTMLText1->plainText().toStdString();

    // Refusals keep the series and the report.
    const QString report = form->HTMLText1->text();
    // The selection is still the nine values of "short", one fewer than the test accepts.
    script.expect(DialogKind::Error);
    form->execute();
    // The second argument of select is a number of columns, so this takes two columns of nine
    // rows.
    select(1, 2, 9);
    script.expect(DialogKind::Error);
    form->execute();
    EXPECT_EQ(form->series(), loaded);
    // The whole report is compared here, Monte Carlo lines included. Those differ between runs, so
    // equality also shows that nothing was computed again.
    EXPECT_EQ(form->HTMLText1->text(), report);
    EXPECT_EQ(script.texts(DialogKind::Error),
              (QStringList{"At least 10 values required", "One column must be selected"}));
}

TEST_F(SeriesTestWindows, RunsQuittingWhileComputingEndsCleanly)
{
    // A long column of zeros and ones, so that the computing is still pending when the application
    // quits. The remainder decides the value: i = 3 gives 6 and so 0, i = 4 gives 8 and so 1.
    std::vector<double> values(60000);
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<double>((i * 7919) % 13 > 6);
    column(1, "x", values);
    select(1, 1, 60000);
    auto* form = choose<TrunsForm>(timeseries::registerWindows);
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->processing());
    quitWhileComputing();
}

TEST_F(SeriesTestWindows, MannKendallOnNhtempWithAGap)
{
    testutil::ScriptedDialogs script;
    std::vector<std::string> cells;
    for (double v : tstest::rTestSeries(4))
        cells.push_back(std::to_string(v));
    // One empty cell within the series. The selection below counts it as a row, and the test has
    // to skip it without changing the statistic.
    cells.insert(cells.begin() + 20, "");
    column(1, "nhtemp", cells);
    column(2, "few", std::vector<double>{1, 2, 3});
    select(1, 1, static_cast<int>(cells.size()));
    auto* form = choose<TmannkendallForm>(timeseries::registerWindows);
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), "Mann-Kendall trend test");
    EXPECT_EQ(form->helpPage(), "mannkendall.html");
    // There is no wait for idle: the report must be complete when the window opens. The p value is
    // two-sided, twice the normal tail beyond 3.9778.
    EXPECT_EQ(form->HTMLText1->text().toStdString(),
              "<b><i>S</i> :</b><ind x=\"100\">624<br><b><i>Z</i> :</b><ind x=\"100\">3.9778<br>"
              "<b><i>p</i> (no trend):</b><ind x=\"100\">6.9566E-05<br>"
              "<br>There is a statistically significant increasing trend<br>");
    select(2, 1, 3);
    script.expect(DialogKind::Error);
    form->execute();
    select(1, 2, 3);
    script.expect(DialogKind::Error);
    form->execute();
    EXPECT_EQ(script.texts(DialogKind::Error),
              (QStringList{"At least 4 values required", "One column must be selected"}));
}

TEST_F(SeriesTestWindows, PointEventsOrderAndGapsDoNotMatter)
{
    testutil::ScriptedDialogs script;
    std::vector<double> coal = tstest::rTestSeries(5);
    std::vector<std::string> shuffled;
    // Steps of 37 modulo the length visit each index once as long as the length is not a multiple
    // of 37, so the column holds the same dates in another order. Both columns pass through
    // std::to_string, so their rounding is the same and the reports can be compared as text.
    for (std::size_t i = 0; i < coal.size(); ++i)
        shuffled.push_back(std::to_string(coal[(i * 37) % coal.size()]));
    shuffled.insert(shuffled.begin() + 5, "");
    std::vector<std::string> sorted;
    std::sort(coal.begin(), coal.end());
    for (double v : coal)
        sorted.push_back(std::to_string(v));
    column(1, "coal", sorted);
    column(2, "shuffled", shuffled);
    column(3, "same", std::vector<double>{4, 4, 4});
    select(1, 1, static_cast<int>(sorted.size()));
    auto* form = choose<TpointeventsForm>(timeseries::registerWindows);
    ASSERT_TRUE(form && idle(form));
    EXPECT_EQ(form->windowTitle(), "Point events");
    EXPECT_EQ(form->helpPage(), "pointevents.html");
    const std::string first = withoutMonteCarlo(form->HTMLText1->text());
    // Position 0 means that the report begins with this text; further digits of U may follow.
    EXPECT_EQ(first.find("<b>Density trend (Laplace test)</b><br><br><b><i>U</i>:</b><ind x=\"120\">-7.5817"), 0u)
        << first;
    EXPECT_TRUE(form->HTMLText1->plainText().contains("Mean waiting time:\t0.5843"));

    // The size includes the empty cell, so the last date is selected too.
    select(2, 1, static_cast<int>(shuffled.size()));
    form->execute();
    ASSERT_TRUE(idle(form));
    EXPECT_EQ(withoutMonteCarlo(form->HTMLText1->text()), first);

    const QString report = form->HTMLText1->text();
    // Three equal times span no interval, so there is no density or waiting time to test.
    select(3, 1, 3);
    script.expect(DialogKind::Error);
    form->execute();
    select(1, 2, 3);
    script.expect(DialogKind::Error);
    form->execute();
    EXPECT_EQ(form->HTMLText1->text(), report);
    EXPECT_EQ(script.texts(DialogKind::Error),
              (QStringList{"All event times are identical", "One column must be selected"}));
}

TEST_F(SeriesTestWindows, PointEventsBusyAndQuitting)
{
    // The added offset makes the gaps uneven while the times still ascend: they begin 0, 4, 4.7,
    // 5.4, with a step of 4 after every eleventh event and 0.7 otherwise.
    std::vector<double> times(20000);
    for (std::size_t i = 0; i < times.size(); ++i)
        times[i] = static_cast<double>(i) + 0.3 * static_cast<double>((i * 7919) % 11);
    column(1, "t", times);
    column(2, "u", std::vector<double>{1, 2, 3, 5});
    select(1, 1, 20000);
    auto* form = choose<TpointeventsForm>(timeseries::registerWindows);
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->processing());
    const TarrayE* loaded = form->times();
    select(2, 1, 4);
    form->execute(); // ignored while computing
    EXPECT_EQ(form->times(), loaded);
    quitWhileComputing();
}

TEST_F(SeriesTestWindows, MarkovGridEmbeddingAndRefusals)
{
    testutil::ScriptedDialogs script;
    // Six transitions, three from 1 to 2 and three from 2 to 1. Each of the four cells is expected
    // to hold 1.5, so chi-square is 4 * 1.5 * 1.5 / 1.5 = 6, with one degree of freedom.
    column(1, "seq", std::vector<double>{1, 2, 1, 2, 1, 2, 1});
    column(2, "ends", std::vector<double>{1, 2, 3, 1, 2, 1, 2, 3, 4});
    select(1, 1, 7);
    auto* form = choose<TmarkovForm>(timeseries::registerWindows);
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), "Markov chain");
    EXPECT_EQ(form->helpPage(), "markov.html");
    EXPECT_EQ(control<QLabel>(form, "chi2Label")->text(), "6");
    EXPECT_EQ(control<QLabel>(form, "pLabel")->text(), "0.01431");
    const auto* grid = control<ui::ResultGrid>(form, "Grid1");
    EXPECT_EQ(grid->colCount(), 3);
    EXPECT_EQ(grid->rowCount(), 3);
    EXPECT_EQ(grid->colWidth(1), 80);
    // cellText takes the column first, then the row. Row 0 and column 0 hold the state codes, so
    // the counts begin at (1, 1).
    EXPECT_EQ(grid->cellText(1, 0), "1");
    EXPECT_EQ(grid->cellText(0, 2), "2");
    EXPECT_EQ(grid->cellText(2, 1), "3");
    EXPECT_EQ(grid->cellText(1, 1), "0");

    // The combo box only rewrites the grid; the check box recomputes.
    const auto* test = form->test();
    control<QComboBox>(form, "matrixCombo")->setCurrentIndex(2);
    EXPECT_EQ(form->test(), test);
    EXPECT_EQ(grid->cellText(1, 1), "1.5");
    control<QCheckBox>(form, "embedCheck")->setChecked(true);
    EXPECT_NE(form->test(), test);
    // The combo box still shows the expected counts. Embedding rules out a state following itself,
    // so the diagonal falls from 1.5 to 0.
    EXPECT_EQ(grid->cellText(1, 1), "0");
    EXPECT_EQ(control<QLabel>(form, "pLabel")->text(), "NA"); // two states embedded: no degrees of freedom

    // A state without successor: the window keeps what it showed.
    const auto* chain = form->chain();
    // State 4 occurs only as the last value, so no transition leaves it.
    select(2, 1, 9);
    script.expect(DialogKind::Error);
    form->execute();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->chain(), chain);
    EXPECT_EQ(control<QLabel>(form, "pLabel")->text(), "NA");
    // The values run from 0 to 1000 and then return to 0. That makes 1001 states, one above the
    // limit, and gives state 1000 a successor, so the refusal can only be about the number of
    // states.
    std::vector<double> many(1002);
    for (std::size_t i = 0; i < many.size(); ++i)
        many[i] = static_cast<double>(i % 1001);
    column(3, "continuous", many);
    select(3, 1, 1002);
    script.expect(DialogKind::Error);
    form->execute();
    EXPECT_EQ(form->chain(), chain);
    EXPECT_EQ(script.texts(DialogKind::Error),
              (QStringList{"Found states without successors - exiting", "Too many different states (at most 1000)"}));
}

} // namespace seriestestsform_test
