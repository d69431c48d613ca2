#include "numlib/teststat.h"

#include "base/platformrandom.h"
#include "numlib/descstat.h"
#include "numlib/distrib.h"
#include "numlib/linalg.h"
#include "numlib/numcore.h"
#include "numlib/random.h"
#include "numlib/specfun.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <vector>

namespace numlib {

namespace {

constexpr double kSqrt2Short = 1.4142136;

inline std::size_t len(std::int32_t n)
{
    return static_cast<std::size_t>(std::max(n, 0)) + 1;
}

// Ranks of the pairs (x_i, y_i): a[i] the mid-rank of x_i, b[i] that of y_i,
// with the tie sums sf and sg.
struct PairRanks {
    TarrayE a, b;
    double sf = 0.0, sg = 0.0;
};

PairRanks rankpairs(const TarrayE& x, const TarrayE& y, std::int32_t n)
{
    PairRanks r;
    r.a.assign(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(len(n)));
    r.b.assign(y.begin(), y.begin() + static_cast<std::ptrdiff_t>(len(n)));
    heapsortpair(n, r.a, r.b);
    rankties(n, r.a, r.sf);
    heapsortpair(n, r.b, r.a);
    rankties(n, r.b, r.sg);
    return r;
}

// Spearman's coefficient from the squared rank differences d.
inline double spearmanrs(double d, double en3n, double ties, double s)
{
    return (1.0 - (6.0 / en3n) * (d + ties / 12.0)) / s;
}

// Enumerates the pairings of a with the permutations of b: level k pairs a[k]
// with the b at the position it marks; the squared differences accumulate in
// level order.
class SpearmanEnumerator {
public:
    SpearmanEnumerator(const TarrayE& a, const TarrayE& b, std::int32_t n, double en3n, double ties, double s,
                       double threshold)
        : m_a(a), m_b(b), m_n(n), m_en3n(en3n), m_ties(ties), m_s(s), m_threshold(threshold), m_marker(len(n), 0)
    {
    }

    std::int64_t run()
    {
        m_count = 0;
        visit(1, 0.0);
        return m_count;
    }

private:
    void visit(std::int32_t level, double partial)
    {
        if (level > m_n) {
            if (std::fabs(spearmanrs(partial, m_en3n, m_ties, m_s)) >= m_threshold)
                ++m_count;
            return;
        }
        const double ak = m_a[static_cast<std::size_t>(level)];
        for (std::int32_t pos = 1; pos <= m_n; ++pos) {
            if (m_marker[static_cast<std::size_t>(pos)] != 0)
                continue;
            m_marker[static_cast<std::size_t>(pos)] = level;
            const double diff = ak - m_b[static_cast<std::size_t>(pos)];
            visit(level + 1, partial + diff * diff);
            m_marker[static_cast<std::size_t>(pos)] = 0;
        }
    }

