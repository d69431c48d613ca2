#include "univariate/unisummary.h"

#include "base/refusals.h"
#include "numlib/descstat.h"
#include "numlib/powerscale.h"
#include "numlib/distrib.h"
#include "numlib/random.h"
#include "numlib/reportwriter.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace univariate::unisummary {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The row of each family's statistic.
constexpr std::array<int, kFamilies> kFamilyRow = {rowMean, rowStdev, rowVariance, rowMedian,  rowP25,
                                                   rowP75,  rowSkew,  rowKurt,     rowGeomean, rowCV};

// A sample given as two ascending stretches one after the other (the second
// empty for a resample; for a leave-one-out sample, the values before and
// after the one left out), with the logarithms of the positive values beside.
struct Stretches {
    const double* a1;
    const double* l1;
    std::int32_t n1;
    const double* a2;
    const double* l2;
    std::int32_t n2;
    // The k-th smallest value, k = 1 .. n1 + n2.
    double at(std::int32_t k) const { return k <= n1 ? a1[k - 1] : a2[k - 1 - n1]; }
};

// percentilevec on the ascending values of s.
double percentileOf(const Stretches& s, std::int32_t n, double p)
{
    const double h = (n + 1) * p;
    if (!(h >= 1.0))
        return s.at(1);
    if (h >= n)
        return s.at(n);
    const auto j = static_cast<std::int32_t>(std::floor(h));
    const double xj = s.at(j);
    return xj + (h - j) * (s.at(j + 1) - xj);
}

// The ten statistics with the library routines' arithmetic in the library
// routines' order (each sum runs over the values in ascending order), so the
// results equal theirs bit for bit; only the passes are shared.
std::array<double, kFamilies> statsOf(const Stretches& s)
{
    const std::int32_t k = s.n1 + s.n2;
    const bool positive = s.at(1) > 0.0;

    double sum = 0.0;
    double logsum = 0.0;
    if (positive) {
        for (std::int32_t i = 0; i < s.n1; ++i) {
            sum += s.a1[i];
            logsum += s.l1[i];
        }
        for (std::int32_t i = 0; i < s.n2; ++i) {
            sum += s.a2[i];
            logsum += s.l2[i];
        }
    } else {
        for (std::int32_t i = 0; i < s.n1; ++i)
            sum += s.a1[i];
        for (std::int32_t i = 0; i < s.n2; ++i)
            sum += s.a2[i];
    }
    const double mean = sum / k;

    double ss = 0.0;
    for (std::int32_t i = 0; i < s.n1; ++i) {
        const double d = s.a1[i] - mean;
        ss += d * d;
    }
    for (std::int32_t i = 0; i < s.n2; ++i) {
        const double d = s.a2[i] - mean;
        ss += d * d;
    }
    // Equal values have no spread, whatever the rounding of their mean.
    const double var = s.at(1) == s.at(k) ? 0.0 : k >= 2 ? ss / (k - 1) : ss;
    const double sd = std::sqrt(var);

    double skew = 0.0;
    double kurt = 0.0;
    if (sd != 0.0) {
        double s3 = 0.0;
        double s4 = 0.0;
        for (std::int32_t i = 0; i < s.n1; ++i) {
            const double z = (s.a1[i] - mean) / sd;
            const double z3 = z * z * z;
            s3 += z3;
            s4 += z3 * z;
        }
        for (std::int32_t i = 0; i < s.n2; ++i) {
            const double z = (s.a2[i] - mean) / sd;
            const double z3 = z * z * z;
            s3 += z3;
            s4 += z3 * z;
        }
        const double n = k;
        if (k > 2)
            skew = n / ((n - 1.0) * (n - 2.0)) * s3;
        if (k <= 3)
            kurt = s4 / n - 3.0;
        else
            kurt = (n + 1.0) * n / ((n - 1.0) * (n - 2.0) * (n - 3.0)) * s4 -
                   3.0 * (n - 1.0) * (n - 1.0) / ((n - 2.0) * (n - 3.0));
    }

    const double median = k % 2 == 1 ? s.at((k + 1) / 2) : (s.at(k / 2) + s.at(k / 2 + 1)) / 2.0;

    std::array<double, kFamilies> out;
    out[famMean] = mean;
    out[famStdev] = sd;
    out[famVariance] = var;
    out[famMedian] = median;
    out[famP25] = percentileOf(s, k, 0.25);
    out[famP75] = percentileOf(s, k, 0.75);
    out[famSkew] = skew;
    out[famKurt] = kurt;
    // A zero makes the geometric mean 0; a negative value leaves it undefined.
    out[famGeomean] = positive ? std::exp(logsum / k) : s.at(1) < 0.0 ? kNaN : 0.0;
    out[famCV] = mean == 0.0 ? kNaN : 100.0 * sd / mean;
    return out;
}

