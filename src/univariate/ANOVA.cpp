/*
 * Tests whether several samples share a mean or a median, and writes the results as marked-up
 * report text. anovaSamples turns a selection into samples; compute then runs oneway and kruskal
 * on the same input, and residuals only when oneway left no error. Within oneway the F statistic
 * feeds permcount, and the sums of squares feed lnbayes. Value vectors and per-sample arrays count
 * from 1 with slot 0 unused, while input.samples itself counts from 0, hence the many "i - 1"
 * casts.
 */
#include "univariate/ANOVA.h"

#include "base/refusals.h"
#include "graph/core/boxhistogram.h"
#include "numlib/descstat.h"
#include "numlib/distrib.h"
#include "numlib/normtests.h"
#include "numlib/random.h"
#include "numlib/reportwriter.h"
#include "numlib/specfun.h"
#include "shell/document/selection.h"
#include "univariate/posthoc.h"
#include "univariate/twosample.h"
#include "numlib/teststat.h"
#include "numlib/windowtext.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace univariate::anova {

namespace pw = numlib::pairwise;
using numlib::ind;
using numlib::num;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// One row and one column more than k, so that samples 1 to k index it directly; row and column 0
// just hold the fill value.
TarrayDD squareMatrix(int k, double fill = 0.0)
{
    TarrayDD m(k + 1, k + 1);
    m.fill(fill);
    return m;
}

// Slot 0 holds no value, so a vector of size 6 counts as 5 values.
int count(const TarrayE& v)
{
    return static_cast<int>(v.size()) - 1;
}

// Compares exactly against slot 1; a sample of one value or none counts as equal.
bool allEqual(const TarrayE& v)
{
    for (std::size_t t = 2; t < v.size(); ++t)
        if (v[t] != v[1])
            return false;
    return true;
}

// ln(e^a + e^b) without overflow.
double logAdd(double a, double b)
{
    // Without these two exits, two infinite arguments would subtract to NaN below.
    if (a == -std::numeric_limits<double>::infinity())
        return b;
    if (b == -std::numeric_limits<double>::infinity())
        return a;
    // The larger term is factored out, so the exponent is at most 0. For a = b = 1000 the result
    // is 1000 + ln 2 = 1000.693, although e^1000 itself does not fit a double.
    const double hi = std::max(a, b);
    return hi + std::log1p(std::exp(std::min(a, b) - hi));
}

// A sum of exp(terms) kept as a running maximum and a scaled sum.
class LogSum {
public:
    // The sum so far equals m_sum * e^m_max. A new maximum rescales the old sum to itself and
    // counts as 1. Adding ln 2 and then ln 6 gives m_sum = 1/3 + 1 and m_max = ln 6, so value()
    // returns ln 8.
    void add(double lnx)
    {
        if (lnx > m_max) {
            m_sum = m_sum * std::exp(m_max - lnx) + 1.0;
            m_max = lnx;
        } else {
            m_sum += std::exp(lnx - m_max);
        }
    }
    double value() const { return m_sum > 0.0 ? m_max + std::log(m_sum) : -std::numeric_limits<double>::infinity(); }

private:
    double m_max = -std::numeric_limits<double>::infinity();
    double m_sum = 0.0;
};

// The Bayes integrand ln f(g) with the per-sample quantities computed once.
class BayesIntegrand {
public:
    // Reads n and means from index 1 but stores m_n and m_d from index 0, so operator() loops from
    // 0. ssw + ssb has to be above zero for its logarithm, which oneway ensures by returning early
    // when ssw is 0.
    BayesIntegrand(const std::vector<int>& n, const std::vector<double>& means, double ssw, double ssb) : m_ssw(ssw)
    {
        double N = 0.0, sum = 0.0;
        for (std::size_t i = 1; i < n.size(); ++i) {
            N += n[i];
            sum += n[i] * means[i];
        }
        const double G = sum / N;
        for (std::size_t i = 1; i < n.size(); ++i) {
            m_n.push_back(n[i]);
            m_d.push_back(means[i] - G); // S(g) does not change when every mean moves by G
        }
        // The power to which the ratio (ssw + S(g)) / SST is raised; applied as a factor because
        // everything is summed in logarithms.
        m_half = (N - 1.0) / 2.0;
        m_lnSST = std::log(ssw + ssb);
        // Gathers the factors that do not depend on g: sqrt(N), and the 1/sqrt(2 pi) that
        // normalizes the prior density in lnpi.
        m_constant = 0.5 * std::log(N) - 0.5 * std::log(2.0 * M_PI);
    }

