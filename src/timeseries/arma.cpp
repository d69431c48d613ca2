/*
 * Fits an ARMA model to one end of a series by maximum likelihood, then measures a step or pulse
 * where that range meets the rest. analyse centres the data and calls dtarma, whose simplex search
 * evaluates armalk; armalk builds coefficients with partar and hands them to lkhood, which takes
 * its starting covariances from wilson. With the fitted model fixed, myarmalk runs lkhood again to
 * filter the whole series and the trial indicators. The work vectors belong to the caller and are
 * overwritten by each likelihood call, and a positive ier means the outputs are not to be used.
 */
#include "timeseries/arma.h"

#include "base/index.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace timeseries::arma {

using base::at;

// Raises the order one at a time: at order k the last coefficient is the partial autocorrelation
// itself, and the lower ones are corrected with it. For p = 2 and input 0.5, 0.2 the first becomes
// 0.5 - 0.2 * 0.5 = 0.4, and the final negation leaves -0.4, -0.2.
void partar(TarrayE& alpha, std::int32_t p)
{
    for (std::int32_t k = 2; k <= p; ++k) {
        const double c = alpha[at(k)];
        // Entries j and k - j depend on each other's old values, so both are read before either is
        // written. For even k the last pair is a single entry, and both assignments store the same
        // result.
        for (std::int32_t j = 1; j <= k / 2; ++j) {
            const double a = alpha[at(j)], b = alpha[at(k - j)];
            alpha[at(j)] = a - c * b;
            alpha[at(k - j)] = b - c * a;
        }
    }
    for (std::int32_t j = 1; j <= p; ++j)
        alpha[at(j)] = -alpha[at(j)];
}

