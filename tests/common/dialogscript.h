#pragma once
// Scripted dialogs for window tests: every dialog a test does not script
// fails the test with its text instead of blocking, and every scripted answer
// must be used by the end of the test.

#include "ui/dialogs.h"

#include <gtest/gtest.h>

namespace testutil {

class ScriptedDialogs : public ui::DialogScript {
public:
    ScriptedDialogs()
    {
        onUnexpected = [](const QString& what) { ADD_FAILURE() << what.toStdString(); };
    }
    ~ScriptedDialogs() { EXPECT_EQ(pending(), 0u) << "scripted dialogs that never came"; }
};

} // namespace testutil
