/*
 * Turns two columns into a sorted, detrended series and computes a map of the Z statistic over
 * time steps and frequencies. prepare must succeed first: the grids of maketau and makefreq need a
 * time span above zero, and zstatistic needs ascending times. compute builds both grids, fills the
 * map time step by time step in parallel, and adds the cone. Arrays are 1-based, with element 0
 * unused.
 */
#include "timeseries/waveletunequal.h"

#include "base/index.h"
#include "base/parallel.h"
#include "base/refusals.h"
#include "numlib/fourier.h"
#include "numlib/linalg.h"
#include "numlib/rounding.h"
#include "numlib/samerows.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace timeseries::waveletunequal {

using base::at;

namespace {

constexpr double kTwoPi = 6.283185307179586;

} // namespace

std::string prepare(const numlib::Tcolumns& columns, Series& series)
{
    if (columns.numcolumns != 2 || columns.columnlist.size() != 2)
        return base::kTwoColumns;
    const numlib::Tcolumn& a = *columns.columnlist[0];
    const numlib::Tcolumn& b = *columns.columnlist[1];
    // The loop below indexes both columns by the length of the first, so unequal columns have to
    // be refused before it.
    if (!numlib::samerows(a, b))
        return "Columns must have equal number of data points";
    if (std::string error = numlib::textcolumnrefusal(columns); !error.empty())
        return error;
    std::vector<std::pair<double, double>> pairs;
    for (std::int32_t i = 1; i <= a.nall; ++i)
        if (a.vec[at(i)] != MISSING && b.vec[at(i)] != MISSING)
            pairs.emplace_back(a.vec[at(i)], b.vec[at(i)]);
    if (static_cast<std::int32_t>(pairs.size()) < kMinValues)
        return "At least 32 values must be given";
    // Ascending times; equal times keep their row order.
    std::stable_sort(pairs.begin(), pairs.end(), [](const auto& p, const auto& q) { return p.first < q.first; });
    if (pairs.front().first == pairs.back().first)
        return "All time values are identical";
    Series s;
    s.n = static_cast<std::int32_t>(pairs.size());
    for (const auto& [t, x] : pairs) {
        s.t.push_back(t);
        s.x.push_back(x);
    }
    // Values on a straight line (a constant among them) leave nothing but
    // rounding after the trend is taken out.
    const auto squares = [&s] {
        double sum = 0.0;
        for (std::int32_t i = 1; i <= s.n; ++i)
            sum += s.x[at(i)] * s.x[at(i)];
        return sum;
    };
    // Taken before detrending as the yardstick for what remains: a remainder that is only rounding
    // beside it counts as zero variance.
    const double raw = squares();
    numlib::detrendlinear(s.t, s.x, s.n);
    if (numlib::roundingonly(squares(), raw))
        return "Zero variance in column";
    // Assigned only on success; after a refusal the caller's series is unchanged.
    series = std::move(s);
    return {};
}

TarrayE maketau(const TarrayE& t, std::int32_t n, double& dtstep)
{
    dtstep = (t[at(n)] - t[1]) / 400.0;
    TarrayE tau{0.0, t[1]};
    for (std::int32_t i = 2; i <= 100000; ++i) {
        // Each step is computed from the first time, not from the step before, so rounding does
        // not build up along the grid.
        const double v = tau[1] + (i - 1) * dtstep;
        if (v > t[at(n)])
            break;
        tau.push_back(v);
    }
    return tau;
}

TarrayE makefreq(const TarrayE& t, std::int32_t n)
{
    const double T = t[at(n)] - t[1];
    const double lo = 1.0 / T, hi = 100.0 / T;
    // With T = 100 the frequencies run from 0.01 to 1 in steps of 0.00099. Rounding the quotient
    // to the nearest integer keeps the count at 1001.
    const double df = (hi - lo) / 1000.0;
    const auto count = static_cast<std::int32_t>(std::lround((hi - lo) / df)) + 1;
    TarrayE f(1, 0.0);
    for (std::int32_t i = 1; i <= count; ++i)
        f.push_back(lo + (i - 1) * df);
    return f;
}

double weight(double z)
{
    return std::exp(-kDecay * z * z);
}

