#pragma once
// Q-mode factor analysis: rows scaled to unit length, the principal
// components of the taxa cross-products, varimax on the first factors and,
// with an environmental first column, a quadratic regression of the variable
// on the samples' factor loadings (the transfer function), its
// cross-validation, and its application to other samples through the
// transfer-function file. An undefined value is NaN ("NA").

#include "base/arrays.h"
#include "base/progress.h"
#include "multivariate/tffile.h"

#include <cstdint>
#include <string>

namespace multivariate::cabfac {

inline constexpr const char* kTooFewTaxa = "At least two taxa required";
inline constexpr double kEigenFloor = 1e-4; // smaller eigenvalues are not retained
inline constexpr std::int32_t kMaxRetained = 10;

struct Input {
    TarrayDD arr; // [1..numrows][1..numcolumns]
    std::int32_t numrows = 0, numcolumns = 0;
    StringList rownames, colnames;
    bool hasenv = false; // the first column is the environmental variable
};

// The scaled data and their eigenanalysis.
struct Prepared {
    std::string error;         // a refusal; nothing else valid
    std::int32_t m = 0, n = 0; // samples, taxa
    bool hasenv = false;
    TarrayE env;    // [1..m] with hasenv
    TarrayDD abund; // [1..m][1..n] rows scaled to unit length
    TarrayE lambda; // [1..n] eigenvalues, descending
    TarrayDD fpca;  // [1..n][1..n] column k the eigenvector of lambda[k]
    double eigtotal = 0;
    std::int32_t eigensretain = 0; // eigenvalues >= 1e-4, at most 10
    std::int32_t maxFactors = 0;   // min(n, 10, eigensretain)
    std::int32_t factors = 0;      // the first choice: 4, or fewer when fewer are allowed
};

// The checks (missing cells, fewer than two taxa, a row of zeros) and the eigenanalysis.
Prepared prepare(const Input& in);

struct Model {
    std::string error; // the regression's singular matrix: b and yhat NA
    std::int32_t factorsn = 0;
    TarrayDD uss; // [1..n][1..factorsn] rotated eigenvectors
    TarrayDD a;   // [1..n][1..factorsn] taxa's factor scores, sqrt(n) uss
    TarrayDD f;   // [1..m][1..factorsn] samples' loadings
    TarrayE b;    // [1..K] with hasenv: intercept, squares, cross-products, linear terms
    TarrayE yhat; // [1..m] with hasenv: fitted values
};

// The rotation and, with the variable, the transfer function; factorsn in 1..maxFactors.
Model compute(const Prepared& p, std::int32_t factorsn);

enum class CrossValidation { None, LeaveOneOut, TenFold, FiveFold, TwoFold };

// The folds of a k-fold cross-validation draw one permutation from the
// shared generator; leave-one-out draws nothing.
bool drawsRandom(CrossValidation cv);

// The reconstructed values [1..m]: the fitted values for None, else each
// sample's value from the model fitted without its fold (NaN when that fit
// fails or retains fewer eigenvalues than factorsn). Progress per fold.
TarrayE crossvalidate(const Prepared& p, const Model& full, CrossValidation cv,
                      const base::ProgressCallback& progress = {});

// The samples of cross-validated values [1..m] without an estimate (their
// fold could not be fitted: most often fewer training samples than the
// k(k + 3)/2 + 1 coefficients of k factors), and what the window says of
// them (empty when every sample has one).
struct Missing {
    std::int32_t count = 0;
    bool all = false; // no sample has an estimate
    std::string text;
};
Missing missingEstimates(const TarrayE& estimate, std::int32_t m, std::int32_t factors);

// r^2 of the pairs present, r clipped to [-1, 1], and the root mean square
// difference (NaN without pairs).
struct Fit {
    double r2 = 0, rmse = 0;
};
Fit fitOf(const TarrayE& observed, const TarrayE& estimate, std::int32_t m);

// The file's contents for a fitted model.
tffile::TransferFunction transferFunction(const Prepared& p, const Model& model);

// The reconstructions [1..rows] of the rows of arr (columns 1..tf.n) from a
// read file: the rotation rebuilt from the stored training rows. A row of
// zeros, a missing cell or a failed rotation gives NaN.
TarrayE reconstruct(const tffile::TransferFunction& tf, const TarrayDD& arr, std::int32_t rows);

} // namespace multivariate::cabfac
