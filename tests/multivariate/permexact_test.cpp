// The p values of one- and two-way ANOSIM, PERMANOVA and the design without
// replication against their exact values: R enumerates every arrangement of
// small designs (tests/reference/permutation_exact.R). A test that draws
// uniform, independent permutations estimates the exact p without bias and
// with the binomial spread; one whose permutations are related misses it.

#include "mvt2data.h"

#include "multivariate/anosim.h"
#include "multivariate/permanova.h"
#include "multivariate/twowayanosim.h"
#include "multivariate/twowayanosimnorep.h"
#include "numlib/distances.h"
#include "numlib/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace permexact_test {

namespace an = multivariate::anosim;
namespace pm = multivariate::permanova;
namespace twa = multivariate::twowayanosim;
namespace twn = multivariate::twowayanosimnorep;

// The tests of the reference table.
enum Test { kAnosim = 1, kAnosimPair, kPermanova, kPermanovaPair, kTwoWayA, kTwoWayB, kNorepA, kNorepB };

struct Reference {
    int design, test, i, j;
    double statistic, p;
};

std::vector<Reference> references()
{
    std::vector<Reference> out;
    for (const auto& r : mvt2data::table("permexact_r.csv").rows)
        out.push_back({static_cast<int>(r[0]), static_cast<int>(r[1]), static_cast<int>(r[2]), static_cast<int>(r[3]),
                       r[4], r[5]});
    return out;
}

// The rows of one design: x1, x2 and the two label columns.
struct Design {
    TarrayDD x;
    TarrayI g1{0}, g2{0};
    int n = 0;
};

// The rows of design `which`, read once.
const Design& design(int which)
{
    static std::map<int, Design> designs;
    if (const auto it = designs.find(which); it != designs.end())
        return it->second;
    Design d;
    std::vector<std::vector<double>> rows;
    for (const auto& r : mvt2data::table("permexact.csv").rows)
        if (static_cast<int>(r[0]) == which)
            rows.push_back(r);
    d.n = static_cast<int>(rows.size());
    d.x = TarrayDD(d.n + 1, 3);
    for (int i = 1; i <= d.n; ++i) {
        const auto& r = rows[static_cast<std::size_t>(i - 1)];
        d.x[i][1] = r[1];
        d.x[i][2] = r[2];
        d.g1.push_back(static_cast<std::int32_t>(r[3]));
        d.g2.push_back(static_cast<std::int32_t>(r[4]));
    }
    return designs[which] = std::move(d);
}

multivariate::distperm::Data data(const Design& d)
{
    multivariate::distperm::Data out;
    out.arr = d.x;
    out.n = d.n;
    out.ncols = 2;
    out.index = numlib::kEuclidean;
    return out;
}

multivariate::distperm::TwoWayData twoway(const Design& d)
{
    multivariate::distperm::TwoWayData in;
    in.data = data(d);
    in.numgroups = 2;
    in.a = d.g1;
    in.b = d.g2;
    in.na = *std::max_element(d.g1.begin() + 1, d.g1.end());
    in.nb = *std::max_element(d.g2.begin() + 1, d.g2.end());
    in.nameA = "A";
    in.nameB = "B";
    return in;
}

// The statistic and p of one reference's test, run with N permutations.
struct Outcome {
    double statistic = 0, p = 0;
    std::string error;
};

Outcome run(const Reference& ref, int N)
{
    const Design& d = design(ref.design);
    Outcome o;
    // A one-way test's whole-table result, or that of the reference's pair.
    const auto oneway = [&](const std::string& error, double statistic, double p,
                            const multivariate::distperm::Pairwise& pairs, bool whole) {
        o.error = error;
        o.statistic = whole ? statistic : pairs.stat[ref.i][ref.j];
        o.p = whole ? p : pairs.pvals[ref.i][ref.j];
    };
    switch (ref.test) {
    case kAnosim:
    case kAnosimPair: {
        const an::Result r = an::compute({data(d), d.g1, 3}, {N});
        oneway(r.error, r.R, r.p, r.pairwise, ref.test == kAnosim);
        break;
    }
    case kPermanova:
    case kPermanovaPair: {
        const pm::Result r = pm::compute({data(d), d.g1, 3}, {N, false});
        oneway(r.error, r.F, r.p, r.pairwise, ref.test == kPermanova);
        break;
    }
    case kTwoWayA:
    case kTwoWayB: {
        const twa::Result r = twa::compute(twoway(d), {N});
        o.error = r.error;
        const twa::FactorTest& t = ref.test == kTwoWayA ? r.A : r.B;
        o.statistic = t.R;
        o.p = t.p;
        break;
    }
    default: {
        const twn::Result r = twn::compute(twoway(d), {N});
        o.error = r.error;
        o.statistic = ref.test == kNorepA ? r.rhoA : r.rhoB;
        o.p = ref.test == kNorepA ? r.pA : r.pB;
    }
    }
    return o;
}

std::string name(const Reference& r)
{
    static const char* tests[] = {"",
                                  "ANOSIM",
                                  "ANOSIM pair",
                                  "PERMANOVA",
                                  "PERMANOVA pair",
                                  "two-way ANOSIM A",
                                  "two-way ANOSIM B",
                                  "without replication A",
                                  "without replication B"};
    return "design " + std::to_string(r.design) + " " + tests[r.test] +
           (r.i > 0 ? " " + std::to_string(r.i) + "-" + std::to_string(r.j) : "");
}

// The mean of (c + 1)/(N + 1) with c binomial (N, p), and its standard deviation.
double expectedP(double p, int N)
{
    return (N * p + 1) / (N + 1.0);
}
double binomialSd(double p, int N)
{
    return std::sqrt(N * p * (1 - p)) / (N + 1.0);
}

// With 10^5 permutations every p lies within four standard errors of the
// exact one, and every statistic is R's.
TEST(PermutationExact, PValuesMatchTheEnumeration)
{
    constexpr int N = 100000;
    int seed = 0;
    for (const Reference& ref : references()) {
        numlib::setrandomseed(-(++seed));
        const Outcome o = run(ref, N);
        ASSERT_TRUE(o.error.empty()) << name(ref) << ": " << o.error;
        EXPECT_NEAR(o.statistic, ref.statistic, 1e-9 * std::max(1.0, std::fabs(ref.statistic))) << name(ref);
        EXPECT_NEAR(o.p, expectedP(ref.p, N), 4 * binomialSd(ref.p, N)) << name(ref) << " exact " << ref.p;
    }
}

// Over many seeds the p of a few hundred permutations centres on the exact p
// and spreads as a binomial share does: every permutation drawn uniformly and
// independently of the one before.
TEST(PermutationExact, SpreadOverSeedsIsBinomial)
{
    constexpr int N = 199, runs = 300;
    for (const Reference& ref : references()) {
        double sum = 0, sum2 = 0;
        for (int s = 1; s <= runs; ++s) {
            numlib::setrandomseed(-1000 - s);
            const double p = run(ref, N).p;
            sum += p;
            sum2 += p * p;
        }
        const double mean = sum / runs, var = (sum2 - runs * mean * mean) / (runs - 1);
        const double sd = binomialSd(ref.p, N);
        EXPECT_NEAR(mean, expectedP(ref.p, N), 4 * sd / std::sqrt(runs)) << name(ref) << " exact " << ref.p;
        // The variance ratio of 300 runs lies within four of its standard
        // deviations, sqrt(2 / 299), of 1.
        EXPECT_NEAR(var / (sd * sd), 1, 4 * std::sqrt(2.0 / (runs - 1))) << name(ref) << " exact " << ref.p;
    }
}

} // namespace permexact_test
