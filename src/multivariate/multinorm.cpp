/*
 * Tests whether the rows of a block follow a multivariate normal distribution and writes the
 * outcome as an HTML report. compute centres the data, forms the covariances S and correlations R,
 * and uses the eigenvalues of R both to refuse rank-deficient data and to decorrelate the columns
 * for the omnibus test. S is then inverted in place for the Mardia sums, so whatever needs the
 * covariances must come before that. Refusals return early with an error and no report; a failed
 * omnibus test is only a warning and the Mardia results still follow.
 */
#include "multivariate/multinorm.h"

#include "base/messages.h"
#include "numlib/cellchecks.h"
#include "numlib/eigen.h"
#include "numlib/linalg.h"
#include "numlib/matprod.h"
#include "numlib/reportwriter.h"
#include "numlib/specfun.h"

#include <cmath>

namespace multivariate::multinorm {

std::string check(const Input& in)
{
    if (in.n < 4 || in.p < 2)
        return kTooSmall;
    if (numlib::anymissing(in.x, in.n, in.p))
        return base::kMissingNotSupported;
    return {};
}

std::string rankmessage(int leading)
{
    return "Data do not have full rank. Suggest run test on PCA scores, first " + std::to_string(leading) + " axes";
}

Result compute(const Input& in, const Options& options, const base::ProgressCallback& progress)
{
    Result r;
    r.error = check(in);
    if (!r.error.empty())
        return r;
    const std::int32_t n = in.n, p = in.p;
    TarrayDD X(n + 1, p + 1);
    if (options.withinGroups) {
        // Rows of a missing label stay zero.
        for (std::int32_t g = 1; g <= in.groups; ++g)
            for (std::int32_t j = 1; j <= p; ++j) {
                double sum = 0;
                std::int32_t count = 0;
                for (std::int32_t i = 1; i <= n; ++i)
                    if (in.labels[static_cast<std::size_t>(i)] == g) {
                        sum += in.x[i][j];
                        ++count;
                    }
                const double mean = sum / count;
                for (std::int32_t i = 1; i <= n; ++i)
                    if (in.labels[static_cast<std::size_t>(i)] == g)
                        X[i][j] = in.x[i][j] - mean;
            }
    } else {
        for (std::int32_t i = 1; i <= n; ++i)
            for (std::int32_t j = 1; j <= p; ++j)
                X[i][j] = in.x[i][j];
    }
    // The moment sums of the omnibus test take no mean off, so the columns must be centred here in
    // both modes.
    for (std::int32_t j = 1; j <= p; ++j) {
        double sum = 0;
        for (std::int32_t i = 1; i <= n; ++i)
            sum += X[i][j];
        const double mean = sum / n;
        for (std::int32_t i = 1; i <= n; ++i)
            X[i][j] -= mean;
    }
    TarrayDD S = numlib::crossproducts(X, n, p);
    for (std::int32_t a = 1; a <= p; ++a)
        for (std::int32_t b = 1; b <= p; ++b)
            S[a][b] /= n - 1;
    for (std::int32_t j = 1; j <= p; ++j)
        if (std::abs(S[j][j]) < 1e-30) {
            r.error = kZeroVariance;
            return r;
        }
    TarrayDD R(p + 1, p + 1), E(p + 1, p + 1);
    for (std::int32_t a = 1; a <= p; ++a)
        for (std::int32_t b = 1; b <= p; ++b)
            R[a][b] = S[a][b] / (std::sqrt(S[a][a]) * std::sqrt(S[b][b]));
    TarrayE lambda(static_cast<std::size_t>(p) + 1, 0.0);
    int rotations = 0;
    numlib::jacobieigen(R, p, lambda, E, rotations, {});
    numlib::eigensort(lambda, E, p);
    // Relies on eigenvalues sorted from largest to smallest: if the third is the first below the
    // limit, the message suggests 2 axes. It also keeps the division by sqrt(lambda) below finite.
    for (std::int32_t k = 1; k <= p; ++k)
        if (lambda[static_cast<std::size_t>(k)] < 1e-10) {
            r.error = rankmessage(k - 1);
            return r;
        }

    // Doornik and Hansen: the rows transformed to uncorrelated unit variables.
    TarrayDD H(p + 1, p + 1);
    // H is the inverse square root of R, with column j also divided by the standard deviation of
    // variable j, so that it applies to the centred but unscaled rows of X.
    for (std::int32_t i = 1; i <= p; ++i)
        for (std::int32_t j = 1; j <= p; ++j) {
            double s = 0;
            for (std::int32_t k = 1; k <= p; ++k)
                s += E[i][k] * E[j][k] / std::sqrt(lambda[static_cast<std::size_t>(k)]);
            H[i][j] = s / std::sqrt(S[j][j]);
        }
    r.omnibus = true;
    const double v = n;
    for (std::int32_t i = 1; i <= p && r.omnibus; ++i) {
        double s2 = 0, s3 = 0, s4 = 0;
        for (std::int32_t row = 1; row <= n; ++row) {
            double y = 0;
            for (std::int32_t j = 1; j <= p; ++j)
                y += H[i][j] * X[row][j];
            s2 += y * y;
            s3 += y * y * y;
            s4 += y * y * y * y;
        }
        // Sums replace moments: (s3 / n) / (s2 / n)^1.5 reduces to sqrt(n) * s3 / s2^1.5, and the
        // kurtosis likewise to n * s4 / s2^2.
        const double s = std::sqrt(v) * s3 / std::pow(s2, 1.5);
        const double b2 = v * s4 / (s2 * s2);
        double beta = 3 * (v * v + 27 * v - 70) * (v + 1) * (v + 3) / ((v - 2) * (v + 5) * (v + 7) * (v + 9));
        if (beta < 1)
            beta = 1;
        const double w2 = std::sqrt(2 * (beta - 1)) - 1;
        // At w2 of 1 or less the logarithm below is zero, negative or undefined, and delta has no
        // finite value. With n = 7, beta is 40320 / 13440 = 3 and w2 = 2 - 1 = 1, which fails; n =
        // 8 gives about 1.067 and passes.
        if (w2 <= 1) {
            r.omnibus = false;
            break;
        }
        const double delta = 1 / std::sqrt(std::log(std::sqrt(w2)));
        const double y = s * std::sqrt((w2 - 1) / 2 * (v + 1) * (v + 3) / (6 * (v - 2)));
        const double z1 = delta * std::log(y + std::sqrt(y * y + 1));
        const double d = (v - 3) * (v + 1) * (v * v + 15 * v - 4);
        const double a = (v - 2) * (v + 5) * (v + 7) * (v * v + 27 * v - 70) / (6 * d);
        const double c = (v - 7) * (v + 5) * (v + 7) * (v * v + 2 * v - 5) / (6 * d);
        const double k = (v + 5) * (v + 7) * (v * v * v + 37 * v * v + 11 * v - 313) / (12 * d);
        const double alpha = a + s * s * c;
        if (alpha <= 0) {
            r.omnibus = false;
            break;
        }
        const double chi = (b2 - 1 - s * s) * 2 * k;
        const double z2 = (std::cbrt(std::abs(chi) / (2 * alpha)) - 1 + 1 / (9 * alpha)) * std::sqrt(9 * alpha);
        r.Ep += z1 * z1 + z2 * z2;
    }
    // Ep may hold a partial sum at this point, so it counts only while omnibus is true.
    if (!r.omnibus)
        r.warnings.push_back(kOmnibusFailed);

    TarrayDD b(p + 1, 2);
    int err = 0;
    numlib::gaussjordan(S, p, b, 1, err, true);
    if (err != 0) {
        r.error = kSingular;
        return r;
    }
    // Mardia: D[r][s] = x_r' S^-1 x_s formed row by row, never stored.
    const TarrayDD W = numlib::matmul(X, S, n, p, p);
    double sum3 = 0, sum2 = 0;
    for (std::int32_t i = 1; i <= n; ++i) {
        const double* w = W[i].data();
        for (std::int32_t s = 1; s <= n; ++s) {
            const double* x = X[s].data();
            double d = 0;
            for (std::int32_t j = 1; j <= p; ++j)
                d += w[j] * x[j];
            sum3 += d * d * d;
            if (s == i)
                sum2 += d * d;
        }
        base::step(progress, i, n);
    }
    r.b1p = sum3 / (static_cast<double>(n) * n);
    // In exact arithmetic this mean of cubes cannot be negative, so a negative value marks
    // rounding trouble.
    if (r.b1p < 0) {
        r.b1p = 0.0001;
        r.warnings.push_back(kIllConditioned);
    }
    r.b2p = sum2 / n;
    r.df = p * (p + 1.0) * (p + 2.0) / 6;
    r.A = n * r.b1p / 6;
    r.pskew = numlib::gammaq(r.df / 2, r.A / 2);
    // The factor tends to 1 as n grows: n = 10 and p = 2 give 3 * 11 * 13 / (10 * 27), about 1.59.
    const double kappa = (p + 1.0) * (n + 1.0) * (n + 3.0) / (n * ((n + 1.0) * (p + 1.0) - 6));
    r.Ac = n * r.b1p * kappa / 6;
    r.pcorrected = numlib::gammaq(r.df / 2, r.Ac / 2);
    // Under normality b2p has mean p(p + 2) and variance 8p(p + 2) / n. For p = 2 and n = 16 these
    // are 8 and 4, so a b2p of 12 gives z = 2.
    r.z = (r.b2p - p * (p + 2.0)) / std::sqrt(8.0 * p * (p + 2.0) / n);
    // Two-sided: half of erfcomp at the negated argument is the normal distribution function at
    // |z|, so |z| = 1.96 gives 0.975 and p = 0.05.
    r.pkurt = 2 * (1 - numlib::erfcomp(-std::abs(r.z) / std::sqrt(2.0)) / 2);
    // Ep adds two squared normal scores per column, hence 2p degrees of freedom, halved to p for
    // gammaq.
    if (r.omnibus)
        r.pomnibus = numlib::gammaq(p, r.Ep / 2);

    numlib::ReportWriter w;
    w.text("<b>Mardia tests</b><br><br>");
    w.text("<b>Parameter<ind x=\"100\">Value<ind x=\"200\">Statistic<ind x=\"300\">df<ind x=\"350\"><i>p</i> "
           "(normal)</b><br>");
    w.text("<b>Skewness:</b>")
        .tab(100)
        .num(r.b1p, 4)
        .tab(200)
        .num(r.A, 4)
        .tab(300)
        .text(numlib::wholenumber(r.df))
        .tab(350)
        .num(r.pskew, 4)
        .br();
    // The value cell stays empty because the correction rescales the statistic, not b1p.
    w.text("<b>Skewness, small<br>sample corrected:</b>")
        .tab(200)
        .num(r.Ac, 4)
        .tab(300)
        .text(numlib::wholenumber(r.df))
        .tab(350);
    w.num(r.pcorrected, 4).br();
    w.text("<b>Kurtosis:</b>").tab(100).num(r.b2p, 4).tab(200).num(r.z, 4).tab(350).num(r.pkurt, 4).br().br();
    w.text("<b>Doornik and Hansen omnibus</b><br>");
    w.text("<b><i>E<sub>p</sub></i>:</b>").tab(100);
    r.omnibus ? w.num(r.Ep, 4) : w.text("N/A");
    w.br().text("<b><i>p</i> (normal):</b>").tab(100);
    r.omnibus ? w.num(r.pomnibus, 4) : w.text("N/A");
    w.br();
    r.report = std::move(w).str();
    return r;
}

} // namespace multivariate::multinorm
