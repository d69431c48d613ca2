#pragma once
// The modern analogue technique: an environmental variable estimated for
// downcore samples from the modern samples most similar in taxon composition
// (eight dissimilarity measures, a distance threshold, three weightings and
// the jump rule), its leave-one-out cross-validation and RMSEP; and the
// exploratory pieces beside it: the automatic threshold, the semivariogram of
// the variable against dissimilarity with four models and their least-squares
// fit. All arrays are 1-based; missing taxon cells are skipped.

#include "base/arrays.h"
#include "base/options.h"
#include "base/progress.h"

#include <array>
#include <cstdint>
#include <limits>
#include <string>

namespace multivariate::mat {

inline constexpr const char* kTooFewPoints = "Too few points to calculate F and p";

inline constexpr std::array<const char*, 8> kMeasureNames = {"Manhattan",    "Squared Euclidean",  "Squared cosine",
                                                             "Canberra",     "Sqrd std Euclidean", "Squared chord",
                                                             "Squared chi2", "Bray-Curtis"};
inline constexpr int kSquaredChord = 5;
inline constexpr std::array<const char*, 3> kWeightNames = {"Equal", "Inverse dissimilarity", "Inverse rank"};
inline constexpr std::array<const char*, 4> kModelNames = {"Spherical", "Exponential", "Gaussian", "Cubic"};

// The samples as proportions: modern rows 1..nmod with their values, downcore
// rows 1..npal.
struct Data {
    std::int32_t ntax = 0, nmod = 0, npal = 0;
    TarrayDD modernarr; // [1..nmod][1..ntax]
    TarrayDD palarr;    // [1..npal][1..ntax]
    TarrayE env;        // [1..nmod]
};

// Splits and checks the selection arr[1..numrows][1..numcolumns] (first
// column the variable) and rescales every row to proportions over its present
// taxon cells. error: the layout messages, no downcore rows, or "Row " + name
// + " has sum zero - please remove".
struct Prepared {
    std::string error;
    Data data;
};
Prepared prepare(const TarrayDD& arr, std::int32_t numrows, std::int32_t numcolumns, const StringList& rownames);

// dist[i][j] = dissimilarity of row i of arr1 (1..M1) to row j of arr2
// (1..M2) under measure 0..7, over the taxa present in both.
void dissimilarity(int measure, TarrayDD& dist, const TarrayDD& arr1, std::int32_t M1, const TarrayDD& arr2,
                   std::int32_t M2, std::int32_t ntax);

// The two dissimilarity matrices and the threshold they give.
struct Distances {
    int measure = kSquaredChord;
    TarrayDD moddist;     // [1..nmod][1..nmod]
    TarrayDD crossdist;   // [1..npal][1..nmod]
    TarrayE moddist_vec;  // [1..ndist] pairwise dissimilarities, ascending
    double threshold = 0; // the automatic threshold as its edit shows it (4 significant digits)
    static constexpr bool infallible = true;
};
Distances newdistance(const Data& d, int measure, const base::ProgressCallback& progress = {});

// The threshold of the sorted pairwise dissimilarities: the element at
// position Trunc(0.1 ndist), at least 1.
double compute_threshold(const TarrayE& sorted, std::int32_t ndist);

struct Options {
    int weighting = 0;        // "Weighting": 0 Equal, 1 Inverse dissimilarity, 2 Inverse rank
    std::int32_t nretain = 5; // "N analogs", >= 1; more than available uses all
    double threshold = 0;     // "Dist. thresh."
    bool jump = false;        // "Jump method"
    double jumplevel = 0;     // "Jump level", percent
};
inline constexpr base::WholeOption kAnalogs{
    .name = "N analogs", .min = 1, .max = std::numeric_limits<std::int32_t>::max(), .initial = 5};
inline constexpr base::RealOption kJumpLevel{.name = "Jump level"};
inline constexpr base::RealOption kThreshold{.name = "Dist. thresh."};

// Estimates for targets 1..Mpal from rows of dist (their dissimilarities to
// the Mmod modern samples) and the modern values; leaveout drops each
// target's first sorted entry (itself).
void recon(const TarrayDD& dist, const TarrayE& modenv, TarrayE& palenv, std::int32_t Mmod, std::int32_t Mpal,
           bool leaveout, const Options& options, const base::ProgressCallback& progress = {});

struct Result {
    std::string error;   // kAnalogs' refusal of the options; empty: the estimates hold
    TarrayE modreconenv; // [1..nmod] leave-one-out estimates
    TarrayE palreconenv; // [1..npal] reconstructions
    double rmsep = 0;
};
Result compute(const Data& d, const Distances& dist, const Options& options,
               const base::ProgressCallback& progress = {});

// --- Semivariogram ---------------------------------------------------------

struct Semivariogram {
    TarrayE dvec, svec; // [1..pairsN] dissimilarity and semivariance of each pair
    std::int32_t pairsN = 0;
    std::int32_t numbins = 10;
    TarrayE bindvec, binsvec; // [1..filled] mean dissimilarity and semivariance of the bins holding pairs
    std::int32_t filled = 0;  // bins holding pairs, in order; an empty class has no point
    double maxxsemi = 0;
    int model = 0; // 0 spherical, 1 exponential, 2 Gaussian, 3 cubic
    double nugget = 0, scale = 0, range = 0;
    static constexpr bool infallible = true;
};
// The model's parameters and the bin count as typed.
inline constexpr base::RealOption kNugget{.name = "Nugget"};
inline constexpr base::RealOption kRange{.name = "Range"};
inline constexpr base::RealOption kScale{.name = "Scale"};
inline constexpr base::WholeOption kBins{
    .name = "Bins", .min = 1, .max = std::numeric_limits<std::int32_t>::max(), .initial = 10};

// The pairs in order (l = 2..nmod, m = 1..l-1), 10 bins, and the starting
// nugget 0, range 0.8 max dissimilarity, scale the largest bin mean.
Semivariogram prepareSemivariogram(const Data& d, const Distances& dist);
void calcbins(Semivariogram& s);
double semimodel(double x, int model, double nugget, double scale, double range);
// p[1] = 1, p[2] = the model's shape at x (nugget 0, scale 1).
void func(double x, int model, double range, TarrayE& p);

struct Fit {
    TarrayE a; // [1..ma]
    double chisq = 0, r2 = 0, F = 0;
    bool tooFew = false; // ndata <= ma: F is 0
};
// Least squares of y[1..ndata] on the two basis functions of func at x.
Fit svdfit(const TarrayE& x, const TarrayE& y, std::int32_t ndata, int model, double range);

// The grid search over the 4 models and 1001 ranges from 0.5 to 1.5 times
// the largest dissimilarity; the first strict minimum of chisq wins. Sets the
// model, range, nugget and scale of s. tooFew: some fit had too few points.
void optimize(Semivariogram& s, bool& tooFew);

// Sum over the bins of (binsvec - model at bindvec)^2.
double sserror(const Semivariogram& s);

} // namespace multivariate::mat
