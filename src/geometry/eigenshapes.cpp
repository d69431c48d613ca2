/*
 * Describes each outline by the turning angles between equal steps along it and finds the
 * principal components of those angles. pointCount() picks one number of points for all outlines,
 * makeinterp() resamples to it and computephi() turns the points into a row of angles, which
 * compute() centres and decomposes. Angles carry no position, size or orientation, so
 * deformation() rebuilds a shape from the origin with steps of length 1. Closed outlines wrap
 * round at the end and open ones do not, which sets both the number of angles and the number of
 * rebuilt points.
 */
#include "geometry/eigenshapes.h"

#include "base/index.h"
#include "numlib/distances.h"
#include "numlib/eigen.h"
#include "numlib/linalg.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace geometry::eigenshapes {

namespace pca = multivariate::pca;

namespace {

using base::at;

double segment(const TarrayDD& p, std::int32_t i, std::int32_t j)
{
    const double dx = p[j][1] - p[i][1], dy = p[j][2] - p[i][2];
    return std::sqrt(dx * dx + dy * dy);
}

// A vertical step is settled by the sign of dy alone; a step with dx and dy both 0 comes out as
// -pi / 2.
double direction(double dx, double dy)
{
    if (dx == 0)
        return dy > 0 ? std::numbers::pi / 2 : -std::numbers::pi / 2;
    return std::atan2(dy, dx);
}

// Brings a difference of two directions back to a single turn: from -3 to 3 the difference is 6,
// which becomes 6 - 2 pi, about -0.28. Exactly pi or -pi is left as it is.
double intoPi(double a)
{
    while (a > std::numbers::pi)
        a -= 2 * std::numbers::pi;
    while (a < -std::numbers::pi)
        a += 2 * std::numbers::pi;
    return a;
}

// Outline r of the selection as points [1..n]. A closed outline digitised
// back to its start repeats its first point last: that point is dropped, as
// the wrap from the last point to the first closes the outline anyway (a
// step of length 0 has no direction).
struct Outline {
    TarrayDD p;
    std::int32_t n = 0;
};
Outline outlineOf(const Input& in, std::int32_t r, bool closed)
{
    Outline o;
    o.n = in.N / 2;
    o.p = TarrayDD(o.n + 1, 3);
    for (std::int32_t k = 1; k <= o.n; ++k) {
        o.p[k][1] = in.arr[r][2 * k - 1];
        o.p[k][2] = in.arr[r][2 * k];
    }
    // Only n shrinks; the repeated row stays in p unused. The test n > 3 keeps at least three
    // points, and the match must be exact.
    if (closed && o.n > 3 && o.p[o.n][1] == o.p[1][1] && o.p[o.n][2] == o.p[1][2])
        --o.n;
    return o;
}

} // namespace

// Eigenvector signs are arbitrary, so each column is turned to have a positive sum: (-0.8, 0.6)
// sums to -0.2 and becomes (0.8, -0.6). If the sum is only noise, the largest entry decides, the
// first one on ties: (-0.7, 0.7) becomes (0.7, -0.7).
void settleSigns(TarrayDD& V, std::int32_t p)
{
    for (std::int32_t k = 1; k <= p; ++k) {
        double sum = 0, squares = 0, largest = 0;
        // This local hides base::at inside the loop, so at is a plain index here.
        std::int32_t at = 1;
        for (std::int32_t j = 1; j <= p; ++j) {
            sum += V[j][k];
            squares += V[j][k] * V[j][k];
            if (std::fabs(V[j][k]) > largest) {
                largest = std::fabs(V[j][k]);
                at = j;
            }
        }
        // The angles of a closed outline sum to 2 pi whatever its shape, so
        // its eigenvectors sum to 0 up to rounding, whose sign means nothing.
        const double noise = kSignTolerance * std::numeric_limits<double>::epsilon() * std::sqrt(squares);
        const bool flip = std::fabs(sum) > noise ? sum < 0 : V[at][k] < 0;
        if (flip)
            for (std::int32_t j = 1; j <= p; ++j)
                V[j][k] = -V[j][k];
    }
}