    // Needs g > 0, since it takes ln g and 1/g. Near g = 0 each c tends to n_i, so sqrt(N) cancels
    // against the sum of c, S(g) tends to ssb and the ratio to 1, leaving only the prior density.
    // A large g shrinks S(g) towards 0, which raises the value when the means differ clearly
    // compared with ssw.
    double operator()(double g) const
    {
        // c_i = b_i / g = n_i / (g n_i + 1); S(g)/g = sum c d^2 - (sum c d)^2 / sum c.
        double sc = 0.0, s1 = 0.0, s2 = 0.0, lnprod = 0.0;
        for (std::size_t i = 0; i < m_n.size(); ++i) {
            const double gn = g * m_n[i];
            const double c = m_n[i] / (gn + 1.0);
            sc += c;
            s1 += c * m_d[i];
            s2 += c * m_d[i] * m_d[i];
            lnprod += std::log1p(gn);
        }
        // Mathematically a weighted sum of squares about a weighted mean, hence not negative; the
        // clamp catches a rounding error that would push it below zero when the means are nearly
        // equal.
        const double Sg = std::max(0.0, s2 - s1 * s1 / sc);
        const double lnK = -0.5 * (lnprod + std::log(sc));
        const double lnpi = -1.5 * std::log(g) - 1.0 / (2.0 * g);
        return m_constant + lnK - m_half * (std::log(m_ssw + Sg) - m_lnSST) + lnpi;
    }

private:
    std::vector<double> m_n, m_d;
    double m_ssw = 0.0, m_half = 0.0, m_lnSST = 0.0, m_constant = 0.0;
};

// Stages of the extended midpoint rule on ln f, ln of the running value kept
// by one integration.
class Midpoint {
public:
    explicit Midpoint(const BayesIntegrand& f) : m_f(f) {}
    // Call with n = 1, 2, 3 and so on in order over the same a and b: each later stage refines the
    // value the previous one stored. Stage 1 uses the centre alone; stage n adds 2 * 3^(n-2)
    // points, for 3^(n-1) in all. The ends a and b are not evaluated.
    double midpnt(double a, double b, int n)
    {
        if (n == 1) {
            m_lnmidinfs = std::log(b - a) + m_f(0.5 * (a + b));
            return m_lnmidinfs;
        }
        // Becomes 3^(n-2), the number of point pairs this stage adds.
        double it = 1.0;
        for (int j = 1; j < n - 1; ++j)
            it *= 3.0;
        const double del = (b - a) / (3.0 * it);
        const double ddel = del + del;
        // Steps alternate between two widths and one, which skips the points already used. From 0
        // to 3 at stage 2, del is 1 and the new points are 0.5 and 2.5; stage 1 had 1.5.
        double x = a + 0.5 * del;
        LogSum sum;
        for (std::int64_t j = 1; j <= static_cast<std::int64_t>(it); ++j) {
            sum.add(m_f(x));
            x += ddel;
            sum.add(m_f(x));
            x += del;
        }
        // In plain numbers: (old value + (b - a) * sum / it) / 3, the old points supplying one
        // third of the new estimate and the new points two thirds.
        m_lnmidinfs = logAdd(m_lnmidinfs, std::log(b - a) + sum.value() - std::log(it)) - std::log(3.0);
        return m_lnmidinfs;
    }

private:
    // Held by reference, so the integrand has to outlive the rule.
    const BayesIntegrand& m_f;
    double m_lnmidinfs = 0.0;
};

} // namespace

Selection anovaSamples(numlib::TcolumnsP fetched)
{
    Selection out;
    if (!fetched || fetched->columnlist.empty()) {
        out.error = base::kNoDataSelected;
        return out;
    }
    // Checked on the columns as they were selected, before samplesAsColumns takes them over.
    out.error = shell::stringcolumnerror(*fetched);
    if (!out.error.empty())
        return out;
    numlib::TcolumnsP columns = shell::samplesAsColumns(std::move(fetched));
    if (!columns || columns->columnlist.size() < 2) {
        out.error = kTwoSamples;
        return out;
    }
    for (const auto& col : columns->columnlist) {
        out.input.names.push_back(col->name);
        out.input.samples.push_back(numlib::presentvalues(*col));
    }
    // Moved last, because the loop above still reads the columns.
    out.columns = std::move(columns);
    return out;
}

