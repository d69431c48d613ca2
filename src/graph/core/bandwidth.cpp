/*
 * Reads two quartiles from a sorted copy, then scales the chosen spread by the sample size.
 */
#include "graph/core/bandwidth.h"

#include "numlib/descstat.h"

#include <algorithm>
#include <cmath>

namespace graph {

double kdebandwidth(const TarrayE& values)
{
    if (values.size() < 2)
        return 0;
    const std::size_t n = values.size() - 1;
    TarrayE x(values);
    std::sort(x.begin() + 1, x.end());
    // Entry 0 stays outside the sort; for n = 10, p = 0.75 gives index floor(8.5) = 8.
    const auto q = [&](double p) {
        return x[std::min(n, static_cast<std::size_t>(std::floor(p * static_cast<double>(n) + 1)))];
    };
    const double R = (q(0.75) - q(0.25)) / 1.34;
    const double s = numlib::stdevvec(values);
    const double h0 = R > s || R == 0 ? s : R;
    return 0.9 * h0 * std::pow(static_cast<double>(n), -0.2);
}

} // namespace graph
