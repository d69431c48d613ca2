/*
 * Describes one sample of angles: mean direction with parametric and bootstrap intervals,
 * concentration, and tests against the uniform and von Mises distributions. compute runs
 * everything in a fixed order, since the bootstrap needs the mean, Rao's test and Watson's U2
 * share one sorted array, and U2 needs the corrected kappa. Arrays count from 1, and axial data
 * are doubled for the computation and halved again for the results. report turns the finished
 * Result into HTML.
 */
#include "geometry/circone.h"

#include "base/format.h"
#include "base/messages.h"
#include "numlib/descstat.h"
#include "numlib/random.h"
#include "numlib/reportwriter.h"
#include "numlib/specfun.h"
#include "numlib/roots.h"
#include "numlib/teststat.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace geometry::circone {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDeg = 180.0 / kPi;

// v reduced into [0, turn] by whole turns, exactly (fmod is exact at any
// magnitude): a positive whole number of turns gives turn, a negative one 0.
double reduce(double v, double turn)
{
    if (v > turn) {
        v = std::fmod(v, turn);
        return v == 0.0 ? turn : v;
    }
    if (v < 0.0) {
        v = std::fmod(v, turn);
        return v < 0.0 ? v + turn : 0.0;
    }
    return v;
}

// The angle of v degrees in radians, times factor; whole turns are taken off
// exactly first, so the direction of a huge value is its own and stays finite.
double radians(double v, int factor)
{
    return factor * std::fmod(v, 360.0 / factor) / kDeg;
}

} // namespace

// Moves atan2's negative half up by a turn, giving 0 to 2 pi. With S and C both 0 the answer is 0,
// so a caller that must tell a missing direction has to test the resultant itself.
double meandirection(double S, double C)
{
    double m = std::atan2(S, C);
    if (m < 0.0)
        m += 2.0 * kPi;
    return m;
}

const std::array<double, 7> watsonvmkappa = {0.0, 0.5, 1.0, 1.5, 2.0, 4.0, 9999.0};
const std::array<double, 8> watsonvmlevels = {0.5, 0.25, 0.15, 0.1, 0.05, 0.025, 0.01, 0.005};
// Rows follow watsonvmkappa and columns watsonvmlevels. The critical values rise along each row,
// which the search in watsonclass relies on.
const double watsonvmtable[7][8] = {
    {0.030, 0.040, 0.046, 0.052, 0.061, 0.069, 0.081, 0.090}, {0.031, 0.042, 0.050, 0.056, 0.066, 0.077, 0.090, 0.100},
    {0.035, 0.049, 0.059, 0.066, 0.079, 0.092, 0.110, 0.122}, {0.039, 0.056, 0.067, 0.077, 0.092, 0.108, 0.128, 0.144},
    {0.043, 0.061, 0.074, 0.084, 0.101, 0.119, 0.142, 0.159}, {0.047, 0.067, 0.082, 0.093, 0.113, 0.132, 0.158, 0.178},
    {0.048, 0.069, 0.084, 0.096, 0.117, 0.137, 0.164, 0.184},
};

// Fills boot[1..kBootReplicates] with the sorted deviations, in degrees, of resampled means from
// thetaorg. Deviations are kept rather than means so that a sample near 0 does not split into
// values near 0 and near a full turn.
void meanbootstrap(const TarrayE& vec, TarrayE& boot, std::int32_t n, double thetaorg, int factor,
                   const base::ProgressCallback& progress)
{
    // The sines and cosines once; a replicate only sums them.
    std::vector<std::array<double, 2>> sc(n + 1);
    for (std::int32_t i = 1; i <= n; ++i) {
        const double phi = radians(vec[i], factor);
        sc[i] = {std::sin(phi), std::cos(phi)};
    }
    const double turn = 360.0 / factor;
    boot.assign(kBootReplicates + 1, 0.0);
    for (std::int32_t b = 1; b <= kBootReplicates; ++b) {
        if (b % 250 == 0)
            base::step(progress, b, kBootReplicates);
        double S = 0.0, C = 0.0;
        for (std::int32_t k = 0; k < n; ++k) {
            // A uniform draw below 1 gives an index in 1..n, drawn with replacement.
            const auto i = static_cast<std::int32_t>(numlib::randomuniform() * n) + 1;
            S += sc[i][0];
            C += sc[i][1];
        }
        // The deviation is brought within half a turn either way: for a mean of 2 a replicate at
        // 359 differs by 357, which becomes -3.
        double d = meandirection(S, C) * kDeg / factor - thetaorg;
        if (d > turn / 2.0)
            d -= turn * std::ceil((d - turn / 2.0) / turn);
        if (d < -turn / 2.0)
            d += turn * std::ceil((-turn / 2.0 - d) / turn);
        boot[b] = d;
    }
    numlib::heapsortvec(kBootReplicates, boot);
}

