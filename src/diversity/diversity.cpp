/*
 * Computes alpha diversity statistics for abundance samples, with closed-form and bootstrap
 * intervals. compute() takes the samples in turn: computeone() fills a ColumnResult, and
 * bootstrapone() then adds limits to it when a bootstrap type is chosen, so it depends on the
 * totals and estimates already stored there. Samples start at index 1 after a filler and should
 * hold only positive counts, as columnsample() builds them. The richness formulas work on the
 * Classes summary, so a sample and its replicates share them.
 */
#include "diversity/diversity.h"

#include "base/format.h"
#include "numlib/descstat.h"
#include "numlib/random.h"
#include "numlib/replicates.h"
#include "numlib/specfun.h"
#include "numlib/roots.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace diversity::alpha {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr std::int32_t kRare = 10; // counts up to this are rare taxa (ACE)
// Frequency classes kept for Chao-1's third case: exp(-k) is 0 beyond k = 745,
// so classes above this add nothing and huge counts allocate nothing.
constexpr std::int64_t kClasses = 1000;

// The integer part of a positive count, held at 2^62 where it is larger.
std::int64_t wholeCount(double x)
{
    // Converting a double beyond the int64 range is undefined behaviour, so the comparison comes
    // first. 2^62 is exactly representable as a double.
    constexpr double kTop = 4611686018427387904.0; // 2^62
    return x >= kTop ? static_cast<std::int64_t>(kTop) : static_cast<std::int64_t>(x);
}

// a + b for counts a, b >= 0, held at the largest int64.
std::int64_t addCounts(std::int64_t a, std::int64_t b)
{
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    // Comparing with kMax - a avoids forming a sum that could overflow.
    return b > kMax - a ? kMax : a + b;
}

// The log-normal interval of an estimate S + d with variance V.
Limits lognormal(double S, double d, double V)
{
    // d must not be 0. K is at least 1, so for d > 0 the lower limit stays above S and the
    // interval is wider upwards: d = 4 and V = 16 give K of about 5.11 and limits S + 0.78 and S +
    // 20.45.
    const double K = std::exp(1.96 * std::sqrt(std::log(1.0 + V / (d * d))));
    return {S + d / K, S + d * K};
}

// The counts of one sample that the richness estimators read.
struct Classes {
    // Srare and Sabund split the S taxa at kRare, and Nrare counts the individuals of the rare
    // ones.
    std::int32_t S = 0, F1 = 0, F2 = 0, F3 = 0, F4 = 0;
    std::int32_t Srare = 0, Nrare = 0, Sabund = 0;
    std::array<std::int32_t, kRare + 1> f{}; // f[k], k = 1 .. 10
};

// Chao-1's classic value of the sample's case.
double classicchao(const Classes& c, double A)
{
    // With S = 10, F1 = 4, F2 = 2 and A = 0.9 this gives 10 + 0.9 * 16 / 4 = 13.6. With F2 = 0 the
    // next case gives 10 + 0.9 * 12 / 2 = 15.4. No singletons, or a lone one without doubletons,
    // add nothing.
    if (c.F1 > 0 && c.F2 > 0)
        return c.S + A * c.F1 * c.F1 / (2.0 * c.F2);
    if (c.F1 >= 2 && c.F2 == 0)
        return c.S + A * c.F1 * (c.F1 - 1) / 2.0;
    return c.S;
}

// iChao-1 from the classic Chao-1 c; NaN when N = 1.
double ichao(const Classes& cl, double c, double N)
{
    if (N - 1.0 == 0.0)
        return kNaN;
    // An empty class of four is replaced by 1, because F4 is a divisor in both terms.
    const double F4 = cl.F4 == 0 ? 1.0 : cl.F4;
    const double x = cl.F1 - ((N - 3.0) / (N - 1.0)) * cl.F2 * cl.F3 / (2.0 * F4);
    // The correction is added only when x is positive, so the result never drops below c for N >=
    // 3. F1 = 4, F2 = 2, F3 = 1, F4 = 0 and N = 100 give x of about 3.02 and add about 0.73.
    return x > 0.0 ? c + x * ((N - 3.0) / N) * cl.F3 / (4.0 * F4) : c;
}

