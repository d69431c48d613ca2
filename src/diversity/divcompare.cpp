/*
 * Compares two samples by eleven diversity statistics and tests their differences against random
 * tables. observe() reduces each column to totals and statistics and marks the Result as stopped
 * at a column whose total is 0. permute() continues from that Result, so it must come second: it
 * reads the options and observed values stored there, draws tables with the same margins and turns
 * the hits into p values. cells() lays the finished Result out as text, leaving the p column empty
 * when no test was made.
 */
#include "diversity/divcompare.h"

#include "base/format.h"
#include "base/messages.h"
#include "diversity/diversity.h"
#include "numlib/cellchecks.h"
#include "numlib/replicates.h"
#include "numlib/teststat.h"

#include <cmath>
#include <limits>

namespace diversity::divperm {

const char* const kRowLabels[kStats] = {"Taxa S",         "Individuals",  "Dominance",    "Shannon H",
                                        "Evenness e^H/S", "Simpson indx", "Menhinick",    "Margalef",
                                        "Equitability J", "Fisher alpha", "Berger-Parker"};

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The largest grand total of the random tables, and its refusal.
constexpr double kMaxPermutedTotal = 200000;
constexpr const char* kTooManyToPermute = "Error in permutation, N>200000";

double cellValue(double v)
{
    return v == MISSING ? 0.0 : v;
}

// N and the largest count of a column from the truncated cells; S the cells > 0.
void totals(const TarrayE& x, std::int32_t m, double& N, double& nmax, std::int32_t& S)
{
    N = 0.0;
    nmax = 0.0;
    S = 0;
    for (std::int32_t i = 1; i <= m; ++i) {
        const double v = x[static_cast<std::size_t>(i)];
        if (v == MISSING)
            continue;
        // Presence is judged before truncation, so cells 0.5 and 2.7 give S = 2 but N = 2 and nmax
        // = 2.
        if (v > 0.0)
            ++S;
        N += std::trunc(v);
        nmax = std::max(nmax, std::trunc(v));
    }
}

} // namespace

std::string check(const TarrayDD& arr, std::int32_t rows, std::int32_t cols)
{
    if (cols != 2)
        return base::kTwoColumns;
    if (numlib::anynegative(arr, rows, cols))
        return base::kNegativeNotSupported;
    return {};
}

// Reads x from index 1. N and nmax come from the caller, and N must not be 0, because the
// proportions and Berger-Parker divide by it.
Stats statistics(const double* x, std::int32_t m, double N, double nmax, const Options& options)
{
    Stats s{};
    std::int32_t S = 0;
    double sumsq = 0.0, sumpair = 0.0, H = 0.0;
    for (std::int32_t i = 1; i <= m; ++i) {
        const double v = x[i];
        // Absent taxa must be skipped, since 0 * log(0) would turn the whole of H into NaN.
        if (!(v > 0.0))
            continue;
        ++S;
        const double p = v / N;
        sumsq += p * p;
        sumpair += v * (v - 1.0);
        H -= p * std::log(p);
    }
    double D = sumsq;
    if (options.unbiased) {
        // With N = 1 there are no pairs to draw, and the quotient would be 0 / 0. Counts 3 and 1
        // give 6 / 12 = 0.5 here, against 0.625 for the plain sum of squares.
        D = N * (N - 1.0) == 0.0 ? kNaN : sumpair / (N * (N - 1.0));
        H += (S - 1.0) / (2.0 * N);
    }
    s[sTaxa] = S;
    s[sIndividuals] = N;
    s[sDominance] = D;
    s[sShannon] = H;
    s[sEvenness] = std::exp(H) / S;
    s[sSimpson] = 1.0 - D;
    s[sMenhinick] = S / std::sqrt(N);
    // log(N) is 0 at N = 1, as log(S) is at S = 1 on the next line, so both ratios are left
    // undefined there.
    s[sMargalef] = N > 1.0 ? (S - 1.0) / std::log(N) : kNaN;
    s[sEquitability] = S > 1 ? H / std::log(static_cast<double>(S)) : kNaN;
    s[sFisher] = alpha::fisheralpha(N, S);
    s[sBerger] = nmax / N;
    return s;
}

