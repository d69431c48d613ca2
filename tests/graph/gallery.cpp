/*
 * Fills a graph context with one demonstration scene, picked by panel number. The context is
 * cleared first, then a case builds its data, hands it to the builder functions and sets title and
 * ranges; the bitmap size and setscale come last, when the ranges are known. Measured data is read
 * from comma-separated fixtures below the given directory, the rest is computed in place. Series
 * passed to the builders count from 1, so their arrays carry an unused element at index 0 that has
 * to be kept when data is added or looped over.
 */
#include "gallery.h"

#include "graph/core/areas.h"
#include "graph/core/boxhistogram.h"
#include "graph/core/builders.h"
#include "graph/core/colormaps.h"
#include "graph/core/contours.h"
#include "graph/core/groupoverlays.h"
#include "graph/core/matrix.h"
#include "graph/core/scaling.h"
#include "graph/core/seriesbuilders.h"
#include "graph/core/tpsgrid.h"

#include <cmath>
#include <fstream>
#include <numbers>
#include <sstream>

namespace graphtest {

using namespace graph;

namespace {

// The numeric rows of a fixture (lines starting with '#' and the header skipped).
std::vector<std::vector<double>> readrows(const std::string& path)
{
    // A file that cannot be opened gives no rows, as the first getline fails. A cell that does not
    // begin with a number makes stod throw.
    std::vector<std::vector<double>> rows;
    std::ifstream in(path);
    std::string line;
    bool header = true;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        // The header is the first line that is neither empty nor a # line, so notes may stand
        // above it.
        if (header) {
            header = false;
            continue;
        }
        std::vector<double> row;
        std::stringstream cells(line);
        std::string cell;
        while (std::getline(cells, cell, ','))
            row.push_back(std::stod(cell));
        rows.push_back(row);
    }
    return rows;
}

void ranges(grcontext& g, double x0, double x1, double y0, double y1)
{
    g.xscalestart = x0;
    g.xscaleend = x1;
    g.yscalestart = y0;
    g.yscaleend = y1;
}

TarrayDD volcano(const std::string& datadir)
{
    const auto rows = readrows(datadir + "/graph/volcano_r.csv");
    // One extra row and column for the unused index 0. Without rows the width is 0, which avoids
    // reading rows[0].
    TarrayDD m(static_cast<std::ptrdiff_t>(rows.size()) + 1,
               rows.empty() ? 0 : static_cast<std::ptrdiff_t>(rows[0].size()) + 1);
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (std::size_t j = 0; j < rows[i].size(); ++j)
            m[static_cast<std::ptrdiff_t>(i) + 1][static_cast<std::ptrdiff_t>(j) + 1] = rows[i][j];
    return m;
}

} // namespace

