#include "multivariate/wapls.h"

#include "base/index.h"
#include "base/parallel.h"
#include "multivariate/calibration.h"
#include "numlib/linalg.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace multivariate::wapls {

namespace {

constexpr double kNA = std::numeric_limits<double>::quiet_NaN();

using base::at;

// One fit on the modern rows other than `leftout` (0: all).
struct Model {
    bool ok = false;
    double m = 0;               // weighted mean of the variable
    std::vector<double> u;      // [0..ntax) coefficients without m; NaN: taxon not in the fit
    std::vector<double> vlast;  // [0..ntax) taxon scores of the last component
    std::vector<double> fitted; // per training row, in row order, without m
};

class Fitter {
public:
    Fitter(const TarrayDD& arr, std::int32_t ntax, std::int32_t nmod, std::int32_t ncomp)
        : m_arr(arr), m_ntax(ntax), m_nmod(nmod), m_ncomp(ncomp)
    {
    }

    Model fit(std::int32_t leftout) const;
    // The estimate of selection row `row` from a fit, without m; NaN when
    // none of its taxa is in the fit.
    double estimate(const Model& model, std::int32_t row) const;

private:
    // Taxon k (0-based) of selection row i.
    const double* taxa(std::int32_t i) const { return m_arr.row(i) + 2; }

    const TarrayDD& m_arr;
    std::int32_t m_ntax, m_nmod, m_ncomp;
};

Model Fitter::fit(std::int32_t leftout) const
{
    Model model;
    const std::size_t K = at(m_ntax);
    std::vector<std::int32_t> rows;
    for (std::int32_t j = 1; j <= m_nmod; ++j)
        if (j != leftout)
            rows.push_back(j);
    const std::size_t N = rows.size();
    std::vector<const double*> y(N);
    std::vector<double> R(N, 0.0), x(N), S(K, 0.0);
    double T = 0, sumRx = 0;
    for (std::size_t j = 0; j < N; ++j) {
        y[j] = taxa(rows[j]);
        x[j] = m_arr[rows[j]][1];
        for (std::size_t k = 0; k < K; ++k) {
            R[j] += y[j][k];
            S[k] += y[j][k];
        }
        T += R[j];
        sumRx += R[j] * x[j];
    }
    // Taxa absent from every training row take no part in this fit.
    std::vector<std::size_t> used;
    for (std::size_t k = 0; k < K; ++k)
        if (S[k] != 0)
            used.push_back(k);
    model.m = sumRx / T;
    std::vector<double> z(N), r(N);
    for (std::size_t j = 0; j < N; ++j)
        z[j] = r[j] = x[j] - model.m;

    const auto C = at(m_ncomp);
    // Sample scores s[c][j] of each component after orthogonalisation, and the
    // effective taxon scores w[c][k] that give them as weighted averages.
    std::vector<std::vector<double>> s(C, std::vector<double>(N)), w(C, std::vector<double>(K, 0.0));
    std::vector<double> v(K, 0.0), beta;
    std::vector<double> f(N, 0.0);
    for (std::size_t c = 0; c < C; ++c) {
        for (std::size_t k : used) {
            double sum = 0;
            for (std::size_t j = 0; j < N; ++j)
                sum += y[j][k] * r[j];
            v[k] = sum / S[k];
        }
        std::vector<double>& sc = s[c];
        std::vector<double>& wc = w[c];
        wc = v;
        for (std::size_t j = 0; j < N; ++j) {
            double sum = 0;
            for (std::size_t k : used)
                sum += y[j][k] * v[k];
            sc[j] = sum / R[j];
        }
        // Orthogonal to the earlier components under the weights R / T; the
        // same combination of taxon scores keeps the coefficients consistent
        // with the fitted values.
        for (std::size_t e = 0; e < c; ++e) {
            double p = 0;
            for (std::size_t j = 0; j < N; ++j)
                p += R[j] * sc[j] * s[e][j];
            p /= T;
            for (std::size_t j = 0; j < N; ++j)
                sc[j] -= p * s[e][j];
            for (std::size_t k : used)
                wc[k] -= p * w[e][k];
        }
        // Weighted least squares of z on an intercept and the components so far.
        const int n = static_cast<int>(c) + 2; // regressors
        TarrayDD a(n + 1, n + 1), b(n + 1, 2);
        auto regressor = [&](int i, std::size_t j) { return i == 1 ? 1.0 : s[at(i - 2)][j]; };
        for (int p1 = 1; p1 <= n; ++p1) {
            for (int p2 = p1; p2 <= n; ++p2) {
                double sum = 0;
                for (std::size_t j = 0; j < N; ++j)
                    sum += R[j] * regressor(p1, j) * regressor(p2, j);
                a[p1][p2] = a[p2][p1] = sum / T;
            }
            double sum = 0;
            for (std::size_t j = 0; j < N; ++j)
                sum += R[j] * regressor(p1, j) * z[j];
            b[p1][1] = sum / T;
        }
        int err = 0;
        numlib::gaussjordan(a, n, b, 1, err, true);
        if (err != 0)
            return model;
        beta.assign(at(n), 0.0);
        for (int p1 = 1; p1 <= n; ++p1)
            beta[at(p1 - 1)] = b[p1][1];
        for (std::size_t j = 0; j < N; ++j) {
            double sum = beta[0];
            for (std::size_t e = 0; e <= c; ++e)
                sum += beta[e + 1] * s[e][j];
            f[j] = sum;
            r[j] = z[j] - sum;
        }
    }
    model.u.assign(K, kNA);
    for (std::size_t k : used) {
        double sum = beta[0];
        for (std::size_t c = 0; c < C; ++c)
            sum += beta[c + 1] * w[c][k];
        model.u[k] = sum;
    }
    model.vlast.assign(K, kNA);
    for (std::size_t k : used)
        model.vlast[k] = v[k];
    model.fitted = std::move(f);
    model.ok = std::all_of(beta.begin(), beta.end(), [](double q) { return std::isfinite(q); });
    return model;
}

double Fitter::estimate(const Model& model, std::int32_t row) const
{
    const double* y = taxa(row);
    double num = 0, den = 0;
    for (std::size_t k = 0; k < at(m_ntax); ++k) {
        if (y[k] == 0 || std::isnan(model.u[k]))
            continue;
        num += y[k] * model.u[k];
        den += y[k];
    }
    return den != 0 ? num / den : kNA;
}

} // namespace

