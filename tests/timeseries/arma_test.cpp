// The ARMA likelihood and fit against R's arima (method "ML") at fixed and
// free coefficients, the autocovariances against R's ARMAtoMA weights, and
// the switch to the plain recursions.

#include "timeseries/arma.h"

#include "common/tolerance.h"
#include "seriesdata.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace arma_test {

using namespace timeseries;

// Set 1 lh, 2 LakeHuron, 3 sunspot.year, each minus its mean.
TarrayE demeaned(int set)
{
    // lh and LakeHuron are cases 2 and 3 of the R test series.
    std::vector<double> v = set == 3 ? tstest::caseValues(1) : tstest::rTestSeries(set + 1);
    double mean = 0.0;
    for (double x : v)
        mean += x;
    mean /= static_cast<double>(v.size());
    // Slot 0 is a filler, so value i sits at y[i] for i = 1..n and y.size() is n + 1; m2ll and the
    // fit test get n back as size() - 1.
    TarrayE y(1, 0.0);
    for (double x : v)
        y.push_back(x - mean);
    return y;
}

// One row of arma_r.csv. What k means depends on kind: for "loglik" 0 is fixed and 1 is fitted
// coefficients, for "acf" it is the lag, for "coef" the position with phi before theta, and for
// "intervention" it picks the quantity.
struct RRow {
    std::string kind;
    int set, p, q, k;
    double value;
};

std::vector<RRow> rRows()
{
    std::vector<RRow> rows;
    for (const auto& c : testutil::readCsvCells(testutil::dataPath("timeseries/arma_r.csv")))
        rows.push_back({c[0], std::stoi(c[1]), std::stoi(c[2]), std::stoi(c[3]), std::stoi(c[4]), std::stod(c[5])});
    return rows;
}

// -2 ln L of the model in R's convention (phi, theta); tol decides when the
// recursions turn plain (a tiny one keeps the exact ones throughout).
double m2ll(const TarrayE& y, const std::vector<double>& phi, const std::vector<double>& theta, std::int32_t& ier,
            double tol)
{
    const auto n = static_cast<std::int32_t>(y.size()) - 1;
    TarrayE P(arma::kWorkSize, 0.0), Q(arma::kWorkSize, 0.0), e(y.size(), 0.0);
    TarrayE vw(arma::kWorkSize, 0.0), vl(arma::kWorkSize, 0.0), vk(arma::kWorkSize, 0.0);
    for (std::size_t j = 0; j < phi.size(); ++j)
        P[j + 1] = phi[j];
    // P takes phi as it is but Q takes theta with the sign turned, so R's theta 0.4 goes in as
    // Q[1] = -0.4.
    for (std::size_t j = 0; j < theta.size(); ++j)
        Q[j + 1] = -theta[j];
    double sumsq = 0.0, fact = 0.0;
    arma::lkhood(P, static_cast<std::int32_t>(phi.size()), Q, static_cast<std::int32_t>(theta.size()), y, e, n, sumsq,
                 fact, vw, vl, vk, tol, ier);
    // The innovation variance is replaced by its estimate sumsq / n, which leaves n (ln(2 pi) + 1
    // + ln(sumsq / n)). ln(fact) is also multiplied by n, so fact counts as a factor per
    // observation.
    return n * (std::log(2.0 * std::numbers::pi) + 1.0 + std::log(sumsq / n) + std::log(fact));
}

// Rows with k = 0 hold R's ln L at the coefficients listed in models, so the two lists must agree
// on p and q and on the coefficients themselves.
TEST(Arma, LikelihoodAtFixedCoefficientsEqualsR)
{
    struct Model {
        int p, q;
        std::vector<double> phi, theta;
    };
    const std::vector<Model> models = {
        {1, 0, {0.5}, {}}, {2, 0, {0.6, -0.2}, {}}, {0, 1, {}, {0.4}}, {1, 1, {0.5}, {0.3}}};
    int checked = 0;
    for (const RRow& r : rRows()) {
        if (r.kind != "loglik" || r.k != 0)
            continue;
        for (const Model& m : models)
            if (m.p == r.p && m.q == r.q) {
                std::int32_t ier = 0;
                const double v = m2ll(demeaned(r.set), m.phi, m.theta, ier, 1e-14);
                // ier is zero or negative on success; a negative value carries the step at which
                // the plain recursions took over, for example -3 for the AR(2) model.
                EXPECT_LE(ier, 0);
                EXPECT_TRUE(testutil::nearRel(v, -2.0 * r.value, 1e-8)) << r.set << " " << r.p << " " << r.q;
                if (m.q == 0) {
                    EXPECT_EQ(ier, -(m.p + 1)); // pure AR: plain recursions from p + 1
                }
                ++checked;
            }
    }
    // Without this count a file with missing or renamed rows would pass, because the loops would
    // then compare nothing.
    EXPECT_EQ(checked, 8);
}

