/*
 * Turns pairs of orientation angles into unit vectors, finds their mean direction and Bingham
 * statistic, and draws them on a circular net with an optional density map and contours. compute
 * converts each pair with trendplunge, keeps the direction cosines for plotting and hands
 * colatitudes and azimuths to sphstat, whose moments feed binghamtest. GridKamb takes those
 * cosines and evaluates the density over the square around the unit circle. columnsPlot brings
 * both results together, scaling unit-circle coordinates by the net radius. The input angles are
 * degrees, but the mean is kept in radians beside its degree values.
 */
#include "geometry/spherical.h"

#include "base/format.h"
#include "base/parallel.h"
#include "base/refusals.h"
#include "graph/core/builders.h"
#include "graph/core/ellipses.h"
#include "graph/core/lines.h"
#include "graph/core/matrix.h"
#include "graph/core/texts.h"
#include "numlib/linalg.h"
#include "numlib/specfun.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace geometry::spherical {

namespace {

constexpr double kRad = std::numbers::pi / 180.0;
constexpr double kDeg = 180.0 / std::numbers::pi;
constexpr std::uint32_t kBlack = 0xff000000;
constexpr std::uint32_t kBlue = 0xff0000ff;
constexpr std::uint32_t kRed = 0xffff0000;

std::uint32_t rowcolour(const RowLook& look, std::int32_t position)
{
    return position >= 1 && position < static_cast<std::int32_t>(look.colours.size()) ? look.colours[position] : kBlack;
}

std::string rowtext(const StringList& list, std::int32_t position)
{
    // The list counts from 0, so row 1 is list[0]; rowcolour reads its array at the position
    // itself.
    return position >= 1 && position <= static_cast<std::int32_t>(list.size()) ? list[position - 1] : std::string();
}

void DrawNetFrame(graph::grcontext& g, double r)
{
    graph::addellipse(g, 0.0, 0.0, r, r, 0.0, 1, kBlack, graph::DashStyle::Solid, 0, true, true);
    graph::addline(g, r, 0.0, r + 3.0, 0.0, 1, kBlack, graph::DashStyle::Solid, -1);
    graph::addline(g, -r, 0.0, -r - 3.0, 0.0, 1, kBlack, graph::DashStyle::Solid, -1);
    graph::addline(g, 0.0, r, 0.0, r + 3.0, 1, kBlack, graph::DashStyle::Solid, -1);
    graph::addline(g, 0.0, -r, 0.0, -r - 3.0, 1, kBlack, graph::DashStyle::Solid, -1);
}

// The grid as an image, row 1 at the top (largest y), column 1 at the left.
void mapGrid(graph::grcontext& g, const TarrayDD& grid, double r)
{
    const std::int32_t N = static_cast<std::int32_t>(grid.length());
    TarrayDD M(N + 1, N + 1);
    // The first grid index runs along x and the second along y, so the axes are swapped and y is
    // reversed: with N = 3, grid[0][0] at the lower left goes to M[3][1].
    for (std::int32_t i = 0; i < N; ++i)
        for (std::int32_t j = 0; j < N; ++j)
            M[N - j][i + 1] = grid[i][j];
    graph::addmatrix(g, M, -r, -r, r, r, 0, 0, false);
}

void CLineOut(graph::grcontext& g, Segment s, double r, std::uint32_t colour)
{
    // s is a copy, so clipping it in place leaves the caller's segment whole.
    if (ClipLineCircle(s.x1, s.y1, s.x2, s.y2, r))
        graph::addline(g, s.x1, s.y1, s.x2, s.y2, 1, colour, graph::DashStyle::Solid, -1);
}

double distance(double x1, double y1, double x2, double y2)
{
    return std::hypot(x2 - x1, y2 - y1);
}

} // namespace

// A plane is replaced by its normal, here the end that points upward. Dip 30 towards 120, or
// strike 30 with dip 30, both give trend 120 and plunge -60, the same axis as trend 300 and plunge
// 60. A trend may pass 360, since it is only used as an angle of rotation.
TrendPlunge trendplunge(double a, double b, Format format)
{
    switch (format) {
    case Format::trendPlunge:
        return {a, b};
    case Format::dipAzimDip:
        return {a, b - 90.0};
    case Format::strikeDip:
        return {a + 90.0, b - 90.0};
    }
    return {a, b};
}