// Accumulates weighted sums, solves the three-parameter fit and compares fitted with residual
// variance. For one tau, calls must go in ascending omega with the same nstart: a point dropped at
// one frequency lies even further out at the next.
double zstatistic(const Series& s, double tau, double omega, std::int32_t& nstart)
{
    double m[3][3] = {}, v[3] = {}, w2 = 0.0, varw = 0.0;
    for (std::int32_t k = nstart; k <= s.n; ++k) {
        const double z = omega * (s.t[at(k)] - tau);
        const double w = weight(z);
        // The weight falls to 1e-9 at about 38.6 radians from the centre. Times ascend, so past
        // the centre the loop can stop, and before it the point is skipped in later calls.
        if (w > 1e-9) {
            const double c = std::cos(z), sn = std::sin(z), x = s.x[at(k)];
            m[0][0] += w;
            w2 += w * w;
            m[0][1] += w * c;
            m[0][2] += w * sn;
            m[1][1] += w * c * c;
            m[1][2] += w * c * sn;
            m[2][2] += w * sn * sn;
            v[0] += w * x;
            varw += w * x * x;
            v[1] += w * c * x;
            v[2] += w * sn * x;
        } else if (z > 0.0) {
            break;
        } else {
            nstart = k + 1;
        }
    }
    // Effective number of points: ten equal weights w give (10w)^2 / (10w^2) = 10. The fit uses up
    // three, so at 3 or fewer there is no statistic.
    const double neff = w2 == 0.0 ? 0.0 : m[0][0] * m[0][0] / w2;
    if (!(neff > 3.0))
        return 0.0;
    const double w0 = m[0][0];
    for (double& e : v)
        e /= w0;
    m[0][1] /= w0;
    m[0][2] /= w0;
    m[1][1] /= w0;
    m[1][2] /= w0;
    m[2][2] /= w0;
    varw = w0 > 0.0 ? varw / w0 : 0.0;
    const double avew = v[0];
    varw -= avew * avew;
    // Rounding can take the variance to zero or below; the floor keeps it positive.
    if (varw <= 0.0)
        varw = 1e-12;
    // The normal matrix, inverted with pivoting; a singular one gives Z = 0.
    TarrayDD a(4, 4), b(4, 2);
    const double full[3][3] = {{1.0, m[0][1], m[0][2]}, {m[0][1], m[1][1], m[1][2]}, {m[0][2], m[1][2], m[2][2]}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            a[i + 1][j + 1] = full[i][j];
    int err = 0;
    numlib::gaussjordan(a, 3, b, 1, err, true);
    if (err != 0)
        return 0.0;
    double power = 0.0;
    for (int i = 0; i < 3; ++i) {
        double coef = 0.0;
        for (int j = 0; j < 3; ++j)
            coef += a[i + 1][j + 1] * v[j];
        power += coef * v[i];
    }
    // Taking off the squared weighted mean leaves the variance explained by the fit, which the
    // next line sets against the residual variance.
    power -= avew * avew;
    const double z = (neff - 3.0) * power / (2.0 * (varw - power));
    return z < 1e-9 ? 0.0 : z;
}

TarrayE cone(std::int32_t ntau, double dtstep)
{
    const double dcon = kDecay;
    // With kDecay = 1/72 this gives k0 = 6, and F comes to about 0.73.
    const double k0 = 1.0 / std::sqrt(2.0 * dcon);
    const double F = 4.0 * 3.141592653589793 / (k0 + std::sqrt(k0 * k0 + 2.0)) / std::sqrt(2.0);
    TarrayE coi(at(ntau + 1), 0.0);
    for (std::int32_t i = 1; i <= (ntau + 1) / 2; ++i) {
        // Grows with the distance from the nearer end and is mirrored: of 401 steps, 1 and 401
        // match, and 201 is the peak.
        coi[at(i)] = F * dtstep * (i - 1);
        coi[at(ntau - i + 1)] = coi[at(i)];
    }
    // The ends would be zero and are about to be inverted, so they get a small positive value.
    coi[1] = 0.00001;
    coi[at(ntau)] = 0.00001;
    for (std::int32_t i = 1; i <= ntau; ++i)
        coi[at(i)] = 1.0 / coi[at(i)];
    return coi;
}

Result compute(const Series& s, const base::ProgressCallback& progress)
{
    Result r;
    r.tau = maketau(s.t, s.n, r.dtstep);
    r.ntau = static_cast<std::int32_t>(r.tau.size()) - 1;
    r.freq = makefreq(s.t, s.n);
    r.nfreq = static_cast<std::int32_t>(r.freq.size()) - 1;
    r.all.setlength(r.ntau + 1, r.nfreq + 1);
    // Ten time steps at a time on the cores; progress between them.
    for (std::int32_t first = 1; first <= r.ntau; first += 10) {
        base::step(progress, first - 1, r.ntau);
        const std::int32_t count = std::min(10, r.ntau - first + 1);
        base::parallelFor(count, [&](std::int32_t c) {
            const std::int32_t itau = first + c;
            // Private to each time step, as is the map row written, so the workers share nothing
            // they change. The frequency loop must stay sequential and ascending.
            std::int32_t nstart = 1;
            for (std::int32_t f = 1; f <= r.nfreq; ++f)
                r.all[itau][f] = zstatistic(s, r.tau[at(itau)], kTwoPi * r.freq[at(f)], nstart);
        });
    }
    base::step(progress, r.ntau, r.ntau);
    r.coi = cone(r.ntau, r.dtstep);
    return r;
}

} // namespace timeseries::waveletunequal
