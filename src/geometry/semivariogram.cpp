/*
 * Turns scattered values into a semivariogram, fits a model to it and uses the model to krige a
 * grid. Point pairs become distance classes, the class means feed a linear fit at fixed range, and
 * a search over models and ranges picks the best fit. The kriging functions take a model within
 * their input, build one bordered matrix from it and read estimates out of its inverse. Arrays are
 * used from index 1, with element 0 as padding.
 */
#include "geometry/semivariogram.h"

#include "base/messages.h"
#include "graph/core/boxhistogram.h"
#include "graph/core/builders.h"
#include "graph/core/lines.h"
#include "numlib/linalg.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace geometry::semivariogram {

namespace {

// Works on point numbers within p; distanceto does the same for an arbitrary location such as a
// grid node.
double distance(const Points& p, std::int32_t i, std::int32_t k)
{
    const double dx = p.arrx[i] - p.arrx[k], dy = p.arry[i] - p.arry[k];
    return std::sqrt(dx * dx + dy * dy);
}

double distanceto(const Points& p, std::int32_t i, double x, double y)
{
    const double dx = p.arrx[i] - x, dy = p.arry[i] - y;
    return std::sqrt(dx * dx + dy * dy);
}

} // namespace

Pairs pairtable(const Points& p)
{
    Pairs out;
    // Each unordered pair is counted once: 4 points give 4 * 3 / 2 = 6 pairs, which the loops
    // below fill as (2,1), (3,1), (3,2), (4,1) and so on.
    out.pairsN = p.arrM * (p.arrM - 1) / 2;
    out.dvec.assign(out.pairsN + 1, 0.0);
    out.svec.assign(out.pairsN + 1, 0.0);
    std::int32_t m = 0;
    for (std::int32_t i = 1; i <= p.arrM; ++i)
        for (std::int32_t k = 1; k < i; ++k) {
            ++m;
            out.dvec[m] = distance(p, i, k);
            const double d = p.arrz[i] - p.arrz[k];
            out.svec[m] = 0.5 * d * d;
        }
    return out;
}

Bins calcbins(const Pairs& pairs, std::int32_t numbins)
{
    Bins b;
    b.numbins = numbins;
    // With no pairs the maximum is 0, which makes the class width 0 and leaves every class empty.
    b.maxxsemi = pairs.pairsN > 0 ? pairs.dvec[1] : 0.0;
    for (std::int32_t m = 2; m <= pairs.pairsN; ++m)
        b.maxxsemi = std::max(b.maxxsemi, pairs.dvec[m]);
    b.count.assign(numbins + 1, 0.0);
    TarrayE sumd(numbins + 1, 0.0), sums(numbins + 1, 0.0);
    // A width of 0 also arises when all points coincide; the test below then avoids dividing by
    // it.
    const double w = b.maxxsemi / numbins;
    if (w > 0)
        for (std::int32_t m = 1; m <= pairs.pairsN; ++m) {
            const double d = pairs.dvec[m];
            // With a maximum of 10 and 10 classes the width is 1, so d = 2.5 gives floor(2.5) + 1
            // = class 3.
            auto j = static_cast<std::int32_t>(std::floor(d / w)) + 1;
            // the division may land one class off at a boundary
            if (d < (j - 1) * w)
                --j;
            else if (d >= j * w)
                ++j;
            // The largest distance lands in class numbins + 1 and is dropped here, which also
            // keeps the index inside the arrays.
            if (j < 1 || j > numbins)
                continue;
            b.count[j] += 1;
            sumd[j] += d;
            sums[j] += pairs.svec[m];
        }
    b.bindvec.assign(numbins + 1, MISSING);
    b.binsvec.assign(numbins + 1, MISSING);
    for (std::int32_t j = 1; j <= numbins; ++j)
        if (b.count[j] > 0) {
            // The class is placed at the mean distance of its own pairs, not at its midpoint, so
            // the fit uses where the pairs really lie.
            b.bindvec[j] = sumd[j] / b.count[j];
            b.binsvec[j] = sums[j] / b.count[j];
        }
    return b;
}