// Counts the shuffles whose F reaches the observed one. Shuffling labels leaves the grand mean and
// SST unchanged, so only ssb is summed again and the within part follows as SST - ssb. The
// caller's labels are shuffled in place and stay that way; the number of each label is kept, so
// n[i] still divides sums[i].
std::int64_t permcount(const TarrayE& values, TarrayI& labels, const std::vector<int>& n, double F, std::int32_t perms,
                       const base::ProgressCallback& progress)
{
    const std::int32_t N = count(values);
    const int k = static_cast<int>(n.size()) - 1;
    double G = 0.0;
    for (std::int32_t t = 1; t <= N; ++t)
        G += values[t];
    G /= N;
    double SST = 0.0;
    for (std::int32_t t = 1; t <= N; ++t)
        SST += (values[t] - G) * (values[t] - G);
    // Slightly below F, so that an arrangement as extreme as the observed one still counts when
    // its sum comes out a rounding error lower.
    const double threshold = F * (1.0 - twosample::kExtremeTolerance);
    const double dfb = k - 1.0, dfw = static_cast<double>(N) - k;
    std::vector<double> sums(static_cast<std::size_t>(k) + 1);
    std::int64_t hits = 0;
    for (std::int32_t r = 1; r <= perms; ++r) {
        // Swaps each position from the end with one drawn from 1 to j. A draw of 0.37 at j = 5
        // gives 1.85, cut to 1, so s = 2. Every round continues from the previous arrangement.
        for (std::int32_t j = N; j >= 2; --j) {
            const auto s = static_cast<std::int32_t>(numlib::randomuniform() * j) + 1;
            std::swap(labels[j], labels[s]);
        }
        std::fill(sums.begin(), sums.end(), 0.0);
        for (std::int32_t t = 1; t <= N; ++t)
            sums[static_cast<std::size_t>(labels[t])] += values[t];
        double ssb = 0.0;
        for (int i = 1; i <= k; ++i) {
            const double d = sums[i] / n[i] - G;
            ssb += n[i] * d * d;
        }
        const double Fstar = (ssb / dfb) / ((SST - ssb) / dfw);
        if (Fstar >= threshold)
            ++hits;
        if (r % 1000 == 0)
            base::step(progress, r, perms);
    }
    return hits;
}

// Returns the natural logarithm of the Bayes factor, positive when the data favour unequal means.
// The integral over g is cut off at 50000 and takes a fixed 13 stages without a convergence test,
// ending with 3^12 = 531441 points about 0.094 apart. The midpoint rule suits it because the
// integrand cannot be evaluated at g = 0.
double lnbayes(const std::vector<int>& n, const std::vector<double>& means, double ssw, double ssb,
               const base::ProgressCallback& progress)
{
    const BayesIntegrand f(n, means, ssw, ssb);
    Midpoint rule(f);
    double lnB = 0.0;
    for (int stage = 1; stage <= 13; ++stage) {
        lnB = rule.midpnt(0.0, 50000.0, stage);
        base::step(progress, stage, 13);
    }
    return lnB;
}

