// The insolation window offscreen with scripted dialogs: the file asked for at
// the first use, the defaults' table, mode 4, one row, the failure table in
// order, the mended refusals, reading errors, and the enabled controls.

#include "common/controls.h"
#include "common/dialogscript.h"
#include "common/tempfiles.h"
#include "common/windowtest.h"

#include "timeseries/insolationform.h"
#include "timeseries/registration.h"
#include "ui/resultgrid.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>
#include <fstream>
#include <string>

namespace insolationform_test {

using testutil::control;
using ui::DialogKind;

// A file in the orbital layout: a header, then records 0, -1, ... kyr with
// constant e, obliquity and varpi.
std::string orbitalFile(const testutil::TempDir& dir, int records, double e = 0.02)
{
    // Times run back from 0 in steps of 1 kyr, so 3200 records reach -3199 kyr and 1200 reach
    // -1199 kyr. The count has to cover the start time a test asks for.
    const std::string path = dir.file("orbit.txt");
    std::ofstream out(path);
    out << "synthetic\n";
    out.precision(17);
    for (int i = 0; i < records; ++i)
        out << -i << ' ' << e << " 0.41 1.5\n";
    // The stream's destructor flushes and closes the file on return, so a caller can open the path
    // at once.
    return path;
}

class InsolationWindow : public testutil::WindowTest {
protected:
    // An empty file name scripts the file dialog as refused. The window still opens, and the
    // missing file is reported by the next run.
    TinsolationForm* openWith(testutil::ScriptedDialogs& script, const std::string& file)
    {
        script.expect(DialogKind::Information);
        if (file.empty())
            script.expect(DialogKind::OpenFile, false);
        else
            script.expect(DialogKind::OpenFile, true, QString::fromStdString(file));
        return choose<TinsolationForm>(timeseries::registerWindows);
    }
    // The click only starts the run, which goes on after click() returns. Waiting for idle here is
    // what lets a test read the grid and the status straight after this call.
    static void compute(TinsolationForm* form)
    {
        control<QPushButton>(form, "computeButton")->click();
        EXPECT_TRUE(idle(form));
    }
    // cellText takes the column first and the row second; row 0 holds the headings, so rowCount is
    // one more than the number of times.
    static ui::ResultGrid* grid(TinsolationForm* form) { return control<ui::ResultGrid>(form, "Grid1"); }
    static QString status(TinsolationForm* form) { return control<QLabel>(form, "statusLabel")->text(); }
    static void setText(TinsolationForm* form, const char* name, const QString& text)
    {
        control<QLineEdit>(form, name)->setText(text);
    }
};

TEST_F(InsolationWindow, DefaultsModeFourAndOneRow)
{
    testutil::TempDir dir("insolation_window");
    testutil::ScriptedDialogs script;
    auto* form = openWith(script, orbitalFile(dir, 3200));
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), "Insolation");
    EXPECT_EQ(control<QLineEdit>(form, "startEdit")->text(), "-2");
    EXPECT_TRUE(control<QRadioButton>(form, "RadioButton3")->isChecked());

    compute(form);
    auto* g = grid(form);
    // From -2 Myr to 0 in steps of 1 kyr there are 2001 times, and the heading row makes 2002.
    ASSERT_EQ(g->rowCount(), 2002);
    EXPECT_EQ(g->cellText(0, 0), "kyr");
    EXPECT_EQ(g->cellText(1, 0), "W/m2");
    EXPECT_EQ(g->cellText(0, 1), "-2000");
    EXPECT_EQ(g->cellText(0, 2001), "0");
    EXPECT_EQ(status(form), "Done");

    // Mode 4 ignores the latitude: 1368 / (4 sqrt(1 - e^2)).
    control<QRadioButton>(form, "RadioButton4")->setChecked(true);
    // The default mode refuses such text with an error dialog. None is expected here, so a check
    // that still looked at the latitude would show up in unexpected().
    setText(form, "latEdit", "abc");
    setText(form, "startEdit", "-1");
    setText(form, "endEdit", "-1");
    compute(form);
    ASSERT_EQ(g->rowCount(), 2); // start equal to end: one row
    // 1368 / 4 is 342, and dividing by sqrt(1 - 0.0004) gives 342.0684. The cell is rounded to
    // 342.068, so the tolerance has to be wider than that rounding.
    EXPECT_NEAR(std::stod(g->cellText(1, 1)), 1368.0 / (4.0 * std::sqrt(1.0 - 0.02 * 0.02)), 1e-3);
    EXPECT_EQ(g->cellText(1, 1), "342.068");

    // Two runs with the same request read the file once.
    const int reads = form->fileReads();
    compute(form);
    EXPECT_EQ(form->fileReads(), reads);
    EXPECT_TRUE(script.unexpected().empty());
}