// The model number follows the order of kModelNames. The exponential and Gaussian shapes only
// approach 1, reaching about 0.632 at t = 1, while the other two are cut off at 1 there.
double shape(std::int32_t model, double t)
{
    switch (model) {
    case 0:
        return t < 1.0 ? 1.5 * t - 0.5 * t * t * t : 1.0;
    case 1:
        return 1.0 - std::exp(-t);
    case 2:
        return 1.0 - std::exp(-t * t);
    case 3: {
        if (t >= 1.0)
            return 1.0;
        const double t2 = t * t, t3 = t2 * t, t5 = t3 * t2, t7 = t5 * t2;
        return 7.0 * t2 - 8.75 * t3 + 3.5 * t5 - 0.75 * t7;
    }
    default:
        return 0.0;
    }
}

double semimodel(double x, const Model& m)
{
    // Tested before the formula, because shape returns 0 for an unknown model and the nugget would
    // otherwise remain.
    if (m.model < 0 || m.model > 3)
        return 0.0;
    return m.nugget + m.scale * shape(m.model, x / m.range);
}

double sserror(const Bins& b, const Model& m)
{
    double s = 0;
    for (std::int32_t j = 1; j <= b.numbins; ++j)
        if (b.count[j] > 0) {
            const double e = b.binsvec[j] - semimodel(b.bindvec[j], m);
            s += e * e;
        }
    return s;
}

// Fills the design matrix by calling func for each x, solves through the decomposition, then calls
// func again to obtain the residuals. func must set p[1..ma] on each call, as p is reused between
// points.
Fit svdfit(const TarrayE& x, const TarrayE& y, std::int32_t ndata, std::int32_t ma,
           const std::function<void(double, TarrayE&)>& func)
{
    Fit f;
    f.a.assign(ma + 1, 0.0);
    TarrayDD u(ndata + 1, ma + 1), v(ma + 1, ma + 1);
    TarrayE w(ma + 1, 0.0), p(ma + 1, 0.0), b(ndata + 1, 0.0);
    for (std::int32_t i = 1; i <= ndata; ++i) {
        func(x[i], p);
        for (std::int32_t j = 1; j <= ma; ++j)
            u[i][j] = p[j];
        b[i] = y[i];
    }
    // The design matrix u is handed over for decomposition, so its original entries are not relied
    // on later; the basis values are recomputed for the residuals.
    int error = 0;
    numlib::svdecomp(u, ndata, ma, w, v, error, {}, false);
    double wmax = 0;
    for (std::int32_t j = 1; j <= ma; ++j)
        wmax = std::max(wmax, w[j]);
    // Near-dependent basis functions give tiny singular values, and dividing by them would blow up
    // the coefficients. With a largest value of 10, those below 0.0001 are dropped.
    for (std::int32_t j = 1; j <= ma; ++j)
        if (w[j] < 1e-5 * wmax)
            w[j] = 0.0;
    numlib::svbacksub(u, w, v, ndata, ma, ndata, ma, b, f.a);
    double mean = 0;
    for (std::int32_t i = 1; i <= ndata; ++i)
        mean += y[i];
    mean /= ndata;
    double sst = 0;
    for (std::int32_t i = 1; i <= ndata; ++i) {
        func(x[i], p);
        double fit = 0;
        for (std::int32_t j = 1; j <= ma; ++j)
            fit += f.a[j] * p[j];
        f.chisq += (y[i] - fit) * (y[i] - fit);
        sst += (y[i] - mean) * (y[i] - mean);
    }
    f.r2 = 1.0 - f.chisq / sst;
    if (ndata <= ma) {
        base::showError(kTooFewPoints);
        f.F = 0;
    } else {
        // The ma - 1 assumes one basis function is the constant term. With 10 points and 2
        // coefficients the degrees of freedom are 1 and 8.
        f.F = ((sst - f.chisq) / (ma - 1)) / (f.chisq / (ndata - ma));
    }
    return f;
}