// The exponential of -Z with a correction for small samples. For r = 0.5 and n = 10, Z is 2.5 and
// p about 0.079; r = 0 gives exactly 1.
double rayleigh(double r, std::int32_t n)
{
    const double Z = n * r * r;
    const double nn = n;
    const double p =
        std::exp(-Z) * (1.0 + (2.0 * Z - Z * Z) / (4.0 * nn) -
                        (24.0 * Z - 132.0 * Z * Z + 76.0 * Z * Z * Z - 9.0 * Z * Z * Z * Z) / (288.0 * nn * nn));
    // The correction's series turns negative for large Z, where p is 0.
    return std::clamp(p, 0.0, 1.0);
}

// Integrates the density from 0 to theta with 1000 equal steps, each taken at its left end. The
// logarithm of the Bessel function is subtracted inside the exponent because for a large kappa
// both factors would overflow on their own. With kappa 0 the result is theta / (2 pi).
double vonmises_cdf(double theta, double theta0, double kappa)
{
    const double lni0 = numlib::lnbesseli0(kappa);
    double sum = 0.0;
    for (int i = 0; i < 1000; ++i)
        sum += std::exp(kappa * std::cos(theta * i / 1000.0 - theta0) - lni0);
    return theta / 1000.0 * sum / (2.0 * kPi);
}

// The mean resultant length expected at concentration x. The ratio is taken through logarithms,
// since the Bessel functions themselves overflow at the upper end of the kappa search.
double A(double x)
{
    return std::exp(numlib::lnbesseli1(x) - numlib::lnbesseli0(x));
}

double fx(double x, double r, double /*n*/)
{
    return r - A(x);
}

double rtbis(double x1, double x2, double xacc, double r, double n)
{
    return numlib::bisect([r, n](double kappa) { return fx(kappa, r, n); }, x1, x2, xacc);
}

// A floored modulo, which takes the sign of aY: -30 modulo 360 is 330, where std::fmod gives -30.
// Unqualified calls in this namespace reach this one, so the places that want the library's must
// write std::.
double fmod(double aX, double aY)
{
    return aX - aY * std::floor(aX / aY);
}

void chsone(const TarrayE& bins, const TarrayE& ebins, std::int32_t nbins, std::int32_t knstrn, double& df,
            double& chsq, double& prob)
{
    // The degrees of freedom are the bins less knstrn constraints. If an expected count is not
    // positive, the function returns after the message with prob untouched and chsq only partly
    // summed.
    df = nbins - knstrn;
    chsq = 0.0;
    for (std::int32_t j = 1; j <= nbins; ++j) {
        if (ebins[j] <= 0.0) {
            base::showError(kBadExpected);
            return;
        }
        const double t = bins[j] - ebins[j];
        chsq += t * t / ebins[j];
    }
    prob = numlib::gammaq(0.5 * df, 0.5 * chsq);
}

// Half the summed departures of the gaps from the even gap 360 / n. r must be sorted ascending
// within one turn. Four angles at 0, 90, 180 and 270 give 0; four equal angles give (3 * 90 + 270)
// / 2 = 270.
double raospacingU(const TarrayE& r, std::int32_t n)
{
    const double lambda = 360.0 / n;
    double U = 0.0;
    for (std::int32_t i = 1; i < n; ++i)
        U += std::fabs(r[i + 1] - r[i] - lambda);
    // The last gap closes the circle from the largest angle through 0 to the smallest.
    U += std::fabs(360.0 - r[n] + r[1] - lambda);
    return 0.5 * U;
}

// Takes the row of the last listed sample size not above n and interpolates between columns, which
// stand 5 degrees apart from 45. For U = 147 the columns of 145 and 150 are weighted 0.6 and 0.4.
// Below 45 the first column's value holds, beyond the end the last one's.
double raotablep(std::int32_t n, double U)
{
    int row = 0;
    for (int k = 0; k < kRaoRows; ++k)
        if (raospacingsizes[k] <= n)
            row = k;
    int col = 0;
    for (int j = 0; j < kRaoCols; ++j)
        if (45.0 + 5.0 * j <= U)
            col = j;
    if (col == kRaoCols - 1)
        return raospacingtable[row][col];
    const double f = std::max(0.0, (U - (45.0 + 5.0 * col)) / 5.0);
    return (1.0 - f) * raospacingtable[row][col] + f * raospacingtable[row][col + 1];
}

