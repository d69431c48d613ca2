/*
 * Tests a table for association and writes the outcome as a report and a grid of residuals.
 * makeInput turns the selected values into whole counts or a refusal, and computeTests and
 * computeFisher work on that Input. In table mode computeTests takes chi-squared from cntab1 and
 * hands it to montecarl as the value the random tables must reach; in expected mode it uses
 * expectedchisq and montecarl_exp on the untruncated values. report only formats finished results,
 * while residualTable works from the Input again. Arrays are indexed from 1 with index 0 unused,
 * and NaN stands for a figure that is undefined.
 */
#include "univariate/contingency.h"

#include "base/messages.h"
#include "base/platformrandom.h"
#include "numlib/reportwriter.h"
#include "numlib/specfun.h"
#include "numlib/teststat.h"
#include "univariate/fexact.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace univariate::contingency {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Expected counts E[i][j] = C_j R_i / N of a table's margins.
struct Margins {
    // Doubles, because several counts near the 32-bit limit would overflow an integer sum; whole
    // numbers stay exact in a double up to 2^53.
    std::vector<double> rowsum, colsum; // [1..]
    double total = 0.0;
    TarrayDD expected;
};

// Sums the table once for both margins, then takes the total from the row sums. For an all-zero
// table each expected count is 0/0, hence NaN, so callers test total before they use expected.
Margins margins(const TarrayII& nn, int ni, int nj)
{
    Margins m;
    m.rowsum.assign(static_cast<std::size_t>(ni) + 1, 0.0);
    m.colsum.assign(static_cast<std::size_t>(nj) + 1, 0.0);
    for (int i = 1; i <= ni; ++i)
        for (int j = 1; j <= nj; ++j) {
            m.rowsum[static_cast<std::size_t>(i)] += nn[i][j];
            m.colsum[static_cast<std::size_t>(j)] += nn[i][j];
        }
    for (int i = 1; i <= ni; ++i)
        m.total += m.rowsum[static_cast<std::size_t>(i)];
    m.expected.setlength(ni + 1, nj + 1);
    for (int i = 1; i <= ni; ++i)
        for (int j = 1; j <= nj; ++j)
            m.expected[i][j] = m.colsum[static_cast<std::size_t>(j)] * m.rowsum[static_cast<std::size_t>(i)] / m.total;
    return m;
}

// sum (n - E)^2 / (E + 1e-10), row by row; the Monte Carlo replicates use the
// same arithmetic as the observed table, so equal tables compare equal.
double chisqof(const TarrayII& nn, const TarrayDD& expected, int ni, int nj)
{
    double s = 0.0;
    for (int i = 1; i <= ni; ++i) {
        const std::int32_t* n = nn.row(i);
        const double* e = expected.row(i);
        for (int j = 1; j <= nj; ++j) {
            const double d = n[j] - e[j];
            s += d * d / (e[j] + 1e-10);
        }
    }
    return s;
}

} // namespace

using numlib::num;

InputCheck makeInput(const TarrayDD& values, int rows, int cols)
{
    InputCheck c;
    Input& in = c.input;
    in.rows = rows;
    in.cols = cols;
    in.values = values;
    in.counts.setlength(rows + 1, cols + 1);
    // A pass of its own over the whole table, so that a missing cell is reported even when a
    // negative one comes before it.
    for (int i = 1; i <= rows; ++i)
        for (int j = 1; j <= cols; ++j)
            if (values[i][j] == MISSING) {
                c.error = kMissingNotSupported;
                return c;
            }
    for (int i = 1; i <= rows; ++i)
        for (int j = 1; j <= cols; ++j) {
            const double v = values[i][j];
            if (v < 0.0) {
                c.error = kNegativeNotSupported;
                return c;
            }
            // Tested before the cast below, since converting a double outside the 32-bit range is
            // undefined behaviour.
            if (v >= 2147483647.0) {
                c.error = kCountsTooLarge;
                return c;
            }
            // Fractions are dropped, so 2.9 counts as 2, while the untruncated number stays in
            // values for expected mode.
            in.counts[i][j] = static_cast<std::int32_t>(std::trunc(v));
        }
    return c;
}

