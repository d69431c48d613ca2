#include "numlib/distances.h"

#include "base/largepages.h"
#include "base/messages.h"
#include "base/parallel.h"
#include "numlib/linalg.h"
#include "numlib/numcore.h"
#include "numlib/random.h"
#include "numlib/symdist.h"
#include "numlib/teststat.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <vector>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace numlib {

namespace {

// The result matrix, on large pages where it is large and the system offers
// them (asked for before its cells are first written).
void startresult(TarrayDD& result, int n)
{
    setlength(result, n + 1, n + 1);
    base::adviseLargePages(result.data(),
                           sizeof(double) * static_cast<std::size_t>(n + 1) * static_cast<std::size_t>(n + 1));
}

// The half: every cell 0 until written.
void startresult(SymmetricDistances& result, int n)
{
    result = SymmetricDistances(n);
}

void zerodiagonal(TarrayDD& result, int n)
{
    for (int i = 1; i <= n; ++i)
        result[i][i] = 0.0;
}

void zerodiagonal(SymmetricDistances& /*result*/, int /*n*/)
{
}

void fail(int& errflag, const char* text, bool show)
{
    if (show)
        base::showError(text);
    errflag = 1;
}

// Fills the cells row by row with cell(x, y, d), which returns false for a
// failing pair; stops there and returns false. With `mirror` a cell below the
// diagonal copies the cell above it, already computed: only for formulas whose
// arithmetic is exactly symmetric in the two rows, so the matrix is the one
// computed cell by cell, and a pair that fails has failed as its mirror first.
template <typename Cell>
bool fillcells(const TarrayDD& data, TarrayDD& result, int n, bool mirror, Cell cell)
{
    for (int i = 1; i <= n; ++i) {
        const double* x = data.row(i);
        double* r = result.row(i);
        for (int j = 1; j <= n; ++j) {
            if (mirror && j < i) {
                r[j] = result[j][i];
                continue;
            }
            double d = 0.0;
            if (!cell(x, data.row(j), d))
                return false;
            r[j] = d;
        }
    }
    return true;
}

// fillcells into the half: the cells above the diagonal row by row, each
// computed with the rows in that order (as the square holds them above its
// diagonal).
template <typename Cell>
bool fillcells(const TarrayDD& data, SymmetricDistances& result, int n, bool /*mirror*/, Cell cell)
{
    for (int i = 1; i < n; ++i) {
        const double* x = data.row(i);
        double* a = result.above(i);
        for (int j = i + 1; j <= n; ++j) {
            double d = 0.0;
            if (!cell(x, data.row(j), d))
                return false;
            a[j] = d;
        }
    }
    return true;
}

// Whether each row 1..n has a value in every column 1..m (and m > 0).
std::vector<char> completerows(const TarrayDD& data, int n, int m)
{
    std::vector<char> complete(static_cast<std::size_t>(n + 1), 0);
    for (int i = 1; i <= n && m > 0; ++i) {
        const double* x = data.row(i);
        bool all = true;
        for (int c = 1; c <= m; ++c)
            all = all && present(x[c]);
        complete[static_cast<std::size_t>(i)] = all;
    }
    return complete;
}

// Copies cell [i][j] to [j][i] for every i < j with j <= upto, in tiles that
// stay in the cache.
void mirrorlower(TarrayDD& result, int n, int upto)
{
    constexpr int kTile = 32;
    for (int jb = 1; jb <= upto; jb += kTile) {
        const int je = std::min(jb + kTile - 1, upto);
        for (int ib = 1; ib <= je; ib += kTile) {
            const int ie = std::min(ib + kTile - 1, n);
            for (int j = jb; j <= je; ++j) {
                double* r = result.row(j);
                for (int i = ib; i <= ie && i < j; ++i)
                    r[i] = result[i][j];
            }
        }
    }
}

// Two doubles side by side with the element-wise arithmetic of the fast
// forms: one SSE2 register where there is one, else two doubles. Each
// operation rounds each element as the scalar operation does.
#if defined(__SSE2__) || defined(_M_X64)
struct Two {
    __m128d v;
};
inline Two load2(const double* p)
{
    return {_mm_loadu_pd(p)};
}
inline Two splat2(double x)
{
    return {_mm_set1_pd(x)};
}
inline void store2(double* p, Two a)
{
    _mm_storeu_pd(p, a.v);
}
inline Two operator+(Two a, Two b)
{
    return {_mm_add_pd(a.v, b.v)};
}
inline Two operator-(Two a, Two b)
{
    return {_mm_sub_pd(a.v, b.v)};
}
inline Two operator*(Two a, Two b)
{
    return {_mm_mul_pd(a.v, b.v)};
}
inline Two abs2(Two a)
{
    return {_mm_andnot_pd(_mm_set1_pd(-0.0), a.v)};
}
#else
struct Two {
    double a, b;
};
inline Two load2(const double* p)
{
    return {p[0], p[1]};
}
inline Two splat2(double x)
{
    return {x, x};
}
inline void store2(double* p, Two x)
{
    p[0] = x.a;
    p[1] = x.b;
}
inline Two operator+(Two x, Two y)
{
    return {x.a + y.a, x.b + y.b};
}
inline Two operator-(Two x, Two y)
{
    return {x.a - y.a, x.b - y.b};
}
inline Two operator*(Two x, Two y)
{
    return {x.a * y.a, x.b * y.b};
}
inline Two abs2(Two x)
{
    return {std::fabs(x.a), std::fabs(x.b)};
}
#endif

// Rows taken together by the fast form of an index (kPanel / 2 pairs of Two).
constexpr int kPanel = 8;
constexpr int kHalves = kPanel / 2;

// sum[0..kPanel - 1]: the sums over columns 1..m, in column order, of
// term(x[c], y[c]) for x and each row y of the panel (see fillsymmetric).
template <typename Term>
void panelsums(const double* x, const double* panel, int m, Term term, double* sum)
{
    Two s[kHalves];
    for (Two& t : s)
        t = splat2(0.0);
    for (int c = 1; c <= m; ++c, panel += kPanel) {
        const Two v = splat2(x[c]);
        for (int h = 0; h < kHalves; ++h)
            s[h] = s[h] + term(v, load2(panel + 2 * h));
    }
    for (int h = 0; h < kHalves; ++h)
        store2(sum + 2 * h, s[h]);
}

// The panels of complete rows side by side (see fillsymmetric): wholePanel[p]
// tells whether panel p (rows 1 + 8p ..) is complete and so packed.
void packpanels(const TarrayDD& data, int n, int m, const std::vector<char>& complete, std::vector<double>& packed,
                std::vector<char>& wholePanel)
{
    const int panels = n / kPanel;
    const auto panelSize = static_cast<std::size_t>(m) * kPanel;
    packed.assign(static_cast<std::size_t>(panels) * panelSize, 0.0);
    wholePanel.assign(static_cast<std::size_t>(panels), 0);
    for (int p = 0; p < panels; ++p) {
        const int first = 1 + p * kPanel;
        bool all = true;
        for (int k = 0; k < kPanel; ++k)
            all = all && complete[static_cast<std::size_t>(first + k)];
        wholePanel[static_cast<std::size_t>(p)] = all;
        if (!all)
            continue;
        double* panel = packed.data() + static_cast<std::size_t>(p) * panelSize;
        for (int k = 0; k < kPanel; ++k) {
            const double* y = data.row(first + k);
            for (int c = 1; c <= m; ++c)
                panel[static_cast<std::size_t>(c - 1) * kPanel + static_cast<std::size_t>(k)] = y[c];
        }
    }
}

// fillcells with `mirror` for the indices with a fast form on complete rows:
// the cells on and above the diagonal row by row, then the lower half
// mirrored. The rows are grouped in panels of kPanel (rows 1..8, 9..16, ...);
// a complete row meets a panel of complete rows through
// block(x, panel, out), which fills out[0..kPanel - 1] with the arithmetic
// of cell (in the same order, so with the same values) and cannot fail
// there. panel holds the panel's column c at panel[(c - 1) kPanel ..], its
// rows side by side. A failing pair leaves the same cells written as
// fillcells does. When every row is complete, the rows are filled a block at
// a time instead, the cells below the diagonal copied from those above.
template <typename Cell, typename Block>
bool fillsymmetric(const TarrayDD& data, TarrayDD& result, int n, int m, Cell cell, Block block)
{
    startresult(result, n);
    const std::vector<char> complete = completerows(data, n, m);
    const int panels = n / kPanel;
    const auto panelSize = static_cast<std::size_t>(m) * kPanel;
    std::vector<double> packed;
    std::vector<char> wholePanel;
    packpanels(data, n, m, complete, packed, wholePanel);
    if (std::all_of(complete.begin() + 1, complete.end(), [](char c) { return c != 0; })) {
        // No pair can fail. The rows go in blocks of whole panels: a block's
        // rows get their cells from their own column on, panel by panel, then
        // the cells before it copied from the rows above, a tile at a time.
        // So each row is written in two passes from left and right, its fresh
        // pages touched in order while the block stays in the cache. The
        // blocks of a band share the threads, first their own cells, then
        // their copies (which read the band's rows above them too).
        constexpr int kBlock = 4 * kPanel;
        const int blocks = (n + kBlock - 1) / kBlock;
        const auto own = [&](std::int32_t b) {
            const int e = std::min(n, (b + 1) * kBlock);
            double out[kPanel];
            for (int i = 1 + b * kBlock; i <= e; ++i) {
                const double* x = data.row(i);
                double* r = result.row(i);
                for (int p = (i - 1) / kPanel; p < panels; ++p) {
                    const int first = 1 + p * kPanel;
                    const double* panel = packed.data() + static_cast<std::size_t>(p) * panelSize;
                    if (first >= i) {
                        block(x, panel, r + first);
                        continue;
                    }
                    block(x, panel, out);
                    for (int k = i - first; k < kPanel; ++k)
                        r[first + k] = out[k];
                }
                for (int j = std::max(i, panels * kPanel + 1); j <= n; ++j)
                    cell(x, data.row(j), r[j]);
            }
        };
        const auto copies = [&](std::int32_t b) {
            constexpr int kTile = 32;
            const int a = 1 + b * kBlock;
            const int e = std::min(n, a + kBlock - 1);
            for (int jt = 1; jt < e; jt += kTile)
                for (int i = std::max(a, jt + 1); i <= e; ++i) {
                    double* r = result.row(i);
                    const int je = std::min(jt + kTile - 1, i - 1);
                    for (int j = jt; j <= je; ++j)
                        r[j] = result.row(j)[i];
                }
        };
        const int band = std::max(1, base::parallelThreads());
        for (int b0 = 0; b0 < blocks; b0 += band) {
            const int count = std::min(band, blocks - b0);
            base::parallelFor(count, [&](std::int32_t t) { own(b0 + t); });
            base::parallelFor(count, [&](std::int32_t t) { copies(b0 + t); });
        }
        return true;
    }
    for (int i = 1; i <= n; ++i) {
        const double* x = data.row(i);
        double* r = result.row(i);
        const bool fast = complete[static_cast<std::size_t>(i)] != 0;
        for (int j = i; j <= n;) {
            const int p = (j - 1) / kPanel;
            if (fast && (j - 1) % kPanel == 0 && p < panels && wholePanel[static_cast<std::size_t>(p)]) {
                block(x, packed.data() + static_cast<std::size_t>(p) * panelSize, r + j);
                j += kPanel;
                continue;
            }
            double d = 0.0;
            if (!cell(x, data.row(j), d)) {
                mirrorlower(result, n, i);
                return false;
            }
            r[j] = d;
            ++j;
        }
    }
    mirrorlower(result, n, n);
    return true;
}

// fillsymmetric into the half: the cells above the diagonal row by row, the
// same values as the square holds there. A complete row meets the panels that
// start after it through block, written in place, and the panel holding its
// diagonal through block into a copy. Rows are independent, so blocks of rows
// share the threads; each row's cells are written in order, its fresh pages
// touched once.
template <typename Cell, typename Block>
bool fillsymmetric(const TarrayDD& data, SymmetricDistances& result, int n, int m, Cell cell, Block block)
{
    const std::vector<char> complete = completerows(data, n, m);
    const bool allComplete = std::all_of(complete.begin() + 1, complete.end(), [](char c) { return c != 0; });
    // Every cell is written when no pair can fail.
    result = allComplete ? SymmetricDistances::unfilled(n) : SymmetricDistances(n);
    const int panels = n / kPanel;
    const auto panelSize = static_cast<std::size_t>(m) * kPanel;
    std::vector<double> packed;
    std::vector<char> wholePanel;
    packpanels(data, n, m, complete, packed, wholePanel);
    // Row i's cells, or false at its first failing pair.
    const auto fillrow = [&](int i) {
        const double* x = data.row(i);
        double* a = result.above(i);
        const bool fast = complete[static_cast<std::size_t>(i)] != 0;
        double out[kPanel];
        for (int j = i + 1; j <= n;) {
            const int p = (j - 1) / kPanel;
            const int first = 1 + p * kPanel;
            if (fast && p < panels && wholePanel[static_cast<std::size_t>(p)]) {
                const double* panel = packed.data() + static_cast<std::size_t>(p) * panelSize;
                if (first == j) {
                    block(x, panel, a + j);
                } else {
                    block(x, panel, out);
                    for (int k = j - first; k < kPanel; ++k)
                        a[first + k] = out[k];
                }
                j = first + kPanel;
                continue;
            }
            if (!cell(x, data.row(j), a[j]))
                return false;
            ++j;
        }
        return true;
    };
    if (allComplete) {
        // A block of rows meets each panel in turn while the panel stays in
        // the cache; each row's cells are still written from left to right.
        constexpr int kRows = 32;
        base::parallelFor((n + kRows - 1) / kRows, [&](std::int32_t b) {
            const int a0 = 1 + b * kRows, e = std::min(n, a0 + kRows - 1);
            double out[kPanel];
            for (int p = (a0 - 1) / kPanel; p < panels; ++p) {
                const int first = 1 + p * kPanel;
                const double* panel = packed.data() + static_cast<std::size_t>(p) * panelSize;
                for (int i = a0; i <= e && i < first + kPanel - 1; ++i) {
                    double* a = result.above(i);
                    if (first > i) {
                        block(data.row(i), panel, a + first);
                        continue;
                    }
                    block(data.row(i), panel, out);
                    for (int k = i + 1 - first; k < kPanel; ++k)
                        a[first + k] = out[k];
                }
            }
            for (int i = a0; i <= e; ++i) {
                double* a = result.above(i);
                for (int j = std::max(i + 1, panels * kPanel + 1); j <= n; ++j)
                    cell(data.row(i), data.row(j), a[j]);
            }
        });
        return true;
    }
    for (int i = 1; i < n; ++i)
        if (!fillrow(i))
            return false;
    return true;
}

// Presence-absence counts over the common columns.
struct Matches {
    int a = 0, b = 0, c = 0;
};

template <typename R, typename Index>
void presenceindex(const TarrayDD& data, R& result, int n, int m, Index index)
{
    startresult(result, n);
    fillcells(data, result, n, true, [m, index](const double* x, const double* y, double& d) {
        Matches t;
        for (int k = 1; k <= m; ++k) {
            if (!present(x[k]) || !present(y[k]))
                continue;
            const bool px = x[k] > 0.0;
            const bool py = y[k] > 0.0;
            t.a += px && py;
            t.b += px && !py;
            t.c += !px && py;
        }
        d = index(t);
        return true;
    });
}

// Integer nucleotide codes of the pair's common columns.
bool validcodes(const TarrayDD& data, int n, int m)
{
    for (int i = 1; i <= n; ++i) {
        const double* x = data.row(i);
        for (int k = 1; k <= m; ++k)
            if (present(x[k]) && x[k] != 1.0 && x[k] != 2.0 && x[k] != 3.0 && x[k] != 4.0)
                return false;
    }
    return true;
}

// The frame of the indices that need nucleotide codes in every cell: unknown
// codes refuse the matrix; then every off-diagonal cell, in row order, by
// cell(x, y, d), which gives the reason of a failing pair (null: d is set).
// The first failure stops the fill and is the one reported.
template <typename R, typename Cell>
void sequencecells(const TarrayDD& data, R& result, int n, int m, int& errflag, bool silent, Cell cell)
{
    startresult(result, n);
    if (!validcodes(data, n, m)) {
        fail(errflag, kUnknownSequenceCodes, !silent);
        return;
    }
    const char* why = nullptr;
    fillcells(data, result, n, false, [&](const double* x, const double* y, double& d) {
        if (x == y) {
            d = 0.0;
            return true;
        }
        why = cell(x, y, d);
        return why == nullptr;
    });
    if (why)
        fail(errflag, why, !silent);
}

// Transitions are A-G and T-C (codes 1-4 and 2-3); the class is read from
// the first row's code, so a first code outside 1..4 is neither.
enum class Change { None, Transition, Transversion };
inline Change nucleotidechange(double x, double y)
{
    if (x == y)
        return Change::None;
    if (x == 1.0)
        return y == 4.0 ? Change::Transition : Change::Transversion;
    if (x == 2.0)
        return y == 3.0 ? Change::Transition : Change::Transversion;
    if (x == 3.0)
        return y == 2.0 ? Change::Transition : Change::Transversion;
    if (x == 4.0)
        return y == 1.0 ? Change::Transition : Change::Transversion;
    return Change::None;
}

} // namespace

