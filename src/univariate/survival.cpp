/*
 * Estimates survival curves from pairs of time and code columns and compares the first two groups.
 * makeInput() copies the selection into plain columns; compute() has estimate() check, pair, sort
 * and fit every group, then adds averages, tests and the text table. report() and buildPlot() work
 * from the finished Result, so the plot can be redrawn without estimating again. Arrays of times,
 * codes and curve points are 1-based with an unused slot 0. The curve code relies on rows sorted
 * by time.
 */
#include "univariate/survival.h"

#include "base/refusals.h"
#include "graph/core/builders.h"
#include "graph/core/colormaps.h"
#include "graph/core/lines.h"
#include "numlib/descstat.h"
#include "numlib/specfun.h"
#include "numlib/reportwriter.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace univariate::survival {

namespace {

double ratio(double a, double b)
{
    return b != 0.0 ? a / b : std::numeric_limits<double>::quiet_NaN();
}

// The last index k in 1..count with v[k] <= x; 0 when x lies below v[1].
int lastatmost(const TarrayE& v, int count, double x)
{
    // upper_bound stops behind the last element equal to x, so the distance from v[1] is the index
    // itself: for v[1..3] = 0, 2, 5 and x = 2 it points at 5 and gives 2. The elements must be
    // ascending.
    const auto first = v.begin() + 1;
    return static_cast<int>(std::upper_bound(first, first + count, x) - first);
}

// The upper gamma tail with shape 0.5 at chi2 / 2 is the chi-square tail for one degree of
// freedom; chi2 = 3.84 gives p of about 0.05.
Test chisquare(double U, double V)
{
    Test t;
    // V is 0 when, for example, neither group has an event; the test is then marked failed instead
    // of dividing by zero.
    if (V == 0.0) {
        t.failed = true;
        return t;
    }
    t.chi2 = U * U / V;
    t.p = numlib::gammaq(0.5, t.chi2 / 2.0);
    return t;
}

// The curve of a group whose rows are sorted; false when the number at risk
// falls below 1 at some point.
bool kaplanmeier(Group& g)
{
    // Two entries: the unused slot 0 and the start t[1] = 0.
    g.t.assign(2, 0.0);
    for (int i = 1; i <= g.n; ++i)
        // t[1] = 0 is the start; events at time 0 form their own point after it.
        if (g.codes[i] == 1.0 && (g.t.size() == 2 || g.times[i] != g.t.back()))
            g.t.push_back(g.times[i]);
    // Slot 0 is not counted, so a group without events has nt = 1, a flat curve at 1.
    g.nt = static_cast<int>(g.t.size()) - 1;
    TarrayI d(g.nt + 1, 0), c(g.nt + 1, 0);
    for (int i = 1; i <= g.n; ++i) {
        // Events belong to the point at their time, censored rows to the
        // interval [t_k, t_k+1) that holds them; an event at 0 is point 2.
        const int k = lastatmost(g.t, g.nt, g.times[i]);
        if (g.codes[i] == 1.0)
            ++d[k];
        else
            ++c[k];
    }
    g.S.assign(g.nt + 1, 1.0);
    // Times 1, 2, 2, 4 with codes 1, 1, 0, 1 give t = 0, 1, 2, 4. The numbers at risk are 4, 4, 3,
    // 1 and S is 1, 0.75, 0.5, 0.
    double atrisk = g.n;
    for (int k = 1; k <= g.nt; ++k) {
        // Rows leave the risk set one point after their own, so a row censored exactly at an event
        // time still counts as at risk for that event.
        if (k > 1)
            atrisk -= d[k - 1] + c[k - 1];
        // A group with no complete rows fails here at k = 1. In other groups the event that made a
        // point is itself still at risk there.
        if (atrisk < 1.0)
            return false;
        if (k > 1)
            g.S[k] = g.S[k - 1] * (atrisk - d[k]) / atrisk;
    }
    return true;
}

// The groups of the checked columns with their curves; the message of the first failed check, or empty.
std::string estimate(const Input& input, std::vector<Group>& groups)
{
    const auto& columns = input.columns;
    const int count = static_cast<int>(columns.size());
    if (count == 0)
        return base::kNoDataSelected;
    // An even count guarantees that column 2k + 1 exists for every time column read below.
    if (count % 2 != 0)
        return kEvenColumns;
    for (const Column& col : columns)
        if (col.rows < 2)
            return base::kMoreThanOneValue;
    // Compares the numbers of selected cells, empty ones included; rows with a missing half are
    // dropped later.
    for (int k = 0; k < count / 2; ++k)
        if (columns[2 * k].rows != columns[2 * k + 1].rows)
            return kUnequal;

    groups.assign(static_cast<std::size_t>(count / 2), Group{});
    for (int k = 0; k < count / 2; ++k) {
        const Column& times = columns[2 * k];
        const Column& codes = columns[2 * k + 1];
        Group& g = groups[static_cast<std::size_t>(k)];
        g.name = times.name;
        g.times.assign(1, 0.0);
        g.codes.assign(1, 0.0);
        // A time and its code stand in the same sheet row, also when one
        // column's first filled cell is lower than the other's.
        const int tall = std::min<int>(times.rows, static_cast<int>(times.values.size()) - 1);
        // The stored values can be fewer than the selected cells. An empty vector gives -1, so no
        // row is read and the group ends in kGroupError.
        const int call = std::min<int>(codes.rows, static_cast<int>(codes.values.size()) - 1);
        // If the times start at sheet row 5 and the codes at row 3, shift is 2 and times.values[1]
        // pairs with codes.values[3], both in row 5.
        const int shift = times.firstrow - codes.firstrow;
        for (int i = 1; i <= tall; ++i) {
            const int j = i + shift;
            if (j < 1 || j > call)
                continue;
            const double t = times.values[i];
            const double c = codes.values[j];
            if (t == MISSING || c == MISSING)
                continue;
            // Any other code would stay in the risk set for good and bias the curve and the tests.
            if (c != 0.0 && c != 1.0)
                return kBadCodes;
            if (t < 0.0)
                return kNegativeTimes;
            g.times.push_back(t);
            g.codes.push_back(c);
        }
        g.n = static_cast<int>(g.times.size()) - 1;
        // Sorts by time and moves the codes along; the curve compares each event time only with
        // the last one stored, so equal times must be adjacent.
        if (g.n > 1)
            numlib::heapsortpair(g.n, g.times, g.codes);
        g.maxt = g.n > 0 ? g.times[g.n] : 0.0;
    }
    // Curves are fitted after all groups have been read, so a bad code or negative time in a later
    // group is reported before an empty earlier group. The message counts groups from 1.
    for (int k = 0; k < count / 2; ++k)
        if (!kaplanmeier(groups[static_cast<std::size_t>(k)]))
            return kGroupError + std::to_string(k + 1);
    return {};
}

void averages(Group& g)
{
    double sum = 0.0, events = 0.0;
    for (int i = 1; i <= g.n; ++i) {
        sum += g.times[i];
        events += g.codes[i];
    }
    g.averagetime = ratio(sum, g.n);
    // Events per unit of observed time: 3 events over times that sum to 60 give 0.05. If all times
    // are 0 the result is NaN.
    g.averagehazard = ratio(events, sum);
}

numlib::TextGrid table(const std::vector<Group>& groups)
{
    int rows = 0;
    for (const Group& g : groups)
        rows = std::max(rows, g.nt);
    // Sized for the longest curve; shorter groups leave empty strings below their last point.
    numlib::TextGrid cells(static_cast<std::size_t>(rows) + 1, std::vector<std::string>(2 * groups.size()));
    for (std::size_t k = 0; k < groups.size(); ++k) {
        const Group& g = groups[k];
        cells[0][2 * k] = "t";
        cells[0][2 * k + 1] = "S";
        for (int i = 1; i <= g.nt; ++i) {
            cells[static_cast<std::size_t>(i)][2 * k] = numlib::num(g.t[i], 4);
            cells[static_cast<std::size_t>(i)][2 * k + 1] = numlib::num(g.S[i], 4);
        }
    }
    return cells;
}

} // namespace

