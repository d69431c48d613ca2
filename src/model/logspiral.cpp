/*
 * Fits a logarithmic or Archimedean spiral with unknown centre to points listed in order along the
 * curve. compute takes a first centre from startcentre and lets Simplex move it; for every centre
 * tried, eval_logspiral solves the other two parameters by a straight line fit and returns the
 * misfit, so the search has only two dimensions. The resulting Fit feeds wtext, report and
 * columnsPlot. Angles must pass through unwrap before they are used, since the radius depends on
 * the total turning and not on the angle within one turn.
 */
#include "model/logspiral.h"

#include "base/format.h"
#include "base/refusals.h"
#include "graph/core/builders.h"
#include "graph/core/pointsymbols.h"
#include "graph/core/scaling.h"
#include "numlib/descstat.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace model::logspiral {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kInf = std::numeric_limits<double>::infinity();

std::string entry(const StringList& list, int i)
{
    // Names and symbols may be shorter than the rows; a missing one becomes empty.
    return i >= 0 && i < static_cast<int>(list.size()) ? list[i] : std::string();
}

} // namespace

Read readpoints(const numlib::Tmyarray& arr)
{
    Read out;
    if (arr.numcolumns != 2) {
        out.error = base::kTwoColumns;
        return out;
    }
    // Coordinates and colours count from 1 and need a filler at 0, while names and symbols count
    // from 0. The rows keep their order, which unwrap and startcentre rely on.
    Points& p = out.points;
    p.vecx.assign(1, 0.0);
    p.vecy.assign(1, 0.0);
    p.colours.assign(1, 0);
    for (int i = 1; i <= arr.numrows; ++i) {
        if (arr.arr[i][1] == MISSING || arr.arr[i][2] == MISSING)
            continue;
        p.vecx.push_back(arr.arr[i][1]);
        p.vecy.push_back(arr.arr[i][2]);
        p.names.push_back(entry(arr.rownames, i - 1));
        p.symbols.push_back(entry(arr.rowsymbols, i - 1));
        p.colours.push_back(i < static_cast<int>(arr.rowcolors.size()) ? arr.rowcolors[i] : 0xFF000000);
    }
    p.N = static_cast<std::int32_t>(p.vecx.size()) - 1;
    // startcentre needs two successive chords, hence three points, and divides by N - 2.
    if (p.N < 3) {
        out.error = kThreeRows;
        out.points = Points();
    }
    return out;
}

void unwrap(TarrayE& phi, std::int32_t k)
{
    for (std::int32_t j = 2; j <= k; ++j) {
        while (phi[j] - phi[j - 1] < -kPi)
            phi[j] += 2 * kPi;
        while (phi[j] - phi[j - 1] > kPi)
            phi[j] -= 2 * kPi;
    }
}

AtCentre eval_logspiral(const Points& p, Spiral type, double cx, double cy)
{
    AtCentre out;
    TarrayE r(p.N + 1, 0.0), th(p.N + 1, 0.0), y(p.N + 1, 0.0), sig(p.N + 1, 1.0);
    for (std::int32_t i = 1; i <= p.N; ++i) {
        const double dx = p.vecx[i] - cx, dy = p.vecy[i] - cy;
        r[i] = std::sqrt(dx * dx + dy * dy);
        th[i] = std::atan2(dy, dx);
        // A centre lying on a point has no logarithm of the radius. The infinite misfit ranks it
        // behind any centre that can be fitted.
        if (type == Spiral::logarithmic && r[i] == 0) {
            out.rms = kInf;
            return out;
        }
        // Both spirals become a line in the angle: ln r = ln a + b th, or r = a + b th. That is
        // why A goes through exp below for the logarithmic one.
        y[i] = type == Spiral::logarithmic ? std::log(r[i]) : r[i];
    }
    unwrap(th, p.N);
    double A = 0, B = 0, siga = 0, sigb = 0, chi2 = 0, q = 0;
    bool failed = false;
    numlib::linefit(th, y, p.N, sig, 0, A, B, siga, sigb, chi2, q, false, failed);
    if (failed) {
        out.rms = kInf;
        return out;
    }
    out.afit = type == Spiral::logarithmic ? std::exp(A) : A;
    out.bfit = B;
    // The misfit is measured in r itself for both types, although the logarithmic line was fitted
    // to ln r, so it is in the units of the points.
    double S = 0;
    for (std::int32_t i = 1; i <= p.N; ++i) {
        const double model =
            type == Spiral::logarithmic ? out.afit * std::exp(out.bfit * th[i]) : out.afit + out.bfit * th[i];
        S += (r[i] - model) * (r[i] - model);
    }
    out.rms = std::sqrt(S / p.N);
    // A NaN would make every comparison in the simplex false, so it is turned into infinity, which
    // can be ranked.
    if (!std::isfinite(out.rms))
        out.rms = kInf;
    return out;
}

