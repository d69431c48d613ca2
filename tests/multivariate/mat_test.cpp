// The modern analogue technique against a hand transcription in R (every
// measure under every weighting, with and without the jump rule, thresholds 0
// and automatic), the documented cases, the threshold position and the
// semivariogram's bins, models, least squares and grid search.

#include "calibdata.h"

#include "base/format.h"
#include "common/tolerance.h"
#include "multivariate/calibration.h"
#include "multivariate/mat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace mat_test {

namespace mat = multivariate::mat;

mat::Data varespecData()
{
    const mvtest::CalibSheet s = mvtest::calibVarespec();
    const mat::Prepared p = mat::prepare(s.arr, s.rows, s.cols, s.rownames);
    EXPECT_EQ(p.error, "");
    return p.data;
}

TEST(MatTest, EqualsHandTranscription)
{
    const mat::Data d = varespecData();
    EXPECT_EQ(d.nmod, 18);
    EXPECT_EQ(d.npal, 6);
    std::map<std::tuple<int, int, int, int, int, int>, double> ref;
    for (const auto& r : testutil::readRefTable(testutil::dataPath("multivariate/mat_vare_r.csv")).rows)
        ref[{int(r[0]), int(r[1]), int(r[2]), int(r[3]), int(r[4]), int(r[5])}] = r[6];
    testutil::WorstRow worst("reconstructions", 1e-12);
    for (int measure = 0; measure <= 7; ++measure) {
        const mat::Distances dist = mat::newdistance(d, measure);
        worst.addRel("threshold " + std::to_string(measure), dist.threshold, ref.at({measure, -1, 0, 1, 3, 1}));
        for (int weighting = 0; weighting <= 2; ++weighting)
            for (int jump = 0; jump <= 1; ++jump)
                for (int automatic = 0; automatic <= 1; ++automatic) {
                    mat::Options o;
                    o.weighting = weighting;
                    o.jump = jump == 1;
                    o.jumplevel = 20;
                    o.threshold = automatic ? dist.threshold : 0;
                    const mat::Result r = mat::compute(d, dist, o);
                    const std::string name = std::to_string(measure) + "/" + std::to_string(weighting) + "/" +
                                             std::to_string(jump) + "/" + std::to_string(automatic);
                    for (int i = 1; i <= 18; ++i)
                        worst.addRel(name + " cv " + std::to_string(i), r.modreconenv[static_cast<std::size_t>(i)],
                                     ref.at({measure, weighting, jump, automatic, 1, i}));
                    for (int i = 1; i <= 6; ++i)
                        worst.addRel(name + " pal " + std::to_string(i), r.palreconenv[static_cast<std::size_t>(i)],
                                     ref.at({measure, weighting, jump, automatic, 2, i}));
                }
    }
    EXPECT_TRUE(worst.check());
}

// Observed values that are all equal, with estimates off by rounding only, have
// no spread: the correlation of the noise is refused, not shown.
TEST(MatTest, RoundingNoiseIsNoSpread)
{
    namespace cal = multivariate::calibration;
    const TarrayE equal = {0, 2.8, 2.8, 2.8, 2.8};
    const TarrayE noisy = {0, 2.8, std::nextafter(2.8, 3.0), 2.8, std::nextafter(2.8, 2.0)};
    const TarrayE spread = {0, 1, 2, 3, 4};
    EXPECT_EQ(cal::spreadError(noisy, equal, 4), cal::kZeroVarianceX);
    EXPECT_EQ(cal::spreadError(spread, noisy, 4), cal::kZeroVarianceY);
    EXPECT_EQ(cal::spreadError(spread, spread, 4), "");
}

