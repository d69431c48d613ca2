/*
 * Turns rows of positive parts into log ratios. check comes first and its haszero is passed to
 * compute, which for each row replaces zeros if needed, transforms the parts and formats the
 * cells. A failure in any row gives up the whole block.
 */
#include "shell/datatools/compositional.h"

#include "base/format.h"
#include "numlib/descstat.h"
#include "numlib/numcore.h"

#include <cmath>

namespace compositional {

// The scan ends at the first value it refuses, so haszero is complete only when the returned text
// is empty.
std::string check(const numlib::Tmyarray& arr, bool& haszero)
{
    haszero = false;
    for (int i = 1; i <= arr.numrows; ++i)
        for (int j = 1; j <= arr.numcolumns; ++j) {
            const double v = arr.arr[i][j];
            if (v == MISSING)
                return kMissing;
            if (v < 0.0)
                return kNegative;
            if (v == 0.0)
                haszero = true;
        }
    return {};
}

bool replacezeros(TarrayE& y, int D, double zeroval)
{
    double s = 0.0;
    int c = 0;
    for (int j = 1; j <= D; ++j) {
        s += y[static_cast<std::size_t>(j)];
        if (y[static_cast<std::size_t>(j)] == 0.0)
            ++c;
    }
    if (c == 0)
        return true;
    // Scaling keeps the row sum: 0, 2, 8 with zeroval 0.5 gives the scale 0.95 and the parts 0.5,
    // 1.9, 7.6, again 10. In a row of zeros s is 0, but then the scale is not applied and each
    // part becomes zeroval.
    const double scale = 1.0 - c * zeroval / s;
    if (c < D && !(scale > 0.0))
        return false;
    for (int j = 1; j <= D; ++j) {
        double& x = y[static_cast<std::size_t>(j)];
        x = x == 0.0 ? zeroval : scale * x;
    }
    return true;
}

void transformrow(const TarrayE& y, int D, Transform transform, TarrayE& z)
{
    const auto at = [](int j) { return static_cast<std::size_t>(j); };
    if (transform == Transform::ALR) {
        for (int j = 1; j <= D; ++j)
            z[at(j)] = std::log(y[at(j)] / y[at(D)]);
        return;
    }
    const double g = numlib::geomeanvec(y);
    for (int j = 1; j <= D; ++j)
        z[at(j)] = std::log(y[at(j)] / g);
    if (transform == Transform::CLR)
        return;
    // Row k of the basis: -1 in columns 1..k, k in column k + 1, over sqrt(k + k^2);
    // z[k] only needs the CLR values up to k + 1, so the sums run forward in place.
    double prefix = 0.0;
    // w keeps the CLR values while z is overwritten. For w = -1, 0, 1 step 1 gives 1 / sqrt(2) =
    // 0.707 and step 2 gives (1 + 2) / sqrt(6) = 1.225.
    TarrayE w = z;
    for (int k = 1; k <= D - 1; ++k) {
        prefix += w[at(k)];
        z[at(k)] = (-prefix + k * w[at(k + 1)]) / std::sqrt(static_cast<double>(k) + static_cast<double>(k) * k);
    }
    z[at(D)] = 0.0;
}

Result compute(const numlib::Tmyarray& arr, bool haszero, double zeroval, Transform transform)
{
    Result result;
    result.error = kZero.refusal(zeroval);
    if (!result.error.empty())
        return result;
    const int n = arr.numrows;
    const int D = arr.numcolumns;
    result.cells.reserve(static_cast<std::size_t>(n) * static_cast<std::size_t>(D));
    TarrayE y(static_cast<std::size_t>(D) + 1);
    TarrayE z(static_cast<std::size_t>(D) + 1);
    for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= D; ++j)
            y[static_cast<std::size_t>(j)] = arr.arr[i][j];
        // haszero speaks for the whole block; replacezeros leaves a row without zeros unchanged.
        if (haszero && !replacezeros(y, D, zeroval))
            return {{}, kThresholdTooLarge};
        transformrow(y, D, transform, z);
        for (int j = 1; j <= D; ++j) {
            const double v = z[static_cast<std::size_t>(j)];
            if (!std::isfinite(v))
                return {{}, numlib::kInvalidOperation};
            result.cells.push_back(
                {arr.datacolnums[static_cast<std::size_t>(j)], arr.firstrow + i - 1, base::formatGeneral(v, 6, 2)});
        }
    }
    return result;
}

} // namespace compositional
