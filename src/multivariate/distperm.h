#pragma once
// What the distance-based permutation tests share: distance matrices of the
// whole selection or of a subset of its rows by the chosen index, the lower
// triangle as one contiguous vector, the label shuffle, the p rule with
// its tolerance, the pairwise result matrices, and the progress of a run of
// permutations.
//
// All matrices and vectors are 1-based. The shuffles draw from the shared
// generator (numlib::randomuniform): a caller off the GUI thread holds its
// lease.

#include "base/arrays.h"
#include "base/options.h"
#include "base/progress.h"
#include "numlib/distances.h"
#include "numlib/mixeddist.h"
#include "numlib/pairwise.h"
#include "numlib/replicates.h"
#include "numlib/teststat.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace multivariate::distperm {

inline constexpr const char* kMissingGroup = "Group column can not contain unknown values";
inline constexpr const char* kDistanceError = numlib::kDistanceFailed;
// A pair whose test was not computed.
inline constexpr double kNotTested = numlib::pairwise::kNotComputed;
using numlib::kExtremeTolerance;
// Permutations between two progress reports and cancel queries.
inline constexpr std::int64_t kReportEvery = 1000;

// The options of a test whose only choice is its number of permutations N
// (every test of it, at least 1).
struct PermutationOptions {
    std::int32_t permutations = 9999;
};
// The range of N ("Permutation N").
inline constexpr base::WholeOption kPermutationRange = base::kPermutations;
// The refusal of a test: the input's own first, then a permutation count
// outside kPermutationRange; empty when both are accepted.
inline std::string refusal(std::string inputRefusal, std::int64_t permutations)
{
    return inputRefusal.empty() ? kPermutationRange.refusal(permutations) : inputRefusal;
}

// The selection and the index that turns its rows into distances.
struct Data {
    TarrayDD arr; // [1..n][1..ncols], MISSING cells
    std::int32_t n = 0;
    std::int32_t ncols = 0;
    std::int32_t index = 0; // position in numlib::kDistanceNames
    StringList datatypes;   // for "Mixed"
    // Each kind's index for "Mixed", asked before the run.
    numlib::MixedChoices mixed;
};

// The selection of a two-way test: the values with the index and the levels
// of its two group columns.
struct TwoWayData {
    Data data;
    std::int32_t numgroups = 0; // group columns of the selection
    TarrayI a, b;               // [1..n]: levels 1..na and 1..nb, MISSING_LABEL when empty
    std::int32_t na = 0, nb = 0;
    std::string nameA, nameB; // the group columns' titles
};
inline constexpr const char* kTwoGroupColumns = "Two group columns required";
// The refusal of a two-way test's selection: fewer than three rows, not two
// group columns, a factor with fewer than minLevels levels (`tooFewLevels`),
// or an empty group cell; empty when it passes.
std::string checktwoway(const TwoWayData& in, std::int32_t minLevels, const char* tooFewLevels);

// The refusal of a one-way test's selection of n rows with labels 1..k:
// fewer than minRows rows (`tooFewRows`), fewer than two groups
// (`tooFewGroups`), or an empty group cell; empty when it passes.
std::string checkgroups(const TarrayI& labels, std::int32_t n, std::int32_t k, std::int32_t minRows,
                        const char* tooFewRows, const char* tooFewGroups);

// The distance matrix of the selection rows `rows` (in that order; empty:
// every row): the block of a user-supplied matrix at those rows and
// columns, else the index computed from those rows with all their columns.
// False when the distance routine failed (its message shown).
bool distances(const Data& data, const std::vector<std::int32_t>& rows, TarrayDD& d);
// The same distances held as one half.
bool distances(const Data& data, const std::vector<std::int32_t>& rows, numlib::SymmetricDistances& d);

// Visits the pairs of groups a = 1..k, b = 1..a-1 in that order with the
// pair's rows, their distance matrix d and their labels; a failed matrix
// ends the visits (the remaining pairs stay untested).
using PairVisit = std::function<void(std::int32_t a, std::int32_t b, std::int32_t s, TarrayDD& d, TarrayI& labels)>;
void forpairs(const Data& data, const TarrayI& labels, std::int32_t k, const PairVisit& visit);

