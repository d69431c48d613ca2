/*
 * Splits the scatter of the data into a part within and a part between groups and derives the test
 * statistics from the eigenvalues of one relative to the other. Work runs in two stages: fit does
 * the matrix work once, and test turns the stored Fit into statistics for a given number of
 * constraints, so a new count needs no new fit. The pairwise tests reuse the group means and the
 * inverted covariance kept in the same Fit. The last two functions only format a Result. A Fit
 * whose error is set stops early and carries no matrices, so test must not be called on it.
 */
#include "multivariate/manova.h"

#include "base/messages.h"
#include "multivariate/distperm.h"
#include "numlib/cellchecks.h"
#include "numlib/eigen.h"
#include "numlib/linalg.h"
#include "numlib/matprod.h"
#include "numlib/reportwriter.h"
#include "numlib/specfun.h"

#include <algorithm>
#include <cmath>

namespace multivariate::manova {

namespace {

// The cross products of rows `rows` about `mean`, added to A.
void addcrossproducts(const Input& in, const std::vector<std::int32_t>& rows, const std::vector<double>& mean,
                      TarrayDD& A)
{
    for (std::int32_t a = 1; a <= in.p; ++a)
        for (std::int32_t b = 1; b <= in.p; ++b) {
            double s = 0;
            for (std::int32_t i : rows)
                s +=
                    (in.x[i][a] - mean[static_cast<std::size_t>(a)]) * (in.x[i][b] - mean[static_cast<std::size_t>(b)]);
            // Adding instead of assigning lets fit pool all groups into one matrix by calling this
            // once per group with that group's own mean.
            A[a][b] += s;
        }
}

// The rows must not be empty, since the sums are divided by their count; check guarantees at least
// two rows in each group.
std::vector<double> meanof(const Input& in, const std::vector<std::int32_t>& rows)
{
    std::vector<double> m(static_cast<std::size_t>(in.p) + 1, 0.0);
    for (std::int32_t i : rows)
        for (std::int32_t j = 1; j <= in.p; ++j)
            m[static_cast<std::size_t>(j)] += in.x[i][j];
    for (std::int32_t j = 1; j <= in.p; ++j)
        m[static_cast<std::size_t>(j)] /= static_cast<double>(rows.size());
    return m;
}

} // namespace

std::string check(const Input& in)
{
    if (in.N < 4 || in.p < 2)
        return kTooSmall;
    // This bound alone does not make W invertible. Its rank is at most N - k, so 10 rows in 4
    // groups with 7 variables pass here although the rank is at most 6; fit records that case
    // through inverted.
    if (in.p >= in.N)
        return kTooManyVariables;
    if (in.k < 2)
        return kTooFewGroups;
    for (std::int32_t i = 1; i <= in.N; ++i)
        if (in.labels[static_cast<std::size_t>(i)] == MISSING_LABEL)
            return distperm::kMissingGroup;
    // Every number from 1 to k must occur at least twice. That also gives N >= 2k, which keeps the
    // divisor N - k in fit positive.
    for (std::int32_t g = 1; g <= in.k; ++g) {
        std::int32_t size = 0;
        for (std::int32_t i = 1; i <= in.N; ++i)
            size += in.labels[static_cast<std::size_t>(i)] == g;
        if (size < 2)
            return kSmallGroup;
    }
    if (numlib::anymissing(in.x, in.N, in.p))
        return base::kMissingNotSupported;
    return {};
}

Fit fit(const Input& in)
{
    Fit f;
    f.error = check(in);
    if (!f.error.empty())
        return f;
    const std::int32_t N = in.N, p = in.p, k = in.k;
    f.N = N;
    f.p = p;
    f.k = k;
    f.means = TarrayDD(k + 1, p + 1);
    f.sizes.assign(static_cast<std::size_t>(k) + 1, 0);
    TarrayDD W(p + 1, p + 1), T(p + 1, p + 1), B(p + 1, p + 1);
    std::vector<std::int32_t> all;
    for (std::int32_t g = 1; g <= k; ++g) {
        std::vector<std::int32_t> rows;
        for (std::int32_t i = 1; i <= N; ++i)
            if (in.labels[static_cast<std::size_t>(i)] == g)
                rows.push_back(i);
        const std::vector<double> m = meanof(in, rows);
        for (std::int32_t j = 1; j <= p; ++j)
            f.means[g][j] = m[static_cast<std::size_t>(j)];
        f.sizes[static_cast<std::size_t>(g)] = static_cast<std::int32_t>(rows.size());
        addcrossproducts(in, rows, m, W);
    }
    for (std::int32_t i = 1; i <= N; ++i)
        all.push_back(i);
    addcrossproducts(in, all, meanof(in, all), T);
    // Total scatter is the sum of the within and between parts, so the between part comes by
    // subtraction and may carry small rounding errors.
    for (std::int32_t a = 1; a <= p; ++a)
        for (std::int32_t b = 1; b <= p; ++b)
            B[a][b] = T[a][b] - W[a][b];

    // W^(-1/2) from the eigenvectors of W.
    TarrayDD Wc = W, E(p + 1, p + 1);
    TarrayE e(static_cast<std::size_t>(p) + 1, 0.0);
    int rotations = 0;
    numlib::jacobieigen(Wc, p, e, E, rotations, {});
    numlib::eigensort(e, E, p);
    // The eigenvalues are replaced by their inverse square roots. A value of zero or below has
    // none, so it gets a huge finite weight instead of a division by zero or the root of a
    // negative number.
    for (std::int32_t j = 1; j <= p; ++j)
        e[static_cast<std::size_t>(j)] =
            e[static_cast<std::size_t>(j)] > 0 ? 1 / std::sqrt(e[static_cast<std::size_t>(j)]) : 1e20;
    TarrayDD Wh(p + 1, p + 1);
    for (std::int32_t a = 1; a <= p; ++a)
        for (std::int32_t b = 1; b <= p; ++b) {
            double s = 0;
            for (std::int32_t j = 1; j <= p; ++j)
                s += E[a][j] * e[static_cast<std::size_t>(j)] * E[b][j];
            Wh[a][b] = s;
        }
    // Wh B Wh has the same eigenvalues as the inverse of W times B, but is symmetric, which the
    // Jacobi method requires. The loop after it averages mirrored entries because rounding in the
    // two products can leave them slightly different.
    TarrayDD M = numlib::matmul(numlib::matmul(Wh, B, p, p, p), Wh, p, p, p);
    for (std::int32_t a = 1; a <= p; ++a)
        for (std::int32_t b = 1; b < a; ++b)
            M[a][b] = M[b][a] = (M[a][b] + M[b][a]) / 2;
    TarrayDD evec(p + 1, p + 1);
    f.eval.assign(static_cast<std::size_t>(p) + 1, 0.0);
    numlib::jacobieigen(M, p, f.eval, evec, rotations, {});
    numlib::eigensort(f.eval, evec, p);
    double sum = 0;
    // In exact arithmetic no eigenvalue here is negative, so a negative one is rounding and
    // becomes 0. This keeps each factor 1 / (1 + eigenvalue) in test at 1 or below.
    for (std::int32_t j = 1; j <= p; ++j) {
        if (f.eval[static_cast<std::size_t>(j)] < 0)
            f.eval[static_cast<std::size_t>(j)] = 0;
        sum += f.eval[static_cast<std::size_t>(j)];
    }
    if (sum == 0)
        f.warnings.push_back(kFailed);

    // The pooled within-group covariance, inverted.
    f.covWinv = TarrayDD(p + 1, p + 1);
    // covWinv first receives the covariance itself and is then inverted in place. It holds the
    // inverse only when err stays 0, so readers must look at inverted first. The right-hand side
    // is a dummy column, as only the inverse is wanted.
    for (std::int32_t a = 1; a <= p; ++a)
        for (std::int32_t b = 1; b <= p; ++b)
            f.covWinv[a][b] = W[a][b] / (N - k);
    TarrayDD rhs(p + 1, 2);
    int err = 0;
    numlib::gaussjordan(f.covWinv, p, rhs, 1, err, true);
    f.inverted = err == 0;
    return f;
}

// Needs a Fit with inverted set. The inner sum is one row of the inverse times the mean
// difference, and the outer sum completes the quadratic form. With sizes 10 and 15 and d2 = 2, t2
// is 2 * 150 / 25 = 12.
void hotelling(const Fit& f, std::int32_t g1, std::int32_t g2, double& d2, double& t2)
{
    d2 = 0;
    for (std::int32_t a = 1; a <= f.p; ++a) {
        double s = 0;
        for (std::int32_t b = 1; b <= f.p; ++b)
            s += f.covWinv[a][b] * (f.means[g1][b] - f.means[g2][b]);
        d2 += (f.means[g1][a] - f.means[g2][a]) * s;
    }
    const double ma = f.sizes[static_cast<std::size_t>(g1)], mb = f.sizes[static_cast<std::size_t>(g2)];
    t2 = d2 * ma * mb / (ma + mb);
}

// Rescales the squared distance to an F value and takes its tail from the incomplete beta
// function. For sizes 5 and 5, p = 2, c = 0 and d2 = 4, df2 is 7, F is 25 * 7 * 4 / (10 * 8 * 2) =
// 4.375 and the tail about 0.0585. c must stay below p, or pp would be zero or negative.
double hotellingp(double ma, double mb, std::int32_t p, std::int32_t c, double d2)
{
    const double pp = p - c;
    const double df2 = ma + mb - pp - 1;
    const double F = ma * mb * df2 * d2 / ((ma + mb) * (ma + mb - 2) * pp);
    return numlib::incbeta(df2 / 2, pp / 2, df2 / (df2 + pp * F));
}

Result test(const Fit& f, std::int32_t c)
{
    Result r;
    const std::int32_t p = f.p, k = f.k, N = f.N;
    const double pp = p - c, q = k - 1;
    for (std::int32_t i = 1; i <= p; ++i)
        r.wilks *= 1 / (1 + f.eval[static_cast<std::size_t>(i)]);
    // This is Rao's F approximation. With p' = 3 and q = 2, s is sqrt(32 / 8) = 2; for N = 30 and
    // k = 3, rr is 26 and u is 2, so df1 = 6 and df2 = 50. Small cases such as p' = 2 with q = 1
    // make the denominator zero, and s is then 1.
    const double s = pp * pp + q * q - 5 > 0 ? std::sqrt((pp * pp * q * q - 4) / (pp * pp + q * q - 5)) : 1;
    const double rr = N - k - (pp - k + 2) / 2;
    const double u = (pp * q - 2) / 2;
    r.df1 = pp * q;
    r.df2 = rr * s - u;
    const double root = std::pow(r.wilks, 1 / s);
    r.F = (1 - root) / root * r.df2 / r.df1;
    if (r.df2 < 1)
        r.warnings.push_back(kFewCases);
    // When all eigenvalues are 0, lambda is 1 and F is 0. That lands in the else branch, as does a
    // NaN, and pW keeps its default of 1.
    if (r.F > 0) {
        r.pW = numlib::incbeta(r.df2 / 2, r.df1 / 2, r.df2 / (r.df2 + r.df1 * r.F));
        if (r.pW > 1)
            r.pW = 2 - r.pW;
    } else {
        r.wilksError = true;
    }
    for (std::int32_t i = 1; i <= p; ++i)
        r.V += f.eval[static_cast<std::size_t>(i)] / (1 + f.eval[static_cast<std::size_t>(i)]);
    const double sP = q > pp ? pp : q;
    r.df1P = pp * q;
    r.df2P = sP * (N - k - pp + sP);
    // Constraints lower sP but not V, which still sums over all p eigenvalues, so the ratio can
    // reach 1. F would then divide by zero or turn negative, hence the flag and a p of 0.
    if (r.V / sP < 1) {
        r.FP = ((r.V / sP) / r.df1P) / ((1 - r.V / sP) / r.df2P);
        r.pP = numlib::incbeta(r.df2P / 2, r.df1P / 2, r.df2P / (r.df2P + r.df1P * r.FP));
        if (r.pP > 1)
            r.pP = 2 - r.pP;
    } else {
        r.big = true;
        r.pP = 0;
    }

    r.pvals = TarrayDD(k + 1, k + 1);
    r.d2 = TarrayDD(k + 1, k + 1);
    TarrayDD tested(k + 1, k + 1);
    for (std::int32_t i = 1; i <= k; ++i)
        for (std::int32_t j = 1; j < i; ++j) {
            const double ni = f.sizes[static_cast<std::size_t>(i)], nj = f.sizes[static_cast<std::size_t>(j)];
            double d2 = kUntested, pv = kUntested;
            // The pair needs ni + nj - p - 1 above zero for its second degrees of freedom. With p
            // = 3, groups of 2 and 2 are left untested, while 2 and 3 are tested.
            if (f.inverted && ni + nj > p + 1) {
                double t2 = 0;
                hotelling(f, i, j, d2, t2);
                pv = hotellingp(ni, nj, p, c, d2);
            }
            r.pvals[i][j] = r.pvals[j][i] = pv;
            r.d2[i][j] = r.d2[j][i] = d2;
            // holmmarks gets its own marker for missing pairs, because kUntested is -1 and would
            // otherwise rank as the smallest p value.
            tested[i][j] = tested[j][i] = pv == kUntested ? numlib::pairwise::kNotComputed : pv;
        }
    r.marks = numlib::pairwise::holmmarks(tested, k);
    return r;
}

numlib::pairwise::Cells cells(const Result& r, std::int32_t k, int mode)
{
    namespace pw = numlib::pairwise;
    pw::Cells out(static_cast<std::size_t>(k) + 1, std::vector<pw::Cell>(static_cast<std::size_t>(k) + 1));
    const double K = k * (k - 1) / 2.0;
    for (std::int32_t i = 1; i <= k; ++i)
        for (std::int32_t j = 1; j <= k; ++j) {
            if (i == j)
                continue;
            pw::Cell& cell = out[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
            const double stored = mode == 3 ? r.d2[i][j] : r.pvals[i][j];
            if (stored == kUntested) {
                cell.text = "fail";
                continue;
            }
            // K is the number of pairs. With k = 4 it is 6, so p = 0.01 shows as 0.06 and is not
            // painted, while p = 0.3 is capped at 1.
            const double v = mode == 2 ? std::min(1.0, K * stored) : stored;
            cell.text = numlib::num(v, 5);
            // Mode 1 paints by the sequential marks although the text is the uncorrected p. Mode 3
            // matches neither test and stays plain.
            const bool paint = mode == 0 || mode == 2
                                   ? v < 0.05
                                   : mode == 1 && r.marks[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
            cell.color = paint ? pw::kSignificant : pw::kPlain;
        }
    return out;
}

std::string report(const Result& r)
{
    numlib::ReportWriter w;
    // Each row pairs a Wilks figure on the left with its Pillai counterpart on the right. The
    // words "error" and "Big" replace figures that test could not compute.
    const auto row = [&](const char* left, const std::string& lv, const char* right, const std::string& rv) {
        w.text(left).tab(100).text(lv).tab(200).text(right).tab(300).text(rv).br();
    };
    row("<b>Wilks\u00b4 lambda:</b>", numlib::num(r.wilks, 4), "<b>Pillai trace:</b>", numlib::num(r.V, 4));
    row("<b>df1:</b>", numlib::num(r.df1, 4), "<b>df1:</b>", numlib::num(r.df1P, 4));
    row("<b>df2:</b>", numlib::num(r.df2, 4), "<b>df2:</b>", numlib::num(r.df2P, 4));
    row("<b><i>F</i>:</b>", r.wilksError ? "error" : numlib::num(r.F, 4), "<b><i>F</i>:</b>",
        r.big ? "Big" : numlib::num(r.FP, 4));
    row("<b><i>p</i> (same):</b>", r.wilksError ? "error" : numlib::num(r.pW, 4), "<b><i>p</i> (same):</b>",
        numlib::num(r.pP, 4));
    return std::move(w).str();
}

} // namespace multivariate::manova
