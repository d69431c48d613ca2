#include "numlib/roots.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(Bisection, FindsTheRootFromEitherSideAndRefusesAnUnbracketedInterval)
{
    struct Case {
        const char* name;
        double (*f)(double);
        double x1, x2, xacc, expected, tolerance;
    } cases[] = {
        {"rising", [](double x) { return x * x - 2.0; }, 0.0, 2.0, 1e-10, std::sqrt(2.0), 1e-10},
        {"falling", [](double x) { return 2.0 - x * x; }, 0.0, 2.0, 1e-10, std::sqrt(2.0), 1e-10},
        {"ends swapped", [](double x) { return x * x - 2.0; }, 2.0, 0.0, 1e-10, std::sqrt(2.0), 1e-10},
        // An exact zero at the first midpoint is the result, not the kept end.
        {"exact zero", [](double x) { return x - 1.0; }, 0.0, 2.0, 1e-10, 1.0, 0.0},
        {"no sign change", [](double x) { return x * x + 1.0; }, -1.0, 2.0, 1e-10, 0.0, 0.0},
        {"zero at an end", [](double x) { return x; }, 0.0, 2.0, 1e-10, 0.0, 0.0},
        // A coarse accuracy stops early at the end on the negative side.
        {"coarse", [](double x) { return x - 0.3; }, 0.0, 1.0, 0.2, 0.25, 0.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(numlib::bisect(c.f, c.x1, c.x2, c.xacc), c.expected, c.tolerance) << c.name;
}

} // namespace
