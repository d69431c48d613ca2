#pragma once
// Two-way repeated-measures ANOVA: every subject measured once under every
// combination of the levels of two within-subject factors, read in long form
// (A level, B level and subject as group columns, one data column). Sums of
// squares from bracket terms, each effect tested on its subject interaction.

#include "numlib/records.h"
#include "univariate/meansgraph.h"
#include "univariate/twowayANOVA.h"

#include <string>
#include <vector>

namespace univariate::twowayrepmeas {

inline constexpr const char* kLayout =
    "Must have at least 4 rows and exactly 4 columns (three group columns, one data)";
inline constexpr const char* kUnknownLabel = "Group column can not contain unknown values";
inline constexpr const char* kMissingValue = "Missing values not supported for repeated measures ANOVA";
inline constexpr const char* kDesign = "Each subject must have exactly one entry for each combination of levels";

// The rows: value and the label numbers of A, B and subject (from 1), 0-based by row.
struct Input {
    std::vector<double> values;
    std::vector<std::int32_t> a, b, s;
    int na = 0, nb = 0, ns = 0; // numbers of levels and subjects
    std::vector<std::string> aNames, bNames;
    std::string dataName;
};

struct Selection {
    Input input;
    std::string error; // the first failed check's message
};
// The layout, unknown-label and missing-value checks.
Selection repmeasSamples(const numlib::Tmyarray& arr);

using FTest = twowayanova::FTest;

// One line of the table: sum of squares, df, mean square.
struct Source {
    double ss = 0.0, ms = 0.0;
    int df = 0;
};

struct Result {
    std::string error; // kDesign when the rows do not form a complete design
    Source A, B, AB, AS, BS, ABS;
    FTest fA, fB, fAB;
    double ssTotal = 0.0;
    int dfTotal = 0;
    meansgraph::MeansTable means;
};

Result compute(const Input& input);
std::string report(const Result& r);

} // namespace univariate::twowayrepmeas
