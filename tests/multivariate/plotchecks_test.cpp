// The scatter plot's check boxes: captions, names and order as given,
// unchecked, each change redrawing once.

#include "common/controls.h"

#include "multivariate/plotchecks.h"

#include <QCheckBox>
#include <QWidget>
#include <gtest/gtest.h>

TEST(PlotChecks, BoxesAsGivenAndEachToggleRedraws)
{
    QWidget parent;
    int redraws = 0;
    const multivariate::PlotChecks checks(
        &parent, {{"95% ellipses", "ellipseCheck"}, {"Convex hulls", "convexCheck"}, {"Row labels", "labelsCheck"}},
        [&] { ++redraws; });
    ASSERT_EQ(checks.boxes().size(), 3u);
    EXPECT_EQ(checks.boxes()[0]->text(), "95% ellipses");
    EXPECT_EQ(checks.boxes()[1]->objectName(), "convexCheck");
    EXPECT_EQ(testutil::control<QCheckBox>(parent, "labelsCheck")->text(), "Row labels");
    for (QCheckBox* b : checks.boxes())
        EXPECT_FALSE(b->isChecked());
    EXPECT_FALSE(checks.checked("convexCheck"));
    testutil::control<QCheckBox>(parent, "convexCheck")->setChecked(true);
    EXPECT_EQ(redraws, 1);
    EXPECT_TRUE(checks.checked("convexCheck"));
    EXPECT_FALSE(checks.checked("noSuchCheck"));
    EXPECT_EQ(checks.box("noSuchCheck"), nullptr);
}