// The first axis is trend 90, the second trend 0, and the third points up: trend 90 with plunge 0
// gives (1, 0, 0), and plunge 90 gives (0, 0, -1).
std::array<double, 3> directioncosines(double trend, double plunge)
{
    const double t = trend * kRad;
    const double p = plunge * kRad;
    return {std::cos(p) * std::sin(t), std::cos(p) * std::cos(t), -std::sin(p)};
}

// Row i of a holds colatitude, azimuth and, when cond is set, a weight, with angles in radians.
// p[2] and p[3] receive the colatitude and azimuth of the resultant; t[1..6] receives the moments
// xx, xy, xz, yy, yz, zz divided by the total weight, so t[1] + t[4] + t[6] is 1.
void sphstat(const TarrayDD& a, std::int32_t k, bool cond, TarrayE& p, TarrayE& t, std::int32_t& ifault)
{
    p.assign(4, 0.0);
    t.assign(7, 0.0);
    ifault = k < 1 ? 1 : 0;
    if (ifault)
        return;
    double X = 0, Y = 0, Z = 0, W = 0;
    for (std::int32_t i = 1; i <= k; ++i) {
        const double w = cond ? a[i][3] : 1.0;
        const double x = std::sin(a[i][1]) * std::cos(a[i][2]);
        const double y = std::sin(a[i][1]) * std::sin(a[i][2]);
        const double z = std::cos(a[i][1]);
        X += w * x;
        Y += w * y;
        Z += w * z;
        W += w;
        t[1] += w * x * x;
        t[2] += w * x * y;
        t[3] += w * x * z;
        t[4] += w * y * y;
        t[5] += w * y * z;
        t[6] += w * z * z;
    }
    for (int m = 1; m <= 6; ++m)
        t[m] /= W;
    const double R = std::sqrt(X * X + Y * Y + Z * Z);
    // Directions that cancel out have no mean; p stays zero, but the moments are already complete.
    if (R < 1e-8)
        return;
    const double c = Z / R;
    // At either pole the azimuth is undefined and the division by sin(p[2]) below would break
    // down, so p[3] stays 0.
    if (c > 0.99999999)
        return;
    if (c < -0.99999999) {
        p[2] = std::numbers::pi;
        return;
    }
    p[2] = std::acos(c);
    // Rounding can push the quotient just past 1, where acos would give NaN.
    const double q = std::clamp((X / R) / std::sin(p[2]), -1.0, 1.0);
    p[3] = std::acos(q);
    // acos only covers 0 to pi, so the sign of Y picks the half: an azimuth of 300 degrees has
    // cosine 0.5, acos gives 60, and 360 - 60 restores it.
    if (Y < 0)
        p[3] = 2.0 * std::numbers::pi - p[3];
}

// Treats the vector as an axis: one pointing up is replaced by its opposite, so the result lies
// within the unit circle. With plunge 30 the horizontal length is 0.866 and d = 0.5, which gives
// radius 0.577 in the equal-angle projection and 0.707 in the other.
bool SphereProject2(double dcx, double dcy, double dcz, double& x, double& y, std::int32_t proj)
{
    if (dcz > 0) {
        dcx = -dcx;
        dcy = -dcy;
        dcz = -dcz;
    }
    const double d = -dcz;
    const double f = proj == kEqualAngle ? 1.0 / (1.0 + d) : 1.0 / std::sqrt(1.0 + d);
    x = dcx * f;
    y = dcy * f;
    return true;
}

bool SphereProject(const TarrayDD& data, std::int32_t pt, double& x, double& y, std::int32_t proj)
{
    return SphereProject2(data[pt][0], data[pt][1], data[pt][2], x, y, proj);
}

