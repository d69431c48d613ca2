/*
 * Estimates total richness from which taxa (rows) occur in which samples (columns), by Chao 2, two
 * jackknives and a bootstrap estimator. estimators works on a list of column numbers. compute
 * calls it first with every column, taking the analytical deviations as well, and then with
 * kReplicates lists drawn with replacement, whose estimates it sums up as means and standard
 * deviations. report sets out both blocks as HTML.
 */
#include "diversity/quadrat.h"

#include "diversity/diversity.h"
#include "numlib/descstat.h"
#include "numlib/numcore.h"
#include "numlib/random.h"
#include "numlib/reportwriter.h"

#include <cmath>
#include <limits>
#include <vector>

namespace diversity::quadrat {

namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Abundances count only as presence. MISSING is excluded explicitly, so the outcome does not hang
// on the sign of its value.
bool present(double v)
{
    return v != MISSING && v > 0.0;
}

// A variance estimate can come out negative; it then has no root and yields NaN, as does a NaN
// passed in.
double rootOf(double v)
{
    return v >= 0.0 ? std::sqrt(v) : kNaN;
}
} // namespace

// samples may name a column more than once, and each mention counts as a sample of its own.
// sdChao2, sdJack1 and Sout may be null, and are then skipped.
Estimators estimators(const TarrayDD& arr, std::int32_t n, const std::vector<std::int32_t>& samples, double* sdChao2,
                      double* sdJack1, std::int32_t* Sout)
{
    const auto mi = static_cast<std::int32_t>(samples.size());
    const double m = mi;
    // Uniques per sample and their frequencies g_r.
    std::vector<double> g(static_cast<std::size_t>(n) + 1, 0.0);
    // k[i] is the number of listed samples with taxon i. With the list 3, 3, 5 a taxon found only
    // in column 3 gets 2, so it is no longer a unique.
    std::vector<std::int32_t> k(static_cast<std::size_t>(n) + 1, 0);
    for (std::int32_t i = 1; i <= n; ++i)
        for (std::int32_t j : samples)
            k[static_cast<std::size_t>(i)] += present(arr[i][j]);
    for (std::int32_t j : samples) {
        std::int32_t u = 0;
        for (std::int32_t i = 1; i <= n; ++i)
            u += present(arr[i][j]) && k[static_cast<std::size_t>(i)] == 1;
        g[static_cast<std::size_t>(u)] += 1.0;
    }
    double S = 0.0, Q1 = 0.0, Q2 = 0.0, M = 0.0, boot = 0.0;
    for (std::int32_t i = 1; i <= n; ++i) {
        const double ki = k[static_cast<std::size_t>(i)];
        if (ki > 0) {
            S += 1.0;
            // The chance that m samples drawn with replacement all miss this taxon: present in 1
            // of 4, it adds 0.75^4 = 0.316; present in all, it adds 0.
            boot += numlib::intpower(1.0 - ki / m, mi);
        }
        Q1 += ki == 1;
        Q2 += ki == 2;
        M += ki;
    }
    const double t = (m - 1.0) / m;
    Estimators e{};
    // With S = 10, Q1 = 4, Q2 = 1 and m = 5 the first three estimates are 10 + 2.4 = 12.4, 10 +
    // 3.2 = 13.2 and 10 + 5.6 - 0.45 = 15.15.
    e[0] = S + t * Q1 * (Q1 - 1.0) / (2.0 * (Q2 + 1.0));
    e[1] = S + Q1 * (m - 1.0) / m;
    e[2] = S + Q1 * (2.0 * m - 3.0) / m - Q2 * (m - 2.0) * (m - 2.0) / (m * (m - 1.0));
    e[3] = S + boot;
    if (Sout)
        *Sout = static_cast<std::int32_t>(S);
    // Stays below the estimates, because the case with uniques but no duplicates uses e[0].
    if (sdChao2) {
        double v = 0.0;
        if (Q1 > 0 && Q2 > 0)
            v = t * Q1 * (Q1 - 1.0) / (2.0 * (Q2 + 1.0)) +
                t * t * Q1 * std::pow(2.0 * Q1 - 1.0, 2) / (4.0 * std::pow(Q2 + 1.0, 2)) +
                t * t * Q1 * Q1 * Q2 * std::pow(Q1 - 1.0, 2) / (4.0 * std::pow(Q2 + 1.0, 4));
        else if (Q1 > 0)
            v = t * Q1 * (Q1 - 1.0) / 2.0 + t * t * Q1 * std::pow(2.0 * Q1 - 1.0, 2) / 4.0 -
                t * t * std::pow(Q1, 4) / (4.0 * e[0]);
        else
            v = S == 0.0 ? kNaN : S * std::exp(-M / S) * (1.0 - std::exp(-M / S));
        *sdChao2 = rootOf(v);
    }
    if (sdJack1) {
        double s = 0.0;
        for (std::int32_t r = 0; r <= n; ++r)
            s += static_cast<double>(r) * r * g[static_cast<std::size_t>(r)];
        *sdJack1 = S == 0.0 ? kNaN : rootOf(t * (s - Q1 * Q1 / m));
    }
    return e;
}

