// The network plot and Venn diagram windows through the main menu.

#include "common/controls.h"
#include "common/windowtest.h"
#include "plotwindow.h"

#include "base/platformrandom.h"
#include "graph/ui/imageplotbox.h"
#include "numlib/random.h"
#include "plots/networkform.h"
#include "plots/vennform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

using testutil::control;
using ui::DialogKind;

namespace networkvennforms_test {

// Drives the network and Venn windows as a user would: cells are filled, a range is selected, the
// window is run from the menu, and its controls are then changed one at a time. A dialog has to be
// announced to the script before the action that opens it. Running a window again reuses the same
// form, so the pointer from a refused first run stays good for the later ones. Stored node
// positions or similarities, compared before and after a step, show whether the plot was computed
// again.
class NetworkVennWindow : public plotstest::PlotWindowTest {
protected:
    void fiveRows()
    {
        column(1, "a", std::vector<double>{1, 2, 3, 4, 5});
        column(2, "b", std::vector<double>{2, 1, 4, 3, 6});
        column(3, "c", std::vector<double>{5, 3, 2, 2, 1});
        // Five rows against three columns: enough for a network, yet too narrow to serve as a
        // user-supplied matrix, which the failure test depends on.
        select(1, 3, 5);
    }
};

TEST_F(NetworkVennWindow, NetworkRecomputesOnlyWhenItShould)
{
    testutil::ScriptedDialogs script;
    column(1, "a", std::vector<double>{1, 2, 3});
    select(1, 1, 3);
    script.expect(DialogKind::Error);
    // The form is returned even though the run was refused; it just stays hidden.
    auto* form = run<TnetworkForm>();
    EXPECT_EQ(script.texts(DialogKind::Error).last(), "At least 2 rows and 2 columns required");
    EXPECT_FALSE(form->isVisible());

    fiveRows();
    run<TnetworkForm>();
    ASSERT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), "Network plot");
    EXPECT_EQ(form->helpPage(), "network.html");
    EXPECT_EQ(control<QComboBox>(form, "corrCombo")->count(), 25);
    EXPECT_EQ(control<QComboBox>(form, "corrCombo")->currentText(), "Euclidean");
    // The force-directed layout is chosen because a new computation draws new random numbers and
    // so moves the nodes. The circular layout would give the same positions again and hide a
    // needless recomputation.
    control<QComboBox>(form, "algoCombo")->setCurrentIndex(1);
    const TarrayE x = form->net().x;
    // Labels, node scaling, edge lengths and the slider affect the drawing alone, so the positions
    // must survive all four changes.
    control<QCheckBox>(form, "labelsCheck")->setChecked(true);
    control<QCheckBox>(form, "scalenodesCheck")->setChecked(false);
    control<QCheckBox>(form, "edgelengthCheck")->setChecked(false);
    control<QSlider>(form, "TrackBar1")->setValue(150);
    EXPECT_EQ(control<QLabel>(form, "Label4")->text(), "150");
    EXPECT_EQ(form->net().x, x);
    control<QPushButton>(form, "redrawButton")->click();
    EXPECT_NE(form->net().x, x);
    const TarrayE y = form->net().x;
    // A valid number typed into the box takes effect at once, without Redraw, and recomputes the
    // layout.
    control<QLineEdit>(form, "cutoffEdit")->setText("30");
    EXPECT_EQ(form->cutoffValue(), 30);
    EXPECT_NE(form->net().x, y);

    // Clearing the box to type a new cutoff says nothing and keeps the last
    // one; Redraw with a text that is no number refuses it once, naming what
    // the box takes, and gives the box back the last cutoff.
    const TarrayE z = form->net().x;
    for (const char* text : {"", "-", "abc"})
        control<QLineEdit>(form, "cutoffEdit")->setText(text);
    EXPECT_EQ(form->cutoffValue(), 30);
    EXPECT_EQ(form->net().x, z);
    script.expect(DialogKind::Error);
    control<QPushButton>(form, "redrawButton")->click();
    // Counted over the whole script, so the three unfinished texts typed before must have raised
    // no such message either.
    EXPECT_EQ(script.texts(DialogKind::Error).count("Invalid value for Edge cutoff (%): enter a number"), 1);
    EXPECT_EQ(control<QLineEdit>(form, "cutoffEdit")->text(), "30");
    EXPECT_EQ(form->cutoffValue(), 30);
    EXPECT_EQ(form->net().x, z);
    // Redraw takes the cutoff as typed.
    {
        // With its signals blocked, the box changes without the form hearing of it, so 40 can
        // reach the cutoff through Redraw alone. The inner scope ends the blocking before the
        // click.
        const QSignalBlocker typed(control<QLineEdit>(form, "cutoffEdit"));
        control<QLineEdit>(form, "cutoffEdit")->setText("40");
    }
    control<QPushButton>(form, "redrawButton")->click();
    EXPECT_EQ(form->cutoffValue(), 40);
    EXPECT_NE(form->net().x, z);

    form->resize(800, 600);
    // Lets the pending resize events arrive, as the paint box gets its new size through them.
    QCoreApplication::processEvents();
    EXPECT_EQ(form->PaintBox1->height(), form->PaintBox1->width() + 20);
}

