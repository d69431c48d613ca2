/*
 * Checks the shared random generator and the normal, gamma and binomial draws built on it. Many
 * tests restart the sequence, record the uniforms it yields, restart it again and compare what a
 * routine returns or how many uniforms it used. Others compare sample moments or frequencies with
 * theory, within limits set by standard errors. The generator's position and the cached normal
 * value are state shared by all callers, so the order of draws matters; the last tests cover
 * threads and the lease that reserves the generator.
 */
#include "numlib/random.h"

#include "base/platformrandom.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

namespace {

using namespace numlib;

// Returns to one fixed starting point. The cached normal has to be dropped as well, or the first
// randomnormal would return it without drawing.
void freshSequence()
{
    setrandomseed(-2);
    resetnormalspare(0);
}

std::vector<double> uniforms(int n)
{
    std::vector<double> u(static_cast<std::size_t>(n));
    for (auto& x : u)
        x = randomuniform();
    return u;
}

TEST(SharedRandom, CheckValuesAfterSeedMinusTwo)
{
    freshSequence();
    // The tolerance is half a unit in the tenth decimal, the last one given.
    EXPECT_NEAR(randomuniform(), 0.3422987682, 5e-11);
    EXPECT_NEAR(randomuniform(), 0.4023811889, 5e-11);
    EXPECT_NEAR(randomuniform(), 0.3078379246, 5e-11);
}

TEST(SharedRandom, UniformStaysInsideOpenRangeOverTenMillionDraws)
{
    freshSequence();
    double lo = 1.0, hi = 0.0, sum = 0.0;
    for (int k = 0; k < 10000000; ++k) {
        const double u = randomuniform();
        lo = std::min(lo, u);
        hi = std::max(hi, u);
        sum += u;
    }
    EXPECT_GT(lo, 0.0);
    EXPECT_LE(hi, 0.9999999);
    // A uniform has variance 1/12, so four standard errors of this mean are about 0.00037.
    EXPECT_NEAR(sum / 1e7, 0.5, 4 * std::sqrt(1.0 / 12.0 / 1e7));
}

TEST(SharedRandom, SeedZeroAndSecondNegativeSeedRebuildTheTable)
{
    setrandomseed(-1);
    const auto fromOne = uniforms(5);
    setrandomseed(0);
    // Seed 0 must start the same sequence as seed -1.
    EXPECT_EQ(uniforms(5), fromOne);
    freshSequence();
    const auto first = uniforms(5);
    uniforms(100);
    // A negative seed restarts the sequence even after 105 draws.
    setrandomseed(-2);
    EXPECT_EQ(uniforms(5), first);
    // Zero after use must not freeze the generator on one value.
    setrandomseed(0);
    const auto after = uniforms(3);
    EXPECT_NE(after[0], after[1]);
}

TEST(SharedRandom, NormalPairsAndSpare)
{
    freshSequence();
    std::vector<double> u;
    double x1, x2, r;
    // Repeats by hand the polar method that randomnormal is expected to use, rejecting points
    // outside the unit circle and the origin, so the accepted pair and the uniform after it are
    // known.
    do {
        x1 = 2 * randomuniform() - 1;
        x2 = 2 * randomuniform() - 1;
        r = x1 * x1 + x2 * x2;
    } while (!(r < 1 && r != 0));
    const double f = std::sqrt(-2 * std::log(r) / r);
    const double next = randomuniform();

    freshSequence();
    // The value from x2 comes first; the one from x1 is kept as the spare.
    EXPECT_DOUBLE_EQ(randomnormal(), x2 * f);
    EXPECT_DOUBLE_EQ(randomnormal(), x1 * f); // the cached spare, no draw
    const double afterPair = randomuniform();
    EXPECT_EQ(afterPair, next);

    // A discarded spare makes the next call draw a new pair.
    freshSequence();
    randomnormal();
    resetnormalspare(0);
    randomnormal();
    freshSequence();
    randomnormal();
    randomnormal();
    // The third normal is the first of the second pair. Dropping the spare after one normal must
    // lead to the same value, since the cached one needs no draw.
    const double pairTwo = randomnormal();
    freshSequence();
    randomnormal();
    resetnormalspare(0);
    EXPECT_EQ(randomnormal(), pairTwo);
}

TEST(SharedRandom, GammaPaths)
{
    freshSequence();
    const auto u = uniforms(5);
    freshSequence();
    EXPECT_EQ(randomgamma(0), 0.0);
    EXPECT_EQ(randomgamma(-4), 0.0);
    // Order 5 is minus the log of the product of five uniforms, taken in sequence order.
    EXPECT_DOUBLE_EQ(randomgamma(5), -std::log(u[0] * u[1] * u[2] * u[3] * u[4]));

    // Sample moments of gamma(k, 1): mean k, variance k, within four standard errors.
    for (int k : {1, 3, 6, 10, 50}) {
        constexpr int n = 1000000;
        double s = 0, s2 = 0;
        for (int i = 0; i < n; ++i) {
            const double x = randomgamma(k);
            ASSERT_GT(x, 0.0);
            s += x;
            s2 += x * x;
        }
        const double mean = s / n;
        const double var = (s2 - n * mean * mean) / (n - 1);
        EXPECT_NEAR(mean, k, 4 * std::sqrt(k / double(n))) << "order " << k;
        // The variance of a sample variance is about (2 k^2 + 6 k) / n for this distribution; for
        // k = 1 the limit is about 0.011.
        EXPECT_NEAR(var, k, 4 * std::sqrt((2.0 * k * k + 6.0 * k) / n)) << "order " << k;
    }
}

TEST(SharedRandom, BinomialBoundariesAndPaths)
{
    freshSequence();
    const auto u = uniforms(3);
    freshSequence();
    EXPECT_EQ(randombinomial(17, 1.0), 17);
    // A probability this close to 1 is treated as 1 and uses no uniform.
    EXPECT_EQ(randombinomial(17, 0.99999995), 17);
    EXPECT_EQ(randombinomial(17, 0.0), 0);
    EXPECT_EQ(randombinomial(0, 0.5), 0);
    // None of those drew: the next uniform is still the first of the sequence.
    EXPECT_EQ(randomuniform(), u[0]);

    // Inversion: 0 exactly when the first uniform falls below 0.9^10.
    freshSequence();
    const std::int64_t k = randombinomial(10, 0.1);
    // 0.9^10 is about 0.3487 and the first uniform after this seed is about 0.3423, so the draw is
    // 0 here.
    EXPECT_EQ(k == 0, u[0] < std::pow(0.9, 10));

    // n min(p, 1 - p) = 30 uses inversion (one uniform); above it BTPE (two or more).
    freshSequence();
    randombinomial(300, 0.1);
    // Getting the second uniform proves that the binomial draw used exactly one.
    EXPECT_EQ(randomuniform(), u[1]);
    freshSequence();
    // 1 - p = 0.1 gives the same product of 30, so the choice of method is symmetric in p.
    randombinomial(300, 0.9);
    EXPECT_EQ(randomuniform(), u[1]);
    freshSequence();
    randombinomial(301, 0.1);
    // 301 * 0.1 = 30.1 is just over the limit, so more than one uniform has gone.
    EXPECT_NE(randomuniform(), u[1]);
}

TEST(SharedRandom, BinomialMomentsAcrossBothMethods)
{
    freshSequence();
    struct Case {
        std::int64_t n;
        double p;
    } const cases[] = {{20, 0.3}, {300, 0.1}, {301, 0.1}, {1000, 0.5}, {5000, 0.9}, {100000, 0.02}, {10000000, 0.3}};
    // The cases lie on both sides of the limit of 30, with 300 and 301 right next to it.
    for (const auto& c : cases) {
        constexpr int reps = 1000000;
        double s = 0, s2 = 0;
        for (int i = 0; i < reps; ++i) {
            const std::int64_t x = randombinomial(c.n, c.p);
            ASSERT_GE(x, 0);
            ASSERT_LE(x, c.n);
            s += double(x);
            s2 += double(x) * double(x);
        }
        const double mean = s / reps;
        const double var = (s2 - reps * mean * mean) / (reps - 1);
        const double pq = c.p * (1 - c.p);
        const double sigma2 = c.n * pq;
        EXPECT_NEAR(mean, c.n * c.p, 4 * std::sqrt(sigma2 / reps)) << c.n << " " << c.p;
        // The binomial's fourth central moment is 3 sigma^4 + sigma^2 (1 - 6 p q); subtracting
        // sigma^4 gives the variance used here, before division by the number of draws.
        EXPECT_NEAR(var, sigma2, 4 * std::sqrt((2 * sigma2 * sigma2 + sigma2 * (1 - 6 * pq)) / reps))
            << c.n << " " << c.p;
    }
}

TEST(SharedRandom, BtpeFollowsTheBinomialShape)
{
    // Chi-square goodness of fit of 10^6 draws of B(1000, 0.5) against the exact
    // probabilities, cells with expectation below 5 pooled into the tails.
    freshSequence();
    constexpr int n = 1000, reps = 1000000;
    std::vector<double> count(n + 1, 0.0);
    for (int i = 0; i < reps; ++i)
        count[static_cast<std::size_t>(randombinomial(n, 0.5))] += 1;
    std::vector<double> expect(n + 1);
    // Works with logarithms, because 1000! is far beyond the range of a double.
    for (int k = 0; k <= n; ++k)
        expect[k] =
            reps * std::exp(std::lgamma(n + 1.0) - std::lgamma(k + 1.0) - std::lgamma(n - k + 1.0) + n * std::log(0.5));
    double chi2 = 0, poolO = 0, poolE = 0;
    int cells = 0;
    for (int k = 0; k <= n; ++k) {
        poolO += count[k];
        poolE += expect[k];
        // In the lower half a cell closes only if the next value also expects at least 5, which
        // gathers the sparse tail into one cell. Above n / 2 it closes as soon as the pool itself
        // reaches 5.
        if (poolE >= 5 && (k == n || expect[k + 1] >= 5 || k > n / 2)) {
            chi2 += (poolO - poolE) * (poolO - poolE) / poolE;
            ++cells;
            poolO = poolE = 0;
        }
    }
    if (poolE > 0)
        chi2 += (poolO - poolE) * (poolO - poolE) / poolE;
    const double df = cells - 1;
    // A chi-square variable has mean df and variance 2 df, so the limit lies five standard
    // deviations above the mean.
    EXPECT_LT(chi2, df + 5 * std::sqrt(2 * df)) << "cells " << cells;
}

TEST(SharedRandom, ConcurrentDrawsAreAtomic)
{
    constexpr int kThreads = 4, kDraws = 50000;
    freshSequence();
    // Serial run of the same 200000 draws, to learn which uniform must follow them.
    uniforms(kThreads * kDraws);
    const double expectedNext = randomuniform();

    freshSequence();
    std::atomic<bool> bad{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            for (int k = 0; k < kDraws; ++k) {
                const double u = randomuniform();
                // Written as a negation so that a NaN counts as bad too.
                if (!(u > 0 && u <= 0.9999999))
                    bad = true;
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_FALSE(bad);
    EXPECT_EQ(randomuniform(), expectedNext); // no step lost or repeated
}

TEST(SharedRandom, LeaseGivesOneUnbrokenStretch)
{
    freshSequence();
    const auto expected = uniforms(2000);
    freshSequence();
    std::vector<double> got;
    // Tells the main thread that the lease is held; trying earlier could succeed and prove
    // nothing.
    std::atomic<bool> leased{false};
    std::atomic<bool> otherRefused{false};
    std::thread holder([&] {
        RandomLease lease(RandomLease::Both);
        leased = true;
        for (int k = 0; k < 2000; ++k) {
            got.push_back(randomuniform());
            // The pause keeps the lease alive while the main thread makes its attempt.
            if (k == 10)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    while (!leased)
        std::this_thread::yield();
    {
        // The inner scope ends the attempt before the next draw.
        auto attempt = RandomLease::tryAcquire(RandomLease::Shared);
        otherRefused = !attempt.held();
    }
    const double intruder = randomuniform(); // waits until the lease ends
    // got is a plain vector filled by the other thread, so it may be read only after the join.
    holder.join();
    EXPECT_TRUE(otherRefused);
    EXPECT_EQ(got, expected);
    EXPECT_NE(intruder, expected[0]);
    // Free again: a try succeeds, and nests on the holding thread.
    auto lease = RandomLease::tryAcquire(RandomLease::Both);
    ASSERT_TRUE(lease.held());
    RandomLease nested(RandomLease::Shared);
    // Both draws must return while this thread holds the leases; waiting for its own lease would
    // hang the test.
    randomuniform();
    base::platformRandom().random(10);
}

} // namespace
