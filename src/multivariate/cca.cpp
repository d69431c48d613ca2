#include "multivariate/cca.h"

#include "base/index.h"
#include "base/messages.h"
#include "multivariate/constrained.h"
#include "numlib/cellchecks.h"
#include "numlib/descstat.h"
#include "numlib/eigen.h"
#include "numlib/linalg.h"
#include "numlib/matprod.h"
#include "numlib/replicates.h"
#include "numlib/teststat.h"

#include <algorithm>
#include <cmath>

namespace multivariate::cca {

namespace {

using constrained::block;
using constrained::emptyColumn;
using constrained::nameOf;

// Eigenvalues below this fraction of the largest are rounding noise of a
// rank-deficient fit and count as 0.
constexpr double kEigenNoise = 1e-12;

using base::at;

// out[1..P] += w(a) H[a][1..P] for a = 1..M in turn.
template <typename Weight>
void addrows(double* out, const TarrayDD& H, std::int32_t M, std::int32_t P, const Weight& w)
{
    for (std::int32_t a = 1; a <= M; ++a) {
        const double v = w(a);
        const double* h = H.row(a);
        for (std::int32_t j = 1; j <= P; ++j)
            out[j] += v * h[j];
    }
}

// The regression of Qb on the weighted, standardised environmental values:
// what both eigenvalue paths start from.
struct Fit {
    TarrayDD Z; // [1..N][1..M] standardised values
    TarrayE sv; // [1..M] singular values of D, those below 1e-6 of the largest set to 0
    TarrayDD V; // [1..M][1..M] right factor of D
    TarrayDD H; // [1..M][1..P] regression coefficients
};

// Steps of the fit on environmental values X: standardisation with the row
// weights, D = Z' W Z, its decomposition and pseudo-inverse, and
// H = D+ Z' W^(1/2) Qb. Qsw is Qb with row i multiplied by sqrt(w_i). An
// error text on failure.
std::string fitenvironment(const TarrayDD& X, const TarrayE& fi, double fpp, const TarrayDD& Qsw, std::int32_t N,
                           std::int32_t M, std::int32_t P, Fit& fit, bool silent)
{
    fit.Z.setlength(N + 1, M + 1);
    for (std::int32_t j = 1; j <= M; ++j) {
        double m = 0;
        for (std::int32_t i = 1; i <= N; ++i)
            m += fi[at(i)] / fpp * X[i][j];
        double ss = 0;
        for (std::int32_t i = 1; i <= N; ++i)
            ss += fi[at(i)] * (X[i][j] - m) * (X[i][j] - m);
        // A constant column can leave rounding residue in ss.
        bool constant = true;
        for (std::int32_t i = 2; i <= N && constant; ++i)
            constant = X[i][j] == X[1][j];
        if (ss == 0 || constant)
            return kZeroEnvironmentSd + std::to_string(j);
        const double s = std::sqrt(ss / fpp);
        for (std::int32_t i = 1; i <= N; ++i)
            fit.Z[i][j] = (X[i][j] - m) / s;
    }
    TarrayDD D(M + 1, M + 1);
    for (std::int32_t i = 1; i <= N; ++i) {
        const double w = fi[at(i)] / fpp;
        const double* z = fit.Z.row(i);
        for (std::int32_t a = 1; a <= M; ++a) {
            const double za = z[a] * w;
            double* d = D.row(a);
            for (std::int32_t b = 1; b <= M; ++b)
                d[b] += za * z[b];
        }
    }
    fit.sv.assign(at(M) + 1, 0.0);
    fit.V.setlength(M + 1, M + 1);
    int err = 0;
    numlib::svdecomp(D, M, M, fit.sv, fit.V, err, {}, silent);
    if (err != 0)
        return kSvdFailed;
    double wmax = 0;
    for (std::int32_t k = 1; k <= M; ++k)
        wmax = std::max(wmax, fit.sv[at(k)]);
    for (std::int32_t k = 1; k <= M; ++k)
        if (fit.sv[at(k)] < wmax * 1e-6)
            fit.sv[at(k)] = 0;
    // E = V W+ U', with D now holding U.
    TarrayDD E(M + 1, M + 1);
    for (std::int32_t a = 1; a <= M; ++a)
        for (std::int32_t b = 1; b <= M; ++b) {
            double s = 0;
            for (std::int32_t k = 1; k <= M; ++k)
                if (fit.sv[at(k)] != 0)
                    s += fit.V[a][k] / fit.sv[at(k)] * D[b][k];
            E[a][b] = s;
        }
    // G = E Z' (M x N); H = G Qsw (M x P).
    const TarrayDD G = numlib::timestransposed(E, fit.Z, M, N, M);
    fit.H.setlength(M + 1, P + 1);
    fit.H.fill(0.0);
    for (std::int32_t a = 1; a <= M; ++a) {
        double* h = fit.H.row(a);
        for (std::int32_t i = 1; i <= N; ++i) {
            const double g = G[a][i];
            const double* q = Qsw.row(i);
            for (std::int32_t j = 1; j <= P; ++j)
                h[j] += g * q[j];
        }
    }
    return {};
}

// The non-zero eigenvalues of H' D H from the M x M matrix C C' with
// C = W^(1/2) V' H, descending, noise and negatives set to 0.
TarrayE smalleigen(const Fit& fit, std::int32_t M, std::int32_t P)
{
    TarrayDD C(M + 1, P + 1);
    for (std::int32_t k = 1; k <= M; ++k) {
        const double s = std::sqrt(fit.sv[at(k)]);
        if (s == 0)
            continue;
        addrows(C.row(k), fit.H, M, P, [&](std::int32_t a) { return fit.V[a][k] * s; });
    }
    TarrayDD K(M + 1, M + 1);
    for (std::int32_t a = 1; a <= M; ++a)
        for (std::int32_t b = a; b <= M; ++b) {
            double s = 0;
            const double* ca = C.row(a);
            const double* cb = C.row(b);
            for (std::int32_t j = 1; j <= P; ++j)
                s += ca[j] * cb[j];
            K[a][b] = K[b][a] = s;
        }
    TarrayE d(at(M) + 1, 0.0);
    TarrayDD v(M + 1, M + 1);
    int rotations = 0;
    base::RecordingSink quiet;
    {
        // The zero matrix of a fit without signal is no failure here.
        base::ScopedMessageSink scope(quiet);
        numlib::jacobieigen(K, M, d, v, rotations, {});
    }
    std::sort(d.begin() + 1, d.end(), std::greater<double>());
    const double top = std::max(d[1], 0.0);
    for (std::int32_t k = 1; k <= M; ++k)
        if (d[at(k)] < 0 || d[at(k)] <= top * kEigenNoise)
            d[at(k)] = 0;
    return d;
}

// Qb with row i multiplied by sqrt(w_i).
TarrayDD weightedQ(const Result& r)
{
    TarrayDD q(r.N + 1, r.P + 1);
    for (std::int32_t i = 1; i <= r.N; ++i) {
        const double sw = std::sqrt(r.fi[at(i)] / r.fpp);
        for (std::int32_t j = 1; j <= r.P; ++j)
            q[i][j] = r.Qb[i][j] * sw;
    }
    return q;
}

bool atLeast(double value, double observed)
{
    return value >= observed - 1e-9 * std::fabs(observed);
}

} // namespace

Layout split(const TarrayDD& arr, std::int32_t numrows, std::int32_t numcolumns, std::int32_t M)
{
    Layout l;
    static_cast<constrained::Layout&>(l) =
        constrained::splitrows(arr, numrows, numcolumns, M, kMysteryNotAtBottom, kTooSmall);
    if (l.error.empty())
        l.numaxes = std::min({l.P - 1, l.M, l.N - 1});
    return l;
}

Result compute(const Input& in, const Options&, const base::ProgressCallback& progress)
{
    Result r;
    const std::int32_t M = in.layout.M, P = in.layout.P, N = in.layout.N, Nmyst = in.layout.Nmyst;
    constrained::takesizes(r, in.layout);
    base::step(progress, 0, 100);

    // Blocks, each with its own column means for the gaps.
    r.X = block(in.arr, 0, N, 0, M);
    TarrayDD A = block(in.arr, 0, N, M, P);
    TarrayDD B = block(in.arr, N, Nmyst, M, P);
    if (const std::int32_t j = emptyColumn(r.X, N, M)) {
        r.error = kNoValidData + nameOf(in.colnames, j);
        return r;
    }
    if (const std::int32_t j = emptyColumn(A, N, P)) {
        r.error = kNoValidData + nameOf(in.colnames, M + j);
        return r;
    }
    if (numlib::anynegative(A, N, P) || numlib::anynegative(B, Nmyst, P)) {
        r.error = kNegative;
        return r;
    }
    numlib::fillmissingmean(r.X);
    numlib::fillmissingmean(A);
    numlib::fillmissingmean(B);
    for (std::int32_t i = 1; i <= Nmyst; ++i)
        for (std::int32_t j = 1; j <= P; ++j)
            if (B[i][j] == MISSING)
                B[i][j] = 0;

    // Totals.
    r.fi.assign(at(N) + 1, 0.0);
    r.fpp = 0;
    for (std::int32_t i = 1; i <= N; ++i) {
        for (std::int32_t j = 1; j <= P; ++j)
            r.fi[at(i)] += A[i][j];
        if (r.fi[at(i)] == 0) {
            r.error = kZeroRowTotal + nameOf(in.rownames, i);
            return r;
        }
        r.fpp += r.fi[at(i)];
    }
    TarrayE fimyst(at(Nmyst) + 1, 0.0);
    double fppmyst = r.fpp;
    for (std::int32_t i = 1; i <= Nmyst; ++i) {
        for (std::int32_t j = 1; j <= P; ++j)
            fimyst[at(i)] += B[i][j];
        if (fimyst[at(i)] == 0) {
            r.error = kZeroRowTotal + nameOf(in.rownames, N + i);
            return r;
        }
        fppmyst += fimyst[at(i)];
    }
    base::step(progress, 5, 100);
    r.fj.assign(at(P) + 1, 0.0);
    for (std::int32_t j = 1; j <= P; ++j) {
        for (std::int32_t i = 1; i <= N; ++i)
            r.fj[at(j)] += A[i][j];
        if (r.fj[at(j)] == 0) {
            r.error = kZeroColumnTotal + ("\"" + nameOf(in.colnames, M + j) + "\"");
            return r;
        }
    }
    r.Qb.setlength(N + 1, P + 1);
    r.totalinert = 0;
    for (std::int32_t i = 1; i <= N; ++i)
        for (std::int32_t j = 1; j <= P; ++j) {
            const double q =
                (A[i][j] * r.fpp - r.fi[at(i)] * r.fj[at(j)]) / (r.fpp * std::sqrt(r.fi[at(i)] * r.fj[at(j)]));
            r.Qb[i][j] = q;
            r.totalinert += q * q;
        }
    TarrayDD Qbmyst(Nmyst + 1, P + 1);
    if (Nmyst > 0) {
        TarrayE fjmyst(at(P) + 1, 0.0);
        for (std::int32_t j = 1; j <= P; ++j) {
            fjmyst[at(j)] = r.fj[at(j)];
            for (std::int32_t i = 1; i <= Nmyst; ++i)
                fjmyst[at(j)] += B[i][j];
        }
        for (std::int32_t i = 1; i <= Nmyst; ++i)
            for (std::int32_t j = 1; j <= P; ++j)
                Qbmyst[i][j] = (B[i][j] * fppmyst - fimyst[at(i)] * fjmyst[at(j)]) /
                               (fppmyst * std::sqrt(fimyst[at(i)] * fjmyst[at(j)]));
    }
    base::step(progress, 10, 100);

    // The fit on the environmental values.
    Fit fit;
    const TarrayDD Qsw = weightedQ(r);
    if (std::string e = fitenvironment(r.X, r.fi, r.fpp, Qsw, N, M, P, fit, false); !e.empty()) {
        r.error = e;
        return r;
    }
    base::step(progress, 45, 100);

    // Fitted values and S = Yhat' Yhat: the columns of Yhat are centred in
    // the weighted sense already, so no further centring.
    TarrayDD Yhat(N + 1, P + 1);
    for (std::int32_t i = 1; i <= N; ++i) {
        const double sw = std::sqrt(r.fi[at(i)] / r.fpp);
        addrows(Yhat.row(i), fit.H, M, P, [&](std::int32_t a) { return fit.Z[i][a] * sw; });
    }
    TarrayDD S(P + 1, P + 1);
    for (std::int32_t i = 1; i <= N; ++i) {
        const double* y = Yhat.row(i);
        for (std::int32_t a = 1; a <= P; ++a) {
            const double ya = y[a];
            if (ya == 0)
                continue;
            double* s = S.row(a);
            for (std::int32_t b = a; b <= P; ++b)
                s[b] += ya * y[b];
        }
    }
    for (std::int32_t a = 1; a <= P; ++a)
        for (std::int32_t b = a + 1; b <= P; ++b)
            S[b][a] = S[a][b];
    base::step(progress, 50, 100);

    r.lambda.assign(at(P) + 1, 0.0);
    r.U.setlength(P + 1, P + 1);
    int rotations = 0;
    numlib::jacobieigen(S, P, r.lambda, r.U, rotations, {});
    numlib::eigensort(r.lambda, r.U, P);
    const double top = std::max(r.lambda[1], 0.0);
    for (std::int32_t k = 1; k <= P; ++k)
        if (r.lambda[at(k)] < 0 || r.lambda[at(k)] <= top * kEigenNoise)
            r.lambda[at(k)] = 0;
    base::step(progress, 70, 100);

    // Site scores: Uhat = Qb U, then over sqrt(w) sqrt(lambda).
    auto sitescores = [&](const TarrayDD& Q, std::int32_t n, const TarrayE& f, double total, TarrayDD& out) {
        out.setlength(n + 1, P + 1);
        for (std::int32_t i = 1; i <= n; ++i) {
            const double sw = std::sqrt(f[at(i)] / total);
            const double* q = Q.row(i);
            for (std::int32_t k = 1; k <= P; ++k) {
                if (r.lambda[at(k)] <= 0)
                    continue;
                double s = 0;
                for (std::int32_t j = 1; j <= P; ++j)
                    s += q[j] * r.U[j][k];
                out[i][k] = s / sw / std::sqrt(r.lambda[at(k)]);
            }
        }
    };
    sitescores(r.Qb, N, r.fi, r.fpp, r.Vhat);
    base::step(progress, 75, 100);
    sitescores(Qbmyst, Nmyst, fimyst, fppmyst, r.Vhatmyst);
    base::step(progress, 85, 100);

    // Correlations of the variables with the site scores.
    r.Cor.setlength(M + 1, r.numaxes + 1);
    const double n = N;
    for (std::int32_t k = 1; k <= r.numaxes; ++k) {
        double sy = 0, syy = 0;
        for (std::int32_t i = 1; i <= N; ++i) {
            sy += r.Vhat[i][k];
            syy += r.Vhat[i][k] * r.Vhat[i][k];
        }
        const double vy = (n * syy - sy * sy) / (n * (n - 1));
        if (!(vy > 0)) {
            r.error = kZeroScoreSd + std::to_string(k);
            return r;
        }
        for (std::int32_t a = 1; a <= M; ++a) {
            double sx = 0, sxx = 0, sxy = 0;
            for (std::int32_t i = 1; i <= N; ++i) {
                const double x = fit.Z[i][a];
                sx += x;
                sxx += x * x;
                sxy += x * r.Vhat[i][k];
            }
            const double vx = (n * sxx - sx * sx) / (n * (n - 1));
            const double cov = (n * sxy - sx * sy) / (n * (n - 1));
            r.Cor[a][k] = cov / std::sqrt(vx * vy);
        }
    }
    base::step(progress, 100, 100);
    return r;
}

Scores scores(const Result& r, bool type2)
{
    Scores s;
    const std::int32_t K = r.numaxes;
    s.species.setlength(r.P + 1, K + 1);
    s.sites.setlength(r.N + 1, K + 1);
    s.mystery.setlength(r.Nmyst + 1, K + 1);
    s.environment.setlength(r.M + 1, K + 1);
    for (std::int32_t k = 1; k <= K; ++k) {
        const double sl = std::sqrt(r.lambda[at(k)]);
        for (std::int32_t j = 1; j <= r.P; ++j) {
            const double v = r.U[j][k] / std::sqrt(r.fj[at(j)] / r.fpp);
            s.species[j][k] = type2 ? v * sl : v;
        }
        for (std::int32_t i = 1; i <= r.N; ++i)
            s.sites[i][k] = type2 ? r.Vhat[i][k] : r.Vhat[i][k] * sl;
        for (std::int32_t i = 1; i <= r.Nmyst; ++i)
            s.mystery[i][k] = type2 ? r.Vhatmyst[i][k] : r.Vhatmyst[i][k] * sl;
        for (std::int32_t a = 1; a <= r.M; ++a)
            s.environment[a][k] = r.Cor[a][k];
    }
    return s;
}

TarrayE fastEigenvalues(const Result& r, const TarrayDD& X, std::string& error)
{
    Fit fit;
    error = fitenvironment(X, r.fi, r.fpp, weightedQ(r), r.N, r.M, r.P, fit, true);
    if (!error.empty())
        return {};
    return smalleigen(fit, r.M, r.P);
}

Permutation permutation(const Result& r, std::int32_t R, const base::ProgressCallback& progress)
{
    Permutation t;
    t.error = kPermutationRange.refusal(R);
    if (!t.error.empty())
        return t;
    const std::int32_t K = r.numaxes, N = r.N, M = r.M, P = r.P;
    t.R = R;
    t.pvec.assign(at(K) + 1, 0.0);
    const TarrayDD Qsw = weightedQ(r);
    // The observed values by the same path as the permuted ones, so that the
    // identity permutation ties exactly.
    Fit fit;
    if (std::string e = fitenvironment(r.X, r.fi, r.fpp, Qsw, N, M, P, fit, false); !e.empty()) {
        t.error = kSvdFailed;
        return t;
    }
    const TarrayE observed = smalleigen(fit, M, P);
    for (std::int32_t k = 1; k <= K; ++k)
        t.trace += r.lambda[at(k)];
    double observedTrace = 0;
    for (std::int32_t k = 1; k <= K; ++k)
        observedTrace += observed[at(k)];
    // The rows' order after each permutation's swaps, drawn in the serial
    // order; the fits on every core, each marking the axes (and, last, the
    // trace) it reaches, or a failed decomposition.
    TarrayI rows(at(N) + 1);
    for (std::int32_t n = 0; n <= N; ++n)
        rows[at(n)] = n;
    const std::size_t marks = at(K) + 2;
    std::vector<char> hits(at(R) * marks, 0);
    // What a fit says goes out afterwards from this thread, in the serial order.
    std::vector<std::vector<std::pair<base::MessageKind, std::string>>> said(at(R));
    numlib::eachReplicate(
        R, N, [&](double* v) { constrained::swaprows(rows, N, v); },
        [&](std::int32_t rep, const double* v) {
            thread_local TarrayDD X;
            thread_local Fit permuted;
            X.setlength(N + 1, M + 1);
            for (std::int32_t n = 1; n <= N; ++n)
                std::copy(r.X.row(static_cast<std::int32_t>(v[n])), r.X.row(static_cast<std::int32_t>(v[n])) + M + 1,
                          X.row(n));
            char* h = hits.data() + at(rep) * marks;
            base::RecordingSink sink;
            base::ScopedMessageSink scope(sink);
            const std::string e = fitenvironment(X, r.fi, r.fpp, Qsw, N, M, P, permuted, false);
            if (e == kSvdFailed) {
                h[0] = 1;
                said[at(rep)] = std::move(sink.messages);
                return;
            }
            // A permutation cannot make a variable constant; should the
            // standardisation refuse all the same, the fit explains nothing.
            const TarrayE star = e.empty() ? smalleigen(permuted, M, P) : TarrayE(at(M) + 1, 0.0);
            said[at(rep)] = std::move(sink.messages);
            double sum = 0;
            for (std::int32_t k = 1; k <= K; ++k) {
                sum += star[at(k)];
                h[k] = atLeast(star[at(k)], observed[at(k)]) ? 1 : 0;
            }
            h[K + 1] = atLeast(sum, observedTrace) ? 1 : 0;
        },
        [&](std::int64_t done, std::int64_t total) {
            base::step(progress, done, total);
            return true;
        });
    std::int64_t tracecount = 0;
    std::vector<std::int64_t> counts(at(K) + 1, 0);
    for (std::int32_t rep = 0; rep < R; ++rep) {
        const char* h = hits.data() + at(rep) * marks;
        for (const auto& [kind, text] : said[at(rep)])
            base::showMessage(kind, text);
        if (h[0]) {
            t.error = kSvdFailed;
            return t;
        }
        for (std::int32_t k = 1; k <= K; ++k)
            counts[at(k)] += h[k];
        tracecount += h[K + 1];
    }
    for (std::int32_t k = 1; k <= K; ++k)
        t.pvec[at(k)] = numlib::montecarlop(counts[at(k)], R);
    t.tracep = numlib::montecarlop(tracecount, R);
    return t;
}

} // namespace multivariate::cca
