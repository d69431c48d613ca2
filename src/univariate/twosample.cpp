/*
 * Runs two-sample tests on a pair of numeric columns and renders the results as marked-up text.
 * twosampleSamples turns a fetched selection into a Twosample whose vectors hold their values from
 * index 1, behind a filler slot. A test function takes that and returns a result struct, which the
 * matching report overload prints without going back to the samples. A refused option comes back
 * in error, and degenerate data mostly as a flag that the report checks. The bootstraps and
 * shuffles written here draw from one shared generator, apart from those of Mann-Whitney, so the
 * order of draws affects the numbers.
 */
#include "univariate/twosample.h"

#include "base/format.h"
#include "base/refusals.h"
#include "numlib/finv.h"
#include "numlib/descstat.h"
#include "numlib/distrib.h"
#include "numlib/random.h"
#include "numlib/specfun.h"
#include "numlib/teststat.h"
#include "numlib/reportwriter.h"
#include "numlib/windowtext.h"
#include "shell/document/selection.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace univariate::twosample {

using base::Portion;
using base::step;
using numlib::ind;
using numlib::num;

namespace {

// The i-th (1-based) value drawn at random from v[1..n] with the shared generator.
inline double drawfrom(const double* v, std::int32_t n)
{
    // Truncation maps the uniform number onto 0..n-1 and the 1 skips the filler slot: 0.72 with n
    // = 5 gives 3.6, then 3, and v[4] is drawn. The uniform number has to stay below 1, as exactly
    // 1 would index n + 1.
    return v[static_cast<std::int32_t>(numlib::randomuniform() * n) + 1];
}

// Takes along what a heading needs, so that a report depends on the result struct alone.
Sides sidesOf(const Twosample& s)
{
    return {s.name1, s.name2, s.valid1, s.valid2};
}

// The heading shared by the reports: the two names in italics, the second at
// stop x, then "N:" with the valid counts at stops a, x and b.
std::string heading(const Sides& s, int x, int a, int b)
{
    return names(s.name1, s.name2, x) + "<b>N:</b>" + ind(a) + std::to_string(s.valid1) + ind(x) + "<b>N:</b>" +
           ind(b) + std::to_string(s.valid2) + "<br>";
}

// The Monte Carlo permutation p, then the exact one where it was computed (that
// line without its break), each as "p (same `what`)" at stop x, its value at
// stop v.
std::string permutationLines(const PermutationP& r, const char* what, int x, int v)
{
    const std::string label = ind(x) + "<b><i>p</i> (same " + what + ")</b>:" + ind(v);
    std::string out = "<b>Monte Carlo permutation:</b>" + label + num(r.permP) + "<br>";
    if (r.exact)
        out += "<b>Exact permutation:</b>" + label + num(r.exactP);
    return out;
}

// Bootstrap order statistics lo and hi of B sorted replicates, raised to 1.
void bootranks(std::int32_t B, std::int32_t& lo, std::int32_t& hi)
{
    // For B = 999 the ranks are 25 and 975. For B = 9 they come to 0.25 and 9.75, so lo truncates
    // to 0 and has to be raised, or the filler slot would be read as a replicate. With B at least
    // 1, hi cannot pass B, because 0.975 (B + 1) stays below B + 1.
    lo = static_cast<std::int32_t>((B + 1) * 0.025);
    hi = static_cast<std::int32_t>((B + 1) * 0.975);
    lo = std::max(lo, 1);
    hi = std::max(hi, 1);
}

// Lays sample 1 in positions 1..N1 and sample 2 directly after it, with slot 0 as filler, which is
// the 1-based layout the enumerations and medianvec are given.
TarrayE pooled(const Twosample& s)
{
    TarrayE z(static_cast<std::size_t>(s.N1 + s.N2) + 1, 0.0);
    std::copy(s.vec1.begin() + 1, s.vec1.begin() + 1 + s.N1, z.begin() + 1);
    std::copy(s.vec2.begin() + 1, s.vec2.begin() + 1 + s.N2, z.begin() + 1 + s.N1);
    return z;
}

// The positions of v[1..n] sorted by value (ties in any order): order[q] is the
// position of the q-th smallest, rank[p] the place of position p.
void sortorder(const TarrayE& v, std::int32_t n, std::vector<std::int32_t>& order, std::vector<std::int32_t>& rank)
{
    // The two results are inverse permutations. For v = 5, 9, 2 order becomes 3, 1, 2 and rank
    // becomes 2, 3, 1. The values must not contain NaN, since std::sort needs a consistent
    // ordering.
    order.resize(static_cast<std::size_t>(n) + 1);
    rank.resize(static_cast<std::size_t>(n) + 1);
    for (std::int32_t p = 0; p <= n; ++p)
        order[p] = p;
    std::sort(order.begin() + 1, order.end(), [&v](std::int32_t a, std::int32_t b) { return v[a] < v[b]; });
    for (std::int32_t q = 1; q <= n; ++q)
        rank[order[q]] = q;
}

// One shuffle of id[1..n] from the top with the shared generator, as the
// permutation tests shuffle their pooled values.
inline void shuffleids(std::int32_t* id, std::int32_t n)
{
    // Slot l swaps with a slot in 1..l, itself included; leaving l out would make some
    // arrangements impossible. A shuffle takes n - 1 draws, and none when n is 1.
    for (std::int32_t l = n; l >= 2; --l) {
        const std::int32_t i = static_cast<std::int32_t>(numlib::randomuniform() * l) + 1;
        std::swap(id[i], id[l]);
    }
}

// C(n, k) as a real, for progress totals.
double binomial(std::int32_t n, std::int32_t k)
{
    // Multiplying before dividing keeps the running value a whole number, C(n - k + i, i) after
    // step i. C(5, 2) goes 1, 4, 10. A double is used because these totals soon outgrow integers.
    double c = 1.0;
    for (std::int32_t i = 1; i <= k; ++i)
        c = c * (n - k + i) / i;
    return c;
}

} // namespace

// --- Samples --------------------------------------------------------------------------------

Selection twosampleSamples(numlib::TcolumnsP fetched)
{
    // Builds the test input in stages, each with its own refusal: something selected, exactly two
    // samples after conversion, then at least three values in each. Later code leans on that
    // minimum, for instance where it divides by n - 1 or by N - 3.
    Selection out;
    if (!fetched || fetched->numcolumns < 1 || fetched->columnlist.empty()) {
        out.error = base::kNoDataSelected;
        return out;
    }
    // Ownership of the selection passes on here, so fetched must not be used afterwards. The
    // number of samples is checked on the converted columns, not on what was fetched.
    numlib::TcolumnsP columns = shell::samplesAsColumns(std::move(fetched));
    if (!columns || columns->columnlist.size() != 2) {
        out.error = kTwoColumnsOrGroups;
        return out;
    }
    const numlib::Tcolumn& a = *columns->columnlist[0];
    const numlib::Tcolumn& b = *columns->columnlist[1];
    Twosample& t = out.samples;
    t.vec1 = numlib::presentvalues(a);
    t.vec2 = numlib::presentvalues(b);
    // The vectors carry the filler slot 0, so the number of values is one less than the size.
    t.N1 = static_cast<std::int32_t>(t.vec1.size()) - 1;
    t.N2 = static_cast<std::int32_t>(t.vec2.size()) - 1;
    // Returns a fresh Selection rather than out, which already holds the values extracted above; a
    // refusal thus carries no half-filled samples.
    if (t.N1 < 3 || t.N2 < 3)
        return {.columns = nullptr, .samples = {}, .error = kThreeValuesEach};
    t.name1 = a.name;
    t.name2 = b.name;
    t.valid1 = t.N1;
    t.valid2 = t.N2;
    // The columns are handed over last, after the names and values have been read through a and b,
    // which refer into them.
    out.columns = std::move(columns);
    return out;
}

// Both names pass through reporttext before they are placed inside the markup.
std::string names(const std::string& a, const std::string& b, int x)
{
    return "<i><b>" + numlib::reporttext(a) + "</b></i>" + ind(x) + "<i><b>" + numlib::reporttext(b) + "</b></i><br>";
}

// --- Bayes factor ---------------------------------------------------------------------------

double bayesttestfunc(double g, double t, double N, double nu, double r)
{
    // Gives the logarithm of the Bayes factor's integrand at g, for t with nu degrees of freedom
    // and effective size N. Logs are needed because the ratio itself can overflow: with nu = 1000
    // and t = 60 the exponent nears 764 for large a, while exp stops at about 709. Only the square
    // of t enters, so its sign does not matter.
    constexpr double kLnSqrt2Pi = 0.91893853320467274178;
    const double a = 1.0 + N * g * r * r;
    const double t2 = t * t;
    // (1 + t^2/(a nu))^(-(nu+1)/2) / (1 + t^2/nu)^(-(nu+1)/2) as one exponent.
    const double power = -(nu + 1.0) / 2.0 * (std::log1p(t2 / (a * nu)) - std::log1p(t2 / nu));
    // The last three terms are the log density of the prior on g, an inverse chi-square with one
    // degree of freedom. They need g > 0, which holds because a midpoint rule starting at 0 does
    // not evaluate the end point itself.
    return -0.5 * std::log(a) + power - kLnSqrt2Pi - 1.5 * std::log(g) - 1.0 / (2.0 * g);
}