    const TarrayE& m_a;
    const TarrayE& m_b;
    std::int32_t m_n;
    double m_en3n, m_ties, m_s, m_threshold;
    std::vector<std::int32_t> m_marker;
    std::int64_t m_count = 0;
};

// p of a t statistic with df degrees of freedom, two-tailed.
inline double tprob(double t, double df)
{
    return incbeta(df / 2.0, 0.5, checkeddivide(df, df + t * t));
}

// Pools x[1..nx] and y[1..ny] into v[1..nx + ny], x first.
void pool(const TarrayE& x, std::size_t nx, const TarrayE& y, std::size_t ny, TarrayE& v)
{
    v.assign(nx + ny + 1, 0.0);
    std::copy(x.begin() + 1, x.begin() + 1 + static_cast<std::ptrdiff_t>(nx), v.begin() + 1);
    std::copy(y.begin() + 1, y.begin() + 1 + static_cast<std::ptrdiff_t>(ny),
              v.begin() + 1 + static_cast<std::ptrdiff_t>(nx));
}

// One shuffle of v[1..count] from the top with the shared generator.
inline void shuffle(double* v, std::int32_t count)
{
    for (std::int32_t j = count; j >= 2; --j) {
        const std::int32_t i = static_cast<std::int32_t>(randomuniform() * j) + 1;
        std::swap(v[i], v[j]);
    }
}

inline std::size_t samplesize(const TarrayE& v)
{
    return v.empty() ? 0 : v.size() - 1;
}

// Sample variance with divisor count - 1; 0 for fewer than two values and for
// values that are all equal.
inline double samplevariance(const double* v, std::size_t count)
{
    if (count < 2)
        return 0.0;
    double s = 0.0;
    bool equal = true;
    for (std::size_t i = 0; i < count; ++i) {
        s += v[i];
        equal = equal && v[i] == v[0];
    }
    // Not the tiny sum of squares that the rounded mean of equal values leaves.
    if (equal)
        return 0.0;
    const double mean = s / static_cast<double>(count);
    double ss = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        const double e = v[i] - mean;
        ss += e * e;
    }
    return ss / static_cast<double>(count - 1);
}

// Shuffles the pooled samples x, y (x[1..], y[1..]) `perms` times and calls
// visit(v, nx, ny) after each shuffle, v[1..nx] taking the place of x and the
// rest that of y; returns the number of shuffles made, fewer when cancelled.
template <class Visit>
std::int32_t eachPermutation(const TarrayE& x, const TarrayE& y, std::int32_t perms,
                             const base::ProgressCallback& progress, Visit visit)
{
    const std::size_t nx = samplesize(x);
    const std::size_t ny = samplesize(y);
    const std::int32_t total = static_cast<std::int32_t>(nx + ny);
    perms = std::max(perms, 0);
    TarrayE v;
    pool(x, nx, y, ny, v);
    double* pv = v.data();
    for (std::int32_t r = 0; r < perms; ++r) {
        if (total > 1)
            shuffle(pv, total);
        visit(pv, nx, ny);
        if (!base::reportProgress(progress, r + 1, perms))
            return r + 1;
    }
    return perms;
}

} // namespace

void spearmancorr(const TarrayE& x, const TarrayE& y, std::int32_t n, double& d, double& zd, double& probd, double& rs,
                  double& probrs)
{
    const PairRanks r = rankpairs(x, y, n);
    d = 0.0;
    for (std::int32_t i = 1; i <= n; ++i) {
        const double e = r.a[static_cast<std::size_t>(i)] - r.b[static_cast<std::size_t>(i)];
        d += e * e;
    }
    const double en = n;
    const double en3n = en * en * en - en;
    const double aved = en3n / 6.0 - (r.sf + r.sg) / 12.0;
    const double fac = (1.0 - checkeddivide(r.sf, en3n)) * (1.0 - checkeddivide(r.sg, en3n));
    if (fac == 0.0) {
        // One variable entirely tied: no evidence of association.
        zd = 0.0;
        rs = 0.0;
        probd = 1.0;
        probrs = 1.0;
        return;
    }
    const double vard = (en - 1.0) * en * en * (en + 1.0) * (en + 1.0) / 36.0 * fac;
    zd = (d - aved) / std::sqrt(vard);
    probd = erfcomp(std::fabs(zd) / kSqrt2Short);
    rs = spearmanrs(d, en3n, r.sf + r.sg, std::sqrt(fac));
    const double f = (rs + 1.0) * (1.0 - rs);
    if (f > 0.0) {
        const double t = rs * std::sqrt((en - 2.0) / f);
        probrs = incbeta((en - 2.0) / 2.0, 0.5, checkeddivide(en - 2.0, en - 2.0 + t * t));
    } else {
        probrs = 0.0;
    }
}

void spearmanexact(const TarrayE& x, const TarrayE& y, std::int32_t n, double& p)
{
    const PairRanks r = rankpairs(x, y, n);
    double d = 0.0;
    for (std::int32_t i = 1; i <= n; ++i) {
        const double e = r.a[static_cast<std::size_t>(i)] - r.b[static_cast<std::size_t>(i)];
        d += e * e;
    }
    const double en = n;
    const double en3n = en * en * en - en;
    const double fac = (1.0 - checkeddivide(r.sf, en3n)) * (1.0 - checkeddivide(r.sg, en3n));
    const double s = std::sqrt(fac);
    if (s == 0.0) {
        p = 1.0;
        return;
    }
    const double ties = r.sf + r.sg;
    const double rs = spearmanrs(d, en3n, ties, s);
    // Mirror-image pairings reach the same |rs| through different rounding;
    // attainable values differ by far more than this margin.
    SpearmanEnumerator enumerator(r.a, r.b, n, en3n, ties, s, std::fabs(rs) - 1e-9);
    const std::int64_t count = enumerator.run();
    std::int64_t factorial = 1;
    for (std::int32_t i = 2; i <= n; ++i)
        factorial *= i;
    p = static_cast<double>(count) / static_cast<double>(factorial);
}