// Works in two passes: the first collects means, medians, variances and overall averages, the
// second the sums of squares that need those averages. On a refusal r.error is set and the
// remaining fields are left unfinished, so callers check it first.
Oneway oneway(const Input& input, const Options& options, const base::ProgressCallback& progress)
{
    Oneway r;
    const int k = input.k();
    r.k = k;
    r.means.assign(static_cast<std::size_t>(k) + 1, 0.0);
    r.n.assign(static_cast<std::size_t>(k) + 1, 0);
    std::vector<double> var(static_cast<std::size_t>(k) + 1), median(static_cast<std::size_t>(k) + 1),
        w(static_cast<std::size_t>(k) + 1);
    double grand = 0.0, devMeans = 0.0, devMedians = 0.0;
    for (int i = 1; i <= k; ++i) {
        const TarrayE& x = input.samples[static_cast<std::size_t>(i) - 1];
        const int ni = count(x);
        // A variance divides by ni - 1, so a single value stops the whole analysis.
        if (ni <= 1) {
            r.error = kOneValue;
            return r;
        }
        // Equal values whose mean does not round back to them leave a tiny variance.
        const bool constant = allEqual(x);
        var[i] = constant ? 0.0 : numlib::varvec(x);
        // Only the first constant sample is reported. It rules out the Welch test alone, since its
        // weight would be a division by zero; the other tests go on.
        if (var[i] == 0.0 && r.welchNA.empty())
            r.welchNA =
                "sample " +
                (static_cast<std::size_t>(i) <= input.names.size() ? input.names[static_cast<std::size_t>(i) - 1]
                                                                   : std::to_string(i)) +
                " has all values equal, and the test weights each sample by n / variance";
        r.n[i] = ni;
        r.means[i] = constant ? x[1] : numlib::meanvec(x);
        median[i] = numlib::medianvec(x);
        w[i] = var[i] > 0.0 ? ni / var[i] : 0.0;
        for (int t = 1; t <= ni; ++t) {
            grand += x[t];
            devMeans += std::abs(x[t] - r.means[i]);
            devMedians += std::abs(x[t] - median[i]);
        }
        r.N += ni;
    }
    const int N = r.N;
    // Grand mean of the values, and the overall means of their absolute deviations from the sample
    // means and medians, the last two for the Levene tests.
    const double G = grand / N, Z = devMeans / N, Zmed = devMedians / N;

    double leveneB = 0.0, leveneW = 0.0, leveneMedB = 0.0, leveneMedW = 0.0, W = 0.0, weighted = 0.0;
    r.resvals.assign(static_cast<std::size_t>(N) + 1, 0.0);
    r.resmeans.assign(static_cast<std::size_t>(N) + 1, 0.0);
    TarrayE values(static_cast<std::size_t>(N) + 1);
    TarrayI labels(static_cast<std::size_t>(N) + 1);
    int pos = 0;
    for (int i = 1; i <= k; ++i) {
        const TarrayE& x = input.samples[static_cast<std::size_t>(i) - 1];
        const int ni = r.n[i];
        r.ssb += ni * (r.means[i] - G) * (r.means[i] - G);
        r.ssw += (ni - 1) * var[i];
        // Levene's test is an analysis of variance on absolute deviations. For the sample 1, 2, 6
        // the deviations from the mean 3 are 2, 1, 3 with zbar = 2; from the median 2 they are 1,
        // 0, 4 with zmedbar = 5/3.
        double zbar = 0.0, zmedbar = 0.0;
        for (int t = 1; t <= ni; ++t) {
            zbar += std::abs(x[t] - r.means[i]);
            zmedbar += std::abs(x[t] - median[i]);
        }
        zbar /= ni;
        zmedbar /= ni;
        leveneB += ni * (zbar - Z) * (zbar - Z);
        leveneMedB += ni * (zmedbar - Zmed) * (zmedbar - Zmed);
        for (int t = 1; t <= ni; ++t) {
            const double z = std::abs(x[t] - r.means[i]), zm = std::abs(x[t] - median[i]);
            leveneW += (z - zbar) * (z - zbar);
            leveneMedW += (zm - zmedbar) * (zm - zmedbar);
            // Lays the samples end to end. resvals and resmeans stay aligned for residuals(),
            // while values and labels are separate working copies because permcount shuffles the
            // labels.
            ++pos;
            r.resvals[pos] = x[t];
            r.resmeans[pos] = r.means[i];
            values[pos] = x[t];
            labels[pos] = i;
        }
        W += w[i];
        weighted += w[i] * r.means[i];
    }
    // With no constant sample every weight is positive, so W is too; otherwise W might be 0.
    const double Mw = r.welchNA.empty() ? weighted / W : 0.0;

    // One constant sample leaves the F test defined; all of them do not.
    if (r.ssw == 0.0) {
        r.error = kNoVariance;
        return r;
    }
    const double dfb = k - 1.0, dfw = static_cast<double>(N - k);
    r.msb = r.ssb / dfb;
    r.msw = r.ssw / dfw;
    r.F = r.msb / r.msw;
    r.p = posthoc::fprob(r.F, dfb, dfw);
    // The numerator turns negative when F is below 1, and the estimate is then reported as 0.
    r.omega2 = std::max(0.0, (r.ssb - dfb * r.msw) / (r.ssb + r.ssw + r.msw));

    // Permutation p, then the Bayes factor: most of the run.
    const std::int64_t hits =
        permcount(values, labels, r.n, r.F, options.permutations, base::progressShare(progress, 0.0, 0.8));
    r.permP = numlib::montecarlop(hits, options.permutations);

    double sumn2 = 0.0;
    for (int i = 1; i <= k; ++i)
        sumn2 += static_cast<double>(r.n[i]) * r.n[i];
    // The effective sample size: n itself when all samples hold n values, less when sizes differ.
    // Sizes 2 and 4 give 6 - 20/6 = 2.667.
    const double ne = (N - sumn2 / N) / dfb;
    // Not clamped, unlike omega2: an F below 1 makes both this and the ICC negative.
    r.varGroup = (r.msb - r.msw) / ne;
    r.varError = r.msw;
    r.icc = r.varGroup / (r.varGroup + r.varError);

    // Zero when within every sample all deviations are equally large, as in samples of two values:
    // 1 and 3 both lie 1 from their mean. F would then divide by zero, so the test is marked
    // unavailable.
    r.leveneMeanNA = leveneW == 0.0;
    if (!r.leveneMeanNA)
        r.leveneMeanP = posthoc::fprob((leveneB / dfb) / (leveneW / dfw), dfb, dfw);
    r.leveneMedianNA = leveneMedW == 0.0;
    if (!r.leveneMedianNA)
        r.leveneMedianP = posthoc::fprob((leveneMedB / dfb) / (leveneMedW / dfw), dfb, dfw);

    // Welch's F weights each sample by n / variance. L measures how unevenly and on how few values
    // those weights rest; it lowers F and sets the second degrees of freedom. With k = 2 the
    // correction to F vanishes through the factor k - 2.
    if (r.welchNA.empty()) {
        double A = 0.0, L = 0.0;
        for (int i = 1; i <= k; ++i) {
            A += w[i] * (r.means[i] - Mw) * (r.means[i] - Mw);
            L += (1.0 - w[i] / W) * (1.0 - w[i] / W) / (r.n[i] - 1.0);
        }
        A /= dfb;
        const double kk = static_cast<double>(k) * k;
        r.welchF = A / (1.0 + 2.0 * (k - 2.0) * L / (kk - 1.0));
        r.welchDf = (kk - 1.0) / (3.0 * L);
        r.welchP = posthoc::fprob(r.welchF, dfb, r.welchDf);
    }

    r.lnB = lnbayes(r.n, r.means, r.ssw, r.ssb, base::progressShare(progress, 0.8, 1.0));

    r.multiplet = squareMatrix(k);
    r.Q = squareMatrix(k);
    r.lundP = squareMatrix(k);
    r.copenhaverP = squareMatrix(k);
    for (int i = 1; i <= k; ++i)
        for (int j = 1; j <= k; ++j) {
            if (i == j)
                continue;
            // Standard error of the difference of two means, filled in for both halves;
            // effectcells scales it into confidence limits.
            r.multiplet[i][j] = std::sqrt(r.msw) * std::sqrt(1.0 / r.n[i] + 1.0 / r.n[j]);
            if (j < i)
                continue;
            // Uses the harmonic mean of the two sizes, so that unequal samples can be compared:
            // sizes 2 and 6 count as 3. Q and its p-values are the same in either order, so each
            // pair is worked out once and mirrored.
            const double Q =
                std::abs(r.means[i] - r.means[j]) / std::sqrt(r.msw / (2.0 / (1.0 / r.n[i] + 1.0 / r.n[j])));
            r.Q[i][j] = r.Q[j][i] = Q;
            r.lundP[i][j] = r.lundP[j][i] = posthoc::tukeyp(Q, k, dfw, posthoc::TukeyMethod::LundLund);
            r.copenhaverP[i][j] = r.copenhaverP[j][i] =
                posthoc::tukeyp(Q, k, dfw, posthoc::TukeyMethod::CopenhaverHolland);
        }
    return r;
}

