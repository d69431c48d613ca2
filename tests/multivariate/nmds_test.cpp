// Non-metric multidimensional scaling: the permutation sort, the target
// ranks, single runs on the edge cases, and the kept configuration of dune
// against vegan::metaMDS and MASS::isoMDS (tests/reference/multivariate_nmds.R)
// by Procrustes correlation.

#include "common/tolerance.h"
#include "pcoadata.h"

#include "base/parallel.h"
#include "base/platformrandom.h"
#include "multivariate/nmds.h"
#include "numlib/distances.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

namespace nmds_test {

namespace nm = multivariate::nmds;

// The symmetric Procrustes correlation of two configurations of n points in
// two dimensions: both centred and scaled to unit sum of squares, then the
// sum of the singular values of X'Y.
double procrustes(const TarrayE& x1, const TarrayE& y1, const TarrayE& x2, const TarrayE& y2, int n)
{
    // Takes the arrays by value, so the caller's configurations stay as they are. Indices run from
    // 1 to n with slot 0 unused, and the points must not all coincide, since the scaling divides
    // by the root of their sum of squares.
    auto prepare = [n](TarrayE x, TarrayE y) {
        double mx = 0, my = 0;
        for (int i = 1; i <= n; ++i) {
            mx += x[static_cast<std::size_t>(i)] / n;
            my += y[static_cast<std::size_t>(i)] / n;
        }
        double ss = 0;
        for (int i = 1; i <= n; ++i) {
            x[static_cast<std::size_t>(i)] -= mx;
            y[static_cast<std::size_t>(i)] -= my;
            ss += x[static_cast<std::size_t>(i)] * x[static_cast<std::size_t>(i)] +
                  y[static_cast<std::size_t>(i)] * y[static_cast<std::size_t>(i)];
        }
        // One common factor for both axes: scaling them separately would distort the shape that is
        // being compared.
        for (int i = 1; i <= n; ++i) {
            x[static_cast<std::size_t>(i)] /= std::sqrt(ss);
            y[static_cast<std::size_t>(i)] /= std::sqrt(ss);
        }
        return std::make_pair(x, y);
    };
    const auto [ax, ay] = prepare(x1, y1);
    const auto [bx, by] = prepare(x2, y2);
    double a = 0, b = 0, c = 0, d = 0; // X'Y = [a b; c d]
    for (int i = 1; i <= n; ++i) {
        const auto k = static_cast<std::size_t>(i);
        a += ax[k] * bx[k];
        b += ax[k] * by[k];
        c += ay[k] * bx[k];
        d += ay[k] * by[k];
    }
    // Singular values of a 2 x 2 matrix: sqrt of the eigenvalues of A'A.
    const double p = a * a + b * b + c * c + d * d, q = a * d - b * c;
    // The squared singular values add up to p and multiply to q², which gives this quadratic. With
    // a = d = 0.5 and b = c = 0, p is 0.5 and q is 0.25, the inner root is 0 and both values are
    // 0.5, a correlation of 1. The max guards keep rounding from putting a tiny negative number
    // under a root when the two values are equal or one is 0.
    const double s1 = std::sqrt((p + std::sqrt(std::max(0.0, p * p - 4 * q * q))) / 2);
    const double s2 = std::sqrt(std::max(0.0, (p - std::sqrt(std::max(0.0, p * p - 4 * q * q))) / 2));
    return s1 + s2;
}

// Sorts 3, 1, 2, 1, 3 in the four modes, from vectors starting at index 0 and at index 1. The sign
// of kflag gives the direction, and magnitude 2 also rearranges x. Ties show the stability: the 1s
// at positions 2 and 4 keep that order ascending and descending alike.
TEST(Nmds, PermutationSortIsStable)
{
    struct Case {
        int kflag;
        std::vector<std::int32_t> perm;
        std::vector<double> sorted;
    };
    const Case cases[] = {
        {1, {2, 4, 3, 1, 5}, {3, 1, 2, 1, 3}},
        {2, {2, 4, 3, 1, 5}, {1, 1, 2, 3, 3}},
        {-1, {1, 5, 3, 2, 4}, {3, 1, 2, 1, 3}},
        {-2, {1, 5, 3, 2, 4}, {3, 3, 2, 1, 1}},
    };
    for (const Case& c : cases)
        for (const int startindex : {0, 1}) {
            std::vector<double> x = {3, 1, 2, 1, 3};
            // With startindex 1 the data begin at x[1]; the 99 fills slot 0 and must not take part
            // in the sort.
            if (startindex == 1)
                x.insert(x.begin(), 99.0);
            std::vector<std::int32_t> perm;
            // Preset to a value that is no result code here, so that the 0 expected below must
            // have been written by the call.
            std::int32_t ier = -1;
            nm::SPSORT(x, 5, perm, c.kflag, ier, startindex);
            EXPECT_EQ(ier, 0);
            // The permutation counts from 1 in both layouts: its slot 0 is skipped and its entries
            // are positions 1 to 5, whatever startindex is.
            EXPECT_EQ(std::vector<std::int32_t>(perm.begin() + 1, perm.begin() + 6), c.perm) << c.kflag;
            EXPECT_EQ(std::vector<double>(x.begin() + startindex, x.end()), c.sorted) << c.kflag << startindex;
        }
    std::vector<double> x = {1, 2};
    std::vector<std::int32_t> perm;
    std::int32_t ier = 0;
    // Bad arguments are reported through ier: 1 for an empty range, then 2 for a kflag outside ±1
    // and ±2.
    nm::SPSORT(x, 0, perm, 1, ier, 1);
    EXPECT_EQ(ier, 1);
    nm::SPSORT(x, 2, perm, 3, ier, 0);
    EXPECT_EQ(ier, 2);
}

// Copies zero-based rows into the one-based input, hence the extra row and column in setlength.
// There must be at least one row, and the first one sets the column count for them all.
nm::Input fromRows(const std::vector<std::vector<double>>& rows)
{
    nm::Input in;
    in.M = static_cast<int>(rows.size());
    in.N = static_cast<int>(rows[0].size());
    in.arr.setlength(in.M + 1, in.N + 1);
    for (int i = 1; i <= in.M; ++i)
        for (int j = 1; j <= in.N; ++j)
            in.arr[i][j] = rows[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
    return in;
}

TEST(Nmds, EdgeCases)
{
    // Two rows: one pair, no move, stress 0, the first run kept.
    base::platformRandom().setSeed(3);
    const nm::Result two = nm::compute(fromRows({{1, 2}, {3, 5}}), {});
    ASSERT_TRUE(two.error.empty()) << two.error;
    EXPECT_EQ(two.stress, 0);
    // Every run reaches stress 0 with a single pair, so a later run that merely equals the best
    // must not replace it.
    EXPECT_EQ(two.bestRun, 1);
    // The same in three dimensions runs (no third axis to start from).
    EXPECT_TRUE(nm::compute(fromRows({{1, 2}, {3, 5}}), {0, 3}).error.empty());

    // All dissimilarities equal: every range is [1, P], one iteration per run.
    TarrayDD equal(5, 5);
    for (int i = 1; i <= 4; ++i)
        for (int j = 1; j <= 4; ++j)
            equal[i][j] = i == j ? 0 : 2;
    // Four rows make 4 · 3 / 2 = 6 pairs. Being tied, they may take any rank from 1 to 6, which is
    // the range checked for each pair.
    const nm::Targets t = nm::targetranks(numlib::SymmetricDistances::upperOf(equal, 4), 4);
    for (std::size_t p = 0; p < 6; ++p) {
        EXPECT_EQ(t.first[p], 1);
        EXPECT_EQ(t.last[p], 6);
    }
    TarrayDD start(5, 3);
    for (int i = 1; i <= 4; ++i) {
        start[i][1] = i;
        start[i][2] = i * i % 3;
    }
    // Whatever order the start gives the six distances, their ranks fall inside [1, 6]. No pair
    // asks for a displacement, the move is 0, and the run stops in its first iteration.
    EXPECT_EQ(nm::mds(t, 4, 2, start, 500).iterations, 1);

    // An axis whose distances fall as the dissimilarities grow has R² 0 (not
    // the square of a negative correlation); the other axis keeps r².
    nm::Result axes;
    // The result is filled by hand, without a scaling run, to give axisstatistics axes whose
    // correlation with the dissimilarities 1, 2 and 3 is known.
    axes.M = 3;
    axes.D = 2;
    axes.ncols = 1;
    axes.carr = numlib::SymmetricDistances(3);
    const double dis[3][3] = {{0, 1, 2}, {1, 0, 3}, {2, 3, 0}};
    for (int i = 1; i <= 3; ++i)
        for (int j = i + 1; j <= 3; ++j)
            axes.carr.set(i, j, dis[i - 1][j - 1]);
    axes.vec[1] = {0, 0, 3, 2}; // axis distances 3, 2, 1: r = -1
    axes.vec[2] = {0, 0, 1, 3}; // axis distances 1, 3, 2: r = 0.5
    // A single constant data column, there because axisstatistics also takes the data; the R²
    // checks do not depend on it.
    TarrayDD ones(4, 2);
    for (int i = 1; i <= 3; ++i)
        ones[i][1] = 1;
    nm::axisstatistics(axes, ones, ones);
    EXPECT_EQ(axes.r2[1], 0);
    EXPECT_NEAR(axes.r2[2], 0.25, 1e-12);

    // One environmental column leaves one data column.
    nm::Options env;
    env.envn = 1;
    // The upper limit is 0 for two columns: taking one as environmental would leave a single data
    // column, which is refused before any run.
    EXPECT_EQ(nm::compute(fromRows({{1, 2}, {3, 5}, {2, 2}}), env).error,
              "Invalid value for Environm. variabs: enter a whole number from 0 to 0");

    // A data column summing to 0 has no column score.
    base::platformRandom().setSeed(3);
    const nm::Result zero = nm::compute(fromRows({{1, 0, 3}, {2, 0, 1}, {4, 0, 2}, {3, 0, 5}}), {});
    ASSERT_TRUE(zero.error.empty()) << zero.error;
    // The first index of colscores is the data column and the second the axis. Column 2 holds
    // zeros and gets NaN, while its neighbour must still have a number.
    EXPECT_TRUE(std::isnan(zero.colscores[2][1]));
    EXPECT_FALSE(std::isnan(zero.colscores[1][1]));
}

TEST(Nmds, DuneAgreesWithMetaMdsAndIsoMds)
{
    const auto t = mvtest::table("dune.csv");
    nm::Input in;
    in.M = 20;
    in.N = 30;
    in.arr = mvtest::matrixOf(t, 30);
    nm::Options options;
    options.index = numlib::kBrayCurtis;
    base::platformRandom().setSeed(11);
    // The starts are drawn once and stored in the input, so both compute calls below begin from
    // the same configurations and differ in the thread count alone.
    in.starts = nm::drawstarts(20, 2, nm::kRuns);
    const int threads = base::parallelThreads();
    base::setParallelThreads(1);
    const nm::Result serial = nm::compute(in, options);
    // The setting belongs to the whole process, so the former count is put back, which also makes
    // the second call the parallel one.
    base::setParallelThreads(threads);
    const nm::Result r = nm::compute(in, options);
    ASSERT_TRUE(r.error.empty()) << r.error;
    // Parallel runs give the serial result.
    EXPECT_EQ(r.bestRun, serial.bestRun);
    // Exact equality, not a tolerance: how the runs are spread over threads must not change a
    // single bit of the kept configuration.
    for (int i = 1; i <= 20; ++i)
        EXPECT_EQ(r.vec[1][static_cast<std::size_t>(i)], serial.vec[1][static_cast<std::size_t>(i)]);
    // Every axis has row 1 at most row M.
    EXPECT_LE(r.vec[1][1], r.vec[1][20]);
    // The sign of an ordination axis is arbitrary. Fixing the order of the first and last row
    // gives the same orientation each time.
    EXPECT_LE(r.vec[2][1], r.vec[2][20]);
    EXPECT_GT(r.r2[1], 0);
    EXPECT_LE(r.r2[1], 1);

    const auto ref = mvtest::table("nmds_r.csv");
    // Rows of the reference table hold data set, kind, point, axis and value. Kinds 1 and 2 of
    // data set 1 are the two configurations of dune to compare with.
    for (const int kind : {1, 2}) {
        TarrayE x(21, 0.0), y(21, 0.0);
        for (const auto& row : ref.rows)
            if (static_cast<int>(row[0]) == 1 && static_cast<int>(row[1]) == kind)
                (static_cast<int>(row[3]) == 1 ? x : y)[static_cast<std::size_t>(row[2])] = row[4];
        // Coordinates cannot be compared directly, because a configuration is free to shift,
        // rotate, mirror and scale. The Procrustes correlation ignores all four, and 1 would be
        // the same shape.
        EXPECT_GE(procrustes(r.vec[1], r.vec[2], x, y, 20), 0.95) << kind;
    }
}

TEST(Nmds, AxisStatisticsOfAConfigurationEqualR)
{
    // metaMDS's configuration of varespec, with varechem's N, P, K in front.
    const TarrayDD spec = mvtest::matrixOf(mvtest::table("vare_cover.csv"), 44);
    const TarrayDD chem = mvtest::matrixOf(mvtest::table("varechem.csv"), 3);
    // Filled from the reference configuration in place of a run, so that differences in the
    // iteration cannot enter the comparison of the statistics.
    nm::Result r;
    r.M = 24;
    r.D = 2;
    r.envn = 3;
    r.ncols = 44;
    // The dissimilarities come from the 44 species columns alone; the environmental columns must
    // not influence them.
    numlib::braycurtisdist(spec, r.carr, 24, 44);
    // 3 + 44 = 47 columns and 24 rows, plus the unused index 0 on both sides. Species j therefore
    // sits in column 3 + j.
    TarrayDD arr(25, 48);
    for (int i = 1; i <= 24; ++i) {
        for (int p = 1; p <= 3; ++p)
            arr[i][p] = chem[i][p];
        for (int j = 1; j <= 44; ++j)
            arr[i][3 + j] = spec[i][j];
    }
    const auto ref = mvtest::table("nmds_r.csv");
    for (int k = 1; k <= 3; ++k)
        r.vec[k].assign(25, 0.0);
    for (const auto& row : ref.rows)
        if (static_cast<int>(row[0]) == 2 && static_cast<int>(row[1]) == 1)
            r.vec[static_cast<int>(row[3])][static_cast<std::size_t>(row[2])] = row[4];
    nm::axisstatistics(r, arr, spec);
    int compared = 0;
    for (const auto& row : ref.rows) {
        if (static_cast<int>(row[0]) != 2)
            continue;
        const int kind = static_cast<int>(row[1]), i = static_cast<int>(row[2]), j = static_cast<int>(row[3]);
        // Kind 3 is a correlation with an environmental variable, 4 a column score and 5 the R² of
        // an axis. Kind 1 is the configuration that was put in, so it is compared with itself and
        // left out of the count.
        const double ours = kind == 3 ? r.envcorr[i][j] : kind == 4 ? r.colscores[i][j] : kind == 5 ? r.r2[i] : row[4];
        EXPECT_NEAR(ours, row[4], 1e-10) << kind << " " << i << " " << j;
        compared += kind != 1;
    }
    // 3 variables on 2 axes, 44 columns on 2 axes and 2 values of R². Without this count a table
    // lacking those rows would pass with nothing compared.
    EXPECT_EQ(compared, 6 + 88 + 2);
}

TEST(Nmds, FirstRunFollowsTheTranscription)
{
    const auto t = mvtest::table("dune.csv");
    const TarrayDD x = mvtest::matrixOf(t, 30);
    numlib::SymmetricDistances carr;
    numlib::braycurtisdist(x, carr, 20, 30);
    const nm::Targets targets = nm::targetranks(carr, 20);
    // The start is computed from the dissimilarities without random numbers, which is what allows
    // a comparison iteration by iteration.
    const TarrayDD start = nm::classicalstart(carr, 20, 2);
    const auto ref = mvtest::table("nmds_run_r.csv");
    // The last iteration is the one whose move fell below the tolerance.
    int last = 0;
    for (const auto& row : ref.rows)
        last = std::max(last, static_cast<int>(row[0]));
    // Beyond 10, the three checkpoints 1, 10 and last are distinct.
    ASSERT_GT(last, 10);
    const nm::Run full = nm::mds(targets, 20, 2, start, nm::kMaxIterations);
    EXPECT_EQ(full.iterations, last);
    EXPECT_TRUE(full.converged);
    double sign[3] = {0, 1, 1};
    for (const int iterations : {1, 10, last}) {
        // Each checkpoint is a new run from the same start, capped at that iteration, so conf is
        // the configuration right after it.
        const nm::Run run = nm::mds(targets, 20, 2, start, iterations);
        if (iterations == 1)
            for (int k = 1; k <= 2; ++k) {
                // Classical scaling leaves the sign of an axis open. A negative dot product with
                // the reference means the axis is mirrored. The sign is settled at iteration 1,
                // which must stay first in the list, and is then kept, so a later flip would fail.
                double dot = 0;
                for (const auto& row : ref.rows)
                    if (static_cast<int>(row[0]) == 1 && static_cast<int>(row[2]) == k)
                        dot += row[3] * run.conf[static_cast<int>(row[1])][k];
                sign[k] = dot < 0 ? -1 : 1;
            }
        int compared = 0;
        for (const auto& row : ref.rows)
            if (static_cast<int>(row[0]) == iterations) {
                const int i = static_cast<int>(row[1]), k = static_cast<int>(row[2]);
                // Rounding (R sums in extended precision) grows with the iterations.
                EXPECT_NEAR(sign[k] * run.conf[i][k], row[3], iterations <= 10 ? 1e-8 : 1e-6)
                    << iterations << " " << i << " " << k;
                ++compared;
            }
        // 20 points on 2 axes; a checkpoint missing from the reference would otherwise pass
        // unnoticed.
        EXPECT_EQ(compared, 40) << iterations;
    }
}

// The rank stress of the obtained ranks `order` (pair at rank r: order[r - 1]).
double stressOfOrder(const nm::Targets& t, const std::vector<int>& order)
{
    double num = 0, den = 0;
    for (std::size_t r = 1; r <= order.size(); ++r) {
        // The target is the lowest rank the pair may take, even when its range is wider. With
        // first = {1, 1, 3}, the order 0, 1, 2 gives errors 0, -1, 0 and √(1/14) ≈ 0.27; the order
        // 2, 0, 1 gives 2, -1, -2 and √(9/14) ≈ 0.80. At least one pair is needed, or the division
        // is 0/0.
        const double e = t.first[static_cast<std::size_t>(order[r - 1])] - static_cast<double>(r);
        num += e * e;
        den += static_cast<double>(r) * static_cast<double>(r);
    }
    return std::sqrt(num / den);
}

// The rank-image iteration in its plain matrix form: full distance matrices,
// a stable sort of the pair distances, and each row's move summed over all
// rows in order.
nm::Run plainMds(const nm::Targets& targets, int M, int D, TarrayDD x, int maxIterations)
{
    nm::Run run;
    // The first step is 1/M³, for 20 rows 1/8000 = 0.000125. It can shrink during the run but
    // never grows back.
    double s = 1.0 / (static_cast<double>(M) * M * M);
    const std::size_t P = targets.first.size();
    // The configuration, move sums, ranks and stress of the last kept move.
    TarrayDD keptOld;
    std::vector<double> keptSums;
    std::vector<int> keptOrder;
    double keptStress = 0;
    for (int it = 1; it <= maxIterations; ++it) {
        double ss = 0;
        // Centring and scaling to unit sum of squares come before the distances in each iteration,
        // so the fixed step always acts on a configuration of the same size.
        for (int k = 1; k <= D; ++k) {
            double mean = 0;
            for (int i = 1; i <= M; ++i)
                mean += x[i][k];
            mean /= M;
            for (int i = 1; i <= M; ++i)
                x[i][k] -= mean;
        }
        for (int i = 1; i <= M; ++i)
            for (int k = 1; k <= D; ++k)
                ss += x[i][k] * x[i][k];
        // If all points coincide the sum is 0, and dividing by 1 leaves them at the origin instead
        // of turning them into NaN.
        const double root = ss == 0 ? 1 : std::sqrt(ss);
        TarrayDD old(M + 1, D + 1), inv(M + 1, M + 1), w(M + 1, M + 1);
        for (int i = 1; i <= M; ++i)
            for (int k = 1; k <= D; ++k)
                old[i][k] = x[i][k] /= root;
        std::vector<double> cd;
        // Pairs are numbered (1,2), (1,3) and so on, row by row. The targets are indexed by the
        // same number, so the loops that read the displacements back must keep this order.
        for (int p = 1; p <= M; ++p)
            for (int q = p + 1; q <= M; ++q) {
                double d2 = 0;
                for (int k = 1; k <= D; ++k)
                    d2 += (old[p][k] - old[q][k]) * (old[p][k] - old[q][k]);
                cd.push_back(std::sqrt(d2));
                // Coincident points have no direction between them; an inverse of 0 drops the pair
                // from the move and avoids a division by zero.
                inv[p][q] = inv[q][p] = cd.back() != 0 ? 1 / cd.back() : 0.0;
            }
        run.order.resize(P);
        std::iota(run.order.begin(), run.order.end(), 0);
        // Tied distances keep their pair order. An unstable sort could rank them differently, and
        // the exact comparison with mds would break.
        std::stable_sort(run.order.begin(), run.order.end(), [&](int a, int b) {
            return cd[static_cast<std::size_t>(a)] < cd[static_cast<std::size_t>(b)];
        });
        const double stress = stressOfOrder(targets, run.order);
        std::vector<double> sums(static_cast<std::size_t>(M * D));
        // The last move raised the stress: go back to the kept configuration and repeat its move
        // with half the step. The sums can be reused because they belong to that configuration.
        // The first iteration has nothing kept to compare with, and an equal stress counts as
        // accepted.
        if (it > 1 && stress > keptStress) {
            s /= 2;
            old = keptOld;
            sums = keptSums;
            run.order = keptOrder;
        } else {
            std::vector<double> disp(P);
            for (std::size_t r = 1; r <= P; ++r) {
                const auto pair = static_cast<std::size_t>(run.order[r - 1]);
                const int rank = static_cast<int>(r), f = targets.first[pair], l = targets.last[pair];
                // The distance in ranks to the nearest end of the target range. For a range of 3
                // to 5, rank 1 gives +2, rank 4 gives 0 and rank 7 gives -2.
                disp[pair] = rank < f ? f - rank : rank > l ? l - rank : 0;
            }
            std::size_t e = 0;
            for (int p = 1; p <= M; ++p)
                for (int q = p + 1; q <= M; ++q, ++e)
                    w[p][q] = w[q][p] = disp[e];
            // The additions run over q in row order, since floating-point sums depend on their
            // order and the results are compared exactly. The term q = p adds nothing, its
            // coordinate difference being 0.
            for (int p = 1; p <= M; ++p)
                for (int k = 1; k <= D; ++k)
                    for (int q = 1; q <= M; ++q)
                        sums[static_cast<std::size_t>((p - 1) * D + k - 1)] +=
                            w[p][q] * (old[q][k] - old[p][k]) * inv[p][q];
            // Kept before the move is applied, so a rejected step can return to the normalised
            // configuration, not to the moved one.
            keptOld = old;
            keptSums = sums;
            keptOrder = run.order;
            keptStress = stress;
        }
        double moved = 0;
        for (int p = 1; p <= M; ++p)
            for (int k = 1; k <= D; ++k) {
                // The minus sign makes a positive displacement, a pair ranked too close, push p
                // away from q; a negative one pulls them together.
                const double delta = -s * sums[static_cast<std::size_t>((p - 1) * D + k - 1)];
                x[p][k] = old[p][k] + delta;
                moved += delta * delta;
            }
        run.iterations = it;
        // Root mean square move per point. The test comes after the update, so the last small move
        // is part of the result. Repeated halving also shortens the move and so brings a circling
        // run to this exit.
        if (std::sqrt(moved / M) < nm::kTolerance) {
            run.converged = true;
            break;
        }
    }
    // The coordinates are those after the last move, while order still holds the ranks from before
    // it; mds must return the same pairing.
    run.conf = x;
    return run;
}

TEST(Nmds, RunsEqualThePlainMatrixFormExactly)
{
    // Dune from classical scaling, and 40 rows in three dimensions from a
    // start with repeated points (distances 0 and tied distances) against
    // dissimilarities with ties.
    const TarrayDD dune = mvtest::matrixOf(mvtest::table("dune.csv"), 30);
    numlib::SymmetricDistances carr;
    numlib::braycurtisdist(dune, carr, 20, 30);
    struct Case {
        numlib::SymmetricDistances carr;
        TarrayDD start;
        int M, D;
    };
    std::vector<Case> cases{{carr, nm::classicalstart(carr, 20, 2), 20, 2}};
    // Sized for 40 rows and three axes, with index 0 unused.
    Case tied{numlib::SymmetricDistances(40), TarrayDD(41, 4), 40, 3};
    // The 780 dissimilarities take values from 1 to 7, for instance 5 % 7 + 1 = 6 for rows 1 and
    // 2, so ties are long. Rows 9, 18, 27 and 36 all start at 0.5 on each axis: their six
    // distances are 0, and any other row is equally far from all four.
    for (int i = 1; i <= 40; ++i) {
        for (int j = i + 1; j <= 40; ++j)
            tied.carr.set(i, j, static_cast<double>((i * j + i + j) % 7 + 1));
        for (int k = 1; k <= 3; ++k)
            tied.start[i][k] = i % 9 == 0 ? 0.5 : std::sin(1.7 * i * k);
    }
    cases.push_back(tied);
    for (const Case& c : cases) {
        const nm::Targets targets = nm::targetranks(c.carr, c.M);
        // One iteration checks a single move, seven a few moves in sequence, and 500 leaves room
        // for halved steps and for convergence.
        for (const int iterations : {1, 7, 500}) {
            const nm::Run got = nm::mds(targets, c.M, c.D, c.start, iterations);
            const nm::Run want = plainMds(targets, c.M, c.D, c.start, iterations);
            EXPECT_EQ(got.iterations, want.iterations) << c.M << " " << iterations;
            EXPECT_EQ(got.converged, want.converged) << c.M << " " << iterations;
            // The order is compared as well as the coordinates, so a different treatment of tied
            // distances shows up directly.
            EXPECT_EQ(got.order, want.order) << c.M << " " << iterations;
            for (int i = 1; i <= c.M; ++i)
                for (int k = 1; k <= c.D; ++k)
                    EXPECT_EQ(got.conf[i][k], want.conf[i][k]) << c.M << " " << iterations << " " << i << " " << k;
        }
    }
}

// The rank stress of a configuration's distances against the targets.
double rankStressOf(const nm::Targets& t, const TarrayDD& conf, int M, int D)
{
    // Distances are taken without centring or scaling first, since neither changes their ranks.
    // The pairs are numbered row by row, as the targets expect, and sorted stably as in the run
    // itself.
    std::vector<double> cd;
    for (int p = 1; p <= M; ++p)
        for (int q = p + 1; q <= M; ++q) {
            double d2 = 0;
            for (int k = 1; k <= D; ++k)
                d2 += (conf[p][k] - conf[q][k]) * (conf[p][k] - conf[q][k]);
            cd.push_back(std::sqrt(d2));
        }
    std::vector<int> order(cd.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return cd[static_cast<std::size_t>(a)] < cd[static_cast<std::size_t>(b)]; });
    return stressOfOrder(t, order);
}

TEST(Nmds, ConvergesBelowTheCapAtLeastAsWellAsMonoMds)
{
    // Dune and varespec from classical scaling: the fixed step alone circles
    // until the cap; with the step halved after a move that raised the stress
    // the run stops below the cap, its rank stress no worse than that of
    // monoMDS's configuration from the same start.
    const auto ref = mvtest::table("nmds_mono_r.csv");
    struct Case {
        const char* file;
        int M, N;
    };
    const Case cases[] = {{"dune.csv", 20, 30}, {"vare_cover.csv", 24, 44}};
    // Counted from 1 because the first column of the reference table holds this number; the array
    // is read at c - 1.
    for (int c = 1; c <= 2; ++c) {
        const Case& k = cases[c - 1];
        const TarrayDD x = mvtest::matrixOf(mvtest::table(k.file), k.N);
        numlib::SymmetricDistances carr;
        numlib::braycurtisdist(x, carr, k.M, k.N);
        const nm::Targets targets = nm::targetranks(carr, k.M);
        TarrayDD mono(k.M + 1, 3);
        // Rows of this data set with a positive point number carry coordinates: point, axis and
        // value. Others are passed over, as index 0 is not a point.
        for (const auto& row : ref.rows)
            if (static_cast<int>(row[0]) == c && row[1] > 0)
                mono[static_cast<int>(row[1])][static_cast<int>(row[2])] = row[3];
        const nm::Run run = nm::mds(targets, k.M, 2, nm::classicalstart(carr, k.M, 2), nm::kMaxIterations);
        EXPECT_TRUE(run.converged) << k.file;
        EXPECT_LT(run.iterations, 100) << k.file;
        // Both figures are rank stress against the same targets, so they can be compared although
        // the two programs minimise by different rules.
        EXPECT_LE(run.stress, rankStressOf(targets, mono, k.M, 2)) << k.file;
    }

    // The window's result says when its kept run stopped at the cap.
    nm::Input in;
    in.M = 20;
    in.N = 30;
    in.arr = mvtest::matrixOf(mvtest::table("dune.csv"), 30);
    base::platformRandom().setSeed(4);
    // Drawn once for the two calls below, which then differ in the iteration cap alone.
    in.starts = nm::drawstarts(20, 2, nm::kRuns);
    nm::Options options;
    options.index = numlib::kBrayCurtis;
    const nm::Result full = nm::compute(in, options);
    ASSERT_TRUE(full.error.empty()) << full.error;
    EXPECT_FALSE(full.capped);
    EXPECT_LT(full.iterations, nm::kMaxIterations);
    // Three iterations are too few for the kept run to settle, so it has to end at the cap and be
    // reported as such, without becoming an error.
    options.maxIterations = 3;
    const nm::Result capped = nm::compute(in, options);
    ASSERT_TRUE(capped.error.empty()) << capped.error;
    EXPECT_TRUE(capped.capped);
    EXPECT_EQ(capped.iterations, 3);
}

} // namespace nmds_test
