/*
 * Estimates the spectrum of a real series by averaging over several orthogonal tapers.
 * slepiantapers sets up a tridiagonal matrix, gets its smallest eigenvalues from tridiagbisect and
 * their vectors from tridiaginvit, and scales these into tapers. multitaperspec multiplies the
 * data by each taper, transforms the product through fftrealpadded, and passes the results to
 * hiresspec or adaptiveweights and to harmonicftest. The eigenvalue and transform routines and lam
 * count from 1, while tapers, tapsum and the work arrays per frequency count from 0, with taper
 * j's frequencies starting at j * nf.
 */
#include "numlib/multitaper.h"

#include "base/index.h"
#include "base/messages.h"
#include "numlib/numcore.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace numlib {

namespace {

constexpr double kPi = 3.141592653589793;
// Machine precision as the tridiagonal routines take it (splitting test).
constexpr double kPrecision = 1.25e-15;

// The spacing of doubles at x.
inline double spacing(double x)
{
    return 2.220446049250313e-16 * std::fabs(x);
}

using base::at;

// Rows first..last of each submatrix of a tridiagonal matrix whose zero
// off-diagonal elements split it; blocks are numbered from 1.
struct Blocks {
    std::vector<int> first{0}, last{0};
    int count() const { return static_cast<int>(first.size()) - 1; }
};

Blocks splitblocks(int n, const TarrayE& e)
{
    Blocks b;
    for (int i = 1; i <= n; ++i) {
        // e[i] couples rows i - 1 and i, so a zero there opens a new block: n = 5 with only e[4] =
        // 0 gives rows 1..3 and 4..5. e[1] is not read.
        if (i == 1 || e[at(i)] == 0.0) {
            b.first.push_back(i);
            b.last.push_back(i);
        } else {
            b.last.back() = i;
        }
    }
    return b;
}

// Number of eigenvalues below x of the submatrix of rows p..q (Sturm sequence).
int sturmcount(const TarrayE& d, const TarrayE& e, const TarrayE& e2, int p, int q, double x)
{
    // r runs through the pivots of T - x I, and as many are negative as there are eigenvalues
    // below x. At a zero e2 the recurrence starts afresh, so p..q may span several blocks. A pivot
    // of exactly 0 is treated as |e| * kPrecision, which avoids dividing by 0.
    int c = 0;
    double r = 0.0;
    for (int i = p; i <= q; ++i) {
        if (i == p || e2[at(i)] == 0.0)
            r = d[at(i)] - x;
        else
            r = d[at(i)] - x - (r != 0.0 ? e2[at(i)] / r : std::fabs(e[at(i)]) / kPrecision);
        c += r < 0.0;
    }
    return c;
}

// Bisects [lo, hi], with count(lo) < r <= count(hi), until the interval is
// no wider than tol or too narrow to change the sum 2 (|lo| + |hi|).
template <typename Count>
void bisect(double& lo, double& hi, int r, double tol, Count count)
{
    for (int step = 0; step < 400; ++step) {
        const double size = 2.0 * (std::fabs(lo) + std::fabs(hi));
        if (hi - lo <= tol || size + (hi - lo) == size)
            return;
        const double mid = 0.5 * (lo + hi);
        if (mid <= lo || mid >= hi)
            return;
        // Either branch keeps count(lo) < r <= count(hi), so eigenvalue r stays enclosed.
        if (count(mid) >= r)
            hi = mid;
        else
            lo = mid;
    }
}

// Replaces a value of magnitude below `floor` by floor, keeping its sign.
inline double atleast(double v, double floor)
{
    return std::fabs(v) < floor ? (v < 0.0 ? -floor : floor) : v;
}

} // namespace