// Estimates the centre from each pair of successive chords: the normals raised at the start of
// both chords meet at one point, and these points are averaged.
void startcentre(const Points& p, double& cx, double& cy)
{
    const std::int32_t N = p.N;
    TarrayE L(N, 0.0), phi(N, 0.0);
    for (std::int32_t j = 1; j <= N - 1; ++j) {
        const double dx = p.vecx[j + 1] - p.vecx[j], dy = p.vecy[j + 1] - p.vecy[j];
        L[j] = std::sqrt(dx * dx + dy * dy);
        phi[j] = std::atan2(dy, dx);
    }
    unwrap(phi, N - 1);
    double sx = 0, sy = 0;
    for (std::int32_t j = 1; j <= N - 2; ++j) {
        // The tangent of the complement is the cotangent, so R = L / tan(turn): a chord of 1
        // followed by a turn of 45 degrees puts the centre 1 away from its start. A turn to the
        // right makes R negative and puts the centre on the other side.
        const double R = L[j] * std::tan(kPi / 2 - (phi[j + 1] - phi[j]));
        sx += p.vecx[j] + R * std::cos(phi[j] + kPi / 2);
        sy += p.vecy[j] + R * std::sin(phi[j] + kPi / 2);
    }
    cx = sx / (N - 2);
    cy = sy / (N - 2);
    // Nearly straight runs send the normals' crossing towards infinity. The tests are negated so
    // that NaN also falls back to the mean of the points.
    if (!(std::fabs(cx) <= 1000000) || !(std::fabs(cy) <= 1000000)) {
        cx = cy = 0;
        for (std::int32_t i = 1; i <= N; ++i) {
            cx += p.vecx[i];
            cy += p.vecy[i];
        }
        cx /= N;
        cy /= N;
    }
}

namespace {

// The downhill simplex on three vertices p[1..3] of the plane with values
// y[1..3]; false when the evaluation limit ended it.
class Simplex {
public:
    Simplex(const Points& pts, Spiral type) : m_pts(pts), m_type(type)
    {
        // Element 0 is filler and would distort the extent, so the search starts at 1.
        const auto [xlo, xhi] = std::minmax_element(pts.vecx.begin() + 1, pts.vecx.end());
        const auto [ylo, yhi] = std::minmax_element(pts.vecy.begin() + 1, pts.vecy.end());
        m_extent = std::max(*xhi - *xlo, *yhi - *ylo);
    }

    double eval(double x, double y) const { return eval_logspiral(m_pts, m_type, x, y).rms; }

