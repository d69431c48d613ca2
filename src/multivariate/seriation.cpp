/*
 * Seriates a presence/absence table by sorting rows, and columns when unconstrained, on the mean
 * position of their presences, pass after pass. compute() works on a copy of the input, scores the
 * result with criterion() and, for a constrained run, scores scrambled tables the same way to get
 * a z and a p. svgText() then draws the finished result. Tables and sort keys are 1-based while
 * name lists are 0-based, so the name code shifts by one.
 */
#include "multivariate/seriation.h"

#include "base/index.h"
#include "graph/core/output.h"
#include "numlib/descstat.h"
#include "numlib/specfun.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace multivariate::seriation {

namespace {

using base::at;

// Sort key of a row or column without presences. It exceeds any mean position, which is at most M
// or N, so such rows and columns end up last.
constexpr double kNoPresence = 1e10;

// The order (1-based positions) that sorts the keys ascending.
TarrayE sortedorder(TarrayE& key, std::int32_t n)
{
    // Slot 0 is unused. The index travels with the keys as doubles, which hold 32-bit positions
    // exactly, so callers can cast them back.
    TarrayE index(at(n) + 1, 0.0);
    for (std::int32_t i = 1; i <= n; ++i)
        index[at(i)] = i;
    numlib::heapsortpair(n, key, index);
    return index;
}

// Applies a sort order to the names: position i receives the name that stood at index[i]. A null
// list, or one shorter than n, is left alone.
void reordernames(StringList* names, const TarrayE& index, std::int32_t n)
{
    if (!names || names->size() < at(n))
        return;
    StringList moved(names->size());
    for (std::int32_t i = 1; i <= n; ++i)
        moved[at(i) - 1] = (*names)[static_cast<std::size_t>(index[at(i)]) - 1];
    // Names beyond the n sorted ones keep their places.
    for (std::size_t k = at(n); k < names->size(); ++k)
        moved[k] = (*names)[k];
    *names = std::move(moved);
}

} // namespace