// Finds the eigenvalues numbered m11 to m11 + mm - 1 in ascending order by bisection on Sturm
// counts. w receives the values and ind the block of each, both from position 1. e2 must hold the
// squares of e. With n or mm below 1 only ierr is written.
void tridiagbisect(std::int32_t n, double eps1, const TarrayE& d, TarrayE& e, TarrayE& e2, std::int32_t m11,
                   std::int32_t mm, TarrayE& w, TarrayI& ind, std::int32_t& ierr)
{
    ierr = 0;
    if (n < 1 || mm < 1)
        return;
    // Gerschgorin bounds of the whole matrix.
    double xl = d[1], xu = d[1];
    // Each eigenvalue lies within r of some diagonal element: d = 2 between off-diagonals 1 and 1
    // contributes the interval from 0 to 4.
    for (int i = 1; i <= n; ++i) {
        const double r = (i > 1 ? std::fabs(e[at(i)]) : 0.0) + (i < n ? std::fabs(e[at(i + 1)]) : 0.0);
        xl = std::min(xl, d[at(i)] - r);
        xu = std::max(xu, d[at(i)] + r);
    }
    const double tnorm = std::max(std::fabs(xl), std::fabs(xu));
    const double tol = eps1 > 0.0 ? eps1 : spacing(tnorm);
    // The margin keeps rounding from placing an outer eigenvalue on a bound, since bisect needs it
    // enclosed.
    const double widen = n * spacing(tnorm);
    xl -= widen;
    xu += widen;
    // Negligible off-diagonal elements split the matrix.
    for (int i = 2; i <= n; ++i)
        if (std::fabs(e[at(i)]) <= kPrecision * (std::fabs(d[at(i)]) + std::fabs(d[at(i - 1)]))) {
            // The zeros go into the caller's arrays. splitblocks looks at e and sturmcount at e2,
            // so both are cleared together, and tridiaginvit must get this changed e, or its block
            // numbers may not match ind.
            e[at(i)] = 0.0;
            e2[at(i)] = 0.0;
        }
    const Blocks blocks = splitblocks(n, e);
    auto whole = [&](double x) { return sturmcount(d, e, e2, 1, n, x); };

    // The interval ends of the index range, checked for a multiple eigenvalue
    // that straddles either end.
    const int top = std::min(n, m11 + mm - 1);
    double lo = xl, hi = xu;
    bisect(lo, hi, m11, tol, whole);
    const double lower = lo;
    // Being more than one short means that eigenvalues equal within tol lie on both sides of index
    // m11: with numbers 2 and 3 equal and m11 = 3, the count is 1, below 2.
    if (whole(lower) < m11 - 1)
        ierr = 3 * n + 1;
    lo = xl;
    hi = xu;
    bisect(lo, hi, top, tol, whole);
    const double upper = hi;
    if (whole(upper) > top)
        ierr = 3 * n + 2;

    // Each submatrix's eigenvalues between the ends, in ascending order overall.
    std::vector<std::pair<double, int>> found;
    for (int b = 1; b <= blocks.count(); ++b) {
        const int p = blocks.first[at(b)], q = blocks.last[at(b)];
        auto count = [&](double x) { return sturmcount(d, e, e2, p, q, x); };
        // These turn the common range into the block's own numbering: 2 below lower and 5 below
        // upper leave its eigenvalues 3, 4 and 5.
        const int below = count(lower), upto = count(upper);
        for (int r = below + 1; r <= upto; ++r) {
            double a = xl, c = xu;
            bisect(a, c, r, tol, count);
            found.emplace_back(0.5 * (a + c), b);
        }
    }
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (int r = 1; r <= mm; ++r) {
        if (found.empty())
            break;
        // If fewer than mm were found, the last one fills the remaining places of w and ind.
        const auto& f = found[at(std::min<int>(r, static_cast<int>(found.size())) - 1)];
        w[at(r)] = f.first;
        ind[at(r)] = f.second;
    }
}