namespace {

// The Euclidean cell over the common columns in column order (see euclideandist).
bool euclideancell(const double* x, const double* y, int m, double& d)
{
    double s = 0.0;
    int k = 0;
    for (int c = 1; c <= m; ++c) {
        if (present(x[c]) && present(y[c])) {
            const double e = x[c] - y[c];
            s += e * e;
            ++k;
        }
    }
    if (k == 0)
        return false;
    // Scaled up to m columns only when cells are missing: m S / m can differ
    // from S in the last bit.
    d = k == m ? std::sqrt(s) : std::sqrt(static_cast<double>(m) * s / k);
    return true;
}

#if defined(__x86_64__) && defined(__GNUC__)
#define ORVO_AVX_PANELS 1
// euclideanblock's sums four rows to a register where the processor has AVX:
// each lane still adds its own row's squares in column order, with the same
// roundings (no fused multiply-add), so the sums are the same to the bit.
__attribute__((target("avx"))) void euclideansumsavx(const double* x, const double* panel, int m, double* sum)
{
    static_assert(kPanel == 8);
    __m256d s0 = _mm256_setzero_pd(), s1 = _mm256_setzero_pd();
    for (int c = 1; c <= m; ++c, panel += kPanel) {
        const __m256d v = _mm256_set1_pd(x[c]);
        const __m256d e0 = _mm256_sub_pd(v, _mm256_loadu_pd(panel));
        const __m256d e1 = _mm256_sub_pd(v, _mm256_loadu_pd(panel + 4));
        s0 = _mm256_add_pd(s0, _mm256_mul_pd(e0, e0));
        s1 = _mm256_add_pd(s1, _mm256_mul_pd(e1, e1));
    }
    _mm256_storeu_pd(sum, s0);
    _mm256_storeu_pd(sum + 4, s1);
}

const bool g_hasAvx = __builtin_cpu_supports("avx");
#endif

// The Euclidean cells of x and a panel of complete rows, each summed over the
// columns in order as euclideancell does.
void euclideanblock(const double* x, const double* panel, int m, double* out)
{
    double sum[kPanel];
#ifdef ORVO_AVX_PANELS
    if (g_hasAvx)
        euclideansumsavx(x, panel, m, sum);
    else
#endif
        panelsums(
            x, panel, m,
            [](Two v, Two y) {
                const Two e = v - y;
                return e * e;
            },
            sum);
    for (int k = 0; k < kPanel; ++k)
        out[k] = std::sqrt(sum[k]);
}

} // namespace

