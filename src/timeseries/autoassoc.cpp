/*
 * Measures how often positions a given lag apart in a sequence hold the same state, and how likely
 * that is by chance. The data passes check first, then compute runs autoassoc for the association,
 * the expected value and a chi-square p. When exact values are wanted, norep_perm then replaces
 * the p values by walking through the rearrangements without equal neighbours, using the
 * associations already in cvec as thresholds. Arrays are used from index 1, so lag k sits at
 * element k + 1.
 */
#include "timeseries/autoassoc.h"

#include "base/format.h"
#include "base/refusals.h"
#include "numlib/descstat.h"

#include <algorithm>
#include <cmath>

namespace timeseries::autoassoc {

namespace {

// Equal pairs and valid pairs at lag k.
void pairs(const TarrayE& v, std::int32_t n, std::int32_t k, std::int32_t& m, std::int32_t& e)
{
    m = e = 0;
    for (std::int32_t j = 1; j <= n - k; ++j) {
        const double a = v[static_cast<std::size_t>(j)], b = v[static_cast<std::size_t>(j + k)];
        if (a == MISSING || b == MISSING)
            continue;
        ++m;
        if (a == b)
            ++e;
    }
}

// Walks through the distinct orders of permvec, swapping in place and filling positions from n
// down to 1. For the states 1, 1, 2 it counts a single order, 1, 2, 1. totperm is a reference, so
// the total reaches the caller directly, while counts gathers per lag the orders that reach cvec.
struct Enumeration {
    const TarrayE& cvec;
    TarrayE& counts;
    std::int32_t n, cn;
    double& totperm;
    const base::ProgressCallback& progress;
    std::int64_t visited = 0;

    void finishperm(const TarrayE& permvec)
    {
        // enumerate returns at position 1 before comparing neighbours, so this last pair has to be
        // tested here.
        if (permvec[1] == permvec[2])
            return;
        totperm += 1;
        for (std::int32_t k = 0; k < cn; ++k) {
            std::int32_t m = 0, e = 0;
            pairs(permvec, n, k, m, e);
            // Both sides come from the same integer division in double, so an order with the same
            // pair counts as the given sequence compares equal and is counted without a tolerance.
            // m is counted afresh for every order because moving missing cells changes the number
            // of valid pairs.
            if (m > 0 && static_cast<double>(e) / m >= cvec[static_cast<std::size_t>(k + 1)])
                counts[static_cast<std::size_t>(k + 1)] += 1;
        }
    }

