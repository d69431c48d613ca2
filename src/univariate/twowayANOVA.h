#pragma once
// Two-way ANOVA of one data column against two factors (the first and second
// group column): crossed or nested, fixed or random effects. Unbalanced crossed
// designs take type II sums of squares from effect-coded regressions. Also the
// Tukey post hoc grid of the crossed models and the cell means for the graph.

#include "base/arrays.h"
#include "numlib/pairwise.h"
#include "numlib/records.h"
#include "numlib/reportwriter.h"
#include "univariate/meansgraph.h"

#include <string>
#include <vector>

namespace univariate::twowayanova {

inline constexpr const char* kLayout = "Must have at least 4 rows and exactly 3 columns (two group columns, one data)";
inline constexpr const char* kEmptyGroups = "One or more groups are empty (not all group combinations are given)";
inline constexpr const char* kNotInvertible = "Matrix not invertible - multiple regression failed";
inline constexpr const char* kNoReplication =
    "Need more than one value for each level combination (use 2-way ANOVA without replication)";
inline constexpr const char* kZeroVariance = "Zero variance - ANOVA failed";

enum class Model { Fixed, Random, NestedFixed, NestedRandom };
enum class PostHoc { FactorAP, FactorAQ, FactorBP, FactorBQ, Interactions };

// The rows of a run: value and the two label numbers (from 1, in order of
// first appearance; MISSING_LABEL for an unknown label), all 0-based by row.
struct Input {
    std::vector<double> values; // MISSING for a missing value
    std::vector<std::int32_t> a, b;
    std::vector<std::string> aNames, bNames; // label number l has name l - 1
    std::string aTitle, bTitle, dataName;
};

// The selection's rows; `error` set (kLayout) when its shape does not fit.
struct Selection {
    Input input;
    std::string error;
};
Selection twowaySamples(const numlib::Tmyarray& arr);

struct Options {
    Model model = Model::Fixed;          // the model of the ANOVA table
    PostHoc posthoc = PostHoc::FactorAP; // what the post hoc grid shows
};

// One cell of the post hoc grid with its background colour (ARGB).
struct GridCell {
    std::string text;
    std::uint32_t color = numlib::pairwise::kPlain;
};

// The post hoc grid: cells[row][column], row 0 and column 0 included.
struct PostHocGrid {
    bool shown = false;      // crossed models only
    bool fixedColumn = true; // false for the interactions table
    int kprime = 0;          // number of means of the interactions test
    std::vector<std::vector<GridCell>> cells;
};

// An F ratio and its p; `na` when it would divide by zero.
struct FTest {
    double F = 0.0, p = 1.0;
    int df1 = 0, df2 = 0;
    bool na = false;
};

struct Result {
    std::string error; // the message of a failed run; nothing below is set
    Model model = Model::Fixed;
    bool balanced = true;
    int M = 0, r = 0, c = 0;
    double ssA = 0, ssB = 0, ssAB = 0, ssW = 0, ssT = 0;
    int dfA = 0, dfB = 0, dfAB = 0, dfW = 0, dfT = 0;
    double msA = 0, msB = 0, msAB = 0, msW = 0;
    FTest fA, fB, fAB;
    bool components = false; // random model, balanced design
    double varA = 0, varB = 0, varAB = 0, varE = 0;
    std::vector<std::vector<int>> n;  // cell counts [1..r][1..c]
    std::vector<double> aMean, bMean; // level means over the other factor [1..r], [1..c]
    std::vector<int> aN, bN;          // and their counts
    meansgraph::MeansTable means;
    PostHocGrid posthoc;
};

Result compute(const Input& input, const Options& options);

// MS_num / MS_den with its p; NA when a df is 0 or the denominator is 0.
FTest ftest(double msNum, int df1, double msDen, int df2);
// One table line after its label: tab 100 SS [6], tab 200 df, tab 250 MS [6]
// ("NA" with df 0), then, with f, tab 350 F [4] and tab 450 p [4]; "<br>".
void tableline(numlib::ReportWriter& w, double ss, int df, double ms, const FTest* f);
std::string report(const Result& r, const Input& input);

// The post hoc grid from the cell statistics of a crossed-model result.
PostHocGrid postHocGrid(const Result& r, PostHoc mode);
// The number of means of the interactions test for an r x c design.
int kprime(int r, int c);

} // namespace univariate::twowayanova
