/*
 * Fills a graph with lines, labels and dots taken from the matrices of a computation state. The
 * three circular plots work alike: objects get fixed places on a circle, ordered pairs of a matrix
 * are walked, and a line or arc is added for each enabled relation the pair meets, so one pair can
 * receive several. Cycle arcs rely on a component search over the same matrix. The cumulative plot
 * instead compares neighbouring associations and adds dots.
 */
#include "stratigraphy/uaplots.h"

#include "graph/core/builders.h"
#include "graph/core/lines.h"
#include "graph/core/texts.h"

#include <cmath>
#include <numbers>

namespace stratigraphy::uaplots {

using unitary::ix;

namespace {

constexpr double kRange = 1.2;

// Labels of objects 1..K around the circle.
template <typename Label>
void circleLabels(graph::grcontext& g, int K, Label label)
{
    // With K = 0 the loop does not run, so circlePoint never divides by zero.
    for (int n = 1; n <= K; ++n) {
        const Point p = circlePoint(n, K);
        // Labels sit just outside the circle, shifted a little left and up: object 1 at (1, 0)
        // gets its label at (1.05, 0.03).
        graph::addtext(g, 1.08 * p.x - 0.03, 1.08 * p.y + 0.03, 1, kBlack, label(n), true);
    }
}

void line(graph::grcontext& g, int a, int b, int K, std::uint32_t colour)
{
    const Point p = circlePoint(a, K), q = circlePoint(b, K);
    graph::addline(g, p.x, p.y, q.x, q.y, 0, colour, graph::DashStyle::Solid, -1);
}

// An arc from a to b: two halves meeting at the midpoint.
void arc(graph::grcontext& g, int a, int b, int K, std::uint32_t colour, graph::DashStyle first,
         graph::DashStyle second)
{
    const Point p = circlePoint(a, K), q = circlePoint(b, K);
    const double mx = (p.x + q.x) / 2, my = (p.y + q.y) / 2;
    // The first style belongs to the half at a and the second to the half at b, which is how an
    // arc shows its direction.
    graph::addline(g, p.x, p.y, mx, my, 0, colour, first, -1);
    graph::addline(g, mx, my, q.x, q.y, 0, colour, second, -1);
}

void setRanges(graph::grcontext& g)
{
    // The range exceeds the label radius of 1.08, leaving a margin for the text.
    g.xscalestart = g.yscalestart = -kRange;
    g.xscaleend = g.yscaleend = kRange;
}

} // namespace

Point circlePoint(int n, int K)
{
    // With K = 4, object 2 has an angle of a quarter turn and lands at (0, 1).
    const double theta = 2 * std::numbers::pi * (n - 1) / K;
    return {std::cos(theta), std::sin(theta)};
}

std::vector<int> cycleComponents(const unitary::IntMatrix& adjacency, int K)
{
    // Iterative Tarjan over the dense matrix.
    std::vector<int> index(ix(K + 1), -1), low(ix(K + 1), 0), component(ix(K + 1), 0), next(ix(K + 1), 1);
    std::vector<bool> onStack(ix(K + 1), false);
    // path is the chain of vertices being explored, in place of recursion; stack holds visited
    // vertices that have no component yet.
    std::vector<int> stack, path;
    int counter = 0, components = 0;
    for (int root = 1; root <= K; ++root) {
        if (index[ix(root)] >= 0)
            continue;
        path.push_back(root);
        index[ix(root)] = low[ix(root)] = counter++;
        stack.push_back(root);
        onStack[ix(root)] = true;
        while (!path.empty()) {
            const int v = path.back();
            // A reference into next, so that the scan of row v resumes after the last column tried
            // when v is again at the end of path.
            int& w = next[ix(v)];
            while (w <= K && !(w != v && adjacency[v][w] > 0))
                ++w;
            if (w <= K) {
                const int u = w++;
                if (index[ix(u)] < 0) {
                    index[ix(u)] = low[ix(u)] = counter++;
                    stack.push_back(u);
                    onStack[ix(u)] = true;
                    path.push_back(u);
                } else if (onStack[ix(u)]) {
                    // Only a vertex still on the stack can lie on a cycle with v; one already
                    // numbered belongs to a finished component.
                    low[ix(v)] = std::min(low[ix(v)], index[ix(u)]);
                }
                continue;
            }
            path.pop_back();
            // Hands the lowest index reached from v on to the vertex it was entered from.
            if (!path.empty())
                low[ix(path.back())] = std::min(low[ix(path.back())], low[ix(v)]);
            // v is the first visited vertex of its component, which is everything from v to the
            // top of the stack. With arcs 1 to 2, 2 to 1 and 2 to 3, vertex 3 closes as component
            // 1, then 2 and 1 together as component 2.
            if (low[ix(v)] == index[ix(v)]) {
                ++components;
                int u = 0;
                do {
                    u = stack.back();
                    stack.pop_back();
                    onStack[ix(u)] = false;
                    component[ix(u)] = components;
                } while (u != v);
            }
        }
    }
    return component;
}

void graphcliqplot(graph::grcontext& g, const UaState& s, const CliqueOptions& o)
{
    const int K = static_cast<int>(s.BGE.size());
    circleLabels(g, K, [](int n) { return std::to_string(n); });
    // BGF is antisymmetric: the cliques below c are those reaching it.
    const std::vector<int> comp = cycleComponents(s.BGF, K);
    for (int c = 1; c <= K; ++c)
        for (int d = 1; d <= K; ++d) {
            // With a clique chosen, a pair stays if either end is that clique.
            if (d == c || (o.only != 0 && o.only != c && o.only != d))
                continue;
            const std::int32_t v = s.BGF[c][d];
            const auto draw = [&](std::uint32_t colour) {
                arc(g, c, d, K, colour, graph::DashStyle::Dash, graph::DashStyle::Solid);
            };
            if (v == unitary::kCliqueHardBelow && o.hard)
                draw(kBlack);
            if (v == unitary::kCliqueSimpleBelow && o.simple)
                draw(kBlue);
            // Positive values under the simple code are the contradictory superpositions.
            if (v > 0 && v < unitary::kCliqueSimpleBelow && o.contradictory)
                draw(kRed);
            // An arc from c to d within one component lies on a cycle, since d then also reaches
            // c. It is added on top of any arc drawn above for the pair.
            if (v > 0 && comp[ix(c)] == comp[ix(d)] && o.cycles)
                draw(kGreen);
        }
    setRanges(g);
}

void graphbioplot(graph::grcontext& g, const UaState& s, int N, const std::vector<std::string>& names,
                  const BioOptions& o)
{
    circleLabels(g, N,
                 [&](int n) { return o.names && ix(n - 1) < names.size() ? names[ix(n - 1)] : std::to_string(n); });
    const auto& D = s.BGD;
    std::vector<int> comp;
    // comp stays empty unless cycles are wanted, so the test of o.cycles has to precede its
    // indexing below.
    if (o.cycles)
        comp = cycleComponents(D, N);
    const auto bioArc = [&](int a, int b, std::uint32_t colour) {
        arc(g, a, b, N, colour, graph::DashStyle::Dot, graph::DashStyle::Dash);
    };
    for (int i = 1; i <= N; ++i)
        for (int j = 1; j <= N; ++j) {
            if (j == i || (o.only != 0 && o.only != i && o.only != j))
                continue;
            // Restricting j to less than i takes each co-occurring pair once.
            const bool cooccur = j < i && D[i][j] == unitary::kCooccurrence;
            if (cooccur && o.cooccurrences)
                line(g, i, j, N, kBlue);
            if (D[i][j] > 0 && o.superpositions)
                bioArc(i, j, kRed);
            if (D[i][j] > 0 && o.cycles && comp[ix(i)] == comp[ix(j)])
                bioArc(i, j, kGreen);
            // Looks for a third taxon k that closes the pair to a cycle: superposed arcs i to k to
            // j, or j to k to i. A pair with several such k has its own line added again for each.
            if (cooccur && o.s3)
                for (int k = 1; k <= N; ++k) {
                    if (D[i][k] > 0 && D[k][j] > 0) {
                        line(g, i, j, N, kPurple);
                        bioArc(i, k, kPurple);
                        bioArc(k, j, kPurple);
                    }
                    if (D[k][i] > 0 && D[j][k] > 0) {
                        line(g, i, j, N, kPurple);
                        bioArc(k, i, kPurple);
                        bioArc(j, k, kPurple);
                    }
                }
        }
    setRanges(g);
}

void graphreproplot(graph::grcontext& g, const UaState& s, const ReproOptions& o)
{
    // Bp has an unused row 0, hence the minus one; an empty matrix gives K = 0.
    const int K = std::max(static_cast<int>(s.Bp.length()) - 1, 0);
    circleLabels(g, K, [](int n) { return std::to_string(n); });
    for (int u = 1; u <= K; ++u)
        for (int v = 1; v <= K; ++v) {
            if (v == u)
                continue;
            const std::int32_t w = s.Bp[u][v];
            // A suggested merge does not hide a superposition: the combined code still draws the
            // arc.
            if ((w == unitary::kBpBelow || w == unitary::kBpMergeBelow) && o.superpositions)
                arc(g, u, v, K, kBlue, graph::DashStyle::Dot, graph::DashStyle::Dash);
            if (w > 9 && o.merges)
                line(g, u, v, K, kRed);
        }
    setRanges(g);
}

void cumulplot(graph::grcontext& g, const UaState& s, int N)
{
    g.xlabeltext = "Cumulated FADs";
    g.ylabeltext = "Cumulated LADs";
    const int U = static_cast<int>(s.BGI.size());
    if (U == 0)
        return;
    const auto taxa = [&](int u) -> const unitary::setofbyte16& { return s.BGI[ix(u - 1)].taxa; };
    // Counts the taxa of a that b lacks, or all of a when b is null, as at either end of the
    // sequence.
    const auto countOnly = [N](const unitary::setofbyte16& a, const unitary::setofbyte16* b) {
        int n = 0;
        for (int t = 1; t <= N; ++t)
            n += a.contains(t) && !(b && b->contains(t)) ? 1 : 0;
        return n;
    };
    TarrayE x(ix(U + 1), 0.0), y(ix(U + 1), 0.0);
    double f = 0, l = 0;
    // First appearances are taxa missing from the association before, last appearances those
    // missing from the one after. Associations {1, 2} and {2, 3} give the dots (2, 1) and (3, 3).
    for (int u = 1; u <= U; ++u) {
        f += countOnly(taxa(u), u > 1 ? &taxa(u - 1) : nullptr);
        l += countOnly(taxa(u), u < U ? &taxa(u + 1) : nullptr);
        x[ix(u)] = f;
        y[ix(u)] = l;
    }
    graph::adddots(g, x, y, kBlue, false);
}

} // namespace stratigraphy::uaplots
