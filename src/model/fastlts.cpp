#include "model/fastlts.h"

#include "base/messages.h"
#include "base/platformrandom.h"
#include "numlib/radixsort.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace model::fastlts {

namespace {

constexpr double kTolerance = 1e-6;   // of the standardisation's scales
constexpr double kPivot = 1e-8;       // of the elemental fits
constexpr std::int32_t kStarts = 500; // random starts of a run or of all subgroups
constexpr std::int32_t kKeep = 10;    // best solutions kept per list
constexpr std::int32_t kPartition = 600;
// Points up to which every p-subset is tried, for p = 1, 2.
constexpr std::array<std::int32_t, 2> kEnumerate = {500, 50};

using Coef = Draws::Coef;

struct Entry {
    double objective = 0.0;
    Coef coef;
};
using BestList = std::vector<Entry>; // sorted by objective, at most kKeep

double uniform()
{
    return base::platformRandom().randomReal();
}

// The median of v (a copy; the mean of the two middle values for an even count).
double amdan(std::vector<double> v)
{
    const auto n = static_cast<std::int32_t>(v.size());
    std::vector<std::int32_t> index(v.size());
    const double upper = findq(v, index, n / 2 + 1);
    if (n % 2 != 0)
        return upper;
    // The largest of the lower half sits before position n/2.
    const double lower = *std::max_element(v.begin(), v.begin() + n / 2);
    return (lower + upper) / 2.0;
}

// Centre and scale of v; false when no positive scale exists.
bool statis(const std::vector<double>& v, bool intercept, double& centre, double& scale)
{
    centre = intercept ? amdan(v) : 0.0;
    std::vector<double> dev(v.size());
    for (std::size_t i = 0; i < v.size(); ++i)
        dev[i] = std::fabs(v[i] - centre);
    scale = 1.4826 * amdan(dev);
    if (scale <= kTolerance) {
        double s = 0.0;
        for (double d : dev)
            s += d;
        scale = 1.2533 * s / static_cast<double>(dev.size());
    }
    return scale > kTolerance;
}

// The next p-subset of 1..n in lexicographic order; false after the last.
bool genpn(std::vector<std::int32_t>& subset, std::int32_t n)
{
    const auto p = static_cast<std::int32_t>(subset.size());
    for (std::int32_t k = p - 1; k >= 0; --k) {
        if (subset[static_cast<std::size_t>(k)] < n - (p - 1 - k)) {
            ++subset[static_cast<std::size_t>(k)];
            for (std::int32_t j = k + 1; j < p; ++j)
                subset[static_cast<std::size_t>(j)] = subset[static_cast<std::size_t>(j - 1)] + 1;
            return true;
        }
    }
    return false;
}

// A random p-subset of 1..m: draws until p distinct indices are collected.
void rangen(std::int32_t m, std::vector<std::int32_t>& subset)
{
    std::size_t filled = 0;
    while (filled < subset.size()) {
        const auto j = static_cast<std::int32_t>(uniform() * m) + 1;
        if (std::find(subset.begin(), subset.begin() + static_cast<std::ptrdiff_t>(filled), j) ==
            subset.begin() + static_cast<std::ptrdiff_t>(filled))
            subset[filled++] = j;
    }
}

// The partition: subgroup g (1-based) of every drawn point, drawn one after
// another without replacement; the points of each subgroup in drawing order.
std::vector<std::vector<std::int32_t>> rdraw(std::int32_t n, const std::vector<std::int32_t>& sizes)
{
    std::vector<std::vector<std::int32_t>> groups(sizes.size());
    std::vector<std::int32_t> drawn; // ascending point numbers
    for (std::size_t g = 0; g < sizes.size(); ++g) {
        for (std::int32_t k = 0; k < sizes[g]; ++k) {
            const auto d = static_cast<std::int32_t>(drawn.size());
            std::int32_t point = static_cast<std::int32_t>(uniform() * (n - d)) + 1;
            // The point-th point not yet drawn.
            auto it = drawn.begin();
            for (; it != drawn.end() && *it <= point; ++it)
                ++point;
            drawn.insert(it, point);
            groups[g].push_back(point - 1);
        }
    }
    return groups;
}

// Inserts a solution before the first entry with an objective at least as
// large, unless the same solution is already listed.
void keep(BestList& list, double objective, const Coef& coef)
{
    for (const Entry& e : list)
        if (e.objective == objective && e.coef == coef)
            return;
    auto it = std::find_if(list.begin(), list.end(), [&](const Entry& e) { return e.objective >= objective; });
    list.insert(it, Entry{objective, coef});
    if (static_cast<std::int32_t>(list.size()) > kKeep)
        list.pop_back();
}

// The elemental fit through the points `subset` (1-based positions in set);
// false for a singular subset.
bool equat(const std::vector<double>& X, const std::vector<double>& Y, bool icpt, const std::vector<std::int32_t>& set,
           const std::vector<std::int32_t>& subset, Coef& c)
{
    const auto i = static_cast<std::size_t>(set[static_cast<std::size_t>(subset[0] - 1)]);
    if (!icpt) {
        c.b = X[i] != 0.0 ? Y[i] / X[i] : 0.0;
        return true;
    }
    const auto j = static_cast<std::size_t>(set[static_cast<std::size_t>(subset[1] - 1)]);
    // Rows (x, 1 | y); partial pivoting on the first column.
    std::array<double, 3> r1 = {X[i], 1.0, Y[i]}, r2 = {X[j], 1.0, Y[j]};
    if (std::fabs(r2[0]) > std::fabs(r1[0]))
        std::swap(r1, r2);
    if (std::fabs(r1[0]) <= kPivot)
        return false;
    const double f = r2[0] / r1[0];
    const double d = r2[1] - f * r1[1], e = r2[2] - f * r1[2];
    if (std::fabs(d) <= kPivot)
        return false;
    c.a = e / d;
    c.b = (r1[2] - r1[1] * c.a) / r1[0];
    return true;
}

// The elemental fits of `count` random p-subsets of `set`, in drawing order;
// a singular subset is skipped among the first two, else drawn again (at
// most 1000 times).
std::vector<Coef> drawstarts(const std::vector<double>& X, const std::vector<double>& Y, bool icpt,
                             const std::vector<std::int32_t>& set, std::int32_t count)
{
    const auto m = static_cast<std::int32_t>(set.size());
    std::vector<std::int32_t> subset(static_cast<std::size_t>(icpt ? 2 : 1));
    std::vector<Coef> out;
    out.reserve(static_cast<std::size_t>(std::max(count, 0)));
    Coef c;
    for (std::int32_t s = 1; s <= count; ++s) {
        rangen(m, subset);
        std::int32_t redraws = 0;
        bool ok = equat(X, Y, icpt, set, subset, c);
        while (!ok && s > 2 && ++redraws <= 1000) {
            rangen(m, subset);
            ok = equat(X, Y, icpt, set, subset, c);
        }
        if (ok)
            out.push_back(c);
    }
    return out;
}

// The search on standardised data, 0-based.
class Search {
public:
    Search(const std::vector<double>& x, const std::vector<double>& y, bool intercept)
        : X(x), Y(y), icpt(intercept), p(intercept ? 2 : 1)
    {
        const std::size_t n = x.size();
        res.reserve(n);
        absr.reserve(n);
        sorted.reserve(n);
        order.reserve(n);
        hset.reserve(n);
    }

