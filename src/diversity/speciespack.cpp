/*
 * Fits one Gaussian curve to each taxon column along the gradient in column 1. The largest
 * abundance, the weighted mean and the spread of the presences give the starting point, least
 * squares refines it, and R^2 is taken from the outcome. Taxa are handled one by one, and one that
 * cannot be fitted gets NaN and valid = false while the loop goes on.
 */
#include "diversity/speciespack.h"

#include "base/messages.h"
#include "numlib/descstat.h"
#include "numlib/levenberg.h"
#include "numlib/numcore.h"

#include <cmath>
#include <limits>

namespace diversity::speciespack {

namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
}

double response(const Result& r, std::int32_t j, double x)
{
    const auto k = static_cast<std::size_t>(j);
    const double d = x - r.bvec[k];
    return r.avec[k] * std::exp(-d * d / (2.0 * r.cvec[k] * r.cvec[k]));
}

Result compute(const TarrayDD& arr, std::int32_t M, std::int32_t cols)
{
    Result r;
    r.M = M;
    r.N = cols - 1;
    const auto n1 = static_cast<std::size_t>(r.N) + 1;
    r.tvec.assign(static_cast<std::size_t>(M) + 1, 0.0);
    r.avec.assign(n1, 0.0);
    r.bvec.assign(n1, 0.0);
    r.cvec.assign(n1, 0.0);
    r.r2vec.assign(n1, 0.0);
    r.valid.assign(n1, true);
    r.minx = 2147483647.0;
    r.maxx = -2147483647.0;
    for (std::int32_t i = 1; i <= M; ++i) {
        const double t = arr[i][1];
        r.tvec[static_cast<std::size_t>(i)] = t;
        if (t != MISSING) {
            r.maxx = std::max(r.maxx, t);
            r.minx = std::min(r.minx, t);
        }
    }
    for (std::int32_t j = 1; j <= r.N; ++j) {
        const auto jj = static_cast<std::size_t>(j);
        TarrayE x(1, 0.0), y(1, 0.0);
        for (std::int32_t i = 1; i <= M; ++i) {
            const double t = r.tvec[static_cast<std::size_t>(i)], v = arr[i][j + 1];
            // A row is dropped for this taxon alone, so two taxa may be fitted on different rows.
            if (t != MISSING && v != MISSING) {
                x.push_back(t);
                y.push_back(v);
            }
        }
        const auto m = static_cast<std::int32_t>(x.size()) - 1;
        double a = -2147483647.0;
        for (std::int32_t i = 1; i <= m; ++i)
            a = std::max(a, y[static_cast<std::size_t>(i)]);
        // No value, or no abundance above zero (all zero, say): nothing to fit.
        if (m == 0 || a <= 0.0) {
            r.valid[jj] = false;
            r.avec[jj] = r.bvec[jj] = r.cvec[jj] = r.r2vec[jj] = kNaN;
            continue;
        }
        double sxy = 0.0, sy = 0.0;
        for (std::int32_t i = 1; i <= m; ++i) {
            sxy += x[static_cast<std::size_t>(i)] * y[static_cast<std::size_t>(i)];
            sy += y[static_cast<std::size_t>(i)];
        }
        // The optimum starts as the abundance-weighted mean: gradient 1, 2, 3 with abundances 1,
        // 4, 1 gives 12 / 6 = 2.
        double u = sxy / sy;
        double ss = 0.0;
        std::int32_t k = 0;
        // The spread ignores abundance and uses presences only: 1, 2, 3 around 2 gives sqrt(2 /
        // 3), about 0.82. A maximum above zero ensures that k is at least 1.
        for (std::int32_t i = 1; i <= m; ++i)
            if (y[static_cast<std::size_t>(i)] > 0.0) {
                const double d = x[static_cast<std::size_t>(i)] - u;
                ss += d * d;
                ++k;
            }
        double t = std::sqrt(ss / k);
        // The presences all sit at the optimum, so there is no spread to refine. A hundredth of
        // the gradient range stands in: 0 to 50 gives 0.5.
        if (t == 0.0) {
            t = (r.maxx - r.minx) / 100.0;
        } else {
            TarrayE p = {a, u, t};
            const numlib::lmcontrolT control = numlib::lmcontroldefault;
            numlib::lmstatusT status;
            try {
                numlib::levmarfit(3, p, x, y, m, 8, false, control, status, 0);
            } catch (const numlib::NumericError& e) {
                base::showError(numlib::shownErrorText(e.what()));
            }
            a = p[0];
            u = p[1];
            // The curve depends on the square of t, so a negative t describes the same curve and
            // is stored as positive.
            t = std::fabs(p[2]);
        }
        r.avec[jj] = a;
        r.bvec[jj] = u;
        r.cvec[jj] = t;
        const double ybar = numlib::meanvec(y);
        double sse = 0.0, sst = 0.0;
        for (std::int32_t i = 1; i <= m; ++i) {
            const double yi = y[static_cast<std::size_t>(i)];
            const double e = yi - response(r, j, x[static_cast<std::size_t>(i)]);
            sse += e * e;
            sst += (yi - ybar) * (yi - ybar);
        }
        // Abundances that do not vary leave nothing to explain, and the division would fail.
        // Otherwise an sse of 2 against an sst of 8 gives 0.75.
        r.r2vec[jj] = sst == 0.0 ? kNaN : 1.0 - sse / sst;
    }
    return r;
}

} // namespace diversity::speciespack
