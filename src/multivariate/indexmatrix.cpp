/*
 * Splits the indices into distances and similarities by an explicit list and derives the leaf
 * level from it.
 */
#include "multivariate/indexmatrix.h"

#include "numlib/distances.h"

namespace multivariate::indexmatrix {

bool isDistanceScale(std::int32_t index)
{
    using namespace numlib;
    switch (index) {
    case kEuclidean:
    case kGower:
    case kChord:
    case kManhattan:
    case kMahalanobis:
    case kHamming:
    case kJukesCantor:
    case kKimura:
    case kTajimaNei:
    case kTamura:
    case kUserSimilarity:
    case kUserDistance:
        return true;
    // An unlisted index counts as a similarity, so its leaves lie at 1.
    default:
        return false;
    }
}

double leafLevel(std::int32_t index)
{
    return isDistanceScale(index) ? 0.0 : 1.0;
}

} // namespace multivariate::indexmatrix
