/*
 * Works out repeated-measures statistics for a table of n rows and k columns and writes them as
 * report text. compute runs the ANOVA, Friedman and Wilcoxon parts in turn into one Result, and no
 * part reads what another has written, so a refused ANOVA leaves the other two intact. Undefined
 * values are stored as NaN. Table cells are addressed from 0, while the TarrayE and TarrayDD
 * arrays are filled from index 1, which is why the code shifts indexes by one between them.
 */
#include "univariate/onewayRepmeas.h"

#include "numlib/descstat.h"
#include "numlib/random.h"
#include "numlib/reportwriter.h"
#include "numlib/specfun.h"
#include "univariate/onesample.h"
#include "univariate/posthoc.h"
#include "numlib/teststat.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numeric>

namespace univariate::onewayrepmeas {

namespace {

// Ordered comparisons with NaN are false, so code that must branch on an undefined value uses
// isfinite or a flag such as noError.
constexpr double kNA = std::numeric_limits<double>::quiet_NaN();

// Column j (0-based) as a 1-based vector.
TarrayE column(const Table& t, int j)
{
    TarrayE v(static_cast<std::size_t>(t.rows) + 1, 0.0);
    for (int i = 0; i < t.rows; ++i)
        v[static_cast<std::size_t>(i) + 1] = t.at(i, j);
    return v;
}

// Element 0 is the unused slot, so the scan starts at 1. The comparison is exact, with no
// tolerance.
bool allEqual(const TarrayE& v)
{
    return std::all_of(v.begin() + 1, v.end(), [&v](double x) { return x == v[1]; });
}

// Levene's F test p on the absolute deviations from the column centres; NaN
// when the within mean square is 0.
double levene(const Table& t, const std::vector<double>& centre)
{
    const int n = t.rows, k = t.cols, N = n * k;
    // zbar first collects each column's sum of absolute deviations and is then divided into a
    // mean. A takes the sum before that division, so that dividing by N gives the grand mean.
    std::vector<double> zbar(static_cast<std::size_t>(k), 0.0);
    double A = 0.0;
    for (int j = 0; j < k; ++j) {
        for (int i = 0; i < n; ++i)
            zbar[static_cast<std::size_t>(j)] += std::fabs(t.at(i, j) - centre[static_cast<std::size_t>(j)]);
        A += zbar[static_cast<std::size_t>(j)];
        zbar[static_cast<std::size_t>(j)] /= n;
    }
    A /= N;
    double ssb = 0.0, ssw = 0.0;
    for (int j = 0; j < k; ++j) {
        const double zb = zbar[static_cast<std::size_t>(j)];
        ssb += n * (zb - A) * (zb - A);
        for (int i = 0; i < n; ++i) {
            const double d = std::fabs(t.at(i, j) - centre[static_cast<std::size_t>(j)]) - zb;
            ssw += d * d;
        }
    }
    // With columns 1, 2, 3 and 2, 4, 6 and centres 2 and 4, the deviations are 1, 0, 1 and 2, 0,
    // 2. Then ssb is 2/3, ssw is 10/3, msw is 10/12 and F is 0.8 on 1 and 4 degrees of freedom.
    const double msw = ssw / (N - k);
    if (msw == 0.0)
        return kNA;
    return posthoc::fprob((ssb / (k - 1)) / msw, k - 1, N - k);
}

// F of a working matrix (row-major n x k) with the grand mean and the
// between-subjects sum of squares, which shuffles within subjects keep.
double shuffledF(const std::vector<double>& x, int n, int k, double G, double ssSubjects)
{
    // A shuffle within rows moves values between columns, so the column means and both sums here
    // have to be worked out again for each shuffle.
    double ssTreat = 0.0, ssWithin = 0.0;
    for (int j = 0; j < k; ++j) {
        double m = 0.0;
        for (int i = 0; i < n; ++i)
            m += x[static_cast<std::size_t>(i * k + j)];
        m /= n;
        ssTreat += n * (m - G) * (m - G);
        for (int i = 0; i < n; ++i) {
            const double d = x[static_cast<std::size_t>(i * k + j)] - m;
            ssWithin += d * d;
        }
    }
    // The degrees of freedom equal dfError in computeAnova: for n = 3 and k = 2, (6 - 2) - 2 and 2
    // * 1 are both 2.
    const double msError = (ssWithin - ssSubjects) / ((n - 1) * (k - 1));
    // A shuffle without error variance gets a very large finite F in place of a division by zero,
    // so it counts as extreme against ordinary observed values.
    if (msError == 0.0)
        return 2147483647.0;
    return (ssTreat / (k - 1)) / msError;
}

// Shuffles every row on its own, recomputes F and counts the shuffles that reach the observed F;
// montecarlop turns the count into p. G and ssSubjects can be passed in once because row sums do
// not change when a row is reordered.
double permutest(const Table& t, double F, double G, double ssSubjects, int replicates,
                 const base::ProgressCallback& progress)
{
    const int n = t.rows, k = t.cols;
    // The shuffles work on a copy and each starts from the previous one's order, which is as
    // random as starting again from the data.
    std::vector<double> x = t.x;
    int count = 0;
    for (int r = 0; r < replicates; ++r) {
        // Progress is reported once in 256 replicates, and this is also where a cancel can break
        // off the loop by exception.
        if (r % 256 == 0)
            base::step(progress, r, replicates);
        for (int i = 0; i < n; ++i) {
            double* row = x.data() + static_cast<std::ptrdiff_t>(i) * k;
            // Fisher-Yates shuffle from the end of the row: the value at pos is swapped with one
            // at 1 to pos. For k = 3 the first index is drawn from 1 to 3 and the second from 1 to
            // 2. This relies on randomuniform staying below 1.
            for (int pos = k; pos >= 2; --pos) {
                const int idx = static_cast<int>(numlib::randomuniform() * pos) + 1;
                std::swap(row[idx - 1], row[pos - 1]);
            }
        }
        // The small margin counts shuffles that equal the observed F but come out a little lower
        // through rounding. For F = 5 the threshold is 4.999999995.
        if (shuffledF(x, n, k, G, ssSubjects) >= F * (1.0 - 1e-9))
            ++count;
    }
    return numlib::montecarlop(count, replicates);
}

// Epsilon-corrected df and p.
void corrected(double eps, int k, int n, double F, double& df1, double& df2, double& p)
{
    // F itself stays the same and only the degrees of freedom shrink. With k = 3, n = 10 and eps =
    // 0.75 they become 1.5 and 13.5 in place of 2 and 18.
    df1 = eps * (k - 1);
    df2 = df1 * (n - 1);
    p = posthoc::fprob(F, df1, df2);
}

// Each stage builds on the one before: column means and variances, the grand mean G, the sums of
// squares, F, then the corrections and Tukey's tests. A column without variance ends the work at
// once, with anovaError set and res.anova only partly filled, so callers must check anovaError
// first.
void computeAnova(const Table& t, const Options& options, const base::ProgressCallback& progress, Result& res)
{
    const int n = t.rows, k = t.cols, N = n * k;
    std::vector<double> mean(static_cast<std::size_t>(k)), median(static_cast<std::size_t>(k));
    Anova& a = res.anova;
    double G = 0.0;
    for (int j = 0; j < k; ++j) {
        TarrayE c = column(t, j);
        // Both tests are needed: rounding in the mean can give a constant column a tiny variance
        // that is not exactly 0, and allEqual catches that case.
        if (numlib::varvec(c) == 0.0 || allEqual(c)) {
            res.anovaError = kNoVariance;
            return;
        }
        mean[static_cast<std::size_t>(j)] = numlib::meanvec(c);
        median[static_cast<std::size_t>(j)] = numlib::medianvec(c);
        a.ssWithin += (n - 1) * numlib::varvec(c);
        G += std::accumulate(c.begin() + 1, c.end(), 0.0);
    }
    G /= N;
    for (int j = 0; j < k; ++j)
        a.ssGroups += n * (mean[static_cast<std::size_t>(j)] - G) * (mean[static_cast<std::size_t>(j)] - G);
    for (int i = 0; i < n; ++i) {
        double r = 0.0;
        for (int j = 0; j < k; ++j)
            r += t.at(i, j);
        r /= k;
        a.ssSubjects += k * (r - G) * (r - G);
    }
    // The spread within columns splits into a subject part and an error part. For rows (1, 2), (2,
    // 4), (3, 6), ssWithin is 10 and ssSubjects 9, leaving an error of 1 on 2 degrees of freedom;
    // ssGroups is 6, so F is 6 / 0.5 = 12.
    a.ssError = a.ssWithin - a.ssSubjects;
    a.ssTotal = a.ssGroups + a.ssWithin;
    a.dfGroups = k - 1;
    a.dfWithin = N - k;
    a.dfSubjects = n - 1;
    a.dfError = (N - k) - (n - 1);
    a.dfTotal = N - 1;
    const double msError = a.ssError / a.dfError;
    // No error variance: F and everything built on it are undefined.
    const bool noError = msError <= 0.0;
    if (noError) {
        a.F = a.p = a.permP = kNA;
    } else {
        a.F = (a.ssGroups / a.dfGroups) / msError;
        a.p = posthoc::fprob(a.F, a.dfGroups, a.dfError);
        a.permP = permutest(t, a.F, G, a.ssSubjects, options.permutations, progress);
    }
    // Levene's tests do not use the error term, so they are made even when F is undefined.
    a.leveneMeanP = levene(t, mean);
    a.leveneMedianP = levene(t, median);

    // Without error variance the centred covariance matrix is zero and the epsilon would be 0 / 0,
    // so the whole group is marked undefined.
    if (a.ssError <= 0.0) {
        a.gg = a.ggDf1 = a.ggDf2 = a.ggP = a.hf = a.hfDf1 = a.hfDf2 = a.hfP = kNA;
    } else {
        a.gg = greenhouseGeisser(t);
        // The Huynh-Feldt value is derived from the Greenhouse-Geisser one, which must come first.
        // With n = 10, k = 3 and gg = 0.75 it is 13 / 15 = 0.867; with gg = 0.95 the formula gives
        // about 1.2, and the cap keeps the corrected degrees of freedom from exceeding the
        // uncorrected ones.
        a.hf = std::min(1.0, ((k - 1) * n * a.gg - 2.0) / ((k - 1) * ((n - 1) - (k - 1) * a.gg)));
        corrected(a.gg, k, n, a.F, a.ggDf1, a.ggDf2, a.ggP);
        corrected(a.hf, k, n, a.F, a.hfDf1, a.hfDf2, a.hfP);
    }

    // The extra row and column make room for indexes 1 to k. Only the cells with i < j are filled.
    a.tukeyQ = TarrayDD(k + 1, k + 1);
    a.tukeyP = TarrayDD(k + 1, k + 1);
    for (int i = 1; i <= k; ++i)
        for (int j = i + 1; j <= k; ++j) {
            const double d = std::fabs(mean[static_cast<std::size_t>(i - 1)] - mean[static_cast<std::size_t>(j - 1)]);
            if (noError) {
                a.tukeyQ[i][j] = a.tukeyP[i][j] = kNA;
                continue;
            }
            // Q divides the difference of two means by the standard error of one mean. With means
            // 2 and 4, msError 0.5 and n = 3 it is 2 / 0.408 = 4.90.
            a.tukeyQ[i][j] = d / std::sqrt(msError / n);
            a.tukeyP[i][j] = posthoc::tukeyp(a.tukeyQ[i][j], k, a.dfError, posthoc::TukeyMethod::CopenhaverHolland);
        }
}

// Ranks the k values inside each row, adds the ranks up per treatment in R, and measures how far
// those sums lie from what equal treatments would give.
void computeFriedman(const Table& t, Result& res)
{
    const int n = t.rows, k = t.cols;
    std::vector<double> R(static_cast<std::size_t>(k) + 1, 0.0);
    double T = 0.0;
    for (int i = 0; i < n; ++i) {
        TarrayE v(static_cast<std::size_t>(k) + 1), idx(static_cast<std::size_t>(k) + 1);
        for (int j = 1; j <= k; ++j) {
            v[static_cast<std::size_t>(j)] = t.at(i, j - 1);
            idx[static_cast<std::size_t>(j)] = j;
        }
        // Sorting carries the treatment numbers in idx along with the values. rankties needs
        // sorted input and replaces the values by their ranks, so idx is then the only link from a
        // rank back to its treatment.
        numlib::heapsortpair(k, v, idx);
        double ties = 0.0;
        numlib::rankties(k, v, ties);
        T += ties;
        for (int j = 1; j <= k; ++j)
            R[static_cast<std::size_t>(idx[static_cast<std::size_t>(j)])] += v[static_cast<std::size_t>(j)];
    }
    const double dn = n, dk = k;
    double S = 0.0;
    for (int j = 1; j <= k; ++j) {
        // Without treatment differences each rank sum is expected to be n(k + 1) / 2, which is 6
        // for n = 3 and k = 3. Full agreement gives sums 3, 6 and 9, so S is 18 and chi2 is 216 /
        // 36 = 6.
        const double d = R[static_cast<std::size_t>(j)] - dn * (dk + 1.0) / 2.0;
        S += d * d;
    }
    Friedman& f = res.friedman;
    f.chi2 = 12.0 * S / (dn * dk * (dk + 1.0));
    // The factor is 1 without ties and falls as ties increase, so dividing by it raises the
    // statistic.
    const double corr = 1.0 - T / (dn * dk * (dk * dk - 1.0));
    if (corr <= 0.0) {
        // Every subject's values all tied: nothing to test.
        f.chi2t = f.chi2c = f.p = kNA;
        return;
    }
    f.chi2t = f.chi2 / corr;
    // The continuity correction takes 1 from S, which would turn negative for S = 0, hence the
    // lower limit of 0. For S = 18, n = 3, k = 3 and no ties it gives 1224 / 240 = 5.1.
    f.chi2c = std::max(0.0, (12.0 * dn * (dk - 1.0) * (S - 1.0) / (dn * dn * dk * (dk * dk - 1.0) + 24.0)) / corr);
    f.p = numlib::gammaq((dk - 1.0) / 2.0, f.chi2c / 2.0);
    // The exact p is looked up with the tie-corrected statistic, not the continuity-corrected one
    // behind the asymptotic p.
    f.exactP = friedmanExact(k, n, f.chi2t);
}

// Each pair of columns is tested on its own: zero differences are dropped, the absolute ones
// ranked, and the ranks summed by sign. The results go into both [a][b] and [b][a].
void computeWilcoxon(const Table& t, const base::ProgressCallback& progress, Result& res)
{
    const int n = t.rows, k = t.cols;
    Wilcoxon& w = res.wilcoxon;
    w.P = TarrayDD(k + 1, k + 1);
    w.bonfP = TarrayDD(k + 1, k + 1);
    w.W = TarrayDD(k + 1, k + 1);
    // The number of pairs, 6 for k = 4, is both the progress total and the Bonferroni multiplier.
    const int pairs = k * (k - 1) / 2;
    int done = 0;
    for (int a = 2; a <= k; ++a)
        for (int b = 1; b < a; ++b) {
            base::step(progress, done++, pairs);
            // Slot 0 is filled in advance so that the differences pushed later start at index 1.
            TarrayE d(1, 0.0), sign(1, 0.0);
            for (int i = 0; i < n; ++i) {
                const double diff = t.at(i, a - 1) - t.at(i, b - 1);
                if (diff != 0.0) {
                    d.push_back(std::fabs(diff));
                    sign.push_back(diff > 0.0 ? 1.0 : -1.0);
                }
            }
            const int m = static_cast<int>(d.size()) - 1;
            // These values stand when all differences are zero: there is nothing to rank, so p is
            // 1 and W is 0.
            double p = 1.0, W = 0.0;
            if (m > 0) {
                numlib::heapsortpair(m, d, sign);
                double Td = 0.0;
                numlib::rankties(m, d, Td);
                double wp = 0.0, wm = 0.0;
                std::vector<bool> positive(static_cast<std::size_t>(m) + 1, false);
                for (int q = 1; q <= m; ++q) {
                    positive[static_cast<std::size_t>(q)] = sign[static_cast<std::size_t>(q)] > 0.0;
                    (positive[static_cast<std::size_t>(q)] ? wp : wm) += d[static_cast<std::size_t>(q)];
                }
                // W is the larger of the two rank sums, so it is never below its expected value
                // m(m + 1) / 4.
                W = wm > wp ? wm : wp;
                const double dm = m;
                // Normal approximation with the tie term Td taken off the variance. Differences 1,
                // 2, 3 give W = 6 against an expected 3 and a variance of 3.5, so z is 1.60.
                const double z =
                    (W - dm * (dm + 1.0) / 4.0) / std::sqrt(dm * (dm + 1.0) * (2.0 * dm + 1.0) / 24.0 - Td / 48.0);
                p = numlib::erfcomp(std::fabs(z) / std::sqrt(2.0));
                // Below 20 non-zero differences the exact p replaces the approximation; m is
                // compared here, not the number of rows.
                if (m < 20)
                    p = onesample::wilcoxonexact(d, positive, W);
            }
            w.P[a][b] = w.P[b][a] = p;
            w.bonfP[a][b] = w.bonfP[b][a] = std::min(1.0, p * pairs);
            w.W[a][b] = w.W[b][a] = W;
        }
    // The Holm marks rank the p values against each other, so they can be made only after the
    // whole matrix is filled.
    w.holm = numlib::pairwise::holmmarks(w.P, k);
}

} // namespace

// Builds the covariance matrix S of the columns, centres it by rows and columns, and compares its
// squared trace with the sum of its squared entries. It needs at least two rows and some error
// variance, or the final division has no meaning.
double greenhouseGeisser(const Table& t)
{
    const int n = t.rows, k = t.cols;
    std::vector<double> m(static_cast<std::size_t>(k), 0.0);
    for (int j = 0; j < k; ++j) {
        for (int i = 0; i < n; ++i)
            m[static_cast<std::size_t>(j)] += t.at(i, j);
        m[static_cast<std::size_t>(j)] /= n;
    }
    const auto K = static_cast<std::size_t>(k);
    std::vector<double> S(K * K, 0.0), c(K, 0.0);
    double g = 0.0;
    for (std::size_t j = 0; j < K; ++j)
        for (std::size_t l = 0; l < K; ++l) {
            double s = 0.0;
            for (int i = 0; i < n; ++i)
                s += (t.at(i, static_cast<int>(j)) - m[j]) * (t.at(i, static_cast<int>(l)) - m[l]);
            S[j * K + l] = s / (n - 1);
            // c gathers the row means of S and g its overall mean. S is symmetric, so c also
            // serves as the column means in the centring below.
            c[j] += S[j * K + l] / k;
            g += S[j * K + l] / (static_cast<double>(k) * k);
        }
    double trace = 0.0, squares = 0.0;
    for (std::size_t j = 0; j < K; ++j)
        for (std::size_t l = 0; l < K; ++l) {
            const double v = S[j * K + l] - c[j] - c[l] + g;
            squares += v * v;
            if (j == l)
                trace += v;
        }
    // The result is 1 under perfect sphericity. With k = 2 the centred matrix has the form v, -v,
    // -v, v, so this is 4v² / 4v² = 1 whatever the data.
    return trace * trace / ((k - 1) * squares);
}

std::vector<std::pair<double, double>> friedmanDistribution(int k, int n, std::vector<double>* counts)
{
    // The k! rank orders of one subject.
    std::vector<int> perm(static_cast<std::size_t>(k));
    // next_permutation reaches all orders only when it starts from the ascending one.
    std::iota(perm.begin(), perm.end(), 1);
    std::vector<std::vector<int>> orders;
    do
        orders.push_back(perm);
    while (std::next_permutation(perm.begin(), perm.end()));
    // Convolution over subjects, keyed by the sorted vector of rank sums (the
    // statistic does not depend on which treatment has which sum).
    std::map<std::vector<int>, double> dist{{std::vector<int>(static_cast<std::size_t>(k), 0), 1.0}};
    // After each pass the counts add up to one more power of k!. They are kept as doubles since
    // the totals grow fast: k = 4 and n = 7 already gives 24^7, about 4.6 billion.
    for (int s = 0; s < n; ++s) {
        std::map<std::vector<int>, double> next;
        for (const auto& [sums, count] : dist)
            for (const auto& o : orders) {
                std::vector<int> r = sums;
                for (std::size_t j = 0; j < r.size(); ++j)
                    r[j] += o[j];
                next[r] += count;
            }
        dist = std::move(next);
    }
    // The statistic depends on the rank sums only through their sum of squares, so equal squares
    // are merged. The integer key makes that match exact and keeps the table in ascending order.
    std::map<long, double> bySquares;
    for (const auto& [sums, count] : dist) {
        long sq = 0;
        for (int r : sums)
            sq += static_cast<long>(r) * r;
        bySquares[sq] += count;
    }
    const double total = std::pow(static_cast<double>(orders.size()), n);
    std::vector<std::pair<double, double>> out;
    if (counts)
        counts->clear();
    // Zero is out of reach when n(k + 1) / 2 is not a whole number, as with k = 4 and n = 3, where
    // the smallest value is 0.2. The added first row gets no entry in counts.
    if (!bySquares.empty() &&
        12.0 * static_cast<double>(bySquares.begin()->first) / (static_cast<double>(n) * k * (k + 1)) -
                3.0 * n * (k + 1) >
            1e-9)
        out.emplace_back(0.0, 1.0); // the table starts at 0 even when 0 is not attainable
    // upper holds the arrangements not yet passed, and it is reduced only after a row is written,
    // so each p includes its own value. For k = 3 and n = 3 the last row is 6 / 216 = 0.028.
    double upper = total;
    for (const auto& [sq, count] : bySquares) {
        const double stat = 12.0 * static_cast<double>(sq) / (static_cast<double>(n) * k * (k + 1)) - 3.0 * n * (k + 1);
        out.emplace_back(std::max(0.0, stat), upper / total);
        if (counts)
            counts->push_back(count);
        upper -= count;
    }
    return out;
}

std::optional<double> friedmanExact(int k, int n, double chi2t)
{
    // A NaN statistic and sizes outside these ranges give no exact p, which also keeps the
    // enumeration small.
    const bool tabulated = (k == 3 && n >= 3 && n <= 9) || (k == 4 && n >= 3 && n <= 7);
    if (!tabulated || !std::isfinite(chi2t))
        return std::nullopt;
    const auto table = friedmanDistribution(k, n);
    // Rounding can separate chi2t slightly from the table's value, so a match is accepted within a
    // relative margin.
    for (const auto& [x, p] : table)
        if (std::fabs(chi2t - x) <= 1e-9 * std::max(1.0, std::fabs(x)))
            return p;
    if (chi2t >= table.back().first)
        return table.back().second;
    // Ties can put chi2t between two table values, and p is then interpolated linearly. For k = 3
    // and n = 3, 5.333 lies midway between 4.667 (p 0.194) and 6 (p 0.028) and gives 0.111.
    for (std::size_t j = 1; j < table.size(); ++j)
        if (table[j].first > chi2t) {
            const auto [x0, p0] = table[j - 1];
            const auto [x1, p1] = table[j];
            return p0 + (chi2t - x0) * (p1 - p0) / (x1 - x0);
        }
    return table.back().second;
}

Result compute(const Table& t, const Options& options, const base::ProgressCallback& progress)
{
    Result res;
    res.k = t.cols;
    res.names = t.colnames;
    // The first 30 percent of the progress goes to the ANOVA with its permutation test and the
    // rest to the Wilcoxon pairs; the Friedman part reports none.
    computeAnova(t, options, base::progressShare(progress, 0.0, 0.3), res);
    computeFriedman(t, res);
    computeWilcoxon(t, base::progressShare(progress, 0.3, 1.0), res);
    return res;
}

std::string anovaReport(const Result& r)
{
    const Anova& a = r.anova;
    const auto ms = [](double ss, int df) { return ss / df; };
    numlib::ReportWriter w;
    w.text("<b>Test for equal means</b><br><br>");
    w.text("<b>").tab(150).text("Sum of sqrs").tab(250).text("df").tab(300).text("Mean square");
    w.tab(400).text("<i>F</i>").tab(500).text("<i>p</i> (same)</b><br>");
    // Writes the label and the three number columns but leaves the line open, so the caller can
    // add F or p and must end the line.
    const auto row = [&w, &ms](const char* label, double ss, int df) {
        w.text(label).tab(150).num(ss, 6).tab(250).text(std::to_string(df)).tab(300).num(ms(ss, df), 6);
    };
    row("<b>Between groups:</b>", a.ssGroups, a.dfGroups);
    w.tab(400).num(a.F, 4).tab(500).num(a.p, 4).br();
    row("<b>Within groups:</b>", a.ssWithin, a.dfWithin);
    // The permutation heading ends this row and its value ends the Error row below, both at tab
    // 500, so the two rows must stay adjacent.
    w.tab(500).text("<b>Perm. <i>p</i></b>").br();
    row("<b>Error:</b>", a.ssError, a.dfError);
    w.tab(500).num(a.permP, 4).br();
    row("<b>Between subjects:</b>", a.ssSubjects, a.dfSubjects);
    w.br();
    w.text("<b>Total:</b>").tab(150).num(a.ssTotal, 6).tab(250).text(std::to_string(a.dfTotal)).br().br();
    const auto leveneP = [](double p) { return std::isfinite(p) ? numlib::num(p, 4) : std::string("N/A"); };
    w.text("<b>Levene\u00B4s test, homogeneity of variance, from means").tab(350).text("<i>p</i> (same):</b>");
    w.tab(450).text(leveneP(a.leveneMeanP)).br();
    w.text("<b>Levene\u00B4s test, from medians").tab(350).text("<i>p</i> (same):</b>");
    w.tab(450).text(leveneP(a.leveneMedianP)).br().br();
    w.text("<b><i>Sphericity</i></b><br>");
    const auto sphericity = [&w](const char* label, double eps, double df1, double df2, double p) {
        w.text(label).tab(225).num(eps, 4).tab(300).text("<b>Corrected df1, df2:</b>").tab(450);
        w.num(df1, 4).text(", ").num(df2, 4).br();
        w.text("<b>Corrected p(same):</b>").tab(225).num(p, 4).br();
    };
    sphericity("<b>Greenhouse-Geisser epsilon:</b>", a.gg, a.ggDf1, a.ggDf2, a.ggP);
    sphericity("<b>Huynh-Feldt epsilon:</b>", a.hf, a.hfDf1, a.hfDf2, a.hfP);
    w.br();
    return std::move(w).str();
}

std::string friedmanReport(const Result& r)
{
    const Friedman& f = r.friedman;
    numlib::ReportWriter w;
    w.text("<b>Test for equal medians</b><br><br>");
    w.text("<b>chi<sup>2</sup>:</b>").tab(200).num(f.chi2, 5).tab(300).text("<b>Degrees of freedom:</b>");
    w.tab(450).text(std::to_string(r.k - 1)).br();
    w.line("<b>chi<sup>2</sup>, tie corrected:</b>", 200, f.chi2t, 5);
    w.line("<b>chi<sup>2</sup>, continuity corrected:</b>", 200, f.chi2c, 5);
    w.line("<b><i>p</i> (same), asymptotic:</b>", 200, f.p, 5);
    // The exact line is left out, not shown as undefined, when the size is not tabulated.
    if (f.exactP)
        w.line("<b><i>p</i> (same), exact:</b>", 200, *f.exactP, 5);
    return std::move(w).str();
}

numlib::pairwise::Cells wilcoxonCells(const Wilcoxon& w, int k, numlib::pairwise::Mode mode)
{
    return numlib::pairwise::pairwisecells(mode, w.P, w.holm, w.W, k, 4);
}

} // namespace univariate::onewayrepmeas
