/*
 * Tests whether group means of y differ once a covariate x is allowed for, and whether the groups
 * share one slope. ancovaSamples turns column pairs into groups aligned by sheet row, compute
 * reduces them to sums and fits, and report and addgroups turn its result into text and plot
 * contents. compute divides by k - 1 and so relies on the two or more groups that ancovaSamples
 * ensures. Point vectors count from 1, with slot 0 a filler, while the per-group vectors and the
 * names count from 0.
 */
#include "univariate/ancova.h"

#include "graph/core/builders.h"
#include "graph/core/colormaps.h"
#include "graph/core/lines.h"
#include "numlib/descstat.h"
#include "numlib/reportwriter.h"

#include <algorithm>

namespace univariate::ancova {

Selection ancovaSamples(const numlib::Tcolumns& columns)
{
    // A non-empty error means the input is not to be used: groups ahead of the failing one may
    // already be in it.
    Selection sel;
    const auto m = static_cast<int>(columns.columnlist.size());
    if (m <= 2) {
        sel.error = kFourColumns;
        return sel;
    }
    // Three columns pass the check above and are refused here, so the smallest selection accepted
    // is four columns, or two groups.
    if (m % 2 != 0) {
        sel.error = kEvenColumns;
        return sel;
    }
    for (int g = 0; g < m / 2; ++g) {
        const numlib::Tcolumn& x = *columns.columnlist[static_cast<std::size_t>(2 * g)];
        const numlib::Tcolumn& y = *columns.columnlist[static_cast<std::size_t>(2 * g + 1)];
        if (x.nall != y.nall) {
            sel.error = kUnequalPoints;
            return sel;
        }
        // Both columns have the same nall by now, so testing x covers y. The rows with both values
        // present can still be fewer; compute counts those itself.
        if (x.nall < 3) {
            sel.error = kThreePoints;
            return sel;
        }
        // Values are paired by sheet row, element i of a group being the
        // selection's row i: a column that starts lower than its partner has
        // its first values in later rows, not beside the partner's first.
        Group group;
        group.yName = y.name;
        // Enough rows to reach the end of the later column. With a selection from row 2, x from
        // row 2 and y from row 4, each with nall = 5, this is max(7, 9) - 2 = 7.
        const int rows = std::max(x.firstrow + x.nall, y.firstrow + y.nall) - columns.firstrow;
        group.x.assign(static_cast<std::size_t>(std::max(rows, 0)) + 1, MISSING);
        group.y.assign(group.x.size(), MISSING);
        const auto place = [&columns](const numlib::Tcolumn& c, TarrayE& to) {
            for (int k = 1; k <= c.nall && k < static_cast<int>(c.vec.size()); ++k) {
                // In a selection from row 2, the first value of a column starting in row 4 gets i
                // = 4 - 2 + 1 = 3; slots 1 and 2 stay MISSING.
                const int i = c.firstrow - columns.firstrow + k;
                if (i >= 1 && i < static_cast<int>(to.size()))
                    to[static_cast<std::size_t>(i)] = c.vec[static_cast<std::size_t>(k)];
            }
        };
        place(x, group.x);
        place(y, group.y);
        sel.input.groups.push_back(std::move(group));
    }
    sel.input.rownames = columns.rownames;
    sel.input.rowsymbols = columns.rowsymbols;
    return sel;
}

namespace {

// The rows of a group with both values present, as 1-based vectors.
void present(const Group& g, TarrayE& x, TarrayE& y, std::vector<int>& rows)
{
    // compute reuses these vectors for each group, so they are cut back to the filler in slot 0
    // before values are appended.
    x.assign(1, 0.0);
    y.assign(1, 0.0);
    rows.clear();
    for (std::size_t i = 1; i < g.x.size(); ++i)
        if (g.x[i] != MISSING && g.y[i] != MISSING) {
            x.push_back(g.x[i]);
            y.push_back(g.y[i]);
            // The original row is kept because dropping incomplete rows shifts the positions;
            // names and symbols are looked up by it later.
            rows.push_back(static_cast<int>(i));
        }
}

// Entry `row` (1-based) of a row list; empty past its end.
std::string entry(const StringList& list, int row)
{
    return row >= 1 && static_cast<std::size_t>(row) <= list.size() ? list[static_cast<std::size_t>(row) - 1]
                                                                    : std::string();
}

} // namespace

Result compute(const Input& in)
{
    Result res;
    const auto k = static_cast<int>(in.groups.size());
    double Wxx = 0, Wyy = 0, Wxy = 0, Tx = 0, Ty = 0, Txx = 0, Tyy = 0, Txy = 0, R = 0;
    int N = 0;
    TarrayE x, y;
    std::vector<int> rows;
    for (const Group& g : in.groups) {
        present(g, x, y, rows);
        const auto n = static_cast<int>(rows.size());
        double Sx = 0, Sy = 0, Sxx = 0, Syy = 0, Sxy = 0;
        for (int i = 1; i <= n; ++i) {
            Sx += x[i];
            Sy += y[i];
            Sxx += x[i] * x[i];
            Syy += y[i] * y[i];
            Sxy += x[i] * y[i];
        }
        // Equal x values compared as values: their corrected sum can round to a tiny non-zero.
        const bool equalX = n == 0 || std::all_of(x.begin() + 1, x.end(), [&](double v) { return v == x[1]; });
        const double SSx = n > 0 ? Sxx - Sx * Sx / n : 0.0;
        // No complete row, or just one, also counts as equal x. This leaves n at 2 or more for the
        // divisions below and SSx non-zero for the slope terms.
        if (equalX || SSx == 0.0) {
            res.error = kEqualX;
            return res;
        }
        const double SSy = Syy - Sy * Sy / n, SPxy = Sxy - Sx * Sy / n;
        Wxx += SSx;
        Wyy += SSy;
        Wxy += SPxy;
        Tx += Sx;
        Ty += Sy;
        Txx += Sxx;
        Tyy += Syy;
        Txy += Sxy;
        N += n;
        // R gathers the part of y's variation that each group's own line explains. For x = 1, 2, 3
        // and y = 2, 4, 7, SSx = 2 and SPxy = 31 - 6 * 13 / 3 = 5, which adds 12.5.
        R += SPxy * SPxy / SSx;
        double a = 0, b = 0, siga = 0, sigb = 0, chi2 = 0, q = 0;
        bool failed = false;
        const TarrayE sig(x.size(), 1.0);
        numlib::linefit(x, y, n, sig, 0, a, b, siga, sigb, chi2, q, false, failed);
        res.n.push_back(n);
        res.meanX.push_back(Sx / n);
        res.meanY.push_back(Sy / n);
        res.intercept.push_back(a);
        res.slope.push_back(b);
        // The search skips slot 0, whose filler 0.0 would otherwise become the minimum of a group
        // of positive x values.
        res.minX.push_back(*std::min_element(x.begin() + 1, x.end()));
        res.maxX.push_back(*std::max_element(x.begin() + 1, x.end()));
        GroupPoints points{x, y, {}, {}};
        for (int row : rows) {
            points.names.push_back(entry(in.rownames, row));
            points.symbols.push_back(entry(in.rowsymbols, row));
        }
        res.points.push_back(std::move(points));
    }
    // What remains of the within-group variation of y after fitting parallel lines with the pooled
    // slope. It is zero when the points lie exactly on such lines, which includes y being constant
    // within every group.
    const double ssError = Wyy - Wxy * Wxy / Wxx;
    if (ssError == 0.0) {
        res.error = kEqualY;
        return res;
    }
    // The same sums taken about the grand means, as if there were no groups. Their residual less
    // the within-group one is what the adjusted means account for.
    const double TSSx = Txx - Tx * Tx / N, TSSy = Tyy - Ty * Ty / N, TSPxy = Txy - Tx * Ty / N;
    res.k = k;
    res.N = N;
    res.ssTotal = TSSy - TSPxy * TSPxy / TSSx;
    res.ssError = ssError;
    res.ssMeans = res.ssTotal - ssError;
    res.dfMeans = k - 1;
    // One degree of freedom goes to each group's mean and one to the shared slope: two groups of
    // three rows leave 6 - 2 - 1 = 3.
    res.dfError = N - k - 1;
    res.msMeans = res.ssMeans / res.dfMeans;
    res.msError = res.dfError > 0 ? ssError / res.dfError : 0.0;
    res.f = twowayanova::ftest(res.msMeans, res.dfMeans, res.msError, res.dfError);
    res.bwg = Wxy / Wxx;
    // The gain from giving each group its own slope. Subtracting it from ssError leaves Wyy - R,
    // the residual about the separate lines. Two groups with two complete rows each give df2 = 0,
    // and the error mean square is then passed as 0 instead of dividing.
    const double ssSlopes = R - Wxy * Wxy / Wxx;
    const int df2 = N - 2 * k;
    res.slopes = twowayanova::ftest(ssSlopes / (k - 1), k - 1, df2 > 0 ? (ssError - ssSlopes) / df2 : 0.0, df2);

    const double grandX = Tx / N;
    res.groupsGrid.push_back({"", "Mean", "Adjusted mean", "Slope"});
    for (int g = 0; g < k; ++g) {
        const auto ug = static_cast<std::size_t>(g);
        // Moves the group's mean along the pooled slope to the grand mean of x. With meanY = 10,
        // meanX = 4, grandX = 3 and a slope of 2, the adjusted mean is 8.
        res.adjMean.push_back(res.meanY[ug] - res.bwg * (res.meanX[ug] - grandX));
        res.groupsGrid.push_back({in.groups[ug].yName, numlib::num(res.meanY[ug], 5), numlib::num(res.adjMean[ug], 5),
                                  numlib::num(res.slope[ug], 5)});
    }
    return res;
}

std::string report(const Result& r)
{
    numlib::ReportWriter w;
    w.text("<b>Test for equal means, adjusted for covariate</b><br><br><b>");
    w.tab(100).text("Sum of sqrs").tab(200).text("df").tab(250).text("Mean square");
    w.tab(350).text("<i>F</i>").tab(450).text("<i>p</i> (same)").text("</b><br><b>Adj. mean:</b>");
    twowayanova::tableline(w, r.ssMeans, r.dfMeans, r.msMeans, &r.f);
    w.text("<b>Adj. error:</b>");
    twowayanova::tableline(w, r.ssError, r.dfError, r.msError, nullptr);
    // The two degrees of freedom add up to N - 2, one below the usual N - 1 because of the
    // covariate.
    w.text("<b>Adj. total:</b>").tab(100).num(r.ssTotal, 6).tab(200).text(std::to_string(r.dfMeans + r.dfError));
    w.text("<br><br><b>Homogeneity (equality) of slopes:</b><br>");
    w.text("<b><i>F</i> :</b>").tab(100);
    w.text(r.slopes.na ? std::string("NA") : numlib::num(r.slopes.F, 4)).br();
    w.text("<b><i>p</i> (same)</b>").tab(100);
    w.text(r.slopes.na ? std::string("NA") : numlib::num(r.slopes.p, 4)).br();
    return std::move(w).str();
}

void addgroups(graph::grcontext& g, const Result& r, bool labels)
{
    const auto k = static_cast<int>(r.points.size());
    std::vector<std::uint32_t> colours;
    graph::makecolors(colours, k, g.discretecolorscheme);
    // Guarantees one entry per group for the indexing below, whatever number makecolors delivered;
    // added entries share one fallback colour.
    colours.resize(static_cast<std::size_t>(k), 0xFF000000);
    g.axes = true;
    for (int gi = 0; gi < k; ++gi) {
        const auto ug = static_cast<std::size_t>(gi);
        const GroupPoints& p = r.points[ug];
        for (std::size_t i = 0; i < p.names.size(); ++i)
            graph::addsymbol(g, p.x[i + 1], p.y[i + 1], 1, p.symbols[i], p.names[i], colours[ug]);
        if (labels)
            graph::addlabels(g, p.x, p.y, 0xFF0000FF, p.names, true, false);
        // Uses the group's own fit, not the pooled slope, and ends the line at the group's
        // smallest and largest x so that it stays within the data.
        const double a = r.intercept[ug], b = r.slope[ug];
        graph::addline(g, r.minX[ug], a + b * r.minX[ug], r.maxX[ug], a + b * r.maxX[ug], 1, colours[ug],
                       graph::DashStyle::Solid, -1);
    }
}

} // namespace univariate::ancova