    // Residuals of the points of `set` for c, the intercept adjusted, the h
    // smallest absolute residuals' positions in hset; returns their sum of squares.
    double evaluate(const std::vector<std::int32_t>& set, Coef& c, std::int32_t h)
    {
        const auto m = set.size();
        res.resize(m);
        for (std::size_t k = 0; k < m; ++k) {
            const auto i = static_cast<std::size_t>(set[k]);
            res[k] = Y[i] - c.b * X[i] - (icpt ? c.a : 0.0);
        }
        if (icpt) {
            sorted.assign(res.begin(), res.end());
            sortvalues(sorted, keys);
            const double shift = mcduni(sorted, h);
            c.a += shift;
            for (double& r : res)
                r -= shift;
        }
        absr.resize(m);
        order.resize(m);
        for (std::size_t k = 0; k < m; ++k) {
            absr[k] = std::fabs(res[k]);
            order[k] = static_cast<std::int32_t>(k);
        }
        findq(absr, order, h);
        hset.assign(order.begin(), order.begin() + h);
        double objective = 0.0;
        for (std::int32_t k : hset)
            objective += res[static_cast<std::size_t>(k)] * res[static_cast<std::size_t>(k)];
        return objective;
    }

    // Least squares on the points hset of `set` by the normal equations.
    bool lsreg(const std::vector<std::int32_t>& set, Coef& c)
    {
        // The sums run over the points in ascending order: marked, then walked.
        marked.assign(set.size(), 0);
        for (std::int32_t k : hset)
            marked[static_cast<std::size_t>(k)] = 1;
        double sx = 0.0, sy = 0.0, sxx = 0.0, sxy = 0.0;
        for (std::size_t k = 0; k < set.size(); ++k) {
            if (!marked[k])
                continue;
            const auto i = static_cast<std::size_t>(set[k]);
            sx += X[i];
            sy += Y[i];
            sxx += X[i] * X[i];
            sxy += X[i] * Y[i];
        }
        if (!icpt) {
            if (sxx == 0.0)
                return false;
            c.b = sxy / sxx;
            return true;
        }
        // The inverse of [sxx sx; sx h] (matnv).
        const double h = static_cast<double>(hset.size());
        const double det = sxx * h - sx * sx;
        if (det == 0.0 || !std::isfinite(det))
            return false;
        c.b = (h * sxy - sx * sy) / det;
        c.a = (sxx * sy - sx * sxy) / det;
        return true;
    }

