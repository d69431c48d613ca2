/*
 * Tests one column of numbers for outliers in three ways and turns the outcome into report text
 * and grid cells. compute drives the work: check refuses samples the formulas cannot handle, then
 * Grubbs' test, Dixon's simulated test (up to 30 values) and the stepwise procedure for several
 * outliers run on the same Sample. Values sit at x[1..n] behind a padding element, while row names
 * start at index 0, so lookups between the two shift by one. Dixon's p comes from the shared
 * random generator and therefore depends on its state at the call.
 */
#include "univariate/outlier.h"

#include "base/index.h"
#include "numlib/descstat.h"
#include "numlib/distrib.h"
#include "numlib/random.h"
#include "numlib/reportwriter.h"
#include "numlib/teststat.h"
#include "numlib/windowtext.h"

#include <algorithm>
#include <cmath>

namespace univariate::outlier {

namespace {

using base::at;

// Mean and sample standard deviation of v[0..m-1].
void meansd(const std::vector<double>& v, double& mean, double& sd)
{
    const auto m = static_cast<double>(v.size());
    double s = 0.0;
    for (double x : v)
        s += x;
    mean = s / m;
    double ss = 0.0;
    for (double x : v)
        ss += (x - mean) * (x - mean);
    // A single value leaves no degrees of freedom; 0 stands for its deviation instead of a
    // division by zero.
    sd = m > 1 ? std::sqrt(ss / (m - 1.0)) : 0.0;
}

// The position counts from 1, as in x, so the name is taken one entry earlier.
Suspect suspectAt(const Sample& s, int position)
{
    return {position, s.x[at(position)], s.rows[at(position - 1)]};
}

void verdict(numlib::ReportWriter& w, double p, const Suspect& suspect)
{
    if (p < 0.05)
        w.text("The value ")
            .num(suspect.value, 15)
            .text(" in row ")
            .plain(suspect.row)
            .text(" is an outlier at p&lt;0.05");
    else
        w.text("No significant outliers");
    w.text("<br><hr>");
}

} // namespace

Sample presentsample(const numlib::Tcolumns& columns, const numlib::Tcolumn& col)
{
    Sample s;
    // Fills x[0], which n() does not count, so that the first present value becomes x[1].
    s.x.push_back(0.0);
    // Element k of the column lies in the record's row col.firstrow - firstrow + k.
    const int offset = col.firstrow - columns.firstrow;
    // Element 0 of the column is padding too. With the record starting at row 3 and the column at
    // row 5, offset is 2 and element 1 belongs to row 3 of the record, named by rownames[2].
    for (int k = 1; k < static_cast<int>(col.vec.size()); ++k) {
        const double v = col.vec[at(k)];
        if (v == MISSING)
            continue;
        s.x.push_back(v);
        const int row = offset + k;
        // A row outside the list of names is called by its number within the record.
        s.rows.push_back(row >= 1 && row <= static_cast<int>(columns.rownames.size()) ? columns.rownames[at(row - 1)]
                                                                                      : std::to_string(row));
    }
    return s;
}

std::string check(const Sample& s)
{
    // Grubbs' test uses n - 2 degrees of freedom, so 3 is the smallest usable size; it also
    // guarantees that x[1] and x[2] exist for the comparison below.
    if (s.n() < 3)
        return kAtLeastThree;
    // Equal values compared as such: the rounding of their mean may leave
    // the standard deviation a little above 0.
    if (std::all_of(s.x.begin() + 2, s.x.end(), [&](double v) { return v == s.x[1]; }))
        return kAllEqual;
    return {};
}

double gcrit(double a, int n)
{
    double t = 0.0;
    // Only the square of t is used afterwards, so the quantile's sign does not matter. For a =
    // 0.05 and n = 10 the probability is 0.0025 with 8 degrees of freedom.
    numlib::tquantile(a / (2.0 * n), n - 2, t);
    const double en = n;
    return ((en - 1.0) / std::sqrt(en)) * std::sqrt(t * t / (en - 2.0 + t * t));
}

double grubbsp(double G, int n)
{
    // G = ((n-1)/sqrt(n)) sqrt(t^2 / (n - 2 + t^2)) solved for t; G cannot
    // exceed (n-1)/sqrt(n), where t is infinite and no sample goes further.
    const double en = n;
    // Positive while G is below its maximum. The values 0, 1, 2 give G = 1, room = 4 - 3 = 1, t =
    // sqrt(3) with 1 degree of freedom and a tail of 1/6, so p = 2 * 3 / 6 = 1.
    const double room = (en - 1.0) * (en - 1.0) - en * G * G;
    if (!(room > 0.0))
        return 0.0;
    const double t = std::sqrt(en * (en - 2.0) * G * G / room);
    return std::min(1.0, 2.0 * en * numlib::studentTail(t, en - 2.0));
}

void grubbs(const Sample& s, double& G, int& suspect, double& p)
{
    const int n = s.n();
    const double mean = numlib::meanvec(s.x);
    const double sd = numlib::stdevvec(s.x);
    // Below any possible distance, so the first value is always taken; the strict comparison then
    // keeps the earliest of equally distant values.
    double dmax = -1.0;
    suspect = 1;
    for (int i = 1; i <= n; ++i) {
        const double d = std::fabs(s.x[at(i)] - mean);
        if (d > dmax) {
            dmax = d;
            suspect = i;
        }
    }
    // The division relies on check having refused samples whose values are all equal.
    G = dmax / sd;
    p = grubbsp(G, n);
}

double dixonratio(const double* x, int n, bool& low)
{
    // The side is chosen by the outermost gaps alone, even where the numerator below spans two
    // gaps; equal gaps select the highest value. For 1, 2, 3, 4, 10 the gaps are 1 and 6, so the
    // ratio is 6 / 9.
    low = x[2] - x[1] > x[n] - x[n - 1];
    double num, den;
    if (n <= 7) {
        num = low ? x[2] - x[1] : x[n] - x[n - 1];
        den = x[n] - x[1];
    } else if (n <= 10) {
        num = low ? x[2] - x[1] : x[n] - x[n - 1];
        // Leaves out the extreme value at the opposite end, so that a second outlier there cannot
        // inflate the denominator.
        den = low ? x[n - 1] - x[1] : x[n] - x[2];
    } else if (n <= 13) {
        // Measures from the second neighbour, so that a close companion of the suspect does not
        // hide it.
        num = low ? x[3] - x[1] : x[n] - x[n - 2];
        den = low ? x[n - 1] - x[1] : x[n] - x[2];
    } else {
        num = low ? x[3] - x[1] : x[n] - x[n - 2];
        den = low ? x[n - 2] - x[1] : x[n] - x[3];
    }
    // The numerator's span lies inside the denominator's: 0/0 only.
    if (den == 0.0)
        return std::nan("");
    return num / den;
}

const char* dixonlabel(int n)
{
    // The size limits must stay the same as those in dixonratio, or the report names the wrong
    // ratio.
    return n <= 7 ? "(r10)" : n <= 10 ? "(r11)" : n <= 13 ? "(r21)" : "(r22)";
}

double dixonp(double Q, int n)
{
    for (int k = 0; k < kDixonDiscarded; ++k)
        numlib::randomnormal();
    // One element more than n, because the ratio and the sort index from 1.
    TarrayE v(at(n) + 1, 0.0);
    std::int64_t count = 0;
    bool low;
    for (int s = 0; s < kDixonSamples; ++s) {
        // Standard normal values suffice for any mean and spread: shifting or scaling a sample
        // leaves the ratio unchanged.
        for (int i = 1; i <= n; ++i)
            v[at(i)] = numlib::randomnormal();
        numlib::heapsortvec(n, v);
        const double q = dixonratio(v.data(), n, low);
        if (q >= Q) // never for a NaN q
            ++count;
    }
    return numlib::montecarlop(count, kDixonSamples);
}

Result compute(const Sample& s)
{
    Result r;
    r.error = check(s);
    if (!r.error.empty())
        return r;
    const int n = s.n();
    int suspect = 1;
    grubbs(s, r.G, suspect, r.pGrubbs);
    r.grubbsSuspect = suspectAt(s, suspect);
    r.dixon = n <= 30;
    if (r.dixon) {
        // Sorted with their positions.
        TarrayE x = s.x;
        // Original positions travel through the sort with the values, so that the suspect can be
        // traced back to its row.
        TarrayE pos(at(n) + 1, 0.0);
        for (int i = 1; i <= n; ++i)
            pos[at(i)] = i;
        numlib::heapsortpair(n, x, pos);
        bool low;
        r.dixonLabel = dixonlabel(n);
        r.Q = dixonratio(x.data(), n, low);
        // An undefined ratio skips the simulation and leaves the generator untouched.
        r.pDixon = std::isnan(r.Q) ? r.Q : dixonp(r.Q, n);
        r.dixonSuspect = suspectAt(s, static_cast<int>(pos[at(low ? 1 : n)]));
    }
    r.esd = computemultiple(s);
    return r;
}

std::string report(const Result& r)
{
    numlib::ReportWriter w;
    w.text("<b>Grubbs test</b><br><br>").line("<b><i>G</i>:</b>", 100, r.G, 4);
    w.line("<b><i>p(no outlier)</i>:</b>", 100, r.pGrubbs, 4).br();
    verdict(w, r.pGrubbs, r.grubbsSuspect);
    w.text("<br><b>Dixon <i>Q</i> test</b><br><br>");
    if (!r.dixon)
        return std::move(w.text(kDixonTooLarge)).str();
    w.line("<b><i>Q " + r.dixonLabel + "</i>:</b>", 100, r.Q, 4);
    w.line("<b><i>p(no outlier)</i>:</b>", 100, r.pDixon, 4).br();
    // A NaN p would fail the comparison in verdict and be reported as no outliers, so no verdict
    // is written.
    if (!std::isnan(r.Q))
        verdict(w, r.pDixon, r.dixonSuspect);
    return std::move(w).str();
}

numlib::TextGrid esdGrid(const Result& r)
{
    numlib::TextGrid cells{{"Row", "Value", "R", "Rcrit", "Outlier"}};
    for (const EsdRow& row : r.esd)
        cells.push_back(esdcells(row));
    return cells;
}

std::vector<EsdRow> computemultiple(const Sample& s)
{
    const int n = s.n();
    // A fifth of the sample, rounded down: 12 values give 2 steps, and 3 to 9 values give 1.
    const int k = std::max(1, n / 5);
    std::vector<double> v(s.x.begin() + 1, s.x.end());
    // Runs parallel to v and holds each value's position in the original sample.
    std::vector<int> pos(at(n));
    for (int i = 0; i < n; ++i)
        pos[at(i)] = i + 1;
    std::vector<EsdRow> rows;
    int last = 0;
    bool defined = true;
    for (int step = 1; step <= k; ++step) {
        // Size of v at this step, as each earlier step removed one value.
        const int m = n - step + 1;
        double mean, sd;
        meansd(v, mean, sd);
        std::size_t best = 0;
        double dmax = -1.0;
        for (std::size_t i = 0; i < v.size(); ++i) {
            const double d = std::fabs(v[i] - mean);
            if (d > dmax) {
                dmax = d;
                best = i;
            }
        }
        EsdRow row;
        row.row = s.rows[at(pos[best] - 1)];
        row.value = v[best];
        // Once the remaining values are all equal, R is not defined, here or later.
        if (sd == 0.0 || std::all_of(v.begin(), v.end(), [&](double x) { return x == v.front(); }))
            defined = false;
        if (defined) {
            row.R = dmax / sd;
            row.lambda = gcrit(0.05, m);
            row.significant = row.R > row.lambda;
            if (row.significant)
                last = step;
        }
        rows.push_back(row);
        // Both vectors lose the same element, or later steps would name the wrong rows.
        v.erase(v.begin() + static_cast<std::ptrdiff_t>(best));
        pos.erase(pos.begin() + static_cast<std::ptrdiff_t>(best));
    }
    // A later significant step marks the earlier ones too, since two outliers can mask each other
    // at first. If only step 2 of 3 is significant, steps 1 and 2 become outliers and step 3 does
    // not.
    for (int step = 1; step <= last; ++step)
        rows[at(step - 1)].outlier = true;
    return rows;
}

std::vector<std::string> esdcells(const EsdRow& row)
{
    // The order must match the header row in esdGrid.
    return {row.row, numlib::num(row.value, 15), numlib::num(row.R, 4), numlib::num(row.lambda, 4),
            row.outlier ? "Yes" : "No"};
}

} // namespace univariate::outlier
