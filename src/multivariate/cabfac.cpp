/*
 * Carries out a Q-mode factor analysis and uses it as a transfer function from taxa to one
 * environmental variable. prepare scales the rows and finds the eigenvectors; compute rotates the
 * first k of them, takes each sample's loadings and regresses the variable on their quadratic
 * terms. crossvalidate repeats that whole chain on the training rows of each fold, while
 * transferFunction and reconstruct carry a fitted model over to new samples. All of these paths
 * share rotate, loadings, termsOf and predict, so a change to one of them alters fitted,
 * cross-validated and reconstructed values alike.
 */
#include "multivariate/cabfac.h"

#include "base/index.h"
#include "base/messages.h"
#include "base/parallel.h"
#include "multivariate/constrained.h"
#include "numlib/descstat.h"
#include "numlib/eigen.h"
#include "numlib/linalg.h"
#include "numlib/matprod.h"
#include "numlib/numcore.h"
#include "numlib/random.h"
#include "numlib/rotations.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace multivariate::cabfac {

namespace {

constexpr double kNA = std::numeric_limits<double>::quiet_NaN();

using base::at;

// Rows given as pointers to their values 1..n.
using Rows = std::vector<const double*>;

// Holds all n eigenpairs, column k of vectors belonging to lambda[k]; retained counts the leading
// ones that may serve as factors and truncates nothing.
struct Eigen {
    TarrayE lambda;
    TarrayDD vectors;
    std::int32_t retained = 0;
};

Eigen eigenOf(const Rows& rows, std::int32_t n)
{
    TarrayDD c(n + 1, n + 1);
    for (const double* a : rows)
        for (std::int32_t p = 1; p <= n; ++p) {
            // A zero cell adds nothing to row p of the cross-products, so its inner loop is
            // skipped; only the lower triangle, q <= p, is filled.
            if (a[p] == 0)
                continue;
            double* cp = c.row(p);
            for (std::int32_t q = 1; q <= p; ++q)
                cp[q] += a[p] * a[q];
        }
    Eigen e;
    e.vectors.setlength(n + 1, n + 1);
    int iterations = 0;
    numlib::eigensym(c, n, e.lambda, e.vectors, iterations, true);
    numlib::eigensort(e.lambda, e.vectors, n);
    // Counting stops at the first eigenvalue below the floor, which is right only after the sort
    // into descending order: 2.1, 0.7, 0.00005 gives 2.
    while (e.retained < std::min(n, kMaxRetained) && e.lambda[at(e.retained + 1)] >= kEigenFloor)
        ++e.retained;
    return e;
}

// The rotated eigenvectors (n x k): varimax of the rows' scores on the first
// k eigenvectors. False when the rotation is undefined (a row without scores).
bool rotate(const Rows& rows, const TarrayDD& vectors, std::int32_t n, std::int32_t k, TarrayDD& uss)
{
    const auto m = static_cast<std::int32_t>(rows.size());
    // The rotation is worked out from the rows' scores, and more factors than rows are refused
    // before any scores are computed.
    if (k > m)
        return false;
    TarrayDD s(m + 1, k + 1);
    for (std::int32_t r = 1; r <= m; ++r) {
        const double* a = rows[at(r - 1)];
        for (std::int32_t c = 1; c <= k; ++c) {
            double sum = 0;
            for (std::int32_t i = 1; i <= n; ++i)
                sum += a[i] * vectors[i][c];
            s[r][c] = sum;
        }
    }
    TarrayDD t(k + 1, k + 1);
    TarrayE h(at(m) + 1, 0.0);
    // A NumericError from varimax becomes a plain false, so one failed fold or file ends as NaN
    // values instead of an exception reaching the caller.
    try {
        numlib::varimax(k, m, 0, s, t, h);
    } catch (const numlib::NumericError&) {
        return false;
    }
    // The rotation found on the m x k scores is applied to the n x k eigenvectors, so that
    // loadings can project any scaled row, including one that took no part in the rotation.
    uss = numlib::matmul(vectors, t, n, k, k);
    return true;
}

// The loadings g[1..k] of a scaled row.
std::vector<double> loadings(const double* a, const TarrayDD& uss, std::int32_t n, std::int32_t k)
{
    std::vector<double> g(at(k) + 1, 0.0);
    for (std::int32_t i = 1; i <= n; ++i) {
        if (a[i] == 0)
            continue;
        const double* u = uss.row(i);
        for (std::int32_t c = 1; c <= k; ++c)
            g[at(c)] += a[i] * u[c];
    }
    return g;
}

// The regressors: 1, the squares, the cross-products (first index outer), the linear terms.
std::vector<double> termsOf(const std::vector<double>& g, std::int32_t k)
{
    // The order here fixes the meaning of every coefficient in b, stored ones included. For k = 2
    // the terms are 1, g1², g2², g1g2, g1, g2: six, matching k(k + 3)/2 + 1.
    std::vector<double> x;
    x.reserve(at(tffile::coefficientCount(k)) + 1);
    x.push_back(0.0); // 1-based
    x.push_back(1.0);
    for (std::int32_t p = 1; p <= k; ++p)
        x.push_back(g[at(p)] * g[at(p)]);
    for (std::int32_t p = 1; p < k; ++p)
        for (std::int32_t q = p + 1; q <= k; ++q)
            x.push_back(g[at(p)] * g[at(q)]);
    for (std::int32_t p = 1; p <= k; ++p)
        x.push_back(g[at(p)]);
    return x;
}

// The length of b decides how many terms are summed, so x must come from termsOf with the same k
// that b was fitted with.
double predict(const TarrayE& b, const std::vector<double>& x)
{
    double sum = 0;
    for (std::size_t j = 1; j < b.size(); ++j)
        sum += b[j] * x[j];
    return sum;
}

// Least squares of y on the regressors by the normal equations; false when
// X'X is singular.
bool regress(const std::vector<std::vector<double>>& x, const std::vector<double>& y, std::int32_t K, TarrayE& b)
{
    TarrayDD xtx(K + 1, K + 1), xty(K + 1, 2);
    for (std::size_t r = 0; r < x.size(); ++r) {
        const std::vector<double>& xr = x[r];
        for (std::int32_t p = 1; p <= K; ++p) {
            for (std::int32_t q = 1; q <= p; ++q)
                xtx[p][q] += xr[at(p)] * xr[at(q)];
            xty[p][1] += xr[at(p)] * y[r];
        }
    }
    // The sums above fill only the lower triangle; it is mirrored here so that the solver gets the
    // full symmetric matrix.
    for (std::int32_t p = 1; p <= K; ++p)
        for (std::int32_t q = p + 1; q <= K; ++q)
            xtx[p][q] = xtx[q][p];
    int err = 0;
    // The solution replaces the right-hand side, so the coefficients are read back from xty. With
    // fewer rows than K, X'X cannot have full rank; b is left untouched on failure.
    numlib::gaussjordan(xtx, K, xty, 1, err, true);
    if (err != 0)
        return false;
    b.assign(at(K) + 1, 0.0);
    for (std::int32_t p = 1; p <= K; ++p)
        b[at(p)] = xty[p][1];
    return true;
}

// One fit on the training rows (scaled, with their values y): the rotated
// eigenvectors and the coefficients; false when it cannot be made.
bool fitFold(const Rows& rows, const std::vector<double>& y, std::int32_t n, std::int32_t k, TarrayDD& uss, TarrayE& b)
{
    // The eigenvectors are found anew from the training rows alone, so the left-out samples
    // influence neither the factors nor the coefficients that predict them.
    const Eigen e = eigenOf(rows, n);
    if (e.retained < k || !rotate(rows, e.vectors, n, k, uss))
        return false;
    std::vector<std::vector<double>> x;
    x.reserve(rows.size());
    for (const double* a : rows)
        x.push_back(termsOf(loadings(a, uss, n, k), k));
    return regress(x, y, tffile::coefficientCount(k), b);
}

// Row a[1..n] divided by its length into out[1..n]; false for a row of zeros.
bool scaled(const double* a, std::int32_t n, double* out)
{
    double s = 0;
    for (std::int32_t i = 1; i <= n; ++i)
        s += a[i] * a[i];
    // Written as a negation so that a NaN sum is refused too, along with a sum that overflows to
    // infinity. Nothing has been written to out at this point.
    if (!(s > 0) || !std::isfinite(s))
        return false;
    // A row 3, 4 has length 5 and becomes 0.6, 0.8, so only the proportions of the taxa matter,
    // not the row's total.
    const double len = std::sqrt(s);
    for (std::int32_t i = 1; i <= n; ++i)
        out[i] = a[i] / len;
    return true;
}

} // namespace

