#include "multivariate/knn.h"

#include "base/parallel.h"

#include <algorithm>
#include <vector>

namespace multivariate::classifiers::knn {

namespace {

std::size_t uz(std::int32_t i) { return static_cast<std::size_t>(i); }

} // namespace

std::int32_t classify(const TarrayDD& cmat, std::int32_t m, const TarrayI& group, std::int32_t labels, std::int32_t i,
                      std::int32_t K, Weighting weighting)
{
    // The K smallest distances to training rows, nearest first, the last
    // row first among equal distances: what K scans taking "<=" choose.
    std::vector<std::pair<double, std::int32_t>> near;
    near.reserve(uz(m));
    for (std::int32_t j = 1; j <= m; ++j)
        if (j != i && group[uz(j)] != 0 && cmat[i][j] <= 2147483647.0)
            near.emplace_back(cmat[i][j], -j);
    const auto k = std::min<std::size_t>(uz(std::max(K, 0)), near.size());
    std::partial_sort(near.begin(), near.begin() + static_cast<std::ptrdiff_t>(k), near.end());
    std::vector<double> r;
    std::vector<std::int32_t> who;
    for (std::size_t q = 0; q < k; ++q) {
        r.push_back(near[q].first);
        who.push_back(-near[q].second);
    }
    std::vector<double> votes(uz(labels) + 1, 0.0);
    const double r1 = r.empty() ? 0 : r.front(), rK = r.empty() ? 0 : r.back();
    for (std::size_t k = 0; k < r.size(); ++k) {
        double w = 1;
        switch (weighting) {
        case Weighting::None:
            break;
        case Weighting::Inverse:
            w = 1 / (r[k] + 0.000001);
            break;
        case Weighting::Dudani:
            w = r1 == rK ? 1.0 : (rK - r[k]) / (rK - r1);
            break;
        case Weighting::Gou:
            w = r1 == rK ? 1.0 : (rK - r[k]) / (rK - r1) * (rK + r1) / (rK + r[k]);
            break;
        }
        votes[uz(group[uz(who[k])])] += w;
    }
    std::int32_t best = 1;
    for (std::int32_t g = 2; g <= labels; ++g)
        if (votes[uz(g)] > votes[uz(best)])
            best = g;
    return best;
}

Result compute(const TarrayDD& cmat, std::int32_t m, const TarrayI& group, std::int32_t labels, std::int32_t K,
               Weighting weighting, const base::ProgressCallback& progress)
{
    Result result;
    result.error = check(m, labels, group);
    if (!result.error.empty())
        return result;
    // Every row's label in parallel, a block at a time, each into its own slot.
    std::vector<std::int32_t> labelOf(uz(m) + 1, 0);
    const std::int32_t block = 256;
    for (std::int32_t first = 1; first <= m; first += block) {
        const std::int32_t count = std::min(block, m - first + 1);
        base::parallelFor(count, [&](std::int32_t b) {
            const std::int32_t i = first + b;
            labelOf[uz(i)] = classify(cmat, m, group, labels, i, K, weighting);
        });
        base::step(progress, first + count - 1, m);
    }
    std::int32_t correct = 0, training = 0;
    for (std::int32_t i = 1; i <= m; ++i) {
        const std::int32_t label = labelOf[uz(i)];
        if (group[uz(i)] == 0) {
            result.predicted.emplace_back(i, label);
        } else {
            ++training;
            correct += label == group[uz(i)] ? 1 : 0;
        }
    }
    result.percent = correct * 100.0 / training;
    return result;
}

} // namespace multivariate::classifiers::knn
