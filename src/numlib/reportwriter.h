#pragma once
// Writing the mini-HTML of analysis reports: numbers, tab stops, names, and a
// small line writer. Every report builds its text from these.

#include <string>
#include <string_view>
#include <type_traits>

namespace numlib {

// A real in general format with `digits` significant digits; "NA" when it is
// not finite.
std::string num(double x, int digits = 5);

// A whole number (a count of permutations, replicates, rows ...) in all its
// digits, whatever `digits` asks: 1000000 reads "1000000", never "1E6".
std::string wholenumber(double n);
template <typename T>
requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) std::string num(T n, int /*digits*/ = 5)
{
    return wholenumber(static_cast<double>(n));
}

// The tab stop at x pixels from the left of the report.
std::string ind(int x);

// The real exp(lnx) in general format with `digits` significant digits,
// written from its logarithm so that values beyond the range of doubles
// appear as "3.1E412" or "2.5E-800"; "NA" when lnx is NaN or infinite.
std::string formatfromlog(double lnx, int digits);

// Builds one report: each call appends and returns the writer, so lines read
// as text(...).tab(200).num(x).br().
class ReportWriter {
public:
    // Mini-HTML as it is (tags kept).
    ReportWriter& text(std::string_view html)
    {
        m_out.append(html);
        return *this;
    }
    // A name or label as text, never read as a tag.
    ReportWriter& plain(std::string_view name);
    ReportWriter& bold(std::string_view html) { return tagged("b", html); }
    ReportWriter& italic(std::string_view html) { return tagged("i", html); }
    ReportWriter& tab(int x)
    {
        m_out += ind(x);
        return *this;
    }
    ReportWriter& num(double x, int digits = 5)
    {
        m_out += numlib::num(x, digits);
        return *this;
    }
    // A whole number in all its digits.
    template <typename T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) ReportWriter& num(T n, int digits = 5)
    {
        m_out += numlib::num(n, digits);
        return *this;
    }
    ReportWriter& br()
    {
        m_out += "<br>";
        return *this;
    }
    // "label<ind x>value<br>" with the value as num(value, digits).
    ReportWriter& line(std::string_view label, int x, double value, int digits = 5)
    {
        return text(label).tab(x).num(value, digits).br();
    }
    template <typename T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) ReportWriter& line(std::string_view label, int x,
                                                                                   T value, int digits = 5)
    {
        return text(label).tab(x).num(value, digits).br();
    }
    // "label<ind x>value<br>" with the value given as text.
    ReportWriter& line(std::string_view label, int x, std::string_view value)
    {
        return text(label).tab(x).text(value).br();
    }

    const std::string& str() const& { return m_out; }
    std::string str() && { return std::move(m_out); }

private:
    ReportWriter& tagged(std::string_view tag, std::string_view html);
    std::string m_out;
};

} // namespace numlib