// The rows labelled a or b, in selection order, and their labels.
std::vector<std::int32_t> pairrows(const TarrayI& labels, std::int32_t n, std::int32_t a, std::int32_t b);
TarrayI labelsat(const TarrayI& labels, const std::vector<std::int32_t>& rows);

// The strict lower triangle d[i][j], i = 2..n, j = 1..i-1, in that order.
std::vector<double> lowertriangle(const TarrayDD& d, std::int32_t n);
std::vector<double> lowertriangle(const numlib::SymmetricDistances& d, std::int32_t n);

// The same triangle with every distance squared.
std::vector<double> squaredtriangle(const TarrayDD& d, std::int32_t n);
std::vector<double> squaredtriangle(const numlib::SymmetricDistances& d, std::int32_t n);
// Fisher-Yates of v[1..m]: for i = m down to 2, j = 1 + trunc(u i), swap.
// Whatever order v starts in, it ends in each of the m! orders equally
// likely and independent of the order before, so every test draws its
// permutations with it.
void fisheryates(TarrayI& v, std::int32_t m);

// Whether a permuted statistic counts against the observed one.
using numlib::atleast;

// The pairwise results of k groups: p (kNotTested until computed),
// Bonferroni p, the statistic and the sequential Bonferroni marks.
struct Pairwise {
    std::int32_t k = 0;
    TarrayDD pvals, bonfvals, stat;
    numlib::pairwise::Marks marks;
};
Pairwise newpairwise(std::int32_t k);
// Stores pair (r, c): p, min(1, p K) and the statistic, both ways.
void storepair(Pairwise& pw, std::int32_t r, std::int32_t c, double p, double statistic);
// The sequential Bonferroni marks of the p values stored.
void markpairs(Pairwise& pw);

// Progress over a run of `total` permutations, reported and asked to cancel
// every kReportEvery (throws base::Cancelled).
class Progress {
public:
    Progress(const base::ProgressCallback& progress, std::int64_t total) : m_progress(progress), m_total(total) {}
    void step()
    {
        if (++m_done % kReportEvery == 0)
            base::step(m_progress, m_done, m_total);
    }

private:
    const base::ProgressCallback& m_progress;
    std::int64_t m_total;
    std::int64_t m_done = 0;
};

// The permutations of a test on every core in the serial loop's order:
// shuffle(state) advances `state` (integers, e.g. the labels) on the calling
// thread, permutation after permutation, so the generator gives the serial
// loop's numbers and `state` ends as it would; body(r, permuted) for
// permutation r (0-based) runs for a block of them at once on all cores (it
// must not draw random numbers). steps advances once per permutation.
template <typename State, typename Shuffle, typename Body>
void eachPermutation(std::int32_t N, State& state, Shuffle&& shuffle, Body&& body, Progress& steps)
{
    const auto size = static_cast<std::int32_t>(state.size());
    std::int32_t reported = 0;
    numlib::eachReplicate(
        N, size,
        [&](double* v) {
            shuffle(state);
            std::copy(state.begin(), state.end(), v + 1);
        },
        [&](std::int32_t r, double* v) {
            thread_local State permuted;
            permuted.assign(v + 1, v + 1 + size);
            body(r, static_cast<const State&>(permuted));
        },
        [&](std::int64_t done, std::int64_t) {
            for (; reported < done; ++reported)
                steps.step();
            return true;
        });
}

// eachPermutation counting the permutations that hit(permuted) accepts.
template <typename State, typename Shuffle, typename Hit>
std::int64_t countPermutations(std::int32_t N, State& state, Shuffle&& shuffle, Hit&& hit, Progress& steps)
{
    std::vector<char> hits(static_cast<std::size_t>(std::max(N, 0)), 0);
    eachPermutation(
        N, state, shuffle,
        [&](std::int32_t r, const State& permuted) { hits[static_cast<std::size_t>(r)] = hit(permuted) ? 1 : 0; },
        steps);
    std::int64_t count = 0;
    for (const char h : hits)
        count += h;
    return count;
}

} // namespace multivariate::distperm
