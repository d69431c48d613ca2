#pragma once
// UMAP in its dense form: squared distances by one of the 25 indices, a
// fuzzy neighbour graph with a bandwidth per row found by bisection, a
// spectral embedding of the k-nearest-neighbour graph as the start, and
// gradient steps on the cross-entropy between the data-space graph and the
// plane's. The spectral embedding alone is the other method.
//
// All matrices and vectors are 1-based.

#include "base/arrays.h"
#include "base/options.h"
#include "base/progress.h"
#include "multivariate/pco.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace multivariate::umap {

inline constexpr const char* kTooSmall = "At least 2 rows and 2 columns required";
inline constexpr const char* kTooLarge = "UMAP handles maximum 10000 rows";
inline constexpr const char* kInvalidMinDist = "Invalid value for Min dist: enter a number";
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

// The symmetric memberships the gradient uses: for each row the columns,
// ascending, whose membership is at least kKeep, with their values. Smaller
// ones (exp of large distances) are left out: the repulsive sums they enter
// are formed as (sum of all Z) - (sum of P Z), and the dropped terms add up to
// less than kKeep times the first sum, below a tenth of its rounding unit.
inline constexpr double kKeep = 1e-17;

struct Memberships {
    std::int32_t n = 0;
    std::vector<std::size_t> first; // row i's entries: first[i] .. first[i + 1] - 1 (i = 1..n)
    std::vector<std::int32_t> column;
    std::vector<double> value;
    std::size_t size() const { return value.size(); }
};

// The kept entries of a dense symmetric [1..n][1..n] membership matrix.
Memberships sparse(const TarrayDD& P, std::int32_t n);

// The bandwidths of all rows for `target` (sigma_binary_search row by row).
TarrayE bandwidths(const TarrayDD& dist, const TarrayE& rho, std::int32_t n, double target,
                   const base::ProgressCallback& progress = {});

// The kept entries of the symmetrised memberships (R[i][j] + R[j][i]) / 2,
// R[i][j] = exp(-max(0, dist[i][j] - rho[i]) / sigma[i]), formed row by row.
Memberships memberships(const TarrayDD& dist, const TarrayE& rho, const TarrayE& sigma, std::int32_t n);

// The logarithm, exponential and power of the eight-lane gradient, where the
// processor has those instructions (planeFunctions()). For finite x > 0;
// planePow(0, y) = 0.
bool planeFunctions();
double planeLog(double x);
double planeExp(double x);
double planePow(double x, double y);

// The gradient and the cost of the embedding. Nothing of size n x n is kept:
// the plane's similarities are formed from Y as they are needed, a band of
// columns of Z at a time, and each row's sums run in one fixed order, so the
// results are the same on any number of threads.
class Gradient {
public:
    Gradient(Memberships P, std::int32_t n, double a, double b);
    // G := the gradient at Y ([1..n][1..2]).
    void evaluate(const TarrayDD& Y, TarrayDD& G);
    // The sum of the cross-entropy terms at Y.
    double cost(const TarrayDD& Y);
    // Both at Y in one sweep; returns the cost.
    double evaluateWithCost(const TarrayDD& Y, TarrayDD& G);
    // The widest vector forms used (8, 4 or 1 lanes; by default the widest the
    // processor has). The eight-lane pair terms use their own logarithm and
    // power, the narrower forms the library's: the same values to rounding.
    void setVectorForms(int lanes);

private:
    void sweep(const TarrayDD& Y, TarrayDD* G, double* cost);

    Memberships m_P;
    std::int32_t m_n;
    double m_a, m_b;
    std::vector<double> m_band;              // Z[m][l] for m = 1..n and the band's columns l
    std::vector<double> m_zsum;              // the band's column sums of Z
    std::vector<double> m_sums;              // per row, its sums in eight lanes
    std::int32_t m_chunks = 0;               // stretches of columns a band wide
    std::vector<std::uint32_t> m_chunkStart; // per row and stretch, the offset of its first entry
    std::vector<std::int32_t> m_order;       // rows in the order the blocks take them (neighbours together)
    int m_lanes = 1;
    std::vector<double> m_y1, m_y2; // the coordinates by column
};

struct Options {
    std::int32_t index = 0;        // position in numlib::kDistanceNames
    bool umap = false;             // "UMAP"; else "Spectral embedding"
    std::int32_t embedN = 15;      // "Embed neighbors", 1 or more
    bool kernel = false;           // "Embed kernel"
    std::int32_t umapN = 15;       // "UMAP neighbors"
    double minDist = 0.2;          // "Min dist"
    std::int32_t iterations = 100; // "UMAP iterations"
};
// The options as typed, with their boxes' defaults.
inline constexpr base::WholeOption kEmbedNeighbors{.name = "Embed neighbors", .min = 1, .max = 1000000, .initial = 50};
inline constexpr base::WholeOption kUmapNeighbors{.name = "UMAP neighbors", .min = 1, .max = 1000000, .initial = 15};
inline constexpr base::WholeOption kIterations{.name = "UMAP iterations", .min = 0, .max = 1000000, .initial = 100};
inline constexpr base::RealOption kMinDist{.name = "Min dist", .initial = 0.2};
// The first option out of its range, empty when all are accepted.
std::string refusal(const Options& options);

// The selection, as principal coordinates take it.
using Input = pco::Input;

struct Result {
    std::string error; // the distance routine's text (kDistanceFailed when it sent none); nothing else set then
    TarrayDD dist;     // squared distances [1..n][1..n]
    TarrayDD y;        // [1..n][1..2]
    TarrayE costs;     // [1..iterations] cost / 100000
    double a = 0, b = 0;
};

Result compute(const Input& in, const Options& options, const base::ProgressCallback& progress = {});

} // namespace multivariate::umap
