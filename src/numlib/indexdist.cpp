#include "numlib/indexdist.h"

#include "base/messages.h"
#include "numlib/distances.h"
#include "numlib/mixeddist.h"

#include <utility>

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
    using Plain = void (*)(const TarrayDD&, TarrayDD&, int, int);
    using Checked = void (*)(const TarrayDD&, TarrayDD&, int, int, int&);
    using Quiet = void (*)(const TarrayDD&, TarrayDD&, int, int, int&, bool);
    // Indices that cannot fail, those that report through errflag, and those
    // that can also be told to stay silent.
    static constexpr std::pair<int, Plain> plain[] = {{kChord, chorddist},
                                                      {kBrayCurtis, braycurtisdist},
                                                      {kCosine, cosinedist},
                                                      {kMorisita, morisitadist},
                                                      {kHorn, horndist},
                                                      {kCorrelation, correlationdist},
                                                      {kRho, rhodist},
                                                      {kDice, dicedist},
                                                      {kJaccard, jaccarddist},
                                                      {kOchiai, ochiaidist},
                                                      {kKulczynski, kulczynskidist},
                                                      {kSimpson, simpsondist},
                                                      {kRaupCrick, raupcrickdist}};
    static constexpr std::pair<int, Checked> checked[] = {
        {kEuclidean, euclideandist}, {kManhattan, manhattandist}, {kMahalanobis, mahalanobisdist}};
    static constexpr std::pair<int, Quiet> quiet[] = {
        {kGower, gowerdist},   {kHamming, hammingdist},     {kJukesCantor, jukescantordist},
        {kKimura, kimuradist}, {kTajimaNei, tajimaneidist}, {kTamura, tamuradist}};
    for (const auto& [k, f] : plain)
        if (k == index)
            return f(data, result, n, m);
    for (const auto& [k, f] : checked)
        if (k == index)
            return f(data, result, n, m, errflag);
    for (const auto& [k, f] : quiet)
        if (k == index)
            return f(data, result, n, m, errflag, silent);
    switch (index) {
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
