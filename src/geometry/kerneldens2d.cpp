/*
 * Sums a kernel centred on each data point at the nodes of a table, then turns the table into a
 * picture and text cells. boundgridding lays out the region, openRegion widens it when the points
 * have no extent, and kerneldens fills the table from the resulting Input. columnsPlot needs that
 * same region again, because the table holds no coordinates. Points and tables are indexed from 1,
 * and row 1 is the top one, at maxy.
 */
#include "geometry/kerneldens2d.h"

#include "base/format.h"
#include "base/parallel.h"
#include "geometry/ripley.h"
#include "graph/core/builders.h"
#include "graph/core/contours.h"
#include "graph/core/groupoverlays.h"
#include "graph/core/matrix.h"
#include "numlib/rotations.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace geometry::kerneldens2d {

void boundgridding(const TarrayE& x, const TarrayE& y, std::int32_t n, double& minx, double& maxx, double& miny,
                   double& maxy)
{
    double x0, x1, y0, y1;
    ripley::boundingbox(x, y, n, x0, x1, y0, y1);
    // The larger extent serves both axes. With x from 0 to 10 and y from 0 to 4, s is 10.5 about
    // the centre (5, 2): x runs from -0.25 to 10.25 and y from -3.25 to 7.25.
    const double s = std::max(1.05 * (x1 - x0), 1.05 * (y1 - y0));
    const double cx = (x0 + x1) / 2.0, cy = (y0 + y1) / 2.0;
    minx = cx - s / 2.0;
    maxx = cx + s / 2.0;
    miny = cy - s / 2.0;
    maxy = cy + s / 2.0;
}

double defaultradius(const TarrayE& x, std::int32_t n)
{
    const auto [lo, hi] = std::minmax_element(x.begin() + 1, x.begin() + n + 1);
    return (*hi - *lo) / 20.0;
}

void openRegion(Input& in)
{
    if (in.arrM < 1)
        return;
    // One point that differs in either coordinate leaves the region alone; a single point skips
    // the loop and gets the square. At (5, 5) with radius 2, h is 6 and both axes run from -1 to
    // 11.
    for (std::int32_t j = 2; j <= in.arrM; ++j)
        if (in.arrx[j] != in.arrx[1] || in.arry[j] != in.arry[1])
            return;
    const double h = 3 * in.radius;
    in.region = {in.arrx[1] - h, in.arrx[1] + h, in.arry[1] - h, in.arry[1] + h};
}

// M and N must be at least 2, or the node spacing divides by zero. After a cancel grd has its full
// size, but only the blocks finished so far hold densities.
bool kerneldens(TarrayDD& grd, std::int32_t M, std::int32_t N, const Input& in, const base::ProgressCallback& progress)
{
    grd = TarrayDD(M + 1, N + 1);
    const Region& g = in.region;
    const double r2 = in.radius * in.radius;
    const double area = 3.141592653589793 * r2;
    auto row = [&](std::int32_t k) {
        const double y = g.miny + (M - k) * (g.maxy - g.miny) / (M - 1);
        for (std::int32_t i = 1; i <= N; ++i) {
            const double x = g.minx + (i - 1) * (g.maxx - g.minx) / (N - 1);
            double S = 0.0;
            for (std::int32_t j = 1; j <= in.arrM; ++j) {
                const double dx = x - in.arrx[j], dy = y - in.arry[j];
                const double d2 = dx * dx + dy * dy;
                switch (in.kernel) {
                case Kernel::gaussian:
                    S += std::exp(-d2 / (2.0 * r2));
                    break;
                case Kernel::paraboloid:
                    if (d2 < r2)
                        S += 1.5 * (1.0 - d2 / r2);
                    break;
                case Kernel::triangular:
                    if (d2 < r2)
                        S += 2.0 * (1.0 - std::sqrt(d2 / r2));
                    break;
                case Kernel::uniform:
                    if (d2 < r2)
                        S += 1.0;
                    break;
                }
            }
            grd[k][i] = S / area;
        }
    };
    // The Gaussian factors into x and y parts: with the x parts of every
    // column at hand (when they fit in about 256 MB) a node is one dot product.
    std::vector<double> ex;
    // The product is formed in double because N * arrM could overflow 32 bits. With 100 columns
    // the limit of 33554432 entries admits up to 335544 points.
    const bool separable = in.kernel == Kernel::gaussian && static_cast<double>(N) * in.arrM <= 32.0 * 1024 * 1024;
    if (separable) {
        ex.resize(static_cast<std::size_t>(N) * in.arrM);
        base::parallelFor(N, [&](std::int32_t c) {
            const double x = g.minx + c * (g.maxx - g.minx) / (N - 1);
            // Each column owns arrM consecutive entries, so threads write to disjoint parts, and
            // separablerow finds column i at (i - 1) * arrM.
            double* e = ex.data() + static_cast<std::size_t>(c) * in.arrM;
            for (std::int32_t j = 1; j <= in.arrM; ++j) {
                const double dx = x - in.arrx[j];
                e[j - 1] = std::exp(-dx * dx / (2.0 * r2));
            }
        });
    }
    auto separablerow = [&](std::int32_t k) {
        const double y = g.miny + (M - k) * (g.maxy - g.miny) / (M - 1);
        // ey is local to the row, so rows on different threads share only ex, which they just
        // read.
        std::vector<double> ey(static_cast<std::size_t>(in.arrM));
        for (std::int32_t j = 1; j <= in.arrM; ++j) {
            const double dy = y - in.arry[j];
            ey[j - 1] = std::exp(-dy * dy / (2.0 * r2));
        }
        for (std::int32_t i = 1; i <= N; ++i) {
            const double* e = ex.data() + static_cast<std::size_t>(i - 1) * in.arrM;
            double S = 0.0;
            for (std::int32_t j = 0; j < in.arrM; ++j)
                S += e[j] * ey[j];
            grd[k][i] = S / area;
        }
    };
    for (std::int32_t first = 1; first <= M; first += 20) {
        const std::int32_t count = std::min(20, M - first + 1);
        base::parallelFor(count, [&](std::int32_t b) {
            if (separable)
                separablerow(first + b);
            else
                row(first + b);
        });
        // With M = 50 the blocks are 1-20, 21-40 and 41-50, and progress is reported after 20 and
        // 40. The last block reports nothing, so a complete table is never turned into a cancel.
        if (first + count - 1 < M && !base::reportProgress(progress, first + count - 1, M))
            return false;
    }
    return true;
}