// Three modern samples a, b, c and targets built to show one rule each.
TEST(MatTest, DocumentedCases)
{
    mat::Data d;
    d.ntax = 2;
    d.nmod = 4;
    d.npal = 1;
    d.modernarr.setlength(5, 3);
    const double modern[4][2] = {{0.9, 0.1}, {0.5, 0.5}, {0.5, 0.5}, {0.1, 0.9}};
    for (int i = 1; i <= 4; ++i)
        for (int k = 1; k <= 2; ++k)
            d.modernarr[i][k] = modern[i - 1][k - 1];
    d.env = {0, 10, 20, 30, 40};
    d.palarr.setlength(2, 3);
    d.palarr[1][1] = 0.8;
    d.palarr[1][2] = 0.2;
    const mat::Distances dist = mat::newdistance(d, 1);
    // 4 modern samples: 6 pairs, the threshold at position 1 (the smallest, 0 here).
    EXPECT_EQ(dist.threshold, dist.moddist_vec[1]);

    mat::Options o;
    o.nretain = 3;
    // Beyond the threshold: the nearest analogue's value alone.
    o.threshold = 0.001;
    EXPECT_EQ(mat::compute(d, dist, o).palreconenv[1], 10.0);
    // A twin in cross-validation: only the first entry is dropped, so the
    // other twin is an analogue at dissimilarity 0 (inverse dissimilarity
    // then takes its value alone).
    o.weighting = 1;
    o.threshold = 10;
    const mat::Result twin = mat::compute(d, dist, o);
    for (int i : {2, 3})
        EXPECT_TRUE(twin.modreconenv[static_cast<std::size_t>(i)] == 30.0 ||
                    twin.modreconenv[static_cast<std::size_t>(i)] == 20.0);
    // Jump level 0: at most two analogues.
    o.weighting = 0;
    o.jump = true;
    o.jumplevel = 0;
    o.nretain = 4;
    const double two = mat::compute(d, dist, o).palreconenv[1];
    EXPECT_TRUE(two == 10.0 || two == 15.0 || two == 20.0) << two;
    // More analogues than there are: all of them.
    o.jump = false;
    o.nretain = 100;
    EXPECT_DOUBLE_EQ(mat::compute(d, dist, o).palreconenv[1], 25.0);

    // Bray-Curtis at most 1; "Sqrd std Euclidean" ignores a taxon without spread.
    TarrayDD bc(2, 2);
    TarrayDD a(2, 3), b(2, 3);
    a[1][1] = 1;
    a[1][2] = 0;
    b[1][1] = 0;
    b[1][2] = 1;
    mat::dissimilarity(7, bc, a, 1, b, 1, 2);
    EXPECT_LE(bc[1][1], 1.0);
    TarrayDD m(3, 3);
    m[1][1] = 0.5;
    m[1][2] = 0.2;
    m[2][1] = 0.5;
    m[2][2] = 0.4;
    TarrayDD s(3, 3);
    mat::dissimilarity(4, s, m, 2, m, 2, 2);
    const double sd2 = std::sqrt(0.02);
    EXPECT_NEAR(s[1][2], 0.04 / sd2, 1e-15);

    // The layout messages and a zero-sum row.
    mvtest::CalibSheet sheet = mvtest::calibVarespec();
    for (int k = 2; k <= sheet.cols; ++k)
        sheet.arr[20][k] = 0;
    EXPECT_EQ(mat::prepare(sheet.arr, sheet.rows, sheet.cols, sheet.rownames).error,
              "Row " + sheet.rownames[19] + " has sum zero - please remove");
    EXPECT_EQ(mat::prepare(sheet.arr, 18, sheet.cols, sheet.rownames).error, multivariate::calibration::kNoDowncore);
}

