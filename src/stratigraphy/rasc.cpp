#include "stratigraphy/rasc.h"

#include "base/format.h"
#include "numlib/descstat.h"
#include "numlib/linalg.h"
#include "numlib/reportwriter.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <set>

namespace stratigraphy::rasc {

namespace {

std::size_t ix(int i) { return static_cast<std::size_t>(i); }

// A whole number, or -1 when the text is none.
int wholeNumber(const std::string& text)
{
    std::size_t used = 0;
    try {
        const long v = std::stol(text, &used);
        if (used == text.size() && v >= INT32_MIN && v <= INT32_MAX)
            return static_cast<int>(v);
    } catch (...) {
    }
    return -1;
}

int threshold(const std::string& text, const char* message, std::vector<std::string>& messages)
{
    const int v = wholeNumber(text);
    if (v >= 0)
        return v;
    messages.emplace_back(message);
    return 1;
}

std::string real4(double v) { return base::formatGeneral(v, 4); }

} // namespace

Result compute(const numlib::Tmyarray& arr, const Thresholds& t)
{
    Result r;
    r.kc = threshold(t.well, "Invalid well threshold, using 1", r.messages);
    r.mc1 = threshold(t.pair, "Invalid pair threshold, using 1", r.messages);
    r.mc2 = threshold(t.scaling, "Invalid scaling pair threshold, using 1", r.messages);
    const std::optional<double> tol = base::tryParseReal(t.tolerance);
    if (!tol || *tol < 0) {
        r.messages.emplace_back("Invalid tolerance value, using 0");
        r.tol = 0;
    } else {
        r.tol = *tol;
    }

    const int M = arr.numrows;
    r.eventindices.assign(1, 0);
    for (int c = 1; c <= arr.numcolumns; ++c) {
        int wells = 0;
        for (int w = 1; w <= M; ++w)
            wells += ranking::recorded(arr.arr[w][c]) ? 1 : 0;
        if (wells >= r.kc)
            r.eventindices.push_back(c);
    }
    const int N = static_cast<int>(r.eventindices.size()) - 1;
    ranking::RankState& rk = r.rank;
    rk.M = M;
    rk.N = N;
    rk.mc1 = r.mc1;
    rk.tol = r.tol;
    rk.events = TarrayDD(M + 1, N + 1);
    for (int w = 1; w <= M; ++w)
        for (int e = 1; e <= N; ++e) {
            const double v = arr.arr[w][r.eventindices[ix(e)]];
            rk.events[w][e] = ranking::recorded(v) ? v : 0.0;
        }
    ranking::compute_s(rk);
    ranking::presort(rk);
    if (std::string error = ranking::haymethod(rk); !error.empty())
        r.messages.push_back(std::move(error));
    ranking::computeranges(rk);
    r.scale = scaling::scale(rk.events, M, rk.rank, N, r.mc2);

    const auto name = [&](int event) {
        const int c = r.eventindices[ix(event)];
        return ix(c - 1) < arr.colnames.size() ? arr.colnames[ix(c - 1)] : std::string();
    };
    r.rankingGrid.assign(ix(N + 1), std::vector<std::string>(3));
    r.rankingGrid[0] = {"Position", "Range", "Event"};
    for (int p = 1; p <= N; ++p)
        r.rankingGrid[ix(N - p + 1)] = {std::to_string(p), ranking::rangeText(rk, p),
                                        name(static_cast<int>(rk.rank[ix(p)]))};
    const scaling::ScaleState& sc = r.scale;
    r.scalingGrid.assign(ix(N + 1), std::vector<std::string>(7));
    r.scalingGrid[0] = {"Position", "Event", "Distance", "Cum. Dist.", "Sample size", "Weight", "Stdev"};
    for (int p = 1; p <= N; ++p) {
        auto& row = r.scalingGrid[ix(N - p + 1)];
        row[0] = std::to_string(p);
        row[1] = name(sc.ircode[ix(p)]);
        if (p < N) {
            row[2] = real4(sc.qdar[ix(p + 1)] - sc.qdar[ix(p)]);
            row[3] = real4(sc.qdar[ix(p + 1)]);
            const bool stale = sc.stale[ix(p)];
            row[4] = stale ? "NA" : std::to_string(sc.ssize[ix(p)]);
            row[5] = stale ? "NA" : real4(sc.wgt[ix(p)]);
            row[6] = stale ? "NA" : real4(sc.st[ix(p)]);
        }
    }
    return r;
}

Points wellPoints(const Result& r, const numlib::Tmyarray& arr, int well, bool scaled, bool ranked)
{
    Points pts;
    pts.x.assign(1, 0.0);
    pts.y.assign(1, 0.0);
    pts.column.assign(1, 0);
    const int N = r.rank.N;
    if (well < 1 || well > arr.numrows)
        return pts;
    for (int j = 1; j <= N; ++j) {
        const int c = r.eventindices[ix(r.scale.ircode[ix(j)])];
        const double v = arr.arr[well][c];
        if (!ranking::recorded(v))
            continue;
        pts.x.push_back(scaled ? r.scale.qdar[ix(j)] : j);
        pts.y.push_back(v);
        pts.column.push_back(c);
    }
    if (ranked) {
        // Dense ranks of the levels; the points keep their order.
        const int n = pts.n();
        std::vector<int> order(ix(n));
        std::iota(order.begin(), order.end(), 1);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return pts.y[ix(a)] < pts.y[ix(b)]; });
        TarrayE ranks(ix(n + 1), 0.0);
        double rank = 0, previous = 0;
        for (std::size_t k = 0; k < order.size(); ++k) {
            const double y = pts.y[ix(order[k])];
            if (k == 0 || y != previous)
                ++rank;
            previous = y;
            ranks[ix(order[k])] = rank;
        }
        pts.y = ranks;
    }
    return pts;
}

