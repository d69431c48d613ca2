#pragma once
// Z4 cycles: chordless cycles of four taxa in the co-occurrence graph of the
// taxon superposition matrix (BGD = -1), counted, listed up to a limit, and
// set against their possible maximum as a saturation index.

#include "stratigraphy/unitary.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace stratigraphy::unitary {

struct Z4Result {
    std::int64_t count = 0;
    // The cycles i, j, k, l listed, in the order they are found.
    std::vector<std::array<std::int32_t, 4>> cycles;
    bool more = false;                  // cycles exist beyond the ones listed
    std::vector<std::int64_t> perTaxon; // [1..N]: cycles each taxon belongs to
    std::optional<double> saturation;   // count / its maximum, for N above 3
    static constexpr bool infallible = true;
};

// Every chordless four-cycle of BGD[1..N][1..N], found once from its smallest
// taxon i with neighbours j < l; lists at most `limit` of them (all without
// a limit).
Z4Result computeZ4(const IntMatrix& BGD, int N, std::optional<std::int64_t> limit = std::nullopt,
                   const CancelQuery& cancel = {});

// The largest possible number of four-cycles among N taxa (N above 3).
double z4Maximum(int N);

} // namespace stratigraphy::unitary
