/*
 * Turns 14C ages into likelihoods over calendar years, then into a text grid and a plot. compute()
 * runs calibrate() on each row; calibrate() bounds a grid of whole years with h(), reads the curve
 * along it with a CurveWalker and finds the level-set cut with rtbis(). compute() reads columns 1
 * and 2 without checking them, so checkSelection() belongs before it. plot() draws the samples
 * compute() kept and needs the same options and selection. The x and p vectors count from 1, with
 * slot 0 unused.
 */
#include "stratigraphy/radiocarbon.h"

#include "base/format.h"
#include "base/index.h"
#include "base/refusals.h"
#include "graph/core/builders.h"
#include "graph/core/lines.h"
#include "graph/core/scaling.h"
#include "numlib/roots.h"
#include "stratigraphy/calcurves.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace stratigraphy::radiocarbon {

namespace {

using calcurves::CurveRow;

constexpr std::uint32_t kRcRed = 0xFFFF0000u;
constexpr std::uint32_t kRcBlue = 0xFF0000FFu;
constexpr std::uint32_t kRcBlack = 0xFF000000u;
// Calendar years beyond this have no likelihood, although the curves reach 55,000.
constexpr double kOldestYear = 54950;
// The grid ends by this year at the latest: far past the curves, so only
// ages or errors that no sample has reach it; it bounds the grid's size and
// keeps the years within int.
constexpr double kLastYear = 1e6;

using base::at;

std::span<const CurveRow> table(Curve curve)
{
    if (curve == Curve::Marine20)
        return calcurves::marine20table;
    return calcurves::intcal20table;
}

// The curve's youngest 14C age.
double youngest(Curve curve)
{
    return curve == Curve::Marine20 ? 603 : 199;
}

// g along an ascending run of calendar years: the row found for each year is
// the one g's scan from the old end finds, reached by stepping back from the
// row of the year before.
class CurveWalker {
public:
    explicit CurveWalker(Curve curve) : m_rows(table(curve)), m_last(static_cast<int>(m_rows.size()) - 1) {}
    double operator()(double T, double& csigma)
    {
        // The rows run from old to young, so a later call with an older year can only move m_i
        // back. With rows at years 100, 90 and 80, T = 85 stops at index 2 and T = 95 then steps
        // back to 1. Zero marks a walker not yet used, since m_i stays at 1 or more afterwards; a
        // younger year than the last restarts the scan.
        if (m_i == 0 || T < m_T) {
            m_i = 1;
            while (m_i < m_last && m_rows[at(m_i)][0] > T)
                ++m_i;
        } else {
            while (m_i > 1 && m_rows[at(m_i - 1)][0] <= T)
                --m_i;
        }
        m_T = T;
        const CurveRow& r0 = m_rows[at(m_i - 1)];
        const CurveRow& r1 = m_rows[at(m_i)];
        const double t0 = r0[0], t1 = r1[0];
        // Linear between the two rows: with t0 = 20, t1 = 10 and T = 12, row r1 weighs 0.8. A year
        // outside the table is extrapolated from the two rows at that end.
        csigma = r0[2] + (t0 - T) * (r1[2] - r0[2]) / (t0 - t1);
        return r0[1] + (t0 - T) * (r1[1] - r0[1]) / (t0 - t1);
    }

private:
    std::span<const CurveRow> m_rows;
    int m_last;
    int m_i = 0;
    double m_T = 0;
};

std::string cell(double v, int digits)
{
    return base::formatGeneral(v, digits);
}

} // namespace

double g(Curve curve, double T, double& csigma)
{
    CurveWalker walk(curve);
    return walk(T, csigma);
}

double h(Curve curve, double T)
{
    if (T <= youngest(curve))
        return 0;
    const std::span<const CurveRow> rows = table(curve);
    const int last = static_cast<int>(rows.size()) - 1;
    int i = 1;
    // Stops at the first row from the old end whose 14C age is T or less. Where the curve passes
    // the same age several times, this gives the oldest of those years.
    while (i < last && rows[at(i)][1] > T)
        ++i;
    const double t0 = rows[at(i - 1)][0], t1 = rows[at(i)][0];
    const double c0 = rows[at(i - 1)][1], c1 = rows[at(i)][1];
    return t0 + (c0 - T) * (t1 - t0) / (c0 - c1);
}

std::optional<double> readDeltaR(const std::string& text, char separator)
{
    if (text.empty() || text == "-")
        return 0.0;
    return base::tryParseReal(text, separator);
}

