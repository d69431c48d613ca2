/*
 * Wraps base's lenient number parsers so that a failed reading becomes a ConversionError quoting
 * the text as it was given.
 */
#include "shell/document/strictnumbers.h"

#include "base/format.h"

#include <cmath>

namespace shell {

std::string invalidIntegerText(std::string_view text)
{
    return "'" + std::string(text) + "' is not a valid integer value";
}

std::string invalidRealText(std::string_view text)
{
    return "'" + std::string(text) + "' is not a valid floating point value";
}

int parseIntStrict(std::string_view text)
{
    if (const auto v = base::tryParseInteger(text))
        return *v;
    throw ConversionError(invalidIntegerText(text));
}

double parseRealStrict(std::string_view text, char separator)
{
    // A value that parses but is infinite or not a number is refused as well, with the same
    // message as unreadable text.
    if (const auto v = base::tryParseReal(text, separator); v && std::isfinite(*v))
        return *v;
    throw ConversionError(invalidRealText(text));
}

double parseRealStrict(std::string_view text)
{
    return parseRealStrict(text, base::decimalSeparator());
}

} // namespace shell
