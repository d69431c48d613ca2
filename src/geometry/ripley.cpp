#include "geometry/ripley.h"

#include "base/format.h"
#include "base/parallel.h"
#include "numlib/descstat.h"
#include "numlib/random.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace geometry::ripley {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// The eight corner angles of a point.
struct Corners {
    double LU, LD, RU, RD, BL, BR, TL, TR;
};

Corners corners(double x, double y, double minx, double maxx, double miny, double maxy)
{
    return {std::atan((maxy - y) / (x - minx)), std::atan((y - miny) / (x - minx)), std::atan((maxy - y) / (maxx - x)),
            std::atan((y - miny) / (maxx - x)), std::atan((x - minx) / (y - miny)), std::atan((maxx - x) / (y - miny)),
            std::atan((x - minx) / (maxy - y)), std::atan((maxx - x) / (maxy - y))};
}

// s is the half chord c sin e, taken as the square root of c^2 minus the
// squared distance to the edge.
double weight(const Corners& t, double x, double y, double c, double minx, double maxx, double miny, double maxy)
{
    double a = 0.0;
    if (x - c < minx) {
        const double e = std::acos((x - minx) / c);
        const double s = std::sqrt(c * c - (x - minx) * (x - minx));
        a += (y + s > maxy ? t.LU : e) + (y - s < miny ? t.LD : e);
    }
    if (x + c > maxx) {
        const double e = std::acos((maxx - x) / c);
        const double s = std::sqrt(c * c - (maxx - x) * (maxx - x));
        a += (y + s > maxy ? t.RU : e) + (y - s < miny ? t.RD : e);
    }
    if (y - c < miny) {
        const double e = std::acos((y - miny) / c);
        const double s = std::sqrt(c * c - (y - miny) * (y - miny));
        a += (x - s < minx ? t.BL : e) + (x + s > maxx ? t.BR : e);
    }
    if (y + c > maxy) {
        const double e = std::acos((maxy - y) / c);
        const double s = std::sqrt(c * c - (maxy - y) * (maxy - y));
        a += (x - s < minx ? t.TL : e) + (x + s > maxx ? t.TR : e);
    }
    return kTwoPi / (kTwoPi - a);
}

} // namespace

void widen(double& lo, double& hi)
{
    const double c = (lo + hi) / 2.0;
    const double h = 1.001 * (hi - lo) / 2.0;
    lo = c - h;
    hi = c + h;
}

void boundingbox(const TarrayE& x, const TarrayE& y, std::int32_t N, double& minx, double& maxx, double& miny,
                 double& maxy)
{
    minx = maxx = x[1];
    miny = maxy = y[1];
    for (std::int32_t i = 2; i <= N; ++i) {
        minx = std::min(minx, x[i]);
        maxx = std::max(maxx, x[i]);
        miny = std::min(miny, y[i]);
        maxy = std::max(maxy, y[i]);
    }
}

Setup setup(const TarrayE& x, const TarrayE& y, std::int32_t N)
{
    Setup s;
    Pattern& p = s.pattern;
    enclose(p, x, y, N);
    if (p.A <= 0) {
        s.error = kZeroArea;
        return s;
    }
    const double w = p.maxx - p.minx, h = p.maxy - p.miny;
    const double dmax = h > w ? w / 2.0 : h / 2.0;
    p.dist.assign(BINS + 1, 0.0);
    for (std::int32_t m = 1; m <= BINS; ++m)
        p.dist[m] = m * dmax / BINS;
    return s;
}

double edgeweight(double x, double y, double c, double minx, double maxx, double miny, double maxy)
{
    return weight(corners(x, y, minx, maxx, miny, maxy), x, y, c, minx, maxx, miny, maxy);
}

