#pragma once
// ISOMAP: the distances between the rows by one of the 25 indices, the
// symmetric graph of each row's k nearest neighbours, the shortest paths
// through it, and classical scaling of those path lengths in two dimensions.
//
// All matrices and vectors are 1-based.

#include "base/messages.h"
#include "base/arrays.h"
#include "base/options.h"
#include "base/progress.h"
#include "multivariate/pco.h"

#include <cstdint>
#include <string>

namespace multivariate::isomap {

inline constexpr const char* kTooSmall = base::kTwoByTwoRequired;
inline constexpr const char* kTooLarge = "ISOMAP handles maximum 10000 rows";
inline constexpr const char* kNotConnected = "Neighbour graph is not connected - increase Embed neighbors";
inline constexpr std::int32_t kMaxRows = 10000;

// The k proposed for n rows.
std::int32_t proposek(std::int32_t n);

struct Options {
    std::int32_t index = 0; // position in numlib::kDistanceNames
    std::int32_t k = 1;     // neighbours of each row, at least 1
};
// k as typed ("Embed neighbors"); the window proposes it for each selection.
inline constexpr base::WholeOption kNeighbours{.name = "Embed neighbors", .min = 1, .max = 1000000, .initial = 1};

// The selection, as principal coordinates take it.
using Input = pco::Input;

struct Result {
    std::string error; // text for an error box (a refusal or the failing routine's message); empty: the figures hold
    std::int32_t n = 0;
    TarrayDD dist;    // [1..n][1..n] the index distances (also the tree's)
    TarrayE d;        // [1..n] eigenvalues of the centred path matrix, descending
    TarrayDD ordvecs; // [1..n][1..2] the two leading eigenvectors, unscaled
};

// The neighbour graph of dist: +infinity for no link, 0 on the diagonal;
// each row links its k nearest (lowest index first on ties), both ways.
TarrayDD neighbourgraph(const TarrayDD& dist, std::int32_t n, std::int32_t k);

// Floyd-Warshall shortest paths through g in place; progress per step m.
void shortestpaths(TarrayDD& g, std::int32_t n, const base::ProgressCallback& progress = {});

Result compute(const Input& in, const Options& options, const base::ProgressCallback& progress = {});

// The plotted coordinate of row i on axis k (1 or 2): the eigenvector entry
// times the square root of the eigenvalue, 0 for a negative eigenvalue.
double plotted(const Result& r, std::int32_t i, std::int32_t k);

} // namespace multivariate::isomap