// Adds the N - 1 segments from point 1 to point N, without a step back to the start. makeinterp()
// measures along the same open path, so its totlen must come from here.
double outlinelength(const TarrayDD& outlin, std::int32_t N)
{
    double len = 0;
    for (std::int32_t i = 1; i < N; ++i)
        len += segment(outlin, i, i + 1);
    return len;
}

void makeinterp(const TarrayDD& in, TarrayDD& out, std::int32_t inN, std::int32_t outN, double totlen)
{
    out[1][1] = in[1][1];
    out[1][2] = in[1][2];
    out[outN][1] = in[inN][1];
    out[outN][2] = in[inN][2];
    // The targets grow with i, so the walk goes on from the segment reached.
    std::int32_t k = 1; // segment k runs from point k to k + 1
    double before = 0;  // length of segments 1..k - 1
    for (std::int32_t i = 2; i <= outN - 1; ++i) {
        // With totlen 10 and outN 6, points 2 to 5 are placed at lengths 2, 4, 6 and 8; the two
        // ends were copied exactly above.
        const double a = (i - 1) * totlen / (outN - 1);
        double len = k < inN ? segment(in, k, k + 1) : 0.0;
        // Segments of length 0 are skipped as well, so the division by len below never meets a
        // zero.
        while (k < inN && (len == 0 || before + len < a)) {
            before += len;
            ++k;
            len = k < inN ? segment(in, k, k + 1) : 0.0;
        }
        // The segments are used up, as when all points coincide, so the last point is taken.
        if (k >= inN) {
            out[i][1] = in[inN][1];
            out[i][2] = in[inN][2];
            continue;
        }
        // The share of segment k that lies before the target: with before = 3, len = 4 and a = 5,
        // f is 0.5, the middle of the segment.
        const double f = (a - before) / len;
        out[i][1] = in[k][1] + f * (in[k + 1][1] - in[k][1]);
        out[i][2] = in[k][2] + f * (in[k + 1][2] - in[k][2]);
    }
}

// Entry i is the turn at point i + 1, between the steps into and out of it. A step to the right
// followed by one upwards gives pi / 2, so left turns are positive.
void computephi(const TarrayDD& outlin, TarrayDD& ar, std::int32_t N, std::int32_t row, std::int32_t Nang)
{
    // With N = 10 and Nang = 10, the last angle uses points 10, 1 and 2. An open curve has Nang =
    // 8 and ends with points 8, 9 and 10, so it never wraps.
    const auto pt = [N](std::int32_t i) { return i > N ? i - N : i; };
    for (std::int32_t i = 1; i <= Nang; ++i) {
        const std::int32_t a = pt(i), b = pt(i + 1), c = pt(i + 2);
        const double first = direction(outlin[b][1] - outlin[a][1], outlin[b][2] - outlin[a][2]);
        const double second = direction(outlin[c][1] - outlin[b][1], outlin[c][2] - outlin[b][2]);
        ar[row][i] = intoPi(second - first);
    }
}

// For each outline, takes the smallest n whose resampled path keeps more than 99% of the length,
// then returns the largest of these. A path of length 200 needs more than 198; if no smaller n
// reaches that, the outline's own point count is used.
std::int32_t pointCount(const Input& in, bool closed, const base::ProgressCallback& progress)
{
    std::int32_t e = 3;
    TarrayDD resampled(in.N / 2 + 1, 3);
    for (std::int32_t r = 1; r <= in.M; ++r) {
        base::step(progress, r - 1, in.M);
        const Outline o = outlineOf(in, r, closed);
        const double L = outlinelength(o.p, o.n);
        std::int32_t n = 3;
        for (; n < o.n; ++n) {
            makeinterp(o.p, resampled, o.n, n, L);
            if (outlinelength(resampled, n) > 0.99 * L)
                break;
        }
        e = std::max(e, n);
    }
    base::step(progress, in.M, in.M);
    return e;
}

