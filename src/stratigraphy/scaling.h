#pragma once
// Scaling of a ranked optimum sequence of events: pair frequencies by
// position turned into normal scores, weighted interevent distances, and
// reordering where a distance is negative, at most five passes. Qt-free;
// arrays are 1-based.

#include "base/arrays.h"

#include <vector>

namespace stratigraphy::scaling {

// Clipping value of the normal scores.
inline constexpr double kAAA = 1.645;
// Standard deviations of an interval without variance, and with a negative one.
inline constexpr double kNoVariance = 999.9999;
inline constexpr double kNegativeVariance = -111.1111;
inline constexpr int kMaxPasses = 5;

// The standard normal distribution function (a polynomial approximation).
double ZTOF(double Z);

struct ScaleState {
    int N = 0;
    TarrayDD s, z;                   // [1..N][1..N] by position
    std::vector<double> qdar;        // [1..N] cumulative distances
    std::vector<int> mpair;          // [1..N-1] usable pairs per interval
    std::vector<int> ircode, jircod; // [1..N] events at the positions
    std::vector<int> temporder;      // [1..N] positions before the last sort
    std::vector<double> st, wgt;     // [1..N-1] standard deviation and weight of an interval
    std::vector<int> ssize;          // [1..N-1] sample size
    // [1..N-1]: the interval's sample size, weight and deviation belong to an
    // earlier order (the last sort still moved one of its ends).
    std::vector<bool> stale;
    int passes = 0; // the number of the last pass, 1..5
};

// Pair frequencies by position from the event levels (0 or missing: not
// recorded), with the threshold mc2.
void compute_s_again(ScaleState& sc, const TarrayDD& events, int M, const std::vector<double>& rank, int mc2);
void compute_z(ScaleState& sc, double AAA);
void dist(ScaleState& sc, double AAA);
void wdist(ScaleState& sc, const std::vector<int>& JIRCOD, double AAA);
void ORDER(ScaleState& sc);
void REORD(ScaleState& sc, double AAA);

// The whole scaling of the sequence rank[1..N].
ScaleState scale(const TarrayDD& events, int M, const std::vector<double>& rank, int N, int mc2);

} // namespace stratigraphy::scaling