// Both samples need at least one value at index 1; kruskal skips empty ones before calling. U is
// the smaller of the two possible statistics, so swapping the samples does not change it.
void mannwhit(const TarrayE& ix1, const TarrayE& ix2, std::int32_t n1, std::int32_t n2, double& sig, double& U)
{
    sig = 1.0;
    const std::int32_t n = n1 + n2;
    TarrayE values(static_cast<std::size_t>(n) + 1), labels(static_cast<std::size_t>(n) + 1, 0.0);
    bool same = true;
    for (std::int32_t t = 1; t <= n1; ++t) {
        values[t] = ix1[t];
        same = same && ix1[t] == ix1[1];
    }
    for (std::int32_t t = 1; t <= n2; ++t) {
        values[n1 + t] = ix2[t];
        labels[n1 + t] = 1.0;
        same = same && ix2[t] == ix1[1];
    }
    // With all values tied the ranks carry no information: U is set to its midpoint and p stays 1,
    // without going through the normal approximation.
    if (same) {
        U = static_cast<double>(n1) * n2 / 2.0;
        return;
    }
    // The labels, 0 for the first sample and 1 for the second, travel with the values; rankties
    // then puts ranks in place of the values and returns the tie term T.
    numlib::heapsortpair(n, values, labels);
    double T = 0.0;
    numlib::rankties(n, values, T);
    double R1 = 0.0;
    for (std::int32_t t = 1; t <= n; ++t)
        if (labels[t] == 0.0)
            R1 += values[t];
    // Rank sum less its smallest possible value. With n1 = 2, n2 = 3 and ranks 1 and 4, R1 = 5 and
    // U1 = 2; the other statistic is 6 - 2 = 4, so U = 2.
    const double U1 = R1 - n1 * (n1 + 1.0) / 2.0;
    U = std::min(U1, static_cast<double>(n1) * n2 - U1);
    sig = twosample::mannwhitnormal(U, n1, n2, T).p;
}

