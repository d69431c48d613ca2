/*
 * Averages the dissimilarity over the pairs of rows taken from different groups and splits it by
 * taxon. compute first refuses what check rejects, then sorts the rows into groups, lists the
 * group pairs and adds up one term per taxon and row pair. The terms are additive, so the taxon
 * averages sum to delta. Sorting those averages gives the order in which the text table is built.
 * Arrays over rows, taxa and groups leave slot 0 unused, while the name lists count from 0.
 */
#include "multivariate/simper.h"

#include "base/messages.h"
#include "numlib/cellchecks.h"
#include "numlib/descstat.h"
#include "numlib/reportwriter.h"

#include <cmath>

namespace multivariate::simper {

std::string check(const Input& in)
{
    if (in.m < 4 || in.n < 2)
        return kTooSmall;
    if (in.ngroup < 2)
        return kTooFewGroups;
    if (numlib::anymissing(in.x, in.m, in.n))
        return base::kMissingNotSupported;
    return {};
}

Result compute(const Input& in, const Options& options)
{
    Result r;
    r.error = check(in);
    if (!r.error.empty())
        return r;
    // Groups a and b matter only without pooling; a group against itself would pair each row with
    // itself.
    if (!options.pool && options.a == options.b) {
        r.error = kSameGroups;
        return r;
    }
    const std::int32_t m = in.m, n = in.n;
    std::vector<double> sums(static_cast<std::size_t>(m) + 1, 0.0), squares(static_cast<std::size_t>(m) + 1, 0.0);
    for (std::int32_t j = 1; j <= m; ++j)
        for (std::int32_t i = 1; i <= n; ++i) {
            sums[static_cast<std::size_t>(j)] += in.x[j][i];
            squares[static_cast<std::size_t>(j)] += in.x[j][i] * in.x[j][i];
        }
    std::vector<std::int32_t> groupns(static_cast<std::size_t>(in.ngroup) + 1, 0);
    std::vector<std::vector<std::int32_t>> rows(static_cast<std::size_t>(in.ngroup) + 1);
    for (std::int32_t j = 1; j <= m; ++j) {
        const std::int32_t g = in.labels[static_cast<std::size_t>(j)];
        // Rows with a label outside 1..ngroup, such as MISSING_LABEL, join no group and so count
        // in no pair and no mean.
        if (g >= 1 && g <= in.ngroup) {
            ++groupns[static_cast<std::size_t>(g)];
            rows[static_cast<std::size_t>(g)].push_back(j);
        }
    }
    // The term of taxon i in the dissimilarity of rows j and k.
    const auto term = [&](std::int32_t j, std::int32_t k, std::int32_t i) {
        const double xj = in.x[j][i], xk = in.x[k][i];
        const double sj = sums[static_cast<std::size_t>(j)], sk = sums[static_cast<std::size_t>(k)];
        const double qj = squares[static_cast<std::size_t>(j)], qk = squares[static_cast<std::size_t>(k)];
        switch (options.measure) {
        case Measure::Euclidean:
            // Left without a root, as only the squares add up over the taxa; delta is then the
            // mean squared distance.
            return (xj - xk) * (xj - xk);
        case Measure::Cosine:
        case Measure::Chord: {
            // A row of zeros has no direction, so the pair adds nothing instead of dividing by
            // zero.
            if (!(qj * qk > 0))
                return 0.0;
            const double e = xj / std::sqrt(qj) - xk / std::sqrt(qk);
            // The chord terms sum to 2 - 2 cos, so half of each sums to the
            // cosine dissimilarity 1 - cos.
            return options.measure == Measure::Cosine ? e * e / 2 : e * e;
        }
        default:
            // Bray-Curtis in percent: rows (3, 1) and (1, 3) total 4 each, so each taxon gives 100
            // * 2 / 8 = 25 and the pair 50. Two empty rows give 0.
            return sj + sk == 0 ? 0.0 : 100 * std::abs(xj - xk) / (sj + sk);
        }
    };
    std::vector<std::pair<std::int32_t, std::int32_t>> pairs;
    if (options.pool) {
        // Each unordered pair once: three groups give (2, 1), (3, 1) and (3, 2).
        for (std::int32_t a = 1; a <= in.ngroup; ++a)
            for (std::int32_t b = 1; b < a; ++b)
                pairs.emplace_back(a, b);
    } else {
        pairs.emplace_back(options.a, options.b);
    }
    // P counts the row pairs, in double so that products of large groups do not overflow. Pooled
    // groups of 3, 4 and 5 rows give 12 + 15 + 20 = 47.
    double P = 0;
    for (const auto& [a, b] : pairs)
        P += static_cast<double>(groupns[static_cast<std::size_t>(a)]) * groupns[static_cast<std::size_t>(b)];
    r.contribution.assign(static_cast<std::size_t>(n) + 1, 0.0);
    for (std::int32_t i = 1; i <= n; ++i) {
        double c = 0;
        for (const auto& [a, b] : pairs)
            for (std::int32_t j : rows[static_cast<std::size_t>(a)])
                for (std::int32_t k : rows[static_cast<std::size_t>(b)])
                    c += term(j, k, i);
        r.contribution[static_cast<std::size_t>(i)] = c / P;
        r.delta += c / P;
    }

    // By decreasing contribution: negated, sorted ascending with the taxa.
    TarrayE key(static_cast<std::size_t>(n) + 1, 0.0), index(static_cast<std::size_t>(n) + 1, 0.0);
    for (std::int32_t i = 1; i <= n; ++i) {
        key[static_cast<std::size_t>(i)] = -r.contribution[static_cast<std::size_t>(i)];
        index[static_cast<std::size_t>(i)] = i;
    }
    numlib::heapsortpair(n, key, index);
    r.order.assign(1, 0);
    for (std::int32_t t = 1; t <= n; ++t)
        r.order.push_back(static_cast<std::int32_t>(index[static_cast<std::size_t>(t)]));

    std::vector<std::int32_t> meanGroups;
    if (options.pool)
        for (std::int32_t g = 1; g <= in.ngroup; ++g)
            meanGroups.push_back(g);
    else
        meanGroups = {options.a, options.b};
    const auto label = [&](std::int32_t g) {
        return static_cast<std::size_t>(g) <= in.groups.size() ? in.groups[static_cast<std::size_t>(g - 1)]
                                                               : std::string();
    };
    std::vector<std::string> header = {"Taxon", "Av. dissim", "Contrib. %", "Cumulative %"};
    for (std::int32_t g : meanGroups)
        header.push_back("Mean " + label(g));
    r.grid.push_back(header);
    double cumulative = 0;
    for (std::int32_t t = 1; t <= n; ++t) {
        const std::int32_t i = r.order[static_cast<std::size_t>(t)];
        const double c = r.contribution[static_cast<std::size_t>(i)];
        cumulative += c;
        std::vector<std::string> row = {
            static_cast<std::size_t>(i) <= in.taxa.size() ? in.taxa[static_cast<std::size_t>(i - 1)] : "",
            numlib::num(c, 4)};
        // Without any dissimilarity the percentages have no base.
        row.push_back(r.delta == 0 ? "NA" : numlib::num(100 * c / r.delta, 4));
        // Contributions of 6, 3 and 1 give delta 10, percentages 60, 30 and 10, and cumulative
        // values 60, 90 and 100.
        row.push_back(r.delta == 0 ? "NA" : numlib::num(cumulative * 100 / r.delta, 4));
        for (std::int32_t g : meanGroups) {
            double s = 0;
            // The mean is of the raw values in the group's rows, whatever the measure.
            for (std::int32_t j : rows[static_cast<std::size_t>(g)])
                s += in.x[j][i];
            row.push_back(numlib::num(s / groupns[static_cast<std::size_t>(g)], 3));
        }
        r.grid.push_back(std::move(row));
    }
    return r;
}

} // namespace multivariate::simper
