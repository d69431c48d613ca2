#pragma once
// Daily and monthly mean insolation at the top of the atmosphere from the
// Earth's eccentricity, obliquity and longitude of perihelion (Berger 1978),
// and the global annual mean. Angles in radians; results in W/m2.

namespace timeseries::insolation {

// The solar constant in W/m2.
inline constexpr double solarConstant = 1368.0;

// Daily mean insolation at true longitude wd for latitude phi; pibar is the
// longitude of perihelion plus pi.
double cwj(double wd, double e, double pibar, double eps, double phi);
// True longitude to mean longitude (series to third order in e).
double vraimoy(double hl, double e, double pibar);
// Mean longitude to true longitude (series to third order in e).
double moyvrai(double hlm, double e, double pibar);
// Daily insolation at a true longitude in degrees; varpi as the orbital file holds it.
double wjour(double dateDegrees, double e, double eps, double varpi, double phi);
// Daily insolation at a mean longitude in degrees counted from the vernal equinox.
double wjcal(double dateDegrees, double e, double eps, double varpi, double phi);

// The constants of the monthly integrand.
struct Integrand {
    double phi = 0.0;
    double eps = 0.0;
    double e = 0.0;
    double pibar = 0.0;
};
// Daily insolation at mean longitude hlm.
double integrand(const Integrand& c, double hlm);

struct Quadrature {
    double value = 0.0;
    bool converged = true; // false after 20 stages without meeting 1e-6
};
// Romberg integration of the integrand from a to b: trapezoid refinements,
// extrapolated to h = 0 through the last five stages.
Quadrature qromb(const Integrand& c, double a, double b);
// Neville's scheme through (xa[i], ya[i]), i < n (n at most 10), at x;
// a non-positive denominator is taken as 1e-9. dy gets the last correction.
double polint(const double* xa, const double* ya, int n, double x, double& dy);

struct MonthMean {
    double value = 0.0;
    bool converged = true;
};
// Mean daily insolation over month 1..12 (30 degrees of mean longitude each,
// month 4 starting at the vernal equinox).
MonthMean wmcal(int month, double e, double eps, double varpi, double phi);
// Global annual mean insolation.
double wam(double e);

} // namespace timeseries::insolation

#include "base/options.h"
#include "base/progress.h"
#include <cstdint>
#include "timeseries/orbital.h"

#include <string>
#include <vector>

namespace timeseries::insolation {

// Output modes of the insolation table.
enum class Mode { TrueLongitude = 1, MeanLongitude = 2, Month = 3, AnnualMean = 4 };

struct SeriesOptions {
    Mode mode = Mode::Month;   // what each row holds
    double startYears = -2e6;  // first time
    double stepYears = 1000.0; // step between rows
    std::int64_t count = 0;    // rows
    double phi = 0.0;          // latitude, radians (modes 1 to 3)
    double longitude = 0.0;    // degrees: true (mode 1) or mean (mode 2)
    int month = 1;             // 1..12 (mode 3)
};

// What a table is asked for: times in millions of years (negative: before
// the present), the step in years, angles in degrees.
inline constexpr base::RealOption kStart{.name = "Start time (myr)", .min = -250.0, .max = 0.0, .initial = -2.0};
inline constexpr base::RealOption kEnd{.name = "End time (myr)", .min = -250.0, .max = 0.0, .initial = 0.0};
inline constexpr base::RealOption kStep{.name = "Step size (years)", .min = 1.0, .initial = 1000.0};
inline constexpr base::RealOption kLatitude{.name = "Earth latitude (degrees)", .initial = 0.0};
inline constexpr base::RealOption kTrueLongitude{.name = "True longitude (degrees)", .initial = 0.0};
inline constexpr base::RealOption kMeanLongitude{.name = "Mean longitude (degrees)", .initial = 0.0};
inline constexpr std::int64_t kMaxRows = 1000000;
inline constexpr const char* kTooManyRows = "Too many time steps (at most 1000000)";

struct Request {
    Mode mode = Mode::Month;
    double start = -2.0; // kStart
    double end = 0.0;    // kEnd, not before the start
    double step = 1000.0;
    double latitude = 0.0;
    double trueLongitude = 0.0; // mode 1
    double meanLongitude = 0.0; // mode 2
    int month = 1;
};

// The table's options for a request, or the refusal of the first value out
// of its range, a start after the end, or more than kMaxRows rows.
struct Planned {
    SeriesOptions options;
    std::string error;
};
Planned plan(const Request& r);

// Said when a monthly integration did not converge at some time.
inline constexpr const char* kTooManySteps = "Too many steps";

struct Series {
    std::string error;         // kTooManyRows
    std::vector<double> kyr;   // the times
    std::vector<double> w;     // W/m2
    bool tooManySteps = false; // a monthly integration did not converge
};

// The table from the loaded orbital data, times increasing from the start;
// kTooManySteps goes to the message sink once when a monthly integration
// did not converge (the table is complete all the same).
Series computeSeries(orbital::OrbitalData data, const SeriesOptions& o, const base::ProgressCallback& progress = {});

} // namespace timeseries::insolation
