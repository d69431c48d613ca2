#pragma once
// Principal components analysis of a selection: missing cells filled by
// column means or by iterated rank-2 reconstruction, optional removal of the
// differences between groups (within) or of everything but them (between),
// centring and optional standardising, the axes from a singular value
// decomposition of the data, Bartlett's sphericity test and the
// Kaiser-Meyer-Olkin measure, correlations of supplementary variables with
// the scores, and percentile intervals from a bootstrap of the rows.
//
// All matrices and vectors are 1-based; the missing value is MISSING.

#include "base/messages.h"
#include "base/arrays.h"
#include "base/options.h"
#include "base/progress.h"
#include "numlib/records.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace multivariate::pca {

inline constexpr const char* kTooSmall = base::kTwoByTwoRequired;
inline constexpr const char* kTooManyColumns = "PCA handles maximum 10,000 columns";
inline constexpr const char* kNoValues = "No values for variable "; // + name [+ kInGroup + group]
inline constexpr const char* kInGroup = " in group ";
inline constexpr const char* kZeroVarianceInColumn = "Zero variance in column"; // + " " + the column
inline constexpr const char* kTotalVarianceZero = "Total variance is zero";
inline constexpr const char* kBootGroupsRefused = "Bootstrapping not yet supported for within- or between-group PCA";
inline constexpr const char* kZeroVariance = "Zero variance";
inline constexpr const char* kInReplicate = " in bootstrap replicate"; // after a zero-variance text
inline constexpr const char* kBootTotalVarianceZero = "Total variance is zero in bootstrap replicate";
inline constexpr const char* kBootTooLarge = "Bootstrap N is too large for the memory available";
inline constexpr const char* kSphericityFailed = "Sphericity tests failed<br>";

inline constexpr std::int32_t kMaxColumns = 10000;
inline constexpr std::int32_t kMaxBootstrap = 1'000'000;
// The replicate loadings kept for the intervals may take at most this much.
inline constexpr double kBootStoreLimit = 2.0 * 1024 * 1024 * 1024;

enum class MatrixType { VarCovar = 0, Correlation = 1 };
enum class GroupMode { Disregard = 0, Within = 1, Between = 2 };
enum class MissingMode { Mean = 0, Iterative = 1 };

// The leading supplementary columns; at most the selection's columns
// (supplementaryRefusal).
inline constexpr base::WholeOption kSupplementary{.name = "Suppl. vars", .min = 0, .max = kMaxColumns, .initial = 0};
// Bootstrap replicates; 0 runs none.
inline constexpr base::WholeOption kBootstrap{.name = "Bootstrap N", .min = 0, .max = kMaxBootstrap, .initial = 0};

// The refusal of `envn` supplementary columns of a selection of N columns
// (kSupplementary's words, its upper bound lowered to N); empty when
// accepted.
std::string supplementaryRefusal(std::int32_t envn, std::int32_t N);

struct Options {
    MatrixType matrix = MatrixType::VarCovar; // "Variance-covariance" or "Correlation"
    GroupMode groups = GroupMode::Disregard;  // ignored unless the selection has 2 or more groups
    MissingMode missing = MissingMode::Mean;  // how missing cells of the active columns are filled
    std::int32_t envn = 0;                    // leading supplementary columns (kSupplementary)
    std::int32_t bootn = 0;                   // bootstrap replicates (kBootstrap)
};

// The selection: arr[1..M][1..N] with MISSING cells, the column names, and
// the first group column (group numbers 1..ngroups per row, 0 or anything
// else for none).
struct Input {
    TarrayDD arr;
    std::int32_t M = 0;
    std::int32_t N = 0;
    StringList colnames; // entry j - 1 for column j
    TarrayI groups;      // [1..M]
    std::int32_t ngroups = 0;
    StringList groupnames; // entry g - 1 for group g
};

// A copy of the selection record's matrix, names and first group column.
Input inputOf(const numlib::Tmyarray& record);

struct Result {
    std::string error; // the failure's text; empty on success
    std::int32_t M = 0;
    std::int32_t p = 0; // active variables, N - envn
    std::int32_t envn = 0;
    std::int32_t nrow = 0;    // rows of the decomposed matrix
    std::int32_t numcomp = 0; // components reported
    std::int32_t listed = 0;  // components offered in the component lists (eigenvalue >= 1e-30)
    std::int32_t nmiss = 0;   // missing cells among the active columns
    bool correlation = false;
    TarrayE d;        // [1..p] eigenvalues, descending
    TarrayDD V;       // [1..p][1..p] loadings, column k for component k
    TarrayDD arr;     // [1..M][1..p] the imputed, centred (standardised) active data
    TarrayE varx;     // [1..p] variance of each column of the decomposed matrix
    TarrayDD envcorr; // [1..envn][1..numcomp]
    double total = 0; // sum of |d[k]|, k = 1..numcomp
    double det = 0;   // the eigenvalues' product (var-covar: each over their mean)
    // The KMO measure; NaN where it cannot be computed.
    double kmo = std::numeric_limits<double>::quiet_NaN();
    std::string sphericity; // the report (mini-HTML)
    // Bootstrap: bootn as it ran (0 when refused or not asked for); the
    // intervals hold 0 when it ended early.
    std::int32_t bootn = 0;
    bool bootRefused = false;        // groups chosen with bootn > 0
    TarrayE booteiglo, booteighi;    // [1..p]
    TarrayDD bootloadlo, bootloadhi; // [1..p][1..p]
    bool bootDone = false;           // the intervals were filled
};

