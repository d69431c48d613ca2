/*
 * Predicts a label for each row from a vote among its nearest labelled rows. Both compute
 * overloads check the input, then let labelall run classifyrow over blocks of rows in parallel;
 * they differ only in whether a distance row comes from a finished matrix or is made on demand.
 * Label 0 marks a row to be predicted, and rows with a label serve as neighbours and for the
 * percentage. As a row never votes for itself, that percentage is a leave-one-out figure.
 */
#include "multivariate/knn.h"

#include "base/index.h"
#include "base/parallel.h"

#include <algorithm>
#include <vector>

namespace multivariate::classifiers::knn {

namespace {

// The label of row i from its distances row[1..m].
std::int32_t classifyrow(const double* row, std::int32_t m, const TarrayI& group, std::int32_t labels, std::int32_t i,
                         std::int32_t K, Weighting weighting)
{
    // The K smallest distances to training rows, nearest first, the last
    // row first among equal distances: what K scans taking "<=" choose. One
    // pass keeps them in order; a later row at an equal distance goes before.
    const auto k = base::at(std::max(K, 0));
    // r and who run in parallel: who[n] is the row at distance r[n]. One spare place is reserved
    // because an insertion comes before the trim.
    std::vector<double> r;
    std::vector<std::int32_t> who;
    r.reserve(k + 1);
    who.reserve(k + 1);
    for (std::int32_t j = 1; j <= m; ++j) {
        // The negated test also drops a NaN distance, which a plain "d > limit" would let through.
        const double d = row[j];
        if (j == i || group[base::at(j)] == 0 || !(d <= 2147483647.0))
            continue;
        // A distance equal to the last one kept must go on, since it displaces that one. The k ==
        // 0 test comes first because back() on an empty list is undefined.
        if (r.size() == k && (k == 0 || d > r.back()))
            continue;
        // With K = 2 and distances 3, 1, 3 for rows 1, 2, 3, the list grows to row 2, row 1; row 3
        // then enters before row 1, which is trimmed off.
        std::size_t at = r.size();
        while (at > 0 && r[at - 1] >= d)
            --at;
        r.insert(r.begin() + static_cast<std::ptrdiff_t>(at), d);
        who.insert(who.begin() + static_cast<std::ptrdiff_t>(at), j);
        if (r.size() > k) {
            r.pop_back();
            who.pop_back();
        }
    }
    std::vector<double> votes(base::at(labels) + 1, 0.0);
    // The nearest and farthest distances kept; with fewer usable rows than K, rK belongs to the
    // last of those.
    const double r1 = r.empty() ? 0 : r.front(), rK = r.empty() ? 0 : r.back();
    for (std::size_t k = 0; k < r.size(); ++k) {
        double w = 1;
        switch (weighting) {
        case Weighting::None:
            break;
        case Weighting::Inverse:
            // The small term keeps a distance of 0 finite, with a weight of 1000000.
            w = 1 / (r[k] + 0.000001);
            break;
        case Weighting::Dudani:
            // Falls from 1 at the nearest to 0 at the farthest: distances 1, 2, 3 weigh 1, 0.5, 0.
            // Equal ends, as with a single neighbour, would give 0 / 0, so all weigh 1.
            w = r1 == rK ? 1.0 : (rK - r[k]) / (rK - r1);
            break;
        case Weighting::Gou:
            // Dudani's weight times a factor that shrinks with distance: 1, 2, 3 now weigh 1, 0.5
            // * 4 / 5 = 0.4 and 0.
            w = r1 == rK ? 1.0 : (rK - r[k]) / (rK - r1) * (rK + r1) / (rK + r[k]);
            break;
        }
        votes[base::at(group[base::at(who[k])])] += w;
    }
    // The strict comparison gives ties to the lowest label, and label 1 when no neighbour voted.
    std::int32_t best = 1;
    for (std::int32_t g = 2; g <= labels; ++g)
        if (votes[base::at(g)] > votes[base::at(best)])
            best = g;
    return best;
}

// Every row's label and the share of training rows labelled right, from
// label(i), which runs for a block of rows at a time on every core; false
// when a label call fails.
template <typename Label>
bool labelall(std::int32_t m, const TarrayI& group, Label label, Result& result, const base::ProgressCallback& progress)
{
    std::vector<std::int32_t> labelOf(base::at(m) + 1, 0);
    // char and not bool: vector<bool> packs its elements, so threads writing neighbouring ones
    // would race.
    std::vector<char> failed(base::at(m) + 1, 0);
    const std::int32_t block = 256;
    // Blocks let progress and failures be handled between parallel stretches. For m = 600 they
    // start at 1, 257 and 513, the last with 88 rows.
    for (std::int32_t first = 1; first <= m; first += block) {
        const std::int32_t count = std::min(block, m - first + 1);
        base::parallelFor(count, [&](std::int32_t b) {
            const std::int32_t i = first + b;
            failed[base::at(i)] = label(i, labelOf[base::at(i)]) ? 0 : 1;
        });
        if (std::any_of(failed.begin() + first, failed.begin() + first + count, [](char f) { return f != 0; }))
            return false;
        base::step(progress, first + count - 1, m);
    }
    std::int32_t correct = 0, training = 0;
    // Done serially after all labels exist, so predicted is in row order and a failed run leaves
    // result unfilled.
    for (std::int32_t i = 1; i <= m; ++i) {
        const std::int32_t label = labelOf[base::at(i)];
        if (group[base::at(i)] == 0) {
            result.predicted.emplace_back(i, label);
        } else {
            ++training;
            correct += label == group[base::at(i)] ? 1 : 0;
        }
    }
    result.percent = correct * 100.0 / training;
    return true;
}

} // namespace

std::int32_t classify(const TarrayDD& cmat, std::int32_t m, const TarrayI& group, std::int32_t labels, std::int32_t i,
                      std::int32_t K, Weighting weighting)
{
    return classifyrow(cmat[i].data(), m, group, labels, i, K, weighting);
}

Result compute(const TarrayDD& cmat, std::int32_t m, const TarrayI& group, std::int32_t labels, std::int32_t K,
               Weighting weighting, const base::ProgressCallback& progress)
{
    Result result;
    result.error = check(m, labels, group);
    if (!result.error.empty())
        return result;
    labelall(
        m, group,
        [&](std::int32_t i, std::int32_t& label) {
            label = classifyrow(cmat[i].data(), m, group, labels, i, K, weighting);
            return true;
        },
        result, progress);
    return result;
}

std::optional<Result> compute(const RowDistances& distances, std::int32_t m, const TarrayI& group, std::int32_t labels,
                              std::int32_t K, Weighting weighting, const base::ProgressCallback& progress)
{
    Result result;
    result.error = check(m, labels, group);
    if (!result.error.empty())
        return result;
    const bool done = labelall(
        m, group,
        [&](std::int32_t i, std::int32_t& label) {
            // Each call has its own buffer, because several rows are computed at once.
            std::vector<double> row(base::at(m) + 1, 0.0);
            if (!distances(i, row.data()))
                return false;
            label = classifyrow(row.data(), m, group, labels, i, K, weighting);
            return true;
        },
        result, progress);
    // nullopt stands for a failed row only; refused input has already returned a Result with its
    // error set.
    if (!done)
        return std::nullopt;
    return result;
}

} // namespace multivariate::classifiers::knn
