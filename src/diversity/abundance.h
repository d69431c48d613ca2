#pragma once
// Species abundance models of one sample (its positive values ranked from the
// largest down): the geometric series, the log series (Fisher's alpha and x),
// the broken stick, and the log-normal fitted to octave counts as a normal
// distribution of log10 abundance truncated at 0.5; with the exponential
// integral E1 and the chi-square goodness of fit they use.
//
// Messages (a failed regression, expint or chi-square) go to the message sink.
// A value without a finite result is NaN (shown "NA", not plotted).

#include "base/arrays.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace diversity::abundance {

inline constexpr const char* kTwoPositive = "More than one positive value must be given in each column";

enum class Model { Geometric, LogSeries, BrokenStick, LogNormal };

// E1(x) to a relative 1e-7 (continued fraction above 1, series up to 1); 0
// for x <= 0; -2147483647 after `iterations` (100) without convergence, with
// a message.
double expint(double x, int iterations = 100);

struct ChiSquare {
    bool done = false; // false: refused (message shown), no values
    double df = 0.0, chsq = 0.0, prob = 0.0;
};
// Observed bins[1..nbins] against expected ebins[1..nbins] with knstrn constraints.
ChiSquare chsone(const TarrayE& bins, const TarrayE& ebins, std::int32_t nbins, std::int32_t knstrn);

// The standard normal distribution function by the five-term polynomial.
double PROB(double X);
// theta of the truncated-normal fit: 0 below 0.05, interpolated in the table
// up to 0.859, from its definition above, NaN from 1 on.
double THETA(double X);
// theta from its definition (no table); NaN outside (0, 1).
double thetaExact(double gamma);

// Fisher's alpha of a sample of N individuals in S species: the root of
// S = alpha ln(1 + N/alpha), to the last digits; NaN unless 0 < S < N (with
// no more individuals than species there is no finite root).
double logseriesAlpha(double N, double S);

// The fit of one sample.
struct Fit {
    Model model = Model::Geometric;
    std::int32_t S = 0;
    TarrayE values;      // [1..S] descending
    bool fitted = false; // false: the sample adds nothing (after its message)
    TarrayE expected;    // [1..S] model abundance of each rank (rank models)
    // Geometric: log10 abundance = a + b rank.
    double a = 0.0, b = 0.0;
    // Log series (labels stay even when the rank search is abandoned);
    // x = N / (N + alpha). NaN for both, and NaN expected values, when the
    // sample has no more individuals than species.
    double alpha = 0.0, x = 0.0;
    bool labelled = false; // the parameter labels have values
    // Log-normal.
    std::array<double, 18> octaves{}; // O[1..17]
    std::int32_t m = 0;
    double mu = 0.0, sigma2 = 0.0, sstar = 0.0;
    std::array<double, 17> E{};     // E[1..16]
    std::array<double, 32> curve{}; // y[1..31]
    ChiSquare chi;                  // when tested
    bool tested = false;
};

// Fits `model` to the sample's values (any order; those > 0 and present are
// used); with `test` the chi-square test is made.
Fit fit(Model model, const TarrayE& vec, std::int32_t nall, bool test);

// The used values of a column: present and > 0.
std::int32_t usedCount(const TarrayE& vec, std::int32_t nall);

// The parameter and test labels (Label5 .. Label8) of a fit whose labels are produced.
std::array<std::string, 4> labels(const Fit& f);

} // namespace diversity::abundance