// Accepts empty samples: they are left out of r.k and of the degrees of freedom, and their pairs
// keep kNotComputed. r.samples still counts them, so the matrices line up with the input.
Kruskal kruskal(const Input& input)
{
    Kruskal r;
    const int K = input.k();
    r.samples = K;
    r.mannwhitP = squareMatrix(K, pw::kNotComputed);
    r.dunnsP = squareMatrix(K, pw::kNotComputed);
    r.mannwhitU = squareMatrix(K);
    r.dunnsZ = squareMatrix(K);
    std::vector<int> n(static_cast<std::size_t>(K) + 1);
    int N = 0;
    for (int i = 1; i <= K; ++i) {
        n[i] = count(input.samples[static_cast<std::size_t>(i) - 1]);
        N += n[i];
        if (n[i] > 0)
            ++r.k;
    }

    // Pooled ranks, runs of equal values sharing the mean of their positions.
    TarrayE values(static_cast<std::size_t>(N) + 1), labels(static_cast<std::size_t>(N) + 1);
    int pos = 0;
    for (int i = 1; i <= K; ++i)
        for (int t = 1; t <= n[i]; ++t) {
            ++pos;
            values[pos] = input.samples[static_cast<std::size_t>(i) - 1][t];
            labels[pos] = i;
        }
    numlib::heapsortpair(N, values, labels);
    std::vector<double> R(static_cast<std::size_t>(K) + 1, 0.0);
    double T = 0.0;
    // Takes one run of equal values at a time, from s to e. In 3, 5, 5, 8 the fives fill positions
    // 2 and 3, so each gets rank 2.5 and the run adds 8 - 2 = 6 to T; a value without ties adds 0.
    for (int s = 1; s <= N;) {
        int e = s;
        while (e < N && values[e + 1] == values[s])
            ++e;
        const double rank = (s + e) / 2.0, t = e - s + 1.0;
        T += t * t * t - t;
        for (int q = s; q <= e; ++q)
            R[static_cast<std::size_t>(labels[q])] += rank;
        s = e + 1;
    }
    const double Nd = N;
    double sum = 0.0;
    for (int i = 1; i <= K; ++i)
        if (n[i] > 0)
            sum += R[i] * R[i] / n[i];
    r.H = N > 0 ? 12.0 / (Nd * (Nd + 1.0)) * sum - 3.0 * (Nd + 1.0) : kNaN;
    // Falls to 0 when all values are equal, since T is then N^3 - N. Hc and p become NaN in that
    // case, as they do with fewer than two non-empty samples.
    const double correction = N > 1 ? 1.0 - T / (Nd * Nd * Nd - Nd) : 0.0;
    if (correction > 0.0 && r.k >= 2) {
        r.Hc = r.H / correction;
        // Rounding can leave H just below zero when the mean ranks agree; that reads as p = 1 and
        // keeps a negative argument out of gammaq.
        r.p = r.Hc < 0.0 ? 1.0 : numlib::gammaq((r.k - 1) / 2.0, r.Hc / 2.0);
    } else {
        r.Hc = kNaN;
        r.p = kNaN;
    }

    // Variance of a rank in the pooled ordering, reduced for ties. Dunn's z for a pair divides the
    // difference of mean ranks by the square root of this times (1/n_i + 1/n_j).
    const double spread = N > 1 ? Nd * (Nd + 1.0) / 12.0 - T / (12.0 * (Nd - 1.0)) : 0.0;
    for (int i = 1; i <= K; ++i)
        for (int j = i + 1; j <= K; ++j) {
            if (n[i] == 0 || n[j] == 0)
                continue;
            const double var = spread * (1.0 / n[i] + 1.0 / n[j]);
            double z = kNaN, p = kNaN;
            if (var > 0.0) {
                z = std::abs(R[i] / n[i] - R[j] / n[j]) / std::sqrt(var);
                // Two-sided normal probability: z = 1.96 gives about 0.05.
                p = numlib::erfcomp(z / std::sqrt(2.0));
            }
            r.dunnsZ[i][j] = r.dunnsZ[j][i] = z;
            r.dunnsP[i][j] = r.dunnsP[j][i] = p;
            double sig = 1.0, U = 0.0;
            mannwhit(input.samples[static_cast<std::size_t>(i) - 1], input.samples[static_cast<std::size_t>(j) - 1],
                     n[i], n[j], sig, U);
            r.mannwhitP[i][j] = r.mannwhitP[j][i] = sig;
            r.mannwhitU[i][j] = r.mannwhitU[j][i] = U;
        }
    // The Mann-Whitney and Dunn p-values are marked separately, each as its own family of
    // comparisons.
    r.seqbonfsig = pw::holmmarks(r.mannwhitP, K, r.pairs());
    r.seqbonfsig_dunn = pw::holmmarks(r.dunnsP, K, r.pairs());
    return r;
}