// The whole analysis. Messages that do not end it ("Zero variance", the
// bootstrap's refusal and its early ends) go to the message sink; a failure
// leaves its text in error. With bootn > 0 the resamples draw from the
// platform generator; progress moves at every replicate when bootn is a
// multiple of 100 and is asked (at 0) otherwise, so a cancel ends the run.
Result compute(const Input& in, const Options& options, const base::ProgressCallback& progress = {});

// The Pearson correlation of column un of u with column vn of v over the
// rows 1..M where both are present; "Zero variance" to the message sink and
// 0 when either has no spread.
double corrvec(const TarrayDD& u, const TarrayDD& v, std::int32_t M, std::int32_t un, std::int32_t vn);

// The score of row i on component k: sum over j of arr[i][j] V[j][k],
// missing cells left out.
double score(const TarrayDD& arr, const TarrayDD& V, std::int32_t p, std::int32_t i, std::int32_t k);

// The loading of active variable j on component k as a correlation:
// sqrt(V[j][k]^2 d[k] / var_j) with the sign of V[j][k], var_j the variance of
// column j of the decomposed matrix; 0 when var_j is 0.
double loadingcorrelation(const Result& r, std::int32_t j, std::int32_t k);

// Broken-stick percentages of n components: b[k] = (100 / n) sum_{i=k..n} 1/i.
TarrayE brokenstick(std::int32_t n);

// Fills the missing cells of arr[1..M][1..p] by iterated reconstruction from
// the leading min(2, p) singular triplets of the centred (correlation:
// standardised) data. Returns the number of reconstructions made (at most
// 101), 0 when it stopped before the first; err is set to 1 when a
// decomposition failed. nmiss receives the number of missing cells. With
// correlation, a column (1..p) whose values do not vary stops it: its number
// goes to zeroColumn where one is given, else kZeroVarianceInColumn to the
// message sink.
std::int32_t iterate_missing(TarrayDD& arr, std::int32_t M, std::int32_t p, bool correlation, std::int32_t& nmiss,
                             int& err, std::int32_t* zeroColumn = nullptr);

// Matches the replicate's axes (eigenvalues e[1..p], loadings Vb) to the
// reference loadings V: for j = 1..p the replicate axis k >= j most
// correlated (in absolute value) with V's column j moves to j, then each axis
// is reflected to correlate positively. Where either loading vector has no
// spread the absolute inner product decides and its sign reflects.
void matchaxes(TarrayE& e, TarrayDD& Vb, const TarrayDD& V, std::int32_t p);

// The mean of the present values of column j of a over rows 1..n (0 when
// none); count receives their number.
double presentMean(const TarrayDD& a, std::int32_t n, std::int32_t j, std::int32_t& count);
// Subtracts from each present value of columns 1..p its column's mean of present values.
void centrePresent(TarrayDD& a, std::int32_t n, std::int32_t p);
// kNoValues + the name of the selection's column [+ kInGroup + the group's name].
std::string noValuesText(const Input& in, std::int32_t column, std::int32_t group);
// kZeroVarianceInColumn and the selection's column: its name, or, for a
// column without one, "<number> of the selection" [+ kInReplicate].
std::string zeroVarianceText(const Input& in, std::int32_t column, bool replicate = false);
// The group (1..ngroups) of row i, 0 for none.
std::int32_t groupOfRow(const Input& in, std::int32_t i);
// The matrix a group mode decomposes, from arr[1..M][1..p] (the selection's
// columns envn + 1 ..): Within, every present value less its group's mean,
// then centred; Between, the group means centred on their mean (nrow rows).
// The "No values" text when a group has no value in a column, else empty.
std::string groupMatrix(const Input& in, const TarrayDD& arr, std::int32_t p, std::int32_t envn, GroupMode mode,
                        TarrayDD& X, std::int32_t& nrow);

// What a run decomposes from the filled arr[1..M][1..p]: with groups,
// groupMatrix's X of nrow rows (or its refusal in error); without, X empty
// and nrow = M. The bootstrap runs only without groups and with bootn > 0,
// from the copy of arr in bootfrom.
struct GroupedRows {
    std::string error;
    bool boot = false;
    TarrayDD bootfrom;
    TarrayDD X;
    std::int32_t nrow = 0;
};
GroupedRows groupRows(const Input& in, const TarrayDD& arr, std::int32_t M, std::int32_t p, std::int32_t envn,
                      GroupMode mode, std::int32_t bootn);