// At a fixed range the model is linear in nugget and scale, so a two-term linear fit suffices;
// optimize varies the range around it.
NonNegative fitclasses(const Bins& b, std::int32_t model, double range)
{
    TarrayE x(1, 0.0), y(1, 0.0);
    for (std::int32_t j = 1; j <= b.numbins; ++j)
        if (b.count[j] > 0) {
            x.push_back(b.bindvec[j]);
            y.push_back(b.binsvec[j]);
        }
    const auto n = static_cast<std::int32_t>(x.size()) - 1;
    NonNegative out;
    // Without a non-empty class the result is all zeros, including the residual sum.
    if (n == 0)
        return out;
    const Fit f = svdfit(x, y, n, 2, [model, range](double h, TarrayE& p) {
        p[1] = 1.0;
        p[2] = shape(model, h / range);
    });
    auto sum = [&](double c0, double c) {
        double s = 0;
        for (std::int32_t i = 1; i <= n; ++i) {
            const double e = y[i] - c0 - c * shape(model, x[i] / range);
            s += e * e;
        }
        return s;
    };
    // A free solution with both coefficients non-negative already satisfies the bounds, so it is
    // the answer.
    if (f.a[1] >= 0 && f.a[2] >= 0) {
        out.nugget = f.a[1];
        out.scale = f.a[2];
        out.chisq = f.chisq;
        return out;
    }
    // The constrained optimum lies on a bound: the better of the nugget and
    // the scale fitted alone, each kept non-negative.
    double sy = 0, sp = 0, spp = 0, spy = 0;
    // Sums for the two one-parameter fits: the nugget alone is the mean of y, the scale alone is
    // the regression through the origin on the shape.
    for (std::int32_t i = 1; i <= n; ++i) {
        const double s = shape(model, x[i] / range);
        sy += y[i];
        sp += s;
        spp += s * s;
        spy += s * y[i];
    }
    const double nugget = std::max(0.0, sy / n);
    const double scale = spp > 0 ? std::max(0.0, spy / spp) : 0.0;
    const double onlynugget = sum(nugget, 0.0), onlyscale = sum(0.0, scale);
    // For shapes 0.5 and 1 with means 0.1 and 0.9 the free nugget is -0.7. The scale alone gives
    // 0.95 / 1.25 = 0.76 with residual sum 0.098, the nugget alone 0.5 with 0.32, so the scale is
    // kept. A tie also goes to the scale.
    if (onlyscale <= onlynugget) {
        out.scale = scale;
        out.chisq = onlyscale;
    } else {
        out.nugget = nugget;
        out.chisq = onlynugget;
    }
    return out;
}

// An exhaustive search that calls fitclasses for each model and range, so the residual sum need
// not have a single minimum along the range.
Model optimize(const Bins& b)
{
    double best = 2147483647.0;
    Model m;
    m.model = 0;
    m.nugget = m.scale = m.range = 0;
    for (std::int32_t model = 0; model <= 3; ++model)
        for (std::int32_t j = 0; j <= 1000; ++j) {
            // For a largest distance of 10 the ranges run from 5 to 15 in steps of 0.01.
            const double range = b.maxxsemi / 2.0 + j * b.maxxsemi / 1000.0;
            const NonNegative f = fitclasses(b, model, range);
            if (f.chisq < best) {
                best = f.chisq;
                m = Model{model, f.nugget, f.scale, range};
            }
        }
    return m;
}

void semiColumnsPlot(graph::grcontext& g, const Pairs& pairs, const Bins& b, const Model& m, bool counts)
{
    // The histogram uses the raw pair distances rather than the class means and returns early, so
    // curve and dots are not drawn over it.
    if (counts) {
        double start = 0, end = b.maxxsemi;
        graph::addhistogram(g, pairs.dvec, 1, 1, 0xFF0000FF, b.numbins, start, end, false, false, false, false, false);
        return;
    }
    // The curve spans 0 to the largest pair distance, each segment starting where the previous one
    // ended.
    for (std::int32_t j = 0; j < 100; ++j) {
        const double h1 = j * b.maxxsemi / 100.0, h2 = (j + 1) * b.maxxsemi / 100.0;
        graph::addline(g, h1, semimodel(h1, m), h2, semimodel(h2, m), 1, 0xFFFF0000, graph::DashStyle::Solid, -1);
    }
    TarrayE x(1, 0.0), y(1, 0.0);
    for (std::int32_t j = 1; j <= b.numbins; ++j)
        if (b.count[j] > 0) {
            x.push_back(b.bindvec[j]);
            y.push_back(b.binsvec[j]);
        }
    graph::adddots(g, x, y, 0xFF0000FF, false);
}

