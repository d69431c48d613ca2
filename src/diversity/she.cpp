/*
 * Pools the columns from left to right and records, after each one, N, ln N, H, ln S and ln E of
 * everything pooled so far. A table that cannot be used comes back with its message in r.error,
 * which the caller has to test before reading the vectors.
 */
#include "diversity/she.h"

#include "base/messages.h"

#include <cmath>
#include <vector>

namespace diversity::she {

Result compute(const TarrayDD& arr, std::int32_t m, std::int32_t n)
{
    Result r;
    if (n <= 1) {
        r.error = kTwoColumns;
        return r;
    }
    if (m <= 1) {
        r.error = base::kTwoRowsSelected;
        return r;
    }
    // The whole table is searched for negative cells before any pooling, so a negative cell is
    // reported ahead of a missing one.
    for (std::int32_t i = 1; i <= n; ++i)
        for (std::int32_t k = 1; k <= m; ++k)
            if (arr[k][i] != MISSING && arr[k][i] < 0.0) {
                r.error = base::kNegativeNotSupported;
                return r;
            }
    r.n = n;
    for (TarrayE* v : {&r.nvec, &r.lnnvec, &r.hvec, &r.lnsvec, &r.lnevec})
        v->assign(static_cast<std::size_t>(n) + 1, 0.0);
    std::vector<double> c(static_cast<std::size_t>(m) + 1, 0.0);
    // N counts whole individuals; the proportions come from the real total.
    double N = 0.0, total = 0.0;
    for (std::int32_t i = 1; i <= n; ++i) {
        for (std::int32_t k = 1; k <= m; ++k) {
            const double v = arr[k][i];
            if (v == MISSING) {
                r.error = kMissing;
                return r;
            }
            c[static_cast<std::size_t>(k)] += v;
            total += v;
            N += std::trunc(v);
        }
        // Keeps ln N finite. Cells of 0.4 and 0.3 truncate to 0 and are refused although their
        // total is 0.7. N never falls, so a later column cannot bring this back.
        if (N == 0.0) {
            r.error = kFirstZero;
            return r;
        }
        double H = 0.0;
        std::int32_t S = 0;
        for (std::int32_t k = 1; k <= m; ++k) {
            const double p = c[static_cast<std::size_t>(k)] / total;
            if (p > 0.0) {
                H -= p * std::log(p);
                ++S;
            }
        }
        const auto ii = static_cast<std::size_t>(i);
        r.nvec[ii] = N;
        r.lnnvec[ii] = std::log(N);
        r.hvec[ii] = H;
        r.lnsvec[ii] = std::log(static_cast<double>(S));
        // ln E is H - ln S: two equally common taxa give H = ln 2 and ln S = ln 2, hence 0.
        r.lnevec[ii] = H - r.lnsvec[ii];
    }
    return r;
}

} // namespace diversity::she
