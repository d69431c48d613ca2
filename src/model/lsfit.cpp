/*
 * Centres and scales the predictor columns, inverts their correlation matrix once and reuses that
 * inverse for each response, then turns the coefficients back to the original scale. fit() sets ok
 * as its last act, so a refusal leaves it false and the result arrays unfilled; callers must test
 * ok first. determinant() stands apart and works on its own copy of the matrix.
 */
#include "model/lsfit.h"

#include "numlib/linalg.h"

#include <cmath>

namespace model::lsfit {

Fit fit(const TarrayDD& data, std::int32_t n, const std::vector<std::int32_t>& xcols,
        const std::vector<std::int32_t>& ycols)
{
    Fit f;
    const auto p = static_cast<std::int32_t>(xcols.size()), m = static_cast<std::int32_t>(ycols.size());
    f.n = n;
    f.p = p;
    f.m = m;
    std::vector<double> mean(static_cast<std::size_t>(p) + 1, 0.0), len(static_cast<std::size_t>(p) + 1, 0.0);
    TarrayDD z(n + 1, p + 1);
    for (std::int32_t k = 1; k <= p; ++k) {
        const std::int32_t c = xcols[static_cast<std::size_t>(k - 1)];
        double s = 0.0;
        for (std::int32_t r = 1; r <= n; ++r)
            s += data[r][c];
        const double mk = s / n;
        double ss = 0.0;
        for (std::int32_t r = 1; r <= n; ++r)
            ss += (data[r][c] - mk) * (data[r][c] - mk);
        // A constant column (zeros included) is collinear with the constant;
        // equal values tell it where their mean's rounding leaves ss above 0.
        bool constant = true;
        // Three values of 0.1 sum to 0.30000000000000004 and their mean comes out as
        // 0.10000000000000002, so ss alone would let that column through. With n = 1 no pass is
        // made and the column counts as constant.
        for (std::int32_t r = 2; r <= n && constant; ++r)
            constant = data[r][c] == data[1][c];
        // The negated test also refuses a column whose ss is not a number.
        if (constant || !(ss > 0.0))
            return f;
        mean[static_cast<std::size_t>(k)] = mk;
        len[static_cast<std::size_t>(k)] = std::sqrt(ss);
        for (std::int32_t r = 1; r <= n; ++r)
            z[r][k] = (data[r][c] - mk) / len[static_cast<std::size_t>(k)];
    }
    TarrayDD C(p + 1, p + 1), rhs(p + 1, 2);
    for (std::int32_t j = 1; j <= p; ++j)
        for (std::int32_t k = 1; k <= p; ++k) {
            double s = 0.0;
            for (std::int32_t r = 1; r <= n; ++r)
                s += z[r][j] * z[r][k];
            C[j][k] = s;
        }
    if (p > 0) {
        int err = 0;
        // The inverse is left in C, which the slopes and variance factors below rely on; the
        // solution in rhs is not read.
        numlib::gaussjordan(C, p, rhs, 1, err, true);
        if (err != 0)
            return f;
    }
    f.B = TarrayDD(p + 1, m + 1);
    f.fitted = TarrayDD(n + 1, m + 1);
    f.resid = TarrayDD(n + 1, m + 1);
    f.sse.assign(static_cast<std::size_t>(m) + 1, 0.0);
    for (std::int32_t i = 1; i <= m; ++i) {
        const std::int32_t c = ycols[static_cast<std::size_t>(i - 1)];
        double ybar = 0.0;
        for (std::int32_t r = 1; r <= n; ++r)
            ybar += data[r][c];
        ybar /= n;
        std::vector<double> zy(static_cast<std::size_t>(p) + 1, 0.0), bz(static_cast<std::size_t>(p) + 1, 0.0);
        // Each z column sums to zero, so the raw responses can be used: subtracting ybar first
        // would change nothing but rounding.
        for (std::int32_t k = 1; k <= p; ++k)
            for (std::int32_t r = 1; r <= n; ++r)
                zy[static_cast<std::size_t>(k)] += z[r][k] * data[r][c];
        for (std::int32_t j = 1; j <= p; ++j)
            for (std::int32_t k = 1; k <= p; ++k)
                bz[static_cast<std::size_t>(j)] += C[j][k] * zy[static_cast<std::size_t>(k)];
        double constant = ybar;
        for (std::int32_t k = 1; k <= p; ++k) {
            // For x = 1, 2, 3 and y = 2, 4, 6: len = sqrt(2) and bz = 2 sqrt(2), so the slope is 2
            // and the constant 4 - 2 * 2 = 0.
            f.B[k][i] = bz[static_cast<std::size_t>(k)] / len[static_cast<std::size_t>(k)];
            constant -= f.B[k][i] * mean[static_cast<std::size_t>(k)];
        }
        f.B[0][i] = constant;
        for (std::int32_t r = 1; r <= n; ++r) {
            double v = ybar;
            for (std::int32_t k = 1; k <= p; ++k)
                v += bz[static_cast<std::size_t>(k)] * z[r][k];
            f.fitted[r][i] = v;
            f.resid[r][i] = data[r][c] - v;
            f.sse[static_cast<std::size_t>(i)] += f.resid[r][i] * f.resid[r][i];
        }
    }
    // Variance factors: slopes C_kk / len_k^2; the constant 1/n + v'Cv, v_k = mean_k / len_k.
    f.factor.assign(static_cast<std::size_t>(p) + 1, 0.0);
    double vcv = 0.0;
    for (std::int32_t j = 1; j <= p; ++j) {
        f.factor[static_cast<std::size_t>(j)] =
            C[j][j] / (len[static_cast<std::size_t>(j)] * len[static_cast<std::size_t>(j)]);
        for (std::int32_t k = 1; k <= p; ++k)
            vcv += mean[static_cast<std::size_t>(j)] / len[static_cast<std::size_t>(j)] * C[j][k] *
                   mean[static_cast<std::size_t>(k)] / len[static_cast<std::size_t>(k)];
    }
    // With x = 1, 2, 3 the slope's factor is 1/2 and the constant's 1/3 + 4/2 = 7/3; without
    // predictors it is 1/n.
    f.factor[0] = 1.0 / n + vcv;
    f.ok = true;
    return f;
}

bool determinant(const TarrayDD& a, std::int32_t m, double& det)
{
    TarrayDD lu = a;
    TarrayI indx(static_cast<std::size_t>(m) + 1, 0);
    double d = 1.0;
    if (!numlib::ludecomp(lu, m, indx, d))
        return false;
    // The product of the diagonal gives the determinant up to sign; d already carries the sign of
    // the row exchanges. det stays untouched when the matrix is singular.
    for (std::int32_t j = 1; j <= m; ++j)
        d *= lu[j][j];
    det = d;
    return true;
}

} // namespace model::lsfit
