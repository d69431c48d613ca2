// UMAP in its dense form: the curve fit against SciPy's curve_fit, the
// "Min dist" reading, the proposed counts, the bandwidth search, the
// embedding's degenerate inputs and identical results on any number of
// threads.

#include "common/tolerance.h"
#include "pcoadata.h"

#include "base/messages.h"
#include "base/parallel.h"
#include "multivariate/pco.h"
#include "multivariate/umap.h"
#include "numlib/distances.h"
#include "numlib/indexdist.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <tuple>
#include <vector>

namespace umap_test {

namespace um = multivariate::umap;

// The four measurements of the iris table, 150 rows, in the 1-based matrix the analysis takes.
// Each call reads the file anew, so a test may change its copy.
um::Input irisInput()
{
    const auto t = testutil::readRefTable(testutil::dataPath("univariate/iris.csv"));
    um::Input in;
    in.M = static_cast<int>(t.rows.size());
    in.N = 4;
    in.arr = mvtest::matrixOf(t, 4);
    return in;
}

TEST(Umap, CurveFitReadingAndProposals)
{
    // SciPy 1.10 curve_fit of 1/(1 + a x^(2b)) on the same grid from (1, 1).
    struct Fit {
        double minDist, a, b;
    };
    for (const Fit f : {Fit{0.2, 1.27116, 1.07245}, Fit{0.5, 0.57448, 1.37129}}) {
        double a = 0, b = 0;
        um::find_ab(a, b, f.minDist);
        // The reference values have six significant digits, so a tighter relative tolerance than
        // 1e-5 would test their rounding.
        EXPECT_TRUE(testutil::nearRel(a, f.a, 1e-5)) << a;
        EXPECT_TRUE(testutil::nearRel(b, f.b, 1e-5)) << b;
    }
    // In these two cases the separator in the text differs from the one passed as the setting, and
    // both must be read.
    EXPECT_EQ(um::readMinDist("0.5", ','), 0.5);
    EXPECT_EQ(um::readMinDist("0,20", '.'), 0.2);
    EXPECT_FALSE(um::readMinDist("abc", '.').has_value());
    struct Proposal {
        int n, embed, umap;
    };
    // Small tables lower both counts, as the 11 and 11 for 20 rows show. For 150 and 1000 rows the
    // second count is 15, while the first keeps growing.
    for (const Proposal p : {Proposal{150, 50, 15}, Proposal{20, 11, 11}, Proposal{1000, 101, 15}}) {
        EXPECT_EQ(um::proposeEmbed(p.n), p.embed) << p.n;
        EXPECT_EQ(um::proposeUmap(p.n), p.umap) << p.n;
    }
}

TEST(Umap, BandwidthsOfFewRowsEndAtTheLastHalving)
{
    for (int n = 2; n <= 5; ++n) {
        TarrayDD d(n + 1, n + 1);
        TarrayE rho(static_cast<std::size_t>(n) + 1, 0.0);
        // With rows at the whole numbers 1..n, the nearest other row is at squared distance 1,
        // which is the value given to rho below.
        for (int i = 1; i <= n; ++i)
            for (int j = 1; j <= n; ++j)
                d[i][j] = (i - j) * (i - j);
        for (int i = 1; i <= n; ++i)
            rho[static_cast<std::size_t>(i)] = 1;
        // Row 1 and its neighbour each contribute exp(0) = 1 at any bandwidth, so 2 to the sum is
        // at least 4 and stays above the counts proposed for so few rows. The search from 0 to
        // 1000 therefore lowers its upper end every time: 500, 250 and so on to 1000 / 2^20 after
        // twenty halvings.
        EXPECT_DOUBLE_EQ(um::sigma_binary_search(d, rho, n, 1, um::proposeUmap(n)), 1000.0 / (1 << 20)) << n;
    }
}

TEST(Umap, AFailedDistanceIsTheResultsError)
{
    // A user distance matrix of 4 columns for 150 rows.
    um::Options options;
    // With this index the table itself is taken as the distance matrix and would need a column for
    // each of the 150 rows.
    options.index = numlib::kUserDistance;
    // The sink collects messages while it is in scope. It has to stay empty, because the error
    // travels in the result and must not be announced as well.
    base::RecordingSink sink;
    base::ScopedMessageSink scope(sink);
    const um::Result r = um::compute(irisInput(), options);
    EXPECT_EQ(r.error, numlib::kUserMatrixTooNarrow);
    EXPECT_TRUE(sink.messages.empty());
}

TEST(Umap, SameCoordinatesOnAnyThreadsAndFiniteOnDegenerateRows)
{
    um::Input in = irisInput();
    um::Options options;
    options.umap = true;
    options.embedN = um::proposeEmbed(in.M);
    options.umapN = 15;
    options.iterations = 20;
    // The thread count is a global setting, so it is kept and put back. That happens before the
    // first ASSERT, which could otherwise leave the test with eight threads set for those that
    // follow.
    const int threads = base::parallelThreads();
    base::setParallelThreads(1);
    const um::Result one = um::compute(in, options);
    base::setParallelThreads(2);
    const um::Result two = um::compute(in, options);
    base::setParallelThreads(8);
    const um::Result eight = um::compute(in, options);
    base::setParallelThreads(threads);
    ASSERT_EQ(one.error, "");
    for (int it = 1; it <= options.iterations; ++it) {
        // Costs are indexed from 1 by iteration. Exact equality means that the order of summation
        // must not depend on how the rows are divided among the threads.
        EXPECT_EQ(one.costs[static_cast<std::size_t>(it)], two.costs[static_cast<std::size_t>(it)]) << it;
        EXPECT_EQ(one.costs[static_cast<std::size_t>(it)], eight.costs[static_cast<std::size_t>(it)]) << it;
    }
    for (int i = 1; i <= in.M; ++i)
        for (int k = 1; k <= 2; ++k) {
            EXPECT_EQ(one.y[i][k], two.y[i][k]);
            EXPECT_EQ(one.y[i][k], eight.y[i][k]);
        }

    // Two rows, and identical rows: finite coordinates.
    for (const bool identical : {false, true}) {
        // Either two rows, (1, 1) and (2, 4), or four copies of (1, 2). In the second case all
        // distances are 0, so every scale derived from them is 0 too.
        um::Input small;
        small.M = identical ? 4 : 2;
        small.N = 2;
        small.arr.setlength(small.M + 1, 3);
        for (int i = 1; i <= small.M; ++i) {
            small.arr[i][1] = identical ? 1 : i;
            small.arr[i][2] = identical ? 2 : i * i;
        }
        um::Options o;
        o.umap = true;
        o.embedN = 1;
        o.umapN = 2;
        o.iterations = 3;
        // The kernel divides by a width taken from the largest distance, which is the division at
        // risk when the rows are identical.
        o.kernel = true;
        const um::Result r = um::compute(small, o);
        ASSERT_EQ(r.error, "");
        for (int i = 1; i <= small.M; ++i)
            for (int k = 1; k <= 2; ++k)
                EXPECT_TRUE(std::isfinite(r.y[i][k])) << identical << " " << i << " " << k;
    }
}

// Looks up one reference value computed with R. The file is read once, on the first call, into a
// map keyed by case, kind, row and column. Kind 1 is the spectral start, kind 2 the gradient and
// kind 3 the cost, stored at row and column 0.
double ref(int kase, int kind, int i, int j)
{
    static const auto values = [] {
        std::map<std::tuple<int, int, int, int>, double> m;
        for (const auto& r : mvtest::table("umap_r.csv").rows)
            m[{static_cast<int>(r[0]), static_cast<int>(r[1]), static_cast<int>(r[2]), static_cast<int>(r[3])}] = r[4];
        return m;
    }();
    const auto it = values.find({kase, kind, i, j});
    // A missing key fails the test but returns 0, so that the end iterator is not dereferenced.
    EXPECT_TRUE(it != values.end()) << kase << " " << kind << " " << i << " " << j;
    return it == values.end() ? 0.0 : it->second;
}

// Squared Euclidean distances of a table's rows.
TarrayDD squared(const TarrayDD& x, int n, int dims)
{
    // The sums below start from the zeros of a new matrix. No root is taken, since the bandwidth
    // search works on squared distances here.
    TarrayDD d(n + 1, n + 1);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j)
            for (int k = 1; k <= dims; ++k)
                d[i][j] += (x[i][k] - x[j][k]) * (x[i][k] - x[j][k]);
    return d;
}