namespace {

// K of the points in index[1..n] (gamma off the diagonal, the border of
// ones), inverted in place. false when singular (message to the sink).
bool krigingsystem(const Input& in, const TarrayI& index, TarrayDD& K)
{
    const Points& p = in.points;
    const auto n = static_cast<std::int32_t>(index.size()) - 1;
    // For n points the system has n + 1 rows, and one more is allotted because index 0 is unused.
    // The diagonal and the corner at n + 1 are not assigned below.
    K = TarrayDD(n + 2, n + 2);
    for (std::int32_t i = 1; i <= n; ++i) {
        for (std::int32_t k = 1; k < i; ++k) {
            const double v = semimodel(distance(p, index[i], index[k]), in.model);
            K[i][k] = v;
            K[k][i] = v;
        }
        K[i][n + 1] = K[n + 1][i] = 1.0;
    }
    // The elimination takes a right-hand side along with the matrix; only the inverse left in K is
    // used afterwards.
    TarrayDD ones(n + 2, 2);
    for (std::int32_t i = 1; i <= n + 1; ++i)
        ones[i][1] = 1.0;
    int err = 0;
    numlib::gaussjordan(K, n + 1, ones, 1, err, false);
    return err == 0;
}

// Passing 0 as skip keeps all the points, since numbering starts at 1.
TarrayI others(std::int32_t arrM, std::int32_t skip)
{
    TarrayI index(1, 0);
    for (std::int32_t l = 1; l <= arrM; ++l)
        if (l != skip)
            index.push_back(l);
    return index;
}

} // namespace

