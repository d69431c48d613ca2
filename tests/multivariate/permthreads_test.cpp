// The permutation tests whose statistics run on every core: on the dune
// table (integer cover values, many ties) with and without missing cells,
// varespec and iris, each p is the same on one thread and on eight, and the
// generator ends where it does after the one-thread run.

#include "constraineddata.h"
#include "mvt2data.h"
#include "pcoadata.h"
#include "common/threads.h"

#include "base/platformrandom.h"
#include "multivariate/boxm.h"
#include "multivariate/cca.h"
#include "multivariate/indval.h"
#include "multivariate/permdisp.h"
#include "multivariate/rda.h"
#include "multivariate/twowayanosim.h"
#include "multivariate/twowayanosimnorep.h"
#include "multivariate/twowaypermanova.h"
#include "numlib/distances.h"
#include "numlib/random.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace permthreads_test {

namespace dp = multivariate::distperm;

// dune's 20 rows and 30 species; `holes` cells set missing.
TarrayDD dune(bool holes)
{
    // Row 0 and column 0 of the matrix are padding: the rows run from 1 to 20 and the species from
    // 1 to 30, as the index sums below assume.
    const auto t = mvtest::table("dune.csv");
    TarrayDD a = mvtest::matrixOf(t, 30);
    // The steps 7 and 11 share no factor with 20 and 30, so the twelve gaps fall in twelve
    // different rows and twelve different columns, and no row or species loses more than one
    // value. For k = 3 the cell is row 1 + 21 % 20 = 2, column 1 + 33 % 30 = 4.
    if (holes)
        for (int k = 0; k < 12; ++k)
            a[1 + (7 * k) % 20][1 + (11 * k) % 30] = MISSING;
    return a;
}

