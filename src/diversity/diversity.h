#pragma once
// Alpha diversity of samples of counts: the sixteen indices of one sample
// with the analytic 95% intervals of five of them (computeone), Fisher's
// alpha by bisection (fx, rtbis), and bootstrap intervals of fifteen indices
// from multinomial replicates drawn with the shared generator (bootstrapone).
//
// A sample is the list of the positive values of one column, in row order,
// 1-based. A value the formulas leave undefined (a zero denominator, no root
// of Fisher's equation below 1000) is NaN; the window shows it as "NA", or an
// empty cell for an interval limit, and plots nothing for it.

#include "base/arrays.h"
#include "base/progress.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace diversity::alpha {

inline constexpr const char* kNoninteger = "Noninteger species counts - bootstrapping invalidated";
inline constexpr const char* kIllegalBootN = "Illegal value for bootstrap N";
inline constexpr const char* kAllZero = "A column contains all zero or negative values";

enum class CiType { None, BootPercentiles, BootCentered, Analytic };

struct Options {
    bool unbiased = true;         // unbiased D, bias-corrected H and Chao-1
    bool aceForShannon = false;   // the Shannon correction (and the bootstrap evenness) use ACE for S
    CiType ciType = CiType::None; // the kind of interval computed
    std::int32_t bootN = 0;       // bootstrap replicates, 1 .. 100,000,000 with a bootstrap type
};

struct Limits {
    double lo = 0.0, hi = 0.0;
};

// The indices with bootstrap limits, in the order of their limit vectors.
enum BootIndex {
    bS,
    bD,
    bSimpson,
    bH,
    bBrillouin,
    bEvenness,
    bEquitability,
    bBerger,
    bChao1,
    bIChao1,
    bAce,
    bSquares,
    bMenhinick,
    bMargalef,
    bAlpha,
    kBootIndices
};

// Everything computed for one column.
struct ColumnResult {
    std::int32_t S = 0;                                    // taxa present
    std::int64_t n = 0;                                    // sum of the integer parts ("Individuals")
    std::int64_t nmax = 0;                                 // integer part of the largest value
    double largest = 0.0;                                  // the largest value
    double N = 0.0;                                        // sum of the values
    double D = 0.0, H = 0.0, brillouin = 0.0, alpha = 0.0; // H natural, with its correction
    double chao1 = 0.0, ichao1 = 0.0, ace = 0.0, squares = 0.0;
    double varH = 0.0; // Var(H), for the tests
    // Analytic limits; iChao-1's are both -1 when it has no interval.
    Limits shannonAna, simpsonAna, fisherAna, chao1Ana, ichao1Ana;
    // Bootstrap limits by BootIndex (set by bootstrapone).
    std::array<Limits, kBootIndices> boot{};
};

// alpha ln(1 + N/alpha) - S.
double fx(double alpha, double N, std::int32_t S);
// A root of fx(., N, S) in [x1, x2] by bisection to xacc; 0 when fx does
// not change sign over the bracket.
double rtbis(double x1, double x2, double xacc, double N, std::int32_t S);
// Fisher's alpha of N individuals in S taxa over the window's bracket
// [0.0001, 1000]; NaN when it has no root there.
double fisheralpha(double N, std::int32_t S);

// The indices and analytic limits of sample[1..S] (values > 0).
ColumnResult computeone(const TarrayE& sample, const Options& options);

// The bootstrap limits of r (computed by computeone from the same sample)
// with options.bootN replicates under options.ciType. Draws from the shared
// generator; the caller holds it. progress is asked after every replicate.
void bootstrapone(const TarrayE& sample, ColumnResult& r, const Options& options,
                  const base::ProgressCallback& progress = {});

// The positions of the limits among m sorted values: Trunc(0.025 m) and
// Trunc(0.975 m), each at least 1.
void limitpositions(std::int32_t m, std::int32_t& lo, std::int32_t& hi);

// The sample of a column: its values that are present and above 0.
TarrayE columnsample(const TarrayE& vec, std::int32_t nall);
// Whether a present value of vec[1..nall] is not a whole number.
bool hasnoninteger(const TarrayE& vec, std::int32_t nall);

// The computation of the window.
struct Input {
    std::vector<TarrayE> samples; // one per column, in order, each non-empty
};
struct Result {
    std::vector<ColumnResult> columns; // 0-based, one per sample
    Options options;                   // what they were computed with
    std::string error;                 // non-empty: nothing else is valid
};
// Every column's indices, and with a bootstrap type its bootstrap limits.
// Progress is Trunc(100 (col - 1) / ncols) at each column's start, and the
// replicate loop stops with base::Cancelled when progress asks to.
Result compute(const Input& input, const Options& options, const base::ProgressCallback& progress = {});

// The shown values derived from the stored ones (NaN where undefined).
double simpson(const ColumnResult& r);                // 1 - D
double evenness(const ColumnResult& r, bool overAce); // exp(H)/S, or /ACE
double menhinick(const ColumnResult& r);              // S / sqrt(N)
double margalef(const ColumnResult& r);               // (S - 1)/ln n, 0 when n <= 1
double equitability(const ColumnResult& r);           // H / ln S, NaN when S <= 1
double bergerparker(const ColumnResult& r);           // largest / N

// A real in general format with `digits` significant digits and an exponent of
// at least two digits; "NA" when it is not finite.
std::string shown(double x, int digits);

} // namespace diversity::alpha
