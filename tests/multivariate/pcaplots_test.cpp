// The principal components plots as graph objects: the scatter's order,
// biplot vectors scaled with the scores and triplot vectors not, the spanning
// tree through all active variables, the loadings' bars and intervals, and
// the scree plot's broken stick and tick rule.

#include "pcadata.h"

#include "base/messages.h"
#include "graph/core/groupoverlays.h"
#include "multivariate/pcaplots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace pca = multivariate::pca;
namespace plots = multivariate::pcaplots;
namespace os = multivariate::ordscatter;

namespace {

// Builds the scatter, loadings and scree plots into an empty graph context and checks the objects
// they leave there, without a window. Results come from computing iris with messages caught in a
// recording sink, or are filled in by hand where a test needs given values. The objects are then
// picked out by kind and colour in drawing order, and their coordinates are compared with values
// worked out again in the test.
pca::Result compute(const pca::Input& in, pca::MatrixType m, int envn = 0)
{
    base::RecordingSink sink;
    base::ScopedMessageSink scope(sink);
    pca::Options o;
    o.matrix = m;
    o.envn = envn;
    return pca::compute(in, o);
}

// Plain row attributes for the scatter: names "1", "2" and so on, black dots. Names and symbols
// count from 0, while colours and groups count from 1 with an unused entry in front, hence the M +
// 1.
os::Rows rowsOf(const pca::Input& in)
{
    os::Rows rows;
    for (int i = 1; i <= in.M; ++i) {
        rows.names.push_back(std::to_string(i));
        rows.symbols.push_back("Dot");
    }
    rows.colours.assign(static_cast<std::size_t>(in.M) + 1, 0xFF000000u);
    rows.groups = in.groups;
    rows.ngroups = in.ngroups;
    rows.groupnames = in.groupnames;
    return rows;
}

// The pointers lead into g's own list, so they hold while g lives and gets no further objects.
std::vector<const graph::grobject*> ofColour(const graph::grcontext& g, graph::otype kind, std::uint32_t colour)
{
    std::vector<const graph::grobject*> out;
    for (const auto& o : g.grobjects)
        if (o.otyp == kind && o.Color == colour)
            out.push_back(&o);
    return out;
}

} // namespace

TEST(PcaPlots, BiplotScaledWithTheScoresTriplotNot)
{
    const pca::Input in = mvtest::iris();
    // One supplementary variable makes Sepal.Length the blue vector and leaves three active
    // variables for the green ones.
    const pca::Result r = compute(in, pca::MatrixType::VarCovar, 1);
    for (const bool scaled : {false, true}) {
        graph::grcontext g;
        plots::ScatterOptions o;
        o.x = 1;
        o.y = 2;
        o.eigenscale = scaled;
        o.biplot = o.triplot = true;
        plots::buildscatter(g, r, rowsOf(in), in.colnames, o);
        // Scaling divides each axis by the square root of its eigenvalue, so a and b differ
        // between the axes.
        const double a = scaled ? 1 / std::sqrt(r.d[1]) : 1.0, b = scaled ? 1 / std::sqrt(r.d[2]) : 1.0;
        double lo = INFINITY, hi = -INFINITY;
        for (int i = 1; i <= r.M; ++i) {
            const double y = b * pca::score(r.arr, r.V, r.p, i, 2);
            lo = std::min(lo, y);
            hi = std::max(hi, y);
        }
        // Vectors are stretched to the height of the plotted scores: scores from -1 to 1 would
        // give a factor of 1.4.
        const double f = 0.7 * (hi - lo);
        const auto green = ofColour(g, graph::otype::Line, plots::kGreen);
        ASSERT_EQ(green.size(), 3u);
        for (int j = 1; j <= 3; ++j) {
            EXPECT_NEAR(green[static_cast<std::size_t>(j - 1)]->x2, f * a * r.V[j][1], 1e-12);
            EXPECT_NEAR(green[static_cast<std::size_t>(j - 1)]->y2, f * b * r.V[j][2], 1e-12);
        }
        const auto blue = ofColour(g, graph::otype::Line, plots::kBlue);
        ASSERT_EQ(blue.size(), 1u);
        // No a or b here: correlations are not scaled by axis. The scaling still reaches them
        // through f, which is taken from the plotted scores.
        EXPECT_NEAR(blue[0]->x2, f * r.envcorr[1][1], 1e-12);
        EXPECT_NEAR(blue[0]->y2, f * r.envcorr[1][2], 1e-12);
        // The row labels are blue texts too, so front() finds the variable name just when it was
        // added ahead of them.
        EXPECT_EQ(ofColour(g, graph::otype::Txt, plots::kBlue).front()->text, "Sepal.Length")
            << "before the row labels";
        EXPECT_EQ(g.xlabeltext, "Component 1");
        EXPECT_EQ(g.ylabeltext, "Component 2");
    }
}

