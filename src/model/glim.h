#pragma once
// Generalized linear model with one predictor: y against x for the Normal,
// Gamma, Binomial and Poisson families with the identity, reciprocal, log and
// logit links, fitted by iteratively reweighted least squares; dispersion,
// coefficients with their errors, deviance, log likelihood (relative to the
// saturated model) and the likelihood-ratio test of a zero slope.

#include "base/arrays.h"
#include "model/curvefit.h"
#include "numlib/records.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <string>

namespace model::glim {

enum Family : std::int32_t { Normal, Gamma, Binomial, Poisson };
enum Link : std::int32_t { Identity, Reciprocal, Log, Logit };
inline constexpr std::array<const char*, 4> kFamilies = {"Normal", "Gamma", "Binomial", "Poisson"};
inline constexpr std::array<const char*, 4> kLinks = {"Identity", "Reciprocal", "Log", "Logit"};

inline constexpr const char* kTwoOrThree = "Two or three columns must be selected";
inline constexpr const char* kGammaPositive = "Gamma distribution requires positive, non-zero y values";
inline constexpr const char* kBinomialRange = "Binomial distribution requires values between 0 and 1 inclusive";
inline constexpr const char* kReciprocalZero = "Reciprocal link requires non-zero values";
inline constexpr const char* kLogNegative = "Log link requires non-negative y values";
inline constexpr const char* kBinomialTrials = "Binomial distribution requires a positive number of trials";
inline constexpr const char* kNotConverged = "IRLS did not converge within maximum number of iterations";

inline constexpr std::int32_t kMaxIterations = 100;
inline constexpr double kChange = 1e-6;

// The rows in which every selected column has a value.
struct Data {
    TarrayE x, y;   // [1..n]
    TarrayE trials; // [1..n], truncated towards zero; 1 without a third column
    std::int32_t n = 0;
    double minx = 0.0, maxx = 0.0;
};

// The selection checked: two or three columns of equal span, at least three
// complete rows, x values not all equal.
struct Selection {
    numlib::TcolumnsP columns;
    curvefit::Columns plot; // x and y over their span, for the points
    Data data;
    std::string error;
};
Selection glimpairs(numlib::TcolumnsP fetched);

// The family and link routines.
double linkfun(std::int32_t link, double mu);
double linkinvfun(std::int32_t link, double eta);
double linkderivfun(std::int32_t link, double mu);
double varfun(std::int32_t family, double mu, double n);
double devfun(std::int32_t family, double mu, double y, double n);
double sqresidfun(std::int32_t family, double mu, double y, double n);
double initfun(std::int32_t family, double y, double n);

struct Fit {
    std::string error; // why it was not fitted; nothing else set then
    std::int32_t family = Normal, link = Identity;
    double slope = 0.0, intercept = 0.0, seSlope = 0.0, seIntercept = 0.0;
    double phi = 0.0, deviance = 0.0, loglik = 0.0, G = 0.0, p = 1.0;
    std::int32_t iterations = 0;
};
// The fit; its error is a failed response check's text, the solver's text for
// a singular or ill-conditioned X'WX, or kNotConverged (nothing goes to the
// message sink). The design is (1, x - mean x), moved back to x afterwards.
// A value that is not finite throws numlib::NumericError ("Invalid floating
// point operation").
Fit fit(const Data& data, std::int32_t family, std::int32_t link);
// The deviance of the intercept-only model (no message when it stops at 100).
double devinterceptonly(const Data& data, std::int32_t family, std::int32_t link);

// The report and the equation title of a fit.
std::string report(const Fit& fit);
std::string equationtitle(const Fit& fit);
// The mean curve at 100 points from minx to maxx.
void meancurve(const Fit& fit, const Data& data, TarrayE& x, TarrayE& y);

} // namespace model::glim
