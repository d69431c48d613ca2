/*
 * Writes doubles as decimal text in several layouts and reads reals and integers back. Most
 * writers first reduce the number to a string of rounded digits and a decimal exponent e, then
 * only place the separator, zeros and exponent around them; the fixed layout rounds its own long
 * expansion instead. Rounding is half away from zero on the exact binary value. The process-wide
 * decimal separator is the single piece of shared state, used by the overloads that take no
 * separator.
 */
#include "base/format.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

namespace base {

namespace {

// Atomic because any thread may format while another sets it. Relaxed order is enough, as no other
// data is published through it.
std::atomic<char> g_separator{'.'};

// Enough exact digits beyond the rounding position that the first dropped
// digit of the exact binary value is always right.
constexpr int kGuardDigits = 40;

// The decimal digits of |x| rounded half away from zero to `precision`
// significant digits, and e with |x| ~ 0.d1d2... x 10^e. x is finite, non-zero.
void significantDigitsExact(double x, int precision, std::string& digits, int& e);

// Rounds the `precision` leading digits half up by the first dropped digit,
// carrying through nines (999 becomes 100 one decade higher), and returns e for
// digits of the scientific exponent exp10.
int roundedExponent(std::string& digits, int precision, char firstDropped, int exp10)
{
    // Looking at one digit suffices because the digits are cut, not rounded, from a longer
    // expansion: 5 or more means at least half. With 999, dropped digit 6 and exp10 2, the digits
    // become 100, exp10 becomes 3 and the result is 4, that is 0.100 x 10^4.
    if (firstDropped >= '5') {
        int k = precision - 1;
        while (k >= 0 && digits[static_cast<std::size_t>(k)] == '9') {
            digits[static_cast<std::size_t>(k)] = '0';
            --k;
        }
        if (k >= 0) {
            ++digits[static_cast<std::size_t>(k)];
        } else {
            // All digits were nines and are now zeros. Putting 1 in front and dropping the last
            // zero keeps the length at `precision`, which the callers index by.
            digits.insert(digits.begin(), '1');
            digits.pop_back();
            ++exp10;
        }
    }
    return exp10 + 1;
}

// The same digits as significantDigitsExact, faster: the shortest correctly
// rounded text with ten digits beyond the rounding position decides the
// rounding, except when those ten digits read 5000000000, which may hide a
// value just below the half; that rare case takes the exact path.
void significantDigits(double x, int precision, std::string& digits, int& e)
{
    // The shortest text that reads back as x: when it has no more than
    // `precision` (at most 15) digits, x lies so close to it that rounding
    // x to `precision` digits gives those digits. Not so for subnormal x,
    // whose spacing is coarser.
    char buf[80];
    // One byte of the buffer is held back in the call below for the terminating zero that atoi
    // needs.
    if (precision <= 15 && std::fabs(x) >= std::numeric_limits<double>::min()) {
        const auto res = std::to_chars(buf, buf + sizeof buf - 1, std::fabs(x), std::chars_format::scientific);
        if (res.ec == std::errc()) {
            *res.ptr = '\0';
            const char* epos = std::find(buf, res.ptr, 'e');
            int n = 0;
            for (const char* p = buf; p < epos; ++p)
                n += *p != '.';
            if (n <= precision) {
                digits.clear();
                for (const char* p = buf; p < epos; ++p)
                    if (*p != '.')
                        digits += *p;
                // Zeros pad the digits to exactly `precision`, as on the other paths. For 0.5 the
                // text is "5e-01", so e is -1 + 1 = 0.
                digits.append(static_cast<std::size_t>(precision - n), '0');
                e = std::atoi(epos + 1) + 1;
                return;
            }
        }
    }
    // The second attempt asks for `precision` + 10 digits. With the callers' limit of 30 digits
    // the text fits the 80 bytes easily.
    constexpr int kFastGuard = 10;
    const auto res = std::to_chars(buf, buf + sizeof buf - 1, std::fabs(x), std::chars_format::scientific,
                                   precision - 1 + kFastGuard);
    if (res.ec != std::errc()) {
        significantDigitsExact(x, precision, digits, e);
        return;
    }
    *res.ptr = '\0';
    // buf holds d.ddd...e[+-]xx
    const char* epos = std::find(buf, res.ptr, 'e');
    char all[80];
    std::size_t count = 0;
    for (const char* p = buf; p < epos; ++p)
        if (*p != '.')
            all[count++] = *p;
    const std::string_view guard(all + precision, kFastGuard);
    // 2.675 is stored slightly below its decimal text. At precision 3 the thirteen digits read
    // 2675000000000, which would round up to 2.68, while the exact expansion continues 2.67499...
    // and gives 2.67.
    if (guard == "5000000000") {
        significantDigitsExact(x, precision, digits, e);
        return;
    }
    const int exp10 = std::atoi(epos + 1);
    digits.assign(all, static_cast<std::size_t>(precision));
    e = roundedExponent(digits, precision, guard[0], exp10);
}

// The size leaves room for the point, the exponent and the terminating zero besides the digits.
void significantDigitsExact(double x, int precision, std::string& digits, int& e)
{
    std::vector<char> buf(static_cast<std::size_t>(precision + kGuardDigits + 32));
    std::snprintf(buf.data(), buf.size(), "%.*e", precision - 1 + kGuardDigits, std::fabs(x));
    const std::string s(buf.data());
    const auto epos = s.find('e');
    std::string all;
    all.reserve(epos);
    for (std::size_t k = 0; k < epos; ++k)
        if (s[k] != '.')
            all += s[k];
    const int exp10 = std::atoi(s.c_str() + epos + 1);
    digits = all.substr(0, static_cast<std::size_t>(precision));
    e = roundedExponent(digits, precision, all[static_cast<std::size_t>(precision)], exp10);
}

std::string nonFinite(double x)
{
    if (std::isnan(x))
        return "NAN";
    return x > 0 ? "INF" : "-INF";
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Decimal order of magnitude of a normalised number text ("123.4e5" gives 8):
// the position of its first significant digit plus its exponent.
long decimalOrder(const std::string& norm)
{
    // Only called to tell overflow from underflow, so a rough exponent is enough. The cap of
    // 100000000 keeps a very long exponent from overflowing the sum.
    const auto epos = norm.find('e');
    const std::string mant = norm.substr(0, epos);
    long exp10 = 0;
    if (epos != std::string::npos) {
        std::size_t k = epos + 1;
        const bool neg = k < norm.size() && norm[k] == '-';
        if (k < norm.size() && (norm[k] == '+' || norm[k] == '-'))
            ++k;
        for (; k < norm.size(); ++k)
            exp10 = std::min(exp10 * 10 + (norm[k] - '0'), 100000000L);
        if (neg)
            exp10 = -exp10;
    }
    const auto point = mant.find('.');
    const long intDigits = static_cast<long>(point == std::string::npos ? mant.size() : point);
    const auto first = mant.find_first_of("123456789");
    if (first == std::string::npos)
        return -100000000L;
    const long pos = static_cast<long>(first);
    // Before the point, the order counts the digits from the first non-zero one; after it, the
    // zeros skipped count negatively. "0.001" has its first such digit at index 4 with one integer
    // digit, giving -(4 - 1 - 1) = -2.
    const long order = pos < intDigits ? intDigits - pos : -(pos - intDigits - 1);
    return order + exp10;
}

} // namespace

char decimalSeparator()
{
    return g_separator.load(std::memory_order_relaxed);
}

void setDecimalSeparator(char separator)
{
    g_separator.store(separator, std::memory_order_relaxed);
}

// Appends to `out`, leaving what is already there. Both zeros give "0", without a sign. The
// precision is held to 1 to 30, which the digit buffers rely on.
void appendGeneral(std::string& out, double x, int precision, int expDigits, char separator)
{
    if (!std::isfinite(x)) {
        out += nonFinite(x);
        return;
    }
    if (x == 0.0) {
        out += '0';
        return;
    }
    if (precision < 1)
        precision = 1;
    if (precision > 30)
        precision = 30;
    std::string digits;
    int e = 0;
    significantDigits(x, precision, digits, e);
    // The digits from `from` with their trailing zeros dropped.
    const auto trimmed = [&digits](std::size_t from) {
        std::size_t end = digits.size();
        while (end > from && digits[end - 1] == '0')
            --end;
        return std::string_view(digits.data() + from, end - from);
    };
    if (std::signbit(x))
        out += '-';
    // At precision 6, 123456 has e = 6 and stays plain, while 1234567 has e = 7 and becomes
    // "1.23457E6". At the small end 0.0001 has e = -3 and stays plain; 0.00001 becomes "1E-5".
    if (e > precision || e < -3) {
        const std::string_view rest = trimmed(1);
        out += digits[0];
        if (!rest.empty()) {
            out += separator;
            out += rest;
        }
        out += 'E';
        // One digit stands before the separator here, whereas e counts from 0.d1d2..., hence the 1
        // taken off. A positive exponent gets no plus sign.
        int ex = e - 1;
        if (ex < 0) {
            out += '-';
            ex = -ex;
        }
        char exps[16];
        const auto res = std::to_chars(exps, exps + sizeof exps, ex);
        const auto len = static_cast<int>(res.ptr - exps);
        if (len < expDigits)
            out.append(static_cast<std::size_t>(expDigits - len), '0');
        out.append(exps, static_cast<std::size_t>(len));
        return;
    }
    if (e <= 0) {
        out += '0';
        out += separator;
        out.append(static_cast<std::size_t>(-e), '0');
        out += trimmed(0);
        return;
    }
    // Zeros of the integer part must stay, so only the digits after position e are trimmed: 100
    // stays "100" and gets no separator.
    out.append(digits, 0, static_cast<std::size_t>(e));
    const std::string_view frac = trimmed(static_cast<std::size_t>(e));
    if (!frac.empty()) {
        out += separator;
        out += frac;
    }
}

void appendGeneral(std::string& out, double x, int precision)
{
    appendGeneral(out, x, precision, 0, decimalSeparator());
}

std::string formatGeneral(double x, int precision, int expDigits, char separator)
{
    std::string out;
    appendGeneral(out, x, precision, expDigits, separator);
    return out;
}

std::string formatGeneral(double x, int precision, int expDigits)
{
    return formatGeneral(x, precision, expDigits, decimalSeparator());
}

std::string formatDefault(double x)
{
    return formatGeneral(x, 15);
}

// Tries 15 digits first for the shorter text and goes on only while it does not read back as x; 17
// digits are enough for any double. 0.1 stops at "0.1", but 0.1 + 0.2 ends as
// "0.30000000000000004". Parsing must use the same separator as writing.
std::string formatRoundTrip(double x, char separator, int expDigits)
{
    std::string text = formatGeneral(x, 15, expDigits, separator);
    if (!std::isfinite(x))
        return text;
    for (int precision = 16; precision <= 17 && tryParseReal(text, separator) != x; ++precision)
        text = formatGeneral(x, precision, expDigits, separator);
    return text;
}

std::string formatWhole(double x)
{
    const double t = std::trunc(x);
    // The bound lies just under the largest long long, so the cast is defined. NaN fails the
    // comparison and, like the infinities, goes to formatDefault.
    if (std::fabs(t) < 9.2e18)
        return std::to_string(static_cast<long long>(t));
    return formatDefault(t);
}

std::string formatFixed(double x, int decimals, char separator)
{
    if (!std::isfinite(x))
        return nonFinite(x);
    if (decimals < 0)
        decimals = 0;
    // 340 covers the 309 integer digits of the largest double with the point and the terminating
    // zero.
    std::vector<char> buf(static_cast<std::size_t>(decimals + kGuardDigits + 340));
    std::snprintf(buf.data(), buf.size(), "%.*f", decimals + kGuardDigits, std::fabs(x));
    std::string s(buf.data());
    const auto point = s.find('.');
    std::string intpart = s.substr(0, point);
    std::string frac = s.substr(point + 1, static_cast<std::size_t>(decimals));
    const bool up = s[point + 1 + static_cast<std::size_t>(decimals)] >= '5';
    if (up) {
        // Joining both parts lets a carry run across the point. 99.96875 with one decimal gives
        // "999" and dropped digit 6, hence "1000". Splitting from the right, where the length is
        // unchanged, yields "100" and "0".
        std::string all = intpart + frac;
        int k = static_cast<int>(all.size()) - 1;
        while (k >= 0 && all[static_cast<std::size_t>(k)] == '9') {
            all[static_cast<std::size_t>(k)] = '0';
            --k;
        }
        if (k >= 0)
            ++all[static_cast<std::size_t>(k)];
        else
            all.insert(all.begin(), '1');
        intpart = all.substr(0, all.size() - frac.size());
        frac = all.substr(all.size() - frac.size());
    }
    // A negative number that rounds to nothing loses its sign: -0.04 with one decimal is "0.0".
    const bool zero =
        intpart.find_first_not_of('0') == std::string::npos && frac.find_first_not_of('0') == std::string::npos;
    std::string out = (std::signbit(x) && !zero) ? "-" : "";
    out += intpart;
    if (decimals > 0) {
        out += separator;
        out += frac;
    }
    return out;
}

std::string formatFixed(double x, int decimals)
{
    return formatFixed(x, decimals, decimalSeparator());
}

std::string formatExponent(double x, int decimals, int expDigits, char separator)
{
    if (!std::isfinite(x))
        return nonFinite(x);
    decimals = std::clamp(decimals, 0, 29);
    std::string digits;
    // Zero has no significant digits to find, so e = 1 gives it exponent 0, as in "0.00E+00".
    int e = 1;
    if (x == 0.0)
        digits.assign(static_cast<std::size_t>(decimals) + 1, '0');
    else
        significantDigits(x, decimals + 1, digits, e);
    std::string out = (x != 0.0 && std::signbit(x)) ? "-" : "";
    out += digits[0];
    if (decimals > 0) {
        out += separator;
        out.append(digits, 1, std::string::npos);
    }
    int ex = e - 1;
    out += ex < 0 ? "E-" : "E+";
    if (ex < 0)
        ex = -ex;
    std::string exps = std::to_string(ex);
    if (static_cast<int>(exps.size()) < expDigits)
        exps.insert(0, static_cast<std::size_t>(expDigits) - exps.size(), '0');
    return out + exps;
}

// Limits both the significant digits and the decimals. With precision 6 and 2 decimals, 1234567
// becomes "1.23E+06" and 3.14159 becomes "3.14". With precision 3 and 4 decimals, 12.5 is filled
// up to "12.5000".
std::string formatFixedSignificant(double x, int precision, int decimals, char separator)
{
    if (!std::isfinite(x))
        return nonFinite(x);
    precision = std::clamp(precision, 1, 30);
    decimals = std::clamp(decimals, 0, 300);
    if (x == 0.0)
        return formatFixed(0.0, decimals, separator);
    std::string digits;
    int e = 0;
    significantDigits(x, precision, digits, e);
    if (e > precision)
        return formatExponent(x, decimals, 2, separator);
    // Rounding at the decimals position keeps fewer digits: one exact rounding there.
    if (e + decimals < precision)
        return formatFixed(x, decimals, separator);
    // All `precision` digits fall within the decimals; the rest are zeros.
    std::string out = std::signbit(x) ? "-" : "";
    if (e > 0) {
        out.append(digits, 0, static_cast<std::size_t>(e));
    } else {
        out += '0';
    }
    if (decimals > 0) {
        // The earlier return guarantees that e + decimals is at least `precision`, so this resize
        // only adds zeros and cuts no digit.
        std::string frac;
        if (e < 0)
            frac.assign(static_cast<std::size_t>(-e), '0');
        frac.append(digits, static_cast<std::size_t>(std::max(e, 0)), std::string::npos);
        frac.resize(static_cast<std::size_t>(decimals), '0');
        out += separator;
        out += frac;
    }
    return out;
}

// Rebuilds the text with '.' and 'e' for from_chars, which ignores the locale. The sign is kept
// aside because from_chars refuses a leading plus. Words such as "inf" fail for want of a digit,
// and with ',' as separator "1.5" is refused.
std::optional<double> tryParseReal(std::string_view text, char separator)
{
    std::size_t b = 0, e = text.size();
    while (b < e && isBlank(text[b]))
        ++b;
    while (e > b && isBlank(text[e - 1]))
        --e;
    const std::string_view t = text.substr(b, e - b);
    std::string norm;
    norm.reserve(t.size());
    std::size_t k = 0;
    bool negative = false;
    if (k < t.size() && (t[k] == '+' || t[k] == '-')) {
        negative = t[k] == '-';
        ++k;
    }
    int mantissaDigits = 0;
    bool seenSeparator = false;
    for (; k < t.size(); ++k) {
        const char c = t[k];
        if (isDigit(c)) {
            norm += c;
            ++mantissaDigits;
        } else if (c == separator && !seenSeparator) {
            norm += '.';
            seenSeparator = true;
        } else {
            break;
        }
    }
    if (mantissaDigits == 0)
        return std::nullopt;
    if (k < t.size()) {
        if (t[k] != 'e' && t[k] != 'E')
            return std::nullopt;
        norm += 'e';
        ++k;
        if (k < t.size() && (t[k] == '+' || t[k] == '-'))
            norm += t[k++];
        int expDigits = 0;
        for (; k < t.size() && isDigit(t[k]); ++k) {
            norm += t[k];
            ++expDigits;
        }
        if (expDigits == 0 || k != t.size())
            return std::nullopt;
    }
    double value = 0.0;
    const auto res = std::from_chars(norm.data(), norm.data() + norm.size(), value);
    if (res.ptr != norm.data() + norm.size())
        return std::nullopt;
    // Both directions of range error arrive under one code, so the order of magnitude separates
    // them: "1e999" is refused and "1e-999" reads as zero.
    if (res.ec == std::errc::result_out_of_range) {
        // Underflow reads as zero; overflow is not a number.
        if (decimalOrder(norm) > 0)
            return std::nullopt;
        value = 0.0;
    } else if (res.ec != std::errc() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

std::optional<double> tryParseReal(std::string_view text)
{
    return tryParseReal(text, decimalSeparator());
}

std::optional<std::int32_t> tryParseInteger(std::string_view text)
{
    std::size_t b = 0, e = text.size();
    while (b < e && isBlank(text[b]))
        ++b;
    while (e > b && isBlank(text[e - 1]))
        --e;
    bool negative = false;
    if (b < e && (text[b] == '+' || text[b] == '-')) {
        negative = text[b] == '-';
        ++b;
    }
    if (b == e)
        return std::nullopt;
    std::int64_t value = 0;
    for (std::size_t k = b; k < e; ++k) {
        if (!isDigit(text[k]))
            return std::nullopt;
        value = value * 10 + (text[k] - '0');
        // Checking after each digit keeps the 64-bit value from overflowing on long input. The
        // bound is one above the largest int32 so that -2147483648 passes; the same number without
        // the minus is refused after the sign is applied.
        if (value > std::int64_t{2147483648})
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

} // namespace base