// The components of eigenvalues d[1..p] (descending) from nrow decomposed
// rows: numcomp = min(p, nrow - 1), listed = those before the first
// eigenvalue below 1e-30, total = sum |d[1..numcomp]|.
struct ComponentCounts {
    std::int32_t numcomp = 0;
    std::int32_t listed = 0;
    double total = 0;
};
ComponentCounts componentCounts(const TarrayE& d, std::int32_t p, std::int32_t nrow);
// The principal components of the centred rows X[1..nrow][1..p] by singular
// value decomposition: d[1..p] = w^2 / (nrow - 1) in descending order with
// the columns of V; false (after "SVD did not converge" unless silent) when
// the decomposition fails.
bool decomposeRows(TarrayDD X, std::int32_t nrow, std::int32_t p, TarrayE& d, TarrayDD& V, bool silent);

// The counts of d[1..p] from nrow rows and, when their total is not zero,
// the loadings' signs settled (signloadings); false for a zero total.
bool settleComponents(const TarrayE& d, TarrayDD& V, std::int32_t p, std::int32_t nrow, ComponentCounts& counts);

// settleComponents on a result's d and V, its numcomp, listed and total set
// from the counts.
template <class Result>
bool settleInto(Result& r, std::int32_t p, std::int32_t nrow)
{
    ComponentCounts counts;
    const bool varies = settleComponents(r.d, r.V, p, nrow, counts);
    r.numcomp = counts.numcomp;
    r.listed = counts.listed;
    r.total = counts.total;
    return varies;
}

// Whether the bootstrap of a result is to run: one asked for (bootn > 0) where
// it cannot run (not `boot`: the groups are used) is refused with its message
// and bootRefused set; one that runs takes bootn over into the result.
template <class Result>
bool bootstrapAllowed(Result& r, std::int32_t bootn, bool boot)
{
    if (bootn > 0 && !boot) {
        base::showError(kBootGroupsRefused);
        r.bootRefused = true;
        return false;
    }
    if (boot)
        r.bootn = bootn;
    return boot;
}

// Negates every column of V[1..p][1..p] whose entries sum to less than 0.
void signloadings(TarrayDD& V, std::int32_t p);

// One loading vector (column k of a [1..p][..] matrix) copied out with its
// sum, sum of squares and sum of squared deviations, each taken in row order;
// flat when the deviations are rounding noise (<= 1e-12 of the squares).
struct LoadingColumn {
    std::vector<double> v;
    double sum = 0;
    double sq = 0;
    double ss = 0;
    bool flat = true;
};
LoadingColumn loadingColumn(const TarrayDD& m, std::int32_t p, std::int32_t k);
// The Pearson correlation of two loading vectors of p entries; none when
// either has no spread (a sum of squared deviations of 0).
std::optional<double> loadingCorrelation(const LoadingColumn& a, const LoadingColumn& b, std::int32_t p);

// Percentile positions (from 1) of B sorted values: trunc(0.025 B) + 1 and
// trunc(0.975 B), each between 1 and B.
std::pair<std::int32_t, std::int32_t> percentilePositions(std::int32_t B);

// How a bootstrap of the rows ended.
enum class ReplicateEnd { Done, Failed, ZeroTotal };
// The eigenvalues e[1..p] (descending, matched to the reference axes) of one
// centred resample; false when its decomposition failed. Runs on any thread.
using ReplicateAxes = std::function<bool(TarrayDD&& centred, TarrayE& e)>;
// The percentages of variance of components 1..nc in B resamples of the rows
// of from[1..M][1..p], perc[(c - 1) B + b - 1] = 100 e[c] / sum |e[1..nc]|.
// The rows are drawn from the platform generator on the calling thread in the
// order of a serial loop, a block of replicates at a time, and the blocks'
// decompositions run on every core. Progress (and the cancel query) at every
// block, the done count rounded down to a multiple of progressEvery. Returns
// the end of the first replicate, in serial order, that failed or had no
// variance (the rows of its whole block drawn), else Done.
ReplicateEnd bootstrapPercentages(const TarrayDD& from, std::int32_t M, std::int32_t p, std::int32_t nc, std::int32_t B,
                                  const ReplicateAxes& axes, std::vector<double>& perc,
                                  const base::ProgressCallback& progress, std::int32_t progressEvery);
// lo[c], hi[c], c = 1..nc: the sorted percentages at percentilePositions(B).
void percentileBounds(const std::vector<double>& perc, std::int32_t nc, std::int32_t B, TarrayE& lo, TarrayE& hi);

// The Kaiser-Meyer-Olkin measure of the correlation matrix R[1..p][1..p]; 0
// when R cannot be inverted or a partial correlation is not defined.
double kmo(const TarrayDD& R, std::int32_t p);

// The sphericity report for the determinant and KMO value.
std::string sphericitytests(bool correlation, double det, double kmo, std::int32_t M, std::int32_t numcomp);

} // namespace multivariate::pca
