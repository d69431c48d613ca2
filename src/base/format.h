#pragma once
// Numbers as text: every displayed real goes through these routines.

#include <cstdint>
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
// The same text appended to `out` (the shared separator, no exponent padding).
void appendGeneral(std::string& out, double x, int precision, int expDigits, char separator);
void appendGeneral(std::string& out, double x, int precision);

// The default real-to-text form: general format with 15 significant digits.
std::string formatDefault(double x);

// The shortest general-form text that reads back as x: 15 significant digits
// where they do, else 16 or 17, so that files keep every digit of a value
// (the exponent with at least expDigits digits).
std::string formatRoundTrip(double x, char separator, int expDigits = 0);

// The integer part of x in all its digits where it fits 64 bits, else (and
// for NaN and infinities) the default form of that integer part.
std::string formatWhole(double x);

// Fixed notation with exactly `decimals` decimals (rounded half away from zero).
std::string formatFixed(double x, int decimals, char separator);
std::string formatFixed(double x, int decimals);

// Exponent notation: the mantissa rounded to decimals + 1 significant digits
// and written with exactly `decimals` decimals, "E", the exponent's sign ("+"
// or "-") and at least `expDigits` digits: (100000, 0, 2) "1E+05", (150000, 1,
// 2) "1.5E+05", (2.5e-6, 1, 2) "2.5E-06", (0, 1, 2) "0.0E+00".
std::string formatExponent(double x, int decimals, int expDigits, char separator);

// Fixed notation with `decimals` decimals of x rounded once, to `precision`
// significant digits or to `decimals` decimals, whichever keeps fewer digits;
// digits beyond `precision` are written as zeros. A value with more than
// `precision` integer digits is written by formatExponent(x, decimals, 2):
// (1234.5678, 7, 3) "1234.568", (123456.78, 7, 2) "123456.80",
// (123456789, 7, 0) "1E+08".
std::string formatFixedSignificant(double x, int precision, int decimals, char separator);

// Parses blanks, an optional sign, digits with at most one separator and an
// optional exponent (E or e, optional sign, digits), blanks. Anything else,
// and a value that overflows a double, is not a number.
std::optional<double> tryParseReal(std::string_view text, char separator);
std::optional<double> tryParseReal(std::string_view text);

// A 32-bit whole number: blanks, an optional sign, digits, blanks. Anything
// else, and a value outside the 32-bit range, is not a number.
std::optional<std::int32_t> tryParseInteger(std::string_view text);

} // namespace base