// Works in stages: autocovariances of the MA part alone, a step down through the AR orders, a step
// up again, and the AR recursion over the lags. For P = 0.5, nq = 0 and ma = 2 the result is acf =
// 1.3333, 0.6667, that is 1 / (1 - 0.25) and half of it. cvli is scratch space until its weights
// are rebuilt at the end.
void wilson(const TarrayE& P, std::int32_t np, const TarrayE& Q, std::int32_t nq, TarrayE& acf, std::int32_t ma,
            TarrayE& cvli, std::int32_t mxpqp1, TarrayE& alph, std::int32_t mxpq, std::int32_t& ier)
{
    ier = 0;
    // The tests do not stop at the first fault, so the last one that applies sets the status.
    if (np < 0 || nq < 0)
        ier = 1;
    if (mxpq != std::max(np, nq))
        ier = 2;
    if (mxpqp1 != mxpq + 1)
        ier = 3;
    if (ma < mxpqp1)
        ier = 4;
    if (ier > 0)
        return;
    acf[1] = 1.0;
    cvli[1] = 1.0;
    if (ma == 1)
        return;
    for (std::int32_t i = 2; i <= ma; ++i)
        acf[at(i)] = 0.0;
    if (mxpqp1 == 1)
        return;
    for (std::int32_t i = 2; i <= mxpqp1; ++i)
        cvli[at(i)] = 0.0;
    for (std::int32_t i = 1; i <= mxpq; ++i)
        alph[at(i)] = 0.0;
    // The products pair entries of Q that lie k apart. With nq = 1 and Q[1] = 0.5, acf becomes
    // 1.25, -0.5.
    for (std::int32_t k = 1; k <= nq; ++k) {
        cvli[at(k + 1)] = -Q[at(k)];
        double s = -Q[at(k)];
        for (std::int32_t j = 1; j <= nq - k; ++j)
            s += Q[at(j)] * Q[at(j + k)];
        acf[at(k + 1)] = s;
        acf[1] += Q[at(k)] * Q[at(k)];
    }
    // Without an AR part the autocovariances are final, and cvli already holds its weights.
    if (np == 0)
        return;
    for (std::int32_t j = 1; j <= np; ++j) {
        alph[at(j)] = P[at(j)];
        cvli[at(j)] = P[at(j)];
    }
    // kc falls from mxpq - 1 to 0. alph receives the coefficients of the next lower AR order while
    // cvli still holds those they are computed from. Afterwards alph[k] is the partial
    // autocorrelation of order k, which the step up reads.
    for (std::int32_t k = 1; k <= mxpq; ++k) {
        const std::int32_t kc = mxpq - k;
        if (kc < np) {
            const double d = 1.0 - alph[at(kc + 1)] * alph[at(kc + 1)];
            // A partial autocorrelation of magnitude 1 or more makes d zero or negative, and d is
            // the divisor below.
            if (d <= 1e-20) {
                ier = 5;
                return;
            }
            if (kc == 0)
                continue;
            // Undoes one order step of partar: 0.4, 0.2 with d = 0.96 gives (0.4 + 0.2 * 0.4) /
            // 0.96 = 0.5.
            for (std::int32_t j = 1; j <= kc; ++j)
                alph[at(j)] = (cvli[at(j)] + alph[at(kc + 1)] * cvli[at(kc + 1 - j)]) / d;
        }
        // Folds lag kc + 1 into the lower lags. The lower bound on j keeps the index into alph at
        // np or less.
        if (kc < nq)
            for (std::int32_t j = std::max(kc + 1 - np, 1); j <= kc; ++j)
                acf[at(j + 1)] += acf[at(kc + 2)] * alph[at(kc + 1 - j)];
        if (kc < np)
            for (std::int32_t j = 1; j <= kc; ++j)
                cvli[at(j)] = alph[at(j)];
    }
    // The autocovariances are handled as two mirrored halves that share lag 0 equally, so it is
    // halved here and doubled again after the AR recursion.
    acf[1] /= 2.0;
    for (std::int32_t k = 1; k <= std::min(mxpq, np); ++k) {
        const double d = 1.0 - alph[at(k)] * alph[at(k)];
        // Each entry needs its mirror acf[k + 2 - j] unchanged, so the results go to cvli first.
        // For P = 0.5 the pair 0.5, 0 becomes 0.6667, 0.3333.
        for (std::int32_t j = 1; j <= k + 1; ++j)
            cvli[at(j)] = (acf[at(j)] + alph[at(k)] * acf[at(k + 2 - j)]) / d;
        for (std::int32_t j = 1; j <= k + 1; ++j)
            acf[at(j)] = cvli[at(j)];
    }
    // The order must rise, since each lag builds on the finished lower ones.
    for (std::int32_t i = 1; i <= ma; ++i) {
        double s = acf[at(i)];
        for (std::int32_t j = 1; j <= std::min(i - 1, np); ++j)
            s += P[at(j)] * acf[at(i - j)];
        acf[at(i)] = s;
    }
    acf[1] *= 2.0;
    cvli[1] = 1.0;
    // Each weight follows from the earlier ones: P = 0.5 and Q = 0.2 give -0.2 + 0.5 * 1 = 0.3
    // after the leading 1.
    for (std::int32_t k = 1; k <= nq; ++k) {
        double s = -Q[at(k)];
        for (std::int32_t j = 1; j <= std::min(k, np); ++j)
            s += P[at(j)] * cvli[at(k + 1 - j)];
        cvli[at(k + 1)] = s;
    }
}

