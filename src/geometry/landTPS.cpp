/*
 * Computes thin-plate spline deformations between two landmark shapes and adds them to a graph as
 * dots, grid, links, strains and vectors. fitShapes() is the entry: it extracts both shapes, fits
 * the spline, derives the bending energy and from that the principal warps. partialWarp() and
 * warpscores() then use these warps, both choosing eigenvector columns through warpColumn(), so
 * the descending eigenvalue order must be kept. drawDeformation() needs only the shapes and a
 * spline, which may be null.
 */
#include "geometry/landTPS.h"

#include "base/format.h"
#include "base/index.h"
#include "geometry/landmarklinks.h"
#include "graph/core/builders.h"
#include "graph/core/lines.h"
#include "graph/core/scaling.h"
#include "graph/core/texts.h"
#include "numlib/eigen.h"
#include "numlib/linalg.h"
#include "numlib/roots.h"

#include <algorithm>
#include <cmath>

namespace geometry::landTPS {

using base::at;

bool bendingEnergy(const graph::Ttpspline& s, TarrayDD& Be)
{
    // The system has one row per landmark plus three for the constant, x and y terms: four
    // landmarks give a 7 x 7 matrix.
    const std::int32_t k = s.n, n = k + 3;
    TarrayDD L(n + 1, n + 1), B(n + 1, 2);
    for (std::int32_t i = 1; i <= k; ++i) {
        for (std::int32_t j = 1; j <= k; ++j) {
            const double dx = s.sx[at(i)] - s.sx[at(j)], dy = s.sy[at(i)] - s.sy[at(j)];
            L[i][j] = graph::kernelsq(dx * dx + dy * dy);
        }
        // The border holds the affine terms. The 3 x 3 corner where the border rows and columns
        // meet is not written and relies on a new array being zero.
        L[i][k + 1] = L[k + 1][i] = 1;
        L[i][k + 2] = L[k + 2][i] = s.sx[at(i)];
        L[i][k + 3] = L[k + 3][i] = s.sy[at(i)];
    }
    int err = 0;
    // Only the inverse left in L is wanted; B is a dummy right-hand side. On failure Be is not
    // touched.
    numlib::gaussjordan(L, n, B, 1, err, false);
    if (err != 0)
        return false;
    Be = TarrayDD(k + 1, k + 1);
    // The thin-plate kernel grows with the square of length, apart from a part the affine border
    // cancels, so the inverse shrinks by that square. With scale = 2 the factor is 0.25.
    const double f = 1 / (s.scale * s.scale);
    for (std::int32_t i = 1; i <= k; ++i)
        for (std::int32_t j = 1; j <= k; ++j)
            Be[i][j] = L[i][j] * f;
    return true;
}

// Landmark i sits in columns 2i - 1 and 2i, so landmark 3 is read from columns 5 and 6. Any row
// below 1 selects the mean, which needs rows to be at least 1.
void shapeOf(const TarrayDD& arr, std::int32_t rows, std::int32_t k, int row, TarrayE& x, TarrayE& y)
{
    x.assign(at(k) + 1, 0.0);
    y.assign(at(k) + 1, 0.0);
    for (std::int32_t i = 1; i <= k; ++i) {
        if (row >= 1) {
            x[at(i)] = arr[row][2 * i - 1];
            y[at(i)] = arr[row][2 * i];
            continue;
        }
        for (std::int32_t r = 1; r <= rows; ++r) {
            x[at(i)] += arr[r][2 * i - 1];
            y[at(i)] += arr[r][2 * i];
        }
        x[at(i)] /= rows;
        y[at(i)] /= rows;
    }
}

ShapeFit fitShapes(const TarrayDD& arr, std::int32_t rows, std::int32_t k, int from, int to)
{
    TarrayE fx, fy, tx, ty;
    shapeOf(arr, rows, k, from, fx, fy);
    shapeOf(arr, rows, k, to, tx, ty);
    ShapeFit fit;
    graph::Ttpspline s;
    // The bending energy is tried only after a successful fit. If either step fails, the spline
    // stays empty and the warps are not filled, so callers must test the spline before using the
    // warps.
    if (graph::tpsfit(fx, fy, tx, ty, k, s) && bendingEnergy(s, fit.Be)) {
        fit.warps = principalWarps(fit.Be, k);
        fit.spline = std::move(s);
    }
    // Set even when the fit failed, since the box needs only the landmarks.
    if (from == 0)
        fit.frame = boundingBox(fx, fy, tx, ty, k);
    return fit;
}

PrincipalWarps principalWarps(const TarrayDD& Be, std::int32_t k)
{
    PrincipalWarps w;
    // The eigenvalue routine works in place, so it gets a copy and Be stays intact for the caller.
    TarrayDD a = Be;
    w.lambda.assign(at(k) + 1, 0.0);
    w.gamma = TarrayDD(k + 1, k + 1);
    // Three landmarks (or fewer) bend nothing: the energy matrix is zero and
    // there is no partial warp, only the affine part.
    if (k <= 3) {
        for (std::int32_t i = 1; i <= k; ++i)
            w.gamma[i][i] = 1;
        return w;
    }
    int rotations = 0;
    numlib::jacobieigen(a, k, w.lambda, w.gamma, rotations, {});
    // Sorting puts the three near-zero eigenvalues of the affine part in the last three columns,
    // which warpColumn() relies on.
    numlib::eigensort(w.lambda, w.gamma, k);
    return w;
}

// Counts backwards past the three affine columns. With k = 5, warp 1 is column 2 and warp 2 is
// column 1, so warp 1 has the smallest nonzero eigenvalue and bends most gently. Valid for j from
// 1 to k - 3.
std::int32_t warpColumn(std::int32_t k, std::int32_t j)
{
    return k - 2 - j;
}

void partialWarp(const graph::Ttpspline& spline, const PrincipalWarps& warps, const TarrayE& fx, const TarrayE& fy,
                 const TarrayE& tx, const TarrayE& ty, std::int32_t k, std::int32_t j, double s, TarrayE& rx,
                 TarrayE& ry)
{
    rx.assign(at(k) + 1, 0.0);
    ry.assign(at(k) + 1, 0.0);
    if (j == 0) {
        // The affine part of the spline, in the spline's own coordinates.
        for (std::int32_t p = 1; p <= k; ++p) {
            const double u = (fx[at(p)] - spline.ox) / spline.scale, v = (fy[at(p)] - spline.oy) / spline.scale;
            const double ax = spline.cx + spline.axx * u + spline.ayx * v;
            const double ay = spline.cy + spline.axy * u + spline.ayy * v;
            // Moves each landmark along the line to its affine image: s = 0 gives the from shape,
            // s = 1 the full affine part, and other values interpolate or extrapolate.
            rx[at(p)] = fx[at(p)] + s * (ax - fx[at(p)]);
            ry[at(p)] = fy[at(p)] + s * (ay - fy[at(p)]);
        }
        return;
    }
    const std::int32_t c = warpColumn(k, j);
    const double lambda = warps.lambda[at(c)];
    double sx = 0, sy = 0;
    for (std::int32_t i = 1; i <= k; ++i) {
        // Projects the target on the eigenvector. The from shape needs no subtraction, because
        // eigenvectors with a nonzero eigenvalue are orthogonal to it.
        sx += warps.gamma[i][c] * tx[at(i)];
        sy += warps.gamma[i][c] * ty[at(i)];
    }
    for (std::int32_t p = 1; p <= k; ++p) {
        double dx = 0, dy = 0;
        for (std::int32_t i = 1; i <= k; ++i) {
            const double ex = fx[at(p)] - fx[at(i)], ey = fy[at(p)] - fy[at(i)];
            // Distances are in data units here, not the spline's normalised ones, in keeping with
            // eigenvalues taken from a matrix already scaled back.
            const double U = graph::kernelsq(ex * ex + ey * ey);
            dx += sx * lambda * warps.gamma[i][c] * U;
            dy += sy * lambda * warps.gamma[i][c] * U;
        }
        rx[at(p)] = fx[at(p)] + s * dx;
        ry[at(p)] = fy[at(p)] + s * dy;
    }
}

double fxx(double phi, const TarrayE& fx, const TarrayE& fy, std::int32_t n)
{
    const double c = std::cos(phi), s = std::sin(phi);
    double sum = 0;
    for (std::int32_t i = 1; i <= n; ++i)
        sum += (c * fx[at(i)] + s * fy[at(i)]) * (-s * fx[at(i)] + c * fy[at(i)]);
    return sum;
}

double rtbis(double x1, double x2, double xacc, const TarrayE& fx, const TarrayE& fy, std::int32_t n)
{
    return numlib::bisect([&](double theta) { return fxx(theta, fx, fy, n); }, x1, x2, xacc);
}

double uniformAngle(const TarrayE& fx, const TarrayE& fy, std::int32_t n)
{
    double sxy = 0, sxx = 0, syy = 0;
    for (std::int32_t i = 1; i <= n; ++i) {
        sxy += fx[at(i)] * fy[at(i)];
        sxx += fx[at(i)] * fx[at(i)];
        syy += fy[at(i)] * fy[at(i)];
    }
    // Setting fxx to zero gives tan(2 phi) = 2 sxy / (sxx - syy). atan2 also handles equal
    // spreads: points (1, 1) and (-1, -1) give sxy = 2 and a difference of 0, hence 45 degrees.
    // The sums are taken about the origin; no mean is subtracted.
    return 0.5 * std::atan2(2 * sxy, sxx - syy);
}

TarrayDD warpscores(const TarrayDD& arr, std::int32_t M, const TarrayE& fx, const TarrayE& fy, std::int32_t k,
                    const PrincipalWarps& warps)
{
    // At least two columns are kept because the uniform scores are written for any k. Five
    // landmarks give six columns: the uniform pair and two warps.
    TarrayDD scores(M + 1, std::max(2 * k - 4, 2) + 1);
    const double theta = uniformAngle(fx, fy, k), c = std::cos(theta), s = std::sin(theta);
    TarrayE xp(at(k) + 1, 0.0), yp(at(k) + 1, 0.0);
    double alpha = 0, gamma = 0;
    for (std::int32_t i = 1; i <= k; ++i) {
        xp[at(i)] = c * fx[at(i)] + s * fy[at(i)];
        yp[at(i)] = -s * fx[at(i)] + c * fy[at(i)];
        alpha += xp[at(i)] * xp[at(i)];
        gamma += yp[at(i)] * yp[at(i)];
    }
    // Both sums of squares must be above zero, so the from shape may not lie on one line through
    // the origin.
    const double root = std::sqrt(alpha * gamma);
    double mean1 = 0, mean2 = 0;
    for (std::int32_t r = 1; r <= M; ++r) {
        double u1 = 0, u2 = 0;
        for (std::int32_t i = 1; i <= k; ++i) {
            const double x = arr[r][2 * i - 1], y = arr[r][2 * i];
            const double X = c * x + s * y, Y = -s * x + c * y;
            // The two uniform directions are orthogonal, and their squared length is alpha +
            // gamma, so they are unit vectors when the from shape's squared coordinates sum to 1.
            // Specimens are turned by the same angle as the from shape first.
            u1 += (alpha * yp[at(i)] * X + gamma * xp[at(i)] * Y) / root;
            u2 += (-gamma * xp[at(i)] * X + alpha * yp[at(i)] * Y) / root;
        }
        scores[r][1] = u1;
        scores[r][2] = u2;
        mean1 += u1 / M;
        mean2 += u2 / M;
    }
    for (std::int32_t r = 1; r <= M; ++r) {
        scores[r][1] -= mean1;
        scores[r][2] -= mean2;
        for (std::int32_t j = 1; j <= k - 3; ++j) {
            const std::int32_t col = warpColumn(k, j);
            double sx = 0, sy = 0;
            for (std::int32_t i = 1; i <= k; ++i) {
                // These scores are not centred: the from shape itself projects to zero on such an
                // eigenvector.
                sx += warps.gamma[i][col] * arr[r][2 * i - 1];
                sy += warps.gamma[i][col] * arr[r][2 * i];
            }
            scores[r][2 * j + 1] = sx;
            scores[r][2 * j + 2] = sy;
        }
    }
    return scores;
}

bool principalStrains(const graph::Ttpspline& spline, double px, double py, Strains& out)
{
    // A forward difference estimates the derivatives. The step cancels in a and b, which are
    // ratios of products of two differences.
    const double h = 1e-5;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    graph::tpsmap(spline, px, py, x0, y0);
    graph::tpsmap(spline, px + h, py, x1, y1);
    graph::tpsmap(spline, px, py + h, x2, y2);
    const double d1x = x1 - x0, d1y = y1 - y0, d2x = x2 - x0, d2y = y2 - y0;
    const double n1 = d1x * d1x + d1y * d1y;
    const double a = (d1x * d2x + d1y * d2y) / n1, b = (d1x * d2y - d1y * d2x) / n1;
    TarrayDD S(3, 3), V(3, 3);
    // The strains are relative to the stretch along x. A map that doubles only y gives a = 0, b =
    // 2 and strains 2 and 1; one that doubles both axes gives 1 and 1.
    S[1][1] = 1;
    S[1][2] = a;
    S[2][1] = 0;
    S[2][2] = b;
    TarrayE w(3, 0.0);
    int err = 0;
    numlib::svdecomp(S, 2, 2, w, V, err, {}, false);
    if (err != 0)
        return false;
    // The decomposition need not return its values in order. Swapping the indices keeps each value
    // with its own column of S, which now holds the left singular vectors.
    std::int32_t first = 1, second = 2;
    if (w[2] > w[1])
        std::swap(first, second);
    out.w1 = w[at(first)];
    out.w2 = w[at(second)];
    out.u1x = S[1][first];
    out.u1y = S[2][first];
    out.u2x = S[1][second];
    out.u2y = S[2][second];
    return true;
}

Frame boundingBox(const TarrayE& ax, const TarrayE& ay, const TarrayE& bx, const TarrayE& by, std::int32_t k)
{
    // Starts from landmark 1 of the first shape, so k must be at least 1.
    Frame f{ax[1], ax[1], ay[1], ay[1]};
    for (std::int32_t i = 1; i <= k; ++i)
        for (const auto& [x, y] : {std::pair{ax[at(i)], ay[at(i)]}, {bx[at(i)], by[at(i)]}}) {
            f.xstart = std::min(f.xstart, x);
            f.xend = std::max(f.xend, x);
            f.ystart = std::min(f.ystart, y);
            f.yend = std::max(f.yend, y);
        }
    return f;
}

void drawDeformation(graph::grcontext& g, const graph::Ttpspline* spline, const TarrayE& fx, const TarrayE& fy,
                     const TarrayE& tx, const TarrayE& ty, std::int32_t k, const std::vector<std::vector<int>>& links,
                     const Frame& frame, const DrawOptions& o)
{
    constexpr std::uint32_t kBlack = 0xFF000000u, kBlue = 0xFF0000FFu, kGrey = 0xFF808080u, kDarkRed = 0xFF800000u;
    TarrayE dx(at(k) + 1, 0.0), dy(at(k) + 1, 0.0);
    for (std::int32_t i = 1; i <= k; ++i) {
        dx[at(i)] = tx[at(i)];
        dy[at(i)] = ty[at(i)];
    }
    graph::adddots(g, dx, dy, kBlack, false);
    if (spline && o.grid) {
        const std::int32_t N = o.gridlines;
        const double Fx = o.extendx ? 1.5 : 1.25, Fy = o.extendy ? 1.5 : 1.25;
        // The factor counts from the opposite edge, so 1.25 adds a quarter of the width on each
        // side. A frame from 0 to 4 becomes -1 to 5, or -2 to 6 when extended.
        const double xlo = frame.xend - Fx * (frame.xend - frame.xstart),
                     xhi = frame.xstart + Fx * (frame.xend - frame.xstart);
        const double ylo = frame.yend - Fy * (frame.yend - frame.ystart),
                     yhi = frame.ystart + Fy * (frame.yend - frame.ystart);
        // The lattice arrays count from 0, unlike the landmark arrays. At least two grid lines are
        // needed, as the spacing divides by N - 1.
        TarrayDD X(N, N), Y(N, N), J(N, N);
        double jmin = INFINITY, jmax = -INFINITY;
        for (std::int32_t i = 0; i < N; ++i)
            for (std::int32_t j = 0; j < N; ++j) {
                const double x = xlo + static_cast<double>(i) / (N - 1) * (xhi - xlo);
                const double y = ylo + static_cast<double>(j) / (N - 1) * (yhi - ylo);
                graph::tpsmap(*spline, x, y, X[i][j], Y[i][j]);
                if (o.expansion) {
                    // The shift lands on the centre of the cell that starts at this node: width 6
                    // with N = 4 has spacing 2 and shift 1. The last row and column lie outside
                    // the lattice and fill no cell, yet count in the colour range.
                    J[i][j] =
                        graph::tpsexpansion(*spline, x + (xhi - xlo) / (2 * N - 2), y + (yhi - ylo) / (2 * N - 2));
                    jmin = std::min(jmin, J[i][j]);
                    jmax = std::max(jmax, J[i][j]);
                }
            }
        g.colorscale = o.expansion;
        if (o.expansion) {
            g.colorscalemin = jmin;
            g.colorscalemax = jmax;
        }
        for (std::int32_t i = 0; i + 1 < N; ++i)
            for (std::int32_t j = 0; j + 1 < N; ++j) {
                graph::grobject cell;
                cell.otyp = graph::otype::Polygon;
                cell.tag = 0;
                cell.Color = kBlue;
                cell.style = graph::DashStyle::Solid;
                cell.colormapped = true;
                cell.fillValue = J[i][j];
                cell.fillColor = o.expansion ? kGrey : 0;
                cell.force_nofill = !o.expansion;
                // The corners run round the cell; a row-by-row order would make the polygon cross
                // itself.
                cell.pointlistx = {X[i][j], X[i + 1][j], X[i + 1][j + 1], X[i][j + 1]};
                cell.pointlisty = {Y[i][j], Y[i + 1][j], Y[i + 1][j + 1], Y[i][j + 1]};
                g.grobjects.push_back(std::move(cell));
            }
    } else {
        // Switched off explicitly, or the setting of an earlier drawing in the same context could
        // remain.
        g.colorscale = false;
    }
    if (o.links)
        landmarklinks::addlinks(g, links, dx, dy, k, 1, kBlack);
    if (spline && o.strains)
        for (std::int32_t l = 1; l <= k; ++l) {
            Strains st;
            // Strains are evaluated at the from landmark but drawn at its target. A failed
            // decomposition ends this loop; lines already added stay.
            if (!principalStrains(*spline, fx[at(l)], fy[at(l)], st))
                break;
            const double t1 = tx[at(l)], t2 = ty[at(l)];
            const struct {
                double w, ux, uy;
                std::uint32_t colour;
                int digits;
            } axes[] = {{st.w1, st.u1x, st.u1y, kBlack, 4}, {st.w2, st.u2x, st.u2y, kDarkRed, 3}};
            for (const auto& a : axes) {
                // Half the line's length, in data units: a strain of 2 along x runs from t1 - 0.1
                // to t1 + 0.1.
                const double ex = 0.05 * a.w * a.ux, ey = 0.05 * a.w * a.uy;
                graph::addline(g, t1 - ex, t2 - ey, t1 + ex, t2 + ey, 1, a.colour, graph::DashStyle::Solid, -1);
                graph::addtext(g, t1 - ex, t2 - ey, 1, a.colour, base::formatGeneral(a.w, a.digits), true);
            }
        }
    if (o.vectors)
        for (std::int32_t i = 1; i <= k; ++i)
            graph::addline(g, fx[at(i)], fy[at(i)], tx[at(i)], ty[at(i)], 1, kBlack, graph::DashStyle::Solid, -1);
    // Comes last so that the axes take in all the objects added above.
    graph::autoscale(g, true, true);
}

} // namespace geometry::landTPS
