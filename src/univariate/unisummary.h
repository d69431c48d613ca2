#pragma once
// Summary statistics of columns or groups: the sixteen statistics of the
// table, and bootstrap confidence bounds by the simple, percentile or BCa
// method, with the jackknife for the BCa acceleration.
//
// The resamples draw from the shared generator in the documented order (one
// draw per value, column after column), so a caller that wants one unbroken
// stretch of the sequence holds a numlib::RandomLease for the whole run.

#include "base/arrays.h"
#include "base/options.h"
#include "base/progress.h"
#include "numlib/windowtext.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace univariate::unisummary {

// Rows of the table (row 0 holds the column names).
enum SummaryRow {
    rowN = 1,
    rowMin,
    rowMax,
    rowSum,
    rowMean,
    rowStdErr,
    rowVariance,
    rowStdev,
    rowMedian,
    rowP25,
    rowP75,
    rowMode,
    rowSkew,
    rowKurt,
    rowGeomean,
    rowCV
};
inline constexpr int kSummaryRows = 17;
inline constexpr std::array<const char*, kSummaryRows> kSummaryLabels = {
    "",       "N",          "Min",        "Max",  "Sum",      "Mean",     "Std. error", "Variance",  "Stand. dev",
    "Median", "25 prcntil", "75 prcntil", "Mode", "Skewness", "Kurtosis", "Geom. mean", "Coeff. var"};

enum class BootType { Simple = 0, Percentile = 1, BCa = 2 };
inline constexpr std::array<const char*, 3> kBootTypeNames = {"Simple", "Percentile", "BCa"};

inline constexpr std::int32_t kMaxBootstrap = 1'000'000;
// Bootstrap replicates.
inline constexpr base::WholeOption kBootstrap{.name = "Bootstrap N", .min = 1, .max = kMaxBootstrap, .initial = 9999};

// The ten bootstrapped statistics, in the order of their replicate arrays.
enum Family { famMean, famStdev, famVariance, famMedian, famP25, famP75, famSkew, famKurt, famGeomean, famCV };
inline constexpr int kFamilies = 10;
// Ten 1-based arrays, one per family.
using FamilyArrays = std::array<TarrayE, kFamilies>;

struct Options {
    bool bootstrap = false;              // add the bound columns
    BootType type = BootType::Simple;    // how replicates become bounds
    std::int32_t B = kBootstrap.initial; // replicates
};

// One tested column: its name and its cells (1-based, MISSING for empty ones).
struct Column {
    std::string name;
    TarrayE values;
};

// The tested columns (the selection's columns, or one column's groups), in order.
struct Input {
    std::vector<Column> columns;
};

// What one tested column shows. Reals are NaN where a value cannot be formed
// ("NA"); the mode is NaN when no single value is most frequent.
struct ColumnSummary {
    std::string name;
    std::int32_t n = 0;
    std::array<double, kSummaryRows> value{};
    // Bounds of rows Sum .. Coeff. var except Mode (rows N, Min, Max, Mode unused).
    std::array<double, kSummaryRows> lower{};
    std::array<double, kSummaryRows> upper{};
};

struct Result {
    std::string error; // non-empty: the message box text; nothing else is valid
    std::vector<ColumnSummary> columns;
    bool bootstrap = false;
};

// Computes the table; an error when there is no column. A column whose
// values lie beyond 2^250 (or all below 2^-250) in magnitude is summarised
// divided by a power of two and scaled back: a statistic beyond the range of
// a double is then NA, the others exact. `progress(P - 1, B)`
// is called at every 1000th replicate P of each column (the bar's
// Trunc((100 P - 100) / B)), and with the last reported value in between to
// ask whether to stop; when it returns false, throws base::Cancelled.
Result compute(const Input& input, const Options& options, const base::ProgressCallback& progress = {});

// The table's cells, row by row: labels in column 0, the column names (and
// "Lower conf." / "Upper conf." with bootstrap) in row 0, reals in general
// format with 7 significant digits, "NA" for values that cannot be formed.
numlib::TextGrid grid(const Result& result);

// --- The pieces, for tests ------------------------------------------------------------------

// The mode of the ascending s[1..n] (n = length - 1): the value of the
// longest run of equal values when it is the only longest run and at least 2
// long; otherwise MISSING.
double vec_mode(const TarrayE& s);

// The BCa acceleration from jackknife values s[1..n]: S3 / (6 S2^1.5) with
// S2, S3 the sums of squared and cubed deviations of the values from their
// mean (m - s_i); 0 when S2 = 0 or all values are equal.
double bcavalue(const TarrayE& s);

// The ten statistics of the ascending sample x[1..n] (n >= 1), as meanvec,
// stdevvec, varvec, medianvec, percentilevec at 0.25 and 0.75, skewvec,
// kurtvec, geomeanvec and 100 sqrt(variance) / mean compute them (NaN for a
// zero mean; the geometric mean NaN when a value is negative).
std::array<double, kFamilies> familystats(const TarrayE& x);

// Progress of one bootstrap run over several columns; each call throws
// base::Cancelled when the callback asks to stop.
class BootProgress {
public:
    BootProgress(const base::ProgressCallback& callback, std::int32_t B) : m_callback(callback), m_B(B) {}
    // At replicate P: reports P - 1 of B at every 1000th.
    void replicate(std::int32_t P);
    // Asks whether to stop without moving the bar.
    void poll() const;

private:
    const base::ProgressCallback& m_callback;
    std::int32_t m_B;
    std::int64_t m_done = 0;
};

// Draws B resamples of the ascending x[1..n] from the shared generator (the
// j-th value of a resample is x[Trunc(n u) + 1]) and stores the ten statistics
// of resample P at reps[f][P] (each array resized to B + 1). The statistics
// equal those of sorting each resample and calling the library routines, bit
// for bit. With `progress`, asks after every replicate for large samples and
// every 1000 otherwise (throws base::Cancelled when asked to stop).
void bootstrapreplicates(const TarrayE& x, std::int32_t B, FamilyArrays& reps, BootProgress* progress = nullptr);

// The ten statistics of the n leave-one-out samples of the ascending x[1..n]
// (n >= 2), at jack[f][j]. Throws base::Cancelled when asked to stop.
void jackknifeValues(const TarrayE& x, FamilyArrays& jack, BootProgress* progress = nullptr);

// Sorts the replicate arrays and sets the bounds of `col` (whose values and
// n are already set) by `type`; `jack` is used by BCa with n >= 2.
void bootbounds(ColumnSummary& col, BootType type, std::int32_t B, FamilyArrays& reps, const FamilyArrays* jack);

// The lower and upper ranks of the simple and percentile bounds:
// Trunc(0.025 (B + 1)) raised to 1, and Trunc(0.975 (B + 1)).
void bootranks(std::int32_t B, std::int32_t& w, std::int32_t& v);

} // namespace univariate::unisummary
