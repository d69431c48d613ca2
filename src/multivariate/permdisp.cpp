/*
 * A selection passes through one chain in compute: check, distances, principal coordinates, each
 * row's distance to its centroid, the overall F, the report, then the pairs. OneWay splits a set
 * of distances into between-group and within-group squares, and permutationp repeats that on
 * shuffled labels to get p. The tests share the random generator, so their order decides which
 * draws each one gets. A refusal or failed stage returns early with the error text set and the
 * later fields at their defaults.
 */
#include "multivariate/permdisp.h"

#include "base/arrays.h"
#include "base/refusals.h"
#include "multivariate/pco.h"
#include "numlib/indexdist.h"
#include "numlib/random.h"
#include "numlib/replicates.h"
#include "numlib/reportwriter.h"
#include "numlib/teststat.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace multivariate::permdisp {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Sums of squares of a one-way layout of z[1..count] by labels 1..groups,
// with the group sizes and the grand mean fixed; the means are scratch.
class OneWay {
public:
    // The sizes are kept by reference and must outlive this object and its copies. They and the
    // grand mean can stay fixed because a shuffle only moves labels between rows: no group changes
    // size and no distance changes.
    OneWay(const TarrayI& sizes, std::int32_t groups, double zbar)
        : m_sizes(sizes), m_groups(groups), m_zbar(zbar), m_means(groups + 1), m_ss(groups + 1)
    {
    }

    // The first pass gathers the group means, the second the squared deviations from them. Labels
    // must lie in 1..groups and agree with the sizes given at construction, or the means are
    // divided by the wrong counts.
    void sums(const TarrayE& z, const TarrayI& labels, std::int32_t count, double& ssb, double& ssw)
    {
        // The scratch still holds the sums of the previous call.
        std::fill(m_means.begin(), m_means.end(), 0.0);
        std::fill(m_ss.begin(), m_ss.end(), 0.0);
        for (std::int32_t i = 1; i <= count; ++i)
            m_means[labels[i]] += z[i];
        for (std::int32_t g = 1; g <= m_groups; ++g)
            if (m_sizes[g] > 0)
                m_means[g] /= m_sizes[g];
        for (std::int32_t i = 1; i <= count; ++i) {
            const double e = z[i] - m_means[labels[i]];
            m_ss[labels[i]] += e * e;
        }
        ssb = 0;
        ssw = 0;
        for (std::int32_t g = 1; g <= m_groups; ++g) {
            if (m_sizes[g] == 0)
                continue;
            const double e = m_means[g] - m_zbar;
            ssb += m_sizes[g] * e * e;
            ssw += m_ss[g];
        }
    }

    // Both degrees of freedom must be above zero. Distances 1 and 3 in one group and 5 and 7 in
    // the other have means 2 and 6 around 4, so ssb is 16, ssw is 4, and with 1 and 2 degrees of
    // freedom F is 8.
    double F(const TarrayE& z, const TarrayI& labels, std::int32_t count, std::int32_t df1, std::int32_t df2)
    {
        double ssb = 0, ssw = 0;
        sums(z, labels, count, ssb, ssw);
        return (ssb / df1) / (ssw / df2);
    }

private:
    const TarrayI& m_sizes;
    std::int32_t m_groups;
    double m_zbar;
    TarrayE m_means;
    TarrayE m_ss;
};

// Shuffles labels[1..count] in place: from the last element down to the
// second, each swapped with one drawn from those up to it.
void shuffle(TarrayI& labels, std::int32_t count)
{
    for (std::int32_t s = count; s >= 2; --s) {
        // With s = 5 a draw of 0.7 gives trunc(3.5) + 1 = 4, so elements 4 and 5 change places. An
        // element may be swapped with itself.
        const auto j = static_cast<std::int32_t>(std::trunc(numlib::randomuniform() * s)) + 1;
        std::swap(labels[j], labels[s]);
    }
}

