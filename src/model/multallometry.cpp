/*
 * Scales the first principal component of log data so that its loadings average 1, and puts
 * bootstrap limits around each loading. A selection passes check first, its logarithms go to
 * compute, and the Result goes on to table and plot. compute calls coefficients once for the data
 * and once per replicate, so both come from the same arithmetic. Matrices count from 1, while the
 * vectors in Result count from 0.
 */
#include "model/multallometry.h"

#include "base/messages.h"
#include "base/parallel.h"
#include "base/platformrandom.h"
#include "graph/core/lines.h"
#include "graph/core/pointsymbols.h"
#include "graph/core/scaling.h"
#include "numlib/descstat.h"
#include "numlib/eigen.h"
#include "numlib/linalg.h"
#include "numlib/numcore.h"
#include "numlib/reportwriter.h"

#include <atomic>
#include <cmath>

namespace model::multallometry {

std::string check(const numlib::Tmyarray& a)
{
    if (a.numrows < 2 || a.numcolumns < 2)
        return kTooSmall;
    for (int i = 1; i <= a.numrows; ++i)
        for (int j = 1; j <= a.numcolumns; ++j) {
            if (!numlib::present(a.arr[i][j]))
                return base::kMissingNotSupported;
            // The negated comparison refuses a NaN as well as zero and negatives.
            if (!(a.arr[i][j] > 0.0))
                return kNonPositive;
        }
    return {};
}

bool coefficients(const TarrayDD& logs, std::int32_t M, std::int32_t N, std::vector<double>& coeffs, double* percent,
                  bool silent)
{
    TarrayDD A(M + 1, N + 1), V(N + 1, N + 1);
    for (std::int32_t j = 1; j <= N; ++j) {
        double s = 0.0;
        for (std::int32_t i = 1; i <= M; ++i)
            s += logs[i][j];
        const double mean = s / M;
        // Without centring, the first axis would follow the means of the variables instead of
        // their variation.
        for (std::int32_t i = 1; i <= M; ++i)
            A[i][j] = logs[i][j] - mean;
    }
    TarrayE w(static_cast<std::size_t>(N) + 1, 0.0);
    int err = 0;
    numlib::svdecomp(A, M, N, w, V, err, {}, silent);
    if (err != 0)
        return false;
    // The squared singular values of centred data over M - 1 are the variances along the axes, so
    // M must be at least 2, which check ensures.
    for (std::int32_t k = 1; k <= N; ++k)
        w[k] = w[k] * w[k] / (M - 1);
    numlib::eigensort(w, V, N);
    // Dividing by the mean loading also cancels the arbitrary sign of the axis. Loadings 0.6 and
    // 0.8 have mean 0.7 and give 0.857 and 1.143, as do -0.6 and -0.8.
    double sum = 0.0;
    for (std::int32_t i = 1; i <= N; ++i)
        sum += V[i][1];
    coeffs.resize(static_cast<std::size_t>(N));
    for (std::int32_t i = 1; i <= N; ++i)
        coeffs[static_cast<std::size_t>(i - 1)] = V[i][1] / (sum / N);
    if (percent) {
        double total = 0.0;
        for (std::int32_t k = 1; k <= N; ++k)
            total += std::fabs(w[k]);
        *percent = w[1] * 100.0 / total;
    }
    return true;
}

Result compute(const TarrayDD& logs, std::int32_t M, std::int32_t N, const base::ProgressCallback& progress)
{
    Result r;
    if (!coefficients(logs, M, N, r.coeffs, &r.percent, false)) {
        r.error = numlib::kSvdNotConverged; // already sent to the sink by the decomposition
        return r;
    }
    // Every row of every replicate drawn first, in the serial order.
    std::vector<std::int32_t> rows(static_cast<std::size_t>(kReplicates) * static_cast<std::size_t>(M));
    // The shared generator is used on this thread alone, so the resamples do not depend on the
    // number of threads.
    base::PlatformRandom& random = base::platformRandom();
    for (auto& k : rows)
        k = 1 + random.random(M);
    std::vector<std::vector<double>> samples(static_cast<std::size_t>(kReplicates));
    std::atomic<bool> failed = false;
    const int threads = std::max(1, base::parallelThreads());
    std::atomic<std::int32_t> done = 0;
    base::parallelFor(threads, [&](std::int32_t t) {
        TarrayDD sample(M + 1, N + 1);
        // With 4 threads, worker 1 does replicates 1, 5, 9 and so on. No two workers write the
        // same element of samples, so it needs no lock, and one failure ends the loops early.
        for (std::int32_t rep = t; rep < kReplicates && !failed; rep += threads) {
            for (std::int32_t i = 1; i <= M; ++i) {
                const std::int32_t k =
                    rows[static_cast<std::size_t>(rep) * static_cast<std::size_t>(M) + static_cast<std::size_t>(i - 1)];
                for (std::int32_t j = 1; j <= N; ++j)
                    sample[i][j] = logs[k][j];
            }
            if (!coefficients(sample, M, N, samples[static_cast<std::size_t>(rep)], nullptr, true))
                failed = true;
            ++done;
        }
    });
    base::step(progress, done, kReplicates);
    // The coefficients of the data still hold here, so error stays empty and only limits remains
    // false, which makes table print NA and plot leave out the bars.
    if (failed) {
        base::showError(numlib::kSvdNotConverged);
        r.lo.assign(static_cast<std::size_t>(N), NAN);
        r.hi.assign(static_cast<std::size_t>(N), NAN);
        return r;
    }
    r.lo.resize(static_cast<std::size_t>(N));
    r.hi.resize(static_cast<std::size_t>(N));
    TarrayE v(static_cast<std::size_t>(kReplicates) + 1, 0.0);
    for (std::int32_t i = 0; i < N; ++i) {
        for (std::int32_t rep = 0; rep < kReplicates; ++rep)
            v[static_cast<std::size_t>(rep) + 1] = samples[static_cast<std::size_t>(rep)][static_cast<std::size_t>(i)];
        numlib::heapsortvec(kReplicates, v);
        const double c = r.coeffs[static_cast<std::size_t>(i)];
        // Positions 50 and 1950 of 1999 sorted values cut off 2.5% at each end. They are reflected
        // about the estimate: for c = 1.1, v[50] = 0.95 and v[1950] = 1.3 the limits are 0.9 and
        // 1.25. A change of kReplicates needs new positions.
        r.lo[static_cast<std::size_t>(i)] = 2.0 * c - v[1950];
        r.hi[static_cast<std::size_t>(i)] = 2.0 * c - v[50];
    }
    r.limits = true;
    return r;
}

numlib::TextGrid table(const Result& r, const StringList& names)
{
    numlib::TextGrid g;
    g.push_back({"", "Coeff.", "Lo", "Hi"});
    for (std::size_t i = 0; i < r.coeffs.size(); ++i)
        g.push_back({i < names.size() ? names[i] : std::string(), numlib::num(r.coeffs[i], 4),
                     r.limits ? numlib::num(r.lo[i], 4) : "NA", r.limits ? numlib::num(r.hi[i], 4) : "NA"});
    return g;
}

void plot(graph::grcontext& g, const Result& r, const StringList& names)
{
    const auto N = static_cast<std::int32_t>(r.coeffs.size());
    g.xlabels = true;
    g.M = N;
    g.xlabelstringlist = names;
    g.ylabeltext = "Allometric coefficient";
    constexpr std::uint32_t blue = 0xFF0000FF;
    for (std::int32_t i = 1; i <= N; ++i) {
        const auto k = static_cast<std::size_t>(i - 1);
        if (r.limits) {
            graph::addline(g, i, r.lo[k], i, r.hi[k], 1, blue, graph::DashStyle::Solid, -1);
            graph::addline(g, i - 0.1, r.lo[k], i + 0.1, r.lo[k], 1, blue, graph::DashStyle::Solid, -1);
            graph::addline(g, i - 0.1, r.hi[k], i + 0.1, r.hi[k], 1, blue, graph::DashStyle::Solid, -1);
        }
        graph::adddot(g, i, r.coeffs[k], 1, blue);
    }
    graph::autoscale(g, true, true);
    // Set after autoscale so that this fixed range stands, with one unit free on either side of
    // 1..N.
    g.xscalestart = 0.0;
    g.xscaleend = N + 1.0;
    graph::setscale(g);
}

} // namespace model::multallometry
