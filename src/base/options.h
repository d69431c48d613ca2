#pragma once
// The declaration of an analysis's options, beside its computation: each
// option once, with its caption, what it accepts and its default. The
// window's box, a script and the computation's own check read and refuse
// through the same declaration, so they refuse the same values in the same
// words ("Invalid value for <caption>: enter <what it accepts>").

#include "base/invalidvalue.h"

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace base {

// A whole number in [min, max].
struct WholeOption {
    const char* name = ""; // the caption, without its colon
    std::int64_t min = 0;
    std::int64_t max = 0;
    std::int64_t initial = 0;

    bool contains(std::int64_t n) const { return n >= min && n <= max; }
    // "a whole number from 1 to 1000000" (see wholeNumber).
    std::string expected() const { return wholeNumber(min, max); }
    // Empty when `n` is accepted, else the refusal.
    std::string refusal(std::int64_t n) const { return contains(n) ? std::string() : invalidValue(name, expected()); }
    // The number a text gives (blanks around, an optional sign, ASCII
    // digits), when it lies in the range.
    std::optional<std::int64_t> parse(std::string_view text) const;
};

// A real number between min and max, each bound open or closed; an infinite
// bound is no bound. Not-a-number is always refused.
struct RealOption {
    const char* name = "";
    double min = -std::numeric_limits<double>::infinity();
    double max = std::numeric_limits<double>::infinity();
    bool minOpen = false; // min itself refused
    bool maxOpen = false;
    double initial = 0.0;

    bool contains(double x) const
    {
        if (std::isnan(x))
            return false;
        return (minOpen ? x > min : x >= min) && (maxOpen ? x < max : x <= max);
    }
    // "a number", "a number greater than 0", "a number from 0 to 1", "a
    // number greater than 0 and less than 1", "a number of at least 1" ...
    std::string expected() const;
    std::string refusal(double x) const { return contains(x) ? std::string() : invalidValue(name, expected()); }
    // The number a text gives (the program's decimal rules, base::tryParseReal),
    // when it is accepted.
    std::optional<double> parse(std::string_view text) const;
};

// A flag (a check box): nothing to refuse.
struct FlagOption {
    const char* name = "";
    bool initial = false;
};

// Permutation replicates. 0 only where it means that no permutation test is
// run.
inline constexpr WholeOption kPermutations{.name = "Permutation N", .min = 1, .max = 1000000, .initial = 9999};
inline constexpr WholeOption kPermutationsOrNone{.name = "Permutation N", .min = 0, .max = 1000000, .initial = 9999};

// The first of several refusals that is not empty (the options checked in
// the order their boxes stand); empty when every one is accepted.
inline std::string firstRefusal(std::initializer_list<std::string> refusals)
{
    for (const std::string& refusal : refusals)
        if (!refusal.empty())
            return refusal;
    return {};
}

} // namespace base
