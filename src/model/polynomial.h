#pragma once
// Polynomial fit y = a0 + a1 x + ... + ak x^k (order k = 1..5) by least
// squares through a singular value decomposition of the design on
// standardised data, with chi^2, the Akaike criteria, R^2, the F test of the
// regression, the equation and residuals, and on request a case bootstrap of
// 1999 replicates: basic intervals of the coefficients and a percentile band
// of the curve. Random draws come from the platform generator.

#include "base/arrays.h"
#include "base/options.h"
#include "base/progress.h"
#include "model/curvefit.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace model::polynomial {

inline constexpr std::int32_t kMaxOrder = 5;
inline constexpr const char* kFailedReport = "<b>FAILED</b><br>";
inline constexpr base::WholeOption kOrder{.name = "Order", .min = 1, .max = kMaxOrder, .initial = 2};

struct Options {
    std::int32_t order = 2; // the polynomial order k, 1..5 ("Order:")
    bool bootstrap = false; // "95% confidence": intervals and band from the bootstrap
};

// The fit of order k on the original scale: x standardised by its mean and
// sample standard deviation, y centred, then the coefficients folded back.
// a[1..k+1] holds a0..ak. False when the decomposition failed or the x
// values have no spread.
bool polyfit(const TarrayE& x, const TarrayE& y, std::int32_t n, std::int32_t order, TarrayE& a,
             curvefit::Workspace& work, bool quiet, curvefit::SvdFit* stats = nullptr);

// a0 + a1 t + .. + ak t^k for a[1..k+1].
double polyvalue(const TarrayE& a, std::int32_t order, double t);

// The equation text, coefficients with 4 significant digits: "0.25x^2-2x+1.5",
// or with html the powers as superscripts: "0.25x<sup>2</sup>-2x+1.5".
std::string equationtext(const TarrayE& a, std::int32_t order, bool html = false);

// The refusal of a fit of this order: an order outside kOrder, or fewer than
// order + 2 pairs (one degree of freedom is left for the residuals). Empty
// when it can be fitted.
std::string check(const curvefit::Pairs& pairs, std::int32_t order);

// The first part of a run: the fit with its statistics and texts.
struct Fit {
    std::string error; // check's refusal, or the decomposition failed (its text): only kFailedReport is shown
    std::int32_t order = 2, n = 0;
    TarrayE a; // a0..ak in [1..k+1]
    double chi2 = 0.0, aicc = NAN, aic = NAN, r2 = NAN, F = NAN, p = NAN;
    // The label texts beside "chi^2:", "Akaike ICc:", "R^2:", "F:", "p:".
    std::string chi2Label, aiccLabel, r2Label, FLabel, pLabel;
    std::string equation; // the plot's title (equationtext)
};
Fit fit(const curvefit::Pairs& pairs, std::int32_t order);

// The bootstrap of a fit, intervals of a0..ak (the cap is 9999 attempts).
using Bootstrap = curvefit::Bootstrap;
// The replicates' fit (refit, called from several threads at once) is
// replaceable for tests; fails with "Bootstrapping failed" at the cap.
Bootstrap bootstrap(const curvefit::Pairs& pairs, const Fit& fit, const base::ProgressCallback& progress = {},
                    const curvefit::Refit& refit = {});
// Intervals and band from stored replicates (sorted in place).
Bootstrap bootresult(curvefit::Replicates& replicates, const Fit& fit);

// A whole run as the window shows it.
struct Result {
    Fit fit;
    Bootstrap boot;   // complete only when asked for; its error when it failed
    TarrayE t, curve; // the fitted curve at the 200 abscissae
    // The "Residuals" grid: rows of x, y, f(x), residual.
    std::vector<std::array<std::string, 4>> grid;
};
// The curve and grid of a fit and its bootstrap.
Result finish(const curvefit::Pairs& pairs, Fit fit, Bootstrap boot, bool bootstrapAsked);
// fit, bootstrap when asked, finish.
Result compute(const curvefit::Pairs& pairs, const Options& options, const base::ProgressCallback& progress = {});
// The report (mini-HTML): the statistics, the coefficients with their
// intervals when the bootstrap holds, and the equation.
std::string report(const Result& r);

} // namespace model::polynomial
