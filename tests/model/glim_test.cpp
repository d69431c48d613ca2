// The generalized linear model against R's glm() (tests/reference/glm.R):
// coefficients, errors, dispersion, deviance and the test of a zero slope;
// the response checks, the titles and the report.

#include "common/tolerance.h"

#include "base/messages.h"
#include "model/glim.h"
#include "numlib/numcore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace glim_test {

namespace gl = model::glim;

// Collects the rows of one set from the shared CSV file into the layout that gl::fit takes. The
// set must occur in the file: with no matching row the range after index 0 is empty, and
// min_element and max_element have nothing to point at.
gl::Data glmData(int set)
{
    // Static, so the file is parsed on the first call only and later calls filter the same table.
    static const testutil::RefTable t = testutil::readRefTable(testutil::dataPath("model/glm_data.csv"));
    gl::Data d;
    // Index 0 is a filler and the observations run from 1 to n. That is why n is the size less one
    // and why the minimum and maximum start at begin() + 1; otherwise the filler 0 would become
    // minx for positive data.
    d.x.assign(1, 0.0);
    d.y.assign(1, 0.0);
    d.trials.assign(1, 0.0);
    for (const auto& row : t.rows)
        if (static_cast<int>(row[0]) == set) {
            d.x.push_back(row[1]);
            d.y.push_back(row[2]);
            d.trials.push_back(row[3]);
        }
    d.n = static_cast<std::int32_t>(d.x.size()) - 1;
    d.minx = *std::min_element(d.x.begin() + 1, d.x.end());
    d.maxx = *std::max_element(d.x.begin() + 1, d.x.end());
    return d;
}

// Builds the same 1-based layout from plain 0-based vectors. Without trials each row gets 1. x
// must not be empty, and y, like trials when given, needs at least as many values as x.
gl::Data rows(const std::vector<double>& x, const std::vector<double>& y, const std::vector<double>& trials = {})
{
    gl::Data d;
    d.x = {0.0};
    d.y = {0.0};
    d.trials = {0.0};
    for (std::size_t i = 0; i < x.size(); ++i) {
        d.x.push_back(x[i]);
        d.y.push_back(y[i]);
        d.trials.push_back(trials.empty() ? 1.0 : trials[i]);
    }
    d.n = static_cast<std::int32_t>(x.size());
    d.minx = *std::min_element(x.begin(), x.end());
    d.maxx = *std::max_element(x.begin(), x.end());
    return d;
}

TEST(Glim, FitsEqualGlm)
{
    const testutil::RefTable t = testutil::readRefTable(testutil::dataPath("model/glm_r.csv"));
    // The intercept's error of discoveries lies far from the data (x near
    // 1900): it agrees to 3e-8.
    testutil::WorstRow fits("coefficients", 1e-8), errors("standard errors", 5e-8), tests("G and p", 1e-7);
    base::RecordingSink sink;
    base::ScopedMessageSink scope(sink);
    for (const auto& row : t.rows) {
        const int set = static_cast<int>(row[0]);
        const gl::Fit f = gl::fit(glmData(set), static_cast<int>(row[1]), static_cast<int>(row[2]));
        const std::string name = "case " + std::to_string(set);
        ASSERT_EQ(f.error, "") << name;
        fits.addRel(name + " slope", f.slope, row[3]);
        errors.addRel(name + " se slope", f.seSlope, row[4]);
        fits.addRel(name + " intercept", f.intercept, row[5]);
        errors.addRel(name + " se intercept", f.seIntercept, row[6]);
        fits.addRel(name + " phi", f.phi, row[7]);
        fits.addRel(name + " deviance", f.deviance, row[8]);
        tests.addRel(name + " G", f.G, row[10]);
        // A relative error means little this close to the smallest double, and a reference of 0
        // has none, so for such rows the fitted p only has to be below 1e-300 too.
        if (row[11] > 1e-300)
            tests.addRel(name + " p", f.p, row[11]);
        else
            EXPECT_LT(f.p, 1e-300) << name;
    }
    // Checked after the loop, so a figure out of tolerance in one case does not keep the later
    // cases from being compared.
    EXPECT_TRUE(fits.check());
    EXPECT_TRUE(errors.check());
    EXPECT_TRUE(tests.check());
    EXPECT_TRUE(sink.messages.empty());
    // Normal and identity: the log likelihood is -(N - 2)/2.
    const gl::Fit cars = gl::fit(glmData(5), gl::Normal, gl::Identity);
    // Set 5 has N = 50, hence -(50 - 2)/2 = -24.
    EXPECT_NEAR(cars.loglik, -24.0, 1e-9);
    EXPECT_EQ(cars.iterations, 2);
}