namespace {

// Sorts the generator states ascending: by two passes of 16-bit counting for
// long samples, else by comparison. A real draw is its state / 2^32, an
// order-keeping map, so the draws come out in the order a sort of the reals
// gives.
void sortstates(std::vector<std::uint32_t>& s, std::vector<std::uint32_t>& work)
{
    if (s.size() < 4096) {
        std::sort(s.begin(), s.end());
        return;
    }
    work.resize(s.size());
    std::vector<std::uint32_t> count(65536);
    // The low half goes first; the second pass keeps the order of equal high halves, so the first
    // pass's order survives within them. After two swaps the result is back in s.
    for (int shift : {0, 16}) {
        std::fill(count.begin(), count.end(), 0u);
        for (std::uint32_t v : s)
            ++count[(v >> shift) & 0xffffu];
        // Turns the counts into starting positions: 2, 0, 3 become 0, 2, 2.
        std::uint32_t sum = 0;
        for (auto& c : count) {
            const std::uint32_t k = c;
            c = sum;
            sum += k;
        }
        for (std::uint32_t v : s)
            work[count[(v >> shift) & 0xffffu]++] = v;
        s.swap(work);
    }
}

} // namespace

// Simulates uniform samples of size n and counts those whose U is at least the observed one, ties
// included.
double raomontecarlo(std::int32_t n, double U, std::int32_t replicates, const base::ProgressCallback& progress)
{
    numlib::PlatformStream stream;
    std::vector<std::uint32_t> states(n), work;
    TarrayE r(n + 1);
    std::int32_t count = 0;
    for (std::int32_t k = 1; k <= replicates; ++k) {
        if (k % 50 == 0)
            base::step(progress, k, replicates);
        stream.states(states.data(), n);
        sortstates(states, work);
        // Dividing by 2^32 puts the angles in [0, 360), already sorted as raospacingU requires.
        for (std::int32_t i = 1; i <= n; ++i)
            r[i] = states[i - 1] / 4294967296.0 * 360.0;
        if (raospacingU(r, n) >= U)
            ++count;
    }
    return numlib::montecarlop(count, replicates);
}

std::array<double, 8> watsoncritical(double kappa)
{
    int k = 0;
    // k stops at 5 so that row k + 1 exists. For kappa 3 the rows of 2 and 4 are averaged, and the
    // 0.05 value becomes (0.101 + 0.113) / 2 = 0.107.
    while (k < 5 && kappa > watsonvmkappa[k + 1])
        ++k;
    std::array<double, 8> c{};
    const double t = (kappa - watsonvmkappa[k]) / (watsonvmkappa[k + 1] - watsonvmkappa[k]);
    for (int j = 0; j < 8; ++j)
        c[j] = watsonvmtable[k][j] + t * (watsonvmtable[k + 1][j] - watsonvmtable[k][j]);
    return c;
}

std::string watsonclass(double u2, double kappa)
{
    // From the smallest level up; a ">" outside a tag is text in the report.
    static const char* const classes[9] = {"&lt;0.005",          "0.005&lt;p&lt;0.01", "0.01&lt;p&lt;0.025",
                                           "0.025&lt;p&lt;0.05", "0.05&lt;p&lt;0.1",   "0.1&lt;p&lt;0.15",
                                           "0.15&lt;p&lt;0.25",  "0.25&lt;p&lt;0.5",   ">0.5"};
    const auto c = watsoncritical(kappa);
    // Starts at the strictest level, so the first value exceeded gives the narrowest class. At
    // kappa 3, U2 = 0.11 passes 0.107 but not the next value, 0.1255, and gives 0.025 to 0.05.
    for (int j = 7; j >= 0; --j)
        if (u2 > c[j])
            return classes[7 - j];
    return classes[8];
}

