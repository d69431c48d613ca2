#pragma once
// The principal components' 3-D scatter: the scores on components 1 to 3
// (times the eigenvalue scale factors when asked) as the shared scatter
// scene with the titles "PC 1" to "PC 3", and the biplot vectors from the
// data origin, 0.7 times the padded range of component 2 times the loadings.

#include "multivariate/pca.h"
#include "numlib/records.h"
#include "graph/view3d/scatter3d.h"
#include "graph/view3d/scene.h"

namespace multivariate::pca3d {

struct Options {
    bool eigenscale = false; // "Eigenvalue scale"
    graph::view3d::scatter::Display display = graph::view3d::scatter::Display::Bubbles;
    double sizePercent = 100;
    bool biplot = false;
};

// The scores of row i (1-based) on components 1 to 3, scaled as asked.
graph::view3d::Vec3 scores(const pca::Result& r, std::int32_t i, bool eigenscale);
// The data end of the biplot vector of active variable j.
graph::view3d::Vec3 biplotEnd(const pca::Result& r, const graph::view3d::scatter::Frame& frame, std::int32_t j,
                              bool eigenscale);

// Clears the scene and builds it from a result with at least 3 components;
// sizes and visibility follow the options.
graph::view3d::scatter::Frame build(graph::view3d::Scene& scene, const pca::Result& r, const numlib::Tmyarray& rec,
                                    const Options& options);

// Sizes and visibility after a change of the size or the display type.
void applyDisplay(graph::view3d::Scene& scene, const Options& options);

} // namespace multivariate::pca3d
