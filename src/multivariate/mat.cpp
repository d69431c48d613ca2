/*
 * Estimates a variable for downcore samples from the modern samples with the nearest taxon
 * proportions, and measures the error by predicting each modern sample from the others. Data
 * passes from prepare to newdistance, which builds both distance matrices and a threshold, and
 * then to compute, which sends each matrix through recon. The semivariogram starts from the same
 * modern matrix: prepareSemivariogram lists the pairs, calcbins averages them, and optimize
 * searches for the best model with repeated calls to svdfit. No state is kept between calls.
 */
#include "multivariate/mat.h"

#include "base/format.h"
#include "base/index.h"
#include "multivariate/calibration.h"
#include "multivariate/constrained.h"
#include "numlib/descstat.h"
#include "numlib/linalg.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace multivariate::mat {

namespace {

// The per-taxon standard deviations of arr2's rows (divisor count - 1 over
// the present cells), for the standardised Euclidean measure.
TarrayE taxonsd(const TarrayDD& arr2, std::int32_t M2, std::int32_t ntax)
{
    TarrayE s(base::at(ntax) + 1, 0.0);
    for (std::int32_t k = 1; k <= ntax; ++k) {
        // Slot 0 is a filler, so the present values start at index 1 like the other arrays here.
        TarrayE v(1, 0.0);
        for (std::int32_t j = 1; j <= M2; ++j)
            if (arr2[j][k] != MISSING)
                v.push_back(arr2[j][k]);
        s[base::at(k)] = numlib::stdevvec(v);
    }
    return s;
}

// Adds up one term per taxon present in both rows, then scales the sum by ntax / nK so that pairs
// with gaps compare with complete ones. With 10 taxa, 8 of them shared and a sum of 0.4, the
// result is 0.4 * 10 / 8 = 0.5. Bray-Curtis returns earlier, without this scaling.
double pairdissimilarity(int measure, const double* a, const double* b, std::int32_t ntax, const TarrayE& sd)
{
    double S = 0, num = 0, den = 0, A = 0, B = 0;
    std::int32_t nK = 0;
    for (std::int32_t k = 1; k <= ntax; ++k) {
        if (a[k] == MISSING || b[k] == MISSING)
            continue;
        ++nK;
        const double x = a[k], y = b[k];
        switch (measure) {
        case 0:
            S += std::fabs(x - y);
            break;
        case 1:
            S += (x - y) * (x - y);
            break;
        case 2:
            // This pass gathers just the squared lengths; the terms themselves need the finished
            // lengths and are summed in a second pass below.
            A += x * x;
            B += y * y;
            break;
        case 3:
            // A taxon absent from both samples would give 0 / 0; it adds nothing but still counts
            // in nK.
            if (x + y != 0)
                S += std::fabs(x - y) / (x + y);
            break;
        case 4:
            // A taxon with the same value in every reference row has deviation 0 and cannot be
            // divided by, so it adds no term.
            if (sd[base::at(k)] > 0)
                S += (x - y) * (x - y) / sd[base::at(k)];
            break;
        case 5:
            S += (std::sqrt(x) - std::sqrt(y)) * (std::sqrt(x) - std::sqrt(y));
            break;
        case 6:
            if (x + y != 0)
                S += (x - y) * (x - y) / (x + y);
            break;
        default:
            num += std::fabs(x - y);
            den += x + y;
            break;
        }
    }
    // A ratio of two sums over the same taxa needs no correction for gaps. Rows (0.5, 0.5) and
    // (0.2, 0.8) give 0.6 / 2 = 0.3. The cap holds rounding to at most 1.
    if (measure == 7)
        return den == 0 ? 0.0 : std::min(num / den, 1.0);
    // Both rows are scaled to length 1 over their shared taxa before subtracting. The sum then
    // equals 2 - 2 cos of the angle between them: 0 for the same direction, 2 when no taxon is
    // nonzero in both.
    if (measure == 2) {
        A = std::sqrt(A);
        B = std::sqrt(B);
        if (A > 0 && B > 0)
            for (std::int32_t k = 1; k <= ntax; ++k)
                if (a[k] != MISSING && b[k] != MISSING)
                    S += (a[k] / A - b[k] / B) * (a[k] / A - b[k] / B);
    }
    // A pair without a taxon present in both gives 0, which also avoids dividing by nK = 0.
    return nK > 0 ? S * ntax / nK : 0.0;
}

} // namespace