namespace {

// A point with the terms its edge weights share: its distances to the four
// edges (each as x - minx and so on, the same roundings as in weight) and the
// squares of those distances.
struct Near {
    double x, y;
    double L, R, B, T;
    double L2, R2, B2, T2;
    Corners t;
};

// weight() with the point's own terms taken from p; the same operations in
// the same order, and the arc cosine only where an edge's own angle counts.
inline double nearweight(const Near& p, double c, double minx, double maxx, double miny, double maxy)
{
    double a = 0.0;
    if (p.x - c < minx) {
        const double s = std::sqrt(c * c - p.L2);
        const bool up = p.y + s > maxy, down = p.y - s < miny;
        const double e = up && down ? 0.0 : std::acos(p.L / c);
        a += (up ? p.t.LU : e) + (down ? p.t.LD : e);
    }
    if (p.x + c > maxx) {
        const double s = std::sqrt(c * c - p.R2);
        const bool up = p.y + s > maxy, down = p.y - s < miny;
        const double e = up && down ? 0.0 : std::acos(p.R / c);
        a += (up ? p.t.RU : e) + (down ? p.t.RD : e);
    }
    if (p.y - c < miny) {
        const double s = std::sqrt(c * c - p.B2);
        const bool left = p.x - s<minx, right = p.x + s> maxx;
        const double e = left && right ? 0.0 : std::acos(p.B / c);
        a += (left ? p.t.BL : e) + (right ? p.t.BR : e);
    }
    if (p.y + c > maxy) {
        const double s = std::sqrt(c * c - p.T2);
        const bool left = p.x - s<minx, right = p.x + s> maxx;
        const double e = left && right ? 0.0 : std::acos(p.T / c);
        a += (left ? p.t.TL : e) + (right ? p.t.TR : e);
    }
    return kTwoPi / (kTwoPi - a);
}

// Rows of the pair loop a block: the blocks depend on N alone, so the sums
// come out the same on any number of threads.
std::int32_t rowsPerBlock(std::int32_t N)
{
    return std::max<std::int32_t>(32, (N + 127) / 128);
}

void ripleyPairs(const TarrayE& vec1, const TarrayE& vec2, TarrayE& kd, const TarrayE& dist, std::int32_t N, double A,
                 double minx, double maxx, double miny, double maxy, bool threaded)
{
    // Each pair's weights go into the class of the first distance above the
    // pair's; the running sum over the classes gives K. Pairs at the last
    // distance or beyond are never counted, so their weights are not needed.
    kd.assign(BINS + 1, 0.0);
    // The points sorted by x (ties by their order; missing values last), so
    // a row's partners closer than the last distance along x follow it.
    std::vector<std::int32_t> order(static_cast<std::size_t>(N));
    for (std::int32_t i = 0; i < N; ++i)
        order[static_cast<std::size_t>(i)] = i + 1;
    std::sort(order.begin(), order.end(), [&](std::int32_t a, std::int32_t b) {
        const bool na = std::isnan(vec1[a]), nb = std::isnan(vec1[b]);
        if (na != nb)
            return nb;
        if (!na && vec1[a] != vec1[b])
            return vec1[a] < vec1[b];
        return a < b;
    });
    std::vector<Near> pts(static_cast<std::size_t>(N));
    for (std::int32_t k = 0; k < N; ++k) {
        const double x = vec1[order[static_cast<std::size_t>(k)]], y = vec2[order[static_cast<std::size_t>(k)]];
        Near& q = pts[static_cast<std::size_t>(k)];
        q.x = x;
        q.y = y;
        q.L = x - minx;
        q.R = maxx - x;
        q.B = y - miny;
        q.T = maxy - y;
        q.L2 = q.L * q.L;
        q.R2 = q.R * q.R;
        q.B2 = q.B * q.B;
        q.T2 = q.T * q.T;
        q.t = corners(x, y, minx, maxx, miny, maxy);
    }
    const double last = dist[BINS];
    const double step = last / BINS;
    // A pair whose squared distance exceeds `far` (last^2 and more than its
    // rounding) is at `last` or beyond, and so is one whose x differ by
    // `last` or more (the rounded root of a rounded square gives back the
    // number): neither needs its root. In x order the rest of a row's
    // partners are all that far once one is.
    // (Far below any coordinate's spread the squares underflow: no pruning.)
    const bool prune = last > 1e-150;
    const double near = prune ? last : std::numeric_limits<double>::infinity();
    const double far = prune ? last * last * (1 + 1e-12) : std::numeric_limits<double>::infinity();
    const std::int32_t rows = rowsPerBlock(N);
    const std::int32_t blocks = (N + rows - 1) / rows;
    const std::size_t width = BINS + 2;
    std::vector<double> sums(static_cast<std::size_t>(blocks) * width, 0.0);
    auto block = [&](std::int32_t b) {
        double* bucket = sums.data() + static_cast<std::size_t>(b) * width;
        std::vector<std::int32_t> close;
        std::vector<double> square;
        const std::int32_t first = b * rows, stop = std::min(N, first + rows);
        std::int32_t end = first + 1;
        for (std::int32_t i = first; i < stop; ++i) {
            const Near& p = pts[static_cast<std::size_t>(i)];
            end = std::max(end, i + 1);
            while (end < N && pts[static_cast<std::size_t>(end)].x - p.x < near)
                ++end;
            // The squared distances of the row's partners in the x window,
            // then those under `far`, without a branch per partner.
            const auto span = static_cast<std::size_t>(end - i - 1);
            square.resize(span);
            close.resize(span);
            for (std::size_t k = 0; k < span; ++k) {
                const Near& q = pts[static_cast<std::size_t>(i) + 1 + k];
                const double dx = q.x - p.x, dy = q.y - p.y;
                square[k] = dx * dx + dy * dy;
            }
            std::size_t found = 0;
            for (std::size_t k = 0; k < span; ++k) {
                close[found] = static_cast<std::int32_t>(k);
                found += square[k] <= far ? 1 : 0;
            }
            for (std::size_t f = 0; f < found; ++f) {
                const std::size_t k = static_cast<std::size_t>(close[f]);
                const double c = std::sqrt(square[k]);
                if (!(c < last))
                    continue;
                std::int32_t m = std::clamp(static_cast<std::int32_t>(c / step) + 1, 1, BINS);
                while (m > 1 && c < dist[m - 1])
                    --m;
                while (!(c < dist[m]))
                    ++m;
                bucket[m] += nearweight(p, c, minx, maxx, miny, maxy) +
                             nearweight(pts[static_cast<std::size_t>(i) + 1 + k], c, minx, maxx, miny, maxy);
            }
        }
    };
    if (threaded)
        base::parallelFor(blocks, block);
    else
        for (std::int32_t b = 0; b < blocks; ++b)
            block(b);
    TarrayE bucket(BINS + 2, 0.0);
    for (std::int32_t b = 0; b < blocks; ++b)
        for (std::int32_t m = 1; m <= BINS; ++m)
            bucket[m] += sums[static_cast<std::size_t>(b) * width + static_cast<std::size_t>(m)];
    double sum = 0.0;
    for (std::int32_t m = 1; m <= BINS; ++m) {
        sum += bucket[m];
        kd[m] = sum / ((N / A) * N);
    }
}

} // namespace