    bool amoeba(double p[4][3], double y[4], double ftol)
    {
        int nfunk = 0;
        double psum[3];
        auto sums = [&] {
            for (int j = 1; j <= 2; ++j)
                psum[j] = p[1][j] + p[2][j] + p[3][j];
        };
        sums();
        for (;;) {
            // Ranks the vertices: ilo is the best, ihi the worst and inhi the second worst. The
            // first two vertices are ordered up front so that ihi and inhi differ from the start.
            int ilo = 1, ihi, inhi;
            if (y[1] > y[2]) {
                ihi = 1;
                inhi = 2;
            } else {
                ihi = 2;
                inhi = 1;
            }
            for (int i = 1; i <= 3; ++i) {
                if (y[i] <= y[ilo])
                    ilo = i;
                if (y[i] > y[ihi]) {
                    inhi = ihi;
                    ihi = i;
                } else if (y[i] > y[inhi] && i != ihi) {
                    inhi = i;
                }
            }
            const double spread = std::fabs(y[ihi] - y[ilo]);
            const double rtol = 2.0 * spread / (std::fabs(y[ihi]) + std::fabs(y[ilo]) + 1e-10);
            // An exact spiral's misfit ends at round-off, where the relative
            // test cannot settle: a spread of misfits far below the points'
            // extent is converged too.
            const bool settled = rtol < ftol || spread <= 1e-12 * m_extent;
            if (settled || nfunk > 5000) {
                // The best vertex goes to slot 1, where compute reads it, whether the search
                // settled or ran out of evaluations.
                std::swap(y[1], y[ilo]);
                for (int j = 1; j <= 2; ++j)
                    std::swap(p[1][j], p[ilo][j]);
                return settled;
            }
            // Two evaluations are booked in advance, for a reflection and the expansion or
            // contraction after it; the last branch gives one back when the reflection alone was
            // enough.
            nfunk += 2;
            double ytry = amotry(p, y, psum, ihi, -1.0);
            if (ytry <= y[ilo]) {
                amotry(p, y, psum, ihi, 2.0);
            } else if (ytry >= y[inhi]) {
                // The reflection may already have replaced the worst vertex, so the contraction
                // has to beat the value that stands now. If it does not, both other vertices move
                // halfway to the best.
                const double ysave = y[ihi];
                ytry = amotry(p, y, psum, ihi, 0.5);
                if (ytry >= ysave) {
                    for (int i = 1; i <= 3; ++i)
                        if (i != ilo) {
                            for (int j = 1; j <= 2; ++j)
                                p[i][j] = psum[j] = 0.5 * (p[i][j] + p[ilo][j]);
                            y[i] = eval(p[i][1], p[i][2]);
                        }
                    nfunk += 2;
                    // psum served as scratch space during the shrinking and has to be rebuilt
                    // before the next amotry.
                    sums();
                }
            } else {
                --nfunk;
            }
        }
    }

private:
    double amotry(double p[4][3], double y[4], double psum[3], int ihi, double fac)
    {
        // The trial lies on the line through the worst vertex and the midpoint of the other two.
        // With fac -1 the factors are 1 and 2, giving the sum of the other two less the worst, its
        // mirror image; 2 goes twice as far from the midpoint and 0.5 half as far.
        const double fac1 = (1.0 - fac) / 2, fac2 = fac1 - fac;
        double trial[3];
        for (int j = 1; j <= 2; ++j)
            trial[j] = psum[j] * fac1 - p[ihi][j] * fac2;
        const double ytry = eval(trial[1], trial[2]);
        // The worst vertex is replaced only by a better point, and psum is adjusted along with it
        // to remain the sum of the vertices.
        if (ytry < y[ihi]) {
            y[ihi] = ytry;
            for (int j = 1; j <= 2; ++j) {
                psum[j] += trial[j] - p[ihi][j];
                p[ihi][j] = trial[j];
            }
        }
        return ytry;
    }

    const Points& m_pts;
    Spiral m_type;
    double m_extent = 0;
};

} // namespace

Fit compute(const Points& pts, Spiral type)
{
    Fit f;
    f.type = type;
    double cx, cy;
    startcentre(pts, cx, cy);
    // A zero coordinate would give no step in its direction: a tenth of the
    // points' extent there instead.
    const auto [xlo, xhi] = std::minmax_element(pts.vecx.begin() + 1, pts.vecx.end());
    const auto [ylo, yhi] = std::minmax_element(pts.vecy.begin() + 1, pts.vecy.end());
    const double stepx = cx != 0 ? cx / 10 : (*xhi - *xlo) / 10;
    const double stepy = cy != 0 ? cy / 10 : (*yhi - *ylo) / 10;
    Simplex s(pts, type);
    double p[4][3] = {{0, 0, 0}, {0, cx, cy}, {0, cx + stepx, cy}, {0, cx, cy + stepy}};
    double y[4] = {0, s.eval(p[1][1], p[1][2]), s.eval(p[2][1], p[2][2]), s.eval(p[3][1], p[3][2])};
    f.converged = s.amoeba(p, y, 1e-8);
    f.xfit = p[1][1];
    f.yfit = p[1][2];
    // The simplex hands back only the centre, so a and b are solved once more there.
    const AtCentre at = eval_logspiral(pts, type, f.xfit, f.yfit);
    f.rms = at.rms;
    f.afit = at.afit;
    f.bfit = at.bfit;
    TarrayE th(pts.N + 1, 0.0);
    for (std::int32_t i = 1; i <= pts.N; ++i)
        th[i] = std::atan2(pts.vecy[i] - f.yfit, pts.vecx[i] - f.xfit);
    // Unwrapped from the first point just as in eval_logspiral, so the range uses the same angles
    // that a and b were fitted to.
    unwrap(th, pts.N);
    f.th_min = *std::min_element(th.begin() + 1, th.end());
    f.th_max = *std::max_element(th.begin() + 1, th.end());
    return f;
}