// Fills Data row by row and stops at the first row that cannot be rescaled. When error is set,
// data may be partly filled and must not be used.
Prepared prepare(const TarrayDD& arr, std::int32_t numrows, std::int32_t numcolumns, const StringList& rownames)
{
    Prepared p;
    const calibration::Split s = calibration::split(arr, numrows);
    if (!s.error.empty() || s.noDowncore) {
        p.error = s.error.empty() ? calibration::kNoDowncore : s.error;
        return p;
    }
    Data& d = p.data;
    // Column 1 holds the variable, so taxon k is read from column k + 1 throughout.
    d.ntax = numcolumns - 1;
    d.nmod = s.nmod;
    d.npal = s.npal;
    d.modernarr.setlength(d.nmod + 1, d.ntax + 1);
    d.palarr.setlength(d.npal + 1, d.ntax + 1);
    d.env.assign(base::at(d.nmod) + 1, 0.0);
    for (std::int32_t i = 1; i <= numrows; ++i) {
        double total = 0;
        for (std::int32_t k = 1; k <= d.ntax; ++k)
            if (arr[i][k + 1] != MISSING)
                total += arr[i][k + 1];
        // Dividing by this total would fail. A row whose taxon cells are all missing also ends up
        // here, since its total stays 0.
        if (total == 0) {
            p.error = "Row " + constrained::nameOf(rownames, i) + " has sum zero - please remove";
            return p;
        }
        // The modern rows come first and downcore rows are renumbered from 1: with nmod = 20,
        // input row 23 becomes row 3 of palarr.
        double* out = i <= d.nmod ? d.modernarr.row(i) : d.palarr.row(i - d.nmod);
        // Missing cells stay missing rather than becoming 0, so the distance routines can skip
        // them. Cells 2, missing, 6 become 0.25, missing, 0.75.
        for (std::int32_t k = 1; k <= d.ntax; ++k)
            out[k] = arr[i][k + 1] == MISSING ? MISSING : arr[i][k + 1] / total;
        if (i <= d.nmod)
            d.env[base::at(i)] = arr[i][1];
    }
    return p;
}

namespace {

// Squared chord without missing cells: the square roots taken once per cell,
// the same terms summed in the same order.
bool sqrdchordComplete(TarrayDD& dist, const TarrayDD& arr1, std::int32_t M1, const TarrayDD& arr2, std::int32_t M2,
                       std::int32_t ntax)
{
    auto roots = [ntax](const TarrayDD& a, std::int32_t M, TarrayDD& out) {
        out.setlength(M + 1, ntax + 1);
        for (std::int32_t i = 1; i <= M; ++i)
            for (std::int32_t k = 1; k <= ntax; ++k) {
                // One missing cell rules out the short cut, since the terms would then need the
                // ntax / nK correction.
                if (a[i][k] == MISSING)
                    return false;
                out[i][k] = std::sqrt(a[i][k]);
            }
        return true;
    };
    TarrayDD r1, r2;
    // dist is not written before both tables have passed, so on false the caller can start the
    // general routine afresh.
    if (!roots(arr1, M1, r1) || !roots(arr2, M2, r2))
        return false;
    // Every measure is symmetric term by term: a matrix of a table against
    // itself is computed below the diagonal and mirrored.
    const bool same = &arr1 == &arr2 && M1 == M2;
    for (std::int32_t i = 1; i <= M1; ++i) {
        const double* a = r1.row(i);
        // For a table against itself, j stops at the diagonal and the upper half comes from the
        // mirrored assignment.
        for (std::int32_t j = 1; j <= (same ? i : M2); ++j) {
            const double* b = r2.row(j);
            double S = 0;
            for (std::int32_t k = 1; k <= ntax; ++k)
                S += (a[k] - b[k]) * (a[k] - b[k]);
            // The factor ntax / n_K is 1 here, as in the general routine.
            dist[i][j] = S * ntax / ntax;
            if (same)
                dist[j][i] = dist[i][j];
        }
    }
    return true;
}

} // namespace

