/*
 * Computes how far a range may extend beyond its observed ends at 80, 95 and 99 % confidence and
 * writes the limits as HTML lines. One report works from the number of horizons and the two ends,
 * the other from the two outermost finds at each end. The overloads taking text parse the fields
 * and return the first refusal as their text; otherwise they pass the numbers to the struct
 * overloads, which check and compute. Both write through block().
 */
#include "stratigraphy/rangeconf.h"

#include "base/format.h"
#include "base/invalidvalue.h"
#include "numlib/reportwriter.h"
#include "numlib/roots.h"

#include <array>
#include <cmath>
#include <optional>

namespace stratigraphy::rangeconf {

namespace {

// The index c picks the same confidence level from kLevels, kLabels, kBrackets and kSolow, so a
// change of level has to be made in all four.
constexpr std::array<double, 3> kLevels = {0.8, 0.95, 0.99};
constexpr std::array<const char*, 3> kLabels = {"80% conf: (", "95% conf: (", "99% conf: ("};
// The upper ends of the total-range brackets.
constexpr std::array<double, 3> kBrackets = {7, 29, 150};
// Solow's extension factors C / (1 - C).
constexpr std::array<double, 3> kSolow = {4, 19, 99};

// One block of three lines; the last closed by two line breaks when `gap`.
template <typename Pair>
void block(std::string& out, const char* heading, bool gap, Pair pair)
{
    out += heading;
    for (std::size_t c = 0; c < kLevels.size(); ++c) {
        const auto [a, b] = pair(c);
        out += kLabels[c] + numlib::num(a) + ", " + numlib::num(b) + ")<br>";
        if (gap && c + 1 == kLevels.size())
            out += "<br>";
    }
}

} // namespace

double fx(double alpha, double H, double C)
{
    // At alpha = 0 this is -C, and for H above 1 it rises towards 1 - C as alpha grows, so it
    // crosses zero once.
    return 1 - 2 * std::pow(1 + alpha, -(H - 1)) + std::pow(1 + 2 * alpha, -(H - 1)) - C;
}

double rtbis(double x1, double x2, double xacc, double H, double C)
{
    return numlib::bisect([H, C](double alpha) { return fx(alpha, H, C); }, x1, x2, xacc);
}

double oneEnd(double H, double C)
{
    // Solves 1 - (1 + alpha)^-(H - 1) = C for alpha, a fraction of the observed range. H = 2 and C
    // = 0.8 give 1 / 0.2 - 1 = 4; H = 1 would divide by zero.
    const double q = 1 - C;
    return std::pow(q, -1 / (H - 1)) - 1;
}

Report straussReport(const Strauss& s)
{
    Report r;
    r.error =
        base::firstRefusal({kHorizons.refusal(s.horizons), kOldest.refusal(s.oldest), kYoungest.refusal(s.youngest)});
    if (!r.error.empty())
        return r;
    const double h = s.horizons;
    const double x1 = s.oldest, x2 = s.youngest;
    // The sign of w is kept, so the limits move outwards whether values rise or fall with age.
    // With ends 10 and 5 and two horizons, the 80 % limits are 10 + 4 * 5 = 30 and 5 - 4 * 5 =
    // -15.
    const double w = x2 - x1;
    std::string& out = r.html;
    block(out, "<b>Oldest occurrence</b><br>", true, [&](std::size_t c) {
        return std::pair{x1 - oneEnd(h, kLevels[c]) * w, x1};
    });
    block(out, "<b>Youngest occurrence</b><br>", true, [&](std::size_t c) {
        return std::pair{x2, x2 + oneEnd(h, kLevels[c]) * w};
    });
    block(out, "<b>Total range:</b><br>", false, [&](std::size_t c) {
        // The bracket must reach past the root: for two horizons at 80 %, fx(7) is 1 - 2/8 + 1/15
        // - 0.8, about 0.017. More horizons bring the root lower.
        const double alpha = rtbis(0, kBrackets[c], 0.00005, h, kLevels[c]);
        return std::pair{x1 - alpha * w, x2 + alpha * w};
    });
    return r;
}

Report solowReport(const Solow& s)
{
    Report r;
    r.error = base::firstRefusal({kSolowOldest.refusal(s.oldest), kSecondOldest.refusal(s.secondOldest),
                                  kSecondYoungest.refusal(s.secondYoungest), kSolowYoungest.refusal(s.youngest)});
    if (!r.error.empty())
        return r;
    const std::array<double, 4> y = {s.oldest, s.secondOldest, s.secondYoungest, s.youngest};
    block(r.html, "<b>Oldest occurrence</b><br>", true, [&](std::size_t c) {
        // The gap between the two outermost finds is scaled by the factor: 100 and 98 give 100 + 2
        // * 4 = 108 at 80 %.
        return std::pair{y[0] + (y[0] - y[1]) * kSolow[c], y[0]};
    });
    block(r.html, "<b>Youngest occurrence</b><br>", false, [&](std::size_t c) {
        return std::pair{y[3], y[3] + (y[3] - y[2]) * kSolow[c]};
    });
    return r;
}

std::string straussReport(const std::string& N, const std::string& x1Text, const std::string& x2Text, char separator)
{
    const auto refused = [](const auto& option) { return base::invalidValue(option.name, option.expected()) + "<br>"; };
    const std::optional<std::int32_t> H = base::tryParseInteger(N);
    if (!H || !kHorizons.contains(*H))
        return refused(kHorizons);
    const std::optional<double> x1 = base::tryParseReal(x1Text, separator);
    if (!x1)
        return refused(kOldest);
    const std::optional<double> x2 = base::tryParseReal(x2Text, separator);
    if (!x2)
        return refused(kYoungest);
    return straussReport(Strauss{*H, *x1, *x2}).html;
}

std::string solowReport(const std::string& y1Text, const std::string& y2Text, const std::string& ynm1Text,
                        const std::string& ynText, char separator)
{
    const std::array<std::pair<const std::string*, const base::RealOption*>, 4> fields = {{
        {&y1Text, &kSolowOldest},
        {&y2Text, &kSecondOldest},
        {&ynm1Text, &kSecondYoungest},
        {&ynText, &kSolowYoungest},
    }};
    std::array<double, 4> y{};
    // The fields are parsed in order, so the first unreadable one is the one named.
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::optional<double> v = base::tryParseReal(*fields[i].first, separator);
        if (!v)
            return base::invalidValue(fields[i].second->name, fields[i].second->expected()) + "<br>";
        y[i] = *v;
    }
    return solowReport(Solow{y[0], y[1], y[2], y[3]}).html;
}

} // namespace stratigraphy::rangeconf
