// Weighted-averaging partial least squares against a hand transcription in
// R for one to three components; the taxon coefficients reproduce the fitted
// values; a taxon only in the left-out sample; more components than the
// samples carry.

#include "calibdata.h"

#include "common/tolerance.h"
#include "multivariate/wapls.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <tuple>

namespace wapls_test {

namespace wapls = multivariate::wapls;

wapls::Input inputOf(const mvtest::CalibSheet& s)
{
    return mvtest::inputOf<wapls::Input>(s);
}

// Runs one fit with the given number of components and the other options at their defaults.
wapls::Result run(const mvtest::CalibSheet& s, int ncomp)
{
    wapls::Options o;
    o.ncomp = ncomp;
    return wapls::compute(inputOf(s), o);
}

TEST(WaplsTest, EqualsHandTranscription)
{
    // Keyed by number of components, table kind and 1-based index.
    std::map<std::tuple<int, int, int>, double> ref;
    for (const auto& r : testutil::readRefTable(testutil::dataPath("multivariate/wapls_vare_r.csv")).rows)
        ref[{int(r[0]), int(r[1]), int(r[2])}] = r[3];
    const mvtest::CalibSheet sheet = mvtest::calibVarespec();
    for (int nc = 1; nc <= 3; ++nc) {
        const wapls::Result r = run(sheet, nc);
        ASSERT_EQ(r.error, "");
        // A failed solve is reported in fitError, apart from error, and leaves the estimates NaN,
        // so both must be empty before values are compared.
        ASSERT_EQ(r.fitError, "");
        testutil::WorstRow worst("WA-PLS, components " + std::to_string(nc), 1e-10);
        // These kind numbers belong to this reference file and differ from those of the weighted
        // averaging test: there is no tolerance table, so xhat is 2 here. Kinds 5 and 6 are the
        // scalars, under index 1.
        const struct {
            int kind;
            const TarrayE* v;
            int n;
        } tables[] = {{1, &r.uhat, 44}, {2, &r.xhat, 18}, {3, &r.xpal, 6}, {4, &r.crossval, 18}};
        for (const auto& t : tables)
            for (int i = 1; i <= t.n; ++i)
                worst.addRel(std::to_string(t.kind) + "/" + std::to_string(i), (*t.v)[static_cast<std::size_t>(i)],
                             ref.at({nc, t.kind, i}));
        worst.addRel("RMSE", r.rmse, ref.at({nc, 5, 1}));
        worst.addRel("RMSEP", r.rmsep, ref.at({nc, 6, 1}));
        EXPECT_TRUE(worst.check());
    }
}

TEST(WaplsTest, CoefficientsReproduceFittedValues)
{
    const mvtest::CalibSheet sheet = mvtest::calibVarespec();
    // Goes up to 10 components but stops at the first count whose fit fails, since there are then
    // no coefficients to check.
    for (int nc = 1; nc <= 10; ++nc) {
        const wapls::Result r = run(sheet, nc);
        if (!r.fitError.empty())
            break;
        double worst = 0;
        for (int j = 1; j <= r.nmod; ++j) {
            double num = 0, den = 0;
            for (int k = 1; k <= r.ntax; ++k) {
                // The fitted value is the abundance-weighted mean of the taxon coefficients. For
                // example, abundances 2 and 6 with coefficients 10 and 14 give (20 + 84) / 8 = 13.
                // The offset k + 1 skips the observed value in column 1.
                num += sheet.arr[j][k + 1] * r.uhat[static_cast<std::size_t>(k)];
                den += sheet.arr[j][k + 1];
            }
            // Compared directly with xhat, with no deshrinking step, because the coefficients
            // already carry the contribution of all components. Only the largest absolute
            // difference is kept.
            worst = std::max(worst, std::fabs(num / den - r.xhat[static_cast<std::size_t>(j)]));
        }
        EXPECT_LT(worst, 1e-12) << nc << " components";
    }
}

TEST(WaplsTest, TaxonOnlyInLeftOutSampleAndTooManyComponents)
{
    mvtest::CalibSheet sheet = mvtest::calibVarespec();
    // Taxon 1 only in modern sample 5: its leave-one-out fit leaves the taxon out.
    for (int i = 1; i <= sheet.rows; ++i)
        sheet.arr[i][2] = i == 5 ? 12.5 : 0.0;
    // When sample 5 is left out, the total of taxon 1 over the remaining samples is 0, and
    // dividing by it would spoil that prediction and, through it, the RMSEP.
    for (int nc = 1; nc <= 3; ++nc) {
        const wapls::Result r = run(sheet, nc);
        ASSERT_EQ(r.error, "");
        for (int i = 1; i <= r.nmod; ++i)
            EXPECT_TRUE(std::isfinite(r.crossval[static_cast<std::size_t>(i)])) << nc << " components, sample " << i;
        EXPECT_TRUE(std::isfinite(r.rmsep));
    }

    // 20 components on 18 samples: undefined, never the missing-value code.
    const wapls::Result r = run(mvtest::calibVarespec(), 20);
    // Too many components is not a refusal of the input: error stays empty and the singular system
    // is reported in fitError.
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.fitError, "Error in Gauss - singular matrix");
    // Starts at 1 because the result vectors are 1-based and slot 0 holds no estimate.
    for (const TarrayE* v : {&r.xhat, &r.crossval, &r.uhat, &r.xpal})
        for (std::size_t i = 1; i < v->size(); ++i) {
            EXPECT_TRUE(std::isnan((*v)[i]));
            EXPECT_NE((*v)[i], MISSING);
        }
    // The summary errors must be NaN as well, so that a failed fit cannot show a plausible error
    // figure.
    EXPECT_TRUE(std::isnan(r.rmse) && std::isnan(r.rmsep));
}

TEST(WaplsTest, RefusesMissingCells)
{
    mvtest::CalibSheet sheet = mvtest::calibVarespec();
    // Row 3, column 7 is an abundance, taxon 6 of a modern sample, not an observed value. A
    // missing value in column 1 would instead mark a row as downcore.
    sheet.arr[3][7] = MISSING;
    EXPECT_EQ(run(sheet, 2).error, "Missing values not supported");
}

} // namespace wapls_test
