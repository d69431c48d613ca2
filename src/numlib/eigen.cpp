#include "numlib/eigen.h"

#include "base/messages.h"
#include "base/parallel.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#define NUMLIB_EIGEN_X86 1
#endif

namespace numlib {

namespace {

// Row kernels of the reduction and the QL rotations. Each element takes the
// same products and sums in the same order in every form (no fused
// multiply-add), so the plain, SSE2 and AVX forms agree to the bit.
// y[k] += x[k] * a
void addScaledPlain(double* y, const double* x, double a, int n)
{
    for (int k = 0; k < n; ++k)
        y[k] += x[k] * a;
}

// y[k] -= x[k] * a
void subScaledPlain(double* y, const double* x, double a, int n)
{
    for (int k = 0; k < n; ++k)
        y[k] -= x[k] * a;
}

// y[k] = y[k] - f * p[k] - g * q[k]
void subTwoPlain(double* y, double f, const double* p, double g, const double* q, int n)
{
    for (int k = 0; k < n; ++k)
        y[k] = y[k] - f * p[k] - g * q[k];
}

// Rows zi, zi1 become c zi - s zi1 and s zi + c zi1.
void rotateRowsPlain(double* zi, double* zi1, double c, double s, int n)
{
    for (int k = 0; k < n; ++k) {
        const double t = zi1[k];
        zi1[k] = s * zi[k] + c * t;
        zi[k] = c * zi[k] - s * t;
    }
}

#ifdef NUMLIB_EIGEN_X86
#define NUMLIB_EIGEN_KERNELS(SUFFIX, TARGET, VEC, WIDTH, LOAD, STORE, SET1, ADD, SUB, MUL)                             \
    __attribute__((target(TARGET))) void addScaled##SUFFIX(double* y, const double* x, double a, int n)                \
    {                                                                                                                  \
        const VEC va = SET1(a);                                                                                        \
        int k = 0;                                                                                                     \
        for (; k + WIDTH <= n; k += WIDTH)                                                                             \
            STORE(y + k, ADD(LOAD(y + k), MUL(LOAD(x + k), va)));                                                      \
        addScaledPlain(y + k, x + k, a, n - k);                                                                        \
    }                                                                                                                  \
    __attribute__((target(TARGET))) void subScaled##SUFFIX(double* y, const double* x, double a, int n)                \
    {                                                                                                                  \
        const VEC va = SET1(a);                                                                                        \
        int k = 0;                                                                                                     \
        for (; k + WIDTH <= n; k += WIDTH)                                                                             \
            STORE(y + k, SUB(LOAD(y + k), MUL(LOAD(x + k), va)));                                                      \
        subScaledPlain(y + k, x + k, a, n - k);                                                                        \
    }                                                                                                                  \
    __attribute__((target(TARGET))) void subTwo##SUFFIX(double* y, double f, const double* p, double g,                \
                                                        const double* q, int n)                                        \
    {                                                                                                                  \
        const VEC vf = SET1(f);                                                                                        \
        const VEC vg = SET1(g);                                                                                        \
        int k = 0;                                                                                                     \
        for (; k + WIDTH <= n; k += WIDTH)                                                                             \
            STORE(y + k, SUB(SUB(LOAD(y + k), MUL(vf, LOAD(p + k))), MUL(vg, LOAD(q + k))));                           \
        subTwoPlain(y + k, f, p + k, g, q + k, n - k);                                                                 \
    }                                                                                                                  \
    __attribute__((target(TARGET))) void rotateRows##SUFFIX(double* zi, double* zi1, double c, double s, int n)        \
    {                                                                                                                  \
        const VEC vc = SET1(c);                                                                                        \
        const VEC vs = SET1(s);                                                                                        \
        int k = 0;                                                                                                     \
        for (; k + WIDTH <= n; k += WIDTH) {                                                                           \
            const VEC a = LOAD(zi + k);                                                                                \
            const VEC t = LOAD(zi1 + k);                                                                               \
            STORE(zi1 + k, ADD(MUL(vs, a), MUL(vc, t)));                                                               \
            STORE(zi + k, SUB(MUL(vc, a), MUL(vs, t)));                                                                \
        }                                                                                                              \
        rotateRowsPlain(zi + k, zi1 + k, c, s, n - k);                                                                 \
    }

NUMLIB_EIGEN_KERNELS(Sse2, "sse2", __m128d, 2, _mm_loadu_pd, _mm_storeu_pd, _mm_set1_pd, _mm_add_pd, _mm_sub_pd,
                     _mm_mul_pd)
NUMLIB_EIGEN_KERNELS(Avx, "avx", __m256d, 4, _mm256_loadu_pd, _mm256_storeu_pd, _mm256_set1_pd, _mm256_add_pd,
                     _mm256_sub_pd, _mm256_mul_pd)
#undef NUMLIB_EIGEN_KERNELS

// A sweep of rotations on rows top, top - 1, ..., top - count (each row
// stride doubles before the last) over 4 V columns: the row shared by two
// neighbouring rotations stays in registers.
template <int V>
__attribute__((target("avx"))) void rotateSweepAvx(double* top, std::ptrdiff_t stride, const double* cs, int count)
{
    double* up = top;
    __m256d t[V];
    for (int v = 0; v < V; ++v)
        t[v] = _mm256_loadu_pd(up + 4 * v);
    for (int r = 0; r < count; ++r) {
        const __m256d vc = _mm256_set1_pd(cs[2 * r]);
        const __m256d vs = _mm256_set1_pd(cs[2 * r + 1]);
        double* zi = up - stride;
        // Rows lie a full row apart: fetch a few sweeps' rows ahead.
        if (r + 8 < count)
            for (int v = 0; v < V; v += 2)
                _mm_prefetch(reinterpret_cast<const char*>(zi - 8 * stride + 4 * v), _MM_HINT_T0);
        for (int v = 0; v < V; ++v) {
            const __m256d a = _mm256_loadu_pd(zi + 4 * v);
            _mm256_storeu_pd(up + 4 * v, _mm256_add_pd(_mm256_mul_pd(vs, a), _mm256_mul_pd(vc, t[v])));
            t[v] = _mm256_sub_pd(_mm256_mul_pd(vc, a), _mm256_mul_pd(vs, t[v]));
        }
        up = zi;
    }
    for (int v = 0; v < V; ++v)
        _mm256_storeu_pd(up + 4 * v, t[v]);
}

// The same over 8 V columns with 512-bit registers; one product of each
// element is fused with its sum, so the last bit may differ from the forms
// above.
template <int V>
__attribute__((target("avx512f"))) void rotateSweepAvx512(double* top, std::ptrdiff_t stride, const double* cs,
                                                          int count)
{
    double* up = top;
    __m512d t[V];
    for (int v = 0; v < V; ++v)
        t[v] = _mm512_loadu_pd(up + 8 * v);
    for (int r = 0; r < count; ++r) {
        const __m512d vc = _mm512_set1_pd(cs[2 * r]);
        const __m512d vs = _mm512_set1_pd(cs[2 * r + 1]);
        double* zi = up - stride;
        if (r + 8 < count)
            for (int v = 0; v < V; ++v)
                _mm_prefetch(reinterpret_cast<const char*>(zi - 8 * stride + 8 * v), _MM_HINT_T0);
        for (int v = 0; v < V; ++v) {
            const __m512d a = _mm512_loadu_pd(zi + 8 * v);
            _mm512_storeu_pd(up + 8 * v, _mm512_fmadd_pd(vs, a, _mm512_mul_pd(vc, t[v])));
            t[v] = _mm512_fmsub_pd(vc, a, _mm512_mul_pd(vs, t[v]));
        }
        up = zi;
    }
    for (int v = 0; v < V; ++v)
        _mm512_storeu_pd(up + 8 * v, t[v]);
}
// Two sweeps in one pass over 8 V columns: sweep A (rotations on rows
// topA - 1 down to lowA) and the next sweep B (topB - 1 down to lowB, with
// topB <= topA) one row behind it. B's rotation on rows j + 1 and j + 2 comes
// after every rotation of A on those rows and before A's next ones touch
// them, so each column sees the rotations in their order; a row is read and
// written once for both sweeps. Row i starts at z0 + i stride.
template <int V>
__attribute__((target("avx512f"))) void rotateSweepPairAvx512(double* z0, std::ptrdiff_t stride, const double* csA,
                                                              int topA, int lowA, const double* csB, int topB, int lowB)
{
    const auto row = [&](int i) { return z0 + static_cast<std::ptrdiff_t>(i) * stride; };
    __m512d ta[V];
    __m512d tb[V];
    __m512d out[V];
    for (int v = 0; v < V; ++v) {
        ta[v] = _mm512_loadu_pd(row(topA) + 8 * v);
        tb[v] = _mm512_setzero_pd();
        out[v] = _mm512_setzero_pd();
    }
    for (int j = topA - 1; j >= std::min(lowA, lowB - 1); --j) {
        const bool a = j >= lowA;
        const bool b = j + 1 <= topB - 1 && j + 1 >= lowB;
        if (a) {
            const __m512d vc = _mm512_set1_pd(csA[2 * (topA - 1 - j)]);
            const __m512d vs = _mm512_set1_pd(csA[2 * (topA - 1 - j) + 1]);
            double* zj = row(j);
            if (j >= 8)
                for (int v = 0; v < V; ++v)
                    _mm_prefetch(reinterpret_cast<const char*>(row(j - 8) + 8 * v), _MM_HINT_T0);
            for (int v = 0; v < V; ++v) {
                const __m512d x = _mm512_loadu_pd(zj + 8 * v);
                out[v] = _mm512_fmadd_pd(vs, x, _mm512_mul_pd(vc, ta[v]));
                ta[v] = _mm512_fmsub_pd(vc, x, _mm512_mul_pd(vs, ta[v]));
            }
            if (j == lowA)
                for (int v = 0; v < V; ++v)
                    _mm512_storeu_pd(zj + 8 * v, ta[v]);
        }
        if (b) {
            double* zj1 = row(j + 1);
            if (j + 1 == topB - 1)
                for (int v = 0; v < V; ++v)
                    tb[v] = _mm512_loadu_pd(row(topB) + 8 * v);
            if (!a)
                for (int v = 0; v < V; ++v)
                    out[v] = _mm512_loadu_pd(zj1 + 8 * v);
            const __m512d vc = _mm512_set1_pd(csB[2 * (topB - 2 - j)]);
            const __m512d vs = _mm512_set1_pd(csB[2 * (topB - 2 - j) + 1]);
            double* zj2 = row(j + 2);
            for (int v = 0; v < V; ++v) {
                _mm512_storeu_pd(zj2 + 8 * v, _mm512_fmadd_pd(vs, out[v], _mm512_mul_pd(vc, tb[v])));
                tb[v] = _mm512_fmsub_pd(vc, out[v], _mm512_mul_pd(vs, tb[v]));
            }
            if (j + 1 == lowB)
                for (int v = 0; v < V; ++v)
                    _mm512_storeu_pd(zj1 + 8 * v, tb[v]);
        } else if (a) {
            double* zj1 = row(j + 1);
            for (int v = 0; v < V; ++v)
                _mm512_storeu_pd(zj1 + 8 * v, out[v]);
        }
    }
}
#endif

struct RowKernels {
    void (*addScaled)(double*, const double*, double, int);
    void (*subScaled)(double*, const double*, double, int);
    void (*subTwo)(double*, double, const double*, double, const double*, int);
    void (*rotateRows)(double*, double*, double, double, int);
};

// The widest form the processor runs, chosen once.
const RowKernels& rowKernels()
{
#ifdef NUMLIB_EIGEN_X86
    static const RowKernels kernels = __builtin_cpu_supports("avx")
                                          ? RowKernels{addScaledAvx, subScaledAvx, subTwoAvx, rotateRowsAvx}
                                          : RowKernels{addScaledSse2, subScaledSse2, subTwoSse2, rotateRowsSse2};
#else
    static const RowKernels kernels{addScaledPlain, subScaledPlain, subTwoPlain, rotateRowsPlain};
#endif
    return kernels;
}

// Sets the flush-to-zero mode of this thread's SSE arithmetic for its
// lifetime (when on is true) and restores the caller's mode after. On a
// matrix of constant structure the reduction's remainder shrinks by about eps
// per step down to underflow, and arithmetic on subnormal numbers is many
// times slower than on normal ones; flushed, those values become zeros the
// reduction skips. Only results that would be subnormal change, so a
// reduction that never meets them is unchanged. Elsewhere a no-op.
class FlushToZero {
public:
#if defined(NUMLIB_EIGEN_X86) && defined(__SSE2__)
    explicit FlushToZero(bool on) : m_saved(_mm_getcsr())
    {
        if (on)
            _mm_setcsr(m_saved | kFlushBit);
    }
    ~FlushToZero()
    {
        _mm_setcsr((_mm_getcsr() & ~kFlushBit) | (m_saved & kFlushBit));
    }
#else
    explicit FlushToZero(bool)
    {
    }
#endif
    FlushToZero(const FlushToZero&) = delete;
    FlushToZero& operator=(const FlushToZero&) = delete;

#if defined(NUMLIB_EIGEN_X86) && defined(__SSE2__)
private:
    static constexpr unsigned kFlushBit = 0x8000;
    unsigned m_saved;
#endif
};

// Below this order the pool's start-up costs more than it saves.
constexpr int kParallelOrder = 200;

// Runs body(from, to) over pieces [from, to) of [begin, end), each a multiple
// of align long but the last; over the pool when the range holds at least
// kParallelOrder elements, else once on this thread. Every element is worked
// on by one call, so the split leaves each element's arithmetic as it is.
template <class Body>
void forPieces(int begin, int end, int align, const Body& body)
{
    const int count = end - begin;
    if (count <= 0)
        return;
    const int threads = base::parallelThreads();
    if (count < kParallelOrder || threads <= 1) {
        body(begin, end);
        return;
    }
    const int pieces = 2 * threads;
    const int piece = ((count + pieces - 1) / pieces + align - 1) / align * align;
    base::parallelFor((count + piece - 1) / piece, [&](std::int32_t p) {
        const int from = begin + p * piece;
        body(from, std::min(end, from + piece));
    });
}

// Scales row ai[1..l] of a Householder step and forms its vector in place:
// sets h and the off-diagonal ei. False when the row is zero (nothing to do).
bool householderStart(double* ai, int l, double& h, double& ei)
{
    h = 0.0;
    double scale = 0.0;
    for (int k = 1; k <= l; ++k)
        scale += std::fabs(ai[k]);
    if (scale == 0.0) {
        ei = ai[l];
        return false;
    }
    for (int k = 1; k <= l; ++k) {
        ai[k] /= scale;
        h += ai[k] * ai[k];
    }
    const double f = ai[l];
    const double g = f >= 0.0 ? -std::sqrt(h) : std::sqrt(h);
    ei = scale * g;
    h -= f * g;
    ai[l] = f - g;
    return true;
}

// Householder reduction of the symmetric matrix a (diagonal and lower triangle
// read) to tridiagonal form: off-diagonal e[2..n], the diagonal left on the
// diagonal of a. Reflector i stays in row i (and over h in column i above the
// diagonal), with h in d[i] (0 when the step did nothing), for
// accumulateTransformation. scratch holds n + 1 doubles. The active block is kept whole (the upper triangle a mirror of the
// lower, updated with the same operations in the same order), so every sum of
// the classic column formulation is formed row by row with its terms in the
// same order. Each row's update is followed at once by its share of the next
// step's sums, while the row is in cache.
// Large steps are split by columns over the pool: each piece updates its
// columns of every row and forms their share of the next step's sums, the
// rows in the serial order. flush: the flush-to-zero mode the caller runs
// in, set on the pool's threads too.
void tridiagonalize(TarrayDD& a, int n, double* d, double* e, double* scratch, bool flush,
                    const base::PumpCallback& pump)
{
    const RowKernels& kernels = rowKernels();
    for (int i = 1; i <= n; ++i) {
        const double* ai = a.row(i);
        for (int j = 1; j < i; ++j)
            a.row(j)[i] = ai[j];
    }
    // The next step's start was made during this step's update, and its sums
    // are in scratch.
    bool started = false;
    bool startedActive = false;
    double startedH = 0.0;
    for (int i = n; i >= 2; --i) {
        base::pumpEvents(pump);
        const int l = i - 1;
        double h = 0.0;
        double* ai = a.row(i);
        if (l > 1) {
            bool active;
            if (started) {
                active = startedActive;
                h = startedH;
                if (active)
                    std::copy(scratch + 1, scratch + l + 1, e + 1);
            } else {
                active = householderStart(ai, l, h, e[i]);
                if (active) {
                    // e[j] = sum over k = 1..l of a[k][j] a[i][k], k ascending.
                    std::fill(e + 1, e + l + 1, 0.0);
                    forPieces(1, l + 1, 8, [&](int c0, int c1) {
                        const FlushToZero flushed(flush);
                        for (int k = 1; k <= l; ++k)
                            kernels.addScaled(e + c0, a.row(k) + c0, ai[k], c1 - c0);
                    });
                }
            }
            started = false;
            if (active) {
                double f = 0.0;
                for (int j = 1; j <= l; ++j) {
                    a.row(j)[i] = ai[j] / h;
                    e[j] /= h;
                    f += e[j] * ai[j];
                }
                const double hh = f / (h + h);
                for (int j = 1; j <= l; ++j)
                    e[j] -= hh * ai[j];
                // Row j below the diagonal: a - ai[j] e - e[j] ai; above it the
                // mirror's own order, a - e[j] ai - ai[j] e.
                const auto update = [&](int j) {
                    double* aj = a.row(j);
                    kernels.subTwo(aj + 1, ai[j], e + 1, e[j], ai + 1, j);
                    kernels.subTwo(aj + j + 1, e[j], ai + j + 1, ai[j], e + j + 1, l - j);
                };
                // Row l first: it is the next step's row.
                update(l);
                const int next = l - 1;
                if (next > 1) {
                    double* an = a.row(l);
                    double nextE = 0.0;
                    startedActive = householderStart(an, next, startedH, nextE);
                    started = true;
                    if (startedActive)
                        std::fill(scratch + 1, scratch + next + 1, 0.0);
                    if (l < kParallelOrder || base::parallelThreads() <= 1) {
                        for (int k = 1; k <= next; ++k) {
                            update(k);
                            if (startedActive)
                                kernels.addScaled(scratch + 1, a.row(k) + 1, an[k], next);
                        }
                    } else {
                        // Columns c0..c1 - 1 of rows 1..next, with the same
                        // operations per element as update and the sums.
                        forPieces(1, l + 1, 8, [&](int c0, int c1) {
                            const FlushToZero flushed(flush);
                            for (int k = 1; k <= next; ++k) {
                                double* ak = a.row(k);
                                const int lowEnd = std::min(c1, k + 1);
                                if (c0 < lowEnd)
                                    kernels.subTwo(ak + c0, ai[k], e + c0, e[k], ai + c0, lowEnd - c0);
                                const int highStart = std::max(c0, k + 1);
                                if (highStart < c1)
                                    kernels.subTwo(ak + highStart, e[k], ai + highStart, ai[k], e + highStart,
                                                   c1 - highStart);
                                const int sumEnd = std::min(c1, next + 1);
                                if (startedActive && c0 < sumEnd)
                                    kernels.addScaled(scratch + c0, ak + c0, an[k], sumEnd - c0);
                            }
                        });
                    }
                    e[l] = nextE;
                } else {
                    for (int k = 1; k <= next; ++k)
                        update(k);
                }
            }
        } else {
            e[i] = ai[l];
        }
        d[i] = h;
    }
    d[1] = 0.0;
    e[1] = 0.0;
}

// Reflectors applied together when the transformation is accumulated.
constexpr int kReflectorGroup = 32;

// s (row j at s + j m, j < k) = the product of the k vectors held row by row
// in ut (ut[r k + j] is component r + 1 of vector j) with rows and columns
// 1..m of q.
void groupSumsRows(const double* ut, int k, const TarrayDD& q, int m, double* s)
{
    const auto addScaled = rowKernels().addScaled;
    std::fill(s, s + static_cast<std::size_t>(k) * static_cast<std::size_t>(m), 0.0);
    forPieces(0, m, 8, [&](int c0, int c1) {
        for (int r = 0; r < m; ++r) {
            const double* qr = q.row(r + 1) + 1 + c0;
            for (int j = 0; j < k; ++j)
                addScaled(s + static_cast<std::size_t>(j) * static_cast<std::size_t>(m) + c0, qr,
                          ut[static_cast<std::size_t>(r) * static_cast<std::size_t>(k) + static_cast<std::size_t>(j)],
                          c1 - c0);
        }
    });
}

// q[r][c] -= sum over t < k of w[(r - 1) k + t] s[t m + c - 1], rows and
// columns 1..m.
void groupUpdateRows(const double* w, int k, const double* s, TarrayDD& q, int m)
{
    const auto subScaled = rowKernels().subScaled;
    forPieces(0, m, 1, [&](int r0, int r1) {
        for (int r = r0; r < r1; ++r) {
            double* qr = q.row(r + 1) + 1;
            for (int t = 0; t < k; ++t)
                subScaled(qr, s + static_cast<std::size_t>(t) * static_cast<std::size_t>(m),
                          w[static_cast<std::size_t>(r) * static_cast<std::size_t>(k) + static_cast<std::size_t>(t)],
                          m);
        }
    });
}

#ifdef NUMLIB_EIGEN_X86
// Lanes in use of the 8 from column c of m.
__attribute__((target("avx512f"))) inline __mmask8 laneMask(int c, int m)
{
    const int left = m - c;
    return left >= 8 ? static_cast<__mmask8>(0xff) : static_cast<__mmask8>((1u << std::max(left, 0)) - 1u);
}

// groupSumsRows with 512-bit registers (k a multiple of 8) over columns
// c0..c1 - 1 (c0 a multiple of 16): 8 vectors by 16 columns at a time,
// accumulated over all rows in registers.
__attribute__((target("avx512f"))) void groupSumsAvx512(const double* ut, int k, const TarrayDD& q, int m, double* s,
                                                        int c0, int c1)
{
    for (int c = c0; c < c1; c += 16) {
        const __mmask8 m0 = laneMask(c, m);
        const __mmask8 m1 = laneMask(c + 8, m);
        for (int j0 = 0; j0 < k; j0 += 8) {
            __m512d acc0[8];
            __m512d acc1[8];
            for (int j = 0; j < 8; ++j) {
                acc0[j] = _mm512_setzero_pd();
                acc1[j] = _mm512_setzero_pd();
            }
            for (int r = 0; r < m; ++r) {
                const double* qr = q.row(r + 1) + 1 + c;
                const __m512d q0 = _mm512_maskz_loadu_pd(m0, qr);
                const __m512d q1 = _mm512_maskz_loadu_pd(m1, qr + 8);
                const double* ur = ut + static_cast<std::size_t>(r) * static_cast<std::size_t>(k) + j0;
                for (int j = 0; j < 8; ++j) {
                    const __m512d u = _mm512_set1_pd(ur[j]);
                    acc0[j] = _mm512_fmadd_pd(u, q0, acc0[j]);
                    acc1[j] = _mm512_fmadd_pd(u, q1, acc1[j]);
                }
            }
            for (int j = 0; j < 8; ++j) {
                double* sj = s + static_cast<std::size_t>(j0 + j) * static_cast<std::size_t>(m) + c;
                _mm512_mask_storeu_pd(sj, m0, acc0[j]);
                _mm512_mask_storeu_pd(sj + 8, m1, acc1[j]);
            }
        }
    }
}

// groupUpdateRows with 512-bit registers over columns c0..c1 - 1 (c0 a
// multiple of 16), 16 columns of a row at a time.
__attribute__((target("avx512f"))) void groupUpdateAvx512(const double* w, int k, const double* s, TarrayDD& q, int m,
                                                          int c0, int c1)
{
    for (int c = c0; c < c1; c += 16) {
        const __mmask8 m0 = laneMask(c, m);
        const __mmask8 m1 = laneMask(c + 8, m);
        for (int r = 0; r < m; ++r) {
            double* qr = q.row(r + 1) + 1 + c;
            __m512d q0 = _mm512_maskz_loadu_pd(m0, qr);
            __m512d q1 = _mm512_maskz_loadu_pd(m1, qr + 8);
            const double* wr = w + static_cast<std::size_t>(r) * static_cast<std::size_t>(k);
            for (int t = 0; t < k; ++t) {
                const __m512d wt = _mm512_set1_pd(wr[t]);
                const double* st = s + static_cast<std::size_t>(t) * static_cast<std::size_t>(m) + c;
                q0 = _mm512_fnmadd_pd(wt, _mm512_maskz_loadu_pd(m0, st), q0);
                q1 = _mm512_fnmadd_pd(wt, _mm512_maskz_loadu_pd(m1, st + 8), q1);
            }
            _mm512_mask_storeu_pd(qr, m0, q0);
            _mm512_mask_storeu_pd(qr + 8, m1, q1);
        }
    }
}
#endif

// Forms the orthogonal matrix of the reduction in a from the reflectors that
// tridiagonalize left there (vector i in row i, the same over h in column i
// above the diagonal, h in d[i], 0 when step i did nothing), and moves the
// diagonal of the tridiagonal matrix into d. The reflectors are applied in
// groups: with Q the block before a group, reflector j of the group meets
// Q minus the earlier ones' w_t s_t', so its row s_j = u_j'Q - sum over t < j
// of (u_j'w_t) s_t, and the group costs two passes over Q instead of one per
// reflector.
void accumulateTransformation(TarrayDD& a, int n, double* d, const base::PumpCallback& pump)
{
#ifdef NUMLIB_EIGEN_X86
    static const bool wide = __builtin_cpu_supports("avx512f");
#endif
    std::vector<int> group;
    std::vector<double> ut;
    std::vector<double> w;
    std::vector<double> s;
    std::vector<double> cross;
    for (int i0 = 1; i0 <= n; i0 += kReflectorGroup) {
        base::pumpEvents(pump);
        const int i1 = std::min(n, i0 + kReflectorGroup - 1);
        const int m = i1 - 1;
        group.clear();
        for (int i = i0; i <= i1; ++i)
            if (d[i] != 0.0)
                group.push_back(i);
        const int k = static_cast<int>(group.size());
        const int kp = (k + 7) / 8 * 8;
        const auto at = [&](int r, int j) {
            return static_cast<std::size_t>(r) * static_cast<std::size_t>(kp) + static_cast<std::size_t>(j);
        };
        if (k > 0) {
            ut.assign(static_cast<std::size_t>(m) * static_cast<std::size_t>(kp), 0.0);
            w.assign(ut.size(), 0.0);
            for (int j = 0; j < k; ++j) {
                const int i = group[static_cast<std::size_t>(j)];
                const double* ai = a.row(i);
                for (int r = 1; r < i; ++r) {
                    ut[at(r - 1, j)] = ai[r];
                    w[at(r - 1, j)] = a.row(r)[i];
                }
            }
        }
        // The group's rows and columns become those of the identity.
        for (int i = i0; i <= i1; ++i) {
            double* ai = a.row(i);
            d[i] = ai[i];
            ai[i] = 1.0;
            for (int j = 1; j < i; ++j) {
                ai[j] = 0.0;
                a.row(j)[i] = 0.0;
            }
        }
        if (k == 0)
            continue;
        s.resize(static_cast<std::size_t>(kp) * static_cast<std::size_t>(m));
#ifdef NUMLIB_EIGEN_X86
        if (wide)
            forPieces(0, m, 16, [&](int c0, int c1) { groupSumsAvx512(ut.data(), kp, a, m, s.data(), c0, c1); });
        else
#endif
            groupSumsRows(ut.data(), kp, a, m, s.data());
        // cross[j kp + t] = u_j'w_t, summed row by row.
        cross.assign(static_cast<std::size_t>(kp) * static_cast<std::size_t>(kp), 0.0);
        for (int r = 0; r < m; ++r)
            for (int j = 1; j < k; ++j)
                addScaledPlain(cross.data() + at(j, 0), w.data() + at(r, 0), ut[at(r, j)], j);
        for (int j = 1; j < k; ++j) {
            double* sj = s.data() + static_cast<std::size_t>(j) * static_cast<std::size_t>(m);
            for (int t = 0; t < j; ++t) {
                const double c = cross[at(j, t)];
                if (c != 0.0)
                    subScaledPlain(sj, s.data() + static_cast<std::size_t>(t) * static_cast<std::size_t>(m), c, m);
            }
        }
#ifdef NUMLIB_EIGEN_X86
        if (wide)
            forPieces(0, m, 16, [&](int c0, int c1) { groupUpdateAvx512(w.data(), kp, s.data(), a, m, c0, c1); });
        else
#endif
            groupUpdateRows(w.data(), kp, s.data(), a, m);
    }
}

// Tiles of this many rows and columns keep both sides of a transpose in cache.
constexpr int kTransposeTile = 32;

void transposeSquare(TarrayDD& z, int n)
{
    for (int i0 = 1; i0 <= n; i0 += kTransposeTile) {
        const int i1 = std::min(n, i0 + kTransposeTile - 1);
        for (int j0 = i0; j0 <= n; j0 += kTransposeTile) {
            const int j1 = std::min(n, j0 + kTransposeTile - 1);
            for (int i = i0; i <= i1; ++i) {
                double* zi = z.row(i);
                for (int j = std::max(j0, i + 1); j <= j1; ++j)
                    std::swap(zi[j], z.row(j)[i]);
            }
        }
    }
}

// v[i][j] = a[j][i] over the used n x n block, tile by tile.
void copyTransposed(const TarrayDD& a, TarrayDD& v, int n)
{
    for (int i0 = 1; i0 <= n; i0 += kTransposeTile) {
        const int i1 = std::min(n, i0 + kTransposeTile - 1);
        for (int j0 = 1; j0 <= n; j0 += kTransposeTile) {
            const int j1 = std::min(n, j0 + kTransposeTile - 1);
            for (int i = i0; i <= i1; ++i) {
                double* vi = v.row(i);
                for (int j = j0; j <= j1; ++j)
                    vi[j] = a.row(j)[i];
            }
        }
    }
}

// One plane rotation of the QL iteration: rows i and i + 1 of the
// (transposed) transformation become c z_i - s z_i+1 and s z_i + c z_i+1.
struct QlRotation {
    double c;
    double s;
    int i;
};

// Rotations held before they are applied to z: about 24 MB.
constexpr std::size_t kQlRotationBuffer = std::size_t{1} << 20;
// Columns of z per pass over the buffered rotations: the block of n rows
// stays in the core's cache while the whole list sweeps over it.
constexpr int kQlColumnBlock = 64;

// Runs block(k0) for the column blocks k0 = 1, 1 + kQlColumnBlock, ... of
// 1..n, pumping once per block on this thread. From order kParallelOrder the
// blocks run over the pool, as many at a time as it has threads.
template <class Block>
void forColumnBlocks(int n, const base::PumpCallback& pump, const Block& block)
{
    const int blocks = (n + kQlColumnBlock - 1) / kQlColumnBlock;
    const int threads = base::parallelThreads();
    if (n < kParallelOrder || threads <= 1) {
        for (int b = 0; b < blocks; ++b) {
            base::pumpEvents(pump);
            block(1 + b * kQlColumnBlock);
        }
        return;
    }
    for (int b0 = 0; b0 < blocks; b0 += threads) {
        const int batch = std::min(threads, blocks - b0);
        for (int b = 0; b < batch; ++b)
            base::pumpEvents(pump);
        base::parallelFor(batch, [&](std::int32_t b) { block(1 + (b0 + b) * kQlColumnBlock); });
    }
}

// Applies the buffered rotations, in order, to every column of z, a block of
// columns at a time; each column sees the same rotations in the same order as
// one by one. With AVX each sweep (rotations on rows i + 1, i, i - 1, ...)
// runs 16 columns at once, bit for bit as one by one; with AVX-512, 64
// columns, two sweeps per pass and fused multiply-adds (the vectors then
// differ from one by one in the last bits; d and e are never touched).
void applyRotations(std::vector<QlRotation>& rotations, TarrayDD& z, int n, const base::PumpCallback& pump)
{
    const auto rotate = rowKernels().rotateRows;
#ifdef NUMLIB_EIGEN_X86
    static const int sweepWidth = __builtin_cpu_supports("avx512f") ? 8 : __builtin_cpu_supports("avx") ? 4 : 0;
    if (sweepWidth > 0) {
        // Each sweep (rotations on rows i + 1, i, i - 1, ...) as its first
        // rotation and length, with the cosines and sines side by side.
        const std::size_t count = rotations.size();
        std::vector<std::pair<std::size_t, int>> sweeps;
        std::vector<double> cs(2 * count);
        for (std::size_t r = 0; r < count; ++r) {
            cs[2 * r] = rotations[r].c;
            cs[2 * r + 1] = rotations[r].s;
            if (r > 0 && rotations[r].i == rotations[r - 1].i - 1)
                ++sweeps.back().second;
            else
                sweeps.emplace_back(r, 1);
        }
        const std::ptrdiff_t stride = z.rowlength();
        forColumnBlocks(n, pump, [&](int k0) {
            const int width = std::min(kQlColumnBlock, n - k0 + 1);
            for (std::size_t w = 0; w < sweeps.size(); ++w) {
                const auto [first, length] = sweeps[w];
                const int topA = rotations[first].i + 1;
                double* top = z.row(topA) + k0;
                const double* sweepCs = cs.data() + 2 * first;
                int k = 0;
                if (sweepWidth == 8) {
                    const bool paired = w + 1 < sweeps.size() && rotations[sweeps[w + 1].first].i < topA;
                    if (paired) {
                        const auto [firstB, lengthB] = sweeps[w + 1];
                        const int topB = rotations[firstB].i + 1;
                        const int lowA = topA - length;
                        const int lowB = topB - lengthB;
                        const double* csB = cs.data() + 2 * firstB;
                        double* z0 = z.row(0) + k0;
                        for (; k + 64 <= width; k += 64)
                            rotateSweepPairAvx512<8>(z0 + k, stride, sweepCs, topA, lowA, csB, topB, lowB);
                        if (k + 32 <= width) {
                            rotateSweepPairAvx512<4>(z0 + k, stride, sweepCs, topA, lowA, csB, topB, lowB);
                            k += 32;
                        }
                        if (k + 16 <= width) {
                            rotateSweepPairAvx512<2>(z0 + k, stride, sweepCs, topA, lowA, csB, topB, lowB);
                            k += 16;
                        }
                        if (k + 8 <= width) {
                            rotateSweepPairAvx512<1>(z0 + k, stride, sweepCs, topA, lowA, csB, topB, lowB);
                            k += 8;
                        }
                        if (k < width)
                            for (std::size_t q = first; q < firstB + static_cast<std::size_t>(lengthB); ++q) {
                                const QlRotation& rot = rotations[q];
                                rotate(z.row(rot.i) + k0 + k, z.row(rot.i + 1) + k0 + k, rot.c, rot.s, width - k);
                            }
                        ++w;
                        continue;
                    }
                    for (; k + 64 <= width; k += 64)
                        rotateSweepAvx512<8>(top + k, stride, sweepCs, length);
                    if (k + 32 <= width) {
                        rotateSweepAvx512<4>(top + k, stride, sweepCs, length);
                        k += 32;
                    }
                    if (k + 16 <= width) {
                        rotateSweepAvx512<2>(top + k, stride, sweepCs, length);
                        k += 16;
                    }
                    if (k + 8 <= width) {
                        rotateSweepAvx512<1>(top + k, stride, sweepCs, length);
                        k += 8;
                    }
                } else {
                    for (; k + 16 <= width; k += 16)
                        rotateSweepAvx<4>(top + k, stride, sweepCs, length);
                }
                if (k < width)
                    for (std::size_t q = first; q < first + static_cast<std::size_t>(length); ++q) {
                        const QlRotation& rot = rotations[q];
                        rotate(z.row(rot.i) + k0 + k, z.row(rot.i + 1) + k0 + k, rot.c, rot.s, width - k);
                    }
            }
        });
        rotations.clear();
        return;
    }
#endif
    forColumnBlocks(n, pump, [&](int k0) {
        const int width = std::min(kQlColumnBlock, n - k0 + 1);
        for (const QlRotation& r : rotations)
            rotate(z.row(r.i) + k0, z.row(r.i + 1) + k0, r.c, r.s, width);
    });
    rotations.clear();
}

// Multiplies x[1..n] by 2^exponent.
void scaleByPowerOfTwo(double* x, int n, int exponent)
{
    if (exponent != 0)
        for (int i = 1; i <= n; ++i)
            x[i] = std::ldexp(x[i], exponent);
}

// QL iteration with implicit shifts on the tridiagonal matrix (d, e[2..n]).
// z holds the transformation from accumulateTransformation; it is transposed
// first so that each rotation combines two rows. On return row j of z is the
// eigenvector of d[j]. The rotations do not feed back into d and e, so they
// are gathered and applied to z in column blocks.
void tridiagql(double* d, double* e, int n, TarrayDD& z, int& iterations, bool silent, const base::PumpCallback& pump)
{
    transposeSquare(z, n);
    for (int i = 2; i <= n; ++i)
        e[i - 1] = e[i];
    if (n >= 1)
        e[n] = 0.0;
    std::vector<QlRotation> rotations;
    rotations.reserve(std::min(kQlRotationBuffer, static_cast<std::size_t>(n) * static_cast<std::size_t>(n) * 2));
    // An off-diagonal element is negligible beside its two diagonal elements,
    // or when it is below eps^4 times the norm of the whole matrix. The second
    // test only decides where both diagonal elements are themselves tiny, as in
    // the null space of a rank-deficient matrix: there the elements can grade
    // down towards underflow, where the rotations no longer make progress.
    // Dropping such an element moves an eigenvalue by at most eps^4 times the
    // norm, far below the rounding of the reduction.
    double norm = 0.0;
    for (int i = 1; i <= n; ++i)
        norm = std::max(norm, std::fabs(d[i]) + std::fabs(e[i]) + (i > 1 ? std::fabs(e[i - 1]) : 0.0));
    // The squares in the rotations overflow or underflow for a norm far from 1:
    // such a matrix is scaled by a power of two, which leaves the rotations as
    // they are.
    int exponent = 0;
    if (std::isfinite(norm) && norm > 0.0 && (norm > 0x1p500 || norm < 0x1p-300)) {
        exponent = -std::ilogb(norm);
        scaleByPowerOfTwo(d, n, exponent);
        scaleByPowerOfTwo(e, n, exponent);
        norm = std::ldexp(norm, exponent);
    }
    const double eps = std::numeric_limits<double>::epsilon();
    const double tiny = std::isfinite(norm) ? eps * eps * eps * eps * norm : 0.0;
    iterations = 0;
    for (int l = 1; l <= n; ++l) {
        base::pumpEvents(pump);
        iterations = 0;
        for (;;) {
            int m = l;
            for (; m <= n - 1; ++m) {
                const double dd = std::fabs(d[m]) + std::fabs(d[m + 1]);
                if (std::fabs(e[m]) + dd == dd || std::fabs(e[m]) <= tiny)
                    break;
            }
            if (m == l)
                break;
            // A NaN in the active block never splits off: report at once
            // instead of spending the whole iteration budget on it.
            double g = (d[l + 1] - d[l]) / (2.0 * e[l]);
            double r = std::sqrt(g * g + 1.0);
            g = d[m] - d[l] + e[l] / (g + (g >= 0.0 ? r : -r));
            if (iterations == kEigenMaxIterations || std::isnan(g)) {
                iterations = kEigenMaxIterations;
                applyRotations(rotations, z, n, pump);
                scaleByPowerOfTwo(d, n, -exponent);
                if (!silent)
                    base::showError(kEigenNotConverged);
                return;
            }
            ++iterations;
            if (rotations.size() + static_cast<std::size_t>(m - l) > kQlRotationBuffer)
                applyRotations(rotations, z, n, pump);
            double s = 1.0;
            double c = 1.0;
            double p = 0.0;
            bool restarted = false;
            for (int i = m - 1; i >= l; --i) {
                double f = s * e[i];
                const double b = c * e[i];
                r = std::sqrt(f * f + g * g);
                e[i + 1] = r;
                if (r == 0.0) {
                    d[i + 1] -= p;
                    e[m] = 0.0;
                    restarted = true;
                    break;
                }
                s = f / r;
                c = g / r;
                g = d[i + 1] - p;
                r = (d[i] - g) * s + 2.0 * c * b;
                p = s * r;
                d[i + 1] = g + p;
                g = c * r - b;
                rotations.push_back({c, s, i});
            }
            if (restarted)
                continue;
            d[l] -= p;
            e[l] = g;
            e[m] = 0.0;
        }
    }
    applyRotations(rotations, z, n, pump);
    scaleByPowerOfTwo(d, n, -exponent);
}

// Exchanges columns i and k of m over rows 1..rows.
void swapColumns(TarrayDD& m, int rows, int i, int k)
{
    for (int r = 1; r <= rows; ++r) {
        double* mr = m.row(r);
        std::swap(mr[i], mr[k]);
    }
}

} // namespace

