/*
 * Turns a table of non-negative values into row and column scores and adds their scatter and relay
 * plots to a graph. The caller passes the table through prepared, and compute checks it,
 * decomposes its standardised residuals and stores principal coordinates for both sides in a
 * Result. The other functions only read that Result: rowscore and colscore rescale its
 * coordinates, relay derives positions and column order from axis 1, and addrelay draws them.
 * addscatter works on coordinates that the caller has already picked.
 */
#include "multivariate/correspond.h"

#include "base/index.h"
#include "graph/core/builders.h"
#include "graph/core/lines.h"
#include "graph/core/pointsymbols.h"
#include "multivariate/routineerror.h"
#include "numlib/descstat.h"
#include "numlib/eigen.h"
#include "numlib/linalg.h"

#include <algorithm>
#include <cmath>

namespace multivariate::correspond {

namespace {

constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr std::uint32_t kBlue = 0xFF0000FFu;

using base::at;

} // namespace

TarrayDD prepared(const TarrayDD& arr, std::int32_t M, std::int32_t N)
{
    // One extra row and column make room for indices from 1; the filling works on this copy, so
    // the selection's own values stay as they were.
    TarrayDD a(M + 1, N + 1);
    for (std::int32_t i = 1; i <= M; ++i)
        for (std::int32_t j = 1; j <= N; ++j)
            a[i][j] = arr[i][j];
    numlib::fillmissingmean(a);
    // A column without a present value stays missing: it counts as empty.
    for (std::int32_t i = 1; i <= M; ++i)
        for (std::int32_t j = 1; j <= N; ++j)
            if (a[i][j] == MISSING)
                a[i][j] = 0;
    return a;
}

Check check(const TarrayDD& a, std::int32_t M, std::int32_t N)
{
    double s = 0;
    for (std::int32_t i = 1; i <= M; ++i)
        for (std::int32_t j = 1; j <= N; ++j) {
            // Negatives are refused during the summing, so a zero sum afterwards can only mean
            // that every cell is zero, not that signs cancelled.
            if (a[i][j] < 0)
                return {Stage::BeforeShow, kNegative};
            s += a[i][j];
        }
    if (s == 0)
        return {Stage::BeforeShow, kAllZero};
    // The share of the grand total in rows i0..i1 and columns j0..j1.
    const auto share = [&a, s](std::int32_t i0, std::int32_t i1, std::int32_t j0, std::int32_t j1) {
        double sum = 0;
        for (std::int32_t i = i0; i <= i1; ++i)
            for (std::int32_t j = j0; j <= j1; ++j)
                sum += a[i][j] / s;
        return sum;
    };
    // The row and column masses end up under a square root in a denominator in compute, so a zero
    // mass has to be refused here.
    for (std::int32_t i = 1; i <= M; ++i)
        if (share(i, i, 1, N) == 0)
            return {Stage::BeforeShow, kZeroRows};
    for (std::int32_t j = 1; j <= N; ++j)
        if (share(1, M, j, j) == 0)
            return {Stage::AfterShow, kZeroColumns};
    return {};
}

Result compute(const Input& in, const base::ProgressCallback& progress)
{
    Result res;
    const std::int32_t M = in.M, N = in.N;
    const TarrayDD& a = in.a;
    if (const Check c = check(a, M, N); c.stage != Stage::None) {
        res.error = c.error;
        return res;
    }
    double s = 0;
    for (std::int32_t i = 1; i <= M; ++i)
        for (std::int32_t j = 1; j <= N; ++j)
            s += a[i][j];
    // Row masses r and column masses c: each set sums to 1, because every cell enters as its share
    // of the grand total.
    TarrayE r(at(M) + 1, 0.0), c(at(N) + 1, 0.0);
    for (std::int32_t i = 1; i <= M; ++i)
        for (std::int32_t j = 1; j <= N; ++j) {
            r[at(i)] += a[i][j] / s;
            c[at(j)] += a[i][j] / s;
        }

    // Standardised residuals, laid out so that the decomposed matrix has at
    // least as many rows as columns.
    const bool tall = M >= N;
    const std::int32_t rows = tall ? M : N, cols = tall ? N : M;
    TarrayDD u(rows + 1, cols + 1);
    for (std::int32_t i = 1; i <= M; ++i)
        for (std::int32_t j = 1; j <= N; ++j) {
            const double rc = r[at(i)] * c[at(j)];
            // The cell's share less the share expected from the masses, over the root of the
            // expected one: share 0.3 with masses 0.5 and 0.4 gives (0.3 - 0.2) / sqrt(0.2), about
            // 0.224.
            const double v = (a[i][j] / s - rc) / std::sqrt(rc);
            if (tall)
                u[i][j] = v;
            else
                u[j][i] = v;
        }
    // The singular values and right vectors, then U = S V / w: the left
    // vectors of the same decomposition without accumulating them through
    // every rotation (a column with w = 0 is left 0).
    TarrayE w(at(cols) + 1, 0.0);
    TarrayDD v(cols + 1, cols + 1);
    {
        // The decomposition gets a copy, because the residuals in u are needed again for the
        // product S V below.
        TarrayDD work = u;
        int err = 0;
        const std::string failed = firstError([&] { numlib::svdvalues(work, rows, cols, w, v, err, false); });
        // The error code alone decides whether the run failed; a caught message only replaces the
        // general text.
        if (err != 0) {
            res.error = failed.empty() ? kDecompositionFailed : failed;
            return res;
        }
    }
    base::step(progress, 1, 2);
    TarrayE inverse(at(cols) + 1, 0.0);
    for (std::int32_t k = 1; k <= cols; ++k)
        inverse[at(k)] = w[at(k)] != 0 ? 1 / w[at(k)] : 0;
    {
        TarrayE row(at(cols) + 1, 0.0);
        for (std::int32_t i = 1; i <= rows; ++i) {
            // The products for one row are gathered apart and written back afterwards, since u[i]
            // is both the input and the place of the result.
            std::fill(row.begin(), row.end(), 0.0);
            for (std::int32_t l = 1; l <= cols; ++l) {
                const double x = u[i][l];
                const double* vl = &v[l][0];
                for (std::int32_t k = 1; k <= cols; ++k)
                    row[at(k)] += x * vl[k];
            }
            for (std::int32_t k = 1; k <= cols; ++k)
                u[i][k] = row[at(k)] * inverse[at(k)];
        }
    }
    // Vectors and singular values are reordered together before any score is formed, so that axis
    // k means the k-th largest value in w, u and v alike.
    numlib::shellsorteigen(u, v, w, rows, cols);

    const std::int32_t it = std::min(M, N);
    res.M = M;
    res.N = N;
    res.it = it;
    res.Dalpha.assign(at(it) + 1, 0.0);
    res.F.setlength(M + 1, it + 1);
    res.G.setlength(N + 1, it + 1);
    // When the matrix was transposed, the vectors of the table's rows are in v and those of its
    // columns in u. A 3 by 5 table is decomposed as 5 by 3, so F reads the 3 by 3 v and G the 5 by
    // 3 u.
    for (std::int32_t k = 1; k <= it; ++k) {
        const double d = w[at(k)];
        res.Dalpha[at(k)] = d;
        for (std::int32_t i = 1; i <= M; ++i)
            res.F[i][k] = d * (tall ? u[i][k] : v[i][k]) / std::sqrt(r[at(i)]);
        for (std::int32_t j = 1; j <= N; ++j)
            res.G[j][k] = d * (tall ? v[j][k] : u[j][k]) / std::sqrt(c[at(j)]);
    }
    // The last axis is left out: the residuals are centred by the masses, so their rank is at most
    // min(M, N) - 1 and its singular value is zero but for rounding.
    for (std::int32_t k = 1; k < it; ++k)
        res.total += res.Dalpha[at(k)] * res.Dalpha[at(k)];
    if (res.total == 0) {
        res.error = kInertiaZero;
        return res;
    }
    // The values descend, so counting stops at the first axis below the threshold, and the listed
    // axes are always 1 to listed without gaps.
    while (res.listed < it - 1 && eigenvalue(res, res.listed + 1) >= kAxisThreshold)
        ++res.listed;
    res.a = a;
    return res;
}

double eigenvalue(const Result& r, std::int32_t k)
{
    return r.Dalpha[at(k)] * r.Dalpha[at(k)];
}

double rowscore(const Result& r, std::int32_t i, std::int32_t k, Scaling s)
{
    // F already carries the singular value as a factor, so dividing by it leaves the standard
    // coordinate: 0.6 on an axis with singular value 0.5 becomes 1.2.
    return s == Scaling::RowPrincipal ? r.F[i][k] : r.F[i][k] / r.Dalpha[at(k)];
}

double colscore(const Result& r, std::int32_t j, std::int32_t k, Scaling s)
{
    return s == Scaling::ColumnPrincipal ? r.G[j][k] : r.G[j][k] / r.Dalpha[at(k)];
}

Relay relay(const Result& r, const RelayOptions& options)
{
    Relay out;
    out.sampscore.assign(at(r.M) + 1, 0.0);
    double lo = 999999, hi = -999999;
    for (std::int32_t i = 1; i <= r.M; ++i) {
        const double x = rowscore(r, i, 1, options.scaling);
        out.sampscore[at(i)] = x;
        lo = std::min(lo, x);
        hi = std::max(hi, x);
    }
    for (std::int32_t i = 1; i <= r.M; ++i) {
        // The lowest score goes to 1 and the highest to 100: scores -1, 0 and 3 become 1, 25.75
        // and 100.
        double& p = out.sampscore[at(i)];
        // All rows alike cannot happen with positive inertia; they would sit at 1.
        p = hi > lo ? (p - lo) * 99 / (hi - lo) + 1 : 1;
        // Taking 101 - p mirrors the scale within 1 to 100, so the logarithm that follows still
        // gets at least 1 and returns 0 to 2. Inverting after the logarithm would break that
        // range.
        if (options.invert)
            p = 101 - p;
        if (options.log)
            p = std::log10(p);
    }
    out.indx.assign(at(r.N) + 1, 0.0);
    TarrayE key(at(r.N) + 1, 0.0);
    for (std::int32_t j = 1; j <= r.N; ++j) {
        // The column numbers travel with their scores through the sort, so indx[p] ends up as the
        // table column drawn at position p.
        out.indx[at(j)] = j;
        key[at(j)] = colscore(r, j, 1, options.scaling);
    }
    numlib::heapsortpair(r.N, key, out.indx);
    return out;
}

void addrelay(graph::grcontext& g, const Result& r, const StringList& colnames, const RelayOptions& options)
{
    g.xscalestart = 0;
    g.xscaleend = r.N + 1;
    g.yscalestart = 0;
    g.yscaleend = options.log ? 2.1 : 105;
    g.ylabeltext = options.log ? "Log relay" : "Relay index";
    g.xlabels = true;
    g.M = r.N;
    g.xlabelstringlist.clear();
    const Relay layout = relay(r, options);
    const double top = options.log ? 2 : 100;
    for (std::int32_t p = 1; p <= r.N; ++p) {
        // Position p has its baseline at p - 0.3 and bars of at most 0.75, so column 2 runs from
        // 1.7 to 2.45 and ends before the next baseline at 2.7.
        const double b = p - 0.3;
        const auto col = static_cast<std::int32_t>(layout.indx[at(p)]);
        graph::addline(g, b, 0, b, top, 1, kBlack, graph::DashStyle::Solid, -1);
        // Bars are scaled to the column's own largest value, so their lengths compare rows within
        // a column but not one column with another.
        double d = 0;
        for (std::int32_t i = 1; i <= r.M; ++i)
            d = std::max(d, r.a[i][col]);
        if (d != 0)
            for (std::int32_t i = 1; i <= r.M; ++i) {
                const double x = b + 0.75 * r.a[i][col] / d, y = layout.sampscore[at(i)];
                graph::adddot(g, x, y, 2, kBlue);
                graph::addline(g, x, y, b, y, 2, kBlue, graph::DashStyle::Solid, -1);
            }
        g.xlabelstringlist.push_back(at(col) <= colnames.size() ? colnames[at(col) - 1] : std::string());
    }
}

void addscatter(graph::grcontext& g, const TarrayE& rx, const TarrayE& ry, const ordscatter::Rows& rows,
                const TarrayE& cx, const TarrayE& cy, const StringList& colnames, const ScatterFlags& flags)
{
    using ordscatter::Piece;
    const auto addcolumns = [&] {
        if (!flags.columns)
            return;
        graph::adddots(g, cx, cy, kBlue, false);
        graph::addlabelseries(g, cx, cy, kBlue, colnames, 0, flags.labels, false);
    };
    ordscatter::Options o;
    o.pointLayer = 1;
    o.labelColour = kBlack;
    o.labelsVisible = flags.labels;
    if (flags.rows)
        o.order = {Piece::Points, Piece::Labels};
    // Overlays are dropped in just one case, when columns come first and the rows are switched
    // off.
    if (!flags.columnsFirst || flags.rows)
        ordscatter::addoverlays(o.order, {flags.ellipses, flags.hulls, flags.grouplabels, !flags.columnsFirst});
    if (flags.columnsFirst)
        addcolumns();
    ordscatter::addscatter(g, rx, ry, rows, o);
    if (!flags.columnsFirst)
        addcolumns();
}

int relaywidth(int boxWidth, std::int32_t N)
{
    // The product is formed in 64 bits, so a huge N cannot overflow before the cap. With a box of
    // 384, 5 columns give 384, 10 give 600 and 1000 give 32767.
    const std::int64_t wanted = std::max<std::int64_t>(boxWidth, 50 * static_cast<std::int64_t>(N) + 100);
    return static_cast<int>(std::min<std::int64_t>(wanted, kMaxRelayWidth));
}

} // namespace multivariate::correspond
