/*
 * Tests whether groups of rows differ by setting a pseudo-F from squared distances against the
 * values it takes under permuted labels. compute validates the input, reduces the distances to one
 * list of squares and calls dostat for the observed labels and again for the permuted ones; the
 * distances stay fixed while the labels move. The same scheme then runs for the pairs of groups on
 * their own distances. Repeated measures move labels within a subject, which relies on groups of
 * equal size standing one after another.
 */
#include "multivariate/permanova.h"

#include "base/refusals.h"
#include "numlib/random.h"
#include "numlib/reportwriter.h"
#include "numlib/teststat.h"

#include <cmath>
#include <limits>

namespace multivariate::permanova {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Within-subject Fisher-Yates: for each subject s the labels at positions
// s, a + s, ..., (k - 1) a + s.
void shufflesubjects(TarrayI& labels, std::int32_t a, std::int32_t k)
{
    for (std::int32_t s = 1; s <= a; ++s)
        for (std::int32_t c = k; c >= 2; --c) {
            // A draw u in [0, 1) gives j in 1..c: for c = 3 and u = 0.5, j = 1 + trunc(1.5) = 2.
            // With a = 4, subject 2 exchanges labels among the positions 2, 6 and 10.
            const auto j = 1 + static_cast<std::int32_t>(std::trunc(numlib::randomuniform() * c));
            std::swap(labels[static_cast<std::size_t>((j - 1) * a + s)],
                      labels[static_cast<std::size_t>((c - 1) * a + s)]);
        }
}

} // namespace

std::string check(const Input& in)
{
    return distperm::checkgroups(in.labels, in.data.n, in.k, 4, kTooFewRows, base::kTwoGroupsRequired);
}

Sums dostat(const std::vector<double>& D, const TarrayI& labels, const TarrayI& sizes, std::int32_t n,
            std::int32_t subjects, std::int32_t groups)
{
    Sums s;
    double total = 0, within = 0, subject = 0;
    std::size_t e = 0;
    for (std::int32_t i = 2; i <= n; ++i) {
        const std::int32_t li = labels[static_cast<std::size_t>(i)];
        // Permuting the labels keeps the group sizes, so the caller counts them once for all its
        // calls.
        const double ni = sizes[static_cast<std::size_t>(li)];
        // The pairs run (2,1), (3,1), (3,2) and so on; e has to advance for each of them, whatever
        // the labels, to stay in step with D.
        for (std::int32_t j = 1; j < i; ++j, ++e) {
            const double v = D[e];
            total += v;
            // Each pair within a group is divided by that group's size: squared distances 4, 4 and
            // 1 in a group of three add 9 / 3 = 3.
            if (labels[static_cast<std::size_t>(j)] == li)
                within += v / ni;
            // Rows of one subject share a remainder: with 3 subjects, rows 2 and 5 both give 1.
            // The test for subjects > 0 comes first because a remainder by 0 is undefined.
            if (subjects > 0 && (i - 1) % subjects == (j - 1) % subjects)
                subject += v;
        }
    }
    s.sst = total / n;
    s.ssw = within;
    if (subjects > 0)
        s.ssbsub = s.sst - subject / groups;
    return s;
}

