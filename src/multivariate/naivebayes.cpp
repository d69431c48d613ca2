/*
 * Classifies rows with a Gaussian naive Bayes model, in which each column is normal within a group
 * and independent of the others. compute fits the model on the labelled rows, predicts a group for
 * those with label 0, and then refits once per labelled row with that row left out to get the
 * percentage classified correctly. fit and classify share the Model, whose variances must be
 * positive for the scores to be finite.
 */
#include "multivariate/naivebayes.h"

#include "base/index.h"
#include "multivariate/constrained.h"

#include <cmath>
#include <limits>
#include <vector>

namespace multivariate::classifiers::naivebayes {

namespace {

constexpr double kNA = std::numeric_limits<double>::quiet_NaN();

using base::at;

struct Model {
    std::string error;                      // a group without spread in a column
    std::vector<std::vector<double>> mu, v; // [g][j]
    std::vector<double> logPrior;           // [g]
};

// Rows count from 1, so a leftout of 0 leaves none out. The denominator is the same for each
// group, which shifts the scores equally and does not affect which group wins.
Model fit(const TarrayDD& arr, std::int32_t m, std::int32_t n, const TarrayI& group, std::int32_t labels,
          std::int32_t leftout, double denominator, const StringList& labelnames, const StringList& colnames)
{
    Model model;
    model.mu.assign(at(labels) + 1, std::vector<double>(at(n) + 1, 0.0));
    model.v = model.mu;
    model.logPrior.assign(at(labels) + 1, 0.0);
    std::vector<std::int32_t> rows(at(labels) + 1, 0);
    for (std::int32_t i = 1; i <= m; ++i)
        if (i != leftout && group[at(i)] != 0)
            ++rows[at(group[at(i)])];
    for (std::int32_t g = 1; g <= labels; ++g) {
        model.logPrior[at(g)] = std::log(rows[at(g)] / denominator);
        for (std::int32_t j = 1; j <= n; ++j) {
            double sum = 0, first = 0;
            std::int32_t count = 0;
            bool spread = false;
            for (std::int32_t i = 1; i <= m; ++i) {
                if (i == leftout || group[at(i)] != g || arr[i][j] == MISSING)
                    continue;
                if (count == 0)
                    first = arr[i][j];
                // Compares with the first value exactly instead of testing the variance, which
                // rounding could make slightly positive for equal values. Spread also implies at
                // least two values, so count - 1 below is not zero; a group with no values or a
                // single one is refused.
                spread = spread || arr[i][j] != first;
                sum += arr[i][j];
                ++count;
            }
            if (!spread) {
                model.error = "Group " + constrained::nameOf(labelnames, g) + " has no variance in column " +
                              constrained::nameOf(colnames, j);
                return model;
            }
            const double mu = sum / count;
            double ss = 0;
            for (std::int32_t i = 1; i <= m; ++i)
                if (i != leftout && group[at(i)] == g && arr[i][j] != MISSING)
                    ss += (arr[i][j] - mu) * (arr[i][j] - mu);
            model.mu[at(g)][at(j)] = mu;
            model.v[at(g)][at(j)] = ss / (count - 1);
        }
    }
    return model;
}

// Adds the log prior and the log normal densities, since a product of many small densities could
// underflow. Missing cells are skipped, so a row with no values at all is placed by the priors
// alone.
std::int32_t classify(const Model& model, const TarrayDD& arr, std::int32_t n, std::int32_t labels, std::int32_t i)
{
    std::int32_t best = 0;
    double top = -std::numeric_limits<double>::infinity();
    for (std::int32_t g = 1; g <= labels; ++g) {
        double score = model.logPrior[at(g)];
        for (std::int32_t j = 1; j <= n; ++j) {
            const double x = arr[i][j];
            if (x == MISSING)
                continue;
            const double v = model.v[at(g)][at(j)], d = x - model.mu[at(g)][at(j)];
            score += -0.5 * std::log(6.283185307179586 * v) - d * d / (2 * v);
        }
        // The first group is taken whatever its score, so the result is a real label when there is
        // at least one. On a tie the lower label stays.
        if (best == 0 || score > top) {
            top = score;
            best = g;
        }
    }
    return best;
}

} // namespace

Result compute(const TarrayDD& arr, std::int32_t m, std::int32_t n, const TarrayI& group, std::int32_t labels,
               const StringList& labelnames, const StringList& colnames, const base::ProgressCallback& progress)
{
    Result result;
    result.error = check(m, labels, group);
    if (!result.error.empty())
        return result;
    const Model full = fit(arr, m, n, group, labels, 0, m, labelnames, colnames);
    if (!full.error.empty()) {
        result.error = full.error;
        return result;
    }
    for (std::int32_t i = 1; i <= m; ++i)
        if (group[at(i)] == 0)
            result.predicted.emplace_back(i, classify(full, arr, n, labels, i));
    std::int32_t correct = 0, training = 0;
    // Each labelled row costs a complete refit, so the time grows with the square of the row
    // count.
    for (std::int32_t i = 1; i <= m; ++i) {
        base::step(progress, i, m);
        if (group[at(i)] == 0)
            continue;
        ++training;
        const Model model = fit(arr, m, n, group, labels, i, m - 1, labelnames, colnames);
        // Leaving a row out can remove a group's spread: values 1, 1, 2 without the 2 are
        // constant. The percentage is then not a number, while error stays empty and the
        // predictions already made are kept.
        if (!model.error.empty()) {
            result.percent = kNA;
            return result;
        }
        correct += classify(model, arr, n, labels, i) == group[at(i)] ? 1 : 0;
    }
    result.percent = correct * 100.0 / training;
    return result;
}

} // namespace multivariate::classifiers::naivebayes
