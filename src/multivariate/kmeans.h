#pragma once
// K-means clustering on Euclidean distance: initial centres drawn as rows
// from the platform generator, then Lloyd's alternation of assignment (ties
// to the lowest cluster) and centroid steps.

#include "base/arrays.h"
#include "base/platformrandom.h"
#include "base/progress.h"

#include <cstdint>
#include <string>
#include <vector>

namespace multivariate::kmeans {

inline constexpr std::int32_t kMaxDraws = 1'000'001;
inline constexpr std::int32_t kMaxPasses = 1'000'001;
// The refusal of a cluster count above the number of distinct rows.
inline constexpr const char* kFewerDistinctRows = "Fewer distinct rows than clusters";

// Missing cells replaced by their column's mean; a column without values
// gives "No valid data in column <name>".
std::string fillMissing(TarrayDD& arr, std::int32_t n, std::int32_t d, const StringList& colnames);

// How many different rows arr[1..n][1..d] holds.
std::int32_t distinctRows(const TarrayDD& arr, std::int32_t n, std::int32_t d);

// The rows (1..n) that become the nc initial centres: each drawn as
// 1 + rng.random(n), drawn again while it lies at distance 0 from a centre
// already chosen (at most 1,000,001 draws; the first centre and nc = 1 take
// the first draw).
std::vector<std::int32_t> initialRows(const TarrayDD& arr, std::int32_t n, std::int32_t d, std::int32_t nc,
                                      base::PlatformRandom& rng);

struct Result {
    TarrayI c;        // [1..n] cluster of each row
    double wgss = 0;  // within-group sum of squares
    double totss = 0; // total sum of squares about the grand mean
    std::int32_t passes = 0;
};

// Lloyd's passes from the given initial rows. A cluster emptied by a pass
// keeps its previous centre. Progress per pass.
Result lloyd(const TarrayDD& arr, std::int32_t n, std::int32_t d, const std::vector<std::int32_t>& initial,
             const base::ProgressCallback& progress = {});

// The grid's "F:" and "Var %:" texts with 5 significant digits ("0"/"0" for
// one cluster, "inf"/"100" when wgss is 0).
std::pair<std::string, std::string> ratioTexts(const Result& r, std::int32_t nc);

} // namespace multivariate::kmeans
