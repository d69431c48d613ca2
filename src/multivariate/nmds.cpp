#include "multivariate/nmds.h"

#include "base/index.h"
#include "base/messages.h"
#include "base/parallel.h"
#include "base/platformrandom.h"
#include "multivariate/pco.h"
#include "multivariate/routineerror.h"
#include "numlib/descstat.h"
#include "numlib/eigen.h"
#include "numlib/indexdist.h"
#include "numlib/rotations.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <cmath>
#include <limits>
#include <mutex>
#include <numeric>

namespace multivariate::nmds {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

using base::at;

// Puts in `order` (pair numbers) the ascending order of the non-negative
// `values`, equal values in pair order, as the stable sort from pair order
// gives it. A stable radix sort orders the pairs by their values rounded to
// single precision (whose bit patterns order them as their values, and
// rounding never reverses two values), the pair number in the low half of
// each key keeping pair order within a rounded value; an insertion pass then
// orders the few pairs whose values differ but round alike. `keys` is
// scratch.
void ascending(const std::vector<double>& values, std::vector<std::int32_t>& order, std::vector<std::uint64_t>& keys)
{
    const std::size_t n = values.size();
    order.resize(n);
    keys.resize(2 * n);
    std::uint64_t* key = keys.data();
    std::uint64_t* otherKey = keys.data() + n;
    static_assert(sizeof(std::uint32_t) == sizeof(float));
    for (std::size_t i = 0; i < n; ++i) {
        const auto rounded = static_cast<float>(values[i]);
        std::uint32_t bits = 0;
        std::memcpy(&bits, &rounded, sizeof bits);
        key[i] = static_cast<std::uint64_t>(bits) << 32 | i;
    }
    // The counts of the three 11-bit digits of the rounded values in one pass.
    std::array<std::array<std::size_t, 2049>, 3> count{};
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t d = 0; d < 3; ++d)
            ++count[d][((key[i] >> (32 + 11 * d)) & 0x7FF) + 1];
    for (std::size_t d = 0; d < 3; ++d) {
        const int shift = static_cast<int>(32 + 11 * d);
        std::array<std::size_t, 2049>& c = count[d];
        if (c[((key[0] >> shift) & 0x7FF) + 1] == n)
            continue; // every key has this digit
        for (std::size_t v = 1; v < c.size(); ++v)
            c[v] += c[v - 1];
        for (std::size_t i = 0; i < n; ++i)
            otherKey[c[(key[i] >> shift) & 0x7FF]++] = key[i];
        std::swap(key, otherKey);
    }
    for (std::size_t r = 0; r < n; ++r)
        order[r] = static_cast<std::int32_t>(key[r] & 0xFFFFFFFFU);
    // Runs of one rounded value, in pair order: a stable insertion sort by value.
    for (std::size_t first = 0; first < n;) {
        std::size_t end = first + 1;
        while (end < n && key[end] >> 32 == key[first] >> 32)
            ++end;
        for (std::size_t r = first + 1; r < end; ++r) {
            const std::int32_t pair = order[r];
            const double v = values[static_cast<std::size_t>(pair)];
            std::size_t j = r;
            for (; j > first && values[static_cast<std::size_t>(order[j - 1])] > v; --j)
                order[j] = order[j - 1];
            order[j] = pair;
        }
        first = end;
    }
}

double rankstress(const Targets& t, const std::vector<std::int32_t>& order)
{
    double num = 0, den = 0;
    for (std::size_t i = 1; i <= order.size(); ++i) {
        const double e = t.first[static_cast<std::size_t>(order[i - 1])] - static_cast<double>(i);
        num += e * e;
        den += static_cast<double>(i) * static_cast<double>(i);
    }
    return den > 0 ? std::sqrt(num / den) : 0.0;
}

// Pearson's r of the present pairs of a and b; NaN without spread.
double correlation(const TarrayE& a, const TarrayE& b, std::int32_t n)
{
    const double c = numlib::covarpairs(a, b, n);
    const double sa = numlib::stdevvec(a), sb = numlib::stdevvec(b);
    if (c == MISSING || !(sa > 0) || !(sb > 0))
        return kNaN;
    return c / (sa * sb);
}

} // namespace

