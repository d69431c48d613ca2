#pragma once
// Numbers as text: every displayed real goes through these routines.

#include <optional>
#include <string>
#include <string_view>

namespace base {

// The shared decimal separator: the user's locale at start-up, '.' in tests.
char decimalSeparator();
void setDecimalSeparator(char separator);

// General format: x rounded to `precision` significant digits (half away from
// zero), scientific when the decimal exponent e of 0.d1d2.. x 10^e is above
// `precision` or below -3, else fixed; trailing zeros and a bare point dropped.
// The exponent has at least `expDigits` digits and no "+". NaN gives "NAN",
// infinities "INF" and "-INF".
std::string formatGeneral(double x, int precision, int expDigits, char separator);
std::string formatGeneral(double x, int precision, int expDigits = 0);

// The default real-to-text form: general format with 15 significant digits.
std::string formatDefault(double x);

// Fixed notation with exactly `decimals` decimals (rounded half away from zero).
std::string formatFixed(double x, int decimals, char separator);
std::string formatFixed(double x, int decimals);

// Parses blanks, an optional sign, digits with at most one separator and an
// optional exponent (E or e, optional sign, digits), blanks. Anything else,
// and a value that overflows a double, is not a number.
std::optional<double> tryParseReal(std::string_view text, char separator);
std::optional<double> tryParseReal(std::string_view text);

} // namespace base