// In the sign convention of m2ll these arrays stand for phi = (0.5, -0.3) and theta = (0.4, 0.2).
TEST(Arma, WilsonEqualsPsiWeightSums)
{
    TarrayE P = {0, 0.5, -0.3}, Q = {0, -0.4, -0.2}, acf(4, 0.0), cvli(4, 0.0), alph(3, 0.0);
    std::int32_t ier = 0;
    arma::wilson(P, 2, Q, 2, acf, 3, cvli, 3, alph, 2, ier);
    ASSERT_EQ(ier, 0);
    int checked = 0;
    for (const RRow& r : rRows())
        if (r.kind == "acf") {
            // Lag k is stored at k + 1 because slot 0 is unused: the variance is acf[1] and lag 2
            // is acf[3], the last of the four slots.
            EXPECT_NEAR(acf[static_cast<std::size_t>(r.k) + 1], r.value, 1e-10) << r.k;
            ++checked;
        }
    EXPECT_EQ(checked, 3);
    TarrayE one = {0, 0.37};
    // With a single coefficient the conversion only turns the sign, so the result can be compared
    // exactly.
    arma::partar(one, 1);
    EXPECT_EQ(one[1], -0.37);
}

TEST(Arma, FitsAgainstR)
{
    const std::vector<RRow> rows = rRows();
    int fits = 0;
    for (const RRow& r : rows) {
        if (r.kind != "loglik" || r.k != 1)
            continue;
        const TarrayE y = demeaned(r.set);
        const auto n = static_cast<std::int32_t>(y.size()) - 1;
        // The start vector has p + q zeros behind the unused slot 0, so the search starts from a
        // model without any AR or MA part.
        const arma::Fit fit =
            arma::dtarma(TarrayE(static_cast<std::size_t>(r.p + r.q) + 1, 0.0), 0.001, 1000000, y, n, r.p, r.q);
        ASSERT_LE(fit.ier, 0);
        // R's rows hold ln L while am2ll is -2 ln L, hence the factor -0.5. The tolerance is far
        // wider than at fixed coefficients because two searches stop at slightly different points.
        EXPECT_NEAR(-0.5 * fit.am2ll, r.value, 0.01) << r.set << " " << r.p << " " << r.q;
        for (const RRow& c : rows)
            if (c.kind == "coef" && c.set == r.set && c.p == r.p && c.q == r.q) {
                // R's phi is -alpha, its theta is beta.
                const double ours = c.k <= r.p ? -fit.alpha[static_cast<std::size_t>(c.k)]
                                               : fit.beta[static_cast<std::size_t>(c.k - r.p)];
                // For p = 1 and q = 1, k = 1 reads alpha[1] with its sign turned and k = 2 reads
                // beta[1].
                EXPECT_NEAR(ours, c.value, 0.005) << r.set << " coef " << c.k;
            }
        // The reported likelihood is that of the reported coefficients.
        std::vector<double> phi, theta;
        for (int j = 1; j <= r.p; ++j)
            phi.push_back(-fit.alpha[static_cast<std::size_t>(j)]);
        for (int j = 1; j <= r.q; ++j)
            theta.push_back(fit.beta[static_cast<std::size_t>(j)]);
        std::int32_t ier = 0;
        // beta goes in as theta, and m2ll turns its sign for Q. The cut-off is 0.0001 here, not
        // 1e-14: the point where the recursions turn plain can shift the value, and the comparison
        // is tight.
        EXPECT_NEAR(m2ll(y, phi, theta, ier, 0.0001), fit.am2ll, 1e-9 * std::fabs(fit.am2ll));
        ++fits;
    }
    EXPECT_EQ(fits, 3);
}