TEST(Umap, SpectralEmbeddingAndGradientEqualR)
{
    struct Case {
        int kase, n, dims, k;
        TarrayDD x;
    };
    const Case cases[] = {
        {1, 150, 4, 50, irisInput().arr},
        {2, 600, 3, 61, mvtest::matrixOf(mvtest::table("umap600.csv"), 3)},
    };
    for (const Case& c : cases) {
        const TarrayDD y = um::SpectralEmbedding(squared(c.x, c.n, c.dims), c.n, c.k, false);
        for (int k = 1; k <= 2; ++k) {
            double dot = 0;
            for (int i = 1; i <= c.n; ++i)
                dot += y[i][k] * ref(c.kase, 1, i, k);
            // An eigenvector is determined up to its sign. The dot product with R's column tells
            // whether ours points the other way, separately for each coordinate.
            const double sign = dot < 0 ? -1 : 1;
            for (int i = 1; i <= c.n; ++i)
                EXPECT_NEAR(sign * y[i][k], ref(c.kase, 1, i, k), 1e-8) << c.kase << " " << i << " " << k;
        }
    }
    // One gradient and the cost at R's start, with R's a and b.
    const int n = 150;
    const TarrayDD d = squared(irisInput().arr, n, 4);
    TarrayE rho(n + 1, 0.0);
    for (int i = 1; i <= n; ++i) {
        // Starts above any distance in the data, so the first other row replaces it. The row
        // itself is left out of the minimum, or its distance of 0 would win every time.
        rho[static_cast<std::size_t>(i)] = 2147483647.0;
        for (int j = 1; j <= n; ++j)
            if (j != i)
                rho[static_cast<std::size_t>(i)] = std::min(rho[static_cast<std::size_t>(i)], d[i][j]);
    }
    TarrayDD R(n + 1, n + 1), P(n + 1, n + 1), Y(n + 1, 3), G(n + 1, 3);
    for (int i = 1; i <= n; ++i) {
        const double sigma = um::sigma_binary_search(d, rho, n, i, 15);
        // The nearest neighbour gets exp(0) = 1. The row itself has distance 0, less than rho, and
        // the maximum with 0 keeps it at 1 as well.
        for (int j = 1; j <= n; ++j)
            R[i][j] = std::exp(-std::max(0.0, d[i][j] - rho[static_cast<std::size_t>(i)]) / sigma);
    }
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j)
            P[i][j] = (R[i][j] + R[j][i]) / 2;
    // The positions come from R's file and not from our own embedding, so the sign of an
    // eigenvector and its rounding do not enter the gradient check.
    for (int i = 1; i <= n; ++i)
        for (int k = 1; k <= 2; ++k)
            Y[i][k] = ref(1, 1, i, k);
    // The constants are the curve fit for a minimum distance of 0.2.
    um::Gradient gradient(um::sparse(P, n), n, 1.27116, 1.07245);
    gradient.evaluate(Y, G);
    for (int i = 1; i <= n; ++i)
        for (int k = 1; k <= 2; ++k)
            EXPECT_TRUE(testutil::nearRel(G[i][k], ref(1, 2, i, k), 1e-10)) << i << " " << k;
    EXPECT_TRUE(testutil::nearRel(gradient.cost(Y), ref(1, 3, 0, 0), 1e-10));
}