// ACE with the rare threshold 10, falling back on the reported Chao-1.
double ace(const Classes& cl, double chao1)
{
    if (cl.Nrare == 0)
        return cl.S;
    // C is the share of rare individuals that are not singletons. It is 0 when all of them are
    // singletons, and dividing by it would fail, hence the fallback to Chao-1.
    const double C = 1.0 - static_cast<double>(cl.F1) / cl.Nrare;
    if (C == 0.0)
        return chao1;
    if (cl.F1 == 0)
        return cl.Sabund + cl.Srare / C;
    if (cl.Nrare == 1)
        return chao1;
    double G = 0.0;
    for (std::int32_t i = 1; i <= kRare; ++i)
        G += static_cast<double>(i) * (i - 1) * cl.f[static_cast<std::size_t>(i)];
    // Negative variation is cut to 0. Rare counts 1, 1, 2, 3, 3 give C = 0.8 and G = 14, so 70 /
    // 72 - 1 is negative and the estimate is Sabund + 5 / 0.8 = Sabund + 6.25.
    const double gamma2 = std::max(0.0, cl.Srare * G / (C * cl.Nrare * (cl.Nrare - 1.0)) - 1.0);
    return cl.Sabund + cl.Srare / C + cl.F1 * gamma2 / C;
}

// Squares; NaN when N^2 = F1 S.
double squares(double S, double F1, double sumsq, double N)
{
    // The denominator vanishes when all taxa are singletons, as N, F1 and S are then equal. Counts
    // 1, 1, 2 give 3 + 4 * 6 / (16 - 6) = 5.4.
    const double denominator = N * N - F1 * S;
    return denominator == 0.0 ? kNaN : S + F1 * F1 * sumsq / denominator;
}

} // namespace

double fx(double alpha, double N, std::int32_t S)
{
    // For positive N the first term rises with alpha but stays below N, so there is a root only
    // when S is less than N.
    return alpha * std::log(1.0 + N / alpha) - S;
}

double rtbis(double x1, double x2, double xacc, double N, std::int32_t S)
{
    return numlib::bisect([N, S](double alpha) { return fx(alpha, N, S); }, x1, x2, xacc);
}

double fisheralpha(double N, std::int32_t S)
{
    const double a = rtbis(0.0001, 1000.0, 0.00005, N, S);
    // The bracket starts above 0, so 0 cannot be a real root and is taken to mean that none was
    // found.
    return a == 0.0 ? kNaN : a;
}