// Refines an open midpoint rule by tripling its points and works throughout on the logarithm of
// the integral. The stages must be called in order, n = 1, 2, 3 and so on with the same arguments,
// because each one builds on the estimate the previous call left in m_lnmidinfs. Stage n brings
// the total to 3^(n-1) points.
double MidpointRule::midpnt(double a, double b, int n, double t, double NN, double nu, double r)
{
    if (n == 1) {
        // The first stage is the width times the value at the centre. It overwrites the stored
        // estimate, so a new series can start on the same object.
        m_lnmidinfs = std::log(b - a) + bayesttestfunc(0.5 * (a + b), t, NN, nu, r);
        return m_lnmidinfs;
    }
    // Gives 3^(n-2), the number of subintervals of the previous stage; each of them receives two
    // new points.
    double it = 1.0;
    for (int j = 1; j < n - 1; ++j)
        it *= 3.0;
    const double tnm = it;
    // The old subintervals are cut in three. Their centres were evaluated before, so the new
    // points are the centres of the outer thirds, reached by alternating steps of 2 del and del.
    // From 0 to 18 at stage 2, del is 6 and the points are 3 and 15, either side of the earlier 9.
    const double del = (b - a) / (3.0 * tnm);
    const double ddel = del + del;
    double x = a + 0.5 * del;
    // The sum of exp(ln f) over the new points with a running maximum.
    double top = -std::numeric_limits<double>::infinity();
    double sum = 0.0;
    // The true sum is sum * exp(top). When a larger term arrives, the sum so far is scaled down to
    // it and the term itself counts as 1, so exp is never given a positive argument. On the first
    // finite term top is minus infinity, the scale factor is 0 and sum becomes 1.
    auto add = [&](double lnf) {
        if (lnf > top) {
            sum = sum * std::exp(top - lnf) + 1.0;
            top = lnf;
        } else {
            sum += std::exp(lnf - top);
        }
    };
    const auto count = static_cast<std::int64_t>(it);
    for (std::int64_t j = 1; j <= count; ++j) {
        add(bayesttestfunc(x, t, NN, nu, r));
        x += ddel;
        add(bayesttestfunc(x, t, NN, nu, r));
        x += del;
    }
    // ln((midinfs + (b - a) sum / tnm) / 3)
    const double lnnew = std::log(b - a) - std::log(tnm) + top + std::log(sum);
    // Dividing the sum of old estimate and new contribution by 3 gives all points the same weight:
    // the old ones carry a third of the total and the new ones, twice as many, the other two
    // thirds.
    m_lnmidinfs = numlib::logaddexp(m_lnmidinfs, lnnew) - std::log(3.0);
    return m_lnmidinfs;
}

// Integrates over g and returns the log of the Bayes factor in favour of unequal means. The
// infinite range is cut at 50000. There is no convergence test: 13 stages always run, which makes
// 3^12 = 531,441 evaluations, about two thirds of them in the last stage.
double bayesttest(double t, double N, double nu, const base::ProgressCallback& progress)
{
    // This is the scale of the Cauchy prior on the effect size; changing it changes the factor for
    // the same data.
    const double r = std::sqrt(2.0) / 2.0;
    MidpointRule rule;
    double lnint = 0.0;
    for (int n = 1; n <= 13; ++n) {
        lnint = rule.midpnt(0.0, 50000.0, n, t, N, nu, r);
        step(progress, n, 13);
    }
    return lnint;
}

// The bounds must stay in falling order, because the first one exceeded decides. A log factor of
// 1.5 passes ln 3 = 1.10 but not ln 10 = 2.30 and reads as substantial. The comparison is strict,
// so a factor of exactly 3 counts as no evidence.
std::string bayesverdict(double lnbf)
{
    // The verdict of the first Bayes factor the log factor exceeds.
    static const std::pair<double, const char*> verdicts[] = {
        {std::log(100.0), "Decisive evidence for unequal means"},
        {std::log(30.0), "Very strong evidence for unequal means"},
        {std::log(10.0), "Strong evidence for unequal means"},
        {std::log(3.0), "Substantial evidence for unequal means"},
        {std::log(1.0 / 3.0), "No evidence for either equal or unequal means"},
        {std::log(0.1), "Substantial evidence for equal means"},
        {std::log(1.0 / 30.0), "Strong evidence for equal means"},
        {std::log(0.01), "Very strong evidence for equal means"}};
    for (const auto& [bound, verdict] : verdicts)
        if (lnbf > bound)
            return verdict;
    return "Decisive evidence for equal means";
}

// The limits must rise, and each belongs to the class above it: 0.5 is not below 0.5 and is called
// Medium. The argument is expected to be non-negative, as any negative value would read as Tiny.
std::string cohenclass(double d)
{
    // The class of the first upper limit the effect size is below.
    static constexpr std::pair<double, const char*> classes[] = {
        {0.01, "Tiny"}, {0.2, "Very small"}, {0.5, "Small"}, {0.8, "Medium"}, {1.2, "Large"}, {2.0, "Very large"}};
    for (const auto& [limit, name] : classes)
        if (d < limit)
            return name;
    return "Huge";
}

// --- Exact enumerations ---------------------------------------------------------------------

namespace {

// Visits the k-subsets of the positions 1..N in lexicographic order:
// visit(c, partial) with c[1..k] the subset's positions and partial[i] the
// sum of z at its first i positions in position order (partial[k] is the
// subset's sum as summed afresh); progress every 65,536 subsets. leave(p) is
// told of each position that leaves the subset, enter(p) of each that joins
// it (the first k at the start). Gives the number of subsets visited.
template <typename Visit, typename Leave = void (*)(std::int32_t), typename Enter = void (*)(std::int32_t)>
std::int64_t forEachSubset(
    const TarrayE& z, std::int32_t N, std::int32_t k, const base::ProgressCallback& progress, Visit visit,
    Leave leave = [](std::int32_t) {}, Enter enter = [](std::int32_t) {})
{
    // Serves only as the progress total; the loop finds its own end, so rounding here cannot
    // change how many subsets are visited.
    const double total = binomial(N, k);
    std::vector<std::int32_t> c(static_cast<std::size_t>(k) + 1);
    std::vector<double> partial(static_cast<std::size_t>(k) + 1, 0.0);
    // Starts from the positions 1..k, the first subset in lexicographic order, and reports them
    // through enter before the first visit.
    for (std::int32_t i = 1; i <= k; ++i) {
        c[i] = i;
        partial[i] = partial[i - 1] + z[i];
        enter(i);
    }
    std::int64_t visited = 0;
    for (;;) {
        visit(std::as_const(c), std::as_const(partial));
        if ((++visited & 0xFFFF) == 0)
            step(progress, visited, static_cast<std::int64_t>(total));
        // Looks for the rightmost member that can still move up, where member i can go no further
        // than N - k + i. With N = 5 and the subset 1, 4, 5 the last two are at their limits and i
        // stops at 1; the next subset is 2, 3, 4.
        std::int32_t i = k;
        while (i >= 1 && c[i] == N - k + i)
            --i;
        // With every member at its limit, the last subset has been visited.
        if (i == 0)
            break;
        // All departures are reported before any arrival, because a position may do both. From 1,
        // 4, 5 to 2, 3, 4 the position 4 leaves and joins again, and a caller's mark must end up
        // as joined.
        for (std::int32_t j = i; j <= k; ++j)
            leave(c[j]);
        ++c[i];
        enter(c[i]);
        // The sums before i still hold and are kept; the rest are rebuilt by addition alone.
        // Subtracting the old value instead would let rounding errors pile up over a long
        // enumeration.
        partial[i] = partial[i - 1] + z[c[i]];
        for (std::int32_t j = i + 1; j <= k; ++j) {
            c[j] = c[j - 1] + 1;
            enter(c[j]);
            partial[j] = partial[j - 1] + z[c[j]];
        }
    }
    return visited;
}

} // namespace

// Counts the splits of z into k and N - k values whose means differ by at least d, with the number
// of splits left in subsets. For z = 1, 2, 3, 4, k = 2 and d = 2, only {1, 2} and {3, 4} reach 2,
// so 2 of 6 are counted.
std::int64_t exactmeansplits(const TarrayE& z, std::int32_t N, std::int32_t k, double d, std::int64_t& subsets,
                             const base::ProgressCallback& progress)
{
    // With the grand total at hand, the other part's sum is T - S and needs no second loop per
    // split.
    double T = 0.0;
    for (std::int32_t i = 1; i <= N; ++i)
        T += z[i];
    // The observed difference was computed by a different route and may differ in its last bits.
    // Lowering the bound by a tiny relative amount makes sure the observed split and its equals
    // are counted.
    const double threshold = d * (1.0 - kExtremeTolerance);
    const double nk = N - k;
    std::int64_t count = 0;
    const auto visit = [&](const std::vector<std::int32_t>&, const std::vector<double>& partial) {
        const double S = partial[k];
        if (std::fabs(S / k - (T - S) / nk) >= threshold)
            ++count;
    };
    subsets = forEachSubset(z, N, k, progress, visit);
    return count;
}