std::optional<std::array<double, 4>> fitquad(const TarrayE& x, const TarrayE& y, int n)
{
    std::set<double> distinct;
    for (int i = 1; i <= n; ++i)
        distinct.insert(x[ix(i)]);
    if (distinct.size() < 3)
        return std::nullopt;
    const TarrayE xs(x.begin(), x.begin() + n + 1), ys(y.begin(), y.begin() + n + 1);
    const double mx = numlib::meanvec(xs), my = numlib::meanvec(ys), sx = numlib::stdevvec(xs);
    // y - my = a + b u + c u^2 with u = (x - mx) / sx, by singular values.
    TarrayEE u(n + 1, 4), v(4, 4);
    TarrayE w(4, 0.0), rhs(ix(n + 1), 0.0), coef(4, 0.0);
    for (int i = 1; i <= n; ++i) {
        const double t = (x[ix(i)] - mx) / sx;
        u[i][1] = 1;
        u[i][2] = t;
        u[i][3] = t * t;
        rhs[ix(i)] = y[ix(i)] - my;
    }
    int err = 0;
    numlib::svdecompext(u, n, 3, w, v, err, true);
    const double largest = std::max({w[1], w[2], w[3]});
    for (int k = 1; k <= 3; ++k)
        if (w[ix(k)] < 1e-5 * largest)
            w[ix(k)] = 0;
    numlib::svbacksubext(u, w, v, n, 3, n, 3, rhs, coef);
    std::array<double, 4> a{};
    a[2] = coef[2] / sx;
    a[3] = coef[3] / (sx * sx);
    a[1] = coef[1] - a[2] * mx + a[3] * mx * mx + my;
    a[2] = a[2] - 2 * a[3] * mx;
    const double x0 = x[1], xn = x[ix(n)];
    if (a[3] != 0) {
        const double vertex = -a[2] / (2 * a[3]);
        if (vertex > std::min(x0, xn) && vertex < std::max(x0, xn)) {
            double icpt = 0, slope = 0, siga = 0, sigb = 0, chi2 = 0, q = 0;
            bool failed = false;
            numlib::linefit(xs, ys, n, TarrayE(), 0, icpt, slope, siga, sigb, chi2, q, false, failed);
            a = {0, icpt, slope, 0};
        }
    }
    return a;
}

double lineValue(const std::array<double, 4>& a, double x)
{
    return a[1] + a[2] * x + a[3] * x * x;
}

} // namespace stratigraphy::rasc
