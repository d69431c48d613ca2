#pragma once
// The one form of the refusal of a typed value: "Invalid value for <name>:
// enter <expected>", where `expected` says what the box accepts.

#include <climits>
#include <string>
#include <string_view>

namespace base {

// "Invalid value for <name>: enter <expected>" ("a number greater than 0").
inline std::string invalidValue(std::string_view name, std::string_view expected)
{
    return "Invalid value for " + std::string(name) + ": enter " + std::string(expected);
}

// What a whole-number box accepts: "a whole number from 1 to 1000000", "a
// whole number of at least 0" (max INT_MAX), "a whole number of at most 9"
// (min INT_MIN) or "a whole number" (both).
inline std::string wholeNumber(long long min, long long max)
{
    const bool low = min > INT_MIN, high = max < INT_MAX;
    if (low && high)
        return "a whole number from " + std::to_string(min) + " to " + std::to_string(max);
    if (low)
        return "a whole number of at least " + std::to_string(min);
    if (high)
        return "a whole number of at most " + std::to_string(max);
    return "a whole number";
}

} // namespace base