Result compute(const Input& in, const Options& options, const base::ProgressCallback& progress)
{
    Result r;
    r.error = distperm::refusal(check(in), options.permutations);
    if (!r.error.empty())
        return r;
    const std::int32_t M = in.data.n, k = in.k, N = options.permutations;
    r.N = N;
    r.repeated = options.repeated;
    TarrayI group(in.labels.begin(), in.labels.begin() + M + 1);
    TarrayI sizes(static_cast<std::size_t>(k) + 1, 0);
    for (std::int32_t i = 1; i <= M; ++i)
        ++sizes[static_cast<std::size_t>(group[static_cast<std::size_t>(i)])];
    bool equal = true;
    for (std::int32_t g = 2; g <= k; ++g)
        equal = equal && sizes[static_cast<std::size_t>(g)] == sizes[1];
    if (options.repeated && !equal) {
        r.error = kUnequalGroups;
        r.uncheckRepeated = true;
        return r;
    }
    // The number of subjects, each with one row per group; 0 switches off the subject term in
    // dostat.
    const std::int32_t a = options.repeated ? sizes[1] : 0;
    r.pairwise = distperm::newpairwise(k);

    numlib::SymmetricDistances cmat;
    if (!distperm::distances(in.data, {}, cmat)) {
        r.error = distperm::kDistanceError;
        return r;
    }
    const std::vector<double> D = distperm::squaredtriangle(cmat, M);
    // The squares in D are enough from here on, so the distances are dropped before the
    // permutations begin.
    cmat = {};
    const Sums s = dostat(D, group, sizes, M, a, k);
    r.sst = s.sst;
    r.ssw = s.ssw;
    // Without repeated measures ssbsub is 0 and sse equals ssw.
    r.sse = s.ssw - s.ssbsub;
    if (s.ssw == 0) {
        r.error = kZeroWithin;
        return r;
    }
    // Each sum is divided by its degrees of freedom. For k = 3 groups of 5 rows the error has 15 -
    // 3 = 12, or (5 - 1)(3 - 1) = 8 with repeated measures.
    const auto pseudoF = [&](const Sums& t) {
        const double between = (t.sst - t.ssw) / (k - 1);
        if (!options.repeated)
            return between / (t.ssw / (M - k));
        return between / ((t.ssw - t.ssbsub) / ((a - 1.0) * (k - 1.0)));
    };
    // With repeated measures an error term of 0 (or one row per group) leaves no test.
    const bool testable = !options.repeated || (a > 1 && r.sse != 0);
    const std::int64_t pairs = k * (k - 1) / 2;
    // The total is N steps per test: N = 9999 and k = 3 give 39996 steps with the overall test and
    // 29997 without it.
    distperm::Progress steps(progress, static_cast<std::int64_t>(N) * ((testable ? 1 : 0) + pairs));
    if (testable) {
        // Set before the permutations, as each permuted F is compared with it.
        r.F = pseudoF(s);
        const bool repeated = options.repeated;
        const std::int64_t count = distperm::countPermutations(
            N, group,
            [repeated, a, k, M](TarrayI& g) {
                if (repeated)
                    shufflesubjects(g, a, k);
                else
                    distperm::fisheryates(g, M);
            },
            [&](const TarrayI& g) { return distperm::atleast(pseudoF(dostat(D, g, sizes, M, a, k)), r.F); }, steps);
        r.p = numlib::montecarlop(count, N);
    } else {
        r.F = r.p = kNaN;
    }

    distperm::forpairs(
        in.data, in.labels, k, [&](std::int32_t g1, std::int32_t g2, std::int32_t n, TarrayDD& d, TarrayI& labels) {
            const std::vector<double> Dp = distperm::squaredtriangle(d, n);
            // Two groups leave one degree of freedom between them, so that term needs no divisor;
            // the error has n - 2, or a - 1 with repeated measures.
            const auto pairF = [&](const Sums& t) {
                if (options.repeated)
                    return (t.sst - t.ssw) / ((t.ssw - t.ssbsub) / (a - 1.0));
                return (t.sst - t.ssw) / (t.ssw / (n - 2.0));
            };
            const Sums t = dostat(Dp, labels, sizes, n, a, 2);
            if (t.ssw == 0) {
                distperm::storepair(r.pairwise, g1, g2, 1.0, kNaN);
                // No permutations run for this pair, so its N steps are taken here to keep the
                // progress in line with the announced total.
                for (std::int32_t i = 1; i <= N; ++i)
                    steps.step();
                return;
            }
            const double F = pairF(t);
            const bool repeated = options.repeated;
            const std::int64_t hits = distperm::countPermutations(
                N, labels,
                [repeated, a, n](TarrayI& l) {
                    if (repeated) {
                        // With two groups, shuffling within a subject is a coin toss: rows j and a
                        // + j swap when the draw is below 0.5. For a = 5, subject 2 is rows 2 and
                        // 7.
                        for (std::int32_t j = 1; j <= a; ++j)
                            if (std::trunc(2 * numlib::randomuniform()) == 0)
                                std::swap(l[static_cast<std::size_t>(j)], l[static_cast<std::size_t>(a + j)]);
                    } else {
                        distperm::fisheryates(l, n);
                    }
                },
                [&](const TarrayI& l) { return distperm::atleast(pairF(dostat(Dp, l, sizes, n, a, 2)), F); }, steps);
            distperm::storepair(r.pairwise, g1, g2, numlib::montecarlop(hits, N), F);
        });
    distperm::markpairs(r.pairwise);
    return r;
}

std::string report(const Result& r)
{
    numlib::ReportWriter w;
    w.text("<b>PERMANOVA</b><br><br><b>Permutation <i>N</i>:</b>").tab(200).num(r.N, 4).br();
    w.text("<b>Total sum of squares:</b>").tab(200).num(r.sst, 4).br();
    w.text("<b>Within-group sum of squares:</b>").tab(200).num(r.ssw, 4).br();
    if (r.repeated)
        w.text("<b>Error sum of squares:</b>").tab(200).num(r.sse, 4).br();
    w.text("<b><i>F</i>:</b>").tab(200).num(r.F, 4).br();
    w.text("<b><i>p</i> (same):</b>").tab(200).num(r.p, 4).br();
    return std::move(w).str();
}

} // namespace multivariate::permanova
