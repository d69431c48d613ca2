// The date/time conversion: the text formats' error codes, the day numbers,
// the edge cases as one table, and 500 random dates and times in both date
// and both time formats against Python's datetime arithmetic.

#include "timeseries/timetrans.h"

#include "common/tolerance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace timetrans_test {

using namespace timeseries::timetrans;

// Each splitter is called directly and its return code compared. The date codes belong to the part
// and not to its position: a bad year is 3 and a bad day 5 in both orders, so "x/8/14" gives 3 but
// "x/8/2014" read day first gives 5. Codes 1 and 2 of the three-part formats tell no separator
// found from one found. Days and minutes must be whole, while seconds may have decimals.
TEST(TimeTrans, SplitErrorCodesAndDayNumbers)
{
    struct Split {
        int routine; // 0 ymd, 1 dmy, 2 hm, 3 hms
        const char* text;
        int code;
    };
    const std::vector<Split> cases = {
        {0, "2014/8/14", 0},  {0, "2014-8-14", 1}, {0, "2014/8", 2},   {0, "x/8/14", 3},    {0, "2014/x/14", 4},
        {0, "2014/8/1.5", 5}, {1, "14/8/2014", 0}, {1, "x/8/2014", 5}, {1, "14/x/2014", 4}, {1, "14/8/y", 3},
        {2, "16:45", 0},      {2, "1645", 1},      {2, "x:45", 2},     {2, "16:4.5", 3},    {3, "16:45:32.76", 0},
        {3, "16-45", 1},      {3, "16:45", 2},     {3, "x:45:1", 3},   {3, "16:x:1", 4},    {3, "16:45:s", 5},
    };
    for (const Split& c : cases) {
        Date d;
        Clock k;
        int code = 0;
        switch (c.routine) {
        case 0:
            code = split_year_month_day(c.text, d);
            break;
        case 1:
            code = split_day_month_year(c.text, d);
            break;
        case 2:
            code = split_hour_min(c.text, k);
            break;
        default:
            code = split_hour_min_sec(c.text, k);
            break;
        }
        EXPECT_EQ(code, c.code) << c.text;
    }
    // Day 0 is 17 November 1858, and earlier dates count down below zero, back to year 0 here.
    EXPECT_EQ(julianday(1858, 11, 17), 0);
    EXPECT_EQ(julianday(2014, 8, 14), 56883);
    EXPECT_EQ(julianday(0, 1, 1), -678941);
    // A day past the month's end runs on into the next month: February 2014 has 28 days, so the
    // 31st is 3 March. The day number itself refuses nothing.
    EXPECT_EQ(julianday(2014, 2, 31), julianday(2014, 3, 3));
}

TEST(TimeTrans, EdgeCases)
{
    struct Case {
        std::vector<std::string> first, second;
        Options o;
        std::vector<double> values;
        const char* error;
    };
    const Options days{Format::YearMonthDay, Format::HourMinSec, Unit::Days, Zero::Smallest};
    // The Julian day is the day number plus 2400000.5, so 56883 becomes 2456883.5.
    const Options julian{Format::YearMonthDay, Format::HourMinSec, Unit::Days, Zero::JulianDay};
    // Years count from 1 January of the first year, day 56658: 225 days over 365.2425 is about
    // 0.616.
    const Options years{Format::YearMonthDay, Format::HourMinSec, Unit::Years, Zero::FirstYear};
    const Options minutes{Format::HourMin, Format::HourMinSec, Unit::Minutes, Zero::Smallest};
    const Options hours{Format::YearMonthDay, Format::HourMinSec, Unit::Hours, Zero::Smallest};
    const Options bothDates{Format::YearMonthDay, Format::DayMonthYear, Unit::Hours, Zero::Smallest};
    // The offsets keep the row order, so "24:00" before "0:00" gives 1440 and then 0. Times add to
    // their dates across midnight: 23:00 and 01:00 the next day are 2 hours apart. A month of 13
    // is refused although 31 February is taken, and a refusal returns no values even for the rows
    // that were good.
    const std::vector<Case> cases = {
        {{"2014/8/14", "2014/8/15"}, {}, days, {0, 1}, ""},
        {{"2014/8/14", "2014/8/15"}, {}, julian, {2456883.5, 2456884.5}, ""},
        {{"2014/8/14"}, {}, years, {(56883.0 - 56658.0) / 365.2425}, ""},
        {{"16:45", "18:15"}, {}, minutes, {0, 90}, ""},
        {{"2014/8/14", "2014/8/15"}, {"23:00:00", "01:00:00"}, hours, {0, 2}, ""},
        {{"24:00", "0:00"}, {}, minutes, {1440, 0}, ""},
        {{"2014/2/31", "2014/3/3"}, {}, days, {0, 0}, ""},
        {{"2014/8/14", "2014/8/15"},
         {"14/8/2014", "15/8/2014"},
         bothDates,
         {},
         "Can not have days in both columns or time in both columns"},
        {{"2014/13/1"}, {}, days, {}, "Illegal date"},
        {{"2014/8/14", ""}, {}, days, {}, "Illegal date"},
        {{"16:60"}, {}, minutes, {}, "Illegal time"},
        {{"25:00"}, {}, minutes, {}, "Illegal time"},
    };
    for (const Case& c : cases) {
        const Result r = convert(c.first, c.second, !c.second.empty(), c.o);
        EXPECT_EQ(r.error, c.error) << c.first[0];
        // Must stop the test on a mismatch, because the loop below indexes both vectors by the
        // expected size.
        ASSERT_EQ(r.values.size(), c.values.size()) << c.first[0];
        // The tolerance is absolute up to 1 and relative above it; at a Julian day near 2.46
        // million it allows about 0.0025 day.
        for (std::size_t i = 0; i < c.values.size(); ++i)
            EXPECT_NEAR(r.values[i], c.values[i], 1e-9 * std::max(1.0, std::fabs(c.values[i]))) << c.first[0];
    }
}