TEST(Glim, ResponseChecksInRowOrder)
{
    struct Case {
        int family, link;
        std::vector<double> y, trials;
        const char* text;
    };
    // A 0 under Gamma with the reciprocal link breaks the rule of the family and that of the link.
    // The first and last cases expect the family's text, so the family is tested ahead of the link
    // within a row.
    const Case cases[] = {
        {gl::Gamma, gl::Reciprocal, {1, 2, 0, 4}, {}, gl::kGammaPositive},
        {gl::Binomial, gl::Logit, {0.5, 1.2, 0.1, 0.2}, {}, gl::kBinomialRange},
        {gl::Normal, gl::Reciprocal, {1, 0, 2, 3}, {}, gl::kReciprocalZero},
        {gl::Normal, gl::Log, {1, 2, -1, 3}, {}, gl::kLogNegative},
        {gl::Binomial, gl::Logit, {0.5, 0.2, 0.1, 0.2}, {3, 2, 0, 4}, gl::kBinomialTrials},
        // The first failing row decides: row 2 (reciprocal zero) before row 3 (Gamma).
        {gl::Gamma, gl::Reciprocal, {1, 0, -1, 4}, {}, gl::kGammaPositive},
    };
    // Each case has its own sink: a refused response must come back in f.error alone, without a
    // message as well.
    for (const Case& c : cases) {
        base::RecordingSink sink;
        base::ScopedMessageSink scope(sink);
        const gl::Fit f = gl::fit(rows({1, 2, 3, 4}, c.y, c.trials), c.family, c.link);
        EXPECT_EQ(f.error, c.text);
        EXPECT_TRUE(sink.messages.empty());
    }
    // A system the solver cannot invert: its text is the fit's error.
    base::RecordingSink sink;
    base::ScopedMessageSink scope(sink);
    // Poisson accepts the zeros, so these rows pass the response checks and the failure comes from
    // the solver itself.
    const gl::Fit f = gl::fit(rows({1, 2, 3, 4, 5}, {0, 0, 0, 0, 10}), gl::Poisson, gl::Identity);
    EXPECT_EQ(f.error, "Error in Gauss - ill conditioned matrix");
    EXPECT_TRUE(sink.messages.empty());
}

TEST(Glim, ReportAndTitles)
{
    const gl::Fit f = gl::fit(glmData(1), gl::Gamma, gl::Reciprocal);
    EXPECT_EQ(gl::equationtitle(f), "y = 1/(0.015343x-0.016554)");
    const std::string r = gl::report(f);
    // Compares everything ahead of the slope exactly. Were "<b>Slope" absent, find would give npos
    // and the whole report would be compared, which fails.
    EXPECT_EQ(r.substr(0, r.find("<b>Slope")),
              "<b>Generalized linear model</b><br>Gamma distribution, reciprocal link<br><br>"
              "<b>Dispersion <i>phi</i>:</b><ind x=\"100\">0.002446 (estimated)<br><br>");
    EXPECT_NE(r.find("<b><i>G</i>:</b><ind x=\"100\">1429.3<ind x=\"200\"><b><i>p</i>(slope=0):</b>"),
              std::string::npos);
    gl::Fit g;
    g.slope = 2.0;
    struct Case {
        int link;
        double b;
        const char* title;
    };
    // The sign of the intercept decides the join: -1.5 brings its own minus, 1.5 needs a plus, and
    // 0 drops the term. Logit writes the linear part twice, so both places must follow this.
    const Case cases[] = {
        {gl::Identity, -1.5, "y = 2x-1.5"},
        {gl::Identity, 1.5, "y = 2x+1.5"},
        {gl::Identity, 0.0, "y = 2x"},
        {gl::Reciprocal, 1.5, "y = 1/(2x+1.5)"},
        {gl::Log, -1.5, "y = exp(2x-1.5)"},
        {gl::Logit, 0.0, "y = exp(2x) / (1+exp(2x))"},
        {gl::Logit, 1.5, "y = exp(2x+1.5) / (1+exp(2x+1.5))"},
    };
    // g is never fitted; the slope stays 2 while link and intercept are overwritten for each case.
    for (const Case& c : cases) {
        g.link = c.link;
        g.intercept = c.b;
        EXPECT_EQ(gl::equationtitle(g), c.title);
    }
    // A slope that explains nothing: G is 0 and p 1.
    const gl::Fit flat = gl::fit(rows({1, 2, 3, 4, 5, 6}, {2, 5, 3, 3, 5, 2}), gl::Normal, gl::Identity);
    // y is symmetric about the mean x of 3.5, so the cross products cancel: -5 - 7.5 - 1.5 + 1.5 +
    // 7.5 + 5 = 0, and the fitted slope is 0 up to rounding.
    EXPECT_NEAR(flat.G, 0.0, 1e-9);
    // Looser than the tolerance for G because, for a chi-square with one degree of freedom, p
    // leaves 1 with the square root of G: a G of 1e-9 already lowers it by about 2.5e-5.
    EXPECT_NEAR(flat.p, 1.0, 1e-4);
    // Poisson counts of 0 under the log link start from ln 1e-9 and fit.
    EXPECT_EQ(gl::fit(rows({1, 2, 3, 4, 5}, {0, 1, 0, 2, 4}), gl::Poisson, gl::Log).error, "");
}

} // namespace glim_test