TEST_F(InsolationWindow, CancelledRunKeepsTheTableAndClearsComputing)
{
    testutil::TempDir dir("insolation_cancel");
    testutil::ScriptedDialogs script;
    auto* form = openWith(script, orbitalFile(dir, 3200));
    ASSERT_TRUE(form);
    compute(form);
    ASSERT_EQ(grid(form)->rowCount(), 2002);

    // 500,001 rows: cancelled at once, long before the end.
    setText(form, "startEdit", "-3");
    setText(form, "endEdit", "-1");
    // 2,000,000 years in steps of 4 give 500,000 steps and 500,001 rows, still below the limit of
    // 1,000,000 that would refuse the run.
    setText(form, "stepEdit", "4");
    // The button is clicked directly because compute() would wait for the run to finish, and
    // cancelRun has to arrive while processing() is still true.
    control<QPushButton>(form, "computeButton")->click();
    ASSERT_TRUE(form->processing());
    EXPECT_EQ(status(form), "Computing");
    form->cancelRun();
    EXPECT_TRUE(idle(form));
    // A cancelled run leaves the status empty, whereas finished and refused runs leave Done.
    EXPECT_EQ(status(form), "");
    EXPECT_EQ(grid(form)->rowCount(), 2002);
    EXPECT_TRUE(script.unexpected().empty());
}

TEST_F(InsolationWindow, FailuresInOrderLeaveTheGrid)
{
    testutil::TempDir dir("insolation_failures");
    testutil::ScriptedDialogs script;
    auto* form = openWith(script, orbitalFile(dir, 1200));
    ASSERT_TRUE(form);
    // 1200 records end at -1199 kyr, short of the default start of -2 Myr.
    setText(form, "startEdit", "-0.5");
    compute(form);
    const int rows = grid(form)->rowCount();
    ASSERT_EQ(rows, 502);

    struct Case {
        const char* step;
        const char* start;
        const char* end;
        const char* lat;
        const char* message;
    };
    // Bad entries stay in the boxes whose turn has not come, so the messages prove the order of
    // the checks: step, start, end, start against end, number of steps, latitude. In the first row
    // all four boxes are bad and only the step is reported; in the last one nothing but the
    // latitude is wrong.
    const Case cases[] = {
        {"x", "y", "z", "w", "Invalid value for Step size (years): enter a number of at least 1"},
        {"0.5", "y", "z", "w", "Invalid value for Step size (years): enter a number of at least 1"},
        // A step of exactly 1 year passes: the next check speaks.
        {"1", "y", "z", "w", "Invalid value for Start time (myr): enter a number from -250 to 0"},
        {"1", "-1", "z", "w", "Invalid value for End time (myr): enter a number from -250 to 0"},
        {"1", "-251", "0", "w", "Invalid value for Start time (myr): enter a number from -250 to 0"},
        {"1", "-1", "0.5", "w", "Invalid value for End time (myr): enter a number from -250 to 0"},
        {"1", "-0.5", "-1", "w", "Start time must not be later than end time"},
        {"1", "-1.000001", "0", "w", "Too many time steps (at most 1000000)"},
        {"1000", "-0.5", "0", "w", "Invalid value for Earth latitude (degrees): enter a number"},
    };
    for (const Case& c : cases) {
        // Each case fills all four boxes again, since a refusal puts an older value back into the
        // box it refused.
        setText(form, "stepEdit", c.step);
        setText(form, "startEdit", c.start);
        setText(form, "endEdit", c.end);
        setText(form, "latEdit", c.lat);
        script.expect(DialogKind::Error);
        compute(form);
        EXPECT_EQ(script.texts(DialogKind::Error).back(), c.message);
        EXPECT_EQ(grid(form)->rowCount(), rows) << c.message;
        EXPECT_EQ(status(form), "Done") << c.message;
    }
    // Exactly 1,000,000 rows pass the count check (1-year step over 999,999 years).
    setText(form, "latEdit", "0");
    // RadioButton1 is the mode that uses the true longitude. Step, start and end are still valid
    // from the last case, so this box is the one bad entry.
    control<QRadioButton>(form, "RadioButton1")->setChecked(true);
    setText(form, "longEdit", "east");
    script.expect(DialogKind::Error);
    compute(form);
    EXPECT_EQ(script.texts(DialogKind::Error).back(), "Invalid value for True longitude (degrees): enter a number");
    // A refused box gets back the last value taken.
    EXPECT_EQ(control<QLineEdit>(form, "longEdit")->text(), "0");
    EXPECT_EQ(control<QLineEdit>(form, "latEdit")->text(), "0");
    EXPECT_TRUE(script.unexpected().empty());
}