TEST(TimeTrans, RandomDatesEqualPythonDatetime)
{
    const testutil::RefTable t = testutil::readRefTable(testutil::dataPath("timeseries/timetrans_python.csv"));
    ASSERT_EQ(t.rows.size(), 5000u);
    // (set, variant, zero) -> rows in order.
    std::map<std::tuple<int, int, int>, std::vector<const std::vector<double>*>> groups;
    // A zero such as the smallest value depends on the whole column, so the rows of one conversion
    // must stay together and in order. The groups hold pointers into t.rows, which must not change
    // while they are in use.
    for (const auto& row : t.rows)
        groups[{static_cast<int>(row[0]), static_cast<int>(row[8]), static_cast<int>(row[9])}].push_back(&row);
    int compared = 0;
    for (const auto& [key, rows] : groups) {
        const auto [set, variant, zero] = key;
        // Odd sets as Year/Month/Day in the first column, even sets as
        // Day/Month/Year in the second column beside the times.
        const bool ymd = set % 2 == 1;
        std::vector<std::string> dates, times;
        for (const auto* row : rows) {
            const auto& r = *row;
            char buf[64];
            if (ymd)
                std::snprintf(buf, sizeof buf, "%d/%d/%d", int(r[2]), int(r[3]), int(r[4]));
            else
                std::snprintf(buf, sizeof buf, "%d/%d/%d", int(r[4]), int(r[3]), int(r[2]));
            dates.push_back(buf);
            // Seconds are stored in hundredths: 3205 is written as "32.05", and the two-digit
            // padding keeps it from reading as 32.5.
            const int centis = static_cast<int>(r[7]);
            if (variant == 0)
                std::snprintf(buf, sizeof buf, "%d:%d:%d.%02d", int(r[5]), int(r[6]), centis / 100, centis % 100);
            else
                std::snprintf(buf, sizeof buf, "%d:%d", int(r[5]), int(r[6]));
            times.push_back(buf);
        }
        const Format timeFormat = variant == 0 ? Format::HourMinSec : Format::HourMin;
        for (int unit = 0; unit < 5; ++unit) {
            Options o;
            // The enumerators are taken by number and must keep the order of the reference's last
            // five columns, since unit u is compared with column 10 + u.
            o.unit = static_cast<Unit>(unit);
            o.zero = static_cast<Zero>(zero);
            Result r;
            if (ymd) {
                o.first = Format::YearMonthDay;
                o.second = timeFormat;
                r = convert(dates, times, true, o);
            } else {
                o.first = timeFormat;
                o.second = Format::DayMonthYear;
                r = convert(times, dates, true, o);
            }
            ASSERT_EQ(r.error, "");
            for (std::size_t i = 0; i < rows.size(); ++i) {
                const double expected = (*rows[i])[static_cast<std::size_t>(10 + unit)];
                EXPECT_NEAR(r.values[i], expected, 1e-9 * std::max(1.0, std::fabs(expected)))
                    << set << " " << variant << " " << zero << " " << unit << " " << i;
                ++compared;
            }
        }
    }
    // 5000 rows in five units each; a smaller count would mean that groups were skipped.
    EXPECT_EQ(compared, 25000);
}

} // namespace timetrans_test
