/*
 * Shows a new main form and checks its caption, its object name and a central widget of exactly
 * the fixed client size.
 */
#include "shell/mainform.h"

#include <QMenuBar>
#include <gtest/gtest.h>

namespace {

TEST(MainForm, StartsUntitledWithItsClientArea)
{
    TmainForm form;
    form.show();
    EXPECT_EQ(form.windowTitle(), "Untitled");
    EXPECT_EQ(form.objectName(), "mainForm");
    ASSERT_NE(form.centralWidget(), nullptr);
    EXPECT_EQ(form.centralWidget()->width(), TmainForm::kClientWidth);
    EXPECT_EQ(form.centralWidget()->height(), TmainForm::kClientHeight);
}

} // namespace
