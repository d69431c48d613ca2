/*
 * Splits shape data into one direction that follows size and the principal components of what
 * remains. compute checks the selection, copies sizes and coordinates into separate 1-based
 * arrays, hands them to decompose and then asks countComponents how many components to report.
 * score and loading work on the finished Decomposition. Both number the CAC as component 1, so RSC
 * k is component k + 1.
 */
#include "geometry/landcac.h"

#include "base/index.h"
#include "base/messages.h"
#include "multivariate/pca.h"
#include "numlib/eigen.h"
#include "numlib/linalg.h"
#include "numlib/numcore.h"

#include <cmath>

namespace geometry::landcac {

using base::at;

namespace {

// The columns 1..cols of m[1..M] less their group's mean in each row with a
// group, then less their overall mean.
void centreWithinGroups(TarrayDD& m, const TarrayI& groups, std::int32_t ngroups, std::int32_t M, std::int32_t cols)
{
    // A row beyond the end of groups, or with a number outside 1..ngroups, counts as ungrouped, so
    // an empty list is acceptable. Such a row loses only the overall mean.
    const auto groupOf = [&](std::int32_t i) {
        const std::int32_t g = at(i) < groups.size() ? groups[at(i)] : 0;
        return g >= 1 && g <= ngroups ? g : 0;
    };
    if (ngroups > 0) {
        TarrayDD gsum(ngroups + 1, cols + 1);
        TarrayI count(at(ngroups) + 1, 0);
        for (std::int32_t i = 1; i <= M; ++i)
            if (const std::int32_t g = groupOf(i); g > 0) {
                ++count[at(g)];
                for (std::int32_t j = 1; j <= cols; ++j)
                    gsum[g][j] += m[i][j];
            }
        // The group sums must be complete before a row changes. count is at least 1 here because
        // the row itself was counted above.
        for (std::int32_t i = 1; i <= M; ++i)
            if (const std::int32_t g = groupOf(i); g > 0)
                for (std::int32_t j = 1; j <= cols; ++j)
                    m[i][j] -= gsum[g][j] / count[at(g)];
    }
    // Sizes 1 and 3 in group 1 and an ungrouped 10 come here as -1, 1 and 10; their mean 10/3 then
    // leaves about -4.33, -2.33 and 6.67. When every row has a group, this step removes no more
    // than rounding.
    for (std::int32_t j = 1; j <= cols; ++j) {
        double sum = 0;
        for (std::int32_t i = 1; i <= M; ++i)
            sum += m[i][j];
        for (std::int32_t i = 1; i <= M; ++i)
            m[i][j] -= sum / M;
    }
}

} // namespace

bool sizesVary(const TarrayE& s, std::int32_t M)
{
    // Comparing with the first value is enough: if none differs from it, all are equal. M below 2
    // gives false.
    for (std::int32_t i = 2; i <= M; ++i)
        if (s[at(i)] != s[1])
            return true;
    return false;
}

Decomposition decompose(const TarrayDD& shape, const TarrayE& s, const TarrayI& groups, std::int32_t ngroups,
                        std::int32_t M, std::int32_t N, int& err)
{
    Decomposition dec;
    dec.M = M;
    dec.N = N;
    dec.meanshape.assign(at(N) + 1, 0.0);
    for (std::int32_t j = 1; j <= N; ++j) {
        double sum = 0;
        for (std::int32_t i = 1; i <= M; ++i)
            sum += shape[i][j];
        dec.meanshape[at(j)] = sum / M;
    }
    // landcenter keeps the differences between groups and is what score projects; X below loses
    // them and is used to find the directions.
    dec.landcenter = TarrayDD(M + 1, N + 1);
    for (std::int32_t i = 1; i <= M; ++i)
        for (std::int32_t j = 1; j <= N; ++j)
            dec.landcenter[i][j] = shape[i][j] - dec.meanshape[at(j)];

    // Within-group centring, then on the overall mean; the sizes alike, so the
    // regression of shape on size is the pooled within-group one.
    dec.X = dec.landcenter;
    centreWithinGroups(dec.X, groups, ngroups, M, N);
    TarrayDD sizes(M + 1, 2);
    for (std::int32_t i = 1; i <= M; ++i)
        sizes[i][1] = s[at(i)];
    centreWithinGroups(sizes, groups, ngroups, M, 1);

    // The CAC: sum_i X_i s_i / sum_i s_i^2, brought to unit length.
    double ss = 0;
    // This divisor scales every coefficient alike, so it cancels when the vector is brought to
    // unit length; it only has to be above zero, which sizes with spread ensure.
    for (std::int32_t i = 1; i <= M; ++i)
        ss += s[at(i)] * s[at(i)];
    dec.a.assign(at(N) + 1, 0.0);
    double len = 0;
    for (std::int32_t j = 1; j <= N; ++j) {
        double sum = 0;
        for (std::int32_t i = 1; i <= M; ++i)
            sum += dec.X[i][j] * s[at(i)];
        dec.a[at(j)] = sum / ss;
        len += dec.a[at(j)] * dec.a[at(j)];
    }
    len = std::sqrt(len);
    // A zero length means that no variable changes with size. a then stays all zeros and the
    // projection below removes nothing.
    if (len > 0)
        for (std::int32_t j = 1; j <= N; ++j)
            dec.a[at(j)] /= len;

    // The residuals with the CAC projected out, centred.
    TarrayDD R(M + 1, N + 1);
    // along is the row's coordinate on the CAC, which holds only because a has unit length. With a
    // = (0.6, 0.8) and a row (5, 0), along is 3 and the residual (3.2, -2.4) is orthogonal to a.
    for (std::int32_t i = 1; i <= M; ++i) {
        double along = 0;
        for (std::int32_t j = 1; j <= N; ++j)
            along += dec.X[i][j] * dec.a[at(j)];
        for (std::int32_t j = 1; j <= N; ++j)
            R[i][j] = dec.X[i][j] - along * dec.a[at(j)];
    }
    centreWithinGroups(R, {}, 0, M, N);

    // On failure R2 and variance are still 0, so the caller must look at err before using dec.
    if (!multivariate::pca::decomposeRows(std::move(R), M, N, dec.d, dec.V, false)) {
        err = 1;
        return dec;
    }
    multivariate::pca::signloadings(dec.V, N);

    // R2: the share of the within-group shape variation that the lines of
    // each variable on the within-group centred size take, sum_j b_j^2 S_ss
    // over sum X^2 (both are centred, so the lines pass through 0).
    double sxx = 0, total = 0;
    for (std::int32_t i = 1; i <= M; ++i)
        sxx += sizes[i][1] * sizes[i][1];
    double explained = 0;
    for (std::int32_t j = 1; j <= N; ++j) {
        double sxy = 0;
        for (std::int32_t i = 1; i <= M; ++i) {
            sxy += sizes[i][1] * dec.X[i][j];
            total += dec.X[i][j] * dec.X[i][j];
        }
        // Sizes that differ only between groups, such as 1, 1, 2, 2 in groups 1, 1, 2, 2, have no
        // spread after centring; nothing is then explained and R2 is 0.
        if (sxx > 0)
            explained += sxy * sxy / sxx;
    }
    dec.R2 = total > 0 ? std::min(1.0, explained / total) : 0.0;
    dec.variance = M > 1 ? total / (M - 1) : 0.0;
    return dec;
}

Counts countComponents(const Decomposition& dec, std::int32_t numcomp)
{
    Counts c;
    c.numcomp = numcomp;
    c.listed = numcomp >= 1 ? 1 : 0;
    // Component p has the eigenvalue d[p - 1]. With d = 4, 1, 0 and numcomp = 4, listed ends at 3:
    // the CAC and two RSCs.
    for (std::int32_t p = 2; p <= numcomp && dec.d[at(p - 1)] >= 1e-30; ++p)
        c.listed = p;
    for (std::int32_t k = 1; k <= numcomp - 1; ++k)
        c.total += std::fabs(dec.d[at(k)]);
    // What the CAC leaves of shapes that lie on it is rounding, some 1e-32 of
    // their variance: no residual variation.
    if (c.total <= kResidualNoise * dec.variance)
        c.total = 0;
    return c;
}

double score(const Decomposition& dec, std::int32_t i, std::int32_t c, bool eigenscale)
{
    double sum = 0;
    for (std::int32_t j = 1; j <= dec.N; ++j)
        sum += dec.landcenter[i][j] * (c == 1 ? dec.a[at(j)] : dec.V[j][c - 1]);
    if (c == 1 || !eigenscale)
        return sum;
    const double d = dec.d[at(c - 1)];
    // A raw score of 6 with d = 4 becomes 3, while loading multiplies by the same root 2, so the
    // product of score and loading does not depend on the scaling.
    return d > 0 ? sum / std::sqrt(d) : 0.0;
}

double loading(const Decomposition& dec, std::int32_t j, std::int32_t c, bool eigenscale)
{
    if (c == 1)
        return dec.a[at(j)];
    const double d = dec.d[at(c - 1)];
    return eigenscale ? (d > 0 ? dec.V[j][c - 1] * std::sqrt(d) : 0.0) : dec.V[j][c - 1];
}

std::string check(const Input& in)
{
    const bool three = in.dimension == 3;
    // N leaves out the size column, so the limits of 4 and 6 mean two landmarks and match the 5
    // and 7 columns in the messages.
    if (in.M < 2 || in.N < (three ? 6 : 4))
        return three ? kTooSmall3d : kTooSmall;
    if (in.N % in.dimension != 0)
        return three ? kColumns3d : kOddColumns;
    if (in.N > kMaxColumns)
        return kTooManyColumns;
    // The negated test also refuses NaN, which a plain <= 0 would let through. compute relies on
    // positive sizes when it takes logarithms.
    for (std::int32_t i = 1; i <= in.M; ++i)
        if (!(in.arr[i][1] > 0))
            return kSizesNotPositive;
    for (std::int32_t i = 1; i <= in.M; ++i)
        for (std::int32_t j = 1; j <= in.N + 1; ++j)
            if (!numlib::present(in.arr[i][j]))
                return base::kMissingNotSupported;
    return {};
}

Result compute(const Input& in, const Options& options, const base::ProgressCallback& progress)
{
    Result r;
    if (std::string refusal = check(in); !refusal.empty()) {
        r.error = std::move(refusal);
        return r;
    }
    const std::int32_t M = in.M, N = in.N;
    r.sizes.assign(at(M) + 1, 0.0);
    TarrayDD shape(M + 1, N + 1);
    for (std::int32_t i = 1; i <= M; ++i) {
        r.sizes[at(i)] = options.logsizes ? std::log(in.arr[i][1]) : in.arr[i][1];
        for (std::int32_t j = 1; j <= N; ++j)
            shape[i][j] = in.arr[i][j + 1];
    }
    // Tested on the values as used, after the optional logarithm, because those are what decompose
    // divides by.
    if (!sizesVary(r.sizes, M)) {
        r.error = kZeroVarX;
        return r;
    }
    base::step(progress, 0, 1);
    int err = 0;
    r.dec = decompose(shape, r.sizes, in.groups, in.ngroups, M, N, err);
    if (err != 0) {
        r.error = numlib::kSvdNotConverged;
        return r;
    }
    // With 10 specimens and 20 coordinates the count is 9. With 30 specimens, 20 x-y coordinates
    // give 17 and 18 x-y-z coordinates give 13.
    const Counts counts = countComponents(r.dec, M - 1 < N ? M - 1 : N - (in.dimension == 3 ? 5 : 3));
    r.numcomp = counts.numcomp;
    r.listed = counts.listed;
    r.total = counts.total;
    // Unlike the earlier errors, this one leaves the decomposition and counts filled in. A numcomp
    // of 1 also ends here, as there is no RSC to sum.
    if (r.total == 0)
        r.error = kTotalVarianceZero;
    return r;
}

} // namespace geometry::landcac