// The group label of each row, read from the column just after the 30 species (index 30, counted
// from 0). The result counts rows from 1, hence 21 elements with an unused 0 in front.
TarrayI management()
{
    const auto t = mvtest::table("dune.csv");
    TarrayI g(21, 0);
    for (int i = 1; i <= 20; ++i)
        g[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(t.rows[static_cast<std::size_t>(i - 1)][30]);
    return g;
}

// A two-way selection of dune's rows: a[i], b[i] for row i.
dp::TwoWayData twoway(bool holes, int index, const std::function<int(int)>& a, const std::function<int(int)>& b)
{
    dp::TwoWayData in;
    in.data.n = 20;
    in.data.ncols = 30;
    in.data.arr = dune(holes);
    in.data.index = index;
    in.numgroups = 2;
    in.a.assign(21, 0);
    in.b.assign(21, 0);
    for (int i = 1; i <= 20; ++i) {
        in.a[static_cast<std::size_t>(i)] = a(i);
        in.b[static_cast<std::size_t>(i)] = b(i);
        // The highest level seen becomes na or nb. That equals the number of levels only while a
        // and b number them from 1 without gaps, so a new grouping function has to do the same.
        in.na = std::max(in.na, a(i));
        in.nb = std::max(in.nb, b(i));
    }
    in.nameA = "A";
    in.nameB = "B";
    return in;
}

// One run's p values and the next number of the generator it draws from.
using Run = std::function<std::vector<double>()>;

// A run is repeated under different thread counts, so it must seed its own generator and keep
// nothing from one call to the next. The name appears in the failure message.
struct Case {
    std::string name;
    Run run;
};

// Builds the runs without starting them. Each one seeds, computes and returns its p values with
// one more number at the end, which the test treats apart from the p values. The runs are called
// after this function has returned, so the lambdas capture by value; a captured reference to mg or
// a loop variable would dangle.
std::vector<Case> cases()
{
    std::vector<Case> out;
    const TarrayI mg = management();
    const auto byManagement = [mg](int i) { return mg[static_cast<std::size_t>(i)]; };
    // Odd rows get level 2 and even rows level 1, ten of each.
    const auto halves = [](int i) { return 1 + i % 2; };
    for (const bool holes : {false, true}) {
        const std::string tag = holes ? " with missing cells" : "";
        // The table with gaps is measured with the Euclidean index and the complete one with
        // Bray-Curtis, so the pair of cases also covers two indices.
        const int index = holes ? numlib::kEuclidean : numlib::kBrayCurtis;
        out.push_back({"two-way ANOSIM" + tag, [=] {
                           // Seeding inside the run gives both thread counts the same starting
                           // state. Seeding once outside would let the second run go on where the
                           // first one stopped, and the p values would differ for that reason
                           // alone.
                           numlib::setrandomseed(-21);
                           const auto r =
                               multivariate::twowayanosim::compute(twoway(holes, index, byManagement, halves), {999});
                           // EXPECT and not ASSERT: a fatal assertion returns without a value,
                           // which does not compile in a lambda that returns a vector.
                           EXPECT_EQ(r.error, "");
                           // The extra draw comes after compute, so it shows how far the generator
                           // has moved: a threaded run that took more or fewer numbers, or left
                           // another state behind, would give a different last element.
                           return std::vector<double>{r.A.p, r.B.p, numlib::randomuniform()};
                       }});
        out.push_back(
            {"two-way ANOSIM without replicates" + tag, [=] {
                 // The two functions below lay the 20 rows out as a 4 by 5 table with exactly one
                 // row in each cell. Row 7 gets a = 1 + 6 % 4 = 3 and b = 1 + 6 / 4 = 2; row 20
                 // gets a = 4 and b = 5.
                 numlib::setrandomseed(-22);
                 const auto r = multivariate::twowayanosimnorep::compute(
                     twoway(
                         holes, index, [](int i) { return 1 + (i - 1) % 4; }, [](int i) { return 1 + (i - 1) / 4; }),
                     {999});
                 EXPECT_EQ(r.error, "");
                 return std::vector<double>{r.pA, r.pB, numlib::randomuniform()};
             }});
        // Indices whose blocks are computed anew for each permutation: on
        // every core, or (Raup-Crick, which draws numbers) drawn in order.
        for (const int slow : {numlib::kMahalanobis, numlib::kRaupCrick}) {
            // The slow indices run on the complete table only, so each of them gives one case and
            // not two.
            if (holes)
                continue;
            const std::string name = slow == numlib::kMahalanobis ? " (Mahalanobis)" : " (Raup-Crick)";
            out.push_back(
                {"two-way ANOSIM without replicates" + name + tag, [=] {
                     auto in = twoway(
                         holes, slow, [](int i) { return 1 + (i - 1) % 4; }, [](int i) { return 1 + (i - 1) / 4; });
                     // Four rows cannot give an invertible covariance matrix of 30 columns, so the
                     // Mahalanobis case keeps two columns and writes its own values into them. The
                     // change touches only this run's own input.
                     if (slow == numlib::kMahalanobis) {
                         // two columns, blocks of four rows with a covariance
                         in.data.ncols = 2;
                         // The remainders repeat, and the added terms in i keep such rows apart:
                         // rows 1 and 12 both leave 4 in the first column but become 4.3 and 7.6.
                         for (int i = 1; i <= 20; ++i) {
                             in.data.arr[i][1] = (i * 37) % 11 + 0.3 * i;
                             in.data.arr[i][2] = (i * 13) % 7 - 0.1 * i * i;
                         }
                     }
                     numlib::setrandomseed(-30);
                     const auto r =
                         multivariate::twowayanosimnorep::compute(in, {slow == numlib::kRaupCrick ? 19 : 999});
                     EXPECT_EQ(r.error, "");
                     return std::vector<double>{r.pA, r.pB, numlib::randomuniform()};
                 }});
        }
        out.push_back({"two-way PERMANOVA" + tag, [=] {
                           numlib::setrandomseed(-23);
                           const auto r = multivariate::twowaypermanova::compute(
                               twoway(holes, index, byManagement, halves), {999});
                           EXPECT_EQ(r.error, "");
                           return std::vector<double>{r.pa, r.pb, r.pab, numlib::randomuniform()};
                       }});
    }
    out.push_back({"indicator values", [mg] {
                       multivariate::indval::Input in;
                       in.x = dune(false);
                       in.n = 20;
                       in.N = 30;
                       in.labels = mg;
                       in.g = 4;
                       numlib::setrandomseed(-24);
                       const auto r = multivariate::indval::compute(in, {999});
                       EXPECT_EQ(r.error, "");
                       std::vector<double> p;
                       // Four groups by 30 species give 120 p values, both counted from 1; the
                       // generator's number follows as the 121st.
                       for (int k = 1; k <= 4; ++k)
                           for (int j = 1; j <= 30; ++j)
                               p.push_back(r.p[k][j]);
                       p.push_back(numlib::randomuniform());
                       return p;
                   }});
    out.push_back({"RDA", [] {
                       // Column 4 is left out, which leaves 47 columns: three explanatory ones, as
                       // the 3 passed to split says, and 44 responses.
                       std::vector<int> keep = {1, 2, 3};
                       for (int j = 5; j <= 48; ++j)
                           keep.push_back(j);
                       const mvtest::Sheet s = mvtest::subsheet(mvtest::varespec(), mvtest::range(1, 24), keep);
                       multivariate::rda::Input in;
                       in.arr = s.arr;
                       in.layout = multivariate::rda::split(s.arr, s.rows, s.cols, 3);
                       in.colnames = s.colnames;
                       // This case and the CCA seed and read the platform generator, not numlib's.
                       // Seeding the wrong one would leave the run's start to whatever ran before
                       // it.
                       base::platformRandom().setSeed(25);
                       const auto r = multivariate::rda::compute(in, {999});
                       EXPECT_EQ(r.error, "");
                       // The wide range makes it unlikely that two different generator states give
                       // the same number, and an integer of this size fits a double exactly.
                       return std::vector<double>{r.p, static_cast<double>(base::platformRandom().random(1 << 30))};
                   }});
    out.push_back({"CCA", [] {
                       const mvtest::Sheet& s = mvtest::varespec();
                       multivariate::cca::Input in;
                       in.arr = s.arr;
                       in.layout = multivariate::cca::split(s.arr, s.rows, s.cols, 4);
                       in.rownames = s.rownames;
                       in.colnames = s.colnames;
                       const auto r = multivariate::cca::compute(in);
                       EXPECT_EQ(r.error, "");
                       // The ordination and its permutation test are separate calls, and the seed
                       // is set just before the second, so the permutations start from a known
                       // state.
                       base::platformRandom().setSeed(26);
                       const auto t = multivariate::cca::permutation(r, 499);
                       EXPECT_EQ(t.error, "");
                       // pvec counts the axes from 1, so its element 0 is skipped. The p of the
                       // trace goes behind those of the axes.
                       std::vector<double> p(t.pvec.begin() + 1, t.pvec.end());
                       p.push_back(t.tracep);
                       p.push_back(static_cast<double>(base::platformRandom().random(1 << 30)));
                       return p;
                   }});
    for (const bool holes : {false, true})
        out.push_back({holes ? "PERMDISP with missing cells" : "PERMDISP", [mg, holes] {
                           multivariate::permdisp::Input in;
                           in.arr = dune(holes);
                           in.M = 20;
                           in.N = 30;
                           in.group = mg;
                           in.pg = 4;
                           in.groupnames = {"1", "2", "3", "4"};
                           numlib::setrandomseed(-29);
                           const auto r = multivariate::permdisp::compute(in, {0, 999});
                           EXPECT_EQ(r.error, "");
                           // The overall p comes first, then the 12 pairs of different groups.
                           // Both (a, b) and (b, a) are taken, so the two halves of the table are
                           // compared; the diagonal is left out.
                           std::vector<double> p{r.p};
                           for (int a = 1; a <= 4; ++a)
                               for (int b = 1; b <= 4; ++b)
                                   if (a != b)
                                       p.push_back(r.pvals[a][b]);
                           p.push_back(numlib::randomuniform());
                           return p;
                       }});
    out.push_back({"Box's M on iris", [] {
                       const auto t = testutil::readRefTable(testutil::dataPath("univariate/iris.csv"));
                       const multivariate::boxm::Input in{mvt2data::matrix(t, 0, 4), 150, 4,
                                                          mvt2data::labels(mvt2data::column(t, 4)), 3};
                       numlib::setrandomseed(-27);
                       const auto r = multivariate::boxm::compute(in, {999});
                       EXPECT_EQ(r.error, "");
                       // Guards the comparison: had the permutations been given up, both runs
                       // could agree without having tested any threaded work.
                       EXPECT_TRUE(r.montecarlo);
                       return std::vector<double>{r.pmc, numlib::randomuniform()};
                   }});
    out.push_back({"Box's M stopped by a singular reassignment", [] {
                       // A 0/1 column with one 1 in each group: most reassignments
                       // leave a group without its 1, a zero row in its matrix.
                       TarrayDD x(10, 3);
                       for (int i = 1; i <= 9; ++i) {
                           x[i][1] = (i * 37) % 11 + 0.5 * i;
                           // Rows 1, 4 and 7 hold the 1, one for each block of three rows that the
                           // labels below make a group.
                           x[i][2] = i % 3 == 1 ? 1 : 0;
                       }
                       numlib::setrandomseed(-28);
                       const auto r = multivariate::boxm::compute(
                           multivariate::boxm::Input{x, 9, 2, TarrayI{0, 1, 1, 1, 2, 2, 2, 3, 3, 3}, 3}, {99});
                       EXPECT_EQ(r.error, "");
                       EXPECT_FALSE(r.montecarlo);
                       // The number of warnings is compared along with the p. The closing 0.0
                       // fills the place of the generator's number, so this case does not check
                       // where the generator ends.
                       return std::vector<double>{r.pmc, static_cast<double>(r.warnings.size()), 0.0};
                   }});
    return out;
}

TEST(PermutationThreads, PValuesAndGeneratorAreTheSameOnOneThreadAndOnEight)
{
    for (const Case& c : cases()) {
        const auto [one, eight] = testutil::onOneAndEight(c.run);
        // The comparison is exact, without a tolerance: a sum added up in another order on eight
        // threads would show here as soon as it changed a p. A NaN fails too, since it does not
        // equal itself.
        EXPECT_EQ(one, eight) << c.name;
        // The runs tested something: not every p is 1.
        bool below = false;
        // The last element is skipped because it is not a p value: a uniform draw lies below 1 and
        // would satisfy the check by itself.
        for (std::size_t k = 0; k + 1 < one.size(); ++k)
            below = below || one[k] < 1;
        EXPECT_TRUE(below) << c.name;
    }
}

} // namespace permthreads_test