std::string tooSmallText(std::int32_t envn)
{
    return "At least 2 rows and " + std::to_string(envn + 2) + " columns required";
}

std::string environmentalRefusal(std::int32_t envn, std::int32_t N)
{
    if (std::string refused = kEnvironmental.refusal(envn); !refused.empty() || N < 2)
        return refused.empty() ? tooSmallText(envn) : refused;
    base::WholeOption fits = kEnvironmental;
    fits.max = std::min<std::int64_t>(fits.max, N - 2);
    return fits.refusal(envn);
}

void SPSORT(std::vector<double>& X, std::int32_t N, std::vector<std::int32_t>& IPERM, std::int32_t KFLAG,
            std::int32_t& IER, std::int32_t startindex)
{
    IER = 0;
    if (N <= 0) {
        IER = 1;
        return;
    }
    const std::int32_t flag = KFLAG < 0 ? -KFLAG : KFLAG;
    if (flag != 1 && flag != 2) {
        IER = 2;
        return;
    }
    const std::size_t base = startindex == 0 ? 0 : 1;
    if (IPERM.size() < at(N) + 1)
        IPERM.resize(at(N) + 1);
    std::iota(IPERM.begin() + 1, IPERM.begin() + 1 + N, 1);
    const auto value = [&](std::int32_t i) { return X[base + at(i) - 1]; };
    if (KFLAG > 0)
        std::stable_sort(IPERM.begin() + 1, IPERM.begin() + 1 + N,
                         [&](std::int32_t a, std::int32_t b) { return value(a) < value(b); });
    else
        std::stable_sort(IPERM.begin() + 1, IPERM.begin() + 1 + N,
                         [&](std::int32_t a, std::int32_t b) { return value(a) > value(b); });
    if (flag == 2) {
        std::vector<double> sorted(at(N));
        for (std::int32_t i = 1; i <= N; ++i)
            sorted[at(i) - 1] = value(IPERM[at(i)]);
        std::copy(sorted.begin(), sorted.end(), X.begin() + static_cast<std::ptrdiff_t>(base));
    }
}

std::vector<double> drawstarts(std::int32_t M, std::int32_t dims, std::int32_t runs)
{
    std::vector<double> starts;
    starts.reserve(static_cast<std::size_t>(std::max(runs - 1, 0)) * at(M) * at(dims));
    base::PlatformRandom& rng = base::platformRandom();
    for (std::int32_t r = 2; r <= runs; ++r)
        for (std::int32_t k = 1; k <= dims; ++k)
            for (std::int32_t i = 1; i <= M; ++i)
                starts.push_back(rng.randomReal());
    return starts;
}

Targets targetranks(const numlib::SymmetricDistances& carr, std::int32_t M)
{
    std::vector<double> values;
    for (std::int32_t p = 1; p <= M; ++p)
        for (std::int32_t q = p + 1; q <= M; ++q)
            values.push_back(carr(p, q));
    const auto P = static_cast<std::int32_t>(values.size());
    Targets t;
    t.first.assign(values.size(), 0);
    t.last.assign(values.size(), 0);
    if (P == 0)
        return t;
    std::vector<std::int32_t> perm;
    std::int32_t ier = 0;
    SPSORT(values, P, perm, 2, ier, 0);
    for (std::int32_t f = 1; f <= P;) {
        std::int32_t l = f;
        while (l < P && values[at(l)] == values[at(f) - 1])
            ++l;
        for (std::int32_t r = f; r <= l; ++r) {
            t.first[at(perm[at(r)]) - 1] = f;
            t.last[at(perm[at(r)]) - 1] = l;
        }
        f = l + 1;
    }
    return t;
}

