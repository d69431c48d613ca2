/*
 * Routes one entry of the index list to the numeric routine that fills the M x M matrix between
 * rows. The geographical entry has its own routine; for the others isSimilarity picks between the
 * similarity and the distance routine, and an errflag still at 0 means success.
 */
#include "multivariate/similarity.h"

#include "base/messages.h"
#include "numlib/distances.h"
#include "numlib/indexdist.h"

namespace multivariate::similarity {

bool isSimilarity(std::int32_t entry)
{
    switch (entry) {
    case numlib::kBrayCurtis:
    case numlib::kCosine:
    case numlib::kMorisita:
    case numlib::kHorn:
    case numlib::kCorrelation:
    case numlib::kRho:
    case numlib::kDice:
    case numlib::kJaccard:
    case numlib::kOchiai:
    case numlib::kKulczynski:
    case numlib::kSimpson:
    case numlib::kRaupCrick:
        return true;
    default:
        return false;
    }
}

bool matrix(std::int32_t entry, const TarrayDD& data, std::int32_t M, std::int32_t N, const StringList& datatypes,
            TarrayDD& result, const numlib::MixedChoices& mixed)
{
    int errflag = 0;
    if (entry == kGeographical) {
        // Latitude and longitude are two columns.
        if (N < 2) {
            base::showError(kGeoColumns);
            return false;
        }
        numlib::geodist(data, result, M, N, errflag);
        return errflag == 0;
    }
    // Past "Geographical distance" the entries are those of the shared list.
    const std::int32_t index = entry > kGeographical ? entry - 1 : entry;
    // The test takes entry as passed in, while the routines take the shifted index: entry 23 goes
    // out as 22, entry 21 stays 21.
    if (isSimilarity(entry))
        numlib::simbyindex(index, data, result, M, N, errflag, false, datatypes, mixed);
    else
        numlib::distbyindex(index, data, result, M, N, errflag, false, datatypes, mixed);
    return errflag == 0;
}

} // namespace multivariate::similarity