// The gradient and the cost by the dense formulas, entry by entry: the
// product Q = (1 - P) Z summed over m ascending, each row of Q divided by its
// sum, the n x n matrices formed in full.
struct Dense {
    TarrayDD G;
    double cost = 0;
};

// Computes the gradient for all rows and the total cost straight from the definitions, in time
// cubic in n. It serves as the reference for the sparse and vectorised versions, so the order of
// its sums is part of what it defines.
Dense dense(const TarrayDD& P, const TarrayDD& Y, int n, double a, double b)
{
    TarrayDD Z(n + 1, n + 1);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) {
            const double d1 = Y[i][1] - Y[j][1], d2 = Y[i][2] - Y[j][2];
            // The 0.001 keeps the value finite for coinciding points; on the diagonal it gives
            // 1000.
            Z[i][j] = 1 / (d1 * d1 + d2 * d2 + 0.001);
        }
    Dense out{TarrayDD(n + 1, 3), 0.0};
    std::vector<double> q(static_cast<std::size_t>(n) + 1);
    for (int i = 1; i <= n; ++i) {
        std::fill(q.begin(), q.end(), 0.0);
        for (int l = 1; l <= n; ++l)
            for (int m = 1; m <= n; ++m)
                q[static_cast<std::size_t>(l)] += (1 - P[i][m]) * Z[m][l];
        // The row's own entry is cleared after the product and before the sum, so it takes part
        // neither in the divisor nor in the gradient.
        q[static_cast<std::size_t>(i)] = 0;
        double sum = 0;
        for (int l = 1; l <= n; ++l)
            sum += q[static_cast<std::size_t>(l)];
        // When row i has membership 1 with every row, as identical rows do, all products are 0.
        // Dividing by 1 then leaves zeros where 0/0 would give NaN.
        if (sum == 0)
            sum = 1;
        double g1 = 0, g2 = 0;
        for (int j = 1; j <= n; ++j) {
            const double d1 = Y[i][1] - Y[j][1], d2 = Y[i][2] - Y[j][2], s = d1 * d1 + d2 * d2;
            const double W = 1 / (1 + a * std::pow(s, b));
            // For b below 1 the power has a negative exponent and would be infinite at distance 0,
            // which times the zero difference gives NaN. The 1e-8 prevents that.
            const double F = std::pow(s + 1e-8, b - 1) * (a * P[i][j]) - q[static_cast<std::size_t>(j)] / sum;
            g1 += d1 * F * W;
            g2 += d2 * F * W;
            // Both logarithms are shifted by 0.01, so they stay finite for W at 0 or 1. The
            // diagonal is included: there W is 1, and with P of 0 the term is -log(0.01), about
            // 4.6.
            out.cost += -P[i][j] * std::log(W + 0.01) - (1 - P[i][j]) * std::log(1 - W + 0.01);
        }
        // The common factor 2b is applied once to the finished sums.
        out.G[i][1] = 2 * b * g1;
        out.G[i][2] = 2 * b * g2;
    }
    return out;
}

