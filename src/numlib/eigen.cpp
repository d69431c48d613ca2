#include "numlib/eigen.h"

#include "base/messages.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

namespace numlib {

namespace {

// Householder reduction of the symmetric matrix a (diagonal and lower triangle
// read) to tridiagonal form: diagonal d[1..n], off-diagonal e[2..n]. The
// orthogonal transformation is accumulated in a. scratch holds n + 1 doubles.
// The column sums of the classic formulation are accumulated row by row; every
// sum still adds its terms in the same order.
void tridiagonalize(TarrayDD& a, int n, double* d, double* e, double* scratch)
{
    for (int i = n; i >= 2; --i) {
        const int l = i - 1;
        double h = 0.0;
        double* ai = a.row(i);
        if (l > 1) {
            double scale = 0.0;
            for (int k = 1; k <= l; ++k)
                scale += std::fabs(ai[k]);
            if (scale == 0.0) {
                e[i] = ai[l];
            } else {
                for (int k = 1; k <= l; ++k) {
                    ai[k] /= scale;
                    h += ai[k] * ai[k];
                }
                double f = ai[l];
                double g = f >= 0.0 ? -std::sqrt(h) : std::sqrt(h);
                e[i] = scale * g;
                h -= f * g;
                ai[l] = f - g;
                f = 0.0;
                // e[j] = sum over k <= j of a[j][k] a[i][k], then over k = j+1..l of a[k][j] a[i][k].
                for (int j = 1; j <= l; ++j) {
                    const double* aj = a.row(j);
                    double s = 0.0;
                    for (int k = 1; k <= j; ++k)
                        s += aj[k] * ai[k];
                    e[j] = s;
                }
                for (int k = 2; k <= l; ++k) {
                    const double* ak = a.row(k);
                    const double aik = ai[k];
                    for (int j = 1; j < k; ++j)
                        e[j] += ak[j] * aik;
                }
                for (int j = 1; j <= l; ++j) {
                    a.row(j)[i] = ai[j] / h;
                    e[j] /= h;
                    f += e[j] * ai[j];
                }
                const double hh = f / (h + h);
                for (int j = 1; j <= l; ++j) {
                    f = ai[j];
                    g = e[j] - hh * f;
                    e[j] = g;
                    double* aj = a.row(j);
                    for (int k = 1; k <= j; ++k)
                        aj[k] = aj[k] - f * e[k] - g * ai[k];
                }
            }
        } else {
            e[i] = ai[l];
        }
        d[i] = h;
    }
    d[1] = 0.0;
    e[1] = 0.0;
    // Accumulate the transformations. Within one i the sums g[j] read columns
    // that the updates of other columns do not touch, so all g[j] are formed
    // first, row by row.
    for (int i = 1; i <= n; ++i) {
        const int l = i - 1;
        double* ai = a.row(i);
        if (d[i] != 0.0) {
            for (int j = 1; j <= l; ++j)
                scratch[j] = 0.0;
            for (int k = 1; k <= l; ++k) {
                const double* ak = a.row(k);
                const double aik = ai[k];
                for (int j = 1; j <= l; ++j)
                    scratch[j] += aik * ak[j];
            }
            for (int k = 1; k <= l; ++k) {
                double* ak = a.row(k);
                const double aki = ak[i];
                for (int j = 1; j <= l; ++j)
                    ak[j] -= scratch[j] * aki;
            }
        }
        d[i] = ai[i];
        ai[i] = 1.0;
        for (int j = 1; j <= l; ++j) {
            a.row(j)[i] = 0.0;
            ai[j] = 0.0;
        }
    }
}

// In-place transpose of the used n x n block.
void transposeSquare(TarrayDD& z, int n)
{
    for (int i = 1; i <= n; ++i) {
        double* zi = z.row(i);
        for (int j = i + 1; j <= n; ++j)
            std::swap(zi[j], z.row(j)[i]);
    }
}

// QL iteration with implicit shifts on the tridiagonal matrix (d, e[2..n]).
// z holds the transformation from tridiagonalize; it is transposed first so
// that each rotation combines two rows. On return row j of z is the
// eigenvector of d[j].
void tridiagql(double* d, double* e, int n, TarrayDD& z, int& iterations, bool silent)
{
    transposeSquare(z, n);
    for (int i = 2; i <= n; ++i)
        e[i - 1] = e[i];
    if (n >= 1)
        e[n] = 0.0;
    iterations = 0;
    for (int l = 1; l <= n; ++l) {
        iterations = 0;
        for (;;) {
            int m = l;
            for (; m <= n - 1; ++m) {
                const double dd = std::fabs(d[m]) + std::fabs(d[m + 1]);
                if (std::fabs(e[m]) + dd == dd)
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
                if (!silent)
                    base::showError(kEigenNotConverged);
                return;
            }
            ++iterations;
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
                double* zi = z.row(i);
                double* zi1 = z.row(i + 1);
                for (int k = 1; k <= n; ++k) {
                    const double t = zi1[k];
                    zi1[k] = s * zi[k] + c * t;
                    zi[k] = c * zi[k] - s * t;
                }
            }
            if (restarted)
                continue;
            d[l] -= p;
            e[l] = g;
            e[m] = 0.0;
        }
    }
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

void eigensym(TarrayDD& a, int n, TarrayE& d, TarrayDD& v, int& iterations, bool silent)
{
    assert(a.length() > n && a.rowlength() > n);
    assert(v.length() > n && v.rowlength() > n);
    setlength(d, std::max(n, 0) + 1);
    iterations = 0;
    if (n < 1)
        return;
    // e is the off-diagonal; the second half is the accumulation scratch.
    TarrayE work(2 * (static_cast<std::size_t>(n) + 1), 0.0);
    double* e = work.data();
    double* scratch = work.data() + n + 1;
    tridiagonalize(a, n, d.data(), e, scratch);
    tridiagql(d.data(), e, n, a, iterations, silent);
    for (int i = 1; i <= n; ++i) {
        double* vi = v.row(i);
        for (int j = 1; j <= n; ++j)
            vi[j] = a.row(j)[i];
    }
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

void eigensort(TarrayE& d, TarrayDD& v, int n)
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
            swapColumns(v, n, i, k);
        }
    }
}

void eigensort2(TarrayE& d, TarrayDD& first, TarrayDD& second, int n, int m)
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
            swapColumns(first, n, i, k);
            swapColumns(second, m, i, k);
        }
    }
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
