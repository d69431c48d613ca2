/*
 * Maps an index number to the routine that computes it and hands back distances or, flipped in
 * sign or subtracted from 1, similarities. The public overloads differ in the type of result, and
 * one template body serves both: the type picks the instantiation of each routine and the
 * overloads of throughsquare and tosimilarity. Similarities are made in place from finished
 * distances, so the distance step has to succeed first. errflag is shared through the whole path
 * and is not cleared here, so callers set it to 0 beforehand.
 */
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
    // With n = 5 rows, m = 5 columns pass and m = 4 are refused, since row 1 would already lack
    // its fifth value.
    if (m >= n)
        return true;
    base::showError(kUserMatrixTooNarrow);
    errflag = 1;
    return false;
}

// The square of a routine that fills no half, its upper half kept.
template <typename Fill>
void throughsquare(SymmetricDistances& result, int n, Fill fill)
{
    // The whole square lives beside result until the return, so this path needs far more memory
    // than a routine writing the half directly.
    TarrayDD square;
    fill(square);
    result = SymmetricDistances::upperOf(square, n);
}

// A full matrix needs no temporary: fill writes straight into result.
template <typename Fill>
void throughsquare(TarrayDD& result, int /*n*/, Fill fill)
{
    fill(result);
}

// The first table entry matching index runs and ends the search; the switch is reached only when
// no table holds it.
template <typename R>
void distancesof(int index, const TarrayDD& data, R& result, int n, int m, int& errflag, bool silent,
                 const StringList& datatypes, const MixedChoices& mixed)
{
    using Plain = void (*)(const TarrayDD&, R&, int, int);
    using Checked = void (*)(const TarrayDD&, R&, int, int, int&);
    using Quiet = void (*)(const TarrayDD&, R&, int, int, int&, bool);
    using Square = void (*)(const TarrayDD&, TarrayDD&, int, int);
    // Indices that cannot fail, those that report through errflag, and those
    // that can also be told to stay silent; then those that fill a square alone.
    static constexpr std::pair<int, Plain> plain[] = {
        {kChord, chorddist<R>},     {kBrayCurtis, braycurtisdist<R>},   {kCosine, cosinedist<R>},
        {kHorn, horndist<R>},       {kCorrelation, correlationdist<R>}, {kDice, dicedist<R>},
        {kJaccard, jaccarddist<R>}, {kOchiai, ochiaidist<R>},           {kKulczynski, kulczynskidist<R>},
        {kSimpson, simpsondist<R>}};
    static constexpr std::pair<int, Checked> checked[] = {
        {kEuclidean, euclideandist<R>}, {kManhattan, manhattandist<R>}, {kMahalanobis, mahalanobisdist<R>}};
    static constexpr std::pair<int, Quiet> quiet[] = {
        {kGower, gowerdist<R>},   {kHamming, hammingdist<R>},     {kJukesCantor, jukescantordist<R>},
        {kKimura, kimuradist<R>}, {kTajimaNei, tajimaneidist<R>}, {kTamura, tamuradist<R>}};
    // These are not templates on R, so their output goes through throughsquare.
    static constexpr std::pair<int, Square> square[] = {
        {kMorisita, morisitadist}, {kRho, rhodist}, {kRaupCrick, raupcrickdist}};
    for (const auto& [k, f] : plain)
        if (k == index)
            return f(data, result, n, m);
    for (const auto& [k, f] : checked)
        if (k == index)
            return f(data, result, n, m, errflag);
    for (const auto& [k, f] : quiet)
        if (k == index)
            return f(data, result, n, m, errflag, silent);
    // The pair is kept whole because a C++17 lambda cannot capture a structured binding.
    for (const auto& entry : square)
        if (entry.first == index)
            return throughsquare(result, n, [&](TarrayDD& d) { entry.second(data, d, n, m); });
    switch (index) {
    case kMixed:
        throughsquare(result, n, [&](TarrayDD& d) { mixeddist(data, d, n, m, datatypes, mixed, errflag); });
        break;
    // The width test precedes throughsquare, so a refusal leaves result as it was.
    case kUserSimilarity:
        if (userMatrixFits(n, m, errflag))
            throughsquare(result, n, [&](TarrayDD& d) { usersimdist(data, d, n, m); });
        break;
    case kUserDistance:
        if (userMatrixFits(n, m, errflag))
            throughsquare(result, n, [&](TarrayDD& d) { userdist(data, d, n, m); });
        break;
    // An unknown index changes neither result nor errflag.
    default:
        break;
    }
}

