#pragma once
// The three plots of the landmark principal components, as graph objects:
// the scores on two components with the biplot and the ordination overlays,
// the mean shape deformed along one component with vectors, links and a
// thin-plate-spline grid, and the scree plot with bootstrap bars and the
// broken stick. The callers supply what differs between landmark windows:
// scores, loadings, mean shape and percentages.

#include "graph/core/grcontext.h"
#include "multivariate/ordscatter.h"
#include "numlib/symdist.h"

#include <cstdint>
#include <vector>

namespace geometry::landplots {

inline constexpr std::uint32_t kGreen = 0xFF008000u;
inline constexpr std::uint32_t kBlue = 0xFF0000FFu;
inline constexpr std::uint32_t kRed = 0xFFFF0000u;
inline constexpr std::uint32_t kBlack = 0xFF000000u;

struct ScatterOptions {
    std::int32_t cx = 1; // component numbers, for the axis titles
    std::int32_t cy = 2;
    bool biplot = false;
    bool labels = false; // "Row labels" shown (they are always added)
    bool hulls = false;
    bool ellipses = false;
    bool tree = false;
    bool grouplabels = false;
    // The spanning tree's distances between rows 1..M; null: in the plotted plane.
    const numlib::SymmetricDistances* distmat = nullptr;
};

// The score plot of rows 1..M at (x[r], y[r]). The biplot draws, for each
// column j, a green line from the origin to f (bx[j], by[j]) and the blue name
// colnames[j - 1] there, f = 0.7 x the range of y; bx, by are the loadings
// already multiplied by the axes' scale factors. Both axes autoscaled.
void columnsPlot1(graph::grcontext& g, const TarrayE& x, const TarrayE& y, const multivariate::ordscatter::Rows& rows,
                  const TarrayE& bx, const TarrayE& by, const StringList& colnames, const ScatterOptions& options);

// The grid rectangle of the deformation plot, taken once per computation.
struct GridFrame {
    bool taken = false;
    double xstart = 0, ystart = 0, xend = 0, yend = 0;
};

struct DeformOptions {
    double score = 0; // s
    bool vectors = true;
    bool grid = true;       // thin-plate-spline grid
    bool expansion = false; // expansion factors (only while s != 0)
    bool links = true;
    std::int32_t gridlines = 20;
    std::uint32_t vectorColour = kBlack;
    double vectorWidth = 3; // -1: the graph's default
};

// The deformation plot of k = meanshape's length div 2 landmarks: targets
// mean + s L as black dots, the links between targets, the grid from the
// mean shape to the targets over the frame (taken from the autoscaled dots and
// links at the first drawing with the grid on), and the vectors from each mean
// landmark to its target (black, width 3, unless set). Axes and frame off, both autoscaled, one scale for
// x and y (equalaspect). mean and L are 1-based
// over the N coordinates x1, y1, x2, ...
void columnsPlot2(graph::grcontext& g, const TarrayE& mean, const TarrayE& L, std::int32_t N,
                  const std::vector<std::vector<int>>& links, const DeformOptions& options, GridFrame& frame);

// The scree plot of the percentages p[1..n]: a blue line with dots, the
// bootstrap bars lo..hi when given, the red dash-dot broken stick; x range
// 0..n + 1 and mintick n + 2 for n <= 18, titles "Component", "Eigenvalue %".
void columnsPlot3(graph::grcontext& g, const TarrayE& p, std::int32_t n, const TarrayE* lo, const TarrayE* hi,
                  bool brokenstick);

} // namespace geometry::landplots
