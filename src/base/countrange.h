#pragma once
// The range of a whole-number option (a permutation count), declared beside
// the computation's options: the window's box, a script and the
// computation's own check refuse the same values in the same words.

#include "base/invalidvalue.h"

#include <cstdint>
#include <string>

namespace base {

struct CountRange {
    std::int64_t min = 0;
    std::int64_t max = 0;
    const char* name = ""; // the option's caption, without its colon

    bool contains(std::int64_t n) const { return n >= min && n <= max; }
    // Empty when `n` lies in the range, else the box's refusal: "Invalid
    // value for <name>: enter a whole number from <min> to <max>".
    std::string refusal(std::int64_t n) const
    {
        return contains(n) ? std::string() : invalidValue(name, wholeNumber(min, max));
    }
};

// Permutation replicates. 0 only where it means that no permutation test is
// run.
inline constexpr CountRange kPermutations{1, 1000000, "Permutation N"};
inline constexpr CountRange kPermutationsOrNone{0, 1000000, "Permutation N"};

} // namespace base
