// Quadrat richness on dune against specpool and a hand transcription, the
// forms of the Chao 2 variance, two samples, an empty table, the replicates
// from one seed, and the report.

#include "bcidata.h"

#include "diversity/quadrat.h"
#include "numlib/random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

namespace quadrattest {
namespace {

namespace qd = diversity::quadrat;

std::vector<std::int32_t> upTo(std::int32_t m)
{
    std::vector<std::int32_t> v;
    for (std::int32_t j = 1; j <= m; ++j)
        v.push_back(j);
    return v;
}

TEST(QuadratRichness, DuneEqualsSpecpoolAndTheHandFormulas)
{
    const auto ref = divtest::readRows("quadrat.csv");
    ASSERT_EQ(ref.size(), 7u);
    const TarrayDD d = divtest::duneTable();
    numlib::setrandomseed(-5);
    const qd::Result r = qd::compute(d, 30, 20);
    EXPECT_EQ(r.S, 30);
    for (std::size_t k = 0; k < 3; ++k)
        EXPECT_NEAR(r.estimate[k + 1], ref[k + 1][0], 1e-9 * ref[k + 1][0]) << k;
    EXPECT_NEAR(r.estimate[0], ref[4][0], 1e-12);
    EXPECT_NEAR(r.sdChao2, ref[5][0], 1e-9);
    EXPECT_NEAR(r.sdJack1, ref[6][0], 1e-9);
    // The same seed gives the same replicates.
    numlib::setrandomseed(-5);
    const qd::Result again = qd::compute(d, 30, 20);
    EXPECT_EQ(again.replicateMean, r.replicateMean);
    EXPECT_EQ(again.replicateSd, r.replicateSd);
    EXPECT_GT(r.replicateSd[1], 0.0);

    const std::string text = qd::report(r);
    const std::string head = "<b>Original data set:<ind x=\"200\">Standard devs:</b><br><br><b>Observed S:</b>"
                             "<ind x=\"100\">30<br><b>Chao 2:</b><ind x=\"100\">30.95<ind x=\"200\">1.74091<br>"
                             "<b>Jackknife 1:</b><ind x=\"100\">32.85<ind x=\"200\">1.55644<br>"
                             "<b>Jackknife 2:</b><ind x=\"100\">33.8447<ind x=\"200\">NA<br>"
                             "<b>Bootstrap:</b><ind x=\"100\">31.5404<ind x=\"200\">NA<br><br>"
                             "<b>Bootstrap replicates, means:<ind x=\"200\">Standard devs:</b><br><br><b>Chao 2:</b>";
    EXPECT_EQ(text.substr(0, head.size()), head);
}

TEST(QuadratRichness, VarianceFormsTwoSamplesAndAnEmptyTable)
{
    // Q2 = 0: taxa in one sample each (two uniques), one taxon in all three.
    double sdChao = 0.0, sdJack = 0.0;
    const TarrayDD noDup = divtest::matrixOf({{1, 0, 0}, {0, 2, 0}, {1, 1, 1}});
    const auto e = qd::estimators(noDup, 3, upTo(3), &sdChao, &sdJack);
    const double t = 2.0 / 3.0;
    EXPECT_NEAR(e[0], 3 + t * 2 * 1 / 2.0, 1e-12);
    const double v = t * 2 * 1 / 2.0 + t * t * 2 * 9 / 4.0 - t * t * 16 / (4 * e[0]);
    EXPECT_NEAR(sdChao, std::sqrt(v), 1e-12);
    // Q1 = 0: Chao 2 = S, exponential form.
    const TarrayDD noUnique = divtest::matrixOf({{1, 1, 0}, {1, 1, 1}});
    const auto f = qd::estimators(noUnique, 2, upTo(3), &sdChao, &sdJack);
    EXPECT_EQ(f[0], 2.0);
    EXPECT_NEAR(sdChao, std::sqrt(2 * std::exp(-2.5) * (1 - std::exp(-2.5))), 1e-12);
    // Two samples: Jackknife 2 = S + Q1 / 2.
    const TarrayDD two = divtest::matrixOf({{1, 0}, {0, 3}, {2, 2}, {0, MISSING}, {-1, 0}});
    const auto g = qd::estimators(two, 5, upTo(2));
    EXPECT_NEAR(g[2], 3 + 2 / 2.0, 1e-12);
    // Nothing present: estimators 0, deviations "NA".
    const TarrayDD none = divtest::matrixOf({{0, 0}, {0, -2}});
    numlib::setrandomseed(-1);
    const qd::Result r = qd::compute(none, 2, 2);
    EXPECT_EQ(r.estimate, (qd::Estimators{0, 0, 0, 0}));
    EXPECT_TRUE(std::isnan(r.sdChao2) && std::isnan(r.sdJack1));
    EXPECT_NE(qd::report(r).find("<b>Chao 2:</b><ind x=\"100\">0<ind x=\"200\">NA<br>"), std::string::npos);
}

} // namespace
} // namespace quadrattest