TEST_F(InsolationWindow, FileProblemsAndModeTable)
{
    testutil::TempDir dir("insolation_files");
    {
        testutil::ScriptedDialogs script;
        auto* form = openWith(script, "");
        ASSERT_TRUE(form);
        script.expect(DialogKind::Error);
        compute(form);
        EXPECT_EQ(script.texts(DialogKind::Error).back(), "La04 orbital file not found");
        EXPECT_EQ(status(form), "Done");

        // The enabled controls follow the mode.
        struct Mode {
            const char* button;
            bool lon, meanlon, list, dates;
        };
        for (const Mode& m :
             {Mode{"RadioButton1", true, false, false, false}, Mode{"RadioButton2", false, true, true, false},
              Mode{"RadioButton3", false, false, false, true}, Mode{"RadioButton4", false, false, false, false}}) {
            control<QRadioButton>(form, m.button)->setChecked(true);
            EXPECT_EQ(control<QLineEdit>(form, "longEdit")->isEnabled(), m.lon) << m.button;
            EXPECT_EQ(control<QLabel>(form, "Label5")->isEnabled(), m.lon) << m.button;
            EXPECT_EQ(control<QLineEdit>(form, "meanlongEdit")->isEnabled(), m.meanlon) << m.button;
            EXPECT_EQ(control<QListWidget>(form, "ListBox1")->isEnabled(), m.list) << m.button;
            EXPECT_EQ(control<QRadioButton>(form, "RadioButton5")->isEnabled(), m.dates) << m.button;
            EXPECT_TRUE(control<QLineEdit>(form, "latEdit")->isEnabled());
        }
        form->close();
        // Deferred deletes wait until control returns to an event loop, which does not happen
        // inside the test body. Sending them by hand destroys a window that close() marked for
        // deletion before the next one opens, so form must not be used after this.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    const std::string bad = dir.file("letter.txt");
    {
        std::ofstream out(bad);
        out << "header\n";
        for (int i = 0; i < 1200; ++i)
            out << -i << (i == 7 ? " 0.0a2" : " 0.02") << " 0.41 1.5\n";
    }
    testutil::ScriptedDialogs script;
    auto* form = openWith(script, bad);
    ASSERT_TRUE(form);
    setText(form, "startEdit", "-0.5");
    script.expect(DialogKind::Error);
    compute(form);
    EXPECT_EQ(script.texts(DialogKind::Error).back(), "Error reading the orbital parameters file at line 9");
    EXPECT_EQ(status(form), "Done");
    EXPECT_TRUE(script.unexpected().empty());
}

} // namespace insolationform_test