Input makeInput(const numlib::Tcolumns& columns)
{
    Input input;
    for (const auto& col : columns.columnlist)
        input.columns.push_back({col->name, col->firstrow, col->nall, col->vec});
    return input;
}

Result compute(const Input& input, const Options& /*options*/)
{
    Result r;
    r.error = estimate(input, r.groups);
    if (!r.error.empty()) {
        // estimate() may fail with some groups already filled, so they are dropped to keep a
        // refused Result without groups.
        r.groups.clear();
        return r;
    }
    for (Group& g : r.groups)
        averages(g);
    // Further groups appear in the table and plot but take no part in the tests.
    if (r.groups.size() >= 2)
        r.tests = comparegroups(r.groups[0], r.groups[1]);
    r.table = table(r.groups);
    return r;
}

double levelat(const Group& g, double time)
{
    const int k = lastatmost(g.t, g.nt, time);
    // At an event time this is the level after the drop. A time below t[1] would give index 0,
    // which max() turns into the start level 1.
    return g.S[std::max(k, 1)];
}

Tests comparegroups(const Group& g1, const Group& g2)
{
    // The pooled event times.
    TarrayE T(1, 0.0);
    // Begins at index 2 to skip slot 0 and the artificial start point; a real event at time 0 sits
    // at index 2 and is kept. Both groups must already have their curves.
    T.insert(T.end(), g1.t.begin() + 2, g1.t.end());
    T.insert(T.end(), g2.t.begin() + 2, g2.t.end());
    std::sort(T.begin() + 1, T.end());
    T.erase(std::unique(T.begin() + 1, T.end()), T.end());
    const int m = static_cast<int>(T.size()) - 1;

    struct Counts {
        std::vector<double> d, c;
        double before = 0; // censored before the first pooled time
        double n = 0;
    };
    // Spreads a group's rows over the pooled times: events at their own time, censored rows at the
    // last pooled time not after them. Rows censored before the first pooled time are never at
    // risk at one, so they are taken out of n.
    auto count = [&](const Group& g) {
        Counts r;
        r.d.assign(static_cast<std::size_t>(m) + 1, 0.0);
        r.c.assign(static_cast<std::size_t>(m) + 1, 0.0);
        for (int i = 1; i <= g.n; ++i) {
            const int j = lastatmost(T, m, g.times[i]);
            if (j == 0)
                r.before += g.codes[i] == 0.0 ? 1.0 : 0.0;
            else if (g.codes[i] == 1.0)
                r.d[static_cast<std::size_t>(j)] += 1.0;
            else
                r.c[static_cast<std::size_t>(j)] += 1.0;
        }
        r.n = g.n - r.before;
        return r;
    };
    Counts a = count(g1);
    Counts b = count(g2);

    double U = 0, V = 0, UW = 0, VW = 0, UT = 0, VT = 0;
    double n1 = a.n, n2 = b.n;
    for (int j = 1; j <= m; ++j) {
        const auto js = static_cast<std::size_t>(j);
        // As in the curve, rows of the previous time leave only now, so those censored at time j
        // are still at risk there.
        if (j > 1) {
            n1 -= a.d[js - 1] + a.c[js - 1];
            n2 -= b.d[js - 1] + b.c[js - 1];
        }
        const double N = n1 + n2;
        const double D = a.d[js] + b.d[js];
        // Observed minus expected events of group 2. With 2 at risk in each group and a single
        // event, in group 2, diff is 1 - 0.5 = 0.5 and Vj is 0.25. N is at least 1, because the
        // event that made this time is still at risk.
        const double diff = b.d[js] - D * n2 / N;
        U += diff;
        UW += N * diff;
        UT += std::sqrt(N) * diff;
        // With one row left the factor N - 1 would be a zero divisor. The variance sums take the
        // square of each weight: N * N for weight N, and N for sqrt(N).
        if (N >= 2.0) {
            const double Vj = n1 * n2 * D * (N - D) / (N * N * (N - 1.0));
            V += Vj;
            VW += N * N * Vj;
            VT += N * Vj;
        }
    }
    return {chisquare(U, V), chisquare(UW, VW), chisquare(UT, VT)};
}

