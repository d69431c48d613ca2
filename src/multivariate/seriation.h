#pragma once
// Seriation of a presence/absence table: rows (and, unconstrained, columns)
// reordered by the mean position of their presences until nothing changes,
// the criterion of how well the presences gather into one block per row, a
// Monte Carlo comparison with 30 tables scrambled within rows, and the
// seriated table as an SVG drawing.
//
// Any value above 0 is a presence. All matrices are 1-based.

#include "base/arrays.h"
#include "base/messages.h"
#include "base/platformrandom.h"

#include <cstdint>
#include <string>

namespace multivariate::seriation {

inline constexpr const char* kTooSmall = base::kTwoByTwoRequired;
inline constexpr std::int32_t kMaxPasses = 50;
inline constexpr std::int32_t kRandomTables = 30;

// Passes of the seriation on data[1..M][1..N] in place until a pass changes
// nothing or kMaxPasses passes are made; the names (entry i - 1 for row or
// column i) follow when given. Returns the number of passes.
std::int32_t aniteration(TarrayDD& data, std::int32_t M, std::int32_t N, bool unconstrained, StringList* rownames,
                         StringList* colnames);

// 1 - (embedded absences) / (summed range lengths) over the rows with a
// presence; 0 when no row has one.
double criterion(const TarrayDD& data, std::int32_t M, std::int32_t N);

// N swaps of two different cells within each row, drawn from `rng`.
void randomdata(TarrayDD& data, std::int32_t M, std::int32_t N, base::PlatformRandom& rng);

struct Options {
    bool constrained = true; // rows only, with the Monte Carlo comparison; else rows and columns
};

// The selection with its empty cells as 0; M and N at least 2.
struct Input {
    TarrayDD arr;
    std::int32_t M = 0;
    std::int32_t N = 0;
    StringList rownames;
    StringList colnames;
};

struct Result {
    std::int32_t M = 0;
    std::int32_t N = 0;
    TarrayII serdata;    // [1..M][1..N] the seriated table: 1 for a presence, 0 for an absence
    StringList rownames; // in seriated order
    StringList colnames;
    std::int32_t level = 0;  // passes made by the seriation
    double crit = 0;         // its criterion
    bool montecarlo = false; // the four numbers below are set
    double mean = 0, sd = 0, z = 0, p = 0;
    static constexpr bool infallible = true;
};

// The seriation; a constrained one draws its random tables from the
// platform generator, which the caller holds for the whole run.
Result compute(const Input& in, const Options& options);

// The SVG drawing of a result: UTF-8, names escaped, lines ended by CR LF.
std::string svgText(const Result& r);

} // namespace multivariate::seriation
