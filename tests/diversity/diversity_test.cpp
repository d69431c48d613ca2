// The alpha diversity indices against R: vegan's own indices of BCI plot 1,
// a hand transcription of the formulas for the analytic intervals on small
// cases and five BCI plots, and the bootstrap against multinomial quantiles.

#include "bcidata.h"
#include "diversity/diversity.h"
#include "numlib/random.h"
#include "common/tolerance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace alphatest {
namespace {

using namespace diversity::alpha;
using testutil::nearRel;

// Checks the alpha diversity indices and their confidence limits on small hand-made samples and on
// plots of BCI. Samples are one-based arrays whose slot 0 is a filler, and each goes through
// computeone for the indices alone or through compute for the limits as well. Expected values come
// from keyed reference files or are worked out from the definitions in place. The bootstrap tests
// go through run, which seeds the generator before each computation, so their results do not
// depend on which tests ran earlier.
TarrayE sampleOf(std::initializer_list<double> values)
{
    TarrayE s(1, 0.0);
    s.insert(s.end(), values);
    return s;
}

// The column number is one-based, so 1 is the first plot. The table is read once and kept for
// later calls. A number out of range, 0 included, makes at() throw. The row count handed to
// columnsample is one less than the size because slot 0 holds no data.
TarrayE bciSample(std::size_t column)
{
    static const std::vector<TarrayE> cols = divtest::bciColumns();
    const TarrayE& v = cols.at(column - 1);
    return columnsample(v, static_cast<std::int32_t>(v.size()) - 1);
}

// NaN on both sides, or within tol relative.
::testing::AssertionResult sameOrBothNA(double actual, double expected, double tol)
{
    // NaN has to be dealt with before the tolerance check, since a comparison with NaN is false
    // even when both sides are NaN.
    if (std::isnan(expected))
        return std::isnan(actual) ? ::testing::AssertionSuccess()
                                  : ::testing::AssertionFailure() << "expected NA, got " << actual;
    return nearRel(actual, expected, tol);
}

TEST(DiversityIndices, MatchTheHandTranscriptionOnEveryCase)
{
    const auto ref = divtest::readKeyed("indices.csv", 3);
    // Stops here if no reference could be read, instead of failing later on the first key.
    ASSERT_FALSE(ref.empty());
    // Each name must equal the third part of a key in the reference file, and the function beside
    // it fetches the matching value. Berger-Parker goes through a function because it is computed
    // from the result on demand.
    const std::vector<std::pair<const char*, std::function<double(const ColumnResult&)>>> fields = {
        {"S", [](const ColumnResult& r) { return r.S; }},
        {"n", [](const ColumnResult& r) { return r.n; }},
        {"N", [](const ColumnResult& r) { return r.N; }},
        {"nmax", [](const ColumnResult& r) { return r.nmax; }},
        {"D", [](const ColumnResult& r) { return r.D; }},
        {"Dlo", [](const ColumnResult& r) { return r.simpsonAna.lo; }},
        {"Dhi", [](const ColumnResult& r) { return r.simpsonAna.hi; }},
        {"H", [](const ColumnResult& r) { return r.H; }},
        {"varH", [](const ColumnResult& r) { return r.varH; }},
        {"Hlo", [](const ColumnResult& r) { return r.shannonAna.lo; }},
        {"Hhi", [](const ColumnResult& r) { return r.shannonAna.hi; }},
        {"brillouin", [](const ColumnResult& r) { return r.brillouin; }},
        {"alpha", [](const ColumnResult& r) { return r.alpha; }},
        {"alphalo", [](const ColumnResult& r) { return r.fisherAna.lo; }},
        {"alphahi", [](const ColumnResult& r) { return r.fisherAna.hi; }},
        {"chao1", [](const ColumnResult& r) { return r.chao1; }},
        {"chao1lo", [](const ColumnResult& r) { return r.chao1Ana.lo; }},
        {"chao1hi", [](const ColumnResult& r) { return r.chao1Ana.hi; }},
        {"ichao1", [](const ColumnResult& r) { return r.ichao1; }},
        {"ichao1lo", [](const ColumnResult& r) { return r.ichao1Ana.lo; }},
        {"ichao1hi", [](const ColumnResult& r) { return r.ichao1Ana.hi; }},
        {"ace", [](const ColumnResult& r) { return r.ace; }},
        {"squares", [](const ColumnResult& r) { return r.squares; }},
        {"berger", [](const ColumnResult& r) { return bergerparker(r); }},
    };
    // The names are the first part of the reference keys. The cases rare10 and abund differ only
    // in 10 against 10.5, which have the same integer part, so any difference between their
    // results comes from the fraction.
    const std::vector<std::pair<std::string, TarrayE>> cases = {
        {"fib", sampleOf({1, 1, 2, 3, 5, 8})},
        {"frac", sampleOf({0.4, 2.6})},
        {"singles", sampleOf({1, 1, 1, 1, 1, 1})},
        {"single", sampleOf({7})},
        {"rare10", sampleOf({10, 4, 1, 1, 2, 3})},
        {"abund", sampleOf({10.5, 4, 1, 1, 2, 3})},
        {"taxa50",
         [] {
             // Slot 0 is one of the 49 elements, so this gives 48 ones and two twos: 50 taxa and
             // 52 individuals.
             TarrayE s(49, 1.0);
             s[0] = 0;
             s.push_back(2);
             s.push_back(2);
             return s;
         }()},
        {"taxa51",
         [] {
             // Here 50 ones and a single two make 51 taxa, again of 52 individuals. The two cases
             // lie on either side of the point where Fisher's alpha stops having a root below
             // 1000.
             TarrayE s(51, 1.0);
             s[0] = 0;
             s.push_back(2);
             return s;
         }()},
        {"onecase", sampleOf({1, 2, 2, 5, 9})},
        {"bci1", bciSample(1)},
        {"bci2", bciSample(2)},
        {"bci3", bciSample(3)},
        {"bci4", bciSample(4)},
        {"bci5", bciSample(5)},
    };
    for (const auto& [name, sample] : cases)
        for (int unbiased : {1, 0}) {
            Options o;
            o.unbiased = unbiased == 1;
            const ColumnResult r = computeone(sample, o);
            for (const auto& [field, get] : fields) {
                // A key reads like "fib,1,chao1": the case, 1 or 0 for unbiased, and the field.
                const std::string key = name + "," + std::to_string(unbiased) + "," + field;
                // A missing key ends the whole test here, before at() would throw on it.
                ASSERT_TRUE(ref.count(key)) << key;
                EXPECT_TRUE(sameOrBothNA(get(r), ref.at(key)[0], 1e-9)) << key;
            }
        }
}

TEST(DiversityIndices, BciPlotOneAgreesWithVegan)
{
    const auto v = divtest::readKeyed("vegan.csv", 1);
    const TarrayE x = bciSample(1);
    Options plain;
    plain.unbiased = false;
    const ColumnResult p = computeone(x, plain);
    const ColumnResult u = computeone(x, Options{});
    EXPECT_EQ(p.S, 93);
    EXPECT_EQ(p.n, 448);
    EXPECT_TRUE(nearRel(p.H, v.at("H")[0], 1e-6));
    // The default options add the bias correction (S - 1)/(2n) to H. With 93 taxa and 448
    // individuals that is 92/896, about 0.103.
    EXPECT_TRUE(nearRel(u.H, v.at("H")[0] + 92.0 / (2 * 448.0), 1e-6));
    EXPECT_TRUE(nearRel(simpson(p), v.at("simpson")[0], 1e-6));
    // D is the sum of squared shares, while vegan reports its complement, hence the 1 minus.
    EXPECT_TRUE(nearRel(u.D, 1.0 - v.at("simpson.unb")[0], 1e-6));
    EXPECT_TRUE(nearRel(equitability(p), v.at("J")[0], 1e-6));
    EXPECT_TRUE(nearRel(u.ace, v.at("ace")[0], 1e-6));
    // vegan's Chao-1 leaves out the factor (N - 1)/N.
    EXPECT_TRUE(nearRel(u.chao1, 93 + 447.0 / 448.0 * (v.at("chao1")[0] - 93), 1e-6));
    // Alpha is found by bisection, so it is compared with an absolute tolerance and not to six
    // digits like the others.
    EXPECT_NEAR(u.alpha, v.at("fisher")[0], 5e-5);
    // The figures below are R's, from the same plot.
    EXPECT_TRUE(nearRel(p.brillouin, 3.719341, 1e-6));
    // Menhinick is S over the root of n, 93/sqrt(448), and Margalef on the next line is (S - 1)/ln
    // n, 92/ln 448.
    EXPECT_TRUE(nearRel(menhinick(p), 4.393837, 1e-6));
    EXPECT_TRUE(nearRel(margalef(p), 15.07013, 1e-6));
    EXPECT_TRUE(nearRel(evenness(p, false), 0.5979861, 1e-6));
    EXPECT_TRUE(nearRel(bergerparker(p), 0.05580357, 1e-6));
    EXPECT_TRUE(nearRel(p.varH, 0.002232495, 1e-6));
}

TEST(DiversityIndices, SmallCasesOfTheDefinitions)
{
    Options unb, plain;
    plain.unbiased = false;
    const TarrayE fib = sampleOf({1, 1, 2, 3, 5, 8});
    // There are 6 taxa, 20 individuals, two singletons and one doubleton. Unbiased gives 6 + 19/20
    // * 2*1/(2*2) = 6.475; the plain form gives 6 + 19/20 * 2*2/(2*1) = 7.9.
    EXPECT_DOUBLE_EQ(computeone(fib, unb).chao1, 6.475);
    EXPECT_DOUBLE_EQ(computeone(fib, plain).chao1, 7.9);
    // All six counts are 10 or less and so count as rare. Coverage is 1 - 2/20 = 0.9, the squared
    // variation is 6/0.9 * 84/380 - 1 = 0.4737, and 6/0.9 + 2/0.9 * 0.4737 = 7.7193.
    EXPECT_TRUE(nearRel(computeone(fib, unb).ace, 7.719298, 1e-6));

    // 0.4 and 2.6: two taxa, two individuals, no singleton.
    const ColumnResult frac = computeone(sampleOf({0.4, 2.6}), unb);
    // A taxon counts as present when its value is above 0, even if its integer part is 0. The
    // individuals are summed from integer parts, 0 + 2, while N keeps the fractions, 0.4 + 2.6.
    EXPECT_EQ(frac.S, 2);
    EXPECT_EQ(frac.n, 2);
    EXPECT_EQ(frac.nmax, 2);
    EXPECT_DOUBLE_EQ(frac.N, 3.0);
    EXPECT_DOUBLE_EQ(frac.chao1, 2.0);
    // Berger-Parker takes the largest value itself: 2.6 / 3, and 0.3 of proportions.
    EXPECT_DOUBLE_EQ(bergerparker(frac), 2.6 / 3.0);
    EXPECT_DOUBLE_EQ(bergerparker(computeone(sampleOf({0.25, 0.3, 0.2, 0.15, 0.1}), unb)),
                     0.3 / (0.25 + 0.3 + 0.2 + 0.15 + 0.1));

    // A single taxon: H is 0 with its correction, J undefined, Margalef 0.
    const ColumnResult one = computeone(sampleOf({1.5}), unb);
    EXPECT_DOUBLE_EQ(one.H, 0.0);
    // With one taxon both H and ln S are 0, so the ratio has no value.
    EXPECT_TRUE(std::isnan(equitability(one)));
    EXPECT_DOUBLE_EQ(margalef(one), 0.0);

    // 51 taxa of 52 individuals have no root below 1000: NA, not 0.
    TarrayE s51(51, 1.0);
    // Fisher's equation is S = alpha * ln(1 + n/alpha). At the upper bound of 1000 with n = 52 the
    // right side is about 50.69, so 51 taxa lie out of reach and 50 do not.
    s51.push_back(2);
    const ColumnResult r51 = computeone(s51, unb);
    EXPECT_TRUE(std::isnan(r51.alpha));
    EXPECT_TRUE(std::isnan(r51.fisherAna.lo) && std::isnan(r51.fisherAna.hi));
    // The search itself reports a missing root as 0, so computeone has to turn that 0 into NaN for
    // alpha and both its limits.
    EXPECT_DOUBLE_EQ(rtbis(0.0001, 1000, 0.00005, 52, 51), 0.0);
    TarrayE s50(49, 1.0);
    s50.push_back(2);
    s50.push_back(2);
    EXPECT_GT(computeone(s50, unb).alpha, 0.0);

    // One individual: unbiased D, Var(D) and iChao-1 are undefined, the rest stands.
    const ColumnResult single = computeone(sampleOf({1}), unb);
    // The unbiased D divides by n(n - 1), which is 0 for one individual.
    EXPECT_TRUE(std::isnan(single.D));
    EXPECT_TRUE(std::isnan(single.simpsonAna.lo));
    EXPECT_TRUE(std::isnan(single.ichao1));
    // For S = n = 1, alpha * ln(1 + 1/alpha) stays below 1 for every positive alpha, so there is
    // no root here either.
    EXPECT_TRUE(std::isnan(single.alpha));
    EXPECT_DOUBLE_EQ(single.chao1, 1.0);
    EXPECT_DOUBLE_EQ(single.H, 0.0);
    // Every count 1: Squares divides by zero.
    EXPECT_TRUE(std::isnan(computeone(sampleOf({1, 1, 1}), unb).squares));
}

TEST(DiversityBootstrap, LimitPositions)
{
    // The positions are one-based ranks among the B sorted replicates: 0.025 B and 0.975 B cut to
    // integers, but at least 1. For B = 100, 2.5 becomes 2 and 97.5 becomes 97; for B = 20, 0.5
    // would become 0 and is raised to 1.
    const struct {
        std::int32_t B, lo, hi;
    } rows[] = {{1, 1, 1}, {20, 1, 19}, {39, 1, 38}, {40, 1, 39}, {100, 2, 97}, {1000, 25, 975}, {9999, 249, 9749}};
    for (const auto& row : rows) {
        // No row expects 0, so a limit that is left unset fails the test.
        std::int32_t lo = 0, hi = 0;
        limitpositions(row.B, lo, hi);
        EXPECT_EQ(lo, row.lo) << row.B;
        EXPECT_EQ(hi, row.hi) << row.B;
    }
}

// Seeding directly before compute makes the limits a function of the arguments alone. Two calls
// with the same samples, type, B and seed must therefore agree exactly.
Result run(const std::vector<TarrayE>& samples, CiType type, std::int32_t B, std::int32_t seed)
{
    numlib::setrandomseed(seed);
    Options o;
    o.ciType = type;
    o.bootN = B;
    return compute(Input{samples}, o);
}

TEST(DiversityBootstrap, SingleTaxonGivesZeroWidthUnderBothRules)
{
    for (CiType type : {CiType::BootPercentiles, CiType::BootCentered}) {
        // Resampling 12 individuals from one taxon can only give 12 of that taxon again, so all 50
        // replicates are equal and the interval has to collapse.
        const Result r = run({sampleOf({12})}, type, 50, -7);
        ASSERT_TRUE(r.error.empty());
        for (int k = 0; k < kBootIndices; ++k) {
            const Limits l = r.columns[0].boot[static_cast<std::size_t>(k)];
            if (k == bAlpha || k == bSquares)
                continue; // undefined for one taxon
            EXPECT_DOUBLE_EQ(l.lo, l.hi) << k;
        }
    }
}

TEST(DiversityBootstrap, RepeatsFromTheSameSeedAndMatchesMultinomialQuantiles)
{
    const auto v = divtest::readKeyed("vegan.csv", 1);
    const Result a = run({bciSample(1), bciSample(2)}, CiType::BootPercentiles, 9999, -2);
    const Result b = run({bciSample(1), bciSample(2)}, CiType::BootPercentiles, 9999, -2);
    ASSERT_TRUE(a.error.empty());
    for (std::size_t c = 0; c < 2; ++c)
        for (int k = 0; k < kBootIndices; ++k) {
            // The comparison is exact on purpose. It also fails on NaN, which is unequal to
            // itself, so every limit of these two plots must be a number.
            EXPECT_EQ(a.columns[c].boot[static_cast<std::size_t>(k)].lo,
                      b.columns[c].boot[static_cast<std::size_t>(k)].lo);
            EXPECT_EQ(a.columns[c].boot[static_cast<std::size_t>(k)].hi,
                      b.columns[c].boot[static_cast<std::size_t>(k)].hi);
        }
    // Within 5 % of the interval's width of R's quantiles over 99,999 replicates.
    const auto check = [](Limits ours, const std::vector<double>& q, const char* what) {
        // The tolerance scales with the interval: limits of 80 and 100 would allow a deviation of
        // 1 at either end.
        const double width = q[1] - q[0];
        EXPECT_LE(std::fabs(ours.lo - q[0]), 0.05 * width) << what;
        EXPECT_LE(std::fabs(ours.hi - q[1]), 0.05 * width) << what;
    };
    const ColumnResult& c1 = a.columns[0];
    check(c1.boot[bS], v.at("boot_S"), "S");
    check(c1.boot[bD], v.at("boot_D"), "D");
    check(c1.boot[bH], v.at("boot_H"), "H");
}

TEST(DiversityBootstrap, OneReplicateAndCentredRules)
{
    // B = 1: both percentile limits are the single replicate's value; every centred interval has width 0.
    const TarrayE x = bciSample(3);
    const Result p = run({x}, CiType::BootPercentiles, 1, -3);
    const Result c = run({x}, CiType::BootCentered, 1, -3);
    // With B = 1 both ranks are 1, so the percentile limits are the same stored value and can be
    // compared exactly. The centred limits are computed around the estimate, hence the comparison
    // that allows for rounding.
    for (int k = 0; k < kBootIndices; ++k) {
        EXPECT_EQ(p.columns[0].boot[static_cast<std::size_t>(k)].lo, p.columns[0].boot[static_cast<std::size_t>(k)].hi)
            << k;
        EXPECT_DOUBLE_EQ(c.columns[0].boot[static_cast<std::size_t>(k)].lo,
                         c.columns[0].boot[static_cast<std::size_t>(k)].hi)
            << k;
    }
    // The centred S interval is centred on S; D on D.
    const Result cc = run({x}, CiType::BootCentered, 200, -3);
    const ColumnResult& r = cc.columns[0];
    // The midpoint does not depend on which replicates were drawn, so 200 of them are enough.
    EXPECT_DOUBLE_EQ((r.boot[bS].lo + r.boot[bS].hi) / 2, r.S);
    EXPECT_DOUBLE_EQ((r.boot[bD].lo + r.boot[bD].hi) / 2, r.D);
}

TEST(DiversityCompute, RefusesAnEmptyColumnAndAnIllegalCount)
{
    // The second sample has nothing but the filler slot. One such column makes the whole
    // computation fail, although the first column is usable.
    EXPECT_EQ(run({sampleOf({3, 4}), TarrayE(1, 0.0)}, CiType::None, 0, -2).error, kAllZero);
    EXPECT_EQ(run({sampleOf({3, 4})}, CiType::BootPercentiles, 0, -2).error, kIllegalBootN);
    // A replicate count of 0 is refused only when a bootstrap is asked for; the analytic limits
    // ignore it.
    EXPECT_TRUE(run({sampleOf({3, 4})}, CiType::Analytic, 0, -2).error.empty());
    const TarrayE col = {0, 2.5, MISSING, 0, 3};
    EXPECT_TRUE(hasnoninteger(col, 4));
    const TarrayE s = columnsample(col, 4);
    // The missing value and the zero are dropped, leaving the filler, 2.5 and 3.
    ASSERT_EQ(s.size(), 3u);
    // Each value is cut to its integer part before summing: 2 + 3 = 5, not 5.5.
    EXPECT_EQ(computeone(s, Options{}).n, 5);
}

// Counts beyond 32 bits keep their integer parts and allocate nothing per
// individual; a count of 1e300 is held rather than wrapped.
TEST(DiversityCompute, HugeCountsKeepTheirIndividualsWithoutOverflow)
{
    const ColumnResult big = computeone(sampleOf({5e9, 1, 2}), Options{});
    // The sum 5,000,000,003 is above 4,294,967,295, the largest unsigned 32-bit number.
    EXPECT_EQ(big.n, 5'000'000'003);
    EXPECT_EQ(big.nmax, 5'000'000'000);
    EXPECT_EQ(big.S, 3);
    EXPECT_TRUE(std::isfinite(big.chao1));
    const ColumnResult huge = computeone(sampleOf({1e300, 1e154, 3}), Options{});
    EXPECT_EQ(huge.S, 3);
    // A total that had wrapped round could come out negative or 0.
    EXPECT_GT(huge.n, 0);
    // None of the three counts is 1 or 2, so nothing is added to the 3 observed taxa.
    EXPECT_DOUBLE_EQ(huge.chao1, 3.0);
    // Classes above the kept range leave Chao-1's third case as it was.
    const ColumnResult spread = computeone(sampleOf({1, 5, 900, 2000, 40000}), Options{});
    EXPECT_TRUE(std::isfinite(spread.chao1Ana.lo));
    EXPECT_TRUE(std::isfinite(spread.chao1Ana.hi));
}

} // namespace
} // namespace alphatest