std::string report(const Result& result)
{
    numlib::ReportWriter w;
    for (std::size_t k = 0; k < result.groups.size() && k < 2; ++k) {
        const Group& g = result.groups[k];
        w.text("<b>").plain(g.name).text("</b>").br();
        w.bold("Average time:").tab(100).num(g.averagetime);
        w.tab(200).bold("Average hazard:").tab(320).num(g.averagehazard).br().br();
    }
    if (!result.tests)
        return std::move(w).str();
    const std::pair<const char*, const Test*> lines[] = {{"Log rank test", &result.tests->logrank},
                                                         {"Wilcoxon test", &result.tests->wilcoxon},
                                                         {"Tarone-Ware test", &result.tests->taroneware}};
    for (const auto& [name, test] : lines) {
        // A failed test gets only its heading, since its chi2 and p still hold their initial
        // values.
        if (test->failed) {
            w.bold(std::string(name) + " failed").br();
            continue;
        }
        w.bold(name).br();
        w.bold("chi<sup>2</sup>:").tab(100).num(test->chi2);
        w.tab(200).bold("<i>p</i> (same):").tab(320).num(test->p).br().br();
    }
    return std::move(w).str();
}

void buildPlot(graph::grcontext& g, const Result& result, const Options& options)
{
    const std::vector<Group>& groups = result.groups;
    const int count = static_cast<int>(groups.size());
    std::vector<std::uint32_t> colours;
    graph::makecolors(colours, count, g.discretecolorscheme);
    // Ensures one colour per group for the indexing below; if makecolors() delivers fewer, the
    // rest are black.
    colours.resize(static_cast<std::size_t>(count), graph::kBlack);
    g.legendstringlist.clear();
    // The colours are 1-based, hence the extra slot, whereas the legend names are appended from 0.
    g.legendcolors.assign(static_cast<std::size_t>(count) + 1, graph::kBlack);
    for (int k = 0; k < count; ++k) {
        const Group& grp = groups[static_cast<std::size_t>(k)];
        const std::uint32_t colour = colours[static_cast<std::size_t>(k)];
        g.legendstringlist.push_back(grp.name);
        g.legendcolors[static_cast<std::size_t>(k) + 1] = colour;

        TarrayE x(1, 0.0), y(1, 0.0);
        x.push_back(grp.t[1]);
        y.push_back(grp.S[1]);
        // Each event adds two points at the same time, the old level and the new one. A drop from
        // 1 to 0.75 at time 1 is drawn (0, 1), (1, 1), (1, 0.75).
        for (int i = 2; i <= grp.nt; ++i) {
            x.push_back(grp.t[i]);
            y.push_back(grp.S[i - 1]);
            x.push_back(grp.t[i]);
            y.push_back(grp.S[i]);
        }
        // When the last rows are censored, the curve runs on flat to the largest time, so their
        // marks still lie on it.
        if (grp.maxt > grp.t[grp.nt]) {
            x.push_back(grp.maxt);
            y.push_back(grp.S[grp.nt]);
        }
        graph::addpolyline(g, x, y, 2, colour, graph::DashStyle::Solid, false);

        if (!options.censormarks)
            continue;
        for (int i = 1; i <= grp.n; ++i)
            if (grp.codes[i] == 0.0) {
                const double S = levelat(grp, grp.times[i]);
                graph::addline(g, grp.times[i], S - 0.02, grp.times[i], S + 0.02, 2, colour, graph::DashStyle::Solid,
                               -1);
            }
    }
}

} // namespace univariate::survival
