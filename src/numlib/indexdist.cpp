#include "numlib/indexdist.h"

#include "base/messages.h"
#include "numlib/distances.h"
#include "numlib/mixeddist.h"

namespace numlib {

namespace {

// The user-supplied indices read an n x n block.
bool userMatrixFits(int n, int m, int& errflag)
{
    if (m >= n)
        return true;
    base::showError(kUserMatrixTooNarrow);
    errflag = 1;
    return false;
}

} // namespace

void distbyindex(int index, const TarrayDD& data, TarrayDD& result, int n, int m, int& errflag, bool silent,
                 const StringList& datatypes, void* owner)
{
    switch (index) {
    case kEuclidean:
        euclideandist(data, result, n, m, errflag);
        break;
    case kGower:
        gowerdist(data, result, n, m, errflag, silent);
        break;
    case kChord:
        chorddist(data, result, n, m);
        break;
    case kManhattan:
        manhattandist(data, result, n, m, errflag);
        break;
    case kBrayCurtis:
        braycurtisdist(data, result, n, m);
        break;
    case kCosine:
        cosinedist(data, result, n, m);
        break;
    case kMorisita:
        morisitadist(data, result, n, m);
        break;
    case kHorn:
        horndist(data, result, n, m);
        break;
    case kMahalanobis:
        mahalanobisdist(data, result, n, m, errflag);
        break;
    case kCorrelation:
        correlationdist(data, result, n, m);
        break;
    case kRho:
        rhodist(data, result, n, m);
        break;
    case kDice:
        dicedist(data, result, n, m);
        break;
    case kJaccard:
        jaccarddist(data, result, n, m);
        break;
    case kOchiai:
        ochiaidist(data, result, n, m);
        break;
    case kKulczynski:
        kulczynskidist(data, result, n, m);
        break;
    case kSimpson:
        simpsondist(data, result, n, m);
        break;
    case kRaupCrick:
        raupcrickdist(data, result, n, m);
        break;
    case kHamming:
        hammingdist(data, result, n, m, errflag, silent);
        break;
    case kJukesCantor:
        jukescantordist(data, result, n, m, errflag, silent);
        break;
    case kKimura:
        kimuradist(data, result, n, m, errflag, silent);
        break;
    case kTajimaNei:
        tajimaneidist(data, result, n, m, errflag, silent);
        break;
    case kTamura:
        tamuradist(data, result, n, m, errflag, silent);
        break;
    case kMixed: {
        int cont = 0, ord = 0, nom = 0, bin = 0;
        mixeddist(data, result, n, m, datatypes, errflag, false, cont, ord, nom, bin, owner);
        break;
    }
    case kUserSimilarity:
        if (userMatrixFits(n, m, errflag))
            usersimdist(data, result, n, m);
        break;
    case kUserDistance:
        if (userMatrixFits(n, m, errflag))
            userdist(data, result, n, m);
        break;
    default:
        break;
    }
}

void simbyindex(int index, const TarrayDD& data, TarrayDD& result, int n, int m, int& errflag, bool silent,
                const StringList& datatypes, void* owner)
{
    if (index < kEuclidean || index > kUserDistance)
        return;
    distbyindex(index, data, result, n, m, errflag, silent, datatypes, owner);
    if (errflag != 0)
        return;
    // Indices within [0, 1] become 1 - d; the unbounded ones, and those
    // read from the user's matrix, -d.
    const bool bounded =
        (index >= kBrayCurtis && index <= kHorn) || (index >= kCorrelation && index <= kRaupCrick) || index == kMixed;
    for (int i = 1; i <= n; ++i) {
        double* r = result.row(i);
        for (int j = 1; j <= n; ++j)
            r[j] = bounded ? 1.0 - r[j] : -r[j];
    }
}

} // namespace numlib
