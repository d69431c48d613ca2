/*
 * Computes a distance matrix by index and turns a failure into a text, empty on success. Both
 * public overloads, for a full array and for symmetric storage, share one template.
 */
#include "multivariate/routineerror.h"

#include "numlib/indexdist.h"

namespace multivariate {

namespace {

template <typename R>
std::string distancesof(int index, const TarrayDD& arr, int n, int m, const StringList& datatypes,
                        const numlib::MixedChoices& mixed, R& d)
{
    int err = 0;
    const std::string failed =
        firstError([&] { numlib::distbyindex(index, arr, d, n, m, err, false, datatypes, mixed); });
    // The err code alone decides success; the captured text matters only after a failure, with
    // kDistanceFailed standing in when it is empty.
    if (err == 0)
        return {};
    return failed.empty() ? kDistanceFailed : failed;
}

} // namespace

std::string indexdistances(int index, const TarrayDD& arr, int n, int m, const StringList& datatypes,
                           const numlib::MixedChoices& mixed, TarrayDD& d)
{
    return distancesof(index, arr, n, m, datatypes, mixed, d);
}

std::string indexdistances(int index, const TarrayDD& arr, int n, int m, const StringList& datatypes,
                           const numlib::MixedChoices& mixed, numlib::SymmetricDistances& d)
{
    return distancesof(index, arr, n, m, datatypes, mixed, d);
}

} // namespace multivariate
