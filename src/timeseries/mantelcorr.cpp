/*
 * Compares the rows of a data matrix with one another and derives three views from the
 * similarities. compute fills cmat through similarity, then correlogram averages it by lag,
 * computespec transforms those means, and computearch smooths the single pairs by distance and
 * position. The stages share one Result, and computespec depends on the K and r that correlogram
 * leaves there. Indices start at 1, so arrays have an unused element 0 and lag k sits in element k
 * + 1. The table and drawing functions just read a finished Result.
 */
#include "timeseries/mantelcorr.h"

#include "base/format.h"
#include "graph/core/builders.h"
#include "graph/core/matrix.h"
#include "numlib/distances.h"
#include "numlib/indexdist.h"
#include "timeseries/scalogram.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace timeseries::mantelcorr {

bool similarity(std::int32_t index, const TarrayDD& data, std::int32_t M, std::int32_t N, TarrayDD& cmat)
{
    int errflag = 0;
    setlength(cmat, M + 1, M + 1);
    if (index == numlib::kTamura) {
        numlib::tamuradist(data, cmat, M, N, errflag, false);
    } else {
        // The list lacks "Mixed": the two user-supplied indices follow it.
        const int full = index < numlib::kMixed ? index : index + 1;
        numlib::simbyindex(full, data, cmat, M, N, errflag, false);
    }
    // errflag starts at 0, so anything else means that the routine reported a failure and cmat
    // must not be used.
    return errflag == 0;
}

// Lag k is the mean of the k-th diagonal below the main one, which holds M - k pairs: for M = 5
// and k = 2 these are (3,1), (4,2) and (5,3). Stopping at M / 2 keeps at least half of the rows in
// each mean and the divisor above zero.
void correlogram(Result& r)
{
    r.K = r.M / 2 + 1;
    r.r.assign(static_cast<std::size_t>(r.K + 1), 0);
    for (std::int32_t k = 0; k < r.K; ++k) {
        double s = 0;
        for (std::int32_t j = 1; j <= r.M - k; ++j)
            s += r.cmat[j + k][j];
        r.r[static_cast<std::size_t>(k + 1)] = s / (r.M - k);
    }
}

// Subtracting the mean keeps the general level of similarity out of the spectrum; the entry for f
// = 0 is therefore zero up to rounding. f counts half cycles over the K lags, and the absolute
// value drops the sign of the cosine sum.
void computespec(Result& r)
{
    const std::int32_t K = r.K;
    double m = 0;
    for (std::int32_t k = 1; k <= K; ++k)
        m += r.r[static_cast<std::size_t>(k)];
    m /= K;
    r.specy.assign(static_cast<std::size_t>(K), 0);
    for (std::int32_t f = 0; f <= K - 2; ++f) {
        double s = 0;
        for (std::int32_t k = 0; k < K; ++k)
            s += (r.r[static_cast<std::size_t>(k + 1)] - m) * std::cos(std::numbers::pi * f * k / K);
        r.specy[static_cast<std::size_t>(f + 1)] = std::abs(s / K);
    }
}

