#pragma once
// The three plots of the principal components window, built as graph objects
// from a computation's result: the scatter of the scores with biplot and
// triplot vectors and the ordination overlays, the loadings of one component
// as bars, and the scree plot with the broken stick.

#include "multivariate/ordscatter.h"
#include "multivariate/pca.h"

#include "graph/core/grcontext.h"

#include <cstdint>

namespace multivariate::pcaplots {

inline constexpr std::uint32_t kGreen = 0xFF008000u;
inline constexpr std::uint32_t kBlue = 0xFF0000FFu;
inline constexpr std::uint32_t kRed = 0xFFFF0000u;
inline constexpr std::uint32_t kCyan = 0xFF00FFFFu;
inline constexpr std::uint32_t kBlack = 0xFF000000u;

struct ScatterOptions {
    std::int32_t x = 1;      // component on the x axis
    std::int32_t y = 2;      // component on the y axis
    bool eigenscale = false; // "Eigenvalue scale"
    bool biplot = false;
    bool triplot = false;
    bool labels = false; // "Row labels" shown (they are always added)
    bool hulls = false;
    bool ellipses = false;
    bool tree = false;
    bool grouplabels = false;
};

// 1 / sqrt(d[k]), 0 when d[k] is 0: the "Eigenvalue scale" factor.
double scalefactor(const pca::Result& r, std::int32_t k);

// The scatter plot's objects and axis labels. colnames are the selection's
// column names (supplementary ones first).
void buildscatter(graph::grcontext& g, const pca::Result& r, const ordscatter::Rows& rows, const StringList& colnames,
                  const ScatterOptions& options);

// The loadings of component k as bars with the variables' names; bootstrap
// intervals with coefficients only.
void buildloadings(graph::grcontext& g, const pca::Result& r, const StringList& colnames, std::int32_t k,
                   bool correlations);

// The percentages of variance, their bootstrap intervals and the broken stick.
void buildscree(graph::grcontext& g, const pca::Result& r, bool brokenstick);

} // namespace multivariate::pcaplots