// A Kalman-type filter with a state of mr entries. r is the one-step prediction variance relative
// to the innovation variance, vw the predicted state, and vl and vk two vectors whose updates
// stand in for those of a full covariance matrix. Once r has settled at 1 the ordinary difference
// equations take over, which a negative ier reports.
void lkhood(const TarrayE& P, std::int32_t np, const TarrayE& Q, std::int32_t nq, const TarrayE& y, TarrayE& e,
            std::int32_t n, double& sumsq, double& fact, TarrayE& vw, TarrayE& vl, TarrayE& vk, double tol,
            std::int32_t& ier)
{
    const std::int32_t mr = std::max(np, nq + 1);
    const std::int32_t mxpq = std::max(np, nq);
    fact = 0.0;
    sumsq = 0.0;
    wilson(P, np, Q, nq, vw, mxpq + 1, vl, mxpq + 1, vk, mxpq, ier);
    if (ier > 0)
        return;
    vk[1] = vw[1];
    // Covariances of the starting state with its first entry: the AR terms use the autocovariances
    // wilson left in vw, the MA terms the weights in vl.
    for (std::int32_t k = 2; k <= mr; ++k) {
        double s = 0.0;
        for (std::int32_t j = k; j <= np; ++j)
            s += P[at(j)] * vw[at(j + 2 - k)];
        for (std::int32_t j = k; j <= nq + 1; ++j)
            s -= Q[at(j - 1)] * vl[at(j + 1 - k)];
        vk[at(k)] = s;
    }
    double r = vk[1];
    vl[at(mr)] = 0.0;
    // Rising j lets vl[j] take vk[j + 1] before the next pass overwrites it.
    for (std::int32_t j = 1; j <= mr; ++j) {
        vw[at(j)] = 0.0;
        if (j < mr)
            vl[at(j)] = vk[at(j + 1)];
        if (j <= np)
            vl[at(j)] += P[at(j)] * r;
        vk[at(j)] = vl[at(j)];
    }
    // From observation last on, the entries above nq need a simpler update, which shortens the
    // main loop when np exceeds nq; np = 3 and nq = 1 give 3. If nq exceeds np, last is below 1
    // and the starting bounds stay.
    const std::int32_t last = np + 1 - nq;
    std::int32_t loop = np;
    std::int32_t jfrom = np + 1;
    // The updates read entry j + 1, so both vectors need a zero just past their end.
    vw[at(np + 1)] = 0.0;
    vl[at(mxpq + 1)] = 0.0;
    if (n <= 0) {
        ier = 9;
        return;
    }
    double detman = 1.0, detcar = 0.0;
    std::int32_t plainFrom = 0;
    for (std::int32_t i = 1; i <= n; ++i) {
        if (i == last) {
            loop = std::min(np, nq);
            jfrom = loop + 1;
            // For a pure AR model r is 1 after np observations, so the plain recursion is exact
            // from here on.
            if (nq <= 0) {
                plainFrom = i;
                break;
            }
        }
        if (r <= 1e-10) {
            ier = 8;
            return;
        }
        // i > mxpq ensures that the plain recursions find the earlier y and e values they need.
        // The remaining r values then count as 1 in the determinant.
        if (std::fabs(r - 1.0) < tol && i > mxpq) {
            plainFrom = i;
            break;
        }
        // The determinant is kept as detman times 2 to the power detcar, with detman from 0.0625
        // to below 1, so a long product neither overflows nor vanishes. A first r of 1.3333 gives
        // detman 0.0833 and detcar 4.
        detman *= r;
        while (std::fabs(detman) >= 1.0) {
            detman *= 0.0625;
            detcar += 4.0;
        }
        while (std::fabs(detman) < 0.0625) {
            detman *= 16.0;
            detcar -= 4.0;
        }
        const double vw1 = vw[1];
        const double a = y[at(i)] - vw1;
        e[at(i)] = a / std::sqrt(r);
        const double aor = a / r;
        sumsq += a * aor;
        const double vl1 = vl[1];
        const double alf = vl1 / r;
        r -= alf * vl1;
        // Rising j shifts the vectors in place, as entry j + 1 is read before its own update.
        // vk[j] changes last because the two lines before it use its old value; vw1 and vl1 were
        // saved since j = 1 overwrites them.
        for (std::int32_t j = 1; j <= loop; ++j) {
            const double flj = vl[at(j + 1)] + P[at(j)] * vl1;
            vw[at(j)] = vw[at(j + 1)] + P[at(j)] * vw1 + aor * vk[at(j)];
            vl[at(j)] = flj - alf * vk[at(j)];
            vk[at(j)] -= alf * flj;
        }
        // Runs when nq exceeds np: these entries have no AR coefficient, so the P terms drop out.
        for (std::int32_t j = jfrom; j <= nq; ++j) {
            vw[at(j)] = vw[at(j + 1)] + aor * vk[at(j)];
            vl[at(j)] = vl[at(j + 1)] - alf * vk[at(j)];
            vk[at(j)] -= alf * vl[at(j + 1)];
        }
        // Runs when np exceeds nq. vk[j] would by now equal P[j] * r here, so P[j] * vw1 + aor *
        // vk[j] reduces to P[j] * y[i].
        for (std::int32_t j = jfrom; j <= np; ++j)
            vw[at(j)] = vw[at(j + 1)] + P[at(j)] * y[at(i)];
    }
    if (plainFrom > 0) {
        const std::int32_t s = plainFrom;
        ier = -s;
        // The first pass takes out the AR terms; the second adds the MA terms in rising order,
        // since they need the finished e of earlier times.
        for (std::int32_t i = s; i <= n; ++i) {
            double v = y[at(i)];
            for (std::int32_t j = 1; j <= np; ++j)
                v -= P[at(j)] * y[at(i - j)];
            e[at(i)] = v;
        }
        if (nq > 0)
            for (std::int32_t i = s; i <= n; ++i) {
                double v = e[at(i)];
                for (std::int32_t j = 1; j <= nq; ++j)
                    v += Q[at(j)] * e[at(i - j)];
                e[at(i)] = v;
            }
        for (std::int32_t i = s; i <= n; ++i)
            sumsq += e[at(i)] * e[at(i)];
    }
    fact = std::pow(detman, 1.0 / n) * std::pow(2.0, detcar / n);
}