// The inverse of SphereProject2 inside the unit circle: in equal angle, radius 0.577 gives q =
// 1/3, z = 0.5 and horizontal length 0.866. Points outside the circle give upward vectors, which
// GridKamb meets in the corners of its square.
void SphereBProject(double x, double y, std::int32_t proj, double& dc0, double& dc1, double& dc2)
{
    const double q = x * x + y * y;
    double z;
    if (proj == kEqualAngle) {
        z = (1.0 - q) / (1.0 + q);
        dc0 = (1.0 + z) * x;
        dc1 = (1.0 + z) * y;
    } else {
        z = 1.0 - q;
        // At a corner of the unit square q is 2, and rounding could make the difference slightly
        // negative.
        const double s = std::sqrt(std::abs(2.0 - q));
        dc0 = s * x;
        dc1 = s * y;
    }
    dc2 = -z;
}

// Fills 61 points from index 1 along the arc through (u, 0) and both ends of the vertical
// diameter, then turns it clockwise by psi degrees.
void greatcircle(double delta, double psi, std::int32_t proj, double r, TarrayE& x, TarrayE& y)
{
    x.assign(62, 0.0);
    y.assign(62, 0.0);
    double u, v;
    SphereProject2(std::cos(delta * kRad), 0.0, -std::sin(delta * kRad), u, v, proj);
    const double c = std::cos(-psi * kRad);
    const double s0 = std::sin(-psi * kRad);
    const bool straight = std::abs(u) < 1e-12;
    // The circle through (u, 0) and (0, 1) has radius w and its centre at u - w. For delta 30 in
    // equal angle u = 0.577 and w = 1.155. With u near 0 the radius would be infinite, so the arc
    // becomes a straight line.
    const double w = straight ? 0.0 : (u * u + 1.0) / (2.0 * u);
    for (int i = 0; i <= 60; ++i) {
        const double s = (i - 30) / 30.0;
        double X1 = 0.0;
        if (!straight) {
            const double B = std::sqrt(std::max(0.0, 1.0 - (s / w) * (s / w)));
            X1 = r * (w * B - (w - u));
        }
        const double Y1 = r * s;
        x[i + 1] = X1 * c - Y1 * s0;
        y[i + 1] = X1 * s0 + Y1 * c;
    }
}

// t is the output of sphstat for n unweighted directions. The matrix is symmetric with no negative
// eigenvalue, so its singular values are its eigenvalues, with sum 1.
Bingham binghamtest(const TarrayE& t, std::int32_t n)
{
    TarrayDD a(4, 4);
    a[1][1] = t[1];
    a[1][2] = a[2][1] = t[2];
    a[1][3] = a[3][1] = t[3];
    a[2][2] = t[4];
    a[2][3] = a[3][2] = t[5];
    a[3][3] = t[6];
    TarrayE w(4, 0.0);
    TarrayDD v(4, 4);
    int err = 0;
    numlib::svdecomp(a, 3, 3, w, v, err, {}, true);
    Bingham b;
    // Eigenvalues of 1/3 each give S = 0, the uniform case, and a single shared axis gives the
    // largest value, 5n. For n = 10 and eigenvalues 0.5, 0.3, 0.2, S is 3.5 and Sstar about 3.4.
    b.S = 7.5 * n * (w[1] * w[1] + w[2] * w[2] + w[3] * w[3] - 1.0 / 3.0);
    b.Sstar =
        b.S * (1.0 - (1.0 / n) * (0.7380952380952381 - 0.13945578231292516 * b.S + 0.003779289493575208 * b.S * b.S));
    b.pFromS = n > 50 || b.S > 30;
    // This is the upper tail of chi-square with 5 degrees of freedom, both arguments being halved.
    b.p = numlib::gammaq(2.5, (b.pFromS ? b.S : b.Sstar) / 2.0);
    return b;
}