Prepared prepare(const Input& in)
{
    Prepared p;
    // The whole table is checked, the environmental column included, before any cell is used in
    // arithmetic.
    for (std::int32_t i = 1; i <= in.numrows; ++i)
        for (std::int32_t j = 1; j <= in.numcolumns; ++j)
            if (in.arr[i][j] == MISSING || !std::isfinite(in.arr[i][j])) {
                p.error = base::kMissingNotSupported;
                return p;
            }
    p.hasenv = in.hasenv;
    p.m = in.numrows;
    // With the variable in column 1 the taxa start at column 2: five columns then give n = 4.
    const std::int32_t first = in.hasenv ? 2 : 1;
    p.n = in.numcolumns - first + 1;
    if (p.n < 2) {
        p.error = kTooFewTaxa;
        return p;
    }
    p.env.assign(at(p.m) + 1, 0.0);
    p.abund.setlength(p.m + 1, p.n + 1);
    for (std::int32_t r = 1; r <= p.m; ++r) {
        if (in.hasenv)
            p.env[at(r)] = in.arr[r][1];
        // The pointer is shifted so that index 1 is the first taxon: with the variable present,
        // a[1] inside scaled is arr[r][2].
        if (!scaled(in.arr.row(r) + first - 1, p.n, p.abund.row(r))) {
            p.error = "Row " + constrained::nameOf(in.rownames, r) + " has sum zero - please remove";
            return p;
        }
    }
    Rows rows;
    for (std::int32_t r = 1; r <= p.m; ++r)
        rows.push_back(p.abund.row(r));
    Eigen e = eigenOf(rows, p.n);
    p.lambda = std::move(e.lambda);
    p.fpca = std::move(e.vectors);
    p.eigensretain = e.retained;
    // The total covers all n eigenvalues, not just the retained ones. As every row has unit length
    // it equals the number of samples, apart from rounding.
    p.eigtotal = 0;
    for (std::int32_t k = 1; k <= p.n; ++k)
        p.eigtotal += p.lambda[at(k)];
    p.maxFactors = std::min({p.n, kMaxRetained, p.eigensretain});
    p.factors = std::min(4, p.maxFactors);
    return p;
}