// Needs a result of oneway without an error: resvals and resmeans must be filled, and there must
// be at least one value for the minimum and maximum.
Residuals residuals(const Oneway& r)
{
    Residuals out;
    const int N = r.N;
    out.values.assign(static_cast<std::size_t>(N) + 1, 0.0);
    for (int t = 1; t <= N; ++t)
        out.values[t] = r.resvals[t] - r.resmeans[t];
    out.numbins = graph::scottbins(out.values);
    // Starts past slot 0, whose filler zero is not a residual.
    out.startbin = *std::min_element(out.values.begin() + 1, out.values.end());
    out.endbin = *std::max_element(out.values.begin() + 1, out.values.end());
    // The Shapiro-Wilk test works on ordered values; sorting a copy leaves out.values in sample
    // order.
    TarrayE sorted = out.values;
    numlib::heapsortvec(N, sorted);
    bool init = false;
    TarrayE a(static_cast<std::size_t>(N) + 1);
    out.W = 1.0;
    numlib::shapirowilk(init, sorted, N, N, N / 2, a, out.W, out.pW);
    return out;
}

Result compute(const Input& input, const Options& options, const base::ProgressCallback& progress)
{
    Result out;
    out.oneway = oneway(input, options, progress);
    // Runs even when oneway refused the input, because the rank test can handle one-value and
    // constant samples.
    out.kruskal = kruskal(input);
    if (out.oneway.error.empty())
        out.residuals = residuals(out.oneway);
    return out;
}

std::string anovaReport(const Result& r)
{
    return r.oneway.error.empty() ? report(r.oneway) : std::string(kFailed);
}

// Rows run from high to low and the first one exceeded wins. The comparison stays in logarithms,
// so a huge factor cannot overflow. For lnB = 2 the factor is 7.39, above 3 but not 10:
// substantial evidence for unequal means. A value exactly on a limit falls to the next row.
std::string bayesphrase(double lnB)
{
    const struct {
        double above;
        const char* phrase;
    } table[] = {
        {100.0, "decisive evidence for unequal means"},
        {30.0, "very strong evidence for unequal means"},
        {10.0, "strong evidence for unequal means"},
        {3.0, "substantial evidence for unequal means"},
        {1.0 / 3.0, "no evidence for either equal or unequal means"},
        {0.1, "substantial evidence for equal means"},
        {1.0 / 30.0, "strong evidence for equal means"},
        {0.01, "very strong evidence for equal means"},
    };
    for (const auto& row : table)
        if (lnB > std::log(row.above))
            return row.phrase;
    return "decisive evidence for equal means";
}