// Logarithms of the positive values of x (0 elsewhere, never used).
std::vector<double> logsOf(const TarrayE& x)
{
    std::vector<double> l(x.size(), 0.0);
    for (std::size_t i = 1; i < x.size(); ++i)
        if (x[i] > 0.0)
            l[i] = std::log(x[i]);
    return l;
}

std::int32_t countOf(const TarrayE& x)
{
    return x.empty() ? 0 : static_cast<std::int32_t>(x.size() - 1);
}

bool allFinite(const TarrayE& a, std::int32_t n)
{
    for (std::int32_t i = 1; i <= n; ++i)
        if (!std::isfinite(a[static_cast<std::size_t>(i)]))
            return false;
    return true;
}

std::int32_t clampRank(double r, std::int32_t B)
{
    if (!(r >= 1.0))
        return 1;
    if (r > B)
        return B;
    return static_cast<std::int32_t>(r);
}

// The sixteen statistics of the ascending x[1..n], n >= 1.
void fillValues(ColumnSummary& col, const TarrayE& x)
{
    const std::int32_t n = col.n;
    auto& v = col.value;
    v[rowMin] = x[1];
    v[rowMax] = x[static_cast<std::size_t>(n)];
    v[rowSum] = numlib::sumvec(x);
    v[rowMean] = v[rowSum] / n;
    // Equal values have no spread, whatever the rounding of their mean.
    const bool constant = x[1] == x[static_cast<std::size_t>(n)];
    v[rowVariance] = constant ? 0.0 : numlib::varvec(x);
    v[rowStdev] = constant ? 0.0 : numlib::stdevvec(x);
    v[rowStdErr] = v[rowStdev] / std::sqrt(static_cast<double>(n));
    v[rowMedian] = numlib::medianvec(x);
    v[rowP25] = numlib::percentilevec(x, 0.25);
    v[rowP75] = numlib::percentilevec(x, 0.75);
    const double mode = vec_mode(x);
    v[rowMode] = mode == MISSING ? kNaN : mode;
    v[rowSkew] = constant ? 0.0 : numlib::skewvec(x);
    v[rowKurt] = constant ? 0.0 : numlib::kurtvec(x);
    v[rowGeomean] = x[1] < 0.0 ? kNaN : numlib::geomeanvec(x);
    v[rowCV] = v[rowMean] == 0.0 ? kNaN : 100.0 * v[rowStdev] / v[rowMean];
}

// The power of 2^e each row's statistic carries when the values are divided by 2^e.
constexpr std::array<int, kSummaryRows> kRowPower = [] {
    std::array<int, kSummaryRows> p{};
    for (int r : {rowMin, rowMax, rowSum, rowMean, rowStdErr, rowStdev, rowMedian, rowP25, rowP75, rowMode, rowGeomean})
        p[static_cast<std::size_t>(r)] = 1;
    p[rowVariance] = 2;
    return p;
}();