Model compute(const Prepared& p, std::int32_t factorsn)
{
    Model model;
    // The inner max keeps the clamp's upper bound at 1 or more when no eigenvalue was retained;
    // that case then takes the undefined branch below.
    const std::int32_t k = std::clamp(factorsn, 1, std::max(p.maxFactors, 1));
    model.factorsn = k;
    Rows rows;
    for (std::int32_t r = 1; r <= p.m; ++r)
        rows.push_back(p.abund.row(r));
    model.f.setlength(p.m + 1, k + 1);
    model.a.setlength(p.n + 1, k + 1);
    if (p.maxFactors < 1 || !rotate(rows, p.fpca, p.n, k, model.uss)) {
        // Nothing to rotate: every output undefined.
        model.uss.setlength(p.n + 1, k + 1);
        for (TarrayDD* t : {&model.uss, &model.a, &model.f})
            for (std::ptrdiff_t i = 1; i < t->length(); ++i)
                for (std::ptrdiff_t j = 1; j < t->rowlength(); ++j)
                    (*t)[i][j] = kNA;
        model.error = numlib::kGaussSingular;
    } else {
        const double root = std::sqrt(static_cast<double>(p.n));
        for (std::int32_t i = 1; i <= p.n; ++i)
            for (std::int32_t c = 1; c <= k; ++c)
                model.a[i][c] = root * model.uss[i][c];
        for (std::int32_t r = 1; r <= p.m; ++r) {
            const std::vector<double> g = loadings(rows[at(r - 1)], model.uss, p.n, k);
            for (std::int32_t c = 1; c <= k; ++c)
                model.f[r][c] = g[at(c)];
        }
    }
    // Without the variable b and yhat stay empty, and crossvalidate takes an empty b as the sign
    // that there is nothing to validate.
    if (!p.hasenv)
        return model;
    const std::int32_t K = tffile::coefficientCount(k);
    // Both are sized and filled with NaN before anything can fail, so each early return below
    // leaves arrays of the expected length.
    model.yhat.assign(at(p.m) + 1, kNA);
    model.b.assign(at(K) + 1, kNA);
    model.yhat[0] = model.b[0] = 0;
    if (!model.error.empty())
        return model;
    std::vector<std::vector<double>> x;
    std::vector<double> y;
    for (std::int32_t r = 1; r <= p.m; ++r) {
        x.push_back(termsOf(loadings(rows[at(r - 1)], model.uss, p.n, k), k));
        y.push_back(p.env[at(r)]);
    }
    TarrayE b;
    // A singular regression leaves b and yhat NaN but keeps the rotated vectors, scores and
    // loadings already computed.
    if (!regress(x, y, K, b)) {
        model.error = numlib::kGaussSingular;
        return model;
    }
    model.b = std::move(b);
    for (std::int32_t r = 1; r <= p.m; ++r)
        model.yhat[at(r)] = predict(model.b, x[at(r - 1)]);
    return model;
}

