/*
 * Finds paired axes for two blocks of columns by decomposing the covariance matrix between them,
 * and tests each axis by shuffling one block's rows. compute centres the data and hands PLScovar's
 * matrix to decompose, once for the observed rows and once for each permutation. It does not call
 * check, so the caller has to do that first. The Result keeps the centred data beside the loadings
 * because score projects a row from these two on demand.
 */
#include "multivariate/pls.h"

#include "base/index.h"
#include "numlib/eigen.h"
#include "numlib/linalg.h"
#include "numlib/random.h"
#include "numlib/teststat.h"

#include <algorithm>
#include <cmath>

namespace multivariate::pls {

namespace {

using base::at;

// The decomposition of R12 into F1, D and F2, sorted descending. False when it
// did not converge (its message sent unless silent).
bool decompose(const TarrayDD& R12, std::int32_t p1, std::int32_t p2, TarrayDD& F1, TarrayE& D, TarrayDD& F2,
               bool silent)
{
    // svdecomp works in place: F1 goes in as the matrix and comes out as the left singular
    // vectors, so R12 itself stays intact.
    F1 = R12;
    D.assign(at(p2) + 1, 0.0);
    F2.setlength(p2 + 1, p2 + 1);
    int err = 0;
    numlib::svdecomp(F1, p1, p2, D, F2, err, {}, silent);
    if (err != 0)
        return false;
    // Both loadings are reordered along with D, so that column k still belongs to the k-th largest
    // singular value.
    numlib::eigensort2(D, F2, F1, p2, p1);
    return true;
}

} // namespace

// Each block needs two columns: of N = 5, p1 = 3 leaves 2 and passes, p1 = 4 leaves 1 and is
// refused.
std::string check(std::int32_t M, std::int32_t N, std::int32_t p1)
{
    if (N < 4 || M < 4 || p1 < 2 || N - p1 < 2)
        return kTooSmall;
    return {};
}

void PLScovar(const TarrayDD& arr, TarrayDD& R12, std::int32_t M, std::int32_t N, std::int32_t p1,
              const TarrayI& permvec)
{
    const std::int32_t p2 = N - p1;
    // The products are accumulated, so a matrix reused from the previous permutation has to be
    // cleared.
    R12.fill(0.0);
    for (std::int32_t r = 1; r <= M; ++r) {
        const double* x1 = arr.row(permvec[at(r)]);
        const double* x2 = arr.row(r) + p1;
        for (std::int32_t i = 1; i <= p1; ++i) {
            const double v = x1[i];
            double* out = R12.row(i);
            for (std::int32_t j = 1; j <= p2; ++j)
                out[j] += v * x2[j];
        }
    }
    for (std::int32_t i = 1; i <= p1; ++i)
        for (std::int32_t j = 1; j <= p2; ++j)
            R12[i][j] /= (M - 1);
}

Result compute(const Input& in, const Options& options, const base::ProgressCallback& progress)
{
    Result res;
    res.error = kPermutationRange.refusal(options.permutations);
    if (!res.error.empty())
        return res;
    const std::int32_t M = in.M, N = in.N, p1 = in.p1, p2 = N - p1;
    res.M = M;
    res.N = N;
    res.p1 = p1;
    res.p2 = p2;
    res.pmin = std::min(p1, p2);
    res.correlation = options.correlation;
    for (std::int32_t i = 1; i <= M; ++i)
        for (std::int32_t j = 1; j <= N; ++j)
            if (in.arr[i][j] == MISSING) {
                res.error = kMissing;
                return res;
            }

    // Centring, and standardising for correlations.
    res.arr = in.arr;
    res.s.assign(at(N) + 1, 0.0);
    for (std::int32_t j = 1; j <= N; ++j) {
        double mean = 0;
        for (std::int32_t i = 1; i <= M; ++i)
            mean += res.arr[i][j];
        mean /= M;
        double ss = 0;
        for (std::int32_t i = 1; i <= M; ++i) {
            res.arr[i][j] -= mean;
            ss += res.arr[i][j] * res.arr[i][j];
        }
        // The divisor M - 1 is also that of PLScovar, so dividing the columns by s turns its
        // covariances into correlations.
        res.s[at(j)] = std::sqrt(ss / (M - 1));
    }
    if (options.correlation) {
        for (std::int32_t j = 1; j <= N; ++j)
            if (res.s[at(j)] == 0) {
                res.error = kZeroVariance;
                return res;
            }
        for (std::int32_t i = 1; i <= M; ++i)
            for (std::int32_t j = 1; j <= N; ++j)
                res.arr[i][j] /= res.s[at(j)];
    }

    // Starts as the identity, so the first PLScovar call gives the observed matrix.
    TarrayI permvec(at(M) + 1);
    for (std::int32_t r = 0; r <= M; ++r)
        permvec[at(r)] = r;
    TarrayDD R12(p1 + 1, p2 + 1);
    PLScovar(res.arr, R12, M, N, p1, permvec);
    if (!decompose(R12, p1, p2, res.F1, res.D, res.F2, false)) {
        res.error = numlib::kSvdNotConverged;
        return res;
    }
    res.sum = 0;
    for (std::int32_t k = 1; k <= res.pmin; ++k)
        res.sum += res.D[at(k)] * res.D[at(k)];

    // Permutations: block-1 rows shuffled against block-2 rows, cumulatively.
    res.permutations = options.permutations;
    res.p.assign(at(res.pmin) + 1, 0.0);
    if (options.permutations >= 1) {
        std::vector<std::int64_t> counts(at(res.pmin) + 1, 0);
        TarrayDD F1p, F2p;
        TarrayE Dp;
        for (std::int32_t rep = 1; rep <= options.permutations; ++rep) {
            base::step(progress, rep, options.permutations);
            // Each position l swaps with a random j from 1 up to l; a draw of 0.5 at l = 10 gives
            // j = 6.
            for (std::int32_t l = M; l >= 2; --l) {
                const std::int32_t j = 1 + static_cast<std::int32_t>(std::trunc(numlib::randomuniform() * l));
                std::swap(permvec[at(j)], permvec[at(l)]);
            }
            PLScovar(res.arr, R12, M, N, p1, permvec);
            // A permutation whose decomposition fails counts as no replicate.
            if (!decompose(R12, p1, p2, F1p, Dp, F2p, true))
                continue;
            ++res.valid;
            double total = 0;
            for (std::int32_t k = 1; k <= res.pmin; ++k)
                total += Dp[at(k)] * Dp[at(k)];
            // Shares are compared, not raw values, each replicate against its own total. With D =
            // 3 and 1 the first axis has 9 / 10, and a replicate counts when its share is 0.9 or
            // more; ties count.
            for (std::int32_t l = 1; l <= res.pmin; ++l)
                if (Dp[at(l)] * Dp[at(l)] / total >= res.D[at(l)] * res.D[at(l)] / res.sum)
                    ++counts[at(l)];
        }
        for (std::int32_t l = 1; l <= res.pmin; ++l)
            res.p[at(l)] = numlib::montecarlop(counts[at(l)], res.valid);
    }

    // The sum is set against its ceiling. A correlation is at most 1 in size, so p1 = 2, p2 = 3
    // and a sum of 1.5 give 25 %; a covariance is at most the product of the two standard
    // deviations.
    if (options.correlation) {
        res.sqcovar = 100 * res.sum / (static_cast<double>(p1) * p2);
    } else {
        double most = 0;
        for (std::int32_t i = 1; i <= p1; ++i)
            for (std::int32_t j = 1; j <= p2; ++j) {
                const double v = res.s[at(i)] * res.s[at(p1 + j)];
                most += v * v;
            }
        res.sqcovar = 100 * res.sum / most;
    }
    return res;
}

// Any block other than 1 is read as block 2, whose columns start after p1 in arr.
double score(const Result& res, int block, std::int32_t r, std::int32_t k)
{
    double s = 0;
    if (block == 1) {
        for (std::int32_t i = 1; i <= res.p1; ++i)
            s += res.arr[r][i] * res.F1[i][k];
    } else {
        for (std::int32_t j = 1; j <= res.p2; ++j)
            s += res.arr[r][res.p1 + j] * res.F2[j][k];
    }
    return s;
}

} // namespace multivariate::pls