TarrayDD classicalstart(const numlib::SymmetricDistances& carr, std::int32_t M, std::int32_t D)
{
    // The matrix to double-centre is a square of its own, made from the half.
    TarrayDD b(M + 1, M + 1);
    for (std::int32_t i = 1; i <= M; ++i)
        for (std::int32_t j = 1; j <= M; ++j)
            b[i][j] = -0.5 * carr(i, j) * carr(i, j);
    pco::transform(b, M);
    TarrayE d(at(M) + 1, 0.0);
    TarrayDD v(M + 1, M + 1);
    int rotations = 0;
    numlib::jacobieigen(b, M, d, v, rotations, {});
    numlib::eigensort(d, v, M);
    TarrayDD start(M + 1, D + 1);
    for (std::int32_t k = 1; k <= std::min(D, M); ++k) {
        const double root = std::sqrt(std::max(d[at(k)], 0.0));
        for (std::int32_t i = 1; i <= M; ++i)
            start[i][k] = v[i][k] * root;
    }
    return start;
}

Run mds(const Targets& targets, std::int32_t M, std::int32_t D, TarrayDD start, std::int32_t maxIterations,
        const base::ProgressCallback& cancel)
{
    Run run;
    run.conf = std::move(start);
    TarrayDD& x = run.conf;
    // The step starts at 1 / M^3 and is halved whenever a move raised the
    // rank stress: that move is taken back and made again, half as long, from
    // the configuration before it. A fixed step keeps circling a minimum of
    // the rank stress at a distance that grows with the step.
    double s = 1.0 / (static_cast<double>(M) * M * M);
    const std::size_t P = targets.first.size();
    std::vector<double> cd(P), disp(P);
    std::vector<std::uint64_t> keys;
    // The obtained rank of each pair (from 1).
    std::vector<std::int32_t> rankOf(P);
    TarrayDD old(M + 1, D + 1), kept(M + 1, D + 1);
    // The sums of the moves, row after row: sums[(p - 1) D + k - 1]; those
    // of the configuration the last kept move started from in keptSums.
    std::vector<double> sums(at(M) * at(D)), keptSums;
    std::vector<std::int32_t> keptOrder;
    double keptStress = 0;
    for (std::int32_t it = 1; it <= maxIterations; ++it) {
        base::step(cancel, 0, 1);
        // Centre each axis, then scale the whole configuration to unit length.
        for (std::int32_t k = 1; k <= D; ++k) {
            double mean = 0;
            for (std::int32_t i = 1; i <= M; ++i)
                mean += x[i][k];
            mean /= M;
            for (std::int32_t i = 1; i <= M; ++i)
                x[i][k] -= mean;
        }
        double ss = 0;
        for (std::int32_t i = 1; i <= M; ++i)
            for (std::int32_t k = 1; k <= D; ++k)
                ss += x[i][k] * x[i][k];
        double root = std::sqrt(ss);
        if (root == 0) {
            run.coincided = true;
            root = 1;
        }
        for (std::int32_t i = 1; i <= M; ++i)
            for (std::int32_t k = 1; k <= D; ++k) {
                x[i][k] /= root;
                old[i][k] = x[i][k];
            }
        std::size_t e = 0;
        for (std::int32_t p = 1; p <= M; ++p)
            for (std::int32_t q = p + 1; q <= M; ++q, ++e) {
                double d2 = 0;
                for (std::int32_t k = 1; k <= D; ++k)
                    d2 += (old[p][k] - old[q][k]) * (old[p][k] - old[q][k]);
                cd[e] = std::sqrt(d2);
            }
        ascending(cd, run.order, keys);
        const double stress = rankstress(targets, run.order);
        if (it > 1 && stress > keptStress) {
            // Back to the start of the last move, with half the step.
            s /= 2;
            for (std::int32_t i = 1; i <= M; ++i)
                for (std::int32_t k = 1; k <= D; ++k)
                    old[i][k] = kept[i][k];
            sums = keptSums;
            run.order = keptOrder;
        } else {
            for (std::size_t r = 0; r < P; ++r)
                rankOf[static_cast<std::size_t>(run.order[r])] = static_cast<std::int32_t>(r + 1);
            for (std::size_t pair = 0; pair < P; ++pair) {
                const std::int32_t rank = rankOf[pair], f = targets.first[pair], l = targets.last[pair];
                disp[pair] = rank < f ? f - rank : rank > l ? l - rank : 0;
            }
            // Each row's sum over the other rows, in ascending order of the
            // other row: pair order reaches row p's pairs (q, p), q < p,
            // before its pairs (p, q), q > p. Pairs without displacement add
            // 0 and are skipped, as are pairs at distance 0 (inverse taken
            // as 0).
            std::fill(sums.begin(), sums.end(), 0.0);
            e = 0;
            for (std::int32_t p = 1; p <= M; ++p) {
                double* sp = &sums[at(p - 1) * at(D)];
                for (std::int32_t q = p + 1; q <= M; ++q, ++e) {
                    const double w = disp[e];
                    if (w == 0 || cd[e] == 0)
                        continue;
                    const double inv = 1 / cd[e];
                    double* sq = &sums[at(q - 1) * at(D)];
                    for (std::int32_t k = 1; k <= D; ++k) {
                        sp[k - 1] += w * (old[q][k] - old[p][k]) * inv;
                        sq[k - 1] += w * (old[p][k] - old[q][k]) * inv;
                    }
                }
            }
            keptStress = stress;
            // The copies a later refused move returns to.
            for (std::int32_t i = 1; i <= M; ++i)
                for (std::int32_t k = 1; k <= D; ++k)
                    kept[i][k] = old[i][k];
            keptSums = sums;
            keptOrder = run.order;
        }
        double moved = 0;
        for (std::int32_t p = 1; p <= M; ++p)
            for (std::int32_t k = 1; k <= D; ++k) {
                const double delta = -s * sums[at(p - 1) * at(D) + at(k) - 1];
                x[p][k] = old[p][k] + delta;
                moved += delta * delta;
            }
        run.iterations = it;
        if (std::sqrt(moved / M) < kTolerance) {
            run.converged = true;
            break;
        }
    }
    run.stress = rankstress(targets, run.order);
    return run;
}