void eigensym(TarrayDD& a, int n, TarrayE& d, TarrayDD& v, int& iterations, bool silent, const base::PumpCallback& pump)
{
    assert(a.length() > n && a.rowlength() > n);
    assert(v.length() > n && v.rowlength() > n);
    setlength(d, std::max(n, 0) + 1);
    iterations = 0;
    if (n < 1)
        return;
    // e is the off-diagonal; the rest is the reduction's scratch.
    TarrayE work(2 * (static_cast<std::size_t>(n) + 1), 0.0);
    double* e = work.data();
    double* scratch = work.data() + n + 1;
    // Flushing is safe when every flushed value lies below eps^4 times the
    // largest entry, the size QL treats as negligible; a matrix of tinier
    // entries is reduced as it is.
    double largest = 0.0;
    for (int i = 1; i <= n; ++i) {
        const double* ai = a.row(i);
        for (int j = 1; j <= i; ++j)
            largest = std::max(largest, std::fabs(ai[j]));
    }
    constexpr double eps = std::numeric_limits<double>::epsilon();
    const double flushable = std::numeric_limits<double>::min() / (eps * eps * eps * eps);
    {
        const FlushToZero flush(largest >= flushable);
        tridiagonalize(a, n, d.data(), e, scratch, largest >= flushable, pump);
    }
    accumulateTransformation(a, n, d.data(), pump);
    tridiagql(d.data(), e, n, a, iterations, silent, pump);
    copyTransposed(a, v, n);
}

