/*
 * Turns columns of numbers into a first-order Markov chain and tests whether the next state
 * depends on the present one. build fills a local Chain in stages, from distinct values to
 * transition counts, row totals and probabilities, and moves it to the caller only at the end, so
 * a refusal leaves the caller's chain untouched. compute reads a built Chain without changing it
 * and relies on the positive row totals that build guarantees, since they end up in its divisors.
 * States are numbered from 1 throughout, and index 0 of the matrices is unused.
 */
#include "timeseries/markov.h"

#include "base/index.h"
#include "base/refusals.h"
#include "numlib/specfun.h"

#include <algorithm>

namespace timeseries::markov {

using base::at;

std::string build(const numlib::Tcolumns& columns, Chain& chain)
{
    if (columns.numcolumns < 1 || columns.columnlist.empty())
        return base::kNoDataSelected;
    std::vector<double> all;
    for (const auto& column : columns.columnlist)
        for (std::int32_t i = 1; i <= column->nall; ++i)
            if (column->vec[at(i)] != MISSING)
                all.push_back(column->vec[at(i)]);
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    if (all.empty())
        return base::kNoDataSelected;
    if (static_cast<std::int64_t>(all.size()) > kMaxStates)
        return "Too many different states (at most 1000)";
    Chain c;
    c.states = std::move(all);
    c.nsyms = static_cast<std::int32_t>(c.states.size());
    const auto stateOf = [&c](double v) {
        // Binary search in the sorted distinct values; with states 2, 5, 9 the value 5 gives state
        // 2. An exact match is certain because the states come from these same columns.
        return static_cast<std::int32_t>(std::lower_bound(c.states.begin(), c.states.end(), v) - c.states.begin()) + 1;
    };
    c.obsfreq.setlength(c.nsyms + 1, c.nsyms + 1);
    for (const auto& column : columns.columnlist) {
        // State 0 means no predecessor yet. Starting again for each column keeps the end of one
        // sequence from being counted as leading into the next.
        std::int32_t previous = 0;
        for (std::int32_t i = 1; i <= column->nall; ++i) {
            // A missing value is passed over without clearing previous, so 5, missing, 7 counts as
            // a transition from 5 to 7.
            if (column->vec[at(i)] == MISSING)
                continue;
            const std::int32_t state = stateOf(column->vec[at(i)]);
            if (previous > 0)
                c.obsfreq[previous][state] += 1.0;
            previous = state;
        }
    }
    c.obsrowtots.assign(at(c.nsyms + 1), 0.0);
    for (std::int32_t i = 1; i <= c.nsyms; ++i) {
        for (std::int32_t j = 1; j <= c.nsyms; ++j)
            c.obsrowtots[at(i)] += c.obsfreq[i][j];
        c.obsgrandtot += c.obsrowtots[at(i)];
        // A state seen only at the end of sequences has no outgoing transition, as 3 in 1, 2, 1,
        // 3. Its row total of zero would be the divisor of obsprob below.
        if (c.obsrowtots[at(i)] == 0.0)
            return "Found states without successors - exiting";
    }
    c.obsprob.setlength(c.nsyms + 1, c.nsyms + 1);
    for (std::int32_t i = 1; i <= c.nsyms; ++i)
        for (std::int32_t j = 1; j <= c.nsyms; ++j)
            c.obsprob[i][j] = c.obsfreq[i][j] / c.obsrowtots[at(i)];
    chain = std::move(c);
    return {};
}

Test compute(const Chain& c, bool embedded)
{
    const std::int32_t n = c.nsyms;
    Test t;
    t.expfreq.setlength(n + 1, n + 1);
    t.expprob.setlength(n + 1, n + 1);
    if (!embedded) {
        for (std::int32_t i = 1; i <= n; ++i)
            for (std::int32_t j = 1; j <= n; ++j) {
                t.expprob[i][j] = c.obsrowtots[at(j)] / c.obsgrandtot;
                t.expfreq[i][j] = t.expprob[i][j] * c.obsrowtots[at(i)];
            }
    } else {
        // The diagonal's expectations by iteration from 1000.
        TarrayDD e = c.obsfreq;
        for (std::int32_t i = 1; i <= n; ++i)
            e[i][i] = 1000.0;
        TarrayE a(at(n + 1), 0.0);
        double s = 0.0;
        for (int pass = 0; pass < 30; ++pass) {
            s = 0.0;
            for (std::int32_t i = 1; i <= n; ++i) {
                a[at(i)] = 0.0;
                for (std::int32_t j = 1; j <= n; ++j)
                    a[at(i)] += e[i][j];
                s += a[at(i)];
            }
            // Only the diagonal moves: each pass sets it to a * a / s, the value expected from the
            // current row total a and grand total s, while the off-diagonal counts stay as
            // observed.
            for (std::int32_t i = 1; i <= n; ++i)
                e[i][i] = s * (a[at(i)] / s) * (a[at(i)] / s);
        }
        for (std::int32_t i = 1; i <= n; ++i) {
            double row = 0.0;
            for (std::int32_t j = 1; j <= n; ++j) {
                const double v = i == j ? 0.0 : (a[at(i)] / s) * (a[at(j)] / s);
                t.expprob[i][j] = v;
                t.expfreq[i][j] = v * s;
                row += v;
            }
            // A single state leaves an empty row.
            if (row > 0.0)
                for (std::int32_t j = 1; j <= n; ++j)
                    t.expprob[i][j] /= row;
        }
    }
    for (std::int32_t i = 1; i <= n; ++i)
        for (std::int32_t j = 1; j <= n; ++j) {
            // The embedded diagonal has an expected frequency of zero, so its term would divide by
            // zero.
            if (embedded && i == j)
                continue;
            const double d = c.obsfreq[i][j] - t.expfreq[i][j];
            t.chi2 += d * d / t.expfreq[i][j];
        }
    // The embedded chain loses one more degree of freedom per state: 4 states give 9 for the
    // ordinary chain and 5 for the embedded one, and 2 states give -1, which leaves p undefined.
    t.dof = (n - 1) * (n - 1) - (embedded ? n : 0);
    t.pDefined = t.dof > 0;
    if (t.pDefined)
        t.p = numlib::gammaq(t.dof / 2.0, t.chi2 / 2.0);
    return t;
}

} // namespace timeseries::markov
