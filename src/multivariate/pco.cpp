/*
 * Carries out a principal coordinates analysis. compute() turns the data into distances, raises
 * them to the chosen exponent, double-centres them with transform() and hands the matrix to
 * eigenbysize(). It then clears negligible eigenvalues and records which axes remain; coordinate()
 * and score() read positions from that result. Every step that fails puts its text in the result's
 * error and ends the computation. Matrices and vectors are used from index 1.
 */
#include "multivariate/pco.h"

#include "multivariate/routineerror.h"
#include "numlib/eigen.h"
#include "numlib/indexdist.h"

#include <algorithm>
#include <cmath>

namespace multivariate::pco {

// Double-centres in place, so that each row and column sums to zero up to rounding. All means are
// taken before any element changes. For the rows (0, -2) and (-2, 0) every mean is -1, which gives
// (1, -1) and (-1, 1).
void transform(TarrayDD& a, std::int32_t n)
{
    TarrayE rowmean(n + 1, 0.0), colmean(n + 1, 0.0);
    for (std::int32_t i = 1; i <= n; ++i) {
        const double* row = a.row(i);
        double s = 0;
        for (std::int32_t j = 1; j <= n; ++j) {
            s += row[j];
            colmean[j] += row[j];
        }
        rowmean[i] = s / n;
    }
    double grand = 0;
    for (std::int32_t i = 1; i <= n; ++i) {
        colmean[i] /= n;
        grand += rowmean[i];
    }
    grand /= n;
    for (std::int32_t i = 1; i <= n; ++i) {
        double* row = a.row(i);
        // The grand mean is taken off the row mean here, so subtracting ri below adds it back
        // once.
        const double ri = rowmean[i] - grand;
        for (std::int32_t j = 1; j <= n; ++j)
            row[j] = row[j] - ri - colmean[j];
    }
}

bool allzero(const TarrayDD& a, std::int32_t n)
{
    for (std::int32_t i = 1; i <= n; ++i)
        for (std::int32_t j = 1; j <= n; ++j)
            if (a[i][j] != 0.0)
                return false;
    return true;
}

// Uses Jacobi up to kJacobiLimit rows and eigensym above it, with Jacobi as the fallback. Returns
// false when Jacobi was used on a matrix of zeros with at least two rows.
bool eigenbysize(TarrayDD& a, std::int32_t n, TarrayE& d, TarrayDD& v, const base::ProgressCallback& progress)
{
    d.assign(n + 1, 0.0);
    v = TarrayDD(n + 1, n + 1);
    bool useJacobi = n <= kJacobiLimit;
    if (!useJacobi) {
        // The first solver gets a copy, so the matrix is still intact if Jacobi has to take over.
        TarrayDD copy = a;
        int iterations = 0;
        // Progress by the routine's pump calls: about one per row in each of
        // its two long stages.
        std::int64_t calls = 0;
        numlib::eigensym(copy, n, d, v, iterations, true,
                         [&] { base::step(progress, std::min<std::int64_t>(++calls, 2 * n), 2 * n); });
        // Reaching the iteration limit counts as not converged, and whatever is in d and v is
        // thrown away.
        useJacobi = iterations == numlib::kEigenMaxIterations;
        if (useJacobi) {
            d.assign(n + 1, 0.0);
            v = TarrayDD(n + 1, n + 1);
        }
    }
    if (useJacobi) {
        // Checked before the solver runs, because it is given the matrix itself and not a copy.
        bool zero = n >= 2;
        for (std::int32_t i = 1; i <= n && zero; ++i)
            for (std::int32_t j = 1; j <= n && zero; ++j)
                zero = a[i][j] == 0.0;
        int rotations = 0;
        std::int64_t sweep = 0;
        numlib::jacobieigen(a, n, d, v, rotations, [&] { base::step(progress, ++sweep, 50); });
        if (zero)
            return false;
    }
    numlib::eigensort(d, v, n);
    return true;
}

// Leaves mixed as Input initialises it; the other fields used by compute() come from the record.
Input inputOf(const numlib::Tmyarray& record)
{
    Input in;
    in.arr = record.arr;
    in.M = record.numrows;
    in.N = record.numcolumns;
    in.datatypes = record.datatypes;
    return in;
}

Result compute(const Input& in, const Options& options, const base::ProgressCallback& progress)
{
    Result r;
    const std::int32_t M = in.M;
    r.M = M;
    if (M < 2 || in.N < 2) {
        r.error = kTooSmall;
        return r;
    }
    r.error = indexdistances(options.index, in.arr, M, in.N, in.datatypes, in.mixed, r.carr);
    if (!r.error.empty())
        return r;
    base::step(progress, 1, 10);

    const int c = options.exponent;
    // The matrix to double-centre is a square of its own, made from the half.
    TarrayDD b(M + 1, M + 1);
    for (std::int32_t i = 1; i <= M; ++i) {
        double* brow = b.row(i);
        for (std::int32_t j = 1; j <= M; ++j) {
            const double x = r.carr(i, j);
            double p = x;
            // Multiplies c - 1 times: a distance of 3 with exponent 2 becomes 9 and is stored as
            // -4.5, with exponent 1 as -1.5.
            for (int e = 1; e < c; ++e)
                p *= x;
            brow[j] = -0.5 * p;
        }
    }
    transform(b, M);
    // All distances alike (identical rows): nothing to decompose.
    if (allzero(b, M)) {
        r.error = kAllZero;
        return r;
    }
    bool solved = false;
    // An error raised by the solver arrives as text and leaves solved false. Without a text,
    // eigenbysize() itself returned false, which means a matrix of zeros.
    const std::string unsolved =
        firstError([&] { solved = eigenbysize(b, M, r.d, r.v, base::progressShare(progress, 0.1, 1.0)); });
    if (!solved) {
        r.error = unsolved.empty() ? kAllZero : unsolved;
        return r;
    }

    // The largest size has to be known first, as the cut-off below is relative to it.
    double largest = 0;
    for (std::int32_t k = 1; k <= M; ++k)
        largest = std::max(largest, std::fabs(r.d[k]));
    r.sumabs = 0;
    for (std::int32_t k = 1; k <= M; ++k) {
        // Tiny eigenvalues become exactly 0, so the plain comparison with 0 below can leave them
        // out. Negative ones above the cut-off stay and count in tableAxes and K.
        if (std::fabs(r.d[k]) <= kZeroEigenvalue * largest)
            r.d[k] = 0;
        r.sumabs += std::fabs(r.d[k]);
        if (r.d[k] != 0)
            r.tableAxes.push_back(k);
    }
    if (r.sumabs == 0) {
        r.error = kAllZero;
        return r;
    }
    r.K = static_cast<std::int32_t>(r.tableAxes.size());
    const std::int32_t axes = std::min(M, in.N);
    r.listed = 0;
    // Stops at the first eigenvalue under the threshold, so it relies on the sorting from largest
    // to smallest. With 10 rows and 4 columns at most 4 axes are listed.
    while (r.listed < axes && r.d[r.listed + 1] >= kAxisThreshold)
        ++r.listed;
    return r;
}

// Scaling multiplies by the root of the eigenvalue: 0.5 on an axis with eigenvalue 9 becomes 1.5.
// The eigenvalue must not be negative then.
double coordinate(const Result& r, std::int32_t i, std::int32_t k, bool scaled)
{
    const double x = r.v[i][k];
    return scaled ? x * std::sqrt(r.d[k]) : x;
}

// The threshold is tested before the square root is taken. Unscaled scores skip the test and are
// returned for any axis.
double score(const Result& r, std::int32_t i, std::int32_t k, bool scaled)
{
    if (scaled && r.d[k] < kScoreThreshold)
        return 0.0;
    return coordinate(r, i, k, scaled);
}

} // namespace multivariate::pco