// Counts the splits whose larger variance over the smaller is at least F. The splits that have
// such a ratio at all are counted in valid, which is the denominator of the exact p. Both parts
// need at least two values, since the divisors are k - 1 and N - k - 1.
std::int64_t exactvariancesplits(const TarrayE& z, std::int32_t N, std::int32_t k, double F, std::int64_t& valid,
                                 const base::ProgressCallback& progress)
{
    const double threshold = F * (1.0 - kExtremeTolerance);
    // out[p] is 1.0 for a position of the rest and 0.0 for one of the subset:
    // the rest is summed by masks rather than branches (adding 0 or 0 * e^2
    // changes no sum), in position order.
    std::vector<double> out(static_cast<std::size_t>(N) + 1, 1.0);
    const double* zp = z.data();
    const double* op = out.data();
    std::int64_t count = 0;
    valid = 0;
    // A part's variance is 0 when all its values are equal, although the
    // rounded mean can leave a sum of squares of about n^3 eps^2 m^2; only a
    // sum of squares that small is looked at value by value.
    auto tiny = [](double ss, double m, std::int32_t n) { return ss <= 1e-20 * m * m * n; };
    const auto visit = [&](const std::vector<std::int32_t>& c, const std::vector<double>& partial) {
        // The subset: its sum in position order, then the deviations.
        const double m1 = partial[k] / k;
        double ss1 = 0.0;
        for (std::int32_t j = 1; j <= k; ++j) {
            const double e = zp[c[j]] - m1;
            ss1 += e * e;
        }
        // The rest, in position order.
        double s2 = 0.0;
        for (std::int32_t p = 1; p <= N; ++p)
            s2 += zp[p] * op[p];
        const double m2 = s2 / (N - k);
        double ss2 = 0.0;
        for (std::int32_t p = 1; p <= N; ++p) {
            const double e = zp[p] - m2;
            ss2 += e * e * op[p];
        }
        // A sum of squares that is exactly 0 settles the matter; the value comparison runs only
        // for one that is suspiciously small, which keeps the common case fast.
        bool zero1 = ss1 == 0.0;
        if (!zero1 && tiny(ss1, m1, k)) {
            zero1 = true;
            for (std::int32_t j = 2; j <= k && zero1; ++j)
                zero1 = zp[c[j]] == zp[c[1]];
        }
        bool zero2 = ss2 == 0.0;
        if (!zero2 && tiny(ss2, m2, N - k)) {
            double first = 0.0;
            bool seen = false;
            zero2 = true;
            for (std::int32_t p = 1; p <= N && zero2; ++p)
                if (op[p] != 0.0) {
                    // Despite its name, first moves on to the latest value of the rest, so each
                    // value is compared with its predecessor; a chain of equal neighbours proves
                    // them all equal.
                    zero2 = !seen || zp[p] == first;
                    first = zp[p];
                    seen = true;
                }
        }
        // Two constant parts have no F; one constant part an infinite F, as
        // extreme as any.
        if (zero1 && zero2)
            return;
        // Counting comes after the return for two constant parts, which keeps those splits out of
        // the denominator as well as the count.
        ++valid;
        if (zero1 || zero2) {
            // Counted directly, because the ratio below would divide by zero.
            ++count;
            return;
        }
        const double v1 = ss1 / (k - 1);
        const double v2 = ss2 / (N - k - 1);
        if (std::max(v1, v2) / std::min(v1, v2) >= threshold)
            ++count;
    };
    // These two keep the mask in step with the subset: forEachSubset calls them before the next
    // visit, so out always describes the split being examined.
    const auto leave = [&](std::int32_t p) { out[p] = 1.0; };
    const auto enter = [&](std::int32_t p) { out[p] = 0.0; };
    forEachSubset(z, N, k, progress, visit, leave, enter);
    return count;
}

// --- t tests --------------------------------------------------------------------------------

TtestResult ttests(const Twosample& s, const Options& options, const base::ProgressCallback& progress)
{
    const std::int32_t N1 = s.N1, N2 = s.N2, B = options.bootN;
    TtestResult r;
    // The bootstrap count is checked first, so its refusal is the one shown when both counts are
    // bad. No random number is drawn before both pass.
    r.error = kBoot.refusal(B);
    if (r.error.empty())
        r.error = kPerm.refusal(options.permN);
    if (!r.error.empty())
        return r;
    r.sides = sidesOf(s);
    // Means, variances and their intervals come before the constancy check, because the report
    // still prints them when the tests cannot be run.
    const double m1 = r.mean1 = numlib::meanvec(s.vec1);
    const double m2 = r.mean2 = numlib::meanvec(s.vec2);
    const double v1 = r.var1 = numlib::varvec(s.vec1);
    const double v2 = r.var2 = numlib::varvec(s.vec2);
    double q1 = 0.0, q2 = 0.0;
    numlib::tquantile(0.975, N1 - 1, q1);
    numlib::tquantile(0.975, N2 - 1, q2);
    // Half width of the mean's 95% interval. For 16 values with variance 4 the standard error is 2
    // / 4 = 0.5, the t quantile at 15 degrees of freedom is 2.131 and the half width about 1.07.
    const double h1 = q1 * std::sqrt(v1) / std::sqrt(static_cast<double>(N1));
    const double h2 = q2 * std::sqrt(v2) / std::sqrt(static_cast<double>(N2));
    r.conf1 = {m1 - h1, m1 + h1};
    r.conf2 = {m2 - h2, m2 + h2};
    // One constant sample is enough to stop here; the fields below keep their initial values and
    // the report ends early as well.
    if (numlib::constantvec(s.vec1, N1) || numlib::constantvec(s.vec2, N2)) {
        r.zeroVariance = true;
        return r;
    }

    r.exact = N1 + N2 <= kMaxExactTotal;
    // The portions share out the progress range. With the enumeration the stages end at 0.35,
    // 0.65, 0.9 and 1; without it the bootstrap and the permutations take 0.45 each and
    // enumeration is not used.
    Portion boot(progress, 0.0, r.exact ? 0.35 : 0.45);
    Portion perm(progress, r.exact ? 0.35 : 0.45, r.exact ? 0.65 : 0.9);
    Portion enumeration(progress, 0.65, 0.9);
    Portion bayes(progress, 0.9, 1.0);

    double ss = 0.0;
    for (std::int32_t i = 1; i <= N1; ++i)
        ss += (s.vec1[i] - m1) * (s.vec1[i] - m1);
    for (std::int32_t i = 1; i <= N2; ++i)
        ss += (s.vec2[i] - m2) * (s.vec2[i] - m2);
    // Pooled within-sample variance; two means were estimated, hence the 2 taken off the divisor.
    const double pooledvar = ss / (N1 + N2 - 2);
    numlib::tquantile(0.975, N1 + N2 - 2, r.tcrit);
    const double hw = r.tcrit * std::sqrt(pooledvar * (1.0 / N1 + 1.0 / N2));
    // The difference is kept without its sign, and both intervals are built around that value.
    const double d = r.difference = std::fabs(m1 - m2);
    r.parametric = {d - hw, d + hw};

    // Bootstrap of the difference, oriented to estimate d.
    TarrayE diffs(static_cast<std::size_t>(B) + 1, 0.0);
    const double* x1 = s.vec1.data();
    const double* x2 = s.vec2.data();
    // Each replicate draws all of sample 1 and then all of sample 2 from the shared generator.
    // Changing this order changes the interval obtained from a given generator state.
    for (std::int32_t b = 1; b <= B; ++b) {
        double sum1 = 0.0;
        for (std::int32_t i = 1; i <= N1; ++i)
            sum1 += drawfrom(x1, N1);
        double sum2 = 0.0;
        for (std::int32_t i = 1; i <= N2; ++i)
            sum2 += drawfrom(x2, N2);
        const double b1 = sum1 / N1, b2 = sum2 / N2;
        // The sign follows the observed means and not the replicate's own. Taking absolute values
        // here would fold the distribution at 0 and distort the interval when d is small.
        diffs[b] = m1 > m2 ? b1 - b2 : b2 - b1;
        boot.step(b, B);
    }
    numlib::heapsortvec(B, diffs);
    std::int32_t lo = 0, hi = 0;
    bootranks(B, lo, hi);
    // The quantiles are mirrored around d, so the upper one gives the lower limit. With d = 2 and
    // replicates 0.5 and 3 at lo and hi the interval is (1, 3.5).
    r.bootstrap = {2.0 * d - diffs[hi], 2.0 * d - diffs[lo]};

    numlib::ttestparams(v1, v2, m1, m2, N1, N2, r.t, r.p);
    numlib::welchtestparams(v1, v2, m1, m2, N1, N2, r.welchT, r.welchP);
    const double w1 = v1 / N1, w2 = v2 / N2;
    // Welch-Satterthwaite degrees of freedom. Variances 4 and 9 with N 4 and 9 give w1 = w2 = 1
    // and 4 / (1/3 + 1/8) = 8.7, against 11 for the pooled test.
    r.welchDf = (w1 + w2) * (w1 + w2) / (w1 * w1 / (N1 - 1) + w2 * w2 / (N2 - 1));
    {
        auto callback = perm.callback();
        numlib::permtestmeans(s.vec1, s.vec2, d, r.permP, options.permN, callback);
        perm.check();
    }
    if (r.exact) {
        const TarrayE z = pooled(s);
        std::int64_t M = 0;
        // The absolute difference of means is the same whichever part is called the subset, so the
        // smaller size is enumerated: the number of splits is equal and the subsets are shorter.
        const std::int64_t count = exactmeansplits(z, N1 + N2, std::min(N1, N2), d, M, enumeration.callback());
        enumeration.check();
        // Every split is visited, the observed one among them: a plain share.
        r.exactP = static_cast<double>(count) / static_cast<double>(M);
    }
    // The denominator is the pooled standard deviation, here rebuilt from the two variances. As d
    // has no sign, D is never negative, which cohenclass relies on.
    r.cohenD = d / std::sqrt(((N1 - 1.0) * v1 + (N2 - 1.0) * v2) / (N1 + N2 - 2.0));
    // The effective size is N1 N2 / (N1 + N2), so 10 and 15 values count as 6. The log factor
    // needs r.t, which ttestparams has to fill beforehand.
    r.lnBayes = bayesttest(r.t, static_cast<double>(N1) * N2 / (N1 + N2), N1 + N2 - 2.0, bayes.callback());
    bayes.check();
    return r;
}