Result compute(const Input& in, const Options& o)
{
    Result r;
    r.n = in.n;
    if (in.n < 2) {
        r.error = base::kMoreThanOnePair;
        return r;
    }
    const std::int32_t n = in.n;
    // data counts its rows from 0, while trend, plunge and a count from 1.
    r.data = TarrayDD(n, 3);
    r.trend.assign(n + 1, 0.0);
    r.plunge.assign(n + 1, 0.0);
    TarrayDD a(n + 1, 4);
    for (std::int32_t k = 1; k <= n; ++k) {
        const TrendPlunge tp = trendplunge(in.vec1[k], in.vec2[k], o.format);
        r.trend[k] = tp.trend;
        r.plunge[k] = tp.plunge;
        const auto dc = directioncosines(tp.trend, tp.plunge);
        for (int c = 0; c < 3; ++c)
            r.data[k - 1][c] = dc[c];
        // Colatitude is measured from straight up, so a plunge of 90 becomes pi. In sphstat x lies
        // along trend 0, whereas data has trend 90 first; swapping the axes leaves the eigenvalues
        // unchanged.
        a[k][1] = (tp.plunge + 90.0) * kRad;
        a[k][2] = tp.trend * kRad;
    }
    TarrayE p;
    std::int32_t ifault = 0;
    sphstat(a, n, false, p, r.moments, ifault);
    r.meancolat = p[2];
    r.meanazim = p[3];
    double m = r.meanazim * kDeg;
    // Undoes the conversions of the loop, so the mean is in the format of the input: for strike 30
    // and dip 30 the mean colatitude is 30 degrees and l = 30 - 90 + 90 = 30, while m = 120 - 90 =
    // 30.
    double l = (r.meancolat - std::numbers::pi / 2.0) * kDeg;
    if (o.format != Format::trendPlunge)
        l += 90.0;
    if (o.format == Format::strikeDip) {
        m -= 90.0;
        if (m < 0)
            m += 360.0; // a strike from 0 to 360
    }
    r.meanM = m;
    r.meanL = l;
    const char sep = base::decimalSeparator();
    r.meanLabel = base::formatFixedSignificant(m, 3, 1, sep) + "; " + base::formatFixedSignificant(l, 3, 1, sep);
    r.bingham = binghamtest(r.moments, n);
    r.sLabel = base::formatGeneral(r.bingham.S, 4);
    // Uses the same limit of 30 as binghamtest, beyond which p no longer rests on Sstar.
    r.ssLabel = r.bingham.S > 30 ? "N/A" : base::formatGeneral(r.bingham.Sstar, 4);
    r.pLabel = base::formatGeneral(r.bingham.p, 4);
    return r;
}

// Each node gets a weighted count of the data axes near its direction, less 0.5 and divided by b.
// gridsize must be at least 2 and sigma nonzero, or the spacing and k divide by zero.
KambGrid GridKamb(const TarrayDD& data, std::int32_t n, double sigma, std::int32_t proj, std::int32_t smooth,
                  std::int32_t gridsize)
{
    KambGrid out;
    out.proj = proj;
    out.smooth = smooth;
    out.value = TarrayDD(gridsize, gridsize);
    // a is the share of the hemisphere counted around a node, e the cosine at its edge. With n = 9
    // and sigma = 3, a = 0.5, e = 0.5, b = 1.5 and k = 4; exponential smoothing replaces b by
    // 0.75.
    const double a = sigma * sigma / (n + sigma * sigma);
    const double e = 1.0 - a;
    double b = std::sqrt(n * a * (1.0 - a));
    const double k = 2.0 * (n / (sigma * sigma) + 1.0);
    if (smooth == kExponential)
        b = std::sqrt(n * (k / 2.0 - 1.0) / (k * k));
    const double h = 2.0 / (gridsize - 1);
    // Each i writes only its own row of value, so the parallel steps need no lock. The extremes
    // are collected afterwards in one thread.
    base::parallelFor(gridsize, [&](std::int32_t i) {
        for (std::int32_t j = 0; j < gridsize; ++j) {
            double d0, d1, d2;
            SphereBProject(-1.0 + i * h, -1.0 + j * h, proj, d0, d1, d2);
            double v = 0.0;
            for (std::int32_t m = 0; m < n; ++m) {
                // The absolute value lets either end of an axis count.
                const double c = std::abs(d0 * data[m][0] + d1 * data[m][1] + d2 * data[m][2]);
                if (smooth == kExponential) {
                    v += std::exp(k * (c - 1.0));
                } else if (c >= e) {
                    // Both weights fall to 0 at the edge and reach 3 or 2 at the centre, so each
                    // averages 1 over the counted area.
                    v += smooth == kInverseAreaSquared ? 3.0 / (a * a) * (c - e) * (c - e) : 2.0 / a * (c - e);
                }
            }
            out.value[i][j] = (v - 0.5) / b;
        }
    });
    out.zMin = 1e30;
    out.zMax = 1e-30;
    for (std::int32_t i = 0; i < gridsize; ++i)
        for (std::int32_t j = 0; j < gridsize; ++j) {
            out.zMin = std::min(out.zMin, out.value[i][j]);
            out.zMax = std::max(out.zMax, out.value[i][j]);
        }
    return out;
}

