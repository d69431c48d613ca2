/*
 * Computes diversity profiles, the Hill numbers of each column over a series of orders, with an
 * optional bootstrap band. analyse is the entry that joins the two: compute gives the profiles and
 * bootstrap resamples each column, and both pass proportions to hillnumbers. Arrays are 1-based,
 * with taxa in rows and samples in columns. A column without a usable total gives NaN at every
 * order and does not stop the others.
 */
#include "diversity/divfamily.h"

#include "base/platformrandom.h"
#include "numlib/descstat.h"
#include "numlib/numcore.h"

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace diversity::profile {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The column's sum, or NaN when it has no profile.
double columnTotal(const TarrayDD& arr, std::int32_t m, std::int32_t i)
{
    // A nonzero sum is not enough: at least one value must be positive, or the column counts as
    // having no profile.
    double T = 0.0;
    bool positive = false;
    for (std::int32_t j = 1; j <= m; ++j) {
        T += arr[j][i];
        positive = positive || arr[j][i] > 0.0;
    }
    return (T == 0.0 || !positive) ? kNaN : T;
}

} // namespace

double order(std::int32_t k)
{
    // Orders rise in steps of 0.04: k = 1 is order 0, k = 26 is order 1 and k = 51 is order 2.
    // hillnumbers relies on this spacing for its special cases.
    return static_cast<double>(k - 1) / 25.0;
}

void fillmissing(TarrayDD& arr)
{
    // The means go in first; only cells still missing after that become 0.
    numlib::fillmissingmean(arr);
    for (std::ptrdiff_t i = 1; i < arr.length(); ++i)
        for (std::ptrdiff_t j = 1; j < arr.rowlength(); ++j)
            if (arr[i][j] == MISSING)
                arr[i][j] = 0.0;
}

void hillnumbers(const double* p, const double* lnp, std::int32_t count, double* hill)
{
    // Order a is (sum of p^a)^(1/(1 - a)), taken through logarithms. For proportions 0.5 and 0.5
    // at order 2 the sum is 0.5, and exp(ln 0.5 / -1) = 2, two equally common taxa. The
    // proportions must be positive so that their logarithms are finite.
    for (std::int32_t k = 1; k <= kOrders; ++k) {
        if (count == 0) {
            hill[k] = kNaN;
            continue;
        }
        const double a = order(k);
        // At order 1 the general formula divides by zero. Its limit, the exponential of the
        // Shannon entropy, is used instead.
        if (k == 26) {
            double h = 0.0;
            for (std::int32_t j = 0; j < count; ++j)
                h -= p[j] * lnp[j];
            hill[k] = std::exp(h);
            continue;
        }
        double s = 0.0;
        if ((k - 1) % 25 == 0) {
            // A whole order is an integer power, as realpower takes it.
            const long long e = (k - 1) / 25;
            for (std::int32_t j = 0; j < count; ++j)
                s += numlib::intpower(p[j], e);
        } else {
            for (std::int32_t j = 0; j < count; ++j)
                s += std::exp(a * lnp[j]);
        }
        hill[k] = std::exp(std::log(s) / (1.0 - a));
    }
}

Profiles compute(const TarrayDD& arr, std::int32_t m, std::int32_t n)
{
    Profiles out;
    setlength(out.avec, kOrders + 1);
    out.dxy.setlength(kOrders + 1, n + 1);
    for (std::int32_t k = 1; k <= kOrders; ++k)
        out.avec[static_cast<std::size_t>(k)] = order(k);
    std::vector<double> p, lnp, hill(kOrders + 1);
    for (std::int32_t i = 1; i <= n; ++i) {
        const double T = columnTotal(arr, m, i);
        p.clear();
        lnp.clear();
        // For a NaN total p stays empty, and hillnumbers then fills the column with NaN.
        if (!std::isnan(T))
            for (std::int32_t j = 1; j <= m; ++j) {
                const double pj = arr[j][i] / T;
                // Absent taxa are dropped, as their logarithm is not finite and order 0 would
                // count them as present.
                if (pj > 0.0) {
                    p.push_back(pj);
                    lnp.push_back(std::log(pj));
                }
            }
        hillnumbers(p.data(), lnp.data(), static_cast<std::int32_t>(p.size()), hill.data());
        for (std::int32_t k = 1; k <= kOrders; ++k)
            out.dxy[k][i] = hill[static_cast<std::size_t>(k)];
    }
    return out;
}