TEST(MatTest, Semivariogram)
{
    const mat::Data d = varespecData();
    const mat::Distances dist = mat::newdistance(d, mat::kSquaredChord);
    EXPECT_EQ(static_cast<int>(dist.moddist_vec.size()) - 1, 153);
    EXPECT_EQ(dist.threshold, *base::tryParseReal(base::formatGeneral(dist.moddist_vec[15], 4, 0, '.'), '.'));
    mat::Semivariogram s = mat::prepareSemivariogram(d, dist);
    std::map<std::tuple<int, int, int>, double> ref;
    for (const auto& r : testutil::readRefTable(testutil::dataPath("multivariate/mat_semivariogram_r.csv")).rows)
        ref[{int(r[0]), int(r[1]), int(r[2])}] = r[3];
    // Classes without pairs are left out (here the first of the ten).
    int filled = 0;
    while (ref.count({1, -1, filled + 1}))
        ++filled;
    ASSERT_EQ(s.filled, filled);
    ASSERT_LT(filled, 10);
    for (int j = 1; j <= filled; ++j) {
        EXPECT_TRUE(testutil::nearRel(s.bindvec[static_cast<std::size_t>(j)], ref.at({1, -1, j}), 1e-12));
        EXPECT_TRUE(testutil::nearRel(s.binsvec[static_cast<std::size_t>(j)], ref.at({2, -1, j}), 1e-12));
    }
    for (int model = 0; model <= 3; ++model) {
        // At x = range every model is C0 + C, and spherical and cubic stay there.
        EXPECT_NEAR(mat::semimodel(2.0, model, 0.5, 3, 2.0),
                    model == 0 || model == 3 ? 3.5 : 0.5 + 3 * (1 - std::exp(-1.0)), 1e-14);
        if (model == 0 || model == 3) {
            EXPECT_EQ(mat::semimodel(5.0, model, 0.5, 3, 2.0), 3.5);
        }
        const mat::Fit f = mat::svdfit(s.bindvec, s.binsvec, s.filled, model, 0.8 * s.maxxsemi);
        EXPECT_TRUE(testutil::nearRel(f.a[1], ref.at({3, model, 1}), 1e-10)) << model;
        EXPECT_TRUE(testutil::nearRel(f.a[2], ref.at({3, model, 2}), 1e-10)) << model;
    }
    bool tooFew = true;
    mat::optimize(s, tooFew);
    EXPECT_FALSE(tooFew);
    const auto best = [&](int i) {
        for (int model = 0; model <= 3; ++model)
            if (ref.count({4, model, i}))
                return std::pair{model, ref.at({4, model, i})};
        return std::pair{-1, 0.0};
    };
    EXPECT_EQ(s.model, best(1).first);
    EXPECT_TRUE(testutil::nearRel(s.range, best(1).second, 1e-12));
    EXPECT_TRUE(testutil::nearRel(s.nugget, best(2).second, 1e-8));
    EXPECT_TRUE(testutil::nearRel(s.scale, best(3).second, 1e-8));
    EXPECT_GE(s.range, 0.5 * s.maxxsemi);
    EXPECT_LE(s.range, 1.5 * s.maxxsemi);
    // Many classes, some without pairs: those are neither points nor fitted.
    s.numbins = 400;
    mat::calcbins(s);
    ASSERT_GT(s.filled, 10);
    ASSERT_LT(s.filled, 400);
    ASSERT_EQ(s.bindvec.size(), static_cast<std::size_t>(s.filled) + 1);
    for (int j = 1; j <= s.filled; ++j) {
        EXPECT_GT(s.bindvec[static_cast<std::size_t>(j)], 0) << j;
        EXPECT_GE(s.binsvec[static_cast<std::size_t>(j)], 0) << j;
    }
    double e = 0;
    for (int j = 1; j <= s.filled; ++j) {
        const double m = mat::semimodel(s.bindvec[static_cast<std::size_t>(j)], s.model, s.nugget, s.scale, s.range);
        e += (s.binsvec[static_cast<std::size_t>(j)] - m) * (s.binsvec[static_cast<std::size_t>(j)] - m);
    }
    EXPECT_NEAR(mat::sserror(s), e, 1e-12 * e);
    // Two bins: too few points for F, the fit goes on.
    s.numbins = 2;
    mat::calcbins(s);
    mat::optimize(s, tooFew);
    EXPECT_TRUE(tooFew);
}

} // namespace mat_test
