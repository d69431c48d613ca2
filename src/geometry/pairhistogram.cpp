/*
 * Tests a point pattern for randomness through a histogram of lengths, either between all pairs of
 * points or along the edges of their minimal spanning tree. setup() prepares the pattern, and
 * compute() passes the data and then each random pattern through the same measure(). The spread of
 * the random histograms gives limits for every bin, and their means give a probability for the
 * observed mean. Bins and points count from 1.
 */
#include "geometry/pairhistogram.h"

#include "base/format.h"
#include "base/parallel.h"
#include "geometry/ripley.h"
#include "graph/core/groupoverlays.h"
#include "numlib/descstat.h"
#include "numlib/random.h"

#include <algorithm>
#include <cmath>

namespace geometry::pairhistogram {

namespace {

double distanceOf(const TarrayE& x, const TarrayE& y, std::int32_t i, std::int32_t j)
{
    const double dx = x[i] - x[j], dy = y[i] - y[j];
    return std::sqrt(dx * dx + dy * dy);
}

void clearbins(TarrayE& kd, TarrayE& dist, std::int32_t bins, double h)
{
    kd.assign(bins + 1, 0.0);
    dist.assign(bins + 1, 0.0);
    // The middle of each bin: with h = 10 and 5 bins these are 1, 3, 5, 7 and 9.
    for (std::int32_t m = 1; m <= bins; ++m)
        dist[m] = (m - 0.5) * h / bins;
}

void addto(TarrayE& kd, std::int32_t bins, double h, double s)
{
    // A length on a boundary goes to the upper bin: with h = 10 and 5 bins, 3.9 falls in bin 2 and
    // 4 in bin 3. A length of h or more is not counted. The limit is tested before the cast, so a
    // huge value never reaches the integer conversion.
    const double b = std::trunc(bins * s / h + 1);
    if (b <= bins)
        kd[static_cast<std::int32_t>(b)] += 1;
}

// Clears the bins over 0..h, counts each length that forEach(add) passes to
// add into them and returns the lengths' sum.
template <typename ForEach>
double binLengths(TarrayE& kd, TarrayE& dist, std::int32_t bins, double h, ForEach forEach)
{
    clearbins(kd, dist, bins, h);
    double sum = 0.0;
    forEach([&](double s) {
        // Lengths beyond h are summed as well, so the mean covers all of them and not just the
        // binned ones.
        sum += s;
        addto(kd, bins, h, s);
    });
    return sum;
}

void measure(Statistic s, const TarrayE& x, const TarrayE& y, TarrayE& kd, TarrayE& dist, std::int32_t N, double& mean,
             std::int32_t bins, double rangex, double rangey)
{
    if (s == Statistic::pairs)
        computecorr(x, y, kd, dist, N, mean, bins, rangex, rangey);
    else
        computemst(x, y, kd, dist, N, mean, bins, rangex, rangey);
}

} // namespace

// The pattern is returned even when the area is refused, so callers have to look at error.
Setup setup(const TarrayE& x, const TarrayE& y, std::int32_t N)
{
    Setup out;
    Pattern& p = out.pattern;
    ripley::enclose(p, x, y, N);
    if (p.A <= 0)
        out.error = ripley::kZeroArea;
    return out;
}

void computecorr(const TarrayE& vec1, const TarrayE& vec2, TarrayE& kd, TarrayE& dist, std::int32_t N, double& sbar,
                 std::int32_t bins, double rangex, double rangey)
{
    // The bins cover half the diagonal of the ranges: 6 by 8 gives h = 5.
    const double h = std::sqrt(rangex * rangex + rangey * rangey) / 2.0;
    // Pairs in the order (2,1), (3,1), (3,2), ...: each point with every earlier one.
    const double sum = binLengths(kd, dist, bins, h, [&](const auto& add) {
        for (std::int32_t l = 2; l <= N; ++l)
            for (std::int32_t k = 1; k < l; ++k)
                add(distanceOf(vec1, vec2, l, k));
    });
    // Converted to double before multiplying, as N * (N - 1) overflows 32 bits from about 46,000
    // points. Needs two points or more.
    const double npairs = static_cast<double>(N) * (N - 1) / 2.0;
    sbar = sum / npairs;
}

// primmst numbers the points from 0, hence the + 1. The lengths returned also start at index 0,
// unlike the point arrays.
TarrayE treeedges(const TarrayE& vec1, const TarrayE& vec2, std::int32_t N)
{
    std::vector<graph::Tmstpair> edges;
    graph::primmst(
        N, [&](std::int32_t a, std::int32_t b) { return distanceOf(vec1, vec2, a + 1, b + 1); }, edges);
    TarrayE lengths;
    lengths.reserve(edges.size());
    for (const graph::Tmstpair& e : edges)
        lengths.push_back(distanceOf(vec1, vec2, e.a + 1, e.b + 1));
    return lengths;
}

void computemst(const TarrayE& vec1, const TarrayE& vec2, TarrayE& md, TarrayE& dist, std::int32_t N, double& mbar,
                std::int32_t bins, double rangex, double rangey)
{
    // Only an eighth of the diagonal, since tree edges join near points: 6 by 8 gives h = 1.25.
    const double h = std::sqrt(rangex * rangex + rangey * rangey) / 8.0;
    const double sum = binLengths(md, dist, bins, h, [&](const auto& add) {
        for (const double s : treeedges(vec1, vec2, N))
            add(s);
    });
    // A tree over N points has N - 1 edges.
    mbar = sum / (N - 1);
}

Result compute(const Pattern& p, Statistic s, std::int32_t bins, std::int32_t patterns,
               const base::ProgressCallback& progress)
{
    Result r;
    r.statistic = s;
    // A refused bin count returns before anything is measured.
    if (r.error = binsOption(s).refusal(bins); !r.error.empty())
        return r;
    r.bins = bins;
    measure(s, p.vec1, p.vec2, r.fd, r.dist, p.N, r.sbar, bins, p.rangex, p.rangey);

    const std::size_t stride = static_cast<std::size_t>(bins) + 1;
    // One flat table with a row of bins + 1 values per pattern: with 10 bins, bin 4 of pattern 3
    // is at 2 * 11 + 4 = 26.
    std::vector<double> all(static_cast<std::size_t>(patterns) * stride, 0.0);
    std::vector<double> means(static_cast<std::size_t>(patterns) + 1, 0.0);
    const bool done = ripley::randompatterns(
        p.N, p.minx, p.maxx, p.miny, p.maxy, patterns,
        [&](std::int32_t q, const TarrayE& x, const TarrayE& y) {
            TarrayE kdb, distb;
            // Uses the ranges of the data, not of the random pattern, so that bin m means the same
            // distances in every histogram. Each call writes only its own row and means[q], so the
            // order of the calls does not matter.
            measure(s, x, y, kdb, distb, p.N, means[q], bins, p.rangex, p.rangey);
            std::copy(kdb.begin(), kdb.end(),
                      all.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(q - 1) * stride));
        },
        progress);
    // A cancelled result has the observed histogram but no limits, so table() must not be given
    // it.
    if (!done) {
        r.cancelled = true;
        return r;
    }
    for (std::int32_t q = 1; q <= patterns; ++q)
        r.csr_sbar += means[q];
    r.csr_sbar /= patterns;