// The statistics of values that were divided by 2^e taken back to the values'
// own scale (a result beyond the range of a double becomes infinite, shown
// NA); the extremes, the mode and the geometric mean from the values x
// themselves, the sum and the order statistics too where they are finite,
// since the division may have lost the smallest values.
void scaleBack(ColumnSummary& col, const TarrayE& x, int e)
{
    for (int r = rowMin; r < kSummaryRows; ++r) {
        const auto k = static_cast<std::size_t>(r);
        const int p = kRowPower[k] * e;
        col.value[k] = std::ldexp(col.value[k], p);
        col.lower[k] = std::ldexp(col.lower[k], p);
        col.upper[k] = std::ldexp(col.upper[k], p);
    }
    const std::int32_t n = col.n;
    auto& v = col.value;
    v[rowMin] = x[1];
    v[rowMax] = x[static_cast<std::size_t>(n)];
    const double mode = vec_mode(x);
    v[rowMode] = mode == MISSING ? kNaN : mode;
    v[rowGeomean] = x[1] < 0.0 ? kNaN : numlib::geomeanvec(x);
    // A partial sum or a difference of the values may overflow where the scaled one does not.
    for (const auto& [row, own] :
         {std::pair{rowSum, numlib::sumvec(x)}, std::pair{rowMedian, numlib::medianvec(x)},
          std::pair{rowP25, numlib::percentilevec(x, 0.25)}, std::pair{rowP75, numlib::percentilevec(x, 0.75)}})
        if (std::isfinite(own))
            v[static_cast<std::size_t>(row)] = own;
}

// One value has no spread and no shape: these rows cannot be formed.
constexpr std::array<int, 6> kSpreadRows = {rowVariance, rowStdev, rowStdErr, rowSkew, rowKurt, rowCV};

void clearSpread(ColumnSummary& col)
{
    for (int r : kSpreadRows) {
        const auto k = static_cast<std::size_t>(r);
        col.value[k] = col.lower[k] = col.upper[k] = kNaN;
    }
}

// The bias correction z0 of a BCa interval: the normal quantile of the share
// of the B replicates below the estimate, and -2147483647 when none is below
// (the quantile of 0 lies below every number).
double bcaBias(std::int32_t below, std::int32_t B)
{
    return below > 0 ? numlib::normquantile_oe(below / (B + 1.0)) : -2147483647.0;
}

} // namespace

// --- Progress ------------------------------------------------------------------------------

void BootProgress::replicate(std::int32_t P)
{
    if (P % 1000 != 0)
        return;
    m_done = P - 1;
    base::step(m_callback, m_done, m_B);
}

void BootProgress::poll() const
{
    base::step(m_callback, m_done, m_B);
}

// --- Pieces --------------------------------------------------------------------------------

double vec_mode(const TarrayE& s)
{
    const std::int32_t n = countOf(s);
    if (n < 1)
        return MISSING;
    std::int32_t longest = 1;
    double value = s[1];
    std::int32_t runEnd = 1;
    std::int32_t run = 1;
    for (std::int32_t i = 2; i <= n; ++i) {
        run = s[static_cast<std::size_t>(i)] == s[static_cast<std::size_t>(i - 1)] ? run + 1 : 1;
        if (run > longest) {
            longest = run;
            value = s[static_cast<std::size_t>(i)];
            runEnd = i;
        }
    }
    if (longest == 1)
        return MISSING;
    // A later run as long as the longest makes the mode ambiguous.
    run = 1;
    for (std::int32_t i = runEnd + 2; i <= n; ++i) {
        run = s[static_cast<std::size_t>(i)] == s[static_cast<std::size_t>(i - 1)] ? run + 1 : 1;
        if (run >= longest)
            return MISSING;
    }
    return value;
}

double bcavalue(const TarrayE& s)
{
    const std::int32_t n = countOf(s);
    // Equal values have no spread; their computed mean may differ from them in
    // the last bit, which would give a spurious acceleration.
    bool equal = true;
    for (std::int32_t i = 2; i <= n && equal; ++i)
        equal = s[static_cast<std::size_t>(i)] == s[1];
    if (equal)
        return 0.0;
    const double m = numlib::meanvec(s);
    double s2 = 0.0;
    double s3 = 0.0;
    for (std::int32_t i = 1; i <= n; ++i) {
        const double d = m - s[static_cast<std::size_t>(i)];
        s2 += d * d;
        s3 += d * d * d;
    }
    if (s2 == 0.0)
        return 0.0;
    return s3 / (6.0 * std::pow(s2, 1.5));
}

std::array<double, kFamilies> familystats(const TarrayE& x)
{
    const std::int32_t n = countOf(x);
    const std::vector<double> l = logsOf(x);
    return statsOf({x.data() + 1, l.data() + 1, n, nullptr, nullptr, 0});
}