ColumnResult computeone(const TarrayE& sample, const Options& options)
{
    ColumnResult r;
    Classes cl;
    // The filler at index 0 is not a taxon.
    const std::int32_t S = static_cast<std::int32_t>(sample.size()) - 1;
    double N = 0.0, sumsq = 0.0;
    std::int64_t n = 0, nmax = 0;
    double largest = 0.0;
    for (std::int32_t i = 1; i <= S; ++i) {
        const double x = sample[static_cast<std::size_t>(i)];
        const std::int64_t whole = wholeCount(x);
        // Two totals are kept: N adds the real values and n their whole parts. Counts 1.5 and 2.5
        // give N = 4 but n = 3.
        N += x;
        n = addCounts(n, whole);
        nmax = std::max(nmax, whole);
        largest = std::max(largest, x);
        sumsq += x * x;
        // The F counts need exact values, whereas the classes f built below use whole parts: 1.5
        // falls in f[1] but not in F1.
        cl.F1 += x == 1.0;
        cl.F2 += x == 2.0;
        cl.F3 += x == 3.0;
        cl.F4 += x == 4.0;
        if (x <= kRare) {
            ++cl.Srare;
            cl.Nrare += static_cast<std::int32_t>(whole);
        } else {
            ++cl.Sabund;
        }
    }
    cl.S = S;
    // Frequency classes 1 .. min(nmax, kClasses); ACE reads 1 .. 10, case 3 below all.
    const std::int64_t classes = std::min(nmax, kClasses);
    std::vector<std::int32_t> f(static_cast<std::size_t>(classes) + 1, 0);
    for (std::int32_t i = 1; i <= S; ++i) {
        const std::int64_t whole = wholeCount(sample[static_cast<std::size_t>(i)]);
        // Counts below 1 have no class, and those above the kept range are left out, which also
        // keeps the index inside f.
        if (whole >= 1 && whole <= classes)
            ++f[static_cast<std::size_t>(whole)];
    }
    for (std::int64_t k = 1; k <= std::min<std::int64_t>(classes, kRare); ++k)
        cl.f[static_cast<std::size_t>(k)] = f[static_cast<std::size_t>(k)];
    r.S = S;
    r.n = n;
    r.N = N;
    r.nmax = nmax;
    r.largest = largest;

    r.squares = squares(S, cl.F1, sumsq, N);

    // Chao-1 in its three cases, with the variance iChao-1's interval uses.
    const double A = (N - 1.0) / N;
    const double F1 = cl.F1, F2 = cl.F2;
    const double c = classicchao(cl, A);
    double V = 0.0;
    if (cl.F1 > 0 && cl.F2 > 0) {
        const double q = F1 / F2;
        V = F2 * (A / 2.0 * q * q + A * A * q * q * q + A * A / 4.0 * q * q * q * q);
        // V stays the variance of the classic value, because the iChao-1 interval further down
        // reads it. Only V1 follows the unbiased formula, so that option leaves the iChao-1
        // interval unchanged.
        double V1 = V;
        r.chao1 = c;
        // With F1 = 1 the unbiased formula would return S itself, and lognormal() would divide by
        // a zero distance. For S = 10, F1 = 4, F2 = 2 and A = 0.9 it gives 11.8 instead of 13.6.
        if (options.unbiased && cl.F1 >= 2) {
            r.chao1 = S + A * F1 * (F1 - 1.0) / (2.0 * (F2 + 1.0));
            const double g = F2 + 1.0;
            V1 = A * F1 * (F1 - 1.0) / (2.0 * g) + A * A * F1 * (2.0 * F1 - 1.0) * (2.0 * F1 - 1.0) / (4.0 * g * g) +
                 A * A * F1 * F1 * F2 * (F1 - 1.0) * (F1 - 1.0) / (4.0 * g * g * g * g);
        }
        r.chao1Ana = lognormal(S, r.chao1 - S, V1);
    } else if (cl.F1 >= 2 && cl.F2 == 0) {
        r.chao1 = c;
        V = A * F1 * (F1 - 1.0) / 2.0 + A * A * F1 * (2.0 * F1 - 1.0) * (2.0 * F1 - 1.0) / 4.0 -
            A * A * F1 * F1 * F1 * F1 / (4.0 * c);
        r.chao1Ana = lognormal(S, c - S, V);
    } else {
        // Without enough singletons the estimate is S, and the interval comes from P, the mean of
        // exp(-count) over the taxa. Five taxa of 3 individuals give P of about 0.0498 and a
        // centre of 5.26. The lower limit, 4.34, is raised to S = 5, and the upper one is 6.18.
        r.chao1 = c;
        double P = 0.0, sumk = 0.0;
        for (std::int64_t k = 1; k <= classes; ++k) {
            const double fk = f[static_cast<std::size_t>(k)];
            if (fk == 0.0)
                continue;
            const double e = std::exp(-static_cast<double>(k));
            P += fk * e;
            V += fk * (e - e * e);
            sumk += k * e * fk;
        }
        P /= S;
        V -= sumk * sumk / N;
        const double half = 1.96 * std::sqrt(V) / (1.0 - P);
        r.chao1Ana = {std::max(S / (1.0 - P) - half, static_cast<double>(S)), S / (1.0 - P) + half};
    }

    // iChao-1 from the classic value; -1, -1 marks a missing interval.
    r.ichao1 = ichao(cl, c, N);
    const double d = r.ichao1 - S;
    // lognormal() divides by d squared, so a zero or vanishing distance has to be caught. A NaN
    // estimate fails this comparison and gives NaN limits, not the -1 pair.
    if (d < 1e-100)
        r.ichao1Ana = {-1.0, -1.0};
    else
        r.ichao1Ana = lognormal(S, d, V);

    // ACE falls back on the reported value, which may be the unbiased one, while iChao-1 above
    // starts from the classic one.
    r.ace = ace(cl, r.chao1);

    // Shannon H with its variance from the plug-in sums.
    double sumplnp = 0.0, sumpln2 = 0.0, sump2 = 0.0, sump3 = 0.0, sumxx1 = 0.0;
    for (std::int32_t i = 1; i <= S; ++i) {
        const double x = sample[static_cast<std::size_t>(i)];
        const double p = x / N;
        const double lp = std::log(p);
        sumplnp += p * lp;
        sumpln2 += p * lp * lp;
        sump2 += p * p;
        sump3 += p * p * p;
        sumxx1 += x * (x - 1.0);
    }
    r.H = -sumplnp;
    // The correction takes ACE or S as the richness: with N = 10, an ACE of 5 adds 4 / 20 = 0.2.
    if (options.unbiased)
        r.H += ((options.aceForShannon ? r.ace : S) - 1.0) / (2.0 * N);
    // The variance does not depend on the options, so the bias correction shifts the interval
    // without changing its width.
    r.varH = (sumpln2 - sumplnp * sumplnp) / N + (S - 1.0) / (2.0 * N * N);
    const double hw = 1.96 * std::sqrt(r.varH);
    r.shannonAna = {r.H - hw, r.H + hw};

    // Dominance D; N = 1 leaves the unbiased D and Var(D) undefined.
    const bool one = N - 1.0 == 0.0;
    r.D = options.unbiased ? (one ? kNaN : sumxx1 / (N * (N - 1.0))) : sump2;
    const double varD = one ? kNaN
                            : (4.0 * N * (N - 1.0) * (N - 2.0) * sump3 + 2.0 * N * (N - 1.0) * sump2 -
                               2.0 * N * (N - 1.0) * (2.0 * N - 3.0) * sump2 * sump2) /
                                  (N * N * (N - 1.0) * (N - 1.0));
    const double dw = 1.96 * std::sqrt(varD);
    r.simpsonAna = {r.D - dw, r.D + dw};

    double lgsum = 0.0;
    for (std::int32_t i = 1; i <= S; ++i)
        lgsum += numlib::lngamma9(sample[static_cast<std::size_t>(i)] + 1.0);
    // lngamma9(x + 1) is the log of x factorial, and working in logs avoids overflow. Counts 2 and
    // 1 give (ln 6 - ln 2) / 3, about 0.366.
    r.brillouin = (numlib::lngamma9(n + 1.0) - lgsum) / N;

    // Fisher's alpha and its interval.
    r.alpha = fisheralpha(N, S);
    // A NaN alpha passes through the variance into both limits, so no separate test is needed.
    const double a = r.alpha;
    const double sden = S * N + S * a - N * a;
    const double varA = a * a * a * ((N + a) * (N + a) * std::log((2.0 * N + a) / (N + a)) - a * N) / (sden * sden);
    const double aw = 1.96 * std::sqrt(varA);
    r.fisherAna = {a - aw, a + aw};
    return r;
}