double efunc(double level, double area, const TarrayE& yvec, int n)
{
    double sum = 0;
    // The sum shrinks as the level rises, so the result never falls with the level for likelihoods
    // of 0 or more, which is what lets rtbis() bisect on it.
    for (int i = 1; i <= n; ++i)
        if (yvec[at(i)] > level)
            sum += yvec[at(i)];
    return area - sum;
}

double rtbis(const TarrayE& yvec, int n, double area, double x1, double x2, double xacc)
{
    return numlib::bisect([&](double level) { return efunc(level, area, yvec, n); }, x1, x2, xacc);
}

double plotted(double T, Format format)
{
    // Older years lie further left in each format: year 1000 becomes -1000 in BP1950, -1050 in
    // BP2000 and 950 in CE.
    switch (format) {
    case Format::BP2000:
        return -T - 50;
    case Format::CE:
        return 1950 - T;
    case Format::BP1950:
        break;
    }
    return -T;
}

Sample calibrate(Curve curve, double age, double error, double deltaR, double sigmaDeltaR, Format format)
{
    Sample s;
    s.age = age;
    s.error = error;
    // The reservoir offset comes off the measured age, and the two errors add in quadrature: 30
    // and 40 give 50.
    const double mu = age - deltaR;
    const double sd = std::sqrt(error * error + sigmaDeltaR * sigmaDeltaR);
    const auto year = [curve](double c14) {
        // The clamp has to precede the cast, because converting a double outside the range of int
        // is undefined.
        return static_cast<int>(std::clamp(std::trunc(h(curve, c14)), 0.0, kLastYear));
    };
    // The grid reaches eight combined errors to either side of mu, not counting the curve's own
    // error. A start below year 300 is moved to 0.
    s.tlo = year(mu - 8 * sd);
    if (s.tlo < 300)
        s.tlo = 0;
    // The maximum keeps thi from falling below tlo, so m is at least 1.
    s.thi = std::max(year(mu + 8 * sd), s.tlo);
    const int m = s.thi - s.tlo + 1;
    s.x.assign(at(m + 1), 0.0);
    s.p.assign(at(m + 1), 0.0);
    CurveWalker walk(curve);
    const double root2pi = std::sqrt(2 * M_PI);
    for (int k = 1; k <= m; ++k) {
        const double T = s.tlo + k - 1;
        s.x[at(k)] = plotted(T, format);
        // Year 0 and the years past kOldestYear keep a likelihood of 0 but still have their x
        // value, so x and p stay aligned.
        if (T < 1 || T > kOldestYear)
            continue;
        double e = 0;
        const double c = walk(T, e);
        // The curve's error e changes from year to year, so the division by sqrt(v) shapes the
        // likelihood and cannot be dropped as a constant; root2pi cancels when p is divided by its
        // peak.
        const double v = sd * sd + e * e;
        s.p[at(k)] = std::exp(-(c - mu) * (c - mu) / (2 * v)) / (std::sqrt(v) * root2pi);
    }
    double top = 0;
    // The strict comparison leaves the mode at the youngest year when several share the peak.
    for (int k = 1; k <= m; ++k)
        if (s.p[at(k)] > top) {
            top = s.p[at(k)];
            s.mode = s.x[at(k)];
        }
    // No likelihood anywhere: nothing to normalise, no interval, no curve.
    if (!(top > 0)) {
        s.p.clear();
        return s;
    }
    s.peak = true;
    for (int k = 1; k <= m; ++k)
        s.p[at(k)] /= top;
    double total = 0;
    for (int k = 1; k <= m; ++k)
        total += s.p[at(k)];
    // With the peak scaled to 1, efunc is -0.05 * total at level 0 and 0.95 * total at level 1,
    // where nothing lies above the level. The bracket therefore has a sign change, as rtbis()
    // needs.
    s.level = rtbis(s.p, m, 0.95 * total, 0, 1, 0.0001);
    const double L = s.level;
    int k = 1;
    // Each pass skips the years below L, then sums one run at or above it. The run's end is the
    // grid point where p has dropped below L, or the last one of the grid. With L = 0.3 and p =
    // 0.1, 0.5, 1, 0.2, the run starts at point 2, sums 1.5 and ends at point 4; its share is 1.5
    // / 1.8, or 83.3 %.
    while (k < m) {
        while (s.p[at(k)] < L && k < m)
            ++k;
        if (k == m)
            break;
        Interval run;
        run.start = s.x[at(k)];
        double sum = 0;
        while (s.p[at(k)] >= L) {
            sum += s.p[at(k)];
            if (k == m)
                break;
            ++k;
        }
        run.end = s.x[at(k)];
        run.share = 100 * sum / total;
        // Only this list is capped, so the three largest are picked from the first kMaxIntervals
        // runs, while allIntervals keeps the rest for the plot.
        if (static_cast<int>(s.intervals.size()) < kMaxIntervals)
            s.intervals.push_back(run);
        s.allIntervals.push_back(run);
    }
    double cum = 0;
    bool median = false, low = false, high = false;
    // The sum starts at the youngest year, so low is the young end and high the old one. Each flag
    // holds the first year that reaches its share: with a total of 200, low is taken at 5, the
    // median at 100 and high at 195.
    for (k = 1; k <= m; ++k) {
        cum += s.p[at(k)];
        if (!median && cum >= total / 2) {
            s.median = s.x[at(k)];
            median = true;
        }
        if (!low && cum >= 0.025 * total) {
            s.low = s.x[at(k)];
            low = true;
        }
        if (!high && cum >= 0.975 * total) {
            s.high = s.x[at(k)];
            high = true;
        }
    }
    // Gives the index of the largest share apart from the skipped ones; -1 skips nothing, and the
    // earlier interval wins a tie. Shares of 20, 50 and 30 give first = 1, second = 2 and third =
    // 0.
    const auto largest = [&s](int skip1, int skip2) {
        int best = -1;
        for (int i = 0; i < static_cast<int>(s.intervals.size()); ++i)
            if (i != skip1 && i != skip2 && (best < 0 || s.intervals[at(i)].share > s.intervals[at(best)].share))
                best = i;
        return best;
    };
    s.first = largest(-1, -1);
    if (s.intervals.size() > 1)
        s.second = largest(s.first, -1);
    if (s.intervals.size() > 2)
        s.third = largest(s.first, s.second);
    return s;
}