Result compute(const TarrayE& values, const TarrayI& origrow, const Options& options,
               const base::ProgressCallback& progress)
{
    Result r;
    r.axial = options.axial;
    r.geographic = options.geographic;
    r.n = static_cast<std::int32_t>(values.size()) - 1;
    const std::int32_t n = r.n;
    if (n < 1) {
        r.error = "No valid data";
        return r;
    }
    r.origrow = origrow;
    const int factor = options.axial ? 2 : 1;

    // Moments.
    double S = 0.0, C = 0.0, S2 = 0.0, C2 = 0.0;
    for (std::int32_t i = 1; i <= n; ++i) {
        const double phi = radians(values[i], factor);
        S += std::sin(phi);
        C += std::cos(phi);
        S2 += std::sin(2.0 * phi);
        C2 += std::cos(2.0 * phi);
    }
    const double m = meandirection(S, C);
    // The second moment about the mean direction. The cap at 1 keeps rounding from making the root
    // below negative.
    const double rho2 = std::min(1.0, (std::cos(2.0 * m) * C2 + std::sin(2.0 * m) * S2) / n);
    r.theta = m * kDeg / factor;
    r.rbar = std::sqrt(S * S + C * C) / n;

    // Parametric interval.
    double half = kPi / 2.0;
    // A quarter turn stays as the half width when there is no resultant or when d exceeds 1, where
    // the arcsine has no value.
    if (r.rbar > 0.0) {
        const double d = 1.96 * std::sqrt((1.0 - rho2) / (2.0 * n * r.rbar * r.rbar));
        if (d <= 1.0)
            half = std::asin(d);
    }
    half = half * kDeg / factor;
    // The limits are not wrapped: a mean of 5 with a half width of 10 gives -5 to 15.
    r.conflow = r.theta - half;
    r.confhigh = r.theta + half;

    // Bootstrap on the values as entered.
    TarrayE boot;
    meanbootstrap(values, boot, n, r.theta, factor, base::progressShare(progress, 0.0, 0.7));
    // Ranks 125 and 4875 cut 2.5 percent off each end of 5000 sorted replicates, so they belong to
    // kBootReplicates and must change with it.
    r.bconflow = r.theta + boot[125];
    r.bconfhigh = r.theta + boot[4875];

    // Conventions for what follows.
    r.vec.assign(n + 1, 0.0);
    // Geographic angles run clockwise from north and are turned into mathematical ones,
    // anticlockwise from east: 120 becomes -30 and then 330. The mean and its intervals above stay
    // on the scale entered.
    for (std::int32_t i = 1; i <= n; ++i) {
        double v = values[i];
        if (options.geographic)
            v = 90.0 - v;
        r.vec[i] = reduce(v, options.axial ? 180.0 : 360.0);
    }
    if (options.axial) {
        // Both ends of each axis: 30 is kept as 30 and as 210.
        r.vecd.assign(2 * n + 1, 0.0);
        for (std::int32_t i = 1; i <= n; ++i) {
            r.vecd[i] = reduce(r.vec[i], 360.0);
            r.vecd[i + n] = reduce(r.vec[i] - 180.0, 360.0);
        }
    }

    // Chi-square.
    const std::int32_t nbins = n < 40 ? 4 : 8;
    // Uniform expectation, the same in every bin. With 39 values four bins expect 9.75 each; from
    // 40 on eight bins expect at least 5.
    TarrayE bins(nbins + 1, 0.0), ebins(nbins + 1, static_cast<double>(n) / nbins);
    // Slightly more than a full turn, because reduce can return the turn itself: 360 then falls in
    // the last of the bins and not one past it.
    const double span = options.axial ? 180.0001 : 360.0001;
    for (std::int32_t i = 1; i <= n; ++i) {
        const double at = std::clamp(std::floor(nbins * r.vec[i] / span), 0.0, nbins - 1.0);
        bins[static_cast<std::int32_t>(at) + 1] += 1.0;
    }
    chsone(bins, ebins, nbins, 1, r.chi2df, r.chi2, r.chi2p);

    // Rao's spacing test.
    TarrayE ra(n + 1, 0.0);
    // Axial values are doubled to fill the whole circle, and 180 becomes 0. Watson's test below
    // uses this sorted array too.
    for (std::int32_t i = 1; i <= n; ++i)
        ra[i] = options.axial ? fmod(2.0 * r.vec[i], 360.0) : r.vec[i];
    numlib::heapsortvec(n, ra);
    // A single angle has no spacing, so the Rao fields keep their defaults.
    if (n > 1) {
        r.raoU = raospacingU(ra, n);
        r.raop = raotablep(n, r.raoU);
        r.raomcp = raomontecarlo(n, r.raoU, kRaoReplicates, base::progressShare(progress, 0.7, 1.0));
    }

    // Concentration.
    double kappa = r.rbar > 0.9999 ? 10000.0 : rtbis(0.0001, 10000.0, 0.0001, r.rbar, n);
    r.kapparaw = kappa;
    // Best and Fisher's correction of the estimate's small-sample bias.
    if (n <= 15) {
        // For n = 10 a kappa of 3 becomes 729 * 3 / 1010 = 2.17 and a kappa of 1 becomes 0.8. For
        // small kappa the subtraction can pass 0 and is cut there.
        const double nn = n;
        if (kappa >= 2.0)
            kappa = (nn - 1.0) * (nn - 1.0) * (nn - 1.0) * kappa / (nn * nn * nn + nn);
        else if (kappa != 0.0)
            kappa -= 2.0 / (nn * kappa);
        if (kappa < 0.0)
            kappa = 0.0;
    }
    r.kappa = kappa;

    // Watson's U2 for the von Mises distribution.
    double mu = options.geographic ? 90.0 - r.theta : r.theta;
    // The mean must be on the scale of ra, mathematical and doubled for axial data. It may be
    // negative here, as it enters only through a cosine.
    mu = mu * factor / kDeg;
    TarrayE F(n + 1, 0.0);
    double Fsum = 0.0;
    for (std::int32_t i = 1; i <= n; ++i) {
        // ra ascends, so F does too, and the i-th value can be compared with its expected place
        // (2i - 1) / (2n).
        F[i] = vonmises_cdf(ra[i] / kDeg, mu, kappa);
        Fsum += F[i];
    }
    const double Fbar = Fsum / n;
    double u2 = 0.0;
    for (std::int32_t i = 1; i <= n; ++i) {
        const double t = F[i] - (2.0 * i - 1.0) / (2.0 * n);
        u2 += t * t;
    }
    // Subtracting the term in Fbar makes the statistic independent of where on the circle 0 was
    // placed.
    r.u2 = u2 - n * (Fbar - 0.5) * (Fbar - 0.5) + 1.0 / (12.0 * n);
    r.u2class = watsonclass(r.u2, kappa);

    r.rayleighp = rayleigh(r.rbar, n);
    return r;
}