template <typename R>
void euclideandist(const TarrayDD& data, R& result, int n, int m, int& errflag)
{
    if (!fillsymmetric(
            data, result, n, m, [m](const double* x, const double* y, double& d) { return euclideancell(x, y, m, d); },
            [m](const double* x, const double* panel, double* out) { euclideanblock(x, panel, m, out); }))
        fail(errflag, kNoCommonValues, true);
}

EuclideanRows::EuclideanRows(const TarrayDD& data, int n, int m)
    : m_data(data), m_n(n), m_m(m), m_complete(completerows(data, n, m))
{
    packpanels(data, n, m, m_complete, m_packed, m_wholePanel);
}

bool EuclideanRows::rowStart(int i, int count, double* out) const
{
    const double* x = m_data.row(i);
    const bool fast = m_complete[static_cast<std::size_t>(i)] != 0;
    const int panels = m_n / kPanel;
    const auto panelSize = static_cast<std::size_t>(m_m) * kPanel;
    for (int j = 1; j <= count;) {
        const int p = (j - 1) / kPanel;
        if (fast && p < panels && j + kPanel - 1 <= count && m_wholePanel[static_cast<std::size_t>(p)]) {
            euclideanblock(x, m_packed.data() + static_cast<std::size_t>(p) * panelSize, m_m, out + j - 1);
            j += kPanel;
            continue;
        }
        if (!euclideancell(x, m_data.row(j), m_m, out[j - 1]))
            return false;
        ++j;
    }
    return true;
}