TEST(Arma, WhiteNoiseAndSingleParameter)
{
    // The seed is fixed, but the standard leaves the algorithm of normal_distribution to the
    // library, so the checks below use wide bounds and not exact values.
    std::mt19937 gen(3);
    std::normal_distribution<double> noise(0.0, 1.0);
    TarrayE y(1, 0.0);
    for (int i = 0; i < 2000; ++i)
        y.push_back(noise(gen));
    const arma::Fit fit = arma::dtarma(TarrayE(3, 0.0), 0.001, 1000000, y, 2000, 1, 1);
    ASSERT_LE(fit.ier, 0);
    // With phi = -alpha and theta = beta, the two parts cancel when alpha equals beta. White noise
    // therefore fixes only their difference, and neither coefficient need be near 0.
    EXPECT_LT(std::fabs(fit.alpha[1] - fit.beta[1]), 0.2);
    const arma::Fit ar = arma::dtarma(TarrayE(2, 0.0), 0.001, 1000000, y, 2000, 1, 0);
    ASSERT_LE(ar.ier, 0);
    // Without an MA part nothing can cancel, so alpha itself must be near 0; its standard error is
    // about 1 / sqrt(2000) = 0.022.
    EXPECT_LT(std::fabs(ar.alpha[1]), 0.1);
    // fact near 1 for white noise under a model near white noise.
    std::int32_t ier = 0;
    TarrayE P = {0, 0.01}, Q = {0, 0.0}, e(y.size(), 0.0), vw(21, 0.0), vl(21, 0.0), vk(21, 0.0);
    double sumsq = 0.0, fact = 0.0;
    arma::lkhood(P, 1, Q, 0, y, e, 2000, sumsq, fact, vw, vl, vk, 0.0001, ier);
    EXPECT_NEAR(fact, 1.0, 1e-4);
}

} // namespace arma_test

namespace arma_test {

// The model is fitted to values 1 to 28 of 100, which leaves the other 72 to show the effect of
// the intervention.
TEST(Arma, NileInterventionEqualsRTranscription)
{
    const std::vector<double> nile = tstest::rTestSeries(1);
    TarrayE dat(1, 0.0);
    dat.insert(dat.end(), nile.begin(), nile.end());
    arma::Options o;
    o.p = 2;
    o.q = 0;
    o.first = 1;
    o.last = 28;
    const arma::Analysis a = arma::analyse(dat, 100, o);
    ASSERT_EQ(a.error, "");
    ASSERT_TRUE(a.intervention);
    double magnitude = 0.0, se = 0.0, delta = -1.0;
    // The nested conditional chooses the variable to assign: k = 1 magnitude, k = 2 se, any other
    // k delta.
    for (const RRow& r : rRows())
        if (r.kind == "intervention")
            (r.k == 1 ? magnitude : r.k == 2 ? se : delta) = r.value;
    EXPECT_NEAR(a.magnitude, magnitude, 0.01 * std::fabs(magnitude));
    EXPECT_NEAR(a.stderror, se, 0.01 * se);
    EXPECT_NEAR(a.delta, delta, 1e-12);
    // 1001 decay rows behind the unused slot 0.
    EXPECT_EQ(a.deltavec.size(), 1002u);
    EXPECT_NEAR(a.deltavec[1001], 1.0, 1e-12);
    // The default range has no intervention: every decay row is 0.
    o.last = 100;
    // first is still 1 from above, so the range now covers the whole series.
    const arma::Analysis none = arma::analyse(dat, 100, o);
    EXPECT_FALSE(none.intervention);
    for (std::size_t k = 1; k <= 1001; ++k)
        EXPECT_EQ(none.deltavec[k], 0.0);
    // A range touching neither end.
    o.first = 10;
    o.last = 50;
    EXPECT_EQ(arma::analyse(dat, 100, o).error, "Analyzed range must include one end point");
}

// The options a series of 20 values can not be analysed with, in the
// order they are checked.
TEST(ArmaOptions, CheckedAgainstTheSeries)
{
    // An empty error means that the options are accepted.
    struct Case {
        std::int32_t p, q, first, last;
        const char* error;
    };
    // The range 18 to 20 is refused although it touches the end, as first may be at most last - 3
    // = 17. The final row passes with 16 to 20 and q at its upper limit of 9.
    const Case cases[] = {
        {10, 0, 1, 20, "Invalid value for AR coeffs: enter a whole number from 0 to 9"},
        {1, -1, 1, 20, "Invalid value for MA coeffs: enter a whole number from 0 to 9"},
        {1, 0, 0, 20, "Invalid value"},
        {1, 0, 1, 21, "Invalid value"},
        {1, 0, 18, 20, "Invalid value"},
        {1, 0, 2, 19, "Analyzed range must include one end point"},
        {0, 0, 1, 20, "p and q can not both be zero"},
        {0, 9, 16, 20, ""},
    };
    for (const Case& c : cases) {
        arma::Options o;
        o.p = c.p;
        o.q = c.q;
        o.first = c.first;
        o.last = c.last;
        EXPECT_EQ(arma::check(20, o), c.error) << c.p << " " << c.q << " " << c.first << " " << c.last;
    }
}

} // namespace arma_test