// Computes unit eigenvectors by inverse iteration, one column of z for each w[r]. The values in w
// must ascend within a block, and ind must come from the same e, since the blocks are rebuilt
// here. ierr ends as -r for the last column r whose iterate did not grow; that column stays zero.
void tridiaginvit(std::int32_t n, const TarrayE& d, const TarrayE& e, const TarrayE& /*e2*/, std::int32_t mm,
                  const TarrayE& w, const TarrayI& ind, TarrayDD& z, std::int32_t& ierr)
{
    ierr = 0;
    if (n < 1 || mm < 1)
        return;
    const Blocks blocks = splitblocks(n, e);
    // U of the factorisation (diagonal, first and second superdiagonal), the
    // multipliers, the row interchanges, and the iterate.
    std::vector<double> u1(at(n + 2)), u2(at(n + 2)), u3(at(n + 2)), mult(at(n + 2)), v(at(n + 2));
    std::vector<char> swapped(at(n + 2));
    std::vector<int> group;

    for (int b = 1; b <= blocks.count(); ++b) {
        const int p = blocks.first[at(b)], q = blocks.last[at(b)];
        const int order = q - p + 1;
        double norm = 0.0;
        for (int i = p; i <= q; ++i)
            norm += std::fabs(d[at(i)]) + (i > p ? std::fabs(e[at(i)]) : 0.0);
        // The thresholds scale with the block's norm: eps2 is the gap below which vectors are made
        // orthogonal, eps3 the least gap and least pivot, eps4 the size an iterate is scaled back
        // to.
        const double eps2 = 1e-3 * norm;
        const double eps3 = spacing(norm);
        const double eps4 = order * eps3;
        const double start = eps4 / std::sqrt(static_cast<double>(order));
        group.clear();
        bool firstInBlock = true;
        double x0 = 0.0;

        for (int r = 1; r <= mm; ++r) {
            if (ind[at(r)] != b)
                continue;
            // Rows outside the block remain 0, which makes the column a vector of the whole
            // matrix.
            for (int i = 1; i <= n; ++i)
                z[i][r] = 0.0;
            if (order == 1) {
                z[p][r] = 1.0;
                continue;
            }
            double x1 = w[at(r)];
            if (firstInBlock) {
                firstInBlock = false;
            } else if (x1 - x0 >= eps2) {
                group.clear();
            } else if (x1 - x0 < eps3) {
                // Equal eigenvalues would give the same factors, so each is moved eps3 past the
                // one before; three equal values become x, x + eps3 and x + 2 eps3.
                x1 = x0 + eps3;
            }

            // T - x1 I = L U with partial pivoting; tiny pivots become eps3.
            double piv = d[at(p)] - x1;
            double sup = e[at(p + 1)];
            for (int i = p + 1; i <= q; ++i) {
                const double ei = e[at(i)];
                const double next = i < q ? e[at(i + 1)] : 0.0;
                // ei is not 0 inside a block, so neither branch divides by 0, and choosing the
                // larger element keeps |m| at most 1.
                if (std::fabs(ei) >= std::fabs(piv)) {
                    const double m = piv / ei;
                    mult[at(i)] = m;
                    swapped[at(i)] = 1;
                    u1[at(i - 1)] = ei;
                    u2[at(i - 1)] = d[at(i)] - x1;
                    // The row moved up reaches one column further, which is why U needs a second
                    // superdiagonal.
                    u3[at(i - 1)] = next;
                    piv = sup - m * u2[at(i - 1)];
                    sup = -m * next;
                } else {
                    const double m = ei / piv;
                    mult[at(i)] = m;
                    swapped[at(i)] = 0;
                    u1[at(i - 1)] = piv;
                    u2[at(i - 1)] = sup;
                    u3[at(i - 1)] = 0.0;
                    piv = d[at(i)] - x1 - m * sup;
                    sup = next;
                }
                u1[at(i - 1)] = atleast(u1[at(i - 1)], eps3);
            }
            u1[at(q)] = atleast(piv, eps3);
            u2[at(q)] = 0.0;
            u3[at(q)] = 0.0;

            for (int i = p; i <= q; ++i)
                v[at(i)] = start;
            // One step: v := (T - x1 I)^-1 v (the first step solves with U
            // alone, as if the start were L times it), then orthogonal to the
            // vectors of the eigenvalues close to this one.
            const auto step = [&](bool first) {
                if (!first) {
                    for (int i = p + 1; i <= q; ++i) {
                        if (swapped[at(i)]) {
                            const double t = v[at(i - 1)];
                            v[at(i - 1)] = v[at(i)];
                            v[at(i)] = t - mult[at(i)] * v[at(i)];
                        } else {
                            v[at(i)] -= mult[at(i)] * v[at(i - 1)];
                        }
                    }
                }
                for (int i = q; i >= p; --i) {
                    double s = v[at(i)];
                    if (i + 1 <= q)
                        s -= u2[at(i)] * v[at(i + 1)];
                    if (i + 2 <= q)
                        s -= u3[at(i)] * v[at(i + 2)];
                    v[at(i)] = s / u1[at(i)];
                }
                // The columns in group have unit length, so the dot product is itself the amount
                // to subtract.
                for (int g : group) {
                    double dot = 0.0;
                    for (int i = p; i <= q; ++i)
                        dot += v[at(i)] * z[i][g];
                    for (int i = p; i <= q; ++i)
                        v[at(i)] -= dot * z[i][g];
                }
                double norm1 = 0.0;
                for (int i = p; i <= q; ++i)
                    norm1 += std::fabs(v[at(i)]);
                return norm1;
            };
            bool grown = false;
            // Growth from about eps4 to 1 or more shows that x1 is close enough to an eigenvalue
            // for the solve to amplify its vector. Five steps are allowed, with the iterate scaled
            // back to eps4 between them.
            for (int its = 1; its <= 5; ++its) {
                const double norm1 = step(its == 1);
                if (norm1 >= 1.0) {
                    grown = true;
                    // The first vector that grows still carries the other
                    // eigenvectors' share of the start at rounding level times
                    // the eigenvalue gaps; one more step removes it.
                    for (int i = p; i <= q; ++i)
                        v[at(i)] /= norm1;
                    step(false);
                    break;
                }
                if (its == 5)
                    break;
                const double scale = norm1 == 0.0 ? 1.0 : eps4 / norm1;
                for (int i = p; i <= q; ++i)
                    v[at(i)] *= scale;
            }
            if (grown) {
                double s = 0.0;
                for (int i = p; i <= q; ++i)
                    s += v[at(i)] * v[at(i)];
                s = std::sqrt(s);
                for (int i = p; i <= q; ++i)
                    z[i][r] = v[at(i)] / s;
                group.push_back(r);
            } else {
                ierr = -r;
            }
            // x1 may have been moved, so the next gap is measured from the moved value.
            x0 = x1;
        }
    }
}

