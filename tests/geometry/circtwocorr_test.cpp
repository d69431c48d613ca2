// Two-sample tests and circular correlation against R's circular package,
// their undefined cases and their reports.

#include "base/refusals.h"
#include "geometry/circcorr.h"
#include "circdata.h"
#include "geometry/circtwo.h"
#include "numlib/windowtext.h"

#include <gtest/gtest.h>

namespace ct = geometry::circtwo;
namespace cc = geometry::circcorr;
using testutil::nearRel;

TEST(CircTwo, MatchesCircularPackage)
{
    const auto sets = circdata::angleSets();
    const auto ref = circdata::cases("circular_twosample.csv");

    const ct::Result vm = ct::compute({sets.at("two1"), sets.at("two2"), "a", "b"}, {});
    ASSERT_TRUE(vm.error.empty());
    EXPECT_TRUE(nearRel(vm.W, circdata::value(ref, "vm", "W"), 1e-9));
    EXPECT_TRUE(nearRel(vm.Wp, circdata::value(ref, "vm", "W_p"), 1e-6));
    EXPECT_TRUE(nearRel(vm.mean1, circdata::value(ref, "vm", "mean1"), 1e-9));
    EXPECT_TRUE(nearRel(vm.R2, circdata::value(ref, "vm", "R2"), 1e-9));

    // Watson-Williams, kappa by bisection to 1e-4; the small samples take Best
    // and Fisher's correction of kappa, (h - 1)^3 / (h^3 + h) with h = N / 2.
    const ct::Result pig = ct::compute({sets.at("pigeons_c"), sets.at("pigeons_v1"), "c", "v1"}, {});
    const ct::Result small =
        ct::compute({TarrayE{0, 37.9, 42.3, 59.1, 23.6, 13.1, 38.0, 61.7, 332.6, 22.3},
                     TarrayE{0, 60.4, 63.7, 25.4, 127.5, 105.0, 50.9, 56.8, 55.9, 10.8, 53.2, 133.3}, "a", "b"},
                    {});
    EXPECT_TRUE(nearRel(small.W, circdata::value(ref, "small", "W"), 1e-9));
    for (const ct::Result* r : {&vm, &pig, &small}) {
        const std::string name = r == &vm ? "vm" : r == &pig ? "pigeons" : "small";
        SCOPED_TRACE(name);
        ASSERT_TRUE(r->Fdefined);
        EXPECT_TRUE(nearRel(r->kappa, circdata::value(ref, name, "kappa"), 1e-4));
        EXPECT_TRUE(nearRel(r->R, circdata::value(ref, name, "R"), 1e-9));
        EXPECT_TRUE(nearRel(r->F, circdata::value(ref, name, "F"), 1e-4));
        EXPECT_TRUE(nearRel(r->Fp, circdata::value(ref, name, "F_p"), 1e-4));
    }
}

TEST(CircTwo, Properties)
{
    // -30 and 330 are the same direction.
    const TarrayE a{0, -30, 10, 50, 200}, a2{0, 330, 10, 50, 200}, b{0, 20, 80, 150, 300, 5};
    EXPECT_DOUBLE_EQ(ct::compute({a, b, "", ""}, {}).W, ct::compute({a2, b, "", ""}, {}).W);
    // Two identical samples: F = 0, p = 1.
    const ct::Result same = ct::compute({b, b, "", ""}, {});
    EXPECT_NEAR(same.F, 0.0, 1e-9);
    EXPECT_NEAR(same.Fp, 1.0, 1e-9);
    // Rotating both samples leaves W.
    TarrayE ar = a2, br = b;
    for (std::size_t i = 1; i < ar.size(); ++i)
        ar[i] += 17;
    for (std::size_t i = 1; i < br.size(); ++i)
        br[i] += 17;
    EXPECT_NEAR(ct::compute({ar, br, "", ""}, {}).W, ct::compute({a2, b, "", ""}, {}).W, 1e-12);
    // Axial: 10 and 190 are one orientation; means in 0 .. 180.
    const ct::Result ax = ct::compute({TarrayE{0, 10, 190, 12}, TarrayE{0, 350, 170, 100}, "", ""}, {.axial = true});
    EXPECT_NEAR(ax.mean1, 10.6666, 1e-3);
    EXPECT_GE(ax.mean2, 0.0);
    EXPECT_LT(ax.mean2, 180.0);
    // Each sample a single repeated direction: F and its p are "NA".
    const ct::Result flat = ct::compute({TarrayE{0, 10, 10, 10}, TarrayE{0, 50, 50}, "x", "y"}, {});
    EXPECT_FALSE(flat.Fdefined);
    const std::string text = ct::report(flat);
    EXPECT_NE(
        text.find("<b><i>U</i> :</b><ind x=\"115\">NA<ind x=\"200\"><b><i>p</i> (same mean):</b><ind x=\"310\">NA"),
        std::string::npos);
    EXPECT_EQ(ct::compute({TarrayE{0, 1}, b, "", ""}, {}).error, base::kMoreThanOneValue);
}

TEST(CircCorr, MatchesCircularPackage)
{
    const auto sets = circdata::angleSets();
    const auto ref = circdata::cases("circular_correlation.csv");
    const cc::Result r = cc::compute({sets.at("wind_x"), sets.at("wind_y"), "x", "y"}, {});
    ASSERT_TRUE(r.defined);
    EXPECT_EQ(r.N, 309);
    EXPECT_TRUE(nearRel(r.R, circdata::value(ref, "wind", "R"), 1e-9));
    EXPECT_TRUE(nearRel(r.T, circdata::value(ref, "wind", "T"), 1e-9));
    EXPECT_TRUE(nearRel(r.p, circdata::value(ref, "wind", "p"), 1e-6));
    EXPECT_TRUE(nearRel(r.mean1, circdata::value(ref, "wind", "mean1"), 1e-9));
}

TEST(CircCorr, Properties)
{
    const TarrayE a{0, 10, 40, 75, 130, 220, 300}, neg{0, -10, -40, -75, -130, -220, -300};
    EXPECT_NEAR(cc::compute({a, a, "", ""}, {}).R, 1.0, 1e-12);
    EXPECT_NEAR(cc::compute({a, neg, "", ""}, {}).R, -1.0, 1e-12);
    const cc::Result ax = cc::compute({a, neg, "", ""}, {.axial = true});
    EXPECT_GE(ax.mean1, 0.0);
    EXPECT_LT(ax.mean1, 180.0);
    // A column of one direction (modulo a half turn): R, T and p are "NA".
    const cc::Result flat = cc::compute({TarrayE{0, 30, 30, 210}, TarrayE{0, 5, 60, 100}, "x", "y"}, {});
    EXPECT_FALSE(flat.defined);
    const std::string text = cc::report(flat);
    EXPECT_NE(text.find("<b>Circular correlation coefficient <i>R</i> :</b><ind x=\"250\">NA<br><br>"),
              std::string::npos);
    EXPECT_NE(text.find("<b><i>N</i>:</b><ind x=\"100\">3<br>"), std::string::npos);
    // Opposite directions in equal numbers cancel: no mean direction, so its
    // "Mean" and R, T and p are "NA" (not a mean made of rounding).
    const cc::Result cancel = cc::compute(
        {TarrayE{0, 30, 210, 30, 210, 30, 210, 30, 210}, TarrayE{0, 5, 60, 100, 150, 200, 250, 300, 350}, "x", "y"},
        {});
    EXPECT_FALSE(cancel.defined);
    EXPECT_NE(cc::report(cancel).find("<b>Mean:</b><ind x=\"100\">NA<ind x=\"200\">"), std::string::npos);
}
