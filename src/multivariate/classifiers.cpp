/*
 * Decides whether the rows with a group can be used to classify those without one, returning the
 * first refusal that applies.
 */
#include "multivariate/classifiers.h"

#include "base/index.h"

namespace multivariate::classifiers {

namespace {

using base::at;

std::int32_t trainingCount(std::int32_t m, const TarrayI& group)
{
    std::int32_t k = 0;
    for (std::int32_t i = 1; i <= m; ++i)
        k += group[at(i)] != 0 ? 1 : 0;
    return k;
}

} // namespace

std::string check(std::int32_t m, std::int32_t labels, const TarrayI& group)
{
    if (m <= 3)
        return "Must have at least 4 rows";
    if (labels < 2)
        return "Must have at least two groups, and unknowns";
    // With m = 4 only three labelled rows pass: four leave nothing to classify and two are too
    // few.
    const std::int32_t training = trainingCount(m, group);
    if (training == m)
        return "No rows with missing group (\"?\") to classify";
    if (training <= 2)
        return "Too few rows in training set";
    return {};
}

} // namespace multivariate::classifiers