namespace {

// Sums over the runs of t equal values of v[1..n]: t (t - 1), t (t - 1) (t - 2)
// and t (t - 1) (2t + 5).
struct TieSums {
    double pairs = 0.0, triples = 0.0, v = 0.0;
};

TieSums tiesums(const TarrayE& v, std::int32_t n)
{
    std::vector<double> sorted(v.begin() + 1, v.begin() + 1 + n);
    std::sort(sorted.begin(), sorted.end());
    TieSums out;
    for (std::size_t k = 0; k < sorted.size();) {
        std::size_t e = k + 1;
        while (e < sorted.size() && sorted[e] == sorted[k])
            ++e;
        const double t = static_cast<double>(e - k);
        out.pairs += t * (t - 1.0);
        out.triples += t * (t - 1.0) * (t - 2.0);
        out.v += t * (t - 1.0) * (2.0 * t + 5.0);
        k = e;
    }
    return out;
}

} // namespace

void kendalltau(const TarrayE& x, const TarrayE& y, std::int32_t n, double& tau, double& z, double& p)
{
    double cx = 0.0, cy = 0.0, s = 0.0;
    for (std::int32_t j = 1; j < n; ++j) {
        const double xj = x[static_cast<std::size_t>(j)];
        const double yj = y[static_cast<std::size_t>(j)];
        for (std::int32_t k = j + 1; k <= n; ++k) {
            const double a1 = xj - x[static_cast<std::size_t>(k)];
            const double a2 = yj - y[static_cast<std::size_t>(k)];
            const double aa = a1 * a2;
            if (aa != 0.0) {
                cx += 1.0;
                cy += 1.0;
                s += aa > 0.0 ? 1.0 : -1.0;
            } else {
                if (a1 != 0.0)
                    cx += 1.0;
                if (a2 != 0.0)
                    cy += 1.0;
            }
        }
    }
    if (cx * cy > 0.0) {
        tau = s / (std::sqrt(cx) * std::sqrt(cy));
        // The variance of S = concordant - discordant pairs under independence
        // with ties in either variable (Kendall 1970, eq. 4.4); without ties it
        // is n (n - 1) (2n + 5) / 18.
        const TieSums tx = tiesums(x, n), ty = tiesums(y, n);
        const double en = n;
        const double varS = (en * (en - 1.0) * (2.0 * en + 5.0) - tx.v - ty.v) / 18.0 +
                            tx.pairs * ty.pairs / (2.0 * en * (en - 1.0)) +
                            (n > 2 ? tx.triples * ty.triples / (9.0 * en * (en - 1.0) * (en - 2.0)) : 0.0);
        z = s / std::sqrt(varS);
        p = erfcomp(std::fabs(z) / kSqrt2Short);
    } else {
        // A constant variable: tau is not available, and says nothing.
        tau = MISSING;
        z = 0.0;
        p = 1.0;
    }
}

double ttestparams(double vx, double vy, double mx, double my, std::int32_t nx, std::int32_t ny, double& t, double& p)
{
    const double df = static_cast<double>(nx) + ny - 2.0;
    const double pooled = checkeddivide((nx - 1.0) * vx + (ny - 1.0) * vy, df);
    const double se = checkedsqrt(pooled * (checkeddivide(1.0, nx) + checkeddivide(1.0, ny)));
    t = checkeddivide(mx - my, se);
    p = tprob(t, df);
    return p;
}

double welchtestparams(double vx, double vy, double mx, double my, std::int32_t nx, std::int32_t ny, double& t,
                       double& p)
{
    const double a = checkeddivide(vx, nx);
    const double b = checkeddivide(vy, ny);
    t = checkeddivide(mx - my, checkedsqrt(a + b));
    const double df = checkeddivide((a + b) * (a + b), checkeddivide(a * a, nx - 1.0) + checkeddivide(b * b, ny - 1.0));
    p = tprob(t, df);
    return p;
}