    // Concentration steps from c on `set` with coverage h: at most `steps`,
    // ending when the objective equals the one of two steps earlier.
    double csteps(const std::vector<std::int32_t>& set, Coef& c, std::int32_t h, std::int32_t steps)
    {
        evaluate(set, c, h);
        // The objectives of the last two steps (0 before the first).
        double earlier = 0.0, previous = 0.0;
        double objective = std::numeric_limits<double>::infinity();
        for (std::int32_t s = 1; s <= steps; ++s) {
            if (!lsreg(set, c))
                break;
            objective = evaluate(set, c, h);
            if (s >= 2 && objective == earlier)
                break;
            earlier = previous;
            previous = objective;
        }
        return objective;
    }

    // Elemental starts on `set` with 2 concentration steps each, into `list`:
    // every p-subset, or the drawn starts `given`.
    void starts(const std::vector<std::int32_t>& set, std::int32_t h, bool enumerate, const std::vector<Coef>& given,
                BestList& list)
    {
        const auto run = [&](const Coef& start) {
            Coef c = start;
            const double objective = csteps(set, c, h, 2);
            if (std::isfinite(objective))
                keep(list, objective, c);
        };
        if (!enumerate) {
            for (const Coef& c : given)
                run(c);
            return;
        }
        const auto m = static_cast<std::int32_t>(set.size());
        std::vector<std::int32_t> subset(static_cast<std::size_t>(p));
        for (std::int32_t k = 0; k < p; ++k)
            subset[static_cast<std::size_t>(k)] = k + 1;
        const std::int64_t total = ncomb(m, p);
        Coef c;
        for (std::int64_t s = 0; s < total; ++s) {
            if (equat(X, Y, icpt, set, subset, c))
                run(c);
            genpn(subset, m);
        }
    }

    const std::vector<double>& X;
    const std::vector<double>& Y;
    const bool icpt;
    const std::int32_t p;

private:
    std::vector<double> res, absr, sorted;
    std::vector<std::uint64_t> keys;
    std::vector<std::int32_t> order, hset;
    std::vector<char> marked;
};

// The final stage's step cap.
std::int32_t finalsteps(std::int64_t np)
{
    if (np <= 100000)
        return 100;
    if (np > 1000000)
        return 1;
    return static_cast<std::int32_t>(11 - (np - 1) / 100000);
}

} // namespace

void sortvalues(std::vector<double>& v, std::vector<std::uint64_t>& work)
{
    const std::size_t n = v.size();
    work.resize(2 * n);
    for (std::size_t i = 0; i < n; ++i)
        work[i] = numlib::sortkey(v[i]);
    const std::uint64_t* sorted = numlib::radixsort<char>(work.data(), nullptr, n, work.data() + n, nullptr).first;
    for (std::size_t i = 0; i < n; ++i)
        v[i] = numlib::sortvalue(sorted[i]);
}