void bootstrapreplicates(const TarrayE& x, std::int32_t B, FamilyArrays& reps, BootProgress* progress)
{
    const std::int32_t n = countOf(x);
    for (auto& r : reps)
        r.assign(static_cast<std::size_t>(B) + 1, 0.0);
    if (n < 1)
        return;
    const std::vector<double> lx = logsOf(x);
    // How often each position of x was drawn; the resample, sorted, is then
    // every position repeated that often, in order. Four copies are written
    // unconditionally (room for them at the end) so the expansion hardly branches.
    std::vector<std::int32_t> counts(static_cast<std::size_t>(n) + 1, 0);
    std::vector<double> xs(static_cast<std::size_t>(n) + 4);
    std::vector<double> ls(static_cast<std::size_t>(n) + 4);
    const double dn = n;
    const bool pollEach = n >= 1000;
    const Stretches sample{xs.data(), ls.data(), n, nullptr, nullptr, 0};

    for (std::int32_t P = 1; P <= B; ++P) {
        for (std::int32_t j = 1; j <= n; ++j) {
            const auto idx = std::min(static_cast<std::int32_t>(dn * numlib::randomuniform()) + 1, n);
            ++counts[static_cast<std::size_t>(idx)];
        }
        std::size_t pos = 0;
        for (std::int32_t i = 1; i <= n; ++i) {
            const auto c = static_cast<std::size_t>(counts[static_cast<std::size_t>(i)]);
            const double v = x[static_cast<std::size_t>(i)];
            const double lv = lx[static_cast<std::size_t>(i)];
            double* px = xs.data() + pos;
            double* pl = ls.data() + pos;
            const std::size_t written = std::max<std::size_t>(c, 4);
            std::fill_n(px, written, v);
            std::fill_n(pl, written, lv);
            pos += c;
            counts[static_cast<std::size_t>(i)] = 0;
        }
        const auto st = statsOf(sample);
        for (int f = 0; f < kFamilies; ++f)
            reps[static_cast<std::size_t>(f)][static_cast<std::size_t>(P)] = st[static_cast<std::size_t>(f)];
        if (progress) {
            progress->replicate(P);
            if (pollEach)
                progress->poll();
        }
    }
}

void jackknifeValues(const TarrayE& x, FamilyArrays& jack, BootProgress* progress)
{
    const std::int32_t n = countOf(x);
    for (auto& r : jack)
        r.assign(static_cast<std::size_t>(n) + 1, 0.0);
    if (n < 2)
        return;
    const std::vector<double> lx = logsOf(x);
    for (std::int32_t j = 1; j <= n; ++j) {
        const auto uj = static_cast<std::size_t>(j);
        if (j > 1 && x[uj] == x[uj - 1]) {
            // Leaving out either of two equal values leaves the same sample.
            for (auto& r : jack)
                r[uj] = r[uj - 1];
            continue;
        }
        const Stretches s{x.data() + 1, lx.data() + 1, j - 1, x.data() + j + 1, lx.data() + j + 1, n - j};
        const auto st = statsOf(s);
        for (int f = 0; f < kFamilies; ++f)
            jack[static_cast<std::size_t>(f)][uj] = st[static_cast<std::size_t>(f)];
        if (progress && j % 256 == 0)
            progress->poll();
    }
}

void bootranks(std::int32_t B, std::int32_t& w, std::int32_t& v)
{
    w = static_cast<std::int32_t>(0.025 * (B + 1.0));
    v = static_cast<std::int32_t>(0.975 * (B + 1.0));
    if (w == 0)
        w = 1;
}

