#include "multivariate/silhouette.h"

#include <cmath>
#include <limits>
#include <vector>

namespace multivariate::silhouette {

Result compute(const TarrayI& c, std::int32_t n, std::int32_t nc,
               const std::function<double(std::int32_t, std::int32_t)>& dist)
{
    const auto uz = [](std::int32_t i) { return static_cast<std::size_t>(i); };
    Result r;
    r.sil.assign(uz(n) + 1, std::numeric_limits<double>::quiet_NaN());
    r.sil[0] = 0;
    std::vector<std::int32_t> size(uz(nc) + 1, 0);
    for (std::int32_t i = 1; i <= n; ++i)
        ++size[uz(c[uz(i)])];
    std::vector<double> sum(uz(nc) + 1);
    double total = 0;
    std::int32_t defined = 0;
    for (std::int32_t i = 1; i <= n; ++i) {
        std::fill(sum.begin(), sum.end(), 0.0);
        for (std::int32_t j = 1; j <= n; ++j)
            if (j != i)
                sum[uz(c[uz(j)])] += dist(i, j);
        const std::int32_t own = c[uz(i)];
        const double a = size[uz(own)] > 1 ? sum[uz(own)] / (size[uz(own)] - 1) : 0.0;
        double b = std::numeric_limits<double>::infinity();
        for (std::int32_t k = 1; k <= nc; ++k)
            if (k != own && size[uz(k)] > 0)
                b = std::min(b, sum[uz(k)] / size[uz(k)]);
        // No other non-empty cluster: no width.
        if (std::isinf(b))
            continue;
        const double s = b > a ? 1 - a / b : a > b ? b / a - 1 : 0.0;
        r.sil[uz(i)] = s;
        total += s;
        ++defined;
    }
    r.average = defined > 0 ? total / defined : std::numeric_limits<double>::quiet_NaN();
    return r;
}

} // namespace multivariate::silhouette