template <typename R>
void gowerdist(const TarrayDD& data, R& result, int n, int m, int& errflag, bool silent)
{
    startresult(result, n);
    TarrayE range(static_cast<std::size_t>(m + 1), 0.0);
    for (int c = 1; c <= m; ++c) {
        // The extents start at the first present value, so that columns
        // entirely above 1e10 or below -1e10 get their own range too.
        bool any = false;
        double lo = 0.0, hi = 0.0;
        for (int i = 1; i <= n; ++i) {
            const double v = data[i][c];
            if (!present(v))
                continue;
            if (!any) {
                lo = hi = v;
                any = true;
            }
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        range[static_cast<std::size_t>(c)] = hi - lo;
    }
    const double* r = range.data();
    if (!fillcells(data, result, n, true, [m, r](const double* x, const double* y, double& d) {
            double s = 0.0;
            int k = 0;
            for (int c = 1; c <= m; ++c) {
                if (present(x[c]) && present(y[c])) {
                    ++k;
                    if (r[c] != 0.0)
                        s += std::fabs(x[c] - y[c]) / r[c];
                }
            }
            if (k == 0)
                return false;
            d = s / k;
            return true;
        }))
        fail(errflag, kNoCommonValues, !silent);
}

template <typename R>
void chorddist(const TarrayDD& data, R& result, int n, int m)
{
    startresult(result, n);
    fillcells(data, result, n, true, [m](const double* x, const double* y, double& d) {
        double sx = 0.0, sy = 0.0;
        for (int c = 1; c <= m; ++c) {
            if (present(x[c]) && present(y[c])) {
                sx += x[c] * x[c];
                sy += y[c] * y[c];
            }
        }
        if (!(sx * sy > 0.0)) {
            d = 1.0;
            return true;
        }
        const double rx = std::sqrt(sx), ry = std::sqrt(sy);
        double s = 0.0;
        for (int c = 1; c <= m; ++c) {
            if (present(x[c]) && present(y[c])) {
                const double e = x[c] / rx - y[c] / ry;
                s += e * e;
            }
        }
        d = std::sqrt(s);
        return true;
    });
}

template <typename R>
void manhattandist(const TarrayDD& data, R& result, int n, int m, int& errflag)
{
    const double dm = m;
    const auto block = [m, dm](const double* x, const double* panel, double* out) {
        double sum[kPanel];
        panelsums(
            x, panel, m, [](Two v, Two y) { return abs2(v - y); }, sum);
        for (int k = 0; k < kPanel; ++k)
            out[k] = dm * sum[k] / m;
    };
    if (!fillsymmetric(
            data, result, n, m,
            [m, dm](const double* x, const double* y, double& d) {
                double s = 0.0;
                int k = 0;
                for (int c = 1; c <= m; ++c) {
                    if (present(x[c]) && present(y[c])) {
                        s += std::fabs(x[c] - y[c]);
                        ++k;
                    }
                }
                if (k == 0)
                    return false;
                d = dm * s / k;
                return true;
            },
            block))
        fail(errflag, kNoCommonValues, true);
}

template <typename R>
void braycurtisdist(const TarrayDD& data, R& result, int n, int m)
{
    const auto block = [m](const double* x, const double* panel, double* out) {
        Two num[kHalves], den[kHalves];
        for (int h = 0; h < kHalves; ++h)
            num[h] = den[h] = splat2(0.0);
        for (int c = 1; c <= m; ++c, panel += kPanel) {
            const Two v = splat2(x[c]);
            for (int h = 0; h < kHalves; ++h) {
                const Two y = load2(panel + 2 * h);
                num[h] = num[h] + abs2(v - y);
                den[h] = den[h] + (v + y);
            }
        }
        double nk[kPanel], dk[kPanel];
        for (int h = 0; h < kHalves; ++h) {
            store2(nk + 2 * h, num[h]);
            store2(dk + 2 * h, den[h]);
        }
        for (int k = 0; k < kPanel; ++k)
            out[k] = dk[k] == 0.0 ? 0.0 : std::min(nk[k] / dk[k], 1.0);
    };
    fillsymmetric(
        data, result, n, m,
        [m](const double* x, const double* y, double& d) {
            double num = 0.0, den = 0.0;
            for (int c = 1; c <= m; ++c) {
                if (present(x[c]) && present(y[c])) {
                    num += std::fabs(x[c] - y[c]);
                    den += x[c] + y[c];
                }
            }
            d = den == 0.0 ? 0.0 : std::min(num / den, 1.0);
            return true;
        },
        block);
}

template <typename R>
void cosinedist(const TarrayDD& data, R& result, int n, int m)
{
    startresult(result, n);
    fillcells(data, result, n, true, [m](const double* x, const double* y, double& d) {
        double sxy = 0.0, sxx = 0.0, syy = 0.0;
        for (int c = 1; c <= m; ++c) {
            if (present(x[c]) && present(y[c])) {
                sxy += x[c] * y[c];
                sxx += x[c] * x[c];
                syy += y[c] * y[c];
            }
        }
        const double p = sxx * syy;
        d = p > 0.0 ? std::min(1.0 - sxy / std::sqrt(p), 1.0) : 1.0;
        return true;
    });
}

void morisitadist(const TarrayDD& data, TarrayDD& result, int n, int m)
{
    startresult(result, n);
    // Each row's own sum and Simpson's concentration over its present cells.
    TarrayE total(static_cast<std::size_t>(n + 1), 0.0), lambda(static_cast<std::size_t>(n + 1), 0.0);
    for (int i = 1; i <= n; ++i) {
        const double* x = data.row(i);
        double s = 0.0, s2 = 0.0;
        for (int c = 1; c <= m; ++c) {
            if (present(x[c])) {
                s += x[c];
                s2 += x[c] * x[c];
            }
        }
        total[static_cast<std::size_t>(i)] = s;
        lambda[static_cast<std::size_t>(i)] = s == 0.0 ? 0.0 : s2 / (s * s);
    }
    for (int i = 1; i <= n; ++i) {
        const double* x = data.row(i);
        for (int j = 1; j <= n; ++j) {
            const double* y = data.row(j);
            double p = 0.0;
            for (int c = 1; c <= m; ++c)
                if (present(x[c]) && present(y[c]))
                    p += x[c] * y[c];
            const double den = (lambda[static_cast<std::size_t>(i)] + lambda[static_cast<std::size_t>(j)]) *
                               total[static_cast<std::size_t>(i)] * total[static_cast<std::size_t>(j)];
            result[i][j] = den != 0.0 ? 1.0 - 2.0 * p / den : 1.0;
        }
    }
}

template <typename R>
void horndist(const TarrayDD& data, R& result, int n, int m)
{
    startresult(result, n);
    fillcells(data, result, n, false, [m](const double* x, const double* y, double& d) {
        std::int64_t nx = 0, ny = 0;
        double hx = 0.0, hy = 0.0, hxy = 0.0;
        for (int c = 1; c <= m; ++c) {
            if (!present(x[c]) || !present(y[c]))
                continue;
            if (x[c] > 0.0) {
                nx += static_cast<std::int64_t>(x[c]);
                hx += x[c] * std::log(x[c]);
            }
            if (y[c] > 0.0) {
                ny += static_cast<std::int64_t>(y[c]);
                hy += y[c] * std::log(y[c]);
            }
            const double s = x[c] + y[c];
            if (s > 0.0)
                hxy += s * std::log(s);
        }
        d = 1.0;
        if (nx >= 1 && ny >= 1) {
            const double fx = static_cast<double>(nx), fy = static_cast<double>(ny);
            const double D = (fx + fy) * std::log(fx + fy) - fx * std::log(fx) - fy * std::log(fy);
            if (D > 0.0)
                d = 1.0 - (hxy - hx - hy) / D;
        }
        return true;
    });
}

template <typename R>
void mahalanobisdist(const TarrayDD& data, R& result, int n, int m, int& errflag)
{
    startresult(result, n);
    TarrayE mean(static_cast<std::size_t>(m + 1), 0.0);
    for (int c = 1; c <= m; ++c) {
        double s = 0.0;
        int k = 0;
        for (int i = 1; i <= n; ++i) {
            if (present(data[i][c])) {
                s += data[i][c];
                ++k;
            }
        }
        mean[static_cast<std::size_t>(c)] = checkeddivide(s, k);
    }
    TarrayDD w(m + 1, m + 1);
    for (int p = 1; p <= m; ++p) {
        for (int q = 1; q <= m; ++q) {
            double s = 0.0;
            int k = 0;
            for (int i = 1; i <= n; ++i) {
                const double a = data[i][p], b = data[i][q];
                if (present(a) && present(b)) {
                    s += (a - mean[static_cast<std::size_t>(p)]) * (b - mean[static_cast<std::size_t>(q)]);
                    ++k;
                }
            }
            w[p][q] = checkeddivide(s, k - 1.0);
        }
    }
    TarrayDD rhs(m + 1, 2);
    int err = 0;
    gaussjordan(w, m, rhs, 1, err, false);
    if (err != 0) {
        errflag = 1;
        return;
    }
    std::vector<double> v(static_cast<std::size_t>(m));
    std::vector<int> cols(static_cast<std::size_t>(m));
    const double dm = m;
    if (!fillcells(data, result, n, true, [&](const double* x, const double* y, double& d) {
            int k = 0;
            for (int c = 1; c <= m; ++c) {
                if (present(x[c]) && present(y[c])) {
                    v[static_cast<std::size_t>(k)] = x[c] - y[c];
                    cols[static_cast<std::size_t>(k)] = c;
                    ++k;
                }
            }
            double quad = 0.0;
            for (int b = 0; b < k; ++b) {
                const int q = cols[static_cast<std::size_t>(b)];
                double s = 0.0;
                for (int a = 0; a < k; ++a)
                    s += v[static_cast<std::size_t>(a)] * w[cols[static_cast<std::size_t>(a)]][q];
                quad += v[static_cast<std::size_t>(b)] * s;
            }
            // Each of the m values of q counts the k common columns.
            const double count = dm * k;
            if (count == 0.0)
                return false;
            d = checkedsqrt(dm * quad / count);
            return true;
        }))
        fail(errflag, kNoCommonValues, true);
}

template <typename R>
void correlationdist(const TarrayDD& data, R& result, int n, int m)
{
    startresult(result, n);
    fillcells(data, result, n, true, [m](const double* x, const double* y, double& d) {
        int k = 0;
        double sx = 0.0, sy = 0.0, sxy = 0.0;
        for (int c = 1; c <= m; ++c) {
            if (present(x[c]) && present(y[c])) {
                ++k;
                sx += x[c];
                sy += y[c];
                sxy += x[c] * y[c];
            }
        }
        d = 1.0;
        if (k < 2)
            return true;
        const double mx = sx / k, my = sy / k;
        double vx = 0.0, vy = 0.0;
        for (int c = 1; c <= m; ++c) {
            if (present(x[c]) && present(y[c])) {
                vx += (x[c] - mx) * (x[c] - mx);
                vy += (y[c] - my) * (y[c] - my);
            }
        }
        const double sdx = std::sqrt(vx / (k - 1)), sdy = std::sqrt(vy / (k - 1));
        if (sdx == 0.0 || sdy == 0.0)
            return true;
        const double cov = (k * sxy - sx * sy) / (static_cast<double>(k) * (k - 1));
        d = 1.0 - cov / (sdx * sdy);
        return true;
    });
    zerodiagonal(result, n);
}

void rhodist(const TarrayDD& data, TarrayDD& result, int n, int m)
{
    startresult(result, n);
    if (m < 2) {
        // A single value per row is all ties: no association, as for a constant row.
        for (int i = 1; i <= n; ++i)
            for (int j = 1; j <= n; ++j)
                result[i][j] = 1.0;
        return;
    }
    // Each row with its missing cells replaced by the mean of its present ones.
    std::vector<TarrayE> rows(static_cast<std::size_t>(n + 1));
    for (int i = 1; i <= n; ++i) {
        const double* x = data.row(i);
        double s = 0.0;
        int k = 0;
        for (int c = 1; c <= m; ++c) {
            if (present(x[c])) {
                s += x[c];
                ++k;
            }
        }
        TarrayE& r = rows[static_cast<std::size_t>(i)];
        r.assign(static_cast<std::size_t>(m + 1), 0.0);
        const bool gaps = k < m;
        const double mean = gaps ? checkeddivide(s, k) : 0.0;
        for (int c = 1; c <= m; ++c)
            r[static_cast<std::size_t>(c)] = present(x[c]) ? x[c] : mean;
    }
    for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= n; ++j) {
            double dsum, zd, probd, rs, probrs;
            spearmancorr(rows[static_cast<std::size_t>(i)], rows[static_cast<std::size_t>(j)], m, dsum, zd, probd, rs,
                         probrs);
            result[i][j] = 1.0 - rs;
        }
    }
}