// A level equal to z1 counts as a crossing, one equal to z2 does not. contoursegments walks round
// a cell, so each corner starts exactly one edge and is not found twice. For z1 = 1, z2 = 3 and
// level 2.5, f is 0.75.
bool Interpolate(double x1, double y1, double z1, double x2, double y2, double z2, double level, double& x, double& y)
{
    if (level == z1) {
        x = x1;
        y = y1;
        return true;
    }
    if (level == z2)
        return false;
    const double d1 = level - z1;
    const double d2 = level - z2;
    if ((d1 > 0) == (d2 > 0))
        return false;
    const double f = d1 / (z2 - z1);
    x = x1 + f * (x2 - x1);
    y = y1 + f * (y2 - y1);
    return true;
}

// t1 < t2 are positions along the line, 0 at its start and 1 at its end, and may lie outside that
// range. A tangent, a miss or a segment of at most 0.001 length returns false.
bool LineCircleInt(double x1, double y1, double x2, double y2, double r, double& t1, double& t2)
{
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    const double A = dx * dx + dy * dy;
    const double B = dx * x1 + dy * y1;
    const double D = B * B - A * (x1 * x1 + y1 * y1 - r * r);
    if (D <= 0 || A <= 0.000001)
        return false;
    const double q = std::sqrt(D);
    t1 = (-B - q) / A;
    t2 = (-B + q) / A;
    return true;
}

// Shortens the segment in place, or returns false with the ends untouched. From (-2, 0) to (0, 0)
// with r = 1, t1 = 0.5 and t2 = 1.5: the start moves to (-1, 0) and the end stays.
bool ClipLineCircle(double& x1, double& y1, double& x2, double& y2, double r)
{
    if ((x1 < -r && x2 < -r) || (x1 > r && x2 > r) || (y1 < -r && y2 < -r) || (y1 > r && y2 > r))
        return false;
    double t1, t2;
    if (!LineCircleInt(x1, y1, x2, y2, r, t1, t2))
        return false;
    if (t2 < 0 || t1 > 1)
        return false;
    // The original start and direction are saved because x1 and y1 may change before the end is
    // computed.
    const double px = x1, py = y1, dx = x2 - x1, dy = y2 - y1;
    if (t1 > 0) {
        x1 = px + t1 * dx;
        y1 = py + t1 * dy;
    }
    if (t2 < 1) {
        x2 = px + t2 * dx;
        y2 = py + t2 * dy;
    }
    return true;
}

std::vector<Segment> contoursegments(const TarrayDD& grid, double x1, double y1, double x2, double y2, double level)
{
    std::vector<Segment> out;
    const std::int32_t N = static_cast<std::int32_t>(grid.length());
    const double dx = (x2 - x1) / (N - 1);
    const double dy = (y2 - y1) / (N - 1);
    for (std::int32_t i = 0; i + 1 < N; ++i)
        for (std::int32_t j = 0; j + 1 < N; ++j) {
            const double X0 = x1 + i * dx, X1 = x1 + (i + 1) * dx;
            const double Y0 = y1 + j * dy, Y1 = y1 + (j + 1) * dy;
            const double z00 = grid[i][j], z10 = grid[i + 1][j], z11 = grid[i + 1][j + 1], z01 = grid[i][j + 1];
            double px[5] = {}, py[5] = {};
            bool f[5];
            // The edges run bottom, right, top, left, each starting where the one before it ended.
            f[1] = Interpolate(X0, Y0, z00, X1, Y0, z10, level, px[1], py[1]);
            f[2] = Interpolate(X1, Y0, z10, X1, Y1, z11, level, px[2], py[2]);
            f[3] = Interpolate(X1, Y1, z11, X0, Y1, z01, level, px[3], py[3]);
            f[4] = Interpolate(X0, Y1, z01, X0, Y0, z00, level, px[4], py[4]);
            const int count = f[1] + f[2] + f[3] + f[4];
            if (count == 2) {
                int a = 0, b = 0;
                for (int e = 1; e <= 4; ++e)
                    if (f[e])
                        (a == 0 ? a : b) = e;
                out.push_back({px[a], py[a], px[b], py[b]});
            } else if (count == 4) {
                // All four edges are crossed at a saddle, which can be joined in two ways; the
                // pairing with the shorter total length is drawn.
                const double d12 = distance(px[1], py[1], px[2], py[2]);
                const double d34 = distance(px[3], py[3], px[4], py[4]);
                const double d23 = distance(px[2], py[2], px[3], py[3]);
                const double d41 = distance(px[4], py[4], px[1], py[1]);
                if (d23 + d41 > d12 + d34) {
                    out.push_back({px[1], py[1], px[2], py[2]});
                    out.push_back({px[3], py[3], px[4], py[4]});
                } else {
                    out.push_back({px[2], py[2], px[3], py[3]});
                    out.push_back({px[1], py[1], px[4], py[4]});
                }
            }
        }
    return out;
}