std::string report(const TtestResult& r)
{
    const Sides& s = r.sides;
    std::string out = "<b>t tests for equal means</b><br><br>";
    out += names(s.name1, s.name2, 220);
    out += "<b>N:</b>" + ind(100) + std::to_string(s.valid1) + ind(220) + "<b>N:</b>" + ind(320) +
           std::to_string(s.valid2) + "<br>";
    out += "<b>Mean:</b>" + ind(100) + num(r.mean1) + ind(220) + "<b>Mean:</b>" + ind(320) + num(r.mean2) + "<br>";
    out += "<b>95% conf.:</b>" + ind(100) + "(" + num(r.conf1.lo) + " " + num(r.conf1.hi) + ")" + ind(220) +
           "<b>95% conf.:</b>" + ind(320) + "(" + num(r.conf2.lo) + " " + num(r.conf2.hi) + ")<br>";
    out += "<b>Variance:</b>" + ind(100) + num(r.var1) + ind(220) + "<b>Variance:</b>" + ind(320) + num(r.var2) +
           "<br><br>";
    // Stops before the fields that ttests leaves unset for a constant sample.
    if (r.zeroVariance)
        return out + "<b>Zero variance, can not perform tests<br>";
    out += "<b>Difference between means:</b>" + ind(220) + num(r.difference) + "<br>";
    out += "<b>95% conf. interval (parametric):</b>" + ind(220) + "(" + num(r.parametric.lo) + " " +
           num(r.parametric.hi) + ")<br>";
    out += "<b>95% conf. interval (bootstrap):</b>" + ind(220) + "(" + num(r.bootstrap.lo) + " " + num(r.bootstrap.hi) +
           ")<br><br>";
    // The sign of t is dropped to agree with the difference above, which is printed without one.
    out += "<b><i>t</i> :</b>" + ind(100) + num(std::fabs(r.t)) + ind(220) + "<b><i>p</i> (same mean)</b>:" + ind(320) +
           num(r.p) + ind(440) + "<b>Critical <i>t</i> value (p=0.05):</b>" + ind(600) + num(r.tcrit) + "<br>";
    out += "<b>Uneq. var. <i>t</i> :</b>" + ind(100) + num(std::fabs(r.welchT)) + ind(220) +
           "<b><i>p</i> (same mean)</b>:" + ind(320) + num(r.welchP) + "<br>";
    out += permutationLines(r, "mean", 220, 320);
    // permutationLines leaves the exact line open, and here more text follows it, so the break is
    // supplied.
    if (r.exact)
        out += "<br>";
    // The factor goes to the formatter as a logarithm and is not exponentiated here, since it may
    // lie beyond the range of a double.
    out += "<br><b>Bayes factor:</b>" + ind(220) + numlib::formatfromlog(r.lnBayes, 4) + ind(410) +
           "<b>Cohen\u00B4s <i>D</i>:</b>" + ind(540) + num(r.cohenD, 4) + "<br>";
    out += bayesverdict(r.lnBayes) + ind(540) + cohenclass(r.cohenD) + " effect size<br>";
    return out;
}

// --- F test ---------------------------------------------------------------------------------

FtestResult Ftests(const Twosample& s, const Options& options, const base::ProgressCallback& progress)
{
    const std::int32_t N1 = s.N1, N2 = s.N2;
    FtestResult r;
    r.error = kFPerm.refusal(options.FpermN);
    if (!r.error.empty())
        return r;
    r.sides = sidesOf(s);
    // The variances are set before the constancy check, because the report prints them even when
    // the test is refused.
    r.var1 = numlib::varvec(s.vec1);
    r.var2 = numlib::varvec(s.vec2);
    if (numlib::constantvec(s.vec1, N1) || numlib::constantvec(s.vec2, N2)) {
        r.zeroVariance = true;
        return r;
    }
    r.exact = N1 + N2 <= kMaxExactTotal;
    Portion perm(progress, 0.0, r.exact ? 0.5 : 1.0);
    Portion enumeration(progress, 0.5, 1.0);

    numlib::ftestparams(r.var1, r.var2, N1, N2, r.F, r.p, r.df1, r.df2);
    // The 0.025 is half of the 0.05 named in the report, as the test is two-sided.
    r.Fcrit = numlib::finv(r.df1, r.df2, 0.025);
    {
        auto callback = perm.callback();
        numlib::permtestvariances(s.vec1, s.vec2, r.F, r.permP, options.FpermN, callback);
        perm.check();
    }
    if (r.exact) {
        const TarrayE z = pooled(s);
        std::int64_t valid = 0;
        // As with the means, the smaller size is enumerated: larger variance over smaller does not
        // depend on which part is the subset.
        const std::int64_t count =
            exactvariancesplits(z, N1 + N2, std::min(N1, N2), r.F, valid, enumeration.callback());
        enumeration.check();
        // The share is taken among splits that have a ratio, not among all of them. If there were
        // none, p is 1 instead of a division by zero.
        r.exactP = valid > 0 ? static_cast<double>(count) / static_cast<double>(valid) : 1.0;
    }
    return r;
}

std::string report(const FtestResult& r)
{
    std::string out = "<b>F test for equal variances</b><br><br>" + heading(r.sides, 200, 100, 310);
    out += "<b>Variance:</b>" + ind(100) + num(r.var1) + ind(200) + "<b>Variance:</b>" + ind(310) + num(r.var2) +
           "<br><br>";
    if (r.zeroVariance)
        return out + "<b>Zero variance, can not perform tests</b><br>";
    out += "<b><i>F</i> :</b>" + ind(100) + num(r.F) + ind(200) + "<b><i>p</i> (same var.)</b>:" + ind(310) + num(r.p) +
           "<br>";
    out += "<b>Critical <i>F</i> value (p=0.05):</b>" + ind(200) + num(r.Fcrit) + "<br>";
    return out + permutationLines(r, "var.", 200, 310);
}

// --- Mann-Whitney ---------------------------------------------------------------------------

void MannWhitney::placezeros(const TarrayE& ix, std::int32_t pos, std::int32_t level, std::int32_t n1, std::int32_t N,
                             double observed, double& up, double& numexact, double& extreme)
{
    // Chooses the positions of sample 1 in ascending order, one per recursion level, with up as
    // the sum of the ranks chosen so far. The last level only runs through its candidates and
    // tallies them. c1 and c2 have to be set first, as mannwhit does. The bound lets the first of
    // three members, among six positions, go no further than 4.
    if (level < n1) {
        // Positions beyond N - (n1 - level) leave too few for the deeper levels.
        for (std::int32_t p = pos + 1; p <= N - (n1 - level); ++p) {
            // The rank is taken back after the recursive call, which leaves up as it was for the
            // next candidate. For ranks that are halves of whole numbers this restores the sum
            // exactly.
            up += ix[p];
            placezeros(ix, p, level + 1, n1, N, observed, up, numexact, extreme);
            up -= ix[p];
        }
        return;
    }
    const double limit = observed * (1.0 + kExtremeTolerance);
    for (std::int32_t p = pos + 1; p <= N; ++p) {
        // b is the U of sample 1, its rank sum less the smallest possible one, and c2 - b is the U
        // of the other sample. The smaller of them is compared, so both tails count; small values
        // are the extreme ones, hence a limit raised by the tolerance and not lowered.
        const double b = up + ix[p] - c1;
        const double ustar = std::min(b, c2 - b);
        numexact += 1.0;
        if (ustar <= limit)
            extreme += 1.0;
    }
    // Holds the number of subsets since the last progress report, so the step and its binomial
    // total are computed only once per large batch.
    m_visited += N - pos;
    if (m_progress && m_visited >= 0x10000) {
        m_visited = 0;
        step(*m_progress, static_cast<std::int64_t>(numexact), static_cast<std::int64_t>(binomial(N, n1)));
    }
}

// Finds the same counts as placezeros without visiting the subsets, by counting how many of them
// reach each doubled rank sum. Ranks 1, 2.5, 2.5 double to 2, 5, 5; for n1 = 2 the sum 7 occurs
// twice and 10 once, three subsets in all. A false return leaves numexact and extreme untouched,
// so the caller can fall back on the enumeration.
bool MannWhitney::countexact(const TarrayE& ix, std::int32_t n1, std::int32_t N, double observed, double& numexact,
                             double& extreme) const
{
    if (n1 < 1 || n1 > N)
        return false;
    // Twice each rank, a whole number.
    std::vector<std::int32_t> twice(static_cast<std::size_t>(N) + 1, 0);
    std::int32_t total = 0;
    for (std::int32_t p = 1; p <= N; ++p) {
        const double t = 2.0 * ix[p];
        // The range test is written as a negation so that NaN fails it too. A rank that is not a
        // multiple of one half cannot index the table and is refused.
        if (!(t >= 0.0 && t <= 4.0 * N * N) || t != std::floor(t))
            return false;
        twice[static_cast<std::size_t>(p)] = static_cast<std::int32_t>(t);
        total += twice[static_cast<std::size_t>(p)];
    }
    // ways[k][s]: subsets of k of the ranks so far whose doubled sum is s.
    const auto width = static_cast<std::size_t>(total) + 1;
    std::vector<std::int64_t> ways((static_cast<std::size_t>(n1) + 1) * width, 0);
    // There is one way to choose nothing, with sum 0; all other counts grow from it.
    ways[0] = 1;
    // The sums row k can hold so far: [lo[k], hi[k]] (empty while lo > hi).
    std::vector<std::int32_t> lo(static_cast<std::size_t>(n1) + 1, total + 1), hi(static_cast<std::size_t>(n1) + 1, -1);
    lo[0] = hi[0] = 0;
    for (std::int32_t p = 1; p <= N; ++p) {
        const std::int32_t r = twice[static_cast<std::size_t>(p)];
        // k runs downwards so that row k - 1 does not yet include rank p. Running upwards would
        // let one rank be used several times in a subset. No more than p ranks can have been
        // chosen so far, hence the smaller start.
        for (std::int32_t k = std::min(p, n1); k >= 1; --k) {
            const auto kk = static_cast<std::size_t>(k);
            if (lo[kk - 1] > hi[kk - 1])
                continue;
            std::int64_t* to = ways.data() + kk * width;
            const std::int64_t* from = ways.data() + (kk - 1) * width;
            for (std::int32_t s = hi[kk - 1] + r; s >= lo[kk - 1] + r; --s)
                to[s] += from[s - r];
            // Row k now also reaches the sums of row k - 1 moved up by r; keeping the range tight
            // spares the loop the empty parts of the table.
            lo[kk] = std::min(lo[kk], lo[kk - 1] + r);
            hi[kk] = std::max(hi[kk], hi[kk - 1] + r);
        }
    }
    // The rank sums are halves of whole numbers, exact in doubles, so U* is
    // the value the enumeration finds for each subset of that sum.
    const double limit = observed * (1.0 + kExtremeTolerance);
    const std::int64_t* last = ways.data() + static_cast<std::size_t>(n1) * width;
    for (std::int32_t s = 0; s <= total; ++s) {
        if (last[s] == 0)
            continue;
        // Halving s gives back the rank sum, and all subsets with that sum are then judged at once
        // and weighted by their number.
        const double b = s / 2.0 - c1;
        const double ustar = std::min(b, c2 - b);
        numexact += static_cast<double>(last[s]);
        if (ustar <= limit)
            extreme += static_cast<double>(last[s]);
    }
    return true;
}