Result observe(const Input& input, const Options& options)
{
    Result r;
    r.options = options;
    const TarrayE* cols[2] = {&input.x1, &input.x2};
    Stats* out[2] = {&r.observed1, &r.observed2};
    r.written = 0;
    for (int c = 0; c < 2; ++c) {
        double N = 0.0, nmax = 0.0;
        std::int32_t S = 0;
        totals(*cols[c], input.m, N, nmax, S);
        Stats& s = *out[c];
        // Filling with NaN first means that an early return below leaves only the two totals
        // defined.
        s.fill(kNaN);
        s[sTaxa] = S;
        s[sIndividuals] = N;
        // A column can have positive cells and still stop here: 0.4 and 0.7 both truncate to 0.
        if (N == 0.0) {
            r.stopped = true;
            return r;
        }
        std::vector<double> x(static_cast<std::size_t>(input.m) + 1);
        for (std::int32_t i = 1; i <= input.m; ++i)
            x[static_cast<std::size_t>(i)] = cellValue((*cols[c])[static_cast<std::size_t>(i)]);
        s = statistics(x.data(), input.m, N, nmax, options);
        s[sTaxa] = S;
        // Counts completed samples only: it stays 0 when the first column stops and 1 when the
        // second does, which cells() relies on.
        ++r.written;
    }
    return r;
}

void permute(const Input& input, Result& r, const base::ProgressCallback& progress)
{
    if (r.stopped)
        return;
    // The observed table: rows with a truncated count of at least 1. A count
    // is held just above the largest total the random tables take, so no sum
    // overflows and such a table is refused below.
    const auto whole = [](double v) {
        return static_cast<std::int32_t>(std::min(std::trunc(cellValue(v)), kMaxPermutedTotal + 1.0));
    };
    // Index 0 is a filler in both vectors. rowt grows with the rows kept, so rowt[i] belongs to
    // table[i - 1].
    TarrayI rowt(1, 0), colt(3, 0);
    // 64 bits are needed because cells are capped one by one: about 10,800 cells of 200001 already
    // exceed a 32-bit sum.
    std::int64_t total1 = 0, total2 = 0;
    std::vector<std::array<std::int32_t, 2>> table;
    for (std::int32_t i = 1; i <= input.m; ++i) {
        const std::int32_t a = whole(input.x1[static_cast<std::size_t>(i)]);
        const std::int32_t b = whole(input.x2[static_cast<std::size_t>(i)]);
        if (a >= 1 || b >= 1) {
            table.push_back({a, b});
            rowt.push_back(a + b);
            total1 += a;
            total2 += b;
        }
    }
    // Each column total is tested separately, which also guarantees that the two narrowing casts
    // below fit.
    if (total1 > kMaxPermutedTotal || total2 > kMaxPermutedTotal) {
        r.error = kTooManyToPermute;
        return;
    }
    colt[1] = static_cast<std::int32_t>(total1);
    colt[2] = static_cast<std::int32_t>(total2);
    const auto rows = static_cast<std::int32_t>(table.size());
    // These work variables live outside the drawing lambda and are passed to randomtable again for
    // each table, so what one call leaves in them reaches the next.
    TarrayI jwork(3, 0);
    TarrayII matrix(rows + 1, 3);
    TarrayE logfact;
    bool key = false;
    std::int32_t ifault = 0, ntotal = 0, nrowm = 0, ncolm = 0;
    const double N[2] = {static_cast<double>(colt[1]), static_cast<double>(colt[2])};

    Stats diff{};
    // A NaN on either side makes the difference NaN. No table can then score a hit, and the p
    // value is set to NaN at the end.
    for (int k = 0; k < kStats; ++k)
        diff[static_cast<std::size_t>(k)] =
            std::fabs(r.observed1[static_cast<std::size_t>(k)] - r.observed2[static_cast<std::size_t>(k)]);
    std::array<std::int32_t, kStats> count{};
    // The random tables drawn in the serial order (both columns of each), the
    // diversities of their columns on every core.
    std::vector<char> hits(static_cast<std::size_t>(kTables) * kStats, 0);
    bool failed = false;
    // A replicate is a flat buffer read from index 1, with column 1 in 1..rows and column 2 after
    // it. With 3 rows, the first cell of column 2 is v[4].
    numlib::eachReplicate(
        kTables, 2 * rows,
        [&](double* v) {
            if (!failed)
                numlib::randomtable(rows, 2, rowt, colt, jwork, matrix, key, ifault, ntotal, nrowm, ncolm, logfact);
            // The first fault is kept: no later table is drawn, so ifault still holds its code
            // afterwards. The remaining buffers are zeroed, and their hits are discarded by the
            // return below.
            failed = failed || ifault != 0;
            for (std::int32_t i = 1; i <= rows; ++i) {
                v[i] = failed ? 0.0 : matrix[i][1];
                v[rows + i] = failed ? 0.0 : matrix[i][2];
            }
        },
        [&](std::int32_t t, const double* v) {
            Stats st[2];
            thread_local std::vector<double> x;
            // The scratch vector outlives a replicate and even a run on its thread, so its length
            // and contents are reset here.
            x.assign(static_cast<std::size_t>(rows) + 1, 0.0);
            for (int c = 0; c < 2; ++c) {
                double nmax = 0.0;
                for (std::int32_t i = 1; i <= rows; ++i) {
                    x[static_cast<std::size_t>(i)] = v[c * rows + i];
                    nmax = std::max(nmax, x[static_cast<std::size_t>(i)]);
                }
                // The column totals are fixed by the margins, so N is the same for every table,
                // while nmax has to be found again.
                st[c] = statistics(x.data(), rows, N[c], nmax, r.options);
                // Random tables keep 0 for Equitability with S <= 1 and for
                // Fisher's alpha without a root.
                if (!(st[c][sEquitability] == st[c][sEquitability]))
                    st[c][sEquitability] = 0.0;
                if (std::isnan(st[c][sFisher]))
                    st[c][sFisher] = 0.0;
            }
            char* h = hits.data() + static_cast<std::size_t>(t) * kStats;
            // Ties count as hits, so a table that equals the observed difference raises the p
            // value.
            for (int k = 0; k < kStats; ++k)
                h[k] = std::fabs(st[0][static_cast<std::size_t>(k)] - st[1][static_cast<std::size_t>(k)]) >=
                               diff[static_cast<std::size_t>(k)]
                           ? 1
                           : 0;
        },
        [&](std::int64_t done, std::int64_t total) {
            base::step(progress, done, total);
            return true;
        });
    if (failed) {
        r.error = ifault == 5 ? kTooManyToPermute : "Error " + std::to_string(ifault) + " in permutation";
        return;
    }
    // Summing waits until the replicates are finished, so count needs no protection.
    for (std::size_t t = 0; t < static_cast<std::size_t>(kTables); ++t)
        for (int k = 0; k < kStats; ++k)
            count[static_cast<std::size_t>(k)] += hits[t * kStats + static_cast<std::size_t>(k)];
    for (int k = 0; k < kStats; ++k) {
        const auto kk = static_cast<std::size_t>(k);
        r.p[kk] = std::isnan(diff[kk]) ? kNaN : numlib::montecarlop(count[kk], kTables);
    }
    r.tested = true;
}