bool drawsRandom(CrossValidation cv)
{
    return cv != CrossValidation::None && cv != CrossValidation::LeaveOneOut;
}

TarrayE crossvalidate(const Prepared& p, const Model& full, CrossValidation cv, const base::ProgressCallback& progress)
{
    if (cv == CrossValidation::None || full.b.empty())
        return full.yhat;
    const std::int32_t m = p.m, k = full.factorsn;
    std::int32_t folds = m;
    if (cv == CrossValidation::TenFold)
        folds = 10;
    else if (cv == CrossValidation::FiveFold)
        folds = 5;
    else if (cv == CrossValidation::TwoFold)
        folds = 2;
    std::vector<std::int32_t> perm(at(m) + 1);
    for (std::int32_t i = 1; i <= m; ++i)
        perm[at(i)] = i;
    // A Fisher-Yates shuffle, drawn here on the calling thread before the parallel part, so the
    // workers never touch the shared generator. At r = 5 a draw of 0.99 gives j = 5, and the
    // element stays in place.
    if (drawsRandom(cv))
        for (std::int32_t r = m; r >= 2; --r) {
            const auto j = 1 + static_cast<std::int32_t>(numlib::randomuniform() * r);
            std::swap(perm[at(j)], perm[at(r)]);
        }
    // Fold c covers positions start[c] up to, but not including, start[c + 1] of perm. With m = 7
    // and two folds the starts are 1 and 4 and the closing entry is 8, giving folds of 3 and 4
    // samples.
    std::vector<std::int32_t> start(at(folds) + 2);
    for (std::int32_t c = 1; c <= folds; ++c)
        start[at(c)] = static_cast<std::int32_t>((c - 1) * (static_cast<double>(m) / folds) + 1);
    start[at(folds) + 1] = m + 1;

    // Starting from NaN means that a fold which cannot be fitted needs no handling: its samples
    // simply keep this value.
    TarrayE y(at(m) + 1, kNA);
    y[0] = 0;
    // The folds are independent: a block at a time on every core, each
    // writing only its own samples.
    const std::int32_t block = std::max(1, base::parallelThreads()) * 2;
    for (std::int32_t first = 1; first <= folds; first += block) {
        const std::int32_t count = std::min(block, folds - first + 1);
        base::parallelFor(count, [&](std::int32_t offset) {
            const std::int32_t c = first + offset;
            const std::int32_t lo = start[at(c)], hi = start[at(c) + 1];
            // With fewer samples than folds some folds are empty: m = 5 in ten folds starts both
            // fold 1 and fold 2 at position 1.
            if (lo >= hi)
                return;
            Rows rows;
            std::vector<double> env;
            for (std::int32_t s = 1; s <= m; ++s)
                if (s < lo || s >= hi) {
                    // The scaled rows can be reused in every fold because each was divided by its
                    // own length and carries nothing from other samples.
                    rows.push_back(p.abund.row(perm[at(s)]));
                    env.push_back(p.env[at(perm[at(s)])]);
                }
            TarrayDD uss;
            TarrayE b;
            if (!fitFold(rows, env, p.n, k, uss, b))
                return;
            for (std::int32_t s = lo; s < hi; ++s) {
                const std::int32_t sample = perm[at(s)];
                y[at(sample)] = predict(b, termsOf(loadings(p.abund.row(sample), uss, p.n, k), k));
            }
        });
        // Progress is reported between blocks, outside the workers, and counts the folds finished
        // so far.
        base::step(progress, first + count - 1, folds);
    }
    return y;
}

