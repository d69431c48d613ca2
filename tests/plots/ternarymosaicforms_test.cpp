// The ternary, matrix and mosaic plot windows through the main menu.

#include "common/controls.h"
#include "common/windowtest.h"
#include "plotwindow.h"

#include "graph/ui/imageplotbox.h"
#include "plots/matrixplotform.h"
#include "plots/mosaicform.h"
#include "plots/registration.h"
#include "plots/sizetrackbar.h"
#include "plots/ternaryform.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QSlider>

#include <cmath>

using testutil::control;
using ui::DialogKind;

namespace ternarymosaicforms_test {

// Drives the plot windows as a user would: a test fills worksheet columns, selects a block, opens
// the plot and changes its controls, then reads the resulting graph and any error dialogs. A
// dialog must be announced to the script before the step that raises it, and the script's list of
// texts grows over the whole test. A window stays the same object when its plot is run again, so
// the first pointer remains usable. Gridding runs as a background task, so its result may be read
// only once the window is idle.
class TernaryMosaicWindow : public plotstest::PlotWindowTest {};

TEST_F(TernaryMosaicWindow, TernaryControlsZeroRowsAndRefusal)
{
    testutil::ScriptedDialogs script;
    column(1, "a", std::vector<double>{1, 2, 0, 1});
    column(2, "b", std::vector<double>{1, 1, 0, 3});
    column(3, "c", std::vector<double>{1, 0, 0, 1});
    column(4, "d", std::vector<double>{5, 6, 7, 8});
    // The arguments are the first column, the number of columns and the number of rows; two
    // columns are too few here.
    select(1, 2, 4);
    script.expect(DialogKind::Error);
    auto* form = run<TternaryForm>();
    EXPECT_EQ(script.texts(DialogKind::Error).last(), "3 or 4 columns required");
    EXPECT_FALSE(form->isVisible());

    // A row of zeros: the message once per rebuild, the window shown.
    select(1, 3, 4);
    script.expect(DialogKind::Error);
    run<TternaryForm>();
    EXPECT_TRUE(form->isVisible());
    // The count includes the refusal above, so this run added exactly one message.
    EXPECT_EQ(script.texts(DialogKind::Error).size(), 2);
    EXPECT_EQ(script.texts(DialogKind::Error).last(), "A row contains all zeros");
    // With three columns there is no size to show, so the bubble controls are hidden; a fourth
    // column brings the group back below. isVisibleTo tests the control's own state, apart from
    // whether the window is on screen.
    EXPECT_FALSE(control<QGroupBox>(form, "GroupBox1")->isVisibleTo(form));
    EXPECT_FALSE(control<QCheckBox>(form, "subtractCheck")->isVisibleTo(form));
    script.expect(DialogKind::Error);
    // Changing an option rebuilds the plot, and the zero row is reported again.
    control<QCheckBox>(form, "finegridCheck")->setChecked(true);
    EXPECT_EQ(script.texts(DialogKind::Error).size(), 3);

    // Two rows leave the zero row out of the selection, so the plot draws without a message.
    select(1, 4, 2);
    run<TternaryForm>();
    EXPECT_TRUE(control<QGroupBox>(form, "GroupBox1")->isVisibleTo(form));
    EXPECT_EQ(count(form->graph(), graph::otype::Bubble), 2);
    EXPECT_EQ(form->graph()->ternarylabel3, "c");
    script.expect(DialogKind::Error);
    control<QRadioButton>(form, "mapRadio")->setChecked(true);
    // The gridding error arrives from the task, so the dialog count is final only after the wait.
    // Two rows give at most two positions, one short of the minimum.
    ASSERT_TRUE(idle(form));
    EXPECT_EQ(script.texts(DialogKind::Error).size(), 4); // told once
    EXPECT_EQ(script.texts(DialogKind::Error).last(), "Need at least 3 unique points for gridding");
    EXPECT_FALSE(control<QLabel>(form, "Label1")->isVisibleTo(form));
    EXPECT_TRUE(form->graph()->colorscale);
    form->resize(700, 600);
    // Lets the resize and the layout that follows it take effect before the paint box is measured.
    QCoreApplication::processEvents();
    EXPECT_EQ(form->PaintBox1->height(), 700 - 181);
}

TEST_F(TernaryMosaicWindow, GriddedMapSolvesOnceAsATask)
{
    // 400 distinct points on a spiral inside the triangle.
    std::vector<double> a, b, c, z;
    for (int i = 0; i < 400; ++i) {
        // a, b and c add up to 1.02 for every i; for i = 0 they are 0.05, 0.01 and 0.96. As a
        // grows at each step while the sum stays constant, no two points share a position and none
        // are merged.
        const double t = 0.05 + 0.9 * i / 400.0, u = std::fmod(i * 0.618034, 1.0);
        a.push_back(t);
        b.push_back((1 - t) * u + 0.01);
        c.push_back((1 - t) * (1 - u) + 0.01);
        z.push_back(std::sin(7.0 * i / 400) + t);
    }
    column(1, "a", a);
    column(2, "b", b);
    column(3, "c", c);
    column(4, "z", z);
    select(1, 4, 400);
    auto* form = run<TternaryForm>();
    ASSERT_TRUE(form->isVisible());
    EXPECT_FALSE(form->processing());
    // The window opens with bubbles, so no solve has started and no map is held.
    EXPECT_EQ(form->gridMap(), nullptr);
    control<QRadioButton>(form, "mapRadio")->setChecked(true);
    EXPECT_TRUE(form->processing());
    EXPECT_FALSE(control<QCheckBox>(form, "convexCheck")->isEnabled());
    ASSERT_TRUE(idle(form));
    // The task's end reaches the window through the event loop, so pending events are processed
    // before the map is read.
    QCoreApplication::processEvents();
    ASSERT_TRUE(form->gridMap() && form->gridMap()->error.empty());
    EXPECT_EQ(count(form->graph(), graph::otype::Matrix), 1);

    // A later option redraws from the held solution without a task.
    const auto* held = form->gridMap();
    control<QCheckBox>(form, "labelsCheck")->setChecked(true);
    EXPECT_FALSE(form->processing());
    EXPECT_EQ(form->gridMap(), held);
    EXPECT_EQ(count(form->graph(), graph::otype::Matrix), 1);

    numlib::TmyarrayP arr;
    ASSERT_TRUE(main.getarray(arr, false));
    // Solves the same selection directly on this thread; the grids must agree exactly, not just
    // within a tolerance.
    const plots::ternary::GridMap direct = plots::ternary::trigrid(*arr);
    EXPECT_EQ(direct.grid, form->gridMap()->grid);

    // A new run solves again; closing the busy window cancels the solve.
    run<TternaryForm>();
    EXPECT_TRUE(form->processing());
    QPointer<TternaryForm> alive = form;
    form->close();
    // Closing only schedules the window's deletion. Deferred deletes are delivered explicitly
    // here, and the QPointer then turns null; form must not be used after this.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ui::cancelAndWaitTasks();
    EXPECT_FALSE(alive);
}

TEST_F(TernaryMosaicWindow, MatrixContoursFollowTheColourMap)
{
    column(1, "a", std::vector<double>{1, 2, 3, 4});
    column(2, "b", std::vector<double>{2, 4, 6, 3});
    column(3, "c", std::vector<double>{3, 1, 2, 5});
    select(1, 3, 4);
    auto* form = run<TmatrixplotForm>();
    ASSERT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), "Matrix plot");
    EXPECT_DOUBLE_EQ(form->graph()->xlabeloffset, -0.5);
    control<QCheckBox>(form, "contoursCheck")->setChecked(true);
    ASSERT_GT(count(form->graph(), graph::otype::Polyline), 0);
    // The contours are added last, so the last object in the graph is a contour line.
    EXPECT_EQ(form->graph()->grobjects.back().Color, 0xFF000000u);
    // Setting the field alone redraws nothing. Ticking the column labels forces the rebuild that
    // picks the new contour colour.
    form->graph()->colorscheme = 3;
    control<QCheckBox>(form, "xlabelsCheck")->setChecked(true);
    EXPECT_EQ(form->graph()->grobjects.back().Color, 0xFF0000FFu);
    EXPECT_EQ(form->graph()->xlabelstringlist, (StringList{"a", "b", "c"}));
}