// Counts the rearrangements whose smaller U is no larger than the observed u, which mannwhit must
// have set. Sample 1's rank sum is updated at each exchange, so no arrangement is summed from
// scratch.
std::int64_t MannWhitney::montecarlo(const TarrayE& ranks, TarrayE& flags, std::int32_t n1, std::int32_t n2,
                                     std::int32_t permn, const base::ProgressCallback& progress)
{
    const std::int32_t N = n1 + n2;
    // The sorted positions of each sample's members, ascending.
    std::vector<std::int32_t> pos1, pos2;
    pos1.reserve(static_cast<std::size_t>(n1) + 1);
    pos2.reserve(static_cast<std::size_t>(n2) + 1);
    pos1.push_back(0);
    pos2.push_back(0);
    double R = 0.0;
    for (std::int32_t q = 1; q <= N; ++q) {
        if (flags[q] == 0.0) {
            pos1.push_back(q);
            R += ranks[q];
        } else {
            pos2.push_back(q);
        }
    }
    const double base = n1 * (n1 + 1.0) / 2.0;
    const double c = static_cast<double>(n1) * n2;
    std::int64_t count = 0;
    // These draws come from a local stream and not from randomuniform, which the bootstraps and
    // shuffleids use.
    numlib::PlatformStream random;
    for (std::int32_t rep = 1; rep <= permn; ++rep) {
        // Each repetition makes N random exchanges between the samples and starts from the
        // arrangement the previous one left, not from the observed data.
        for (std::int32_t e = 1; e <= N; ++e) {
            const std::int32_t i = random.random(n1) + 1;
            const std::int32_t j = random.random(n2) + 1;
            const std::int32_t a = pos1[i], b = pos2[j];
            // The caller's flags are overwritten, so whatever depends on the original membership,
            // such as the rank sums in mannwhit, has to be computed before this call.
            flags[a] = 1.0;
            flags[b] = 0.0;
            pos1[i] = b;
            pos2[j] = a;
            // Ranks are halves of whole numbers: the running sum stays exact.
            R += ranks[b] - ranks[a];
        }
        const double ustar = std::min(R - base, c - (R - base));
        // No tolerance is needed: u and ustar come from sums of halves of whole numbers and
        // compare exactly.
        if (u >= ustar)
            ++count;
        step(progress, rep, permn);
    }
    return count;
}

void MannWhitney::mannwhit(const TarrayE& ix1, const TarrayE& ix2, std::int32_t n1, std::int32_t n2, std::int32_t permn,
                           const base::ProgressCallback& progress)
{
    // This is the p that stands if the method returns early for identical values.
    sig = 1.0;
    const std::int32_t N = n1 + n2;
    exact = N <= kMaxExactTotal;
    // flags marks the origin of a value, 0 for sample 1 and 1 for sample 2, and travels with it
    // through the sort.
    TarrayE values(static_cast<std::size_t>(N) + 1, 0.0), flags(static_cast<std::size_t>(N) + 1, 0.0);
    for (std::int32_t i = 1; i <= n1; ++i)
        values[i] = ix1[i];
    for (std::int32_t i = 1; i <= n2; ++i) {
        values[n1 + i] = ix2[i];
        flags[n1 + i] = 1.0;
    }
    bool allequal = true;
    for (std::int32_t i = 1; i <= N && allequal; ++i)
        allequal = values[i] == ix1[1];
    if (allequal) {
        // Every rank is (N + 1)/2: no difference to test.
        sum1 = n1 * (N + 1.0) / 2.0;
        sum2 = n2 * (N + 1.0) / 2.0;
        u = static_cast<double>(n1) * n2 / 2.0;
        zz = 0.0;
        permsig = 1.0;
        exactsig = 1.0;
        return;
    }
    Portion mc(progress, 0.0, exact ? 0.6 : 1.0);
    Portion enumeration(progress, 0.6, 1.0);

    // The order matters: sorting brings equal values together, rankties then replaces the values
    // by their ranks and fills the tie sum in T, and only then do the sums by flag mean anything.
    numlib::heapsortpair(N, values, flags);
    double T = 0.0;
    numlib::rankties(N, values, T);
    sum1 = 0.0;
    sum2 = 0.0;
    for (std::int32_t q = 1; q <= N; ++q) {
        if (flags[q] == 0.0)
            sum1 += values[q];
        else
            sum2 += values[q];
    }
    // With ranks 1, 2, 4 in sample 1 and three values in each, U1 = 7 - 6 = 1, the other U is 9 -
    // 1 = 8 and u is 1.
    const double U1 = sum1 - n1 * (n1 + 1.0) / 2.0;
    const double nn = static_cast<double>(n1) * n2;
    u = std::min(U1, nn - U1);

    {
        auto callback = mc.callback();
        const std::int64_t count = montecarlo(values, flags, n1, n2, std::max(permn, 0), callback);
        permsig = numlib::montecarlop(count, std::max(permn, 0));
    }

    if (exact) {
        // Both counting methods read these two members, so they are set before either runs.
        c1 = n1 * (n1 + 1.0) / 2.0;
        c2 = nn;
        double up = 0.0, numexact = 0.0, extreme = 0.0;
        auto callback = enumeration.callback();
        // The table method is tried first. The recursive enumeration gets the callback through
        // m_progress, which is cleared afterwards because callback lives only in this block.
        if (!countexact(values, n1, N, u, numexact, extreme)) {
            m_progress = &callback;
            m_visited = 0;
            placezeros(values, 0, 1, n1, N, u, up, numexact, extreme);
            m_progress = nullptr;
        }
        // Two-sided share of the arrangements. For u = 1 with three untied values in each sample,
        // U values 0, 1, 8 and 9 occur once each, so p = 4 / 20 = 0.2.
        exactsig = extreme / numexact;
    }

    const MannNormal normal = mannwhitnormal(u, n1, n2, T);
    zz = normal.z;
    sig = normal.p;
}

MannNormal mannwhitnormal(double u, std::int32_t n1, std::int32_t n2, double tiesum)
{
    // U is the smaller of U1 and N1 N2 - U1, so U - N1 N2 / 2 <= 0; the
    // continuity correction moves it toward 0 but never past it (U at the
    // centre, as for two identical samples, gives z = 0, not 0.5 / sigma).
    const double nn = static_cast<double>(n1) * n2;
    // With u = 1 and two samples of 3, the distance is 4.5 - 1 - 0.5 = 3. The variance without
    // ties is 9 / 30 * 210 / 12 = 5.25, so z is 1.31 and p about 0.19.
    const double dz = std::max(0.0, nn / 2.0 - u - 0.5);
    MannNormal out;
    // Skipping the division at zero distance also avoids a zero variance, which arises when all
    // values are tied.
    if (dz >= 1e-12) {
        const double Nd = static_cast<double>(n1) + n2;
        out.z = dz / std::sqrt(nn / (Nd * (Nd - 1.0)) * (Nd * Nd * Nd - Nd - tiesum) / 12.0);
    }
    // For z >= 0 the complementary error function of z / sqrt(2) is the two-tailed normal p, so z
    // = 0 gives 1.
    out.p = numlib::erfcomp(out.z / std::sqrt(2.0));
    return out;
}

MannResult manntests(const Twosample& s, const Options& options, const base::ProgressCallback& progress)
{
    MannResult r;
    r.error = kMannPerm.refusal(options.mannpermN);
    if (!r.error.empty())
        return r;
    // A MannWhitney object holds both its working state and its results as members, so each call
    // uses its own and reads the members after mannwhit has finished.
    MannWhitney mw;
    mw.mannwhit(s.vec1, s.vec2, s.N1, s.N2, options.mannpermN, progress);
    r.permP = mw.permsig;
    r.exact = mw.exact;
    r.exactP = mw.exactsig;
    r.sides = sidesOf(s);
    r.meanRank1 = mw.sum1 / s.N1;
    r.meanRank2 = mw.sum2 / s.N2;
    r.U = mw.u;
    r.z = mw.zz;
    r.p = mw.sig;
    return r;
}