// p of the observed F from `permutations` shuffles of labels.
double permutationp(OneWay& oneway, const TarrayE& z, TarrayI& labels, std::int32_t count, std::int32_t df1,
                    std::int32_t df2, double observed, std::int32_t permutations,
                    const base::ProgressCallback& progress, std::int64_t at)
{
    // The shuffles drawn in the serial order, their F on every core.
    std::vector<char> hits(static_cast<std::size_t>(std::max(permutations, 0)), 0);
    numlib::eachReplicate(
        permutations, count,
        [&](double* v) {
            // Each shuffle starts from the order the last one left, so the caller's labels come
            // back shuffled.
            shuffle(labels, count);
            std::copy(labels.begin() + 1, labels.begin() + count + 1, v + 1);
        },
        [&](std::int32_t r, const double* v) {
            // The buffer is kept per thread to save an allocation in each replicate; the labels
            // travel as doubles and are turned back into integers here.
            thread_local TarrayI shuffled;
            shuffled.assign(static_cast<std::size_t>(count) + 1, 0);
            for (std::int32_t i = 1; i <= count; ++i)
                shuffled[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(v[i]);
            // sums writes to the scratch means, so each replicate works on its own copy; the
            // copies share only the sizes, which are just read.
            OneWay mine = oneway;
            // Each replicate writes its own char, so threads never touch the same element; the
            // packed bits of a vector<bool> would not allow that.
            hits[static_cast<std::size_t>(r)] = numlib::atleast(mine.F(z, shuffled, count, df1, df2), observed) ? 1 : 0;
        },
        [&](std::int64_t, std::int64_t) {
            base::step(progress, at, 100);
            return true;
        });
    std::int64_t found = 0;
    for (const char h : hits)
        found += h;
    return numlib::montecarlop(found, permutations);
}

} // namespace

std::string check(const Input& in)
{
    if (in.M < kMinRows)
        return kTooFewRows;
    if (in.pg < 2)
        return base::kTwoGroupsRequired;
    // Labels index the group arrays in compute, so one outside 1..pg has to be stopped here. A
    // group without rows does pass, which is why the later divisions test the group size.
    for (std::int32_t i = 1; i <= in.M; ++i)
        if (in.group[i] < 1 || in.group[i] > in.pg)
            return kMissingGroup;
    return {};
}

