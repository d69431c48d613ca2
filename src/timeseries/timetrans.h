#pragma once
// Dates and clock times given as text turned into one number per row: the
// time since a chosen zero time in a chosen unit, with day numbers as
// Modified Julian Days.

#include <cstdint>
#include <string>
#include <vector>

namespace timeseries::timetrans {

// Items of the format lists: 0 "Year/Month/Day", 1 "Day/Month/Year",
// 2 "Hours:minutes", 3 "Hours:mins:secs".
enum class Format : std::int32_t { YearMonthDay = 0, DayMonthYear = 1, HourMin = 2, HourMinSec = 3 };
enum class Unit : std::int32_t { Years = 0, Days = 1, Hours = 2, Minutes = 3, Seconds = 4 };
enum class Zero : std::int32_t { Smallest = 0, FirstDay = 1, FirstYear = 2, YearZero = 3, JulianDay = 4 };

struct Date {
    std::int32_t year = 0, month = 0, day = 0;
};
struct Clock {
    std::int32_t hour = 0, minute = 0;
    double second = 0.0;
};

// The text formats; 0 on success, else the error code of the format.
std::int32_t split_year_month_day(const std::string& text, Date& d);
std::int32_t split_day_month_year(const std::string& text, Date& d);
std::int32_t split_hour_min(const std::string& text, Clock& c);
std::int32_t split_hour_min_sec(const std::string& text, Clock& c);

// The Modified Julian Day of the date at 0 h (Gregorian unless julian).
std::int64_t julianday(std::int32_t year, std::int32_t month, std::int32_t day, bool julian = false);

struct Options {
    Format first = Format::YearMonthDay; // first column's format
    Format second = Format::HourMinSec;  // second column's format (two columns only)
    Unit unit = Unit::Years;
    Zero zero = Zero::Smallest;
};

struct Result {
    std::vector<double> values; // one per row
    std::string error;          // a message, values then empty
};

// Rows of one column (second empty) or of two columns of equal length.
Result convert(const std::vector<std::string>& first, const std::vector<std::string>& second, bool twoColumns,
               const Options& options);

} // namespace timeseries::timetrans
