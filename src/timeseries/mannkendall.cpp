/*
 * Tests a sequence of values for a monotonic trend and words the outcome as HTML. compute gets S
 * from mergeS, which counts falling pairs while it sorts, and then takes p from a table for up to
 * 10 values or from a normal approximation above that. pairwiseS reaches the same S by comparing
 * the pairs one by one. The order of the input is the time order, so it must not be sorted before
 * S is known.
 */
#include "timeseries/mannkendall.h"

#include "base/format.h"
#include "base/index.h"
#include "numlib/specfun.h"

#include <algorithm>
#include <cmath>

namespace timeseries::mannkendall {

using base::at;

namespace {

// Upper-tail probabilities of S without ties, two |S| per entry.
const std::vector<std::vector<double>>& table()
{
    // Row n - 4 belongs to n values. Without ties S has the parity of the number of pairs, so a
    // row steps through |S| by two: 4 values make 6 pairs, and its four entries stand for |S| = 0,
    // 2, 4 and 6.
    static const std::vector<std::vector<double>> t = {
        {0.625, 0.375, 0.167, 0.042},
        {0.592, 0.408, 0.242, 0.117, 0.042, 0.0083},
        {0.5, 0.36, 0.235, 0.136, 0.068, 0.028, 0.0083, 0.0014},
        {0.5, 0.386, 0.281, 0.191, 0.119, 0.068, 0.035, 0.015, 0.0054, 0.0014, 0.0002},
        {0.548, 0.452, 0.36, 0.274, 0.199, 0.138, 0.089, 0.054, 0.031, 0.016, 0.0071, 0.0028, 0.00087, 0.00019,
         0.000025},
        {0.54, 0.46, 0.381, 0.306, 0.238, 0.179, 0.13, 0.09, 0.06, 0.038, 0.022, 0.012, 0.0063, 0.0029, 0.0012, 0.00043,
         0.00012, 0.000025, 0.0000028},
        {0.5,   0.431,  0.364,  0.3,    0.242,  0.19,    0.146,   0.108,    0.078,    0.054,     0.036,     0.023,
         0.014, 0.0083, 0.0046, 0.0023, 0.0011, 0.00047, 0.00018, 0.000058, 0.000015, 0.0000028, 0.00000028},
    };
    return t;
}

// Sorts v[lo, hi) and returns the pairs i < j with v[i] > v[j] in it.
std::int64_t sortCount(std::vector<double>& v, std::vector<double>& tmp, std::size_t lo, std::size_t hi)
{
    if (hi - lo < 2)
        return 0;
    const std::size_t mid = lo + (hi - lo) / 2;
    // Pairs within a half are counted by the recursion, pairs across the halves by the merge
    // below.
    std::int64_t count = sortCount(v, tmp, lo, mid) + sortCount(v, tmp, mid, hi);
    std::size_t i = lo, j = mid, k = lo;
    while (i < mid && j < hi) {
        // Both halves are sorted, so when v[j] is smaller than v[i] it is smaller than the mid - i
        // values left there too. Merging {2, 5} with {1, 3} counts 2 for the 1 and 1 for the 3.
        // The strict comparison keeps equal values out of the count.
        if (v[j] < v[i]) {
            count += static_cast<std::int64_t>(mid - i);
            tmp[k++] = v[j++];
        } else {
            tmp[k++] = v[i++];
        }
    }
    while (i < mid)
        tmp[k++] = v[i++];
    while (j < hi)
        tmp[k++] = v[j++];
    // The caller's merge reads its halves from v, so the merged run must go back there.
    std::copy(tmp.begin() + static_cast<std::ptrdiff_t>(lo), tmp.begin() + static_cast<std::ptrdiff_t>(hi),
              v.begin() + static_cast<std::ptrdiff_t>(lo));
    return count;
}

} // namespace

// Adds the sign of the later value minus the earlier one: 1, 3, 2 gives 1 + 1 - 1 = 1. Elements
// equal to MISSING take part in no pair.
std::int64_t pairwiseS(const TarrayE& x, std::int32_t nall)
{
    std::int64_t s = 0;
    for (std::int32_t i = 1; i <= nall; ++i) {
        if (x[at(i)] == MISSING)
            continue;
        for (std::int32_t j = i + 1; j <= nall; ++j)
            if (x[at(j)] != MISSING)
                s += (x[at(j)] > x[at(i)]) - (x[at(j)] < x[at(i)]);
    }
    return s;
}

// All pairs are rising, falling or tied, and S is rising minus falling, hence pairs - ties - 2 *
// falling. For 1, 3, 2, 2 that is 6 - 1 - 2 * 2 = 1.
std::int64_t mergeS(const std::vector<double>& values)
{
    // Sorting works on a copy because the caller's order is the data being tested.
    std::vector<double> v = values, tmp(values.size());
    const std::int64_t discordant = sortCount(v, tmp, 0, v.size());
    // v is now sorted: pairs of equal values are neither.
    std::int64_t ties = 0;
    for (std::size_t i = 0; i < v.size();) {
        std::size_t j = i;
        while (j < v.size() && v[j] == v[i])
            ++j;
        const auto t = static_cast<std::int64_t>(j - i);
        ties += t * (t - 1) / 2;
        i = j;
    }
    const auto n = static_cast<std::int64_t>(values.size());
    return n * (n - 1) / 2 - ties - 2 * discordant;
}

// n must lie in 4..10, as it picks the table row directly.
double exactP(std::int32_t n, std::int64_t absS)
{
    const std::vector<double>& row = table()[at(n - 4)];
    const std::int64_t pairs = static_cast<std::int64_t>(n) * (n - 1) / 2;
    // Both forms number the possible |S| from 0: 0, 2, 4 for an even number of pairs and 1, 3, 5
    // for an odd one. For n = 5 and |S| = 6 the index is 3 and p is 0.117. Ties can give the other
    // parity, which moves up to the next tabulated |S|.
    const std::int64_t index = pairs % 2 == 0 ? (absS + 1) / 2 : absS / 2;
    return row[at(std::min<std::int64_t>(index, static_cast<std::int64_t>(row.size()) - 1))];
}

Result compute(const std::vector<double>& values)
{
    Result r;
    r.n = static_cast<std::int32_t>(values.size());
    if (r.n < kMinValues) {
        r.error = kTooFew;
        return r;
    }
    r.s = mergeS(values);
    if (r.n <= 10) {
        r.p = exactP(r.n, r.s < 0 ? -r.s : r.s);
        return r;
    }
    r.normal = true;
    std::vector<double> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    double g = 0.0;
    for (std::size_t i = 0; i < sorted.size();) {
        std::size_t j = i;
        while (j < sorted.size() && sorted[j] == sorted[i])
            ++j;
        const double t = static_cast<double>(j - i);
        // A value without a tie has t = 1 and adds nothing. A tied pair adds 2 * 1 * 9 = 18, which
        // lowers the variance by exactly 1.
        g += t * (t - 1.0) * (2.0 * t + 5.0);
        i = j;
    }
    const double n = r.n;
    const double sigma = std::sqrt((n * (n - 1.0) * (2.0 * n + 5.0) - g) / 18.0);
    // S is moved one step towards zero as a continuity correction: 11 values without ties have a
    // variance of 165, so S = 20 gives 19 / 12.85, about 1.48. S = 0 keeps z at 0, which also
    // avoids a division by zero when all values are equal and sigma is 0.
    if (r.s > 0)
        r.z = (static_cast<double>(r.s) - 1.0) / sigma;
    else if (r.s < 0)
        r.z = (static_cast<double>(r.s) + 1.0) / sigma;
    r.p = numlib::erfcomp(std::fabs(r.z) / std::sqrt(2.0));
    return r;
}

// Expects a Result whose error is empty; after a refusal, S and p are mere defaults.
std::string report(const Result& r)
{
    std::string s = "<b><i>S</i> :</b><ind x=\"100\">" + base::formatDefault(static_cast<double>(r.s)) + "<br>";
    if (r.normal)
        s += "<b><i>Z</i> :</b><ind x=\"100\">" + base::formatGeneral(r.z, 5, 2) + "<br>";
    s += "<b><i>p</i> (no trend):</b><ind x=\"100\">" + base::formatGeneral(r.p, 5, 2) + "<br>";
    // Significance is settled first, so the sign of S matters only below 0.05. S = 0 yields p of
    // at least 0.5 and cannot reach the last branch.
    if (r.p >= 0.05)
        s += "<br>There is no statistically significant trend<br>";
    else if (r.s > 0)
        s += "<br>There is a statistically significant increasing trend<br>";
    else
        s += "<br>There is a statistically significant decreasing trend<br>";
    return s;
}

} // namespace timeseries::mannkendall