// Each pass sorts the rows by rowKeys, then, if unconstrained, sorts the columns by the rows just
// placed and recomputes rowKeys for the next pass. When constrained the columns stay put, so the
// row keys computed before the loop remain valid throughout.
std::int32_t aniteration(TarrayDD& data, std::int32_t M, std::int32_t N, bool unconstrained, StringList* rownames,
                         StringList* colnames)
{
    // The passes move positions, not cells: position i holds row rowOrder[i]
    // of `data` and position j its column colOrder[j]; the table is laid out
    // once at the end. A pass changes the table when a row (column) lands on
    // a position that held different values.
    std::vector<std::int32_t> rowOrder(at(M) + 1), colOrder(at(N) + 1), colPosition(at(N) + 1);
    for (std::int32_t i = 1; i <= M; ++i)
        rowOrder[at(i)] = i;
    // colPosition is the inverse of colOrder: colOrder[j] == c exactly when colPosition[c] == j.
    // Both must change together.
    for (std::int32_t j = 1; j <= N; ++j)
        colOrder[at(j)] = colPosition[at(j)] = j;
    // Compares cell values, so two identical rows trading places do not count as a change and
    // cannot keep the loop going.
    const auto sameRows = [&](std::int32_t a, std::int32_t b) {
        return a == b || std::equal(&data[a][1], &data[a][1] + N, &data[b][1]);
    };
    const auto sameColumns = [&](std::int32_t a, std::int32_t b) {
        if (a == b)
            return true;
        for (std::int32_t i = 1; i <= M; ++i)
            if (data[i][a] != data[i][b])
                return false;
        return true;
    };
    // The mean position of the presences of row r under the current column order.
    const auto rowKey = [&](std::int32_t r) {
        double sum = 0;
        std::int32_t count = 0;
        // The loop runs over original columns and looks up where each one stands now. Presences
        // standing at positions 2 and 5 give the key 3.5.
        for (std::int32_t c = 1; c <= N; ++c)
            if (data[r][c] > 0) {
                sum += colPosition[at(c)];
                ++count;
            }
        return count > 0 ? sum / count : kNoPresence;
    };
    TarrayE rowKeys(at(M) + 1, 0.0);
    for (std::int32_t r = 1; r <= M; ++r)
        rowKeys[at(r)] = rowKey(r);
    std::vector<std::int32_t> moved;
    std::int32_t level = 0;
    for (;;) {
        bool changed = false;
        TarrayE key(at(M) + 1, 0.0);
        // The key is taken by position, so the sorted index also refers to positions before this
        // pass, not to rows of `data`.
        for (std::int32_t i = 1; i <= M; ++i)
            key[at(i)] = rowKeys[at(rowOrder[at(i)])];
        const TarrayE rows = sortedorder(key, M);
        // Holds the order from before the pass: rowOrder is overwritten in place below, and both
        // the lookup and the comparison need the old entries.
        moved.assign(rowOrder.begin(), rowOrder.end());
        for (std::int32_t i = 1; i <= M; ++i) {
            const auto from = static_cast<std::int32_t>(rows[at(i)]);
            rowOrder[at(i)] = moved[at(from)];
            changed = changed || !sameRows(rowOrder[at(i)], moved[at(i)]);
        }
        reordernames(rownames, rows, M);
        if (unconstrained) {
            TarrayE ckey(at(N) + 1, 0.0), sum(at(N) + 1, 0.0);
            std::vector<std::int32_t> count(at(N) + 1, 0);
            for (std::int32_t i = 1; i <= M; ++i) {
                const auto row = data[rowOrder[at(i)]];
                for (std::int32_t c = 1; c <= N; ++c)
                    if (row[c] > 0) {
                        // Sums are kept by column position, and i is the row's position after the
                        // sort just made, so the columns respond to this pass's row order.
                        sum[at(colPosition[at(c)])] += i;
                        ++count[at(colPosition[at(c)])];
                    }
            }
            for (std::int32_t j = 1; j <= N; ++j)
                ckey[at(j)] = count[at(j)] > 0 ? sum[at(j)] / count[at(j)] : kNoPresence;
            const TarrayE cols = sortedorder(ckey, N);
            moved.assign(colOrder.begin(), colOrder.end());
            bool colsChanged = false;
            for (std::int32_t j = 1; j <= N; ++j) {
                const auto from = static_cast<std::int32_t>(cols[at(j)]);
                colOrder[at(j)] = moved[at(from)];
                // Keeps the inverse in step; the row keys recomputed below read it.
                colPosition[at(colOrder[at(j)])] = j;
                colsChanged = colsChanged || !sameColumns(colOrder[at(j)], moved[at(j)]);
            }
            reordernames(colnames, cols, N);
            changed = changed || colsChanged;
            for (std::int32_t r = 1; r <= M; ++r)
                rowKeys[at(r)] = rowKey(r);
        }
        ++level;
        // The pass that finds nothing to change is counted too, so a table already in order
        // returns 1. The pass limit ends runs that never settle.
        if (!changed || level >= kMaxPasses)
            break;
    }
    TarrayDD laid(M + 1, N + 1);
    for (std::int32_t i = 1; i <= M; ++i) {
        const auto row = data[rowOrder[at(i)]];
        for (std::int32_t j = 1; j <= N; ++j)
            laid[i][j] = row[colOrder[at(j)]];
    }
    data = std::move(laid);
    return level;
}

// For each row the range runs from its first to its last presence. A row 0 1 0 1 has the range
// 2..4, so it adds 3 to T and 1 to E; alone it would score 1 - 1/3 = 0.667. The order of the rows
// does not affect the sums, only that of the columns does.
double criterion(const TarrayDD& data, std::int32_t M, std::int32_t N)
{
    double T = 0, E = 0;
    for (std::int32_t i = 1; i <= M; ++i) {
        std::int32_t a = 0, b = 0;
        for (std::int32_t j = 1; j <= N; ++j)
            if (data[i][j] > 0) {
                if (a == 0)
                    a = j;
                b = j;
            }
        // A row without presences has no range and adds to neither sum.
        if (a == 0)
            continue;
        T += b - a + 1;
        for (std::int32_t j = a; j <= b; ++j)
            E += data[i][j] <= 0;
    }
    return T == 0 ? 0 : 1 - E / T;
}

// Swapping within a row keeps its number of presences and changes only where they stand.
void randomdata(TarrayDD& data, std::int32_t M, std::int32_t N, base::PlatformRandom& rng)
{
    for (std::int32_t i = 1; i <= M; ++i)
        for (std::int32_t s = 0; s < N; ++s) {
            std::int32_t j, l;
            // Draws until the two columns differ, which requires N of at least 2; with one column
            // the loop would not end.
            do {
                j = rng.random(N) + 1;
                l = rng.random(N) + 1;
            } while (j == l);
            std::swap(data[i][j], data[i][l]);
        }
}

