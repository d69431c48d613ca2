/*
 * Rotates point sets onto their principal axes, builds and tests convex hulls, and rotates
 * loadings by varimax. Both principal-axes functions form a covariance matrix and hand it to
 * principalVectors, whose eigenvector columns supply the rotation; when it returns false they
 * leave the points alone. The hull functions belong together: insidehull relies on the
 * counter-clockwise order in which convexhull stores its vertices. Data run from index 1, with
 * element 0 as an unused place holder, so sizes are one more than counts.
 */
#include "numlib/rotations.h"

#include "numlib/eigen.h"
#include "numlib/numcore.h"

#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_set>

namespace numlib {

namespace {

// Eigenvectors of the covariance matrix c (order n), largest eigenvalue first,
// as the columns of v; a negative eigenvalue is made positive with its column
// negated. Returns false for a zero matrix (identical points): jacobieigen has
// reported it, and the points are to stay where they are (sorting the equal
// eigenvalues would permute the axes).
bool principalVectors(TarrayDD& c, int n, TarrayDD& v)
{
    // Tested before jacobieigen is called, so the answer describes c as it came in, whatever the
    // solver leaves there. A NaN entry counts as nonzero.
    bool zero = true;
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j)
            zero = zero && c[i][j] == 0.0;
    TarrayE d(static_cast<std::size_t>(n) + 1, 0.0);
    v = TarrayDD(n + 1, n + 1);
    int rotations = 0;
    jacobieigen(c, n, d, v, rotations, {});
    if (zero)
        return false;
    eigensort(d, v, n);
    for (int j = 1; j <= n; ++j) {
        if (d[j] < 0.0) {
            d[j] = -d[j];
            for (int i = 1; i <= n; ++i)
                v[i][j] = -v[i][j];
        }
    }
    return true;
}

// Bit pattern of a coordinate for the repeat test; -0 and 0 are one value.
inline std::uint64_t coordinateKey(double x)
{
    if (x == 0.0)
        x = 0.0;
    std::uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

// Points are compared by bit pattern, so repeats are points with exactly equal coordinates; values
// that differ in the last place stay separate.
struct PointKey {
    std::uint64_t x, y;
    bool operator==(const PointKey&) const = default;
};

struct PointKeyHash {
    std::size_t operator()(const PointKey& k) const
    {
        // Multiplying x before the xor makes the hash depend on the order of the coordinates. A
        // plain x ^ y would give 0 for every point with x = y and the same value for (a, b) and
        // (b, a).
        return std::hash<std::uint64_t>()(k.x * 0x9E3779B97F4A7C15ull ^ k.y);
    }
};

} // namespace

void principalaxes2d(TarrayE& x, TarrayE& y, int n)
{
    if (n < 2)
        throw NumericError(kInvalidOperation);
    double mx = 0.0;
    double my = 0.0;
    for (int i = 1; i <= n; ++i) {
        mx += x[i];
        my += y[i];
    }
    mx /= n;
    my /= n;
    double sxx = 0.0, sxy = 0.0, syx = 0.0, syy = 0.0;
    for (int i = 1; i <= n; ++i) {
        const double dx = x[i] - mx;
        const double dy = y[i] - my;
        sxx += dx * dx;
        sxy += dx * dy;
        syx += dy * dx;
        syy += dy * dy;
    }
    TarrayDD c(3, 3);
    c[1][1] = sxx / (n - 1);
    c[1][2] = sxy / (n - 1);
    c[2][1] = syx / (n - 1);
    c[2][2] = syy / (n - 1);
    TarrayDD v;
    if (!principalVectors(c, 2, v))
        return;
    // Column 1 belongs to the largest eigenvalue, and theta is its angle from the x axis; turning
    // the points by -theta brings it onto +x. For the direction (0.707, 0.707) theta is 45 degrees
    // and the point (1, 1) goes to (1.414, 0). Going through an angle gives a pure rotation,
    // whereas the columns used directly, as in principalaxes3d, may also mirror the points.
    const double theta = std::atan2(v[2][1], v[1][1]);
    const double ct = std::cos(theta);
    const double st = std::sin(theta);
    for (int i = 1; i <= n; ++i) {
        // Both old coordinates are kept, since x[i] is overwritten before y[i] is computed from
        // it.
        const double xi = x[i];
        const double yi = y[i];
        x[i] = ct * xi + st * yi;
        y[i] = -st * xi + ct * yi;
    }
}

void principalaxes3d(TarrayE& x, TarrayE& y, TarrayE& z, int n)
{
    if (n < 2)
        throw NumericError(kInvalidOperation);
    double mean[4] = {0.0, 0.0, 0.0, 0.0};
    for (int i = 1; i <= n; ++i) {
        mean[1] += x[i];
        mean[2] += y[i];
        mean[3] += z[i];
    }
    for (int k = 1; k <= 3; ++k)
        mean[k] /= n;
    TarrayDD c(4, 4);
    for (int i = 1; i <= n; ++i) {
        const double p[4] = {0.0, x[i] - mean[1], y[i] - mean[2], z[i] - mean[3]};
        for (int r = 1; r <= 3; ++r)
            for (int s = 1; s <= 3; ++s)
                c[r][s] += p[r] * p[s];
    }
    for (int r = 1; r <= 3; ++r)
        for (int s = 1; s <= 3; ++s)
            c[r][s] /= (n - 1);
    TarrayDD v;
    if (!principalVectors(c, 3, v))
        return;
    // The new coordinates are collected apart because each of the three sums needs the old x, y
    // and z.
    TarrayE nx(static_cast<std::size_t>(n) + 1), ny(static_cast<std::size_t>(n) + 1),
        nz(static_cast<std::size_t>(n) + 1);
    for (int i = 1; i <= n; ++i) {
        // Column k of v is the unit vector of axis k, so each new coordinate is the dot product of
        // the point with one column.
        nx[i] = v[1][1] * x[i] + v[2][1] * y[i] + v[3][1] * z[i];
        ny[i] = v[1][2] * x[i] + v[2][2] * y[i] + v[3][2] * z[i];
        nz[i] = v[1][3] * x[i] + v[2][3] * y[i] + v[3][3] * z[i];
    }
    for (int i = 1; i <= n; ++i) {
        x[i] = nx[i];
        y[i] = ny[i];
        z[i] = nz[i];
    }
}

bool insidehull(double x0, double y0, const TarrayE& hx, const TarrayE& hy)
{
    const int count = static_cast<int>(length(hx)) - 1;
    for (int i = 1; i <= count; ++i) {
        const int j = i == count ? 1 : i + 1;
        // Positive when the point lies strictly to the right of the edge i -> j, which is outside
        // for a counter-clockwise hull. For the edge (0, 0) -> (1, 0) and the point (0.5, -1) it
        // is 0.5 + 0.5 = 1. A point on the edge gives 0 and passes.
        if ((hx[j] - x0) * (hy[i] - y0) - (hx[i] - x0) * (hy[j] - y0) > 0.0)
            return false;
    }
    return true;
}

void convexhull(const TarrayE& x, const TarrayE& y, TarrayE& hx, TarrayE& hy)
{
    // The shorter vector sets the count, so neither is read past its end.
    const int n = static_cast<int>(std::min(length(x), length(y))) - 1;
    // The distinct points with both coordinates present, in input order, from index 1.
    TarrayE px(1, 0.0), py(1, 0.0);
    std::unordered_set<PointKey, PointKeyHash> seen;
    for (int i = 1; i <= n; ++i) {
        if (x[i] == MISSING || y[i] == MISSING)
            continue;
        // insert reports false in `second` when the key is already there. Points with a NaN bypass
        // the set and are all kept.
        if (!std::isnan(x[i]) && !std::isnan(y[i]) && !seen.insert({coordinateKey(x[i]), coordinateKey(y[i])}).second)
            continue;
        px.push_back(x[i]);
        py.push_back(y[i]);
    }
    const int l = static_cast<int>(px.size()) - 1;

    TarrayE vx(1, 0.0), vy(1, 0.0);
    if (l >= 1) {
        // A lowest point is certain to lie on the hull, so the walk can start from it and end on
        // coming back to it.
        int start = 1;
        for (int i = 2; i <= l; ++i)
            if (py[i] < py[start])
                start = i;
        vx.push_back(px[start]);
        vy.push_back(py[start]);
        int c = start;
        // Each round looks for the next vertex d from c: one that leaves no other point to the
        // right of c -> d. Counting steps bounds the walk at l rounds even if rounding keeps it
        // from meeting the start again.
        for (int steps = 0; steps < l;) {
            const double xc = px[c];
            const double yc = py[c];
            int accepted = 0;
            for (int d = 1; d <= l && accepted == 0; ++d) {
                if (d == c)
                    continue;
                const double xd = px[d];
                const double yd = py[d];
                bool ok = true;
                for (int u = 1; u <= l; ++u) {
                    if (u == c || u == d)
                        continue;
                    const double xu = px[u];
                    // Points on the line through c and d give 0 and do not reject d, so among
                    // collinear candidates the first in input order is taken. The negated
                    // comparison also rejects d when the determinant is NaN.
                    const double yu = py[u];
                    // Negative: u lies strictly to the right of c -> d. The
                    // determinant is formed from differences to c, so that
                    // coordinates far from the origin keep their digits.
                    if (!((xd - xc) * (yu - yc) - (yd - yc) * (xu - xc) >= 0.0)) {
                        ok = false;
                        break;
                    }
                }
                if (ok)
                    accepted = d;
            }
            // With a single distinct point there is no candidate at all, and that point alone is
            // the hull.
            if (accepted == 0)
                break;
            ++steps;
            // The start is not stored a second time; insidehull closes the polygon by pairing the
            // last vertex with the first.
            if (accepted == start)
                break;
            vx.push_back(px[accepted]);
            vy.push_back(py[accepted]);
            c = accepted;
        }
    }
    hx = std::move(vx);
    hy = std::move(vy);
}

void varimax(int k, int n, [[maybe_unused]] int unused, TarrayDD& a, TarrayDD& T, TarrayE& h)
{
    assert(T.length() > k && T.rowlength() > k && length(h) > n);
    // A zero row cannot be normalised, and without rows the criterion divides by n = 0.
    if (n < 1 && k >= 2)
        throw NumericError(kInvalidOperation);
    // All rows are checked before the first is scaled. Checking inside the scaling loop would
    // leave the earlier rows normalised when a later one throws.
    for (int i = 1; i <= n; ++i) {
        double s = 0.0;
        const double* ai = a.row(i);
        for (int j = 1; j <= k; ++j)
            s += ai[j] * ai[j];
        if (std::sqrt(s) == 0.0)
            throw NumericError(kInvalidOperation);
    }

    // A sweep that turns no pair by more than this many radians ends the rotation.
    constexpr double kSettledAngle = 1e-12;
    constexpr int kMaxSweeps = 1000;

    // T starts as the identity and receives the same turns as the columns of a, so on return the
    // rotated loadings equal the original ones times T.
    for (int i = 1; i <= k; ++i)
        for (int j = 1; j <= k; ++j)
            T[i][j] = i == j ? 1.0 : 0.0;
    for (int i = 1; i <= n; ++i) {
        double* ai = a.row(i);
        double s = 0.0;
        for (int j = 1; j <= k; ++j)
            s += ai[j] * ai[j];
        // h holds the row lengths during the sweeps. Turning two columns does not change the
        // length of a row, so these values still serve to undo the scaling at the end.
        h[i] = std::sqrt(s);
        for (int j = 1; j <= k; ++j)
            ai[j] /= h[i];
    }

    // Turns columns j and l by one angle in their plane. x and y are read first because both new
    // values need both old ones.
    const auto turn = [](TarrayDD& m, int rows, int j, int l, double cs, double sn) {
        for (int r = 1; r <= rows; ++r) {
            double* mr = m.row(r);
            const double x = mr[j];
            const double y = mr[l];
            mr[j] = x * cs + y * sn;
            mr[l] = y * cs - x * sn;
        }
    };
    for (int sweep = 1; sweep <= kMaxSweeps; ++sweep) {
        double largest = 0.0;
        for (int j = 1; j <= k - 1; ++j) {
            for (int l = j + 1; l <= k; ++l) {
                // u and v are the real and imaginary parts of (x + iy)^2, and C and D sum those of
                // its fourth power. Turning the pair by theta therefore shifts their phase by 4
                // theta, hence the division by 4 below. Rows (0.707, 0.707) and (0.707, -0.707)
                // give A = B = D = 0 and C = -2, so theta = pi / 4 and the rows become (1, 0) and
                // (0, -1).
                double A = 0.0, B = 0.0, C = 0.0, D = 0.0;
                for (int m = 1; m <= n; ++m) {
                    const double x = a[m][j];
                    const double y = a[m][l];
                    const double u = x * x - y * y;
                    const double v = 2.0 * x * y;
                    A += u;
                    B += v;
                    C += u * u - v * v;
                    D += 2.0 * u * v;
                }
                const double num = D - 2.0 * A * B / n;
                const double den = C - (A * A - B * B) / n;
                // The pair's criterion is largest where tan 4 theta = num / den
                // with 4 theta in the quadrant of (den, num).
                const double theta = std::atan2(num, den) / 4.0;
                // A turn for one pair disturbs the pairs done before it, so the sweeps repeat
                // until the largest angle of a whole sweep is negligible. For k = 1 there are no
                // pairs and the first sweep ends the loop.
                largest = std::max(largest, std::fabs(theta));
                if (theta == 0.0)
                    continue;
                const double cs = std::cos(theta), sn = std::sin(theta);
                turn(a, n, j, l, cs, sn);
                turn(T, k, j, l, cs, sn);
            }
        }
        if (largest <= kSettledAngle)
            break;
    }

    // Each row gets its length back, and the squared length, the sum of its squared loadings, is
    // left in h as the communality.
    for (int i = 1; i <= n; ++i) {
        double* ai = a.row(i);
        for (int j = 1; j <= k; ++j)
            ai[j] *= h[i];
        h[i] = h[i] * h[i];
    }
}

} // namespace numlib
