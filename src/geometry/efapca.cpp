/*
 * Finds principal components of Fourier coefficients and, on request, bootstrap limits for their
 * shares of variance. compute() builds the coefficient table, takes column means, forms the group
 * rows, centres the table and decomposes either the table or the group rows. Failures up to that
 * point set r.error and end the run, while bootstrap trouble goes to the message sink and leaves a
 * usable result with bootDone false. score(), deformation() and distances() then work from the
 * centred rows, means and loadings in that Result.
 */
#include "geometry/efapca.h"

#include "base/index.h"
#include "base/messages.h"
#include "geometry/outlines.h"
#include "numlib/distances.h"
#include "numlib/eigen.h"
#include "numlib/linalg.h"

#include <atomic>
#include <cmath>

namespace geometry::efapca {

namespace pca = multivariate::pca;

namespace {

using base::at;

// Swaps in, for j = 1..p, the replicate axis k >= j whose loadings correlate
// most with reference axis j (the first on ties). A loading vector without
// spread counts 0 and is reported once through `flat`.
void matchByCorrelation(TarrayE& e, TarrayDD& U, const std::vector<pca::LoadingColumn>& ref, std::int32_t p,
                        std::atomic<bool>& flat)
{
    std::vector<pca::LoadingColumn> rep;
    rep.reserve(at(p));
    for (std::int32_t k = 1; k <= p; ++k)
        rep.push_back(pca::loadingColumn(U, p, k));
    // Works greedily: axes already placed are not reconsidered. If the correlations with reference
    // axis 1 are 0.2, -0.9 and 0.5, replicate axis 2 moves to place 1 and the old axis 1 competes
    // for the later places.
    for (std::int32_t j = 1; j <= p; ++j) {
        double best = -1;
        std::int32_t where = j;
        for (std::int32_t k = j; k <= p; ++k) {
            const auto r = pca::loadingCorrelation(rep[at(k - 1)], ref[at(j - 1)], p);
            if (!r)
                flat = true;
            // The sign of an eigenvector is arbitrary, so only the size of the correlation counts.
            // As best starts at -1, axis j itself is accepted first even with a value of 0.
            const double a = r ? std::fabs(*r) : 0.0;
            if (a > best) {
                best = a;
                where = k;
            }
        }
        if (where != j) {
            // The eigenvalue, the loading column and its cached copy in rep must move together, or
            // later rounds would compare the wrong axes.
            std::swap(e[at(j)], e[at(where)]);
            for (std::int32_t i = 1; i <= p; ++i)
                std::swap(U[i][j], U[i][where]);
            std::swap(rep[at(j - 1)], rep[at(where - 1)]);
        }
    }
}

} // namespace

Result compute(const Input& in, const Options& options, const base::ProgressCallback& progress)
{
    Result r;
    const std::int32_t M = in.M, H = options.H, KM = 4 * H, npic = in.N / 2;
    r.M = M;
    r.H = H;
    r.KM = KM;
    r.error = kBootstrapRange.refusal(options.bootn);
    if (!r.error.empty())
        return r;
    outlines::FourierTable t = outlines::fouriertable(in.arr, M, npic, H, options.rotinv, [&](std::int32_t s) {
        if (s % 100 == 0)
            base::step(progress, 0, 0);
    });
    if (t.failed) {
        r.error = kErrorInEfa;
        return r;
    }
    r.efacoeffs = std::move(t.coeffs);
    r.ea0 = t.ea0;
    r.ec0 = t.ec0;
    r.meanshape.assign(at(KM) + 1, 0.0);
    for (std::int32_t j = 1; j <= KM; ++j) {
        std::int32_t count = 0;
        r.meanshape[at(j)] = pca::presentMean(r.efacoeffs, M, j, count);
    }
    // With fewer than two groups the chosen mode has no effect.
    const GroupMode mode = in.ngroups > 1 ? options.groups : GroupMode::Disregard;
    // Groups: the rows less their group means, or the group means alone.
    auto [refusal, boot, bootfrom, X, nrow] = pca::groupRows(in, r.efacoeffs, M, KM, 0, mode, options.bootn);
    if (!refusal.empty()) {
        r.error = refusal;
        return r;
    }
    // Centring follows groupRows(), which takes the uncentred coefficients. The overall mean is
    // used in each mode, so scores and deformations share one origin even when X was decomposed.
    for (std::int32_t s = 1; s <= M; ++s)
        for (std::int32_t j = 1; j <= KM; ++j)
            r.efacoeffs[s][j] -= r.meanshape[at(j)];
    if (!pca::decomposeRows(mode == GroupMode::Disregard ? r.efacoeffs : X, nrow, KM, r.d, r.V, true)) {
        r.error = numlib::kSvdNotConverged;
        return r;
    }
    // X is not read again, so its storage is given up before the bootstrap.
    X = TarrayDD();
    if (!pca::settleInto(r, KM, nrow)) {
        r.error = kTotalVarianceZero;
        return r;
    }

    r.booteiglo.assign(at(KM) + 1, 0.0);
    r.booteighi.assign(at(KM) + 1, 0.0);
    // Leaving here is not a failure: r.error stays empty and the limits stay 0.
    if (!pca::bootstrapAllowed(r, options.bootn, boot))
        return r;
    std::vector<pca::LoadingColumn> ref;
    for (std::int32_t k = 1; k <= KM; ++k)
        ref.push_back(pca::loadingColumn(r.V, KM, k));
    // Atomic, so replicates on different threads could set it without a data race; it is read only
    // after the bootstrap returns.
    std::atomic<bool> flat = false;
    std::vector<double> perc;
    const pca::ReplicateEnd end = pca::bootstrapPercentages(
        bootfrom, M, KM, r.numcomp, r.bootn,
        [&](TarrayDD&& centred, TarrayE& e) {
            TarrayDD U;
            if (!pca::decomposeRows(std::move(centred), M, KM, e, U, true))
                return false;
            matchByCorrelation(e, U, ref, KM, flat);
            return true;
        },
        perc, progress, 1000);
    if (flat)
        base::showError(kZeroVariance);
    if (end == pca::ReplicateEnd::Failed)
        base::showError(numlib::kSvdNotConverged);
    else if (end == pca::ReplicateEnd::ZeroTotal)
        base::showError(kBootTotalVarianceZero);
    else {
        // Only a bootstrap that ran to its end fills the limits; bootDone tells them apart from
        // the zeros assigned earlier.
        pca::percentileBounds(perc, r.numcomp, r.bootn, r.booteiglo, r.booteighi);
        r.bootDone = true;
    }
    return r;
}

// Projects the centred row on the loading column. A projection of 3 with d[j] = 4 gives 3, or 3 /
// 2 = 1.5 with eigenscale.
double score(const Result& r, std::int32_t s, std::int32_t j, bool eigenscale)
{
    double sum = 0;
    for (std::int32_t i = 1; i <= r.KM; ++i)
        sum += r.efacoeffs[s][i] * r.V[i][j];
    if (eigenscale) {
        const double d = r.d[at(j)];
        sum = d > 0 ? sum / std::sqrt(d) : 0.0;
    }
    return sum;
}

void deformation(const Result& r, std::int32_t j, double t, bool eigenscale, TarrayE& a, TarrayE& b, TarrayE& c,
                 TarrayE& d)
{
    const double dj = r.d[at(j)];
    // The reverse of the scaling in score(): a scaled score of 1.5 with d[j] = 4 moves the shape
    // by 1.5 * 2 = 3 loadings, the same as the unscaled score.
    const double f = eigenscale ? (dj > 0 ? std::sqrt(dj) : 0.0) : 1.0;
    for (TarrayE* v : {&a, &b, &c, &d})
        v->assign(at(r.H) + 1, 0.0);
    for (std::int32_t h = 1; h <= r.H; ++h) {
        a[at(h)] = r.meanshape[at(4 * h - 3)] + t * f * r.V[4 * h - 3][j];
        b[at(h)] = r.meanshape[at(4 * h - 2)] + t * f * r.V[4 * h - 2][j];
        c[at(h)] = r.meanshape[at(4 * h - 1)] + t * f * r.V[4 * h - 1][j];
        d[at(h)] = r.meanshape[at(4 * h)] + t * f * r.V[4 * h][j];
    }
}

// The order of the heads must follow the coefficient columns: harmonic 2 has columns 5 to 8, named
// "cosx 2" to "siny 2".
StringList coefficientNames(std::int32_t H)
{
    StringList names;
    for (std::int32_t h = 1; h <= H; ++h)
        for (const char* head : {"cosx ", "sinx ", "cosy ", "siny "})
            names.push_back(head + std::to_string(h));
    return names;
}

// Uses all KM coefficients, not the component scores. Centring does not alter these distances, as
// the same mean is taken from each row.
numlib::SymmetricDistances distances(const Result& r)
{
    numlib::SymmetricDistances out;
    int err = 0;
    numlib::euclideandist(r.efacoeffs, out, r.M, r.KM, err);
    return out;
}

} // namespace geometry::efapca
