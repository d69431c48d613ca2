/*
 * Computes powers and extends error texts. realpower settles the special cases first, passes whole
 * exponents to intpower and uses logarithms for the rest, so overflow surfaces as a NumericError
 * instead of an infinity.
 */
#include "numlib/numcore.h"

#include <cmath>

namespace numlib {

std::string shownErrorText(const std::string& text)
{
    if (text != kDivisionByZero && text != kInvalidOperation && text != kOverflow)
        return text;
    return text + ": the values are too large or too small for this computation (rescale the data, or leave out "
                  "the extreme values)";
}

double intpower(double x, long long n)
{
    // Negating in unsigned arithmetic also works for the most negative long long, where -n would
    // overflow.
    unsigned long long e = n < 0 ? 0ull - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
    double base = x;
    double result = 1.0;
    while (e > 0) {
        // For n = 13 (binary 1101) the result gathers x, x^4 and x^8.
        if (e & 1ull)
            result *= base;
        e >>= 1;
        if (e > 0)
            base *= base;
    }
    if (n < 0) {
        // A zero product from a nonzero x is underflow, so the reciprocal would overflow, as for
        // 0.5 to the power -2000.
        if (result == 0.0)
            throw NumericError(x == 0.0 ? kDivisionByZero : kOverflow);
        result = 1.0 / result;
    }
    if (!std::isfinite(result))
        throw NumericError(kOverflow);
    return result;
}

double realpower(double x, double y)
{
    if (std::isnan(x) || std::isnan(y))
        throw NumericError(kInvalidOperation);
    if (y == 0.0)
        return 1.0;
    if (x == 0.0) {
        if (y > 0.0)
            return 0.0;
        throw NumericError(kDivisionByZero);
    }
    // The bound keeps the cast within long long, which ends near 9.22e18.
    if (std::trunc(y) == y && std::fabs(y) < 9.0e18)
        return intpower(x, static_cast<long long>(y));
    if (x < 0.0)
        throw NumericError(kInvalidOperation);
    const double r = std::exp(y * std::log(x));
    if (!std::isfinite(r))
        throw NumericError(kOverflow);
    return r;
}

} // namespace numlib