// The largest difference of two coordinate tables relative to the largest
// absolute value of the first.
double relativeGap(const TarrayDD& x, const TarrayDD& y, int n)
{
    double gap = 0, scale = 0;
    for (int i = 1; i <= n; ++i)
        for (int k = 1; k <= 2; ++k) {
            gap = std::max(gap, std::fabs(x[i][k] - y[i][k]));
            scale = std::max(scale, std::fabs(x[i][k]));
        }
    // One scale for the whole table keeps entries near 0 from dominating, as they would in a
    // relative comparison entry by entry. The first table must have a nonzero entry, or the
    // quotient is 0/0.
    return gap / scale;
}

// Rows of `x` with ties (values to one decimal) around `groups` centres,
// drawn from a fixed seed; the last row repeats the first.
TarrayDD clustered(int n, int dims, int groups, unsigned seed)
{
    std::mt19937 gen(seed);
    // The standard fixes the output of mt19937 but not that of its distributions. Dividing by 2^32
    // by hand gives the same numbers in [0, 1) with every library.
    const auto uniform = [&gen] { return static_cast<double>(gen()) / 4294967296.0; };
    std::vector<double> centre(static_cast<std::size_t>(groups * dims));
    for (double& c : centre)
        c = 10 * uniform();
    TarrayDD x(n + 1, dims + 1);
    // Row n is left out here and filled below. Row i takes centre i % groups plus an offset
    // between -1 and 1, and rounding to one decimal produces the ties.
    for (int i = 1; i < n; ++i)
        for (int k = 1; k <= dims; ++k)
            x[i][k] = std::round(10 * (centre[static_cast<std::size_t>((i % groups) * dims + k - 1)] +
                                       2 * (uniform() - 0.5))) /
                      10;
    for (int k = 1; k <= dims; ++k)
        x[n][k] = x[1][k];
    return x;
}

// Units in the last place between x and the exact value y.
double ulps(double x, double y)
{
    // Equal values are settled first; this covers two infinities, whose difference would be NaN.
    if (x == y)
        return 0;
    const double ay = std::fabs(y);
    // The unit is the distance from |y| to the next larger double, so one result is judged by the
    // same measure at every magnitude.
    return std::fabs(x - y) / (std::nextafter(ay, INFINITY) - ay);
}