void ftestparams(double vx, double vy, std::int32_t nx, std::int32_t ny, double& f, double& p, double& df1, double& df2)
{
    if (vx > vy) {
        f = checkeddivide(vx, vy);
        df1 = nx - 1.0;
        df2 = ny - 1.0;
    } else {
        f = checkeddivide(vy, vx);
        df1 = ny - 1.0;
        df2 = nx - 1.0;
    }
    const double e = incbeta(df2 / 2.0, df1 / 2.0, checkeddivide(df2, df2 + df1 * f));
    const double g = incbeta(df1 / 2.0, df2 / 2.0, checkeddivide(df1, df1 + df2 / f));
    p = e + 1.0 - g;
    if (p > 1.0)
        p = 2.0 - p;
}

void permtestmeans(const TarrayE& x, const TarrayE& y, double observed, double& p, std::int32_t perms,
                   const base::ProgressCallback& progress)
{
    std::int64_t count = 0;
    // Differences of means do not change when every value is shifted: their
    // rounding is measured by the spread of the pooled values about their mean.
    double sum = 0.0, scale = 0.0;
    std::size_t values = 0;
    for (const TarrayE* v : {&x, &y})
        for (std::size_t i = 1; i < v->size(); ++i, ++values)
            sum += (*v)[i];
    const double mean = values > 0 ? sum / static_cast<double>(values) : 0.0;
    for (const TarrayE* v : {&x, &y})
        for (std::size_t i = 1; i < v->size(); ++i)
            scale = std::max(scale, std::fabs((*v)[i] - mean));
    const double bound = extremebound(observed, scale);
    const auto meanDifference = [&](const double* pv, std::size_t nx, std::size_t ny) {
        double s1 = 0.0, s2 = 0.0;
        for (std::size_t i = 1; i <= nx; ++i)
            s1 += pv[i];
        for (std::size_t i = nx + 1; i <= nx + ny; ++i)
            s2 += pv[i];
        if (std::fabs(s1 / static_cast<double>(nx) - s2 / static_cast<double>(ny)) >= bound)
            ++count;
    };
    const std::int32_t done = eachPermutation(x, y, perms, progress, meanDifference);
    p = montecarlop(count, done);
}

void permtestvariances(const TarrayE& x, const TarrayE& y, double observed, double& p, std::int32_t perms,
                       const base::ProgressCallback& progress)
{
    std::int64_t count = 0;
    std::int64_t valid = 0;
    eachPermutation(x, y, perms, progress, [&](const double* pv, std::size_t nx, std::size_t ny) {
        const double s1 = samplevariance(pv + 1, nx);
        const double s2 = samplevariance(pv + 1 + nx, ny);
        // Two zero variances have no ratio; one zero variance an infinite
        // ratio, as extreme as any.
        if (s1 == 0.0 && s2 == 0.0)
            return;
        ++valid;
        if (s1 == 0.0 || s2 == 0.0 || atleast(std::max(s1, s2) / std::min(s1, s2), observed))
            ++count;
    });
    p = montecarlop(count, valid);
}

