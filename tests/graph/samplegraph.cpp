/*
 * Builds fixed graphs in a caller's grcontext so that drawings of them can be compared from run to
 * run. A builder first clears the context, then sets ranges and options, appends objects through
 * the add functions or straight into grobjects, and finishes with the bitmap size and setscale.
 * That order matters: setscale derives the pixel scale from the ranges and bitmap size, so a later
 * change to either would leave the scale stale. The data are literals, so equal arguments give
 * equal graphs.
 */
#include "samplegraph.h"

#include "graph/core/areas.h"
#include "graph/core/boxhistogram.h"
#include "graph/core/colormaps.h"
#include "graph/core/contours.h"
#include "graph/core/groupoverlays.h"
#include "graph/core/ellipses.h"
#include "graph/core/lines.h"
#include "graph/core/matrix.h"
#include "graph/core/pointsymbols.h"
#include "graph/core/scaling.h"
#include "graph/core/texts.h"
#include "graph/core/tpsgrid.h"

#include <array>
#include <cmath>
#include <numbers>

namespace graphtest {

using namespace graph;

void buildsamplegraph(grcontext& g)
{
    cleargraph(g);
    g.blue = true;
    // A hex escape takes in as many hex digits as follow it. Here g ends it; a letter from a to f
    // in that place would become part of the byte.
    g.title = "Yield (\xC2\xB5g) & \"A\"";
    g.xscalestart = 0;
    g.xscaleend = 10;
    g.yscalestart = 0;
    g.yscaleend = 10;
    // Both rows of symbols share these eight colours. Symbol k = 10 gets x = 1 + 10 % 8 = 3, y = 4
    // and colours[2].
    constexpr std::array<std::uint32_t, 8> colours = {0xFFFF0000u, 0xFF008000u, 0xFF0000FFu, 0xFF800080u,
                                                      0xFFFF8C00u, 0xFF008B8Bu, 0xFF8B4513u, 0xFF000000u};
    // Symbols 0..7 on y = 7, 8..15 on y = 4, at x = 1..8.
    for (int k = 0; k < 16; ++k)
        addpointsymbol(g, kPointSymbolKinds[static_cast<std::size_t>(k)], 1 + k % 8, k < 8 ? 7 : 4, 1,
                       colours[static_cast<std::size_t>(k % 8)]);
    // The line leaves the range at x = 10, where y = 1 + 2 * 9 / 11, about 2.64; clipping has to
    // find that point.
    addline(g, 1, 1, 12, 3, 0, 0xFF1E90FFu, DashStyle::Dash, -1);
    addarrow(g, 1, 9, 3.5, 8.5, 2, 0xFFDC143Cu, 10, 1, 0);
    addarrow(g, 5, 9, 7.5, 8.5, 2, 0xFF2E8B57u, 10, 2, 1);
    addhoribarline(g, -2, 3, 2.5, 1, 0xFF000000u, DashStyle::Solid);
    addvertbarline(g, -3, 2.5, 9, 1, 0xFF000000u, DashStyle::Solid);
    g.bitmapwidth = kSampleWidth;
    g.bitmapheight = kSampleHeight;
    setscale(g);
}

void buildshowcasegraph(grcontext& g, int width, int height)
{
    cleargraph(g);
    g.xscalestart = 0;
    g.xscaleend = 10;
    g.yscalestart = 0;
    g.yscaleend = 10;
    g.xlabeltext = "Length (mm)";
    g.ylabeltext = "Width & height";
    g.grid = true;
    g.filledpoly = true;
    g.legend = true;
    g.legendstringlist = {"Group A", "Group B", "C & D", "\xC3\x85sa <x>", "\xD0\x9C\xD0\xB8\xD1\x80"};
    std::vector<std::uint32_t> groups;
    makecolors(groups, 5, 1);
    // The black entry at index 0 shifts the group colours up by one, so groups[0] becomes
    // legendcolors[1]. The colours and the five names therefore do not share indices.
    g.legendcolors.assign(1, kBlack);
    g.legendcolors.insert(g.legendcolors.end(), groups.begin(), groups.end());
    g.colorscale = true;
    g.colorscheme = 4;
    // These limits match the circle row below, whose values -1 + k * 0.25 run from -1 at k = 0 to
    // 1 at k = 8.
    g.colorscalemin = -1;
    g.colorscalemax = 1;

    // Two groups of ten points with their concentration ellipses.
    constexpr double ax[10] = {-0.9, -0.5, -0.2, 0.1, 0.3, 0.6, 0.8, -0.4, 0.2, 0.0};
    // The offsets in ax and in ay each sum to zero, so the group means fall on the ellipse centres
    // (3, 6.5) and (7, 4.5). The ellipses are literals too and do not follow a change made here.
    constexpr double ay[10] = {-0.3, 0.2, -0.4, 0.3, -0.1, 0.4, 0.1, -0.2, 0.5, -0.5};
    for (int k = 0; k < 10; ++k) {
        // The second group swaps the two offsets, which turns its cloud upright. For k = 0 the
        // points are (2.1, 6.2) and (6.7, 3.6).
        adddot(g, 3 + ax[k], 6.5 + ay[k], 1, groups[0]);
        addfilledsq(g, 7 + ay[k], 4.5 + ax[k], 1, groups[1]);
    }
    addellipse(g, 3, 6.5, 0.3, 0.08, 0.35, 0, groups[0], DashStyle::Solid, 10, true, false);
    addellipse(g, 7, 4.5, 0.3, 0.08, 1.9, 0, groups[1], DashStyle::Solid, 10, false, true);
    addellipse(g, 5, 5, 4.5, 1, -0.5, 2, groups[2], DashStyle::Dash, 0, false, true);

    // A row of colour circles from -1 to 1.
    for (int k = 0; k < 9; ++k)
        addcolcircle(g, 1 + k, 1.2, 0.42, -1 + k * 0.25, 1, false);

    addtext(g, 3, 6.5, 3, 0xFF000000u, "centre A", true);
    addtextcenter(g, 7, 6.3, 3, groups[1], "group B", true);
    // The unbalanced parenthesis is deliberate input for PDF output, where a literal string must
    // escape it.
    addtextright(g, 9.8, 9.3, 3, 0xFF000000u, "right (x", true);
    addtextrot(g, 1, 2.5, 3, 1, 0xFF8B0000u, "rotated");
    const char* tops[3] = {"Spring", "Summer", "Autumn"};
    for (int i = 1; i <= 3; ++i)
        addtoplabel(g, i, 3, 10, 0xFF000080u, tops[i - 1]);
    g.bitmapwidth = width;
    g.bitmapheight = height;
    setscale(g);
}

void buildshapesgraph(grcontext& g)
{
    cleargraph(g);
    g.axes = false;
    g.xscalestart = -10;
    g.xscaleend = 10;
    g.yscalestart = -10;
    g.yscaleend = 10;
    g.colorscheme = 0;
    g.colorscalemin = 0;
    g.colorscalemax = 10;
    // Row 0 and column 0 stay unused, hence 5 x 7 for a 4 x 6 matrix. The values i + j run from 2
    // to 10, inside the colour scale 0..10.
    TarrayDD m(5, 7);
    for (int i = 1; i <= 4; ++i)
        for (int j = 1; j <= 6; ++j)
            m[i][j] = i + j;
    addmatrix(g, m, -9, 3, -3, 9, 0, 0, false);
    // Finish filling this object before appending the next one: growth of a contiguous list would
    // invalidate the reference.
    grobject& line = g.grobjects.emplace_back();
    line.otyp = otype::Polyline;
    // The two lists are parallel and need equal lengths; entry 3 is the point (12, -4).
    line.pointlistx = {-9, -5, 0, 12};
    line.pointlisty = {-9, -2, -6, -4};
    line.Color = 0xFF8B008Bu;
    line.style = DashStyle::Dash;
    line.tag = 1;
    grobject& poly = g.grobjects.emplace_back();
    poly.otyp = otype::Polygon;
    poly.pointlistx = {-2, 3, 6};
    poly.pointlisty = {2, 8, 3};
    poly.Color = 0xFF006400u;
    poly.fillColor = 0xFF3CB371u;
    poly.transparent = true;
    poly.tag = 1;
    addrect(g, 1, -9, 3, -5, 1, 0xFF4682B4u, false, false);
    addrect(g, 4, -9, 6, -3, 1, 0xFFFF8C00u, true, false);
    addbubble(g, 7, 6, 1.2, 0xFF000080u, 0, false, 0, 2, false);
    addbubble(g, 8.5, 8.5, 6, 0, 0xFFFFD700u, true, 8, 2, false);
    addsector(g, 0, 120, 4, 0, 0, 1, 0xFFCD5C5Cu, DashStyle::Solid, false, true);
    addsector(g, 120, 360, 3, 0, 0, 1, 0xFF87CEEBu, DashStyle::Solid, false, true);
    // Arc angles are in radians, unlike the degrees of the sectors above: 1.5 pi is 270 degrees.
    addarc(g, -6, 0, 0, 1.5 * std::numbers::pi, 2, -1, 2, 0xFFFF0000u, DashStyle::Solid);
    addarc(g, -6, 0, std::numbers::pi / 4, 3 * std::numbers::pi / 4, 3, 2, 2, 0xFF0000FFu, DashStyle::Dash);
    g.bitmapwidth = kShapesWidth;
    g.bitmapheight = kShapesHeight;
    setscale(g);
}

// Returns a string literal the caller must not free, and an empty string, not null, for a number
// out of range. Raising kBuilderSamples without adding a name would leave a null entry at the end.
const char* buildersamplename(int sample)
{
    static const char* const names[kBuilderSamples] = {"boxplot", "histogram", "overlays", "tpsgrid", "contours"};
    return sample >= 0 && sample < kBuilderSamples ? names[sample] : "";
}

// The case numbers must keep the order of the names in buildersamplename. An unknown number still
// yields a sized and scaled graph, with an empty title and no objects.
void buildbuildersample(grcontext& g, int sample)
{
    cleargraph(g);
    g.title = buildersamplename(sample);
    switch (sample) {
    case 0: {
        // Element 0 is a filler, since the data start at index 1: eleven values here. The y range
        // ends at 42 to keep the largest one, 40, in view.
        TarrayE a = {0, 5, 3, 8, 4, 6, 3, 5, 7, 2, 40, 20};
        addboxplot(g, a, 1, 1, 1, true, true, false, 0xFFADD8E6u);
        TarrayE b = {0, 9, 1, 8, 2, 7, 3, 6, 4, 5};
        addboxplot(g, b, 2, 1, 0, false, true, false, 0xFFF4A460u);
        g.xscalestart = 0.5;
        g.xscaleend = 2.5;
        g.yscalestart = 0;
        g.yscaleend = 42;
        break;
    }
    case 1: {
        const TarrayE v = {0,   2.1, 2.5, 2.9, 3.2, 3.3, 3.6, 3.8, 4.0, 4.1, 4.4,
                           4.5, 4.7, 5.0, 5.2, 5.6, 6.1, 6.3, 7.0, 7.4, 8.2};
        double start = MISSING, end = MISSING;
        addhistogram(g, v, 0, 1, 0, 6, start, end, true, true, false, true, false);
        g.xscalestart = 0;
        g.xscaleend = 10;
        g.yscalestart = 0;
        g.yscaleend = 10;
        break;
    }
    case 2: {
        // x, y, groups and colours are parallel, with 16 points at indices 1..16; index 6 is the
        // point (6, 2) of group 2. A new point needs an entry in all four and a change to the
        // count passed to addmst.
        const TarrayE x = {0, 1, 2, 1.5, 2.5, 1.2, 6, 7, 6.5, 7.5, 6.8, 4, 5, 4.5, 3.8, 5.2, 4.4};
        const TarrayE y = {0, 1, 1.5, 3, 2, 2.2, 2, 1, 3, 2.5, 1.8, 6, 7, 8, 7.2, 6.5, 7.6};
        const TarrayI groups = {0, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3};
        const TarrayCol colours = {0,           0xFF1F77B4u, 0xFF1F77B4u, 0xFF1F77B4u, 0xFF1F77B4u, 0xFF1F77B4u,
                                   0xFFD62728u, 0xFFD62728u, 0xFFD62728u, 0xFFD62728u, 0xFFD62728u, 0xFF2CA02Cu,
                                   0xFF2CA02Cu, 0xFF2CA02Cu, 0xFF2CA02Cu, 0xFF2CA02Cu, 0xFF2CA02Cu};
        addmst(g, x, y, 16, TarrayDD(), false, false);
        addconvexhulls(g, x, y, groups, 3, colours, false);
        addellipses(g, x, y, groups, colours, false);
        addgrouplabels(g, x, y, groups, StringList{"A", "B", "C"}, false);
        g.xscalestart = 0;
        g.xscaleend = 9;
        g.yscalestart = 0;
        g.yscaleend = 9;
        break;
    }
    case 3: {
        // Six landmarks before (sx, sy) and after (tx, ty) the deformation, paired by index: the
        // first moves from (0, 0) to (0.2, -0.1).
        const TarrayE sx = {0, 0, 4, 4, 0, 2, 2.5}, sy = {0, 0, 0, 3, 3, 1.5, 2.5};
        const TarrayE tx = {0, 0.2, 4.1, 3.6, -0.2, 2.3, 2.4}, ty = {0, -0.1, 0.2, 3.3, 2.9, 1.2, 2.9};
        addtpsgrid(g, sx, sy, tx, ty, 6, true, 0, 0, 4, 3, 6);
        g.xscalestart = -1;
        g.xscaleend = 5;
        g.yscalestart = -1;
        g.yscaleend = 4;
        break;
    }
    case 4: {
        // Indices 1..8 hold a bell shape centred at row 3.5, column 5. Its top lies between two
        // rows, so m[3][5] and m[4][5] tie at exp(-0.25 / 6), about 0.96, and no cell reaches 1.
        TarrayDD m(9, 9);
        for (int i = 1; i <= 8; ++i)
            for (int j = 1; j <= 8; ++j)
                m[i][j] = std::exp(-((i - 3.5) * (i - 3.5) + (j - 5) * (j - 5)) / 6.0);
        addcontours(g, m, 0, 0, 8, 8, false, TarrayE(), TarrayE(), 3, MISSING, MISSING, 0xFF8B0000u);
        g.xscalestart = 0;
        g.xscaleend = 8;
        g.yscalestart = 0;
        g.yscaleend = 8;
        break;
    }
    default:
        break;
    }
    g.bitmapwidth = kSampleWidth;
    g.bitmapheight = kSampleHeight;
    setscale(g);
}

} // namespace graphtest