double findq(std::vector<double>& a, std::vector<std::int32_t>& index, std::int32_t k)
{
    std::int32_t l = 0, r = static_cast<std::int32_t>(a.size()) - 1;
    const std::int32_t target = k - 1;
    while (l < r) {
        const double pivot = a[static_cast<std::size_t>(target)];
        std::int32_t i = l, j = r;
        do {
            while (a[static_cast<std::size_t>(i)] < pivot)
                ++i;
            while (pivot < a[static_cast<std::size_t>(j)])
                --j;
            if (i <= j) {
                std::swap(a[static_cast<std::size_t>(i)], a[static_cast<std::size_t>(j)]);
                std::swap(index[static_cast<std::size_t>(i)], index[static_cast<std::size_t>(j)]);
                ++i;
                --j;
            }
        } while (i <= j);
        if (j < target)
            l = i;
        if (target < i)
            r = j;
    }
    return a[static_cast<std::size_t>(target)];
}

double mcduni(const std::vector<double>& sorted, std::int32_t h)
{
    const auto m = static_cast<std::int32_t>(sorted.size());
    const auto at = [&](std::int32_t i) { return sorted[static_cast<std::size_t>(i)]; };
    // Running sums over the windows; a first pass finds the smallest sum of
    // squared deviations and how many windows reach it, a second the middle one.
    const auto scan = [&](auto&& visit) {
        double s = 0.0, sq = 0.0;
        for (std::int32_t i = 0; i < h; ++i) {
            s += at(i);
            sq += at(i) * at(i);
        }
        visit(sq - s * s / h, s);
        for (std::int32_t i = 1; i + h <= m; ++i) {
            const double out = at(i - 1), in = at(i + h - 1);
            s += in - out;
            sq += in * in - out * out;
            visit(sq - s * s / h, s);
        }
    };
    double best = std::numeric_limits<double>::infinity();
    std::int32_t count = 0;
    scan([&](double v, double) {
        if (v < best) {
            best = v;
            count = 1;
        } else if (v == best) {
            ++count;
        }
    });
    const std::int32_t middle = (count + 1) / 2;
    std::int32_t seen = 0;
    double sum = 0.0;
    scan([&](double v, double s) {
        if (v == best && ++seen == middle)
            sum = s;
    });
    return sum / h;
}

std::int64_t ncomb(std::int32_t n, std::int32_t k)
{
    double product = 1.0;
    for (std::int32_t j = 1; j <= k; ++j)
        product = product * (n - k + j) / j;
    return static_cast<std::int64_t>(product + 0.5);
}

std::vector<std::int32_t> subgroupsizes(std::int32_t n)
{
    const std::int32_t g = std::min(5, n / 300);
    if (g >= 5)
        return {300, 300, 300, 300, 300};
    const std::int32_t q = n / g, r = n % g;
    switch (g) {
    case 2:
        return {q, q + r};
    case 3:
        return {q, q + (r > 0 ? 1 : 0), q + (r == 2 ? 1 : 0)};
    default: // 4
        if (r == 0)
            return {q, q, q, q};
        if (r == 1)
            return {q, q + 1, q, q};
        if (r == 2)
            return {q, q + 1, q + 1, q};
        return {q, q + 1, q + 1, q + 1};
    }
}

Draws draw(const TarrayE& xdata, const TarrayE& ydata, std::int32_t n, bool zeroInter, bool quiet)
{
    Draws d;
    d.icpt = !zeroInter;
    d.n = n;
    const std::int32_t p = d.icpt ? 2 : 1;
    if (n <= 2 * p) {
        if (!quiet)
            base::showError(d.icpt ? kTooFewRows : kTooFewRowsOrigin);
        d.failed = true;
        return d;
    }
    d.xdata.assign(xdata.begin() + 1, xdata.begin() + 1 + n);
    d.ydata.assign(ydata.begin() + 1, ydata.begin() + 1 + n);
    d.x = d.xdata;
    d.y = d.ydata;
    if (!statis(d.x, d.icpt, d.cx, d.sx) || !statis(d.y, d.icpt, d.cy, d.sy)) {
        d.failed = true;
        return d;
    }
    for (std::int32_t i = 0; i < n; ++i) {
        d.x[static_cast<std::size_t>(i)] = (d.x[static_cast<std::size_t>(i)] - d.cx) / d.sx;
        d.y[static_cast<std::size_t>(i)] = (d.y[static_cast<std::size_t>(i)] - d.cy) / d.sy;
    }
    d.h = (n + p + 1) / 2;
    if (n < kPartition) {
        std::vector<std::int32_t> all(static_cast<std::size_t>(n));
        for (std::int32_t i = 0; i < n; ++i)
            all[static_cast<std::size_t>(i)] = i;
        d.enumerate = n <= kEnumerate[static_cast<std::size_t>(p - 1)];
        d.starts.push_back(d.enumerate ? std::vector<Coef>() : drawstarts(d.x, d.y, d.icpt, all, kStarts));
        d.sets.push_back(std::move(all));
    } else {
        d.sets = rdraw(n, subgroupsizes(n));
        const auto ngroup = static_cast<std::int32_t>(d.sets.size());
        for (const auto& g : d.sets)
            d.starts.push_back(drawstarts(d.x, d.y, d.icpt, g, kStarts / ngroup));
    }
    return d;
}

