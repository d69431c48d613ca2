#pragma once
// Ten curve models y = f(x) with up to four parameters a, b, c, d, fitted by
// least squares: a closed form or a start from a straight-line fit of
// transformed data, refined by Levenberg-Marquardt for the eight nonlinear
// models; R^2, the corrected Akaike criterion, the equation title, and on
// request a case bootstrap of 1999 refits (basic parameter intervals and a
// percentile band). A start or model value that is not finite stops the fit
// with a numeric error; in the bootstrap it is a failed attempt.

#include "base/arrays.h"
#include "base/progress.h"
#include "model/curvefit.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <string>

namespace model::nonlinear {

enum Model : std::int32_t {
    Linear,
    Quadratic,
    Power,
    Exponential,
    Bertalanffy,
    Michaelis,
    Logistic,
    Gompertz,
    Gaussian,
    Hill
};
inline constexpr std::int32_t kModels = 10;

struct ModelInfo {
    const char* caption;
    const char* description;
    const char* picture; // the name its equation picture is held under
    const char* formula; // the formula the picture shows
};
inline constexpr std::array<ModelInfo, kModels> kModelInfo = {{
    {"Linear", "with slope, intercept", "fitlinear", "y = ax + b"},
    {"Quadratic", "2nd order polynomial", "fit_quad", "y = ax\u00b2 + bx + c"},
    {"Power", "Allometric equation", "fit_power", "y = ax\u1d47 + c"},
    {"Exponential", "Increase or decay", "fit_exp", "y = ae\u1d47\u02e3 + c"},
    {"von Bertalanffy", "Growth model", "fit_bertalanffy", "y = a(1 - be\u207b\u1d9c\u02e3)"},
    {"Michaelis", "Michaelis-Menten", "fit_michaelis", "y = ax / (b + x)"},
    {"Logistic", "Sigmoidal", "fit_logistic", "y = a / (1 + be\u207b\u1d9c\u02e3)"},
    {"Gompertz", "Growth model", "fit_gompertz", "y = a exp(b exp(cx))"},
    {"Gaussian", "Normal distribution", "fit_gauss", "y = a exp(-(x-b)\u00b2/2c\u00b2)"},
    {"Hill", "Hill's sigmoidal", "fit_hill.gif", "y = d + (a-d)/(1+(x/b)\u1d9c)"},
}};

inline constexpr const char* kNegativeValues = "Negative values not accepted for this equation";
inline constexpr const char* kNegativeY = "Negative y values not accepted for this equation";
inline constexpr const char* kZeroX = "Cannot fit x=0 values";
inline constexpr const char* kNonPositive = "Negative or zero values not accepted for this equation";

struct Options {
    std::int32_t model = Linear; // the selected row of the model list
    bool zero = false;           // "Zero constant"
    bool bootstrap = false;      // "95% confidence"
};

struct Params {
    double a = 0.0, b = 0.0, c = 0.0, d = 0.0;
};

// The model's value at x (the Zero form when zero is set); the missing value
// for Michaelis-Menten where b + x = 0. Powers through numlib::realpower.
double funcs(std::int32_t eq, bool zero, const Params& p, double x);
// Parameters counted by the Akaike criterion.
std::int32_t paramcount(std::int32_t eq, bool zero);

// The extremes of the full data set that the starts scale by.
struct Scales {
    double maxx = 0.0, miny = 0.0, maxy = 0.0;
};

// Starting values (the final fit for Linear and Quadratic); null when found,
// else why not. The main fit (replicate false) checks the data first: a
// refusal gives its text. A replicate start skips the checks and uses its own
// offsets. A failed decomposition gives numlib::kSvdNotConverged; a straight
// line of the transformed data that cannot be fitted gives
// curvefit::kIdenticalX (all its x equal) or numlib::kInvalidOperation (not
// finite). mainB is the main fit's b (the Gaussian replicate's centre).
// Nothing goes to the message sink. Throws numlib::NumericError on a zero
// divisor or an invalid logarithm.
const char* start(std::int32_t eq, bool zero, const TarrayE& x, const TarrayE& y, std::int32_t n, const Scales& scales,
                  bool replicate, double mainB, Params& p, curvefit::Workspace& work);
// Refines models 2..9 by numlib::levmarfit from p (Linear and Quadratic unchanged).
void refine(std::int32_t eq, bool zero, const TarrayE& x, const TarrayE& y, std::int32_t n, Params& p);

// The fit and its statistics.
struct Fit {
    std::string error; // why the start failed (start's texts); nothing else set then
    std::int32_t eq = Linear;
    bool zero = false;
    Params p;
    std::int32_t k = 0; // parameters counted by the Akaike criterion
    double rss = 0.0, r2 = NAN, aicc = NAN;
    TarrayE t, curve; // the curve at the 200 abscissae (missing where undefined)
};
Fit fit(const curvefit::Pairs& pairs, std::int32_t eq, bool zero);

// Which of a, b, c, d the window shows (values and intervals).
std::array<bool, 4> shownparams(std::int32_t eq, bool zero);
// The equation title, numbers with 5 significant digits.
std::string equationtitle(std::int32_t eq, bool zero, const Params& p);

// The bootstrap of a fit, intervals of a, b, c, d.
using Bootstrap = curvefit::Bootstrap;
// Fails with "Bootstrapping failed" at the attempt cap. "SVD did not
// converge" goes to the message sink once when replicate decompositions
// failed: a notice, the bootstrap may still complete.
Bootstrap bootstrap(const curvefit::Pairs& pairs, const Fit& fit, const base::ProgressCallback& progress = {});
// Intervals and band from stored replicates (sorted in place).
Bootstrap bootresult(curvefit::Replicates& replicates, const Fit& fit);

// A run as the window shows it: fit.error is the run's error; a failed
// bootstrap leaves the fit shown without intervals (boot.error).
struct Result {
    Fit fit;
    Bootstrap boot;
    std::array<std::string, 4> values;    // aLabel .. dLabel
    std::array<std::string, 4> intervals; // aconfLabel .. dconfLabel ("" when not shown)
    std::array<bool, 4> shown{};
    std::string aicLabel, R2Label, title;
};
Result finish(Fit fit, Bootstrap boot, bool bootstrapAsked);
Result compute(const curvefit::Pairs& pairs, const Options& options, const base::ProgressCallback& progress = {});

} // namespace model::nonlinear
