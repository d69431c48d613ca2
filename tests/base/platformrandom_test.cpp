/*
 * Compares the shared random generator with an independent computation of its recurrence. Seeding
 * sets the state directly, and each draw advances it by one step before the result is taken.
 * Because the tests share that one generator, each sets a seed before drawing.
 */
#include "base/platformrandom.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

namespace {

// The recurrence computed independently in 64-bit arithmetic.
std::uint32_t nextState(std::uint32_t s)
{
    // The product of two 32-bit numbers needs 64 bits; the remainder then keeps the low 32.
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(s) * 134775813ull + 1ull) % 4294967296ull);
}

TEST(PlatformRandom, ReproducesTheRecurrence)
{
    auto& r = base::platformRandom();
    for (std::uint32_t seed : {0u, 1u, 42u, 100u, 5u, 0xFFFFFFFFu, 2147483647u}) {
        r.setSeed(seed);
        std::uint32_t s = seed;
        for (int k = 0; k < 50; ++k) {
            s = nextState(s);
            const std::int32_t n = 1 + k * 7;
            // The state is scaled, not reduced by a remainder: the high half of state times n lies
            // from 0 to n - 1.
            EXPECT_EQ(r.random(n), static_cast<std::int32_t>((static_cast<std::uint64_t>(s) * n) >> 32));
            s = nextState(s);
            EXPECT_EQ(r.randomReal(), s / 4294967296.0);
        }
        EXPECT_EQ(r.seed(), s);
    }
}

TEST(PlatformRandom, KnownValues)
{
    auto& r = base::platformRandom();
    r.setSeed(0);
    EXPECT_EQ(r.random(100), 0); // state 1
    EXPECT_EQ(r.seed(), 1u);
    // 134775814 * 1000 / 4294967296 is about 31.38, cut to 31.
    EXPECT_EQ(r.random(1000), 31); // state 134775814
    r.setSeed(100);                // the box-plot jitter seed
    EXPECT_EQ(r.seed(), 100u);
    EXPECT_EQ(r.random(1 << 30), static_cast<std::int32_t>((13477581301ull % 4294967296ull) >> 2));
}

TEST(PlatformRandom, ConcurrentDrawsLoseNoStep)
{
    auto& r = base::platformRandom();
    r.setSeed(7);
    constexpr int kThreads = 4, kDraws = 20000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            for (int k = 0; k < kDraws; ++k)
                ASSERT_LT(r.randomReal(), 1.0);
        });
    for (auto& t : threads)
        t.join();
    std::uint32_t s = 7;
    // The threads' order is open, but 80000 steps from seed 7 lead to one final state; a lost
    // update would miss it.
    for (int k = 0; k < kThreads * kDraws; ++k)
        s = nextState(s);
    EXPECT_EQ(r.seed(), s);
}

} // namespace
