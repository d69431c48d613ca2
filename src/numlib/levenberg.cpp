#include "numlib/levenberg.h"

#include "base/format.h"
#include "base/messages.h"
#include "numlib/numcore.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace numlib {

namespace {

constexpr double kMachEp = 5.55e-17;
// The second-smallest positive double: must stay a subnormal (no flush-to-zero).
constexpr double kDwarf = 9.9e-324;
constexpr double kSmallRange = 1e-160;
constexpr double kLargeRange = 1e150;
constexpr double p1 = 0.1, p25 = 0.25, p5 = 0.5, p75 = 0.75, p0001 = 1e-4;

// Euclidean norm of v[0..n-1] without destructive underflow or overflow:
// small, intermediate and large components are summed apart, the small and
// large ones scaled by their running maxima.
double enorm(int n, const double* v)
{
    const double giant = kLargeRange / n;
    double s1 = 0.0, s2 = 0.0, s3 = 0.0, x1max = 0.0, x3max = 0.0;
    for (int i = 0; i < n; ++i) {
        const double a = std::fabs(v[i]);
        if (a > kSmallRange && a < giant) {
            s2 += a * a;
        } else if (a <= kSmallRange) {
            if (a > x3max) {
                const double r = x3max / a;
                s3 = 1.0 + s3 * r * r;
                x3max = a;
            } else if (a != 0.0) {
                const double r = a / x3max;
                s3 += r * r;
            }
        } else if (a > x1max) {
            const double r = x1max / a;
            s1 = 1.0 + s1 * r * r;
            x1max = a;
        } else {
            const double r = a / x1max;
            s1 += r * r;
        }
    }
    if (s1 != 0.0)
        return x1max * std::sqrt(s1 + (s2 / x1max) / x1max);
    if (s2 != 0.0) {
        if (s2 >= x3max)
            return std::sqrt(s2 * (1.0 + (x3max / s2) * (x3max * s3)));
        return std::sqrt(x3max * ((s2 / x3max) + (x3max * s3)));
    }
    return x3max * std::sqrt(s3);
}

double modelvalue(const double* p, double x, int model, bool drop)
{
    switch (model) {
    case 2:
        return p[0] * realpower(x, p[1]) + (drop ? 0.0 : p[2]);
    case 3:
        return p[0] * std::exp(p[1] * x) + (drop ? 0.0 : p[2]);
    case 4:
        return p[0] * (1.0 - p[1] * std::exp(-p[2] * x));
    case 5:
        return p[0] * x / (p[1] + x);
    case 6:
        return p[0] / (1.0 + p[1] * std::exp(-p[2] * x));
    case 7:
        return p[0] * std::exp(std::min(70.0, p[1] * std::exp(std::min(70.0, p[2] * x))));
    case 8: {
        const double d = x - p[1];
        return p[0] * std::exp(-d * d / (2.0 * p[2] * p[2]));
    }
    case 9:
        if (drop)
            return p[0] / (1.0 + realpower(p[1] / x, p[2]));
        return p[3] + (p[0] - p[3]) / (1.0 + realpower(p[1] / x, p[2]));
    case 99:
        return 1.0 / (1.0 + p[0] * realpower(x, 2.0 * p[1]));
    default:
        return 0.0;
    }
}

// Residuals y - f(x; p) into fvec[0..m-1]; another model leaves fvec alone.
void evaluate(const double* p, int m, double* fvec, const TarrayE& x, const TarrayE& y, int model, bool drop)
{
    if (model != 2 && model != 3 && model != 4 && model != 5 && model != 6 && model != 7 && model != 8 && model != 9 &&
        model != 99)
        return;
    for (int i = 1; i <= m; ++i)
        fvec[i - 1] =
            finiteresult(y[static_cast<std::size_t>(i)] - modelvalue(p, x[static_cast<std::size_t>(i)], model, drop));
}

// The progress lines of one call, sent to the sink as one message.
class Progress {
public:
    Progress(bool on, int flags) : m_on(on), m_flags(flags) {}
    ~Progress()
    {
        if (m_on && !m_text.empty())
            base::showError(m_text);
    }
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // code: 0 start, 1 a Jacobian column, 2 a trial point, -1 the end.
    void report(int code, int iter, int nfev, int n, const double* p, int m, const double* fvec)
    {
        if (!m_on)
            return;
        if (m_flags & 1) {
            switch (code) {
            case 2:
                line("trying step in gradient direction");
                break;
            case 1:
                line("determining gradient (iteration " + std::to_string(iter) + ")");
                break;
            case 0:
                line("starting minimization");
                break;
            case -1:
                line("terminated after " + std::to_string(nfev) + " evaluations");
                break;
            default:
                break;
            }
        }
        if (m_flags & 2) {
            line("par:");
            for (int j = 0; j < n; ++j)
                line(base::formatGeneral(p[j], 15));
            line("=> " + base::formatGeneral(enorm(m, fvec), 15));
        }
        if ((m_flags & 8) || ((m_flags & 4) && code == -1)) {
            line("residuals:");
            for (int i = 0; i < m; ++i)
                line("fvec[" + std::to_string(i) + "]=" + base::formatGeneral(fvec[i], 15));
        }
    }

private:
    void line(const std::string& s)
    {
        if (!m_text.empty())
            m_text += '\n';
        m_text += s;
    }
    bool m_on;
    int m_flags;
    std::string m_text;
};

// Working storage of one fit, allocated once.
struct Work {
    Work(int m, int n)
        : fvec(static_cast<std::size_t>(m)), fjac(static_cast<std::size_t>(m) * static_cast<std::size_t>(n)),
          ipvt(static_cast<std::size_t>(n)), diag(static_cast<std::size_t>(n)), qtf(static_cast<std::size_t>(n)),
          wa1(static_cast<std::size_t>(n)), wa2(static_cast<std::size_t>(n)), wa3(static_cast<std::size_t>(n)),
          wa4(static_cast<std::size_t>(m)), trial(static_cast<std::size_t>(n) + 4)
    {
    }
    std::vector<double> fvec;
    std::vector<double> fjac; // m x n, column after column
    std::vector<int> ipvt;
    std::vector<double> diag;
    std::vector<double> qtf;
    std::vector<double> wa1, wa2, wa3, wa4;
    // The point being evaluated; the models read up to p3, so entries past n
    // hold the caller's values, or 0.
    std::vector<double> trial;
};

// QR factorisation of the m x n matrix a (column-major, leading dimension m)
// with column pivoting by Householder reflections. On return the upper
// triangle of a holds R except its diagonal, which is in rdiag; the lower
// part holds the Householder vectors; column j of R belongs to column ipvt[j]
// of a; acnorm holds the norms of a's columns. wa: n scratch values.
void qrfac(int m, int n, double* a, int* ipvt, double* rdiag, double* acnorm, double* wa)
{
    for (int j = 0; j < n; ++j) {
        acnorm[j] = enorm(m, a + static_cast<std::size_t>(j) * m);
        rdiag[j] = acnorm[j];
        wa[j] = rdiag[j];
        ipvt[j] = j;
    }
    const int steps = std::min(m, n);
    for (int j = 0; j < steps; ++j) {
        double* aj = a + static_cast<std::size_t>(j) * m;
        // Bring the column of largest remaining norm to position j.
        int kmax = j;
        for (int k = j; k < n; ++k)
            if (rdiag[k] > rdiag[kmax])
                kmax = k;
        if (kmax != j) {
            double* ak = a + static_cast<std::size_t>(kmax) * m;
            for (int i = 0; i < m; ++i)
                std::swap(aj[i], ak[i]);
            rdiag[kmax] = rdiag[j];
            wa[kmax] = wa[j];
            std::swap(ipvt[j], ipvt[kmax]);
        }
        // The reflection that zeroes column j below the diagonal.
        double ajnorm = enorm(m - j, aj + j);
        if (ajnorm == 0.0) {
            rdiag[j] = 0.0;
            continue;
        }
        if (aj[j] < 0.0)
            ajnorm = -ajnorm;
        for (int i = j; i < m; ++i)
            aj[i] /= ajnorm;
        aj[j] += 1.0;
        // Applied to the remaining columns, whose norms are updated.
        for (int k = j + 1; k < n; ++k) {
            double* ak = a + static_cast<std::size_t>(k) * m;
            double sum = 0.0;
            for (int i = j; i < m; ++i)
                sum += aj[i] * ak[i];
            const double t = sum / aj[j];
            for (int i = j; i < m; ++i)
                ak[i] -= t * aj[i];
            if (rdiag[k] != 0.0) {
                const double r = ak[j] / rdiag[k];
                rdiag[k] *= std::sqrt(std::max(0.0, 1.0 - r * r));
                const double q = rdiag[k] / wa[k];
                if (0.05 * q * q <= kMachEp) {
                    rdiag[k] = enorm(m - j - 1, ak + j + 1);
                    wa[k] = rdiag[k];
                }
            }
        }
        rdiag[j] = -ajnorm;
    }
}

// Solves min || (A x - b ; D x) || given the QR factorisation A P = Q R (R in
// the upper triangle of r, leading dimension ldr), qtb = first n of Q' b and
// the diagonal D (diag). Givens rotations reduce (R ; P' D P) to the upper
// triangular S, whose diagonal goes to sdiag and strict lower triangle into
// the lower triangle of r (R's diagonal is kept); a singular S drops the
// components after its first zero diagonal. wa: n scratch values.
void qrsolv(int n, double* r, int ldr, const int* ipvt, const double* diag, const double* qtb, double* x, double* sdiag,
            double* wa)
{
    auto R = [r, ldr](int i, int j) -> double& { return r[static_cast<std::size_t>(j) * ldr + i]; };
    for (int j = 0; j < n; ++j) {
        for (int i = j; i < n; ++i)
            R(i, j) = R(j, i);
        x[j] = R(j, j);
        wa[j] = qtb[j];
    }
    for (int j = 0; j < n; ++j) {
        const double d = diag[ipvt[j]];
        if (d != 0.0) {
            for (int k = j; k < n; ++k)
                sdiag[k] = 0.0;
            sdiag[j] = d;
            // Rotations eliminate row j of D against the rows of R, carrying
            // the right-hand side along.
            double qtbpj = 0.0;
            for (int k = j; k < n; ++k) {
                if (sdiag[k] == 0.0)
                    continue;
                double s, c;
                if (std::fabs(R(k, k)) < std::fabs(sdiag[k])) {
                    const double cot = R(k, k) / sdiag[k];
                    s = p5 / std::sqrt(p25 + p25 * cot * cot);
                    c = s * cot;
                } else {
                    const double tn = sdiag[k] / R(k, k);
                    c = p5 / std::sqrt(p25 + p25 * tn * tn);
                    s = c * tn;
                }
                R(k, k) = c * R(k, k) + s * sdiag[k];
                const double t = c * wa[k] + s * qtbpj;
                qtbpj = -s * wa[k] + c * qtbpj;
                wa[k] = t;
                for (int i = k + 1; i < n; ++i) {
                    const double u = c * R(i, k) + s * sdiag[i];
                    sdiag[i] = -s * R(i, k) + c * sdiag[i];
                    R(i, k) = u;
                }
            }
        }
        sdiag[j] = R(j, j);
        R(j, j) = x[j];
    }
    // Back-substitution in S, the components after a zero diagonal set to 0.
    int nsing = n;
    for (int j = 0; j < n; ++j) {
        if (sdiag[j] == 0.0 && nsing == n)
            nsing = j;
        if (nsing < n)
            wa[j] = 0.0;
    }
    for (int j = nsing - 1; j >= 0; --j) {
        double sum = 0.0;
        for (int i = j + 1; i < nsing; ++i)
            sum += R(i, j) * wa[i];
        wa[j] = (wa[j] - sum) / sdiag[j];
    }
    for (int j = 0; j < n; ++j)
        x[ipvt[j]] = wa[j];
}

// The damping parameter par for which the step x solving the damped problem
// min || (A x - b ; sqrt(par) D x) || has || D x || within 10 % of delta, or
// par = 0 when the Gauss-Newton step is already inside the bound. Inputs as
// for qrsolv; on return the lower triangle of r holds S, sdiag its diagonal.
// wa1, wa2: n scratch values.
void lmpar(int n, double* r, int ldr, const int* ipvt, const double* diag, const double* qtb, double delta, double& par,
           double* x, double* sdiag, double* wa1, double* wa2)
{
    auto R = [r, ldr](int i, int j) -> double& { return r[static_cast<std::size_t>(j) * ldr + i]; };
    // Gauss-Newton step; a rank-deficient R gives the least-squares step on
    // its leading non-singular block.
    int nsing = n;
    for (int j = 0; j < n; ++j) {
        wa1[j] = qtb[j];
        if (R(j, j) == 0.0 && nsing == n)
            nsing = j;
        if (nsing < n)
            wa1[j] = 0.0;
    }
    for (int j = nsing - 1; j >= 0; --j) {
        wa1[j] /= R(j, j);
        const double t = wa1[j];
        for (int i = 0; i < j; ++i)
            wa1[i] -= R(i, j) * t;
    }
    for (int j = 0; j < n; ++j)
        x[ipvt[j]] = wa1[j];

    for (int j = 0; j < n; ++j)
        wa2[j] = diag[j] * x[j];
    double dxnorm = enorm(n, wa2);
    double fp = dxnorm - delta;
    if (fp <= p1 * delta) {
        par = 0.0;
        return;
    }

    // Lower bound from the Newton step of phi(par) = ||D x|| - delta at 0
    // (0 when R is singular), upper bound from the gradient.
    double parl = 0.0;
    if (nsing == n) {
        for (int j = 0; j < n; ++j) {
            const int l = ipvt[j];
            wa1[j] = diag[l] * (wa2[l] / dxnorm);
        }
        for (int j = 0; j < n; ++j) {
            double sum = 0.0;
            for (int i = 0; i < j; ++i)
                sum += R(i, j) * wa1[i];
            wa1[j] = (wa1[j] - sum) / R(j, j);
        }
        const double t = enorm(n, wa1);
        parl = ((fp / delta) / t) / t;
    }
    for (int j = 0; j < n; ++j) {
        double sum = 0.0;
        for (int i = 0; i <= j; ++i)
            sum += R(i, j) * qtb[i];
        wa1[j] = sum / diag[ipvt[j]];
    }
    const double gnorm = enorm(n, wa1);
    double paru = gnorm / delta;
    if (paru == 0.0)
        paru = kDwarf / std::min(delta, p1);

    par = std::max(par, parl);
    par = std::min(par, paru);
    if (par == 0.0)
        par = gnorm / dxnorm;

    for (int pass = 0;; ++pass) {
        if (par == 0.0)
            par = std::max(kDwarf, 0.001 * paru);
        const double s = std::sqrt(par);
        for (int j = 0; j < n; ++j)
            wa1[j] = s * diag[j];
        qrsolv(n, r, ldr, ipvt, wa1, qtb, x, sdiag, wa2);
        for (int j = 0; j < n; ++j)
            wa2[j] = diag[j] * x[j];
        dxnorm = enorm(n, wa2);
        const double previous = fp;
        fp = dxnorm - delta;
        if (std::fabs(fp) <= p1 * delta || (parl == 0.0 && fp <= previous && previous < 0.0) || pass == 10)
            break;
        // Newton correction of par from S.
        for (int j = 0; j < n; ++j) {
            const int l = ipvt[j];
            wa1[j] = diag[l] * (wa2[l] / dxnorm);
        }
        for (int j = 0; j < n; ++j) {
            wa1[j] /= sdiag[j];
            const double t = wa1[j];
            for (int i = j + 1; i < n; ++i)
                wa1[i] -= R(i, j) * t;
        }
        const double t = enorm(n, wa1);
        const double parc = ((fp / delta) / t) / t;
        if (fp > 0.0)
            parl = std::max(parl, par);
        if (fp < 0.0)
            paru = std::min(paru, par);
        par = std::max(parl, par + parc);
    }
}

} // namespace

