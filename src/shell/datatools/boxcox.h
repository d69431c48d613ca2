#pragma once
// The Box-Cox transform of the selected columns: the present values of all
// columns pooled into one sample, the power lambda in (-4, 4) that maximises
// the Box-Cox log likelihood of that sample (bracketing by golden sections
// with parabolic steps, then Brent's minimisation), and the transformed cells.

#include "base/arrays.h"
#include "base/options.h"
#include "numlib/records.h"
#include "shell/document/celltexts.h"

#include <functional>
#include <string>

namespace boxcox {

// The power a user types; the fit itself searches the open interval.
struct Options {
    double lambda = 0.0;
};
inline constexpr base::RealOption kLambda{.name = "Lambda", .min = -4.0, .max = 4.0, .initial = 0.0};
inline constexpr const char* kTooManyIterations = "pause in routine BRENT - too many iterations";
inline constexpr const char* kNeedTwoValues = "Box-Cox needs at least two different values";
// What func returns outside (-4, 4) and wherever the likelihood is not finite.
inline constexpr double kWall = 1e100;

// The pooled sample.
struct Sample {
    TarrayE vec; // [1..N]: the present values, column after column, shifted by `shift`
    int N = 0;
    double minval = MISSING; // the smallest present value before the shift
    double shift = 0.0;      // 1 - minval when minval <= 0, else 0
    std::string warning;     // "Adding <x> to avoid zero or negative input values", or empty
    std::string error;       // set when the sample cannot be fitted; nothing else is then set
};

// Pools the present values of every numeric column (text columns aside).
// Fewer than two present values, or values that do not differ (also after
// the logarithm), give kNeedTwoValues.
Sample pool(const numlib::Tcolumns& columns);

// The negative Box-Cox log likelihood of vec[1..N] > 0 for lambda:
// -(-(N/2) ln s2 + (lambda - 1) sum ln vec), s2 the sample variance (divisor
// N - 1) of the transformed values. kWall for lambda <= -4 or >= 4, and for
// any value that is not finite.
class Likelihood {
public:
    explicit Likelihood(const TarrayE& vec);
    // The negative log likelihood, with a wall of 1e100 at lambda <= -4 and
    // >= 4 (and where it is not finite) that keeps the minimiser inside.
    double func(double lambda) const;
    // The log likelihood itself at any lambda (NaN where it is not finite),
    // as shown for a typed lambda: -4 and 4 are accepted there.
    double loglike(double lambda) const;

private:
    const TarrayE& m_vec;
    int m_n;
    double m_sumlog = 0.0;
    mutable TarrayE m_tvec;
};

using Function = std::function<double(double)>;

// Brackets a minimum of func starting from ax and bx (GOLD 1.618034, GLIMIT
// 100, TINY 1e-20): on return ax, bx, cx with fb below fa and fc.
void mnbrak(double& ax, double& bx, double& cx, double& fa, double& fb, double& fc, const Function& func);

// Brent's minimisation inside the bracket (ax, bx, cx) to relative tolerance
// tol (CGOLD 0.381966, ZEPS 1e-10, at most 100 iterations; beyond them
// kTooManyIterations goes to the message sink and the best point is kept).
// Returns the minimum value and sets xmin to its position.
double brent(double ax, double bx, double cx, double tol, double& xmin, const Function& func);

// The maximum-likelihood lambda of vec[1..N] (from ax = -4, bx = 0, tolerance
// 1e-6); loglike receives the log likelihood there.
double optimizelambda(const TarrayE& vec, double& loglike);

// The transformed cells: each present value c (+ shift) becomes ln c for
// lambda 0, else (c^lambda - 1) / lambda, in general format with 15 digits;
// missing cells stay as they are. A result that is not finite sets `error`
// and gives no texts.
std::vector<shell::CellText> transform(const numlib::Tcolumns& columns, double lambda, double shift,
                                       std::string& error);

// Lambda and the log likelihood as the window shows them (6 digits).
std::string shortText(double x);

} // namespace boxcox