void computearch(Result& r, const base::ProgressCallback& progress)
{
    const std::int32_t M = r.M;
    r.minsim = 2147483647.0;
    r.maxsim = -2147483647.0;
    for (std::int32_t i = 1; i <= M; ++i)
        for (std::int32_t j = 1; j <= M - 1; ++j) {
            // The range is taken from the raw similarities. Every pair with j < i lies inside it
            // and smoothing forms weighted means, so no value in w2 can fall outside the colour
            // range used by redrawArch.
            r.minsim = std::min(r.minsim, r.cmat[i][j]);
            r.maxsim = std::max(r.maxsim, r.cmat[i][j]);
        }
    // A[position][distance] of the pairs, kept by distance (row k holds A[.][k])
    // so that smoothing along position reads one row.
    TarrayDD byDistance;
    setlength(byDistance, M + 1, M + 1);
    setlength(r.w2, M + 1, M + 1);
    for (std::int32_t i = 0; i <= M; ++i)
        for (std::int32_t j = 0; j <= M; ++j) {
            byDistance[i][j] = MISSING;
            r.w2[i][j] = MISSING;
        }
    // Integer division gives the pair (5,2) distance 3 and position 3. At a fixed distance k the
    // position is j + k / 2, so successive pairs take successive places and none overwrites
    // another.
    for (std::int32_t i = 1; i <= M; ++i)
        for (std::int32_t j = 1; j < i; ++j)
            byDistance[i - j][(i + j) / 2] = r.cmat[i][j];
    std::vector<double> weight;
    for (std::int32_t k = 1; k <= M; ++k) {
        if (k % 64 == 0)
            base::step(progress, k, M);
        // The window grows with distance: for k below 4, d is 0 and the value passes unsmoothed,
        // while k = 8 gives s = 2 and reaches two positions to either side.
        const double s = k / 4.0;
        const auto d = static_cast<std::int32_t>(s);
        // exp(-((q - p)/s)^2) / 0.2 for |q - p| = 0 .. d.
        weight.resize(static_cast<std::size_t>(d + 1));
        for (std::int32_t u = 0; u <= d; ++u)
            weight[static_cast<std::size_t>(u)] = std::exp(-(u / s) * (u / s)) / 0.2;
        const double* A = &byDistance[k][0];
        for (std::int32_t p = 1; p <= M; ++p) {
            // Positions without a pair stay MISSING in w2 and are not filled in from their
            // neighbours.
            if (A[p] == MISSING)
                continue;
            double sw = 0, swa = 0;
            for (std::int32_t q = std::max(1, p - d); q <= std::min(M, p + d); ++q) {
                const double a = A[q];
                if (a == MISSING)
                    continue;
                const double w = weight[static_cast<std::size_t>(std::abs(q - p))];
                sw += w;
                swa += w * a;
            }
            // Dividing by the weights really used corrects for neighbours missing at the ends and
            // cancels the constant 0.2. sw cannot be zero, as position p itself contributes.
            r.w2[k][p] = swa / sw;
        }
    }
}

Result compute(const TarrayDD& data, std::int32_t M, std::int32_t N, std::int32_t index,
               const base::ProgressCallback& progress)
{
    Result r;
    r.M = M;
    // On failure the stages are skipped, since they would average a matrix that is not valid.
    if (!similarity(index, data, M, N, r.cmat)) {
        r.failed = true;
        return r;
    }
    base::step(progress, 1, 10);
    correlogram(r);
    computespec(r);
    computearch(r, progress);
    return r;
}

std::vector<StringList> fillTable(const Result& r)
{
    std::vector<StringList> rows;
    rows.push_back({"Lag", "Similarity"});
    for (std::int32_t k = 0; k < r.K; ++k)
        rows.push_back({std::to_string(k), correlogram::cell(r.r[static_cast<std::size_t>(k + 1)])});
    return rows;
}

// Ends at K - 2, the last frequency that computespec fills.
std::vector<StringList> spectrumFillTable(const Result& r)
{
    std::vector<StringList> rows;
    rows.push_back({"Frequency", "Power"});
    for (std::int32_t f = 0; f <= r.K - 2; ++f)
        rows.push_back({std::to_string(f), correlogram::cell(r.specy[static_cast<std::size_t>(f + 1)])});
    return rows;
}

void redrawCorr(graph::grcontext& g, const Result& r, correlogram::PlotStyle style)
{
    correlogram::drawSeries(g, r.r, 0, 0xFF0000FFu, style, 1, 1, 0xFF0000FFu);
}

void redrawSpectrum(graph::grcontext& g, const Result& r)
{
    graph::addseriesline(g, r.specy, 0, 0xFF0000FFu, graph::DashStyle::Solid, false);
}

// w2 is copied as it is, with distance as the first index and MISSING cells included. The y range
// runs from -M to 0, so distances lie on the negative side of the axis.
void redrawArch(graph::grcontext& g, const Result& r)
{
    TarrayDD picture;
    setlength(picture, r.M + 1, r.M + 1);
    for (std::int32_t i = 1; i <= r.M; ++i)
        for (std::int32_t j = 1; j <= r.M; ++j)
            picture[i][j] = r.w2[i][j];
    graph::addmatrix(g, picture, 0, -r.M, r.M, 0, 0, 0, false);
    scalogram::frameImage(g, {r.minsim, r.maxsim}, 0, -r.M, r.M, 0);
}

} // namespace timeseries::mantelcorr