Result compute(const TarrayDD& arr, std::int32_t n, std::int32_t m)
{
    Result r;
    std::vector<std::int32_t> all;
    for (std::int32_t j = 1; j <= m; ++j)
        all.push_back(j);
    r.estimate = estimators(arr, n, all, &r.sdChao2, &r.sdJack1, &r.S);
    std::array<TarrayE, 4> reps;
    for (TarrayE& v : reps)
        v.assign(kReplicates + 1, 0.0);
    std::vector<std::int32_t> drawn(static_cast<std::size_t>(m));
    for (std::int32_t b = 1; b <= kReplicates; ++b) {
        // Whole columns are drawn, which keeps the taxa of a sample together. A uniform value of
        // 0.37 with m = 10 gives trunc(3.7) + 1 = column 4.
        for (std::int32_t j = 0; j < m; ++j)
            drawn[static_cast<std::size_t>(j)] = static_cast<std::int32_t>(std::trunc(numlib::randomuniform() * m)) + 1;
        const Estimators e = estimators(arr, n, drawn);
        for (std::size_t k = 0; k < 4; ++k)
            reps[k][static_cast<std::size_t>(b)] = e[k];
    }
    for (std::size_t k = 0; k < 4; ++k) {
        r.replicateMean[k] = numlib::meanvec(reps[k]);
        r.replicateSd[k] = numlib::stdevvec(reps[k]);
    }
    return r;
}

std::string report(const Result& r)
{
    using numlib::ind;
    const auto num = [](double x) { return alpha::shown(x, 6); };
    // In the order of the estimates in e, which the loop over k relies on.
    const char* const labels[] = {"Chao 2:", "Jackknife 1:", "Jackknife 2:", "Bootstrap:"};
    std::string out = "<b>Original data set:" + ind(200) + "Standard devs:</b><br><br><b>Observed S:</b>" + ind(100) +
                      std::to_string(r.S) + "<br>";
    out += "<b>Chao 2:</b>" + ind(100) + num(r.estimate[0]) + ind(200) + num(r.sdChao2) + "<br>";
    out += "<b>Jackknife 1:</b>" + ind(100) + num(r.estimate[1]) + ind(200) + num(r.sdJack1) + "<br>";
    out += "<b>Jackknife 2:</b>" + ind(100) + num(r.estimate[2]) + ind(200) + "NA<br>";
    out += "<b>Bootstrap:</b>" + ind(100) + num(r.estimate[3]) + ind(200) + "NA<br><br>";
    out += "<b>Bootstrap replicates, means:" + ind(200) + "Standard devs:</b><br><br>";
    for (std::size_t k = 0; k < 4; ++k)
        out += std::string("<b>") + labels[k] + "</b>" + ind(100) + num(r.replicateMean[k]) + ind(200) +
               num(r.replicateSd[k]) + "<br>";
    return out;
}

} // namespace diversity::quadrat