TEST_F(NetworkVennWindow, NetworkFailuresKeepTheEarlierPlot)
{
    testutil::ScriptedDialogs script;
    fiveRows();
    auto* form = run<TnetworkForm>();
    ASSERT_TRUE(form->isVisible());
    // The object count and the similarity matrix are kept as the mark of the first plot; each
    // refused change below must leave them alone.
    const auto objects = form->graph()->grobjects.size();
    const TarrayDD before = form->net().carr;
    auto* index = control<QComboBox>(form, "corrCombo");

    script.expect(DialogKind::Error);
    // Entry 24, the last of the 25, takes the cells as a ready matrix. Five rows and three columns
    // don't fit, so the combo must go back to entry 0.
    index->setCurrentIndex(24);
    EXPECT_EQ(script.texts(DialogKind::Error).last(), "A user-supplied matrix needs at least as many columns as rows");
    EXPECT_EQ(index->currentIndex(), 0);
    EXPECT_EQ(form->net().carr, before);
    EXPECT_EQ(form->graph()->grobjects.size(), objects);

    // Sequences that differ everywhere: the Jukes-Cantor distance is undefined.
    column(4, "s1", std::vector<double>{1, 1, 1, 1, 1});
    column(5, "s2", std::vector<double>{2, 2, 2, 2, 2});
    script.expect(DialogKind::Error);
    index->setCurrentIndex(18);
    // One refused choice gives the message once, not once for each pair of sequences.
    EXPECT_EQ(script.texts(DialogKind::Error).count("Undefined Jukes-Cantor distance (p>0.75)"), 1);
    EXPECT_EQ(index->currentIndex(), 0);
    EXPECT_EQ(form->net().carr, before);

    // While a task holds the platform generator the force-directed layout
    // and Redraw are refused; the circular layout is not.
    {
        // The lease ends with this block, so the platform generator is free again when the shared
        // one is taken below.
        const plotstest::HeldGenerators held(numlib::RandomLease::Platform);
        script.expect(DialogKind::Information);
        control<QComboBox>(form, "algoCombo")->setCurrentIndex(1);
        EXPECT_EQ(script.texts(DialogKind::Information).last().toStdString(), ui::kRandomBusy);
        EXPECT_EQ(control<QComboBox>(form, "algoCombo")->currentIndex(), 0);
        control<QPushButton>(form, "redrawButton")->click();
        EXPECT_EQ(form->net().carr, before);
    }

    // "Raup-Crick" while a task holds the shared generator.
    const plotstest::HeldGenerators shared(numlib::RandomLease::Shared);
    script.expect(DialogKind::Information);
    index->setCurrentIndex(16);
    EXPECT_EQ(script.texts(DialogKind::Information).last().toStdString(), ui::kRandomBusy);
    EXPECT_EQ(index->currentIndex(), 0);
}

TEST_F(NetworkVennWindow, VennShapesBoxAndColourScheme)
{
    testutil::ScriptedDialogs script;
    column(1, "n", std::vector<double>{10, 10});
    select(1, 1, 2);
    script.expect(DialogKind::Error);
    // Two rows in a single column fit none of the accepted shapes.
    auto* form = run<TvennForm>();
    EXPECT_EQ(
        script.texts(DialogKind::Error).last(),
        "Venn requires either 2 rows and 2 columns (for two sets); or 1 column and 3 or 4 rows (two sets), or 7 or 8 "
        "rows (three sets)");
    // Three rows in one column are a valid shape, so this run gets as far as the check for
    // negative counts.
    column(1, "n", std::vector<double>{10, -1, 5});
    select(1, 1, 3);
    script.expect(DialogKind::Error);
    run<TvennForm>();
    EXPECT_EQ(script.texts(DialogKind::Error).last(), "Negative values not supported");
    EXPECT_FALSE(form->isVisible());

    column(1, "n", std::vector<double>{10, 10, 5, 20});
    column(2, "m", std::vector<double>{4, 3, 2, 1});
    select(1, 2, 2);
    run<TvennForm>();
    ASSERT_TRUE(form->isVisible());
    EXPECT_EQ(form->helpPage(), "venn.html");
    auto* box = control<QCheckBox>(form, "outsideboxCheck");
    // A table of two rows and two columns has a cell for what lies in neither set, so there is
    // something for the box to show.
    EXPECT_TRUE(box->isEnabled());
    box->setChecked(true);
    EXPECT_EQ(count(form->graph(), graph::otype::Rec), 1);
    // Three rows hold no count outside the sets. The box must be switched off as well as disabled,
    // or the earlier choice would stay in force unseen.
    select(1, 1, 3);
    run<TvennForm>();
    EXPECT_FALSE(box->isEnabled());
    EXPECT_FALSE(box->isChecked());
    // The fourth row is the count outside both sets, which makes the box available again.
    select(1, 1, 4);
    run<TvennForm>();
    EXPECT_TRUE(box->isEnabled());

    // A colour scheme chosen in the graph settings redraws in its colours.
    const std::uint32_t before = form->graph()->grobjects.front().Color;
    form->graph()->discretecolorscheme = 2;
    // The callback is called by hand after the scheme is set on the graph, so the redraw has to
    // read it from there. The first object is looked up anew afterwards, since a redraw may
    // replace the objects.
    form->graph()->plotcallback();
    EXPECT_NE(form->graph()->grobjects.front().Color, before);
}

} // namespace networkvennforms_test
