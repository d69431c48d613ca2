#pragma once
// The transfer-function file of the factor analysis: the retained
// eigenvectors, the training rows scaled to unit length and the regression
// coefficients, as ASCII text with CR LF line ends. The rotation is not
// stored; the reader rebuilds it from the first two blocks.

#include "base/arrays.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace multivariate::tffile {

inline constexpr const char* kUnequalSpecies = "Unequal number of species in spreadsheet and transfer function";

struct TransferFunction {
    std::int32_t n = 0; // taxa
    std::int32_t m = 0; // training samples
    std::int32_t e = 0; // retained eigenvectors
    std::int32_t k = 0; // varimax factors
    TarrayDD fpca;      // [1..n][1..e] taxon i's elements of the eigenvectors
    TarrayDD training;  // [1..m][1..n] training rows scaled to unit length
    TarrayE b;          // [1..K] intercept, squares, cross-products, linear terms
};

// The number of coefficients of a quadratic in k factors, intercept included.
std::int32_t coefficientCount(std::int32_t k);

// The file's bytes; matrix values in the shortest general form (at most 15
// significant digits) with `separator`, each followed by a TAB; coefficients
// in the 23-character exponent form with ".".
std::string write(const TransferFunction& tf, char separator);

struct ReadResult {
    TransferFunction tf;
    std::string error; // "" when read; else the message to show
};

// Reads the bytes of `fileName` for a selection of `columns` taxa, under the
// shared decimal `separator` (either separator in the file is accepted). A
// size that does not fit the file or the selection, a missing value or
// terminator, or a token that is not a number gives "Error reading <file>,
// line <n>: <what>" and nothing else.
ReadResult read(std::string_view bytes, std::int32_t columns, const std::string& fileName, char separator);

// Writes the file safely (a failed write leaves the old file); "" or
// "Cannot write <name>: <reason>".
std::string save(const std::string& path, const TransferFunction& tf, char separator);
// Reads the file at `path`; "Cannot open <name>: <reason>" when it cannot be opened.
ReadResult load(const std::string& path, std::int32_t columns, char separator);

} // namespace multivariate::tffile