Result compute(const Input& in, const Options& options, const base::ProgressCallback& progress)
{
    Result r;
    const std::int32_t M = in.M;
    r.M = M;
    r.e = pointCount(in, options.closed, progress);
    const std::int32_t e = r.e;
    // Each point of a closed outline has a turn, while the two ends of an open one have none: e =
    // 12 gives 12 or 10 angles.
    r.Nang = options.closed ? e : e - 2;
    r.closed = options.closed;
    const std::int32_t Nang = r.Nang;
    r.arrr = TarrayDD(M + 1, Nang + 1);
    TarrayDD resampled(e + 1, 3);
    for (std::int32_t s = 1; s <= M; ++s) {
        const Outline o = outlineOf(in, s, options.closed);
        makeinterp(o.p, resampled, o.n, e, outlinelength(o.p, o.n));
        computephi(resampled, r.arrr, e, s, Nang);
    }
    const GroupMode mode = in.ngroups > 1 ? options.groups : GroupMode::Disregard;
    TarrayDD X;
    std::int32_t rows = M;
    if (mode != GroupMode::Disregard) {
        // Takes the angles before they are centred below. The centring uses the overall mean in
        // each mode, so scores of all outlines refer to the same mean shape.
        r.error = pca::groupMatrix(in, r.arrr, Nang, 0, mode, X, rows);
        if (!r.error.empty())
            return r;
    }
    r.meanang.assign(at(Nang) + 1, 0.0);
    for (std::int32_t k = 1; k <= Nang; ++k) {
        double sum = 0;
        for (std::int32_t s = 1; s <= M; ++s)
            sum += r.arrr[s][k];
        r.meanang[at(k)] = sum / M;
        for (std::int32_t s = 1; s <= M; ++s)
            r.arrr[s][k] -= r.meanang[at(k)];
    }
    if (!pca::decomposeRows(mode == GroupMode::Disregard ? r.arrr : X, rows, Nang, r.d, r.V, false)) {
        r.error = numlib::kSvdNotConverged;
        return r;
    }
    // A total of 0 sets the error, yet the counts are still copied; only the settling of signs is
    // left out.
    const pca::ComponentCounts counts = pca::componentCounts(r.d, Nang, rows);
    if (counts.total == 0)
        r.error = kTotalVarianceZero;
    else
        settleSigns(r.V, Nang);
    r.numcomp = counts.numcomp;
    r.listed = counts.listed;
    r.total = counts.total;
    return r;
}

// The centred angles of outline r projected on component c. A sum of 3 with d = 4 gives 1.5 when
// scaled; an eigenvalue that is not positive gives 0.
double score(const Result& res, std::int32_t r, std::int32_t c, bool eigenscale)
{
    double sum = 0;
    for (std::int32_t k = 1; k <= res.Nang; ++k)
        sum += res.arrr[r][k] * res.V[k][c];
    if (!eigenscale)
        return sum;
    const double d = res.d[at(c)];
    return d > 0 ? sum / std::sqrt(d) : 0.0;
}

void deformation(const Result& res, std::int32_t c, double s, bool eigenscale, TarrayE& x, TarrayE& y)
{
    const std::int32_t Nang = res.Nang;
    const double d = res.d[at(c)];
    const double f = eigenscale ? (d > 0 ? std::sqrt(d) : 0.0) : 1.0;
    // A closed outline's last step returns to the origin; an open curve turns
    // at every angle and ends where its last step leads.
    const std::int32_t points = res.closed ? Nang : Nang + 2;
    // A closed outline has one extra entry that the loop never writes. It stays at 0, equal to
    // point 1, and so closes the shape: Nang = 12 fills points 1 to 12, and entry 13 is the
    // origin.
    x.assign(at(points) + 1 + (res.closed ? 1 : 0), 0.0);
    y.assign(x.size(), 0.0);
    double theta = 0, px = 0, py = 0;
    for (std::int32_t k = 1; k < points; ++k) {
        // The first step runs along the x axis without a turn, and step k turns by angle k - 1. A
        // closed outline therefore leaves its last two angles unused, as the return to the origin
        // fixes them; an open one uses all Nang.
        if (k > 1)
            theta += intoPi(s * f * res.V[k - 1][c] + res.meanang[at(k - 1)]);
        px += std::cos(theta);
        py += std::sin(theta);
        x[at(k + 1)] = px;
        y[at(k + 1)] = py;
    }
}

// Compares whole rows of angles, not scores. Centring has no effect on the distances, since the
// mean cancels in each difference.
numlib::SymmetricDistances distances(const Result& res)
{
    numlib::SymmetricDistances dist;
    int err = 0;
    numlib::euclideandist(res.arrr, dist, res.M, res.Nang, err);
    return dist;
}

} // namespace geometry::eigenshapes
