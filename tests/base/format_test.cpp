/*
 * Checks number formatting and parsing against tables of exact texts and values. The formatters
 * cover general, fixed, exponent, fixed with limited significant digits, and round-trip output;
 * the parsers return an empty optional for text they refuse. Formatting and parsing meet in the
 * round-trip tests, where a double is written, read back and compared exactly. Most calls pass the
 * decimal separator themselves, so their results do not depend on the shared one.
 */
#include "base/format.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <tuple>
#include <utility>

namespace {

// Here precision counts significant digits, not decimals, and expDigits is the least number of
// exponent digits: 1.5e-7 with 2 gives E-07, and with 0 gives E-7.
struct GeneralCase {
    double x;
    int precision;
    int expDigits;
    const char* expected;
};

TEST(FormatGeneral, Table)
{
    // Rounding comes before the choice of notation. 99999.5 at precision 5 rounds to 100000, whose
    // six integer digits exceed the precision, so the text is 1E5; 123456 fits in 7 digits and
    // stays plain. On the small side 0.0001 is still written plainly, while 0.00001 becomes 1E-5.
    const GeneralCase cases[] = {
        {1e100, 15, 0, "1E100"},
        {6.1e-17, 15, 0, "6.1E-17"},
        {0.0001, 15, 0, "0.0001"},
        {0.00001, 15, 0, "1E-5"},
        {123456, 5, 0, "1.2346E5"},
        {123456, 7, 0, "123456"},
        {1.5e-7, 7, 2, "1.5E-07"},
        {99999.5, 5, 0, "1E5"},
        {-2.5, 4, 0, "-2.5"},
        {0.0, 15, 0, "0"},
        {-0.0, 15, 0, "0"},
        {9.99995, 5, 0, "10"},
        {9.99994, 5, 0, "9.9999"},
        {0.125, 2, 0, "0.13"}, // exact tie: half away from zero
        {-0.125, 2, 0, "-0.13"},
        {2.5, 1, 0, "3"},
        {1.0 / 3.0, 15, 0, "0.333333333333333"},
        {2.0 / 3.0, 4, 0, "0.6667"},
        {100, 2, 0, "1E2"},
        {1000, 3, 0, "1E3"},
        {12345678901234567.0, 15, 0, "1.23456789012346E16"},
        {0.1 + 0.2, 17, 0, "0.30000000000000004"},
        {DBL_MAX, 15, 0, "1.79769313486232E308"},
        {DBL_MIN, 15, 0, "2.2250738585072E-308"},
        {4.9406564584124654e-324, 15, 0, "4.94065645841247E-324"},
        {-1234.5678, 6, 0, "-1234.57"},
        {1e-3, 4, 3, "0.001"},
        {1.23e-4, 4, 3, "0.000123"},
        {1.23e-5, 4, 3, "1.23E-005"},
        {7.0, 4, 0, "7"},
        {1234567890123.125, 15, 0, "1234567890123.13"}, // exact tie beyond the 15th digit
        {0.30000000000000004, 15, 0, "0.3"},
        {2.2569565034924947e-310, 15, 0, "2.25695650349249E-310"}, // subnormal: its shortest text is too coarse
    };
    for (const auto& c : cases)
        EXPECT_EQ(base::formatGeneral(c.x, c.precision, c.expDigits, '.'), c.expected)
            << "x=" << c.x << " precision=" << c.precision;
}

TEST(FormatGeneral, NonFiniteAndSeparator)
{
    EXPECT_EQ(base::formatGeneral(NAN, 15, 0, '.'), "NAN");
    EXPECT_EQ(base::formatGeneral(INFINITY, 15, 0, '.'), "INF");
    EXPECT_EQ(base::formatGeneral(-INFINITY, 15, 0, '.'), "-INF");
    // The separator replaces the point in the mantissa as well as in plain numbers.
    EXPECT_EQ(base::formatGeneral(-2.5, 4, 0, ','), "-2,5");
    EXPECT_EQ(base::formatGeneral(1.5e-7, 7, 0, ','), "1,5E-7");
    // The shared separator is "." in tests.
    EXPECT_EQ(base::formatGeneral(0.5, 4), "0.5");
    EXPECT_EQ(base::formatDefault(0.1), "0.1");
}

TEST(FormatFixed, Table)
{
    // Halves round away from zero, judged on the exact binary value: 0.125 is a true tie and gives
    // 0.13, but 9.995 is stored slightly below the tie and gives 9.99. The sign is dropped when
    // rounding leaves zero, as for -0.001 with two decimals.
    struct Case {
        double x;
        int decimals;
        const char* expected;
    } const cases[] = {
        {3.14159, 2, "3.14"},  {2.5, 0, "3"},     {-2.5, 0, "-3"},     {0.125, 2, "0.13"},
        {9.995, 2, "9.99"}, // 9.99499999... in binary
        {9.9999, 3, "10.000"}, {-0.0, 2, "0.00"}, {-0.001, 2, "0.00"}, {1e20, 1, "100000000000000000000.0"},
        {42, 0, "42"},         {0.5, 3, "0.500"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(base::formatFixed(c.x, c.decimals, '.'), c.expected) << c.x;
    EXPECT_EQ(base::formatFixed(1.25, 1, ','), "1,3");
    EXPECT_EQ(base::formatFixed(NAN, 2, '.'), "NAN");
}

TEST(FormatExponent, Table)
{
    // The decimals count digits after the mantissa's point, and expDigits is a minimum that longer
    // exponents exceed: 1.25e123 with 2 keeps all three digits. For 99999.7 with no decimals the
    // mantissa rounds up to 10, so it becomes 1 and the exponent rises from 4 to 5.
    struct Case {
        double x;
        int decimals;
        int expDigits;
        const char* expected;
    } const cases[] = {
        {100000, 0, 2, "1E+05"},       {150000, 1, 2, "1.5E+05"},
        {2.5e-6, 1, 2, "2.5E-06"},     {100000, 1, 2, "1.0E+05"}, // the decimals are always written
        {-350000, 1, 2, "-3.5E+05"},   {0, 1, 2, "0.0E+00"},
        {99999.7, 0, 2, "1E+05"}, // rounding carries into the exponent
        {1.25e123, 2, 2, "1.25E+123"}, {1.5e-7, 1, 3, "1.5E-007"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(base::formatExponent(c.x, c.decimals, c.expDigits, '.'), c.expected) << c.x;
    EXPECT_EQ(base::formatExponent(150000, 1, 2, ','), "1,5E+05");
    EXPECT_EQ(base::formatExponent(-INFINITY, 1, 2, '.'), "-INF");
}

TEST(FormatFixedSignificant, Table)
{
    // Two limits act together: the value is rounded to 7 significant digits, then written with the
    // requested decimals. 123456.78 becomes 123456.8 and is padded to 123456.80. With more than 7
    // integer digits the exponent form takes over with the same number of decimals, so 123456789
    // with one gives 1.2E+08. 999999.96 rounds to 1000000, which still fits.
    struct Case {
        double x;
        int decimals;
        const char* expected;
    } const cases[] = {
        {0.1, 1, "0.1"},
        {0.30000000000000004, 1, "0.3"},
        {1234.5678, 3, "1234.568"},
        {123456.78, 2, "123456.80"}, // 7 significant digits, then zeros
        {0.0012345678, 10, "0.0012345680"},
        {3.1622776601683795, 1, "3.2"}, // 10^0.5 on a log axis
        {1234567.4, 0, "1234567"},
        {999999.96, 0, "1000000"},
        {12345678, 0, "1E+07"}, // more integer digits than 7
        {123456789, 1, "1.2E+08"},
        {-0.04, 1, "0.0"}, // no sign on a zero
        {-2.25, 1, "-2.3"},
        {0, 2, "0.00"},
        {5, 0, "5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(base::formatFixedSignificant(c.x, 7, c.decimals, '.'), c.expected) << c.x;
    EXPECT_EQ(base::formatFixedSignificant(2.5, 7, 2, ','), "2,50");
    EXPECT_EQ(base::formatFixedSignificant(NAN, 7, 2, '.'), "NAN");
}

TEST(TryParseReal, ValidTexts)
{
    // Blanks and tabs around the number are accepted, and digits may be missing on one side of the
    // separator. An exponent too small for a double gives zero, unlike one too large, which is
    // refused.
    struct Case {
        const char* text;
        char sep;
        double value;
    } const cases[] = {
        {"1", '.', 1.0},
        {" -2.5 ", '.', -2.5},
        {"+3", '.', 3.0},
        {"1.", '.', 1.0},
        {".5", '.', 0.5},
        {"1e3", '.', 1000.0},
        {"1E-3", '.', 0.001},
        {"2.5e+2", '.', 250.0},
        {"1,5", ',', 1.5},
        {"\t7\t", '.', 7.0},
        {"1e-400", '.', 0.0},
        {"0.1", '.', 0.1},
        {"123456789012345", '.', 123456789012345.0},
        {"0.30000000000000004", '.', 0.30000000000000004},
        {"1.7976931348623157e308", '.', DBL_MAX},
    };
    for (const auto& c : cases) {
        const auto v = base::tryParseReal(c.text, c.sep);
        // ASSERT ends the test here on an empty optional; reading *v without a value would be
        // undefined behavior.
        ASSERT_TRUE(v.has_value()) << c.text;
        EXPECT_EQ(*v, c.value) << c.text;
    }
}

TEST(TryParseReal, InvalidTexts)
{
    // The texts cover missing digits, inner blanks, a second separator, hexadecimal, named
    // non-finite values and overflow. 1.8e308 lies just above the largest double, so the range
    // check must look at the value and not merely at the exponent.
    const char* const invalid[] = {"",    " ",    "1E",    ".",      "-",       "+",   "1,5", "1.5.2", "1e5.5", "abc",
                                   "1 2", "0x10", "1E400", "-1E400", "1.8e308", "inf", "nan", "1e+",   "--1",   "1d3"};
    for (const char* t : invalid)
        EXPECT_FALSE(base::tryParseReal(t, '.').has_value()) << t;
    // The point is not accepted as a second separator when the comma is in force.
    EXPECT_FALSE(base::tryParseReal("1.5", ',').has_value());
}

TEST(TryParseReal, RoundTripsGeneralFormat)
{
    const double values[] = {0.1, -123.456, 6.02214076e23, 1.602176634e-19, 1.0 / 7.0};
    for (double v : values) {
        // 17 significant digits identify a double uniquely, so the comparison can be exact instead
        // of within a tolerance.
        const auto back = base::tryParseReal(base::formatGeneral(v, 17, 0, '.'), '.');
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, v);
    }
}

// 15 significant digits where they read back as the same double, else 16 or
// 17 (Python's repr gives the same digits for these normal values); NaN and
// infinities keep their general form.
TEST(FormatRoundTrip, ShortestTextThatReadsBack)
{
    // The cases need different lengths: 0.3 reads back from 15 digits or fewer, 1/3 needs 16, and
    // 0.1 + 0.2 needs 17 because fewer would land on a neighboring double. The two values from
    // 9007199254740992 are adjacent doubles, 2 apart, so their last digits must stay distinct.
    const std::tuple<double, char, const char*> cases[] = {
        {0.1 + 0.2, '.', "0.30000000000000004"},
        {9007199254740992.0, '.', "9007199254740992"},
        {9007199254740994.0, '.', "9007199254740994"},
        {0.3, '.', "0.3"},
        {1.0 / 3.0, '.', "0.3333333333333333"},
        {-2.0 / 3.0, ',', "-0,6666666666666666"},
        {1e300 * 1.0000000000000002, '.', "1.0000000000000002E300"},
        {1.7976931348623157e308, '.', "1.7976931348623157E308"},
        {4.9406564584124654e-324, '.', "4.94065645841247E-324"},
        {2147483647.0, '.', "2147483647"},
        {0.0, '.', "0"},
        {std::nan(""), '.', "NAN"},
        {-HUGE_VAL, '.', "-INF"},
    };
    for (const auto& [x, sep, text] : cases) {
        EXPECT_EQ(base::formatRoundTrip(x, sep), text) << text;
        // NaN and infinities are left out because the parser refuses such names, and NaN would not
        // equal itself anyway.
        if (std::isfinite(x)) {
            EXPECT_EQ(base::tryParseReal(base::formatRoundTrip(x, sep), sep), x) << text;
        }
    }
    // A tree file's lengths pad the exponent to two digits.
    EXPECT_EQ(base::formatRoundTrip(0.000001, '.', 2), "1E-06");
}

TEST(TryParseInteger, WholeNumbersInThe32BitRange)
{
    // The lowest value is written as a subtraction because 2147483648 alone does not fit a 32-bit
    // int. Leading zeros do not switch to octal, so 007 is 7.
    const std::pair<const char*, std::int32_t> valid[] = {
        {"0", 0}, {" 12 ", 12}, {"+7", 7}, {"-2147483648", -2147483647 - 1}, {"2147483647", 2147483647}, {"007", 7}};
    for (const auto& [text, value] : valid) {
        const auto v = base::tryParseInteger(text);
        ASSERT_TRUE(v.has_value()) << text;
        EXPECT_EQ(*v, value) << text;
    }
    // Both limits are tried one step too far, and a whole number in real notation, such as 1.0 or
    // 1E3, is refused.
    const char* const invalid[] = {"",    " ",   "-",   "+",    "2147483648", "-2147483649", "99999999999999999999",
                                   "1.0", "1E3", "1 2", "0x10", "$10",        "abc",         "--1"};
    for (const char* t : invalid)
        EXPECT_FALSE(base::tryParseInteger(t).has_value()) << t;
}

} // namespace
