#pragma once
// Strict readings of numbers written as text: a file's token or a dialog's
// value that must be a number, or the reading fails with the conversion text
// that the user sees ("'<text>' is not a valid integer value", "'<text>' is
// not a valid floating point value"). The lenient readings are base's
// tryParseInteger and tryParseReal, which these wrap.

#include <stdexcept>
#include <string>
#include <string_view>

namespace shell {

// A text that is not the number asked for; what() is the conversion text.
class ConversionError : public std::runtime_error {
public:
    explicit ConversionError(const std::string& message) : std::runtime_error(message) {}
};

std::string invalidIntegerText(std::string_view text);
std::string invalidRealText(std::string_view text);

// A 32-bit whole number: blanks around, an optional sign, digits. Anything
// else, and a value outside the 32-bit range, throws ConversionError.
int parseIntStrict(std::string_view text);

// A finite real with the given decimal separator (base::tryParseReal's form:
// blanks around, sign, digits with at most one separator, exponent). Anything
// else throws ConversionError.
double parseRealStrict(std::string_view text, char separator);
// The same with the shared decimal separator.
double parseRealStrict(std::string_view text);

} // namespace shell
