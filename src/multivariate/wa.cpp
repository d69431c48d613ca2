#include "multivariate/wa.h"

#include "base/index.h"
#include "multivariate/calibration.h"
#include "multivariate/constrained.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace multivariate::wa {

namespace {

constexpr double kNA = std::numeric_limits<double>::quiet_NaN();

using base::at;

// The samples' abundances (rows 1..nmod modern, then downcore) and values.
struct Samples {
    const TarrayDD* arr = nullptr; // taxon k of row i at arr[i][k + 1]
    std::int32_t ntax = 0, nmod = 0, npal = 0;
    const TarrayE* x = nullptr;
};

// One weighted-averaging fit on the modern samples other than `leftout`
// (0: all): optima u and tolerances t (NaN for a taxon absent from the
// training set), and the deshrinking a, b (b NaN when undefined).
struct Model {
    TarrayE u, t;
    double a = 0, b = kNA;
};

double initial(const Samples& s, std::int32_t row, const Model& m, bool tol)
{
    double num = 0, den = 0;
    // Taxon k of a sample is column k + 1 of the selection.
    const double* y = s.arr->row(row) + 1;
    for (std::int32_t k = 1; k <= s.ntax; ++k) {
        const double yk = y[k];
        const double u = m.u[at(k)], t = m.t[at(k)];
        // Taxa without an optimum, or with tolerance 0 when weighting by it, take no part.
        if (yk == 0 || std::isnan(u) || (tol && !(t > 0)))
            continue;
        const double w = tol ? yk / (t * t) : yk;
        num += w * u;
        den += w;
    }
    return den > 0 ? num / den : kNA;
}

Model fit(const Samples& s, std::int32_t leftout, bool tol)
{
    Model m;
    m.u.assign(at(s.ntax) + 1, kNA);
    m.t.assign(at(s.ntax) + 1, kNA);
    const TarrayE& x = *s.x;
    for (std::int32_t k = 1; k <= s.ntax; ++k) {
        double sy = 0, syx = 0;
        for (std::int32_t j = 1; j <= s.nmod; ++j) {
            if (j == leftout)
                continue;
            const double y = (*s.arr)[j][k + 1];
            sy += y;
            syx += y * x[at(j)];
        }
        if (sy == 0)
            continue;
        const double u = syx / sy;
        double sdev = 0, lo = 0, hi = 0;
        bool first = true;
        for (std::int32_t j = 1; j <= s.nmod; ++j) {
            if (j == leftout)
                continue;
            const double y = (*s.arr)[j][k + 1];
            sdev += y * (x[at(j)] - u) * (x[at(j)] - u);
            if (y != 0) {
                lo = first ? x[at(j)] : std::min(lo, x[at(j)]);
                hi = first ? x[at(j)] : std::max(hi, x[at(j)]);
                first = false;
            }
        }
        m.u[at(k)] = u;
        // A taxon found at a single value of the variable has tolerance 0,
        // not the rounding residue of u.
        m.t[at(k)] = lo == hi ? 0.0 : std::sqrt(sdev / sy);
    }
    // Deshrinking to the training samples' mean and standard deviation.
    std::vector<double> e(at(s.nmod) + 1, kNA);
    double n = 0, me = 0, mx = 0;
    for (std::int32_t j = 1; j <= s.nmod; ++j) {
        if (j == leftout)
            continue;
        e[at(j)] = initial(s, j, m, tol);
        if (std::isnan(e[at(j)]))
            continue;
        ++n;
        me += e[at(j)];
        mx += x[at(j)];
    }
    if (n < 2)
        return m;
    me /= n;
    mx /= n;
    double se = 0, sx = 0;
    for (std::int32_t j = 1; j <= s.nmod; ++j) {
        if (j == leftout || std::isnan(e[at(j)]))
            continue;
        se += (e[at(j)] - me) * (e[at(j)] - me);
        sx += (x[at(j)] - mx) * (x[at(j)] - mx);
    }
    const double b = std::sqrt(se / (n - 1)) / std::sqrt(sx / (n - 1));
    if (b > 0 && std::isfinite(b)) {
        m.b = b;
        m.a = me - b * mx;
    }
    return m;
}

double final(const Samples& s, std::int32_t row, const Model& m, bool tol)
{
    if (std::isnan(m.b))
        return kNA;
    const double e = initial(s, row, m, tol);
    return std::isnan(e) ? kNA : (e - m.a) / m.b;
}

} // namespace

std::string check(const Input& in, bool& noDowncore)
{
    const calibration::Split split = calibration::split(in.arr, in.numrows);
    noDowncore = split.noDowncore;
    if (!split.error.empty())
        return split.error;
    // The total of the present cells of rows i0..i1 and columns k0..k1.
    const auto total = [&in](std::int32_t i0, std::int32_t i1, std::int32_t k0, std::int32_t k1) {
        double sum = 0;
        for (std::int32_t i = i0; i <= i1; ++i)
            for (std::int32_t k = k0; k <= k1; ++k)
                sum += in.arr[i][k] == MISSING ? 0 : in.arr[i][k];
        return sum;
    };
    for (std::int32_t i = 1; i <= split.nmod; ++i)
        if (total(i, i, 2, in.numcolumns) == 0)
            return "Row " + constrained::nameOf(in.rownames, i) + " has zero total";
    for (std::int32_t k = 2; k <= in.numcolumns; ++k)
        if (total(1, split.nmod, k, k) == 0)
            return "Column " + constrained::nameOf(in.colnames, k) + " has zero total";
    for (std::int32_t i = 1; i <= in.numrows; ++i)
        for (std::int32_t k = 2; k <= in.numcolumns; ++k)
            if (in.arr[i][k] == MISSING)
                return kMissing;
    return {};
}

Result compute(const Input& in, const Options& options, const base::ProgressCallback& progress)
{
    Result r;
    if (!start(in, r))
        return r;
    const Samples s{&in.arr, r.ntax, r.nmod, r.npal, &r.x};
    const bool tol = options.tolWeighted;

    const Model full = fit(s, 0, tol);
    r.uhat = full.u;
    r.that = full.t;
    r.xhat.assign(at(r.nmod) + 1, kNA);
    for (std::int32_t i = 1; i <= r.nmod; ++i)
        r.xhat[at(i)] = final(s, i, full, tol);
    r.xpal.assign(at(r.npal) + 1, kNA);
    for (std::int32_t i = 1; i <= r.npal; ++i)
        r.xpal[at(i)] = final(s, r.nmod + i, full, tol);
    r.rmse = calibration::rms(r.x, r.xhat, r.nmod);

    r.crossval.assign(at(r.nmod) + 1, kNA);
    for (std::int32_t i = 1; i <= r.nmod; ++i) {
        base::step(progress, i, r.nmod);
        r.crossval[at(i)] = final(s, i, fit(s, i, tol), tol);
    }
    r.rmsep = calibration::rms(r.x, r.crossval, r.nmod);
    return r;
}

} // namespace multivariate::wa