// Callers must test ier before using the value: on failure it is 0.0, rv is unchanged, and alpha
// and beta still carry the sign that lkhood takes.
double armalk(const TarrayE& theta, std::int32_t np, std::int32_t nq, std::int32_t n, const TarrayE& y, TarrayE& alpha,
              TarrayE& beta, TarrayE& e, TarrayE& vw, TarrayE& vl, TarrayE& vk, double& rv, std::int32_t& ier)
{
    // Squeezes a free parameter between -1 and 1, the range of a partial autocorrelation: 0 gives
    // 0 and 1 gives 0.4621.
    auto map = [](double t) { return (1.0 - std::exp(-t)) / (1.0 + std::exp(-t)); };
    for (std::int32_t i = 1; i <= np; ++i)
        alpha[at(i)] = map(theta[at(i)]);
    partar(alpha, np);
    for (std::int32_t i = 1; i <= np; ++i)
        alpha[at(i)] = -alpha[at(i)];
    for (std::int32_t i = 1; i <= nq; ++i)
        beta[at(i)] = map(theta[at(np + i)]);
    partar(beta, nq);
    for (std::int32_t i = 1; i <= nq; ++i)
        beta[at(i)] = -beta[at(i)];
    double sumsq = 0.0, fact = 0.0;
    lkhood(alpha, np, beta, nq, y, e, n, sumsq, fact, vw, vl, vk, 0.0001, ier);
    if (ier > 0)
        return 0.0;
    for (std::int32_t i = 1; i <= np; ++i)
        alpha[at(i)] = -alpha[at(i)];
    for (std::int32_t i = 1; i <= nq; ++i)
        beta[at(i)] = -beta[at(i)];
    // For given coefficients this variance maximises the likelihood. Putting it in turns the
    // quadratic term into n, which is the 1.0 in the sum below.
    rv = sumsq / n;
    return n * (std::log(2.0 * std::numbers::pi) + 1.0 + std::log(rv) + std::log(fact));
}

