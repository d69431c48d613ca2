/*
 * Checks the text that numbers turn into, first from a natural logarithm and then directly, and
 * how chained writer calls append to one HTML string. Values that are not finite come out as NA on
 * either route.
 */
#include "numlib/reportwriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

using namespace numlib;

TEST(ReportWriter, FormatFromLog)
{
    // Passing the logarithm allows results that no double can hold: 412 ln 10 + ln 3.1 splits into
    // exponent 412 and mantissa 3.1. digits counts significant digits, so 1.2659 with 4 gives
    // 1.266.
    const struct {
        double lnx;
        int digits;
        const char* text;
    } cases[] = {
        {std::log(1.2659), 4, "1.266"},
        {std::log(2.5), 5, "2.5"},
        {std::log(123456.0), 5, "1.2346E5"},
        {std::log(1e-5), 4, "1E-5"},
        {412.0 * std::numbers::ln10 + std::log(3.1), 4, "3.1E412"},
        {1000.0 * std::numbers::ln10 + std::log(3.14159), 5, "3.1416E1000"},
        // The mantissa rounds up to 10: one more in the exponent.
        {800.0 * std::numbers::ln10 + std::log(9.99996), 4, "1E801"},
        {800.0 * std::numbers::ln10 + std::log(9.999996), 5, "1E801"},
        // Far below the smallest double.
        {-412.0 * std::numbers::ln10 + std::log(3.1), 4, "3.1E-412"},
        {NAN, 4, "NA"},
        {std::numeric_limits<double>::infinity(), 4, "NA"},
        {-std::numeric_limits<double>::infinity(), 4, "NA"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatfromlog(c.lnx, c.digits), c.text) << c.lnx;
}

TEST(ReportWriter, NumbersAndLines)
{
    EXPECT_EQ(num(0.123456789), "0.12346");
    EXPECT_EQ(num(NAN), "NA");
    EXPECT_EQ(num(-std::numeric_limits<double>::infinity(), 3), "NA");
    EXPECT_EQ(ind(120), "<ind x=\"120\">");

    // Whole numbers keep all their digits; a real the same value rounds.
    EXPECT_EQ(num(1000000, 4), "1000000");
    EXPECT_EQ(num(std::int64_t{123456}, 4), "123456");
    EXPECT_EQ(num(-99999, 2), "-99999");
    EXPECT_EQ(num(1e6, 4), "1E6");
    // Three and two digits are too few for 12345 and 99999, yet both print in full because
    // integers skip the rounding.
    EXPECT_EQ(ReportWriter().num(12345, 3).line("N:", 80, 99999u, 2).str(), "12345N:<ind x=\"80\">99999<br>");

    ReportWriter w;
    w.bold("t:").tab(100).num(2.0 / 3.0, 4).br().plain("a<b").br().line("p:", 80, NAN).line("N:", 80, "12");
    EXPECT_EQ(w.str(), "<b>t:</b><ind x=\"100\">0.6667<br>a&lt;b<br>p:<ind x=\"80\">NA<br>N:<ind x=\"80\">12<br>");
}
