/*
 * Checks that an expander starts collapsed and that a click on its caption or a call to
 * setExpanded shows and hides the content.
 */
#include "ui/expander.h"

#include <QCheckBox>
#include <QSignalSpy>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

TEST(Expander, CollapsedAtStartAndTheCaptionTogglesTheContent)
{
    ui::Expander expander("Significance lines");
    auto* box = new QCheckBox("inside", expander.content());
    expander.contentLayout()->addWidget(box);
    // A child counts as visible only when its ancestors are shown, so without this the visibility
    // checks would say nothing about collapsing.
    expander.show();
    auto* header = expander.findChild<QToolButton*>("expanderHeader");
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->text(), "Significance lines");
    EXPECT_FALSE(expander.isExpanded());
    EXPECT_FALSE(box->isVisible());
    QSignalSpy spy(&expander, &ui::Expander::expandedChanged);
    header->click();
    EXPECT_TRUE(expander.isExpanded());
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(header->arrowType(), Qt::DownArrow);
    expander.setExpanded(false);
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(header->arrowType(), Qt::RightArrow);
    // The spy was attached while collapsed, so it counts two changes: the click and the call to
    // setExpanded.
    EXPECT_EQ(spy.count(), 2);
}
