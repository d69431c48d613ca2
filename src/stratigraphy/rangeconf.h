#pragma once
// Classical confidence intervals on the ends of a stratigraphic range: from
// the number of fossiliferous horizons and the oldest and youngest
// occurrences (Strauss and Sadler), and from the two oldest and two youngest
// occurrences (Solow), at 80, 95 and 99 per cent. Qt-free.

#include "base/options.h"

#include <climits>
#include <string>

namespace stratigraphy::rangeconf {

// The confidence of a total-range extension alpha (a fraction of the range)
// for H horizons, less C.
double fx(double alpha, double H, double C);
// The root in alpha of fx between x1 and x2, by bisection to xacc.
double rtbis(double x1, double x2, double xacc, double H, double C);
// The one-end extension (a fraction of the range) at confidence C.
double oneEnd(double H, double C);

// The two tabs' values, each declared once with its box's caption.
inline constexpr base::WholeOption kHorizons{
    .name = "Number of fossiliferous horizons", .min = 2, .max = INT_MAX, .initial = 5};
inline constexpr base::RealOption kOldest{.name = "Oldest occurrence datum", .initial = 0};
inline constexpr base::RealOption kYoungest{.name = "Youngest occurrence datum", .initial = 1};
inline constexpr base::RealOption kSolowOldest{.name = "Oldest occurrence datum", .initial = 0};
inline constexpr base::RealOption kSecondOldest{.name = "Second oldest datum", .initial = 1};
inline constexpr base::RealOption kSecondYoungest{.name = "Second youngest datum", .initial = 4};
inline constexpr base::RealOption kSolowYoungest{.name = "Youngest occurrence datum", .initial = 5};

struct Strauss {
    int horizons = 5;
    double oldest = 0, youngest = 1;
};
struct Solow {
    double oldest = 0, secondOldest = 1, secondYoungest = 4, youngest = 5;
};
// A tab's report (mini-HTML), or the refusal of a value out of its range.
struct Report {
    std::string html;
    std::string error;
};
Report straussReport(const Strauss& s);
Report solowReport(const Solow& s);

// The two tabs' reports from their edits' texts (mini-HTML); an invalid field
// gives its one-line message.
std::string straussReport(const std::string& N, const std::string& x1, const std::string& x2, char separator);
std::string solowReport(const std::string& y1, const std::string& y2, const std::string& ynm1, const std::string& yn,
                        char separator);

} // namespace stratigraphy::rangeconf
