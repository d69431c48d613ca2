/*
 * Turns a distance matrix into ranks of its lower triangle and tests by shuffling labels whether
 * ranks between groups exceed those within. The ranks stay fixed while only the labels move, so
 * the pair counts and the rank total are taken once and reused for each shuffle. The same steps
 * are then repeated for pairs of groups on their own rows, and the stored ranks later feed the box
 * plots.
 */
#include "multivariate/anosim.h"

#include "numlib/reportwriter.h"
#include "numlib/teststat.h"

namespace multivariate::anosim {

Counts counts(const std::vector<double>& ranks, const TarrayI& labels, std::int32_t n)
{
    Counts c;
    std::size_t e = 0;
    // The walk (2,1), (3,1), (3,2), (4,1)... must match the order of the ranks, since e is the
    // only link between a pair and its rank.
    for (std::int32_t i = 2; i <= n; ++i)
        for (std::int32_t j = 1; j < i; ++j, ++e) {
            if (labels[static_cast<std::size_t>(i)] == labels[static_cast<std::size_t>(j)])
                ++c.nW;
            else
                ++c.nB;
            c.T += ranks[e];
        }
    return c;
}

std::string check(const Input& in)
{
    if (std::string refusal = distperm::checkgroups(in.labels, in.data.n, in.k, 2, kTooFewRows, kTooFewGroups);
        !refusal.empty())
        return refusal;
    // A group of one row has no pair within it, so it would add nothing to the within-group mean.
    for (std::int32_t g = 1; g <= in.k; ++g) {
        std::int32_t size = 0;
        for (std::int32_t i = 1; i <= in.data.n; ++i)
            size += in.labels[static_cast<std::size_t>(i)] == g;
        if (size < 2)
            return kSmallGroup;
    }
    return {};
}

// Sums only the within-group ranks and gets the between-group sum as T - sw. nW, nB and T stay
// valid under a shuffle because it keeps the group sizes. With n = 4, two groups of two and within
// ranks 1 and 2: T = 21, rW = 3/2 = 1.5, rB = 18/4 = 4.5, and R = (4.5 - 1.5)/3 = 1.
double statistic(const std::vector<double>& ranks, const TarrayI& labels, std::int32_t n, std::int32_t nW,
                 std::int32_t nB, double T)
{
    double sw = 0;
    std::size_t e = 0;
    for (std::int32_t i = 2; i <= n; ++i) {
        const std::int32_t li = labels[static_cast<std::size_t>(i)];
        for (std::int32_t j = 1; j < i; ++j, ++e)
            if (labels[static_cast<std::size_t>(j)] == li)
                sw += ranks[e];
    }
    const double rB = nB != 0 ? (T - sw) / nB : 0.0;
    const double rW = nW != 0 ? sw / nW : 0.0;
    return (rB - rW) / (n * (n - 1.0) / 4.0);
}

Result compute(const Input& in, const Options& options, const base::ProgressCallback& progress)
{
    Result r;
    r.error = distperm::refusal(check(in), options.permutations);
    if (!r.error.empty())
        return r;
    const std::int32_t M = in.data.n, k = in.k, N = options.permutations;
    r.N = N;
    const std::int64_t pairs = k * (k - 1) / 2;
    // One round of N for the main test and one for each pair: k = 3 and N = 1000 give 4000 steps.
    distperm::Progress steps(progress, static_cast<std::int64_t>(N) * (1 + pairs));
    TarrayI group(in.labels.begin(), in.labels.begin() + M + 1);
    r.pairwise = distperm::newpairwise(k);

    numlib::SymmetricDistances cmat;
    if (!distperm::distances(in.data, {}, cmat)) {
        r.error = distperm::kDistanceError;
        return r;
    }
    r.ranks = distperm::lowertriangle(cmat, M);
    // Only the triangle is needed from here on, so the full matrix is released before the
    // permutations.
    cmat = {};
    numlib::rankdistances(r.ranks);
    const Counts c = counts(r.ranks, group, M);
    numlib::anosimranks(r.ranks, group, M, c.nW, c.nB, r.rB, r.rW, c.T);
    // The divisor is the one in statistic, so the observed R and the shuffled ones are on the same
    // scale.
    r.R = (r.rB - r.rW) / (M * (M - 1.0) / 4.0);
    const std::int64_t count = distperm::countPermutations(
        N, group, [M](TarrayI& g) { distperm::fisheryates(g, M); },
        [&](const TarrayI& g) { return distperm::atleast(statistic(r.ranks, g, M, c.nW, c.nB, c.T), r.R); }, steps);
    r.p = numlib::montecarlop(count, N);

    // Pairs of groups, each on its own rows with its own shuffles.
    distperm::forpairs(
        in.data, in.labels, k, [&](std::int32_t a, std::int32_t b, std::int32_t s, TarrayDD& d, TarrayI& labels) {
            // The pair's distances are ranked afresh among its s rows; ranks from the whole matrix
            // would have gaps.
            numlib::rankdistances(d, s);
            const std::vector<double> ranks = distperm::lowertriangle(d, s);
            const Counts pc = counts(ranks, labels, s);
            const double R = statistic(ranks, labels, s, pc.nW, pc.nB, pc.T);
            const std::int64_t hits = distperm::countPermutations(
                N, labels, [s](TarrayI& l) { distperm::fisheryates(l, s); },
                [&](const TarrayI& l) { return distperm::atleast(statistic(ranks, l, s, pc.nW, pc.nB, pc.T), R); },
                steps);
            distperm::storepair(r.pairwise, a, b, numlib::montecarlop(hits, N), R);
        });
    distperm::markpairs(r.pairwise);
    return r;
}

TarrayE boxvalues(const Result& r, const TarrayI& labels, std::int32_t n, std::int32_t g)
{
    // Slot 0 is a filler that keeps the values 1-based, so a result without values has size 1.
    TarrayE values(1, 0.0);
    std::size_t e = 0;
    for (std::int32_t i = 2; i <= n; ++i)
        for (std::int32_t j = 1; j < i; ++j, ++e) {
            const std::int32_t li = labels[static_cast<std::size_t>(i)], lj = labels[static_cast<std::size_t>(j)];
            if (g == 0 ? li != lj : li == g && lj == g)
                values.push_back(r.ranks[e]);
        }
    return values;
}

std::string report(const Result& r)
{
    numlib::ReportWriter w;
    w.text("<b>ANOSIM</b><br><br><b>Permutation <i>N</i>:</b>").tab(150).num(r.N, 4).br();
    w.text("<b>Mean rank within:</b>").tab(150).num(r.rW, 4).br();
    w.text("<b>Mean rank between:</b>").tab(150).num(r.rB, 4).br();
    w.text("<b><i>R</i>:</b>").tab(150).num(r.R, 4).br();
    w.text("<b><i>p</i> (same):</b>").tab(150).num(r.p, 4).br();
    return std::move(w).str();
}

} // namespace multivariate::anosim