void limitpositions(std::int32_t m, std::int32_t& lo, std::int32_t& hi)
{
    // Positions are truncated and held at 1, because index 0 is the filler: m = 9999 gives 249 and
    // 9749, and m = 10 gives 1 and 9.
    lo = std::max(static_cast<std::int32_t>(0.025 * m), 1);
    hi = std::max(static_cast<std::int32_t>(0.975 * m), 1);
}

void bootstrapone(const TarrayE& sample, ColumnResult& r, const Options& options,
                  const base::ProgressCallback& progress)
{
    const std::int32_t S = r.S;
    const std::int32_t B = options.bootN;
    const double N = r.N;
    const double A = (N - 1.0) / N;
    // Computed once, since the replicates are drawn with the same n individuals.
    const double lnfact = numlib::lngamma9(r.n + 1.0);
    // These indices are shared by values, series, count and at, so an entry added here also has to
    // be filled by keep() below.
    enum Series { sS, sD, sH, sSimpson, sJ, sBerger, sEven, sBrill, sChao, sIChao, sAce, sSquares, kSeries };
    // Each series holds its values at 1 .. count; an undefined value is left out.
    std::array<TarrayE, kSeries> series;
    std::array<std::int32_t, kSeries> count{};
    for (auto& s : series)
        s.assign(static_cast<std::size_t>(B) + 1, 0.0);
    // Skipping undefined values makes a series shorter than B, so the limits must be located by
    // its own count and not by B.
    const auto store = [&](int k, double v) {
        if (std::isfinite(v))
            series[static_cast<std::size_t>(k)][static_cast<std::size_t>(++count[static_cast<std::size_t>(k)])] = v;
    };
    std::vector<double> p(static_cast<std::size_t>(S) + 1, 0.0);
    for (std::int32_t i = 1; i <= S; ++i)
        p[static_cast<std::size_t>(i)] = sample[static_cast<std::size_t>(i)] / N;
    // The replicates drawn in the serial order, their statistics on every
    // core, then kept in the replicates' order.
    std::vector<std::array<double, kSeries>> values(static_cast<std::size_t>(B));
    const auto draw = [&](double* c) {
        // One multinomial replicate of n individuals, taxon by taxon.
        std::int64_t m = r.n;
        double q = 0.0;
        for (std::int32_t i = 1; i <= S; ++i) {
            const double pi = p[static_cast<std::size_t>(i)];
            // Each taxon draws from the individuals still left, with its share of the probability
            // still left. Proportions 0.5, 0.3 and 0.2 are drawn with 0.5, 0.3 / 0.5 = 0.6 and 0.2
            // / 0.2 = 1.
            const std::int64_t ci = numlib::randombinomial(m, pi / (1.0 - q));
            c[i] = static_cast<double>(ci);
            m -= ci;
            q += pi;
        }
    };
    const auto statistics = [&](std::int32_t rep, const double* c) {
        // A replicate writes only to its own preallocated row, so replicates can be evaluated at
        // the same time.
        std::array<double, kSeries>& row = values[static_cast<std::size_t>(rep)];
        const auto keep = [&row](int k, double v) { row[static_cast<std::size_t>(k)] = v; };
        Classes cl;
        std::int64_t cmax = 0;
        double sumsq = 0.0, plnp = 0.0, sump2 = 0.0, sumcc1 = 0.0, lg = 0.0;
        for (std::int32_t i = 1; i <= S; ++i) {
            const auto ci = static_cast<std::int64_t>(c[i]);
            // Taxa that received no individuals drop out, so a replicate can have fewer taxa than
            // the sample, and log(0) is avoided.
            if (ci < 1)
                continue;
            const double x = static_cast<double>(ci);
            ++cl.S;
            cl.F1 += ci == 1;
            cl.F2 += ci == 2;
            cl.F3 += ci == 3;
            cl.F4 += ci == 4;
            cmax = std::max(cmax, ci);
            if (ci <= kRare) {
                ++cl.Srare;
                cl.Nrare += static_cast<std::int32_t>(ci);
                ++cl.f[static_cast<std::size_t>(ci)];
            } else {
                ++cl.Sabund;
            }
            sumsq += x * x;
            const double pp = x / N;
            plnp += pp * std::log(pp);
            sump2 += pp * pp;
            sumcc1 += x * (x - 1.0);
            lg += numlib::lngamma9(x + 1.0);
        }
        const double Sx = cl.S;
        const double cstar = classicchao(cl, A);
        double chao = cstar;
        if (cl.F1 > 0 && cl.F2 > 0 && options.unbiased)
            chao = Sx + A * cl.F1 * (cl.F1 - 1.0) / (2.0 * (cl.F2 + 1.0));
        const double acev = ace(cl, chao);
        double H = -plnp;
        if (options.unbiased)
            H += ((options.aceForShannon ? acev : Sx) - 1.0) / (2.0 * N);
        const double D = options.unbiased ? (N - 1.0 == 0.0 ? kNaN : sumcc1 / (N * (N - 1.0))) : sump2;
        double even = 0.0;
        if (options.aceForShannon)
            even = acev > 0.0 ? std::exp(H) / acev : 0.0;
        else
            even = Sx > 0.0 ? std::exp(H) / Sx : 0.0;
        keep(sS, Sx);
        keep(sD, D);
        keep(sH, H);
        keep(sSimpson, 1.0 - D);
        // A replicate with one taxon gets 0, which is finite and stays in the series. An undefined
        // D is NaN and is left out.
        keep(sJ, Sx > 1.0 ? H / std::log(Sx) : 0.0);
        keep(sBerger, static_cast<double>(cmax) / N);
        keep(sEven, even);
        keep(sBrill, (lnfact - lg) / N);
        keep(sChao, chao);
        keep(sIChao, ichao(cl, cstar, N));
        keep(sAce, acev);
        keep(sSquares, squares(Sx, cl.F1, sumsq, N));
    };
    numlib::eachReplicate(B, S, draw, statistics, [&](std::int64_t done, std::int64_t total) {
        base::step(progress, done, total);
        return true;
    });
    // store() advances shared counters, so it runs only after the replicates are done.
    for (const auto& row : values)
        for (int k = 0; k < kSeries; ++k)
            store(k, row[static_cast<std::size_t>(k)]);

    // The sorted series' values at the limit positions.
    std::array<Limits, kSeries> at{};
    for (int k = 0; k < kSeries; ++k) {
        const std::int32_t m = count[static_cast<std::size_t>(k)];
        if (m == 0) {
            at[static_cast<std::size_t>(k)] = {kNaN, kNaN};
            continue;
        }
        TarrayE& s = series[static_cast<std::size_t>(k)];
        // Only the first m slots hold kept values. The zeros behind them must not enter the sort.
        numlib::heapsortvec(m, s);
        std::int32_t lo = 0, hi = 0;
        limitpositions(m, lo, hi);
        at[static_cast<std::size_t>(k)] = {s[static_cast<std::size_t>(lo)], s[static_cast<std::size_t>(hi)]};
    }
    const double Slo = std::trunc(at[sS].lo), Shi = std::trunc(at[sS].hi);
    const double n = r.n;
    const double lnn = std::log(n);
    auto& b = r.boot;
    // Menhinick, Margalef and Fisher's alpha have no series of their own: with the totals fixed
    // they depend only on S, so their limits come from Slo and Shi.
    const auto alphaOf = [n](double s) { return fisheralpha(n, static_cast<std::int32_t>(s)); };

    if (options.ciType == CiType::BootPercentiles) {
        b[bS] = {Slo, Shi};
        b[bD] = at[sD];
        b[bSimpson] = at[sSimpson];
        b[bH] = at[sH];
        b[bBrillouin] = at[sBrill];
        b[bEvenness] = at[sEven];
        b[bEquitability] = at[sJ];
        b[bBerger] = at[sBerger];
        b[bChao1] = at[sChao];
        b[bIChao1] = at[sIChao];
        b[bAce] = at[sAce];
        b[bSquares] = at[sSquares];
        b[bMenhinick] = {Slo / std::sqrt(N), Shi / std::sqrt(N)};
        // log(n) is 0 at n = 1, so the limits are set to 0 instead of being divided by it.
        b[bMargalef] = n > 1 ? Limits{(Slo - 1.0) / lnn, (Shi - 1.0) / lnn} : Limits{0.0, 0.0};
        b[bAlpha] = {alphaOf(Slo), alphaOf(Shi)};
        return;
    }
    // Centred: the estimate plus and minus half the spread of its replicates.
    const auto centred = [](double centre, double w) { return Limits{centre - w, centre + w}; };
    // Only the distance between the limits is used, not their position: limits 8 and 14 around an
    // estimate of 12 give 9 to 15.
    const auto half = [&at](int k) {
        return (at[static_cast<std::size_t>(k)].hi - at[static_cast<std::size_t>(k)].lo) / 2.0;
    };
    const double Sv = r.S;
    b[bS] = centred(Sv, (Shi - Slo) / 2.0);
    b[bD] = centred(r.D, half(sD));
    b[bSimpson] = centred(1.0 - r.D, half(sSimpson));
    b[bH] = centred(r.H, half(sH));
    b[bBrillouin] = centred(r.brillouin, half(sBrill));
    b[bEvenness] = centred(evenness(r, options.aceForShannon), half(sEven));
    // A single taxon would divide by log(1) = 0.
    b[bEquitability] = r.S <= 1 ? Limits{0.0, 0.0} : centred(r.H / std::log(Sv), half(sJ));
    b[bBerger] = centred(bergerparker(r), half(sBerger));
    b[bChao1] = centred(r.chao1, half(sChao));
    b[bIChao1] = centred(r.ichao1, half(sIChao));
    b[bAce] = centred(r.ace, half(sAce));
    b[bSquares] = centred(r.squares, half(sSquares));
    b[bMenhinick] = centred(Sv / std::sqrt(n), (Shi - Slo) / (2.0 * std::sqrt(n)));
    b[bMargalef] = r.n <= 1 ? Limits{0.0, 0.0} : centred((Sv - 1.0) / lnn, (Shi - Slo) / (2.0 * lnn));
    b[bAlpha] = centred(r.alpha, (alphaOf(Shi) - alphaOf(Slo)) / 2.0);
}

