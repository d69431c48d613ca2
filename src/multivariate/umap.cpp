#include "multivariate/umap.h"

#include "base/format.h"
#include "base/index.h"
#include "base/parallel.h"
#include "multivariate/pco.h"
#include "multivariate/routineerror.h"
#include "numlib/indexdist.h"
#include "numlib/levenberg.h"

#include <immintrin.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace multivariate::umap {

namespace {

using base::at;

// exp(-max(0, d - rho) / sigma), with the exponentials that are 0 (below
// exp(-745.2)) not evaluated.
double membership(double d, double rho, double sigma)
{
    const double x = std::max(0.0, d - rho) / sigma;
    return x < 746 ? std::exp(-x) : 0.0;
}

// The row's memberships summed, as 2^sum.
double kvalue(const TarrayDD& dist, const TarrayE& rho, std::int32_t n, std::int32_t row, double sigma)
{
    double sum = 0;
    for (std::int32_t j = 1; j <= n; ++j)
        sum += membership(dist[row][j], rho[at(row)], sigma);
    return std::pow(2.0, sum);
}

// Columns of Z formed together for all rows, and rows per call of the
// parallel loop.
constexpr std::int32_t kBand = 64;
constexpr std::int32_t kRows = 16;
// The kept products of a block of kBlock rows are taken kChunk rows of the band
// at a time (a stretch that stays in the first-level cache while the block's
// rows use it).
constexpr std::int32_t kBlock = 64;
constexpr std::int32_t kChunk = 64;
// Bands formed together, so that the memberships are read once for all of
// them.
constexpr std::int32_t kGroup = 4;

#if defined(__clang__)
// Clang has no optimize attribute: no contraction anywhere in this file.
#pragma STDC FP_CONTRACT OFF
#define UMAP_WIDE __attribute__((target("avx512f")))
#define UMAP_FMA __attribute__((target("avx2,fma")))
#define UMAP_PLAIN
#else
#define UMAP_WIDE __attribute__((target("avx512f"), optimize("fp-contract=off")))
#define UMAP_FMA __attribute__((target("avx2,fma"), optimize("fp-contract=off")))
#define UMAP_PLAIN __attribute__((optimize("fp-contract=off")))
#endif

// t[c] := t[c] + value[e] Z[column[e]][c] (one fused multiply-add) for the
// entries e in order, for the band's kBand columns (band row m at
// band + (m - 1) kBand). Every form gives the same sums.
UMAP_PLAIN void bandProductPlain(const double* value, const std::int32_t* column, std::size_t count, const double* band,
                                 double* t)
{
    for (std::size_t e = 0; e < count; ++e) {
        const double p = value[e];
        const double* z = band + at(column[e] - 1) * kBand;
        for (std::int32_t c = 0; c < kBand; ++c)
            t[c] = std::fma(p, z[c], t[c]);
    }
}

UMAP_FMA void bandProductFma(const double* value, const std::int32_t* column, std::size_t count, const double* band,
                             double* t)
{
    for (std::int32_t h = 0; h < kBand; h += 32) {
        __m256d acc[8];
        for (int v = 0; v < 8; ++v)
            acc[v] = _mm256_loadu_pd(t + h + 4 * v);
        for (std::size_t e = 0; e < count; ++e) {
            const __m256d p = _mm256_set1_pd(value[e]);
            const double* z = band + at(column[e] - 1) * kBand + h;
            for (int v = 0; v < 8; ++v)
                acc[v] = _mm256_fmadd_pd(p, _mm256_loadu_pd(z + 4 * v), acc[v]);
        }
        for (int v = 0; v < 8; ++v)
            _mm256_storeu_pd(t + h + 4 * v, acc[v]);
    }
}

UMAP_WIDE void bandProductAvx512(const double* value, const std::int32_t* column, std::size_t count, const double* band,
                                 double* t)
{
    __m512d acc[8];
    for (int v = 0; v < 8; ++v)
        acc[v] = _mm512_loadu_pd(t + 8 * v);
    for (std::size_t e = 0; e < count; ++e) {
        const __m512d p = _mm512_set1_pd(value[e]);
        const double* z = band + at(column[e] - 1) * kBand;
        for (int v = 0; v < 8; ++v)
            acc[v] = _mm512_fmadd_pd(p, _mm512_loadu_pd(z + 8 * v), acc[v]);
    }
    for (int v = 0; v < 8; ++v)
        _mm512_storeu_pd(t + 8 * v, acc[v]);
}

// z[c] := Z[m][l0 + c] = 1 / (s + 0.001) for the band's kBand columns, from the
// coordinates y1, y2 (padded beyond n) and row m's (ym1, ym2).
void bandRowPlain(const double* y1, const double* y2, double ym1, double ym2, double* z)
{
    for (std::int32_t c = 0; c < kBand; ++c) {
        const double d1 = y1[c] - ym1, d2 = y2[c] - ym2;
        z[c] = 1 / (d1 * d1 + d2 * d2 + 0.001);
    }
}

UMAP_WIDE void bandRowAvx512(const double* y1, const double* y2, double ym1, double ym2, double* z)
{
    const __m512d m1 = _mm512_set1_pd(ym1), m2 = _mm512_set1_pd(ym2);
    const __m512d one = _mm512_set1_pd(1.0), eps = _mm512_set1_pd(0.001);
    for (int v = 0; v < kBand; v += 8) {
        const __m512d d1 = _mm512_sub_pd(_mm512_loadu_pd(y1 + v), m1);
        const __m512d d2 = _mm512_sub_pd(_mm512_loadu_pd(y2 + v), m2);
        const __m512d s = _mm512_add_pd(_mm512_mul_pd(d1, d1), _mm512_mul_pd(d2, d2));
        _mm512_storeu_pd(z + v, _mm512_div_pd(one, _mm512_add_pd(s, eps)));
    }
}

// The logarithm and exponential of the eight-lane gradient (the plain loops
// use the library's), accurate to about one unit in the last place.
//
// log x: x = 2^e m with m in [1, 2); j = nearest integer to 32 (m - 1), and
// where that is 32, m / 2 and e + 1 (j = 0); c = 1 / invc[j] near 1 + j / 32
// (invc[0] = 1), r = m invc - 1 (|r| <= 1/64, the product's rounding error
// kept); log x = e ln 2 + log c + log(1 + r) with the series of log(1 + r)
// to r^9 (beyond 2^-60 of the result). The result is kept as hi + lo,
// hi = e ln2hi + log c + r - r^2/2 with its rounding errors carried in lo, so
// that pow keeps the full precision of y log x. No division.
// exp(yh + yl): k = nearest integer to yh / ln 2, r = yh - k ln 2 + yl
// (|r| <= 0.347, yh - k ln2hi exact), exp r = 1 + r + r^2 (1/2 + r/6 + ...
// + r^11/13!), scaled by 2^k with one rounding.
constexpr double kLn2Hi = std::bit_cast<double>(std::uint64_t{0x3fe62e42fee00000}); // ln 2 to 32 bits
constexpr double kLn2Lo = static_cast<double>(0.693147180559945309417232121458176568L - kLn2Hi);
constexpr double kInvLn2 = static_cast<double>(1.442695040888963407359924681001892137L);

// invc[j], and log c = -log invc[j] as hi + lo.
struct LogTable {
    alignas(64) double invc[32];
    alignas(64) double hi[32];
    alignas(64) double lo[32];
};

const LogTable& logTable()
{
    static const LogTable table = [] {
        LogTable t{};
        for (int j = 0; j < 32; ++j) {
            t.invc[j] = j == 0 ? 1.0 : static_cast<double>(1.0L / (1.0L + j / 32.0L));
            const long double l = -std::log(static_cast<long double>(t.invc[j]));
            t.hi[j] = static_cast<double>(l);
            t.lo[j] = static_cast<double>(l - t.hi[j]);
        }
        return t;
    }();
    return table;
}

// (-1)^(k+1) / k, k = 3..9.
constexpr std::array<double, 10> logSeries()
{
    std::array<double, 10> c{};
    for (int k = 3; k <= 9; ++k)
        c[at(k)] = (k % 2 == 1 ? 1.0 : -1.0) / k;
    return c;
}
constexpr std::array<double, 14> expSeries()
{
    std::array<double, 14> c{};
    long double f = 1;
    for (int j = 1; j <= 13; ++j) {
        f *= j;
        c[at(j)] = static_cast<double>(1.0L / f);
    }
    return c;
}
constexpr std::array<double, 10> kLogC = logSeries();
constexpr std::array<double, 14> kExpC = expSeries();

// The eight-lane forms.
// A table of 32 entries held in four registers.
struct WideTable {
    __m512d part[4];
};

UMAP_WIDE inline WideTable wideTable(const double* values)
{
    return {
        {_mm512_load_pd(values), _mm512_load_pd(values + 8), _mm512_load_pd(values + 16), _mm512_load_pd(values + 24)}};
}

UMAP_WIDE inline __m512d lookup(const WideTable& t, __m512i j, __mmask8 upper)
{
    return _mm512_mask_mov_pd(_mm512_permutex2var_pd(t.part[0], j, t.part[1]), upper,
                              _mm512_permutex2var_pd(t.part[2], j, t.part[3]));
}

struct WideLogTable {
    WideTable invc, hi, lo;
};

UMAP_WIDE inline WideLogTable wideLogTable()
{
    const LogTable& t = logTable();
    return {wideTable(t.invc), wideTable(t.hi), wideTable(t.lo)};
}

UMAP_WIDE inline __m512d wideLogParts(const WideLogTable& table, __m512d x, __m512d& lo)
{
    const __m512d one = _mm512_set1_pd(1.0), half = _mm512_set1_pd(0.5);
    __m512d m = _mm512_maskz_getmant_pd(0xFF, x, _MM_MANT_NORM_1_2, _MM_MANT_SIGN_src);
    __m512d e = _mm512_maskz_getexp_pd(0xFF, x);
    __m512d jd = _mm512_maskz_roundscale_pd(0xFF, _mm512_mul_pd(_mm512_sub_pd(m, one), _mm512_set1_pd(32.0)),
                                            _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    const __mmask8 fold = _mm512_cmp_pd_mask(jd, _mm512_set1_pd(32.0), _CMP_EQ_OQ);
    m = _mm512_mask_mul_pd(m, fold, m, half);
    e = _mm512_mask_add_pd(e, fold, e, one);
    jd = _mm512_mask_mov_pd(jd, fold, _mm512_setzero_pd());
    // j in the low bits of jd + 2^52.
    const __m512i j = _mm512_castpd_si512(_mm512_add_pd(jd, _mm512_set1_pd(4503599627370496.0)));
    const __mmask8 upper = _mm512_test_epi64_mask(j, _mm512_set1_epi64(16));
    const __m512d invc = lookup(table.invc, j, upper);
    const __m512d ch = lookup(table.hi, j, upper);
    const __m512d cl = lookup(table.lo, j, upper);
    const __m512d prod = _mm512_mul_pd(m, invc);
    const __m512d prodErr = _mm512_fmsub_pd(m, invc, prod);
    const __m512d r = _mm512_sub_pd(prod, one);
    const __m512d A = _mm512_mul_pd(e, _mm512_set1_pd(kLn2Hi));
    const __m512d hi = _mm512_add_pd(A, ch);
    const __m512d err1 = _mm512_sub_pd(ch, _mm512_sub_pd(hi, A));
    const __m512d s = _mm512_add_pd(hi, r);
    const __m512d err2 = _mm512_sub_pd(r, _mm512_sub_pd(s, hi));
    const __m512d r2 = _mm512_mul_pd(r, r);
    const __m512d hr2 = _mm512_mul_pd(half, r2);
    const __m512d hr2Lo = _mm512_mul_pd(half, _mm512_fmsub_pd(r, r, r2));
    const __m512d t = _mm512_sub_pd(s, hr2);
    const __m512d err3 = _mm512_sub_pd(_mm512_sub_pd(s, t), hr2);
    __m512d P = _mm512_set1_pd(kLogC[9]);
    for (int k = 8; k >= 3; --k)
        P = _mm512_fmadd_pd(P, r, _mm512_set1_pd(kLogC[at(k)]));
    __m512d small = _mm512_add_pd(_mm512_fmadd_pd(e, _mm512_set1_pd(kLn2Lo), cl), _mm512_add_pd(err1, err2));
    small = _mm512_add_pd(small, _mm512_sub_pd(err3, hr2Lo));
    small = _mm512_add_pd(small, prodErr);
    lo = _mm512_fmadd_pd(_mm512_mul_pd(r2, r), P, small);
    return t;
}

UMAP_WIDE inline __m512d wideExpParts(__m512d yh, __m512d yl)
{
    yh = _mm512_maskz_min_pd(0xFF, _mm512_maskz_max_pd(0xFF, yh, _mm512_set1_pd(-746.0)), _mm512_set1_pd(710.0));
    const __m512d k = _mm512_maskz_roundscale_pd(0xFF, _mm512_mul_pd(yh, _mm512_set1_pd(kInvLn2)),
                                                 _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    const __m512d r1 = _mm512_fnmadd_pd(k, _mm512_set1_pd(kLn2Hi), yh);
    const __m512d r = _mm512_add_pd(r1, _mm512_fnmadd_pd(k, _mm512_set1_pd(kLn2Lo), yl));
    __m512d P = _mm512_set1_pd(kExpC[13]);
    for (int j = 12; j >= 2; --j)
        P = _mm512_fmadd_pd(P, r, _mm512_set1_pd(kExpC[at(j)]));
    const __m512d q = _mm512_fmadd_pd(_mm512_mul_pd(r, r), P, r);
    return _mm512_maskz_scalef_pd(0xFF, _mm512_add_pd(_mm512_set1_pd(1.0), q), k);
}

UMAP_WIDE inline __m512d widePow(const WideLogTable& table, __m512d x, __m512d y)
{
    __m512d lo;
    const __m512d hi = wideLogParts(table, x, lo);
    const __m512d yh = _mm512_mul_pd(y, hi);
    const __m512d yl = _mm512_add_pd(_mm512_fmsub_pd(y, hi, yh), _mm512_mul_pd(y, lo));
    return wideExpParts(yh, yl);
}

UMAP_WIDE inline __m512d wideLog(const WideLogTable& table, __m512d x)
{
    __m512d lo;
    const __m512d hi = wideLogParts(table, x, lo);
    return _mm512_add_pd(hi, lo);
}

// Single values through the eight-lane forms.
UMAP_WIDE double wideLogAt(double x)
{
    return _mm512_cvtsd_f64(wideLog(wideLogTable(), _mm512_set1_pd(x)));
}
UMAP_WIDE double wideExpAt(double x)
{
    return _mm512_cvtsd_f64(wideExpParts(_mm512_set1_pd(x), _mm512_setzero_pd()));
}
UMAP_WIDE double widePowAt(double x, double y)
{
    return _mm512_cvtsd_f64(widePow(wideLogTable(), _mm512_set1_pd(x), _mm512_set1_pd(y)));
}

// Row i's sums over a band of columns, kept in eight lanes (column c of the
// band goes to lane c mod 8, acc[k * 8 + lane]): the repulsive weights, the repulsive and
// attractive pulls on both coordinates, and the cost.
enum Sum { kRowsum, kH1, kH2, kA1, kA2, kCost, kSums };

struct PairArgs {
    const double* y1; // the band's coordinates (kBand, padded)
    const double* y2;
    const double* zsum;         // the band's column sums of Z
    const double* t;            // row i's kept products over the band
    const double* p;            // row i's memberships over the band (0 where not kept)
    const std::int32_t* keptAt; // the band columns of row i's kept memberships, ascending,
    const double* keptP;        // and their values, padded with zeros to a multiple of 8
    std::int32_t kept;
    std::int32_t cols; // columns in the band
    std::int32_t self; // the band column of l = i, or -1
    double yi1, yi2, a, b;
    bool gradient, cost;
};

// Entry (i, l): W = 1 / (1 + a s^b) with s the squared distance in the plane;
// the cost -p ln(W + 0.01) - (1 - p) ln(1 - W + 0.01); and for l <> i the
// repulsive weight q = zsum - t with q W d and the attraction
// (s + 1e-8)^(b - 1) a p W d where p <> 0. The terms of the kept memberships
// are taken in a second pass over them alone, packed eight to a vector.
UMAP_PLAIN void pairsPlain(const PairArgs& w, double* acc)
{
    double S2[kBand], Wv[kBand], D1[kBand], D2[kBand], L1v[kBand];
    for (std::int32_t c = 0; c < w.cols; ++c) {
        const std::size_t lane = at(c % 8);
        const double d1 = w.yi1 - w.y1[c], d2 = w.yi2 - w.y2[c];
        const double s2 = d1 * d1 + d2 * d2;
        const double sb = std::pow(s2, w.b);
        const double W = 1 / (1 + w.a * sb);
        S2[c] = s2;
        Wv[c] = W;
        D1[c] = d1;
        D2[c] = d2;
        if (w.cost) {
            L1v[c] = std::log(1 - W + 0.01);
            if (w.p[c] == 0)
                acc[kCost * 8 + lane] += -L1v[c];
        }
        if (w.gradient && c != w.self) {
            const double q = w.zsum[c] - w.t[c];
            acc[kRowsum * 8 + lane] += q;
            acc[kH1 * 8 + lane] += d1 * q * W;
            acc[kH2 * 8 + lane] += d2 * q * W;
        }
    }
    for (std::int32_t k = 0; k < w.kept; ++k) {
        const std::size_t lane = at(k % 8);
        const std::int32_t c = w.keptAt[k];
        const double p = w.keptP[k], W = Wv[c];
        if (w.cost)
            acc[kCost * 8 + lane] += -p * std::log(W + 0.01) - (1 - p) * L1v[c];
        if (w.gradient && c != w.self) {
            const double attract = std::pow(S2[c] + 1e-8, w.b - 1) * (w.a * p);
            acc[kA1 * 8 + lane] += D1[c] * attract * W;
            acc[kA2 * 8 + lane] += D2[c] * attract * W;
        }
    }
}

UMAP_WIDE inline __m512d wideNeg(__m512d x)
{
    return _mm512_castsi512_pd(_mm512_xor_si512(_mm512_castpd_si512(x), _mm512_set1_epi64(INT64_MIN)));
}

UMAP_WIDE void pairsAvx512(const PairArgs& w, double* acc)
{
    alignas(64) double S2[kBand], Wv[kBand], D1[kBand], D2[kBand], L1v[kBand];
    __m512d sum[kSums];
    for (int k = 0; k < kSums; ++k)
        sum[k] = _mm512_loadu_pd(acc + k * 8);
    const __m512d one = _mm512_set1_pd(1.0), zero = _mm512_setzero_pd(), hundredth = _mm512_set1_pd(0.01);
    const __m512d a = _mm512_set1_pd(w.a), b = _mm512_set1_pd(w.b), b1 = _mm512_set1_pd(w.b - 1);
    const __m512d yi1 = _mm512_set1_pd(w.yi1), yi2 = _mm512_set1_pd(w.yi2);
    const WideLogTable logs = wideLogTable();
    for (std::int32_t c0 = 0; c0 < w.cols; c0 += 8) {
        const __mmask8 live = w.cols - c0 >= 8 ? __mmask8(0xFF) : __mmask8((1u << (w.cols - c0)) - 1);
        const __m512d d1 = _mm512_sub_pd(yi1, _mm512_loadu_pd(w.y1 + c0));
        const __m512d d2 = _mm512_sub_pd(yi2, _mm512_loadu_pd(w.y2 + c0));
        const __m512d s2 = _mm512_add_pd(_mm512_mul_pd(d1, d1), _mm512_mul_pd(d2, d2));
        const __mmask8 atZero = _mm512_cmp_pd_mask(s2, zero, _CMP_EQ_OQ);
        const __m512d sb = _mm512_mask_mov_pd(widePow(logs, s2, b), atZero, zero);
        const __m512d W = _mm512_div_pd(one, _mm512_add_pd(one, _mm512_mul_pd(a, sb)));
        _mm512_store_pd(S2 + c0, s2);
        _mm512_store_pd(Wv + c0, W);
        _mm512_store_pd(D1 + c0, d1);
        _mm512_store_pd(D2 + c0, d2);
        if (w.cost) {
            const __m512d L1 = wideLog(logs, _mm512_add_pd(_mm512_sub_pd(one, W), hundredth));
            _mm512_store_pd(L1v + c0, L1);
            const __mmask8 free = _mm512_mask_cmp_pd_mask(live, _mm512_loadu_pd(w.p + c0), zero, _CMP_EQ_OQ);
            sum[kCost] = _mm512_mask_add_pd(sum[kCost], free, sum[kCost], wideNeg(L1));
        }
        if (w.gradient) {
            __mmask8 other = live;
            if (w.self >= c0 && w.self < c0 + 8)
                other = __mmask8(other & ~(1u << (w.self - c0)));
            const __m512d q = _mm512_sub_pd(_mm512_loadu_pd(w.zsum + c0), _mm512_loadu_pd(w.t + c0));
            sum[kRowsum] = _mm512_mask_add_pd(sum[kRowsum], other, sum[kRowsum], q);
            sum[kH1] = _mm512_mask_add_pd(sum[kH1], other, sum[kH1], _mm512_mul_pd(_mm512_mul_pd(d1, q), W));
            sum[kH2] = _mm512_mask_add_pd(sum[kH2], other, sum[kH2], _mm512_mul_pd(_mm512_mul_pd(d2, q), W));
        }
    }
    const __m512i self = _mm512_set1_epi64(w.self);
    for (std::int32_t k0 = 0; k0 < w.kept; k0 += 8) {
        const __mmask8 live = w.kept - k0 >= 8 ? __mmask8(0xFF) : __mmask8((1u << (w.kept - k0)) - 1);
        const __m256i idx = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(w.keptAt + k0));
        const __m512d p = _mm512_loadu_pd(w.keptP + k0);
        const __m512d W = _mm512_mask_i32gather_pd(zero, 0xFF, idx, Wv, 8);
        if (w.cost) {
            const __m512d L1 = _mm512_mask_i32gather_pd(zero, 0xFF, idx, L1v, 8);
            const __m512d L0 = wideLog(logs, _mm512_add_pd(W, hundredth));
            const __m512d term = _mm512_sub_pd(_mm512_mul_pd(wideNeg(p), L0), _mm512_mul_pd(_mm512_sub_pd(one, p), L1));
            sum[kCost] = _mm512_mask_add_pd(sum[kCost], live, sum[kCost], term);
        }
        if (w.gradient) {
            const __mmask8 other =
                __mmask8(live & ~_mm512_cmpeq_epi64_mask(_mm512_maskz_cvtepi32_epi64(0xFF, idx), self));
            const __m512d s2 = _mm512_mask_i32gather_pd(zero, 0xFF, idx, S2, 8);
            const __m512d attract =
                _mm512_mul_pd(widePow(logs, _mm512_add_pd(s2, _mm512_set1_pd(1e-8)), b1), _mm512_mul_pd(a, p));
            const __m512d d1 = _mm512_mask_i32gather_pd(zero, 0xFF, idx, D1, 8),
                          d2 = _mm512_mask_i32gather_pd(zero, 0xFF, idx, D2, 8);
            sum[kA1] = _mm512_mask_add_pd(sum[kA1], other, sum[kA1], _mm512_mul_pd(_mm512_mul_pd(d1, attract), W));
            sum[kA2] = _mm512_mask_add_pd(sum[kA2], other, sum[kA2], _mm512_mul_pd(_mm512_mul_pd(d2, attract), W));
        }
    }
    for (int k = 0; k < kSums; ++k)
        _mm512_storeu_pd(acc + k * 8, sum[k]);
}

} // namespace

std::int32_t proposeEmbed(std::int32_t n)
{
    if (n > 200)
        return n / 10 + 1;
    if (n >= 101)
        return 50;
    return n / 2 + 1;
}

std::int32_t proposeUmap(std::int32_t n)
{
    return n > 28 ? 15 : n / 2 + 1;
}

std::optional<double> readMinDist(std::string_view text, char separator)
{
    std::string s(text);
    std::replace(s.begin(), s.end(), separator == ',' ? '.' : ',', separator);
    return base::tryParseReal(s, separator);
}

void find_ab(double& a, double& b, double min_dist)
{
    TarrayE x(1001, 0.0), y(1001, 0.0);
    for (std::int32_t i = 1; i <= 1000; ++i) {
        x[at(i)] = (i - 1) / 100.0;
        y[at(i)] = min_dist > x[at(i)] ? 1.0 : std::exp(min_dist - x[at(i)]);
    }
    TarrayE par = {1.0, 1.0};
    numlib::lmstatusT status{};
    const numlib::lmcontrolT control = numlib::lmcontroldefault;
    numlib::levmarfit(2, par, x, y, 1000, 99, false, control, status, 0);
    a = par[0];
    b = par[1];
}

double sigma_binary_search(const TarrayDD& dist, const TarrayE& rho, std::int32_t n, std::int32_t row, double target)
{
    double low = 0, high = 1000, sigma = 0;
    for (int step = 0; step < 20; ++step) {
        sigma = (low + high) / 2;
        const double k = kvalue(dist, rho, n, row, sigma);
        if (k < target)
            low = sigma;
        else
            high = sigma;
        if (std::abs(target - k) <= 1e-5)
            break;
    }
    return sigma;
}

TarrayDD SpectralEmbedding(const TarrayDD& dist, std::int32_t n, std::int32_t n_neighb, bool kernel,
                           const base::ProgressCallback& progress)
{
    // Each row's n_neighb nearest others: repeatedly the smallest distance
    // below 2147483647 not yet chosen, the lowest index among equals, which
    // is the first n_neighb in the order of (distance, index).
    std::vector<std::vector<std::int32_t>> nearest(at(n) + 1);
    base::parallelFor(n, [&](std::int32_t r) {
        const std::int32_t i = r + 1;
        std::vector<std::pair<double, std::int32_t>> candidates;
        candidates.reserve(at(n));
        for (std::int32_t j = 1; j <= n; ++j)
            if (j != i && dist[i][j] < 2147483647.0)
                candidates.emplace_back(dist[i][j], j);
        const std::size_t k = std::min(candidates.size(), static_cast<std::size_t>(std::max(n_neighb, 0)));
        std::nth_element(candidates.begin(), candidates.begin() + static_cast<std::ptrdiff_t>(k), candidates.end());
        for (std::size_t t = 0; t < k; ++t)
            nearest[at(i)].push_back(candidates[t].second);
    });
    TarrayDD A(n + 1, n + 1);
    for (std::int32_t i = 1; i <= n; ++i)
        for (const std::int32_t l : nearest[at(i)])
            A[i][l] = A[l][i] = 1;
    nearest = {};
    if (kernel) {
        double dmax = 0;
        for (std::int32_t i = 1; i <= n; ++i)
            for (std::int32_t j = 1; j < i; ++j)
                dmax = std::max(dmax, dist[i][j]);
        // All distances zero: the weights stay 1.
        if (dmax > 0)
            for (std::int32_t i = 1; i <= n; ++i)
                for (std::int32_t j = 1; j <= n; ++j)
                    if (A[i][j] == 1)
                        A[i][j] = std::exp(-dist[i][j] / (0.02 * dmax));
    }
    TarrayE d(at(n) + 1, 0.0);
    for (std::int32_t i = 1; i <= n; ++i)
        for (std::int32_t j = 1; j <= n; ++j)
            d[at(i)] += A[i][j];
    TarrayDD L(n + 1, n + 1);
    for (std::int32_t i = 1; i <= n; ++i)
        for (std::int32_t j = 1; j <= n; ++j) {
            const double v = i == j ? d[at(i)] - A[i][i] : -A[i][j];
            L[i][j] = v / std::sqrt(d[at(i)]) / std::sqrt(d[at(j)]);
        }
    A = TarrayDD(); // not needed past the Laplacian
    TarrayE values;
    TarrayDD V;
    pco::eigenbysize(L, n, values, V, progress);
    TarrayDD y(n + 1, 3);
    for (std::int32_t j = 1; j <= n; ++j)
        for (std::int32_t k = 1; k <= 2; ++k)
            y[j][k] = n - k >= 1 ? V[j][n - k] : 0.0;
    return y;
}

TarrayE bandwidths(const TarrayDD& dist, const TarrayE& rho, std::int32_t n, double target,
                   const base::ProgressCallback& progress)
{
    TarrayE sigma(at(n) + 1, 0.0);
    constexpr std::int32_t kChunk = 256;
    for (std::int32_t from = 1; from <= n; from += kChunk) {
        base::step(progress, from - 1, n);
        const std::int32_t rows = std::min(kChunk, n - from + 1);
        base::parallelFor(
            rows, [&](std::int32_t r) { sigma[at(from + r)] = sigma_binary_search(dist, rho, n, from + r, target); });
    }
    base::step(progress, n, n);
    return sigma;
}

Memberships sparse(const TarrayDD& P, std::int32_t n)
{
    Memberships m;
    m.n = n;
    m.first.assign(at(n) + 2, 0);
    for (std::int32_t i = 1; i <= n; ++i) {
        m.first[at(i)] = m.size();
        for (std::int32_t j = 1; j <= n; ++j)
            if (P[i][j] >= kKeep) {
                m.column.push_back(j);
                m.value.push_back(P[i][j]);
            }
    }
    m.first[at(n) + 1] = m.size();
    return m;
}

Memberships memberships(const TarrayDD& dist, const TarrayE& rho, const TarrayE& sigma, std::int32_t n)
{
    std::vector<std::vector<std::pair<std::int32_t, double>>> rows(at(n) + 1);
    base::parallelFor(n, [&](std::int32_t r) {
        const std::int32_t i = r + 1;
        auto& row = rows[at(i)];
        for (std::int32_t j = 1; j <= n; ++j) {
            const double rij = membership(dist[i][j], rho[at(i)], sigma[at(i)]);
            const double rji = membership(dist[j][i], rho[at(j)], sigma[at(j)]);
            const double p = (rij + rji) / 2;
            if (p >= kKeep)
                row.emplace_back(j, p);
        }
    });
    Memberships m;
    m.n = n;
    m.first.assign(at(n) + 2, 0);
    std::size_t total = 0;
    for (std::int32_t i = 1; i <= n; ++i)
        total += rows[at(i)].size();
    m.column.reserve(total);
    m.value.reserve(total);
    for (std::int32_t i = 1; i <= n; ++i) {
        m.first[at(i)] = m.size();
        for (const auto& [j, p] : rows[at(i)]) {
            m.column.push_back(j);
            m.value.push_back(p);
        }
        std::vector<std::pair<std::int32_t, double>>().swap(rows[at(i)]);
    }
    m.first[at(n) + 1] = m.size();
    return m;
}

Gradient::Gradient(Memberships P, std::int32_t n, double a, double b)
    : m_P(std::move(P)), m_n(n), m_a(a), m_b(b), m_band(at(kGroup) * at(n) * kBand), m_zsum(at(kGroup) * kBand),
      m_y1(at(n) + 1 + kBand, 0.0), m_y2(at(n) + 1 + kBand, 0.0)
{
    m_sums.assign((at(n) + 1) * kSums * 8, 0.0);
    setVectorForms(8);
    // Where each row's entries of each stretch of kChunk columns begin.
    static_assert(kChunk == kBand);
    m_chunks = (n + kChunk - 1) / kChunk;
    m_chunkStart.assign(at(n) * at(m_chunks + 1), 0);
    for (std::int32_t i = 1; i <= n; ++i) {
        std::uint32_t* start = &m_chunkStart[at(i - 1) * at(m_chunks + 1)];
        const std::size_t first = m_P.first[at(i)], end = m_P.first[at(i) + 1];
        std::size_t e = first;
        for (std::int32_t c = 0; c <= m_chunks; ++c) {
            while (e < end && m_P.column[e] <= c * kChunk)
                ++e;
            start[c] = static_cast<std::uint32_t>(e - first);
        }
    }
    // Blocks take rows breadth first over the kept memberships, so that a
    // block's rows share most of their columns and each stretch of the band
    // is read from the cache by all of them. Every row's own sums are formed
    // as before, so the order changes no result.
    m_order.reserve(at(n));
    std::vector<char> seen(at(n) + 1, 0);
    for (std::int32_t root = 1; root <= n; ++root) {
        if (seen[at(root)])
            continue;
        seen[at(root)] = 1;
        m_order.push_back(root);
        for (std::size_t next = m_order.size() - 1; next < m_order.size(); ++next) {
            const std::int32_t i = m_order[next];
            for (std::size_t e = m_P.first[at(i)]; e < m_P.first[at(i) + 1]; ++e)
                if (const std::int32_t j = m_P.column[e]; !seen[at(j)]) {
                    seen[at(j)] = 1;
                    m_order.push_back(j);
                }
        }
    }
}

void Gradient::setVectorForms(int lanes)
{
    if (lanes >= 8 && __builtin_cpu_supports("avx512f"))
        m_lanes = 8;
    else if (lanes >= 4 && __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma"))
        m_lanes = 4;
    else
        m_lanes = 1;
}

bool planeFunctions()
{
    return __builtin_cpu_supports("avx512f");
}

double planeLog(double x)
{
    return wideLogAt(x);
}

double planeExp(double x)
{
    return wideExpAt(x);
}

double planePow(double x, double y)
{
    return x == 0 ? 0.0 : widePowAt(x, y);
}

void Gradient::evaluate(const TarrayDD& Y, TarrayDD& G)
{
    sweep(Y, &G, nullptr);
}

double Gradient::cost(const TarrayDD& Y)
{
    double c = 0;
    sweep(Y, nullptr, &c);
    return c;
}

double Gradient::evaluateWithCost(const TarrayDD& Y, TarrayDD& G)
{
    double c = 0;
    sweep(Y, &G, &c);
    return c;
}

// The repulsive part of row i needs Q[i][l] = sum over m of (1 - P[i][m]) Z[l][m]
// = zsum[l] - sum over the kept m of P[i][m] Z[l][m], and of Q's row only its
// sum and its products with the row's W and coordinate differences. The
// columns are taken kGroup bands at a time: the bands of Z (all m) and their
// column sums are formed once, then every row adds the bands' shares to its
// sums.
// Each row's sums run over the bands in order, lane by lane, and each product
// over m ascending, whatever thread does the work.
void Gradient::sweep(const TarrayDD& Y, TarrayDD* G, double* cost)
{
    const std::int32_t n = m_n;
    std::fill(m_sums.begin(), m_sums.end(), 0.0);
    const bool wide = m_lanes == 8;
    const auto product = wide ? bandProductAvx512 : m_lanes == 4 ? bandProductFma : bandProductPlain;
    const auto bandRow = wide ? bandRowAvx512 : bandRowPlain;
    const auto pairs = wide ? pairsAvx512 : pairsPlain;
    // The coordinates by column, padded with a band of zeros.
    for (std::int32_t i = 1; i <= n; ++i) {
        m_y1[at(i)] = Y[i][1];
        m_y2[at(i)] = Y[i][2];
    }
    const std::int32_t tasks = (n + kRows - 1) / kRows;
    for (std::int32_t g0 = 1; g0 <= n; g0 += kGroup * kBand) {
        const std::int32_t bands = std::min(kGroup, (n - g0 + kBand) / kBand);
        if (G) {
            base::parallelFor(tasks, [&](std::int32_t task) {
                const std::int32_t last = std::min(n, (task + 1) * kRows);
                for (std::int32_t m = task * kRows + 1; m <= last; ++m)
                    for (std::int32_t g = 0; g < bands; ++g) {
                        const std::int32_t l0 = g0 + g * kBand;
                        bandRow(&m_y1[at(l0)], &m_y2[at(l0)], Y[m][1], Y[m][2],
                                &m_band[(at(g) * at(n) + at(m - 1)) * kBand]);
                    }
            });
            // Column sums over m ascending, eight columns (a cache line) per call.
            base::parallelFor(bands * (kBand / 8), [&](std::int32_t part) {
                const std::int32_t g = part / (kBand / 8), l0 = g0 + g * kBand;
                const std::int32_t cols = std::min(kBand, n - l0 + 1);
                const std::int32_t c0 = part % (kBand / 8) * 8, c1 = std::min(cols, c0 + 8);
                double sums[8] = {};
                for (std::int32_t m = 1; m <= n; ++m) {
                    const double* z = &m_band[(at(g) * at(n) + at(m - 1)) * kBand];
                    for (std::int32_t c = c0; c < c1; ++c)
                        sums[c - c0] += z[c];
                }
                for (std::int32_t c = c0; c < c1; ++c)
                    m_zsum[at(g * kBand + c)] = sums[c - c0];
            });
        }
        base::parallelFor((n + kBlock - 1) / kBlock, [&](std::int32_t block) {
            // Slot s of the block holds row m_order[from + s].
            const std::int32_t from = block * kBlock, rows = std::min(kBlock, n - from);
            thread_local std::vector<double> products, p, keptP;
            thread_local std::vector<std::int32_t> keptAt;
            products.assign(G ? at(bands) * at(kBlock) * kBand : 0, 0.0);
            p.assign(at(kBand), 0.0);
            keptP.resize(at(kBand));
            keptAt.resize(at(kBand));
            if (G) {
                // Each row's products over m ascending, a chunk of m at a time,
                // for the group's bands (its memberships read once for all).
                for (std::int32_t c = 0; c < m_chunks; ++c)
                    for (std::int32_t g = 0; g < bands; ++g)
                        for (std::int32_t slot = 0; slot < rows; ++slot) {
                            const std::int32_t i = m_order[at(from + slot)];
                            const std::uint32_t* start = &m_chunkStart[at(i - 1) * at(m_chunks + 1)];
                            const std::size_t begin = m_P.first[at(i)] + start[c],
                                              stop = m_P.first[at(i)] + start[c + 1];
                            if (stop > begin)
                                product(m_P.value.data() + begin, m_P.column.data() + begin, stop - begin,
                                        m_band.data() + at(g) * at(n) * kBand,
                                        &products[(at(g) * at(kBlock) + at(slot)) * kBand]);
                        }
            }
            for (std::int32_t g = 0; g < bands; ++g) {
                const std::int32_t l0 = g0 + g * kBand;
                const std::int32_t cols = std::min(kBand, n - l0 + 1);
                PairArgs w{};
                w.y1 = &m_y1[at(l0)];
                w.y2 = &m_y2[at(l0)];
                w.zsum = &m_zsum[at(g) * kBand];
                w.p = p.data();
                w.keptAt = keptAt.data();
                w.keptP = keptP.data();
                w.cols = cols;
                w.a = m_a;
                w.b = m_b;
                w.gradient = G != nullptr;
                w.cost = cost != nullptr;
                for (std::int32_t slot = 0; slot < rows; ++slot) {
                    const std::int32_t i = m_order[at(from + slot)];
                    // Row i's memberships over the band, spread out.
                    const std::uint32_t* start = &m_chunkStart[at(i - 1) * at(m_chunks + 1)];
                    const std::int32_t band = (l0 - 1) / kBand;
                    const std::size_t e0 = m_P.first[at(i)] + start[band], end = m_P.first[at(i)] + start[band + 1];
                    std::size_t e = e0;
                    std::int32_t k = 0;
                    for (; e < end; ++e, ++k) {
                        p[at(m_P.column[e] - l0)] = m_P.value[e];
                        keptAt[at(k)] = m_P.column[e] - l0;
                        keptP[at(k)] = m_P.value[e];
                    }
                    w.kept = k;
                    for (; k % 8 != 0; ++k) {
                        keptAt[at(k)] = 0;
                        keptP[at(k)] = 0;
                    }
                    w.t = G ? &products[(at(g) * at(kBlock) + at(slot)) * kBand] : nullptr;
                    w.self = i >= l0 && i < l0 + cols ? i - l0 : -1;
                    w.yi1 = Y[i][1];
                    w.yi2 = Y[i][2];
                    pairs(w, &m_sums[at(i) * kSums * 8]);
                    for (std::size_t f = e0; f < e; ++f)
                        p[at(m_P.column[f] - l0)] = 0;
                }
            }
        });
    }
    // Each row's lanes added in order.
    const auto total = [this](std::int32_t i, Sum k) {
        const double* v = &m_sums[(at(i) * kSums + at(k)) * 8];
        double s = 0;
        for (int lane = 0; lane < 8; ++lane)
            s += v[lane];
        return s;
    };
    if (G)
        for (std::int32_t i = 1; i <= n; ++i) {
            const double rowsum = total(i, kRowsum);
            // A row without weight leaves its repulsive sums undivided (they are 0).
            const double r = rowsum != 0 ? rowsum : 1;
            (*G)[i][1] = 2 * m_b * (total(i, kA1) - total(i, kH1) / r);
            (*G)[i][2] = 2 * m_b * (total(i, kA2) - total(i, kH2) / r);
        }
    if (cost) {
        double sum = 0;
        for (std::int32_t i = 1; i <= n; ++i)
            sum += total(i, kCost);
        *cost = sum;
    }
}

std::string refusal(const Options& o)
{
    for (std::string r : {kEmbedNeighbors.refusal(o.embedN), kUmapNeighbors.refusal(o.umapN),
                          kMinDist.refusal(o.minDist), kIterations.refusal(o.iterations)})
        if (!r.empty())
            return r;
    return {};
}

Result compute(const Input& in, const Options& options, const base::ProgressCallback& progress)
{
    Result r;
    r.error = refusal(options);
    if (!r.error.empty())
        return r;
    const std::int32_t n = in.M;
    int err = 0;
    r.error = firstError(
        [&] { numlib::distbyindex(options.index, in.arr, r.dist, n, in.N, err, false, in.datatypes, in.mixed); },
        base::FirstError::kept);
    if (err != 0) {
        if (r.error.empty())
            r.error = kDistanceFailed;
        return r;
    }
    for (std::int32_t i = 1; i <= n; ++i)
        for (std::int32_t j = 1; j <= n; ++j)
            r.dist[i][j] *= r.dist[i][j];
    TarrayE rho(at(n) + 1, 0.0);
    for (std::int32_t i = 1; i <= n; ++i) {
        double lo = 2147483647.0;
        for (std::int32_t j = 1; j <= n; ++j)
            if (j != i)
                lo = std::min(lo, r.dist[i][j]);
        rho[at(i)] = lo;
    }
    // Shares of the progress bar: the bandwidths, the spectral start, the steps.
    const double spectralFrom = 0.05, stepsFrom = options.umap ? 0.25 : 1.0;
    const TarrayE sigma = bandwidths(r.dist, rho, n, options.umapN, base::progressShare(progress, 0, spectralFrom));
    Memberships P = memberships(r.dist, rho, sigma, n);
    find_ab(r.a, r.b, options.minDist);
    r.y = SpectralEmbedding(r.dist, n, options.embedN, options.kernel,
                            base::progressShare(progress, spectralFrom, stepsFrom));
    if (options.umap) {
        const base::Portion steps(progress, stepsFrom, 1.0);
        const std::int32_t T = options.iterations;
        r.costs.assign(at(T) + 1, 0.0);
        Gradient gradient(std::move(P), n, r.a, r.b);
        TarrayDD G(n + 1, 3);
        // The cost after step t is taken in the sweep of the gradient of step t + 1.
        for (std::int32_t it = 1; it <= T; ++it) {
            steps.step(it - 1, T);
            if (it == 1)
                gradient.evaluate(r.y, G);
            else
                r.costs[at(it - 1)] = gradient.evaluateWithCost(r.y, G) / 100000;
            for (std::int32_t i = 1; i <= n; ++i)
                for (std::int32_t k = 1; k <= 2; ++k)
                    r.y[i][k] -= 1.0 * G[i][k];
        }
        if (T >= 1)
            r.costs[at(T)] = gradient.cost(r.y) / 100000;
        steps.step(T, T);
    }
    return r;
}

} // namespace multivariate::umap
