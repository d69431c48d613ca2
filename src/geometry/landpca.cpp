/*
 * Computes principal components of landmark configurations, one specimen per row, optionally from
 * the deviations within groups or from the group means. compute works on a copy of the input: it
 * refuses unusable selections, treats missing cells, saves the column means, builds the group
 * matrix, then centres, decomposes and, if allowed, bootstraps. The centred rows and the axes are
 * kept in the result, so score and distances need a result for which compute got that far.
 */
#include "geometry/landpca.h"

#include "base/index.h"
#include "base/messages.h"
#include "base/platformrandom.h"
#include "multivariate/pca.h"
#include "numlib/descstat.h"
#include "numlib/distances.h"
#include "numlib/eigen.h"
#include "numlib/linalg.h"

#include <algorithm>
#include <cmath>

namespace geometry::landpca {

namespace pca = multivariate::pca;

namespace {

bool present(double x)
{
    return x != MISSING;
}

using base::at;

bool anyMissing(const TarrayDD& a, std::int32_t n, std::int32_t p)
{
    for (std::int32_t i = 1; i <= n; ++i)
        for (std::int32_t j = 1; j <= p; ++j)
            if (!present(a[i][j]))
                return true;
    return false;
}

// The covariance of every pair of columns over the rows where both are
// present, each pair with its own means and divisor count - 1.
TarrayDD pairwiseCovariance(const TarrayDD& a, std::int32_t n, std::int32_t p)
{
    TarrayDD C(p + 1, p + 1);
    for (std::int32_t j = 1; j <= p; ++j)
        for (std::int32_t k = 1; k <= j; ++k) {
            double sx = 0, sy = 0;
            std::int32_t count = 0;
            for (std::int32_t i = 1; i <= n; ++i)
                if (present(a[i][j]) && present(a[i][k])) {
                    sx += a[i][j];
                    sy += a[i][k];
                    ++count;
                }
            // Stays 0 for a pair with fewer than two shared rows, where count - 1 is no usable
            // divisor.
            double c = 0;
            if (count > 1) {
                const double mx = sx / count, my = sy / count;
                for (std::int32_t i = 1; i <= n; ++i)
                    if (present(a[i][j]) && present(a[i][k]))
                        c += (a[i][j] - mx) * (a[i][k] - my);
                c /= count - 1;
            }
            C[j][k] = C[k][j] = c;
        }
    return C;
}

// The eigenvalues (d[1..p], descending) and vectors of the centred matrix
// X[1..n][1..p]: from its singular values, or from the pairwise covariance
// matrix when X has missing cells. False after a failed decomposition.
bool decompose(TarrayDD X, std::int32_t n, std::int32_t p, TarrayE& d, TarrayDD& V)
{
    d.assign(at(p) + 1, 0.0);
    V = TarrayDD(p + 1, p + 1);
    // X is held by value, so compute can still keep its own matrix after the call. One missing
    // cell is enough to choose the pairwise route.
    if (anyMissing(X, n, p)) {
        TarrayDD C = pairwiseCovariance(X, n, p);
        int iterations = 0;
        numlib::eigensym(C, p, d, V, iterations, true);
        if (iterations != 0)
            return false;
    } else {
        int err = 0;
        numlib::svdvalues(X, n, p, d, V, err, true);
        if (err != 0)
            return false;
        // Singular values become variances: 6 from 10 rows gives 36 / 9 = 4, the scale the
        // covariance route already has.
        for (std::int32_t k = 1; k <= p; ++k)
            d[at(k)] = d[at(k)] * d[at(k)] / (n - 1);
    }
    numlib::eigensort(d, V, p);
    return true;
}

// Percentage bounds of the first nc components in B bootstrap replicates of
// the rows of `from`, axes matched to V, into r.
void bootstrap(const TarrayDD& from, const TarrayDD& V, Result& r, std::int32_t B,
               const base::ProgressCallback& progress)
{
    const std::int32_t M = r.M, N = r.N;
    std::vector<double> perc;
    // Each replicate gets its own axes, whose order need not agree with V. Matching them before
    // returning keeps component 1 of a replicate comparable with component 1 of the sample.
    const pca::ReplicateEnd end = pca::bootstrapPercentages(
        from, M, N, r.numcomp, B,
        [&](TarrayDD&& centred, TarrayE& e) {
            TarrayDD Vb;
            if (!decompose(std::move(centred), M, N, e, Vb))
                return false;
            pca::matchaxes(e, Vb, V, N);
            return true;
        },
        perc, progress, 500);
    if (end == pca::ReplicateEnd::Failed) {
        r.error = numlib::kSvdNotConverged;
        return;
    }
    // Unlike a failed decomposition this leaves r.error empty: the components stay usable, a
    // message is shown and bootDone is not set.
    if (end == pca::ReplicateEnd::ZeroTotal) {
        base::showError(kBootTotalVarianceZero);
        return;
    }
    pca::percentileBounds(perc, r.numcomp, B, r.booteiglo, r.booteighi);
    r.bootDone = true;
}

} // namespace

// Projects centred row r on axis c. A missing cell is skipped, which counts it as lying at its
// column mean. With eigenscale a sum of 3 on an eigenvalue of 4 becomes 1.5, and an eigenvalue of
// 0 or below gives 0 instead of a division by zero or the root of a negative number.
double score(const Result& res, std::int32_t r, std::int32_t c, bool eigenscale)
{
    double s = 0;
    for (std::int32_t j = 1; j <= res.N; ++j)
        if (present(res.arr[r][j]))
            s += res.arr[r][j] * res.V[j][c];
    if (eigenscale) {
        const double d = res.d[at(c)];
        s = d > 0 ? s / std::sqrt(d) : 0.0;
    }
    return s;
}

numlib::SymmetricDistances distances(const Result& res, int& err)
{
    numlib::SymmetricDistances out;
    err = 0;
    numlib::euclideandist(res.arr, out, res.M, res.N, err);
    return out;
}

Result compute(const Input& in, const Options& options, const base::ProgressCallback& progress)
{
    Result r;
    const std::int32_t M = in.M, N = in.N;
    r.M = M;
    r.N = N;
    r.error = kBootstrapRange.refusal(options.bootn);
    if (!r.error.empty())
        return r;
    if (M < 2 || N < 2) {
        r.error = kTooSmall;
        return r;
    }
    if (N > kMaxColumns) {
        r.error = kTooManyColumns;
        return r;
    }
    const GroupMode mode = in.ngroups > 1 ? options.groups : GroupMode::Disregard;

    TarrayDD arr(M + 1, N + 1);
    for (std::int32_t i = 1; i <= M; ++i)
        for (std::int32_t j = 1; j <= N; ++j) {
            arr[i][j] = in.arr[i][j];
            if (!present(arr[i][j]))
                ++r.nmiss;
        }
    // A column without any value cannot be filled or centred.
    for (std::int32_t j = 1; j <= N; ++j) {
        std::int32_t count = 0;
        pca::presentMean(arr, M, j, count);
        if (count == 0) {
            r.error = pca::noValuesText(in, j, 0);
            return r;
        }
    }
    if (r.nmiss > 0) {
        // A mode other than these two leaves the gaps in place, and decompose falls back on
        // pairwise covariances if its matrix still has any.
        if (options.missing == MissingMode::Iterative) {
            int err = 0;
            std::int32_t counted = 0;
            pca::iterate_missing(arr, M, N, false, counted, err);
            if (err != 0) {
                r.error = numlib::kSvdNotConverged;
                return r;
            }
        } else if (options.missing == MissingMode::Mean) {
            numlib::fillmissingmean(arr);
        }
    }
    // Taken after any filling and before centring, which would bring each mean to 0.
    r.meanshape.assign(at(N) + 1, 0.0);
    for (std::int32_t j = 1; j <= N; ++j) {
        std::int32_t count = 0;
        r.meanshape[at(j)] = pca::presentMean(arr, M, j, count);
    }
    // Groups: the rows less their group means, or the group means alone.
    auto [refusal, boot, bootfrom, X, nrow] = pca::groupRows(in, arr, M, N, 0, mode, options.bootn);
    if (!refusal.empty()) {
        r.error = refusal;
        return r;
    }
    pca::centrePresent(arr, M, N);
    // With groups the axes come from X, but arr is still centred over all rows and kept, so score
    // places each specimen on those axes.
    if (!decompose(mode == GroupMode::Disregard ? arr : X, nrow, N, r.d, r.V)) {
        r.error = numlib::kSvdNotConverged;
        return r;
    }
    X = TarrayDD();
    if (!pca::settleInto(r, N, nrow)) {
        r.error = kTotalVarianceZero;
        return r;
    }
    r.arr = std::move(arr);

    // Sized even when no bootstrap runs, so a reader finds zeros instead of empty vectors;
    // bootDone tells the two cases apart.
    r.booteiglo.assign(at(N) + 1, 0.0);
    r.booteighi.assign(at(N) + 1, 0.0);
    if (pca::bootstrapAllowed(r, options.bootn, boot))
        bootstrap(bootfrom, r.V, r, options.bootn, progress);
    return r;
}

} // namespace geometry::landpca