    void enumerate(TarrayE& permvec, std::int32_t pos)
    {
        if (pos == 1) {
            if (++visited % 10000 == 0)
                base::step(progress, 0, 0);
            finishperm(permvec);
            return;
        }
        for (std::int32_t i = 1; i <= pos; ++i) {
            // Only the last occurrence of each value is tried here.
            bool later = false;
            for (std::int32_t q = i + 1; q <= pos && !later; ++q)
                later = permvec[static_cast<std::size_t>(q)] == permvec[static_cast<std::size_t>(i)];
            if (later)
                continue;
            // The chosen value goes to pos and stays there during the recursion. The second swap
            // restores the order, without which the remaining values of i would pick from a
            // changed set.
            std::swap(permvec[static_cast<std::size_t>(i)], permvec[static_cast<std::size_t>(pos)]);
            // Cutting the branch here skips every order that ends in this repetition. Missing
            // cells compare equal to one another as well, so two of them cannot stand side by
            // side.
            if (!(pos < n && permvec[static_cast<std::size_t>(pos)] == permvec[static_cast<std::size_t>(pos + 1)]))
                enumerate(permvec, pos - 1);
            std::swap(permvec[static_cast<std::size_t>(i)], permvec[static_cast<std::size_t>(pos)]);
        }
    }
};

} // namespace

std::string check(const numlib::Tcolumns& columns, Data& data)
{
    if (columns.columnlist.size() != 1)
        return base::kOneColumn;
    const numlib::Tcolumn& c = *columns.columnlist[0];
    if (c.nall < 4)
        return kFourValues;
    if (c.vec.empty() || numlib::varvec(c.vec) == 0)
        return kAllEqual;
    // data is written only after the checks have passed. n counts missing cells too, so 9 cells
    // give cn = 4 and the lags 0 to 3.
    data.vec = c.vec;
    data.n = c.nall;
    data.cn = c.nall / 2;
    return {};
}

double autoassoc(const TarrayE& vec, TarrayE& cvec, TarrayE& pvec, std::int32_t n, std::int32_t cn)
{
    TarrayE sorted(vec.begin(), vec.begin() + n + 1);
    numlib::heapsortvec(n, sorted);
    // i becomes the number of valid values, which relies on the sort leaving missing cells at the
    // end.
    std::int32_t i = 0;
    while (i < n && sorted[static_cast<std::size_t>(i + 1)] != MISSING)
        ++i;
    double sumsq = 0;
    for (std::int32_t j = 1; j <= i;) {
        std::int32_t c = 0;
        const double state = sorted[static_cast<std::size_t>(j)];
        while (j <= i && sorted[static_cast<std::size_t>(j)] == state) {
            ++c;
            ++j;
        }
        sumsq += static_cast<double>(c) * c;
    }
    // The chance that two different positions drawn at random hold the same state. The states 1,
    // 1, 2, 2 give sumsq = 8 and i = 4, so d = (8 - 4) / (16 - 4) = 1/3.
    const double d = (sumsq - i) / (static_cast<double>(i) * i - i);
    for (std::int32_t k = 0; k < cn; ++k) {
        std::int32_t m = 0, e = 0;
        pairs(vec, n, k, m, e);
        const auto at = static_cast<std::size_t>(k + 1);
        if (m == 0) {
            cvec[at] = MISSING;
            pvec[at] = MISSING;
            continue;
        }
        cvec[at] = static_cast<double>(e) / m;
        // At either limit one of the expected counts below, d * m or (1 - d) * m, would be zero
        // and the division undefined.
        if (d <= 0 || d >= 1) {
            pvec[at] = MISSING;
            continue;
        }
        // Yates's correction: both cells deviate by the same amount, which
        // shrinks by 0.5 towards zero and never below it.
        const double dev = std::max(0.0, std::fabs(e - d * m) - 0.5);
        // With d = 0.5, m = 10 and e = 8, dev is 3 - 0.5 = 2.5 and X2 is 6.25 / 5 + 6.25 / 5 =
        // 2.5, giving a p of about 0.11.
        const double X2 = dev * dev / (d * m) + dev * dev / ((1 - d) * m);
        // Q(1/2, X2/2), the chi-square upper tail with one degree of freedom,
        // is erfc(sqrt(X2/2)) exactly; erfc keeps full precision in the tail.
        pvec[at] = std::erfc(std::sqrt(X2 / 2));
    }
    return d;
}

void norep_perm(const TarrayE& vec, const TarrayE& cvec, TarrayE& pvec, std::int32_t n, std::int32_t cn,
                double& totperm, const base::ProgressCallback& progress)
{
    TarrayE counts(static_cast<std::size_t>(cn + 1), 0.0);
    TarrayE permvec(vec.begin(), vec.begin() + n + 1);
    totperm = 0;
    Enumeration e{cvec, counts, n, cn, totperm, progress};
    e.enumerate(permvec, n);
    // A lag without pairs has no association and so no p.
    for (std::int32_t k = 1; k <= cn; ++k) {
        const auto at = static_cast<std::size_t>(k);
        pvec[at] = totperm > 0 && cvec[at] != MISSING ? counts[at] / totperm : MISSING;
    }
}

Result compute(const Data& data, bool norep, const base::ProgressCallback& progress)
{
    Result r;
    r.cvec.assign(static_cast<std::size_t>(data.cn + 1), 0);
    r.pvec.assign(static_cast<std::size_t>(data.cn + 1), 0);
    // Must come before norep_perm, which compares against r.cvec and overwrites the chi-square
    // values in r.pvec.
    r.d = autoassoc(data.vec, r.cvec, r.pvec, data.n, data.cn);
    if (norep) {
        r.exact = true;
        norep_perm(data.vec, r.cvec, r.pvec, data.n, data.cn, r.totperm, progress);
    }
    return r;
}

std::string expectedText(double d)
{
    return base::formatGeneral(d, 4);
}

std::vector<StringList> fillTable(const Result& r)
{
    std::vector<StringList> rows;
    rows.push_back({"Lag", "Association", "p(no assoc.)"});
    for (std::size_t p = 1; p < r.cvec.size(); ++p)
        rows.push_back({std::to_string(p - 1), correlogram::cell(r.cvec[p]), correlogram::cell(r.pvec[p])});
    return rows;
}

void columnsPlot(graph::grcontext& g, const Result& r, correlogram::PlotStyle style, bool pvalues)
{
    correlogram::drawSeries(g, r.cvec, 0, 0xFF000000u, style, 1, 1, 0xFF0000FFu);
    if (pvalues)
        correlogram::addSeriesRuns(g, r.pvec, 0, 0xFFFF0000u, graph::DashStyle::Solid);
}

} // namespace timeseries::autoassoc
