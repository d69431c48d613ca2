/*
 * Takes runWithProgress() through work that finishes, is cancelled and fails, and checks the
 * returned flag and the messages that reach the sink each time.
 */
#include "base/messages.h"
#include "common/progresscancel.h"
#include "ui/progresswindow.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

TEST(ProgressWindow, FinishedCancelledAndFailedWork)
{
    base::RecordingSink shown;
    base::ScopedMessageSink scope(shown);

    // Finished: the work's messages are shown afterwards, once.
    int progressSeen = -1;
    EXPECT_TRUE(ui::runWithProgress(nullptr, "Work", [&](const base::ProgressCallback& progress) {
        for (int k = 0; k <= 10; ++k)
            EXPECT_TRUE(progress(k, 10));
        base::showWarning("done with a warning");
        progressSeen = 10;
    }));
    EXPECT_EQ(progressSeen, 10);
    EXPECT_EQ(shown.texts(), std::vector<std::string>{"done with a warning"});

    // Cancelled: the work sees its progress refused and nothing it said is shown.
    std::atomic<bool> sawCancel{false};
    testutil::CancelProgress cancel;
    EXPECT_FALSE(ui::runWithProgress(nullptr, "Work", [&](const base::ProgressCallback& progress) {
        base::showError("not shown");
        // The loop has no other way out than a refused progress call; throwing Cancelled then ends
        // the work as cancelled rather than failed.
        for (;;) {
            if (!progress(1, 2)) {
                sawCancel = true;
                throw base::Cancelled();
            }
            std::this_thread::yield();
        }
    }));
    EXPECT_TRUE(cancel.clicked());
    EXPECT_TRUE(sawCancel);
    // The sink serves all three parts, so the one text is still the warning from the finished
    // work; the error reported before the cancel was dropped.
    EXPECT_EQ(shown.texts().size(), 1u);

    // Failed: its text is shown.
    EXPECT_FALSE(ui::runWithProgress(
        nullptr, "Work", [](const base::ProgressCallback&) { throw std::runtime_error("The work broke"); }));
    EXPECT_EQ(shown.texts().back(), "The work broke");
}
