/*
 * Checks realpower on ordinary values and on arguments that must raise NumericError, and checks
 * which error texts shownErrorText extends with advice. Each test walks a small table or list of
 * cases.
 */
#include "numlib/numcore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using numlib::NumericError;
using numlib::realpower;

TEST(RealPower, Values)
{
    struct Case {
        double x, y, expected;
    } const cases[] = {
        {2, 10, 1024},
        {2, -2, 0.25},
        {-2, 3, -8},
        {-2, 2, 4},
        {0, 3, 0},
        {0, 0, 1},
        {5, 0, 1},
        {-3, 0, 1},
        {4, 0.5, 2},
        {0, 0.5, 0},
        {1.5, 2, 2.25},
        {10, -3, 0.001},
        {0.9, 10, 0.3486784401},
    };
    // The tolerance is absolute up to an expected size of 1 and relative above it: 1024 may be off
    // by about 1e-12.
    for (const auto& c : cases)
        EXPECT_NEAR(realpower(c.x, c.y), c.expected, 1e-15 * std::max(1.0, std::fabs(c.expected))) << c.x << "^" << c.y;
    EXPECT_DOUBLE_EQ(realpower(3, 2.5), std::exp(2.5 * std::log(3.0)));
}

TEST(RealPower, Failures)
{
    // Zero to a negative power counts as a division by zero, and overflow must be reported for
    // whole and fractional exponents alike.
    struct Case {
        double x, y;
        const char* text;
    } const cases[] = {
        {-2, 0.5, "Invalid floating point operation"},
        {0, -1, "Division by zero"},
        {0, -0.5, "Division by zero"},
        {10, 400, "Floating point overflow"},
        {10, 400.5, "Floating point overflow"},
    };
    for (const auto& c : cases) {
        try {
            realpower(c.x, c.y);
            ADD_FAILURE() << c.x << "^" << c.y << " did not throw";
        } catch (const NumericError& e) {
            EXPECT_STREQ(e.what(), c.text);
        }
    }
}

} // namespace

// The three arithmetic faults say what the user can do; other texts stay.
TEST(ShownErrorText, ArithmeticFaultsGainAdvice)
{
    const std::string advice =
        ": the values are too large or too small for this computation (rescale the data, or leave out the extreme "
        "values)";
    for (const char* fault : {numlib::kDivisionByZero, numlib::kInvalidOperation, numlib::kOverflow})
        EXPECT_EQ(numlib::shownErrorText(fault), fault + advice);
    // Only an exact match gains the advice: a text that merely begins with a fault's wording comes
    // back unchanged.
    for (const char* other : {"Singular matrix", "", "Division by zero in row 3"})
        EXPECT_EQ(numlib::shownErrorText(other), other);
}