template <typename R>
void dicedist(const TarrayDD& data, R& result, int n, int m)
{
    presenceindex(data, result, n, m, [](const Matches& t) {
        const int den = 2 * t.a + t.b + t.c;
        return den == 0 ? 1.0 : 1.0 - 2.0 * t.a / den;
    });
}

template <typename R>
void jaccarddist(const TarrayDD& data, R& result, int n, int m)
{
    presenceindex(data, result, n, m, [](const Matches& t) {
        const int den = t.a + t.b + t.c;
        return den == 0 ? 1.0 : 1.0 - static_cast<double>(t.a) / den;
    });
}

template <typename R>
void ochiaidist(const TarrayDD& data, R& result, int n, int m)
{
    presenceindex(data, result, n, m, [](const Matches& t) {
        if (t.a + t.b == 0 || t.a + t.c == 0)
            return 1.0;
        return 1.0 - t.a / std::sqrt(static_cast<double>(t.a + t.b) * (t.a + t.c));
    });
}

template <typename R>
void kulczynskidist(const TarrayDD& data, R& result, int n, int m)
{
    presenceindex(data, result, n, m, [](const Matches& t) {
        if (t.a + t.b == 0 || t.a + t.c == 0)
            return 1.0;
        return 1.0 - (static_cast<double>(t.a) / (t.a + t.b) + static_cast<double>(t.a) / (t.a + t.c)) / 2.0;
    });
}