std::string report(const Oneway& r)
{
    const auto whole = [](int x) { return std::to_string(x); };
    const auto leveneP = [](bool na, double p) { return na ? std::string("N/A") : num(p, 4); };
    std::string s;
    s += "<b>Test for equal means</b><br><br><b>" + ind(120) + "Sum of sqrs" + ind(210) + "df" + ind(250) +
         "Mean square" + ind(350) + "<i>F</i>" + ind(450) + "<i>p</i> (same)</b><br><b>Between groups:</b>" + ind(120);
    s += num(r.ssb, 6) + ind(210) + whole(r.k - 1) + ind(250) + num(r.msb, 6) + ind(350) + num(r.F, 4) + ind(450) +
         num(r.p, 4) + "<br>";
    s += "<b>Within groups:</b>" + ind(120) + num(r.ssw, 6) + ind(210) + whole(r.N - r.k) + ind(250) + num(r.msw, 6) +
         ind(450) + "<b>Permutation <i>p</i> (n=99999)</b><br>";
    s += "<b>Total:</b>" + ind(120) + num(r.ssb + r.ssw, 6) + ind(210) + whole(r.N - 1) + ind(450) + num(r.permP, 4) +
         "<br><br>";
    s += "<b>Components of variance (only for random effects):</b><br><b>Var(group):</b>" + ind(100) +
         num(r.varGroup, 6) + ind(200) + "<b>Var(error):</b>" + ind(300) + num(r.varError, 6) + ind(400) +
         "<b>ICC:</b>" + ind(450) + num(r.icc, 6) + "<br><br>";
    s += "<b><i>omega</i><sup>2</sup>:</b>" + ind(100) + num(r.omega2, 4) + "<br><br>";
    s += "<b>Levene\u00B4s test for homogeneity of variance, from means" + ind(350) + "<i>p</i> (same):</b>" +
         ind(450) + leveneP(r.leveneMeanNA, r.leveneMeanP) + "<br>";
    s += "<b>Levene\u00B4s test, from medians" + ind(350) + "<i>p</i> (same):</b>" + ind(450) +
         leveneP(r.leveneMedianNA, r.leveneMedianP) + "<br><br>";
    s += "<b>Welch <i>F</i> test in the case of unequal variances:</b> ";
    // The reason can contain a sample name from the input, so it passes through reporttext before
    // joining the markup.
    s += r.welchNA.empty() ? "<i>F</i>=" + num(r.welchF, 4) + ", df=" + num(r.welchDf, 4) +
                                 ", <i>p</i>=" + num(r.welchP, 4) + "<br><br>"
                           : "not computed: " + numlib::reporttext(r.welchNA) + "<br><br>";
    // Formatted from the logarithm, as the factor itself may exceed the range of a double.
    s += "<b>Bayes factor:</b> " + numlib::formatfromlog(r.lnB, 4) + " (" + bayesphrase(r.lnB) + ")<br>";
    return s;
}

std::string report(const Kruskal& r)
{
    std::string s = "<b>Kruskal-Wallis test for equal medians</b><br><br><b><i>H</i> (<i>chi</i><sup>2</sup>):</b>" +
                    ind(150) + num(r.H, 4) + "<br><b><i>H<sub>c</sub></i> (tie corrected):</b>" + ind(150) +
                    num(r.Hc, 4) + "<br><b><i>p</i> (same):</b>" + ind(150) + num(r.p, 4) + "<br><br>";
    s += r.p < 0.05 ? "There is a significant difference between sample medians<br>"
                    : "There is no significant difference between sample medians<br>";
    return s;
}

pw::Cells effectcells(const Oneway& r)
{
    const int k = r.k;
    double t = 0.0;
    // Splits the 5 % error over all k(k - 1)/2 pairs and both tails. For k = 3 that is 0.05 / 6,
    // so t is the 0.99167 quantile.
    numlib::tquantile(1.0 - 0.05 / (k * (k - 1.0)), r.N - k, t);
    pw::Cells cells(static_cast<std::size_t>(k) + 1, std::vector<pw::Cell>(static_cast<std::size_t>(k) + 1));
    for (int i = 1; i <= k; ++i)
        for (int j = 1; j <= k; ++j) {
            if (i == j)
                continue;
            const double d = r.means[i] - r.means[j], h = t * r.multiplet[i][j];
            cells[i][j].text = num(d - h, 4) + "; " + num(d + h, 4);
            // The limits have opposite signs exactly when the interval straddles zero. With d = 3
            // and h = 2 it is 1 to 5 and gets coloured; with d = 1 it is -1 to 3 and does not.
            // Cell [j][i] shows the same interval with signs reversed.
            if (!((d - h) * (d + h) < 0.0))
                cells[i][j].color = pw::kSignificant;
        }
    return cells;
}

} // namespace univariate::anova