void dissimilarity(int measure, TarrayDD& dist, const TarrayDD& arr1, std::int32_t M1, const TarrayDD& arr2,
                   std::int32_t M2, std::int32_t ntax)
{
    // The quick routine is tried first; it declines when a cell is missing, and the general loop
    // below takes over.
    if (measure == kSquaredChord && sqrdchordComplete(dist, arr1, M1, arr2, M2, ntax))
        return;
    // The deviations come from arr2. newdistance passes the modern table there in both calls, so
    // downcore distances are scaled by the modern spread too.
    const TarrayE sd = measure == 4 ? taxonsd(arr2, M2, ntax) : TarrayE();
    const bool same = &arr1 == &arr2 && M1 == M2;
    for (std::int32_t i = 1; i <= M1; ++i)
        for (std::int32_t j = 1; j <= (same ? i : M2); ++j) {
            dist[i][j] = pairdissimilarity(measure, arr1.row(i), arr2.row(j), ntax, sd);
            if (same)
                dist[j][i] = dist[i][j];
        }
}

double compute_threshold(const TarrayE& sorted, std::int32_t ndist)
{
    // Fewer than two modern samples leave no pair, and sorted then holds just its filler.
    if (ndist < 1)
        return 0;
    // Fewer than 10 pairs: the smallest dissimilarity rather than an empty position.
    const std::int32_t at = std::max<std::int32_t>(1, static_cast<std::int32_t>(std::trunc(0.1 * ndist)));
    // With 45 pairs this is the 4th smallest value; with 7, trunc(0.7) is 0 and the smallest is
    // taken.
    return sorted[base::at(at)];
}

Distances newdistance(const Data& d, int measure, const base::ProgressCallback& progress)
{
    Distances r;
    r.measure = measure;
    r.moddist.setlength(d.nmod + 1, d.nmod + 1);
    dissimilarity(measure, r.moddist, d.modernarr, d.nmod, d.modernarr, d.nmod, d.ntax);
    base::step(progress, 1, 2);
    // Each unordered pair counts once: 5 modern samples give 10 pairs.
    const std::int32_t ndist = d.nmod * (d.nmod - 1) / 2;
    r.moddist_vec.assign(base::at(ndist) + 1, 0.0);
    std::int32_t n = 0;
    // Starting m below l leaves out the diagonal, whose zero self-distances would pull the
    // threshold down.
    for (std::int32_t l = 2; l <= d.nmod; ++l)
        for (std::int32_t m = 1; m < l; ++m)
            r.moddist_vec[base::at(++n)] = r.moddist[l][m];
    // Ascending values: any sort gives the same list.
    std::sort(r.moddist_vec.begin() + 1, r.moddist_vec.end());
    // The threshold in force is the value its edit shows.
    const double exact = compute_threshold(r.moddist_vec, ndist);
    // Passing the value through its own text rounds it, for instance 0.123456 to 0.1235, so a
    // later run that reads the edit compares against the same number. If the text cannot be
    // parsed, the exact value stays.
    r.threshold = base::tryParseReal(base::formatGeneral(exact, 4, 0, '.'), '.').value_or(exact);
    r.crossdist.setlength(d.npal + 1, d.nmod + 1);
    dissimilarity(measure, r.crossdist, d.palarr, d.npal, d.modernarr, d.nmod, d.ntax);
    base::step(progress, 2, 2);
    return r;
}

