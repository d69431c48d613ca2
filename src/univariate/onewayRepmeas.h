#pragma once
// Several-sample repeated measures: n subjects (rows) each measured under k
// treatments (columns). The repeated-measures ANOVA with Levene's tests, the
// sphericity corrections, a permutation p and Tukey's pairwise tests; the
// Friedman test with its exact p for small tables; the pairwise Wilcoxon
// signed-rank tests.

#include "base/arrays.h"
#include "base/progress.h"
#include "numlib/pairwise.h"
#include "univariate/twowaynorep.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace univariate::onewayrepmeas {

inline constexpr const char* kSize = "Need at least two columns and three rows for repeated-measures ANOVA";
inline constexpr const char* kMissing = "Missing values not supported for repeated measures ANOVA";
inline constexpr const char* kNoVariance = "Column contains all equal values (no variance)";

using twowaynorep::Table;

struct Options {
    int permutations = 9999; // within-subject shuffles of the permutation test
};

// The ANOVA part; NaN marks a value shown as "NA" (or "N/A" for Levene).
struct Anova {
    double ssGroups = 0.0, ssWithin = 0.0, ssError = 0.0, ssSubjects = 0.0, ssTotal = 0.0;
    int dfGroups = 0, dfWithin = 0, dfError = 0, dfSubjects = 0, dfTotal = 0;
    double F = 0.0, p = 1.0, permP = 1.0;
    double leveneMeanP = 0.0, leveneMedianP = 0.0;
    double gg = 0.0, ggDf1 = 0.0, ggDf2 = 0.0, ggP = 0.0;
    double hf = 0.0, hfDf1 = 0.0, hfDf2 = 0.0, hfP = 0.0;
    TarrayDD tukeyQ, tukeyP; // [i][j], i < j, 1-based
};

struct Friedman {
    double chi2 = 0.0, chi2t = 0.0, chi2c = 0.0, p = 1.0; // NaN when every subject is all ties
    std::optional<double> exactP;                         // only for the tabulated sizes
};

// Pairwise signed-rank tests, symmetric [a][b], 1-based.
struct Wilcoxon {
    TarrayDD P, bonfP, W;
    numlib::pairwise::Marks holm;
};

// Always a result: an ANOVA that cannot be made is anovaError, beside the
// other parts.
struct Result {
    static constexpr bool infallible = true;
    std::string anovaError; // kNoVariance: no ANOVA, the other parts still valid
    Anova anova;
    Friedman friedman;
    Wilcoxon wilcoxon;
    std::vector<std::string> names; // the treatments
    int k = 0;
};

// Everything; the permutation test draws from the shared generator. Throws
// base::Cancelled when the progress callback asks to stop.
Result compute(const Table& t, const Options& options = {}, const base::ProgressCallback& progress = {});

// The Greenhouse-Geisser epsilon (unbounded), from the double-centred covariance matrix.
double greenhouseGeisser(const Table& t);

// The exact null distribution of the Friedman statistic for k treatments and
// n subjects: (statistic, P(statistic >= value)) at every attainable value,
// ascending; the counts of the (k!)^n rank arrangements with `counts`.
std::vector<std::pair<double, double>> friedmanDistribution(int k, int n, std::vector<double>* counts = nullptr);
// The exact p of chi2t for the tabulated sizes (k = 3, n = 3..9; k = 4, n = 3..7).
std::optional<double> friedmanExact(int k, int n, double chi2t);

// The reports (mini-HTML); the ANOVA's only without anovaError.
std::string anovaReport(const Result& r);
std::string friedmanReport(const Result& r);

// The Wilcoxon grid's cells in one display mode.
numlib::pairwise::Cells wilcoxonCells(const Wilcoxon& w, int k, numlib::pairwise::Mode mode);

} // namespace univariate::onewayrepmeas