template <typename R>
void simpsondist(const TarrayDD& data, R& result, int n, int m)
{
    presenceindex(data, result, n, m, [](const Matches& t) {
        const int den = t.a + std::min(t.b, t.c);
        return den == 0 ? 1.0 : 1.0 - static_cast<double>(t.a) / den;
    });
}

void raupcrickdist(const TarrayDD& data, TarrayDD& result, int n, int m)
{
    constexpr int kReplicates = 1000;
    startresult(result, n);
    // Occupancy of each column and presences of each row.
    std::vector<int> occupancy(static_cast<std::size_t>(m + 1), 0), richness(static_cast<std::size_t>(n + 1), 0);
    std::int64_t total = 0;
    for (int i = 1; i <= n; ++i) {
        const double* x = data.row(i);
        for (int c = 1; c <= m; ++c) {
            if (present(x[c]) && x[c] > 0.0) {
                ++occupancy[static_cast<std::size_t>(c)];
                ++richness[static_cast<std::size_t>(i)];
                ++total;
            }
        }
    }
    // Cumulative shares F[1..m].
    std::vector<double> F(static_cast<std::size_t>(m + 1), 0.0);
    if (total > 0)
        for (int c = 1; c <= m; ++c)
            F[static_cast<std::size_t>(c)] = F[static_cast<std::size_t>(c - 1)] +
                                             static_cast<double>(occupancy[static_cast<std::size_t>(c)]) / total;
    // The draw takes the first column with F >= u (the last when none). A
    // table of starting columns per bucket of u, followed by a short scan each
    // way, finds that same column without scanning from column 1.
    const int buckets = std::max(1024, 8 * m);
    std::vector<int> start(static_cast<std::size_t>(buckets), m);
    {
        int c = 1;
        for (int b = 0; b < buckets; ++b) {
            const double lo = static_cast<double>(b) / buckets;
            while (c < m && F[static_cast<std::size_t>(c)] < lo)
                ++c;
            start[static_cast<std::size_t>(b)] = c;
        }
    }
    const double* f = F.data();
    auto drawcolumn = [&]() {
        const double u = randomuniform();
        int c = m >= 1 ? start[static_cast<std::size_t>(std::min(buckets - 1, static_cast<int>(u * buckets)))] : 1;
        while (c > 1 && f[c - 1] >= u)
            --c;
        while (c < m && f[c] < u)
            ++c;
        return c;
    };

    // Stamps mark the columns taken in the current replicate's two rows.
    std::vector<int> takenFirst(static_cast<std::size_t>(m + 1), -1), takenSecond(static_cast<std::size_t>(m + 1), -1);
    int stamp = 0;
    // Holding the generator for the whole matrix saves a lock per draw; when
    // another thread holds it, each draw waits on its own.
    RandomLease lease = RandomLease::tryAcquire(RandomLease::Shared);

    for (int i = 1; i <= n; ++i) {
        result[i][i] = 0.0;
        const double* x = data.row(i);
        for (int j = 1; j < i; ++j) {
            const double* y = data.row(j);
            int first = j, second = i;
            if (richness[static_cast<std::size_t>(j)] < richness[static_cast<std::size_t>(i)]) {
                first = i;
                second = j;
            }
            int shared = 0;
            for (int c = 1; c <= m; ++c)
                shared += present(x[c]) && x[c] > 0.0 && present(y[c]) && y[c] > 0.0;
            const int rFirst = richness[static_cast<std::size_t>(first)];
            const int rSecond = richness[static_cast<std::size_t>(second)];
            int below = 0, equal = 0;
            for (int rep = 0; rep < kReplicates; ++rep) {
                ++stamp;
                for (int t = 0; t < rFirst; ++t) {
                    int c;
                    do
                        c = drawcolumn();
                    while (takenFirst[static_cast<std::size_t>(c)] == stamp);
                    takenFirst[static_cast<std::size_t>(c)] = stamp;
                }
                int overlap = 0;
                for (int t = 0; t < rSecond; ++t) {
                    int c;
                    do
                        c = drawcolumn();
                    while (takenSecond[static_cast<std::size_t>(c)] == stamp);
                    takenSecond[static_cast<std::size_t>(c)] = stamp;
                    overlap += takenFirst[static_cast<std::size_t>(c)] == stamp;
                }
                below += overlap < shared;
                equal += overlap == shared;
            }
            const double p = (below + 0.5 * equal) / kReplicates;
            result[i][j] = 1.0 - p;
        }
    }
    for (int i = 1; i <= n; ++i)
        for (int j = i + 1; j <= n; ++j)
            result[i][j] = result[j][i];
}