// For each target, sorts the modern samples by distance and averages the values of the nearest
// ones by weight. An exact match under inverse weighting and a target with no sample within the
// threshold both take the nearest value directly.
void recon(const TarrayDD& dist, const TarrayE& modenv, TarrayE& palenv, std::int32_t Mmod, std::int32_t Mpal,
           bool leaveout, const Options& options, const base::ProgressCallback& progress)
{
    TarrayE d(base::at(Mmod) + 1), idx(base::at(Mmod) + 1);
    for (std::int32_t t = 1; t <= Mpal; ++t) {
        base::step(progress, t, Mpal);
        for (std::int32_t j = 1; j <= Mmod; ++j) {
            d[base::at(j)] = dist[t][j];
            // idx travels with d through the sort, so each sorted distance can still be traced to
            // its modern sample.
            idx[base::at(j)] = j;
        }
        numlib::heapsortpair(Mmod, d, idx);
        // The leave-one-out drop takes the first entry off the sorted order.
        const std::int32_t first = leaveout ? 2 : 1;
        const std::int32_t available = Mmod - first + 1;
        auto D = [&](std::int32_t k) { return d[base::at(first + k - 1)]; };
        auto I = [&](std::int32_t k) { return static_cast<std::int32_t>(idx[base::at(first + k - 1)]); };
        // With a single modern sample, leaving it out leaves nobody to predict from; the estimate
        // is NaN instead of a read past the end.
        if (available < 1) {
            palenv[base::at(t)] = std::numeric_limits<double>::quiet_NaN();
            continue;
        }
        // A distance of 0 would make 1 / D(k) infinite. A nearest sample beyond the threshold
        // would leave every sample out and W at 0.
        if ((D(1) == 0 && options.weighting != 0) || D(1) > options.threshold) {
            palenv[base::at(t)] = modenv[base::at(I(1))];
            continue;
        }
        const std::int32_t K = std::min(options.nretain, available);
        double S = 0, W = 0;
        for (std::int32_t k = 1; k <= K; ++k) {
            if (!(D(k) > options.threshold)) {
                // With distances 0.1 and 0.4 and values 10 and 16, equal weights give 13, inverse
                // distance (100 + 40) / 12.5 = 11.2, and inverse rank 18 / 1.5 = 12.
                const double w = options.weighting == 1 ? 1 / D(k) : options.weighting == 2 ? 1.0 / k : 1.0;
                S += w * modenv[base::at(I(k))];
                W += w;
            }
            // The test follows the sum, so analogue k is already included when its own jump ends
            // the loop. From 0.2 to 0.3 the jump is about 50 percent; after a distance of 0 it is
            // taken as 100.
            if (options.jump && k >= 2) {
                const double J = D(k - 1) == 0 ? 100.0 : (D(k) / D(k - 1) - 1) * 100;
                if (J >= options.jumplevel)
                    break;
            }
        }
        // W is above 0 here: nretain is at least 1 and the first analogue has passed the threshold
        // test above.
        palenv[base::at(t)] = S / W;
    }
}

Result compute(const Data& d, const Distances& dist, const Options& options, const base::ProgressCallback& progress)
{
    Result r;
    // An nretain below 1 must be stopped here, because recon would then sum no analogues and
    // divide 0 by 0.
    r.error = kAnalogs.refusal(options.nretain);
    if (!r.error.empty())
        return r;
    r.modreconenv.assign(base::at(d.nmod) + 1, 0.0);
    r.palreconenv.assign(base::at(d.npal) + 1, 0.0);
    // Here the modern samples are targets and references at once, so each must be kept from
    // predicting itself; the downcore call below has no such overlap.
    recon(dist.moddist, d.env, r.modreconenv, d.nmod, d.nmod, true, options, base::progressShare(progress, 0, 0.8));
    recon(dist.crossdist, d.env, r.palreconenv, d.nmod, d.npal, false, options, base::progressShare(progress, 0.8, 1));
    double sum = 0;
    for (std::int32_t i = 1; i <= d.nmod; ++i)
        sum += (r.modreconenv[base::at(i)] - d.env[base::at(i)]) * (r.modreconenv[base::at(i)] - d.env[base::at(i)]);
    // A NaN among the modern estimates carries through to rmsep.
    r.rmsep = std::sqrt(sum / d.nmod);
    return r;
}

