// Taxonomic distinctness on dune with its classification against vegan's
// taxondive and against R subsamples of the pooled individuals; the weights,
// a one-genus sample, repeatability from one seed, and the refusals.

#include "bcidata.h"

#include "base/messages.h"
#include "diversity/distinct.h"
#include "numlib/random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

namespace distincttest {
namespace {

namespace dt = diversity::distinct;

// Labels numbered from 1 in order of first appearance, per level.
std::vector<TarrayI> labelsOf(const std::vector<std::vector<std::string>>& columns)
{
    std::vector<TarrayI> out;
    for (const auto& col : columns) {
        std::map<std::string, std::int32_t> numbers;
        TarrayI v(1, 0);
        for (const auto& s : col) {
            if (s.empty()) {
                v.push_back(MISSING_LABEL);
                continue;
            }
            const auto it = numbers.emplace(s, static_cast<std::int32_t>(numbers.size()) + 1).first;
            v.push_back(it->second);
        }
        out.push_back(v);
    }
    return out;
}

// dune's 30 species in rows, 20 sites in columns, with the five levels.
dt::Input duneInput()
{
    dt::Input in;
    in.arr = divtest::duneTable();
    in.M = 30;
    in.N = 20;
    in.labels = divtest::duneLevels();
    return in;
}

TEST(TaxonomicDistinctness, DuneEqualsTaxondiveAndRSubsamples)
{
    const dt::Input in = duneInput();
    numlib::setrandomseed(-8);
    const dt::Result r = dt::compute(in);
    ASSERT_EQ(r.error, "");
    const auto ref = divtest::readRows("distinct.csv");
    ASSERT_EQ(ref.size(), 21u);
    for (std::size_t s = 0; s < 20; ++s) {
        ASSERT_TRUE(r.samples[s].valid) << s;
        EXPECT_NEAR(r.samples[s].delta * 100.0 / 6.0, ref[s][0], 1e-9 * ref[s][0]) << s;
        EXPECT_NEAR(r.samples[s].deltaStar * 100.0 / 6.0, ref[s][1], 1e-9 * ref[s][1]) << s;
    }
    EXPECT_NEAR(r.samples[0].delta, 1.836601, 1e-6);
    EXPECT_NEAR(r.samples[0].deltaStar, 2.361345, 1e-6);
    // Site 1's limits against the quantiles of 99,999 R subsamples. One run's
    // 2.5 % point of 1000 replicates scatters by about 0.05 (a third of the
    // band), so the mean of five consecutive runs is compared.
    double lims[4] = {0, 0, 0, 0};
    for (int run = 0; run < 5; ++run) {
        // A copy: a reference would outlive the recomputed result.
        const dt::Sample x = run == 0 ? r.samples[0] : dt::compute(in).samples[0];
        lims[0] += x.deltaLo / 5;
        lims[1] += x.deltaHi / 5;
        lims[2] += x.starLo / 5;
        lims[3] += x.starHi / 5;
    }
    const auto& q = ref[20];
    const double wd = q[1] - q[0], ws = q[3] - q[2];
    EXPECT_NEAR(lims[0], q[0], 0.05 * wd);
    EXPECT_NEAR(lims[1], q[1], 0.05 * wd);
    EXPECT_NEAR(lims[2], q[2], 0.05 * ws);
    EXPECT_NEAR(lims[3], q[3], 0.05 * ws);
    // The same seed gives the same limits.
    numlib::setrandomseed(-8);
    const dt::Result again = dt::compute(in);
    for (std::size_t s = 0; s < 20; ++s) {
        EXPECT_EQ(again.samples[s].deltaLo, r.samples[s].deltaLo);
        EXPECT_EQ(again.samples[s].starHi, r.samples[s].starHi);
    }
}

TEST(TaxonomicDistinctness, WeightsOneGenusAndSmallSamples)
{
    dt::Input one;
    one.M = 3;
    one.labels = labelsOf({{"a", "a", "b"}});
    EXPECT_EQ(dt::weight(one, 1, 2), 1);
    EXPECT_EQ(dt::weight(one, 1, 3), 2);
    dt::Input three;
    three.M = 2;
    three.labels = labelsOf({{"g1", "g2"}, {"f1", "f2"}, {"o", "o"}});
    EXPECT_EQ(dt::weight(three, 1, 2), 3);
    // A missing label matches no label.
    dt::Input missing;
    missing.M = 2;
    missing.labels = labelsOf({{"", ""}, {"f", "f"}});
    EXPECT_EQ(dt::weight(missing, 1, 2), 2);

    // Species 1 and 2 of one genus, 3 apart; samples: one genus, one species, both.
    dt::Input in;
    in.M = 3;
    in.N = 3;
    in.arr = divtest::matrixOf({{4, 5, 1}, {2, 0, 1}, {0, 0, 1}});
    in.labels = labelsOf({{"a", "a", "b"}, {"x", "x", "x"}});
    numlib::setrandomseed(-2);
    const dt::Result r = dt::compute(in);
    EXPECT_NEAR(r.samples[0].deltaStar, 1.0, 1e-15);
    EXPECT_NEAR(r.samples[0].delta, 8.0 / (8 + 6 + 1), 1e-15);
    EXPECT_FALSE(r.samples[1].valid);
    EXPECT_NEAR(r.samples[2].deltaStar, (1 + 2 + 2) / 3.0, 1e-15);

    in.arr[2][2] = -1;
    EXPECT_EQ(dt::compute(in).error, base::kNegativeNotSupported);
}

TEST(TaxonomicDistinctness, SubsamplesOfTheWholePoolRepeatTheSample)
{
    // One sample holds every pooled individual: drawn without replacement,
    // each subsample is the sample itself and both limits equal its values.
    struct Case {
        std::vector<std::vector<double>> counts;
        std::vector<std::vector<std::string>> levels;
        double delta;
    };
    const std::vector<Case> cases = {
        // 4 species x 5 individuals in 2 genera: 250 / (150 + 40).
        {{{5}, {5}, {5}, {5}}, {{"a", "a", "b", "b"}}, 250.0 / 190.0},
        // Uneven counts 7, 1, 3 over two levels that do not nest (weights 1, 3
        // and 2): (7 + 3 * 21 + 2 * 3) / (31 + 21 + 3).
        {{{7}, {1}, {3}}, {{"a", "a", "b"}, {"x", "y", "y"}}, 76.0 / 55.0},
    };
    for (std::size_t k = 0; k < cases.size(); ++k) {
        SCOPED_TRACE(k);
        dt::Input in;
        in.M = static_cast<std::int32_t>(cases[k].counts.size());
        in.N = 1;
        in.arr = divtest::matrixOf(cases[k].counts);
        in.labels = labelsOf(cases[k].levels);
        numlib::setrandomseed(-3);
        const dt::Result r = dt::compute(in);
        ASSERT_EQ(r.error, "");
        const dt::Sample& s = r.samples[0];
        ASSERT_TRUE(s.valid);
        EXPECT_NEAR(s.delta, cases[k].delta, 1e-15);
        EXPECT_EQ(s.deltaLo, s.delta);
        EXPECT_EQ(s.deltaHi, s.delta);
        EXPECT_EQ(s.starLo, s.deltaStar);
        EXPECT_EQ(s.starHi, s.deltaStar);
    }
}

} // namespace
} // namespace distincttest
