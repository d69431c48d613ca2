/*
 * Checks where messages go: to the sink installed for the current thread, or else to the shared
 * default. Recording sinks keep kind and text in order of arrival, so a test can compare whole
 * sequences. The scoped sinks nest, and the end of a scope brings back the one before it.
 */
#include "base/messages.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(Messages, ScopedSinkRecordsAndRestores)
{
    base::RecordingSink outer, inner;
    {
        base::ScopedMessageSink a(outer);
        base::showError("first");
        {
            base::ScopedMessageSink b(inner);
            base::showWarning("second");
        }
        base::showInformation("third");
    }
    ASSERT_EQ(outer.messages.size(), 2u);
    EXPECT_EQ(outer.messages[0].first, base::MessageKind::Error);
    EXPECT_EQ(outer.messages[1].second, "third");
    ASSERT_EQ(inner.messages.size(), 1u);
    EXPECT_EQ(inner.messages[0].first, base::MessageKind::Warning);
    EXPECT_TRUE(inner.contains("second"));
}

TEST(Messages, ThreadSinkIsPerThreadAndDefaultIsShared)
{
    base::RecordingSink fallback, mine;
    base::MessageSink* previous = base::setDefaultMessageSink(&fallback);
    base::ScopedMessageSink scope(mine);
    // The worker has no scoped sink, so its message must reach the default. Joining it first means
    // the record is complete before it is read.
    std::thread other([] { base::showError("from worker"); });
    other.join();
    base::showError("from test");
    // The default goes back before the checks, because fallback is local and the shared pointer
    // must not outlive it.
    base::setDefaultMessageSink(previous);
    EXPECT_EQ(fallback.texts(), std::vector<std::string>{"from worker"});
    EXPECT_EQ(mine.texts(), std::vector<std::string>{"from test"});
}

TEST(Messages, FirstErrorOfARoutine)
{
    // The warning comes first, so a result of "singular" shows that firstError selects by kind and
    // not by position.
    const auto routine = [] {
        base::showWarning("note");
        base::showError("singular");
        base::showError("later");
    };
    using Sent = std::vector<std::pair<base::MessageKind, std::string>>;
    const Sent all = {{base::MessageKind::Warning, "note"},
                      {base::MessageKind::Error, "singular"},
                      {base::MessageKind::Error, "later"}};
    base::RecordingSink sink;
    base::ScopedMessageSink scope(sink);
    // Passed on: every message in order.
    EXPECT_EQ(base::firstError(routine), "singular");
    EXPECT_EQ(sink.messages, all);
    // Kept: all but the first error.
    sink.messages.clear();
    EXPECT_EQ(base::firstError(routine, base::FirstError::kept), "singular");
    // Just the first error is held back; the later one still arrives, after the warning.
    EXPECT_EQ(sink.messages, (Sent{all[0], all[2]}));
    // No error: empty, the warning passed on.
    sink.messages.clear();
    EXPECT_EQ(base::firstError([] { base::showWarning("note"); }, base::FirstError::kept), "");
    EXPECT_EQ(sink.messages, (Sent{all[0]}));
}

} // namespace