void eppssingleton(std::int32_t nx, std::int32_t ny, const TarrayE& x, const TarrayE& y, double& w, double& p)
{
    w = MISSING;
    p = 1.0;
    // Quartiles and covariances need at least two values per sample.
    if (nx < 2 || ny < 2)
        return;
    const std::int32_t N = nx + ny;
    TarrayE v;
    pool(x, static_cast<std::size_t>(nx), y, static_cast<std::size_t>(ny), v);
    heapsortvec(N, v);
    const std::int32_t i25 = N / 4;
    const std::int32_t i75 = (3 * N) / 4;
    const double lower = (v[static_cast<std::size_t>(i25)] + v[static_cast<std::size_t>(i25) + 1]) / 2.0;
    const double upper = (v[static_cast<std::size_t>(i75)] + v[static_cast<std::size_t>(i75) - 1]) / 2.0;
    const double sigma = (upper - lower) / 2.0;
    if (sigma == 0.0)
        return;
    const double t1 = 0.4 / sigma;
    const double t2 = 0.8 / sigma;

    // Features cos(t1 u), sin(t1 u), cos(t2 u), sin(t2 u) of one sample, their
    // means and their covariance with divisor size.
    auto features = [&](const TarrayE& u, std::int32_t count, double g[5], TarrayDD& cov) {
        TarrayE f[5];
        for (int k = 1; k <= 4; ++k)
            f[k].assign(len(count), 0.0);
        for (std::int32_t i = 1; i <= count; ++i) {
            const double ui = u[static_cast<std::size_t>(i)];
            const auto si = static_cast<std::size_t>(i);
            f[1][si] = std::cos(t1 * ui);
            f[2][si] = std::sin(t1 * ui);
            f[3][si] = std::cos(t2 * ui);
            f[4][si] = std::sin(t2 * ui);
        }
        for (int k = 1; k <= 4; ++k) {
            double s = 0.0;
            for (std::int32_t i = 1; i <= count; ++i)
                s += f[k][static_cast<std::size_t>(i)];
            g[k] = s / count;
        }
        const double shrink = (count - 1.0) / count;
        setlength(cov, 5, 5);
        for (int i = 1; i <= 4; ++i)
            for (int j = 1; j <= 4; ++j)
                cov[i][j] = shrink * covarpairs(f[i], f[j], count);
    };
    double gx[5], gy[5];
    TarrayDD covx, covy;
    features(x, nx, gx, covx);
    features(y, ny, gy, covy);

    TarrayDD S(5, 5);
    const double fx = static_cast<double>(N) / nx;
    const double fy = static_cast<double>(N) / ny;
    for (int i = 1; i <= 4; ++i)
        for (int j = 1; j <= 4; ++j)
            S[i][j] = fx * covx[i][j] + fy * covy[i][j];
    TarrayDD Sinv;
    int rank = 0;
    if (!pseudoinverse(S, 4, Sinv, rank) || rank == 0)
        return;

    double diff[5];
    for (int k = 1; k <= 4; ++k)
        diff[k] = gx[k] - gy[k];
    double q = 0.0;
    for (int i = 1; i <= 4; ++i) {
        double s = 0.0;
        for (int j = 1; j <= 4; ++j)
            s += Sinv[i][j] * diff[j];
        q += diff[i] * s;
    }
    double stat = N * q;
    if (nx < 25 && ny < 25)
        stat /= 1.0 + realpower(N, -0.45) + 10.1 * (realpower(nx, -1.7) + realpower(ny, -1.7));
    w = stat;
    p = gammaq(rank / 2.0, w / 2.0);
}

double kstwowalk(std::int32_t nx, std::int32_t ny, const double* x, const double* y)
{
    std::int32_t j1 = 1, j2 = 1;
    double d = 0.0;
    while (j1 <= nx && j2 <= ny) {
        // Both distribution functions at the next value t, all copies of t in
        // either sample taken: a tie is one step of each function, not a
        // succession of partial steps whose differences neither function has.
        const double t = std::min(x[j1], y[j2]);
        while (j1 <= nx && x[j1] == t)
            ++j1;
        while (j2 <= ny && y[j2] == t)
            ++j2;
        const double f1 = static_cast<double>(j1 - 1) / nx;
        const double f2 = static_cast<double>(j2 - 1) / ny;
        d = std::max(d, std::fabs(f2 - f1));
    }
    // Past the end of one sample the difference only shrinks.
    return d;
}

void kstwosample(std::int32_t nx, std::int32_t ny, TarrayE& x, TarrayE& y, double& d, double& p)
{
    heapsortvec(nx, x);
    heapsortvec(ny, y);
    d = kstwowalk(nx, ny, x.data(), y.data());
    // An empty sample leaves d = 0, whose p is 1 whatever the sizes.
    if (d == 0.0) {
        p = kolmogorovq(0.0);
        return;
    }
    const double en = std::sqrt(static_cast<double>(nx) * ny / (static_cast<double>(nx) + ny));
    p = kolmogorovq((en + 0.12 + 0.11 / en) * d);
}