void buildgallerypanel(grcontext& g, int panel, int width, int height, const std::string& datadir)
{
    cleargraph(g);
    // Reset for a reused context: case 8 sets the labels, and cases 2, 3 and 10 turn the colour
    // scale on.
    g.xlabeltext.clear();
    g.ylabeltext.clear();
    g.colorscale = false;
    switch (panel) {
    case 0: {
        g.title = "Polyline, polygon, bars, bubbles";
        ranges(g, 0, 10, -4, 10);
        // A long polyline: 5000 vertices of a damped wave.
        TarrayE x(5001), y(5001);
        // 5000 points have 4999 steps between them, so x runs from 0 at i = 1 to 10 at i = 5000.
        for (int i = 1; i <= 5000; ++i) {
            x[static_cast<std::size_t>(i)] = 10.0 * (i - 1) / 4999;
            y[static_cast<std::size_t>(i)] = 7 + 2.5 * std::exp(-0.2 * x[static_cast<std::size_t>(i)]) *
                                                     std::sin(6 * x[static_cast<std::size_t>(i)]);
        }
        addpolyline(g, x, y, 2, 0xFF8B0000u, DashStyle::Solid, false);
        // Built by hand, with point lists that count from 0, unlike the arrays given to the
        // builders. poly refers into grobjects, so its fields are filled before another object is
        // added.
        grobject& poly = g.grobjects.emplace_back();
        poly.otyp = otype::Polygon;
        poly.pointlistx = {0.5, 4, 6.5, 3};
        poly.pointlisty = {2, 9.5, 4, 0.5};
        poly.Color = 0xFF006400u;
        poly.fillColor = 0xFF32CD32u;
        poly.transparent = true;
        poly.tag = 1;
        // Grouped bars: three groups of five categories, one negative.
        std::vector<std::uint32_t> colours;
        makecolors(colours, 3, 1);
        // k = 1 gives 1, 2.5, 2.5, -0.5 and 1.5, which holds the one value below zero. colours
        // counts from 0, hence k - 1.
        for (int k = 1; k <= 3; ++k) {
            TarrayE v = {0, 1.0 * k, 2.5, 3.5 - k, -1.5 + k, 1 + 0.5 * k};
            TarrayCol c(6, colours[static_cast<std::size_t>(k - 1)]);
            addbars(g, v, 5, k, 3, c, false);
        }
        g.colorscheme = 2;
        // The five bubbles of the loop below pass 2.5 * k, from 0 to 10, and so span this scale
        // exactly.
        g.colorscalemin = 0;
        g.colorscalemax = 10;
        addbubble(g, 8.5, 8.5, 0.6, 0xFF000080u, 0, false, 0, 2, false);
        addbubble(g, 9.3, 5.5, 0.4, 0xFF000080u, 0xFFADD8E6u, false, 0, 2, false);
        for (int k = 0; k < 5; ++k)
            addbubble(g, 6 + 0.9 * k, 1.5 + 0.3 * k, 6 + 3 * k, 0, 0, true, 2.5 * k, 2, false);
        g.filledpoly = true;
        break;
    }
    case 1: {
        g.title = "Pie of sectors, arcs over and under 180";
        ranges(g, -10, 10, -10, 10);
        const double values[] = {12, 7, 5, 9, 3};
        const std::uint32_t colours[] = {0xFFCD5C5Cu, 0xFFF4A460u, 0xFFFFD700u, 0xFF87CEEBu, 0xFF9370DBu};
        double a = 0;
        for (int k = 0; k < 5; ++k) {
            // The values add up to 36, so 12 gets 360 * 12 / 36 = 120 degrees and the last sector
            // ends at 360.
            const double sweep = 360 * values[k] / 36;
            addsector(g, a, a + sweep, values[k], 0, 0, 1, colours[k], DashStyle::Solid, true, true);
            a += sweep;
        }
        // Angles are in radians here, unlike the sectors' degrees: the three arcs span 270, 90 and
        // exactly 180 degrees.
        addarc(g, 0, 0, 0.25 * std::numbers::pi, 1.75 * std::numbers::pi, 5.5, 3, 2, 0xFF2E8B57u, DashStyle::Solid);
        addarc(g, 0, 0, 0.5 * std::numbers::pi, std::numbers::pi, 7.5, -1, 2, 0xFF0000CDu, DashStyle::Dash);
        addarc(g, 0, 0, std::numbers::pi, 2 * std::numbers::pi, 8.5, 2, 2, 0xFFB22222u, DashStyle::Solid);
        break;
    }
    case 2:
    case 3: {
        const TarrayDD v = volcano(datadir);
        g.colorscale = true;
        g.colorscheme = panel == 2 ? 0 : 5;
        // 94 and 195 are the lowest and highest heights in R's volcano, so the data uses the whole
        // colour scale.
        g.colorscalemin = 94;
        g.colorscalemax = 195;
        if (panel == 2) {
            g.title = "Volcano (87 x 61)";
            ranges(g, 0, 61, 0, 87);
            addmatrix(g, v, 0, 0, 61, 87, 0, 0, false);
        } else {
            g.title = "Volcano, circle mask, smooth";
            ranges(g, -90, 90, -90, 90);
            addmatrix(g, v, -90, -90, 90, 90, 0, 1, true);
        }
        break;
    }
    case 4: {
        g.title = "Rose diagram and kernel curve";
        TarrayE angles{0};
        for (const auto& row : readrows(datadir + "/graph/rose_angles.csv"))
            angles.push_back(row[0]);
        // Called first for its return value, which sets the ranges: 1.1 times the largest leaves a
        // margin of a tenth. The second call repeats the arguments with the third flag turned on.
        const int largest = addrose(g, angles, 24, false, false, false, true, true, true);
        const double r = largest * 1.1;
        ranges(g, -r, r, -r, r);
        addrose(g, angles, 24, false, false, true, true, true, true);
        break;
    }
    case 6: {
        g.title = "Box plots: ozone notched, rounded; skewed";
        TarrayE ozone{0};
        for (const auto& row : readrows(datadir + "/graph/ozone_r.csv"))
            ozone.push_back(row[0]);
        // Taken before the first box is added, so the second gets the same data whatever that call
        // does to its array.
        TarrayE copy = ozone;
        addboxplot(g, ozone, 1, 1, 1, true, true, false, 0xFFADD8E6u);
        addboxplot(g, copy, 2, 1, 0, false, true, false, 0xFFF4A460u);
        // A skewed sample with a far value: Circles and a Star above.
        TarrayE skewed{0};
        // The cube crowds the values near the low end: i = 1 gives about 20, i = 30 about 27 and i
        // = 60 about 77. The two values added after the loop lie well above.
        for (int i = 1; i <= 60; ++i)
            skewed.push_back(20 + 60 * std::pow(i / 61.0, 3));
        skewed.push_back(150);
        skewed.push_back(115);
        addboxplot(g, skewed, 3, 1, 1, false, true, false, 0xFF9ACD32u);
        ranges(g, 0.4, 3.6, -10, 180);
        break;
    }
    case 7: {
        g.title = "Eruptions: histogram and mirrored second half";
        TarrayE x{0};
        for (const auto& row : readrows(datadir + "/graph/faithful_r.csv"))
            x.push_back(row[0]);
        TarrayE lower{0}, upper{0};
        for (std::size_t i = 1; i < x.size(); ++i)
            (x[i] < 3 ? lower : upper).push_back(x[i]);
        // Both histograms get the same two variables, so the second one works with the limits as
        // the first leaves them.
        double start = 1.5, end = 5.5;
        g.discretecolorscheme = 0;
        addhistogram(g, x, 0, 2, 0, 16, start, end, true, true, false, true, false);
        addhistogram(g, lower, 1, 2, 0, 16, start, end, false, true, false, false, true);
        ranges(g, 0.5, 6.5, -60, 60);
        break;
    }
    case 8: {
        g.title = "Iris: hulls, ellipses, labels, spanning tree";
        TarrayE x{0}, y{0};
        TarrayI species{0};
        for (const auto& row : readrows(datadir + "/graph/iris_r.csv")) {
            x.push_back(row[0]);
            y.push_back(row[1]);
            species.push_back(static_cast<std::int32_t>(row[2]));
        }
        std::vector<std::uint32_t> scheme;
        makecolors(scheme, 3, 2);
        TarrayCol colours{0};
        // Species are numbered from 1 and scheme from 0: species 3 takes scheme[2]. Starting at 1
        // keeps colours[i] in step with x[i], as colours has its own unused first element.
        for (std::size_t i = 1; i < species.size(); ++i)
            colours.push_back(scheme[static_cast<std::size_t>(species[i] - 1)]);
        const auto n = static_cast<std::int32_t>(x.size()) - 1;
        addmst(g, x, y, n, TarrayDD(), false, false);
        addpoints(g, x, y, 2, StringList(x.size(), "O"), StringList(), colours, false);
        addconvexhulls(g, x, y, species, 3, colours, false);
        addellipses(g, x, y, species, colours, false);
        addgrouplabels(g, x, y, species, StringList{"setosa", "versicolor", "virginica"}, false);
        g.xlabeltext = "Sepal length";
        g.ylabeltext = "Petal length";
        ranges(g, 3.5, 8.5, -1, 9);
        break;
    }
    case 9: {
        g.title = "Deformation grid with expansion";
        TarrayE sx{0}, sy{0}, tx{0}, ty{0};
        for (const auto& row : readrows(datadir + "/graph/tps_landmarks_scipy.csv")) {
            sx.push_back(row[0]);
            sy.push_back(row[1]);
            tx.push_back(row[2]);
            ty.push_back(row[3]);
        }
        g.colorscheme = 0;
        addtpsgrid(g, sx, sy, tx, ty, static_cast<std::int32_t>(sx.size()) - 1, true, 0, 0, 10, 8, 21);
        addpoints(g, tx, ty, 2, StringList(tx.size(), "Fill square"), StringList(), TarrayCol(tx.size(), kBlack),
                  false);
        g.filledpoly = true;
        // Leaves two units around the 0..10 by 0..8 region given to the grid.
        ranges(g, -2, 12, -2, 10);
        break;
    }
    case 10: {
        g.title = "Volcano contours at 10 levels";
        const TarrayDD v = volcano(datadir);
        g.colorscale = true;
        g.colorscheme = 5;
        g.colorscalemin = 94;
        g.colorscalemax = 195;
        addmatrix(g, v, 0, 0, 61, 87, 0, 0, false);
        // Uses the same rectangle as the matrix, so the lines fit its cells. With the range left
        // open, ten levels split 94..195 into eleven steps of about 9.18, from 103.2 to 185.8.
        addcontours(g, v, 0, 0, 61, 87, false, TarrayE(), TarrayE(), 10, MISSING, MISSING, kBlack);
        ranges(g, 0, 61, 0, 87);
        break;
    }
    case 11: {
        g.title = "Horizontal histogram of ozone with its box";
        TarrayE ozone{0};
        for (const auto& row : readrows(datadir + "/graph/ozone_r.csv"))
            ozone.push_back(row[0]);
        double start = 0, end = 170;
        addhistogram(g, ozone, 0, 1, 0, 17, start, end, true, true, true, true, false);
        TarrayE copy = ozone;
        addboxplot(g, copy, 45, 12, 1, true, true, false, 0xFFADD8E6u);
        // The histogram is horizontal, so ozone runs along y, with 10 to spare on both sides of
        // 0..170, and the box stands at x = 45.
        ranges(g, 0, 55, -10, 180);
        break;
    }
    default: {
        g.title = "Steps, stems, silhouette, series line";
        ranges(g, 0, 13, -3, 9);
        const TarrayE v = {0, 2, 3.5, MISSING, 5, 4, 6, 5.5, 7, 6.5, 8, 7, 7.5};
        addsteps(g, v, 0, 0xFF4169E1u, false);
        const TarrayE w = {0, -1, 1.5, -2, 2.5, 0.5, -1.5, 2, 1, -0.5, 1.5, -1, 0.5};
        addstems(g, w, 0.5, 0xFFB22222u, false);
        addseriespolygon(g, TarrayE{0, 0.3, 0.8, 1.6, 2.1, 1.5, 1.9, 2.6, 2.2, 1.4, 1.0, 0.6, 0.2}, 0, 0xFF9ACD32u,
                         false);
        addseriesline(g, TarrayE{0, 8, 7.2, MISSING, 8.4, 6.8, 7.5, 8.8, 8.1, 7.7, 8.6, 8.2, 8.9}, 1, 0xFF800080u,
                      DashStyle::Dash, false);
        // Takes the same values as the dashed line above, the missing one included; change both
        // together or the dots leave the line.
        adddotseries(g, TarrayE{0, 8, 7.2, MISSING, 8.4, 6.8, 7.5, 8.8, 8.1, 7.7, 8.6, 8.2, 8.9}, 1, 0xFF800080u,
                     false);
        break;
    }
    }
    g.bitmapwidth = width;
    g.bitmapheight = height;
    setscale(g);
}

} // namespace graphtest