bool kriging(TarrayDD& grd, TarrayDD& varians, std::int32_t M, std::int32_t N, const Input& in,
             const base::ProgressCallback& progress)
{
    const Points& p = in.points;
    const std::int32_t n = p.arrM;
    TarrayDD K;
    if (!krigingsystem(in, others(n, 0), K))
        return false;
    grd = TarrayDD(M + 1, N + 1);
    varians = TarrayDD(M + 1, N + 1);
    // With lambda = Kinv g: the estimate sum lambda_m r_m is g . w with
    // w = Kinv' (r, 0), and sigma^2 = sum lambda_m g_m + mu is the quadratic
    // form g' Kinv g, taken over the symmetric part's upper triangle.
    const std::int32_t n1 = n + 1;
    std::vector<double> w(static_cast<std::size_t>(n1) + 1, 0.0);
    // The sum stops at n because the border entry of the value vector is 0.
    for (std::int32_t u = 1; u <= n1; ++u)
        for (std::int32_t m = 1; m <= n; ++m)
            w[u] += K[m][u] * p.arrz[m];
    // Halving the diagonal allows one factor of 2 for the whole triangle. For a symmetric 2 x 2
    // inverse with diagonal a, d and off-diagonal b, 2 g1 (a g1 / 2 + b g2) + 2 g2 (d g2 / 2)
    // gives a g1^2 + 2 b g1 g2 + d g2^2.
    TarrayDD S(n1 + 1, n1 + 1);
    for (std::int32_t m = 1; m <= n1; ++m)
        for (std::int32_t u = m; u <= n1; ++u)
            S[m][u] = m == u ? 0.5 * K[m][m] : 0.5 * (K[m][u] + K[u][m]);
    // Nodes in chunks: each row of S is read once per chunk.
    constexpr std::int32_t chunk = 32;
    // Each call has its own buffers and writes only row i of the two grids, while w and S are only
    // read.
    return gridding::gridrows(M, progress, [&](std::int32_t i) {
        const double y = gridding::nodey(in.region, i, M);
        std::vector<double> G(static_cast<std::size_t>(n1 + 1) * chunk, 0.0);
        double acc[chunk], estimate[chunk], variance[chunk];
        for (std::int32_t first = 1; first <= N; first += chunk) {
            const std::int32_t count = std::min(chunk, N - first + 1);
            for (std::int32_t q = 0; q < chunk; ++q) {
                // A short last chunk repeats its final node so the inner loops keep a fixed
                // length. With N = 40 the second chunk starts at 33 with count 8, and slots 8 to
                // 31 repeat node 40.
                const double x = gridding::nodex(in.region, first + std::min(q, count - 1), N);
                for (std::int32_t u = 1; u <= n; ++u)
                    G[static_cast<std::size_t>(u) * chunk + q] = semimodel(distanceto(p, u, x, y), in.model);
                G[static_cast<std::size_t>(n1) * chunk + q] = 1.0;
                estimate[q] = variance[q] = 0.0;
            }
            for (std::int32_t m = 1; m <= n1; ++m) {
                const double* gm = &G[static_cast<std::size_t>(m) * chunk];
                const double* row = &S[m][0];
                for (std::int32_t q = 0; q < chunk; ++q) {
                    estimate[q] += w[m] * gm[q];
                    // acc gathers row m of S times g, beginning with the halved diagonal term and
                    // continuing with the columns to its right.
                    acc[q] = row[m] * gm[q];
                }
                for (std::int32_t u = m + 1; u <= n1; ++u) {
                    const double k = row[u];
                    const double* g = &G[static_cast<std::size_t>(u) * chunk];
                    for (std::int32_t q = 0; q < chunk; ++q)
                        acc[q] += k * g[q];
                }
                for (std::int32_t q = 0; q < chunk; ++q)
                    variance[q] += 2.0 * gm[q] * acc[q];
            }
            // Only the first count slots are stored; the repeated ones would fall beyond column N.
            for (std::int32_t q = 0; q < count; ++q) {
                grd[i][first + q] = estimate[q];
                varians[i][first + q] = variance[q] < 0 ? 0.0 : std::sqrt(variance[q]);
            }
        }
    });
}

// Builds and inverts a fresh system without the point, so each call costs a full inversion;
// kriging_jackall gets all the estimates from one.
std::optional<double> kriging_jack(std::int32_t leavout, const Input& in)
{
    const Points& p = in.points;
    const TarrayI index = others(p.arrM, leavout);
    const auto n = static_cast<std::int32_t>(index.size()) - 1;
    TarrayDD K;
    if (!krigingsystem(in, index, K))
        return std::nullopt;
    // Filling with ones also sets the border element g[n + 1], which the loop below leaves alone.
    TarrayE g(n + 2, 1.0);
    for (std::int32_t j = 1; j <= n; ++j)
        g[j] = semimodel(distance(p, leavout, index[j]), in.model);
    double estimate = 0;
    for (std::int32_t i = 1; i <= n; ++i) {
        double lambda = 0;
        for (std::int32_t j = 1; j <= n + 1; ++j)
            lambda += K[i][j] * g[j];
        // index translates the position in the reduced system back to the original point number.
        estimate += lambda * p.arrz[index[i]];
    }
    return estimate;
}

std::optional<TarrayE> kriging_jackall(const Input& in)
{
    const Points& p = in.points;
    const std::int32_t n = p.arrM;
    TarrayDD K;
    if (!krigingsystem(in, others(n, 0), K))
        return std::nullopt;
    TarrayE out(n + 1, 0.0);
    for (std::int32_t k = 1; k <= n; ++k) {
        // b is row k of the inverse times the values; its border term is 0 and is left out.
        // Dividing by the diagonal element of the inverse gives the residual at point k, which is
        // subtracted from the value to leave the estimate.
        double b = 0;
        for (std::int32_t u = 1; u <= n; ++u)
            b += K[k][u] * p.arrz[u];
        out[k] = p.arrz[k] - b / K[k][k];
    }
    return out;
}

} // namespace geometry::semivariogram