// Builds k tapers of length n for the time-bandwidth product nw, with lam counted from 1 and
// tapsum from 0. Value i of taper j is at j * n + i, so n = 100 puts value 5 of taper 2 at 205.
bool slepiantapers(std::int32_t n, std::int32_t k, TarrayE& lam, double nw, TarrayE& tapers, TarrayE& tapsum)
{
    const double W = nw / n;
    const double cs = std::cos(2.0 * kPi * W);
    // The tridiagonal matrix whose smallest eigenvalues belong to the tapers.
    TarrayE d(at(n + 1)), e(at(n + 1)), e2(at(n + 1));
    for (int i = 0; i < n; ++i) {
        // Both parts carry a minus sign, which gives the best concentrated tapers the smallest
        // eigenvalues, the ones tridiagbisect returns first. For n = 4, h runs 1.5, 0.5, -0.5,
        // -1.5 and off runs 0, -1.5, -2, -1.5.
        const double h = (n - 1) / 2.0 - i;
        d[at(i + 1)] = -cs * h * h;
        const double off = -static_cast<double>(i) * (n - i) / 2.0;
        e[at(i + 1)] = off;
        e2[at(i + 1)] = off * off;
    }
    TarrayE w(at(k + 1));
    TarrayI ind(at(k + 1));
    std::int32_t ierr = 0;
    tridiagbisect(n, 1e-13, d, e, e2, 1, k, w, ind, ierr);
    TarrayDD z(n + 1, k + 1);
    tridiaginvit(n, d, e, e2, k, w, ind, z, ierr);
    if (ierr < 0) {
        // On a short series 1e-13 is coarse against the matrix's norm and the
        // iterates cannot grow; bisect to the precision of doubles instead.
        tridiagbisect(n, 0.0, d, e, e2, 1, k, w, ind, ierr);
        tridiaginvit(n, d, e, e2, k, w, ind, z, ierr);
    }
    for (int j = 0; j < k; ++j)
        for (int i = 0; i < n; ++i)
            tapers[at(static_cast<std::int64_t>(j) * n + i)] = z[i + 1][j + 1];

    // Asymptotic concentration values.
    double dfac = n * kPi * W;
    const double drat = 8.0 * dfac;
    dfac = 4.0 * std::sqrt(kPi * dfac) * std::exp(-2.0 * dfac);
    // dfac approximates the share of energy outside the band. lam[j] is set before the update
    // because taper 1 uses the starting value; the factor drat / j then gives the next taper's
    // share.
    for (int j = 1; j <= k; ++j) {
        lam[at(j)] = 1.0 - dfac;
        dfac = dfac * drat / j;
    }
    const double gamma = std::log(8.0 * n * std::sin(2.0 * kPi * W)) + 0.5772156649;
    for (int j = 0; j < k; ++j) {
        const double bh = -2.0 * kPi * (n * W - j / 2.0 - 0.25) / gamma;
        const double ell = 1.0 / (1.0 + std::exp(kPi * bh));
        // The first formula can fall below 0 for higher tapers, while ell lies between 0 and 1.
        // The larger is kept, and adaptiveweights later takes the square root of lam.
        lam[at(j + 1)] = std::max(ell, lam[at(j + 1)]);
    }

    // Root-mean-square 1; a taper that was not found is all zeros.
    for (int j = 0; j < k; ++j) {
        double* t = tapers.data() + static_cast<std::size_t>(j) * static_cast<std::size_t>(n);
        double sum = 0.0, sq = 0.0;
        for (int i = 0; i < n; ++i) {
            sum += t[i];
            sq += t[i] * t[i];
        }
        const double rms = std::sqrt(sq / n);
        // Dividing the sum by rms gives the sum of the scaled values, so it can be taken before
        // the taper is scaled.
        tapsum[at(j)] = checkeddivide(sum, rms);
        for (int i = 0; i < n; ++i)
            t[i] = checkeddivide(t[i], rms);
    }
    return true;
}

