/*
 * Turns columns of levels into bounds on how far each range may extend, and draws them. For each
 * column, compute collects the levels present, sorts them, takes the gaps between neighbours and
 * sorts those, so that a gap's index is its rank. computeranks then picks two ranks for each
 * confidence level, and the gaps at those ranks go both to the text table and to the lo and hi
 * arrays that columnsPlot reads. Data arrays count from 1 with element 0 unused, and an upper
 * bound of -1 stands for no bound.
 */
#include "stratigraphy/rangefree.h"

#include "base/format.h"
#include "base/index.h"
#include "graph/core/lines.h"
#include "graph/core/pointsymbols.h"
#include "graph/core/scaling.h"
#include "numlib/descstat.h"
#include "numlib/specfun.h"

#include <cmath>

namespace stratigraphy::rangefree {

namespace {

constexpr std::uint32_t kFreeBlack = 0xFF000000u;
using base::at;

} // namespace

double LnPermute(int n, int r)
{
    // Gamma(n + 1) is n!, so this is ln n! - ln (n - r)! - ln r!; for n = 5 and r = 2 it is ln 120
    // - ln 6 - ln 2 = ln 10. It needs 0 <= r <= n.
    return numlib::lngamma9(n + 1) - numlib::lngamma9(n - r + 1) - numlib::lngamma9(r + 1);
}

void computeranks(double C, double gamma, int N, int& xlow, int& xup)
{
    xlow = -1;
    xup = N + 1;
    // Both logarithms are finite only for C strictly between 0 and 1.
    const double lnC = std::log(C), lnQ = std::log(1 - C);
    // S(i) as a running sum: the terms of S(i - 1) in the same order, then one.
    double S = 0;
    for (int i = 0; i <= N; ++i) {
        double term = std::exp(LnPermute(N, i)) * std::pow(C, i) * std::pow(1 - C, N - i);
        // Beyond about a thousand trials the coefficient overflows while the
        // powers underflow; the product is then taken in logarithms.
        if (!std::isfinite(term))
            term = std::exp(LnPermute(N, i) + i * lnC + (N - i) * lnQ);
        S += term;
        // S does not fall as i grows, so xlow ends at the last i below gamma, while xup keeps the
        // first i past 1 - gamma. For N = 6, C = 0.5 and gamma = 0.025, S(0) = 0.0156 gives xlow =
        // 0 and S(5) = 0.984 gives xup = 5.
        if (gamma > S && i > xlow)
            xlow = i;
        if (S > 1 - gamma && i < xup)
            xup = i;
    }
    // If no sum passed 1 - gamma, xup is still N + 1; N then tells compute that there is no upper
    // rank.
    if (xup > N)
        xup = N;
}

Result compute(const numlib::Tcolumns& columns)
{
    Result r;
    const int cols = static_cast<int>(columns.columnlist.size());
    // One row of column names, then three blocks of four rows starting at rows 1, 5 and 9; the
    // first two cells of a row hold the level and the label.
    r.table.assign(13, std::vector<std::string>(at(cols + 2)));
    const char* labels[4] = {"Lower rank", "Upper rank", "Lower bound", "Upper bound"};
    for (std::size_t b = 0; b < kLevels.size(); ++b) {
        const int first = 1 + 4 * static_cast<int>(b);
        r.table[at(first)][0] = b == 0 ? "C=0.5" : b == 1 ? "C=0.8" : "C=0.95";
        for (int k = 0; k < 4; ++k)
            r.table[at(first + k)][1] = labels[k];
    }
    for (TarrayE* v : {&r.lo50, &r.hi50, &r.lo80, &r.hi80, &r.lo95, &r.hi95})
        v->assign(at(cols + 1), 0.0);
    const std::array<TarrayE*, 3> los = {&r.lo50, &r.lo80, &r.lo95};
    const std::array<TarrayE*, 3> his = {&r.hi50, &r.hi80, &r.hi95};
    const double gamma = (1 - 0.95) * 0.5;
    for (int j = 1; j <= cols; ++j) {
        const numlib::Tcolumn& c = *columns.columnlist[at(j - 1)];
        Column out;
        out.name = c.name;
        out.values.assign(1, 0.0);
        if (!c.strings)
            for (int i = 1; i < static_cast<int>(c.vec.size()); ++i)
                if (c.vec[at(i)] != MISSING)
                    out.values.push_back(c.vec[at(i)]);
        const int n = static_cast<int>(out.values.size()) - 1;
        if (n < kMinLevels) {
            r.error = kTooFewLevels;
            // The name and bounds are not yet written, so the failing column stays blank in the
            // table and is absent from r.columns.
            return r;
        }
        TarrayE sorted = out.values;
        numlib::heapsortvec(n, sorted);
        const int N = n - 1;
        out.gaps.assign(at(N + 1), 0.0);
        for (int l = 1; l <= N; ++l)
            out.gaps[at(l)] = sorted[at(l + 1)] - sorted[at(l)];
        // Levels 1, 2, 4, 7, 8, 12 have gaps 1, 2, 3, 1, 4, sorted to 1, 1, 2, 3, 4. At C = 0.8,
        // xlow is 1, so the lower bound is the gap of rank 2, which is 1; xup is 5, so there is no
        // upper bound.
        numlib::heapsortvec(N, out.gaps);
        r.table[0][at(j + 1)] = c.name;
        for (std::size_t b = 0; b < kLevels.size(); ++b) {
            const int first = 1 + 4 * static_cast<int>(b);
            int xlow = 0, xup = 0;
            computeranks(kLevels[b], gamma, N, xlow, xup);
            out.xlow[b] = xlow;
            out.xup[b] = xup;
            auto cell = [&](int row) -> std::string& { return r.table[at(first + row)][at(j + 1)]; };
            if (xlow == -1) {
                cell(0) = "*";
                cell(2) = "0";
                (*los[b])[at(j)] = 0;
            } else {
                cell(0) = std::to_string(xlow + 1);
                (*los[b])[at(j)] = out.gaps[at(xlow + 1)];
                cell(2) = base::formatGeneral(out.gaps[at(xlow + 1)], 15);
            }
            // Rank N + 1 would lie past the last gap. Gaps of sorted levels are never negative, so
            // -1 cannot be mistaken for a bound.
            if (xup == N) {
                cell(1) = "*";
                cell(3) = "*";
                (*his[b])[at(j)] = -1;
            } else {
                cell(1) = std::to_string(xup + 1);
                (*his[b])[at(j)] = out.gaps[at(xup + 1)];
                cell(3) = base::formatGeneral(out.gaps[at(xup + 1)], 15);
            }
        }
        r.columns.push_back(std::move(out));
    }
    return r;
}

void columnsPlot(graph::grcontext& g, const Result& r, int level)
{
    const int cols = static_cast<int>(r.columns.size());
    g.M = cols;
    g.xlabelstringlist.clear();
    for (const Column& c : r.columns)
        g.xlabelstringlist.push_back(c.name);
    graph::setscale(g);
    const TarrayE* los[3] = {&r.lo50, &r.lo80, &r.lo95};
    const TarrayE* his[3] = {&r.hi50, &r.hi80, &r.hi95};
    for (int j = 1; j <= cols; ++j) {
        const Column& c = r.columns[at(j - 1)];
        const double lo = level >= 0 ? (*los[level])[at(j)] : 0;
        const double hi = level >= 0 ? (*his[level])[at(j)] : 0;
        double low = 0, high = 0;
        for (int i = 1; i < static_cast<int>(c.values.size()); ++i) {
            const double v = c.values[at(i)];
            graph::adddot(g, j, v, 1, kFreeBlack);
            low = i == 1 ? v : std::min(low, v);
            high = i == 1 ? v : std::max(high, v);
        }
        const auto tick = [&](double y) {
            graph::addline(g, j - 0.1, y, j + 0.1, y, 2, kFreeBlack, graph::DashStyle::Solid, -1);
        };
        const auto rise = [&](double y1, double y2) {
            graph::addline(g, j, y1, j, y2, 2, kFreeBlack, graph::DashStyle::Solid, -1);
        };
        tick(low - lo);
        if (hi != -1) {
            tick(low - hi);
            rise(low - lo, low - hi);
        } else {
            // Without an upper bound the line runs on by half of lo and ends without a tick: for
            // low = 10 and lo = 2 it goes from 8 to 7.
            rise(low - lo, low - 1.5 * lo);
        }
        tick(high + lo);
        if (hi != -1) {
            tick(high + hi);
            rise(high + lo, high + hi);
        } else {
            rise(high + lo, high + 1.5 * lo);
        }
    }
    graph::autoscale(g, true, true);
    // Set after autoscale so that these limits stand whatever it chose; column j is drawn at x =
    // j, which leaves one unit free on either side.
    g.xscalestart = 0;
    g.xscaleend = cols + 1;
    graph::setscale(g);
}

} // namespace stratigraphy::rangefree