// 1 - d or -d in every cell (see simbyindex).
void tosimilarity(TarrayDD& result, int n, bool bounded)
{
    // Row and column 0 are skipped, the diagonal is included. A distance of 0.25 becomes 0.75 when
    // bounded, otherwise -0.25.
    for (int i = 1; i <= n; ++i) {
        double* r = result.row(i);
        for (int j = 1; j <= n; ++j)
            r[j] = bounded ? 1.0 - r[j] : -r[j];
    }
}

void tosimilarity(SymmetricDistances& result, int /*n*/, bool bounded)
{
    // The cells are converted as one flat run, as the same formula applies wherever a pair is
    // stored.
    double* c = result.data();
    const std::size_t cells = result.cells();
    for (std::size_t k = 0; k < cells; ++k)
        c[k] = bounded ? 1.0 - c[k] : -c[k];
    // The diagonal is held apart from the cells, so it needs its own conversion: 0 becomes 1 when
    // bounded.
    result.setDiagonal(bounded ? 1.0 - result.diagonal() : -result.diagonal());
}

template <typename R>
void similaritiesof(int index, const TarrayDD& data, R& result, int n, int m, int& errflag, bool silent,
                    const StringList& datatypes, const MixedChoices& mixed)
{
    // Without this test an unknown index would compute nothing, and tosimilarity would then alter
    // whatever result already held.
    if (index < kEuclidean || index > kUserDistance)
        return;
    distancesof(index, data, result, n, m, errflag, silent, datatypes, mixed);
    // After a refused user matrix, result still has its earlier contents, which must not be
    // converted.
    if (errflag != 0)
        return;
    // Indices within [0, 1] become 1 - d; the unbounded ones, and those
    // read from the user's matrix, -d.
    const bool bounded =
        (index >= kBrayCurtis && index <= kHorn) || (index >= kCorrelation && index <= kRaupCrick) || index == kMixed;
    // The bounded test relies on the numeric order of the index constants; renumbering them, or
    // adding one inside a range, changes which formula applies.
    tosimilarity(result, n, bounded);
}

} // namespace

void distbyindex(int index, const TarrayDD& data, TarrayDD& result, int n, int m, int& errflag, bool silent,
                 const StringList& datatypes, const MixedChoices& mixed)
{
    distancesof(index, data, result, n, m, errflag, silent, datatypes, mixed);
}

void distbyindex(int index, const TarrayDD& data, SymmetricDistances& result, int n, int m, int& errflag, bool silent,
                 const StringList& datatypes, const MixedChoices& mixed)
{
    distancesof(index, data, result, n, m, errflag, silent, datatypes, mixed);
}

void simbyindex(int index, const TarrayDD& data, TarrayDD& result, int n, int m, int& errflag, bool silent,
                const StringList& datatypes, const MixedChoices& mixed)
{
    similaritiesof(index, data, result, n, m, errflag, silent, datatypes, mixed);
}

void simbyindex(int index, const TarrayDD& data, SymmetricDistances& result, int n, int m, int& errflag, bool silent,
                const StringList& datatypes, const MixedChoices& mixed)
{
    similaritiesof(index, data, result, n, m, errflag, silent, datatypes, mixed);
}

} // namespace numlib