Fit search(const Draws& d)
{
    Fit f;
    if (d.failed) {
        f.ltserr = true;
        return f;
    }
    const std::int32_t n = d.n, h = d.h, p = d.icpt ? 2 : 1;
    Search search(d.x, d.y, d.icpt);
    std::vector<std::int32_t> all(static_cast<std::size_t>(n));
    for (std::int32_t i = 0; i < n; ++i)
        all[static_cast<std::size_t>(i)] = i;

    // The provisional result: least squares on all points.
    Coef best;
    {
        search.evaluate(all, best, n);
        search.lsreg(all, best);
    }
    double bestObjective = std::numeric_limits<double>::infinity();

    BestList last;
    if (n < kPartition) {
        search.starts(all, h, d.enumerate, d.starts[0], last);
    } else {
        const std::vector<std::int32_t> sizes = subgroupsizes(n);
        const auto hsub = static_cast<std::int32_t>(static_cast<std::int64_t>(sizes[0]) * h / n);
        std::vector<BestList> lists(d.sets.size());
        for (std::size_t g = 0; g < d.sets.size(); ++g)
            search.starts(d.sets[g], hsub, false, d.starts[g], lists[g]);
        std::vector<std::int32_t> merged;
        for (const auto& g : d.sets)
            merged.insert(merged.end(), g.begin(), g.end());
        const auto hmerged = static_cast<std::int32_t>(static_cast<std::int64_t>(merged.size()) * h / n);
        for (const BestList& list : lists)
            for (const Entry& e : list) {
                Coef c = e.coef;
                const double o = search.csteps(merged, c, hmerged, 2);
                if (std::isfinite(o))
                    keep(last, o, c);
            }
    }
    // The final stage on all points.
    const std::int32_t steps = finalsteps(static_cast<std::int64_t>(n) * p);
    const std::size_t finals = n > 5000 ? std::min<std::size_t>(1, last.size()) : last.size();
    for (std::size_t k = 0; k < finals; ++k) {
        Coef c = last[k].coef;
        const double o = search.csteps(all, c, h, steps);
        if (o < bestObjective) {
            bestObjective = o;
            best = c;
        }
    }
    // Back to the data's units (rtran).
    f.slope = best.b * d.sy / d.sx;
    f.interc = d.icpt ? best.a * d.sy - f.slope * d.cx + d.cy : 0.0;
    if (!std::isfinite(f.slope) || !std::isfinite(f.interc)) {
        f.ltserr = true;
        return f;
    }
    std::vector<double> r2(static_cast<std::size_t>(n));
    for (std::size_t i = 0; i < r2.size(); ++i) {
        const double r = d.ydata[i] - f.interc - f.slope * d.xdata[i];
        r2[i] = r * r;
    }
    std::nth_element(r2.begin(), r2.begin() + (h - 1), r2.end());
    double s = 0.0;
    for (std::int32_t i = 0; i < h; ++i)
        s += r2[static_cast<std::size_t>(i)];
    f.objective = s;
    return f;
}

void fastlts(const TarrayE& xdata, const TarrayE& ydata, std::int32_t n, double& slope, double& interc, bool& ltserr,
             bool zeroInter, bool quiet, double* objective)
{
    const Draws d = draw(xdata, ydata, n, zeroInter, quiet);
    const Fit f = search(d);
    ltserr = f.ltserr;
    if (d.failed)
        return;
    slope = f.slope;
    interc = f.interc;
    if (objective && !f.ltserr)
        *objective = f.objective;
}

Fit fastlts(const TarrayE& x, const TarrayE& y, std::int32_t n, bool zeroInter, bool quiet)
{
    return search(draw(x, y, n, zeroInter, quiet));
}

} // namespace model::fastlts