Band bootstrap(const TarrayDD& arr, std::int32_t m, std::int32_t n, const base::ProgressCallback& progress)
{
    Band band;
    band.lo.setlength(kOrders + 1, n + 1);
    band.hi.setlength(kOrders + 1, n + 1);
    base::PlatformRandom& rng = base::platformRandom();
    // Widened before multiplying, so that many columns times the replicates cannot overflow 32
    // bits.
    const std::int64_t total = static_cast<std::int64_t>(n) * kReplicates;

    // Working storage, sized once: cumulative counts, replicate counts, the
    // proportions present, and every replicate's values by order.
    std::vector<double> cumulative(static_cast<std::size_t>(m) + 1);
    std::vector<std::int64_t> counts(static_cast<std::size_t>(m) + 1);
    std::vector<double> p(static_cast<std::size_t>(m)), lnp(static_cast<std::size_t>(m));
    std::vector<double> hill(kOrders + 1);
    std::vector<TarrayE> values(kOrders + 1, TarrayE(kReplicates + 1, 0.0));

    for (std::int32_t i = 1; i <= n; ++i) {
        // A replicate draws as many individuals as the column's whole counts
        // hold, each taxon in proportion to its whole count; with fractional
        // values the fractions are left out, so that every draw falls on a
        // taxon and the replicate's proportions sum to 1.
        const double T = columnTotal(arr, m, i);
        cumulative[0] = 0.0;
        for (std::int32_t j = 1; j <= m; ++j)
            cumulative[static_cast<std::size_t>(j)] =
                cumulative[static_cast<std::size_t>(j) - 1] + (std::isnan(T) ? 0.0 : std::trunc(arr[j][i]));
        const double K = cumulative[static_cast<std::size_t>(m)];
        // The negated test also rejects NaN. Values 0.5 and 0.4 truncate to a K of 0 and leave
        // nothing to draw, and a K above the 32-bit limit would not fit `draws`.
        if (!(K >= 1.0) || K > 2147483647.0) {
            for (std::int32_t k = 1; k <= kOrders; ++k)
                band.lo[k][i] = band.hi[k][i] = kNaN;
            // Counts all of the skipped column's replicates as done, so that the progress total
            // still adds up.
            base::step(progress, static_cast<std::int64_t>(i) * kReplicates, total);
            continue;
        }
        const auto draws = static_cast<std::int32_t>(K);
        for (std::int32_t r = 1; r <= kReplicates; ++r) {
            std::fill(counts.begin(), counts.end(), 0);
            for (std::int32_t d = 0; d < draws; ++d) {
                const double target = static_cast<double>(rng.random(draws)) + 1.0;
                // Finds the first taxon whose cumulative count reaches the target, keeping
                // cumulative[lo] < target <= cumulative[hi]. With counts 3, 0, 2 the cumulative
                // counts are 3, 3, 5: target 3 gives taxon 1 and target 4 gives taxon 3, so the
                // empty taxon 2 is not drawn.
                std::int32_t lo = 0, hi = m;
                while (hi - lo > 1) {
                    const std::int32_t mid = (lo + hi) / 2;
                    if (cumulative[static_cast<std::size_t>(mid)] >= target)
                        hi = mid;
                    else
                        lo = mid;
                }
                ++counts[static_cast<std::size_t>(hi)];
            }
            // Packs the drawn taxa at the front of p and lnp. Entries past `present` are left over
            // from earlier replicates, and hillnumbers does not read them.
            std::int32_t present = 0;
            for (std::int32_t j = 1; j <= m; ++j) {
                const std::int64_t c = counts[static_cast<std::size_t>(j)];
                if (c > 0) {
                    const double pj = static_cast<double>(c) / K;
                    p[static_cast<std::size_t>(present)] = pj;
                    lnp[static_cast<std::size_t>(present)] = std::log(pj);
                    ++present;
                }
            }
            hillnumbers(p.data(), lnp.data(), present, hill.data());
            for (std::int32_t k = 1; k <= kOrders; ++k)
                values[static_cast<std::size_t>(k)][static_cast<std::size_t>(r)] = hill[static_cast<std::size_t>(k)];
            base::step(progress, static_cast<std::int64_t>(i - 1) * kReplicates + r, total);
        }
        // Each order is sorted on its own, so the limits hold order by order and need not come
        // from one replicate. Sorting in place is harmless, as the next column computed overwrites
        // every replicate's slot.
        for (std::int32_t k = 1; k <= kOrders; ++k) {
            TarrayE& v = values[static_cast<std::size_t>(k)];
            numlib::heapsortvec(kReplicates, v);
            band.lo[k][i] = v[kLowPosition];
            band.hi[k][i] = v[kHighPosition];
        }
    }
    return band;
}

Result analyse(const TarrayDD& arr, std::int32_t m, std::int32_t n, StringList names, bool band,
               const base::ProgressCallback& progress)
{
    Result r{std::move(names), compute(arr, m, n), std::nullopt};
    // Without a band r.band stays empty and no random numbers are drawn.
    if (band)
        r.band = bootstrap(arr, m, n, progress);
    return r;
}

} // namespace diversity::profile