void jacobieigen(TarrayDD& a, int n, TarrayE& d, TarrayDD& v, int& rotations, const base::PumpCallback& pump)
{
    assert(a.length() > n && a.rowlength() > n);
    assert(length(d) > n && v.length() > n && v.rowlength() > n);
    if (n == 1) {
        d[1] = a[1][1];
        v[1][1] = 1.0;
        rotations = 0;
        return;
    }
    bool zero = n >= 2;
    for (int i = 1; i <= n && zero; ++i) {
        const double* ai = a.row(i);
        for (int j = 1; j <= n; ++j) {
            if (ai[j] != 0.0) {
                zero = false;
                break;
            }
        }
    }
    for (int i = 1; i <= n; ++i) {
        double* vi = v.row(i);
        for (int j = 1; j <= n; ++j)
            vi[j] = i == j ? 1.0 : 0.0;
    }
    rotations = 0;
    if (zero) {
        for (int i = 1; i <= n; ++i)
            d[i] = 0.0;
        base::showError(kEigenDegenerate);
        return;
    }

    // b keeps the starting diagonal and z the sum of the corrections; they are
    // only combined after a failure. v is kept transposed while rotating, so
    // each rotation of eigenvectors combines two rows.
    TarrayE work(2 * (static_cast<std::size_t>(n) + 1), 0.0);
    double* b = work.data();
    double* z = work.data() + n + 1;
    for (int i = 1; i <= n; ++i) {
        b[i] = a.row(i)[i];
        d[i] = b[i];
    }
    for (int sweep = 1; sweep <= 50; ++sweep) {
        base::pumpEvents(pump);
        double sm = 0.0;
        for (int p = 1; p <= n - 1; ++p) {
            const double* ap = a.row(p);
            for (int q = p + 1; q <= n; ++q)
                sm += std::fabs(ap[q]);
        }
        if (sm == 0.0) {
            transposeSquare(v, n);
            return;
        }
        const double tresh = sweep < 4 ? 0.2 * sm / (static_cast<double>(n) * n) : 0.0;
        for (int p = 1; p <= n - 1; ++p) {
            double* ap = a.row(p);
            for (int q = p + 1; q <= n; ++q) {
                const double apq = ap[q];
                double g = 100.0 * std::fabs(apq);
                if (sweep > 4 && g <= 6e-8 * std::fabs(d[p]) && g <= 6e-8 * std::fabs(d[q])) {
                    ap[q] = 0.0;
                    continue;
                }
                if (!(std::fabs(apq) > tresh))
                    continue;
                double h = d[q] - d[p];
                double t;
                if (g <= 6e-8 * std::fabs(h)) {
                    t = apq / h;
                } else {
                    const double theta = 0.5 * h / apq;
                    t = 1.0 / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
                    if (theta < 0.0)
                        t = -t;
                }
                const double c = 1.0 / std::sqrt(t * t + 1.0);
                const double s = t * c;
                const double tau = s / (1.0 + c);
                h = t * apq;
                z[p] -= h;
                z[q] += h;
                d[p] -= h;
                d[q] += h;
                ap[q] = 0.0;
                double* aq = a.row(q);
                for (int j = 1; j <= p - 1; ++j) {
                    double* aj = a.row(j);
                    g = aj[p];
                    h = aj[q];
                    aj[p] = g - s * (h + g * tau);
                    aj[q] = h + s * (g - h * tau);
                }
                for (int j = p + 1; j <= q - 1; ++j) {
                    double* aj = a.row(j);
                    g = ap[j];
                    h = aj[q];
                    ap[j] = g - s * (h + g * tau);
                    aj[q] = h + s * (g - h * tau);
                }
                for (int j = q + 1; j <= n; ++j) {
                    g = ap[j];
                    h = aq[j];
                    ap[j] = g - s * (h + g * tau);
                    aq[j] = h + s * (g - h * tau);
                }
                double* vp = v.row(p);
                double* vq = v.row(q);
                for (int j = 1; j <= n; ++j) {
                    g = vp[j];
                    h = vq[j];
                    vp[j] = g - s * (h + g * tau);
                    vq[j] = h + s * (g - h * tau);
                }
                ++rotations;
            }
        }
    }
    transposeSquare(v, n);
    for (int i = 1; i <= n; ++i)
        d[i] = b[i] + z[i];
    base::showError(kJacobiNotConverged);
}

