// The check boxes beside a plot: captions, names, order and first states as
// given, each bound to its flag of the plot's options, each change redrawing
// once.

#include "common/controls.h"

#include "multivariate/plotchecks.h"
#include "ui/analysisform.h"
#include "ui/options.h"

#include <QCheckBox>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

struct Flags {
    bool ellipses = false;
    bool hulls = false;
    bool labels = true;
};

} // namespace

TEST(PlotChecks, BoxesAsGivenBoundToTheirFlagsAndEachToggleRedraws)
{
    QWidget parent;
    auto* column = new QVBoxLayout(&parent);
    column->addStretch(); // the column keeps to the top, as a side page's
    const ui::SidePage page{&parent, column};
    ui::BoundOptions<Flags> options(&parent);
    int redraws = 0;
    const std::vector<QCheckBox*> boxes =
        multivariate::addFlagBoxes<Flags>(page, options,
                                          {{"95% ellipses", "ellipseCheck", &Flags::ellipses},
                                           {"Convex hulls", "convexCheck", &Flags::hulls, true},
                                           {"Row labels", "labelsCheck", &Flags::labels}},
                                          [&] { ++redraws; });
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0]->text(), "95% ellipses");
    EXPECT_EQ(boxes[1]->objectName(), "convexCheck");
    EXPECT_EQ(column->indexOf(boxes[2]), 2);
    EXPECT_EQ(testutil::control<QCheckBox>(parent, "labelsCheck")->text(), "Row labels");
    EXPECT_FALSE(boxes[0]->isChecked());
    EXPECT_TRUE(boxes[1]->isChecked());
    EXPECT_FALSE(boxes[2]->isChecked());
    EXPECT_EQ(redraws, 0);
    // The flags read the boxes, whatever the base says.
    Flags f = options.current({.ellipses = true, .hulls = false, .labels = true});
    EXPECT_FALSE(f.ellipses);
    EXPECT_TRUE(f.hulls);
    EXPECT_FALSE(f.labels);
    testutil::control<QCheckBox>(parent, "ellipseCheck")->setChecked(true);
    EXPECT_EQ(redraws, 1);
    EXPECT_TRUE(options.current().ellipses);
    boxes[1]->setChecked(false);
    EXPECT_EQ(redraws, 2);
    EXPECT_FALSE(options.current().hulls);
}

TEST(PlotChecks, RowsAndColumnsStartWithRowsColumnsAndLabels)
{
    const auto boxes = multivariate::rowColumnBoxes();
    ASSERT_EQ(boxes.size(), 6u);
    const char* names[] = {"rowsCheck",        "columnsCheck", "labelsCheck",
                           "grouplabelsCheck", "convexCheck",  "ellipseCheck"};
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_EQ(boxes[i].name, names[i]);
        EXPECT_EQ(boxes[i].checked, i < 3) << names[i];
    }
}