Semivariogram prepareSemivariogram(const Data& d, const Distances& dist)
{
    Semivariogram s;
    s.pairsN = d.nmod * (d.nmod - 1) / 2;
    // The pairs are listed again from the matrix because moddist_vec is sorted and no longer tells
    // which samples a distance belongs to.
    s.dvec.assign(base::at(s.pairsN) + 1, 0.0);
    s.svec.assign(base::at(s.pairsN) + 1, 0.0);
    std::int32_t n = 0;
    for (std::int32_t l = 2; l <= d.nmod; ++l)
        for (std::int32_t m = 1; m < l; ++m) {
            ++n;
            s.dvec[base::at(n)] = dist.moddist[l][m];
            // Semivariance is half the squared difference: values 12 and 8 give 16 / 2 = 8.
            const double diff = d.env[base::at(l)] - d.env[base::at(m)];
            s.svec[base::at(n)] = diff * diff / 2;
        }
    s.numbins = 10;
    // This must precede the starting range and scale, which use the maxxsemi and bin means it
    // sets.
    calcbins(s);
    s.nugget = 0;
    s.range = 0.8 * s.maxxsemi;
    // With no filled bin the search range is empty and has no largest element to read.
    s.scale = s.filled > 0 ? *std::max_element(s.binsvec.begin() + 1, s.binsvec.end()) : 0;
    return s;
}

// Rebuilds the bins from dvec, svec and numbins alone, so it can be called again whenever the bin
// count changes.
void calcbins(Semivariogram& s)
{
    s.maxxsemi = 0;
    for (std::int32_t i = 1; i <= s.pairsN; ++i)
        s.maxxsemi = i == 1 ? s.dvec[1] : std::max(s.maxxsemi, s.dvec[base::at(i)]);
    s.bindvec.assign(base::at(s.numbins) + 1, 0.0);
    s.binsvec.assign(base::at(s.numbins) + 1, 0.0);
    std::vector<std::int32_t> count(base::at(s.numbins) + 1, 0);
    for (std::int32_t i = 1; i <= s.pairsN; ++i) {
        const double dv = s.dvec[base::at(i)];
        for (std::int32_t j = 1; j <= s.numbins; ++j)
            if ((j - 1) * s.maxxsemi / s.numbins <= dv && dv < j * s.maxxsemi / s.numbins) {
                s.bindvec[base::at(j)] += dv;
                s.binsvec[base::at(j)] += s.svec[base::at(i)];
                ++count[base::at(j)];
                break;
            }
    }
    // Classes without pairs have no mean: they are left out, so that no point
    // at (0, 0) is drawn or fitted.
    s.filled = 0;
    // Moves the means forward in place, which is possible because filled does not exceed j. Counts
    // 3, 0, 2 leave bin 3's mean in slot 2.
    for (std::int32_t j = 1; j <= s.numbins; ++j)
        if (count[base::at(j)] > 0) {
            ++s.filled;
            s.bindvec[base::at(s.filled)] = s.bindvec[base::at(j)] / count[base::at(j)];
            s.binsvec[base::at(s.filled)] = s.binsvec[base::at(j)] / count[base::at(j)];
        }
    // Cutting the arrays to the filled bins keeps leftover sums from being drawn as points.
    s.bindvec.resize(base::at(s.filled) + 1);
    s.binsvec.resize(base::at(s.filled) + 1);
}

// Gives the curve's height at x. Spherical and cubic reach nugget + scale at x = range and stay
// flat beyond it, while exponential and Gaussian approach that level gradually. Spherical with
// nugget 1, scale 4, range 10 and x = 5 gives 1 + 4 * 0.6875 = 3.75.
double semimodel(double x, int model, double nugget, double scale, double range)
{
    const double r = x / range;
    switch (model) {
    case 0:
        return x <= range ? nugget + scale * (1.5 * r - 0.5 * r * r * r) : nugget + scale;
    case 1:
        return nugget + scale * (1 - std::exp(-r));
    case 2:
        return nugget + scale * (1 - std::exp(-r * r));
    case 3:
        return x <= range
                   ? nugget + scale * (7 * r * r - 8.75 * std::pow(r, 3) + 3.5 * std::pow(r, 5) - 0.75 * std::pow(r, 7))
                   : nugget + scale;
    default:
        return 0;
    }
}

void func(double x, int model, double range, TarrayE& p)
{
    p[1] = 1;
    // Nugget and scale enter the models linearly, so this unit shape is enough for the least
    // squares to find both; the range does not and has to be fixed beforehand. p needs slots 1 and
    // 2.
    if (model >= 0 && model <= 3)
        p[2] = semimodel(x, model, 0, 1, range);
}

