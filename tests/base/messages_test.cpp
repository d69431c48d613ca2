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
    std::thread other([] { base::showError("from worker"); });
    other.join();
    base::showError("from test");
    base::setDefaultMessageSink(previous);
    EXPECT_EQ(fallback.texts(), std::vector<std::string>{"from worker"});
    EXPECT_EQ(mine.texts(), std::vector<std::string>{"from test"});
}

} // namespace
