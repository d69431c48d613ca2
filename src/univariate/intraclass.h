#pragma once
// Intraclass correlation: the two-way ANOVA of n cases (rows) rated by k
// raters (columns) and the six coefficients of the one-way random, two-way
// random and two-way mixed models, single and average measures, with 95 %
// limits from F quantiles.

#include "univariate/twowaynorep.h"

#include <array>
#include <string>

namespace univariate::intraclass {

using twowaynorep::Table;

struct Line {
    double ss = 0.0, ms = 0.0;
    int df = 0;
};

// A coefficient with its limits; NaN for one that would divide by zero.
struct Coefficient {
    double icc = 0.0, lower = 0.0, upper = 0.0;
};

struct Result {
    std::string error; // twowaynorep::kZeroError when the residual sum of squares is 0 or less
    Line raters, cases, within, resid, total;
    double Fraters = 0.0, Fcases = 0.0;
    double v = 0.0; // model 2's degrees of freedom, not rounded
    // ICC(1,1), ICC(1,k), ICC(2,1), ICC(2,k), ICC(3,1), ICC(3,k).
    std::array<Coefficient, 6> icc{};
};

Result compute(const Table& t);
// The ANOVA table and the coefficients; empty for a result with an error.
std::string report(const Result& r);

} // namespace univariate::intraclass