std::string report(const MannResult& r)
{
    std::string out = "<b>Mann-Whitney test for \"equal medians\"</b><br><br>" + heading(r.sides, 200, 100, 310);
    out += "<b>Mean rank:</b>" + ind(100) + num(r.meanRank1) + ind(200) + "<b>Mean rank:</b>" + ind(310) +
           num(r.meanRank2) + "<br><br>";
    out += "<b>Mann-Whitn <i>U </i>:</b>" + ind(100) + num(r.U) + "<br>";
    out += "<b><i>z</i> :</b>" + ind(100) + num(r.z) + ind(200) + "<b><i>p</i> (same med.)</b>:" + ind(310) + num(r.p) +
           "<br>";
    return out + permutationLines(r, "med.", 200, 310);
}

// --- Mood median test -----------------------------------------------------------------------

MoodResult moodtests(const Twosample& s)
{
    // Counts the values above the pooled median in each sample and tests the 2 by 2 table with
    // chi-square. For 1, 2, 3 against 4, 5, 6 the median is 3.5, the counts above are 0 and 3,
    // each cell expects 1.5, chi-square is 6 and p about 0.014.
    const TarrayE z = pooled(s);
    const double M = numlib::medianvec(z);
    std::int32_t a1 = 0, a2 = 0;
    // Values equal to the median count as not above it, in both samples alike.
    for (std::int32_t i = 1; i <= s.N1; ++i)
        if (s.vec1[i] > M)
            ++a1;
    for (std::int32_t i = 1; i <= s.N2; ++i)
        if (s.vec2[i] > M)
            ++a2;
    const double table[2][2] = {{static_cast<double>(a1), static_cast<double>(a2)},
                                {static_cast<double>(s.N1 - a1), static_cast<double>(s.N2 - a2)}};
    double rows[2] = {0.0, 0.0}, cols[2] = {0.0, 0.0}, total = 0.0;
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) {
            rows[i] += table[i][j];
            cols[j] += table[i][j];
            total += table[i][j];
        }
    // Empty rows and columns do not count. A full table gives 4 - 2 - 2 + 1 = 1 degree of freedom;
    // if no value lies above the median one row is empty, the result is 0 and p is set to 1.
    const int nr = (rows[0] != 0.0) + (rows[1] != 0.0);
    const int nc = (cols[0] != 0.0) + (cols[1] != 0.0);
    const int df = nr * nc - nr - nc + 1;
    double chi2 = 0.0;
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) {
            const double E = rows[i] * cols[j] / total;
            // The tiny addend keeps an empty row, where the expected count is 0, from giving 0 /
            // 0.
            chi2 += (table[i][j] - E) * (table[i][j] - E) / (E + 1e-10);
        }
    // gammaq at half the degrees of freedom and half the statistic is the upper tail of the
    // chi-square distribution.
    return {.sides = sidesOf(s), .chi2 = chi2, .p = df != 0 ? numlib::gammaq(df / 2.0, chi2 / 2.0) : 1.0};
}

std::string report(const MoodResult& r)
{
    return "<b>Mood test for equal medians</b><br><br>" + heading(r.sides, 200, 100, 310) +
           "<br><b>Chi<sup>2</sup>:</b>" + ind(100) + num(r.chi2) + ind(200) + "<b><i>p</i> (same med.):</b>" +
           ind(310) + num(r.p) + "<br>";
}

// --- Kolmogorov-Smirnov ---------------------------------------------------------------------

void kstwoperm(std::int32_t N1, std::int32_t N2, std::int32_t NUMPERM, const TarrayE& vec1, const TarrayE& vec2,
               double dorg, double& p, const base::ProgressCallback& progress)
{
    const std::int32_t N = N1 + N2;
    TarrayE v(static_cast<std::size_t>(N) + 1, 0.0);
    std::copy(vec1.begin() + 1, vec1.begin() + 1 + N1, v.begin() + 1);
    std::copy(vec2.begin() + 1, vec2.begin() + 1 + N2, v.begin() + 1 + N1);
    // The pooled values are shuffled as their places in sorted order: the same
    // draws give the same arrangement, and the sorted halves are read off the
    // sorted pool in one pass instead of sorting them.
    std::vector<std::int32_t> order, id;
    // id starts as the sorted place of each pooled position. After a shuffle, the first N1 entries
    // name the places in the sorted pool that go to sample 1.
    sortorder(v, N, order, id);
    TarrayE sorted(static_cast<std::size_t>(N) + 1, 0.0);
    for (std::int32_t q = 1; q <= N; ++q)
        sorted[q] = v[order[q]];
    std::vector<std::int32_t> first(static_cast<std::size_t>(N) + 1, 0);
    TarrayE a(static_cast<std::size_t>(N1) + 2, 0.0), b(static_cast<std::size_t>(N2) + 2, 0.0);
    const double threshold = dorg * (1.0 - kExtremeTolerance);
    const std::int32_t perms = std::max(NUMPERM, 0);
    std::int64_t count = 0;
    for (std::int32_t rep = 1; rep <= perms; ++rep) {
        // id is not reset between repetitions; shuffling an already shuffled arrangement is just
        // as random.
        shuffleids(id.data(), N);
        for (std::int32_t i = 1; i <= N1; ++i)
            first[id[i]] = 1;
        // Both halves are written at every step and only one advances (no
        // branch on the coin-flip labels); each has a spare last element.
        std::int32_t ia = 1, ib = 1;
        // Splits the sorted pool into two halves that are sorted too. For 2, 5, 9 with marks 1, 0,
        // 1 the 5 is written to a[2] and then overwritten by 9, leaving a = 2, 9 and b = 5. Once a
        // half is full its index rests on the spare element, which takes the remaining writes.
        for (std::int32_t q = 1; q <= N; ++q) {
            const std::int32_t f = first[q];
            a[ia] = sorted[q];
            b[ib] = sorted[q];
            ia += f;
            ib += 1 - f;
            // Clearing the mark as it is read leaves the array ready for the next repetition.
            first[q] = 0;
        }
        if (numlib::kstwowalk(N1, N2, a.data(), b.data()) >= threshold)
            ++count;
        step(progress, rep, perms);
    }
    p = numlib::montecarlop(count, perms);
}

KsResult kstests(Twosample& s, const Options& options, const base::ProgressCallback& progress)
{
    KsResult r;
    r.error = kKsPerm.refusal(options.kspermN);
    if (!r.error.empty())
        return r;
    r.sides = sidesOf(s);
    numlib::kstwosample(s.N1, s.N2, s.vec1, s.vec2, r.D, r.p);
    // The permutations need r.D as the observed statistic, so kstwosample has to run first.
    kstwoperm(s.N1, s.N2, options.kspermN, s.vec1, s.vec2, r.D, r.permP, progress);
    return r;
}

// Sorts both samples in place, which loses their row order. Later bootstraps on the same Twosample
// then pick other values for the same draws, since they draw by position.
void sortSamples(Twosample& s)
{
    numlib::heapsortvec(s.N1, s.vec1);
    numlib::heapsortvec(s.N2, s.vec2);
}

std::string report(const KsResult& r)
{
    std::string out =
        "<b>Kolmogorov-Smirnov test for equal distributions</b><br><br>" + heading(r.sides, 200, 100, 310) + "<br>";
    out += "<b><i>D</i> :</b>" + ind(100) + num(r.D) + ind(200) + "<b><i>p</i> (same dist.)</b>:" + ind(310) +
           num(r.p) + "<br>";
    out += "<b>Monte Carlo permutation:</b>" + ind(200) + "<b><i>p</i> (same dist.)</b>:" + ind(310) + num(r.permP) +
           "<br>";
    return out;
}

// --- Anderson-Darling -----------------------------------------------------------------------

AdPool adpool(const TarrayE& vec1, std::int32_t N1, const TarrayE& vec2, std::int32_t N2)
{
    // Condenses the sorted pool into its distinct values: z holds them, l how often each occurs
    // and B how many pooled values lie at or below each. The pool 1, 2, 2, 5 gives z = 1, 2, 5, l
    // = 1, 2, 1 and B = 1, 3, 4.
    AdPool pool;
    pool.N1 = N1;
    pool.N2 = N2;
    pool.N = N1 + N2;
    TarrayE v(static_cast<std::size_t>(pool.N) + 1, 0.0);
    std::copy(vec1.begin() + 1, vec1.begin() + 1 + N1, v.begin() + 1);
    std::copy(vec2.begin() + 1, vec2.begin() + 1 + N2, v.begin() + 1 + N1);
    numlib::heapsortvec(pool.N, v);
    pool.z.assign(1, 0.0);
    pool.l.assign(1, 0);
    pool.B.assign(1, 0);
    for (std::int32_t q = 1; q <= pool.N; ++q) {
        // Only exactly equal values are merged, which adpermutations counts on when it looks up
        // each value in z.
        if (q == 1 || v[q] != v[q - 1]) {
            pool.z.push_back(v[q]);
            pool.l.push_back(0);
            // A new distinct value starts from the count reached so far; for the first one that is
            // the 0 in the filler slot.
            pool.B.push_back(pool.B.back());
        }
        ++pool.l.back();
        ++pool.B.back();
    }
    pool.L = static_cast<std::int32_t>(pool.z.size()) - 1;
    return pool;
}