// Rows and columns that sum to zero are left out of the degrees of freedom and of Cramer's V,
// though the sums still run over the full table.
void cntab1(const TarrayII& nn, int ni, int nj, double& chisq, double& df, double& prob, double& cramrv, double& ccc)
{
    const Margins m = margins(nn, ni, nj);
    int nni = 0;
    int nnj = 0;
    for (int i = 1; i <= ni; ++i)
        if (m.rowsum[static_cast<std::size_t>(i)] != 0.0)
            ++nni;
    for (int j = 1; j <= nj; ++j)
        if (m.colsum[static_cast<std::size_t>(j)] != 0.0)
            ++nnj;
    // This is (nni - 1)(nnj - 1) multiplied out. A 3 by 4 table gives 12 - 3 - 4 + 1 = 6, and with
    // one of its columns empty 9 - 3 - 3 + 1 = 4.
    df = static_cast<double>(nni) * nnj - nni - nnj + 1;
    if (m.total == 0.0) {
        // No count: no row or column to count degrees of freedom from either.
        df = chisq = prob = cramrv = ccc = kNaN;
        return;
    }
    chisq = chisqof(nn, m.expected, ni, nj);
    // With a single non-empty row or column df is 0, where the incomplete gamma function has no
    // valid shape parameter, so p is set to 1 directly.
    prob = df != 0.0 ? numlib::gammaq(0.5 * df, 0.5 * chisq) : 1.0;
    // At least 0 here, because a non-zero total means at least one non-empty row and column. For
    // 10 20 / 20 10 it is 1, so V = sqrt(6.667 / 60) = 0.333 and C = sqrt(6.667 / 66.667) = 0.316.
    const int mm = std::min(nni, nnj) - 1;
    cramrv = mm == 0 ? 0.0 : std::sqrt(chisq / (m.total * mm));
    ccc = std::sqrt(chisq / (chisq + m.total));
}