void zerorange(TarrayE& v, std::int32_t first, std::int32_t last)
{
    for (std::int32_t i = first; i < last; ++i)
        v[at(i)] = 0.0;
}

// Transforms n complex values in place, real and imaginary parts alternating in data[1] to
// data[2n]; n must be a power of 2. Nothing is divided by n, so a forward and a backward pass
// together multiply the data by n.
void fftinplace(TarrayE& data, std::int32_t n, std::int32_t sign)
{
    double* d = data.data();
    const int nn = 2 * n;
    int j = 1;
    for (int i = 1; i <= n; ++i) {
        const int ii = 2 * i - 1;
        // j is the bit-reversed partner of ii: for n = 4, ii = 1, 3, 5, 7 meets j = 1, 5, 3, 7.
        // Swapping only when j is larger exchanges each pair once.
        if (j > ii) {
            std::swap(d[j], d[ii]);
            std::swap(d[j + 1], d[ii + 1]);
        }
        int m = n;
        while (m >= 2 && j > m) {
            j -= m;
            m /= 2;
        }
        j += m;
    }
    int mmax = 2;
    while (mmax < nn) {
        const int istep = 2 * mmax;
        const double theta = sign * (6.28318530717959 / mmax);
        const double wtemp = std::sin(0.5 * theta);
        // This equals cos(theta) - 1 without the cancellation at small theta; the factor (wr, wi)
        // is advanced with it instead of calling sin and cos for each m.
        const double wpr = -2.0 * wtemp * wtemp;
        const double wpi = std::sin(theta);
        double wr = 1.0, wi = 0.0;
        for (int m = 1; m < mmax; m += 2) {
            for (int i = m; i <= nn; i += istep) {
                const int k = i + mmax;
                const double tr = wr * d[k] - wi * d[k + 1];
                const double ti = wr * d[k + 1] + wi * d[k];
                d[k] = d[i] - tr;
                d[k + 1] = d[i + 1] - ti;
                d[i] += tr;
                d[i + 1] += ti;
            }
            const double wold = wr;
            wr = wr + (wr * wpr - wi * wpi);
            wi = wi + (wi * wpr + wold * wpi);
        }
        mmax = istep;
    }
}