void columnsPlot(graph::grcontext& g, const TarrayDD& grd, const Input& in, const Look& look, const PlotOptions& o)
{
    const std::int32_t M = static_cast<std::int32_t>(grd.length()) - 1;
    const std::int32_t N = static_cast<std::int32_t>(grd.rowlength()) - 1;
    const Region& r = in.region;
    // The range comes from grd, not from the cropped image, so the colour scale does not change
    // with crop and the MISSING marks stay out of it.
    double lo = grd[1][1], hi = grd[1][1];
    for (std::int32_t k = 1; k <= M; ++k)
        for (std::int32_t i = 1; i <= N; ++i) {
            lo = std::min(lo, grd[k][i]);
            hi = std::max(hi, grd[k][i]);
        }
    // Cells centred on their nodes: the picture reaches half a node spacing beyond the region.
    const double hx = (r.maxx - r.minx) / (N - 1) / 2.0;
    const double hy = (r.maxy - r.miny) / (M - 1) / 2.0;
    TarrayDD image = grd;
    if (o.crop)
        for (std::int32_t k = 1; k <= M; ++k)
            for (std::int32_t i = 1; i <= N; ++i) {
                // These are the node positions used in kerneldens; the formulas must stay the same
                // in both places, or the crop would shift against the density.
                const double x = r.minx + (i - 1) * (r.maxx - r.minx) / (N - 1);
                const double y = r.miny + (M - k) * (r.maxy - r.miny) / (M - 1);
                if (!numlib::insidehull(x, y, look.hullx, look.hully))
                    image[k][i] = MISSING;
            }
    if (o.contours)
        graph::addcontours(g, grd, r.minx - hx, r.miny - hy, r.maxx + hx, r.maxy + hy, o.crop, look.hullx, look.hully,
                           10, MISSING, MISSING, g.colorscheme == 0 ? 0xFF000000 : 0xFF0000FF);
    graph::addmatrix(g, image, r.minx - hx, r.miny - hy, r.maxx + hx, r.maxy + hy, 0, 0, true);
    g.colorscale = true;
    g.colorscalemin = lo;
    g.colorscalemax = hi;
    if (o.data)
        graph::adddots(g, in.arrx, in.arry, g.colorscheme == 1 ? 0xFFFF0000 : 0xFF000000, false);
    graph::addlabels(g, in.arrx, in.arry, g.colorscheme == 0 ? 0xFF000000 : 0xFFFF0000, look.rownames, o.labels, false);
    if (o.hulls)
        graph::addconvexhulls(g, in.arrx, in.arry, look.groups, look.ngroups, look.colours, false);
    // The axes span the region itself, so the half cells added through hx and hy lie beyond them.
    g.xscalestart = r.minx;
    g.xscaleend = r.maxx;
    g.yscalestart = r.miny;
    g.yscaleend = r.maxy;
}

std::string cell(const TarrayDD& grd, std::int32_t c, std::int32_t r)
{
    // c and r count from 0 and the table from 1: cell (0, 0) is grd[1][1], the node at minx and
    // maxy.
    return base::formatGeneral(grd[r + 1][c + 1], 15);
}

} // namespace geometry::kerneldens2d