void computeripley(const TarrayE& vec1, const TarrayE& vec2, TarrayE& kd, const TarrayE& dist, std::int32_t N, double A,
                   double minx, double maxx, double miny, double maxy)
{
    ripleyPairs(vec1, vec2, kd, dist, N, A, minx, maxx, miny, maxy, true);
}

void envelope(std::vector<double>& table, std::int32_t replicates, std::int32_t bins, std::int32_t lo, std::int32_t hi,
              TarrayE& low, TarrayE& high)
{
    low.assign(bins + 1, 0.0);
    high.assign(bins + 1, 0.0);
    TarrayE column(replicates + 1, 0.0);
    for (std::int32_t m = 1; m <= bins; ++m) {
        for (std::int32_t r = 1; r <= replicates; ++r)
            column[r] = table[static_cast<std::size_t>(r - 1) * (bins + 1) + m];
        numlib::heapsortvec(replicates, column);
        low[m] = column[lo];
        high[m] = column[hi];
    }
}

bool randompatterns(std::int32_t N, double minx, double maxx, double miny, double maxy, std::int32_t patterns,
                    const std::function<void(std::int32_t, const TarrayE&, const TarrayE&)>& measure,
                    const base::ProgressCallback& progress)
{
    // Ten patterns a block: the progress (and the cancel query) comes after each.
    constexpr std::int32_t block = 10;
    std::vector<TarrayE> xs(block), ys(block);
    for (std::int32_t first = 1; first <= patterns; first += block) {
        const std::int32_t m = std::min(block, patterns - first + 1);
        // Drawn in the serial order, pattern after pattern.
        for (std::int32_t b = 0; b < m; ++b) {
            xs[b].assign(N + 1, 0.0);
            ys[b].assign(N + 1, 0.0);
            for (std::int32_t i = 1; i <= N; ++i) {
                xs[b][i] = minx + numlib::randomuniform() * (maxx - minx);
                ys[b][i] = miny + numlib::randomuniform() * (maxy - miny);
            }
        }
        base::parallelFor(m, [&](std::int32_t b) { measure(first + b, xs[b], ys[b]); });
        for (std::int32_t r = first; r < first + m; ++r)
            if (r % 10 == 0 && !base::reportProgress(progress, r, patterns))
                return false;
    }
    return true;
}