TEST_F(TernaryMosaicWindow, MosaicRefusalsSpacingAndAnnotation)
{
    testutil::ScriptedDialogs script;
    column(1, "x", std::vector<double>{10, 30});
    column(2, "y", std::vector<double>{30, -10});
    column(3, "w", std::vector<double>{1, 1});
    // The block also contains the -10, but the number of columns is refused first.
    select(1, 3, 2);
    script.expect(DialogKind::Error);
    auto* form = run<TmosaicForm>();
    EXPECT_EQ(script.texts(DialogKind::Error).last(), "Too many columns - must be either 2, or 1 with groups");
    select(1, 2, 2);
    script.expect(DialogKind::Error);
    run<TmosaicForm>();
    EXPECT_EQ(script.texts(DialogKind::Error).last(), "Negative values not supported");
    EXPECT_FALSE(form->isVisible());

    // An empty cell is accepted and still gets its rectangle, so two rows by two columns make
    // four.
    column(2, "y", std::vector<std::string>{"30", ""});
    run<TmosaicForm>();
    ASSERT_TRUE(form->isVisible());
    EXPECT_EQ(count(form->graph(), graph::otype::Rec), 4);
    int draws = 0;
    QObject::connect(form, &plots::PlotFrame::replotted, [&] { ++draws; });
    // Choosing one radio button also switches another one off, yet the plot must be drawn only
    // once.
    control<QRadioButton>(form, "givenRadio")->setChecked(true);
    EXPECT_EQ(draws, 1);
    control<QSlider>(form, "spacingTrack")->setValue(0);
    EXPECT_EQ(control<QLabel>(form, "Label1")->text(), "Spacing: 0");
    // Without spacing the columns fill exactly 0 to 100.
    EXPECT_EQ(form->graph()->xscaleend, 100);

    // One count column with a single group column.
    column(4, "g", std::vector<std::string>{"a", "b"}, "Group");
    // Takes column 3 as the counts and column 4 as the only group column, one fewer than the
    // mosaic needs.
    select(3, 2, 2);
    script.expect(DialogKind::Error);
    run<TmosaicForm>();
    EXPECT_EQ(script.texts(DialogKind::Error).last(), "Must have either 2 or 3 group columns");
}

} // namespace ternarymosaicforms_test