TEST(Umap, OwnLogExpAndPowAgreeWithTheLibrary)
{
    // Over decades from subnormal to large arguments, within 1 unit in the
    // last place of the library's (correctly rounded or nearly so) log, exp
    // and pow; pow(0, b) is 0.
    if (!um::planeFunctions())
        GTEST_SKIP() << "no eight-lane instructions";
    std::mt19937_64 gen(5);
    std::uniform_real_distribution<double> unit(0, 1);
    double worstLog = 0, worstExp = 0, worstPow = 0;
    // Single values at the edges: the smallest subnormal and normal numbers, the neighbours of 1,
    // and large numbers near overflow.
    std::vector<double> xs = {std::numeric_limits<double>::denorm_min(),
                              1e-310,
                              std::numeric_limits<double>::min(),
                              1e-8,
                              0.01,
                              0.5,
                              1 - 1e-16,
                              1,
                              1 + 2e-16,
                              std::sqrt(2.0),
                              2,
                              1e100,
                              1e308};
    for (int decade = -320; decade <= 300; decade += 4)
        for (int k = 0; k < 40; ++k)
            xs.push_back(std::pow(10.0, decade + 4 * unit(gen)));
    // The cost takes logarithms of W + 0.01 and 1 - W + 0.01, which for W from 0 to 1 lie between
    // 0.01 and 1.01.
    for (int k = 0; k < 4000; ++k)
        xs.push_back(0.01 + 1.0 * unit(gen)); // the cost's arguments
    for (int k = -40; k <= 40; ++k)
        xs.push_back(1 + k * 1e-17 * (1 + unit(gen))); // around 1, where log is small
    for (const double x : xs) {
        ASSERT_GT(x, 0);
        worstLog = std::max(worstLog, ulps(um::planeLog(x), std::log(x)));
        // The first two exponents are fitted values of b, and 0.07245 is the b - 1 that the
        // gradient uses; the others add a negative exponent and a square root.
        for (const double b : {1.07245, 1.37129, 0.07245, -0.0727, 0.5}) {
            const double v = std::pow(x, b);
            // Subnormal and infinite results are skipped, because a unit in the last place is no
            // relative measure there.
            if (v >= std::numeric_limits<double>::min() && std::isfinite(v))
                worstPow = std::max(worstPow, ulps(um::planePow(x, b), v));
        }
    }
    for (int k = 0; k < 20000; ++k) {
        // From -745, where exp is about the smallest subnormal, to 709, just below overflow.
        const double y = -745 + 1454 * unit(gen);
        const double e = um::planeExp(y), want = std::exp(y);
        if (want >= std::numeric_limits<double>::min() && std::isfinite(want))
            worstExp = std::max(worstExp, ulps(e, want));
        else
            EXPECT_LE(std::fabs(e - want), std::numeric_limits<double>::denorm_min()) << y;
    }
    // Arguments beyond the range must give exactly 0 and infinity, and the trivial arguments exact
    // results too, where a small error would pass the bound of one unit.
    EXPECT_EQ(um::planeExp(-800), 0.0);
    EXPECT_EQ(um::planeExp(800), INFINITY);
    EXPECT_EQ(um::planeExp(0), 1.0);
    EXPECT_EQ(um::planeLog(1), 0.0);
    EXPECT_EQ(um::planePow(0, 1.07245), 0.0);
    EXPECT_LE(worstLog, 1.0);
    EXPECT_LE(worstExp, 1.0);
    EXPECT_LE(worstPow, 1.0);
}

// The spectral embedding with its neighbours chosen one at a time: the
// smallest distance not yet chosen, the lowest index among equals.
TarrayDD spectralOneAtATime(const TarrayDD& dist, int n, int k, bool kernel)
{
    // Starts as zeros; an entry becomes 1 when either of the two rows picks the other. A row can
    // therefore have more than k neighbours.
    TarrayDD A(n + 1, n + 1);
    for (int i = 1; i <= n; ++i) {
        std::vector<bool> chosen(static_cast<std::size_t>(n) + 1);
        for (int t = 0; t < k; ++t) {
            double best = 2147483647.0;
            int l = 0;
            for (int j = 1; j <= n; ++j)
                if (j != i && !chosen[static_cast<std::size_t>(j)] && dist[i][j] < best) {
                    best = dist[i][j];
                    l = j;
                }
            // No candidate is left once the n - 1 other rows are chosen, which happens when k is
            // larger than that.
            if (l == 0)
                break;
            A[i][l] = A[l][i] = 1;
            chosen[static_cast<std::size_t>(l)] = true;
        }
    }
    double dmax = 0;
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j < i; ++j)
            dmax = std::max(dmax, dist[i][j]);
    // Without the test on dmax, identical rows would give 0/0 in the exponent. They keep the
    // weight 1 instead. The most distant pair, if joined, gets exp(-50).
    if (kernel && dmax > 0)
        for (int i = 1; i <= n; ++i)
            for (int j = 1; j <= n; ++j)
                if (A[i][j] == 1)
                    A[i][j] = std::exp(-dist[i][j] / (0.02 * dmax));
    std::vector<double> d(static_cast<std::size_t>(n) + 1);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j)
            d[static_cast<std::size_t>(i)] += A[i][j];
    TarrayDD L(n + 1, n + 1);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j)
            L[i][j] = (i == j ? d[static_cast<std::size_t>(i)] - A[i][i] : -A[i][j]) /
                      std::sqrt(d[static_cast<std::size_t>(i)]) / std::sqrt(d[static_cast<std::size_t>(j)]);
    TarrayE values;
    TarrayDD V;
    multivariate::pco::eigenbysize(L, n, values, V);
    TarrayDD y(n + 1, 3);
    for (int j = 1; j <= n; ++j)
        for (int c = 1; c <= 2; ++c)
            y[j][c] = n - c >= 1 ? V[j][n - c] : 0.0;
    return y;
}

