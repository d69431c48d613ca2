/*
 * Turns rows of date and clock text into one elapsed time per row. Text is split at its separators
 * into Date and Clock records and range-checked while the earliest date is tracked; a separate
 * pass then finds the earliest time on that date. These minima feed the choice of a zero day and
 * zero second, which the last loop subtracts before scaling to the unit. The first bad row ends
 * the conversion with a message and no values.
 */
#include "timeseries/timetrans.h"

#include "base/format.h"

#include <cmath>
#include <optional>
#include <tuple>

namespace timeseries::timetrans {

namespace {

bool isDate(Format f)
{
    return f == Format::YearMonthDay || f == Format::DayMonthYear;
}

// The text before and after the first `sep`; false when there is none.
bool cut(const std::string& text, char sep, std::string& head, std::string& tail)
{
    const auto at = text.find(sep);
    if (at == std::string::npos)
        return false;
    // head is assigned before tail is taken from text, so text must not be the same string as
    // head.
    head = text.substr(0, at);
    tail = text.substr(at + 1);
    return true;
}

bool earlier(const Date& a, const Date& b)
{
    return std::tie(a.year, a.month, a.day) < std::tie(b.year, b.month, b.day);
}

bool earlier(const Clock& a, const Clock& b)
{
    return std::tie(a.hour, a.minute, a.second) < std::tie(b.hour, b.minute, b.second);
}

bool sameDate(const Date& a, const Date& b)
{
    return a.year == b.year && a.month == b.month && a.day == b.day;
}

double secondsOf(const Clock& c)
{
    return 3600.0 * c.hour + 60.0 * c.minute + c.second;
}

} // namespace

namespace {

// A date of three whole numbers split by '/', the year at position
// `yearAt` and the day at `dayAt` (0 or 2), the month between: 1 or 2 for a
// missing separator, else the code of the first field in the text that is not
// a whole number (3 year, 4 month, 5 day), 0 when read.
std::int32_t readDate(const std::string& text, int yearAt, int dayAt, Date& d)
{
    std::string field[3], rest;
    if (!cut(text, '/', field[0], rest))
        return 1;
    if (!cut(rest, '/', field[1], field[2]))
        return 2;
    std::optional<std::int32_t> value[3];
    for (int i = 0; i < 3; ++i)
        value[i] = base::tryParseInteger(field[i]);
    // The code names the first bad field in reading order. For "x/8/y" with the day first (yearAt
    // 2, dayAt 0), i = 0 is the day and the result is 5.
    for (int i = 0; i < 3; ++i)
        if (!value[i])
            return i == yearAt ? 3 : i == dayAt ? 5 : 4;
    // d is written only when all three fields are whole numbers, so a failure leaves it unchanged.
    // Ranges are left to convert.
    d = {*value[yearAt], *value[1], *value[dayAt]};
    return 0;
}

} // namespace

std::int32_t split_year_month_day(const std::string& text, Date& d)
{
    return readDate(text, 0, 2, d);
}

std::int32_t split_day_month_year(const std::string& text, Date& d)
{
    return readDate(text, 2, 0, d);
}

// Codes: 1 for a missing colon, 2 for a bad hour, 3 for a bad minute. Seconds are set to 0.
std::int32_t split_hour_min(const std::string& text, Clock& c)
{
    std::string a, b;
    if (!cut(text, ':', a, b))
        return 1;
    const auto h = base::tryParseInteger(a), m = base::tryParseInteger(b);
    if (!h)
        return 2;
    if (!m)
        return 3;
    c = {*h, *m, 0.0};
    return 0;
}

// Codes 1 and 2 stand for the first and second colon missing, 3 to 5 for a bad hour, minute or
// second, tested in that order.
std::int32_t split_hour_min_sec(const std::string& text, Clock& c)
{
    std::string a, rest, b, s;
    if (!cut(text, ':', a, rest))
        return 1;
    if (!cut(rest, ':', b, s))
        return 2;
    const auto h = base::tryParseInteger(a), m = base::tryParseInteger(b);
    const auto sec = base::tryParseReal(s);
    if (!h)
        return 3;
    if (!m)
        return 4;
    if (!sec)
        return 5;
    c = {*h, *m, *sec};
    return 0;
}

std::int64_t julianday(std::int32_t year, std::int32_t month, std::int32_t day, bool julian)
{
    std::int64_t y = year, m = month;
    // January and February count as months 13 and 14 of the year before, which puts the leap day
    // at the end of the counted year.
    if (m == 1 || m == 2) {
        y -= 1;
        m += 12;
    }
    std::int64_t B = 0;
    // The Gregorian correction drops century leap days except every fourth: 2014 gives A = 20 and
    // B = 2 - 20 + 5 = -13.
    if (!julian) {
        const std::int64_t A = y / 100;
        B = 2 - A + A / 4;
    }
    // For 2014/8/14 this is 2458132 + 275 + 14 - 13 - 2401525 = 56883. The factor 30.6001 instead
    // of 30.6 keeps a product such as 30.6 * 5 from landing just below a whole number and losing a
    // day.
    return static_cast<std::int64_t>(std::trunc(365.25 * static_cast<double>(y + 4716))) +
           static_cast<std::int64_t>(std::trunc(30.6001 * static_cast<double>(m + 1))) + day + B - 2401525;
}

Result convert(const std::vector<std::string>& first, const std::vector<std::string>& second, bool twoColumns,
               const Options& options)
{
    Result r;
    const std::size_t rows = first.size();
    const std::vector<std::string>* dates = nullptr;
    const std::vector<std::string>* times = nullptr;
    Format dateFormat = options.first, timeFormat = options.first;
    if (!twoColumns) {
        (isDate(options.first) ? dates : times) = &first;
    } else {
        // One column has to supply the day and the other the time of day; two of a kind could not
        // be added up.
        if (isDate(options.first) == isDate(options.second)) {
            r.error = "Can not have days in both columns or time in both columns";
            return r;
        }
        if (isDate(options.first)) {
            dates = &first;
            times = &second;
            timeFormat = options.second;
        } else {
            dates = &second;
            times = &first;
            dateFormat = options.second;
        }
    }
    std::vector<Date> d(rows);
    std::vector<Clock> c(rows);
    Date firstDate;
    if (dates) {
        for (std::size_t i = 0; i < rows; ++i) {
            const std::string& text = (*dates)[i];
            const std::int32_t code = dateFormat == Format::YearMonthDay ? split_year_month_day(text, d[i])
                                                                         : split_day_month_year(text, d[i]);
            if (code != 0 || d[i].month < 1 || d[i].month > 12 || d[i].day < 1 || d[i].day > 31) {
                r.error = "Illegal date";
                return r;
            }
            if (i == 0 || earlier(d[i], firstDate))
                firstDate = d[i];
        }
    }
    Clock firstTime;
    bool anyTime = false;
    if (times) {
        for (std::size_t i = 0; i < rows; ++i) {
            const std::string& text = (*times)[i];
            const std::int32_t code =
                timeFormat == Format::HourMin ? split_hour_min(text, c[i]) : split_hour_min_sec(text, c[i]);
            // The seconds test is a negated range so that NaN is refused too.
            if (code != 0 || c[i].hour < 0 || c[i].hour > 24 || c[i].minute < 0 || c[i].minute > 59 ||
                !(c[i].second >= 0.0 && c[i].second < 60.0)) {
                r.error = "Illegal time";
                return r;
            }
        }
        // With dates, only the rows of the earliest date compete.
        for (std::size_t i = 0; i < rows; ++i) {
            if (dates && !sameDate(d[i], firstDate))
                continue;
            if (!anyTime || earlier(c[i], firstTime))
                firstTime = c[i];
            anyTime = true;
        }
    }
    double D0 = 0.0, S0 = 0.0;
    // S0 stays 0 except for the smallest given time, so the other zeros count clock time from
    // midnight.
    switch (options.zero) {
    case Zero::Smallest:
        D0 = dates ? static_cast<double>(julianday(firstDate.year, firstDate.month, firstDate.day)) : 0.0;
        S0 = anyTime ? secondsOf(firstTime) : 0.0;
        break;
    case Zero::FirstDay:
        D0 = dates ? static_cast<double>(julianday(firstDate.year, firstDate.month, firstDate.day)) : 0.0;
        break;
    case Zero::FirstYear:
        D0 = dates ? static_cast<double>(julianday(firstDate.year, 1, 1)) : 0.0;
        break;
    case Zero::YearZero:
        D0 = static_cast<double>(julianday(0, 1, 1));
        break;
    case Zero::JulianDay:
        // Subtracting this negative offset turns a Modified Julian Day into a Julian Date: 56883
        // becomes 2456883.5.
        D0 = -2400000.5;
        break;
    }
    r.values.resize(rows);
    for (std::size_t i = 0; i < rows; ++i) {
        // Without a date column days is 0 whatever D0 holds, and the result is clock time alone.
        const double days = dates ? static_cast<double>(julianday(d[i].year, d[i].month, d[i].day)) - D0 : 0.0;
        // This can be negative. With the zero at 23:00, 01:00 on the next day gives -79200 s, and
        // that day's 86400 s bring the sum to 7200.
        const double seconds = times ? secondsOf(c[i]) - S0 : 0.0;
        double v = 0.0;
        switch (options.unit) {
        case Unit::Years:
            // The year is the mean Gregorian one, so 365 days come out as 0.9993, not 1.
            v = (days + seconds / 86400.0) / 365.2425;
            break;
        case Unit::Days:
            v = days + seconds / 86400.0;
            break;
        case Unit::Hours:
            v = 24.0 * days + seconds / 3600.0;
            break;
        case Unit::Minutes:
            v = 1440.0 * days + seconds / 60.0;
            break;
        case Unit::Seconds:
            v = 86400.0 * days + seconds;
            break;
        }
        r.values[i] = v;
    }
    return r;
}

} // namespace timeseries::timetrans
