// Spiral fit on synthetic logarithmic and Archimedean spirals centred at
// (3, -1) and at the origin: the exact ones recovered, the noisy ones at R's
// Nelder-Mead optimum of the same misfit; the report lines; the starting
// centre's fallback; the curve's inward extrapolation.

#include "base/refusals.h"
#include "model/logspiral.h"

#include "common/tolerance.h"
#include "graph/core/grcontext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace logspiral_test {

namespace ls = model::logspiral;
using testutil::nearAbs;

// Checks the spiral functions directly, without a window. points() turns coordinate pairs into the
// table that readpoints() takes, and the points it returns feed the fit, the starting centre, the
// misfit and the drawing. Fits are compared with rows of a reference table, while the report and
// the plotted curve are tested on Fit objects filled in by hand, so that an error in the fitting
// cannot disturb those checks.
ls::Points points(const std::vector<std::pair<double, double>>& xy)
{
    numlib::Tmyarray a;
    a.numrows = static_cast<int>(xy.size());
    a.numcolumns = 2;
    // Cells run from [1][1] to [numrows][2]; row 0 and column 0 stay unused, hence the extra row
    // and the third column.
    a.arr = TarrayDD(a.numrows + 1, 3);
    for (int i = 1; i <= a.numrows; ++i) {
        a.arr[i][1] = xy[i - 1].first;
        a.arr[i][2] = xy[i - 1].second;
        a.rownames.push_back(std::to_string(i));
    }
    ls::Read r = ls::readpoints(a);
    // A refused read is recorded and the points are returned anyway: the ASSERT macros leave with
    // a bare return, which a function with a result cannot have.
    EXPECT_EQ(r.error, "");
    return r.points;
}

TEST(Spiral, SyntheticSpiralsAgainstTruthAndOptim)
{
    const auto rows = testutil::readRefTable(testutil::dataPath("model/spiral.csv")).rows;
    std::map<int, std::vector<std::pair<double, double>>> sets;
    // Rows of kind 0 are points, with the set in r[1] and x, y in r[3], r[4]. They get a pass of
    // their own, so the fits find whole sets wherever those rows stand in the table.
    for (const auto& r : rows)
        if (r[0] == 0)
            sets[static_cast<int>(r[1])].push_back({r[3], r[4]});
    for (const auto& r : rows) {
        if (r[0] != 1)
            continue;
        const int set = static_cast<int>(r[1]);
        const auto type = static_cast<ls::Spiral>(static_cast<int>(r[2]));
        const bool noisy = r[5] == 1;
        const ls::Fit f = ls::compute(points(sets[set]), type);
        // An exact spiral's misfit ends at round-off: still converged.
        EXPECT_TRUE(f.converged) << set;
        // Exact sets must return the parameters they were built from; noisy ones are held to
        // another optimiser's end point, hence the wider tolerance.
        const double tol = noisy ? 1e-4 : 1e-6;
        const double a = noisy ? r[6] : (type == ls::Spiral::logarithmic ? 2.0 : 1.0);
        const double b = noisy ? r[7] : (type == ls::Spiral::logarithmic ? 0.15 : 0.5);
        const double cx = noisy ? r[8] : r[3], cy = noisy ? r[9] : r[4];
        EXPECT_TRUE(nearAbs(f.afit, a, tol)) << "set " << set;
        EXPECT_TRUE(nearAbs(f.bfit, b, tol)) << "set " << set;
        EXPECT_TRUE(nearAbs(f.xfit, cx, tol)) << "set " << set;
        EXPECT_TRUE(nearAbs(f.yfit, cy, tol)) << "set " << set;
    }
}

