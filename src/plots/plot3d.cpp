/*
 * Turns table rows into points and builds a 3D scene from them. points collects the data, build
 * creates the objects and sizes them, and applySizes and applyColours can later restyle that scene
 * without rebuilding it. They find an object's point through its tag, so they need the same Data
 * the scene was built from. Point numbers are 1-based in tags and in pointSize, but the vectors
 * are 0-based.
 */
#include "plots/plot3d.h"

#include "base/arrays.h"
#include "graph/core/colormaps.h"

#include <algorithm>

namespace plots::plot3d {

namespace scatter = graph::view3d::scatter;
using graph::view3d::Scene;

std::string check(const numlib::Tmyarray& arr)
{
    if (arr.numrows < 2 || (arr.numcolumns % 3 != 0 && arr.numcolumns != 4))
        return "Need at least 2 rows, and either a multiple of 3 or exactly 4 columns";
    return {};
}

Data points(const numlib::Tmyarray& arr)
{
    Data d;
    d.hasBubble = arr.numcolumns == 4;
    // The limits start reversed so that the first fourth value replaces both. Without a fourth
    // column they stay reversed.
    d.minw = 2147483647.0;
    d.maxw = -2147483647.0;
    for (int c = 0; c < 3; ++c)
        d.titles[static_cast<std::size_t>(c)] =
            c < static_cast<int>(arr.colnames.size()) ? arr.colnames[static_cast<std::size_t>(c)] : std::string();
    for (int i = 1; i <= arr.numrows; ++i) {
        const auto row = static_cast<std::size_t>(i);
        // Row colours are 1-based and row symbols 0-based, hence the different indexes; a row
        // beyond either list gets black or an empty symbol.
        const graph::view3d::Argb colour = row < arr.rowcolors.size() ? arr.rowcolors[row] : 0xFF000000u;
        const std::string symbol = row - 1 < arr.rowsymbols.size() ? arr.rowsymbols[row - 1] : std::string();
        auto present = [&](int c) { return arr.arr[i][c] != MISSING; };
        if (d.hasBubble) {
            if (!(present(1) && present(2) && present(3) && present(4)))
                continue;
            d.points.push_back({{arr.arr[i][1], arr.arr[i][2], arr.arr[i][3]}, colour, symbol});
            const double w = arr.arr[i][4];
            // bubble grows in step with points, so entry k - 1 of both belongs to point k.
            d.bubble.push_back(w);
            d.minw = std::min(d.minw, w);
            d.maxw = std::max(d.maxw, w);
            continue;
        }
        // A gap drops only its own triplet. With six columns a row can give two points, one from
        // columns 1 to 3 and one from 4 to 6.
        for (int c = 1; c + 2 <= arr.numcolumns; c += 3)
            if (present(c) && present(c + 1) && present(c + 2))
                d.points.push_back({{arr.arr[i][c], arr.arr[i][c + 1], arr.arr[i][c + 2]}, colour, symbol});
    }
    return d;
}

double pointSize(const Data& data, int k, const Options& options)
{
    // In Colors mode the fourth value shows as colour, so sizes are uniform.
    if (data.hasBubble && options.display != scatter::Display::Colors) {
        const double w = data.bubble[static_cast<std::size_t>(k - 1)];
        // An empty range gives the middle size, as the colour map does.
        const double rel = data.maxw > data.minw ? (w - data.minw) / (data.maxw - data.minw) : 0.5;
        // The added 0.2 keeps the smallest value visible. At 100 percent sizes run from 0.02 to
        // 0.12, with 0.07 for an empty range; points without a fourth value get 0.04.
        return (rel + 0.2) * 0.1 * options.sizePercent / 100;
    }
    return options.sizePercent * 0.04 / 100;
}

void applySizes(Scene& scene, const Data& data, const Options& options)
{
    const auto size = [&](int k) { return pointSize(data, k, options); };
    scatter::setSolidSizes(scene, size);
    scatter::setStickSizes(scene, options.display == scatter::Display::Bars, size);
}

graph::view3d::Argb colourOf(const Data& data, int scheme, double value)
{
    return graph::colormapvalue(scheme, data.minw, data.maxw, value);
}

void applyColours(Scene& scene, const Data& data, const Options& options)
{
    const bool mapped = options.display == scatter::Display::Colors && data.hasBubble;
    for (graph::view3d::Object& o : scene.objects()) {
        // Tags k and -k both refer to point k. Untagged objects, those tagged from kOvalTag up and
        // those without a material are left alone.
        if (o.tag == 0 || o.tag >= scatter::kOvalTag || !o.material)
            continue;
        const auto k = static_cast<std::size_t>(std::abs(o.tag));
        if (k > data.points.size())
            continue;
        scatter::recolour(*o.material, mapped ? colourOf(data, options.colourScheme, data.bubble[k - 1])
                                              : data.points[k - 1].colour);
    }
}

// The colour mapping is not applied here: a caller that wants the fourth value shown as colour
// calls applyColours afterwards.
scatter::Frame build(Scene& scene, const Data& data, const Options& options)
{
    scene.clear();
    std::vector<graph::view3d::Vec3> where;
    where.reserve(data.points.size());
    for (const scatter::Point& p : data.points)
        where.push_back(p.data);
    // Each variable fills the box on its own scale.
    const scatter::Frame frame = scatter::frameOf(where, true, true);
    scatter::addPoints(scene, frame, data.points);
    // Each segment ends at its point and shares the point's material.
    std::vector<graph::view3d::MaterialP> materials(data.points.size());
    // addPoints must have run, since the materials are taken from the negatively tagged objects it
    // made: tag -3 fills entry 2.
    for (const graph::view3d::Object& o : scene.objects())
        if (o.tag < 0)
            materials[static_cast<std::size_t>(-o.tag - 1)] = o.material;
    // Starting at 1 means a lone point gets no segment. The new segment is the last object, so
    // back() must be hidden before anything else is added.
    for (std::size_t k = 1; k < data.points.size(); ++k) {
        scatter::addSegment(scene, materials[k], scatter::kLineTag, frame.map(data.points[k - 1].data),
                            frame.map(data.points[k].data));
        scene.objects().back().visible = false;
    }
    applySizes(scene, data, options);
    scatter::addBox(scene, frame, data.titles);
    return frame;
}

} // namespace plots::plot3d
