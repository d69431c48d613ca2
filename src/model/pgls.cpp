/*
 * Fits y on x by generalized least squares with a covariance matrix taken from a tree, and scans
 * lambda for the best likelihood. selectRows() comes first, because its row positions index the
 * matrix that covariance() fills from the tree. fit() and profiles() then work on scaled copies of
 * that matrix, so one C serves every lambda. Matrices are 1-based and the data vectors 0-based,
 * which explains the k - 1 in the sums. Failures travel as error texts, flags or NaN.
 */
#include "model/pgls.h"

#include "base/parallel.h"
#include "numlib/linalg.h"
#include "numlib/reportwriter.h"

#include <atomic>
#include <cmath>
#include <limits>
#include <numbers>

namespace model::pgls {

namespace {

// Marks a likelihood that is undefined. Points and profiles start out filled with it, so a skipped
// step needs no further handling.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kLn2Pi = std::log(2 * std::numbers::pi);

// Inverse of a (1-based n x n) in place; false when gaussjordan fails.
bool invert(TarrayDD& a, int n)
{
    // An empty right-hand side with 0 columns asks for the inverse alone. Callers do not read the
    // matrix again after a failure.
    TarrayDD none;
    int err = 0;
    numlib::gaussjordan(a, n, none, 0, err, true);
    return err == 0;
}

// ln det of a (1-based n x n) from its LU decomposition, as the sum of the
// logarithms of the diagonal; NaN when the determinant is not positive.
double logdet(const TarrayDD& a, int n)
{
    // The decomposition overwrites its input, so it works on a copy; gridPoint() still needs V
    // afterwards.
    TarrayDD lu = a;
    TarrayI indx(static_cast<std::size_t>(n) + 1, 0);
    // Carries the sign of the determinant: ludecomp sets it, and each negative diagonal element
    // below flips it.
    double d = 1.0;
    if (!numlib::ludecomp(lu, n, indx, d))
        return kNaN;
    double sum = 0.0;
    for (int j = 1; j <= n; ++j) {
        const double u = lu[j][j];
        if (u == 0)
            return kNaN;
        if (u < 0)
            d = -d;
        // Adding logarithms keeps large matrices in range. 200 diagonal elements of 0.01 multiply
        // to 1e-400, which a double cannot hold, while their logarithms add up to about -921.
        sum += std::log(std::fabs(u));
    }
    return d > 0 ? sum : kNaN;
}

// a'M b with M 1-based n x n, a and b 0-based.
double quad(const TarrayDD& M, const std::vector<double>& a, const std::vector<double>& b, int n)
{
    // Forms M b one row at a time and weights each sum with the matching element of a, so no
    // temporary vector is needed.
    double s = 0.0;
    for (int k = 1; k <= n; ++k) {
        const double* row = M.row(k);
        double t = 0.0;
        for (int l = 1; l <= n; ++l)
            t += row[l] * b[static_cast<std::size_t>(l - 1)];
        s += a[static_cast<std::size_t>(k - 1)] * t;
    }
    return s;
}

// Copies C and shrinks only the covariances. With lambda 0.5 the rows (3, 2) and (2, 4) become (3,
// 1) and (1, 4). Lambda 1 gives C back and lambda 0 leaves just the diagonal. C stays untouched,
// which lets parallel grid points share it.
TarrayDD scaled(const TarrayDD& C, int n, double lambda)
{
    TarrayDD V = C;
    for (int k = 1; k <= n; ++k)
        for (int l = 1; l <= n; ++l)
            if (k != l)
                V[k][l] *= lambda;
    return V;
}

// The coefficients of one regression. When ok is false the other fields are still zero and mean
// nothing.
struct Gls {
    double intercept = 0, slope = 0;
    double a11 = 0, a22 = 0; // diagonal of (X'V^-1 X)^-1
    bool ok = false;
};

// Solves the normal equations for a design matrix X made of a column of ones and x: A is X'V^-1 X,
// and the coefficients are its inverse times X'V^-1 y. If all x are equal, the two columns are
// proportional, A is singular and ok stays false.
Gls gls(const TarrayDD& Vinv, const Rows& rows, int n)
{
    const std::vector<double> one(static_cast<std::size_t>(n), 1.0);
    TarrayDD A(3, 3);
    A[1][1] = quad(Vinv, one, one, n);
    A[1][2] = A[2][1] = quad(Vinv, one, rows.x, n);
    A[2][2] = quad(Vinv, rows.x, rows.x, n);
    Gls g;
    if (!invert(A, 2))
        return g;
    // From here on A holds its own inverse.
    const double c1 = quad(Vinv, one, rows.y, n);
    const double c2 = quad(Vinv, rows.x, rows.y, n);
    g.intercept = A[1][1] * c1 + A[1][2] * c2;
    g.slope = A[2][1] * c1 + A[2][2] * c2;
    g.a11 = A[1][1];
    g.a22 = A[2][2];
    g.ok = true;
    return g;
}

// Returns the deviations in a new vector, because gridPoint() needs the raw x and y again for the
// regression.
std::vector<double> centred(const std::vector<double>& z, double alpha)
{
    std::vector<double> e(z);
    for (double& v : e)
        v -= alpha;
    return e;
}

// The mean of z weighted by V^-1. With independent rows of variance 1 and 4 and values 2 and 7 it
// is (2 + 1.75) / 1.25 = 3, nearer to the less variable row.
double estimate_alpha(const TarrayDD& Vinv, const std::vector<double>& z, int n)
{
    const std::vector<double> one(static_cast<std::size_t>(n), 1.0);
    return quad(Vinv, one, z, n) / quad(Vinv, one, one, n);
}

// The values of one grid point, and which grid messages it met.
struct Point {
    // The order x, y, joint, residuals is the one used by the profiles, lambdamax and the report.
    std::array<double, 4> L{kNaN, kNaN, kNaN, kNaN};
    bool vfailed = false, kronecker = false, xcx = false;
};

// Computes the four log-likelihoods at one lambda. It reads C and rows and writes only its own
// Point, so many calls can run at once.
Point gridPoint(const TarrayDD& C, const Rows& rows, double lambda)
{
    const int n = rows.n();
    Point p;
    TarrayDD V = scaled(C, n, lambda);
    // A NaN here, from a determinant that is not positive, enters all four likelihoods and leaves
    // the whole point undefined without raising a flag.
    const double lndetV = logdet(V, n);
    TarrayDD Vinv = V;
    if (!invert(Vinv, n)) {
        p.vfailed = true;
        return p;
    }
    const double alpha1 = estimate_alpha(Vinv, rows.x, n);
    const double alpha2 = estimate_alpha(Vinv, rows.y, n);
    const std::vector<double> e1 = centred(rows.x, alpha1);
    const std::vector<double> e2 = centred(rows.y, alpha2);
    const double q11 = quad(Vinv, e1, e1, n);
    const double q22 = quad(Vinv, e2, e2, n);
    const double q12 = quad(Vinv, e1, e2, n);
    const double dn = n;
    // Log-likelihood of one variable with its own mean. As the variance is q / (n - 1), the last
    // term always comes to (n - 1) / 2, for example 5 with 11 rows.
    auto single = [&](double q) {
        const double sigma2 = q / (dn - 1);
        return -(dn / 2) * std::log(2 * std::numbers::pi * sigma2) - lndetV / 2 - q / (2 * sigma2);
    };
    p.L[0] = single(q11);
    p.L[1] = single(q22);

    // joint: K = S (x) V, so K^-1 = S^-1 (x) V^-1 and ln det K = n ln det S + 2 ln det V
    TarrayDD S(3, 3);
    // The divisor n - 2 is positive because selectRows() refuses fewer than three rows.
    S[1][1] = q11 / (dn - 2);
    S[2][2] = q22 / (dn - 2);
    S[1][2] = S[2][1] = q12 / (dn - 2);
    // Must come before the inversion, which overwrites S.
    const double lndetS = logdet(S, 2);
    if (invert(S, 2)) {
        // The quadratic form of the 2n x 2n matrix reduced to three products. Since S is q / (n -
        // 2), it equals 2(n - 2) apart from rounding, 16 with 10 rows.
        const double form = S[1][1] * q11 + 2 * S[1][2] * q12 + S[2][2] * q22;
        p.L[2] = -dn * kLn2Pi - (dn * lndetS + 2 * lndetV) / 2 - form / 2;
    } else {
        p.kronecker = true;
    }

    const Gls g = gls(Vinv, rows, n);
    if (g.ok) {
        std::vector<double> r(rows.y);
        for (std::size_t k = 0; k < r.size(); ++k)
            r[k] -= g.intercept + g.slope * rows.x[k];
        // The residual model takes its variance as q / n, without a correction for the two
        // coefficients, unlike the standard errors in fit().
        const double q = quad(Vinv, r, r, n);
        const double sigma2 = q / dn;
        p.L[3] = -(dn / 2) * kLn2Pi - (dn * std::log(sigma2) + lndetV) / 2 - q / (2 * sigma2);
    } else {
        p.xcx = true;
    }
    // A perfect fit has q = 0, which gives the logarithm of zero and 0 / 0. Such values become
    // NaN, so they cannot win the search for the maximum.
    for (double& v : p.L)
        if (!std::isfinite(v))
            v = kNaN;
    return p;
}

// Walks the tree and returns in out the positions of the used leaves below p. Two leaves that part
// at p share the path down to p, so p's depth is their covariance. If p lies at depth 2 with
// leaves on branches 1 and 3, the leaves get 3 and 5 on the diagonal and 2 between them.
void collectLeaves(const numlib::nodeT& p, double depth, bool belowRoot, const Rows& rows, TarrayDD& C,
                   std::vector<int>& count, std::vector<int>& out)
{
    if (!p.left || !p.right) {
        const int t = p.taxon;
        // The leaf's taxon number is looked up as a selection row. Leaves whose row is out of
        // range or was left out are passed over, so a tree may hold more leaves than rows used.
        if (t >= 1 && t < static_cast<int>(rows.invindex.size()) &&
            rows.invindex[static_cast<std::size_t>(t)] != kNotUsed) {
            const int k = rows.invindex[static_cast<std::size_t>(t)];
            // A second leaf for the same row would overwrite its diagonal; the count lets
            // covariance() refuse that.
            ++count[static_cast<std::size_t>(k)];
            C[k][k] = depth;
            out.push_back(k);
        }
        return;
    }
    // the root and its two children stand at depth 0
    const double leftDepth = belowRoot ? depth + p.left->branchlength : 0.0;
    const double rightDepth = belowRoot ? depth + p.right->branchlength : 0.0;
    // Kept apart so that only pairs from opposite sides are set here; pairs within one side were
    // set deeper down.
    std::vector<int> left, right;
    collectLeaves(*p.left, leftDepth, true, rows, C, count, left);
    collectLeaves(*p.right, rightDepth, true, rows, C, count, right);
    for (int a : left)
        for (int b : right)
            C[a][b] = C[b][a] = depth;
    out.insert(out.end(), left.begin(), left.end());
    out.insert(out.end(), right.begin(), right.end());
}

} // namespace

std::string selectRows(const numlib::Tmyarray& arr, Rows& rows)
{
    rows = Rows{};
    if (arr.numcolumns < 2)
        return kTwoColumns;
    // One element more than there are rows, so the row number itself is the index.
    rows.invindex.assign(static_cast<std::size_t>(arr.numrows) + 1, kNotUsed);
    for (int r = 2; r <= arr.numrows; ++r) {
        const double x = arr.arr[r][1];
        const double y = arr.arr[r][2];
        if (x == MISSING || y == MISSING)
            continue;
        rows.index.push_back(r);
        rows.x.push_back(x);
        rows.y.push_back(y);
        // Taken after the push, so it is the 1-based position. If rows 2, 4 and 5 are complete and
        // 3 is not, index holds 2, 4, 5 and invindex[4] is 2.
        rows.invindex[static_cast<std::size_t>(r)] = rows.n();
    }
    if (rows.n() < 3)
        return kThreeRows;
    return {};
}

std::string covariance(const numlib::nodeT& root, const Rows& rows, TarrayDD& C)
{
    const int n = rows.n();
    C.setlength(n + 1, n + 1);
    // Zero is also the final value for pairs that part at the root.
    for (int k = 0; k <= n; ++k)
        for (int l = 0; l <= n; ++l)
            C[k][l] = 0.0;
    std::vector<int> count(static_cast<std::size_t>(n) + 1, 0);
    std::vector<int> leaves;
    // a lone leaf is the root itself (depth 0)
    collectLeaves(root, 0.0, false, rows, C, count, leaves);
    // A count of 0 means the row has no leaf in this tree, and 2 or more that several leaves name
    // it.
    for (int k = 1; k <= n; ++k)
        if (count[static_cast<std::size_t>(k)] != 1)
            return kOneLeaf;
    return {};
}

Fit fit(const TarrayDD& C, const Rows& rows, double lambda)
{
    const int n = rows.n();
    Fit f;
    TarrayDD Cinv = scaled(C, n, lambda);
    if (!invert(Cinv, n)) {
        f.error = kNotInvertible;
        return f;
    }
    const Gls g = gls(Cinv, rows, n);
    if (!g.ok) {
        f.error = kXCXNotInvertible;
        return f;
    }
    std::vector<double> r(rows.y);
    for (std::size_t k = 0; k < r.size(); ++k)
        r[k] -= g.intercept + g.slope * rows.x[k];
    // Two estimated coefficients cost two degrees of freedom. Times the diagonal of the inverse in
    // g, this gives the squared standard errors.
    const double s2 = quad(Cinv, r, r, n) / (n - 2);
    f.intercept = g.intercept;
    f.slope = g.slope;
    f.interceptstd = std::sqrt(g.a11 * s2);
    f.slopestd = std::sqrt(g.a22 * s2);
    return f;
}

Profiles profiles(const TarrayDD& C, const Rows& rows, const base::ProgressCallback& progress)
{
    Profiles out;
    // Sized in full beforehand, so each parallel task fills its own element and no lock is needed.
    std::vector<Point> points(static_cast<std::size_t>(kGrid));
    // blocks of grid values run on every core; progress and cancel between blocks
    constexpr int kBlock = 32;
    // The 1001 values make 31 blocks of 32 and a last one of 9.
    for (int from = 0; from < kGrid; from += kBlock) {
        const int count = std::min(kBlock, kGrid - from);
        base::parallelFor(count, [&](std::int32_t j) {
            const int i = from + j;
            points[static_cast<std::size_t>(i)] = gridPoint(C, rows, i / 1000.0);
        });
        base::step(progress, from + count, kGrid);
    }
    bool kronecker = false, xcx = false;
    for (auto& prof : out.profile)
        prof.assign(static_cast<std::size_t>(kGrid), kNaN);
    std::array<double, 4> best{-1e99, -1e99, -1e99, -1e99};
    // Results are gathered in order of lambda after all blocks are done, so messages and maxima do
    // not depend on which task finished first.
    for (int i = 0; i < kGrid; ++i) {
        const Point& p = points[static_cast<std::size_t>(i)];
        // One failed V discards the messages and maxima gathered so far; the caller must look at
        // error before using the rest.
        if (p.vfailed) {
            out.error = kVNotInvertible;
            out.messages.clear();
            out.lambdamax = {-1, -1, -1, -1};
            return out;
        }
        if (p.kronecker && !kronecker) {
            kronecker = true;
            out.messages.push_back(kKroneckerNotInvertible);
        }
        if (p.xcx && !xcx) {
            xcx = true;
            out.messages.push_back(kXCXNotInvertible);
        }
        for (std::size_t m = 0; m < 4; ++m) {
            out.profile[m][static_cast<std::size_t>(i)] = p.L[m];
            // The strict comparison keeps the smallest lambda when several share the maximum.
            if (!std::isnan(p.L[m]) && p.L[m] > best[m]) {
                best[m] = p.L[m];
                out.lambdamax[m] = i / 1000.0;
            }
        }
    }
    return out;
}

double jointLikelihoodDirect(const TarrayDD& C, const Rows& rows, double lambda)
{
    const int n = rows.n();
    const TarrayDD V = scaled(C, n, lambda);
    TarrayDD Vinv = V;
    if (!invert(Vinv, n))
        return kNaN;
    const double alpha1 = estimate_alpha(Vinv, rows.x, n);
    const double alpha2 = estimate_alpha(Vinv, rows.y, n);
    const std::vector<double> e1 = centred(rows.x, alpha1);
    const std::vector<double> e2 = centred(rows.y, alpha2);
    const double s[2][2] = {{quad(Vinv, e1, e1, n) / (n - 2), quad(Vinv, e1, e2, n) / (n - 2)},
                            {quad(Vinv, e2, e1, n) / (n - 2), quad(Vinv, e2, e2, n) / (n - 2)}};
    // Block (a, b) of K is s[a][b] times V. With 3 rows, x takes indices 1 to 3 and y takes 4 to
    // 6, which is why e below holds all of e1 before e2.
    TarrayDD K(2 * n + 1, 2 * n + 1);
    for (int a = 0; a < 2; ++a)
        for (int b = 0; b < 2; ++b)
            for (int k = 1; k <= n; ++k)
                for (int l = 1; l <= n; ++l)
                    K[a * n + k][b * n + l] = s[a][b] * V[k][l];
    const double lndetK = logdet(K, 2 * n);
    if (!invert(K, 2 * n))
        return kNaN;
    std::vector<double> e(e1);
    e.insert(e.end(), e2.begin(), e2.end());
    return -n * kLn2Pi - lndetK / 2 - quad(K, e, e, 2 * n) / 2;
}

std::string report(const Profiles& p, double lambdaUsed, const Fit& f)
{
    numlib::ReportWriter w;
    w.line("<b>Pagel lambda:<br>  For x:</b>", 200, p.lambdamax[0], 4);
    w.line("<b>  For y</b>:", 200, p.lambdamax[1], 4);
    w.line("<b>  For x and y:</b>", 200, p.lambdamax[2], 4);
    // Written piece by piece to end in two breaks, setting the four estimates apart from the fit.
    w.text("<b>  For residuals:</b>").tab(200).num(p.lambdamax[3], 4).br().br();
    w.line("<b>Lambda used for PGLS:</b>", 200, lambdaUsed, 4);
    w.line("<b>Slope:</b>", 200, f.slope);
    w.line("<b>Std. error on slope:</b>", 200, f.slopestd);
    w.line("<b>Intercept:</b>", 200, f.intercept);
    w.line("<b>Std. error on intercept:</b>", 200, f.interceptstd);
    return std::move(w).str();
}

} // namespace model::pgls