// Transforms klen real values, a power of 2 of them, through a complex transform of half the
// length. With sign 1 the result is packed: data[1] holds frequency 0, data[2] the highest
// frequency, and later pairs the real and imaginary parts. Any other sign undoes this and returns
// klen / 2 times the series.
void fftreal(TarrayE& data, std::int32_t klen, std::int32_t sign)
{
    double* d = data.data();
    const int half = klen / 2;
    double c2, theta;
    if (sign == 1) {
        fftinplace(data, half, 1);
        c2 = -0.5;
        theta = kPi / half;
    } else {
        c2 = 0.5;
        theta = -kPi / half;
    }
    const double s = std::sin(0.5 * theta);
    const double wpr = -2.0 * s * s;
    const double wpi = std::sin(theta);
    double wr = 1.0 + wpr, wi = wpi;
    for (int i = 2; i <= klen / 4; ++i) {
        // Handles a bin and its mirror together, as both are overwritten: klen = 16 and i = 2 pair
        // elements 3, 4 with 15, 16. The middle pair, elements 9 and 10, needs no change.
        const int i1 = 2 * i - 1, i2 = 2 * i, i3 = klen + 3 - i2, i4 = i3 + 1;
        const double h1r = 0.5 * (d[i1] + d[i3]);
        const double h1i = 0.5 * (d[i2] - d[i4]);
        const double h2r = -c2 * (d[i2] + d[i4]);
        const double h2i = c2 * (d[i1] - d[i3]);
        d[i1] = h1r + wr * h2r - wi * h2i;
        d[i2] = h1i + wr * h2i + wi * h2r;
        d[i3] = h1r - wr * h2r + wi * h2i;
        d[i4] = -h1i + wr * h2i + wi * h2r;
        const double wold = wr;
        wr = wr + (wr * wpr - wi * wpi);
        wi = wi + (wi * wpr + wold * wpi);
    }
    // After the forward half-length transform, a is the sum of the samples at even offsets and b
    // of those at odd offsets, so a + b is frequency 0 and a - b the highest.
    const double a = d[1], b = d[2];
    if (sign == 1) {
        d[1] = a + b;
        d[2] = a - b;
    } else {
        d[1] = 0.5 * (a + b);
        d[2] = 0.5 * (a - b);
        fftinplace(data, half, -1);
    }
}

// Pads n values with zeros to klen and leaves the packed transform in output: [0] is frequency 0,
// [1] the highest, [2i] and [2i + 1] bin i. klen must be a power of 2 no smaller than n.
void fftrealpadded(const TarrayE& input, std::int32_t n, std::int32_t klen, TarrayE& output)
{
    for (int i = 0; i < n; ++i)
        output[at(i)] = input[at(i)];
    zerorange(output, n, klen);
    TarrayE scratch(at(klen + 1));
    for (int i = 0; i < klen; ++i)
        scratch[at(i + 1)] = output[at(i)];
    fftreal(scratch, klen, 1);
    for (int i = 0; i < klen; ++i)
        output[at(i)] = scratch[at(i + 1)];
}

void hiresspec(const TarrayE& eigenspec, const TarrayE& lam, std::int32_t k, std::int32_t nf, TarrayE& result)
{
    bool reported = false;
    for (int f = 0; f < nf; ++f) {
        double s = 0.0;
        for (int j = 0; j < k; ++j)
            s += eigenspec[at(f + static_cast<std::int64_t>(j) * nf)] / (lam[at(j + 1)] * k);
        // The root makes result an amplitude, where adaptiveweights gives power. A sum not above 0
        // goes on without the root, and the message appears once a call, not once a frequency.
        if (s > 0.0) {
            s = std::sqrt(s);
        } else if (!reported) {
            base::showError(kHiresSqrtProblem);
            reported = true;
        }
        result[at(f)] = finiteresult(s);
    }
}

