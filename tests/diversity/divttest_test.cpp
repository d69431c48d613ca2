// The diversity t tests against a hand transcription of Hutcheson's test in
// R, and the report against the template filled by hand.

#include "common/testdata.h"
#include "base/refusals.h"
#include "bcidata.h"
#include "diversity/divttest.h"
#include "common/tolerance.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace ttesttest {
namespace {

using namespace diversity::divttest;
using testutil::nearRel;

Input bciPair()
{
    const std::vector<TarrayE> cols = divtest::bciColumns();
    return Input{cols.at(0), cols.at(1), "1", "2"};
}

TEST(DivTtest, BciPlotsOneAndTwoAgreeWithR)
{
    const auto ref = divtest::readKeyed("divttest.csv", 1);
    const Result r = compute(bciPair());
    const auto at = [&](const char* k) { return ref.at(k)[0]; };
    const struct {
        double ours;
        const char* key;
    } rows[] = {{r.H.I1, "H1"},  {r.H.I2, "H2"}, {r.H.V1, "VH1"}, {r.H.V2, "VH2"}, {r.H.t, "tH"},
                {r.H.df, "dfH"}, {r.H.p, "pH"},  {r.D.I1, "D1"},  {r.D.I2, "D2"},  {r.D.V1, "VD1"},
                {r.D.V2, "VD2"}, {r.D.t, "tD"},  {r.D.df, "dfD"}, {r.D.p, "pD"}};
    for (const auto& row : rows) {
        // p comes from incbeta, whose continued fraction stops at a relative change of 3e-7.
        const bool isP = row.key[0] == 'p';
        EXPECT_TRUE(nearRel(row.ours, at(row.key), isP ? 1e-6 : 1e-9)) << row.key;
    }
}

TEST(DivTtest, ReportEqualsTheTemplate)
{
    std::ifstream in(ORVO_TEST_DATA + "/diversity/divttest_report.txt");
    const std::string expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(report(compute(bciPair())), expected);
}

TEST(DivTtest, IdenticalColumnsZerosAndChecks)
{
    const TarrayE x = {0, 4, 0, 7, 1, 9};
    const Result same = compute(Input{x, x, "a", "b"});
    EXPECT_DOUBLE_EQ(same.H.t, 0.0);
    EXPECT_DOUBLE_EQ(same.H.p, 1.0);
    EXPECT_DOUBLE_EQ(same.D.t, 0.0);
    EXPECT_DOUBLE_EQ(same.D.p, 1.0);
    // Zeros add nothing: the same sample without its zero gives the same numbers.
    const Result nozero = compute(Input{{0, 4, 7, 1, 9}, x, "a", "b"});
    EXPECT_DOUBLE_EQ(nozero.H.V1, same.H.V1);
    EXPECT_DOUBLE_EQ(nozero.D.I1, same.D.I1);
    // A column of zeros: NA indices and both tests failed.
    const Result zero = compute(Input{{0, 0, 0, 0}, x, "a", "b"});
    EXPECT_TRUE(zero.H.failed);
    EXPECT_TRUE(zero.D.failed);
    const std::string text = report(zero);
    EXPECT_NE(text.find("<ind x=\"100\">NA<ind x=\"200\">"), std::string::npos);
    EXPECT_NE(text.find("t test failed due to zero variance<br><br><b>Simpson index"), std::string::npos);
    EXPECT_EQ(check(3, 5, 5), base::kTwoColumns);
    EXPECT_EQ(check(2, 5, 2), kThreeValues);
    EXPECT_EQ(check(2, 3, 3), "");

    // A negative count in either sample is refused; zeros and fractions are counts.
    EXPECT_EQ(checkCounts(Input{{0, -5, 10, 10}, x, "a", "b"}), base::kNegativeNotSupported);
    EXPECT_EQ(checkCounts(Input{x, {0, 3, 0, -0.5}, "a", "b"}), base::kNegativeNotSupported);
    EXPECT_EQ(checkCounts(Input{{0, 0, 2.5, 10}, x, "a", "b"}), "");
}

} // namespace
} // namespace ttesttest