TEST(PcaPlots, SpanningTreeIsTheTreeOfAllActiveVariables)
{
    // iris under "Correlation": the tree of dist(scale(iris[, 1:4])), the
    // standardised values formed here.
    const pca::Input in = mvtest::iris();
    const pca::Result r = compute(in, pca::MatrixType::Correlation);
    TarrayDD z(in.M + 1, 5);
    for (int j = 1; j <= 4; ++j) {
        double s = 0, ss = 0;
        for (int i = 1; i <= in.M; ++i)
            s += in.arr[i][j];
        const double mean = s / in.M;
        for (int i = 1; i <= in.M; ++i)
            ss += (in.arr[i][j] - mean) * (in.arr[i][j] - mean);
        // The divisor is M - 1, as in R's scale.
        for (int i = 1; i <= in.M; ++i)
            z[i][j] = (in.arr[i][j] - mean) / std::sqrt(ss / (in.M - 1));
    }
    TarrayDD dist(in.M + 1, in.M + 1);
    for (int a = 1; a <= in.M; ++a)
        for (int b = 1; b <= in.M; ++b) {
            double s = 0;
            for (int j = 1; j <= 4; ++j)
                s += (z[a][j] - z[b][j]) * (z[a][j] - z[b][j]);
            dist[a][b] = std::sqrt(s);
        }
    graph::grcontext g;
    plots::ScatterOptions o;
    // The axes are left at their defaults, which must be components 1 and 2 for the plotted points
    // below to match.
    o.tree = true;
    plots::buildscatter(g, r, rowsOf(in), in.colnames, o);
    const auto edges = ofColour(g, graph::otype::Line, 0xFF808080u);
    // A tree over 150 points has 149 edges.
    ASSERT_EQ(edges.size(), 149u);
    // The same tree from the matrix, drawn between the same plotted points.
    TarrayE X(static_cast<std::size_t>(in.M) + 1), Y(static_cast<std::size_t>(in.M) + 1);
    for (int i = 1; i <= in.M; ++i) {
        X[static_cast<std::size_t>(i)] = pca::score(r.arr, r.V, r.p, i, 1);
        Y[static_cast<std::size_t>(i)] = pca::score(r.arr, r.V, r.p, i, 2);
    }
    graph::grcontext fromMatrix;
    graph::addmst(fromMatrix, X, Y, in.M, dist, true, false);
    ASSERT_EQ(fromMatrix.grobjects.size(), 149u);
    // Orders the two ends of an edge, so that the direction it was drawn in doesn't count: (3, 1)
    // to (2, 5) and its reverse both give (2, 5), (3, 1).
    const auto key = [](const graph::grobject& e) {
        return std::make_pair(std::min(std::make_pair(e.x1, e.y1), std::make_pair(e.x2, e.y2)),
                              std::max(std::make_pair(e.x1, e.y1), std::make_pair(e.x2, e.y2)));
    };
    std::vector<decltype(key(*edges[0]))> ours, theirs;
    for (const auto* e : edges)
        ours.push_back(key(*e));
    for (const auto& e : fromMatrix.grobjects)
        theirs.push_back(key(e));
    // Sorting removes the order in which each side added its edges. Exact equality then works
    // because both sides take their coordinates from the same score function.
    std::sort(ours.begin(), ours.end());
    std::sort(theirs.begin(), theirs.end());
    EXPECT_EQ(ours, theirs);
}

