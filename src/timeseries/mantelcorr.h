#pragma once
// The Mantel correlogram of a multivariate sequence (one sample per row): a
// similarity matrix of the rows by one of 24 indices, the mean similarity of
// rows k apart (k = 0 .. M div 2), the absolute cosine transform of the
// centred correlogram, and the scalogram of every pair by mid-position and
// distance, smoothed along position with a window widening with distance.

#include "base/arrays.h"
#include "base/messages.h"
#include "base/progress.h"
#include "graph/core/grcontext.h"
#include "timeseries/correlogram.h"

#include <cstdint>
#include <string>
#include <vector>

namespace timeseries::mantelcorr {

inline constexpr const char* kTwoByTwo = base::kTwoByTwoRequired;
// "Raup-Crick" in the index list: it draws from the shared generator.
inline constexpr std::int32_t kRaupCrickIndex = 16;

// The similarity of rows i and j into cmat by the index at `index` of the
// list without "Mixed" ("Tamura" as its distances); false when the routine
// failed (its message already given) or a user-supplied matrix is too narrow.
bool similarity(std::int32_t index, const TarrayDD& data, std::int32_t M, std::int32_t N, TarrayDD& cmat);

struct Result {
    std::int32_t M = 0;
    std::int32_t K = 0; // M div 2 + 1 lags
    TarrayDD cmat;      // [1..M][1..M]
    TarrayE r;          // [1..K]: lag k in element k + 1
    TarrayE specy;      // [1..K - 1]: frequency index f in element f + 1
    TarrayDD w2;        // [distance][position], MISSING where no pair
    double minsim = 0, maxsim = 0;
    bool failed = false; // the index routine failed: nothing else is valid
};

// cmat, then correlogram, periodogram and scalogram. Checks `progress`
// between the stages and along the scalogram's distances.
Result compute(const TarrayDD& data, std::int32_t M, std::int32_t N, std::int32_t index,
               const base::ProgressCallback& progress = {});
// The three stages on a given matrix.
void correlogram(Result& r);
void computespec(Result& r);
void computearch(Result& r, const base::ProgressCallback& progress = {});

// Row 0 "Lag", "Similarity"; then k and r[k + 1].
std::vector<StringList> fillTable(const Result& r);
// Row 0 "Frequency", "Power"; then f and specy[f + 1].
std::vector<StringList> spectrumFillTable(const Result& r);
void redrawCorr(graph::grcontext& g, const Result& r, correlogram::PlotStyle style);
void redrawSpectrum(graph::grcontext& g, const Result& r);
// The matrix picture with its colour scale and fixed ranges x 0..M, y -M..0.
void redrawArch(graph::grcontext& g, const Result& r);

} // namespace timeseries::mantelcorr