std::string checkSelection(const numlib::Tmyarray& arr)
{
    if (arr.numcolumns != 2)
        return "Two columns required (14C ages and 1-sigma)";
    for (int r = 1; r <= arr.numrows; ++r)
        if (arr.arr[r][1] == MISSING || arr.arr[r][2] == MISSING)
            return base::kMissingNotSupported;
    return {};
}

Result compute(const numlib::Tmyarray& arr, const Options& o)
{
    Result res;
    const bool levelset = o.ci == Ci::LevelSet;
    // Column 0 holds the row name and 1 to 3 the age, mode and median. The level set adds three
    // triples of low, high and per cent in columns 4 to 12; the percentiles add columns 4 and 5.
    const int cols = levelset ? 13 : 6;
    res.grid.assign(at(arr.numrows + 1), std::vector<std::string>(at(cols)));
    auto& head = res.grid[0];
    head[1] = "14C age";
    head[2] = "cal age, mode";
    head[3] = "cal age, median";
    if (levelset) {
        for (int j = 0; j < 3; ++j) {
            head[at(4 + 3 * j)] = "CI lo";
            head[at(5 + 3 * j)] = "CI hi";
            head[at(6 + 3 * j)] = "CI %";
        }
    } else {
        head[4] = "95% CI low";
        head[5] = "95% CI hi";
    }
    const bool bp = o.format != Format::CE;
    // BP values are negative for the plot's axis, so -1000 reads 1000 in the grid. CE keeps its
    // sign, which tells BCE years apart.
    const auto shown = [bp](double v) { return bp ? std::fabs(v) : v; };
    // Offsets left in the options have no effect on IntCal20.
    const double dR = o.curve == Curve::Marine20 ? o.deltaR : 0;
    const double sdR = o.curve == Curve::Marine20 ? o.sigmaDeltaR : 0;
    for (int r = 1; r <= arr.numrows; ++r) {
        Sample s = calibrate(o.curve, arr.arr[r][1], arr.arr[r][2], dR, sdR, o.format);
        auto& row = res.grid[at(r)];
        // Row names count from 0 while the data rows count from 1; a row without a name gets an
        // empty cell.
        row[0] = at(r - 1) < arr.rownames.size() ? arr.rownames[at(r - 1)] : std::string();
        row[1] = cell(s.age, 15);
        // Cells without a value read "NA": no likelihood, or no interval stored.
        for (int c = 2; c < cols; ++c)
            row[at(c)] = "NA";
        // The cells of a second and third interval are blank rather than "NA" when there is none.
        if (levelset)
            for (int c = 7; c < cols; ++c)
                row[at(c)].clear();
        if (s.peak) {
            row[2] = cell(shown(s.mode), 15);
            row[3] = cell(shown(s.median), 15);
            if (!levelset) {
                row[4] = cell(shown(s.low), 5);
                row[5] = cell(shown(s.high), 5);
            } else if (s.first >= 0) {
                const Interval& a = s.intervals[at(s.first)];
                row[4] = cell(shown(a.start), 15);
                row[5] = cell(shown(a.end), 15);
                // A lone interval reads 95, not its computed share, which the whole-year grid and
                // the bisection's tolerance leave only near that figure.
                row[6] = s.intervals.size() == 1 ? std::string("95") : cell(a.share, 4);
                int c = 7;
                for (const int i : {s.second, s.third}) {
                    if (i < 0)
                        break;
                    const Interval& b = s.intervals[at(i)];
                    row[at(c)] = cell(shown(b.start), 5);
                    row[at(c + 1)] = cell(shown(b.end), 5);
                    row[at(c + 2)] = cell(b.share, 4);
                    c += 3;
                }
            }
        }
        // The sample is moved from here, so the row must be filled before this.
        res.samples.push_back(std::move(s));
    }
    return res;
}