namespace {

// Selection sort of d[1..n] into descending order; swap(i, k) exchanges the
// vectors that belong to the two values.
template <class SwapVectors>
void sortDescending(TarrayE& d, int n, SwapVectors swap)
{
    for (int i = 1; i <= n - 1; ++i) {
        int k = i;
        double p = d[i];
        for (int j = i + 1; j <= n; ++j) {
            if (d[j] >= p) {
                k = j;
                p = d[j];
            }
        }
        if (k != i) {
            d[k] = d[i];
            d[i] = p;
            swap(i, k);
        }
    }
}

} // namespace

void eigensort(TarrayE& d, TarrayDD& v, int n)
{
    sortDescending(d, n, [&](int i, int k) { swapColumns(v, n, i, k); });
}

void eigensort2(TarrayE& d, TarrayDD& first, TarrayDD& second, int n, int m)
{
    sortDescending(d, n, [&](int i, int k) {
        swapColumns(first, n, i, k);
        swapColumns(second, m, i, k);
    });
}

void shellsorteigen(TarrayDD& u, TarrayDD& v, TarrayE& w, int m, int n)
{
    TarrayE su(static_cast<std::size_t>(std::max(m, 0)) + 1, 0.0);
    TarrayE sv(static_cast<std::size_t>(std::max(n, 0)) + 1, 0.0);
    int gap = 1;
    while (gap <= n)
        gap = 3 * gap + 1;
    do {
        gap /= 3;
        for (int i = gap + 1; i <= n; ++i) {
            const double wi = w[i];
            for (int k = 1; k <= m; ++k)
                su[k] = u.row(k)[i];
            for (int k = 1; k <= n; ++k)
                sv[k] = v.row(k)[i];
            int j = i;
            while (j > gap && w[j - gap] < wi) {
                w[j] = w[j - gap];
                for (int k = 1; k <= m; ++k) {
                    double* uk = u.row(k);
                    uk[j] = uk[j - gap];
                }
                for (int k = 1; k <= n; ++k) {
                    double* vk = v.row(k);
                    vk[j] = vk[j - gap];
                }
                j -= gap;
            }
            w[j] = wi;
            for (int k = 1; k <= m; ++k)
                u.row(k)[j] = su[k];
            for (int k = 1; k <= n; ++k)
                v.row(k)[j] = sv[k];
        }
    } while (gap > 1);

    for (int k = 1; k <= n; ++k) {
        int negative = 0;
        for (int i = 1; i <= m; ++i)
            if (u.row(i)[k] < 0.0)
                ++negative;
        for (int j = 1; j <= n; ++j)
            if (v.row(j)[k] < 0.0)
                ++negative;
        if (negative > (m + n) / 2) {
            for (int i = 1; i <= m; ++i)
                u.row(i)[k] = -u.row(i)[k];
            for (int j = 1; j <= n; ++j)
                v.row(j)[k] = -v.row(j)[k];
        }
    }
}

} // namespace numlib