Result compute(const Input& in, const Options& options, const base::ProgressCallback& progress)
{
    Result r;
    r.error = check(in);
    if (r.error.empty())
        r.error = kPermutationRange.refusal(options.permutations);
    if (!r.error.empty())
        return r;
    const std::int32_t M = in.M;
    const std::int32_t pg = in.pg;
    const std::int32_t P = options.permutations;
    base::step(progress, 0, 100);

    // The overall test shuffles this copy; the pairwise tests need the true labels and read them
    // through grouporg.
    TarrayI group(in.group.begin(), in.group.begin() + M + 1);
    const TarrayI& grouporg = in.group;
    TarrayI groupn(pg + 1, 0);
    for (std::int32_t i = 1; i <= M; ++i)
        ++groupn[group[i]];

    // Principal coordinates of the distances, c = 2.
    int errflag = 0;
    TarrayDD a(M + 1, M + 1);
    numlib::distbyindex(options.index, in.arr, a, M, in.N, errflag, false, in.datatypes, in.mixed);
    if (errflag != 0) {
        r.error = kDistanceError;
        return r;
    }
    for (std::int32_t i = 1; i <= M; ++i) {
        double* row = a.row(i);
        // Principal coordinates start from minus half the squared distance: a distance of 4
        // becomes -8.
        for (std::int32_t j = 1; j <= M; ++j)
            row[j] = -0.5 * row[j] * row[j];
    }
    pco::transform(a, M);
    TarrayE d;
    TarrayDD v;
    // The zero matrix (all distances zero) has shown its message; every
    // eigenvalue is then 0, so no axis is kept.
    pco::eigenbysize(a, M, d, v, base::progressShare(progress, 0.0, 0.5));
    // Every axis with a positive eigenvalue: a non-Euclidean index can have
    // more of them than the data have columns. One below a small part of the
    // largest is rounding noise; the negative ones are dropped.
    std::int32_t K = M;
    // Walking down from the last axis works because the eigenvalues are ordered with the largest
    // first. If d[1] is 5, an axis at or below 5e-8 is dropped whatever the absolute threshold
    // says.
    while (K > 0 && (d[K] < pco::kAxisThreshold || d[K] <= kAxisRelative * d[1]))
        --K;
    r.K = K;
    base::step(progress, 50, 100);

    // Distances to the group centroids.
    TarrayDD centroid(pg + 1, K + 1);
    // An eigenvector entry times the root of its eigenvalue is the row's coordinate on that axis.
    // The same product is formed again for the distances below, so the two must stay alike.
    for (std::int32_t i = 1; i <= M; ++i)
        for (std::int32_t k = 1; k <= K; ++k)
            centroid[group[i]][k] += v[i][k] * std::sqrt(d[k]);
    for (std::int32_t g = 1; g <= pg; ++g)
        for (std::int32_t k = 1; k <= K; ++k)
            if (groupn[g] > 0)
                centroid[g][k] /= groupn[g];
    r.z.assign(M + 1, 0.0);
    for (std::int32_t i = 1; i <= M; ++i) {
        double s = 0;
        for (std::int32_t k = 1; k <= K; ++k) {
            const double e = v[i][k] * std::sqrt(d[k]) - centroid[group[i]][k];
            s += e * e;
        }
        r.z[i] = std::sqrt(s);
    }

    // Overall test.
    double zbar = 0;
    for (std::int32_t i = 1; i <= M; ++i)
        zbar += r.z[i];
    zbar /= M;
    r.df1 = pg - 1;
    r.df2 = M - pg;
    OneWay oneway(groupn, pg, zbar);
    oneway.sums(r.z, group, M, r.ssb, r.ssw);
    r.msb = r.ssb / r.df1;
    r.msw = r.df2 > 0 ? r.ssw / r.df2 : 0.0;
    // Six rows in six groups leave df2 = 0, and msw was set to 0 above to avoid the division. With
    // no axis kept every distance is 0 and the same exit is taken. z and K are already filled; F
    // and p keep their defaults.
    if (r.df2 <= 0 || r.msw < 1e-30) {
        r.zeroVariance = true;
        r.error = kZeroVariance;
        return r;
    }
    r.F = r.msb / r.msw;
    r.p = permutationp(oneway, r.z, group, M, r.df1, r.df2, r.F, P, progress, 50);

    numlib::ReportWriter w;
    w.text("<b>Test for equal multivariate dispersions</b><br><br><b><ind x=\"120\">Sum of sqrs<ind x=\"210\">df"
           "<ind x=\"250\">Mean square<ind x=\"350\"><i>F</i><ind x=\"450\"><i>p</i> (same)</b><br>");
    // A row's sum of squares, degrees of freedom and mean square.
    const auto row = [&w](const char* label, double ss, std::int32_t df, double ms) -> numlib::ReportWriter& {
        return w.text(label).tab(120).num(ss, 6).tab(210).text(std::to_string(df)).tab(250).num(ms, 6);
    };
    row("<b>Between groups:</b>", r.ssb, r.df1, r.msb).tab(350).num(r.F, 4).tab(450).num(r.p, 4).br();
    row("<b>Within groups:</b>", r.ssw, r.df2, r.msw).br();
    w.text("<b>Total:</b>").tab(120).num(r.ssb + r.ssw, 6).tab(210).text(std::to_string(r.df1 + r.df2)).br().br();
    r.report = std::move(w).str();
    base::step(progress, 75, 100);

    // Pairwise tests, each with its own shuffles.
    const double npairs = pg * (pg - 1) / 2.0;
    r.fvals = TarrayDD(pg + 1, pg + 1);
    r.pvals = TarrayDD(pg + 1, pg + 1);
    r.bonfvals = TarrayDD(pg + 1, pg + 1);
    // These buffers are sized for all rows and refilled for each pair, so only the first size
    // entries belong to the current one.
    TarrayE pz(M + 1);
    TarrayI plabels(M + 1);
    TarrayI psizes(3);
    for (std::int32_t g1 = 1; g1 <= pg; ++g1)
        for (std::int32_t g2 = 1; g2 < g1; ++g2) {
            std::int32_t size = 0;
            double pbar = 0;
            for (std::int32_t i = 1; i <= M; ++i)
                if (grouporg[i] == g1 || grouporg[i] == g2) {
                    ++size;
                    // The distances come from the overall analysis; coordinates and centroids are
                    // not worked out again for the pair.
                    pz[size] = r.z[i];
                    // OneWay needs labels from 1 up, so the pair's groups are renumbered. This
                    // also undoes the shuffling the previous pair left behind.
                    plabels[size] = grouporg[i] == g1 ? 1 : 2;
                    pbar += r.z[i];
                }
            pbar /= size;
            psizes[1] = groupn[g1];
            psizes[2] = groupn[g2];
            OneWay pair(psizes, 2, pbar);
            double ssb = 0, ssw = 0;
            pair.sums(pz, plabels, size, ssb, ssw);
            double f = kNaN, p = kNaN, bonf = kNaN;
            // No within-group variance in the pair: no test.
            if (size > 2 && ssw > 0) {
                f = ssb / (ssw / (size - 2));
                p = permutationp(pair, pz, plabels, size, 1, size - 2, f, P, progress, 75);
                // With 6 pairs a p of 0.02 becomes 0.12, while 0.3 would give 1.8 and is capped at
                // 1.
                bonf = std::min(1.0, p * npairs);
            }
            r.fvals[g1][g2] = r.fvals[g2][g1] = f;
            r.pvals[g1][g2] = r.pvals[g2][g1] = p;
            r.bonfvals[g1][g2] = r.bonfvals[g2][g1] = bonf;
        }
    r.marks = numlib::pairwise::holmmarks(r.pvals, pg);
    return r;
}

} // namespace multivariate::permdisp
