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
    switch (index) {
    case kEuclidean:
        euclideansim(data, result, n, m, errflag);
        break;
    case kGower:
        gowersim(data, result, n, m, errflag, silent);
        break;
    case kChord:
        chordsim(data, result, n, m, errflag);
        break;
    case kManhattan:
        manhattansim(data, result, n, m, errflag);
        break;
    case kBrayCurtis:
        braycurtissim(data, result, n, m, errflag);
        break;
    case kCosine:
        cosinesim(data, result, n, m, errflag);
        break;
    case kMorisita:
        morisitasim(data, result, n, m, errflag);
        break;
    case kHorn:
        hornsim(data, result, n, m, errflag);
        break;
    case kMahalanobis:
        mahalanobissim(data, result, n, m, errflag);
        break;
    case kCorrelation:
        correlationsim(data, result, n, m, errflag);
        break;
    case kRho:
        rhosim(data, result, n, m, errflag);
        break;
    case kDice:
        dicesim(data, result, n, m, errflag);
        break;
    case kJaccard:
        jaccardsim(data, result, n, m, errflag);
        break;
    case kOchiai:
        ochiaisim(data, result, n, m, errflag);
        break;
    case kKulczynski:
        kulczynskisim(data, result, n, m, errflag);
        break;
    case kSimpson:
        simpsonsim(data, result, n, m, errflag);
        break;
    case kRaupCrick:
        raupcricksim(data, result, n, m, errflag);
        break;
    case kHamming:
        hammingsim(data, result, n, m, errflag, silent);
        break;
    case kJukesCantor:
        jukescantorsim(data, result, n, m, errflag, silent);
        break;
    case kKimura:
        kimurasim(data, result, n, m, errflag, silent);
        break;
    case kTajimaNei:
        tajimaneisim(data, result, n, m, errflag, silent);
        break;
    case kTamura: {
        // No similarity form: the distances negated, as the other unbounded
        // indices are.
        tamuradist(data, result, n, m, errflag, silent);
        if (errflag == 0)
            for (int i = 1; i <= n; ++i)
                for (int j = 1; j <= n; ++j)
                    result[i][j] = -result[i][j];
        break;
    }
    case kMixed: {
        int cont = 0, ord = 0, nom = 0, bin = 0;
        mixedsim(data, result, n, m, datatypes, errflag, false, cont, ord, nom, bin, owner);
        break;
    }
    case kUserSimilarity:
        if (userMatrixFits(n, m, errflag))
            usersimsim(data, result, n, m);
        break;
    case kUserDistance:
        if (userMatrixFits(n, m, errflag))
            usersim(data, result, n, m);
        break;
    default:
        break;
    }
}

} // namespace numlib