template <typename R>
void hammingdist(const TarrayDD& data, R& result, int n, int m, int& errflag, bool silent)
{
    startresult(result, n);
    if (!fillcells(data, result, n, true, [m](const double* x, const double* y, double& d) {
            int k = 0, diff = 0;
            for (int c = 1; c <= m; ++c) {
                if (present(x[c]) && present(y[c])) {
                    ++k;
                    diff += x[c] != y[c];
                }
            }
            if (k == 0)
                return false;
            d = static_cast<double>(diff) / k;
            return true;
        }))
        fail(errflag, kNoCommonValues, !silent);
}

template <typename R>
void jukescantordist(const TarrayDD& data, R& result, int n, int m, int& errflag, bool silent)
{
    startresult(result, n);
    const char* why = nullptr;
    if (!fillcells(data, result, n, true, [m, &why](const double* x, const double* y, double& d) {
            int k = 0, diff = 0;
            for (int c = 1; c <= m; ++c) {
                if (present(x[c]) && present(y[c])) {
                    ++k;
                    diff += x[c] != y[c];
                }
            }
            if (k == 0) {
                why = kNoCommonValues;
                return false;
            }
            const double p = static_cast<double>(diff) / k;
            if (p >= 0.75) {
                why = kJukesCantorUndefined;
                return false;
            }
            d = -0.75 * std::log(1.0 - 4.0 * p / 3.0);
            return true;
        }))
        fail(errflag, why, why == kJukesCantorUndefined || !silent);
}

template <typename R>
void kimuradist(const TarrayDD& data, R& result, int n, int m, int& errflag, bool silent)
{
    startresult(result, n);
    if (!fillcells(data, result, n, false, [m](const double* x, const double* y, double& d) {
            int k = 0, ts = 0, tv = 0;
            for (int c = 1; c <= m; ++c) {
                if (present(x[c]) && present(y[c])) {
                    ++k;
                    const Change ch = nucleotidechange(x[c], y[c]);
                    ts += ch == Change::Transition;
                    tv += ch == Change::Transversion;
                }
            }
            if (k == 0)
                return false;
            const double P = static_cast<double>(ts) / k, Q = static_cast<double>(tv) / k;
            const double a = 1.0 - 2.0 * P - Q, b = 1.0 - 2.0 * Q;
            d = a > 0.0 && b > 0.0 ? -std::log(a) / 2.0 - std::log(b) / 4.0 : 1.0;
            return true;
        }))
        fail(errflag, kNoCommonValues, !silent);
}

template <typename R>
void tajimaneidist(const TarrayDD& data, R& result, int n, int m, int& errflag, bool silent)
{
    sequencecells(data, result, n, m, errflag, silent, [m](const double* x, const double* y, double& d) -> const char* {
        int k = 0, diff = 0;
        double count[5] = {};
        double pairs[5][5] = {};
        for (int c = 1; c <= m; ++c) {
            if (!present(x[c]) || !present(y[c]))
                continue;
            const int a = static_cast<int>(x[c]), b = static_cast<int>(y[c]);
            ++k;
            diff += a != b;
            count[a] += 1.0;
            count[b] += 1.0;
            pairs[std::min(a, b)][std::max(a, b)] += 1.0;
        }
        if (k == 0)
            return kNoCommonValues;
        double g[5] = {};
        for (int t = 1; t <= 4; ++t) {
            g[t] = count[t] / (2.0 * k);
            if (g[t] == 0.0)
                return kMissingNucleotides;
            for (int u = 1; u <= 4; ++u)
                pairs[t][u] /= k;
        }
        const double P = static_cast<double>(diff) / k;
        double h = 0.0;
        for (int t = 1; t <= 3; ++t)
            for (int u = t + 1; u <= 4; ++u)
                h += pairs[t][u] * pairs[t][u] / (2.0 * g[t] * g[u]);
        if (h == 0.0)
            h = 1e-10;
        double sg2 = 0.0;
        for (int t = 1; t <= 4; ++t)
            sg2 += g[t] * g[t];
        const double b = 0.5 * (1.0 - sg2 + P * P / h);
        if (P / b >= 1.0)
            return kTajimaNeiUndefined;
        d = -b * std::log(1.0 - P / b);
        return nullptr;
    });
}

template <typename R>
void tamuradist(const TarrayDD& data, R& result, int n, int m, int& errflag, bool silent)
{
    sequencecells(data, result, n, m, errflag, silent, [m](const double* x, const double* y, double& d) -> const char* {
        int k = 0, gc = 0, ts = 0, tv = 0;
        for (int c = 1; c <= m; ++c) {
            if (!present(x[c]) || !present(y[c]))
                continue;
            ++k;
            gc += (x[c] == 3.0 || x[c] == 4.0) + (y[c] == 3.0 || y[c] == 4.0);
            const Change ch = nucleotidechange(x[c], y[c]);
            ts += ch == Change::Transition;
            tv += ch == Change::Transversion;
        }
        if (k == 0)
            return kNoCommonValues;
        const double theta = gc / (2.0 * k);
        const double C = 2.0 * theta * (1.0 - theta);
        if (C == 0.0)
            return kTamuraNoCG;
        const double P = static_cast<double>(ts) / k, Q = static_cast<double>(tv) / k;
        const double a = 1.0 - P / C - Q, b = 1.0 - 2.0 * Q;
        d = a > 0.0 && b > 0.0 ? -C * std::log(a) - 0.5 * (1.0 - C) * std::log(b) : 1.0;
        return nullptr;
    });
}

void userdist(const TarrayDD& data, TarrayDD& result, int n, int /*m*/)
{
    startresult(result, n);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j)
            result[i][j] = data[i][j];
}

void usersimdist(const TarrayDD& data, TarrayDD& result, int n, int /*m*/)
{
    startresult(result, n);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j)
            result[i][j] = data[1][1] - data[i][j];
}