TarrayE columnsample(const TarrayE& vec, std::int32_t nall)
{
    TarrayE s(1, 0.0);
    for (std::int32_t i = 1; i <= nall; ++i) {
        const double x = vec[static_cast<std::size_t>(i)];
        // Missing, zero and negative cells are dropped, so a column without positive cells returns
        // just the filler, which compute() recognises by its size.
        if (x != MISSING && x > 0.0)
            s.push_back(x);
    }
    return s;
}

bool hasnoninteger(const TarrayE& vec, std::int32_t nall)
{
    for (std::int32_t i = 1; i <= nall; ++i) {
        const double x = vec[static_cast<std::size_t>(i)];
        // The missing marker is excluded explicitly, so an empty cell cannot count as a fraction.
        if (x != MISSING && x != std::trunc(x))
            return true;
    }
    return false;
}

Result compute(const Input& input, const Options& options, const base::ProgressCallback& progress)
{
    Result out;
    out.options = options;
    const bool boot = options.ciType == CiType::BootPercentiles || options.ciType == CiType::BootCentered;
    // bootN is checked only when a bootstrap was asked for. Other interval types ignore its value.
    if (boot && (options.bootN < 1 || options.bootN > 100'000'000)) {
        out.error = kIllegalBootN;
        return out;
    }
    const auto ncols = static_cast<std::int32_t>(input.samples.size());
    for (std::int32_t col = 1; col <= ncols; ++col) {
        const TarrayE& sample = input.samples[static_cast<std::size_t>(col - 1)];
        // A sample with only its filler refuses the whole run, and the columns already computed
        // are discarded.
        if (sample.size() < 2) {
            out.columns.clear();
            out.error = kAllZero;
            return out;
        }
        // Progress moves by columns: three of them report 0, 33 and 66.
        base::step(progress, 100 * (col - 1) / ncols, 100);
        ColumnResult r = computeone(sample, options);
        if (boot)
            bootstrapone(sample, r, options,
                         progress ? base::ProgressCallback([&progress, col, ncols](std::int64_t, std::int64_t) {
                             // The bootstrap's own counts are ignored and the column's percentage
                             // is sent again, so the callback keeps being called while the figure
                             // stays on the scale of the whole run.
                             return progress(100 * (col - 1) / ncols, 100);
                         })
                                  : base::ProgressCallback{});
        out.columns.push_back(std::move(r));
    }
    return out;
}

double simpson(const ColumnResult& r)
{
    return 1.0 - r.D;
}
double evenness(const ColumnResult& r, bool overAce)
{
    return std::exp(r.H) / (overAce ? r.ace : r.S);
}
double menhinick(const ColumnResult& r)
{
    return r.S / std::sqrt(r.N);
}
double margalef(const ColumnResult& r)
{
    // Returns 0 for n <= 1, matching the bootstrap limits, whereas equitability() returns NaN in
    // its undefined case.
    return r.n <= 1 ? 0.0 : (r.S - 1.0) / std::log(static_cast<double>(r.n));
}
double equitability(const ColumnResult& r)
{
    return r.S <= 1 ? kNaN : r.H / std::log(static_cast<double>(r.S));
}
double bergerparker(const ColumnResult& r)
{
    // Uses the untruncated largest count, because N is also the sum of untruncated values.
    return r.largest / r.N;
}

std::string shown(double x, int digits)
{
    // Infinite values are shown as NA too, not only NaN.
    return std::isfinite(x) ? base::formatGeneral(x, digits, 2) : std::string("NA");
}

} // namespace diversity::alpha
