/*
 * Turns a component result into a 3-D scene in which row scores are points and loadings are
 * vectors. The scores come first because their extent fixes the frame, and that frame both scales
 * the vectors and maps everything into the scene. Size and visibility are applied separately, so
 * they can change later without a rebuild.
 */
#include "multivariate/pca3d.h"

#include "multivariate/pcaplots.h"

namespace multivariate::pca3d {

namespace scatter = graph::view3d::scatter;
using graph::view3d::Vec3;

graph::view3d::Vec3 scores(const pca::Result& r, std::int32_t i, bool eigenscale)
{
    double s[3];
    for (std::int32_t k = 1; k <= 3; ++k) {
        const double f = eigenscale ? pcaplots::scalefactor(r, k) : 1;
        s[k - 1] = f * pca::score(r.arr, r.V, r.p, i, k);
    }
    return {s[0], s[1], s[2]};
}

graph::view3d::Vec3 biplotEnd(const pca::Result& r, const scatter::Frame& frame, std::int32_t j, bool eigenscale)
{
    // One factor serves all three components, so unscaled vectors keep the loadings' proportions.
    // With y from -4 to 6, t is 7 and a loading of 0.5 ends at 3.5.
    const double t = 0.7 * (frame.high.y - frame.low.y);
    double e[3];
    for (std::int32_t k = 1; k <= 3; ++k) {
        const double f = eigenscale ? pcaplots::scalefactor(r, k) : 1;
        e[k - 1] = t * f * r.V[j][k];
    }
    return {e[0], e[1], e[2]};
}

scatter::Frame build(graph::view3d::Scene& scene, const pca::Result& r, const numlib::Tmyarray& rec,
                     const Options& options)
{
    scene.clear();
    std::vector<scatter::Point> points;
    std::vector<Vec3> where;
    for (std::int32_t i = 1; i <= r.M; ++i) {
        const auto row = static_cast<std::size_t>(i);
        scatter::Point p;
        p.data = scores(r, i, options.eigenscale);
        // Colours are indexed by the 1-based row but symbols by row - 1; a row beyond either list
        // gets the fallback.
        p.colour = row < rec.rowcolors.size() ? rec.rowcolors[row] : 0xFF000000u;
        p.symbol = row - 1 < rec.rowsymbols.size() ? rec.rowsymbols[row - 1] : std::string();
        points.push_back(p);
        where.push_back(p.data);
    }
    const scatter::Frame frame = scatter::frameOf(where);
    scatter::addPoints(scene, frame, points);
    graph::view3d::Material blackMaterial;
    blackMaterial.diffuse = 0;
    blackMaterial.ambient = 0;
    const graph::view3d::MaterialP black = scene.addMaterial(blackMaterial);
    // Vectors are added even when the biplot is off, so showLines alone can reveal them later.
    for (std::int32_t j = 1; j <= r.p; ++j)
        scatter::addSegment(scene, black, scatter::kLineTag, frame.map({}),
                            frame.map(biplotEnd(r, frame, j, options.eigenscale)));
    scatter::showLines(scene, options.biplot);
    applyDisplay(scene, options);
    scatter::addBox(scene, frame, {"PC 1", "PC 2", "PC 3"});
    return frame;
}

void applyDisplay(graph::view3d::Scene& scene, const Options& options)
{
    // 100 percent gives 0.04 and 150 gives 0.06, the same for every index passed to the lambda.
    const double s = options.sizePercent * 0.04 / 100;
    const auto size = [s](int) { return s; };
    scatter::setSolidSizes(scene, size);
    scatter::setStickSizes(scene, options.display == scatter::Display::Bars, size);
    scatter::applyDisplay(scene, options.display);
}

} // namespace multivariate::pca3d