TEST(PcaPlots, ScatterLabelsHiddenAndOverlaysInOrder)
{
    const pca::Input in = mvtest::iris({0, 1, 2, 3}, true);
    const pca::Result r = compute(in, pca::MatrixType::VarCovar);
    graph::grcontext g;
    plots::ScatterOptions o;
    o.hulls = o.ellipses = o.grouplabels = true;
    plots::buildscatter(g, r, rowsOf(in), in.colnames, o);
    // Runs of one kind are folded into a single entry, so 150 dots count once and what remains is
    // the order of the layers.
    std::vector<graph::otype> kinds;
    for (const auto& obj : g.grobjects)
        if (kinds.empty() || kinds.back() != obj.otyp)
            kinds.push_back(obj.otyp);
    using graph::otype;
    EXPECT_EQ(kinds, (std::vector<otype>{otype::Dot, otype::Txt, otype::Polygon, otype::Ellipse, otype::TxtCenter}));
    const auto labels = ofColour(g, graph::otype::Txt, plots::kBlue);
    // No biplot is asked for, so the blue texts are the row labels alone.
    ASSERT_EQ(labels.size(), 150u);
    EXPECT_TRUE(std::none_of(labels.begin(), labels.end(), [](const auto* t) { return t->visible; }));
}

TEST(PcaPlots, LoadingsBarsAndIntervals)
{
    const pca::Input in = mvtest::iris();
    pca::Result r = compute(in, pca::MatrixType::VarCovar);
    // The bootstrap results are set by hand, not drawn, which makes the test independent of random
    // numbers.
    r.bootn = 10;
    r.bootloadlo = TarrayDD(5, 5);
    r.bootloadhi = TarrayDD(5, 5);
    // Fills component 2 alone, the one plotted below, with intervals from -j to j.
    for (int j = 1; j <= 4; ++j)
        r.bootloadlo[j][2] = -j, r.bootloadhi[j][2] = j;
    for (const bool correlations : {false, true}) {
        graph::grcontext g;
        plots::buildloadings(g, r, in.colnames, 2, correlations);
        EXPECT_EQ(g.M, 4);
        EXPECT_EQ(g.xlabelstringlist, in.colnames);
        EXPECT_EQ(ofColour(g, graph::otype::Rec, plots::kCyan).size(), 4u);
        const auto bars = ofColour(g, graph::otype::Vertbarline, plots::kBlack);
        // The intervals belong to the loadings, so the correlation view leaves them out although
        // the result still holds them.
        EXPECT_EQ(bars.size(), correlations ? 0u : 4u);
        EXPECT_EQ(g.ylabeltext, correlations ? "Correlation" : "Loading");
    }
}

TEST(PcaPlots, ScreeBrokenStickAndTicks)
{
    const pca::Input in = mvtest::iris();
    const pca::Result r = compute(in, pca::MatrixType::Correlation);
    graph::grcontext g;
    plots::buildscree(g, r, true);
    const auto red = ofColour(g, graph::otype::Line, plots::kRed);
    ASSERT_EQ(red.size(), 3u);
    // The share of component k is the sum of 1/i for i from k to 4, divided by 4, in percent: (1 +
    // 1/2 + 1/3 + 1/4) / 4 is 52.083, and the last is 1/4 / 4 = 6.25.
    const double stick[] = {52.083333333333336, 27.083333333333332, 14.583333333333334, 6.25};
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(red[static_cast<std::size_t>(k)]->y1, stick[k], 1e-12);
        EXPECT_NEAR(red[static_cast<std::size_t>(k)]->y2, stick[k + 1], 1e-12);
        EXPECT_EQ(red[static_cast<std::size_t>(k)]->style, graph::DashStyle::DashDot);
    }
    EXPECT_EQ(g.mintick, 6);
    EXPECT_EQ(ofColour(g, graph::otype::Dot, plots::kBlue).size(), 4u);

    // 18 components ask for 20 ticks; 19 leave the setting alone.
    for (const int n : {18, 19}) {
        pca::Result many;
        many.numcomp = many.p = n;
        // Eigenvalues are counted from 1, so the vector has one unused entry in front.
        many.d.assign(static_cast<std::size_t>(n) + 1, 1.0);
        graph::grcontext h;
        h.mintick = 11;
        plots::buildscree(h, many, false);
        EXPECT_EQ(h.mintick, n == 18 ? 20 : 11) << n;
    }
}
