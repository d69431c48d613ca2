// The Q-mode factor analysis on varespec with pH against R: eigenvalues,
// varimax loadings up to the order and signs of the factors, the quadratic
// transfer function fitted and left out one sample at a time; the refusals;
// the transfer function saved, read back and applied to the training rows.

#include "calibdata.h"

#include "common/tolerance.h"
#include "multivariate/cabfac.h"
#include "multivariate/tffile.h"
#include "numlib/random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <tuple>

namespace cabfac_test {

namespace cabfac = multivariate::cabfac;

using Ref = std::map<std::tuple<int, int, int, int>, double>;

const Ref& reference()
{
    static const Ref ref = [] {
        Ref r;
        for (const auto& row : testutil::readRefTable(testutil::dataPath("multivariate/cabfac_vare_r.csv")).rows)
            r[{int(row[0]), int(row[1]), int(row[2]), int(row[3])}] = row[4];
        return r;
    }();
    return ref;
}

// pH of all 24 sites, then the 44 taxa.
cabfac::Input sheet()
{
    cabfac::Input in = mvtest::inputOf<cabfac::Input>(mvtest::calibVarespec());
    in.hasenv = true;
    for (int i = 1; i <= 24; ++i)
        in.arr[i][1] = reference().at({0, 0, i, 0});
    return in;
}

TEST(CabfacTest, EigenvaluesAndVarimaxAgainstR)
{
    const cabfac::Prepared p = cabfac::prepare(sheet());
    ASSERT_EQ(p.error, "");
    ASSERT_EQ(p.n, 44);
    testutil::WorstRow eig("eigenvalues", 1e-10);
    for (int k = 1; k <= 44; ++k)
        eig.addRel(std::to_string(k), p.lambda[static_cast<std::size_t>(k)], reference().at({0, 1, k, 0}), 1e-3);
    EXPECT_TRUE(eig.check());
    EXPECT_EQ(p.eigensretain, 10);
    EXPECT_EQ(p.maxFactors, 10);
    EXPECT_EQ(p.factors, 4);

    // Each rotated factor equals one of R's, up to its sign (the stopping rules differ).
    const cabfac::Model m = cabfac::compute(p, 4);
    ASSERT_EQ(m.error, "");
    std::vector<bool> used(5, false);
    for (int c = 1; c <= 4; ++c) {
        double best = 1e300;
        int match = 0;
        for (int j = 1; j <= 4; ++j)
            for (const double sign : {1.0, -1.0}) {
                double worst = 0;
                for (int i = 1; i <= 24; ++i)
                    worst = std::max(worst, std::fabs(sign * m.f[i][c] - reference().at({4, 2, i, j})));
                if (worst < best) {
                    best = worst;
                    match = j;
                }
            }
        EXPECT_LT(best, 1e-4) << "factor " << c << " worst " << best;
        EXPECT_FALSE(used[static_cast<std::size_t>(match)]) << "factor " << c;
        used[static_cast<std::size_t>(match)] = true;
    }
    // The taxa's scores are sqrt(N) times the rotated eigenvectors.
    EXPECT_TRUE(testutil::nearRel(m.a[3][2], std::sqrt(44.0) * m.uss[3][2], 1e-15));
}

TEST(CabfacTest, TransferFunctionFittedAndLeftOut)
{
    const cabfac::Prepared p = cabfac::prepare(sheet());
    for (int k = 2; k <= 4; ++k) {
        const cabfac::Model m = cabfac::compute(p, k);
        ASSERT_EQ(m.error, "");
        ASSERT_EQ(m.b.size(), static_cast<std::size_t>(k * (k + 3) / 2 + 2));
        const TarrayE loo = cabfac::crossvalidate(p, m, cabfac::CrossValidation::LeaveOneOut);
        testutil::WorstRow worst("quadratic transfer function, " + std::to_string(k) + " factors", 1e-8);
        for (int i = 1; i <= 24; ++i) {
            worst.addRel("fitted " + std::to_string(i), m.yhat[static_cast<std::size_t>(i)],
                         reference().at({k, 3, i, 0}));
            worst.addRel("left out " + std::to_string(i), loo[static_cast<std::size_t>(i)],
                         reference().at({k, 4, i, 0}));
        }
        EXPECT_TRUE(worst.check());
        // "None" is the fitted values.
        EXPECT_EQ(cabfac::crossvalidate(p, m, cabfac::CrossValidation::None), m.yhat);
    }
}

TEST(CabfacTest, KFoldFollowsTheGenerator)
{
    const cabfac::Prepared p = cabfac::prepare(sheet());
    const cabfac::Model m = cabfac::compute(p, 2);
    numlib::setrandomseed(-17);
    const TarrayE first = cabfac::crossvalidate(p, m, cabfac::CrossValidation::FiveFold);
    const TarrayE second = cabfac::crossvalidate(p, m, cabfac::CrossValidation::FiveFold);
    numlib::setrandomseed(-17);
    EXPECT_EQ(cabfac::crossvalidate(p, m, cabfac::CrossValidation::FiveFold), first);
    EXPECT_NE(second, first);
    for (std::size_t i = 1; i < first.size(); ++i)
        EXPECT_TRUE(std::isfinite(first[i]));
}

TEST(CabfacTest, SamplesOfFoldsTooSmallToFitAreCounted)
{
    // The first 16 sites with 4 factors: 15 coefficients.
    cabfac::Input in = sheet();
    in.numrows = 16;
    const cabfac::Prepared p = cabfac::prepare(in);
    const cabfac::Model m = cabfac::compute(p, 4);
    ASSERT_EQ(m.error, "");
    const auto missing = [&p](const TarrayE& y) {
        int count = 0;
        for (int i = 1; i <= p.m; ++i)
            count += std::isnan(y[static_cast<std::size_t>(i)]);
        return count;
    };
    // Ten folds of 1 or 2 sites: 15 training sites fit, 14 do not.
    numlib::setrandomseed(-8);
    const TarrayE ten = cabfac::crossvalidate(p, m, cabfac::CrossValidation::TenFold);
    EXPECT_EQ(missing(ten), 12);
    const cabfac::Missing some = cabfac::missingEstimates(ten, p.m, 4);
    EXPECT_EQ(some.count, 12);
    EXPECT_FALSE(some.all);
    EXPECT_EQ(some.text,
              "12 of 16 samples have no estimate: their folds could not be fitted. R2 and RMSE are of the other 4");
    // Two folds of 8: nothing fits.
    const TarrayE two = cabfac::crossvalidate(p, m, cabfac::CrossValidation::TwoFold);
    EXPECT_EQ(missing(two), 16);
    const cabfac::Missing none = cabfac::missingEstimates(two, p.m, 4);
    EXPECT_TRUE(none.all);
    EXPECT_EQ(none.text, "No sample has an estimate: the cross-validation folds are too small (the transfer "
                         "function's 15 coefficients need at least 15 training samples in each fold)");
    EXPECT_TRUE(std::isnan(cabfac::fitOf(p.env, two, p.m).rmse));
    // Leave one out on all 24 sites: every site has its estimate.
    const cabfac::Prepared whole = cabfac::prepare(sheet());
    const cabfac::Missing every = cabfac::missingEstimates(
        cabfac::crossvalidate(whole, cabfac::compute(whole, 4), cabfac::CrossValidation::LeaveOneOut), 24, 4);
    EXPECT_EQ(every.count, 0);
    EXPECT_EQ(every.text, "");
    // One sample without an estimate is said in the singular.
    TarrayE one = cabfac::crossvalidate(p, m, cabfac::CrossValidation::None);
    one[3] = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(cabfac::missingEstimates(one, p.m, 4).text,
              "1 of 16 samples has no estimate: its fold could not be fitted. R2 and RMSE are of the other 15");
}

TEST(CabfacTest, Refusals)
{
    cabfac::Input in = sheet();
    in.arr[5][9] = MISSING;
    EXPECT_EQ(cabfac::prepare(in).error, "Missing values not supported");
    in = sheet();
    for (int k = 2; k <= 45; ++k)
        in.arr[7][k] = 0;
    EXPECT_EQ(cabfac::prepare(in).error, "Row " + in.rownames[6] + " has sum zero - please remove");
    in = sheet();
    in.numcolumns = 2;
    EXPECT_EQ(cabfac::prepare(in).error, "At least two taxa required");
    in.hasenv = false;
    EXPECT_EQ(cabfac::prepare(in).error, "");
    // Three taxa: at most three factors, three to begin with.
    in = sheet();
    in.numcolumns = 4;
    const cabfac::Prepared p = cabfac::prepare(in);
    EXPECT_EQ(p.maxFactors, 3);
    EXPECT_EQ(p.factors, 3);
}

TEST(CabfacTest, SavedFunctionReconstructsTheTrainingRows)
{
    const cabfac::Input in = sheet();
    const cabfac::Prepared p = cabfac::prepare(in);
    const cabfac::Model m = cabfac::compute(p, 3);
    for (const char separator : {'.', ','}) {
        const std::string bytes = multivariate::tffile::write(cabfac::transferFunction(p, m), separator);
        const auto back = multivariate::tffile::read(bytes, 44, "model", separator);
        ASSERT_EQ(back.error, "");
        // The taxa of the training rows, with one row of zeros.
        TarrayDD rows(25, 45);
        for (int i = 1; i <= 24; ++i)
            for (int k = 1; k <= 44; ++k)
                rows[i][k] = i == 24 ? 0.0 : in.arr[i][k + 1];
        const TarrayE r = cabfac::reconstruct(back.tf, rows, 24);
        for (int i = 1; i <= 23; ++i)
            EXPECT_TRUE(testutil::nearRel(r[static_cast<std::size_t>(i)], m.yhat[static_cast<std::size_t>(i)], 1e-9))
                << i;
        EXPECT_TRUE(std::isnan(r[24]));
    }
}

} // namespace cabfac_test
