#pragma once
// The normality tests window's computation: for each tested column the
// Shapiro-Wilk, Anderson-Darling, Lilliefors and Jarque-Bera tests with their
// normal-theory p and, for the last three, Monte Carlo p values from the
// shared generator, and the texts of the window's 13-row grid. Qt-free.

#include "base/arrays.h"
#include "base/options.h"
#include "base/progress.h"
#include "numlib/records.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace univariate::normality {

inline constexpr int kRows = 13;
// Column 0 of the grid; the p rows begin with two blanks.
inline constexpr std::array<const char*, kRows> kRowLabels = {"",
                                                              "N",
                                                              "Shapiro-Wilk W",
                                                              "  p(normal)",
                                                              "Anderson-Darling A",
                                                              "  p(normal)",
                                                              "  p(Monte Carlo)",
                                                              "Lilliefors L",
                                                              "  p(normal)",
                                                              "  p(Monte Carlo)",
                                                              "Jarque-Bera JB",
                                                              "  p(normal)",
                                                              "  p(Monte Carlo)"};
// The rows holding p values, coloured when below 0.05.
inline constexpr std::array<bool, kRows> kPRow = {false, false, false, true,  false, true, true,
                                                  false, true,  true,  false, true,  true};
inline constexpr std::uint32_t kSignificantColour = 0xFFFAEBD7u;
inline constexpr std::uint32_t kWhite = 0xFFFFFFFFu;

// One tested column: its name and its present values x[1..n] in row order.
struct Column {
    std::string name;
    TarrayE values;
    int n() const { return values.empty() ? 0 : static_cast<int>(values.size()) - 1; }
};

// Monte Carlo samples per test; with 0 every Monte Carlo p is 1.
inline constexpr base::WholeOption kReplicates{.name = "Monte Carlo N", .min = 0, .max = 1000000, .initial = 9999};
struct Options {
    int replicates = kReplicates.initial;
};

// The tested columns in order.
struct Input {
    std::vector<Column> columns;
};

// The present values of each column of a record (the window passes the
// selection, or a single column split by its groups).
Input testedcolumns(const numlib::Tcolumns& columns);

// The results of one column; MISSING marks a value shown as "NA".
struct ColumnResult {
    std::string name;
    int n = 0;
    bool tested = false; // false: the name and N are shown, every statistic "NA"
    double W = MISSING, pW = MISSING;
    double A = MISSING, pA = MISSING, pAmc = MISSING;
    double L = MISSING, pL = MISSING, pLmc = MISSING;
    double JB = MISSING, pJB = MISSING, pJBmc = MISSING;

    // The texts of rows 0..12 of its grid column: name, N, then the
    // statistics and p values in general format with 4 significant digits.
    std::array<std::string, kRows> cells() const;
    // The value of each p row (MISSING elsewhere), for the cell colours.
    std::array<double, kRows> pvalues() const;
};

struct Result {
    std::string error;                 // non-empty: the message box text; nothing else is valid
    std::vector<ColumnResult> columns; // one per tested column, in order
};

// Tests every column in order with options.replicates Monte Carlo samples
// per test: the spare normal deviate is discarded before each column's three
// Monte Carlo tests, which then draw one continuing stream from the shared
// generator (the caller holds it). An error when there is no column; throws
// base::Cancelled when the progress callback asks to stop.
Result compute(const Input& input, const Options& options, const base::ProgressCallback& progress = {});

} // namespace univariate::normality
