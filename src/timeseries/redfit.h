#pragma once
// Red-noise spectra of unevenly spaced series: the averaged Lomb-Scargle
// spectrum of half-overlapping, detrended and tapered segments; the
// persistence time of a fitted first-order autoregressive (AR(1)) process;
// AR(1) surrogates on the same times for the bias correction and the Monte
// Carlo levels; chi-square levels and a runs test against the theoretical
// AR(1) spectrum.

#include "base/arrays.h"
#include "base/options.h"
#include "base/progress.h"
#include "timeseries/series.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace timeseries::redfit {

// Data windows by their index in the window's list.
inline constexpr const char* kWindowNames[] = {"Rectangle", "Welch", "Hanning", "Triangle", "Blackman-Harris"};
inline constexpr int kWindowCount = 5;
// Largest table of cosines (and of sines) a computation may build.
inline constexpr std::int64_t kMaxTableEntries = 134'217'728;

// Segment layout and frequency grid of a series.
struct Geometry {
    double avgdt = 0;       // mean sampling interval of the whole series
    std::int32_t nseg = 0;  // points per segment
    double df = 0;          // frequency step
    std::int32_t nfreq = 0; // frequencies 0, df, .., (nfreq - 1) df
};
Geometry geometry(const TarrayE& t, std::int32_t np, std::int32_t n50, double ofac, double hifac);
// First point of segment s (1-based) less one.
inline std::int32_t segmentOffset(std::int32_t s, std::int32_t nseg)
{
    return ((s - 1) * nseg) / 2;
}

// Normalised weights (squares summing to n) of window `iwin` for the times t[1..n].
std::vector<double> winwgt(const TarrayE& t, std::int32_t n, int iwin);
// Equivalent degrees of freedom of an average of n50 segments.
double getdof(int iwin, std::int32_t n50);
// Bandwidth of the window; 0 for an index outside 0..4.
double winbw(int iwin, double df, double ofac);

// The WOSA spectrum on fixed times: the weights and the cosine and sine
// tables are built once from the times and reused for every series.
class Spectrum {
public:
    Spectrum(const TarrayE& t, std::int32_t np, double ofac, double hifac, std::int32_t n50, int iwin);
    const Geometry& geometry() const { return m_geo; }
    // frq[1..nfreq] and gxx[1..nfreq] of the values x[1..np] (both resized).
    void compute(const TarrayE& x, TarrayE& frq, TarrayE& gxx) const;
    // gxx[i] of xs[i] for up to kBatch series at once: each table entry is
    // read once for all of them.
    static constexpr int kBatch = 10;
    void computeBatch(const TarrayE* const* xs, int count, TarrayE* gxx) const;

private:
    const TarrayE& m_t;
    std::int32_t m_np;
    double m_ofac;
    std::int32_t m_n50;
    Geometry m_geo;
    std::vector<double> m_ww;   // [s][j]
    std::vector<double> m_tcos; // [s][k][j]
    std::vector<double> m_tsin;
    std::vector<double> m_rc2; // [s][k] 1 / sqrt(sum tcos^2)
    std::vector<double> m_rs2; // [s][k] 1 / sqrt(sum tsin^2); 0 when that sum is at most 1e-4
    std::vector<char> m_cross; // [s][k] the small-sine case with a cross term above 1e-8
};

// The estimator's failure flag and the one-warning-per-computation rule.
struct Flags {
    bool ierr = false;
    bool showerr = true;
    void warn(const char* text); // shown only while showerr, which it clears
};

