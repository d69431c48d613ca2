// Prais-Winsten regression against an R transcription of its iteration
// (tests/reference/praiswinsten.R), in the bivariate regression's results.

#include "common/tolerance.h"
#include "model/linmoddata.h"

#include "base/messages.h"
#include "numlib/random.h"

#include <gtest/gtest.h>

#include <cmath>

namespace praiswinsten_test {

namespace lm = model::linmod;

lm::Result prais(const lm::Input& in, bool zero)
{
    numlib::setrandomseed(-2);
    lm::Options o;
    o.method = lm::Method::Prais;
    o.zeroIntercept = zero;
    return lm::compute(in, o);
}

TEST(PraisWinsten, EqualsTheTranscription)
{
    const testutil::RefTable t = testutil::readRefTable(testutil::dataPath("model/praiswinsten_r.csv"));
    testutil::WorstRow fits("Prais-Winsten", 1e-8), tests("slope p", 1e-6);
    base::RecordingSink sink;
    base::ScopedMessageSink scope(sink);
    for (const auto& row : t.rows) {
        const int set = static_cast<int>(row[0]);
        const bool zero = row[1] != 0.0;
        // Sets 1 and 3: LakeHuron on its year (3 shifted by 1e6), 2: longley.
        const lm::Input in = testutil::linmodInput({set == 2 ? 3 : 2}, set == 3 ? 1e6 : 0.0);
        const lm::Result r = prais(in, zero);
        ASSERT_EQ(r.pairs.size(), 1u);
        const lm::PairResult& p = r.pairs[0];
        ASSERT_TRUE(p.fitted) << set;
        const std::string name = "set " + std::to_string(set) + (zero ? " zero" : "");
        fits.addRel(name + " rho", p.rho, row[2]);
        fits.addRel(name + " slope", p.B, row[5]);
        fits.addRel(name + " se slope", p.seB, row[6]);
        tests.addRel(name + " p slope", p.pB, row[7], 1e-300);
        if (!zero) {
            fits.addRel(name + " intercept", p.A, row[3]);
            fits.addRel(name + " se intercept", p.seA, row[4]);
        } else {
            EXPECT_EQ(p.A, 0.0);
        }
        // No bootstrap; the report carries rho.
        EXPECT_FALSE(p.bootOK);
        EXPECT_NE(lm::fillstats(in, lm::Options{.method = lm::Method::Prais, .zeroIntercept = zero}, r, 0)
                      .find("<b><i>rho</i>:</b><ind x=\"100\">"),
                  std::string::npos);
    }
    EXPECT_TRUE(fits.check());
    EXPECT_TRUE(tests.check());
    EXPECT_TRUE(sink.messages.empty());
    EXPECT_EQ(lm::comparetext(prais(testutil::linmodInput({2, 3}), false), lm::Options{.method = lm::Method::Prais}),
              "Comparison of slopes not implemented for Prais-Winsten regression");
}

TEST(PraisWinsten, IndependentResidualsAndAFailedFit)
{
    // Residuals that nearly alternate in sign: rho is strongly negative.
    TarrayE x = {0}, y = {0}, ya = {0};
    for (int i = 1; i <= 40; ++i) {
        x.push_back(i);
        y.push_back(2.0 * i + std::sin(i * 2.9));
        ya.push_back(2.0 * i + (i % 2 ? 1.0 : -1.0) * (1.0 + 0.05 * i));
    }
    double rho = 0.0;
    const lm::Fit f = lm::praiswinsten(x, y, 40, false, rho);
    ASSERT_FALSE(f.failed);
    EXPECT_LT(rho, -0.5);
    EXPECT_GT(rho, -1.0);
    // Exactly alternating residuals of growing size estimate rho <= -1: the
    // fit fails with its message.
    base::RecordingSink sink;
    {
        base::ScopedMessageSink scope(sink);
        EXPECT_TRUE(lm::praiswinsten(x, ya, 40, false, rho).failed);
    }
    EXPECT_EQ(sink.texts(), std::vector<std::string>{lm::kRhoNotBelowOne});
    // A perfect line: the residual autoregression cannot be fitted, rho is 0
    // and the fit is the least-squares line.
    TarrayE yl = {0};
    for (int i = 1; i <= 10; ++i)
        yl.push_back(3.0 * i - 2.0);
    const lm::Fit g = lm::praiswinsten(x, yl, 10, false, rho);
    EXPECT_EQ(rho, 0.0);
    EXPECT_NEAR(g.B, 3.0, 1e-12);
    EXPECT_NEAR(g.A, -2.0, 1e-11);
    // A trend through the origin with a negative slope has a positive error.
    TarrayE yn = {0};
    for (int i = 1; i <= 30; ++i)
        yn.push_back(-1.5 * i + std::sin(i * 1.3));
    const lm::Fit z = lm::praiswinsten(x, yn, 30, true, rho);
    EXPECT_LT(z.B, 0.0);
    EXPECT_GT(z.seB, 0.0);
}

} // namespace praiswinsten_test