void axisstatistics(Result& r, const TarrayDD& arr, const TarrayDD& X)
{
    const std::int32_t M = r.M, D = r.D, E = r.envn, Nd = r.ncols;
    const std::size_t P = static_cast<std::size_t>(M) * static_cast<std::size_t>(M - 1) / 2;
    // R² of each axis alone against the dissimilarities.
    TarrayE o(P + 1, 0.0), a(P + 1, 0.0);
    for (std::int32_t k = 1; k <= D; ++k) {
        std::size_t e = 0;
        for (std::int32_t i = 2; i <= M; ++i)
            for (std::int32_t j = 1; j < i; ++j) {
                ++e;
                o[e] = r.carr(i, j);
                a[e] = std::abs(r.vec[k][at(i)] - r.vec[k][at(j)]);
            }
        const double rk = correlation(o, a, static_cast<std::int32_t>(P));
        r.r2[k] = std::isnan(rk) ? kNaN : std::pow(std::clamp(rk, 0.0, 1.0), 2);
    }
    r.envcorr.setlength(E + 1, D + 1);
    for (std::int32_t p = 1; p <= E; ++p) {
        TarrayE env(at(M) + 1, 0.0);
        for (std::int32_t i = 1; i <= M; ++i)
            env[at(i)] = arr[i][p];
        for (std::int32_t k = 1; k <= D; ++k) {
            const double c = correlation(r.vec[k], env, M);
            r.envcorr[p][k] = std::isnan(c) ? kNaN : std::clamp(c, -1.0, 1.0);
        }
    }
    r.colscores.setlength(Nd + 1, D + 1);
    for (std::int32_t j = 1; j <= Nd; ++j) {
        double T = 0;
        for (std::int32_t i = 1; i <= M; ++i)
            if (X[i][j] != MISSING)
                T += X[i][j];
        for (std::int32_t k = 1; k <= D; ++k) {
            double s = 0;
            for (std::int32_t i = 1; i <= M; ++i)
                if (X[i][j] != MISSING)
                    s += r.vec[k][at(i)] * X[i][j];
            r.colscores[j][k] = T != 0 ? s / T : kNaN;
        }
    }
}