std::string report(const Result& r)
{
    using numlib::num;
    numlib::ReportWriter w;
    // The label of the p column, shared by the three tests against uniformity so that their values
    // line up.
    const auto uniform = [&w] { w.tab(160).text("<b><i>p</i> (uniform):</b>").tab(250); };
    w.text("<b>Circular mean:</b>").tab(130).text(num(r.theta, 5)).text("<br>");
    w.text("<b>95% confidence:</b>").tab(130).text("(" + num(r.conflow, 4) + ", " + num(r.confhigh, 4) + ")<br>");
    w.text("<b>Bootstrapped 95%:</b>").tab(130).text("(" + num(r.bconflow, 4) + ", " + num(r.bconfhigh, 4) + ")<br>");
    w.text("<b>kappa:</b>").tab(130).text(num(r.kappa, 5)).text("<br><br>");
    w.text("<b>Watson\u00B4s <i>U</i><sup>2</sup> test for von Mises distribution</b><br>");
    w.text("<b><i>U</i><sup>2</sup>:</b>").tab(90).text(num(r.u2, 4));
    // u2class already carries its escapes for the less-than sign, so it goes in as markup.
    w.tab(160).text("<b><i>p</i> (von Mises):</b>").tab(250).text(r.u2class).text("<br><br>");
    w.text("<b>Tests for preferred direction</b><br>");
    w.text("<b>Rayleigh\u00B4s <i>R</i>:</b>").tab(90).text(num(r.rbar, 4));
    uniform();
    w.text(num(r.rayleighp, 5)).text("<br>");
    w.text("<b>Rao\u00B4s <i>U</i>:</b>").tab(90).text(num(r.raoU, 4));
    uniform();
    w.text(num(r.raop, 5)).text("<br>");
    w.tab(160).text("<b>Monte Carlo <i>p</i>:</b>").tab(250).text(num(r.raomcp, 5)).text("<br>");
    w.text("<b><i>chi</i><sup>2</sup> (df=" + base::formatGeneral(r.chi2df, 15) + "):</b>")
        .tab(90)
        .text(num(r.chi2, 4));
    uniform();
    w.text(num(r.chi2p, 5)).text("<br>");
    return w.str();
}

} // namespace geometry::circone