Fit svdfit(const TarrayE& x, const TarrayE& y, std::int32_t ndata, int model, double range)
{
    constexpr std::int32_t ma = 2;
    Fit f;
    TarrayDD u(ndata + 1, ma + 1), v(ma + 1, ma + 1);
    TarrayE w(base::at(ma) + 1, 0.0), p(base::at(ma) + 1, 0.0);
    // Each row of u holds the two basis values at one point, so a[1] comes out as the nugget and
    // a[2] as the scale.
    for (std::int32_t i = 1; i <= ndata; ++i) {
        func(x[base::at(i)], model, range, p);
        for (std::int32_t j = 1; j <= ma; ++j)
            u[i][j] = p[base::at(j)];
    }
    int err = 0;
    numlib::svdecomp(u, ndata, ma, w, v, err, {}, true);
    double wmax = 0;
    for (std::int32_t j = 1; j <= ma; ++j)
        wmax = std::max(wmax, w[base::at(j)]);
    // A relatively tiny singular value means the two columns are nearly proportional over these
    // points; zeroing it keeps the solution from growing out of bounds along that direction.
    for (std::int32_t j = 1; j <= ma; ++j)
        if (w[base::at(j)] < 1e-5 * wmax)
            w[base::at(j)] = 0;
    f.a.assign(base::at(ma) + 1, 0.0);
    numlib::svbacksub(u, w, v, ndata, ma, ndata, ma, y, f.a);
    double mean = 0;
    for (std::int32_t i = 1; i <= ndata; ++i)
        mean += y[base::at(i)] / ndata;
    double sst = 0;
    for (std::int32_t i = 1; i <= ndata; ++i) {
        func(x[base::at(i)], model, range, p);
        const double fit = f.a[1] * p[1] + f.a[2] * p[2];
        f.chisq += (y[base::at(i)] - fit) * (y[base::at(i)] - fit);
        sst += (y[base::at(i)] - mean) * (y[base::at(i)] - mean);
    }
    f.r2 = 1 - f.chisq / sst;
    if (ndata > ma) {
        // One degree of freedom goes to the model and ndata - 2 to the residual. With 10 points,
        // sst 10 and chisq 2, F = 8 / (2 / 8) = 32.
        f.F = ((sst - f.chisq) / (ma - 1)) / (f.chisq / (ndata - ma));
    } else {
        f.tooFew = true;
        f.F = 0;
    }
    return f;
}

// Tries each range in turn because svdfit solves just for nugget and scale. If no fit beats the
// starting bound, range, nugget and scale keep their old values and the model becomes 0.
void optimize(Semivariogram& s, bool& tooFew)
{
    tooFew = false;
    double best = 2147483647.0;
    int bestModel = 0;
    double bestRange = s.range, bestNugget = s.nugget, bestScale = s.scale;
    for (int model = 0; model <= 3; ++model)
        for (std::int32_t j = 0; j <= 1000; ++j) {
            // With a largest distance of 0.8 the ranges run from 0.4 to 1.2 in steps of 0.0008.
            const double range = s.maxxsemi / 2 + j * s.maxxsemi / 1000;
            const Fit f = svdfit(s.bindvec, s.binsvec, s.filled, model, range);
            tooFew = tooFew || f.tooFew;
            if (f.chisq < best) {
                best = f.chisq;
                bestModel = model;
                bestRange = range;
                bestNugget = f.a[1];
                bestScale = f.a[2];
            }
        }
    s.model = bestModel;
    s.range = bestRange;
    s.nugget = bestNugget;
    s.scale = bestScale;
}

// Measures the misfit of the parameters s holds at the moment, typed or optimised, whereas chisq
// in svdfit belongs to freshly fitted ones.
double sserror(const Semivariogram& s)
{
    double e = 0;
    for (std::int32_t j = 1; j <= s.filled; ++j) {
        const double m = semimodel(s.bindvec[base::at(j)], s.model, s.nugget, s.scale, s.range);
        e += (s.binsvec[base::at(j)] - m) * (s.binsvec[base::at(j)] - m);
    }
    return e;
}

} // namespace multivariate::mat
