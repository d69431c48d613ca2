/*
 * Computes two distinctness indices per sample and places them against limits from random
 * subsamples of the pooled individuals. compute first builds the pair weights and a lookup from
 * individual number to species, then takes the samples in turn: indices from the counts as given,
 * 1000 draws without replacement, and limits read from the sorted replicate values. Weights
 * supplies the pair weights to both steps and shortens the replicate sums when the classification
 * levels nest. The lookup and the shuffled array P are shared by all samples.
 */
#include "diversity/distinct.h"

#include "base/messages.h"
#include "numlib/cellchecks.h"
#include "numlib/descstat.h"
#include "numlib/random.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace diversity::distinct {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A missing label matches nothing, not even another missing label, so unclassified species are not
// grouped together.
bool same(const TarrayI& labels, std::int32_t i, std::int32_t j)
{
    const std::int32_t a = labels[static_cast<std::size_t>(i)];
    return a != MISSING_LABEL && a == labels[static_cast<std::size_t>(j)];
}

// Sums of the indices over the species present: sum w x_i x_j, sum x_i x_j
// and sum x_i (x_i - 1) / 2.
struct Sums {
    double wxx = 0.0, xx = 0.0, self = 0.0;
};

// The weights of every pair, and whether the levels nest (a pair sharing one
// level shares every higher one), when the index sums follow from group totals.
class Weights {
public:
    // Keeps a reference to the input, which must outlive this object.
    explicit Weights(const Input& in) : m_in(in), m_L(static_cast<std::int32_t>(in.labels.size()))
    {
        m_w.assign(static_cast<std::size_t>(in.M) * static_cast<std::size_t>(in.M), 0);
        m_nested = true;
        for (std::int32_t i = 1; i <= in.M; ++i)
            for (std::int32_t j = 1; j < i; ++j) {
                const std::int32_t w = weight(in, i, j);
                at(i, j) = at(j, i) = w;
                // w is the first shared level, so nesting requires a match at w and at all levels
                // above it. One pair that breaks this sends sums to the pair loop for the whole
                // table.
                for (std::int32_t k = w; k <= m_L; ++k)
                    m_nested = m_nested && same(in.labels[static_cast<std::size_t>(k) - 1], i, j);
            }
        // Group numbers per level for the totals.
        for (const TarrayI& level : in.labels) {
            // Group numbers index the work array in sums, so the highest one fixes its size.
            std::int32_t top = 0;
            for (std::int32_t i = 1; i <= in.M; ++i)
                if (level[static_cast<std::size_t>(i)] != MISSING_LABEL)
                    top = std::max(top, level[static_cast<std::size_t>(i)]);
            m_groups.push_back(top);
        }
    }
    std::int32_t w(std::int32_t i, std::int32_t j) const
    {
        return m_w[static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(m_in.M) +
                   static_cast<std::size_t>(j - 1)];
    }

    // The sums of whole counts c[1..M] (present species listed in `present`).
    Sums sums(const std::vector<double>& c, const std::vector<std::int32_t>& present, std::vector<double>& work) const
    {
        Sums s;
        double total = 0.0, squares = 0.0;
        for (std::int32_t i : present) {
            const double x = c[static_cast<std::size_t>(i)];
            total += x;
            squares += x * x;
            s.self += x * (x - 1.0) / 2.0;
        }
        // The square of the total counts each pair twice plus the squares: counts 2 and 3 give (25
        // - 13) / 2 = 6 = 2 * 3.
        s.xx = (total * total - squares) / 2.0;
        if (!m_nested) {
            s.wxx = 0.0;
            for (std::size_t a = 0; a < present.size(); ++a)
                for (std::size_t b = 0; b < a; ++b)
                    s.wxx += w(present[a], present[b]) * c[static_cast<std::size_t>(present[a])] *
                             c[static_cast<std::size_t>(present[b])];
            return s;
        }
        // w = L + 1 - (levels shared): sum over levels of the within-group pair sums.
        double shared = 0.0;
        // With L = 3, a pair first sharing level 2 also shares level 3, so its weight is 4 - 2 =
        // 2. Summing the shared pairs level by level therefore replaces the loop over pairs, and
        // the cost grows with species times levels.
        for (std::size_t k = 0; k < m_in.labels.size(); ++k) {
            const TarrayI& level = m_in.labels[k];
            work.assign(static_cast<std::size_t>(m_groups[k]) + 1, 0.0);
            double within = 0.0;
            for (std::int32_t i : present) {
                const std::int32_t g = level[static_cast<std::size_t>(i)];
                if (g == MISSING_LABEL)
                    continue;
                const double x = c[static_cast<std::size_t>(i)];
                // The group's total so far is multiplied in before x joins it, which counts a pair
                // once and leaves out x with itself. Counts 2, 3 and 4 in one group give 0 + 6 +
                // 20 = 26.
                within += work[static_cast<std::size_t>(g)] * x;
                work[static_cast<std::size_t>(g)] += x;
            }
            shared += within;
        }
        s.wxx = (m_L + 1.0) * s.xx - shared;
        return s;
    }

private:
    std::int32_t& at(std::int32_t i, std::int32_t j)
    {
        return m_w[static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(m_in.M) +
                   static_cast<std::size_t>(j - 1)];
    }
    const Input& m_in;
    std::int32_t m_L;
    std::vector<std::int32_t> m_w;
    std::vector<std::int32_t> m_groups;
    bool m_nested = true;
};

