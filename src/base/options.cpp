/*
 * Turns typed text into option values and words the range that a real option accepts. Both parsers
 * read the number first and then ask contains whether it is allowed, so malformed and out-of-range
 * input give the same empty result.
 */
#include "base/options.h"

#include "base/format.h"

#include <cctype>

namespace base {

std::optional<std::int64_t> WholeOption::parse(std::string_view text) const
{
    // The cast matters because isspace is undefined for negative char values.
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Eighteen digits stay below 10^18, so the sum below cannot overflow 64 bits. Leading zeros
    // count towards the limit, and a lone sign is refused as empty.
    if (text.empty() || text.size() > 18)
        return std::nullopt;
    std::int64_t n = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        n = n * 10 + (c - '0');
    }
    if (negative)
        n = -n;
    if (!contains(n))
        return std::nullopt;
    return n;
}

std::string RealOption::expected() const
{
    // An infinite bound counts as no bound and is left out of the text.
    const bool low = std::isfinite(min), high = std::isfinite(max);
    const std::string lo = formatGeneral(min, 15), hi = formatGeneral(max, 15);
    if (low && high && !minOpen && !maxOpen)
        return "a number from " + lo + " to " + hi;
    // Reached when at least one end is open: 0 open and 1 closed give "a number greater than 0 and
    // at most 1".
    if (low && high)
        return std::string("a number ") + (minOpen ? "greater than " : "of at least ") + lo + " and " +
               (maxOpen ? "less than " : "at most ") + hi;
    if (low)
        return std::string("a number ") + (minOpen ? "greater than " : "of at least ") + lo;
    if (high)
        return std::string("a number ") + (maxOpen ? "less than " : "of at most ") + hi;
    return "a number";
}

std::optional<double> RealOption::parse(std::string_view text) const
{
    const std::optional<double> x = tryParseReal(text);
    if (!x || !contains(*x))
        return std::nullopt;
    return x;
}

} // namespace base
