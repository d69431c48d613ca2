#include "base/largepages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::basic_string<char, std::char_traits<char>, base::ArenaAllocator<char>>;
using Ends = std::vector<std::uint32_t, base::ArenaAllocator<std::uint32_t>>;

TEST(PageArena, HandsOutAlignedPiecesInOrderUntilFullOrClosed)
{
    base::PageArena arena(std::size_t{4} << 20);
    void* a = arena.take(3);
    void* b = arena.take(10);
    if (!a)
        GTEST_SKIP() << "no large-page mappings here";
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a) % 8, 0u);
    EXPECT_EQ(static_cast<char*>(b) - static_cast<char*>(a), 8);
    EXPECT_TRUE(arena.holds(a));
    EXPECT_TRUE(arena.holds(static_cast<char*>(b) + 9));
    int local = 0;
    EXPECT_FALSE(arena.holds(&local));
    EXPECT_EQ(arena.take(std::size_t{64} << 20), nullptr); // more than it has
    EXPECT_NE(arena.take(1000), nullptr);
    arena.close();
    EXPECT_EQ(arena.take(1), nullptr);
    EXPECT_TRUE(arena.holds(a)); // the pieces handed out stay
    static_cast<char*>(b)[9] = 'x';
}

TEST(PageArena, ContainersTakeItUntilFullAndCopiesTakeTheHeap)
{
    auto arena = std::make_shared<base::PageArena>(std::size_t{4} << 20);
    const base::ArenaAllocator<char> alloc(arena);
    Bytes bytes(alloc);
    bytes.resize(1000, 'a');
    Ends ends{base::ArenaAllocator<std::uint32_t>(alloc)};
    for (std::uint32_t k = 0; k < 100000; ++k)
        ends.push_back(k); // grows past the arena's first pieces
    const bool mapped = arena->holds(bytes.data());
    Bytes copy = bytes;
    EXPECT_FALSE(arena->holds(copy.data()));
    EXPECT_EQ(copy, bytes);
    Ends endsCopy = ends;
    EXPECT_FALSE(arena->holds(endsCopy.data()));
    EXPECT_EQ(endsCopy, ends);
    // A piece larger than the arena's room comes from the heap.
    Bytes large(alloc);
    large.resize(std::size_t{6} << 20, 'b');
    EXPECT_FALSE(arena->holds(large.data()));
    // Moves carry the storage and its allocator; the arena outlives its last user.
    Bytes moved = std::move(bytes);
    EXPECT_EQ(moved.size(), 1000u);
    EXPECT_EQ(moved.get_allocator(), alloc);
    arena->close();
    moved.append(5000, 'c'); // grows on the heap once the arena is closed
    EXPECT_FALSE(arena->holds(moved.data()));
    EXPECT_EQ(moved.size(), 6000u);
    EXPECT_EQ(moved[999], 'a');
    arena.reset();
    EXPECT_EQ(ends[99999], 99999u);
    if (!mapped)
        GTEST_SKIP() << "no large-page mappings here: every piece came from the heap";
}

} // namespace