// The status is left to the caller, and the signs are restored whatever it is, so the same alpha
// and beta can serve call after call.
void myarmalk(std::int32_t np, std::int32_t nq, std::int32_t n, const TarrayE& y, TarrayE& alpha, TarrayE& beta,
              TarrayE& e, TarrayE& vw, TarrayE& vl, TarrayE& vk, std::int32_t& ier)
{
    // Negated in place and back: exact, and nothing is allocated.
    for (std::int32_t i = 1; i <= np; ++i)
        alpha[at(i)] = -alpha[at(i)];
    for (std::int32_t i = 1; i <= nq; ++i)
        beta[at(i)] = -beta[at(i)];
    double sumsq = 0.0, fact = 0.0;
    lkhood(alpha, np, beta, nq, y, e, n, sumsq, fact, vw, vl, vk, 0.0001, ier);
    for (std::int32_t i = 1; i <= np; ++i)
        alpha[at(i)] = -alpha[at(i)];
    for (std::int32_t i = 1; i <= nq; ++i)
        beta[at(i)] = -beta[at(i)];
}

// Moves a simplex of n + 1 vertices downhill until its values agree, then probes around the best
// vertex and restarts if a probe is lower. f writes alpha, beta, e and rv of fit at each call, so
// until the closing evaluation they belong to the last point tried, not to the best.
Fit dtarma(TarrayE start, double eps, std::int64_t maxit, const TarrayE& dat, std::int32_t ny, std::int32_t np,
           std::int32_t nq, const base::ProgressCallback& progress)
{
    const std::int32_t n = np + nq;
    Fit fit;
    fit.alpha.assign(kWorkSize, 0.0);
    fit.beta.assign(kWorkSize, 0.0);
    fit.e.assign(at(ny + 1), 0.0);
    TarrayE vw(kWorkSize, 0.0), vl(kWorkSize, 0.0), vk(kWorkSize, 0.0);
    std::int32_t ier = 0;
    auto f = [&](const TarrayE& x) {
        return armalk(x, np, nq, ny, dat, fit.alpha, fit.beta, fit.e, vw, vl, vk, fit.rv, ier);
    };
    // Vertices 1..n+1 as columns of parameters 1..n.
    std::vector<TarrayE> vertex(at(n + 2), TarrayE(at(n + 1), 0.0));
    TarrayE value(at(n + 2), 0.0), pbar(at(n + 1), 0.0), pstar(at(n + 1), 0.0), p2(at(n + 1), 0.0);
    std::int64_t count = 0;
    double scale = 1.0;
    std::int32_t countdown = 10;
    double V = 0.0;
    while (true) {
        // The simplex around start.
        double S1 = 0.0, S2 = 0.0;
        vertex[at(n + 1)] = start;
        value[at(n + 1)] = f(start);
        if (ier > 0) {
            fit.ier = ier;
            return fit;
        }
        S1 += value[at(n + 1)];
        S2 += value[at(n + 1)] * value[at(n + 1)];
        for (std::int32_t i = 1; i <= n; ++i) {
            start[at(i)] += scale;
            vertex[at(i)] = start;
            value[at(i)] = f(start);
            start[at(i)] -= scale;
            if (ier > 0) {
                fit.ier = ier;
                return fit;
            }
            S1 += value[at(i)];
            S2 += value[at(i)] * value[at(i)];
        }
        while (true) {
            std::int32_t ilo = 1, ihi = 1;
            for (std::int32_t j = 2; j <= n + 1; ++j) {
                if (value[at(j)] < value[at(ilo)])
                    ilo = j;
                if (value[at(j)] > value[at(ihi)])
                    ihi = j;
            }
            const double ylo = value[at(ilo)], yhi = value[at(ihi)];
            // The worst vertex leaves the sums here. Its successor enters them at the end of the
            // iteration, unless a shrink has rebuilt both.
            S1 -= yhi;
            S2 -= yhi * yhi;
            // pbar is the mean of the other vertices, and pstar lies as far beyond it as the worst
            // lies before it. With pbar 1 and the worst at 3, pstar is -1 and the expanded point
            // p2 is -3.
            for (std::int32_t i = 1; i <= n; ++i) {
                double s = 0.0;
                for (std::int32_t j = 1; j <= n + 1; ++j)
                    if (j != ihi)
                        s += vertex[at(j)][at(i)];
                pbar[at(i)] = s / n;
                pstar[at(i)] = 2.0 * pbar[at(i)] - vertex[at(ihi)][at(i)];
            }
            const double ystar = f(pstar);
            ++count;
            if (ier > 0) {
                fit.ier = ier;
                return fit;
            }
            bool shrunk = false;
            if (ystar < ylo) {
                for (std::int32_t i = 1; i <= n; ++i)
                    p2[at(i)] = 2.0 * pstar[at(i)] - pbar[at(i)];
                const double y2 = f(p2);
                ++count;
                if (ier > 0) {
                    fit.ier = ier;
                    return fit;
                }
                if (y2 < ylo) {
                    vertex[at(ihi)] = p2;
                    value[at(ihi)] = y2;
                } else {
                    vertex[at(ihi)] = pstar;
                    value[at(ihi)] = ystar;
                }
            } else {
                // L counts the vertices worse than the reflected point. With two or more it is
                // accepted. With one it replaces the worst vertex, and the contraction starts from
                // it; with none the contraction starts from the old worst vertex.
                std::int32_t L = 0;
                for (std::int32_t j = 1; j <= n + 1; ++j)
                    if (value[at(j)] > ystar)
                        ++L;
                if (L > 1) {
                    vertex[at(ihi)] = pstar;
                    value[at(ihi)] = ystar;
                } else {
                    if (L == 1) {
                        vertex[at(ihi)] = pstar;
                        value[at(ihi)] = ystar;
                    }
                    for (std::int32_t i = 1; i <= n; ++i)
                        p2[at(i)] = 0.5 * vertex[at(ihi)][at(i)] + 0.5 * pbar[at(i)];
                    const double y2 = f(p2);
                    ++count;
                    if (ier > 0) {
                        fit.ier = ier;
                        return fit;
                    }
                    if (y2 <= value[at(ihi)]) {
                        vertex[at(ihi)] = p2;
                        value[at(ihi)] = y2;
                    } else {
                        // The contraction failed too, so the vertices move halfway to the lowest
                        // one and the sums start afresh. The lowest stays in place but is
                        // evaluated again with the rest.
                        S1 = 0.0;
                        S2 = 0.0;
                        const TarrayE low = vertex[at(ilo)];
                        for (std::int32_t j = 1; j <= n + 1; ++j) {
                            for (std::int32_t i = 1; i <= n; ++i)
                                vertex[at(j)][at(i)] = (vertex[at(j)][at(i)] + low[at(i)]) / 2.0;
                            value[at(j)] = f(vertex[at(j)]);
                            if (ier > 0) {
                                fit.ier = ier;
                                return fit;
                            }
                            S1 += value[at(j)];
                            S2 += value[at(j)] * value[at(j)];
                        }
                        count += n + 1;
                        shrunk = true;
                    }
                }
            }
            if (!shrunk) {
                S1 += value[at(ihi)];
                S2 += value[at(ihi)] * value[at(ihi)];
            }
            // The limit is looked at every tenth iteration, so count can end a little above maxit.
            if (--countdown == 0) {
                if (count > maxit)
                    break;
                base::step(progress, std::min<std::int64_t>(count, maxit), maxit);
                countdown = 10;
                // The variance of the n + 1 values: for 1, 2, 3 it is (14 - 36 / 3) / 2 = 1.
                V = (S2 - S1 * S1 / (n + 1)) / n;
                if (V < eps)
                    break;
            }
        }
        if (count > maxit) {
            fit.ier = 1;
            fit.evaluations = count;
            return fit;
        }
        // The lowest vertex is the candidate.
        std::int32_t best = 1;
        for (std::int32_t j = 2; j <= n + 1; ++j)
            if (value[at(j)] < value[at(best)])
                best = j;
        TarrayE xmin = vertex[at(best)];
        const double ynew = value[at(best)];
        bool improved = false;
        // Steps 0.001 up and down along each axis to expose a false minimum. A failed axis is put
        // back; a lower point is kept in xmin and becomes the new start.
        for (std::int32_t i = 1; i <= n && !improved; ++i) {
            const double d = 0.001;
            xmin[at(i)] += d;
            double y = f(xmin);
            if (ier > 0)
                break;
            if (y < ynew) {
                improved = true;
                break;
            }
            xmin[at(i)] -= 2.0 * d;
            y = f(xmin);
            if (ier > 0)
                break;
            if (y < ynew) {
                improved = true;
                break;
            }
            xmin[at(i)] += d;
        }
        if (ier > 0) {
            fit.ier = ier;
            return fit;
        }
        if (!improved) {
            // Evaluated once more so that every output belongs to the minimum.
            fit.am2ll = f(xmin);
            fit.ier = ier;
            fit.vvar = V;
            fit.theta = xmin;
            fit.evaluations = count;
            return fit;
        }
        start = xmin;
        scale = 0.001;
        ++count;
    }
}