// Least-squares function of the AR(1) coefficient a on t[1..n], x[1..n].
double ls(double a, const TarrayE& t, const TarrayE& x, std::int32_t n);
// Lag-one coefficient.
double rhoest(std::int32_t n, const TarrayE& x);
// Mean and variance of data[1..n].
void avevar(const TarrayE& data, std::int32_t n, double& ave, double& vvar);
// The minimiser of ls from three Brent searches; multiple is set when they
// found distinct minima. Failures set flags.ierr with their messages.
struct MinLs {
    double amin = 0;
    bool multiple = false;
    double a[3] = {0, 0, 0};
    double f[3] = {0, 0, 0};
};
MinLs minls(std::int32_t n, const TarrayE& t, const TarrayE& x, Flags& flags);
// The bias-uncorrected lag coefficient of one detrended segment, or nothing
// when its estimate is abandoned (warnings by the rule of Flags).
std::optional<double> tauest(const TarrayE& t, const TarrayE& x, std::int32_t np, Flags& flags);
// Persistence time of the series: the bias-corrected lag coefficients of the
// segments that gave one, averaged. Nothing when none did, the average lies
// outside (0, 1) or the minimiser failed (flags.ierr).
std::optional<double> gettau(const TarrayE& t, const TarrayE& x, std::int32_t np, std::int32_t n50, Flags& flags);

// Polar-method normal deviates on the platform generator.
struct Gauss {
    bool iset = false;
    double gset = 0;
    double next();
};
// One AR(1) surrogate on t[1..np] with persistence tau into red[1..np].
void makear1(const TarrayE& t, std::int32_t np, double tau, TarrayE& red, Gauss& gauss);

// The runs test's 5 % acceptance interval for nout frequencies.
void runsInterval(std::int32_t nout, std::int32_t& lo, std::int32_t& hi);

struct Input {
    TarrayE t{0.0}; // times [1..np], strictly increasing
    TarrayE x{0.0}; // values [1..np], mean removed
    std::int32_t np = 0;
};

// The most pairs with times of their own (a single column has no limit).
inline constexpr std::int32_t kMaxPairs = 6000;

// The series of a selection's pairs: more than kMaxPairs timed pairs are
// refused, then the values are centred on their mean, the pairs sorted by
// time, and a repeated time refused.
struct Prepared {
    Input input;
    std::string error;
};
Prepared prepare(series::Pairs pairs, bool timed);

inline constexpr base::WholeOption kOversample{.name = "Oversample", .min = 1, .max = 64, .initial = 2};
inline constexpr base::WholeOption kSegments{.name = "Segments", .min = 1, .max = 10, .initial = 2};

struct Options {
    int iwin = 0;         // data window 0..4
    double ofac = 2;      // oversampling factor, kOversample
    std::int32_t n50 = 2; // number of segments, kSegments
    bool mctest = false;  // 1000 Monte Carlo runs instead of 1
};

struct Result {
    // Empty: the figures hold. Otherwise the refusal (which the window shows
    // before computing) or the failure that stopped the run; tau holds when
    // the run got past it.
    std::string error;
    bool mctest = false;
    int iwin = 0;
    double ofac = 0;
    std::int32_t n50 = 0;
    std::int32_t nseg = 0;
    std::int32_t nout = 0;
    TarrayE freq, gxx, gredth, corr, gxxc; // [1..nout]
    TarrayE ci80, ci90, ci95, ci99;        // [1..nout], with Monte Carlo only
    double tau = 0;
    double dof = 0;
    double fac80 = 0, fac90 = 0, fac95 = 0, fac99 = 0, faccrit = 0;
    double alcrit = 0; // critical false-alarm level 1 / nseg
    double bandwidth = 0;
    bool runsApply = false; // Rectangle, oversampling 1, one segment, Monte Carlo
    std::int32_t runs = 0, runsLo = 0, runsHi = 0;
};

inline constexpr const char* kGettauFailed = "Error in GETTAU";

// The refusal of settings the estimator cannot work with (an oversampling
// or segment count out of its range, too few or too many points), or "".
std::string check(const Input& input, const Options& options);

// Run r (1-based) of the simulations into red[1..np]; empty: AR(1) surrogates.
using SurrogateSource = std::function<void(std::int32_t r, TarrayE& red)>;

// One computation. Estimator messages go to the message sink; a failed
// persistence estimate sets kGettauFailed as the error. Progress
// every 100 runs; a cancel request throws base::Cancelled.
Result compute(const Input& input, const Options& options, const base::ProgressCallback& progress = {},
               const SurrogateSource& surrogates = {});

} // namespace timeseries::redfit