// Averages the k eigenspectra at each frequency with weights that depend on the estimate itself,
// so both are iterated together. Where S is small, poorly concentrated tapers get less weight,
// which limits leakage. k must be at least 1.
void adaptiveweights(const TarrayE& eigenspec, TarrayE& weights, const TarrayE& lam, std::int32_t k, std::int32_t nf,
                     TarrayE& result, TarrayE& dof, double variance)
{
    std::vector<double> bias(at(k)), sl(at(k)), s(at(k));
    for (int j = 0; j < k; ++j) {
        bias[at(j)] = 1.0 - lam[at(j + 1)];
        sl[at(j)] = std::sqrt(lam[at(j + 1)]);
    }
    for (int f = 0; f < nf; ++f) {
        // In units of variance the leakage term is just bias[j], with no further factor.
        for (int j = 0; j < k; ++j)
            s[at(j)] = checkeddivide(eigenspec[at(f + static_cast<std::int64_t>(j) * nf)], variance);
        double S = k >= 2 ? (s[0] + s[1]) / 2.0 : s[0];
        for (int pass = 1; pass <= 20; ++pass) {
            double num = 0.0, den = 0.0;
            for (int j = 0; j < k; ++j) {
                const double a = checkeddivide(sl[at(j)] * S, lam[at(j + 1)] * S + bias[at(j)]);
                num += a * a * s[at(j)];
                den += a * a;
            }
            const double next = checkeddivide(num, den);
            // The loop ends when S would change by less than 3e-4 of itself, or after 20 passes
            // with the latest S.
            if (std::fabs(checkeddivide(next - S, S)) < 3e-4)
                break;
            S = next;
        }
        result[at(f)] = S * variance;
        double sum = 0.0, first = 0.0;
        for (int j = 0; j < k; ++j) {
            const double dj = checkeddivide(sl[at(j)] * S, lam[at(j + 1)] * S + bias[at(j)]);
            weights[at(f + static_cast<std::int64_t>(j) * nf)] = dj;
            sum += dj * dj;
            if (j == 0)
                first = dj;
        }
        // Equal weights give 2k: three tapers with weight 1 yield 2 * 3 / 1 = 6.
        dof[at(f)] = checkeddivide(2.0 * sum, first * first);
    }
}

// Tests each frequency for a periodic component. A steady line makes taper j's coefficient
// proportional to tapsum[j], so one complex amplitude is fitted by least squares and its size
// compared with the residual R. With k = 1 the factor k - 1 makes the numerator 0.
void harmonicftest(const TarrayE& re, const TarrayE& im, std::int32_t nf, std::int32_t k, TarrayE& result,
                   const TarrayE& tapsum)
{
    double T = 0.0;
    for (int j = 0; j < k; ++j)
        T += tapsum[at(j)] * tapsum[at(j)];
    for (int f = 0; f < nf; ++f) {
        double sr = 0.0, si = 0.0;
        for (int j = 0; j < k; ++j) {
            sr += re[at(f + static_cast<std::int64_t>(j) * nf)] * tapsum[at(j)];
            si += im[at(f + static_cast<std::int64_t>(j) * nf)] * tapsum[at(j)];
        }
        const double mr = checkeddivide(sr, T), mi = checkeddivide(si, T);
        double R = 0.0;
        for (int j = 0; j < k; ++j) {
            const double a = re[at(f + static_cast<std::int64_t>(j) * nf)] - mr * tapsum[at(j)];
            const double b = im[at(f + static_cast<std::int64_t>(j) * nf)] - mi * tapsum[at(j)];
            R += a * a + b * b;
        }
        result[at(f)] = checkeddivide((k - 1) * (mr * mr + mi * mi) * T, R);
    }
}