std::string check(std::int32_t n, const Options& o)
{
    if (std::string refused = kAR.refusal(o.p); !refused.empty())
        return refused;
    if (std::string refused = kMA.refusal(o.q); !refused.empty())
        return refused;
    // The length test also catches a range that ends before it starts.
    if (o.first < 1 || o.last > n || o.last - o.first + 1 < 4)
        return "Invalid value";
    if (o.first != 1 && o.last != n)
        return "Analyzed range must include one end point";
    if (o.p + o.q == 0)
        return "p and q can not both be zero";
    return {};
}

// The fitted model is held fixed while series and trial indicator both pass through it. That
// reduces the intervention to a regression through the origin of one set of innovations on the
// other, repeated over a grid of decays.
Analysis analyse(const TarrayE& dat, std::int32_t n, const Options& options, const base::ProgressCallback& progress)
{
    Analysis a;
    const std::int32_t p = options.p, q = options.q;
    a.options = options;
    a.p = p;
    a.q = q;
    a.n = n;
    a.error = check(n, options);
    if (!a.error.empty())
        return a;
    const std::int32_t first = options.first, last = options.last;
    const std::int32_t ny = last - first + 1;
    TarrayE y(at(ny + 1), 0.0);
    double mean = 0.0;
    for (std::int32_t i = 1; i <= ny; ++i)
        mean += dat[at(first + i - 1)];
    mean /= ny;
    for (std::int32_t i = 1; i <= ny; ++i)
        y[at(i)] = dat[at(first + i - 1)] - mean;
    const Fit fit =
        dtarma(TarrayE(at(p + q + 1), 0.0), 0.001, 1000000, y, ny, p, q, base::progressShare(progress, 0.0, 0.5));
    if (fit.ier == 1) {
        a.error = "Optimization did not converge";
        return a;
    }
    if (fit.ier > 1) {
        a.error = "Error in optimization";
        return a;
    }
    a.am2ll = fit.am2ll;
    a.alpha.assign(fit.alpha.begin(), fit.alpha.begin() + p + 1);
    a.beta.assign(fit.beta.begin(), fit.beta.begin() + q + 1);
    TarrayE alpha = fit.alpha, beta = fit.beta;
    TarrayE vw(kWorkSize, 0.0), vl(kWorkSize, 0.0), vk(kWorkSize, 0.0);
    std::int32_t ier = 0;
    // The whole series is centred on the mean of the analysed range, the level the model was
    // fitted at.
    TarrayE centred(at(n + 1), 0.0);
    for (std::int32_t i = 1; i <= n; ++i)
        centred[at(i)] = dat[at(i)] - mean;
    a.e.assign(at(n + 1), 0.0);
    myarmalk(p, q, n, centred, alpha, beta, a.e, vw, vl, vk, ier);
    a.indicator.assign(at(n + 1), 0.0);
    // s is where the intervention starts. With n = 100, a range of 1 to 60 gives 61, and 40 to 100
    // gives 40.
    std::int32_t s = 0;
    if (first == 1)
        s = last + 1;
    else if (last == n)
        s = first;
    else {
        a.error = "Analyzed range must include one end point";
        return a;
    }
    TarrayE ie(at(n + 1), 0.0);
    a.deltavec.assign(at(kDecaySteps + 1), 0.0);
    a.sevec.assign(at(kDecaySteps + 1), std::nan(""));
    // The n - s + 1 values from s on, less 3: n = 100 and s = 61 give 40 - 3 = 37.
    const double divisor = n - s - 2;
    // The indicator at decay delta through the inverse of the model into ie.
    auto filtered = [&](double delta) {
        std::fill(a.indicator.begin(), a.indicator.end(), 0.0);
        if (options.pulse) {
            if (s <= n)
                a.indicator[at(s)] = 1.0;
        } else {
            for (std::int32_t i = s; i <= n; ++i)
                a.indicator[at(i)] = 1.0;
        }
        // Rising order makes this a first-order decay: with delta 0.5 a pulse runs 1, 0.5, 0.25
        // and a step 1, 1.5, 1.75.
        for (std::int32_t i = 2; i <= n; ++i)
            a.indicator[at(i)] += delta * a.indicator[at(i - 1)];
        myarmalk(p, q, n, a.indicator, alpha, beta, ie, vw, vl, vk, ier);
    };
    auto sums = [&](double& sxy, double& sxx) {
        sxy = 0.0;
        sxx = 0.0;
        for (std::int32_t i = s; i <= n; ++i) {
            sxy += a.e[at(i)] * ie[at(i)];
            sxx += ie[at(i)] * ie[at(i)];
        }
    };
    auto residualSum = [&](double w) {
        double rss = 0.0;
        for (std::int32_t i = s; i <= n; ++i) {
            const double r = a.e[at(i)] - w * ie[at(i)];
            rss += r * r;
        }
        return rss;
    };
    double best = 0.0, bestrss = 1e10;
    for (std::int32_t o = 1; o <= kDecaySteps; ++o) {
        if (o % 50 == 0)
            base::step(progress, base::progressScaled(0.5, 1.0, o, kDecaySteps), base::kProgressWhole);
        // The grid runs from 0 to 1; at 1 a pulse becomes a lasting step and a step becomes a
        // ramp.
        const double delta = (o - 1) * 0.001;
        filtered(delta);
        double sxy = 0.0, sxx = 0.0;
        sums(sxy, sxx);
        // sxx is 0 when no value lies from s on, as when the whole series is analysed and s = n +
        // 1; the slope is then undefined.
        if (sxx != 0.0) {
            const double rss = residualSum(sxy / sxx);
            if (rss < bestrss) {
                bestrss = rss;
                best = delta;
            }
            a.deltavec[at(o)] = delta;
            if (divisor > 0.0)
                a.sevec[at(o)] = std::sqrt(rss / divisor);
        }
    }
    // The grid left the indicator and ie at its last decay, so the best one is filtered again
    // before the final figures.
    filtered(best);
    double sxy = 0.0, sxx = 0.0;
    sums(sxy, sxx);
    if (sxx != 0.0) {
        a.intervention = true;
        a.magnitude = sxy / sxx;
        const double rss = residualSum(a.magnitude);
        a.stderror = divisor > 0.0 ? std::sqrt(rss / divisor) / std::sqrt(sxx) : std::nan("");
        a.delta = best;
        for (std::int32_t i = 1; i <= n; ++i)
            a.indicator[at(i)] *= a.magnitude;
    }
    return a;
}

} // namespace timeseries::arma
