#pragma once
// Ranking of stratigraphic events recorded in several wells: pair
// frequencies, presorting scores, Hay's method of interchanges with cycles
// broken at their weakest link, and the range of positions each event could
// take. Qt-free; arrays are 1-based.

#include "base/arrays.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace stratigraphy::ranking {

// Interchange and cycle limits of Hay's method.
inline constexpr int kMaxCycleRecords = 3000;
inline constexpr int kMaxInterchanges = 90000;
inline constexpr int kMovesBeforeCycleSearch = 100;

inline constexpr const char* kTooManyCycles = "NUMBER OF CYCLES HAS EXCEEDED THE ALLOWED MAXIMUM";
inline constexpr const char* kTooManyInterchanges = "NUMBER OF ALLOWED MATRIX TRANSFORMATIONS EXCEEDED";

// An event level counts as recorded when it is neither 0 nor the missing value.
bool recorded(double level);

// The pair frequencies of N events, event i being column column(i) of
// events[1..M]: s[i][j] counts the wells recording both where i lies below
// j, a tie counting one half; then, in row order, s[i][j] is set to 0 where
// s[i][j] + s[j][i] is below the pair threshold.
TarrayDD pairfrequencies(const TarrayDD& events, int M, int N, const std::function<int(int)>& column, int threshold);

struct RankState {
    int M = 0;                              // wells
    int N = 0;                              // events kept
    TarrayDD events;                        // [1..M][1..N]: level of event e in well w; 0 or missing: not recorded
    int mc1 = 1;                            // pair threshold
    double tol = 0;                         // tolerance of an interchange, at least 0
    TarrayDD s;                             // [1..N][1..N] pair frequencies by event
    TarrayDD s2;                            // s in sequence order
    std::vector<double> Ai;                 // presorting scores, in step with rank while presorting
    std::vector<double> rank;               // rank[p]: event at position p
    std::vector<std::array<int, 2>> irange; // [p]: lower and upper limits of position p
    int interchanges = 0;                   // of the last ranking
    int cycles = 0;                         // broken and restored
    bool labelsSet = false;                 // false when ranking stopped at a limit (labels unchanged)
};

// Pair frequencies with ties counting one half, then the pair threshold.
void compute_s(RankState& r);
// Scores, the order by descending score and s2.
void presort(RankState& r);
// Hay's method on s2 and rank; returns the error text when a limit stopped it.
std::string haymethod(RankState& r);
// Movement ranges of every position from s2.
void computeranges(RankState& r);
// The "Range" text of position p: empty, or c then "-" then d.
std::string rangeText(const RankState& r, int p);

} // namespace stratigraphy::ranking