TEST(Spiral, ReportAndReading)
{
    // With b = -0.15 the report shows the magnitude 0.15 and W = exp(2 pi 0.15) = 2.5663; the MSE
    // is the square of rms, 0.01 * 0.01 = 0.0001.
    ls::Fit f;
    f.afit = 2;
    f.bfit = -0.15;
    f.xfit = 3;
    f.yfit = -1;
    f.rms = 0.01;
    f.th_min = 0;
    f.th_max = M_PI;
    EXPECT_EQ(ls::report(f), "<b>Scale <i>a</i>:</b><ind x=\"130\">2<br>"
                             "<b>Exponent <i>b</i>:</b><ind x=\"130\">0.15<br>"
                             "<b>Expansion ratio <i>W</i>:</b><ind x=\"130\">2.5663<br>"
                             "<b>Center <i>x</i>:</b><ind x=\"130\">3<br>"
                             "<b>Center <i>y</i>:</b><ind x=\"130\">-1<br>"
                             "<b>MSE:</b><ind x=\"130\">0.0001<br>"
                             "<b>Angle (degrees):</b><ind x=\"130\">180<br>");
    EXPECT_EQ(ls::wtext(f), "2.5663");
    f.type = ls::Spiral::archimedean;
    // rfind from position 0 tests a prefix: b is followed directly by the centre, so the
    // Archimedean report has no W line.
    EXPECT_EQ(ls::report(f).rfind("<b>Inner radius <i>a</i>:</b><ind x=\"130\">2<br><b>Expansion factor <i>b</i>:</b>"
                                  "<ind x=\"130\">0.15<br><b>Center",
                                  0),
              0u);
    EXPECT_EQ(ls::wtext(f), "0.15");

    // arr is not allocated yet, so the column count has to be refused before a cell is read.
    numlib::Tmyarray a;
    a.numrows = 3;
    a.numcolumns = 3;
    EXPECT_EQ(ls::readpoints(a).error, base::kTwoColumns);
    a.numcolumns = 2;
    a.arr = TarrayDD(4, 3);
    // One missing x costs its row: 3 - 1 = 2 usable rows, below the minimum.
    a.arr[2][1] = MISSING;
    EXPECT_EQ(ls::readpoints(a).error, ls::kThreeRows);
    // Three collinear points: the centroid start.
    const ls::Points line = points({{0, 0}, {1, 1}, {2, 2}});
    double cx, cy;
    ls::startcentre(line, cx, cy);
    EXPECT_DOUBLE_EQ(cx, 1.0);
    EXPECT_DOUBLE_EQ(cy, 1.0);
    // A centre on a point scores +infinity for the logarithmic spiral.
    EXPECT_TRUE(std::isinf(ls::eval_logspiral(line, ls::Spiral::logarithmic, 1, 1).rms));
}

TEST(Spiral, InwardExtrapolationBySignOfB)
{
    const ls::Points p = points({{1, 0}, {0, 1}, {-1, 0}, {0, -1}});
    struct Case {
        ls::Spiral type;
        double b, first, last;
        double thmin = 0;
    };
    // th_max pi: b > 0 extends below th_min (the Archimedean spiral to 0, never
    // short of its first point), b <= 0 beyond pi.
    for (const Case c :
         {Case{ls::Spiral::logarithmic, 0.1, -M_PI, M_PI}, Case{ls::Spiral::archimedean, 0.1, 0, M_PI},
          Case{ls::Spiral::archimedean, 0.1, -1, M_PI, -1}, Case{ls::Spiral::logarithmic, -0.1, 0, 2 * M_PI},
          Case{ls::Spiral::archimedean, -0.1, 0, 2 * M_PI}}) {
        ls::Fit f;
        f.type = c.type;
        f.afit = 1;
        f.bfit = c.b;
        f.th_min = c.thmin;
        f.th_max = M_PI;
        graph::grcontext g;
        ls::columnsPlot(g, p, f, false, true);
        // back() relies on the curve being the last object that columnsPlot adds.
        const auto& curve = g.grobjects.back();
        const auto r = [&](double th) { return c.type == ls::Spiral::logarithmic ? std::exp(c.b * th) : 1 + c.b * th; };
        // cos(-pi) equals cos(pi), so only the radius tells the ends apart: with b = 0.1 the
        // logarithmic curve starts at x = -0.730 and ends at -1.369.
        EXPECT_NEAR(curve.pointlistx.front(), r(c.first) * std::cos(c.first), 1e-12);
        EXPECT_NEAR(curve.pointlistx.back(), r(c.last) * std::cos(c.last), 1e-12);
    }
}

} // namespace logspiral_test
