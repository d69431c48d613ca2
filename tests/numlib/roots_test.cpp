#include "numlib/roots.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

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

// Newton from a start where the tangent leaves the bracket (arctan far out,
// a cube's flat middle) still reaches the root by halving; a start outside
// the bracket begins in its middle.
TEST(NewtonInBracket, HalvesWhereTheTangentLeavesTheBracket)
{
    struct Case {
        const char* name;
        double (*f)(double);
        double (*d)(double);
        double lo, hi, start, expected;
        bool rising;
    } cases[] = {
        {"arctan from far out", [](double x) { return std::atan(x - 1.0); },
         [](double x) { return 1.0 / (1.0 + (x - 1.0) * (x - 1.0)); }, -50.0, 60.0, 40.0, 1.0, true},
        {"falling exponential", [](double x) { return std::exp(-x) - 0.25; }, [](double x) { return -std::exp(-x); },
         0.0, 10.0, 9.0, std::log(4.0), false},
        {"flat cube", [](double x) { return x * x * x - 1e-3; }, [](double x) { return 3.0 * x * x; }, -1.0, 1.0, 0.0,
         0.1, true},
        {"start outside", [](double x) { return x * x - 2.0; }, [](double x) { return 2.0 * x; }, 0.0, 3.0, 7.0,
         std::sqrt(2.0), true},
    };
    for (const Case& c : cases) {
        const auto fd = [&c](double u) { return std::make_pair(c.f(u), c.d(u)); };
        EXPECT_NEAR(numlib::newtonInBracket(fd, c.lo, c.hi, c.start, 1e-13, c.rising), c.expected, 1e-12) << c.name;
    }
}

} // namespace