Result compute(const Input& in, const Options& options, const base::ProgressCallback& progress)
{
    Result r;
    const std::int32_t M = in.M, E = options.envn, D = options.dims, Nd = in.N - E;
    r.error = environmentalRefusal(E, in.N);
    if (r.error.empty() && (M < 2 || Nd < 2))
        r.error = tooSmallText(E);
    if (!r.error.empty())
        return r;
    TarrayDD X(M + 1, Nd + 1);
    for (std::int32_t i = 1; i <= M; ++i)
        for (std::int32_t j = 1; j <= Nd; ++j)
            X[i][j] = in.arr[i][E + j];
    StringList types;
    for (std::size_t j = at(E); j < in.datatypes.size(); ++j)
        types.push_back(in.datatypes[j]);
    r.error = indexdistances(options.index, X, M, Nd, types, in.mixed, r.carr);
    if (!r.error.empty())
        return r;
    const Targets targets = targetranks(r.carr, M);
    const std::vector<double> starts = in.starts.empty() ? drawstarts(M, D, options.runs) : in.starts;

    // The runs are independent once their starts are known.
    std::vector<Run> runs(at(options.runs));
    std::mutex asking;
    std::int32_t finished = 0;
    const base::ProgressCallback cancel = [&](std::int64_t, std::int64_t) {
        const std::lock_guard<std::mutex> lock(asking);
        return !progress || progress(100 * finished / options.runs, 100);
    };
    base::parallelFor(options.runs, [&](std::int32_t index) {
        TarrayDD start;
        if (index == 0) {
            start = classicalstart(r.carr, M, D);
        } else {
            start.setlength(M + 1, D + 1);
            std::size_t s = static_cast<std::size_t>(index - 1) * at(M) * at(D);
            for (std::int32_t k = 1; k <= D; ++k)
                for (std::int32_t i = 1; i <= M; ++i)
                    start[i][k] = starts[s++];
        }
        runs[at(index)] = mds(targets, M, D, std::move(start), options.maxIterations, cancel);
        const std::lock_guard<std::mutex> lock(asking);
        ++finished;
    });
    bool coincided = false;
    double best = MISSING;
    for (std::int32_t k = 0; k < options.runs; ++k) {
        coincided = coincided || runs[at(k)].coincided;
        if (runs[at(k)].stress < best) {
            best = runs[at(k)].stress;
            r.bestRun = k + 1;
        }
    }
    if (coincided)
        base::showError(kAllCoincide);
    const Run& kept = runs[at(r.bestRun) - 1];
    r.M = M;
    r.D = D;
    r.envn = E;
    r.ncols = Nd;
    r.stress = best;
    r.iterations = kept.iterations;
    r.capped = !kept.converged;
    const std::size_t P = targets.first.size();
    r.shep1.assign(P + 1, 0.0);
    r.shep2.assign(P + 1, 0.0);
    for (std::size_t i = 1; i <= P; ++i) {
        r.shep1[i] = targets.first[static_cast<std::size_t>(kept.order[i - 1])];
        r.shep2[i] = static_cast<double>(i);
    }
    for (std::int32_t k = 1; k <= 3; ++k)
        r.vec[k].assign(at(M) + 1, 0.0);
    for (std::int32_t i = 1; i <= M; ++i)
        for (std::int32_t k = 1; k <= D; ++k)
            r.vec[k][at(i)] = kept.conf[i][k];
    if (D == 2)
        numlib::principalaxes2d(r.vec[1], r.vec[2], M);
    else
        numlib::principalaxes3d(r.vec[1], r.vec[2], r.vec[3], M);
    for (std::int32_t k = 1; k <= D; ++k)
        if (r.vec[k][1] > r.vec[k][at(M)])
            for (double& v : r.vec[k])
                v = -v;

    axisstatistics(r, in.arr, X);
    base::step(progress, 100, 100);
    return r;
}

} // namespace multivariate::nmds