std::vector<std::vector<std::string>> cells(const Result& r, const std::string& name1, const std::string& name2)
{
    // Indexed by column, then row. Row 0 holds the headings, so statistic k sits at row k + 1.
    std::vector<std::vector<std::string>> g(4, std::vector<std::string>(kStats + 1));
    for (int k = 0; k < kStats; ++k)
        g[0][static_cast<std::size_t>(k) + 1] = kRowLabels[k];
    g[1][0] = name1;
    g[2][0] = name2;
    g[3][0] = "Perm p(eq)";
    const Stats* obs[2] = {&r.observed1, &r.observed2};
    // The sample that stopped is still shown with its two totals: written = 0 shows one sample,
    // written = 1 shows both.
    const int shownSamples = r.stopped ? r.written + 1 : 2;
    for (int c = 0; c < shownSamples; ++c) {
        const Stats& s = *obs[c];
        auto& col = g[static_cast<std::size_t>(c) + 1];
        col[1] = base::formatWhole(s[sTaxa]);
        col[2] = base::formatWhole(s[sIndividuals]);
        if (c >= r.written)
            continue;
        for (int k = sDominance; k < kStats; ++k) {
            const double v = s[static_cast<std::size_t>(k)];
            const bool blank = (k == sMargalef || k == sEquitability) && std::isnan(v);
            col[static_cast<std::size_t>(k) + 1] = blank ? std::string() : alpha::shown(v, 4);
        }
    }
    if (!r.tested)
        return g;
    auto& p = g[3];
    for (int k = 0; k < kStats; ++k)
        p[static_cast<std::size_t>(k) + 1] = alpha::shown(r.p[static_cast<std::size_t>(k)], 4);
    // The random tables keep both column totals, so this difference never varies and the drawn p
    // would say nothing. Equality is printed instead.
    p[sIndividuals + 1] = r.observed1[sIndividuals] == r.observed2[sIndividuals] ? "1" : "0";
    // A p value needs the statistic in both samples. Where one is undefined the cell is emptied,
    // as otherwise it would read NA.
    if (!(r.observed1[sIndividuals] > 1.0 && r.observed2[sIndividuals] > 1.0))
        p[sMargalef + 1].clear();
    if (!(r.observed1[sTaxa] > 1.0 && r.observed2[sTaxa] > 1.0))
        p[sEquitability + 1].clear();
    return g;
}

} // namespace diversity::divperm