Result compute(const Input& in, const Options& options)
{
    Result r;
    const std::int32_t M = in.M, N = in.N;
    r.M = M;
    r.N = N;
    TarrayDD data(M + 1, N + 1);
    for (std::int32_t i = 1; i <= M; ++i)
        for (std::int32_t j = 1; j <= N; ++j)
            data[i][j] = in.arr[i][j];
    r.rownames = in.rownames;
    r.colnames = in.colnames;
    // Pads short name lists with empty names, so that reordernames() does not skip them and
    // svgText() can index a name for every row and column.
    r.rownames.resize(std::max(r.rownames.size(), at(M)));
    r.colnames.resize(std::max(r.colnames.size(), at(N)));
    r.level = aniteration(data, M, N, !options.constrained, &r.rownames, &r.colnames);
    r.serdata.setlength(M + 1, N + 1);
    for (std::int32_t i = 1; i <= M; ++i)
        for (std::int32_t j = 1; j <= N; ++j)
            r.serdata[i][j] = data[i][j] > 0 ? 1 : 0;
    r.crit = criterion(data, M, N);
    // An unconstrained result stops here, with montecarlo false and the four comparison numbers
    // still 0.
    if (!options.constrained)
        return r;
    TarrayE crits(at(kRandomTables) + 1, 0.0);
    base::PlatformRandom& rng = base::platformRandom();
    for (std::int32_t k = 1; k <= kRandomTables; ++k) {
        // Scrambles the table left by the previous round rather than a fresh copy. That is
        // possible because serdata and crit were already taken from `data`.
        randomdata(data, M, N, rng);
        aniteration(data, M, N, false, nullptr, nullptr);
        crits[at(k)] = criterion(data, M, N);
    }
    r.montecarlo = true;
    r.mean = numlib::meanvec(crits);
    r.sd = numlib::stdevvec(crits);
    // Positive when the table scores below the random mean. Equal scores in all random tables give
    // sd 0, and z is then set to 0 instead of dividing by it.
    r.z = r.sd == 0 ? 0 : (r.mean - r.crit) / r.sd;
    // |z| / sqrt(2) is the argument with which the complementary error function yields the
    // two-sided normal probability, so the sign of z has no effect on p.
    r.p = numlib::erfcomp(std::abs(r.z) / std::sqrt(2.0));
    return r;
}

std::string svgText(const Result& r)
{
    // Rows and columns counted with one extra for the margin; cells lie 20 units apart.
    const std::int32_t C = r.N + 1, R = r.M + 1;
    const auto n = [](std::int64_t v) { return std::to_string(v); };
    const auto q = [](const std::string& v) { return "\"" + v + "\""; };
    std::string s;
    s += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.2\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
         "viewBox=\"0 0 " +
         n(20 * C + 200) + " " + n(20 * R + 80) + "\" width=\"100%\" height=\"100%\">\r\n";
    const std::string textStyle = " font-size=\"12\" fill=\"black\" font-family=\"Arial\" text-anchor=\"end\">";
    for (std::int32_t i = 1; i <= C - 1; ++i) {
        const std::string x = n(20 * i + 200);
        s += "<line x1=" + q(x) + " y1=\"100\" x2=" + q(x) + " y2=" + q(n(20 * R + 80)) +
             " stroke-width=\"1\" stroke=\"black\" />\r\n";
        // The quarter turn makes the name read downwards, and the end anchor makes it finish at y
        // 96, just above the column line that starts at 100.
        s += "<text transform=\"translate(" + n(20 * i + 197) + ",96),rotate(90)\"" + textStyle +
             graph::xmlescape(r.colnames[at(i) - 1]) + "</text>\r\n";
    }
    for (std::int32_t i = 1; i <= R - 1; ++i) {
        const std::string y = n(20 * i + 90);
        s += "<line x1=\"210\" y1=" + q(y) + " x2=" + q(n(20 * C + 190)) + " y2=" + q(y) +
             " stroke-width=\"1\" stroke=\"black\" />\r\n";
        s += "<text x=\"200\" y=" + q(n(20 * i + 95)) + textStyle + graph::xmlescape(r.rownames[at(i) - 1]) +
             "</text>\r\n";
        // Squares are centred on the crossing of the two lines: for column 1, x runs from 212 to
        // 228 around the line at 220. They follow the lines in the text and so are painted over
        // them.
        for (std::int32_t j = 1; j <= C - 1; ++j)
            if (r.serdata[i][j] > 0)
                s += "<rect x=" + q(n(20 * j + 192)) + " y=" + q(n(20 * i + 82)) +
                     " width=\"16\" height=\"16\" fill=\"black\" stroke=\"none\" />\r\n";
    }
    s += "</svg>\r\n";
    return s;
}

} // namespace multivariate::seriation
