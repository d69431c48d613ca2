// Shareholder quorum subsampling: u and the shifted frequencies of a small
// sample by hand, the three messages, a quorum that cannot be reached under
// "Ignore dominant", repeatability from one seed, and the pooled BCI sample
// against a plain R loop of the same procedure.

#include "bcidata.h"

#include "base/platformrandom.h"
#include "diversity/counts.h"
#include "diversity/sqs.h"

#include <gtest/gtest.h>

#include <cmath>

namespace sqstest {
namespace {

namespace sqs = diversity::sqs;

TarrayE column(std::vector<double> v)
{
    v.insert(v.begin(), 0.0);
    return v;
}

sqs::Result run(const std::vector<TarrayE>& cols, const sqs::Options& o, std::uint32_t seed = 9)
{
    std::vector<std::int32_t> lengths;
    for (const auto& c : cols)
        lengths.push_back(static_cast<std::int32_t>(c.size()) - 1);
    base::platformRandom().setSeed(seed);
    return sqs::compute(cols, lengths, o);
}

TEST(Sqs, FrequenciesByHandAndTheMessages)
{
    // Counts 5, 1, 2, 2.9 (2), missing, 0, 1: N = 11, S = 5, f1 = 2, f2 = 2.
    const TarrayE c = column({5, 1, 2, 2.9, MISSING, 0, 1});
    const sqs::Sample s = sqs::prepare(c, 7, {});
    EXPECT_EQ(s.N, 11.0);
    EXPECT_EQ(s.x.size(), 5u);
    EXPECT_NEAR(s.u, 1 - 2.0 / 11, 1e-15);
    EXPECT_NEAR(s.p[0], (5 - 3.0 / 5) / 11, 1e-15);
    EXPECT_NEAR(s.p[1], (1 - 3.0 / 5) / 11, 1e-15);
    // Cells below one hold no whole individual: neither a taxon nor in N.
    const sqs::Sample frac = sqs::prepare(column({5, 1, 2, 0.5, 0.99, 2.9}), 6, {});
    EXPECT_EQ(frac.N, 10.0);
    EXPECT_EQ(frac.x.size(), 4u);
    EXPECT_NEAR(frac.p[0], (5 - 2.0 / 4) / 10, 1e-15);
    // Ignore dominant: u over N - 5, the first of tied maxima.
    const sqs::Sample d = sqs::prepare(column({4, 1, 4, 2}), 4, {.ignoreDominant = true});
    EXPECT_EQ(d.dominant, 0);
    EXPECT_NEAR(d.u, 1 - 1.0 / 7, 1e-15);

    EXPECT_EQ(run({column({1, 1, 1})}, {}).error, sqs::kAllSingletons);
    // Left out as the dominant, a singleton is no singleton of the coverage:
    // all singletons still give zero coverage, not a negative one.
    const sqs::Result singles = run({column({1, 1, 1, 1})}, {.ignoreDominant = true});
    EXPECT_EQ(singles.error, sqs::kAllSingletons);
    EXPECT_EQ(singles.samples.at(0).u, 0.0);
    EXPECT_EQ(run({column({5, 3, 2}), column({1, 1})}, {}).error, sqs::kAllSingletons);
    EXPECT_EQ(run({column({5, 3, 2}), column({1, 1})}, {}).samples.size(), 2u);
    EXPECT_EQ(run({column({50, 1, 2})}, {.quorum = 0.99}).error, sqs::kTooLarge);
    // N - D = 0: "NA" and the next sample follows.
    const sqs::Result nd = run({column({7}), column({4, 3, 2, 1})}, {.ignoreDominant = true});
    EXPECT_EQ(nd.error, "");
    EXPECT_TRUE(std::isnan(nd.samples[0].u) && std::isnan(nd.samples[0].sqs));
    EXPECT_GT(nd.samples[1].sqs, 0.0);
}

TEST(Sqs, UnreachableQuorumEndsAndOneSeedRepeats)
{
    // Under "Ignore dominant" the other four taxa hold (2 - 0.4) / 8 each, 0.8
    // together: 0.95 is never reached and each trial ends with an empty urn.
    const sqs::Options o{.quorum = 0.95, .trials = 50, .ignoreDominant = true};
    const sqs::Result r = run({column({40, 2, 2, 2, 2})}, o);
    ASSERT_EQ(r.error, "");
    EXPECT_NEAR(r.samples[0].sqs, 5.0, 1e-12); // every taxon drawn in every trial
    const sqs::Result a = run({column({9, 5, 3, 2, 2, 1, 1})}, {}, 77);
    const sqs::Result b = run({column({9, 5, 3, 2, 2, 1, 1})}, {}, 77);
    EXPECT_EQ(a.samples[0].sqs, b.samples[0].sqs);
}

TEST(Sqs, PooledBciWithinTwoPercentOfTheRLoop)
{
    const auto cols = divtest::bciColumns();
    TarrayE pooled(cols[0].size(), 0.0);
    for (const auto& c : cols)
        for (std::size_t j = 1; j < c.size(); ++j)
            pooled[j] += c[j];
    const auto ref = divtest::readRows("sqs.csv");
    const sqs::Result r = run({pooled}, {.quorum = 0.5, .trials = 10000}, 21);
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.samples[0].N, ref[0][0]);
    EXPECT_EQ(static_cast<double>(r.samples[0].x.size()), ref[0][1]);
    EXPECT_NEAR(r.samples[0].u, ref[0][2], 1e-12);
    EXPECT_NEAR(r.samples[0].sqs, ref[0][3], 0.02 * ref[0][3]);
}

// A sample of more individuals than the urn holds is refused in the
// program's words before the urn is allocated; the samples before it are
// kept.
TEST(Sqs, CountsBeyondWhatTheUrnHoldsAreRefused)
{
    for (const double huge : {5E9, 9E18, 1E300}) {
        const sqs::Result r = run({column({5, 3, 1, 1, 2}), column({huge, 3, 1, 1, 2})}, {});
        EXPECT_EQ(r.error, diversity::kTooManyIndividuals) << huge;
        ASSERT_EQ(r.samples.size(), 2u);
        EXPECT_FALSE(std::isnan(r.samples[0].sqs));
        EXPECT_TRUE(std::isnan(r.samples[1].sqs));
    }
}

// A count of trials or a quorum outside the window's range is refused in
// its words, before any sample is drawn.
TEST(Sqs, TrialsOutsideTheirRangeAreRefused)
{
    for (const std::int32_t trials : {0, -3, 1000001}) {
        sqs::Options o;
        o.trials = trials;
        const sqs::Result r = run({column({5, 3, 1, 1, 2})}, o);
        EXPECT_EQ(r.error, "Invalid value for Trials: enter a whole number from 1 to 1000000") << trials;
        EXPECT_TRUE(r.samples.empty()) << trials;
    }
    for (const double quorum : {0.0, 1.0, -0.5, std::nan("")}) {
        sqs::Options o;
        o.quorum = quorum;
        const sqs::Result r = run({column({5, 3, 1, 1, 2})}, o);
        EXPECT_EQ(r.error, "Invalid value for Quorum: enter a number greater than 0 and less than 1") << quorum;
        EXPECT_TRUE(r.samples.empty()) << quorum;
    }
}

} // namespace
} // namespace sqstest