    r.fdlo.assign(bins + 1, 0.0);
    r.fdhi.assign(bins + 1, 0.0);
    r.fdmean.assign(bins + 1, 0.0);
    TarrayE column(patterns + 1, 0.0);
    for (std::int32_t m = 1; m <= bins; ++m) {
        double sum = 0.0;
        for (std::int32_t q = 1; q <= patterns; ++q) {
            column[q] = all[static_cast<std::size_t>(q - 1) * stride + m];
            sum += column[q];
        }
        // Sorting puts the counts of this bin in rank order, so the limits are read off by
        // position. The minimum keeps the index inside column when there are fewer patterns;
        // column is refilled for the next bin.
        numlib::heapsortvec(patterns, column);
        r.fdlo[m] = column[std::min(25, patterns)];
        r.fdhi[m] = column[std::min(974, patterns)];
        r.fdmean[m] = sum / patterns;
    }
    std::int32_t pnum = 0;
    // Two-sided: counts the random means at least as far from their average as the observed one,
    // on either side.
    for (std::int32_t q = 1; q <= patterns; ++q)
        if (std::abs(means[q] - r.csr_sbar) >= std::abs(r.sbar - r.csr_sbar))
            ++pnum;
    // The data count as one pattern more. With 999 random patterns, 39 as extreme give 40 / 1000 =
    // 0.04, and p never falls below 0.001.
    r.p = (pnum + 1) / 1000.0;
    return r;
}

const base::WholeOption& binsOption(Statistic s)
{
    return s == Statistic::tree ? kTreeBins : kPairBins;
}

std::vector<StringList> table(const Result& r)
{
    std::vector<StringList> rows;
    if (r.statistic == Statistic::pairs)
        rows.push_back({"d", "f(d)", "f(d) 2.5%", "f(d) 97.5%", "f(d) mean"});
    else
        rows.push_back({"d", "m(d)", "m(d) 2.5%", "m(d) 97.5%", "m(d) mean"});
    auto f = [](double x) { return base::formatGeneral(x, 5); };
    // The order of the values must follow the headings above.
    for (std::int32_t m = 1; m <= r.bins; ++m)
        rows.push_back({f(r.dist[m]), f(r.fd[m]), f(r.fdlo[m]), f(r.fdhi[m]), f(r.fdmean[m])});
    return rows;
}

} // namespace geometry::pairhistogram