Result compute(const Input& in, const Options& options, const base::ProgressCallback& progress)
{
    Result r;
    if (!wa::start(in, r))
        return r;
    r.xhat.assign(at(r.nmod) + 1, kNA);
    r.crossval.assign(at(r.nmod) + 1, kNA);
    r.uhat.assign(at(r.ntax) + 1, kNA);
    r.ustar.assign(at(r.ntax) + 1, kNA);
    r.xpal.assign(at(r.npal) + 1, kNA);
    r.rmse = r.rmsep = kNA;

    const Fitter fitter(in.arr, r.ntax, r.nmod, std::max(options.ncomp, 1));
    const Model full = fitter.fit(0);
    if (!full.ok) {
        r.fitError = numlib::kGaussSingular;
        return r;
    }
    for (std::int32_t i = 1; i <= r.nmod; ++i)
        r.xhat[at(i)] = full.fitted[at(i - 1)] + full.m;
    for (std::int32_t k = 1; k <= r.ntax; ++k) {
        r.uhat[at(k)] = full.u[at(k - 1)] + full.m;
        r.ustar[at(k)] = full.vlast[at(k - 1)] + full.m;
    }
    for (std::int32_t i = 1; i <= r.npal; ++i)
        r.xpal[at(i)] = fitter.estimate(full, r.nmod + i) + full.m;
    r.rmse = calibration::rms(r.x, r.xhat, r.nmod);

    // The leave-one-out fits are independent: a block at a time on every core,
    // each into its own slot, so the numbers are those of the serial loop.
    const std::int32_t block = std::max(1, base::parallelThreads()) * 4;
    for (std::int32_t first = 1; first <= r.nmod; first += block) {
        const std::int32_t count = std::min(block, r.nmod - first + 1);
        base::parallelFor(count, [&](std::int32_t b) {
            const std::int32_t i = first + b;
            const Model model = fitter.fit(i);
            if (model.ok)
                r.crossval[at(i)] = fitter.estimate(model, i) + model.m;
        });
        base::step(progress, first + count - 1, r.nmod);
    }
    r.rmsep = calibration::rms(r.x, r.crossval, r.nmod);
    return r;
}

} // namespace multivariate::wapls