void bootbounds(ColumnSummary& col, BootType type, std::int32_t B, FamilyArrays& reps, const FamilyArrays* jack)
{
    const std::int32_t n = col.n;
    const double dn = n;
    auto& lo = col.lower;
    auto& hi = col.upper;
    lo.fill(kNaN);
    hi.fill(kNaN);

    std::array<bool, kFamilies> defined{};
    std::array<double, kFamilies> T{};
    const bool useJack = type == BootType::BCa && n >= 2 && jack;
    for (int f = 0; f < kFamilies; ++f) {
        const auto uf = static_cast<std::size_t>(f);
        T[uf] = col.value[static_cast<std::size_t>(kFamilyRow[uf])];
        defined[uf] = std::isfinite(T[uf]) && allFinite(reps[uf], B) && (!useJack || allFinite((*jack)[uf], n));
        if (defined[uf])
            numlib::heapsortvec(B, reps[uf]);
    }

    std::array<double, kFamilies> flo;
    std::array<double, kFamilies> fhi;
    flo.fill(kNaN);
    fhi.fill(kNaN);

    if (type == BootType::BCa && n < 2) {
        // No jackknife: every bound is the row's own value.
        for (int r = rowSum; r < kSummaryRows; ++r) {
            lo[static_cast<std::size_t>(r)] = col.value[static_cast<std::size_t>(r)];
            hi[static_cast<std::size_t>(r)] = col.value[static_cast<std::size_t>(r)];
        }
        return;
    }

    std::int32_t w = 1;
    std::int32_t v = 1;
    bootranks(B, w, v);
    for (int f = 0; f < kFamilies; ++f) {
        const auto uf = static_cast<std::size_t>(f);
        if (!defined[uf])
            continue;
        const TarrayE& t = reps[uf];
        switch (type) {
        case BootType::Simple:
            flo[uf] = 2.0 * T[uf] - t[static_cast<std::size_t>(v)];
            fhi[uf] = 2.0 * T[uf] - t[static_cast<std::size_t>(w)];
            break;
        case BootType::Percentile:
            flo[uf] = t[static_cast<std::size_t>(w)];
            fhi[uf] = t[static_cast<std::size_t>(v)];
            break;
        case BootType::BCa: {
            std::int32_t c = 0;
            for (std::int32_t P = 1; P <= B; ++P) {
                const double r = t[static_cast<std::size_t>(P)];
                if (r < T[uf] || (f == famMedian && r == T[uf]))
                    ++c;
            }
            const double z0 = bcaBias(c, B);
            const double a = bcavalue((*jack)[uf]);
            constexpr double z = 1.959964;
            const double e1 = z0 + (z0 - z) / (1.0 - a * (z0 - z));
            const double e2 = z0 + (z0 + z) / (1.0 - a * (z0 + z));
            if (std::isnan(e1) || std::isnan(e2))
                break;
            const double a1 = numlib::normtail(e1, false);
            const double a2 = numlib::normtail(e2, false);
            flo[uf] = t[static_cast<std::size_t>(clampRank(std::trunc((B + 1.0) * a1), B))];
            fhi[uf] = t[static_cast<std::size_t>(clampRank(std::trunc((B + 1.0) * a2), B))];
            break;
        }
        }
        lo[static_cast<std::size_t>(kFamilyRow[uf])] = flo[uf];
        hi[static_cast<std::size_t>(kFamilyRow[uf])] = fhi[uf];
    }

    // Sum and Std. error from the mean and variance families.
    const bool mean = defined[famMean];
    const bool var = defined[famVariance];
    const TarrayE& M = reps[famMean];
    const TarrayE& V = reps[famVariance];
    const double sum = col.value[rowSum];
    const double variance = col.value[rowVariance];
    switch (type) {
    case BootType::Simple:
        if (mean) {
            lo[rowSum] = 2.0 * sum - dn * M[static_cast<std::size_t>(v)];
            hi[rowSum] = 2.0 * sum - dn * M[static_cast<std::size_t>(w)];
        }
        if (var) {
            lo[rowStdErr] = std::sqrt(std::max(0.0, 2.0 * variance - V[static_cast<std::size_t>(v)]) / dn);
            hi[rowStdErr] = std::sqrt(std::max(0.0, 2.0 * variance - V[static_cast<std::size_t>(w)]) / dn);
        }
        break;
    case BootType::Percentile:
        if (mean) {
            lo[rowSum] = dn * M[static_cast<std::size_t>(w)];
            hi[rowSum] = dn * M[static_cast<std::size_t>(v)];
        }
        if (var) {
            lo[rowStdErr] = std::sqrt(V[static_cast<std::size_t>(w)] / dn);
            hi[rowStdErr] = std::sqrt(V[static_cast<std::size_t>(v)] / dn);
        }
        break;
    case BootType::BCa:
        lo[rowSum] = dn * flo[famMean];
        hi[rowSum] = dn * fhi[famMean];
        lo[rowStdErr] = std::sqrt(flo[famVariance] / dn);
        hi[rowStdErr] = std::sqrt(fhi[famVariance] / dn);
        break;
    }
}

