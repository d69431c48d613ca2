#pragma once
// Summary statistics of an alignment of nucleotide sequences: rows are
// sequences, columns sites, cells 1 (A), 2 (T or U), 3 (C), 4 (G) or the
// missing value for a gap or undetermined base; other values count in no
// composition row but are compared like any base. Pairwise p-distance,
// Jukes-Cantor distance and the proportions of transitions (A-G, T-C) and
// transversions over the sites present in both sequences.

#include "base/arrays.h"
#include "base/progress.h"

#include <array>
#include <cstdint>
#include <string>

namespace multivariate::genestat {

inline constexpr int kRows = 13;
inline constexpr std::array<const char*, kRows> kLabels = {"Total length",
                                                           "Polymorphic sites",
                                                           "Average gap",
                                                           "Average A",
                                                           "Average T or U",
                                                           "Average C",
                                                           "Average G",
                                                           "Average p dist",
                                                           "Av. Jukes-Cantor d",
                                                           "Max Jukes-Cantor d",
                                                           "Av. transitions (P)",
                                                           "Av. transversions (Q)",
                                                           "R=P/Q"};

struct Result {
    std::int32_t length = 0;                    // L
    std::int32_t polymorphic = 0;               // sites where some sequence differs from sequence 1
    double gap = 0, a = 0, t = 0, c = 0, g = 0; // per sequence
    bool pairs = false;                         // every pair has a compared site (and there is a pair)
    bool jcDefined = true;                      // every pair has p below 0.75
    double p = 0, jc = 0, jcMax = 0, P = 0, Q = 0;
    std::array<std::string, kRows> values; // the grid's column 1
    static constexpr bool infallible = true;
};

// data[1..N][1..L].
Result compute(const TarrayDD& data, std::int32_t N, std::int32_t L, const base::ProgressCallback& progress = {});

} // namespace multivariate::genestat