TEST(Umap, SpectralNeighboursAreTheNearestWithTiesToTheLowerIndex)
{
    // Rows with many equal distances (values to one decimal, a repeated row),
    // neighbour counts from one to more than the other rows.
    const int n = 90;
    const TarrayDD x = clustered(n, 2, 3, 4);
    TarrayDD d(n + 1, n + 1);
    int err = 0;
    numlib::distbyindex(numlib::kManhattan, x, d, n, 2, err);
    ASSERT_EQ(err, 0);
    // The last count asks for more neighbours than the 89 other rows, so every pair becomes
    // joined.
    for (const int k : {1, 4, 15, n - 1, n + 3})
        for (const bool kernel : {false, true}) {
            const TarrayDD want = spectralOneAtATime(d, n, k, kernel);
            const TarrayDD got = um::SpectralEmbedding(d, n, k, kernel);
            for (int i = 1; i <= n; ++i)
                for (int c = 1; c <= 2; ++c)
                    EXPECT_EQ(got[i][c], want[i][c]) << k << " " << kernel << " " << i << " " << c;
        }
}

TEST(Umap, BandwidthsAndMembershipsEqualTheFormulasTermByTerm)
{
    // Widely spread rows, so that most exponentials of the far rows are 0:
    // the bisection with every term summed, and the symmetric memberships
    // from the same exponentials, bit for bit.
    const int n = 120;
    TarrayDD x = clustered(n, 3, 4, 9);
    // The factors 1, 41, 81 and 121 pull the four groups far apart in the first column.
    for (int i = 1; i <= n; ++i)
        x[i][1] *= 1 + (i % 4) * 40;
    TarrayDD d(n + 1, n + 1);
    int err = 0;
    numlib::distbyindex(numlib::kEuclidean, x, d, n, 3, err);
    ASSERT_EQ(err, 0);
    TarrayE rho(static_cast<std::size_t>(n) + 1, 2147483647.0);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) {
            // Each entry is squared once, and before rho reads it in the next statement.
            d[i][j] *= d[i][j];
            if (j != i)
                rho[static_cast<std::size_t>(i)] = std::min(rho[static_cast<std::size_t>(i)], d[i][j]);
        }
    const auto R = [&](int i, int j, double sigma) {
        return std::exp(-std::max(0.0, d[i][j] - rho[static_cast<std::size_t>(i)]) / sigma);
    };
    // The smallest target cannot be reached: the row itself and its nearest neighbour contribute 1
    // each, so 2 to the sum is at least 4. That search runs through all its steps down to 1000 /
    // 2^20.
    for (const double target : {3.0, 15.0, 40.0}) {
        const TarrayE sigma = um::bandwidths(d, rho, n, target);
        for (int i = 1; i <= n; ++i) {
            double low = 0, high = 1000, want = 0;
            // Bisection between 0 and 1000 with at most twenty steps. The sum grows with the
            // bandwidth, so a value below the target raises the lower end and any other lowers the
            // upper one. It stops early when 2 to the sum is within 1e-5 of the target; for 15 the
            // sum is then about 3.907.
            for (int step = 0; step < 20; ++step) {
                want = (low + high) / 2;
                double sum = 0;
                for (int j = 1; j <= n; ++j)
                    sum += R(i, j, want);
                const double k = std::pow(2.0, sum);
                (k < target ? low : high) = want;
                if (std::fabs(target - k) <= 1e-5)
                    break;
            }
            // No tolerance, so an implementation that skips terms may leave out just those that do
            // not change the sum.
            EXPECT_EQ(sigma[static_cast<std::size_t>(i)], want) << target << " " << i;
        }
        const um::Memberships m = um::memberships(d, rho, sigma, n);
        // Runs through the stored entries in step with the full matrix, which fixes their order:
        // row by row with ascending columns, without the values below the threshold.
        std::size_t e = 0;
        for (int i = 1; i <= n; ++i)
            for (int j = 1; j <= n; ++j) {
                const double p =
                    (R(i, j, sigma[static_cast<std::size_t>(i)]) + R(j, i, sigma[static_cast<std::size_t>(j)])) / 2;
                if (p < um::kKeep)
                    continue;
                // Has to stop the test here, since the next lines index the stored arrays with e.
                ASSERT_LT(e, m.size());
                EXPECT_EQ(m.column[e], j);
                EXPECT_EQ(m.value[e], p) << i << " " << j;
                ++e;
            }
        // Rules out extra entries behind the last expected one.
        EXPECT_EQ(e, m.size());
    }
}

