/*
 * Maps a matrix of power values to log2 in place with a floor under them, and hands a graph a
 * value range and axis limits for the picture.
 */
#include "timeseries/scalogram.h"

#include <algorithm>
#include <cmath>

namespace timeseries::scalogram {

Range toLog2(TarrayDD& m, std::int32_t rows, std::int32_t cols)
{
    double hi = -1e300;
    for (std::int32_t i = 1; i <= rows; ++i)
        for (std::int32_t j = 1; j <= cols; ++j) {
            const double v = m[i][j];
            m[i][j] = std::log2(v > 0.0 ? v : 1e-20);
            hi = std::max(hi, m[i][j]);
        }
    // The floor needs the final maximum, hence a second pass: with a largest power of 8, hi is 3,
    // so a zero cell (about -66.4) becomes -10.
    const double floor = hi - 13.0;
    double lo = hi;
    for (std::int32_t i = 1; i <= rows; ++i)
        for (std::int32_t j = 1; j <= cols; ++j) {
            m[i][j] = std::max(m[i][j], floor);
            lo = std::min(lo, m[i][j]);
        }
    return {lo, hi};
}

void frameImage(graph::grcontext& g, Range values, double x1, double y1, double x2, double y2)
{
    g.colorscale = true;
    g.colorscalemin = values.lo;
    g.colorscalemax = values.hi;
    g.xscalestart = x1;
    g.xscaleend = x2;
    g.yscalestart = y1;
    g.yscaleend = y2;
}

} // namespace timeseries::scalogram
