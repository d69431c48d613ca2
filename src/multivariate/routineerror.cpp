#include "multivariate/routineerror.h"

#include "numlib/indexdist.h"

namespace multivariate {

std::string indexdistances(int index, const TarrayDD& arr, int n, int m, const StringList& datatypes, void* owner,
                           TarrayDD& d)
{
    int err = 0;
    const std::string failed =
        firstError([&] { numlib::distbyindex(index, arr, d, n, m, err, false, datatypes, owner); });
    if (err == 0)
        return {};
    return failed.empty() ? kDistanceFailed : failed;
}

} // namespace multivariate