TEST(Umap, GradientAndCostEqualTheDenseFormulas)
{
    // At a few positions: memberships with entries of every size (including
    // ones below the kept threshold), a zero diagonal, and the memberships of
    // real data with a repeated row. More rows than one band of columns.
    const int n = 301;
    const double a = 1.27116, b = 1.07245;
    TarrayDD synthetic(n + 1, n + 1), fromData(n + 1, n + 1), Y(n + 1, 3);
    const TarrayDD x = clustered(n, 3, 4, 7);
    TarrayDD d(n + 1, n + 1);
    int err = 0;
    numlib::distbyindex(numlib::kEuclidean, x, d, n, 3, err);
    ASSERT_EQ(err, 0);
    TarrayE rho(static_cast<std::size_t>(n) + 1, 2147483647.0), sigma(rho.size(), 0.0);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) {
            d[i][j] *= d[i][j];
            if (j != i)
                rho[static_cast<std::size_t>(i)] = std::min(rho[static_cast<std::size_t>(i)], d[i][j]);
        }
    for (int i = 1; i <= n; ++i)
        sigma[static_cast<std::size_t>(i)] = um::sigma_binary_search(d, rho, n, i, 15);
    const auto R = [&](int i, int j) {
        return std::exp(-std::max(0.0, d[i][j] - rho[static_cast<std::size_t>(i)]) /
                        sigma[static_cast<std::size_t>(i)]);
    };
    for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= n; ++j) {
            // The fractional part lies in [0, 1), and its 40th power spreads it over many
            // magnitudes: 0.99 becomes about 0.67 and 0.5 about 9e-13.
            synthetic[i][j] = i == j ? 0.0 : std::pow(std::fmod(0.37 * i * j + 0.11 * (i + j), 1.0), 40);
            fromData[i][j] = (R(i, j) + R(j, i)) / 2;
        }
        Y[i][1] = std::sin(0.7 * i);
        Y[i][2] = std::cos(1.3 * i) + 0.01 * i;
    }
    const um::Memberships kept = um::memberships(d, rho, sigma, n);
    ASSERT_LT(kept.size(), static_cast<std::size_t>(n) * n); // some memberships are left out
    // P refers to the matrices above without a copy, so they must outlive the cases.
    struct Case {
        const char* name;
        const TarrayDD& P;
        um::Memberships sparse;
    };
    // The second and third cases have the same full matrix but two origins of the sparse form: one
    // filtered from that matrix, one built from the distances without it.
    const Case cases[] = {{"synthetic", synthetic, um::sparse(synthetic, n)},
                          {"data", fromData, um::sparse(fromData, n)},
                          {"data, row by row", fromData, kept}};
    for (const Case& c : cases) {
        const Dense want = dense(c.P, Y, n, a, b);
        um::Gradient gradient(c.sparse, n, a, b);
        TarrayDD G(n + 1, 3), H(n + 1, 3);
        gradient.evaluate(Y, G);
        // The dense formula sums every term, so a small relative gap also shows that the
        // memberships left out do not matter at this accuracy.
        EXPECT_LT(relativeGap(want.G, G, n), 1e-13) << c.name;
        EXPECT_TRUE(testutil::nearRel(gradient.cost(Y), want.cost, 1e-14)) << c.name;
        // The combined call shares its work between gradient and cost, yet must give the same bits
        // as the two separate calls, as the loop below checks for the gradient.
        EXPECT_EQ(gradient.evaluateWithCost(Y, H), gradient.cost(Y)) << c.name;
        for (int i = 1; i <= n; ++i)
            for (int k = 1; k <= 2; ++k)
                EXPECT_EQ(H[i][k], G[i][k]) << c.name;
        // The plain and four-lane loops: the same to rounding.
        for (const int lanes : {1, 4}) {
            // A fresh object for each width, so the choice of loops does not carry over to the
            // next comparison.
            um::Gradient narrow(c.sparse, n, a, b);
            narrow.setVectorForms(lanes);
            EXPECT_TRUE(testutil::nearRel(narrow.evaluateWithCost(Y, H), want.cost, 1e-14)) << c.name << " " << lanes;
            EXPECT_LT(relativeGap(want.G, H, n), 1e-13) << c.name << " " << lanes;
            // and the same values on one thread and on eight.
            const int threads = base::parallelThreads();
            TarrayDD G1(n + 1, 3), G8(n + 1, 3);
            base::setParallelThreads(1);
            const double c1 = narrow.evaluateWithCost(Y, G1);
            base::setParallelThreads(8);
            const double c8 = narrow.evaluateWithCost(Y, G8);
            base::setParallelThreads(threads);
            // Between widths the results may differ by rounding, but for a given width the number
            // of threads must not change a single bit.
            EXPECT_EQ(c1, c8) << c.name << " " << lanes;
            for (int i = 1; i <= n; ++i)
                for (int k = 1; k <= 2; ++k)
                    EXPECT_EQ(G1[i][k], G8[i][k]) << c.name << " " << lanes;
        }
    }
}

