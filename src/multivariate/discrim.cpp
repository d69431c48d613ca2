#include "multivariate/discrim.h"

#include "base/index.h"
#include "base/messages.h"
#include "graph/core/boxhistogram.h"
#include "multivariate/constrained.h"
#include "numlib/descstat.h"
#include "numlib/eigen.h"
#include "numlib/linalg.h"
#include "numlib/matprod.h"

#include <algorithm>
#include <cmath>

namespace multivariate::discrim {

namespace {

constexpr std::int32_t kMaxBins = 1000;

using base::at;

bool grouped(const TarrayI& groups, std::int32_t r, std::int32_t ng)
{
    const std::int32_t g = groups[at(r)];
    return g >= 1 && g <= ng;
}

// Eigenvalues (descending) and vectors of the symmetric a. The decomposition's
// own messages are passed on; after the degenerate-matrix message both stay
// zero.
void eigen(TarrayDD a, std::int32_t n, TarrayE& d, TarrayDD& v)
{
    d.assign(at(n) + 1, 0.0);
    v.setlength(n + 1, n + 1);
    base::RecordingSink sink;
    int rotations = 0;
    {
        base::ScopedMessageSink scope(sink);
        numlib::jacobieigen(a, n, d, v, rotations, {});
    }
    bool degenerate = false;
    for (const auto& [kind, text] : sink.messages) {
        base::showMessage(kind, text);
        degenerate = degenerate || text == numlib::kEigenDegenerate;
    }
    if (degenerate) {
        std::fill(d.begin(), d.end(), 0.0);
        v.fill(0.0);
        return;
    }
    numlib::eigensort(d, v, n);
}

// Inverts a (n x n) in place; false when it is singular.
bool invert(TarrayDD& a, std::int32_t n)
{
    TarrayDD rhs(n + 1, 2);
    int err = 0;
    numlib::gaussjordan(a, n, rhs, 0, err, true);
    return err == 0;
}

// The group (1..ng) of the smallest squared Mahalanobis distance of x to the
// means, compared strictly so that the lowest number wins a tie.
std::int32_t nearest(const double* x, const TarrayDD& means, std::int32_t ng, std::int32_t mk, const TarrayDD& inv,
                     double scale, std::vector<double>& dev)
{
    std::int32_t best = 1;
    double bestd = 0;
    for (std::int32_t g = 1; g <= ng; ++g) {
        for (std::int32_t j = 1; j <= mk; ++j)
            dev[at(j)] = x[j] - means[g][j];
        double d = 0;
        for (std::int32_t i = 1; i <= mk; ++i) {
            double s = 0;
            const double* row = inv.row(i);
            for (std::int32_t j = 1; j <= mk; ++j)
                s += row[j] * dev[at(j)];
            d += dev[at(i)] * s;
        }
        d *= scale;
        if (g == 1 || d < bestd) {
            best = g;
            bestd = d;
        }
    }
    return best;
}

void cva(TarrayDD& B, std::int32_t n, std::int32_t mk, const TarrayI& groups, std::int32_t ng, Result& r,
         const base::ProgressCallback& progress)
{
    r.errtype = 0;
    std::int32_t count = 0;
    for (std::int32_t i = 1; i <= n; ++i)
        count += grouped(groups, i, ng);

    // Centring on the grouped rows' mean, ungrouped rows too.
    TarrayE mean(at(mk) + 1, 0.0);
    for (std::int32_t i = 1; i <= n; ++i)
        if (grouped(groups, i, ng))
            for (std::int32_t j = 1; j <= mk; ++j)
                mean[at(j)] += B[i][j];
    for (std::int32_t j = 1; j <= mk; ++j)
        mean[at(j)] /= count;
    for (std::int32_t i = 1; i <= n; ++i)
        for (std::int32_t j = 1; j <= mk; ++j)
            B[i][j] -= mean[at(j)];

    // Group sizes and means.
    r.nwg.assign(at(ng) + 1, 0);
    r.Gmeans.setlength(ng + 1, mk + 1);
    r.Gmeans.fill(0.0);
    for (std::int32_t i = 1; i <= n; ++i)
        if (grouped(groups, i, ng)) {
            const std::int32_t g = groups[at(i)];
            ++r.nwg[at(g)];
            for (std::int32_t j = 1; j <= mk; ++j)
                r.Gmeans[g][j] += B[i][j];
        }
    for (std::int32_t g = 1; g <= ng; ++g)
        if (r.nwg[at(g)] > 0)
            for (std::int32_t j = 1; j <= mk; ++j)
                r.Gmeans[g][j] /= r.nwg[at(g)];

    // Between- and within-group sums of squares and cross-products.
    TarrayDD Bm(mk + 1, mk + 1), W(mk + 1, mk + 1);
    for (std::int32_t g = 1; g <= ng; ++g)
        for (std::int32_t a = 1; a <= mk; ++a)
            for (std::int32_t b = 1; b <= mk; ++b)
                Bm[a][b] += r.nwg[at(g)] * r.Gmeans[g][a] * r.Gmeans[g][b];
    std::vector<double> dev(at(mk) + 1);
    for (std::int32_t i = 1; i <= n; ++i) {
        if (!grouped(groups, i, ng))
            continue;
        const std::int32_t g = groups[at(i)];
        for (std::int32_t j = 1; j <= mk; ++j)
            dev[at(j)] = B[i][j] - r.Gmeans[g][j];
        for (std::int32_t a = 1; a <= mk; ++a)
            for (std::int32_t b = 1; b <= mk; ++b)
                W[a][b] += dev[at(a)] * dev[at(b)];
    }
    // A divisor below 1 (every group a single row) leaves the covariance
    // singular; W itself is then zero and the axes with it.
    const std::int32_t dfw = count - ng;
    TarrayDD covW(mk + 1, mk + 1);
    for (std::int32_t a = 1; a <= mk; ++a)
        for (std::int32_t b = 1; b <= mk; ++b)
            covW[a][b] = W[a][b] / std::max(dfw, 1);

    // Whitening by the eigen decompositions of W and of the covariance.
    TarrayE w, c;
    TarrayDD V, unused;
    eigen(W, mk, w, V);
    eigen(covW, mk, c, unused);
    TarrayE a(at(mk) + 1, 0.0), bw(at(mk) + 1, 0.0);
    for (std::int32_t k = 1; k <= mk; ++k)
        if (!(w[at(k)] < 1e-7) && c[at(k)] > 0) {
            a[at(k)] = 1 / std::sqrt(w[at(k)]);
            bw[at(k)] = 1 / std::sqrt(c[at(k)]);
        }

    // The reduced between-group matrix T Bm T' with T[k][j] = a_k V[j][k].
    TarrayDD BmV = numlib::matmul(Bm, V, mk, mk, mk);
    for (std::int32_t i = 1; i <= mk; ++i)
        for (std::int32_t k = 1; k <= mk; ++k)
            BmV[i][k] *= a[at(k)];
    TarrayDD Mr(mk + 1, mk + 1);
    for (std::int32_t k = 1; k <= mk; ++k)
        for (std::int32_t l = 1; l <= mk; ++l) {
            double s = 0;
            for (std::int32_t i = 1; i <= mk; ++i)
                s += a[at(k)] * V[i][k] * BmV[i][l];
            Mr[k][l] = s;
        }
    TarrayE e;
    TarrayDD U;
    eigen(Mr, mk, e, U);

    r.S = std::min(mk, ng - 1);
    double sum = 0;
    for (std::int32_t k = 1; k <= r.S; ++k)
        sum += e[at(k)];
    r.eig.assign(5, 0.0);
    r.percent.assign(5, 0.0);
    for (std::int32_t k = 1; k <= std::min(r.S, 4); ++k) {
        r.eig[at(k)] = e[at(k)];
        r.percent[at(k)] = 100 * e[at(k)] / sum;
    }

    // Coefficients, scores and within-group loadings.
    const std::int32_t K = ng - 1;
    r.CV.setlength(mk + 1, K + 1);
    r.CV.fill(0.0);
    for (std::int32_t i = 1; i <= mk; ++i)
        for (std::int32_t k = 1; k <= r.S; ++k) {
            double s = 0;
            for (std::int32_t j = 1; j <= mk; ++j)
                s += V[i][j] * bw[at(j)] * U[j][k];
            r.CV[i][k] = s;
        }
    r.CVscores = numlib::matmul(B, r.CV, n, mk, K);
    r.CVvis = numlib::matmul(covW, r.CV, mk, mk, K);

    r.classified.assign(at(n) + 1, 0);
    r.jackknifed.assign(at(n) + 1, MISSING_LABEL);
    // Classification with the inverse within-group covariance.
    TarrayDD inv = covW;
    if (dfw < 1 || !invert(inv, mk)) {
        base::showError(kClassificationFailed);
        r.errtype = 1;
        return;
    }
    for (std::int32_t i = 1; i <= n; ++i)
        r.classified[at(i)] = nearest(B.row(i), r.Gmeans, ng, mk, inv, 1.0, dev);

    // Leave-one-out: the training set's within-group matrix is W downdated by
    // the held-out row, its means those of the other rows of its group; an
    // emptied group keeps the training mean. Distances do not depend on where
    // the data are centred, so the training centring is left implicit.
    const std::int32_t dfj = count - 1 - ng;
    TarrayDD Wp(mk + 1, mk + 1), means(ng + 1, mk + 1);
    std::vector<double> x(at(mk) + 1), training(at(mk) + 1);
    for (std::int32_t p = 1; p <= n; ++p) {
        base::step(progress, p, n);
        if (!grouped(groups, p, ng))
            continue;
        const std::int32_t g = groups[at(p)];
        const std::int32_t ngp = r.nwg[at(g)];
        for (std::int32_t j = 1; j <= mk; ++j) {
            x[at(j)] = B[p][j];
            dev[at(j)] = B[p][j] - r.Gmeans[g][j];
            // The grouped rows' mean is 0 after centring.
            training[at(j)] = -B[p][j] / (count - 1);
        }
        const double f = ngp > 1 ? static_cast<double>(ngp) / (ngp - 1) : 0.0;
        for (std::int32_t i = 1; i <= mk; ++i)
            for (std::int32_t j = 1; j <= mk; ++j)
                Wp[i][j] = (W[i][j] - f * dev[at(i)] * dev[at(j)]) / std::max(dfj, 1);
        if (dfj < 1 || !invert(Wp, mk)) {
            base::showError(kCrossValidationFailed);
            r.errtype = 2;
            std::fill(r.jackknifed.begin(), r.jackknifed.end(), MISSING_LABEL);
            return;
        }
        for (std::int32_t h = 1; h <= ng; ++h)
            for (std::int32_t j = 1; j <= mk; ++j) {
                if (h != g)
                    means[h][j] = r.nwg[at(h)] > 0 ? r.Gmeans[h][j] : training[at(j)];
                else
                    means[h][j] = ngp > 1 ? (ngp * r.Gmeans[g][j] - x[at(j)]) / (ngp - 1) : training[at(j)];
            }
        r.jackknifed[at(p)] = nearest(x.data(), means, ng, mk, Wp, 1.0, dev);
    }
}

} // namespace

std::string check(std::int32_t m, std::int32_t n, std::int32_t ngroups)
{
    if (m < 4 || n < 2)
        return kTooSmall;
    if (n >= m)
        return kNeedMoreCases;
    if (ngroups < 2)
        return kTwoGroups;
    return {};
}

Result compute(const Input& in, const Options&, const base::ProgressCallback& progress)
{
    Result r;
    r.n = in.n;
    r.mk = in.mk;
    r.ng = in.ng;
    if (const std::int32_t j = constrained::emptyColumn(in.B, in.n, in.mk)) {
        r.error = kNoValidData + constrained::nameOf(in.colnames, j);
        return r;
    }
    TarrayDD B = in.B;
    numlib::fillmissingmean(B);
    cva(B, in.n, in.mk, in.groups, in.ng, r, progress);
    if (in.ng == 2) {
        TarrayE first(1, 0.0);
        for (std::int32_t i = 1; i <= in.n; ++i)
            if (grouped(in.groups, i, in.ng))
                first.push_back(r.CVscores[i][1]);
        r.numbins = std::clamp(graph::scottbins(first), 10, kMaxBins);
        r.startbin = *std::min_element(first.begin() + 1, first.end());
        r.endbin = *std::max_element(first.begin() + 1, first.end());
    }
    return r;
}

} // namespace multivariate::discrim