// Random tables share the margins of arrI, so one set of expected counts serves the observed table
// and every replicate. chisqorg has to come from cntab1 on the same table, whose arithmetic
// chisqof repeats here.
double montecarl(const TarrayII& arrI, int rows, int cols, std::int64_t n, double chisqorg,
                 const base::ProgressCallback& progress)
{
    // Totals beyond the 32-bit range can only fail the total check; they are
    // passed clamped so that the checks keep their order.
    constexpr std::int64_t kClamp = std::numeric_limits<std::int32_t>::max();
    TarrayI nrowt(static_cast<std::size_t>(rows) + 1, 0);
    TarrayI ncolt(static_cast<std::size_t>(cols) + 1, 0);
    for (int i = 1; i <= rows; ++i) {
        // Summed in 64 bits and clamped afterwards, so that the narrowing to 32 bits cannot wrap
        // round to a small or negative total.
        std::int64_t s = 0;
        for (int j = 1; j <= cols; ++j)
            s += arrI[i][j];
        nrowt[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(std::min(s, kClamp));
    }
    for (int j = 1; j <= cols; ++j) {
        std::int64_t s = 0;
        for (int i = 1; i <= rows; ++i)
            s += arrI[i][j];
        ncolt[static_cast<std::size_t>(j)] = static_cast<std::int32_t>(std::min(s, kClamp));
    }
    if (n <= 0)
        return 1.0;
    const Margins m = margins(arrI, rows, cols);
    TarrayI jwork;
    TarrayII table(rows + 1, cols + 1);
    TarrayE logfact;
    // key starts false and, with the variables around it, lives outside the loop, so that what the
    // first call of randomtable sets up is there for the later ones.
    bool key = false;
    std::int32_t ifault = 0, ntotal = 0, nrowm = 0, ncolm = 0;
    std::int64_t count = 0;
    for (std::int64_t rep = 1; rep <= n; ++rep) {
        if ((rep & 63) == 0)
            base::step(progress, rep, n);
        numlib::randomtable(rows, cols, nrowt, ncolt, jwork, table, key, ifault, ntotal, nrowm, ncolm, logfact);
        if (ifault != 0) {
            switch (ifault) {
            case 3:
                base::showError(kMonteCarloZeroRow);
                break;
            case 4:
                base::showError(kMonteCarloZeroColumn);
                break;
            case 5:
                base::showError(kMonteCarloTooLarge);
                break;
            default:
                break;
            }
            // No p value can be negative, so -1 is free to mean "not available"; report compares
            // with exactly this number and writes NA.
            return -1.0;
        }
        if (numlib::atleast(chisqof(table, m.expected, rows, cols), chisqorg))
            ++count;
    }
    // The observed table counts as one of the tables: 499 hits in 9999 replicates give 500 / 10000
    // = 0.05, and no hit gives 0.0001 rather than 0.
    return numlib::montecarlop(count, n);
}

double expectedchisq(const TarrayDD& arr, int rows)
{
    double s = 0.0;
    for (int i = 1; i <= rows; ++i) {
        const double e = arr[i][2];
        // A row without a positive expected count is skipped, whatever was observed in it, as its
        // term would divide by zero. Observed 12 and 8 against 10 and 10 give 0.4 + 0.4 = 0.8.
        if (e > 0.0) {
            const double d = arr[i][1] - e;
            s += d * d / e;
        }
    }
    return s;
}

// Draws by inverting the cumulative expected counts: a uniform number scaled to their total falls
// into one row's interval, whose length is that row's expected count. The replicate's statistic
// repeats the formula of expectedchisq.
double montecarl_exp(const TarrayDD& arr, int rows, std::int64_t n, const base::ProgressCallback& progress)
{
    const double x0 = expectedchisq(arr, rows);
    std::int64_t draws = 0;
    double total = 0.0;
    std::vector<double> cum(static_cast<std::size_t>(rows) + 1, 0.0); // K_l, running sums
    std::vector<double> expected(static_cast<std::size_t>(rows) + 1, 0.0);
    for (int i = 1; i <= rows; ++i) {
        draws += static_cast<std::int64_t>(std::trunc(arr[i][1]));
        expected[static_cast<std::size_t>(i)] = arr[i][2];
        total += arr[i][2];
        cum[static_cast<std::size_t>(i)] = total;
    }
    std::vector<std::int64_t> counts(static_cast<std::size_t>(rows) + 1, 0);
    base::PlatformRandom& rng = base::platformRandom();
    const double* first = cum.data() + 1;
    const double* last = cum.data() + rows + 1;
    std::int64_t count = 0;
    for (std::int64_t rep = 1; rep <= n; ++rep) {
        // The work of a replicate grows with draws, so above 100000 draws progress is reported,
        // and a stop noticed, at each replicate instead of every sixteenth.
        if ((rep & 15) == 0 || draws > 100000)
            base::step(progress, rep, n);
        std::fill(counts.begin(), counts.end(), 0);
        for (std::int64_t t = 0; t < draws; ++t) {
            // The first category l with u S <= K_l (the running sums do not decrease).
            const double target = rng.randomReal() * total;
            // Expected counts 2, 3, 5 give running sums 2, 5, 10; u = 0.45 makes the target 4.5,
            // and the first sum not below it is 5, so row 2 is drawn. A later row with expected 0
            // repeats the sum before it and is passed over, since the search stops at the first of
            // equal sums.
            const double* at = std::lower_bound(first, last, target);
            // Keeps the index inside the table should the target ever exceed the last sum.
            if (at == last)
                --at;
            // cum.data() points at the unused index 0, so the difference is the row number itself.
            ++counts[static_cast<std::size_t>(at - cum.data())];
        }
        double x = 0.0;
        for (int i = 1; i <= rows; ++i) {
            const double e = expected[static_cast<std::size_t>(i)];
            if (e > 0.0) {
                const double d = static_cast<double>(counts[static_cast<std::size_t>(i)]) - e;
                x += d * d / e;
            }
        }
        if (numlib::atleast(x, x0))
            ++count;
    }
    return numlib::montecarlop(count, n);
}

Result computeTests(const Input& input, const Options& options, const base::ProgressCallback& progress)
{
    Result t;
    const int rows = input.rows;
    const int cols = input.cols;
    if (options.expected && cols != 2) {
        t.error = kTwoColumnsRequired;
        return t;
    }
    // Refused before any work is done; an empty text means the count is accepted.
    t.error = kPermutations.refusal(options.permutations);
    if (!t.error.empty())
        return t;
    t.expectedMode = options.expected;
    t.rows = rows;
    t.cols = cols;
    if (options.expected) {
        const TarrayDD& arr = input.values;
        // Rows with expected 0 take no part, in the degrees of freedom either.
        int used = 0;
        for (int i = 1; i <= rows; ++i)
            if (arr[i][2] > 0.0)
                ++used;
        // Expected counts 5, 0, 5 leave two rows in use and df = 1. The lower bound of 0 covers a
        // table in which no row has a positive expected count.
        t.df = std::max(used - 1, 0);
        t.chisq = expectedchisq(arr, rows);
        // No degrees of freedom: nothing can differ.
        t.p = t.df > 0 ? numlib::gammaq(0.5 * t.df, 0.5 * t.chisq) : 1.0;
        t.montecarlop = montecarl_exp(arr, rows, options.permutations, progress);
    } else {
        // Has to precede montecarl, which takes the t.chisq filled in here. Expected mode leaves
        // cramrv and ccc at 0, and report omits them there.
        cntab1(input.counts, rows, cols, t.chisq, t.df, t.p, t.cramrv, t.ccc);
        t.montecarlop = montecarl(input.counts, rows, cols, options.permutations, t.chisq, progress);
    }
    return t;
}

namespace {

// fexact's failure said of the user's table.
std::string fisherReason(const std::string& errmsg)
{
    namespace fx = fexact;
    if (errmsg == fx::kExactNcol)
        return "the table has only one column";
    if (errmsg == fx::kExactNrow)
        return "the table has only one row";
    if (errmsg == fx::kExactAllZero)
        return "every count in the table is zero";
    if (errmsg == fx::kExactNegative)
        return "the table holds negative counts";
    if (errmsg == fx::kExactCancelled)
        return errmsg;
    return "the table is too large for Fisher\u00b4s exact test";
}

} // namespace

FisherResult computeFisher(const Input& input, const base::ProgressCallback& progress)
{
    FisherResult r;
    fexact::FexactState state;
    fexact::fexact(input.rows, input.cols, input.counts, input.rows, -1.0, 0.0, 0.0, r.prt, r.pre, state,
                   [&progress] { return progress && !progress(0, 0); });
    if (state.exact_err)
        r.error = fisherReason(state.errmsg);
    return r;
}

std::string report(const Result& t, const FisherResult& fisher)
{
    // The less-than sign is written as an entity because the report is markup. NaN fails the
    // isfinite test and goes to num.
    auto pvalue = [](double p) { return std::isfinite(p) && p < 1e-6 ? std::string("&lt;0.000001") : num(p); };
    std::string s =
        "<p align=\"center\"><b>Chi squared</b></p><br><p align=\"left\"><b>Rows, columns:</b><ind x=\"110\">";
    s += std::to_string(t.rows) + ", " + std::to_string(t.cols);
    s += "<ind x=\"200\"><b>Degrees freedom:</b><ind x=\"310\">";
    // df is NaN for an all-zero table, and rounding NaN to an integer has no defined result, so it
    // is tested first.
    s +=
        (std::isfinite(t.df) ? std::to_string(static_cast<long long>(std::llround(t.df))) : std::string("NA")) + "<br>";
    s += "<b>Chi<sup>2</sup>:</b><ind x=\"110\">" + num(t.chisq);
    s += "<ind x=\"200\"><b><i>p</i> (no assoc.):</b><ind x=\"310\">" + pvalue(t.p) + "<br>";
    s += "<b>Monte Carlo <i>p</i> :</b><ind x=\"110\">";
    s += t.montecarlop == -1.0 ? std::string("NA") : num(t.montecarlop);
    s += "</p><br><hr><br>";
    if (!t.expectedMode) {
        s += "<p align=\"center\"><b>Fisher\u00b4s exact</b></p><br>";
        if (!fisher.error.empty())
            s += "<p align=\"left\">Not available: " + fisher.error;
        else
            s += "<p align=\"left\"><b><i>p</i> (no assoc.):</b><ind x=\"110\">" + pvalue(fisher.pre);
        s += "</p><hr><br><p align=\"center\"><b>Other statistics</b></p><br>";
        s += "<p align=\"left\"><b>Cramer\u00b4s <i>V</i> :</b><ind x=\"110\">" + num(t.cramrv);
        s += "<ind x=\"200\"><b>Contingency <i>C</i> :</b><ind x=\"310\">" + num(t.ccc) + "</p>";
    }
    return s;
}

// Cells start as empty text with NaN values, which is what a table without exactly two columns
// keeps in expected mode.
ResidualTable residualTable(const Input& input, bool expectedMode, ResidualItem item)
{
    const TarrayDD& arr = input.values;
    const TarrayII& arrI = input.counts;
    const int rows = input.rows;
    const int cols = input.cols;
    ResidualTable t;
    t.rows = rows;
    t.cols = cols;
    t.cells.assign(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols), std::string());
    t.marked.assign(t.cells.size(), false);
    t.values.assign(t.cells.size(), kNaN);
    auto at = [&](int i, int j) { return static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(cols) + (j - 1); };

    if (expectedMode) {
        if (cols != 2)
            return t;
        for (int i = 1; i <= rows; ++i) {
            const double d = arr[i][1] - arr[i][2];
            switch (item) {
            case ResidualItem::Raw:
                t.values[at(i, 1)] = d;
                t.values[at(i, 2)] = 0.0;
                t.cells[at(i, 1)] = num(d);
                t.cells[at(i, 2)] = "0";
                break;
            case ResidualItem::Standardized:
                t.values[at(i, 1)] = arr[i][2] > 0.0 ? d / std::sqrt(arr[i][2]) : kNaN;
                t.values[at(i, 2)] = 0.0;
                t.cells[at(i, 1)] = num(t.values[at(i, 1)]);
                t.cells[at(i, 2)] = "0";
                break;
            // The remaining items have no meaning against given expected counts; their values stay
            // NaN.
            default:
                t.cells[at(i, 1)] = "N/A";
                t.cells[at(i, 2)] = "N/A";
                break;
            }
        }
        return t;
    }

    const Margins m = margins(arrI, rows, cols);
    const double n = m.total;
    for (int i = 1; i <= rows; ++i) {
        const double ri = m.rowsum[static_cast<std::size_t>(i)];
        for (int j = 1; j <= cols; ++j) {
            const double cj = m.colsum[static_cast<std::size_t>(j)];
            const double e = n > 0.0 ? cj * ri / n : kNaN;
            const double d = arrI[i][j] - e;
            // Undefined where E = 0 (an empty row or column) or N = 0.
            const double stdres = e > 0.0 ? d / std::sqrt(e) : kNaN;
            // Variance of the raw residual under no association. It is 0 when one row or column
            // holds the whole total, and z is then undefined.
            const double v = e * (1.0 - ri / n) * (1.0 - cj / n);
            const double z = v > 0.0 ? d / std::sqrt(v) : kNaN;
            // Two-sided normal p. In 10 20 / 20 10 the first cell has d = -5 and v = 15 * 0.5 *
            // 0.5 = 3.75, so z = -2.58 and p = 0.0098; times 4 cells the Bonferroni value is
            // 0.039.
            const double p = std::isfinite(z) ? numlib::erfcomp(std::fabs(z) / std::sqrt(2.0)) : kNaN;
            const double pb = std::isfinite(p) ? std::min(1.0, p * rows * cols) : kNaN;
            // In the order of ResidualItem.
            const double items[] = {d, stdres, z, p, pb, e};
            const double shown = items[static_cast<std::size_t>(item)];
            t.values[at(i, j)] = shown;
            t.cells[at(i, j)] = num(shown);
            if ((item == ResidualItem::PValues || item == ResidualItem::Bonferroni) && std::isfinite(shown) &&
                shown < 0.05)
                t.marked[at(i, j)] = true;
        }
    }
    return t;
}

} // namespace univariate::contingency