void levmarfit(std::int32_t n, TarrayE& par, const TarrayE& x, const TarrayE& y, std::int32_t m, std::int32_t model,
               bool drop, const lmcontrolT& control, lmstatusT& status, std::int32_t progress)
{
    status = lmstatusT{};
    Work w(std::max(m, 0), std::max(n, 0));
    Progress out(progress != 0, control.printflags);
    const int mode = control.scalediag != 0 ? 1 : 2;
    const int maxfev = control.patience * (n + 1);
    if (mode == 2)
        std::fill(w.diag.begin(), w.diag.end(), 1.0);

    // The whole minimiser; returns with info set. par changes only when a
    // step is accepted, so it holds the last accepted point on every exit,
    // an exception's included.
    auto minimise = [&]() {
        int& info = status.info;
        int& nfev = status.nfev;
        info = 0;
        if (n < 1 || m < n || static_cast<std::int32_t>(par.size()) < n || control.ftol < 0.0 || control.xtol < 0.0 ||
            control.gtol < 0.0 || maxfev < 1 || control.stepbound <= 0.0) {
            info = 10;
            return;
        }
        if (mode == 2)
            for (int j = 0; j < n; ++j)
                if (w.diag[static_cast<std::size_t>(j)] <= 0.0) {
                    info = 10;
                    return;
                }
        const double eps = std::sqrt(std::max(control.epsilon, kMachEp));
        double* const p = par.data();
        double* const trial = w.trial.data();
        double* const fvec = w.fvec.data();
        double* const fjac = w.fjac.data();
        double* const diag = w.diag.data();
        double* const qtf = w.qtf.data();
        double* const wa1 = w.wa1.data();
        double* const wa2 = w.wa2.data();
        double* const wa3 = w.wa3.data();
        double* const wa4 = w.wa4.data();
        int* const ipvt = w.ipvt.data();

        for (std::size_t j = 0; j < w.trial.size(); ++j)
            trial[j] = j < par.size() ? par[j] : 0.0;
        evaluate(trial, m, fvec, x, y, model, drop);
        nfev = 1;
        out.report(0, 0, nfev, n, p, m, fvec);
        double fnorm = enorm(m, fvec);
        if (fnorm <= kDwarf)
            return;

        double lmpar_ = 0.0, delta = 0.0, xnorm = 0.0;
        int iter = 1;
        for (;;) {
            // Forward-difference Jacobian, one column per parameter. The step
            // scales with the parameter; one at 0 or within eps of it steps by
            // eps itself, so that its column is not lost in rounding beside
            // large model values.
            for (int j = 0; j < n; ++j) {
                double h = eps * std::fabs(p[j]);
                if (h < eps * eps)
                    h = eps;
                trial[j] = p[j] + h;
                evaluate(trial, m, wa4, x, y, model, drop);
                ++nfev;
                out.report(1, iter, nfev, n, trial, m, wa4);
                trial[j] = p[j];
                double* col = fjac + static_cast<std::size_t>(j) * m;
                for (int i = 0; i < m; ++i)
                    col[i] = (wa4[i] - fvec[i]) / h;
            }

            qrfac(m, n, fjac, ipvt, wa1, wa2, wa3);

            if (iter == 1) {
                if (mode == 1)
                    for (int j = 0; j < n; ++j)
                        diag[j] = wa2[j] == 0.0 ? 1.0 : wa2[j];
                for (int j = 0; j < n; ++j)
                    wa3[j] = diag[j] * p[j];
                xnorm = enorm(n, wa3);
                delta = control.stepbound * xnorm;
                if (delta == 0.0)
                    delta = control.stepbound;
            }

            // qtf = first n entries of Q' fvec; R's diagonal back in place.
            std::copy(fvec, fvec + m, wa4);
            for (int j = 0; j < n; ++j) {
                double* col = fjac + static_cast<std::size_t>(j) * m;
                if (col[j] != 0.0) {
                    double sum = 0.0;
                    for (int i = j; i < m; ++i)
                        sum += col[i] * wa4[i];
                    const double t = -sum / col[j];
                    for (int i = j; i < m; ++i)
                        wa4[i] += col[i] * t;
                }
                col[j] = wa1[j];
                qtf[j] = wa4[j];
            }

            // Scaled gradient: the cosine between the residuals and each column.
            double gnorm = 0.0;
            for (int j = 0; j < n; ++j) {
                const int l = ipvt[j];
                if (wa2[l] == 0.0)
                    continue;
                const double* col = fjac + static_cast<std::size_t>(j) * m;
                double sum = 0.0;
                for (int i = 0; i <= j; ++i)
                    sum += col[i] * (qtf[i] / fnorm);
                gnorm = std::max(gnorm, std::fabs(sum / wa2[l]));
            }
            if (gnorm <= control.gtol) {
                info = 4;
                return;
            }
            if (mode == 1)
                for (int j = 0; j < n; ++j)
                    diag[j] = std::max(diag[j], wa2[j]);

            double ratio = 0.0;
            do {
                lmpar(n, fjac, m, ipvt, diag, qtf, delta, lmpar_, wa1, wa2, wa3, wa4);
                for (int j = 0; j < n; ++j) {
                    wa1[j] = -wa1[j];
                    trial[j] = p[j] + wa1[j];
                    wa3[j] = diag[j] * wa1[j];
                }
                const double pnorm = enorm(n, wa3);
                if (nfev <= n + 1)
                    delta = std::min(delta, pnorm);

                evaluate(trial, m, wa4, x, y, model, drop);
                ++nfev;
                out.report(2, iter, nfev, n, trial, m, wa4);
                const double fnorm1 = enorm(m, wa4);

                double actred = -1.0;
                if (p1 * fnorm1 < fnorm) {
                    const double q = fnorm1 / fnorm;
                    actred = 1.0 - q * q;
                }
                // Predicted reduction and directional derivative from R P' step.
                for (int j = 0; j < n; ++j) {
                    wa3[j] = 0.0;
                    const double t = wa1[ipvt[j]];
                    const double* col = fjac + static_cast<std::size_t>(j) * m;
                    for (int i = 0; i <= j; ++i)
                        wa3[i] += col[i] * t;
                }
                const double t1 = enorm(n, wa3) / fnorm;
                const double t2 = std::sqrt(lmpar_) * pnorm / fnorm;
                const double prered = t1 * t1 + t2 * t2 / p5;
                const double dirder = -(t1 * t1 + t2 * t2);
                ratio = prered != 0.0 ? actred / prered : 0.0;

                // Step bound update.
                if (ratio <= p25) {
                    double t = actred >= 0.0 ? p5 : p5 * dirder / (dirder + p5 * actred);
                    if (p1 * fnorm1 >= fnorm || t < p1)
                        t = p1;
                    delta = t * std::min(delta, pnorm / p1);
                    lmpar_ /= t;
                } else if (lmpar_ == 0.0 || ratio >= p75) {
                    delta = pnorm / p5;
                    lmpar_ = p5 * lmpar_;
                }

                if (ratio >= p0001) {
                    for (int j = 0; j < n; ++j) {
                        p[j] = trial[j];
                        wa2[j] = diag[j] * p[j];
                    }
                    std::copy(wa4, wa4 + m, fvec);
                    xnorm = enorm(n, wa2);
                    fnorm = fnorm1;
                    ++iter;
                }

                if (fnorm <= kDwarf) {
                    info = 0;
                    return;
                }
                info = 0;
                if (std::fabs(actred) <= control.ftol && prered <= control.ftol && p5 * ratio <= 1.0)
                    info = 1;
                if (delta <= control.xtol * xnorm)
                    info += 2;
                if (info != 0)
                    return;
                if (nfev >= maxfev)
                    info = 5;
                if (std::fabs(actred) <= kMachEp && prered <= kMachEp && p5 * ratio <= 1.0)
                    info = 6;
                if (delta <= kMachEp * xnorm)
                    info = 7;
                if (gnorm <= kMachEp)
                    info = 8;
                if (info != 0)
                    return;
            } while (ratio < p0001);
        }
    };

    minimise();
    if (status.info != 10)
        out.report(-1, 0, status.nfev, n, par.data(), m, w.fvec.data());
    status.fnorm = enorm(std::max(m, 0), w.fvec.data());
}

} // namespace numlib
