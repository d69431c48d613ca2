/*
 * Turns numbers into report text and appends names and tagged pieces to the one string a
 * ReportWriter holds. Each appending method returns the writer itself, so calls chain in reading
 * order. The free functions give "NA" for values that are not finite where they check for it.
 */
#include "numlib/reportwriter.h"

#include "base/format.h"
#include "numlib/windowtext.h"

#include <cmath>
#include <numbers>

namespace numlib {

std::string num(double x, int digits)
{
    return std::isfinite(x) ? base::formatGeneral(x, digits) : std::string("NA");
}

std::string wholenumber(double n)
{
    return base::formatWhole(n);
}

std::string ind(int x)
{
    return "<ind x=\"" + std::to_string(x) + "\">";
}

std::string formatfromlog(double lnx, int digits)
{
    if (!std::isfinite(lnx))
        return "NA";
    // exp(700) is about 1E304, still within a double. Further out, floor keeps the mantissa
    // between 1 and 10: l10 = -800.6 gives e = -801 and 10^0.4, about 2.5.
    if (std::fabs(lnx) < 700.0)
        return base::formatGeneral(std::exp(lnx), digits);
    // Beyond the reals: mantissa and exponent from the decimal logarithm.
    const double l10 = lnx / std::numbers::ln10;
    double e = std::floor(l10);
    std::string mantissa = base::formatGeneral(std::pow(10.0, l10 - e), digits);
    // Rounding to `digits` can carry 9.9999 up to 10, which is rewritten as 1 with the next
    // exponent.
    if (mantissa == "10") {
        mantissa = "1";
        e += 1.0;
    }
    return mantissa + "E" + std::to_string(static_cast<long long>(e));
}

ReportWriter& ReportWriter::plain(std::string_view name)
{
    m_out += reporttext(name);
    return *this;
}

ReportWriter& ReportWriter::tagged(std::string_view tag, std::string_view html)
{
    m_out.append("<").append(tag).append(">").append(html).append("</").append(tag).append(">");
    return *this;
}

} // namespace numlib
