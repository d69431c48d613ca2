/*
 * Fits each landmark coordinate as a line on the first column, then derives the value range and
 * reference shape that a display starts from. compute fills the gaps first and takes range and
 * shape from the filled copy; if the regression reports an error it returns before either is set.
 */
#include "geometry/landlinreg.h"

#include "numlib/descstat.h"

#include <algorithm>

namespace geometry::landlinreg {

std::string check(std::int32_t M, std::int32_t N)
{
    if (M < 3 || N < 3)
        return kTooSmall;
    if (N % 2 == 0)
        return kOddColumns;
    return {};
}

double valueStep(double w)
{
    struct Bound {
        double above, step;
    };
    static constexpr Bound steps[] = {{10000, 500}, {5000, 100}, {1000, 50},  {500, 10},   {100, 5},     {50, 1},
                                      {10, 0.5},    {1, 0.1},    {0.5, 0.05}, {0.1, 0.01}, {0.05, 0.005}};
    // Bounds are strict and run from widest to narrowest, so the first match wins: w = 100 fails
    // 100 > 100 and gets step 1, not 5.
    for (const Bound& b : steps)
        if (w > b.above)
            return b.step;
    return 0.001;
}

ValueRange valueRange(double minsco, double maxsco)
{
    ValueRange r;
    r.value = (minsco + maxsco) / 2;
    // With 2 and 6 the middle is 4 and the ends are -4 and 12, at step 0.5.
    r.minimum = r.value - 4 * (r.value - minsco);
    r.maximum = r.value + 4 * (r.value - minsco);
    r.step = valueStep(4 * (maxsco - minsco));
    return r;
}

double predicted(const Result& r, std::int32_t j, double v)
{
    const model::linmultivar::VarFit& f = r.reg.fits[static_cast<std::size_t>(j - 1)];
    return f.intercept + v * f.slope;
}

Result compute(const TarrayDD& arr, std::int32_t M, std::int32_t N)
{
    Result r;
    r.M = M;
    r.N = N;
    r.arr = arr;
    numlib::fillmissingmean(r.arr);
    r.reg = model::linmultivar::compute(r.arr, M, N, model::linmultivar::MissingX::Filled);
    r.error = r.reg.error;
    if (!r.error.empty())
        return r;
    r.minsco = r.maxsco = r.arr[1][1];
    for (std::int32_t i = 2; i <= M; ++i) {
        r.minsco = std::min(r.minsco, r.arr[i][1]);
        r.maxsco = std::max(r.maxsco, r.arr[i][1]);
    }
    r.range = valueRange(r.minsco, r.maxsco);
    r.meanshape.assign(static_cast<std::size_t>(N), 0.0);
    for (std::int32_t j = 1; j <= N - 1; ++j)
        r.meanshape[static_cast<std::size_t>(j)] = predicted(r, j, r.range.value);
    return r;
}

} // namespace geometry::landlinreg