// --- The table -----------------------------------------------------------------------------

Result compute(const Input& input, const Options& options, const base::ProgressCallback& progress)
{
    Result result;
    if (input.columns.empty()) {
        result.error = base::kNoDataSelected;
        return result;
    }
    if (options.bootstrap) {
        result.error = kBootstrap.refusal(options.B);
        if (!result.error.empty())
            return result;
    }
    result.bootstrap = options.bootstrap;
    const std::int32_t B = std::clamp(options.B, 1, kMaxBootstrap);
    BootProgress ticker(progress, B);
    FamilyArrays reps;
    FamilyArrays jack;

    for (const Column& source : input.columns) {
        ColumnSummary col;
        col.name = source.name;
        col.value.fill(kNaN);
        col.lower.fill(kNaN);
        col.upper.fill(kNaN);

        TarrayE x(1, 0.0);
        x.reserve(source.values.size());
        for (std::size_t i = 1; i < source.values.size(); ++i)
            if (source.values[i] != MISSING)
                x.push_back(source.values[i]);
        col.n = static_cast<std::int32_t>(x.size() - 1);
        if (col.n >= 1) {
            numlib::heapsortvec(col.n, x);
            // Values whose squares or sums leave the range of a double are
            // summarised divided by a power of two, the results scaled back.
            const int e = numlib::scaleexponent(x, col.n);
            TarrayE scaled;
            if (e != 0) {
                scaled = x;
                for (std::size_t i = 1; i < scaled.size(); ++i)
                    scaled[i] = std::ldexp(scaled[i], -e);
            }
            const TarrayE& values = e != 0 ? scaled : x;
            fillValues(col, values);
            if (options.bootstrap) {
                const bool bca = options.type == BootType::BCa && col.n >= 2;
                if (bca)
                    jackknifeValues(values, jack, &ticker);
                bootstrapreplicates(values, B, reps, &ticker);
                bootbounds(col, options.type, B, reps, bca ? &jack : nullptr);
            }
            if (e != 0)
                scaleBack(col, x, e);
            if (col.n == 1)
                clearSpread(col);
        }
        result.columns.push_back(std::move(col));
    }
    return result;
}

numlib::TextGrid grid(const Result& result)
{
    const int per = result.bootstrap ? 3 : 1;
    const std::size_t cols = result.columns.size() * per + 1;
    numlib::TextGrid cells(kSummaryRows, std::vector<std::string>(cols));
    for (int r = 0; r < kSummaryRows; ++r)
        cells[static_cast<std::size_t>(r)][0] = kSummaryLabels[static_cast<std::size_t>(r)];

    for (std::size_t c = 0; c < result.columns.size(); ++c) {
        const ColumnSummary& col = result.columns[c];
        const std::size_t at = c * per + 1;
        cells[0][at] = col.name;
        const std::string n = std::to_string(col.n);
        cells[rowN][at] = n;
        for (int r = rowMin; r < kSummaryRows; ++r)
            cells[static_cast<std::size_t>(r)][at] = numlib::num(col.value[static_cast<std::size_t>(r)], 7);
        if (!result.bootstrap)
            continue;
        cells[0][at + 1] = "Lower conf.";
        cells[0][at + 2] = "Upper conf.";
        cells[rowN][at + 1] = n;
        cells[rowN][at + 2] = n;
        for (int r = rowSum; r < kSummaryRows; ++r) {
            if (r == rowMode)
                continue;
            cells[static_cast<std::size_t>(r)][at + 1] = numlib::num(col.lower[static_cast<std::size_t>(r)], 7);
            cells[static_cast<std::size_t>(r)][at + 2] = numlib::num(col.upper[static_cast<std::size_t>(r)], 7);
        }
    }
    return cells;
}

} // namespace univariate::unisummary