std::string wtext(const Fit& f)
{
    // The sign of b only tells which way the radius grows with the angle, so its size is shown.
    // For b 0.1 a logarithmic spiral widens by exp(0.628), about 1.874, per full turn.
    const double b = std::fabs(f.bfit);
    return base::formatGeneral(f.type == Spiral::logarithmic ? std::exp(2 * kPi * b) : b, 5);
}

std::string report(const Fit& f)
{
    auto line = [](const char* caption, double v) {
        return std::string("<b>") + caption + "</b><ind x=\"130\">" + base::formatGeneral(v, 5) + "<br>";
    };
    std::string s;
    const double b = std::fabs(f.bfit);
    if (f.type == Spiral::logarithmic) {
        s += line("Scale <i>a</i>:", f.afit);
        s += line("Exponent <i>b</i>:", b);
        s += line("Expansion ratio <i>W</i>:", std::exp(2 * kPi * b));
    } else {
        s += line("Inner radius <i>a</i>:", f.afit);
        s += line("Expansion factor <i>b</i>:", b);
    }
    s += line("Center <i>x</i>:", f.xfit);
    s += line("Center <i>y</i>:", f.yfit);
    s += line("MSE:", f.rms * f.rms);
    // The angles are unwrapped, so this can exceed 360: a range of 3 pi gives 540.
    s += line("Angle (degrees):", (f.th_max - f.th_min) * 180 / kPi);
    return s;
}

void columnsPlot(graph::grcontext& g, const Points& p, const Fit& f, bool labels, bool extrapolate)
{
    graph::addpoints(g, p.vecx, p.vecy, 2, p.symbols, p.names, p.colours, false);
    graph::addlabels(g, p.vecx, p.vecy, 0xFF0000FF, p.names, labels, false);
    graph::addcross(g, f.xfit, f.yfit, 2, 0xFFFF0000);
    double t0 = f.th_min, t1 = f.th_max;
    // The curve is extended at the end where the radius shrinks: towards lower angles when b is
    // above 0, towards higher ones otherwise. A logarithmic spiral with positive b and angles 1 to
    // 5 gets its span of 4 once more and starts at -3.
    if (extrapolate) {
        if (f.bfit > 0)
            // The Archimedean spiral goes in to its inner radius at angle 0, or
            // further when the points themselves start below 0.
            t0 = f.type == Spiral::logarithmic ? f.th_min - (f.th_max - f.th_min) : std::min(f.th_min, 0.0);
        else
            t1 = f.th_max + (f.th_max - f.th_min);
    }
    // 200 steps make 201 points in elements 1 to 201, with element 0 unused.
    TarrayE x(202, 0.0), y(202, 0.0);
    for (int k = 0; k <= 200; ++k) {
        const double th = t0 + k * (t1 - t0) / 200;
        const double r = f.type == Spiral::logarithmic ? f.afit * std::exp(f.bfit * th) : f.afit + f.bfit * th;
        x[k + 1] = f.xfit + r * std::cos(th);
        y[k + 1] = f.yfit + r * std::sin(th);
    }
    graph::addpolyline(g, x, y, 1, 0xFFFF0000, graph::DashStyle::Solid, false);
    graph::autoscale(g, true, true);
}

} // namespace model::logspiral