Missing missingEstimates(const TarrayE& estimate, std::int32_t m, std::int32_t factors)
{
    Missing r;
    for (std::int32_t i = 1; i <= m; ++i)
        r.count += !std::isfinite(estimate[at(i)]);
    // With m = 0 this is true as well, but the return just below leaves the text empty.
    r.all = r.count == m;
    if (r.count == 0)
        return r;
    if (r.all) {
        const std::string K = std::to_string(tffile::coefficientCount(factors));
        r.text = "No sample has an estimate: the cross-validation folds are too small (the transfer function's " + K +
                 " coefficients need at least " + K + " training samples in each fold)";
        return r;
    }
    const bool one = r.count == 1;
    r.text = std::to_string(r.count) + " of " + std::to_string(m) + (one ? " samples has" : " samples have") +
             " no estimate: " + (one ? "its fold" : "their folds") +
             " could not be fitted. R2 and RMSE are of the other " + std::to_string(m - r.count);
    return r;
}

Fit fitOf(const TarrayE& observed, const TarrayE& estimate, std::int32_t m)
{
    // Slot 0 is a placeholder that keeps the pairs 1-based, hence the minus one when n is taken
    // from the size.
    TarrayE x(1, 0.0), y(1, 0.0);
    for (std::int32_t i = 1; i <= m; ++i)
        if (std::isfinite(observed[at(i)]) && std::isfinite(estimate[at(i)])) {
            x.push_back(observed[at(i)]);
            y.push_back(estimate[at(i)]);
        }
    const auto n = static_cast<std::int32_t>(x.size()) - 1;
    Fit fit{kNA, kNA};
    if (n < 1)
        return fit;
    double ss = 0;
    for (std::int32_t i = 1; i <= n; ++i)
        ss += (y[at(i)] - x[at(i)]) * (y[at(i)] - x[at(i)]);
    fit.rmse = std::sqrt(ss / n);
    // A single pair gives an rmse but leaves r2 NaN, since a correlation needs two.
    if (n >= 2) {
        const double r = numlib::covarpairs(x, y, n) / (numlib::stdevvec(x) * numlib::stdevvec(y));
        // Rounding can push r slightly past 1. As a squared correlation r2 ignores a constant
        // offset: estimates that are all 2 too high give r2 = 1 with rmse = 2.
        const double clipped = std::clamp(r, -1.0, 1.0);
        fit.r2 = clipped * clipped;
    }
    return fit;
}

tffile::TransferFunction transferFunction(const Prepared& p, const Model& model)
{
    tffile::TransferFunction tf;
    tf.n = p.n;
    tf.m = p.m;
    tf.e = p.eigensretain;
    tf.k = model.factorsn;
    // Only the retained eigenvectors are kept. The rotated ones are not stored; reconstruct
    // derives them again from these columns and the scaled training rows.
    tf.fpca.setlength(p.n + 1, tf.e + 1);
    for (std::int32_t i = 1; i <= p.n; ++i)
        for (std::int32_t c = 1; c <= tf.e; ++c)
            tf.fpca[i][c] = p.fpca[i][c];
    tf.training = p.abund;
    tf.b = model.b;
    return tf;
}

TarrayE reconstruct(const tffile::TransferFunction& tf, const TarrayDD& arr, std::int32_t rows)
{
    TarrayE out(at(rows) + 1, kNA);
    Rows training;
    for (std::int32_t r = 1; r <= tf.m; ++r)
        training.push_back(tf.training.row(r));
    TarrayDD uss;
    // The coefficients in tf.b belong to one particular rotation, so it has to be rebuilt by the
    // same routine from the same rows and the same k.
    if (!rotate(training, tf.fpca, tf.n, tf.k, uss))
        return out;
    std::vector<double> x(at(tf.n) + 1);
    for (std::int32_t s = 1; s <= rows; ++s) {
        const double* a = arr.row(s);
        bool present = true;
        // MISSING is an ordinary number to the arithmetic, so it must be ruled out before scaling,
        // where it would otherwise count towards the row's length.
        for (std::int32_t i = 1; i <= tf.n; ++i)
            present = present && a[i] != MISSING && std::isfinite(a[i]);
        if (present && scaled(a, tf.n, x.data()))
            out[at(s)] = predict(tf.b, termsOf(loadings(x.data(), uss, tf.n, tf.k), tf.k));
    }
    return out;
}

} // namespace multivariate::cabfac