TEST(Umap, EmbeddingFollowsTheDenseSteps)
{
    // The whole computation against the steps of the dense formulas from the
    // same start: real data with a repeated row, counts full of ties under
    // Bray-Curtis, and clustered rows with ties and a repeated row. Steps of
    // a constant rate 1 roughly double a difference each time (one unit in
    // the last place of one starting coordinate grows to 1e-3 of the layout
    // in 50 steps of the dense formulas themselves), so the two runs are
    // compared over 12 steps, where rounding has grown to about 1e-11.
    struct Case {
        const char* name;
        TarrayDD x;
        int n, dims, index, umapN;
    };
    um::Input iris = irisInput();
    const int n1 = iris.M + 1;
    TarrayDD irisPlus(n1 + 1, 5);
    for (int i = 1; i <= n1; ++i)
        for (int k = 1; k <= 4; ++k)
            irisPlus[i][k] = iris.arr[i <= iris.M ? i : 1][k];
    const auto dune = mvtest::table("dune.csv");
    const Case cases[] = {
        {"iris and a repeated row", irisPlus, n1, 4, numlib::kEuclidean, 15},
        {"dune, Bray-Curtis", mvtest::matrixOf(dune, 30), 20, 30, numlib::kBrayCurtis, um::proposeUmap(20)},
        {"clustered with ties", clustered(200, 3, 5, 11), 200, 3, numlib::kEuclidean, 15},
    };
    for (const Case& c : cases) {
        um::Input in;
        in.arr = c.x;
        in.M = c.n;
        in.N = c.dims;
        um::Options o;
        o.index = c.index;
        o.umap = true;
        o.embedN = um::proposeEmbed(c.n);
        o.umapN = c.umapN;
        o.iterations = 12;
        const um::Result r = um::compute(in, o);
        ASSERT_EQ(r.error, "") << c.name;

        // The dense run: the full membership matrix and the dense gradient.
        const int n = c.n;
        TarrayE rho(static_cast<std::size_t>(n) + 1, 2147483647.0);
        for (int i = 1; i <= n; ++i)
            for (int j = 1; j <= n; ++j)
                if (j != i)
                    rho[static_cast<std::size_t>(i)] = std::min(rho[static_cast<std::size_t>(i)], r.dist[i][j]);
        TarrayDD Rm(n + 1, n + 1), P(n + 1, n + 1);
        for (int i = 1; i <= n; ++i) {
            const double sigma = um::sigma_binary_search(r.dist, rho, n, i, c.umapN);
            for (int j = 1; j <= n; ++j)
                Rm[i][j] = std::exp(-std::max(0.0, r.dist[i][j] - rho[static_cast<std::size_t>(i)]) / sigma);
        }
        for (int i = 1; i <= n; ++i)
            for (int j = 1; j <= n; ++j)
                P[i][j] = (Rm[i][j] + Rm[j][i]) / 2;
        // The same routine and neighbour count as in compute give the same start, so any
        // difference comes from the steps.
        TarrayDD y = um::SpectralEmbedding(r.dist, n, o.embedN, false);
        std::vector<double> costs;
        for (int it = 1; it <= o.iterations; ++it) {
            // The gradient is complete before any position changes, so all rows move at once.
            const Dense step = dense(P, y, n, r.a, r.b);
            for (int i = 1; i <= n; ++i)
                for (int k = 1; k <= 2; ++k)
                    y[i][k] -= step.G[i][k];
            // The cost belongs to the positions after the step, which is why the dense formulas
            // are evaluated a second time. The division by 100000 matches the scale of the costs
            // in the result.
            costs.push_back(dense(P, y, n, r.a, r.b).cost / 100000);
        }
        // Leaves about two decades above the expected growth of rounding, and still far below what
        // a wrong term would cause.
        EXPECT_LT(relativeGap(y, r.y, n), 1e-9) << c.name;
        for (int it = 1; it <= o.iterations; ++it)
            EXPECT_TRUE(
                testutil::nearRel(r.costs[static_cast<std::size_t>(it)], costs[static_cast<std::size_t>(it - 1)], 1e-9))
                << c.name << " " << it;
    }
}

} // namespace umap_test
