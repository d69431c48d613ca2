#include "multivariate/knn.h"

#include <vector>

namespace multivariate::classifiers::knn {

namespace {

std::size_t uz(std::int32_t i) { return static_cast<std::size_t>(i); }

} // namespace

std::int32_t classify(const TarrayDD& cmat, std::int32_t m, const TarrayI& group, std::int32_t labels, std::int32_t i,
                      std::int32_t K, Weighting weighting)
{
    std::vector<char> taken(uz(m) + 1, 0);
    std::vector<double> r;
    std::vector<std::int32_t> who;
    for (std::int32_t k = 1; k <= K; ++k) {
        double best = 2147483647.0;
        std::int32_t chosen = 0;
        // The last of equal distances wins.
        for (std::int32_t j = 1; j <= m; ++j)
            if (j != i && !taken[uz(j)] && group[uz(j)] != 0 && cmat[i][j] <= best) {
                best = cmat[i][j];
                chosen = j;
            }
        if (chosen == 0)
            break;
        taken[uz(chosen)] = 1;
        r.push_back(best);
        who.push_back(chosen);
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
    std::int32_t correct = 0, training = 0;
    for (std::int32_t i = 1; i <= m; ++i) {
        base::step(progress, i, m);
        const std::int32_t label = classify(cmat, m, group, labels, i, K, weighting);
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