void columnsPlot(graph::grcontext& g, const Result& r, const Input& in, const RowLook& look, const PlotOptions& o,
                 const KambGrid* grid)
{
    const double R = optradius;
    DrawNetFrame(g, R);
    for (std::int32_t k = 1; k <= r.n; ++k) {
        // Colours, names and symbols belong to the original rows, so the index is mapped back;
        // without an entry k itself is used.
        const std::int32_t position = k < static_cast<std::int32_t>(in.orgind.size()) ? in.orgind[k] : k;
        const std::uint32_t colour = rowcolour(look, position);
        if (!o.planes) {
            double x, y;
            SphereProject(r.data, k - 1, x, y, o.proj);
            const std::string name = rowtext(look.names, position);
            graph::addsymbol(g, x * R, y * R, 2, rowtext(look.symbols, position), name, colour);
            graph::addtext(g, x * R, y * R, 2, kBlue, name, o.labels);
        } else {
            const double t = r.trend[k];
            // A plane dipping 30 towards 120 has trend 120 and plunge -60. delta = 150 puts the
            // arc on the negative x side, at azimuth 270, and psi = 210 turns it to 120.
            const double delta = 90.0 - r.plunge[k];
            const double psi = t >= 270.0 ? t - 270.0 : t + 90.0;
            TarrayE x, y;
            greatcircle(delta, psi, o.proj, R, x, y);
            graph::addpolyline(g, x, y, 1, colour, graph::DashStyle::Solid, false);
        }
    }
    if (o.mean) {
        // The mean colatitude less a right angle is the plunge in radians, so the cosines are
        // formed here rather than by directioncosines, which takes degrees.
        const double f = r.meancolat - std::numbers::pi / 2.0;
        const double e = r.meanazim;
        double x, y;
        SphereProject2(std::cos(f) * std::sin(e), std::cos(f) * std::cos(e), -std::sin(f), x, y, o.proj);
        x *= R;
        y *= R;
        const std::uint32_t colour = o.densitymap && g.colorscheme == 1 ? kRed : kBlack;
        graph::addline(g, x, y - 5.0, x, y + 5.0, 2, colour, graph::DashStyle::Solid, -1);
        graph::addline(g, x - 5.0, y, x + 5.0, y, 2, colour, graph::DashStyle::Solid, -1);
    }
    if ((o.contours || o.densitymap) && grid) {
        if (o.densitymap)
            mapGrid(g, grid->value, R);
        g.colorscalemin = grid->zMin;
        g.colorscalemax = grid->zMax;
        if (o.contours) {
            const std::uint32_t colour = o.densitymap && g.colorscheme == 1 ? kBlue : kBlack;
            // The small margin keeps a level equal to zMax despite rounding in the repeated
            // additions. optci must be positive for the loop to end.
            for (double L = optminimum; L < grid->zMax + 0.000001; L += optci)
                for (const Segment& s : contoursegments(grid->value, -R, -R, R, R, L))
                    CLineOut(g, s, R, colour);
        }
    }
    g.xscalestart = g.yscalestart = -1.25 * R;
    g.xscaleend = g.yscaleend = 1.25 * R;
}

} // namespace geometry::spherical