std::string curveTitle(Curve curve)
{
    return curve == Curve::Marine20 ? "MarineCal20 (Heaton et al. 2020)" : "IntCal20 (Reimer et al. 2020)";
}

std::string citation(Curve curve)
{
    if (curve == Curve::Marine20)
        return "<font size=\"10\">Heaton, T.J., Köhler, P., Butzin, M., Bard, E., Reimer, R.W., Austin, W.E.N., "
               "Bronk Ramsey, C., Grootes, P.M., Hughen, K.A., Kromer, B., Reimer, P.J., Adkins, J., Burke, A., "
               "Cook, M.S., Olsen, J., Skinner, L.C. 2020. Marine20 - the marine radiocarbon age calibration curve "
               "(0-55,000 cal BP). <i>Radiocarbon</i> 62:779-820.</font>";
    return "<font size=\"10\">Reimer, P.J., Austin, W.E.N., Bard, E., Bayliss, A., Blackwell, P.G., Bronk Ramsey, C., "
           "Butzin, M., Cheng, H., Edwards, R.L., Friedrich, M. et al. 2020. The IntCal20 Northern Hemisphere "
           "radiocarbon age calibration curve (0-55 cal kBP). <i>Radiocarbon</i> 62:725-757.</font>";
}

std::string axisTitle(Format format)
{
    switch (format) {
    case Format::BP2000:
        return "cal BP 2000";
    case Format::CE:
        return "cal CE/BCE";
    case Format::BP1950:
        break;
    }
    return "cal BP 1950";
}

void plot(graph::grcontext& g, const Result& r, const Options& o, const numlib::Tmyarray& arr)
{
    g.title = curveTitle(o.curve);
    g.xlabeltext = axisTitle(o.format);
    g.absolutex = o.format != Format::CE;
    g.N = arr.numrows;
    g.ylabelstringlist = arr.rownames;
    g.ylabelcolors = arr.rowcolors;
    graph::setscale(g);
    for (std::size_t i = 0; i < r.samples.size(); ++i) {
        const Sample& s = r.samples[i];
        // Each sample has a band one unit high. The first has its interval line at -0.1 and its
        // curve from 0 to 0.9, the second has them at -1.1 and from -1 to -0.1. A sample without a
        // peak still uses up its band, which keeps the others level with their row names.
        const double base = 0.9 - static_cast<double>(i + 1);
        if (!s.peak)
            continue;
        if (o.ci == Ci::LevelSet)
            for (const Interval& run : s.allIntervals)
                graph::addline(g, run.start, base, run.end, base, 2, kRcRed, graph::DashStyle::Solid, 2);
        if (o.ci == Ci::Percentile)
            graph::addline(g, s.low, base, s.high, base, 2, kRcRed, graph::DashStyle::Solid, 2);
        graph::addsymbol(g, s.median, base, 2, "Plus", "", kRcBlack);
        TarrayE y(s.p.size(), 0.0);
        for (int k = 1; k <= s.m(); ++k)
            y[at(k)] = 0.9 * s.p[at(k)] - static_cast<double>(i + 1) + 1;
        graph::addpolyline(g, s.x, y, 1, kRcBlue, graph::DashStyle::Solid, false);
    }
    graph::autoscale(g, true, true);
    // The two BP formats plot negative values: nothing lies right of 0.
    if (o.format != Format::CE && g.xscaleend > 0)
        g.xscaleend = 0;
    // Leaves room under the last interval line: three rows end at -2.2, with that line at -2.1.
    // The limits are changed after autoscale() and before the final setscale().
    g.yscalestart = 0.8 - arr.numrows;
    graph::setscale(g);
}

} // namespace stratigraphy::radiocarbon
