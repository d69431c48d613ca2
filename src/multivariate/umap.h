#pragma once
// UMAP in its dense form: squared distances by one of the 25 indices, a
// fuzzy neighbour graph with a bandwidth per row found by bisection, a
// spectral embedding of the k-nearest-neighbour graph as the start, and
// gradient steps on the cross-entropy between the data-space graph and the
// plane's. The spectral embedding alone is the other method.
//
// All matrices and vectors are 1-based.

#include "base/arrays.h"
#include "base/progress.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace multivariate::umap {

inline constexpr const char* kTooSmall = "At least 2 rows and 2 columns required";
inline constexpr const char* kTooLarge = "UMAP handles maximum 10000 rows";
inline constexpr const char* kInvalidMinDist = "Invalid value for Min dist";
inline constexpr std::int32_t kMaxRows = 10000;

// The proposed neighbour counts for n rows.
std::int32_t proposeEmbed(std::int32_t n);
std::int32_t proposeUmap(std::int32_t n);

// "Min dist" read with the other separator turned into `separator`.
std::optional<double> readMinDist(std::string_view text, char separator);

// a and b of 1 / (1 + a x^(2b)) fitted to the 1000-point curve of min_dist.
void find_ab(double& a, double& b, double min_dist);

// The bandwidth of row `row` of the squared distances for `target`:
// 20 halvings of [0, 1000] at most, the last midpoint kept.
double sigma_binary_search(const TarrayDD& dist, const TarrayE& rho, std::int32_t n, std::int32_t row, double target);

// The spectral embedding [1..n][1..2] of the n_neighb-nearest-neighbour graph.
TarrayDD SpectralEmbedding(const TarrayDD& dist, std::int32_t n, std::int32_t n_neighb, bool kernel,
                           const base::ProgressCallback& progress = {});

// The work of the gradient steps, allocated once.
class Gradient {
public:
    Gradient(const TarrayDD& P, std::int32_t n, double a, double b);
    // G := the gradient at Y ([1..n][1..2]); the product (1 - P) Z is split
    // by rows among the cores, each entry summed in one order.
    void evaluate(const TarrayDD& Y, TarrayDD& G);
    // The sum of the cross-entropy terms at Y (uses the work matrices).
    double cost(const TarrayDD& Y);

private:
    const TarrayDD& m_P;
    std::int32_t m_n;
    double m_a, m_b;
    TarrayDD m_Z, m_Q;
};

struct Options {
    std::int32_t index = 0;       // position in numlib::kDistanceNames
    bool umap = false;            // "UMAP"; else "Spectral embedding"
    std::int32_t embedN = 15;     // "Embed neighbors", 1 or more
    bool kernel = false;          // "Embed kernel"
    std::int32_t umapN = 15;      // "UMAP neighbors"
    double minDist = 0.2;         // "Min dist"
    std::int32_t iterations = 100; // "UMAP iterations"
};

struct Input {
    TarrayDD arr;
    std::int32_t n = 0;
    std::int32_t dims = 0;
    StringList datatypes;
    void* owner = nullptr;
};

struct Result {
    bool ok = false;
    TarrayDD dist;          // squared distances [1..n][1..n]
    TarrayDD y;             // [1..n][1..2]
    TarrayE costs;          // [1..iterations] cost / 100000
    double a = 0, b = 0;
};

Result compute(const Input& in, const Options& options, const base::ProgressCallback& progress = {});

} // namespace multivariate::umap