// Writes klen / 2 + 1 frequencies from position 1 of spec, dof and fstat; klen = 1024 gives 513.
// tapers, lam and tapsum must have the layout slepiantapers gives for the same n and k. A kind
// other than 1 or 2 leaves the three outputs unwritten.
void multitaperspec(const TarrayE& data, std::int32_t n, std::int32_t kind, std::int32_t k, double /*nw*/,
                    std::int32_t inorm, double dt, TarrayE& spec, TarrayE& dof, TarrayE& fstat, const TarrayE& lam,
                    const TarrayE& tapers, const TarrayE& tapsum, std::int32_t klen)
{
    const int nf = klen / 2 + 1;
    const std::int64_t total = static_cast<std::int64_t>(k) * nf;
    double anrm = 1.0;
    switch (inorm) {
    case 1:
        anrm = n;
        break;
    case 2:
        anrm = checkeddivide(1.0, dt);
        break;
    case 3:
        anrm = std::sqrt(static_cast<double>(n));
        break;
    default:
        break;
    }
    // Power scales with the square of the amplitude: inorm 1 and n = 100 give 1 / 10000.
    const double norm = checkeddivide(1.0, anrm * anrm);

    TarrayE eigenspec(at(total)), re(at(total)), im(at(total));
    TarrayE b(at(n)), amp(at(klen + 1));
    bool indexError = false;
    for (int j = 0; j < k; ++j) {
        const std::int64_t kf = static_cast<std::int64_t>(j) * nf;
        const double* taper = tapers.data() + static_cast<std::size_t>(j) * static_cast<std::size_t>(n);
        for (int i = 0; i < n; ++i)
            b[at(i)] = data[at(i)] * taper[i];
        fftrealpadded(b, n, klen, amp);
        // The first and last bins are left out because fftreal packs them into amp[0] and amp[1];
        // they are set after the loop with imaginary part 0.
        for (int i = 1; i <= nf - 2; ++i) {
            if (2 * i + 1 > klen || i + kf > total) {
                indexError = true;
                continue;
            }
            const double r = amp[at(2 * i)], m = amp[at(2 * i + 1)];
            re[at(i + kf)] = r;
            im[at(i + kf)] = m;
            eigenspec[at(i + kf)] = norm * (r * r + m * m);
        }
        if (nf - 1 + kf > total) {
            indexError = true;
            continue;
        }
        eigenspec[at(kf)] = norm * amp[0] * amp[0];
        eigenspec[at(nf - 1 + kf)] = norm * amp[1] * amp[1];
        re[at(kf)] = amp[0];
        re[at(nf - 1 + kf)] = amp[1];
        im[at(kf)] = 0.0;
        im[at(nf - 1 + kf)] = 0.0;
    }
    if (indexError)
        base::showError(kIndexError);

    TarrayE estimate(at(nf)), freedom(at(nf)), F(at(nf));
    if (kind == 1) {
        hiresspec(eigenspec, lam, k, nf, estimate);
        harmonicftest(re, im, nf, k, F, tapsum);
        for (int i = 0; i < nf; ++i) {
            spec[at(i + 1)] = estimate[at(i)];
            dof[at(i + 1)] = k - 1;
            fstat[at(i + 1)] = F[at(i)];
        }
    } else if (kind == 2) {
        // No mean is subtracted, so this is a variance only for a series already centred on 0. A
        // sum of squares of 50 with n = 100 gives 0.5 for inorm 0 or 3 and 0.005 for inorm 1.
        double variance = 0.0;
        for (int i = 0; i < n; ++i)
            variance += data[at(i)] * data[at(i)];
        switch (inorm) {
        case 0:
            variance /= n;
            break;
        case 1:
            variance /= static_cast<double>(n) * n;
            break;
        case 2:
            variance *= dt * dt;
            break;
        case 3:
            variance /= n;
            break;
        default:
            break;
        }
        TarrayE weights(at(total));
        adaptiveweights(eigenspec, weights, lam, k, nf, estimate, freedom, variance);
        harmonicftest(re, im, nf, k, F, tapsum);
        for (int i = 0; i < nf; ++i) {
            spec[at(i + 1)] = estimate[at(i)];
            dof[at(i + 1)] = freedom[at(i)];
            fstat[at(i + 1)] = F[at(i)];
        }
    }
}

} // namespace numlib
