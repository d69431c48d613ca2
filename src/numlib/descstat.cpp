/*
 * Sorts, ranks, summarises, fits and fills numeric vectors and matrices whose elements count from
 * 1. The summaries skip missing values through present(), whereas sorting, selection and ranking
 * take an explicit count and treat every slot up to it as a number. The shape statistics first
 * take the mean and standard deviation, then sum powers of the standardised values. The median
 * selects from a copy, because selection reorders its array, while percentiles and ranks rely on
 * input that is already sorted. No state is kept between calls, so results come back only as
 * return values or through reference arguments.
 */
#include "numlib/descstat.h"

#include "numlib/numcore.h"
#include "numlib/specfun.h"

#include <cassert>
#include <cmath>

namespace numlib {

namespace {

// Number of values a routine without a count works on.
inline std::int32_t valueCount(const TarrayE& a)
{
    // Slot 0 is unused, so a size of 5 means 4 values. An empty array is handled apart because its
    // unsigned size less 1 would wrap round.
    return a.empty() ? 0 : static_cast<std::int32_t>(a.size() - 1);
}

// The heapsort steps; Pair decides whether b follows every move of a.
template <bool Pair>
void heapsortImpl(std::int32_t n, double* a, double* b)
{
    if (n < 2)
        return;
    // Two phases share the loop. While l > 1 the heap is built from the last parent back to the
    // root, for n = 5 from node 2. Once l is 1, each round moves the largest value to a[ir] and
    // shrinks the heap by one.
    std::int32_t l = n / 2 + 1;
    std::int32_t ir = n;
    for (;;) {
        double t;
        double tb = 0.0;
        if (l > 1) {
            --l;
            t = a[l];
            if constexpr (Pair)
                tb = b[l];
        } else {
            t = a[ir];
            a[ir] = a[1];
            if constexpr (Pair) {
                tb = b[ir];
                b[ir] = b[1];
            }
            --ir;
            // With one slot left, the value held in t is the smallest and needs no sifting.
            if (ir == 1) {
                a[1] = t;
                if constexpr (Pair)
                    b[1] = tb;
                return;
            }
        }
        // Sifts t down from node l: the larger child moves up until no child exceeds t. Testing j
        // < ir first keeps a[j + 1] inside the heap.
        std::int32_t i = l;
        std::int32_t j = 2 * l;
        while (j <= ir) {
            if (j < ir && a[j] < a[j + 1])
                ++j;
            if (t < a[j]) {
                a[i] = a[j];
                if constexpr (Pair)
                    b[i] = b[j];
                i = j;
                j = 2 * j;
            } else {
                // Ends the loop with i at the place where t belongs.
                j = ir + 1;
            }
        }
        a[i] = t;
        if constexpr (Pair)
            b[i] = tb;
    }
}

inline void swapv(double& x, double& y)
{
    const double t = x;
    x = y;
    y = t;
}

// Copies the present values of a into w (1-based); returns their count.
std::int32_t presentValues(const TarrayE& a, TarrayE& w)
{
    const std::int32_t n = valueCount(a);
    w.assign(static_cast<std::size_t>(n) + 1, 0.0);
    std::int32_t k = 0;
    for (std::int32_t i = 1; i <= n; ++i)
        if (present(a[i]))
            w[++k] = a[i];
    // Trimmed so that valueCount(w) equals k.
    w.resize(static_cast<std::size_t>(k) + 1);
    return k;
}

// Mean and sample standard deviation of the present values, and their count.
struct Moments {
    double mean = 0.0;
    double sd = 0.0;
    std::int32_t count = 0;
};

// The count uses the same present() test as the mean and deviation, so all three describe the same
// values.
Moments moments(const TarrayE& a)
{
    Moments m;
    m.mean = meanvec(a);
    m.sd = stdevvec(a);
    const std::int32_t n = valueCount(a);
    for (std::int32_t i = 1; i <= n; ++i)
        if (present(a[i]))
            ++m.count;
    return m;
}

// The sum of z^Power over the present values of a, z the value standardised
// by the moments (the product written out, as z * z * z for Power 3).
template <int Power>
double zpowersum(const TarrayE& a, const Moments& mo)
{
    const std::int32_t len = valueCount(a);
    double sum = 0.0;
    for (std::int32_t i = 1; i <= len; ++i)
        if (present(a[i])) {
            // mo.sd must not be 0; shapestatistic returns before the call when it is.
            const double z = (a[i] - mo.mean) / mo.sd;
            double t = z;
            for (int k = 1; k < Power; ++k)
                t *= z;
            sum += t;
        }
    return sum;
}

} // namespace

// Sorts a[1..n] in ascending order, in place.
void heapsortvec(std::int32_t n, TarrayE& a)
{
    assert(n < 2 || n < length(a));
    heapsortImpl<false>(n, a.data(), nullptr);
}

// Only a is compared; b follows each move, so pairs stay together. Pairs with equal a may end up
// in a different order.
void heapsortpair(std::int32_t n, TarrayE& a, TarrayE& b)
{
    assert(n < 2 || (n < length(a) && n < length(b)));
    heapsortImpl<true>(n, a.data(), b.data());
}

// Quickselect: partitions around a pivot and goes on only with the part that holds position k. arr
// is reordered, so a caller that needs its order must pass a copy.
double selectkth(std::int32_t k, std::int32_t n, TarrayE& arr)
{
    assert(k >= 1 && k <= n && n < length(arr));
    double* a = arr.data();
    std::int32_t l = 1;
    std::int32_t ir = n;
    for (;;) {
        if (ir <= l + 1) {
            if (ir == l + 1 && a[ir] < a[l])
                swapv(a[l], a[ir]);
            return a[k];
        }
        // Orders the first, middle and last elements so that their median lands in a[l] as the
        // pivot. Sorted input then splits near the middle instead of shedding an element or two
        // per round.
        const std::int32_t mid = (l + ir) / 2;
        swapv(a[mid], a[l + 1]);
        if (a[l + 1] > a[ir])
            swapv(a[l + 1], a[ir]);
        if (a[l] > a[ir])
            swapv(a[l], a[ir]);
        if (a[l + 1] > a[l])
            swapv(a[l + 1], a[l]);
        // a[l + 1] <= v <= a[ir] stop the two scans.
        const double v = a[l];
        std::int32_t i = l + 1;
        std::int32_t j = ir;
        for (;;) {
            do
                ++i;
            while (a[i] < v);
            do
                --j;
            while (a[j] > v);
            if (j < i)
                break;
            swapv(a[i], a[j]);
        }
        // j is the pivot's final position. If it equals k, both bounds move past each other and
        // the next round returns a[k]; otherwise only the side holding k remains.
        a[l] = a[j];
        a[j] = v;
        if (j >= k)
            ir = j - 1;
        if (j <= k)
            l = i;
    }
}

double medianvec(const TarrayE& a)
{
    TarrayE w;
    const std::int32_t n = presentValues(a, w);
    if (n == 0)
        return MISSING;
    if (n % 2 == 1)
        return selectkth((n + 1) / 2, n, w);
    // The first call only reorders w, so the second still selects among the same values. For 7, 1,
    // 4, 2 they give 2 and 4, and the median is 3.
    const double lo = selectkth(n / 2, n, w);
    const double hi = selectkth(n / 2 + 1, n, w);
    return (lo + hi) / 2.0;
}

double sumvec(const TarrayE& a)
{
    const std::int32_t n = valueCount(a);
    double s = 0.0;
    for (std::int32_t i = 1; i <= n; ++i)
        if (present(a[i]))
            s += a[i];
    return s;
}

double meanvec(const TarrayE& a)
{
    const std::int32_t n = valueCount(a);
    double s = 0.0;
    std::int32_t k = 0;
    for (std::int32_t i = 1; i <= n; ++i)
        if (present(a[i])) {
            s += a[i];
            ++k;
        }
    // With no present value the mean is 0, where medianvec gives MISSING.
    return k == 0 ? 0.0 : s / k;
}

double varvec(const TarrayE& a)
{
    const double m = meanvec(a);
    const std::int32_t n = valueCount(a);
    double s = 0.0;
    std::int32_t k = 0;
    for (std::int32_t i = 1; i <= n; ++i)
        if (present(a[i])) {
            const double d = a[i] - m;
            s += d * d;
            ++k;
        }
    // Divides by k - 1, the sample variance. With one value or none s is 0 and is returned as it
    // stands.
    return k >= 2 ? s / (k - 1) : s;
}

double stdevvec(const TarrayE& a)
{
    return std::sqrt(varvec(a));
}

namespace {

// A shape statistic of the present values of a: `shape` of their count and
// their sum of z^Power; 0 when the values have no spread.
template <int Power, class Shape>
double shapestatistic(const TarrayE& a, Shape shape)
{
    const Moments mo = moments(a);
    // Keeps zpowersum from dividing by 0. Fewer than two present values also end here, since their
    // deviation is 0.
    if (mo.sd == 0.0)
        return 0.0;
    return shape(mo.count, zpowersum<Power>(a, mo));
}

} // namespace

double skewvec(const TarrayE& a)
{
    return shapestatistic<3>(a, [](std::int32_t count, double s3) {
        const double n = count;
        // The factor divides by n - 2, so two values give 0 instead.
        return count <= 2 ? 0.0 : n / ((n - 1.0) * (n - 2.0)) * s3;
    });
}

double kurtvec(const TarrayE& a)
{
    return shapestatistic<4>(a, [](std::int32_t count, double s4) {
        const double n = count;
        // The adjusted formula below divides by n - 3, so two or three values use the plain mean
        // of z^4, less the 3 of a normal distribution.
        if (count <= 3)
            return s4 / n - 3.0;
        return (n + 1.0) * n / ((n - 1.0) * (n - 2.0) * (n - 3.0)) * s4 -
               3.0 * (n - 1.0) * (n - 1.0) / ((n - 2.0) * (n - 3.0));
    });
}

double geomeanvec(const TarrayE& a)
{
    const std::int32_t n = valueCount(a);
    double s = 0.0;
    std::int32_t k = 0;
    for (std::int32_t i = 1; i <= n; ++i) {
        if (!present(a[i]))
            continue;
        // One zero or negative value settles the result as 0 before its logarithm is taken.
        if (a[i] <= 0.0)
            return 0.0;
        // Summing logarithms avoids the overflow or underflow of a long product. For 2 and 8 the
        // mean logarithm is that of 4.
        s += std::log(a[i]);
        ++k;
    }
    return k == 0 ? MISSING : std::exp(s / k);
}

// The present values must already be in ascending order, as nothing here sorts them.
double percentilevec(const TarrayE& a, double p)
{
    // Work on the present values; copy only when some are missing.
    const std::int32_t len = valueCount(a);
    bool anyMissing = false;
    for (std::int32_t i = 1; i <= len && !anyMissing; ++i)
        anyMissing = !present(a[i]);
    TarrayE w;
    const TarrayE* v = &a;
    std::int32_t n = len;
    if (anyMissing) {
        n = presentValues(a, w);
        v = &w;
    }
    if (n == 0)
        return MISSING;
    const TarrayE& x = *v;
    // h is a fractional position counted from 1. For 10, 20, 30, 40 and p = 0.5 it is 2.5, so j is
    // 2 and the result is 20 + 0.5 * 10 = 25.
    const double h = (n + 1) * p;
    // Fractions outside [1/(n + 1), n/(n + 1)] take the first or last value.
    if (!(h >= 1.0))
        return x[1];
    if (h >= n)
        return x[n];
    // h is now at least 1 and below n, so x[j] and x[j + 1] both exist.
    const auto j = static_cast<std::int32_t>(std::floor(h));
    return x[j] + (h - j) * (x[j + 1] - x[j]);
}

// Replaces the sorted values w[1..n] by their ranks, giving each run of equal values its mean
// rank, and sums t^3 - t over the runs of length t into s. For 2, 5, 5, 7 the ranks are 1, 2.5,
// 2.5, 4 and s is 6.
void rankties(std::int32_t n, TarrayE& w, double& s)
{
    assert(n < 1 || n < length(w));
    s = 0.0;
    std::int32_t j = 1;
    while (j < n) {
        if (w[j + 1] != w[j]) {
            w[j] = j;
            ++j;
        } else {
            std::int32_t jt = j + 1;
            while (jt <= n && w[jt] == w[j])
                ++jt;
            const double rank = 0.5 * (j + jt - 1);
            for (std::int32_t ji = j; ji <= jt - 1; ++ji)
                w[ji] = rank;
            const double t = jt - j;
            s += t * t * t - t;
            j = jt;
        }
    }
    // The loop stops before a last value that ties with nothing before it; after a run that
    // reaches the end, j is n + 1 and nothing is left to rank.
    if (j == n)
        w[n] = n;
}

// A pair counts only when both members are present, so the sums and k cover the same pairs.
double covarpairs(const TarrayE& x, const TarrayE& y, std::int32_t n)
{
    assert(n < 1 || (n < length(x) && n < length(y)));
    double sx = 0.0, sy = 0.0, sxy = 0.0;
    std::int32_t k = 0;
    for (std::int32_t i = 1; i <= n; ++i)
        if (present(x[i]) && present(y[i])) {
            sx += x[i];
            sy += y[i];
            sxy += x[i] * y[i];
            ++k;
        }
    if (k < 2)
        return MISSING;
    // For x = 1, 2, 3 and y = 2, 4, 6 this is (3 * 28 - 6 * 12) / (3 * 2) = 2. The cast keeps k *
    // (k - 1) out of integer arithmetic.
    return (k * sxy - sx * sy) / (static_cast<double>(k) * (k - 1));
}

// Fits y = a + b * x in three passes over the complete pairs: sums, centred slope, residuals. When
// failed is set, b is 0 and the other results keep the values the caller had in them.
void linefit(const TarrayE& x, const TarrayE& y, std::int32_t n, const TarrayE& sig, std::int32_t weighted, double& a,
             double& b, double& siga, double& sigb, double& chi2, double& q, bool throughorigin, bool& failed,
             const base::PumpCallback& pump)
{
    assert(n < 1 || (n < length(x) && n < length(y)));
    assert(weighted == 0 || n < 1 || n < length(sig));
    const bool wt = weighted != 0;

    // Whether pair i enters the fit; the pump runs after each chunk of indices.
    auto complete = [&](std::int32_t i) {
        if (pump && i % kLinefitChunk == 0)
            pump();
        return present(x[i]) && present(y[i]);
    };
    // The weight of pair i, 1 / sig^2.
    auto weight = [&](std::int32_t i) {
        const double s2 = sig[i] * sig[i];
        // The later passes divide by sig[i] without a test, relying on this one in the first pass.
        if (s2 == 0.0)
            throw NumericError(kDivisionByZero);
        return 1.0 / s2;
    };

    std::int32_t k = 0;
    double ss = 0.0, sx = 0.0, sy = 0.0, sxx = 0.0, sxy = 0.0;
    for (std::int32_t i = 1; i <= n; ++i) {
        if (!complete(i))
            continue;
        ++k;
        const double w = wt ? weight(i) : 1.0;
        ss += w;
        sx += w * x[i];
        sy += w * y[i];
        sxx += w * x[i] * x[i];
        sxy += w * x[i] * y[i];
    }
    // Nothing is written before a zero sig has had its chance to throw.
    failed = false;
    b = 0.0;
    // No complete pair entered the sums.
    if (ss == 0.0) {
        failed = true;
        return;
    }

    // y is centred too: the x deviations sum to 0 only up to rounding, which
    // would otherwise give a constant y a slope of about 1e-12.
    const double sxoss = sx / ss, syoss = sy / ss;
    double st2 = 0.0;
    double bb = 0.0;
    for (std::int32_t i = 1; i <= n; ++i) {
        if (!complete(i))
            continue;
        if (wt) {
            const double t = (x[i] - sxoss) / sig[i];
            st2 += t * t;
            bb += t * (y[i] - syoss) / sig[i];
        } else {
            const double t = x[i] - sxoss;
            st2 += t * t;
            bb += t * (y[i] - syoss);
        }
    }
    // The x values have no spread, so the slope has no divisor.
    if (st2 == 0.0) {
        failed = true;
        return;
    }

    double aa, sa, sb;
    if (throughorigin) {
        aa = 0.0;
        bb = sxy / sxx;
        sa = 0.0;
        sb = 0.0; // set below from the residuals
    } else {
        // For x = 1, 2, 3 and y = 3, 5, 7 without weights, st2 is 2 and bb is 4, so the slope is 2
        // and the intercept (15 - 6 * 2) / 3 = 1.
        bb /= st2;
        aa = (sy - sx * bb) / ss;
        sa = std::sqrt((1.0 + sx * sx / (ss * st2)) / ss);
        sb = std::sqrt(1.0 / st2);
    }

    double c2 = 0.0;
    for (std::int32_t i = 1; i <= n; ++i) {
        if (!complete(i))
            continue;
        double r = y[i] - aa - bb * x[i];
        if (wt)
            r /= sig[i];
        c2 += r * r;
    }

    double qq;
    if (wt) {
        qq = k > 2 ? gammaq(0.5 * (k - 2), 0.5 * c2) : MISSING;
        if (throughorigin)
            sb = std::sqrt(1.0 / sxx);
    } else {
        // Without sig there is no known error to judge chi2 against, so q is 1 and the standard
        // errors are scaled by the scatter of the residuals.
        qq = 1.0;
        if (throughorigin) {
            // Standard error of the slope through the origin with k - 1
            // residual degrees of freedom; c2 equals Syy - Sxy^2 / Sxx.
            sb = std::sqrt(c2 / ((k - 1) * sxx));
        } else if (k > 2) {
            const double sd = std::sqrt(c2 / (k - 2));
            sa *= sd;
            sb *= sd;
        } else {
            // Two points lie on the fitted line and leave no residual degrees of freedom to
            // estimate the errors from.
            sa = MISSING;
            sb = MISSING;
        }
    }

    a = aa;
    b = bb;
    siga = sa;
    sigb = sb;
    chi2 = c2;
    q = qq;
}

PresentSum columnsum(const TarrayDD& a, std::int32_t n, std::int32_t j)
{
    PresentSum s;
    for (std::int32_t i = 1; i <= n; ++i)
        if (present(a[i][j])) {
            s.sum += a[i][j];
            ++s.count;
        }
    return s;
}

// Gives the same sums and counts as columnsum for columns 1 to p, but in one pass row by row.
// Element 0 of the result stays at its initial state.
std::vector<PresentSum> columnsums(const TarrayDD& a, std::int32_t n, std::int32_t p)
{
    std::vector<PresentSum> s(static_cast<std::size_t>(p) + 1);
    for (std::int32_t i = 1; i <= n; ++i) {
        const double* r = a.row(i);
        for (std::int32_t j = 1; j <= p; ++j)
            if (present(r[j])) {
                s[static_cast<std::size_t>(j)].sum += r[j];
                ++s[static_cast<std::size_t>(j)].count;
            }
    }
    return s;
}

// Replaces each missing cell by the mean of its column's present cells; row 0 and column 0 are not
// touched.
void fillmissingmean(TarrayEE& m)
{
    const std::ptrdiff_t rows = m.length();
    if (rows == 0)
        return;
    const std::ptrdiff_t cols = m.rowlength();
    for (std::ptrdiff_t c = 1; c < cols; ++c) {
        double s = 0.0;
        std::int32_t k = 0;
        for (std::ptrdiff_t r = 1; r < rows; ++r) {
            const double v = m.row(r)[c];
            if (present(v)) {
                s += v;
                ++k;
            }
        }
        // A column with no present cell has no mean and stays missing.
        if (k == 0)
            continue;
        const double mean = s / k;
        for (std::ptrdiff_t r = 1; r < rows; ++r) {
            double& v = m.row(r)[c];
            if (!present(v))
                v = mean;
        }
    }
}

// Fills the gaps of a series in place: the ends take the nearest present value, inner gaps a
// straight line between their neighbours. A series with no present value is left as it is.
void fillmissingseries(TarrayE& a)
{
    const std::int32_t n = valueCount(a);
    if (n < 1)
        return;
    if (!present(a[1])) {
        std::int32_t i = 2;
        while (i <= n && !present(a[i]))
            ++i;
        if (i > n)
            return;
        for (std::int32_t l = 1; l < i; ++l)
            a[l] = a[i];
    }
    // a[1] is present by now, so the backward search is bound to stop.
    if (!present(a[n])) {
        std::int32_t j = n - 1;
        while (!present(a[j]))
            --j;
        for (std::int32_t l = j + 1; l <= n; ++l)
            a[l] = a[j];
    }
    std::int32_t i = 2;
    while (i < n) {
        if (present(a[i])) {
            ++i;
            continue;
        }
        // i..j becomes the whole gap. Both ends of the series are present, so a[i - 1] and a[j +
        // 1] exist and hold values.
        std::int32_t j = i;
        while (!present(a[j + 1]))
            ++j;
        const double lo = a[i - 1];
        const double hi = a[j + 1];
        // For 1, missing, missing, 4 the gap is 2..3 and the divisor 3, which gives 2 and 3.
        for (std::int32_t l = i; l <= j; ++l)
            a[l] = lo + (l - i + 1) * (hi - lo) / (j - i + 2);
        i = j + 1;
    }
}

// Compares exactly, with no tolerance and no test for missing values. Fewer than two values count
// as constant.
bool constantvec(const TarrayE& v, std::int32_t n)
{
    for (std::int32_t i = 2; i <= n; ++i)
        if (v[i] != v[1])
            return false;
    return true;
}

} // namespace numlib
