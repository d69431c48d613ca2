#pragma once
// Shared numerical core: the error that ends an operation, and the real power.

#include "base/arrays.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace numlib {

// Thrown where the arithmetic cannot go on (a zero divisor, the logarithm of a
// non-positive number, an overflow) or a routine abandons its caller. The text
// is what the user reads; the operation boundary shows it once.
class NumericError : public std::runtime_error {
public:
    explicit NumericError(const std::string& text) : std::runtime_error(text) {}
};

inline constexpr const char* kDivisionByZero = "Division by zero";
inline constexpr const char* kInvalidOperation = "Invalid floating point operation";
inline constexpr const char* kOverflow = "Floating point overflow";

// The text a window shows for an error: the three arithmetic faults above
// gain what the user can do about them; any other text stays as it is.
std::string shownErrorText(const std::string& text);

// Whether v is a value rather than the missing-value marker.
inline bool present(double v)
{
    return v != MISSING;
}

// x to the power y, as the platform computes it: y = 0 gives 1; x = 0 with
// y > 0 gives 0; a whole-number y is an integer power by repeated squaring
// (reciprocal for negative y); x > 0 with any other y is exp(y ln x).
// Throws NumericError for a negative x with fractional y ("Invalid floating
// point operation"), 0 with y < 0 ("Division by zero") and a result that
// overflows ("Floating point overflow").
double realpower(double x, double y);

// Integer power by repeated squaring; n may be negative.
double intpower(double x, long long n);

// Returns v when it is a finite number. Otherwise throws NumericError: "Invalid
// floating point operation" for a NaN, "Floating point overflow" for an
// infinity. Routines pass their results through it so that neither leaves them.
inline double finiteresult(double v)
{
    if (std::isfinite(v))
        return v;
    throw NumericError(std::isnan(v) ? kInvalidOperation : kOverflow);
}

// a / b where the quotient must be a finite number. Throws NumericError:
// "Division by zero" for b = 0 with a <> 0, "Invalid floating point operation"
// for 0 / 0, "Floating point overflow" for a quotient that overflows.
inline double checkeddivide(double a, double b)
{
    if (b == 0.0)
        throw NumericError(a == 0.0 ? kInvalidOperation : kDivisionByZero);
    return finiteresult(a / b);
}

// sqrt(x); a negative x throws NumericError ("Invalid floating point operation").
inline double checkedsqrt(double x)
{
    if (x < 0.0)
        throw NumericError(kInvalidOperation);
    return std::sqrt(x);
}

} // namespace numlib
