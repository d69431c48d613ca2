/*
 * Computes size-corrected values for a block of measurements and returns them as cell texts, or a
 * refusal with nothing to write. Missing values are filled first; then either each column is
 * scaled by its log-log slope against the first column, or every row is projected off the main
 * axis of the covariance matrix. Both ways fill the same matrix y, which one final loop checks and
 * formats. Matrices are indexed from 1, so they are sized one larger than the data.
 */
#include "shell/datatools/remsizedist.h"

#include "base/format.h"
#include "base/index.h"
#include "base/refusals.h"
#include "numlib/descstat.h"
#include "numlib/eigen.h"
#include "numlib/numcore.h"
#include "shell/commands/transforms.h"

#include <cmath>

namespace remsizedist {

namespace {

using base::at;

Result refused(std::string_view text)
{
    Result r;
    r.error = std::string(text);
    r.failed = true;
    return r;
}

bool allPositive(const TarrayDD& x, int M, int N)
{
    // The negated test also turns down NaN, which a plain `<= 0.0` would let through.
    for (int i = 1; i <= M; ++i)
        for (int k = 1; k <= N; ++k)
            if (!(x[i][k] > 0.0))
                return false;
    return true;
}

} // namespace

std::string check(const numlib::Tmyarray& arr)
{
    // With one row the divisor M - 1 in covar would be zero.
    return arr.numrows < 2 ? base::kTwoRowsRequired : "";
}

void covar(const TarrayDD& x, TarrayDD& carr, int M, int N)
{
    carr = TarrayDD(at(N) + 1, at(N) + 1);
    TarrayE mean(at(N) + 1, 0.0);
    for (int j = 1; j <= N; ++j) {
        double s = 0.0;
        for (int i = 1; i <= M; ++i)
            s += x[i][j];
        mean[at(j)] = s / M;
    }
    // The matrix is symmetric, so the upper half is computed and mirrored.
    for (int j = 1; j <= N; ++j)
        for (int l = j; l <= N; ++l) {
            double s = 0.0;
            for (int i = 1; i <= M; ++i)
                s += (x[i][j] - mean[at(j)]) * (x[i][l] - mean[at(l)]);
            carr[j][l] = carr[l][j] = s / (M - 1);
        }
}

Result burnaby(const numlib::Tmyarray& arr, Method method)
{
    const int M = arr.numrows;
    const int N = arr.numcolumns;
    TarrayDD x = arr.arr;
    // This must come first, since the MISSING marker would otherwise enter the means and
    // logarithms as a number.
    numlib::fillmissingmean(x);
    TarrayDD y(at(M) + 1, at(N) + 1);

    if (method == Method::AlloStandard) {
        if (!allPositive(x, M, N))
            return refused(shell::kLogNonPositive);
        double s = 0.0;
        for (int i = 1; i <= M; ++i)
            s += x[i][1];
        s /= M;
        TarrayE lx(at(M) + 1), ly(at(M) + 1), sig(at(M) + 1, 1.0);
        for (int i = 1; i <= M; ++i)
            lx[at(i)] = std::log(x[i][1]);
        for (int k = 1; k <= N; ++k) {
            for (int i = 1; i <= M; ++i)
                ly[at(i)] = std::log(x[i][k]);
            double a = 0, b = 0, siga = 0, sigb = 0, chi2 = 0, q = 0;
            bool failed = false;
            numlib::linefit(lx, ly, M, sig, 0, a, b, siga, sigb, chi2, q, false, failed);
            if (failed)
                return refused(shell::kZeroVariationX);
            // The fitted slope b rescales the value to the mean s of the first column. With s =
            // 10, a first value of 5 and b = 2, a value of 3 becomes 3 * 2^2 = 12. The first
            // column is fitted against itself with slope 1, so it becomes s throughout.
            for (int i = 1; i <= M; ++i)
                y[i][k] = x[i][k] * std::pow(s / x[i][1], b);
        }
    } else {
        if (method == Method::AlloBurnaby) {
            if (!allPositive(x, M, N))
                return refused(shell::kLogNonPositive);
            for (int i = 1; i <= M; ++i)
                for (int k = 1; k <= N; ++k)
                    x[i][k] = std::log10(x[i][k]);
        }
        TarrayDD c;
        covar(x, c, M, N);
        TarrayE d;
        TarrayDD v(at(N) + 1, at(N) + 1);
        int iterations = 0;
        numlib::eigensym(c, N, d, v, iterations, false);
        // A non-zero count is taken as failure here; the empty text keeps the caller from showing
        // a second message.
        if (iterations != 0)
            return refused("");
        numlib::eigensort(d, v, N);
        double vv = 0.0;
        for (int l = 1; l <= N; ++l)
            vv += v[l][1] * v[l][1];
        TarrayDD F(at(N) + 1, at(N) + 1);
        // Dividing by the squared length vv makes the projection independent of how the axis is
        // scaled. For the axis (1, 1), vv is 2 and F is 0.5 on the diagonal and -0.5 beside it, so
        // the row (3, 5) becomes (-1, 1). Allometric results stay in log10 units.
        for (int l = 1; l <= N; ++l)
            for (int k = 1; k <= N; ++k)
                F[l][k] = (l == k ? 1.0 : 0.0) - v[l][1] * v[k][1] / vv;
        for (int i = 1; i <= M; ++i)
            for (int k = 1; k <= N; ++k) {
                double s = 0.0;
                for (int l = 1; l <= N; ++l)
                    s += x[i][l] * F[l][k];
                y[i][k] = s;
            }
    }

    Result r;
    r.cells.reserve(at(M) * at(N));
    for (int k = 1; k <= N; ++k)
        for (int i = 1; i <= M; ++i) {
            // One value that is not finite refuses the whole block, even in a cell that would have
            // been skipped as missing.
            if (!std::isfinite(y[i][k]))
                return refused(numlib::kInvalidOperation);
            // A cell that was missing stays so: its filled value was only for the computation.
            if (arr.arr[i][k] == MISSING)
                continue;
            r.cells.push_back({arr.datacolnums[at(k)], arr.firstrow + i - 1, base::formatGeneral(y[i][k], 7, 2)});
        }
    return r;
}

} // namespace remsizedist