// M[j] is the number of sample 1 values at or below the j-th distinct value. One sample suffices:
// the deviation for the other is the same with opposite sign, and the two weights combine into 1 /
// (N1 N2). For 1, 2 against 3, 4 the terms are 4/3, 4 and 4/3, and the statistic is 1.67.
double adstatistic(const AdPool& pool, const TarrayI& M)
{
    const double N = pool.N, N1 = pool.N1;
    double sum = 0.0;
    // The largest distinct value is left out, since B equals N there and the denominator would be
    // 0.
    for (std::int32_t j = 1; j < pool.L; ++j) {
        const double B = pool.B[j];
        const double e = N * M[j] - N1 * B;
        sum += pool.l[j] * e * e / (B * (N - B));
    }
    return sum / (N1 * pool.N2);
}

// Counts the shuffles whose statistic reaches a2. Only the cumulative counts in M depend on who
// belongs to sample 1, so the pool is built once and a repetition needs no sorting.
std::int64_t adpermutations(const AdPool& pool, const TarrayE& vec1, const TarrayE& vec2, double a2, std::int32_t perms,
                            const base::ProgressCallback& progress)
{
    const std::int32_t N = pool.N;
    TarrayE v(static_cast<std::size_t>(N) + 1, 0.0);
    std::copy(vec1.begin() + 1, vec1.begin() + 1 + pool.N1, v.begin() + 1);
    std::copy(vec2.begin() + 1, vec2.begin() + 1 + pool.N2, v.begin() + 1 + pool.N1);
    // Each pooled value's distinct-value index j, shuffled as the values are.
    std::vector<std::int32_t> id(static_cast<std::size_t>(N) + 1, 0);
    // Each value is present in z, so lower_bound lands exactly on it, and the distance from the
    // start is its 1-based index because of the filler slot.
    for (std::int32_t p = 1; p <= N; ++p)
        id[p] = static_cast<std::int32_t>(std::lower_bound(pool.z.begin() + 1, pool.z.end(), v[p]) - pool.z.begin());
    TarrayI M(static_cast<std::size_t>(pool.L) + 1, 0);
    const double threshold = a2 * (1.0 - kExtremeTolerance);
    std::int64_t count = 0;
    for (std::int32_t rep = 1; rep <= perms; ++rep) {
        shuffleids(id.data(), N);
        // First counts sample 1's members per distinct value, then turns the counts into running
        // totals, the form adstatistic expects.
        std::fill(M.begin(), M.end(), 0);
        for (std::int32_t i = 1; i <= pool.N1; ++i)
            ++M[id[i]];
        for (std::int32_t j = 2; j <= pool.L; ++j)
            M[j] += M[j - 1];
        if (adstatistic(pool, M) >= threshold)
            ++count;
        step(progress, rep, perms);
    }
    return count;
}

namespace {

// p of the standardised two-sample statistic Z from 0.326 on: ln p as the
// least-squares quadratic through the critical values that Scholz and
// Stephens (1987) publish for two samples (Z 0.325, 1.226, 1.961, 2.718, 3.752
// at p 0.25, 0.1, 0.05, 0.025, 0.01). Beyond the last of them ln p goes on
// along the quadratic's tangent, so that p falls exponentially, as the limiting
// distribution's tail does, and stays positive.
double adUpperTail(double Z)
{
    constexpr double c0 = -1.0551791031, c1 = -1.0402423612, c2 = 0.0252954074;
    constexpr double last = 3.752;
    const auto lnp = [](double z) { return c0 + (c1 + c2 * z) * z; };
    if (Z <= last)
        return std::exp(lnp(Z));
    // The quadratic has its minimum near Z = 20.6 and would make p rise again beyond it, so the
    // line with the slope at 3.752 takes over. At Z = 5 it gives p of about 0.0035.
    return std::exp(lnp(last) + (c1 + 2.0 * c2 * last) * (Z - last));
}

} // namespace

// Computes the statistic, standardises it by its null mean and variance and reads p from a fitted
// curve; for pools below 4000 values a permutation p is added. The samples are not altered.
AdResult adtest(const Twosample& s, const base::ProgressCallback& progress)
{
    const std::int32_t N1 = s.N1, N2 = s.N2, N = N1 + N2;
    AdResult r;
    r.sides = sidesOf(s);
    // Variance of A^2 under the null hypothesis (k = 2 samples).
    const double Nd = N;
    // Sum of the reciprocals 1..N - 1, one of the two sums from which the variance coefficients
    // are built.
    double h = 0.0;
    for (std::int32_t i = 1; i <= N - 1; ++i)
        h += 1.0 / i;
    // g = sum over i < j <= N - 1 of 1/((N - i) j), from the tail sums of 1/j.
    double g = 0.0, tail = 0.0;
    // Running downwards lets tail grow by one term per step, so the double sum takes one pass. At
    // i it holds 1/(i + 1) + ... + 1/(N - 1). For N = 4, g = (1/3)/2 + (5/6)/3 = 0.444.
    for (std::int32_t i = N - 2; i >= 1; --i) {
        tail += 1.0 / (i + 1);
        g += tail / (N - i);
    }
    const double H = 1.0 / N1 + 1.0 / N2;
    const double a = 4.0 * g - 6.0 + (10.0 - 6.0 * g) * H;
    const double b = 12.0 * g + 8.0 * h - 22.0 + (2.0 * g - 14.0 * h - 4.0) * H;
    const double c = 36.0 * h + 4.0 + (2.0 * h - 6.0) * H;
    const double d = 24.0;
    // The pool needs more than three values for this denominator; two samples of at least three
    // provide that.
    const double var = (a * Nd * Nd * Nd + b * Nd * Nd + c * Nd + d) / ((Nd - 1.0) * (Nd - 2.0) * (Nd - 3.0));

    const AdPool pool = adpool(s.vec1, N1, s.vec2, N2);
    TarrayI M(static_cast<std::size_t>(pool.L) + 1, 0);
    {
        std::int32_t j = 1;
        // Sorts a copy, because the order of the caller's sample is not to be changed.
        TarrayE x1(s.vec1.begin(), s.vec1.begin() + 1 + N1);
        numlib::heapsortvec(N1, x1);
        std::int32_t i = 1, below = 0;
        for (j = 1; j <= pool.L; ++j) {
            // Both lists ascend, so i only moves forward and the counts come out cumulative, as
            // adstatistic needs them.
            while (i <= N1 && x1[i] <= pool.z[j]) {
                ++below;
                ++i;
            }
            M[j] = below;
        }
    }
    const double A2 = r.A2 = adstatistic(pool, M);
    r.standardized = var > 0.0;
    if (r.standardized) {
        // For two samples the statistic has mean 1 under the null hypothesis, hence the 1
        // subtracted.
        const double Z = r.Z = (A2 - 1.0) / std::sqrt(var);
        // Two fits meet here at a p of about 0.25. Below, the polynomial gives the cumulative
        // probability, for example 0.643 and so p = 0.357 at Z = 0; under -1.1 it is not evaluated
        // and p is 1.
        if (Z >= 0.326) {
            r.p = adUpperTail(Z);
        } else {
            double P = 0.0;
            if (Z >= -1.1)
                P = -0.200171 * std::pow(Z, 5) + 0.0132095 * std::pow(Z, 4) + 0.220207 * Z * Z * Z - 0.2269 * Z * Z +
                    0.380208 * Z + 0.642981;
            r.p = 1.0 - P;
        }
    }
    // Large pools are skipped, since every permutation shuffles and counts through all the data.
    r.permuted = N < 4000;
    if (r.permuted) {
        const std::int64_t count = adpermutations(pool, s.vec1, s.vec2, A2, 999, progress);
        // The observed arrangement counts as one of 1000, so p cannot fall below 0.001; 49 hits
        // give 0.05. The 999 shuffles, this divisor and the count printed in the report belong
        // together.
        r.permP = (static_cast<double>(count) + 1.0) / 1000.0;
    }
    return r;
}

std::string report(const AdResult& r)
{
    std::string out =
        "<b>Anderson-Darling test for equal distributions</b><br><br>" + heading(r.sides, 230, 100, 330) + "<br>";
    out += "<b><i>A<sup>2</sup><sub>mn</sub></i> :</b>" + ind(100) + num(r.A2) + "<br>";
    out += "<b><i>Z</i> :</b>" + ind(100) + (r.standardized ? num(r.Z) : "NA") + ind(230) +
           "<b><i>p</i> (same dist.)</b>:" + ind(330) + (r.standardized ? num(r.p, 4) : "NA") + "<br>";
    if (r.permuted)
        out += "<b>Monte Carlo permutation, N=999:</b>" + ind(230) + "<b><i>p</i> (same dist.)</b>:" + ind(330) +
               num(r.permP) + "<br>";
    else
        out += "<br>Monte Carlo permutation test not executed because of large sample size<br>";
    return out;
}

// --- Epps-Singleton -------------------------------------------------------------------------

EppsResult eppstest(const Twosample& s)
{
    EppsResult r;
    r.sides = sidesOf(s);
    // MISSING serves as a marker: if it is still there after the call, no statistic was obtained,
    // and the result carries 0 with the singular flag in its place.
    double W2 = MISSING;
    numlib::eppssingleton(s.N1, s.N2, s.vec1, s.vec2, W2, r.p);
    r.singular = W2 == MISSING;
    r.W2 = r.singular ? 0.0 : W2;
    // Only decides whether the report prints its note; neither W2 nor p is changed here.
    r.corrected = s.N1 < 25 && s.N2 < 25;
    return r;
}