// The limit of sorted values v[1..k] at position max(1, Trunc(share k)).
double limit(const TarrayE& v, std::int32_t k, double share)
{
    // With no usable replicate there is no position to read. Otherwise 1000 values give positions
    // 25 and 975, while 10 values give Trunc(0.25) = 0, raised to 1.
    if (k == 0)
        return kNaN;
    const auto pos = std::max<std::int32_t>(1, static_cast<std::int32_t>(std::trunc(share * k)));
    return v[static_cast<std::size_t>(pos)];
}

} // namespace

std::int32_t weight(const Input& in, std::int32_t i, std::int32_t j)
{
    const auto L = static_cast<std::int32_t>(in.labels.size());
    for (std::int32_t k = 1; k <= L; ++k)
        if (same(in.labels[static_cast<std::size_t>(k) - 1], i, j))
            return k;
    return L + 1;
}

std::string check(const Input& in)
{
    if (numlib::anynegative(in.arr, in.M, in.N))
        return base::kNegativeNotSupported;
    return {};
}

Result compute(const Input& in, const base::ProgressCallback& progress)
{
    Result r;
    r.error = check(in);
    if (!r.error.empty())
        return r;
    const Weights weights(in);
    // The pool: running totals of the truncated counts.
    std::vector<double> running(static_cast<std::size_t>(in.M) + 1, 0.0);
    // Slot 0 stays 0 so that species 1 needs no special case.
    for (std::int32_t m = 1; m <= in.M; ++m) {
        double t = 0.0;
        for (std::int32_t s = 1; s <= in.N; ++s)
            if (in.arr[m][s] != MISSING)
                t += std::trunc(in.arr[m][s]);
        running[static_cast<std::size_t>(m)] = running[static_cast<std::size_t>(m) - 1] + t;
    }
    const auto Ntot = static_cast<std::int64_t>(running[static_cast<std::size_t>(in.M)]);
    std::vector<std::int64_t> P(static_cast<std::size_t>(Ntot) + 1);
    for (std::int64_t d = 0; d <= Ntot; ++d)
        P[static_cast<std::size_t>(d)] = d;
    // The species of each individual number: the first whose running total
    // reaches it, looked up once here rather than searched per draw.
    std::vector<std::int32_t> species(static_cast<std::size_t>(Ntot) + 1, 0);
    for (std::int64_t d = 1; d <= Ntot; ++d) {
        // Species totals 3, 0 and 2 give running totals 3, 3 and 5: individual 3 maps to species 1
        // and individual 4 to species 3, so a species without individuals is not drawn.
        const auto it = std::lower_bound(running.begin() + 1, running.end(), static_cast<double>(d));
        species[static_cast<std::size_t>(d)] = static_cast<std::int32_t>(it - running.begin());
    }
    const auto speciesOf = [&](std::int64_t d) { return species[static_cast<std::size_t>(d)]; };

    std::vector<double> c(static_cast<std::size_t>(in.M) + 1), work;
    std::vector<std::int32_t> present;
    TarrayE dvec(kReplicates + 1, 0.0), svec(kReplicates + 1, 0.0);
    const std::int64_t total = static_cast<std::int64_t>(in.N) * kReplicates;
    for (std::int32_t s = 1; s <= in.N; ++s) {
        Sample out;
        // The sample's indices from its counts as they are.
        double wxx = 0.0, xx = 0.0, self = 0.0, n = 0.0;
        for (std::int32_t i = 1; i <= in.M; ++i) {
            const double xi = in.arr[i][s];
            if (xi == MISSING)
                continue;
            self += xi * (xi - 1.0) / 2.0;
            // The indices use the value as given, but the subsample size uses truncated counts
            // like the pool. That keeps n at or below Ntot.
            n += std::trunc(xi);
            for (std::int32_t j = 1; j < i; ++j) {
                const double xj = in.arr[j][s];
                if (xj == MISSING)
                    continue;
                xx += xi * xj;
                wxx += weights.w(i, j) * xi * xj;
            }
        }
        // Fewer than two species have a count above 0. The invalid sample is still appended so
        // positions match the columns, and progress jumps over its replicates.
        if (xx == 0.0) {
            r.samples.push_back(out);
            base::step(progress, static_cast<std::int64_t>(s) * kReplicates, total);
            continue;
        }
        out.valid = true;
        // Counts 2 and 3 with weight 2 give wxx = 12, xx = 6 and self = 1 + 3 = 4, so delta is 12
        // / 10 = 1.2 and deltaStar 12 / 6 = 2. Pairs within a species enter delta's denominator
        // with weight 0.
        out.delta = wxx / (xx + self);
        out.deltaStar = wxx / xx;
        std::int32_t k = 0;
        for (std::int32_t rep = 1; rep <= kReplicates; ++rep) {
            std::fill(c.begin(), c.end(), 0.0);
            present.clear();
            // A partial Fisher-Yates shuffle: individual p is drawn from the
            // ones not drawn yet, so the subsample is without replacement.
            for (std::int64_t p = 1; p <= static_cast<std::int64_t>(n); ++p) {
                // With Ntot = 5, p = 2 and a draw of 0.6, the offset is Trunc(0.6 * 4) = 2 and rr
                // is 4. P is not reset between replicates: swaps keep it a permutation of the
                // individuals, which is all the next shuffle needs.
                const auto rr = p + static_cast<std::int64_t>(
                                        std::trunc(numlib::randomuniform() * static_cast<double>(Ntot - p + 1)));
                std::swap(P[static_cast<std::size_t>(p)], P[static_cast<std::size_t>(rr)]);
                const std::int32_t m = speciesOf(P[static_cast<std::size_t>(p)]);
                // Tested before the increment, so a species enters present once.
                if (c[static_cast<std::size_t>(m)] == 0.0)
                    present.push_back(m);
                c[static_cast<std::size_t>(m)] += 1.0;
            }
            const Sums sums = weights.sums(c, present, work);
            // A subsample of a single species has no pairs to divide by and is dropped, so k can
            // end below kReplicates.
            if (sums.xx > 0.0) {
                ++k;
                dvec[static_cast<std::size_t>(k)] = sums.wxx / (sums.xx + sums.self);
                svec[static_cast<std::size_t>(k)] = sums.wxx / sums.xx;
            }
            base::step(progress, static_cast<std::int64_t>(s - 1) * kReplicates + rep, total);
        }
        // The buffers are reused across samples, so values beyond k may be left from an earlier
        // one. Slot 0 is copied along to keep positions 1-based.
        TarrayE d(dvec.begin(), dvec.begin() + k + 1), st(svec.begin(), svec.begin() + k + 1);
        numlib::heapsortvec(k, d);
        numlib::heapsortvec(k, st);
        out.deltaLo = limit(d, k, 0.025);
        out.deltaHi = limit(d, k, 0.975);
        out.starLo = limit(st, k, 0.025);
        out.starHi = limit(st, k, 0.975);
        r.samples.push_back(out);
    }
    return r;
}

} // namespace diversity::distinct
