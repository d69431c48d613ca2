/*
 * Fits a smooth map that carries source landmarks onto target landmarks, then draws a regular
 * lattice bent by that map. tpsfit has to succeed first, since tpsmap and tpsexpansion read the
 * weights, affine part and normalisation it stores. addtpsgrid runs the whole chain: it fits, maps
 * each lattice node, optionally samples the local change of area, sets the graph's colour scale
 * and appends the cells. Landmark vectors and matrices are 1-based, while the lattice arrays are
 * 0-based and stored with i as the outer index.
 */
#include "graph/core/tpsgrid.h"

#include "numlib/linalg.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace graph {

namespace {

constexpr std::uint32_t kGridBlue = 0xFF0000FFu;
constexpr std::uint32_t kGridGrey = 0xFF808080u;

} // namespace

double kernelsq(double q)
{
    // The test avoids 0 * log(0), which is NaN and would spoil the diagonal of the system. For
    // distance 2, q is 4 and the result 0.5 * 4 * ln 4 = 2.77, equal to 2^2 ln 2.
    return q > 0 ? 0.5 * q * std::log(q) : 0.0;
}

bool tpsfit(const TarrayE& sx, const TarrayE& sy, const TarrayE& tx, const TarrayE& ty, std::int32_t n,
            Ttpspline& spline, bool silent)
{
    // Everything is built in a local spline and moved out at the end, so a failed fit leaves the
    // caller's spline as it was.
    Ttpspline s;
    s.n = n;
    s.sx.assign(static_cast<std::size_t>(n) + 1, 0.0);
    s.sy.assign(static_cast<std::size_t>(n) + 1, 0.0);
    if (n > 0) {
        double xlo = sx[1], xhi = sx[1], ylo = sy[1], yhi = sy[1];
        for (int i = 1; i <= n; ++i) {
            const auto I = static_cast<std::size_t>(i);
            s.ox += sx[I];
            s.oy += sy[I];
            xlo = std::min(xlo, sx[I]);
            xhi = std::max(xhi, sx[I]);
            ylo = std::min(ylo, sy[I]);
            yhi = std::max(yhi, sy[I]);
        }
        s.ox /= n;
        s.oy /= n;
        const double size = std::max(xhi - xlo, yhi - ylo);
        // One divisor serves both axes, which keeps the shape undistorted. If x runs from 100 to
        // 300 and y from 50 to 100, it is 200. A single landmark or a non-finite extent falls back
        // to 1 to avoid a useless division.
        s.scale = size > 0 && std::isfinite(size) ? size : 1;
        for (int i = 1; i <= n; ++i) {
            const auto I = static_cast<std::size_t>(i);
            s.sx[I] = (sx[I] - s.ox) / s.scale;
            s.sy[I] = (sy[I] - s.oy) / s.scale;
        }
    }

    const int N = n + 3;
    TarrayDD L(N + 1, N + 1), rhs(N + 1, 3);
    for (int i = 1; i <= n; ++i) {
        const auto I = static_cast<std::size_t>(i);
        for (int k = 1; k <= n; ++k) {
            const auto K = static_cast<std::size_t>(k);
            const double dx = s.sx[I] - s.sx[K], dy = s.sy[I] - s.sy[K];
            L[i][k] = kernelsq(dx * dx + dy * dy);
        }
        // The border adds the affine part as columns and, as rows, the conditions that the weights
        // sum to 0, alone and multiplied by each source coordinate.
        L[i][n + 1] = L[n + 1][i] = 1;
        L[i][n + 2] = L[n + 2][i] = s.sx[I];
        L[i][n + 3] = L[n + 3][i] = s.sy[I];
        rhs[i][1] = tx[I];
        rhs[i][2] = ty[I];
    }
    int err = 0;
    // The solver leaves the solution in rhs: rows 1..n are the weights, the next three the
    // constant and the two slopes, with one column per output coordinate.
    numlib::gaussjordan(L, N, rhs, 2, err, silent);
    if (err != 0)
        return false;
    s.wx.assign(static_cast<std::size_t>(n) + 1, 0.0);
    s.wy.assign(static_cast<std::size_t>(n) + 1, 0.0);
    for (int i = 1; i <= n; ++i) {
        s.wx[static_cast<std::size_t>(i)] = rhs[i][1];
        s.wy[static_cast<std::size_t>(i)] = rhs[i][2];
    }
    s.cx = rhs[n + 1][1];
    s.cy = rhs[n + 1][2];
    s.axx = rhs[n + 2][1];
    s.axy = rhs[n + 2][2];
    s.ayx = rhs[n + 3][1];
    s.ayy = rhs[n + 3][2];
    spline = std::move(s);
    return true;
}

