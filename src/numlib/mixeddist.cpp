/*
 * Combines distances measured separately on continuous, ordinal, nominal and binary columns into
 * one matrix. mixeddist copies each kind's columns into a compact matrix, lets runindex fill that
 * kind's distances, and averages the kinds that succeeded with their column counts as weights;
 * mixedsim turns the outcome into similarities. The choice numbers are positions in the index
 * tables here, which run parallel to the name lists in the header, so both must be changed
 * together.
 */
#include "numlib/mixeddist.h"

#include "base/messages.h"
#include "numlib/distances.h"

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

namespace numlib {

namespace {

enum class Kind { Continuous, Ordinal, Nominal, Binary, None };

// The match is exact and case-sensitive, so "ordinal" or an empty text gives None and the column
// is left out.
Kind kindof(const std::string& type)
{
    if (type == "-")
        return Kind::Continuous;
    if (type == "Ordinal")
        return Kind::Ordinal;
    if (type == "Nominal")
        return Kind::Nominal;
    if (type == "Binary")
        return Kind::Binary;
    return Kind::None;
}

// The routines the four lists run, by position.
enum class Index {
    Gower,
    Chord,
    BrayCurtis,
    Cosine,
    Morisita,
    Horn,
    Correlation,
    Rho,
    Dice,
    Jaccard,
    Ochiai,
    Kulczynski,
    Simpson,
    RaupCrick,
    Hamming,
    JukesCantor,
    Kimura,
    TajimaNei
};

constexpr Index kContinuousIndex[] = {
    Index::Gower,       Index::Chord,     Index::BrayCurtis, Index::Cosine,      Index::Morisita, Index::Horn,
    Index::Correlation, Index::Rho,       Index::Dice,       Index::Jaccard,     Index::Ochiai,   Index::Kulczynski,
    Index::Simpson,     Index::RaupCrick, Index::Hamming,    Index::JukesCantor, Index::Kimura,   Index::TajimaNei};
constexpr Index kOrdinalIndex[] = {Index::Gower, Index::Correlation, Index::Rho, Index::Hamming, Index::Chord};
constexpr Index kNominalIndex[] = {Index::Hamming, Index::JukesCantor, Index::Kimura, Index::TajimaNei};
constexpr Index kBinaryIndex[] = {Index::Jaccard, Index::Dice,      Index::Ochiai, Index::Kulczynski,
                                  Index::Simpson, Index::RaupCrick, Index::Hamming};

// These compare lengths only; a swapped pair of entries would still compile and run a different
// index than the name shows.
static_assert(std::size(kContinuousIndex) == kMixedContinuousNames.size());
static_assert(std::size(kOrdinalIndex) == kMixedOrdinalNames.size());
static_assert(std::size(kNominalIndex) == kMixedNominalNames.size());
static_assert(std::size(kBinaryIndex) == kMixedBinaryNames.size());

// Runs one index, silent where it has the switch; false when it failed.
bool runindex(Index index, const TarrayDD& data, TarrayDD& d, int n, int m)
{
    // Only the routines that take flag can report a failure through it; for the others it stays 0
    // and the result is true.
    int flag = 0;
    switch (index) {
    case Index::Gower:
        gowerdist(data, d, n, m, flag, true);
        break;
    case Index::Chord:
        chorddist(data, d, n, m);
        break;
    case Index::BrayCurtis:
        braycurtisdist(data, d, n, m);
        break;
    case Index::Cosine:
        cosinedist(data, d, n, m);
        break;
    case Index::Morisita:
        morisitadist(data, d, n, m);
        break;
    case Index::Horn:
        horndist(data, d, n, m);
        break;
    case Index::Correlation:
        correlationdist(data, d, n, m);
        break;
    case Index::Rho:
        rhodist(data, d, n, m);
        break;
    case Index::Dice:
        dicedist(data, d, n, m);
        break;
    case Index::Jaccard:
        jaccarddist(data, d, n, m);
        break;
    case Index::Ochiai:
        ochiaidist(data, d, n, m);
        break;
    case Index::Kulczynski:
        kulczynskidist(data, d, n, m);
        break;
    case Index::Simpson:
        simpsondist(data, d, n, m);
        break;
    case Index::RaupCrick:
        raupcrickdist(data, d, n, m);
        break;
    case Index::Hamming:
        hammingdist(data, d, n, m, flag, true);
        break;
    case Index::JukesCantor:
        jukescantordist(data, d, n, m, flag, true);
        break;
    case Index::Kimura:
        kimuradist(data, d, n, m, flag, true);
        break;
    case Index::TajimaNei:
        tajimaneidist(data, d, n, m, flag, true);
        break;
    }
    return flag == 0;
}

} // namespace

MixedCounts countmixedtypes(const StringList& datatypes)
{
    MixedCounts c;
    for (const std::string& t : datatypes) {
        switch (kindof(t)) {
        case Kind::Continuous:
            ++c.numcont;
            break;
        case Kind::Ordinal:
            ++c.numord;
            break;
        case Kind::Nominal:
            ++c.numnom;
            break;
        case Kind::Binary:
            ++c.numbin;
            break;
        case Kind::None:
            break;
        }
    }
    return c;
}

void mixeddist(const TarrayDD& data, TarrayDD& result, int n, int m, const StringList& datatypes,
               const MixedChoices& choices, int& errflag)
{
    // Sized before the checks, so on the error return result has its new size but no distances
    // written.
    setlength(result, n + 1, n + 1);
    struct Part {
        Kind kind;
        int choice;
        const Index* indices;
        int listSize;
    };
    // The order here fixes the slots of weight and dist, and kKinds must equal the number of rows.
    const Part parts[] = {
        {Kind::Continuous, choices.cont, kContinuousIndex, static_cast<int>(std::size(kContinuousIndex))},
        {Kind::Ordinal, choices.ordinal, kOrdinalIndex, static_cast<int>(std::size(kOrdinalIndex))},
        {Kind::Nominal, choices.nominal, kNominalIndex, static_cast<int>(std::size(kNominalIndex))},
        {Kind::Binary, choices.binary, kBinaryIndex, static_cast<int>(std::size(kBinaryIndex))},
    };
    constexpr int kKinds = 4;
    int weight[kKinds] = {};
    TarrayDD dist[kKinds];
    // Columns without a type entry, and entries beyond column m, are ignored: m = 5 with 3 types
    // uses columns 1 to 3.
    const int typed = std::min<int>(m, static_cast<int>(datatypes.size()));
    for (int p = 0; p < kKinds; ++p) {
        const Part& part = parts[p];
        std::vector<int> columns;
        for (int c = 1; c <= typed; ++c)
            if (kindof(datatypes[static_cast<std::size_t>(c - 1)]) == part.kind)
                columns.push_back(c);
        const int w = static_cast<int>(columns.size());
        // A skipped kind keeps weight 0, and its dist matrix is not read below.
        if (w == 0 || part.choice < 0 || part.choice >= part.listSize)
            continue;
        TarrayDD sub(n + 1, w + 1);
        for (int i = 1; i <= n; ++i) {
            const double* x = data.row(i);
            double* s = sub.row(i);
            // sub numbers the kind's columns from 1 to w without gaps: for columns 2 and 5, sub
            // column 2 holds data column 5.
            for (int k = 0; k < w; ++k)
                s[k + 1] = x[columns[static_cast<std::size_t>(k)]];
        }
        if (runindex(part.indices[part.choice], sub, dist[p], n, w))
            weight[p] = w;
    }

    // The divisor counts only the kinds that were measured, so a failed kind does not pull the
    // mean towards 0.
    int W = 0;
    for (int p = 0; p < kKinds; ++p)
        W += weight[p];
    // With n = 0 there is no cell to divide, so a zero W is no error then.
    if (n >= 1 && W < 1) {
        base::showError(kTooManyUnknowns);
        errflag = 1;
        return;
    }
    for (int i = 1; i <= n; ++i) {
        double* r = result.row(i);
        for (int j = 1; j <= n; ++j) {
            double s = 0.0;
            for (int p = 0; p < kKinds; ++p)
                if (weight[p] > 0)
                    s += weight[p] * dist[p][i][j];
            // Three continuous columns at distance 0.2 and one nominal column at distance 1 give
            // (3 * 0.2 + 1 * 1) / 4 = 0.4.
            r[j] = s / W;
        }
    }
}

void mixedsim(const TarrayDD& data, TarrayDD& result, int n, int m, const StringList& datatypes,
              const MixedChoices& choices, int& errflag)
{
    // errflag must be 0 on entry: mixeddist does not clear it, and an old value of 1 would leave
    // distances in result.
    mixeddist(data, result, n, m, datatypes, choices, errflag);
    if (errflag != 0)
        return;
    for (int i = 1; i <= n; ++i) {
        double* r = result.row(i);
        for (int j = 1; j <= n; ++j)
            r[j] = 1.0 - r[j];
    }
}

} // namespace numlib
