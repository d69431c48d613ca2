#pragma once
// A Markov chain of states read from columns (each column one sequence): the
// observed transition counts and probabilities, and the chi-square test of
// independence of the next state from the present one, for an ordinary chain
// or an embedded one (no state followed by itself).

#include "base/arrays.h"
#include "numlib/records.h"

#include <cstdint>
#include <string>
#include <vector>

namespace timeseries::markov {

inline constexpr std::int32_t kMaxStates = 1000;

struct Chain {
    std::int32_t nsyms = 0;
    std::vector<double> states; // the distinct values, ascending (state k at k - 1)
    TarrayDD obsfreq;           // [from][to] counts, 1-based
    TarrayDD obsprob;           // rows divided by their totals
    TarrayE obsrowtots{0.0};    // [1..nsyms] transitions out of each state
    double obsgrandtot = 0.0;
};

// The states and observed matrices of the selected columns; "No data
// selected", "Too many different states (at most 1000)" or "Found states
// without successors - exiting" when they cannot be built.
std::string build(const numlib::Tcolumns& columns, Chain& chain);

struct Test {
    TarrayDD expfreq;
    TarrayDD expprob;
    double chi2 = 0.0;
    std::int32_t dof = 0;
    bool pDefined = false; // dof > 0
    double p = 0.0;
    static constexpr bool infallible = true;
};

// Expected matrices, chi-square and p of the ordinary or embedded chain.
Test compute(const Chain& chain, bool embedded);

} // namespace timeseries::markov