void tpsmap(const Ttpspline& s, double x, double y, double& mx, double& my)
{
    // The input must be normalised exactly as in tpsfit. The result needs no reverse step, because
    // the targets were fitted in their own units.
    const double u = (x - s.ox) / s.scale, v = (y - s.oy) / s.scale;
    double fx = s.cx + s.axx * u + s.ayx * v;
    double fy = s.cy + s.axy * u + s.ayy * v;
    for (int k = 1; k <= s.n; ++k) {
        const auto K = static_cast<std::size_t>(k);
        const double du = u - s.sx[K], dv = v - s.sy[K];
        const double U = kernelsq(du * du + dv * dv);
        fx += s.wx[K] * U;
        fy += s.wy[K] * U;
    }
    mx = fx;
    my = fy;
}

double tpsexpansion(const Ttpspline& s, double x, double y)
{
    // d/du of r^2 ln r is (u - uk)(ln q + 1) with q = r^2; likewise in v. The
    // chain rule through the normalisation divides each derivative by scale.
    const double u = (x - s.ox) / s.scale, v = (y - s.oy) / s.scale;
    double fxu = s.axx, fxv = s.ayx, fyu = s.axy, fyv = s.ayy;
    for (int k = 1; k <= s.n; ++k) {
        const auto K = static_cast<std::size_t>(k);
        const double du = u - s.sx[K], dv = v - s.sy[K];
        const double q = du * du + dv * dv;
        // At a landmark du and dv are 0 and the term tends to 0, but the logarithm is infinite and
        // the product would be NaN.
        if (q == 0)
            continue;
        const double f = std::log(q) + 1;
        fxu += s.wx[K] * du * f;
        fxv += s.wx[K] * dv * f;
        fyu += s.wy[K] * du * f;
        fyv += s.wy[K] * dv * f;
    }
    // The determinant multiplies two derivatives, so scale divides twice. An identity map with
    // scale 200 has slopes of 200, and 200 * 200 / 200^2 = 1 means no change of area.
    return std::fabs(fxu * fyv - fxv * fyu) / (s.scale * s.scale);
}

void addtpsgrid(grcontext& g, const TarrayE& sx, const TarrayE& sy, const TarrayE& tx, const TarrayE& ty,
                std::int32_t n, bool expansion, double xmin, double ymin, double xmax, double ymax, std::int32_t m)
{
    // A single node per side would make the divisor m - 1 zero below.
    if (m < 2 || n < 0)
        return;
    const auto need = static_cast<std::size_t>(n) + 1;
    if (sx.size() < need || sy.size() < need || tx.size() < need || ty.size() < need)
        return;
    // A drawing says nothing: no grid where the spline has no solution.
    Ttpspline s;
    if (!tpsfit(sx, sy, tx, ty, n, s, true))
        return;

    const auto M = static_cast<std::size_t>(m);
    const double hx = (xmax - xmin) / (m - 1), hy = (ymax - ymin) / (m - 1);
    std::vector<double> px(M * M), py(M * M), factor(M * M, 0.0);
    for (std::size_t i = 0; i < M; ++i) {
        for (std::size_t j = 0; j < M; ++j) {
            const double x = xmin + static_cast<double>(i) * (xmax - xmin) / (m - 1);
            const double y = ymin + static_cast<double>(j) * (ymax - ymin) / (m - 1);
            tpsmap(s, x, y, px[i * M + j], py[i * M + j]);
            // Half a step moves the sample from the node to the centre of the cell that starts
            // there.
            if (expansion)
                factor[i * M + j] = tpsexpansion(s, x + hx / 2, y + hy / 2);
        }
    }
    if (expansion) {
        const auto [lo, hi] = std::minmax_element(factor.begin(), factor.end());
        g.colorscalemin = *lo;
        g.colorscalemax = *hi;
        g.colorscale = true;
    } else {
        g.colorscale = false;
    }
    g.grobjects.reserve(g.grobjects.size() + (M - 1) * (M - 1));
    for (std::size_t i = 0; i + 1 < M; ++i) {
        for (std::size_t j = 0; j + 1 < M; ++j) {
            grobject& o = g.grobjects.emplace_back();
            o.otyp = otype::Polygon;
            // The corners go round the cell, not row by row, or the outline would cross itself.
            // With M = 3, cell (0, 0) uses nodes 0, 3, 4 and 1.
            const std::size_t a = i * M + j, b = (i + 1) * M + j, c = (i + 1) * M + j + 1, d = i * M + j + 1;
            o.pointlistx = {px[a], px[b], px[c], px[d]};
            o.pointlisty = {py[a], py[b], py[c], py[d]};
            o.tag = 0;
            o.Color = kGridBlue;
            o.style = DashStyle::Solid;
            o.colormapped = true;
            // Node a is the cell's starting corner, and its entry holds the factor sampled at the
            // cell's centre; without expansion it is 0 and the fill is suppressed.
            o.fillValue = factor[a];
            o.fillColor = expansion ? kGridGrey : 0;
            o.force_nofill = !expansion;
        }
    }
}

} // namespace graph