std::string report(const EppsResult& r)
{
    std::string out =
        "<b>Epps-Singleton test for equal distributions</b><br><br>" + heading(r.sides, 200, 100, 310) + "<br>";
    if (r.singular)
        return out + "<i>Singular matrix, could not compute the test</i><br>";
    out += "<b><i>W<sub>2</sub></i> :</b>" + ind(100) + num(r.W2) + ind(200) +
           "<b><i>p</i> (same dist.)</b>:" + ind(310) + num(r.p) + "<br><br>";
    if (r.corrected)
        out += "Small sample correction was applied<br><br>";
    // The bound is strict, so a p of exactly 0.05 reads as not significant.
    out += r.p < 0.05 ? "Distributions are significantly different<br>"
                      : "Distributions are not significantly different<br>";
    return out;
}

// --- Coefficients of variation --------------------------------------------------------------

namespace {

// 100 sd / mean of v[1..n] (sd with divisor n - 1).
double coeffvar(const double* v, std::int32_t n)
{
    // Needs at least two values and a mean other than 0; its callers pass draws from samples
    // already checked to be positive. For 2, 4, 6 the mean is 4, the deviation 2 and the result
    // 50.
    double s = 0.0;
    for (std::int32_t i = 1; i <= n; ++i)
        s += v[i];
    const double mean = s / n;
    double ss = 0.0;
    for (std::int32_t i = 1; i <= n; ++i)
        ss += (v[i] - mean) * (v[i] - mean);
    return 100.0 * std::sqrt(ss / (n - 1)) / mean;
}

// The bootstrap interval (2 CV - c(hi), 2 CV - c(lo)) of one sample.
Interval cvinterval(const TarrayE& x, std::int32_t n, double cv, std::int32_t B, Portion& portion)
{
    // Redraws the sample B times with replacement and takes the coefficient of each draw. One
    // buffer serves all replicates, since every element is overwritten before it is read.
    TarrayE reps(static_cast<std::size_t>(B) + 1, 0.0);
    TarrayE draw(static_cast<std::size_t>(n) + 1, 0.0);
    for (std::int32_t b = 1; b <= B; ++b) {
        for (std::int32_t i = 1; i <= n; ++i)
            draw[i] = drawfrom(x.data(), n);
        reps[b] = coeffvar(draw.data(), n);
        portion.step(b, B);
    }
    numlib::heapsortvec(B, reps);
    std::int32_t lo = 0, hi = 0;
    bootranks(B, lo, hi);
    // Mirrored like the interval in ttests: a coefficient of 30 with replicates 20 and 36 at lo
    // and hi gives (24, 40).
    return {2.0 * cv - reps[hi], 2.0 * cv - reps[lo]};
}

// The logarithms of x[1..n], the one set aside (the smallest at or above the
// median, first in row order among equals) left out, as absolute deviations
// from the median, appended to dev.
void logdeviations(const TarrayE& x, std::int32_t n, TarrayE& dev)
{
    // Logarithms turn a change of scale into a shift, which the deviations from the median remove,
    // so relative spread is compared. All values must be positive. For logs 1, 2, 4, 5 the median
    // is 3, the 4 is set aside and the deviations are 2, 1, 2.
    TarrayE lx(static_cast<std::size_t>(n) + 1, 0.0);
    for (std::int32_t i = 1; i <= n; ++i)
        lx[i] = std::log(x[i]);
    const double med = numlib::medianvec(lx);
    std::int32_t aside = 0;
    // Strict comparison keeps the first of several equal candidates. Some value is at or above the
    // median, so one is set aside and n values add n - 1 deviations.
    for (std::int32_t i = 1; i <= n; ++i)
        if (lx[i] >= med && (aside == 0 || lx[i] < lx[aside]))
            aside = i;
    for (std::int32_t i = 1; i <= n; ++i)
        if (i != aside)
            dev.push_back(std::fabs(lx[i] - med));
}

} // namespace

CvarResult cvartests(const Twosample& s, const Options& options, const base::ProgressCallback& progress)
{
    const std::int32_t N1 = s.N1, N2 = s.N2, N = N1 + N2;
    CvarResult r;
    r.error = kCvBoot.refusal(options.CVbootN);
    if (!r.error.empty())
        return r;
    r.sides = sidesOf(s);
    const auto positive = [](const TarrayE& v, std::int32_t n) {
        return std::all_of(v.begin() + 1, v.begin() + 1 + n, [](double x) { return x > 0.0; });
    };
    // This check guards both the logarithms and the division by the mean. When both columns fail,
    // the first is the one reported.
    if (!positive(s.vec1, N1) || !positive(s.vec2, N2)) {
        r.nonPositive = positive(s.vec1, N1) ? 2 : 1;
        return r;
    }
    r.cv1 = 100.0 * numlib::stdevvec(s.vec1) / numlib::meanvec(s.vec1);
    r.cv2 = 100.0 * numlib::stdevvec(s.vec2) / numlib::meanvec(s.vec2);
    Portion boot1(progress, 0.0, 0.5), boot2(progress, 0.5, 1.0);
    r.boot1 = cvinterval(s.vec1, N1, r.cv1, options.CVbootN, boot1);
    r.boot2 = cvinterval(s.vec2, N2, r.cv2, options.CVbootN, boot2);

    // Normal scores of the ranked absolute deviations of the logarithms.
    TarrayE dev(1, 0.0);
    logdeviations(s.vec1, N1, dev);
    logdeviations(s.vec2, N2, dev);
    const std::int32_t n = N - 2;
    TarrayE sorted = dev, place(static_cast<std::size_t>(n) + 1, 0.0);
    for (std::int32_t i = 1; i <= n; ++i)
        place[i] = i;
    // place carries each deviation's original index through the sort, so the scores can be put
    // back in sample order.
    numlib::heapsortpair(n, sorted, place);
    const double L = N - 1.0;
    TarrayE score(static_cast<std::size_t>(n) + 1, 0.0);
    for (std::int32_t q = 1; q <= n; ++q) {
        // The argument is one half plus q / (2 (n + 1)), strictly between 0.5 and 1, so the
        // quantile stays finite. With N = 10 it runs from 10/18 to 17/18. Larger deviations thus
        // get larger scores.
        const double zq = numlib::normquantile_oe((L + q) / (2.0 * L));
        score[q] = zq * zq;
    }
    TarrayE a(static_cast<std::size_t>(n) + 1, 0.0);
    for (std::int32_t q = 1; q <= n;) {
        std::int32_t e = q;
        double sum = 0.0;
        // Tied deviations share the mean of their scores, so their order after sorting has no
        // influence. Scores 0.1 and 0.3 on a tied pair become 0.2 twice, and q then moves past the
        // group.
        while (e <= n && sorted[e] == sorted[q])
            sum += score[e++];
        for (std::int32_t k = q; k < e; ++k)
            a[static_cast<std::int32_t>(place[k])] = sum / (e - q);
        q = e;
    }
    double T = 0.0, total = 0.0;
    for (std::int32_t i = 1; i <= n; ++i) {
        total += a[i];
        // Sums the scores of the smaller sample, which sits first only when N1 < N2; with equal
        // sizes the second is taken. The expectation below uses the same smaller size, so the two
        // must be changed together.
        if (N1 < N2 ? i <= N1 - 1 : i > N1 - 1)
            T += a[i];
    }
    const double abar = total / n;
    const double E = abar * (std::min(N1, N2) - 1);
    double ss = 0.0;
    for (std::int32_t i = 1; i <= n; ++i)
        ss += (a[i] - abar) * (a[i] - abar);
    // Variance of a sum of N1 - 1 (or N2 - 1) scores drawn without replacement from the n = N - 2
    // scores; it is the same for either sample.
    const double V = ss * (N1 - 1.0) * (N2 - 1.0) / ((N - 2.0) * (N - 3.0));
    r.T = T;
    r.expectedT = E;
    // Holds when all scores are equal; the negated comparison catches NaN as well. The report
    // still shows T and its expectation.
    r.zeroStandardError = !(V > 0.0);
    if (r.zeroStandardError)
        return r;
    r.z = (T - E) / std::sqrt(V);
    r.pTwo = numlib::erfcomp(std::fabs(r.z) / std::sqrt(2.0));
    // Half of the two-tailed value, whatever the sign of z. The direction has to be read from z,
    // which is positive when the sample summed in T has the larger scores.
    r.pOne = r.pTwo / 2.0;
    return r;
}

std::string report(const CvarResult& r)
{
    std::string out =
        "<b>Fligner-Kileen test for equal coefficients of variation</b><br><br>" + heading(r.sides, 220, 100, 330);
    // The early returns follow the order in which cvartests gives up, so no field is printed that
    // was not filled.
    if (r.nonPositive != 0)
        return out + "<b>Zero or negative value in column " + std::to_string(r.nonPositive) + "</b><br>";
    out += "<b>CV:</b>" + ind(100) + num(r.cv1) + ind(220) + "<b>CV:</b>" + ind(330) + num(r.cv2) + "<br>";
    out += "<b>95% conf.:</b>" + ind(100) + "(" + num(r.boot1.lo) + " " + num(r.boot1.hi) + ")" + ind(220) +
           "<b>95% conf.:</b>" + ind(330) + "(" + num(r.boot2.lo) + " " + num(r.boot2.hi) + ")<br><br>";
    out += "<b><i>T </i>:</b>" + ind(100) + num(r.T) + "<br>";
    out += "<b>Expected <i>T </i>:</b>" + ind(100) + num(r.expectedT) + "<br>";
    if (r.zeroStandardError)
        return out + "<br>Zero standard error on <i>T</i>, <i>z</i> test failed<br>";
    out += "<b><i>z </i>:</b>" + ind(100) + num(r.z) + "<br>";
    out += "<b><i>p</i> (one-tailed):</b>" + ind(100) + num(r.pOne) + "<br>";
    out += "<b><i>p</i> (two-tailed):</b>" + ind(100) + num(r.pTwo) + "<br>";
    return out;
}

} // namespace univariate::twosample