namespace {

// The sum of the margins t[1..n], or -1 when one of them is below 1.
std::int64_t marginsum(const TarrayI& t, std::int32_t n)
{
    std::int64_t sum = 0;
    for (std::int32_t i = 1; i <= n; ++i) {
        if (t[static_cast<std::size_t>(i)] < 1)
            return -1;
        sum += t[static_cast<std::size_t>(i)];
    }
    return sum;
}

} // namespace

void randomtable(std::int32_t nrow, std::int32_t ncol, const TarrayI& nrowt, const TarrayI& ncolt, TarrayI& jwork,
                 TarrayII& matrix, bool& key, std::int32_t& ifault, std::int32_t& ntotal, std::int32_t& nrowm,
                 std::int32_t& ncolm, TarrayE& logfact)
{
    constexpr std::int64_t kMaxTotal = 200000;
    ifault = 0;
    if (!key) {
        if (nrow <= 1) {
            ifault = 1;
            return;
        }
        if (ncol <= 1) {
            ifault = 2;
            return;
        }
        const std::int64_t rowsum = marginsum(nrowt, nrow);
        if (rowsum < 0) {
            ifault = 3;
            return;
        }
        const std::int64_t colsum = marginsum(ncolt, ncol);
        if (colsum < 0) {
            ifault = 4;
            return;
        }
        if (colsum > kMaxTotal || rowsum > kMaxTotal) {
            ifault = 5;
            return;
        }
        // Unequal sums would drive the remainders negative.
        if (rowsum != colsum) {
            ifault = 6;
            return;
        }
        key = true;
        nrowm = nrow - 1;
        ncolm = ncol - 1;
        ntotal = static_cast<std::int32_t>(colsum);
        if (length(logfact) < ntotal + 2)
            setlength(logfact, ntotal + 2);
        logfact[1] = 0.0;
        double s = 0.0;
        for (std::int32_t i = 1; i <= ntotal; ++i) {
            s += std::log(static_cast<double>(i));
            logfact[static_cast<std::size_t>(i) + 1] = s;
        }
    }
    assert(length(matrix) > nrow && matrix.rowlength() > ncol);
    if (length(jwork) < ncol + 1)
        setlength(jwork, ncol + 1);
    // ln k! for k >= 0.
    const double* lf = logfact.data() + 1;
    base::PlatformRandom& rng = base::platformRandom();

    for (std::int32_t m = 1; m <= ncolm; ++m)
        jwork[static_cast<std::size_t>(m)] = ncolt[static_cast<std::size_t>(m)];
    std::int64_t jc = ntotal;
    std::int64_t ib = 0;
    for (std::int32_t l = 1; l <= nrowm; ++l) {
        auto row = matrix[l];
        std::int64_t ia = nrowt[static_cast<std::size_t>(l)]; // left in this row
        std::int64_t ic = jc;                                 // left in this and later rows
        jc -= ia;                                             // left in later rows
        std::int32_t m = 1;
        for (; m <= ncolm; ++m) {
            if (ia == 0)
                break;
            const std::int64_t id = jwork[static_cast<std::size_t>(m)]; // left in this column
            const std::int64_t ie = ic;                                 // left in columns m..ncol
            ic -= id;
            ib = ie - ia;                    // later rows, columns m..ncol
            const std::int64_t ii = ib - id; // later rows, columns after m
            // The cell given its margins is hypergeometric: P(k) =
            // ia! ib! ic! id! / (ie! k! (id - k)! (ia - k)! (ii + k)!).
            const double logconst = lf[ia] + lf[ib] + lf[ic] + lf[id] - lf[ie];
            const std::int64_t start = (ia * id * 2 + ie) / (2 * ie); // integer part of ia id / ie + 0.5
            const double pstart = std::exp(logconst - lf[start] - lf[id - start] - lf[ia - start] - lf[ii + start]);
            double u = rng.randomReal();
            std::int64_t value = start;
            for (;;) {
                if (pstart >= u)
                    break;
                double sum = pstart;
                double pup = pstart, pdown = pstart;
                std::int64_t up = start, down = start;
                bool upDone = false, downDone = false;
                bool found = false;
                while (!(upDone && downDone)) {
                    if (!upDone) {
                        const std::int64_t f = (id - up) * (ia - up);
                        if (f == 0) {
                            upDone = true;
                        } else {
                            ++up;
                            pup *= static_cast<double>(f) / (static_cast<double>(up) * static_cast<double>(ii + up));
                            sum += pup;
                            if (sum >= u) {
                                value = up;
                                found = true;
                                break;
                            }
                        }
                    }
                    if (!downDone) {
                        const std::int64_t f = down * (ii + down);
                        if (f == 0) {
                            downDone = true;
                        } else {
                            --down;
                            pdown *= static_cast<double>(f) /
                                     (static_cast<double>(id - down) * static_cast<double>(ia - down));
                            sum += pdown;
                            if (sum >= u) {
                                value = down;
                                found = true;
                                break;
                            }
                        }
                    }
                }
                if (found)
                    break;
                // Rounding left the total short of u: draw again within it.
                u = sum * rng.randomReal();
            }
            row[m] = static_cast<std::int32_t>(value);
            ia -= value;
            jwork[static_cast<std::size_t>(m)] -= static_cast<std::int32_t>(value);
        }
        for (; m <= ncolm; ++m)
            row[m] = 0;
        row[ncol] = static_cast<std::int32_t>(ia);
    }
    auto last = matrix[nrow];
    std::int64_t rest = 0;
    for (std::int32_t m = 1; m <= ncolm; ++m) {
        last[m] = jwork[static_cast<std::size_t>(m)];
        rest += jwork[static_cast<std::size_t>(m)];
    }
    last[ncol] = static_cast<std::int32_t>(jc - rest);
}

