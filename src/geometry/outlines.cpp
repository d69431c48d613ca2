/*
 * Turns rows of outline coordinates into normalised elliptic Fourier coefficients and draws
 * outlines rebuilt from them. check() comes first, since the later functions read the cells
 * without testing for missing values. computefourier() handles one row, and computetable() and
 * fouriertable() run it over a selection, stopping at the first failure. The drawing functions add
 * an object, autoscale, and then equalize the ranges.
 */
#include "geometry/outlines.h"

#include "base/messages.h"
#include "graph/core/builders.h"
#include "graph/core/scaling.h"
#include "numlib/ellipfourier.h"

namespace geometry::outlines {

namespace {
constexpr std::uint32_t kOpaqueBlue = 0xFF0000FFu;
}

std::string unequalcounts(std::int32_t outline, std::int32_t points, std::int32_t expected)
{
    return "The outlines must have equal point counts: outline " + std::to_string(outline) + " has " +
           std::to_string(points) + " points where the selection holds " + std::to_string(expected);
}

// The cheap tests of the shape come before the scan of the cells, and the first refusal wins.
std::string check(const TarrayDD& arr, std::int32_t M, std::int32_t columns, const Checks& checks)
{
    if (columns < 20)
        return kTooFewColumns;
    if (columns % 2 != 0)
        return kOddColumns;
    if (checks.twoRows && M < 2)
        return base::kTwoRowsRequired;
    if (checks.maxColumns && columns > kMaxColumns)
        return kTooManyColumns;
    for (std::int32_t i = 1; i <= M; ++i) {
        // Finds the last filled cell; an empty row gives 0 and is refused below as missing values.
        std::int32_t last = columns;
        while (last >= 1 && arr[i][last] == MISSING)
            --last;
        // A hole before the last filled cell is a missing value, never a shorter outline. With 24
        // columns, a row filled up to column 20 is reported as 10 points where 12 are expected,
        // but one filled up to column 21 ends in half a point and counts as missing.
        bool gap = false;
        for (std::int32_t j = 1; j <= last && !gap; ++j)
            gap = arr[i][j] == MISSING;
        // Whole points and nothing after them: a shorter outline.
        if (!gap && last < columns && last >= 2 && last % 2 == 0)
            return unequalcounts(i, last / 2, columns / 2);
        if (gap || last < columns)
            return base::kMissingNotSupported;
    }
    return {};
}

// Works on copies of the row's coordinates, indexed from 1, and leaves arr unchanged. On failure
// the coefficients are not normalised and must not be used.
Fourier computefourier(const TarrayDD& arr, std::int32_t s, std::int32_t npic, std::int32_t H, bool rotinv)
{
    const auto n = static_cast<std::size_t>(npic);
    TarrayE x(n + 1, 0.0), y(n + 1, 0.0), dx, dy;
    for (std::size_t i = 1; i <= n; ++i) {
        x[i] = arr[s][static_cast<std::int32_t>(2 * i - 1)];
        y[i] = arr[s][static_cast<std::int32_t>(2 * i)];
    }
    double xm = 0, ym = 0, x1 = 0, y1 = 0;
    numlib::outlinedeltas(npic, x, y, dx, dy, xm, ym, x1, y1);
    Fourier f;
    // One more than H, because harmonic h is stored at index h and entry 0 is unused.
    const auto h = static_cast<std::size_t>(H) + 1;
    f.a.assign(h, 0.0);
    f.b.assign(h, 0.0);
    f.c.assign(h, 0.0);
    f.d.assign(h, 0.0);
    TarrayE dxdt(n + 1, 0.0), dydt(n + 1, 0.0), dt(n + 1, 0.0);
    double T = 0;
    std::int32_t err = 0;
    numlib::efacoefficients(s, npic, dx, dy, H, x1 - xm, y1 - ym, f.a, f.b, f.c, f.d, f.A0, f.C0, T, dxdt, dydt, dt,
                            err);
    if (err != 0) {
        f.failed = true;
        return f;
    }
    double psi = 0, theta = 0;
    // Rotation and starting point are normalised together or not at all; the size always is.
    const std::int32_t flag = rotinv ? 1 : 0;
    // Overwrites the coefficients and constants in place and yields the size E; the angles psi and
    // theta are not kept.
    numlib::efanormalize(H, f.a, f.b, f.c, f.d, 1, flag, flag, f.E, psi, theta, f.A0, f.C0);
    return f;
}

graph::grobject outlinePolygon(const TarrayE& x, const TarrayE& y, std::int32_t n)
{
    graph::grobject o;
    o.otyp = graph::otype::Polygon;
    o.Color = kOpaqueBlue;
    o.fillColor = 0;
    o.style = graph::DashStyle::Solid;
    o.tag = 0;
    // The arrays count from 1 but the object's lists from 0. The first point is not repeated at
    // the end.
    for (std::int32_t i = 1; i <= n; ++i) {
        o.pointlistx.push_back(x[static_cast<std::size_t>(i)]);
        o.pointlisty.push_back(y[static_cast<std::size_t>(i)]);
    }
    return o;
}

// Only ever widens, so nothing already in range is cut off. With x over 0..10 and y over 0..4, y
// becomes -3..7 about its centre 2. Equal ranges are left alone.
void equalranges(graph::grcontext& g)
{
    const double wx = g.xscaleend - g.xscalestart, wy = g.yscaleend - g.yscalestart;
    if (wx > wy) {
        const double cy = (g.yscalestart + g.yscaleend) / 2;
        g.yscalestart = cy - wx / 2;
        g.yscaleend = cy + wx / 2;
    } else if (wy > wx) {
        const double cx = (g.xscalestart + g.xscaleend) / 2;
        g.xscalestart = cx - wy / 2;
        g.xscaleend = cx + wy / 2;
    }
}

void addoutline(graph::grcontext& g, const TarrayE& a, const TarrayE& b, const TarrayE& c, const TarrayE& d,
                std::int32_t H, double A0, double C0, std::int32_t points)
{
    TarrayE x(static_cast<std::size_t>(points) + 1, 0.0), y(static_cast<std::size_t>(points) + 1, 0.0);
    numlib::efainverse(H, a, b, c, d, A0, C0, points, x, y);
    addshape(g, x, y, points);
}

void addshape(graph::grcontext& g, const TarrayE& x, const TarrayE& y, std::int32_t n)
{
    g.grobjects.push_back(outlinePolygon(x, y, n));
    // Autoscaling has to come first, as equalranges() starts from the ranges it finds.
    graph::autoscale(g, true, true);
    equalranges(g);
}

void addcurve(graph::grcontext& g, const TarrayE& x, const TarrayE& y)
{
    graph::addpolyline(g, x, y, 0, kOpaqueBlue, graph::DashStyle::Solid, false);
    graph::autoscale(g, true, true);
    equalranges(g);
}

Table computetable(const TarrayDD& arr, std::int32_t M, std::int32_t npic, std::int32_t H, bool rotinv,
                   const base::ProgressCallback& progress)
{
    Table t;
    for (std::int32_t s = 1; s <= M; ++s) {
        // When outline s begins, s - 1 are done.
        base::step(progress, s - 1, M);
        // The failing outline is stored too, so after a failure the number of rows is its number,
        // while ea0 and ec0 still belong to the outline before it.
        t.rows.push_back(computefourier(arr, s, npic, H, rotinv));
        if (t.rows.back().failed) {
            t.failed = true;
            return t;
        }
        t.ea0 = t.rows.back().A0;
        t.ec0 = t.rows.back().C0;
    }
    return t;
}

// Unlike the progress callback of computetable(), before has no default and is called for every
// row, so it must hold a function.
FourierTable fouriertable(const TarrayDD& arr, std::int32_t M, std::int32_t npic, std::int32_t H, bool rotinv,
                          const std::function<void(std::int32_t)>& before)
{
    FourierTable t;
    t.coeffs = TarrayDD(M + 1, 4 * H + 1);
    t.sizes.assign(static_cast<std::size_t>(M) + 1, 0.0);
    for (std::int32_t s = 1; s <= M; ++s) {
        before(s);
        const Fourier f = computefourier(arr, s, npic, H, rotinv);
        if (f.failed) {
            t.failed = true;
            return t;
        }
        for (std::int32_t h = 1; h <= H; ++h) {
            const auto k = static_cast<std::size_t>(h);
            // Four columns per harmonic, from column 1: harmonic 2 fills columns 5 to 8.
            t.coeffs[s][4 * h - 3] = f.a[k];
            t.coeffs[s][4 * h - 2] = f.b[k];
            t.coeffs[s][4 * h - 1] = f.c[k];
            t.coeffs[s][4 * h] = f.d[k];
        }
        t.sizes[static_cast<std::size_t>(s)] = f.E;
        t.ea0 = f.A0;
        t.ec0 = f.C0;
    }
    return t;
}

} // namespace geometry::outlines