std::vector<double> simulate(const Pattern& p, std::int32_t patterns, const base::ProgressCallback& progress)
{
    const std::size_t stride = BINS + 1;
    std::vector<double> out(static_cast<std::size_t>(patterns) * stride, 0.0);
    const bool done = randompatterns(
        p.N, p.minx, p.maxx, p.miny, p.maxy, patterns,
        [&](std::int32_t r, const TarrayE& x, const TarrayE& y) {
            TarrayE kdb;
            // The patterns themselves run side by side: each one's pairs in turn.
            ripleyPairs(x, y, kdb, p.dist, p.N, p.A, p.minx, p.maxx, p.miny, p.maxy, false);
            std::copy(kdb.begin(), kdb.end(), out.begin() + static_cast<std::ptrdiff_t>((r - 1) * stride));
        },
        progress);
    if (!done)
        out.clear();
    return out;
}

Result compute(const Pattern& p, double A, const base::ProgressCallback& progress)
{
    Result r;
    if (r.error = kArea.refusal(A); !r.error.empty())
        return r;
    r.A = A;
    r.dist = p.dist;
    computeripley(p.vec1, p.vec2, r.kd, p.dist, p.N, A, p.minx, p.maxx, p.miny, p.maxy);
    Pattern scaled = p;
    scaled.A = A;
    std::vector<double> all = simulate(scaled, kPatterns, progress);
    if (all.empty()) {
        r.dist.clear();
        return r;
    }
    envelope(all, kPatterns, BINS, 10, 390, r.kdlo, r.kdhi);
    return r;
}

TarrayE transform(const TarrayE& k, const TarrayE& dist, std::int32_t curve)
{
    TarrayE out(k.size(), 0.0);
    for (std::size_t m = 1; m < k.size(); ++m) {
        if (curve == 0)
            out[m] = k[m];
        else
            out[m] = std::sqrt(k[m] / std::numbers::pi) - (curve == 2 ? dist[m] : 0.0);
    }
    return out;
}

std::vector<StringList> table(const Result& r)
{
    std::vector<StringList> rows;
    rows.push_back({"d", "K(d)", "L(d)", "L(d)-d", "K(d) 2.5%", "K(d) 97.5%", "L(d) 2.5%", "L(d) 97.5%"});
    auto f = [](double x) { return base::formatGeneral(x, 5); };
    for (std::int32_t m = 1; m <= BINS && m < static_cast<std::int32_t>(r.kd.size()); ++m) {
        const double L = std::sqrt(r.kd[m] / std::numbers::pi);
        const double lo = m < static_cast<std::int32_t>(r.kdlo.size()) ? r.kdlo[m] : 0.0;
        const double hi = m < static_cast<std::int32_t>(r.kdhi.size()) ? r.kdhi[m] : 0.0;
        rows.push_back({f(r.dist[m]), f(r.kd[m]), f(L), f(L - r.dist[m]), f(lo), f(hi),
                        f(std::sqrt(lo / std::numbers::pi)), f(std::sqrt(hi / std::numbers::pi))});
    }
    return rows;
}

} // namespace geometry::ripley