void geodist(const TarrayDD& data, TarrayDD& result, int n, int /*m*/, int& errflag)
{
    constexpr double a = 6378137.0;
    constexpr double b = 6356752.3142;
    constexpr double f = 0.0033528106647474805;
    constexpr double pi = 3.141592653589793;
    constexpr int kMaxSteps = 100;
    startresult(result, n);
    // Without a longitude column every coordinate counts as missing.
    const bool twoColumns = data.rowlength() >= 3;
    for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= n; ++j) {
            const double lat1 = twoColumns ? data[i][1] : MISSING, lon1 = twoColumns ? data[i][2] : MISSING;
            const double lat2 = twoColumns ? data[j][1] : MISSING, lon2 = twoColumns ? data[j][2] : MISSING;
            if (!present(lat1) || !present(lon1) || !present(lat2) || !present(lon2)) {
                result[i][j] = MISSING;
                errflag = 1;
                continue;
            }
            const double U1 = std::atan((1.0 - f) * std::tan(lat1 * pi / 180.0));
            const double U2 = std::atan((1.0 - f) * std::tan(lat2 * pi / 180.0));
            const double sinU1 = std::sin(U1), cosU1 = std::cos(U1), sinU2 = std::sin(U2), cosU2 = std::cos(U2);
            const double L = (lon2 - lon1) * pi / 180.0;
            double lambda = L;
            double sinSigma = 0.0, cosSigma = 0.0, sigma = 0.0, cos2Alpha = 0.0, cos2SigmaM = 0.0;
            bool coincident = false, settled = false;
            for (int step = 1; step <= kMaxSteps; ++step) {
                const double sinLambda = std::sin(lambda), cosLambda = std::cos(lambda);
                const double t1 = cosU2 * sinLambda;
                const double t2 = cosU1 * sinU2 - sinU1 * cosU2 * cosLambda;
                sinSigma = std::sqrt(t1 * t1 + t2 * t2);
                if (sinSigma == 0.0) {
                    coincident = true;
                    break;
                }
                cosSigma = sinU1 * sinU2 + cosU1 * cosU2 * cosLambda;
                sigma = std::atan2(sinSigma, cosSigma);
                const double sinAlpha = cosU1 * cosU2 * sinLambda / sinSigma;
                cos2Alpha = 1.0 - sinAlpha * sinAlpha;
                // Zero on a line along the equator.
                cos2SigmaM = cos2Alpha != 0.0 ? cosSigma - 2.0 * sinU1 * sinU2 / cos2Alpha : 0.0;
                const double C = f / 16.0 * cos2Alpha * (4.0 + f * (4.0 - 3.0 * cos2Alpha));
                const double previous = lambda;
                lambda = L + (1.0 - C) * f * sinAlpha *
                                 (sigma +
                                  C * sinSigma * (cos2SigmaM + C * cosSigma * (2.0 * cos2SigmaM * cos2SigmaM - 1.0)));
                // The hundredth value fails even when it meets the test.
                if (step < kMaxSteps && std::fabs(lambda - previous) <= 1e-12) {
                    settled = true;
                    break;
                }
            }
            if (coincident) {
                result[i][j] = 0.0;
                continue;
            }
            if (!settled || !std::isfinite(lambda)) {
                result[i][j] = MISSING;
                errflag = 1;
                continue;
            }
            const double u2 = cos2Alpha * (a * a - b * b) / (b * b);
            const double A = 1.0 + u2 / 16384.0 * (4096.0 + u2 * (-768.0 + u2 * (320.0 - 175.0 * u2)));
            const double B = u2 / 1024.0 * (256.0 + u2 * (-128.0 + u2 * (74.0 - 47.0 * u2)));
            const double deltaSigma = B * sinSigma *
                                      (cos2SigmaM + B / 4.0 *
                                                        (cosSigma * (2.0 * cos2SigmaM * cos2SigmaM - 1.0) -
                                                         B / 6.0 * cos2SigmaM * (4.0 * sinSigma * sinSigma - 3.0) *
                                                             (4.0 * cos2SigmaM * cos2SigmaM - 3.0)));
            result[i][j] = b * A * (sigma - deltaSigma);
        }
    }
}

// The routines that fill either kind of result.
template void gowerdist(const TarrayDD&, TarrayDD&, int, int, int&, bool);
template void gowerdist(const TarrayDD&, SymmetricDistances&, int, int, int&, bool);
template void chorddist(const TarrayDD&, TarrayDD&, int, int);
template void chorddist(const TarrayDD&, SymmetricDistances&, int, int);
template void manhattandist(const TarrayDD&, TarrayDD&, int, int, int&);
template void manhattandist(const TarrayDD&, SymmetricDistances&, int, int, int&);
template void braycurtisdist(const TarrayDD&, TarrayDD&, int, int);
template void braycurtisdist(const TarrayDD&, SymmetricDistances&, int, int);
template void cosinedist(const TarrayDD&, TarrayDD&, int, int);
template void cosinedist(const TarrayDD&, SymmetricDistances&, int, int);
template void horndist(const TarrayDD&, TarrayDD&, int, int);
template void horndist(const TarrayDD&, SymmetricDistances&, int, int);
template void mahalanobisdist(const TarrayDD&, TarrayDD&, int, int, int&);
template void mahalanobisdist(const TarrayDD&, SymmetricDistances&, int, int, int&);
template void correlationdist(const TarrayDD&, TarrayDD&, int, int);
template void correlationdist(const TarrayDD&, SymmetricDistances&, int, int);
template void dicedist(const TarrayDD&, TarrayDD&, int, int);
template void dicedist(const TarrayDD&, SymmetricDistances&, int, int);
template void jaccarddist(const TarrayDD&, TarrayDD&, int, int);
template void jaccarddist(const TarrayDD&, SymmetricDistances&, int, int);
template void ochiaidist(const TarrayDD&, TarrayDD&, int, int);
template void ochiaidist(const TarrayDD&, SymmetricDistances&, int, int);
template void kulczynskidist(const TarrayDD&, TarrayDD&, int, int);
template void kulczynskidist(const TarrayDD&, SymmetricDistances&, int, int);
template void simpsondist(const TarrayDD&, TarrayDD&, int, int);
template void simpsondist(const TarrayDD&, SymmetricDistances&, int, int);
template void hammingdist(const TarrayDD&, TarrayDD&, int, int, int&, bool);
template void hammingdist(const TarrayDD&, SymmetricDistances&, int, int, int&, bool);
template void jukescantordist(const TarrayDD&, TarrayDD&, int, int, int&, bool);
template void jukescantordist(const TarrayDD&, SymmetricDistances&, int, int, int&, bool);
template void kimuradist(const TarrayDD&, TarrayDD&, int, int, int&, bool);
template void kimuradist(const TarrayDD&, SymmetricDistances&, int, int, int&, bool);
template void tajimaneidist(const TarrayDD&, TarrayDD&, int, int, int&, bool);
template void tajimaneidist(const TarrayDD&, SymmetricDistances&, int, int, int&, bool);
template void tamuradist(const TarrayDD&, TarrayDD&, int, int, int&, bool);
template void tamuradist(const TarrayDD&, SymmetricDistances&, int, int, int&, bool);
template void euclideandist(const TarrayDD&, TarrayDD&, int, int, int&);
template void euclideandist(const TarrayDD&, SymmetricDistances&, int, int, int&);

} // namespace numlib