void rankdistances(std::vector<double>& triangle)
{
    const auto count = static_cast<std::int32_t>(triangle.size());
    TarrayE values(len(count), 0.0);
    TarrayE positions(len(count), 0.0);
    for (std::int32_t k = 1; k <= count; ++k) {
        values[static_cast<std::size_t>(k)] = triangle[static_cast<std::size_t>(k - 1)];
        positions[static_cast<std::size_t>(k)] = k;
    }
    heapsortpair(count, values, positions);
    double ties = 0.0;
    rankties(count, values, ties);
    for (std::int32_t i = 1; i <= count; ++i)
        triangle[static_cast<std::size_t>(positions[static_cast<std::size_t>(i)]) - 1] =
            values[static_cast<std::size_t>(i)];
}

void rankdistances(TarrayDD& d, std::int32_t n)
{
    std::vector<double> triangle;
    for (std::int32_t l = 2; l <= n; ++l)
        for (std::int32_t j = 1; j < l; ++j)
            triangle.push_back(d[l][j]);
    rankdistances(triangle);
    std::size_t k = 0;
    for (std::int32_t l = 2; l <= n; ++l)
        for (std::int32_t j = 1; j < l; ++j)
            d[l][j] = triangle[k++];
}

namespace {

// rb and rw from the ranks rank(j, l) of the lower triangle, read row by row.
template <typename Rank>
void anosimmeans(const TarrayI& groups, std::int32_t n, std::int32_t nwithin, std::int32_t nbetween, double& rb,
                 double& rw, double total, Rank rank)
{
    double sw = 0.0;
    for (std::int32_t j = 2; j <= n; ++j)
        for (std::int32_t l = 1; l < j; ++l) {
            const double r = rank(j, l);
            if (groups[static_cast<std::size_t>(j)] == groups[static_cast<std::size_t>(l)])
                sw += r;
        }
    rb = nbetween != 0 ? (total - sw) / nbetween : 0.0;
    rw = nwithin != 0 ? sw / nwithin : 0.0;
}

} // namespace

void anosimranks(const TarrayDD& d, const TarrayI& groups, std::int32_t n, std::int32_t nwithin, std::int32_t nbetween,
                 double& rb, double& rw, double total)
{
    anosimmeans(groups, n, nwithin, nbetween, rb, rw, total, [&](std::int32_t j, std::int32_t l) { return d[j][l]; });
}

void anosimranks(const std::vector<double>& ranks, const TarrayI& groups, std::int32_t n, std::int32_t nwithin,
                 std::int32_t nbetween, double& rb, double& rw, double total)
{
    std::size_t k = 0;
    anosimmeans(groups, n, nwithin, nbetween, rb, rw, total, [&](std::int32_t, std::int32_t) { return ranks[k++]; });
}

} // namespace numlib
