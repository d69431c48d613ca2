#include "numlib/linalg.h"

#include "base/messages.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>
#include <utility>

namespace numlib {

namespace {

constexpr double kEps = std::numeric_limits<double>::epsilon();

// sqrt(a^2 + b^2) without destructive overflow or underflow.
inline double hyp(double a, double b)
{
    const double aa = std::fabs(a);
    const double ab = std::fabs(b);
    if (aa > ab) {
        const double r = ab / aa;
        return aa * std::sqrt(1.0 + r * r);
    }
    if (ab == 0.0)
        return 0.0;
    const double r = aa / ab;
    return ab * std::sqrt(1.0 + r * r);
}

// g with the magnitude sqrt(s) and the sign opposite to f (zero counts as positive).
inline double signTransfer(double s, double f)
{
    return f >= 0.0 ? -std::sqrt(s) : std::sqrt(s);
}

// The rotations t = 0..count-1 of columns (first + t, first + t + 1) with
// (c[t], s[t]), each (x, z) becoming (x c + z s, z c - x s), applied in order
// to rows 1..rows. Each row is carried through the whole chain at once: the
// same arithmetic as rotating column pair after column pair, along the row.
void rotateChain(TarrayDD& m, int rows, int first, int count, const double* c, const double* s)
{
    if (count <= 0)
        return;
    int r = 1;
    // Four rows at a time: four independent dependency chains.
    for (; r + 3 <= rows; r += 4) {
        double* p0 = m.row(r) + first;
        double* p1 = m.row(r + 1) + first;
        double* p2 = m.row(r + 2) + first;
        double* p3 = m.row(r + 3) + first;
        double x0 = p0[0], x1 = p1[0], x2 = p2[0], x3 = p3[0];
        for (int t = 0; t < count; ++t) {
            const double ct = c[t], st = s[t];
            const double z0 = p0[t + 1], z1 = p1[t + 1], z2 = p2[t + 1], z3 = p3[t + 1];
            p0[t] = x0 * ct + z0 * st;
            p1[t] = x1 * ct + z1 * st;
            p2[t] = x2 * ct + z2 * st;
            p3[t] = x3 * ct + z3 * st;
            x0 = z0 * ct - x0 * st;
            x1 = z1 * ct - x1 * st;
            x2 = z2 * ct - x2 * st;
            x3 = z3 * ct - x3 * st;
        }
        p0[count] = x0;
        p1[count] = x1;
        p2[count] = x2;
        p3[count] = x3;
    }
    for (; r + 1 <= rows; r += 2) {
        double* p = m.row(r) + first;
        double* q = m.row(r + 1) + first;
        double xp = p[0];
        double xq = q[0];
        for (int t = 0; t < count; ++t) {
            const double zp = p[t + 1];
            const double zq = q[t + 1];
            p[t] = xp * c[t] + zp * s[t];
            q[t] = xq * c[t] + zq * s[t];
            xp = zp * c[t] - xp * s[t];
            xq = zq * c[t] - xq * s[t];
        }
        p[count] = xp;
        q[count] = xq;
    }
    for (; r <= rows; ++r) {
        double* p = m.row(r) + first;
        double x = p[0];
        for (int t = 0; t < count; ++t) {
            const double z = p[t + 1];
            p[t] = x * c[t] + z * s[t];
            x = z * c[t] - x * s[t];
        }
        p[count] = x;
    }
}

// The rotations t = 0..count-1 of columns (pivot, first + t) with (c[t], s[t]),
// each (y, z) becoming (y c + z s, z c - y s), applied in order to rows 1..rows.
void rotateFan(TarrayDD& m, int rows, int pivot, int first, int count, const double* c, const double* s)
{
    if (count <= 0)
        return;
    for (int r = 1; r <= rows; ++r) {
        double* p = m.row(r);
        double y = p[pivot];
        for (int t = 0; t < count; ++t) {
            const double z = p[first + t];
            p[first + t] = z * c[t] - y * s[t];
            y = y * c[t] + z * s[t];
        }
        p[pivot] = y;
    }
}

// t[j] = sum over rows k = first..m of weight(k) a[k][j], for j = l..n, each
// sum in order of k.
template <class Weight>
void weightedRowSum(const TarrayDD& a, Weight weight, int first, int m, int l, int n, double* t)
{
    for (int j = l; j <= n; ++j)
        t[j] = 0.0;
    for (int k = first; k <= m; ++k) {
        const double* ak = a.row(k);
        const double wk = weight(k);
        for (int j = l; j <= n; ++j)
            t[j] += wk * ak[j];
    }
}

// t[j] = sum over rows k = first..m of a[k][i] a[k][j], for j = l..n.
void columnProducts(const TarrayDD& a, int i, int first, int m, int l, int n, double* t)
{
    weightedRowSum(
        a, [&](int k) { return a.row(k)[i]; }, first, m, l, n, t);
}

// The sum over k = 1..n of x[k] y[k], in order of k.
double dot(const double* x, const double* y, int n)
{
    double s = 0.0;
    for (int k = 1; k <= n; ++k)
        s += x[k] * y[k];
    return s;
}

// Column j of a += t[j] column i over rows first..m, for j = l..n.
void addToColumns(TarrayDD& a, int i, int first, int m, int l, int n, const double* t)
{
    for (int k = first; k <= m; ++k) {
        double* ak = a.row(k);
        const double aki = ak[i];
        for (int j = l; j <= n; ++j)
            ak[j] += t[j] * aki;
    }
}

void reportGauss(const char* text, int& err, bool silent)
{
    err = 1;
    if (!silent)
        base::showError(text);
}

// The decomposition of svdecomp; without wantu the left-hand
// transformations are neither accumulated nor rotated, which changes
// nothing in w and v.
void decompose(TarrayDD& a, int m, int n, TarrayE& w, TarrayDD& v, int& err, const base::PumpCallback& pump,
               bool silent, bool wantu)
{
    assert(a.length() > m && a.rowlength() > n);
    assert(length(w) > n && v.length() > n && v.rowlength() > n);
    // rv1: superdiagonal; t: column sums of a transformation, formed row by
    // row; cv, sv, ca, sa: the rotations of one QR sweep.
    const std::size_t len = static_cast<std::size_t>(std::max(n, 0)) + 1;
    TarrayE work(6 * len, 0.0);
    double* rv1 = work.data();
    double* t = rv1 + len;
    double* cv = t + len;
    double* sv = cv + len;
    double* ca = sv + len;
    double* sa = ca + len;
    double* wd = w.data();

    // 1. Householder reduction to bidiagonal form. Row i takes its left
    // transformation first, then gives the right one; every later row then
    // takes both in one visit and adds its next column's magnitude to the
    // next step's scale. Each sum keeps its order (of k, or of the rows), so
    // the values are those of the transformations applied one after the other.
    double g = 0.0;
    double scale = 0.0;
    double anorm = 0.0;
    int l = 1;
    bool haveNext = false; // nextScale holds the next column's scale
    double nextScale = 0.0;
    for (int i = 1; i <= n; ++i) {
        base::pumpEvents(pump);
        l = i + 1;
        rv1[i] = scale * g;
        g = 0.0;
        double s = 0.0;
        scale = 0.0;
        bool left = false;
        double leftScale = 0.0;
        if (i <= m) {
            if (haveNext) {
                scale = nextScale;
            } else {
                for (int k = i; k <= m; ++k)
                    scale += std::fabs(a.row(k)[i]);
            }
            if (scale != 0.0) {
                for (int k = i; k <= m; ++k) {
                    double& aki = a.row(k)[i];
                    aki /= scale;
                    s += aki * aki;
                }
                double* ai = a.row(i);
                const double f = ai[i];
                g = signTransfer(s, f);
                const double h = f * g - s;
                ai[i] = f - g;
                // Column j += (t[j] / h) column i: row i now, the others below.
                columnProducts(a, i, i, m, l, n, t);
                for (int j = l; j <= n; ++j)
                    t[j] = t[j] / h;
                addToColumns(a, i, i, i, l, n, t);
                ai[i] *= scale;
                left = true;
                leftScale = scale;
            }
        }
        haveNext = false;
        wd[i] = scale * g;
        g = 0.0;
        s = 0.0;
        scale = 0.0;
        bool right = false;
        double* ai = a.row(i);
        if (i <= m && i != n) {
            for (int k = l; k <= n; ++k)
                scale += std::fabs(ai[k]);
            if (scale != 0.0) {
                for (int k = l; k <= n; ++k) {
                    ai[k] /= scale;
                    s += ai[k] * ai[k];
                }
                const double f = ai[l];
                g = signTransfer(s, f);
                const double h = f * g - s;
                ai[l] = f - g;
                for (int k = l; k <= n; ++k)
                    rv1[k] = ai[k] / h;
                right = true;
            }
        }
        if (left || right) {
            const bool next = l <= n && l <= m;
            nextScale = 0.0;
            for (int j = l; j <= m; ++j) {
                double* aj = a.row(j);
                if (left) {
                    const double aji = aj[i];
                    for (int k = l; k <= n; ++k)
                        aj[k] += t[k] * aji;
                    aj[i] *= leftScale;
                }
                if (right) {
                    double sj = 0.0;
                    for (int k = l; k <= n; ++k)
                        sj += aj[k] * ai[k];
                    for (int k = l; k <= n; ++k)
                        aj[k] += sj * rv1[k];
                }
                if (next)
                    nextScale += std::fabs(aj[l]);
            }
            haveNext = next;
        }
        if (right)
            for (int k = l; k <= n; ++k)
                ai[k] *= scale;
        // A NaN must make anorm NaN, so that nothing passes the split tests.
        const double x = std::fabs(wd[i]) + std::fabs(rv1[i]);
        anorm = anorm > x ? anorm : x;
    }

    // 2. Accumulation of the right-hand transformations.
    for (int i = n; i >= 1; --i) {
        base::pumpEvents(pump);
        if (i < n) {
            if (g != 0.0) {
                const double* ai = a.row(i);
                for (int j = l; j <= n; ++j)
                    v.row(j)[i] = (ai[j] / ai[l]) / g;
                // t[j] = sum over k = l..n of a[i][k] v[k][j]; then column j of v += t[j] column i.
                weightedRowSum(
                    v, [&](int k) { return ai[k]; }, l, n, l, n, t);
                addToColumns(v, i, l, n, l, n, t);
            }
            double* vi = v.row(i);
            for (int j = l; j <= n; ++j) {
                vi[j] = 0.0;
                v.row(j)[i] = 0.0;
            }
        }
        v.row(i)[i] = 1.0;
        g = rv1[i];
        l = i;
    }

    // 3. Accumulation of the left-hand transformations.
    for (int i = wantu ? std::min(m, n) : 0; i >= 1; --i) {
        base::pumpEvents(pump);
        l = i + 1;
        g = wd[i];
        double* ai = a.row(i);
        for (int j = l; j <= n; ++j)
            ai[j] = 0.0;
        if (g != 0.0) {
            g = 1.0 / g;
            // Column j += ((t[j] / a[i][i]) g) column i, t over rows l..m.
            columnProducts(a, i, l, m, l, n, t);
            const double aii = ai[i];
            for (int j = l; j <= n; ++j)
                t[j] = (t[j] / aii) * g;
            addToColumns(a, i, i, m, l, n, t);
            for (int j = i; j <= m; ++j)
                a.row(j)[i] *= g;
        } else {
            for (int j = i; j <= m; ++j)
                a.row(j)[i] = 0.0;
        }
        ai[i] += 1.0;
    }

    // 4. Diagonalisation of the bidiagonal form. The rotations of one sweep
    // are collected and then applied to U and V row by row.
    for (int k = n; k >= 1; --k) {
        base::pumpEvents(pump);
        for (int its = 1;; ++its) {
            bool cancel = true;
            int nm = 0;
            for (l = k; l >= 1; --l) {
                nm = l - 1;
                // rv1[1] is always 0: the scan ends at l = 1 even when anorm is NaN.
                if (l == 1 || std::fabs(rv1[l]) + anorm == anorm) {
                    cancel = false;
                    break;
                }
                if (std::fabs(wd[nm]) + anorm == anorm)
                    break;
            }
            if (cancel) {
                double c = 0.0;
                double s = 1.0;
                int count = 0;
                for (int i = l; i <= k; ++i) {
                    const double f = s * rv1[i];
                    rv1[i] = c * rv1[i];
                    if (std::fabs(f) + anorm == anorm)
                        break;
                    g = wd[i];
                    double h = hyp(f, g);
                    wd[i] = h;
                    h = 1.0 / h;
                    c = g * h;
                    s = -f * h;
                    ca[count] = c;
                    sa[count] = s;
                    ++count;
                }
                if (wantu)
                    rotateFan(a, m, nm, l, count, ca, sa);
            }
            double z = wd[k];
            if (l == k) {
                if (z < 0.0) {
                    wd[k] = -z;
                    for (int j = 1; j <= n; ++j)
                        v.row(j)[k] = -v.row(j)[k];
                }
                break;
            }
            if (its == 100) {
                err = 1;
                if (!silent)
                    base::showError(kSvdNotConverged);
                return;
            }
            double x = wd[l];
            nm = k - 1;
            double y = wd[nm];
            g = rv1[nm];
            double h = rv1[k];
            double f = ((y - z) * (y + z) + (g - h) * (g + h)) / (2.0 * h * y);
            g = hyp(f, 1.0);
            f = ((x - z) * (x + z) + h * ((y / (f + (f >= 0.0 ? g : -g))) - h)) / x;
            double c = 1.0;
            double s = 1.0;
            int count = 0;
            for (int j = l; j <= nm; ++j) {
                const int i = j + 1;
                g = rv1[i];
                y = wd[i];
                h = s * g;
                g = c * g;
                z = hyp(f, h);
                rv1[j] = z;
                c = f / z;
                s = h / z;
                f = x * c + g * s;
                g = g * c - x * s;
                h = y * s;
                y = y * c;
                cv[count] = c;
                sv[count] = s;
                z = hyp(f, h);
                wd[j] = z;
                if (z != 0.0) {
                    c = f / z;
                    s = h / z;
                }
                f = c * g + s * y;
                x = c * y - s * g;
                ca[count] = c;
                sa[count] = s;
                ++count;
            }
            rotateChain(v, n, l, count, cv, sv);
            if (wantu)
                rotateChain(a, m, l, count, ca, sa);
            rv1[l] = 0.0;
            rv1[k] = f;
            wd[k] = x;
        }
    }
}

} // namespace

void svdecomp(TarrayDD& a, int m, int n, TarrayE& w, TarrayDD& v, int& err, const base::PumpCallback& pump, bool silent)
{
    decompose(a, m, n, w, v, err, pump, silent, true);
}

void svdvalues(TarrayDD& a, int m, int n, TarrayE& w, TarrayDD& v, int& err, bool silent)
{
    decompose(a, m, n, w, v, err, {}, silent, false);
}

void svdecompext(TarrayEE& a, int m, int n, TarrayE& w, TarrayEE& v, int& err, bool silent)
{
    svdecomp(a, m, n, w, v, err, {}, silent);
}

void svbacksub(const TarrayDD& u, const TarrayE& w, const TarrayDD& v, int m, int n, [[maybe_unused]] int mp, int np,
               const TarrayE& b, TarrayE& x)
{
    assert(length(x) > n);
    TarrayE tmp(static_cast<std::size_t>(std::max({np, n, 0})) + 1, 0.0);
    // tmp[j] = sum over i of u[i][j] b[i], accumulated row by row.
    for (int i = 1; i <= m; ++i) {
        const double* ui = u.row(i);
        const double bi = b[i];
        for (int j = 1; j <= n; ++j)
            tmp[j] += ui[j] * bi;
    }
    for (int j = 1; j <= n; ++j)
        tmp[j] = w[j] != 0.0 ? tmp[j] / w[j] : 0.0;
    for (int j = 1; j <= n; ++j)
        x[j] = dot(v.row(j), tmp.data(), n);
}

void svbacksubext(const TarrayEE& u, const TarrayE& w, const TarrayEE& v, int m, int n, int mp, int np,
                  const TarrayE& b, TarrayE& x)
{
    svbacksub(u, w, v, m, n, mp, np, b, x);
}

void gaussjordan(TarrayDD& a, int n, TarrayDD& b, int m, int& err, bool silent, const base::PumpCallback& pump)
{
    assert(a.length() > n && a.rowlength() > n);
    assert(m <= 0 || (b.length() > n && b.rowlength() > m));
    const std::size_t len = static_cast<std::size_t>(std::max(n, 0)) + 1;
    TarrayI ipiv(len, 0);
    TarrayI indxr(len, 0);
    TarrayI indxc(len, 0);

    // A pivot not above this bound is round-off of a singular matrix.
    double largest = 0.0;
    for (int i = 1; i <= n; ++i) {
        const double* ai = a.row(i);
        for (int j = 1; j <= n; ++j)
            largest = std::max(largest, std::fabs(ai[j]));
    }
    const double bound = 10.0 * n * kEps * largest;

    int irow = 0;
    int icol = 0;
    for (int pass = 1; pass <= n; ++pass) {
        base::pumpEvents(pump);
        double big = 0.0;
        bool found = false;
        for (int j = 1; j <= n; ++j) {
            if (ipiv[j] == 1)
                continue;
            const double* aj = a.row(j);
            for (int k = 1; k <= n; ++k) {
                if (ipiv[k] == 0) {
                    if (std::fabs(aj[k]) >= big) {
                        big = std::fabs(aj[k]);
                        irow = j;
                        icol = k;
                        found = true;
                    }
                } else if (ipiv[k] > 1) {
                    reportGauss(kGaussSingular, err, silent);
                    return;
                }
            }
        }
        // No candidate (NaN entries): the remembered pivot would be used a second time.
        if (!found) {
            reportGauss(kGaussSingular, err, silent);
            return;
        }
        ++ipiv[icol];
        if (irow != icol) {
            double* ar = a.row(irow);
            double* ac = a.row(icol);
            for (int k = 1; k <= n; ++k)
                std::swap(ar[k], ac[k]);
            if (m > 0) {
                double* br = b.row(irow);
                double* bc = b.row(icol);
                for (int k = 1; k <= m; ++k)
                    std::swap(br[k], bc[k]);
            }
        }
        indxr[pass] = irow;
        indxc[pass] = icol;
        double* ac = a.row(icol);
        if (std::fabs(ac[icol]) <= bound) {
            reportGauss(kGaussIllConditioned, err, silent);
            return;
        }
        const double pivinv = 1.0 / ac[icol];
        ac[icol] = 1.0;
        for (int k = 1; k <= n; ++k)
            ac[k] *= pivinv;
        double* bc = m > 0 ? b.row(icol) : nullptr;
        for (int k = 1; k <= m; ++k)
            bc[k] *= pivinv;
        for (int r = 1; r <= n; ++r) {
            if (r == icol)
                continue;
            double* ar = a.row(r);
            const double dum = ar[icol];
            ar[icol] = 0.0;
            for (int k = 1; k <= n; ++k)
                ar[k] -= dum * ac[k];
            if (m > 0) {
                double* br = b.row(r);
                for (int k = 1; k <= m; ++k)
                    br[k] -= dum * bc[k];
            }
        }
    }
    for (int l = n; l >= 1; --l) {
        if (indxr[l] != indxc[l]) {
            for (int k = 1; k <= n; ++k) {
                double* ak = a.row(k);
                std::swap(ak[indxr[l]], ak[indxc[l]]);
            }
        }
    }
}

bool ludecomp(TarrayDD& a, int n, TarrayI& indx, double& d)
{
    assert(a.length() > n && a.rowlength() > n && length(indx) > n);
    d = 1.0;
    // vv: implicit row scaling; col: column j kept contiguous while it is formed.
    const std::size_t len = static_cast<std::size_t>(std::max(n, 0)) + 1;
    TarrayE work(2 * len, 0.0);
    double* vv = work.data();
    double* col = vv + len;
    for (int i = 1; i <= n; ++i) {
        const double* ai = a.row(i);
        double big = 0.0;
        for (int j = 1; j <= n; ++j)
            big = std::max(big, std::fabs(ai[j]));
        if (big == 0.0)
            return false;
        vv[i] = 1.0 / big;
    }
    int imax = 1;
    for (int j = 1; j <= n; ++j) {
        for (int i = 1; i <= n; ++i)
            col[i] = a.row(i)[j];
        for (int i = 1; i <= j - 1; ++i) {
            const double* ai = a.row(i);
            double sum = col[i];
            for (int k = 1; k <= i - 1; ++k)
                sum -= ai[k] * col[k];
            col[i] = sum;
        }
        double big = 0.0;
        for (int i = j; i <= n; ++i) {
            const double* ai = a.row(i);
            double sum = col[i];
            for (int k = 1; k <= j - 1; ++k)
                sum -= ai[k] * col[k];
            col[i] = sum;
            const double merit = vv[i] * std::fabs(sum);
            if (merit >= big) {
                big = merit;
                imax = i;
            }
        }
        for (int i = 1; i <= n; ++i)
            a.row(i)[j] = col[i];
        if (imax != j) {
            double* am = a.row(imax);
            double* aj = a.row(j);
            for (int k = 1; k <= n; ++k)
                std::swap(am[k], aj[k]);
            d = -d;
            vv[imax] = vv[j];
        }
        indx[j] = imax;
        double* aj = a.row(j);
        if (aj[j] == 0.0)
            aj[j] = 1e-20;
        if (j != n) {
            const double dum = 1.0 / aj[j];
            for (int i = j + 1; i <= n; ++i)
                a.row(i)[j] *= dum;
        }
    }
    return true;
}

void lubksb(const TarrayDD& a, int n, const TarrayI& indx, TarrayE& b)
{
    // Forward substitution skips the leading zeros of the permuted b.
    int start = 0;
    for (int i = 1; i <= n; ++i) {
        const int p = indx[static_cast<std::size_t>(i)];
        double s = b[static_cast<std::size_t>(p)];
        b[static_cast<std::size_t>(p)] = b[static_cast<std::size_t>(i)];
        if (start != 0) {
            const double* ai = a.row(i);
            for (int j = start; j < i; ++j)
                s -= ai[j] * b[static_cast<std::size_t>(j)];
        } else if (s != 0.0) {
            start = i;
        }
        b[static_cast<std::size_t>(i)] = s;
    }
    for (int i = n; i >= 1; --i) {
        const double* ai = a.row(i);
        double s = b[static_cast<std::size_t>(i)];
        for (int j = i + 1; j <= n; ++j)
            s -= ai[j] * b[static_cast<std::size_t>(j)];
        b[static_cast<std::size_t>(i)] = s / ai[i];
    }
}

bool pseudoinverse(TarrayDD& a, int n, TarrayDD& ainv, int& rank)
{
    setlength(ainv, n + 1, n + 1);
    const std::size_t len = static_cast<std::size_t>(std::max(n, 0)) + 1;
    TarrayE w(len, 0.0);
    TarrayDD V(static_cast<std::ptrdiff_t>(len), static_cast<std::ptrdiff_t>(len));
    int err = 0;
    svdecomp(a, n, n, w, V, err, {}, true);
    if (err > 0) {
        ainv.clear();
        return false;
    }
    double wmax = 0.0;
    for (int j = 1; j <= n; ++j)
        wmax = std::max(wmax, w[j]);
    // Values at round-off level of the largest are zero: the rank rule of
    // numpy.linalg.matrix_rank.
    const double tol = n * kEps * wmax;
    rank = 0;
    for (int j = 1; j <= n; ++j) {
        if (w[j] <= tol)
            w[j] = 0.0;
        else
            ++rank;
    }
    for (int i = 1; i <= n; ++i) {
        double* vi = V.row(i);
        for (int j = 1; j <= n; ++j)
            vi[j] = w[j] != 0.0 ? vi[j] / w[j] : 0.0;
    }
    for (int i = 1; i <= n; ++i) {
        const double* vi = V.row(i);
        double* ri = ainv.row(i);
        for (int j = 1; j <= n; ++j)
            ri[j] = dot(vi, a.row(j), n);
    }
    return true;
}

} // namespace numlib
